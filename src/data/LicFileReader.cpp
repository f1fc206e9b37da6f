#include "data/LicFileReader.h"

#include "data/LineSource.h"

#include "util/ErrorReport.h"
#include "util/RegularFile.h"
#include "util/vendor.h"

#include <QFile>

namespace seatwatch {

namespace {

const QString source() { return QLatin1String(vendor::appTitle); }

ErrorInfo makeError(int number, const QString &description)
{
    return ErrorInfo{number, source(), description};
}

} // namespace

LicLoadResult readLicData(QIODevice &device, LicTable &table)
{
    LicLoadResult result;
    LineSource lines(device);
    QByteArrayView bytes;
    int c = 0;
    while (lines.next(bytes)) {
        if (c == MaxSampleLines) {
            // Refused whole: a chart of only the first lines would look complete and be wrong.
            result.linesRead = c;
            result.error = makeError(errnum::OutOfMemory,
                                     QStringLiteral("The file has more than %1 lines, the most a sample file may have")
                                         .arg(MaxSampleLines));
            return result;
        }
        const bool reused = c < table.size();
        table.resize(c + 1); // keeps element 0 on the first line, adds one empty element after
        LicData &d = table[c];
        int fields = 0;
        // Lenient on purpose: a short line is charted (its missing members stay empty) and counted.
        if (!readSampleFields(bytes, d, c > 0 ? &table[c - 1] : nullptr, fields, result.error)) {
            result.linesRead = c + 1;
            return result;
        }
        if (fields < 7) {
            if (result.shortLines++ == 0)
                result.firstShortLine = c + 1;
            if (reused && result.keptLine == 0)
                result.keptLine = c + 1;
        }
        ++c;
    }
    result.linesRead = c;
    if (lines.failed()) {
        result.error = makeError(lines.lineTooLong() ? errnum::OutOfMemory : errnum::PathFileAccess,
                                 lines.errorString());
        return result;
    }
    result.ok = true;
    return result;
}

LicLoadResult readLicFile(const QString &fileName, LicTable &table)
{
    QFile file;
    QString reason;
    bool existed = false;
    // The day file lies in a folder other accounts may write: no link, FIFO or device is read.
    if (!openRegularFile(file, fileName, QIODevice::ReadOnly, &reason, &existed)) {
        LicLoadResult result;
        result.error = makeError(existed ? errnum::PathFileAccess : errnum::FileNotFound, reason);
        return result;
    }
    return readLicData(file, table);
}

QString loadFailureMessage(const QString &fileName)
{
    return QStringLiteral("Could not load License data from file: ") + fileName
        + QStringLiteral("\r\n* If problem persists, try and fix or delete this file.\r\n*");
}

} // namespace seatwatch
