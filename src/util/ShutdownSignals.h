#pragma once
// Turns the signals that ask a program to end (SIGTERM, SIGINT, SIGHUP) into a Qt signal on the
// event loop, so the program ends through its normal shutdown and leaves no lock behind. The
// handler only writes one byte to a pipe; a pipe that cannot be made leaves the default handling.
// A platform seam: elsewhere than Unix it does nothing.
#include <QObject>

class QSocketNotifier;

namespace seatwatch {

class ShutdownSignals : public QObject {
    Q_OBJECT
public:
    explicit ShutdownSignals(QObject *parent = nullptr);
    ~ShutdownSignals() override; // default handling again

signals:
    void received(int signalNumber);

private:
    QSocketNotifier *m_notifier = nullptr;
};

} // namespace seatwatch
