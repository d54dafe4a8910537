// The list markers of our HTML writer: bullets in their level's font, numbers as the document
// counts them.

#include "exchange/importexport/notes_html/html_writer.h"

#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_style.h"

#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// Builds a document from one bullet style and one two-level numbered style, saves it with
// SaveHTMLToStream and compares the marker in front of each paragraph's text. Paragraphs are
// appended and marked one at a time, so the numbers come from how the document counts its lists
// and not from the test data. The markerOf lambda then finds a paragraph by its text and cuts the
// marker out of the HTML.
TEST(HtmlWriter, ListMarkersTakeTheirLevelsFontAndTheDocumentsNumbers)
{
    TRVStyle style;
    TRVListLevel symbol;
    symbol.FontName = QStringLiteral("Symbol");
    symbol.FontSize = 12;
    symbol.FontColor = QColor(255, 0, 0);
    TRVListLevel decimal;
    decimal.ListType = rvlstDecimal;
    TRVListLevel roman;
    roman.ListType = rvlstLowerRoman;
    // Clearing first gives the two appended styles the indexes 0 and 1 that the lines below refer
    // to.
    style.ListStyles.clear();
    style.ListStyles.append(TRVListInfo{QString(), {symbol}});
    style.ListStyles.append(TRVListInfo{QString(), {decimal, roman}});
    TRVDocument doc(style);
    struct Line
    {
        const char *Text;
        int List, Level;
    };
    // A List of -1 leaves the paragraph unmarked, which is what ends the numbering between "two"
    // and "uno".
    const Line lines[] = {{"apple", 0, 0}, {"one", 1, 0},   {"two", 1, 0},  {"gap", -1, 0},
                          {"uno", 1, 0},   {"sub a", 1, 1}, {"sub b", 1, 1}};
    for (const Line &l : lines) {
        doc.AddNL(QString::fromLatin1(l.Text), 0, 0);
        QTextCursor c(doc.Document());
        c.movePosition(QTextCursor::End);
        if (l.List >= 0)
            doc.SetListMarker(c, l.List, l.Level);
    }
    const QString html = QString::fromUtf8(SaveHTMLToStream(doc, {}));
    // The marker directly before each paragraph's text run.
    const auto markerOf = [&](const char *Text) {
        const int at = html.indexOf(QStringLiteral(">%1</span>").arg(QLatin1String(Text)));
        EXPECT_GE(at, 0) << Text;
        const int para = html.lastIndexOf(QStringLiteral("<p "), at);
        const int start = html.indexOf(u'>', para) + 1;
        // The text's own span is the last one opened before it, so the cut stops there and keeps a
        // bullet's font span, which opens earlier. For "gap" start and end coincide and the marker
        // is empty.
        const int end = html.lastIndexOf(QStringLiteral("<span style=\"font-family:'"), at);
        return html.mid(start, end - start);
    };
    EXPECT_EQ(markerOf("apple"),
              QStringLiteral(
                  "<span style=\"font-family:'Symbol';font-size:12pt;color:#ff0000\">&bull;</span>&nbsp;"));
    EXPECT_EQ(markerOf("one"), QStringLiteral("1.&nbsp;"));
    EXPECT_EQ(markerOf("two"), QStringLiteral("2.&nbsp;"));
    EXPECT_EQ(markerOf("gap"), QString());
    EXPECT_EQ(markerOf("uno"), QStringLiteral("1.&nbsp;")) << "a new list counts from 1";
    EXPECT_EQ(markerOf("sub a"), QStringLiteral("i.&nbsp;"));
    EXPECT_EQ(markerOf("sub b"), QStringLiteral("ii.&nbsp;"));
}

} // namespace
