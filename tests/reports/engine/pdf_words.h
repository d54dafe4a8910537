#pragma once

// The words of a PDF with their boxes, read back with poppler's pdftotext -bbox, and its page
// facts from pdfinfo: what a reader of the written file sees, not what the engine thinks it drew.

#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <vector>

namespace qrvltest {

struct PdfWord
{
    int page = 0; // from 1
    QString text;
    QRectF box; // points from the page's top left corner
};

inline QByteArray runPdfTool(const QString &tool, const QStringList &args)
{
    QProcess process;
    process.start(tool, args);
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return {};
    return process.readAllStandardOutput();
}

inline std::vector<PdfWord> pdfWords(const QString &pdf)
{
    const QString xhtml = QString::fromUtf8(
        runPdfTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    std::vector<PdfWord> words;
    static const QRegularExpression tag(QStringLiteral(
        R"re(<page |<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    int page = 0;
    auto it = tag.globalMatch(xhtml);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1String("<page"))) {
            ++page;
            continue;
        }
        PdfWord word;
        word.page = page;
        word.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        word.text = m.captured(5);
        words.push_back(word);
    }
    return words;
}

// The words of every page, one blank between them; empty when the file is missing or unreadable.
inline QString pdfText(const QString &pdf)
{
    QStringList words;
    for (const PdfWord &word : pdfWords(pdf))
        words << word.text;
    return words.join(QLatin1Char(' '));
}

// How many pictures the pages draw (pdfimages -list: two header lines, then one per picture).
inline int pdfImageCount(const QString &pdf)
{
    const QString list =
        QString::fromUtf8(runPdfTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}));
    return int(list.split(QLatin1Char('\n'), Qt::SkipEmptyParts).size()) - 2;
}

// A "Key: value" line of pdfinfo.
inline QString pdfInfo(const QString &pdf, const QString &key)
{
    const QString info = QString::fromUtf8(runPdfTool(QStringLiteral("pdfinfo"), {pdf}));
    for (const QString &line : info.split(QLatin1Char('\n')))
        if (line.startsWith(key + QLatin1Char(':')))
            return line.mid(key.size() + 1).trimmed();
    return {};
}

} // namespace qrvltest
