#pragma once
// Test double for the message boxes: remembers every box instead of showing it.
#include "ui/MessageSink.h"

#include <QList>
#include <functional>

struct RecordedBox {
    QString text;
    QString title;
    seatwatch::BoxIcon icon;
};

class RecordingMessageSink : public seatwatch::MessageSink {
public:
    void show(const QString &text, const QString &title, seatwatch::BoxIcon icon) override
    {
        boxes.append({text, title, icon});
        if (onShow)
            onShow(boxes.last());
    }
    QList<RecordedBox> boxes;
    std::function<void(const RecordedBox &)> onShow; // runs "while the box is open"
};
