#pragma once
// A file's bytes for comparing in tests; a file that cannot be read gives a marker no real
// content equals, so a missing file never passes for an empty one.
#include <QByteArray>
#include <QFile>
#include <QString>

inline QByteArray fileBytes(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}
