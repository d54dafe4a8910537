// Our DOCX writer, checked by reading its files back with an independent reader.

#include "tests/exchange/importexport/contacts/contacts_fixture.h"
#include "tests/exchange/importexport/notes_html/docx_read_back.h"

#include "exchange/importexport/notes_html/docx_writer.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_style.h"

#include <QCryptographicHash>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QTextTable>

namespace {

// Positions in TextStyles: Plain is the style already there, the others follow in the order of the
// add calls in sampleStyle. A new style has to go into both places at the same position.
enum { Plain, Bold, Italic, Under, Red14, Link, BoldItalicUnder };
// Positions in ListStyles, in the order in which sampleStyle appends the two lists.
enum { ListBullets, ListNumbers };

TRVStyle sampleStyle()
{
    TRVStyle style;
    // Starts from the default style and fixes font and size, so the expected values do not hang on
    // the defaults. Every style made by add is a copy of this one with only emphasis, colour, size
    // and link changed.
    TFontInfo base = style.TextStyles[0];
    base.FontName = QStringLiteral("DejaVu Sans");
    base.Size = 10;
    style.TextStyles[0] = base;
    auto add = [&](int Bits, QColor Color, int Size, bool Jump) {
        TFontInfo f = base;
        f.Style = Bits;
        f.Color = Color;
        f.Size = Size;
        f.Jump = Jump;
        style.TextStyles.append(f);
    };
    add(fsBold, Qt::black, 10, false);
    add(fsItalic, Qt::black, 10, false);
    add(fsUnderline, Qt::black, 10, false);
    add(0, QColor(255, 0, 0), 14, false);
    add(fsUnderline, QColor(0, 0, 255), 10, true);
    add(fsBold | fsItalic | fsUnderline, QColor(0x12, 0x34, 0x56), 9, false);

    TRVStyleTemplate heading;
    // The paragraph style finds its template by this Id, not by its position in the list, so the 7
    // here and in StyleTemplateId must agree.
    heading.Id = 7;
    heading.Name = QStringLiteral("heading 2");
    style.StyleTemplates.append(heading);
    TParaInfo headingPara;
    headingPara.StyleTemplateId = 7;
    style.ParaStyles.append(headingPara); // 1
    TParaInfo centred;
    centred.Alignment = rvaCenter;
    style.ParaStyles.append(centred); // 2

    TRVListInfo bullets;
    // Both levels keep the defaults of TRVListLevel, which the list test expects to come out as
    // bullets.
    bullets.Levels = {TRVListLevel{}, TRVListLevel{}};
    TRVListInfo numbers;
    TRVListLevel decimal;
    decimal.ListType = rvlstDecimal;
    TRVListLevel roman;
    roman.ListType = rvlstLowerRoman;
    numbers.Levels = {decimal, roman};
    // Removes whatever lists the style already has, so that ListBullets is position 0 and
    // ListNumbers position 1.
    style.ListStyles.clear();
    style.ListStyles.append(bullets);
    style.ListStyles.append(numbers);
    return style;
}

// A 3 by 2 pixel picture in a format the writer does not store as it is: the pictures test expects
// it back as a PNG of the same size.
QByteArray sampleBmp()
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "BMP");
    return bytes;
}

QString sha1(const QByteArray &Data)
{
    return QString::fromLatin1(QCryptographicHash::hash(Data, QCryptographicHash::Sha1).toHex());
}

class DocxWriter : public ::testing::Test
{
protected:
    // Writes the document to a real file, since the reading is done by outside programs. A second
    // call in one test replaces the file of the first.
    QJsonObject writeAndRead(const TRVDocument &Doc, const TDOCXWriteOptions &Options = {})
    {
        const QString name = tmp.filePath(QStringLiteral("out.docx"));
        QFile file(name);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(SaveDOCXToStream(Doc, Options));
        // Closing flushes the data to disk; the programs started by ReadDocxBack could otherwise
        // see a file cut short.
        file.close();
        return ReadDocxBack(name);
    }
    QJsonArray back(const TRVDocument &Doc) { return writeAndRead(Doc).value("table_props").toArray(); }
    // gtest makes a new fixture object for each test, so each has its own directory, which is
    // removed with the object.
    QTemporaryDir tmp;
};

// Gives the first paragraph whose text is exactly Text, so the texts looked up in a test must
// differ from one another. When none fits, the test is marked as failed and an empty object
// returned, which lets the remaining checks run on default values.
QJsonObject paragraphWith(const QJsonObject &Doc, const QString &Text)
{
    for (const QJsonValue &p : Doc.value(QStringLiteral("paragraphs")).toArray())
        if (p.toObject().value(QStringLiteral("text")).toString() == Text)
            return p.toObject();
    ADD_FAILURE() << "no paragraph " << Text.toStdString();
    return {};
}

TEST_F(DocxWriter, RunsKeepTheirFontSizeColourAndEmphasis)
{
    TRVDocument doc(sampleStyle());
    // AddNL begins a paragraph with the given text and paragraph style, AddText goes on in the
    // same one. Paragraph style 1 is the heading and 2 the centred one from sampleStyle.
    doc.AddNL(QStringLiteral("Heading"), Plain, 1);
    doc.AddNL(QStringLiteral("plain "), Plain, 2);
    doc.AddText(QStringLiteral("bold"), Bold);
    doc.AddText(QStringLiteral("italic"), Italic);
    doc.AddText(QStringLiteral("under"), Under);
    doc.AddText(QStringLiteral("red"), Red14);
    doc.AddText(QStringLiteral("all"), BoldItalicUnder);
    // Markup characters and a control character that XML cannot hold at all.
    doc.AddNL(QStringLiteral("a<b>&\"c\" \x01z"), Plain, 0);
    const QJsonObject back = writeAndRead(doc);

    // The control character is dropped while the text around it stays, and the list must match as
    // a whole, so an extra empty paragraph at either end would fail here.
    EXPECT_EQ(DocxParagraphTexts(back),
              QStringList({"Heading", "plain bolditalicunderredall", "a<b>&\"c\" z"}));
    EXPECT_EQ(paragraphWith(back, "Heading").value("style").toString(), "Heading 2");
    const QJsonObject mixed = paragraphWith(back, "plain bolditalicunderredall");
    EXPECT_EQ(mixed.value("style").toString(), "Normal");
    EXPECT_TRUE(mixed.value("alignment").toString().startsWith("CENTER"));
    const QJsonArray runs = mixed.value("runs").toArray();
    // One run for each change of style; the loop below reads them by index.
    ASSERT_EQ(runs.size(), 6);
    struct Expected
    {
        const char *Text;
        bool Bold, Italic, Underline;
        const char *Colour;
        double Size;
    };
    const Expected cases[] = {
        {"plain ", false, false, false, "000000", 10}, {"bold", true, false, false, "000000", 10},
        {"italic", false, true, false, "000000", 10},  {"under", false, false, true, "000000", 10},
        {"red", false, false, false, "FF0000", 14},    {"all", true, true, true, "123456", 9}};
    for (int i = 0; i < 6; ++i) {
        const QJsonObject r = runs[i].toObject();
        SCOPED_TRACE(cases[i].Text);
        EXPECT_EQ(r.value("text").toString(), cases[i].Text);
        EXPECT_EQ(r.value("bold").toBool(), cases[i].Bold);
        EXPECT_EQ(r.value("italic").toBool(), cases[i].Italic);
        EXPECT_EQ(r.value("underline").toBool(), cases[i].Underline);
        EXPECT_EQ(r.value("color").toString(), cases[i].Colour);
        EXPECT_EQ(r.value("size").toDouble(), cases[i].Size);
        EXPECT_EQ(r.value("font").toString(), "DejaVu Sans");
    }
}

TEST_F(DocxWriter, ListsLinksAndAnchors)
{
    TRVDocument doc(sampleStyle());
    struct Line
    {
        const char *Text;
        int List, Level;
    };
    const Line lines[] = {{"one", ListBullets, 0},
                          {"inner", ListBullets, 1},
                          {"first", ListNumbers, 0},
                          {"sub", ListNumbers, 1},
                          {"loose", -1, 0}};
    for (const Line &l : lines) {
        // The marker is set on the paragraph that holds the cursor, so the cursor is moved to the
        // end after each added line. A list of -1 leaves the line an ordinary paragraph.
        doc.AddNL(QString::fromLatin1(l.Text), Plain, 0);
        QTextCursor c(doc.Document());
        c.movePosition(QTextCursor::End);
        if (l.List >= 0)
            doc.SetListMarker(c, l.List, l.Level);
    }
    doc.AddNL(QStringLiteral("see "), Plain, 0);
    doc.AddText(QStringLiteral("site"), Link, QStringLiteral("https://example.org/a?b=1&c=2"));
    doc.AddText(QStringLiteral(" and "), Plain);
    doc.AddText(QStringLiteral("nowhere"), Link); // the hook gives no target
    QTextCursor c(doc.Document());
    c.movePosition(QTextCursor::End);
    doc.InsertParagraph(c, 0);
    // The checkpoint given with the text is expected back as a bookmark of the same name on this
    // paragraph.
    doc.InsertText(c, QStringLiteral("marked"), Plain, {}, TRVCheckpoint{QStringLiteral("Note3"), {}});

    TDOCXWriteOptions options;
    QList<int> ids;
    // Records each number the writer passes and hands back the item's own tag as the target. The
    // second link has no tag, so its target is empty.
    options.LinkTarget = [&ids](int LinkID, const TRVItem &Item) {
        ids << LinkID;
        return Item.Tag;
    };
    const QJsonObject back = writeAndRead(doc, options);
    // The hook is asked once for each link, numbered from 0 in document order, even when the link
    // has no target.
    EXPECT_EQ(ids, QList<int>({0, 1}));

    const QJsonObject numbering = back.value("numbering").toObject();
    for (const Line &l : lines) {
        SCOPED_TRACE(l.Text);
        const QJsonValue list = paragraphWith(back, l.Text).value("list");
        if (l.List < 0) {
            EXPECT_TRUE(list.isNull());
            continue;
        }
        EXPECT_EQ(list["ilvl"].toInt(), l.Level);
        // A paragraph names only its list number and level; the format is found through the
        // numbering table, whose JSON keys are strings, hence the conversion.
        const QJsonArray formats = numbering.value(QString::number(list["numId"].toInt())).toArray();
        ASSERT_GT(formats.size(), l.Level);
        const char *expected[2][2] = {{"bullet", "bullet"}, {"decimal", "lowerRoman"}};
        EXPECT_EQ(formats[l.Level].toString(), expected[l.List][l.Level]);

        // The level text keeps its own number place holder, and the indent is a number: a list
        // text of "%1." must not be taken for a place of the writer's own.
        const QJsonArray levels =
            back.value("numbering_levels").toObject().value(QString::number(list["numId"].toInt())).toArray();
        ASSERT_GT(levels.size(), l.Level);
        const QJsonArray level = levels[l.Level].toArray();
        // The place holder counts levels from 1, so level 0 shows %1 and level 1 shows %2.
        const QString text[2][2] = {{QStringLiteral("\u2022"), QStringLiteral("\u2022")},
                                    {QStringLiteral("%1."), QStringLiteral("%2.")}};
        EXPECT_EQ(level[0].toString(), text[l.List][l.Level]);
        bool numeric = false;
        // The indent is in twips, 1440 to the inch, so 360 is a quarter of an inch. toInt also
        // fills in the flag tested next, so the two checks must stay in this order.
        EXPECT_GE(level[1].toString().toInt(&numeric), 360) << level[1].toString().toStdString();
        EXPECT_TRUE(numeric) << level[1].toString().toStdString();
    }

    const QJsonArray runs = paragraphWith(back, "see site and nowhere").value("runs").toArray();
    // "see ", "site", " and " and "nowhere": the links are runs 1 and 3. The one without a target
    // keeps its text and simply has no link, and the ampersand in the address must survive the
    // XML.
    ASSERT_EQ(runs.size(), 4);
    EXPECT_EQ(runs[1]["link"].toString(), "https://example.org/a?b=1&c=2");
    EXPECT_TRUE(runs[1]["underline"].toBool());
    EXPECT_EQ(runs[3]["link"].toString(), "");
    EXPECT_EQ(runs[3]["text"].toString(), "nowhere");
    EXPECT_EQ(paragraphWith(back, "marked").value("bookmarks").toArray(), QJsonArray({"Note3"}));
}

TEST_F(DocxWriter, TablesPicturesAndLines)
{
    TRVDocument doc(sampleStyle());
    doc.AddNL(QStringLiteral("before"), Plain, 0);
    QTextCursor c(doc.Document());
    c.movePosition(QTextCursor::End);
    QTextTable *table = c.insertTable(2, 3);
    const char *texts[2][3] = {{"a", "", "b"}, {"c", "d", "e"}};
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 3; ++col)
            if (*texts[r][col]) {
                // The second cell of the first row is left empty, so merging it into the first
                // leaves just the text "a" there.
                QTextCursor cc = table->cellAt(r, col).firstCursorPosition();
                doc.InsertText(cc, QString::fromLatin1(texts[r][col]), Bold);
            }
    table->mergeCells(0, 0, 1, 2);
    // insertTable puts the cursor into the first cell. Without this move the pictures would land
    // inside the table.
    c.movePosition(QTextCursor::End);
    doc.InsertParagraph(c, 0);
    const QByteArray png = samplePng(5, 4);
    // A size of 0 by 0 means the picture's own, here 5 by 4 pixels; the next line asks for the
    // same bytes at 20 by 10.
    doc.InsertPicture(c, png, "png", 0, 0);
    doc.InsertPicture(c, png, "png", 20, 10);
    doc.InsertPicture(c, sampleBmp(), "bmp", 0, 0);
    doc.InsertPicture(c, "not a picture", "wmf", 8, 8); // unreadable: left out
    doc.InsertBreak(c);
    doc.AddNL(QStringLiteral("after"), Plain, 0);
    const QJsonObject back = writeAndRead(doc);

    const QJsonArray tables = back.value("tables").toArray();
    ASSERT_EQ(tables.size(), 1);
    // The reader repeats a merged cell in every grid column it covers.
    EXPECT_EQ(tables[0].toArray(), QJsonArray({QJsonArray({"a", "a", "b"}), QJsonArray({"c", "d", "e"})}));

    const QJsonArray pictures = back.value("pictures").toArray();
    ASSERT_EQ(pictures.size(), 3);
    struct Picture
    {
        int Width, Height;
        const char *Type;
    };
    const Picture expected[] = {{5, 4, "image/png"}, {20, 10, "image/png"}, {3, 2, "image/png"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        // Sizes in the file are in EMU, 914400 to the inch. At 96 pixels to the inch one pixel is
        // 9525, so a width of 5 is stored as 47625.
        EXPECT_EQ(pictures[i]["width"].toInt(), expected[i].Width * 9525);
        EXPECT_EQ(pictures[i]["height"].toInt(), expected[i].Height * 9525);
        EXPECT_EQ(pictures[i]["content_type"].toString(), expected[i].Type);
    }
    // The stored bytes are the picture's own, not a re-encoding.
    EXPECT_EQ(pictures[0]["sha1"].toString(), sha1(png));
    // The scaled picture holds the same bytes as well: only the size given in the document
    // changes. The BMP has no such check because it is converted.
    EXPECT_EQ(pictures[1]["sha1"].toString(), sha1(png));

    const QStringList texts2 = DocxParagraphTexts(back);
    EXPECT_EQ(texts2.first(), "before");
    EXPECT_EQ(texts2.last(), "after");
}

TEST_F(DocxWriter, AnEmptyDocumentIsStillAValidFile)
{
    TRVDocument doc;
    // Most of the check lies in this call, as ReadDocxBack fails the test when the zip or the
    // document cannot be read.
    const QJsonObject back = writeAndRead(doc);
    EXPECT_TRUE(back.contains("paragraphs"));
    EXPECT_TRUE(back.value("tables").toArray().isEmpty());
}

// Each separate list of a style starts from 1 again, as the document shows it; the paragraphs of
// one list keep one numbering.
TEST_F(DocxWriter, SeparateListsOfOneStyleStartAgain)
{
    TRVDocument doc(sampleStyle());
    struct Line
    {
        const char *Text;
        int List;
    };
    // The plain "gap" line is what separates the two numbered lists; without it a1 to b2 would be
    // one list. The bullet line follows b2 directly and must still get a list of its own kind.
    const Line lines[] = {{"a1", ListNumbers}, {"a2", ListNumbers}, {"gap", -1},
                          {"b1", ListNumbers}, {"b2", ListNumbers}, {"dot", ListBullets}};
    for (const Line &l : lines) {
        doc.AddNL(QString::fromLatin1(l.Text), Plain, 0);
        QTextCursor c(doc.Document());
        c.movePosition(QTextCursor::End);
        if (l.List >= 0)
            doc.SetListMarker(c, l.List, 0);
    }
    const QJsonObject back = writeAndRead(doc);
    const auto numOf = [&](const char *Text) {
        return paragraphWith(back, Text).value("list")["numId"].toInt();
    };
    // Paragraphs of one list share a number id. A new list needs a different id even with the same
    // style, because the counting goes with the id.
    EXPECT_EQ(numOf("a1"), numOf("a2"));
    EXPECT_EQ(numOf("b1"), numOf("b2"));
    EXPECT_NE(numOf("a1"), numOf("b1"));
    const QJsonObject numbering = back.value("numbering").toObject();
    const QJsonObject restarts = back.value("num_restarts").toObject();
    for (const char *text : {"a1", "b1"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(numbering.value(QString::number(numOf(text))).toArray().first().toString(), "decimal");
    }
    EXPECT_TRUE(restarts.value(QString::number(numOf("a1"))).toObject().isEmpty())
        << "the first list counts on";
    // The restart is stored for each level: level "0" of the second list starts at 1. The first
    // list and the bullets carry no such entry.
    EXPECT_EQ(restarts.value(QString::number(numOf("b1"))).toObject().value("0").toInt(), 1);
    EXPECT_EQ(numbering.value(QString::number(numOf("dot"))).toArray().first().toString(), "bullet");
    EXPECT_TRUE(restarts.value(QString::number(numOf("dot"))).toObject().isEmpty());
}

TEST_F(DocxWriter, TablesKeepTheirWidthsPaddingBordersAndColours)
{
    TRVDocument doc(sampleStyle());
    QTextCursor c(doc.Document());
    QTextTableFormat format;
    // A pixel is 15 twips, 1440 / 96, so 100 pixels make 1500. Half of 9026 is 4513, and the open
    // column gets 9026 - 1500 - 4513 = 3013.
    format.setColumnWidthConstraints({QTextLength(QTextLength::FixedLength, 100),
                                      QTextLength(QTextLength::PercentageLength, 50), QTextLength()});
    // 4 pixels of padding become 60 twips on each side.
    format.setCellPadding(4);
    // Border widths are stored in eighths of a point: 2 pixels are 1.5 points, hence the 12
    // expected below.
    format.setBorder(2);
    format.setBorderBrush(QColor(255, 0, 0));
    format.setBackground(QColor(0xEE, 0xEE, 0xEE));
    QTextTable *table = c.insertTable(2, 3, format);
    QTextTableCellFormat yellow;
    yellow.setBackground(QColor(255, 255, 0));
    table->cellAt(0, 1).setFormat(yellow);
    QTextTableCellFormat padded;
    // The cell's own 6 pixels, 90 twips, take the place of the table's 60 for this cell only.
    padded.setPadding(6);
    table->cellAt(1, 1).setFormat(padded);
    table->mergeCells(1, 1, 1, 2);
    // Leaves the first table, so that the second one comes after it and is not nested in its first
    // cell.
    c.movePosition(QTextCursor::End);
    QTextTableFormat bare;
    bare.setBorder(0);
    // No column widths are given here, so the text width is shared equally: 9026 / 2 = 4513.
    c.insertTable(1, 2, bare);

    const QJsonArray tables = back(doc);
    ASSERT_EQ(tables.size(), 2);
    const QJsonObject first = tables[0].toObject();
    // 100 px fixed, half of the 9026-twip text width, the rest for the open column.
    EXPECT_EQ(first["grid"].toArray(), QJsonArray({1500, 4513, 3013}));
    EXPECT_EQ(first["margins"].toObject(),
              QJsonObject({{"top", 60}, {"left", 60}, {"bottom", 60}, {"right", 60}}));
    EXPECT_EQ(first["border"]["val"].toString(), "single");
    EXPECT_EQ(first["border"]["sz"].toInt(), 12);
    EXPECT_EQ(first["border"]["color"].toString(), "FF0000");
    const QJsonArray rows = first["cells"].toArray();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][0]["fill"].toString(), "EEEEEE") << "the table's colour";
    EXPECT_EQ(rows[0][1]["fill"].toString(), "FFFF00") << "the cell's own colour";
    // The merged cell is written once with a span, not as two cells, so its width is the sum of
    // both columns.
    ASSERT_EQ(rows[1].toArray().size(), 2);
    EXPECT_EQ(rows[1][1]["width"].toInt(), 4513 + 3013) << "a merged cell spans its columns";
    EXPECT_EQ(rows[1][1]["margins"]["top"].toInt(), 90);
    // A cell without padding of its own writes no margins and so takes those of the table.
    EXPECT_TRUE(rows[1][0]["margins"].toObject().isEmpty());

    const QJsonObject second = tables[1].toObject();
    EXPECT_EQ(second["border"]["val"].toString(), "nil");
    EXPECT_EQ(second["grid"].toArray(), QJsonArray({4513, 4513}));
    EXPECT_EQ(second["cells"][0][0]["fill"].toString(), "");
}

} // namespace
