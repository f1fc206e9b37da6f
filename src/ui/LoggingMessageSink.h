#pragma once
// Message boxes written to a file instead of shown, one record per box, so that scripts and
// tests that run the real program can read what it would have said without a user to click OK.
// Write failures are ignored: the log is a diagnostic aid, not program data.
#include "ui/MessageSink.h"

namespace seatwatch {

class LoggingMessageSink : public MessageSink {
public:
    explicit LoggingMessageSink(QString path) : m_path(std::move(path)) {}
    // Appends "title<TAB>icon<TAB>text with CR and LF escaped" and a line break.
    void show(const QString &text, const QString &title, BoxIcon icon) override;

private:
    QString m_path;
};

} // namespace seatwatch
