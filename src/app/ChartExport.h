#pragma once
// The File menu's exports: the chart as a picture (title strip included, at its size on screen;
// PNG, or JPEG for a .jpg/.jpeg name) and the loaded samples as CSV. Each asks the file chooser
// for a name, then writes the whole file or nothing. A name of another picture format, or a
// failed write, is reported in an exclamation box that says why; no partial file is left under
// the chosen name and an older file of that name keeps its content. A cancelled dialog does
// nothing.
#include "data/oxLicenseTypes.h"
#include "util/FileChooser.h"
#include "ui/MessageSink.h"

#include <QByteArray>
#include <QString>

class QWidget;

namespace seatwatch {

class ChartExport {
public:
    enum class Outcome { Written, Cancelled, Failed };

    // folder: where the first dialog opens; later ones open where the last export went.
    ChartExport(FileChooser &chooser, MessageSink &sink, QString folder);

    Outcome exportPicture(QWidget *title, QWidget *chart, const LicTable &samples);
    Outcome exportSamples(const LicTable &samples);

    // "seatwatch-<date of the first sample>.<suffix>", with anything unsafe in a file name as "-".
    static QString suggestedName(const LicTable &samples, const QString &suffix);

private:
    QString chooseFile(const QString &title, const QString &filter, const QString &suffix, const LicTable &samples);
    Outcome write(const QString &fileName, const QByteArray &bytes, const QString &title, const QString &what);

    FileChooser &m_chooser;
    MessageSink &m_sink;
    QString m_folder;
};

} // namespace seatwatch
