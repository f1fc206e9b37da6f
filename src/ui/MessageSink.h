#pragma once
// The one door through which the program talks to the user in message boxes.
// The application shows real boxes; tests hand in a recorder and read back what was said.
#include <QString>

namespace seatwatch {

enum class BoxIcon { None, Critical, Exclamation, Information };

class MessageSink {
public:
    virtual ~MessageSink() = default;
    // Modal: returns when the user has closed the box.
    virtual void show(const QString &text, const QString &title, BoxIcon icon) = 0;
};

} // namespace seatwatch
