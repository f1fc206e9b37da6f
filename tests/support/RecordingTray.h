#pragma once
// Test double for the system tray: keeps every notification the window hands it, as a
// desktop with a tray would show them.
#include "app/TrayNotifier.h"

#include <QList>
#include <QPair>

class RecordingTray : public seatwatch::TrayNotifier {
public:
    bool notify(const QString &title, const QString &text) override
    {
        shown.append({title, text});
        return true;
    }
    QList<QPair<QString, QString>> shown; // title, text
};
