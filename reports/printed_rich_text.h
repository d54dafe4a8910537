#pragma once

// The documents of the reports' rich-text cells. A cell's value is RTF that the HTML import makes
// from an item's HTML, read back by our RTF reader; printed for thousands of events, that round trip
// is most of the time a calendar printout takes to lay out. The event cells' HTML has a few shapes
// only (escaped text in bold, italic, line breaks, centring): every text of one shape gets the same
// formats, so the round trip runs once per shape, on stand-in characters, and each text is built
// from that document's blocks and formats with its runs in place of the stand-ins. HTML of any
// other form takes the round trip.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTextFormat>

#include <memory>
#include <vector>

class QTextDocument;

// The document of RTF bytes as our reader reads them; null for no bytes.
std::shared_ptr<QTextDocument> LoadReportRichText(const QByteArray &RTF);

// The simple shape of an HTML text: Skeleton is the HTML with the text of each run replaced by one
// stand-in character (U+E000 onwards), Runs the runs' texts as printed. False for HTML of any other
// form (other tags or entities, runs of white space, characters the stand-ins could be taken for).
bool SplitSimpleReportHtml(const QString &HTML, QString &Skeleton, std::vector<QString> &Runs);

class TPrintedRichTexts
{
public:
    // The document ConvertHtmlFragmentToRtf and LoadReportRichText give for the HTML; null when the
    // conversion gives no bytes.
    std::shared_ptr<QTextDocument> Document(const QString &HTML, const QString &FontName, int FontSize);
    // The documents of the shapes seen so far; kept until cleared.
    void Clear() { m_shapes.clear(); }

    // The round trip every time, for comparison.
    static std::shared_ptr<QTextDocument> ThroughRtf(const QString &HTML, const QString &FontName,
                                                     int FontSize);

private:
    struct ShapeFragment
    {
        QTextCharFormat Format;
        QString Text; // with the stand-ins
    };
    struct ShapeBlock
    {
        QTextBlockFormat Format;
        QTextCharFormat CharFormat;
        std::vector<ShapeFragment> Fragments;
    };
    struct Shape
    {
        std::shared_ptr<QTextDocument> Document; // null when the shape cannot be filled in
        std::vector<ShapeBlock> Blocks;
    };
    static Shape makeShape(const QString &Skeleton, size_t Runs, const QString &FontName, int FontSize);

    QHash<QString, Shape> m_shapes;
};
