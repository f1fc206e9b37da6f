// The floor for the start-up and memory figures: a bare Qt Widgets window of the main window's
// size (813 x 448 client area, a menu bar, fixed size), started the way Seatwatch is. It prints
// the time from launch to its first painted frame and its peak memory in the same format as
// Seatwatch's paint probe, then quits.
// With --blink it is the floor for idle CPU instead: a 16x16 label repainted by a 100 ms timer,
// as the status light blinks; it reports "blink-ready" after its first frame and runs on.
#include "ProbeClock.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPixmap>
#include <QTimer>

namespace {

class BareWindow : public QMainWindow {
public:
    explicit BareWindow(bool blink) : m_blink(blink)
    {
        auto *client = new QWidget(this);
        client->setFixedSize(813, 448);
        setCentralWidget(client);
        if (m_blink) {
            auto *light = new QLabel(client);
            light->setGeometry(208, 16, 16, 16);
            m_pictures[0] = QPixmap(16, 16);
            m_pictures[0].fill(QColor(0x20, 0x40, 0x20));
            m_pictures[1] = QPixmap(16, 16);
            m_pictures[1].fill(QColor(0x20, 0xd0, 0x20));
            light->setPixmap(m_pictures[0]);
            connect(&m_timer, &QTimer::timeout, light, [this, light] {
                m_lit = !m_lit;
                light->setPixmap(m_pictures[m_lit ? 1 : 0]);
            });
            m_timer.start(100);
        }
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
                [this] {
                    if (m_blink) {
                        seatwatch::probeReport("blink-ready", 1);
                        return;
                    }
                    seatwatch::probeReport("first-paint-ms", seatwatch::probeElapsedMs());
                    seatwatch::probeReport("max-rss-kb", double(seatwatch::probeMaxRssKb()));
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        }
        return QMainWindow::event(e);
    }

private:
    bool m_blink;
    bool m_painted = false;
    bool m_lit = false;
    QPixmap m_pictures[2];
    QTimer m_timer;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    BareWindow window(app.arguments().contains(QStringLiteral("--blink")));
    window.show();
    return app.exec();
}
