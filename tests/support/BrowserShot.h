#pragma once
// A page as a browser shows it: Debian's chromium, headless, in a network namespace without
// network (unshare -n), so nothing the page asks for can leave, renders an HTML file to a PNG.
// And how many pixels of a picture are near a colour.
#include "CiSkip.h"

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

// False with the browser's last words in `log` when no picture came.
inline bool browserShot(const QTemporaryDir &dir, const QString &page, const QSize &window, QImage &image, QByteArray &log)
{
    const QString png = dir.filePath(QStringLiteral("shot.png"));
    QProcess browser;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), dir.path());
    browser.setProcessEnvironment(env);
    browser.setProcessChannelMode(QProcess::MergedChannels);
    // As root chromium needs --no-sandbox; the namespace has no network at all.
    browser.start(QStandardPaths::findExecutable(QStringLiteral("unshare")),
                  {QStringLiteral("-n"), QStandardPaths::findExecutable(QStringLiteral("chromium")), QStringLiteral("--headless"),
                   QStringLiteral("--no-sandbox"), QStringLiteral("--disable-gpu"), QStringLiteral("--hide-scrollbars"),
                   QStringLiteral("--user-data-dir=") + dir.filePath(QStringLiteral("profile")),
                   QStringLiteral("--window-size=%1,%2").arg(window.width()).arg(window.height()),
                   QStringLiteral("--screenshot=") + png, QStringLiteral("file://") + page});
    const bool finished = browser.waitForFinished(180000);
    log = browser.readAll().right(2000);
    return finished && image.load(png);
}

inline bool haveBrowser()
{
    return !QStandardPaths::findExecutable(QStringLiteral("chromium")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty();
}

inline int pixelsNear(const QImage &image, int r, int g, int b)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (qAbs(c.red() - r) + qAbs(c.green() - g) + qAbs(c.blue() - b) < 12)
                ++n;
        }
    }
    return n;
}
