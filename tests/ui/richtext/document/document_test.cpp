/*
 * Tests the rich text document model on top of QTextDocument: style tables, style conversions,
 * named undo steps, selections, and inserting content from streams. Text carries style numbers
 * that index the document's style table, so many checks follow one number from an item to its
 * entry and back. The undo checks matter throughout, because a conversion or an insertion has to
 * be one step in the Qt document while the style table may keep its new entries.
 */
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include <gtest/gtest.h>

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

// Puts the anchor at from and the caret at to; from may be the larger one, which gives a backward
// selection.
QTextCursor select(TRVDocument &doc, int from, int to)
{
    QTextCursor c(doc.Document());
    c.setPosition(from);
    c.setPosition(to, QTextCursor::KeepAnchor);
    return c;
}

// A conversion that adds the bold flag and keeps the others, so applying it to bold text again
// changes nothing. The two numbers passed to it are not needed.
const auto MakeBold = [](TFontInfo &f, int, int) { f.Style |= fsBold; };

TEST(RVStyle, FindSuchStyleAndTwins)
{
    TRVStyle style = TRVStyle::NoteEditorStyle();
    TFontInfo copy = style.TextStyles.at(4);
    copy.NextStyleNo = 3;
    copy.StyleName = QStringLiteral("other name");
    // Names and next-style numbers are no font properties.
    EXPECT_EQ(style.TextStyles.FindSuchStyle(copy), 4);
    // Colour does count as a font property, so from here on the copy matches no entry and has to
    // be added.
    copy.Color = Qt::red;
    const int before = int(style.TextStyles.size());
    const int twin = style.TextStyles.FindOrAdd(copy, 4);
    // A new entry goes to the end of the table, so its number is the size from before the call.
    EXPECT_EQ(twin, before);
    // The second call has to find the entry just added, or each conversion would make the table
    // grow.
    EXPECT_EQ(style.TextStyles.FindOrAdd(copy, 4), twin);
    EXPECT_EQ(style.TextStyles.size(), before + 1);
    // The new entry does not take over the copy's 3, nor its name, nor the mark of a standard
    // style.
    EXPECT_EQ(style.TextStyles.at(twin).NextStyleNo, 4);
    EXPECT_FALSE(style.TextStyles.at(twin).Standard);
    EXPECT_TRUE(style.TextStyles.at(twin).StyleName.isEmpty());
}

TEST(RVDocument, StyleConversionIsOneUndoStepAndReusesStyles)
{
    TRVDocument doc;
    doc.AddText(QStringLiteral("Hello world"), 0);
    // Positions 6 to 11 cover "world", so the conversion has to split the one run into two items.
    QTextCursor sel = select(doc, 6, 11);
    doc.ApplyStyleConversion(sel, 450, MakeBold);
    QList<TRVItem> items = doc.Items();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items.at(0).Text, QStringLiteral("Hello "));
    EXPECT_EQ(items.at(1).Text, QStringLiteral("world"));
    const int boldNo = items.at(1).StyleNo;
    EXPECT_TRUE(doc.Style().TextStyles.at(boldNo).Style & fsBold);
    // The default style 0 and the new bold one.
    EXPECT_EQ(doc.Style().TextStyles.size(), 2);
    QTextCursor again = select(doc, 0, 5);
    doc.ApplyStyleConversion(again, 450, MakeBold);
    // "Hello" becomes bold through the entry made for "world"; a third style here would mean that
    // the lookup failed.
    EXPECT_EQ(doc.Style().TextStyles.size(), 2);
    EXPECT_EQ(doc.Items().at(0).StyleNo, boldNo);
    doc.Document()->undo();
    // One undo takes back the second conversion alone; "world" keeps its bold number.
    EXPECT_EQ(doc.Items().at(0).StyleNo, 0);
    EXPECT_EQ(doc.Items().at(1).StyleNo, boldNo);
    doc.Document()->undo();
    // With both conversions undone the text has one style again and is one item.
    EXPECT_EQ(doc.Items().size(), 1);
}

TEST(RVDocument, NamedEmptyStepsKeepTheirPlaceInTheUndoOrder)
{
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.InsertText(c, QStringLiteral("one"), 0);
    // A step that carries a name and changes no text; it has to be kept in order between the two
    // insertions.
    doc.AddNamedUndoStep(QStringLiteral("_back_color_1"));
    {
        // The braces end the group before the undo stack is read; " two" is then a step of its
        // own, undone apart from "one".
        TRVUndoGroup group(c);
        doc.InsertText(c, QStringLiteral(" two"), 0);
    }
    // The insertion is next to undo and has no name, so the name of the step below it must not
    // show through.
    EXPECT_EQ(doc.NextUndoName(), QString());
    doc.Document()->undo();
    EXPECT_EQ(doc.SaveText(), QStringLiteral("one"));
    EXPECT_EQ(doc.NextUndoName(), QStringLiteral("_back_color_1"));
    EXPECT_EQ(doc.NextRedoName(), QString());
    // Undoing the named step changes no text; it only moves the step to the redo side.
    doc.Document()->undo();
    EXPECT_EQ(doc.SaveText(), QStringLiteral("one"));
    EXPECT_EQ(doc.NextUndoName(), QString());
    EXPECT_EQ(doc.NextRedoName(), QStringLiteral("_back_color_1"));
    doc.Document()->redo();
    EXPECT_EQ(doc.NextUndoName(), QStringLiteral("_back_color_1"));
    EXPECT_EQ(doc.NextRedoName(), QString());

    // A new change after undoing drops the redo steps and their names.
    doc.Document()->undo();
    doc.InsertText(c, QStringLiteral("!"), 0);
    EXPECT_EQ(doc.NextUndoName(), QString());
    EXPECT_EQ(doc.NextRedoName(), QString());
    EXPECT_EQ(doc.Document()->availableRedoSteps(), 0);
    doc.AddNamedUndoStep(QStringLiteral("_back_color_2"));
    EXPECT_EQ(doc.NextUndoName(), QStringLiteral("_back_color_2"));
    // Clearing has to drop the names along with the steps, or the next name read would belong to a
    // step that is gone.
    doc.ClearUndo();
    EXPECT_EQ(doc.NextUndoName(), QString());
    EXPECT_EQ(doc.Document()->availableUndoSteps(), 0);
}

TEST(RVDocument, ANamedStepAfterAnotherIsNamedWhenItIsNextToRedo)
{
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.AddNamedUndoStep(QStringLiteral("_back_color_1"));
    {
        TRVUndoGroup group(c);
        doc.InsertText(c, QStringLiteral("text"), 0);
    }
    doc.AddNamedUndoStep(QStringLiteral("_back_color_2"));
    // Three undos take back the second named step, the text and the first named step, which leaves
    // the first named step next to redo.
    for (int i = 0; i < 3; ++i)
        doc.Document()->undo();
    EXPECT_EQ(doc.NextRedoName(), QStringLiteral("_back_color_1"));
    // Two redos bring back the first named step and then the text.
    doc.Document()->redo();
    doc.Document()->redo();
    EXPECT_EQ(doc.SaveText(), QStringLiteral("text"));
    // Here the editor's own redo count says nothing is left; the named step is next all the same.
    EXPECT_EQ(doc.NextRedoName(), QStringLiteral("_back_color_2"));
    doc.Document()->redo();
    EXPECT_EQ(doc.NextRedoName(), QString());
    EXPECT_EQ(doc.NextUndoName(), QStringLiteral("_back_color_2"));
}

TEST(RVDocument, ConversionsReachSelectedCellsAndParagraphs)
{
    TRVDocument doc;
    QTextCursor c(doc.Document());
    doc.InsertText(c, QStringLiteral("top"), 0);
    // A paragraph before the table gives the test text outside the selected cells, which must keep
    // style 0.
    doc.InsertParagraph(c, 0);
    QTextTable *t = c.insertTable(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 2; ++col) {
            QTextCursor cc = t->cellAt(r, col).firstCursorPosition();
            doc.InsertText(cc, QStringLiteral("x"), 0);
        }
    QTextCursor cells(doc.Document());
    // Selects column 1 in both rows by its corner cells.
    cells.setPosition(t->cellAt(0, 1).firstPosition());
    cells.setPosition(t->cellAt(1, 1).lastPosition(), QTextCursor::KeepAnchor);
    int r0, nr, c0, nc;
    ASSERT_TRUE(GetCellSelection(cells, r0, nr, c0, nc));
    // The values are first row, number of rows, first column, number of columns: from row 0 two
    // rows, from column 1 one column.
    EXPECT_EQ(QList<int>({r0, nr, c0, nc}), QList<int>({0, 2, 1, 1}));
    doc.ApplyStyleConversion(cells, 450, MakeBold);
    // Style number of the first item in a cell; each cell here holds just one "x".
    auto cellStyle = [&](int r, int col) { return doc.CellItems(t->cellAt(r, col)).at(0).StyleNo; };
    EXPECT_EQ(cellStyle(0, 0), 0);
    // In text order this cell lies between the two selected ones, so a conversion that ran from
    // anchor to caret would wrongly reach it.
    EXPECT_EQ(cellStyle(1, 0), 0);
    EXPECT_EQ(cellStyle(0, 1), 1);
    EXPECT_EQ(cellStyle(1, 1), 1);
    EXPECT_EQ(doc.Items().at(0).StyleNo, 0);

    // One selected character is enough: a paragraph conversion applies to the whole paragraph it
    // touches.
    QTextCursor para = select(doc, 0, 1);
    doc.ApplyParaStyleConversion(para, 460, [](TParaInfo &p, int, int) { p.Alignment = rvaCenter; });
    EXPECT_EQ(doc.Style().ParaStyles.at(doc.Items().at(0).ParaNo).Alignment, rvaCenter);
    // The alignment has to arrive twice, in the style entry and in the Qt block format that lays
    // the text out.
    EXPECT_EQ(doc.Document()->begin().blockFormat().alignment(), Qt::AlignHCenter);
}

// With automatic text, black text on no highlight of its own is drawn in the view's text colour;
// every other colour, black on a highlight, and the styles themselves stay as written.
TEST(RVDocument, AutomaticTextLeavesOnlyPlainBlackToTheView)
{
    // An invalid QColor as Back means no highlight. Coloured says whether the built format carries
    // a text colour of its own; without one the view's colour applies.
    const struct
    {
        const char *What;
        QColor Color, Back;
        bool Automatic, Coloured;
    } cases[] = {
        {"black", QColor(0, 0, 0), QColor(), true, false},
        {"black, automatic text off", QColor(0, 0, 0), QColor(), false, true},
        {"black on a highlight", QColor(0, 0, 0), QColor(255, 238, 128), true, true},
        {"nearly black", QColor(0, 0, 1), QColor(), true, true},
        {"red", QColor(192, 0, 0), QColor(), true, true},
    };
    for (const auto &c : cases) {
        TRVDocument doc;
        // The switch and the colours are set before AddText, because the format of the fragment is
        // built when the text goes in.
        doc.SetAutomaticText(c.Automatic);
        doc.Style().TextStyles[0].Color = c.Color;
        doc.Style().TextStyles[0].BackColor = c.Back;
        doc.AddText(QStringLiteral("Tomatoes"), 0);
        const QTextCharFormat shown = doc.Document()->begin().begin().fragment().charFormat();
        EXPECT_EQ(shown.hasProperty(QTextFormat::ForegroundBrush), c.Coloured) << c.What;
        if (c.Coloured)
            EXPECT_EQ(shown.foreground().color(), c.Color) << c.What;
        EXPECT_EQ(doc.Style().TextStyles[0].Color, c.Color) << c.What;
    }
    // Turned on after a format was built, the next one built leaves black to the view too.
    TRVDocument doc;
    // Builds a format for style 0 while automatic text is still off; the same call after the
    // switch must not return that earlier one.
    EXPECT_TRUE(doc.CharFormat(0).hasProperty(QTextFormat::ForegroundBrush));
    doc.SetAutomaticText(true);
    EXPECT_FALSE(doc.CharFormat(0).hasProperty(QTextFormat::ForegroundBrush));
}

TEST(RVDocument, DeleteUnusedStylesRenumbers)
{
    TRVStyle style;
    // Adds styles 1 to 3 with sizes 11, 12 and 13, so an entry can be recognised by its size after
    // renumbering. Style 3 names style 1 as its next style.
    for (int i = 1; i <= 3; ++i) {
        TFontInfo f;
        f.Size = 10 + i;
        f.NextStyleNo = i == 3 ? 1 : -1;
        style.TextStyles.append(f);
    }
    TRVDocument doc(style);
    doc.AddText(QStringLiteral("a"), 0);
    doc.AddText(QStringLiteral("c"), 3);
    // Text uses styles 0 and 3, so 1 and 2 go and 3 becomes 1. Items and next-style numbers have
    // to follow the same shift.
    doc.DeleteUnusedStyles();
    ASSERT_EQ(doc.Style().TextStyles.size(), 2);
    EXPECT_EQ(doc.Style().TextStyles.at(1).Size, 13);
    EXPECT_EQ(doc.Style().TextStyles.at(1).NextStyleNo, -1); // its next style was removed
    EXPECT_EQ(doc.Items().at(1).StyleNo, 1);
    EXPECT_EQ(doc.Items().at(1).Text, QStringLiteral("c"));
}

TEST(RVDocument, SelectionFormsAndPlainText)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    QTextCursor c(doc.Document());
    // The check box takes position 0 and is item 0, so "ab\tc" covers 1 to 5 and "link" 5 to 9. It
    // adds nothing to the plain text.
    doc.InsertCheckBox(c, false);
    doc.InsertText(c, QStringLiteral("ab\tc"), 0);
    doc.InsertText(c, QStringLiteral("link"), 4, QStringLiteral("https://x.example/"));
    doc.InsertParagraph(c, 0);
    doc.InsertText(c, QStringLiteral("second"), 1);
    EXPECT_EQ(doc.SaveText(), QStringLiteral("ab\tclink\r\nsecond"));

    QTextCursor sel = select(doc, 9, 3);
    int start, length;
    RVGetSelection(sel, start, length);
    EXPECT_EQ(start, 9);
    // The length is caret minus anchor, 3 - 9, so its sign keeps the direction of the selection.
    EXPECT_EQ(length, -6);
    // Anchor first, then caret, even when the anchor lies later in the text. An offset in a text
    // item is one more than the characters before it: 9 - 5 + 1 = 5 and 3 - 1 + 1 = 3.
    int si, so, ei, eo;
    GetSelectionBounds(doc, sel, si, so, ei, eo);
    // Anchor 9 is inside "link" (item 2), caret 3 right after "ab" of item 1.
    EXPECT_EQ(QList<int>({si, so, ei, eo}), QList<int>({2, 5, 1, 3}));
    int item, offset;
    PositionToItem(doc.Items(), 0, item, offset);
    EXPECT_EQ(QList<int>({item, offset}), QList<int>({0, 0}));
    // A length past the end is cut to the last position. The document counts 17 characters
    // including the final paragraph mark, so the selection ends at 16.
    RVSetSelection(sel, 1, 1000);
    RVGetSelection(sel, start, length);
    EXPECT_EQ(start + length, doc.Document()->characterCount() - 1);
}

TEST(RVNativeStream, KeepsStyleNumbersAndMergesOnInsert)
{
    TRVDocument doc(TRVStyle::NoteEditorStyle());
    // Styles 4 and 5 look alike; only the native stream can tell them apart.
    doc.AddText(QStringLiteral("one"), 5, QStringLiteral("https://a.example/"));
    doc.AddNL(QStringLiteral("two"), 3, 1);
    const QByteArray stream = SaveRVFToStream(doc);

    TRVDocument back;
    ASSERT_TRUE(LoadRVFFromStream(back, stream));
    // Loading into an empty document brings the whole style table along; otherwise the stored
    // numbers would point to other entries.
    ASSERT_EQ(back.Style().TextStyles.size(), doc.Style().TextStyles.size());
    EXPECT_EQ(back.Items().at(0).StyleNo, 5);
    EXPECT_EQ(back.Items().at(1).StyleNo, 3);
    EXPECT_EQ(back.Items().at(1).ParaNo, 1);
    // The length is given because the bytes contain zeros, at which a plain C string would end.
    // Both this stream and RTF text must be refused.
    EXPECT_FALSE(LoadRVFFromStream(back, QByteArray("QRVLRVF\0\0\0\x63", 11)));
    EXPECT_FALSE(LoadRVFFromStream(back, "{\\rtf1 x}"));

    TRVDocument target;
    target.AddText(QStringLiteral("[]"), 0);
    QTextCursor at(target.Document());
    // Between the two brackets, so the inserted text has to join what stands on both sides.
    at.setPosition(1);
    ASSERT_TRUE(InsertRVFFromStream(target, at, stream));
    EXPECT_EQ(target.SaveText(), QStringLiteral("[one\r\ntwo]"));
    const QList<TRVItem> items = target.Items();
    // The target has its own style table, so the inserted link may have another number than 5; it
    // is looked up through the item and recognised by its properties.
    const TFontInfo &link = target.Style().TextStyles.at(items.at(1).StyleNo);
    EXPECT_TRUE(link.Jump);
    EXPECT_EQ(items.at(1).Tag, QStringLiteral("https://a.example/"));
    target.Document()->undo();
    EXPECT_EQ(target.SaveText(), QStringLiteral("[]"));
}

TEST(RVDocument, InsertRTFIsOneUndoStep)
{
    TRVDocument source;
    source.AddText(QStringLiteral("pasted"), 0);
    source.AddNL(QStringLiteral("text"), 0, 0);
    TRVDocument doc;
    doc.AddText(QStringLiteral("ab"), 0);
    QTextCursor c(doc.Document());
    // The caret stands between "a" and "b": the first pasted paragraph continues after "a" and the
    // last one takes "b" at its end.
    c.setPosition(1);
    ASSERT_EQ(InsertRTFFromStream(doc, c, SaveRTFToStream(source)), rvrtfOK);
    EXPECT_EQ(doc.SaveText(), QStringLiteral("apasted\r\ntextb"));
    // A paste of two paragraphs takes several edits, yet one undo has to remove them all.
    doc.Document()->undo();
    EXPECT_EQ(doc.SaveText(), QStringLiteral("ab"));
}

} // namespace
