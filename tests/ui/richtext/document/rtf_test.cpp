/*
 * Checks the RTF writer and reader against each other and against fixed input. The main method is
 * a circle: build or load a TRVDocument, write it with SaveRTFToStream, load that into a second
 * document, write again, and require the same bytes. dump() turns items into text so that two
 * documents can also be compared by content. Other tests feed hand-written RTF or fixture files
 * and look at the items, styles and Qt tables that come out. Style numbers are places in the
 * tables of the document they came from, so a look is fetched through that document's Style().
 */
#include "items/core/rtf_links.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// Encodes a one-colour picture in memory, so the picture tests need no fixture for it. The buffer
// writes straight into bytes.
QByteArray imageBytes(const char *format, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray fixture(const QString &name)
{
    QFile f(QStringLiteral(QRVL_FIXTURES_DIR "/rtf/") + name);
    // A fatal assertion cannot be used in a function that returns a value, so a missing file is
    // reported here and the test goes on with empty bytes, which the reader answers with
    // rvrtfNotRTF.
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name.toStdString();
    return f.readAll();
}

// A readable dump of a document's items, cells included, to compare documents.
QString dump(const TRVDocument &doc, const QList<TRVItem> &items)
{
    // Style numbers are resolved to the look itself, because two documents may number the same
    // style differently. Pictures show up as a bare P, so their bytes and sizes need checks of
    // their own.
    QString out;
    for (const TRVItem &it : items) {
        // A line break marks an item that opens a paragraph; further items of the same paragraph
        // follow after a bar, so a run split in two changes the dump.
        out += it.NewPara ? QStringLiteral("\n|") : QStringLiteral("|");
        if (it.ListNo >= 0)
            out += QStringLiteral("L%1.%2 ").arg(it.ListNo).arg(it.ListLevel);
        switch (it.Kind) {
        case rvikText: {
            const TFontInfo &f = doc.Style().TextStyles.at(it.StyleNo);
            out += QStringLiteral("T[%1 %2 %3 %4 v%5 j%6 p%7]")
                       .arg(f.FontName)
                       .arg(f.Size)
                       .arg(f.Style)
                       .arg(f.Color.name())
                       .arg(f.VShift)
                       .arg(f.Jump)
                       .arg(doc.Style().ParaStyles.at(it.ParaNo).Alignment) +
                   it.Text;
            break;
        }
        case rvikPicture:
            out += QStringLiteral("P");
            break;
        case rvikCheckBox:
            out += QStringLiteral("C");
            break;
        case rvikBreak:
            out += QStringLiteral("HR");
            break;
        case rvikTable: {
            QTextTable *t = it.Table;
            out += QStringLiteral("TABLE %1x%2{").arg(t->rows()).arg(t->columns());
            for (int r = 0; r < t->rows(); ++r)
                for (int c = 0; c < t->columns(); ++c) {
                    const QTextTableCell cell = t->cellAt(r, c);
                    // Qt returns the same merged cell for every grid position it covers, with the
                    // row and column of its top left corner. Skipping the other positions dumps it
                    // once: with cells (0,0) and (0,1) merged, cellAt(0, 1) answers row 0, column
                    // 0 and is passed over.
                    if (cell.row() != r || cell.column() != c)
                        continue;
                    // The cell's own items go through the same function, so a nested table is
                    // dumped inside the brackets of its cell. The span reads rows by columns: 1x2
                    // is one row high and two columns wide.
                    out += QStringLiteral("[%1,%2 span %3x%4:")
                               .arg(r)
                               .arg(c)
                               .arg(cell.rowSpan())
                               .arg(cell.columnSpan()) +
                           dump(doc, doc.CellItems(cell)) + QStringLiteral("]");
                }
            out += u'}';
            break;
        }
        }
        if (!it.Tag.isEmpty())
            out += QStringLiteral("<tag ") + it.Tag + u'>';
        if (!it.Checkpoint.IsEmpty())
            out += QStringLiteral("<cp ") + it.Checkpoint.Name + u'/' + it.Checkpoint.Tag + u'>';
    }
    return out;
}

QString dump(const TRVDocument &doc)
{
    return dump(doc, doc.Items());
}

// A page with everything the writer knows.
void buildRichPage(TRVDocument &doc)
{
    // The whole style is replaced first, because the style numbers used below (0 to 5) and those
    // FindOrAdd returns are places in its tables.
    doc.Style() = TRVStyle::NoteEditorStyle();
    TFontInfo bold = doc.Style().TextStyles.at(0);
    bold.Style = fsBold | fsStrikeOut;
    bold.Color = QColor(10, 20, 30);
    bold.BackColor = QColor(255, 255, 0);
    const int boldNo = doc.Style().TextStyles.FindOrAdd(bold, 0);
    TFontInfo sup = doc.Style().TextStyles.at(0);
    sup.Size = 9;
    sup.VShift = 36;
    const int supNo = doc.Style().TextStyles.FindOrAdd(sup, 0);
    doc.Style().PageColor = QColor(250, 240, 200);

    QTextCursor c(doc.Document());
    doc.SetParaNo(c, 1);
    // Text chosen for its escapes: Latin-1 and Cyrillic letters, a character outside the 16-bit
    // range that QString holds as two units, a tab, and the braces and backslash that RTF itself
    // uses.
    doc.InsertText(c,
                   QStringLiteral("Caf\u00e9 \u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439 ") +
                       QString::fromUtf8("\xF0\x9F\x98\x80") + QStringLiteral("\tbraces {x} \\ end"),
                   0);
    doc.InsertText(c, QStringLiteral(" bold"), boldNo, {}, {QStringLiteral("anchor1"), QStringLiteral("17")});
    doc.InsertText(c, QStringLiteral("2"), supNo);
    doc.InsertParagraph(c, 0);
    doc.InsertCheckBox(c, true);
    doc.InsertCheckBox(c, false);
    doc.InsertText(c, QStringLiteral("item link"), 4,
                   QStringLiteral("qrvl://note/12345?page=2&x=\u00e9\u4e2d"));
    doc.InsertText(c, QStringLiteral(" and "), 0);
    doc.InsertText(c, QStringLiteral("file"), 5, QStringLiteral("C:\\Users\\ann\\My \"notes\".txt"));
    doc.InsertParagraph(c, 0);
    doc.InsertPicture(c, imageBytes("PNG", 7, 5, Qt::red), "png", 7, 5);
    doc.InsertPicture(c, imageBytes("JPEG", 8, 4, Qt::blue), "jpeg", 16, 8);
    doc.InsertParagraph(c, 0);
    doc.InsertBreak(c);
    doc.InsertParagraph(c, 0);
    doc.InsertText(c, QStringLiteral("before table"), 1);
    doc.InsertParagraph(c, 0);
    QTextTable *t = c.insertTable(3, 3);
    for (int r = 0; r < 3; ++r)
        for (int col = 0; col < 3; ++col) {
            QTextCursor cc = t->cellAt(r, col).firstCursorPosition();
            doc.InsertText(cc, QStringLiteral("r%1c%2").arg(r).arg(col), 0);
        }
    // The nested table goes into the last cell after that cell's text, in a paragraph of its own.
    QTextCursor inner = t->cellAt(2, 2).lastCursorPosition();
    doc.InsertParagraph(inner, 0);
    QTextTable *nested = inner.insertTable(2, 2);
    QTextCursor nc = nested->cellAt(0, 1).firstCursorPosition();
    doc.InsertText(nc, QStringLiteral("deep"), 2);
    QTextCursor nc2 = nested->cellAt(1, 0).firstCursorPosition();
    doc.InsertText(nc2, QStringLiteral("second row"), 1);
    // The cells are merged after they were filled. Merged earlier, several grid positions would
    // lead to one cell and the loop would put several texts into it. The results are a cell over
    // two columns in row 0 and one over rows 1 and 2 in column 0.
    t->mergeCells(0, 0, 1, 2);
    t->mergeCells(1, 0, 2, 1);
    // insertTable left c inside the first cell; going to the end brings it to the paragraph after
    // the table.
    c.movePosition(QTextCursor::End);
    doc.InsertText(c, QStringLiteral("after table"), 3);
    TRVListInfo numbers;
    numbers.Levels = {TRVListLevel{rvlstDecimal, 30}, TRVListLevel{rvlstLowerRoman, 60}};
    // The rows below use 1 as the number of this list, which holds as long as NoteEditorStyle()
    // comes with exactly one list.
    doc.Style().ListStyles.append(numbers);
    const struct
    {
        const char *text;
        int list, level;
    } listed[] = {{"bullet one", 0, 0},
                  {"bullet deeper", 0, 1},
                  {"bullet two", 0, 0},
                  {"number one", 1, 0},
                  {"roman", 1, 1}};
    // The marker is set last because it applies to the paragraph the cursor stands in, which
    // InsertParagraph has just made.
    for (const auto &l : listed) {
        doc.InsertParagraph(c, 0);
        doc.InsertText(c, QString::fromLatin1(l.text), 0);
        doc.SetListMarker(c, l.list, l.level);
    }
}

TEST(RTFRoundTrip, DocumentSurvivesWriteAndRead)
{
    TRVDocument doc;
    buildRichPage(doc);
    const QByteArray rtf = SaveRTFToStream(doc);

    TRVDocument back(TRVStyle::NoteEditorStyle());
    ASSERT_EQ(LoadRTFFromStream(back, rtf), rvrtfOK);
    EXPECT_EQ(dump(back).toStdString(), dump(doc).toStdString());
    // The page colour belongs to the style, not to an item, so dump() does not show it.
    EXPECT_EQ(back.Style().PageColor, QColor(250, 240, 200));
    // Written again it is the same text: nothing was lost or added on the way.
    EXPECT_EQ(SaveRTFToStream(back), rtf);
    // Picture bytes come back unchanged, with their display size.
    const QList<TRVItem> items = back.Items();
    QList<QByteArray> formats;
    for (const TRVItem &it : items)
        if (it.Kind == rvikPicture) {
            QTextCursor pc(back.Document());
            // charFormat() describes the character before the cursor, so the cursor must stand one
            // past the picture's own position to get the picture's format.
            pc.setPosition(it.Position + 1);
            formats.append(pc.charFormat().property(rvpPictureFormat).toByteArray());
            EXPECT_FALSE(
                back.Document()
                    ->resource(QTextDocument::ImageResource, QUrl(pc.charFormat().toImageFormat().name()))
                    .isNull());
        }
    EXPECT_EQ(formats, (QList<QByteArray>{"png", "jpeg"}));
}

TEST(RTFRoundTrip, LinksHaveThePageStoreForm)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    const QString url = QStringLiteral("qrvl://note/77?name=caf\u00e9 \u4e2d\\x");
    doc.AddText(QStringLiteral("see"), 4, url);
    QByteArray rtf = SaveRTFToStream(doc);
    ASSERT_TRUE(rtf.contains(RTFHyperlinkStart));
    ASSERT_TRUE(rtf.contains(RTFHyperlinkResultStart));

    // Stored form: link ids in place of item URLs, and back.
    QMap<qint64, QString> links;
    // The first link gets id 1: the map is empty when the key is worked out and holds one entry
    // when its size is returned.
    ASSERT_TRUE(RTFURLsToLinkIDs(rtf, [&](const QString &link) {
        links.insert(links.size() + 1, link);
        return qint64(links.size());
    }));
    EXPECT_EQ(links.value(1), url);
    EXPECT_TRUE(rtf.contains("HYPERLINK \"1\""));
    ASSERT_TRUE(RTFLinkIDsToURLs(rtf, [&](qint64 id) { return links.value(id); }));
    TRVDocument back(TRVStyle::NoteEditorStyle());
    ASSERT_EQ(LoadRTFFromStream(back, rtf), rvrtfOK);
    ASSERT_EQ(back.Items().size(), 1);
    EXPECT_EQ(back.Items().at(0).Tag, url);
    EXPECT_EQ(back.Items().at(0).StyleNo, 4);
    // The anchor caption rewrite of the page store finds our visible text.
    EXPECT_TRUE(ReplaceAnchorLinkTextsRTF(rtf, url, QStringLiteral("see"), QStringLiteral("look")));
}

// A brace in an item link's target (a folder named so) opens or closes no group of the page, and a
// "%20" in it stays as it is.
// Braces and a "%20" in an item link's target, and backslashes, one or two in a row (a network
// path), come back as they were and keep the rest of the page.
TEST(RTFRoundTrip, ItemLinkTargetsComeBackWithThePageWhole)
{
    // Each target is followed by plain text. If a brace in the target were taken as RTF, the
    // groups would no longer balance and the text after the link could be lost or drawn into it.
    for (const QString &url :
         {QStringLiteral("qrvl:///home/{ann/db.qrvl/notes/5"),
          QStringLiteral("qrvl:///home/ann}/db.qrvl/notes/5"), QStringLiteral("qrvl://{"),
          QStringLiteral("qrvl://%20"), QStringLiteral("qrvl://C:\\Data\\db.qrvl/notes/5"),
          QStringLiteral("qrvl://\\\\server\\share\\db.qrvl/notes/5"), QStringLiteral("qrvl://\\\\")}) {
        TRVDocument doc(TRVStyle::NoteEditorStyle());
        doc.AddText(QStringLiteral("see"), 4, url);
        doc.AddText(QStringLiteral(" after"), 0);
        const QByteArray rtf = SaveRTFToStream(doc);
        TRVDocument back(TRVStyle::NoteEditorStyle());
        ASSERT_EQ(LoadRTFFromStream(back, rtf), rvrtfOK) << url.toStdString();
        ASSERT_EQ(back.Items().size(), 2) << url.toStdString();
        EXPECT_EQ(back.Items().at(0).Tag, url);
        EXPECT_EQ(back.Items().at(0).StyleNo, 4);
        EXPECT_EQ(back.Items().at(1).Text, QStringLiteral(" after")) << url.toStdString();
        EXPECT_EQ(SaveRTFToStream(back), rtf) << url.toStdString();
    }
}

TEST(RTFRoundTrip, CheckBoxesAreTheFixedPictures)
{
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.InsertCheckBox(c, true);
    doc.InsertCheckBox(c, false);
    const QByteArray rtf = SaveRTFToStream(doc);
    for (bool checked : {true, false}) {
        const QByteArray pict = CheckBoxPictureRTF(checked);
        EXPECT_TRUE(rtf.contains(pict));
        const QByteArray prefix =
            "{\\plain \\pict\\dibitmap0\\wbmwidthbytes48\\picw12\\pich12\\picwgoal180\\pichgoal180 ";
        ASSERT_TRUE(pict.startsWith(prefix));
        // The bitmap is 40 header bytes and 12 x 12 pixels of 4 bytes, 616 in all, or 1232 hex
        // digits. The 1 taken off is the closing brace of the group.
        EXPECT_EQ(pict.size() - prefix.size() - 1, 1232);
        EXPECT_EQ(pict.mid(prefix.size(), 1232).toUpper(), pict.mid(prefix.size(), 1232));
    }
    // Pixel checks: the ring colour and one tick pixel (row 8 from the top, column 5).
    const QByteArray checked = CheckBoxDib(true), unchecked = CheckBoxDib(false);
    // Row and column count from 1 at the top left, but the bitmap holds its rows from the bottom
    // up. Row 8, column 5 lies at 40 + ((12 - 8) * 12 + 5 - 1) * 4 = 248. The four bytes come out
    // as blue, green, red, alpha.
    auto pixel = [](const QByteArray &dib, int row, int col) {
        return dib.mid(40 + ((12 - row) * 12 + col - 1) * 4, 4).toHex();
    };
    EXPECT_EQ(pixel(unchecked, 1, 1), "1b1b1bff");
    EXPECT_EQ(pixel(unchecked, 8, 5), "ffffffff");
    EXPECT_EQ(pixel(checked, 12, 6), "373a3aff");
    EXPECT_EQ(pixel(checked, 8, 5), "000000ff");
    EXPECT_EQ(pixel(checked, 8, 8), "ffffffff");
    TRVDocument back;
    ASSERT_EQ(LoadRTFFromStream(back, rtf), rvrtfOK);
    const QList<TRVItem> items = back.Items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).Kind, rvikCheckBox);
    EXPECT_EQ(items.at(0).Tag, QLatin1String(CheckBoxChecked));
    EXPECT_EQ(items.at(1).Tag, QLatin1String(CheckBoxUnchecked));
}

TEST(RTFRoundTrip, WriteHooksReplaceItemsAndTargets)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    doc.AddText(QStringLiteral("x"), 4, QStringLiteral("https://a.example/"));
    TRVRTFWriteOptions opt;
    opt.WriteHyperlink = [](int, const TRVItem &, QString &target, QString &) {
        target = QStringLiteral("https://b.example/");
    };
    EXPECT_TRUE(SaveRTFToStream(doc, opt).contains("https://b.example/"));
    // Returning true hands the writer out as the RTF of the item.
    opt.SaveItem = [](const TRVDocument &, const TRVItem &, QByteArray &out) {
        out = "HOOKED";
        return true;
    };
    EXPECT_TRUE(SaveRTFToStream(doc, opt).contains("HOOKED"));
    TRVRTFReadOptions ropt;
    ropt.ReadHyperlink = [](const QString &target, int &style, QString &tag) {
        tag = QStringLiteral("read:") + target;
        style = 5;
    };
    TRVDocument back(TRVStyle::NoteEditorStyle());
    // Written without the hooks, so the address read is the one the item was made with.
    LoadRTFFromStream(back, SaveRTFToStream(doc), ropt);
    EXPECT_EQ(back.Items().at(0).Tag, QStringLiteral("read:https://a.example/"));
    EXPECT_EQ(back.Items().at(0).StyleNo, 5);
}

TEST(RTFRoundTrip, LinksWithoutTargetAreWrittenThroughTheirSwitches)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    doc.AddText(QStringLiteral("first"), 4, QString());
    doc.AddText(QStringLiteral(" and "), 0, QString());
    doc.AddText(QStringLiteral("web"), 4, QStringLiteral("https://a.example/"));
    doc.AddText(QStringLiteral(" and "), 0, QString());
    doc.AddText(QStringLiteral("second"), 4, QString());
    // Without a hook a link without target stays plain text.
    EXPECT_EQ(SaveRTFToStream(doc).count("\\field"), 1);
    TRVRTFWriteOptions opt;
    QList<int> ids;
    // The id counts the links, with or without a target, and skips plain runs: the five runs give
    // the ids 0, 1 and 2. For the web link the hook leaves target alone, and the link is written
    // with its own tag.
    opt.WriteHyperlink = [&ids](int id, const TRVItem &item, QString &target, QString &extras) {
        ids.append(id);
        if (item.Tag.isEmpty()) {
            // One blank is enough to make the target non-empty, so the link is written as a field;
            // the real destination stands in the switch passed through extras.
            target = QStringLiteral(" ");
            extras = QStringLiteral("\\l \"Note%1\"").arg(id);
        }
    };
    const QByteArray rtf = SaveRTFToStream(doc, opt);
    EXPECT_EQ(ids, (QList<int>{0, 1, 2}));
    // The switch's backslash stands doubled in the RTF, because a single one would begin a control
    // word.
    EXPECT_TRUE(rtf.contains("{\\*\\fldinst HYPERLINK \" \" \\\\l \"Note0\"}{\\fldrslt \\plain "))
        << rtf.constData();
    EXPECT_TRUE(rtf.contains("HYPERLINK \"https://a.example/\"}{\\fldrslt"));
    EXPECT_TRUE(rtf.contains("HYPERLINK \" \" \\\\l \"Note2\"}"));
    TRVDocument back(TRVStyle::NoteEditorStyle());
    ASSERT_EQ(LoadRTFFromStream(back, rtf), rvrtfOK);
    QStringList links;
    for (const TRVItem &item : back.Items())
        if (back.Style().TextStyles.at(item.StyleNo).Jump)
            links << item.Text + u'=' + item.Tag;
    // Read back, the blank target counts for nothing, and the switch becomes a tag made of # and
    // its name.
    EXPECT_EQ(links, (QStringList{"first=#Note0", "web=https://a.example/", "second=#Note2"}));
}

TEST(RTFReader, HyperlinkInstructionsGiveTheirTargets)
{
    // The cases cover a target with and without quotes, a \l switch, whose name is joined on after
    // a #, and an \o switch, whose tip is skipped whether it stands before or after the target.
    const struct
    {
        const char *instruction; // as written in the RTF
        const char *target;
    } cases[] = {
        {"HYPERLINK \"https://a.example/x\"", "https://a.example/x"},
        {"HYPERLINK https://a.example/y ", "https://a.example/y"},
        {"HYPERLINK \\\\l \"_Toc1\"", "#_Toc1"},
        {"HYPERLINK \"file.doc\" \\\\l \"part 2\"", "file.doc#part 2"},
        {"HYPERLINK \"https://a.example/\" \\\\o \"tip\"", "https://a.example/"},
        {"HYPERLINK \\\\o \"tip\" \"https://b.example/\"", "https://b.example/"},
        {"HYPERLINK \"a\\\\\\\\b\\\\\"c\"", "a\\b\"c"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.instruction);
        // The instruction is put in as RTF text, so it is unescaped twice. In the last case four
        // backslashes become two by the RTF rules and one by the field's; the two before the quote
        // become one, which then keeps the quote as part of the target.
        const QByteArray rtf =
            QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 {\\field{\\*\\fldinst ") + c.instruction +
            "}{\\fldrslt go}}\\par}";
        TRVDocument doc;
        ASSERT_EQ(LoadRTFFromStream(doc, rtf), rvrtfOK);
        // The tag is taken from the run with the visible text go; it stays empty and fails the
        // comparison if that run is missing.
        QString tag;
        for (const TRVItem &item : doc.Items())
            if (item.Text == u"go")
                tag = item.Tag;
        EXPECT_EQ(tag, QString::fromLatin1(c.target));
    }
}

// A fixture file, the result its load must give and its plain text. Damaged files have a text as
// well, since the reader keeps what it could read.
struct FixtureCase
{
    const char *file;
    TRVRTFReadResult result;
    const char *plainText; // the plain-text writer's result
};

class RTFFixtures : public ::testing::TestWithParam<FixtureCase>
{
};

TEST_P(RTFFixtures, LoadAndRoundTrip)
{
    const FixtureCase &fc = GetParam();
    TRVDocument doc;
    ASSERT_EQ(LoadRTFFromStream(doc, fixture(QString::fromLatin1(fc.file))), fc.result);
    EXPECT_EQ(doc.SaveText().toStdString(), QString::fromUtf8(fc.plainText).toStdString());
    // Whatever the state of the file, what was read is written as whole RTF: the second load must
    // give rvrtfOK even where the first gave rvrtfDamaged.
    const QByteArray once = SaveRTFToStream(doc);
    TRVDocument back;
    ASSERT_EQ(LoadRTFFromStream(back, once), rvrtfOK);
    EXPECT_EQ(dump(back).toStdString(), dump(doc).toStdString());
    EXPECT_EQ(SaveRTFToStream(back), once);
}

INSTANTIATE_TEST_SUITE_P(
    Samples, RTFFixtures,
    ::testing::Values(FixtureCase{"unicode_nonbmp.rtf", rvrtfOK,
                                  "Smile \xF0\x9F\x98\x80 and caf\xC3\xA9 and "
                                  "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82\r\ntwo\xE2\x82\xAC end"},
                      FixtureCase{"nested_tables.rtf", rvrtfOK,
                                  "\r\nwide\r\nright\r\ntall\r\nouter\r\ninner a\r\ninner b\r\nafter "
                                  "inner\r\nc\r\nd\r\ne\r\nafter table"},
                      FixtureCase{"bookmarks.rtf", rvrtfOK, "Start here and there."},
                      FixtureCase{"lists.rtf", rvrtfOK, "apple\r\nseed\r\nfirst\r\nsub\r\nplain"},
                      FixtureCase{"pictures.rtf", rvrtfOK, "A PNG \r\nA DIB \r\nA WMF "},
                      FixtureCase{"page_colour.rtf", rvrtfOK, "red on a page"},
                      FixtureCase{"truncated.rtf", rvrtfDamaged, "bold start and cut li"},
                      FixtureCase{"deep_groups.rtf", rvrtfDamaged, "deep after"},
                      FixtureCase{"hyperlinks.rtf", rvrtfOK,
                                  "Reading list\r\nSee the project page, the local copy and "
                                  "\xD0\x97\xD0\xB0\xD0\xBC\xD0\xB5\xD1\x82\xD0\xBA\xD0\xB8 \xD0\xBE "
                                  "\xD0\xB2\xD1\x81\xD1\x82\xD1\x80\xD0\xB5\xD1\x87\xD0\xB5 for "
                                  "more.\r\nMail the group at mailto:team@example.org."}),
    [](const ::testing::TestParamInfo<FixtureCase> &info) {
        // GoogleTest accepts only letters, digits and underscores in the name of a case, so the
        // file name is cut at the dot: lists.rtf becomes lists.
        std::string name = info.param.file;
        return name.substr(0, name.find('.'));
    });

TEST(RTFFixtureDetails, TablesBookmarksPicturesAndLinks)
{
    TRVDocument lists;
    LoadRTFFromStream(lists, fixture(QStringLiteral("lists.rtf")));
    // Each paragraph gives list:level:type. The expected marks show two lists, the second with a
    // different type on each of its levels, and a last paragraph outside both, which gives a dash.
    QStringList listMarks;
    for (const TRVItem &it : lists.Items())
        if (it.NewPara)
            listMarks.append(
                it.ListNo < 0
                    ? QStringLiteral("-")
                    : QStringLiteral("%1:%2:%3")
                          .arg(it.ListNo)
                          .arg(it.ListLevel)
                          .arg(lists.Style().ListStyles.at(it.ListNo).Levels.at(it.ListLevel).ListType));
    EXPECT_EQ(listMarks,
              (QStringList{QStringLiteral("0:0:0"), QStringLiteral("0:1:0"), QStringLiteral("1:0:1"),
                           QStringLiteral("1:1:2"), QStringLiteral("-")}));

    TRVDocument doc;
    LoadRTFFromStream(doc, fixture(QStringLiteral("nested_tables.rtf")));
    const QString tables = dump(doc);
    // The first cell covers two columns, and the one at the start of the next row covers two rows.
    // The last of the three searches finds the smaller table, one row of two cells.
    EXPECT_TRUE(tables.contains(QStringLiteral("TABLE 3x3{[0,0 span 1x2:"))) << tables.toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("[1,0 span 2x1:"))) << tables.toStdString();
    EXPECT_TRUE(tables.contains(QStringLiteral("TABLE 1x2{"))) << tables.toStdString();

    TRVDocument marks;
    LoadRTFFromStream(marks, fixture(QStringLiteral("bookmarks.rtf")));
    const QList<TRVItem> items = marks.Items();
    // A checkpoint belongs to the item that starts at it, so the second bookmark begins a new item
    // at its word.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).Checkpoint.Name, QStringLiteral("first"));
    EXPECT_EQ(items.at(1).Checkpoint.Name, QStringLiteral("second"));
    EXPECT_EQ(items.at(1).Text, QStringLiteral("there."));

    TRVDocument pics;
    LoadRTFFromStream(pics, fixture(QStringLiteral("pictures.rtf")));
    QList<QSize> sizes;
    for (const TRVItem &it : pics.Items())
        if (it.Kind == rvikPicture) {
            QTextCursor pc(pics.Document());
            pc.setPosition(it.Position + 1);
            const QTextImageFormat f = pc.charFormat().toImageFormat();
            const QImage img = PictureImage(f.property(rvpPictureData).toByteArray(),
                                            f.property(rvpPictureFormat).toByteArray());
            sizes.append(img.size());
        }
    // The WMF stays as a placeholder with no image of its own.
    EXPECT_EQ(sizes, (QList<QSize>{QSize(4, 3), QSize(2, 2), QSize(0, 0)}));

    TRVDocument colour;
    LoadRTFFromStream(colour, fixture(QStringLiteral("page_colour.rtf")));
    EXPECT_EQ(colour.Style().PageColor, QColor(0xFF, 0xFF, 0xE0));
    EXPECT_EQ(colour.Style().TextStyles.at(colour.Items().at(0).StyleNo).Color, QColor(255, 0, 0));

    TRVDocument links;
    LoadRTFFromStream(links, fixture(QStringLiteral("hyperlinks.rtf")));
    QStringList tags;
    for (const TRVItem &it : links.Items())
        if (!it.Tag.isEmpty())
            tags.append(it.Tag);
    EXPECT_EQ(tags, (QStringList{
                        QStringLiteral("https://example.org/projects/notes?lang=en&x=1"),
                        QStringLiteral("file:///home/ann/Documents/reading%20list.txt"),
                        QStringLiteral("https://example.org/ru/\u0437\u0430\u043c\u0435\u0442\u043a\u0438"),
                        QStringLiteral("mailto:team@example.org")}));
}

TEST(RTFReader, RefusesWhatIsNotRTF)
{
    // Input refused as rvrtfNotRTF or rvrtfUnreadable must leave the document as it was, and the
    // old text is there to show it. The damaged cases are a \bin that announces 999999 bytes where
    // a few are left, and three closing braces too many.
    const struct
    {
        QByteArray data;
        TRVRTFReadResult result;
    } cases[] = {
        {"", rvrtfNotRTF},
        {"plain words", rvrtfNotRTF},
        {"-8 1 0\n0 0 0 0 0", rvrtfUnreadable},
        {"{\\rtf1 ok}", rvrtfOK},
        {"{\\rtf1 {\\*\\unknown skipped}kept}", rvrtfOK},
        {"{\\rtf1 \\bin999999 x}", rvrtfDamaged},
        {"{\\rtf1 }}}}", rvrtfDamaged},
    };
    for (const auto &c : cases) {
        TRVDocument doc;
        doc.AddText(QStringLiteral("old"), 0);
        EXPECT_EQ(LoadRTFFromStream(doc, c.data), c.result) << c.data.constData();
        if (c.result == rvrtfNotRTF || c.result == rvrtfUnreadable)
            EXPECT_EQ(doc.SaveText(), QStringLiteral("old"));
    }
    TRVDocument doc;
    // The loop looked at the result alone for this input; here the unknown starred group must be
    // dropped with its words while the text after it stays.
    LoadRTFFromStream(doc, "{\\rtf1 {\\*\\unknown skipped}kept}");
    EXPECT_EQ(doc.SaveText(), QStringLiteral("kept"));
}

} // namespace

namespace {

// Inputs the fuzz entry point found unstable: what is read once must write the same RTF when read
// again.
TEST(RTFReader, ReadingWhatWeWroteIsStable)
{
    // The pieces hold the RTF exactly as the writer puts it out, so a change in the order or
    // spacing of its control words shows up here even if the page looks the same.
    const struct
    {
        const char *rtf;
        const char *check; // a piece the first writing must hold
    } cases[] = {
        // A Unicode escape inside a font name.
        {"{\\rtf1{\\fonttbl{\\f1 Caf\\u233? Sans;}}\\f1 x}", "\\fcharset0 Caf\\'e9 Sans;"},
        // An empty paragraph keeps the character style it was ended in.
        {"{\\rtf1 \\fs40\\par\\fs20 text\\par}", "\\fs40\\cf1 \\par"},
        // One bookmark repeated on the next run of the same look marks one place.
        {"{\\rtf1 {\\*\\bkmkstart a}{\\*\\bkmkend a}x{\\*\\bkmkstart a}{\\*\\bkmkend a}y\\par}",
         "{\\*\\bkmkend a}\\plain\\f0\\fs24\\cf1 xy\\par"},
        // Runs of two looks each with the bookmark, a run of the first look between: the writer
        // joins that run to the first, and the bookmark stays on both looks.
        {"{\\rtf1 {\\*\\bkmkstart a}{\\*\\bkmkend a}{x}y{\\*\\bkmkstart a}{\\*\\bkmkend a}\\b z\\par}",
         "xy{\\*\\bkmkstart a}{\\*\\bkmkend a}\\plain\\f0\\fs24\\b\\cf1 z"},
        // Rows of a nested table stay rows.
        {"{\\rtf1 \\trowd\\cellx900\\pard\\intbl o\\par\\pard\\intbl\\itap2 "
         "r1\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}"
         "\\pard\\intbl\\itap2 "
         "r2\\nestcell{\\*\\nesttableprops\\trowd\\cellx500\\nestrow}\\pard\\intbl\\cell\\row}",
         "r1\\nestcell {\\*\\nesttableprops \\trowd\\trgaph108\\trleft0\\cellx9000\\nestrow}"},
    };
    for (const auto &c : cases) {
        TRVDocument doc;
        LoadRTFFromStream(doc, c.rtf);
        const QByteArray once = SaveRTFToStream(doc);
        // A writer that dropped the feature would be stable too, so a piece of the first writing
        // is checked before the circle is closed.
        EXPECT_TRUE(once.contains(c.check)) << once.constData();
        TRVDocument back;
        ASSERT_EQ(LoadRTFFromStream(back, once), rvrtfOK);
        EXPECT_EQ(SaveRTFToStream(back), once) << c.rtf;
    }
}

} // namespace

TEST(RTFRoundTrip, LineSpacingOfAParagraphStyle)
{
    // Spacing is a percentage. 100 is the plain case: no \slmult1 is written for it, and in Qt's
    // block format the line height is 0, as when unset, and not 100.
    for (const int spacing : {100, 150, 175, 200}) {
        TRVDocument doc;
        TParaInfo p;
        p.LineSpacing = spacing;
        const int paraNo = doc.Style().ParaStyles.FindOrAdd(p);
        doc.AddNL(QStringLiteral("spaced"), 0, paraNo);
        const QByteArray rtf = SaveRTFToStream(doc);
        EXPECT_EQ(rtf.contains("\\slmult1"), spacing != 100) << spacing;
        TRVDocument back;
        ASSERT_EQ(LoadRTFFromStream(back, rtf), rvrtfOK);
        // The paragraph style's number is kept as a property of the text block. It is a place in
        // this document's own ParaStyles, so it need not equal paraNo.
        const int backNo = back.Document()->begin().blockFormat().intProperty(rvpParaNo);
        EXPECT_EQ(back.Style().ParaStyles.at(backNo).LineSpacing, spacing);
        EXPECT_EQ(back.Document()->begin().blockFormat().lineHeight(), spacing == 100 ? 0 : spacing);
    }
}

// Line spacing as read from outside RTF: in twips of a 240-twip line, kept within 1 % and 1000 %,
// however large the number written.
TEST(RTFRoundTrip, LineSpacingReadIsBounded)
{
    // The result is the number * 100 / 240: 360 gives 150. 1 would give less than 1 and is raised
    // to 1; the sign of -240 is dropped, giving 100. 21803076 * 100 is 2180307600, more than a
    // 32-bit int holds, so a bound applied to an overflowed product would give a wrong spacing.
    const struct
    {
        const char *word;
        int spacing;
    } cases[] = {
        {"\\sl360", 150}, {"\\sl1", 1}, {"\\sl-240", 100}, {"\\sl21803076", 1000}, {"\\sl2147483647", 1000}};
    for (const auto &c : cases) {
        TRVDocument doc;
        const QByteArray rtf = QByteArray("{\\rtf1 \\pard") + c.word + " spaced\\par}";
        ASSERT_EQ(LoadRTFFromStream(doc, rtf), rvrtfOK) << c.word;
        const int paraNo = doc.Document()->begin().blockFormat().intProperty(rvpParaNo);
        EXPECT_EQ(doc.Style().ParaStyles.at(paraNo).LineSpacing, c.spacing) << c.word;
    }
}

// Cells merged down or across: the first cell's paragraph keeps its own look, which the merge
// takes from the last continued cell when the first cell holds no text.
TEST(RTFTables, MergedCellsKeepTheFirstCellsParagraphLook)
{
    // The first case merges down and the second across, both with an empty first cell, where the
    // look is at risk; the third has text in it. The continued cell has no \qc or \sa150, so a
    // look taken from it would show neither.
    const struct
    {
        const char *rtf;
        const char16_t *text;
    } cases[] = {
        {"{\\rtf1 \\trowd\\clvmgf\\cellx2000\\pard\\intbl\\qc\\sa150\\cell\\row"
         "\\trowd\\clvmrg\\cellx2000\\pard\\intbl\\cell\\row}",
         u""},
        {"{\\rtf1 \\trowd\\clmgf\\cellx2000\\clmrg\\cellx4000\\pard\\intbl\\qc\\sa150\\cell"
         "\\pard\\intbl\\cell\\row}",
         u""},
        {"{\\rtf1 \\trowd\\clvmgf\\cellx2000\\pard\\intbl\\qc\\sa150 top\\cell\\row"
         "\\trowd\\clvmrg\\cellx2000\\pard\\intbl\\cell\\row}",
         u"top"},
    };
    for (const auto &c : cases) {
        TRVDocument doc;
        ASSERT_EQ(LoadRTFFromStream(doc, c.rtf), rvrtfOK) << c.rtf;
        QTextTable *table = nullptr;
        for (const TRVItem &item : doc.Items())
            if (item.Kind == rvikTable)
                table = item.Table;
        ASSERT_NE(table, nullptr) << c.rtf;
        const QTextTableCell cell = table->cellAt(0, 0);
        // The product is 2 for a merge of two rows as well as of two columns, so one check serves
        // both.
        EXPECT_EQ(cell.rowSpan() * cell.columnSpan(), 2) << c.rtf;
        const QTextBlock block = cell.firstCursorPosition().block();
        EXPECT_EQ(block.text(), QString::fromUtf16(c.text)) << c.rtf;
        const TParaInfo &para = doc.Style().ParaStyles.at(block.blockFormat().intProperty(rvpParaNo));
        EXPECT_EQ(para.Alignment, rvaCenter) << c.rtf;
        // \sa150 is in twips, 15 of them to a pixel: 150 / 15 = 10.
        EXPECT_EQ(para.SpaceAfter, 10) << c.rtf;
        const QByteArray once = SaveRTFToStream(doc);
        TRVDocument back;
        ASSERT_EQ(LoadRTFFromStream(back, once), rvrtfOK);
        EXPECT_EQ(SaveRTFToStream(back), once) << c.rtf;
    }
}

TEST(RTFTables, TheTablesLookIsReadFromTheRowDefinition)
{
    const struct
    {
        // Expected sizes are in pixels and the RTF is in twips, 15 to one: \brdrw30 gives 2,
        // \trpaddl75 gives 5, \trspdl30 gives 2. Width type 2 counts fiftieths of a percent, so
        // 2500 is 50 %. An invalid colour stands for none given.
        const char *rtf;
        Qt::Alignment align;
        qreal border, padding, spacing;
        QTextLength width;
        QColor borderColor, cellColor;
        QTextCharFormat::VerticalAlignment valign;
    } cases[] = {
        // A bare table: the look every reader gives it.
        {"{\\rtf1 \\trowd\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row}", Qt::Alignment(), 1, 2, 0,
         QTextLength(), QColor(), QColor(), QTextCharFormat::AlignNormal},
        // Centred, a red border of two pixels, a red first cell aligned to its bottom; the
        // paragraph border in the first cell is no table border.
        {"{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\trowd\\trqc\\trbrdrt\\brdrs\\brdrw30\\brdrcf1"
         "\\clcbpat1\\clvertalb\\cellx2000\\cellx4000\\pard\\intbl\\brdrt\\brdrs\\brdrw90 a\\cell "
         "b\\cell\\row}",
         Qt::AlignHCenter, 2, 2, 0, QTextLength(), QColor(Qt::red), QColor(Qt::red),
         QTextCharFormat::AlignBottom},
        // Right, no border, padding and spacing in twips, half the width.
        {"{\\rtf1 \\trowd\\trqr\\trpaddl75\\trspdl30\\trftsWidth2\\trwWidth2500\\trbrdrt\\brdrnone"
         "\\cellx2000\\cellx4000\\pard\\intbl a\\cell b\\cell\\row}",
         Qt::AlignRight, 0, 5, 2, QTextLength(QTextLength::PercentageLength, 50), QColor(), QColor(),
         QTextCharFormat::AlignNormal},
    };
    for (const auto &c : cases) {
        TRVDocument doc;
        ASSERT_EQ(LoadRTFFromStream(doc, c.rtf), rvrtfOK) << c.rtf;
        QTextTable *table = nullptr;
        for (const TRVItem &item : doc.Items())
            if (item.Kind == rvikTable)
                table = item.Table;
        ASSERT_NE(table, nullptr) << c.rtf;
        const QTextTableFormat f = table->format();
        // The format's alignment may also hold vertical bits, so just the horizontal ones are
        // compared; a table with no alignment set gives an empty value.
        EXPECT_EQ(f.alignment() & Qt::AlignHorizontal_Mask, c.align) << c.rtf;
        EXPECT_EQ(f.border(), c.border) << c.rtf;
        EXPECT_EQ(f.cellPadding(), c.padding) << c.rtf;
        EXPECT_EQ(f.cellSpacing(), c.spacing) << c.rtf;
        EXPECT_EQ(f.width(), c.width) << c.rtf;
        if (c.borderColor.isValid())
            EXPECT_EQ(f.borderBrush().color(), c.borderColor) << c.rtf;
        const QTextCharFormat first = table->cellAt(0, 0).format();
        // An empty brush still reports a colour, black, so it is turned into an invalid QColor to
        // match a case that expects no background.
        EXPECT_EQ(first.background().style() == Qt::NoBrush ? QColor() : first.background().color(),
                  c.cellColor);
        EXPECT_EQ(first.verticalAlignment(), c.valign) << c.rtf;
        // The second cell has no colour in its definition in any of the cases; the first cell's
        // \clcbpat1 must not spread to it.
        EXPECT_EQ(table->cellAt(0, 1).format().background().style(), Qt::NoBrush) << c.rtf;
        // Written and read again, the look stays.
        TRVDocument back;
        const QByteArray once = SaveRTFToStream(doc);
        ASSERT_EQ(LoadRTFFromStream(back, once), rvrtfOK);
        EXPECT_EQ(SaveRTFToStream(back), once) << c.rtf;
    }
}
