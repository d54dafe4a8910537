#include "bench/common/bench_pdf.h"

#include <QProcess>
#include <QStringList>

int PdfPageCount(const QString &Pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {Pdf});
    if (!info.waitForFinished(120000) || info.exitCode() != 0)
        return -1;
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}
