/*
 * Gets its figures from outside programs, run as child processes whose standard output is parsed.
 * A missing font ends the timing before the first round, and failures come back as -1.
 */
#include "bench/common/bench_pdf.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#include <algorithm>

int PdfPageCount(const QString &Pdf)
{
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {Pdf});
    // waitForFinished also gives false when the program could not be started, so a missing pdfinfo
    // ends in -1 too.
    if (!info.waitForFinished(120000) || info.exitCode() != 0)
        return -1;
    // From "Pages:   12" the six characters of the label are cut and the rest trimmed to 12.
    for (const QString &line : QString::fromUtf8(info.readAllStandardOutput()).split(QLatin1Char('\n')))
        if (line.startsWith(QLatin1String("Pages:")))
            return line.mid(6).trimmed().toInt();
    return -1;
}

QStringList DejaVuFontFiles()
{
    const QStringList files{QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"),
                            QStringLiteral("/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")};
    for (const QString &file : files)
        if (!QFileInfo::exists(file))
            return {};
    return files;
}

double BestReportlabSeconds(const QString &Script, const QString &Dump, const QString &Pdf, int Rounds,
                            int TimeoutMs, QString &Error)
{
    const QStringList fonts = DejaVuFontFiles();
    if (fonts.isEmpty()) {
        Error = QStringLiteral("the DejaVu fonts are missing (fonts-dejavu-core)");
        return -1;
    }
    // Negative stands for no round yet: 1.9, 1.7 and 1.8 give 1.9, then 1.7 twice. A failing round
    // discards the earlier ones.
    double best = -1;
    for (int round = 0; round < Rounds; ++round) {
        QProcess peer;
        peer.start(QStringLiteral("/usr/bin/python3"), QStringList{Script, Dump, Pdf} + fonts);
        if (!peer.waitForFinished(TimeoutMs) || peer.exitCode() != 0) {
            Error =
                QStringLiteral("reportlab failed: %1").arg(QString::fromUtf8(peer.readAllStandardError()));
            return -1;
        }
        const double seconds = QString::fromUtf8(peer.readAllStandardOutput()).trimmed().toDouble();
        best = best < 0 ? seconds : std::min(best, seconds);
    }
    return best;
}
