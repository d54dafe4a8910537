// The notes report: notes with their pages from a real database printed with and without
// headers, pages on sheets of their own, the quick print with the tags; plain-text pages in any
// script, check boxes that take their room on the printed page, and tables wider than the page.

#include "reports/report_checkboxes.h"

#include "app/core/language.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/views/tree_views.h"
#include "tests/reports/item_print_fixture.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <QAbstractTextDocumentLayout>
#include <QTextCursor>
#include <QTextTable>

namespace {

// The fixture stores two notes with three pages, loads them back into a view by id, and lets each
// test print that view to a PDF whose words are then read. The report works from the pages held in
// the view, so a test can change a page there and print it without storing it. The base class
// supplies the database and the report module used here as fresh and dm.
class NotePrint : public ItemPrintTest
{
protected:
    void SetUp() override
    {
        // The base class goes first because the note list and the view below are both built on
        // fresh.
        ItemPrintTest::SetUp();
        TNoteList made(fresh.get());
        TNote *shopping = made.AddNew();
        shopping->SetTitle(QStringLiteral("Shopping"));
        shopping->SetTags(QStringLiteral("household"));
        TNoteTab *groceries = shopping->Tabs().AddNew();
        groceries->SetName(QStringLiteral("Groceries"));
        groceries->SetText(QStringLiteral("Milk\nPlain"));
        // Groceries carries its words twice, as plain text and as RTF, while the other two pages
        // have plain text alone. One print therefore goes through both kinds of page.
        groceries->SetFormatedText(checkBoxRtf());
        TNoteTab *hardware = shopping->Tabs().AddNew();
        hardware->SetName(QStringLiteral("Hardware"));
        hardware->SetText(QStringLiteral("Hammer Ωμέγα Привет"));
        TNote *travel = made.AddNew();
        travel->SetTitle(QStringLiteral("Travel"));
        TNoteTab *packing = travel->Tabs().AddNew();
        packing->SetName(QStringLiteral("Packing"));
        packing->SetText(QStringLiteral("Passport"));
        // The list is stored before the view loads, because the view reads the notes back from the
        // database by their ids.
        made.Store(false);
        view = std::make_unique<TNoteView>(fresh.get(), false);
        view->Notes().Load(QString::number(shopping->idItem()) + QLatin1Char(',') +
                           QString::number(travel->idItem()));
        // The pages come in by a call of their own once the notes are loaded. The tests count on
        // the order Groceries, Hardware, Packing.
        view->Notes().LoadTabs(true);
    }
    void TearDown() override
    {
        // The reverse of the set-up: the view was built on the fresh database, so it goes before
        // the base class does its own cleaning up.
        dm.reset();
        view.reset();
        ItemPrintTest::TearDown();
    }
    // A page whose first line starts with a ticked box and whose second is plain.
    static QByteArray checkBoxRtf()
    {
        TRVDocument document;
        QTextCursor cursor(document.Document());
        document.InsertCheckBox(cursor, true);
        document.InsertText(cursor, QStringLiteral("Milk"), 0);
        document.InsertParagraph(cursor, 0);
        document.InsertText(cursor, QStringLiteral("Plain"), 0);
        // The document is a scratch one. What leaves here is its RTF, the form in which a page
        // takes its formatted text.
        return SaveRTFToStream(document);
    }
    QString print(bool headers, bool newSheets, bool quick, const QString &name)
    {
        // The lambda captures by reference, which works because it is used within this call. The
        // result is the path of the PDF, and the tests take an empty path as a failed print.
        return printWith(
            [&](TReport &r) { dm->BuildNotesReport(r, view.get(), headers, newSheets, false, quick); }, name);
    }

    std::unique_ptr<TNoteView> view;
};

} // namespace

TEST_F(NotePrint, HeadersSheetsAndTheQuickPrint)
{
    ASSERT_EQ(view->Notes().Count(), 2);
    // The date is switched on for every case, so its absence from the quick print shows that the
    // quick print overrides the setting.
    Settings::Notes.PrintDate = true;
    const QString tagsLine = LangText(225) + QLatin1Char(':');
    // The first three values go into the report, the rest are what the PDF must show. In the last
    // row the quick print overrides the other two switches: titles appear although headers is
    // false, and everything stays on one sheet although newSheets is true. In the third row the
    // three note pages give three sheets.
    const struct
    {
        bool headers, newSheets, quick;
        bool titles, pageNames, tags, pageNumber;
        int sheets;
    } cases[] = {
        {false, false, false, false, false, false, false, 1},
        {true, false, false, true, true, false, false, 1},
        {true, true, false, true, true, false, false, 3},
        {false, true, true, true, true, true, true, 1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.headers << c.newSheets << c.quick);
        // The three switches become digits in the file name, so the quick case is notes011 and no
        // case overwrites the PDF of another.
        const QString pdf = print(c.headers, c.newSheets, c.quick,
                                  QStringLiteral("notes%1%2%3").arg(c.headers).arg(c.newSheets).arg(c.quick));
        ASSERT_FALSE(pdf.isEmpty());
        if (c.quick)
            keepFirstPage(pdf, QStringLiteral("reports_notes_quick"));
        EXPECT_EQ(pageCount(pdf), c.sheets);
        // A count of exactly one also shows that Groceries, which holds "Milk" and "Plain" both as
        // plain text and as RTF, is not printed from both.
        for (const char *word : {"Milk", "Plain", "Hammer", "Passport"})
            EXPECT_EQ(wordsOf(pdf, QString::fromLatin1(word)).size(), 1u) << word;
        EXPECT_EQ(wordsOf(pdf, QStringLiteral("Travel")).size(), c.titles ? 1u : 0u);
        EXPECT_EQ(wordsOf(pdf, QStringLiteral("Groceries:")).size(), c.pageNames ? 1u : 0u);
        EXPECT_EQ(wordsOf(pdf, tagsLine).size(), c.tags ? 1u : 0u);
        EXPECT_EQ(wordsOf(pdf, QStringLiteral("household")).size(), c.tags ? 1u : 0u);
        EXPECT_EQ(wordsOf(pdf, QStringLiteral("1")).size(), c.pageNumber ? 1u : 0u);
        // The print date is off in the quick print, on otherwise.
        const QString year = QString::number(QDate::currentDate().year());
        bool dated = false;
        // The year is searched for inside the words, because a printed date may join it to the day
        // and month.
        for (const qrvltest::PdfWord &w : qrvltest::pdfWords(pdf))
            dated = dated || w.text.contains(year);
        EXPECT_EQ(dated, !c.quick);
        // Just the third case gets here. Sheets are counted from 1, and both pages of Shopping
        // come before the one of Travel.
        if (c.newSheets && !c.quick) {
            EXPECT_EQ(wordsOf(pdf, QStringLiteral("Milk")).front().page, 1);
            EXPECT_EQ(wordsOf(pdf, QStringLiteral("Hammer")).front().page, 2);
            EXPECT_EQ(wordsOf(pdf, QStringLiteral("Passport")).front().page, 3);
        }
    }
}

TEST_F(NotePrint, PlainTextPagesKeepEveryScriptAndBoxesTakeTheirRoom)
{
    const QString pdf = print(true, false, false, QStringLiteral("scripts"));
    keepFirstPage(pdf, QStringLiteral("reports_notes"));
    // Outside any single-byte code page, still printed.
    EXPECT_EQ(wordsOf(pdf, QStringLiteral("Ωμέγα")).size(), 1u);
    EXPECT_EQ(wordsOf(pdf, QStringLiteral("Привет")).size(), 1u);
    // The ticked box before "Milk" takes its 12 units and 5 on each side.
    const auto milk = wordsOf(pdf, QStringLiteral("Milk")), plain = wordsOf(pdf, QStringLiteral("Plain"));
    // These must be fatal checks, since front() below needs a word to be there.
    ASSERT_EQ(milk.size(), 1u);
    ASSERT_EQ(plain.size(), 1u);
    // "Plain" starts at the edge of the text, so the difference is the room of the box: 12 + 2 * 5
    // = 22 units, times 0.75 is 16.5 points, give or take one.
    EXPECT_NEAR(milk.front().box.left() - plain.front().box.left(),
                (CheckBoxSize + 2 * CheckBoxHSpacing) * 0.75, 1.0);
}

TEST(ReportCheckBoxes, EveryBoxInTextAndTablesIsMadeReady)
{
    QTextDocument document;
    QTextCursor cursor(&document);
    // Both kinds of object share one object type and differ in the tag alone, so the tag has to
    // decide which of them is a check box.
    const auto box = [](const char *tag) {
        QTextCharFormat f;
        f.setObjectType(CheckBoxObjectType);
        f.setProperty(rvpTag, QString::fromLatin1(tag));
        return f;
    };
    // In a Qt text document an inline object is one replacement character whose format carries the
    // object type. The plain format on the next insertion keeps the word from inheriting it.
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), box(CheckBoxChecked));
    cursor.insertText(QStringLiteral("first"), QTextCharFormat());
    QTextTable *table = cursor.insertTable(2, 2);
    table->cellAt(1, 1).firstCursorPosition().insertText(QString(QChar::ObjectReplacementCharacter),
                                                         box(CheckBoxUnchecked));
    // An object of the same type with a foreign tag, which must come through unchanged.
    table->cellAt(0, 1).firstCursorPosition().insertText(QString(QChar::ObjectReplacementCharacter),
                                                         box("LINK"));
    // After the table is inserted the cursor stands in its first cell. Moving to the end puts the
    // last box in the text after the table.
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QString(QChar::ObjectReplacementCharacter), box(CheckBoxUnchecked));

    // Without this check, a handler already present would make the later one pass whatever the
    // function did.
    ASSERT_EQ(document.documentLayout()->handlerForObject(CheckBoxObjectType), nullptr);
    // As a report's script asks for it: the report function on a rich-text object's document.
    TReportsDM dm;
    TRichTextView view;
    // The document lives on the stack, so the shared pointer gets a deleter that does nothing. An
    // ordinary one would destroy the document a second time.
    view.PrintDocument = std::shared_ptr<QTextDocument>(&document, [](QTextDocument *) {});
    EXPECT_TRUE(dm.ReportUserFunction(QStringLiteral("CheckForCheckboxes"),
                                      {QVariant::fromValue(static_cast<void *>(&view))})
                    .toBool());
    EXPECT_NE(document.documentLayout()->handlerForObject(CheckBoxObjectType), nullptr);
    EXPECT_TRUE(dm.ReportUserFunction(QStringLiteral("CheckForCheckboxes"), {}).toBool())
        << "no object: nothing to prepare";

    int boxes = 0, others = 0;
    // Going from block to block also enters the table's cells, so one loop meets the boxes before,
    // inside and after the table: three boxes and one other object.
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            if (f.objectType() != CheckBoxObjectType)
                continue;
            const QString tag = f.stringProperty(rvpTag);
            if (tag == QLatin1String(CheckBoxChecked) || tag == QLatin1String(CheckBoxUnchecked)) {
                ++boxes;
                EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignMiddle);
                EXPECT_EQ(f.intProperty(rvepOuterHSpacing), 5);
                EXPECT_EQ(f.intProperty(rvepOuterVSpacing), 1);
            } else {
                ++others;
                // The foreign object keeps the default alignment and gets no spacing property at
                // all.
                EXPECT_EQ(f.verticalAlignment(), QTextCharFormat::AlignNormal);
                EXPECT_FALSE(f.hasProperty(rvepOuterHSpacing));
            }
        }
    EXPECT_EQ(boxes, 3);
    EXPECT_EQ(others, 1);
}

TEST_F(NotePrint, TablesWiderThanThePageFitItsWidth)
{
    // Each table asks for more than the page has: 3 * 400 = 1200, then 1100 for the table as a
    // whole, then 1000 for two columns before the free one gets anything. A default QTextLength
    // sets no width.
    const struct
    {
        const char *name;
        QList<QTextLength> columns;
        QTextLength width;
        QStringList lastColumn;
    } cases[] = {
        {"fixed columns",
         {QTextLength(QTextLength::FixedLength, 400), QTextLength(QTextLength::FixedLength, 400),
          QTextLength(QTextLength::FixedLength, 400)},
         QTextLength(),
         {QStringLiteral("Bananathree"), QStringLiteral("Bananarama")}},
        {"fixed table", {}, QTextLength(QTextLength::FixedLength, 1100), {QStringLiteral("Bananathree")}},
        {"fixed and free columns",
         {QTextLength(QTextLength::FixedLength, 500), QTextLength(QTextLength::FixedLength, 500),
          QTextLength()},
         QTextLength(),
         {QStringLiteral("Bananathree")}},
    };
    // In points: an A4 sheet is 595.28 wide and a 10 mm margin is 28.35, so print must end at
    // 566.93.
    const double pageRight = 595.28, printableRight = pageRight - 10 * 72 / 25.4;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TRVDocument document;
        QTextCursor cursor(document.Document());
        QTextTableFormat format;
        format.setColumnWidthConstraints(c.columns);
        format.setWidth(c.width);
        QTextTable *table = cursor.insertTable(2, 3, format);
        // The last column has its own words so that they can be told from the rest. A case with
        // one word uses it in both rows, through the default of value().
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 3; ++column)
                table->cellAt(row, column)
                    .firstCursorPosition()
                    .insertText(column < 2 ? QStringLiteral("Applecell")
                                           : c.lastColumn.value(row, c.lastColumn.first()));
        // This replaces the first page in the view alone, and each case overwrites the table of
        // the case before.
        static_cast<TNoteTab *>(static_cast<TNote *>(view->Notes().Get(0))->Tabs().Get(0))
            ->SetFormatedText(SaveRTFToStream(document));

        const QString pdf = print(true, false, false, QStringLiteral("widetable"));
        // The image is made at 72 dots per inch, so its pixels match the points of the word boxes.
        // The case's index in the array numbers the file.
        const QImage page =
            qrvltest::keepFirstPage(pdf, QStringLiteral("reports_notes_wide_table_%1").arg(&c - cases), 72);
        ASSERT_FALSE(page.isNull());
        QRectF rows;
        for (const qrvltest::PdfWord &word : qrvltest::pdfWords(pdf))
            if (c.lastColumn.contains(word.text)) {
                EXPECT_LE(word.box.right(), printableRight) << word.text.toStdString();
                // Drawn whole where the reader finds it.
                EXPECT_GT(qrvltest::inkInside(page, word.box, 72), 20) << word.text.toStdString();
                rows = rows.united(word.box);
            }
        EXPECT_FALSE(rows.isEmpty()) << "the last column is not on the page";
        // With no rows there is no height to look at, so this case ends here and the remaining
        // ones still run.
        if (rows.isEmpty())
            continue;
        // Nothing of the table, its frame included, stands in the right margin.
        EXPECT_EQ(qrvltest::inkInside(page,
                                      QRectF(printableRight + 1, rows.top() - 10,
                                             pageRight - printableRight - 1, rows.height() + 20),
                                      72),
                  0);
    }
}
