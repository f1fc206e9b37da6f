/*
 * Turns chooser requests into modal QFileDialogs, first translating the "description|patterns"
 * filter strings into Qt name filters.
 */
#include "app/QtFileChooser.h"

#include <QDir>
#include <QFileDialog>

namespace seatwatch {

QStringList QtFileChooser::nameFilters(const QString &filter)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read as description/pattern pairs, and an odd trailing part is ignored. Example:
    // "Text (*.txt)|*.txt;*.log|All Files (*.*)|*.*" gives "Text (*.txt *.log)" and, outside
    // Windows, "All Files (*)".
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        // The dialog format lists patterns with ";", Qt with blanks.
        QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
#ifndef Q_OS_WIN
        for (QString &pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
#endif
        const QString pattern = patterns.join(QLatin1Char(' '));
        QString description = parts[i];
        // The description's own bracketed patterns are cut off and rebuilt from the pattern part,
        // so the shown list matches what the dialog filters by.
        const qsizetype paren = description.indexOf(QLatin1String(" ("));
        if (paren >= 0)
            description.truncate(paren);
        filters << description + QStringLiteral(" (") + pattern + QLatin1Char(')');
    }
    return filters;
}

OpenFileAnswer QtFileChooser::chooseOpenFile(const OpenFileRequest &request)
{
    QFileDialog dialog(m_parent, request.title, request.initialFolder);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // A typed name of a missing file goes back as it is: the caller's existence test reports it.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters(request.filter));
    dialog.selectFile(request.fileName); // the preset name ("*.txt") stands in the name field
    // When the dialog is cancelled, the answer keeps the request's preset name rather than an
    // empty one.
    OpenFileAnswer answer;
    answer.fileName = request.fileName;
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        answer.fileName = QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
    return answer;
}

QString QtFileChooser::chooseSaveFile(const SaveFileRequest &request)
{
    QFileDialog dialog(m_parent, request.title, QDir(request.initialFolder).filePath(request.fileName));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(nameFilters(request.filter));
    dialog.setDefaultSuffix(request.suffix);
    // Cancel or an empty selection gives an empty string. setDefaultSuffix lets the dialog add
    // request.suffix to a name typed without a suffix.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

} // namespace seatwatch
