#pragma once
// Message boxes shown as real QMessageBoxes, modal to the application; the text is always
// shown as plain text.
#include "ui/MessageSink.h"

class QWidget;

namespace seatwatch {

class QtMessageSink : public MessageSink {
public:
    explicit QtMessageSink(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }
    void show(const QString &text, const QString &title, BoxIcon icon) override;

private:
    QWidget *m_parent;
};

} // namespace seatwatch
