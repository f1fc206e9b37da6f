// The floor for the start-up and memory figures: a bare Qt Widgets window of the main window's
// size (813 x 448 client area, a menu bar, fixed size), started the way Seatwatch is. It prints
// the time from launch to its first painted frame and its peak memory in the same format as
// Seatwatch's paint probe, then quits.
#include "ProbeClock.h"

#include <QApplication>
#include <QEvent>
#include <QMainWindow>
#include <QMenuBar>

namespace {

class BareWindow : public QMainWindow {
public:
    BareWindow()
    {
        auto *client = new QWidget(this);
        client->setFixedSize(813, 448);
        setCentralWidget(client);
        QMenu *file = menuBar()->addMenu(QStringLiteral("&File"));
        file->addAction(QStringLiteral("E&xit"), this, &QWidget::close);
        QMenu *help = menuBar()->addMenu(QStringLiteral("&Help"));
        help->addAction(QStringLiteral("&About"));
        setWindowTitle(QStringLiteral("Bare window"));
        setFixedSize(sizeHint());
    }

protected:
    bool event(QEvent *e) override
    {
        // The window paints before its children; the queued report runs after the whole frame.
        if (e->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            QMetaObject::invokeMethod(
                this,
                [] {
                    seatwatch::probeReport("first-paint-ms", seatwatch::probeElapsedMs());
                    seatwatch::probeReport("max-rss-kb", double(seatwatch::probeMaxRssKb()));
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QMainWindow::event(e);
    }

private:
    bool m_painted = false;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow window;
    window.show();
    return app.exec();
}
