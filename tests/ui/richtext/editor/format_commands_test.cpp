/*
 * Drives the formatting commands, the page colour, the style gallery and the font list of an
 * editor frame, then reads the result back from the document model. The fixture prepares a frame
 * with its style files in a temporary folder; a test makes a note, loads it, selects text and
 * fires a command through an action, a button, a combo or a direct call. Commands act on the
 * editor's current selection, so selecting has to come before the command. Character positions
 * count a paragraph break as one, which is how the numbers given to select() are worked out. Undo
 * is checked by comparing the described runs before and after.
 */
#include "tests/ui/richtext/editor/editor_fixture.h"

#include "ui/richtext/editor/format_commands.h"
#include "ui/richtext/editor/rich_links.h"
#include "ui/richtext/editor/style_files.h"
#include "ui/richtext/editor/style_gallery.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/style_dialog.h"
#include "ui/richtext/document/rv_item_rtf.h"

#include "tests/common/screenshot.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextList>
#include <QTextTable>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Text runs as "text:style bits[:size][:link target]".
QStringList describeRuns(const TRVDocument &Doc)
{
    QStringList out;
    for (const TRVItem &item : Doc.Items()) {
        // Check boxes, pictures and empty text items are left out, so the expected lists hold
        // visible text only.
        if (item.Kind != rvikText || item.Text.isEmpty())
            continue;
        const TFontInfo &s = Doc.Style().TextStyles.at(item.StyleNo);
        // The style bits come out as a decimal number: bold 12-point text reads "Bold:1:12", an
        // underlined link "site:4:12:" and its target.
        QString d = item.Text + u':' + QString::number(s.Style) + u':' + QString::number(s.Size);
        if (s.Jump)
            d += u':' + item.Tag;
        out << d;
    }
    return out;
}

// Counts boxes in both forms a document can hold them: items of the check box kind, and pictures
// that IsCheckBoxItem() accepts.
int boxCount(const TRVDocument &Doc)
{
    int n = 0;
    for (const TRVItem &item : Doc.Items())
        if (item.Kind == rvikCheckBox || (item.Kind == rvikPicture && IsCheckBoxItem(Doc, item)))
            ++n;
    return n;
}

// Owns the temporary style folder and keeps shortcuts to the frame's command and gallery objects.
// It also puts back the process-wide hooks and folder setting, so one test cannot influence the
// next.
class FormatCommandsTest : public EditorFrameTest
{
protected:
    void SetUp() override
    {
        // A failed ASSERT in SetUp() makes gtest skip the test body, so the tests can use the
        // pointers below without checking them again.
        ASSERT_TRUE(styles.isValid());
        // Set before the base set-up, so that the folder is already the temporary one when the
        // frame first looks for style files. The first-start test depends on finding it empty.
        StyleFilesFolder() = styles.path();
        EditorFrameTest::SetUp();
        // Some commands want the editor to have the focus, as the user's window does.
        frame->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
        // Both objects are looked up through the frame and are not deleted here; the pointers are
        // of use only while the frame lives.
        commands = FormatCommands(*frame);
        gallery = StyleGallery(*frame);
        ASSERT_NE(commands, nullptr);
        ASSERT_NE(gallery, nullptr);
    }
    void TearDown() override
    {
        // The hooks outlive the test object. A lambda left in place would answer the dialogs of
        // later tests.
        RichDialogShowHook() = {};
        StyleDialogMessageHook() = {};
        EditorFrameTest::TearDown();
        StyleFilesFolder().clear();
    }
    // From becomes the anchor and To the caret. The order matters because the buttons show the
    // state at the caret; equal values give a caret without a selection.
    void select(int From, int To)
    {
        QTextCursor c = frame->ActiveEditor()->textCursor();
        c.setPosition(From);
        c.setPosition(To, QTextCursor::KeepAnchor);
        frame->ActiveEditor()->setTextCursor(c);
    }
    // Fires a named action as a user could: it has to exist and be enabled once the states are
    // refreshed. A failed ASSERT leaves only this helper, so the calling test runs on and is still
    // reported as failed.
    void trigger(const char *Name)
    {
        frame->ActiveEditor()->setFocus();
        QAction *a = frame->Action(QLatin1String(Name));
        ASSERT_NE(a, nullptr) << Name;
        frame->UpdateActions();
        ASSERT_TRUE(a->isEnabled()) << Name;
        a->trigger();
    }
    TRVDocument &doc() { return frame->Document(); }
    // An installed font of the font list, not Current (a serif one where there is one).
    QString listedFontOtherThan(const QString &Current)
    {
        // Holds the first other font as a fallback, in case no name contains "Serif".
        QString any;
        for (int i = 0; i < frame->FontsCB->count(); ++i) {
            const QString name = frame->FontsCB->itemText(i);
            // The comparison ignores case, so another spelling of the current font does not count
            // as a different one.
            if (name.compare(Current, Qt::CaseInsensitive) == 0)
                continue;
            if (name.contains(QStringLiteral("Serif")))
                return name;
            if (any.isEmpty())
                any = name;
        }
        // Empty when the list has no second font; the callers assert on that before they use the
        // name.
        return any;
    }

    // QTemporaryDir removes the folder and its files when the fixture object is destroyed.
    QTemporaryDir styles;
    TFormatCommands *commands = nullptr;
    TStyleGallery *gallery = nullptr;
};

} // namespace

TEST_F(FormatCommandsTest, BoldOverMixedRunsMakesEveryRunBoldInOneUndoStep)
{
    const qint64 id = makeNote(QStringLiteral("Mixed"), {QStringLiteral("Bold\r\nplain")});
    frame->LoadNote(loaded(id));
    frame->ActiveEditor()->setFocus();
    // The first line of a made note loads bold and the next one plain, which gives the mixed
    // selection this test needs.
    ASSERT_EQ(describeRuns(doc()), (QStringList{"Bold:1:12", "plain:0:12"}));
    // "Bold" takes 0 to 3, the break 4 and "plain" 5 to 9, so 0 to 10 covers both paragraphs.
    select(0, 10); // the caret ends on the plain run: the button shows not bold
    EXPECT_FALSE(frame->Action(QStringLiteral("Bold"))->isChecked());
    trigger("Bold");
    // The button was unchecked, so the command sets bold on all runs. Toggling run by run would
    // have made "Bold" plain.
    EXPECT_EQ(describeRuns(doc()), (QStringList{"Bold:1:12", "plain:1:12"}));
    EXPECT_TRUE(frame->Action(QStringLiteral("Bold"))->isChecked());
    trigger("Undo");
    // A single undo has to bring back both paragraphs, the one that was bold already included.
    EXPECT_EQ(describeRuns(doc()), (QStringList{"Bold:1:12", "plain:0:12"}));
}

TEST_F(FormatCommandsTest, ScriptSizeAndFontCommandsGoThroughTheStyles)
{
    const qint64 id = makeNote(QStringLiteral("Sizes"), {QStringLiteral("x\r\nword")});
    frame->LoadNote(loaded(id));
    frame->ActiveEditor()->setFocus();
    // "x" is at 0 and the break at 1, so 2 to 6 is exactly "word".
    select(2, 6);
    commands->SuperscriptBtn->trigger();
    const TRVItem word = doc().Items().last();
    // Superscript turns 12 points into 9 and raises the text by 36; the second click below has to
    // get from 9 back to 12.
    EXPECT_EQ(doc().Style().TextStyles.at(word.StyleNo).Size, 9);
    EXPECT_EQ(doc().Style().TextStyles.at(word.StyleNo).VShift, 36);
    EXPECT_TRUE(commands->SuperscriptBtn->isChecked());
    commands->SuperscriptBtn->trigger();
    EXPECT_EQ(describeRuns(doc()).last(), QStringLiteral("word:0:12"));
    trigger("FontSizeUp");
    EXPECT_EQ(describeRuns(doc()).last(), QStringLiteral("word:0:14"));
    EXPECT_EQ(frame->FontSizeCB->currentText(), QStringLiteral("14"));
    // Text that is no number is not refused: the size falls back to 10, as the next check shows.
    frame->FontSizeCB->setCurrentText(QStringLiteral("big"));
    EXPECT_EQ(describeRuns(doc()).last(), QStringLiteral("word:0:10"));
    const QString serif =
        listedFontOtherThan(doc().Style().TextStyles.at(doc().Items().last().StyleNo).FontName);
    ASSERT_FALSE(serif.isEmpty());
    // Setting the combo text is enough to apply the font, because the name is one the list holds.
    frame->FontsCB->setCurrentText(serif);
    EXPECT_EQ(doc().Style().TextStyles.at(doc().Items().last().StyleNo).FontName, serif);
    // Four commands, four steps back to the start.
    for (int i = 0; i < 5; ++i)
        trigger("Undo");
    // The word was changed five times: superscript on, superscript off, size 14, size 10 and the
    // font. Five undos therefore lead back to plain 12 points.
    EXPECT_EQ(describeRuns(doc()).last(), QStringLiteral("word:0:12"));
}

TEST_F(FormatCommandsTest, AlignmentIndentAndColoursOfParagraphs)
{
    const qint64 id = makeNote(QStringLiteral("Paras"), {QStringLiteral("one\r\ntwo")});
    frame->LoadNote(loaded(id));
    frame->ActiveEditor()->setFocus();
    // "one" and its break take 0 to 3, so position 5 is a bare caret inside "two". Paragraph
    // commands must then change block 1 and leave block 0 alone.
    select(5, 5);
    commands->CenterBtn->trigger();
    // A block stores the number of its paragraph style as a property. The lambda returns a copy of
    // that style, so the result does not depend on the style table staying in place.
    const auto paraOf = [&](int block) {
        return doc().Style().ParaStyles.at(doc().Document()->findBlockByNumber(block).blockFormat().intProperty(rvpParaNo));
    };
    EXPECT_EQ(paraOf(1).Alignment, rvaCenter);
    EXPECT_EQ(paraOf(0).Alignment, rvaLeft);
    EXPECT_TRUE(commands->CenterBtn->isChecked());
    commands->IndentRightTBI->trigger();
    commands->IndentRightTBI->trigger();
    // Each step adds 20, so two clicks on an unindented paragraph give 40.
    EXPECT_EQ(paraOf(1).LeftIndent, 40);
    commands->ParaColorChosen(ColorFromRGB(0, 255, 0));
    EXPECT_EQ(paraOf(1).BackgroundColor, QColor(0, 255, 0));
    // Cancelling the colour dialog changes nothing.
    EditorFrameServices().ChooseColor = [](QWidget *, TColor &) { return false; };
    commands->FontColorChosen(TColor(-1));
    // The chooser installed above returns false, as a cancelled dialog does, so the remembered
    // colour is still black.
    EXPECT_EQ(commands->State.LastFontColor, QColor(0, 0, 0));
    // A bulleted paragraph keeps its alignment.
    QTextCursor c = frame->ActiveEditor()->textCursor();
    doc().SetListMarker(c, 0, 0);
    // Moves to the first paragraph, which has not been aligned so far. Left alignment after the
    // click on the right button then shows that the list item refused the change.
    select(1, 1);
    c = frame->ActiveEditor()->textCursor();
    doc().SetListMarker(c, 0, 0);
    commands->RightBtn->trigger();
    EXPECT_EQ(paraOf(0).Alignment, rvaLeft);
}

TEST_F(FormatCommandsTest, HighlightInTheEditorTakesContrast)
{
    const qint64 id = makeNote(QStringLiteral("Mark"), {QStringLiteral("x\r\nwhite")});
    frame->LoadNote(loaded(id));
    TFontInfo white = doc().Style().TextStyles[0];
    white.Color = QColor(255, 255, 255);
    // Adds a white variant of style 0 and gives it to "white" (2 to 7) directly in the model, so
    // the test starts from a known text colour.
    const int whiteNo = doc().Style().TextStyles.FindOrAdd(white, 0);
    doc().SetRunStyle(2, 7, doc().CharFormat(0), whiteNo);
    select(2, 7);
    // Fixed to the light theme, because the contrast rule depends on it and the result must not
    // follow the desktop of the machine.
    commands->State.DarkTheme = false;
    commands->BackColorChosen(ColorFromRGB(255, 255, 0));
    const TFontInfo &s = doc().Style().TextStyles.at(doc().Items().last().StyleNo);
    // White on yellow would be unreadable, so the highlight turns the text black as well.
    EXPECT_EQ(s.Color, QColor(0, 0, 0));
    EXPECT_EQ(s.BackColor, QColor(255, 255, 0));
}

TEST_F(FormatCommandsTest, PageColourStepsUndoInTheEditorsOrder)
{
    const qint64 id = makeNote(QStringLiteral("Colours"), {QStringLiteral("text")});
    frame->LoadNote(loaded(id));
    frame->ActiveEditor()->setFocus();
    // Two views of the same colour: the value in the stored note and the one the editor paints
    // with. Undo has to keep them in step.
    const auto storedColour = [&] { return storedNote(id)->Items(0)->Tabs().Items(0)->BackColor(); };
    const auto shownColour = [&] { return frame->ActiveEditor()->palette().color(QPalette::Base); };
    const TColor red = ColorFromRGB(255, 0, 0), green = ColorFromRGB(0, 255, 0);
    commands->PageColorChosen(red);
    EXPECT_EQ(storedColour(), qint32(red));
    EXPECT_EQ(shownColour(), QColor(255, 0, 0));
    // Typed through key events, so the editor records an undo step of its own between the two
    // colour steps.
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(frame->ActiveEditor(), QStringLiteral("X"));
    commands->PageColorChosen(green);
    EXPECT_EQ(storedColour(), qint32(green));

    // The steps are red, typing "X", green. Undo has to take them back in reverse: green to red,
    // then the "X", then red to no colour.
    trigger("Undo");
    EXPECT_EQ(storedColour(), qint32(red));
    // The first undo belongs to the colour alone; the typed letter must still be there.
    EXPECT_EQ(editorText(), QStringLiteral("textX"));
    trigger("Undo");
    EXPECT_EQ(editorText(), QStringLiteral("text"));
    EXPECT_EQ(storedColour(), qint32(red));
    trigger("Undo");
    EXPECT_EQ(storedColour(), NoColor);
    // Without a colour of its own the page goes back to the base colour of the frame's palette.
    EXPECT_EQ(shownColour(), frame->palette().color(QPalette::Base));

    // Redo replays the same three steps forwards: red, the "X", green.
    trigger("Redo");
    EXPECT_EQ(storedColour(), qint32(red));
    trigger("Redo");
    EXPECT_EQ(editorText(), QStringLiteral("textX"));
    trigger("Redo");
    EXPECT_EQ(storedColour(), qint32(green));
    // A page loaded anew starts without colour steps.
    frame->TabsTCChange();
    EXPECT_TRUE(commands->FPageColorUndo.isEmpty());
}

TEST_F(FormatCommandsTest, ClearFormattingKeepsLinksAndDropsListsAndBoxesInOneStep)
{
    const qint64 id = makeNote(QStringLiteral("Clear"), {QStringLiteral("Bold\r\nsecond\r\nthird")});
    frame->LoadNote(loaded(id));
    frame->ActiveEditor()->setFocus();
    QTextCursor c = frame->ActiveEditor()->textCursor();
    c.movePosition(QTextCursor::End);
    // The space in style 0 separates the link from "third", so the link becomes a run of its own
    // at the end.
    doc().InsertText(c, QStringLiteral(" "), 0);
    InsertItemLinks(doc(), c, QStringLiteral("site"), QStringLiteral("https://example.org/"));
    // The link in bold blue.
    select(c.position() - 4, c.position());
    commands->State.CurFontStyle = 0;
    commands->FontStyleBtnClick(fcBold);
    // "Bold" and its break take 0 to 4, so 5 to 11 is "second", the only paragraph that gets a
    // list marker.
    select(5, 11);
    c = frame->ActiveEditor()->textCursor();
    doc().SetListMarker(c, 0, 0);
    // characterCount() includes the final paragraph separator, so the last valid cursor position
    // is one less.
    select(0, doc().Document()->characterCount() - 1);
    c = frame->ActiveEditor()->textCursor();
    ASSERT_GT(AddCheckBoxes(doc(), c), 0);
    // Taken once the link, the list and the boxes are all in place; this is the state a single
    // undo has to restore.
    const QStringList before = describeRuns(doc());
    const int boxesBefore = boxCount(doc());
    ASSERT_GT(boxesBefore, 0);

    // The end is worked out again because the inserted boxes have made the document longer.
    select(0, doc().Document()->characterCount() - 1);
    trigger("ClearFormat");
    const QStringList after = describeRuns(doc());
    EXPECT_EQ(boxCount(doc()), 0);
    // Goes through all blocks, as the list was in only one of them and clearing must also put each
    // block back on paragraph style 0.
    for (QTextBlock b = doc().Document()->begin(); b.isValid(); b = b.next()) {
        EXPECT_EQ(b.textList(), nullptr);
        EXPECT_EQ(b.blockFormat().intProperty(rvpParaNo), 0);
    }
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(after.last(), QStringLiteral("site:4:12:https://example.org/")); // underlined link, target kept
    // The link is last and ends with its target, so it is left out here; the other runs must be
    // plain 12 points.
    for (const QString &run : after.mid(0, after.size() - 1))
        EXPECT_TRUE(run.endsWith(QStringLiteral(":0:12"))) << run.toStdString();
    trigger("Undo");
    EXPECT_EQ(describeRuns(doc()), before);
    EXPECT_EQ(boxCount(doc()), boxesBefore);
}

TEST_F(FormatCommandsTest, ClearFormattingWithTheCaretOrAFewCharacters)
{
    const qint64 id = makeNote(QStringLiteral("Caret"), {QStringLiteral("Bold words")});
    frame->LoadNote(loaded(id));
    frame->ActiveEditor()->setFocus();
    // Covers all ten characters of the only paragraph. Centering moves it off paragraph style 0,
    // so the later check for 0 means something.
    select(0, 10);
    commands->CenterBtn->trigger();
    // A few characters: their text style only, the paragraph takes style 0.
    select(0, 4);
    trigger("ClearFormat");
    // Clearing splits the bold run: "Bold" becomes plain while " words" keeps its bold.
    EXPECT_EQ(describeRuns(doc()), (QStringList{"Bold:0:12", " words:1:12"}));
    EXPECT_EQ(doc().Document()->begin().blockFormat().intProperty(rvpParaNo), 0);
    // The caret alone: the whole paragraph.
    select(7, 7);
    trigger("ClearFormat");
    // Once both parts have the same style they are one run again.
    EXPECT_EQ(describeRuns(doc()), (QStringList{"Bold words:0:12"}));
    // Read-only pages offer no clearing and no colours.
    frame->ActiveEditor()->setReadOnly(true);
    // The disabled states are read after a refresh, as trigger() does before it fires an action.
    frame->UpdateActions();
    EXPECT_FALSE(frame->Action(QStringLiteral("ClearFormat"))->isEnabled());
    EXPECT_FALSE(commands->FontColorMI->isEnabled());
    EXPECT_FALSE(commands->CenterBtn->isEnabled());
    frame->ActiveEditor()->setReadOnly(false);
    // No UpdateActions() call comes before this check, so the item has to be enabled again without
    // one.
    EXPECT_TRUE(commands->FontColorMI->isEnabled());
}

TEST_F(FormatCommandsTest, ClearFormattingOfSelectedTableCells)
{
    const qint64 id = makeNote(QStringLiteral("Table"), {QStringLiteral("x")});
    frame->LoadNote(loaded(id));
    frame->ActiveEditor()->setFocus();
    TFontInfo bold = doc().Style().TextStyles[0];
    bold.Style = fsBold;
    // All four cells get this bold style, so a cell that is still bold afterwards was not touched.
    const int boldNo = doc().Style().TextStyles.FindOrAdd(bold, 0);
    QTextCursor c = frame->ActiveEditor()->textCursor();
    c.movePosition(QTextCursor::End);
    QTextTable *table = c.insertTable(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int col = 0; col < 2; ++col) {
            QTextCursor cell = table->cellAt(r, col).firstCursorPosition();
            doc().InsertText(cell, QStringLiteral("c%1%2").arg(r).arg(col), boldNo);
        }
    // The selection runs from the first to the second cell of the lower row, which Qt treats as a
    // selection of whole cells.
    QTextCursor sel = table->cellAt(1, 0).firstCursorPosition();
    sel.setPosition(table->cellAt(1, 1).lastCursorPosition().position(), QTextCursor::KeepAnchor);
    // Guards the set-up: with a plain text selection the checks below would be testing another
    // case.
    ASSERT_TRUE(sel.hasComplexSelection());
    frame->ActiveEditor()->setTextCursor(sel);
    trigger("ClearFormat");
    const auto cellBold = [&](int r, int col) {
        const QTextCursor cc = table->cellAt(r, col).firstCursorPosition();
        QTextCursor probe(cc);
        // charFormat() describes the character before the cursor. At the start of a cell that is
        // not the cell's text, so the probe steps over the first letter.
        probe.movePosition(QTextCursor::NextCharacter);
        return (doc().Style().TextStyles.at(probe.charFormat().intProperty(rvpStyleNo)).Style & fsBold) != 0;
    };
    // The upper row lies outside the selection and must stay bold.
    EXPECT_TRUE(cellBold(0, 0));
    EXPECT_TRUE(cellBold(0, 1));
    EXPECT_FALSE(cellBold(1, 0));
    EXPECT_FALSE(cellBold(1, 1));
    // The paragraph colour button colours selected cells, not their paragraphs.
    frame->ActiveEditor()->setTextCursor(sel);
    commands->ParaColorChosen(ColorFromRGB(0, 0, 255));
    EXPECT_EQ(table->cellAt(1, 1).format().background().color(), QColor(0, 0, 255));
    // An unselected cell keeps no brush at all, not merely another colour.
    EXPECT_EQ(table->cellAt(0, 0).format().background().style(), Qt::NoBrush);
    EXPECT_EQ(SelectedCellsColor(frame->ActiveEditor()->textCursor()), QColor(0, 0, 255));
}

TEST_F(FormatCommandsTest, FirstStartShowsTheBuiltInStylesAndWritesTheFileAtTheNextSave)
{
    const qint64 id = makeNote(QStringLiteral("Styles"), {QStringLiteral("alpha beta gamma")});
    frame->LoadNote(loaded(id));
    QComboBox *cb = frame->StyleCB;
    // One first line, eight further styles and two command lines at the end, of which the last but
    // one opens the style dialog.
    ASSERT_EQ(cb->count(), 1 + 8 + 2);
    EXPECT_EQ(cb->itemText(0), LangText(432));
    EXPECT_EQ(cb->itemText(1), LangTextPart(414, 0));
    EXPECT_EQ(cb->itemText(cb->count() - 2), QStringLiteral("Modify style..."));
    const QString file = QDir(styles.path()).filePath(QStringLiteral("Styles4.dat"));
    // Loading a note must not write the style file; only SaveNote() further down does.
    EXPECT_FALSE(QFile::exists(file));
    frame->ActiveEditor()->setFocus();
    // A style chosen inside one word changes only that word.
    select(6, 10);
    gallery->StyleCBItemClick(1);
    EXPECT_EQ(describeRuns(doc()), (QStringList{"alpha :1:12", "beta:0:16", " gamma:1:12"}));
    // With part of the text selected, only the text part of the style is applied; the paragraph
    // stays on style 0.
    EXPECT_EQ(doc().Document()->begin().blockFormat().intProperty(rvpParaNo), 0);
    // The caret alone: the whole paragraph takes the text and the paragraph part.
    select(2, 2);
    gallery->StyleCBItemClick(7);
    const TParaInfo &para =
        doc().Style().ParaStyles.at(doc().Document()->begin().blockFormat().intProperty(rvpParaNo));
    EXPECT_EQ(para.Alignment, rvaCenter);
    EXPECT_EQ(para.LeftIndent, 40);
    frame->SaveNote();
    EXPECT_TRUE(QFile::exists(file));
    QList<TRVStyleTemplate> stored;
    ASSERT_TRUE(LoadStyleTemplates(file, stored));
    // The eleven combo lines less the two command lines.
    EXPECT_EQ(stored.size(), 9);
}

TEST_F(FormatCommandsTest, RemovingAndMakingStylesThroughTheDialog)
{
    const qint64 id = makeNote(QStringLiteral("Styles"), {QStringLiteral("text")});
    frame->LoadNote(loaded(id));
    QComboBox *cb = frame->StyleCB;
    const QString removed = cb->itemText(3);
    gallery->StyleCBItemClick(3);
    // The hook is called with the dialog in place of a user: it clicks and returns the result, so
    // the test does not block. The cast holds because the lines chosen here open a TRVStyleDialog.
    RichDialogShowHook() = [](TParentModalForm &d) {
        auto *dialog = static_cast<TRVStyleDialog *>(&d);
        dialog->RemoveBtn->click();
        return dialog->result();
    };
    gallery->StyleCBItemClick(cb->count() - 2);
    EXPECT_EQ(cb->count(), 1 + 7 + 2);
    EXPECT_EQ(cb->findText(removed), -1);
    // The removed style was the current one, so the combo falls back to its first line.
    EXPECT_EQ(cb->currentIndex(), 0);
    EXPECT_EQ(gallery->Templates.size(), 8);

    RichDialogShowHook() = [](TParentModalForm &d) {
        auto *dialog = static_cast<TRVStyleDialog *>(&d);
        dialog->StyleNameEd->setText(QStringLiteral("Mine"));
        dialog->OKBtn->click();
        return dialog->result();
    };
    // The last line makes a new style; its name comes from the hook, and the combo then shows it.
    gallery->StyleCBItemClick(cb->count() - 1);
    EXPECT_EQ(cb->count(), 1 + 8 + 2);
    EXPECT_EQ(cb->currentText(), QStringLiteral("Mine"));
    EXPECT_TRUE(gallery->FStylesChanged);
    // Another frame reads the saved file: the style survives a restart.
    gallery->SaveStyleGallery();
    // The second frame uses the same temporary folder, so it finds "Mine" only if the save above
    // wrote it.
    TRichEditFrame second;
    EXPECT_NE(second.StyleCB->findText(QStringLiteral("Mine")), -1);
}

TEST_F(FormatCommandsTest, TheToolbarAndTheStyleComboAsTheUserSeesThem)
{
    const qint64 id = makeNote(QStringLiteral("Look"), {QStringLiteral("Heading line\r\nBody text of the page")});
    frame->LoadNote(loaded(id));
    frame->ActiveEditor()->setFocus();
    commands->PageColorChosen(ColorFromRGB(0xFF, 0xF8, 0xE0));
    select(0, 7);
    commands->FontColorChosen(ColorFromRGB(0xC0, 0, 0));
    // Puts the caret inside "Heading", so the button states below describe the first paragraph,
    // which is bold and left-aligned.
    select(2, 2);
    for (const char *name : {"FontColorMI", "BackColorMI", "ParaColorMI", "PageColorMI"}) {
        // The colour items are found by object name, so these names must match those given to the
        // tool buttons.
        auto *button = frame->TBXToolbar1->findChild<QToolButton *>(QLatin1String(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_TRUE(button->isEnabled()) << name;
    }
    EXPECT_TRUE(commands->LeftBtn->isChecked());
    EXPECT_TRUE(frame->Action(QStringLiteral("Bold"))->isChecked());
    // The pictures are saved for people to look at; nothing here compares them.
    qrvltest::saveScreenshot(frame.get(), QStringLiteral("rich_edit_format_page"));
    // The whole toolbar, wide enough for every item (the captions are text until icons come).
    frame->resize(2600, 300);
    // Lets the resize be laid out first; otherwise isVisible() could still report the narrow
    // toolbar.
    QApplication::processEvents();
    for (const char *name : {"FontColorMI", "PageColorMI"})
        EXPECT_TRUE(frame->TBXToolbar1->findChild<QToolButton *>(QLatin1String(name))->isVisible()) << name;
    qrvltest::saveScreenshot(frame->TBXToolbar1, QStringLiteral("rich_edit_format_toolbar"));
    QComboBox *cb = frame->StyleCB;
    cb->showPopup();
    // The list view sits in a popup window of its own, and that window is what has to be exposed
    // and captured.
    QWidget *popup = cb->view()->window();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_EQ(cb->view()->model()->rowCount(), 11);
    qrvltest::saveScreenshot(popup, QStringLiteral("rich_edit_style_combo"));
    cb->hidePopup();
}

TEST_F(FormatCommandsTest, AStylesShortcutAppliesItFromTheKeyboard)
{
    const qint64 id = makeNote(QStringLiteral("Keys"), {QStringLiteral("one two")});
    frame->LoadNote(loaded(id));
    gallery->Templates[6].ShortCut = 0x4000 | '7'; // Ctrl+7 for "Strong"
    // Changing the template alone is not enough: this call carries the new shortcut to the menu
    // actions.
    gallery->StyleTemplatesChanged();
    const QList<QAction *> items = gallery->StyleSMI->actions();
    ASSERT_EQ(items.size(), 9);
    EXPECT_EQ(items[6]->text(), LangTextPart(414, 5));
    EXPECT_EQ(items[6]->shortcut(), QKeySequence(QStringLiteral("Ctrl+7")));
    frame->ActiveEditor()->setFocus();
    select(4, 7);
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_7, Qt::ControlModifier);
    // Only the selected word (4 to 7) takes the style, here bold at 11 points, and the combo moves
    // to its line.
    EXPECT_EQ(describeRuns(doc()), (QStringList{"one :1:12", "two:1:11"}));
    EXPECT_EQ(frame->StyleCB->currentIndex(), 6);
}

// A font name typed into the font list reaches the text only when an installed font has it;
// leaving the field with any other name brings the last listed font back, and the text keeps it.
TEST_F(FormatCommandsTest, ATypedFontNameMustBeListed)
{
    const qint64 id = makeNote(QStringLiteral("Fonts"), {QStringLiteral("word")});
    frame->LoadNote(loaded(id));
    frame->ActiveEditor()->setFocus();
    select(0, 4);
    const QString before = doc().Style().TextStyles.at(doc().Items().last().StyleNo).FontName;
    const QString listed = listedFontOtherThan(before);
    ASSERT_FALSE(listed.isEmpty());
    QLineEdit *edit = frame->FontsCB->lineEdit();
    // QComboBox has a line edit only while it is editable, so this also checks that names can be
    // typed.
    ASSERT_NE(edit, nullptr);
    // Looks up the last item each time, because applying a font gives the run another style
    // number.
    const auto fontOfText = [this] {
        return doc().Style().TextStyles.at(doc().Items().last().StyleNo).FontName;
    };

    // Typed letter by letter: the partial names apply nothing.
    edit->clear();
    const QString unlisted = QStringLiteral("No Such Font Qx");
    for (int n = 1; n <= unlisted.size(); ++n) {
        edit->setText(unlisted.left(n));
        ASSERT_EQ(fontOfText(), before) << n;
    }
    // setText() does not emit editingFinished, so leaving the field is imitated by emitting it
    // here.
    emit edit->editingFinished();
    EXPECT_EQ(frame->FontsCB->currentText().compare(before, Qt::CaseInsensitive), 0);
    EXPECT_EQ(fontOfText(), before);

    // A listed name applies; typed wrong afterwards, the field returns to it.
    edit->setText(listed.toUpper());
    // Typed in capitals the name still matches, and the text gets the spelling of the list.
    EXPECT_EQ(fontOfText(), listed);
    edit->setText(QStringLiteral("Zz"));
    emit edit->editingFinished();
    EXPECT_EQ(frame->FontsCB->currentText(), listed);
    EXPECT_EQ(fontOfText(), listed);

    QString typed = QStringLiteral("Nope");
    // The argument is changed in place: an unknown name is replaced by the last listed font, a
    // listed one stays as it is. The result is true in both cases.
    EXPECT_TRUE(commands->FontsCBAcceptText(typed));
    EXPECT_EQ(typed, listed);
    typed = listed;
    EXPECT_TRUE(commands->FontsCBAcceptText(typed));
    EXPECT_EQ(typed, listed);
}
