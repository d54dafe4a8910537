/*
 * Drives the note editing frame against a test database: notes are made there, loaded into the
 * frame, edited by typed keys, mouse or cursor, and saved. The results are then mostly read back
 * from the database through a separate note object, so a check doesn't merely see what the frame
 * still holds in memory. Leaving a page or calling SaveNote is what moves edits from the editor to
 * the store. Tests that need unusual stored content write it through the page or item objects
 * before the frame loads the note.
 */
#include "tests/ui/richtext/editor/editor_fixture.h"

#include "tests/common/screenshot.h"

#include "app/widgets/language_form.h"

#include "db/engine/ib_sql.h"

#include <QAction>
#include <QComboBox>
#include <QMenu>
#include <QImage>
#include <QToolBar>

namespace {
// Counts non-empty text items whose style is bold. The style number is checked against the table
// before it is used as an index, so items with a negative or too large number are passed over.
int boldRunCount(TRVDocument &Doc)
{
    int bold = 0;
    for (const TRVItem &item : Doc.Items())
        if (item.Kind == rvikText && item.StyleNo >= 0 && item.StyleNo < Doc.Style().TextStyles.size() &&
            (Doc.Style().TextStyles[item.StyleNo].Style & fsBold) && !item.Text.isEmpty())
            ++bold;
    return bold;
}
} // namespace

// Checks the state right after loading: the first page is selected and writable, and the captions,
// combos, shortcuts and toolbar are filled.
TEST_F(EditorFrameTest, AThreePageNoteOpensAsThreeTabsAndIsShownUsable)
{
    const qint64 id = makeNote(QStringLiteral("Trip planning"),
                               {QStringLiteral("Packing list\r\nPassport and tickets\r\nCharger"),
                                QStringLiteral("Route\r\nLeave at eight"), QStringLiteral("Budget")});
    frame->LoadNote(loaded(id));
    EXPECT_EQ(tabCaptions(), QStringList({"Page 1", "Page 2", "Page 3"}));
    EXPECT_EQ(frame->TabsTC->TabIndex(), 0);
    EXPECT_EQ(editorText(), QStringLiteral("Packing list\r\nPassport and tickets\r\nCharger"));
    EXPECT_EQ(boldRunCount(frame->Document()), 1);
    EXPECT_FALSE(frame->ActiveEditor()->isReadOnly());
    EXPECT_TRUE(frame->RVPanel->isEnabled());
    EXPECT_EQ(frame->TabsTC->AddButtonHint, LangText(428));
    EXPECT_EQ(frame->Action(QStringLiteral("Bold"))->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
    // Shortcuts the user may change are stored as desktop key codes: F3 is not the letter R.
    EXPECT_EQ(frame->Action(QStringLiteral("FindNext"))->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(frame->Action(QStringLiteral("Undo"))->text(), LangText(19300));
    EXPECT_EQ(frame->FontSizeCB->count(), 16);
    // The style lines (the default style first), then the two style commands.
    EXPECT_EQ(frame->StyleCB->itemText(0), LangText(432));
    // The list ends with two commands, so count() - 2 is the first of them.
    EXPECT_EQ(frame->StyleCB->itemText(frame->StyleCB->count() - 2), QStringLiteral("Modify style..."));
    // The combo shows the style of the text at the caret: plain text is the default style's.
    EXPECT_EQ(frame->StyleCB->currentIndex(), 0);
    EXPECT_EQ(frame->FontsCB->currentText(), frame->Document().Style().TextStyles[0].FontName);
    // Only commands that are built are offered on the toolbar.
    EXPECT_TRUE(frame->Action(QStringLiteral("Undo"))->isVisible());
    EXPECT_FALSE(frame->Action(QStringLiteral("TableSort"))->isVisible());
    // The screenshot needs a window that is really on screen, hence the wait.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(frame.get()));
    const QString path = qrvltest::saveScreenshot(frame.get(), QStringLiteral("rich_edit_frame_three_pages"));
    const QImage shot(path);
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.size(), frame->size() * shot.devicePixelRatio());
}

TEST_F(EditorFrameTest, PageContentComesBackIdenticalAfterSaveAndReload)
{
    const qint64 id = makeNote(QStringLiteral("Round trip"),
                               {QStringLiteral("Title line\r\nbody"), QStringLiteral("second page")});
    {
        // Values the editor keeps without changing them: resized pictures and margins.
        auto stored = storedNote(id);
        // Written straight to the store before the frame sees the note. The frame then has to
        // carry these values through its own save.
        TNoteTab *page = stored->Items(0)->Tabs().Items(0);
        page->SetResizedImages(QStringLiteral("0,3"));
        for (int i = 0; i < 4; ++i)
            page->SetMargin(i, 10 + i);
        page->Store(false);
    }
    frame->LoadNote(loaded(id));
    // The caret goes to the end so that the typing is appended, and so that the caret position
    // saved with the page is a known one.
    QTextCursor cursor = frame->ActiveEditor()->textCursor();
    cursor.movePosition(QTextCursor::End);
    frame->ActiveEditor()->setTextCursor(cursor);
    type(QStringLiteral(" added"));
    // Leaving the page stores it.
    frame->TabsTC->SetTabIndex(1);
    EXPECT_EQ(editorText(), QStringLiteral("second page"));

    // A second frame with its own copy of the note has nothing but the stored data to go by.
    TRichEditFrame second;
    auto reloaded = storedNote(id);
    second.LoadNote(reloaded->Items(0));
    // Chosen by hand, because the first frame moved on to the second page.
    second.TabsTC->SetTabIndex(0);
    EXPECT_EQ(second.PlainText(), QStringLiteral("Title line\r\nbody added"));
    EXPECT_EQ(boldRunCount(second.Document()), 1);
    int start = 0;
    int length = 0;
    RVGetSelection(second.ActiveEditor()->textCursor(), start, length);
    // A line break counts as one character in selections, though the plain text has "\r\n": 10 + 1
    // + 10 gives 21.
    EXPECT_EQ(start, QStringLiteral("Title line\nbody added").size());
    TNoteTab *page = second.Note()->Tabs().Items(0);
    EXPECT_TRUE(page->FormatedText().startsWith("{\\rtf1"));
    EXPECT_EQ(page->ResizedImages(), QStringLiteral("0,3"));
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(page->Margin(i), 10 + i);
    EXPECT_EQ(page->Text(), QStringLiteral("Title line\r\nbody added"));
    // The frame was declared before the note's holder and so is destroyed after it; it lets go of
    // the note while that still exists.
    second.ReleaseNote();
}

// Each case stores raw bytes as a page's formatting and checks what the editor makes of them: read
// them, fall back to the plain text, or show the plain text and refuse edits.
TEST_F(EditorFrameTest, StoredContentIsReadByItsFirstBytes)
{
    // Builds RTF with one size on each side of the limit: 201 must come down, 200 must stay.
    TRVDocument big(TRVStyle::NoteEditorStyle());
    TFontInfo huge = big.Style().TextStyles[0];
    huge.Size = 201;
    TFontInfo large = big.Style().TextStyles[0];
    large.Size = 200;
    big.AddText(QStringLiteral("huge"), big.Style().TextStyles.FindOrAdd(huge, 0));
    big.AddText(QStringLiteral("large"), big.Style().TextStyles.FindOrAdd(large, 0));
    const QByteArray bigRTF = SaveRTFToStream(big);
    const struct
    {
        const char *name;
        // Binary content needs an explicit length, since a QByteArray made from a bare C string
        // would stop at the first zero byte.
        QByteArray formatted;
        QString shown;
        // Also the expected answer of PageUnreadable(): content that can't be read locks the page
        // so that its stored bytes survive.
        bool readOnly;
    } cases[] = {
        {"one byte: the plain text", "x", QStringLiteral("plain words"), false},
        {"damaged RTF", "{\\rtf1\\ansi{\\b bold start", QStringLiteral("bold start"), false},
        {"made by the old program", QByteArray("-8 1 0\r\n\x00\x01 old native", 22),
         QStringLiteral("plain words"), true},
        {"sizes above 200 points", bigRTF, QStringLiteral("hugelarge"), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const qint64 id = makeNote(QString::fromLatin1(c.name), {QStringLiteral("plain words")}, false);
        {
            // Replaces the formatting in the store and leaves the plain text alone, which is why
            // "plain words" can still be shown.
            auto stored = storedNote(id);
            stored->Items(0)->Tabs().Items(0)->SetFormatedText(c.formatted);
            stored->Items(0)->Tabs().Items(0)->Store(false);
        }
        frame->LoadNote(loaded(id));
        EXPECT_EQ(editorText(), c.shown);
        EXPECT_EQ(frame->ActiveEditor()->isReadOnly(), c.readOnly);
        EXPECT_EQ(frame->PageUnreadable(), c.readOnly);
        for (const TFontInfo &font : frame->Document().Style().TextStyles)
            EXPECT_LE(font.Size, 200);
        // Typing and both ways of saving are tried; the stored bytes must come back unchanged.
        if (c.readOnly) {
            // Nothing the user does writes the stored formatting over.
            type(QStringLiteral("typed"));
            frame->SaveNote();
            frame->SaveTab(false);
            EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Items(0)->FormatedText(), c.formatted);
        }
    }
    // 200 points stays as it was.
    const qint64 id = makeNote(QStringLiteral("sizes"), {QStringLiteral("x")}, false);
    {
        auto stored = storedNote(id);
        stored->Items(0)->Tabs().Items(0)->SetFormatedText(bigRTF);
        stored->Items(0)->Tabs().Items(0)->Store(false);
    }
    frame->LoadNote(loaded(id));
    // The loop above proves no more than an upper bound. This part shows that 200 itself is kept
    // and 201 is gone.
    QList<int> sizes;
    for (const TFontInfo &font : frame->Document().Style().TextStyles)
        sizes << font.Size;
    EXPECT_TRUE(sizes.contains(200));
    EXPECT_FALSE(sizes.contains(201));
}

TEST_F(EditorFrameTest, EnterOnAnEmptyLineStartsANewParagraph)
{
    const qint64 id = makeNote(QStringLiteral("lines"), {QString()}, false);
    frame->LoadNote(loaded(id));
    // Two Enter presses on an empty page give two empty paragraphs, with the text in the third.
    type(QStringLiteral("\n\nthird"));
    EXPECT_EQ(editorText(), QStringLiteral("\r\n\r\nthird"));
    // The typed text keeps its text style number.
    const QList<TRVItem> items = frame->Document().Items();
    // Stops the test here if there are no items, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.last().Text, QStringLiteral("third"));
    EXPECT_EQ(items.last().StyleNo, 0);
}

// The long line is cut to 27 characters plus "...", 30 in all. When the first line is empty, the
// note keeps text 410 as its title, even though a later line has words.
TEST_F(EditorFrameTest, ANewNoteTakesItsTitleFromTheFirstLine)
{
    const struct
    {
        const char *typed;
        QString title;
    } cases[] = {
        {"Shopping list\nmilk", QStringLiteral("Shopping list")},
        {"A first line that is far too long for a title\nrest",
         QStringLiteral("A first line that is far to...")},
        {"\nsecond line only", LangText(410)},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.typed);
        // The note starts out with text 410 as its title, so in the first two cases the change
        // must come from the typed line.
        const qint64 id = makeNote(LangText(410), {QString()}, false);
        frame->LoadNote(loaded(id));
        type(QString::fromLatin1(c.typed));
        frame->SaveNote();
        EXPECT_EQ(storedNote(id)->Items(0)->Title(), c.title);
    }
}

// Underlining leaves the plain text equal, so a save that looked for changed words alone would
// drop the new formatting.
TEST_F(EditorFrameTest, AFormattingOnlyChangeRewritesThePage)
{
    const qint64 id = makeNote(QStringLiteral("format"), {QStringLiteral("same words")});
    frame->LoadNote(loaded(id));
    const QByteArray before = storedNote(id)->Items(0)->Tabs().Items(0)->FormatedText();
    QTextCursor all = frame->ActiveEditor()->textCursor();
    all.select(QTextCursor::Document);
    // The conversion runs over the whole selection and adds underline to the flags a font already
    // has.
    frame->Document().ApplyStyleConversion(all, 452,
                                           [](TFontInfo &font, int, int) { font.Style |= fsUnderline; });
    // A change of style must mark the editor as modified just as typing does; the save below
    // relies on it.
    ASSERT_TRUE(frame->ActiveEditor()->Modified());
    frame->SaveNote();
    const QByteArray after = storedNote(id)->Items(0)->Tabs().Items(0)->FormatedText();
    EXPECT_NE(after, before);
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Items(0)->Text(), QStringLiteral("same words"));
}

// The trigger raises an error for the tag 'refused' alone, so other updates pass. SET TERM makes
// "^" the end mark while the trigger is created, because its body contains semicolons.
TEST_F(EditorFrameTest, AFailedStoreRollsBackAndKeepsTheEdits)
{
    // The engine refuses notes with one tag, after the page has been written in the same
    // transaction.
    fresh->ExecSQLStrings(1,
                          QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused';\n"
                                         "SET TERM ^ ;\n"
                                         "CREATE TRIGGER NOTES_REFUSE FOR NOTES BEFORE UPDATE AS BEGIN\n"
                                         "  IF (NEW.TAGS = 'refused') THEN EXCEPTION E_REFUSED;\n"
                                         "END^\n"
                                         "SET TERM ; ^\n"),
                          false, false);
    const qint64 id = makeNote(QStringLiteral("fails"), {QStringLiteral("text")});
    frame->LoadNote(loaded(id));
    // The caret stands at the start of a freshly opened page, so this gives "more text".
    type(QStringLiteral("more "));
    frame->Note()->SetTags(QStringLiteral("refused"));
    EXPECT_ANY_THROW(frame->SaveNote());
    // The failed save must close its transaction itself; one left open would get in the way of
    // later saves.
    EXPECT_FALSE(fresh->InTransaction(1));
    // The modified mark has to survive the failure, or the next save would see nothing to write.
    EXPECT_TRUE(frame->ActiveEditor()->Modified());
    // The page had been written before the note was refused, so finding the old text here shows
    // that the rollback covered both.
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Items(0)->Text(), QStringLiteral("text"));
    EXPECT_TRUE(storedNote(id)->Items(0)->TagsRaw().isEmpty());
    // Once the engine takes the note, the edits kept are stored after all.
    frame->Note()->SetTags(QStringLiteral("fine"));
    frame->SaveNote();
    EXPECT_EQ(storedNote(id)->Items(0)->Tabs().Items(0)->Text(), QStringLiteral("more text"));
    EXPECT_EQ(storedNote(id)->Items(0)->TagsRaw(), QStringLiteral("fine"));
}

TEST_F(EditorFrameTest, NotesWithoutPagesAndFilteredPages)
{
    // A writable note without pages gets one; a read-only one shows none and disables the frame.
    const qint64 empty = makeNote(QStringLiteral("empty"), {});
    // The page is added on loading, without any typing.
    frame->LoadNote(loaded(empty));
    EXPECT_EQ(frame->TabsTC->Tabs().Count(), 1);
    EXPECT_TRUE(frame->RVPanel->isEnabled());
    EXPECT_TRUE(frame->TabsTC->HasAddButton());
    const qint64 locked = makeNote(QStringLiteral("locked"), {});
    {
        auto stored = storedNote(locked);
        stored->Items(0)->SetStatusReadOnly(true);
        stored->Items(0)->Store(false);
    }
    // The read-only status was stored beforehand, so the frame finds it while loading and adds no
    // page.
    frame->LoadNote(loaded(locked));
    EXPECT_EQ(frame->TabsTC->Tabs().Count(), 0);
    EXPECT_FALSE(frame->RVPanel->isEnabled());
    EXPECT_FALSE(frame->TabAddMI->isEnabled());
    EXPECT_FALSE(frame->TabsTC->HasAddButton());

    // The filter matches parts of words: "apple" is found in "apples" and in "apple pie". The
    // captions keep the numbers of the full list, hence Page 1 and Page 3.
    const qint64 id = makeNote(QStringLiteral("filtered"), {QStringLiteral("apples"), QStringLiteral("pears"),
                                                            QStringLiteral("apple pie")});
    frame->FFilterTabs = true;
    frame->SetSearchWords(QStringLiteral("apple"));
    frame->LoadNote(loaded(id), true);
    EXPECT_EQ(tabCaptions(), QStringList({"Page 1", "Page 3"}));
    frame->SetSearchWords(QStringLiteral("cherries"));
    frame->LoadNote(loaded(id), true);
    // No match leaves no tab at all, although the note is writable; the page added to an empty
    // note is not added here.
    EXPECT_EQ(frame->TabsTC->Tabs().Count(), 0);
}

TEST_F(EditorFrameTest, ReloadingTheSameNoteKeepsTheSavedSelection)
{
    const qint64 id = makeNote(QStringLiteral("selection"), {QStringLiteral("one two three")});
    frame->LoadNote(loaded(id));
    type(QStringLiteral("zero "));
    QTextCursor cursor = frame->ActiveEditor()->textCursor();
    // In "zero one two three" position 9 with length 3 is the word "two".
    RVSetSelection(cursor, 9, 3);
    frame->ActiveEditor()->setTextCursor(cursor);
    frame->SaveNote();
    // The notes module hands the note in again as stored.
    auto again = storedNote(id);
    // A different object for the same note, so the selection has to come from stored data or be
    // matched by the note's identity, not by its address.
    frame->LoadNote(again->Items(0), true);
    int start = 0;
    int length = 0;
    RVGetSelection(frame->ActiveEditor()->textCursor(), start, length);
    EXPECT_EQ(start, 9);
    EXPECT_EQ(length, 3);
    // With search words set the selection is not restored.
    type(QStringLiteral("x"));
    RVSetSelection(cursor, 0, 4);
    frame->ActiveEditor()->setTextCursor(cursor);
    frame->SaveNote();
    frame->SetSearchWords(QStringLiteral("two"));
    auto third = storedNote(id);
    frame->LoadNote(third->Items(0), true);
    RVGetSelection(frame->ActiveEditor()->textCursor(), start, length);
    // A selection of four characters was saved, so length 0 shows it was left out on purpose. The
    // caret's place is not checked.
    EXPECT_EQ(length, 0);
}

// Follows the list of frames with a loaded note. The list is a null pointer while no frame has
// one, not an empty list, so callers must test the pointer first.
TEST_F(EditorFrameTest, OpenFramesAreListedUntilReleasedOrTheDatabaseCloses)
{
    TRichEditFrame never;
    never.ReleaseNote(); // nothing loaded: nothing to free, nothing fails
    EXPECT_EQ(TRichEditFrame::OpenEditorFrames(), nullptr);
    const qint64 id = makeNote(QStringLiteral("twice"), {QStringLiteral("a")});
    // Two frames on the same note count as two entries: the list is kept by frame, not by note.
    TRichEditFrame other;
    frame->LoadNote(loaded(id));
    other.LoadNote(loaded(id));
    ASSERT_NE(TRichEditFrame::OpenEditorFrames(), nullptr);
    EXPECT_EQ(TRichEditFrame::OpenEditorFrames()->size(), 2);
    other.ReleaseNote();
    EXPECT_EQ(TRichEditFrame::OpenEditorFrames()->size(), 1);
    // The event for a closed database takes out the remaining frame too, without a call to
    // ReleaseNote.
    TDBEvents::DoEvent(dbeAfterClose);
    EXPECT_EQ(TRichEditFrame::OpenEditorFrames(), nullptr);
    // The frame itself is still usable and is listed again on its next load. The other one stays
    // out, as it was released.
    frame->LoadNote(loaded(id), true);
    ASSERT_NE(TRichEditFrame::OpenEditorFrames(), nullptr);
    EXPECT_EQ(TRichEditFrame::OpenEditorFrames()->size(), 1);
}

// Steps added to the frame run with the page that is loaded or saved, and an action becomes usable
// once it has a handler whose second function answers true.
TEST_F(EditorFrameTest, ExtensionPointsRunOnLoadAndSave)
{
    const qint64 id = makeNote(QStringLiteral("steps"), {QStringLiteral("x")});
    QStringList calls;
    frame->AddPageLoadStep(
        [&](TRichEditFrame &, TNoteTab &page) { calls << QStringLiteral("load ") + page.Name(); });
    frame->AddPageSaveStep(
        [&](TRichEditFrame &, TNoteTab &page) { calls << QStringLiteral("save ") + page.Name(); });
    int executed = 0;
    bool offered = false;
    // The first function does the work, the second tells whether the command can be used at the
    // moment.
    frame->SetActionHandler(
        QStringLiteral("InsHorLine"), [&] { ++executed; }, [&] { return offered; });
    frame->LoadNote(loaded(id));
    EXPECT_FALSE(frame->Action(QStringLiteral("InsHorLine"))->isEnabled());
    // Changing the answer is not enough by itself; the action follows when UpdateActions asks
    // again.
    offered = true;
    frame->UpdateActions();
    ASSERT_TRUE(frame->Action(QStringLiteral("InsHorLine"))->isEnabled());
    frame->Action(QStringLiteral("InsHorLine"))->trigger();
    EXPECT_EQ(executed, 1);
    EXPECT_FALSE(frame->Action(QStringLiteral("TableSort"))->isEnabled()); // no handler yet
    type(QStringLiteral("y"));
    frame->SaveNote();
    // One entry for each step: the trigger and UpdateActions in between must not load or save the
    // page.
    EXPECT_EQ(calls, QStringList({"load Page 1", "save Page 1"}));
}

TEST_F(EditorFrameTest, AUserSwitchesPagesWithTheMouseAndUndoesWithTheKeyboard)
{
    const qint64 id = makeNote(QStringLiteral("user"), {QStringLiteral("alpha"), QStringLiteral("beta")});
    frame->LoadNote(loaded(id));
    frame->activateWindow();
    // Keyboard input goes to the active window, so the test waits for it before sending any.
    ASSERT_TRUE(QTest::qWaitForWindowActive(frame.get()));
    // Clicks the middle of the tab as laid out at that moment, which keeps the test free of fixed
    // coordinates.
    const auto clickTab = [&](int index) {
        QTest::mouseClick(frame->TabsTC, Qt::LeftButton, {},
                          frame->TabsTC->TabClientRect(index).ToQRect().center());
    };
    clickTab(1);
    ASSERT_EQ(frame->TabsTC->TabIndex(), 1);
    EXPECT_EQ(editorText(), QStringLiteral("beta"));
    // Ctrl+End takes the caret to the end, so that the typed text follows "beta".
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_End, Qt::ControlModifier);
    type(QStringLiteral(" gamma"));
    // Ctrl+Z takes the typing back, Ctrl+Y brings it again.
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_Z, Qt::ControlModifier);
    // Asks just for some change, since how much typing one undo step takes back is not fixed here.
    // The redo must then restore the full text.
    EXPECT_NE(editorText(), QStringLiteral("beta gamma"));
    QTest::keyClick(frame->ActiveEditor(), Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(editorText(), QStringLiteral("beta gamma"));
    clickTab(0);
    EXPECT_EQ(editorText(), QStringLiteral("alpha"));
    // Back on the first page the second one has been stored as typed.
    auto stored = storedNote(id);
    EXPECT_EQ(stored->Items(0)->Tabs().Items(1)->Text(), QStringLiteral("beta gamma"));
    // A double click on a tab opens its rename box.
    QTest::mouseDClick(frame->TabsTC, Qt::LeftButton, {}, frame->TabsTC->TabClientRect(0).ToQRect().center());
    // Waits up to five seconds, because the box need not be there as soon as the double click
    // returns.
    EXPECT_TRUE(QTest::qWaitFor([&] { return frame->TabsTC->TabEditControl() != nullptr; }, 5000));
}

// An action carries its text number as a negative tag: -19300 stands for text 19300. That lets the
// test compare the shown wording of every action with the language table without a list of its
// own.
TEST_F(EditorFrameTest, EveryTextTheFrameShowsHasItsEnglishWording)
{
    QList<QAction *> actions = frame->actions();
    actions += frame->TabPM->actions();
    // Without this a frame with few or no actions would pass, as the loop would have little to
    // check.
    ASSERT_GT(actions.size(), 50);
    for (QAction *action : actions) {
        if (action->isSeparator())
            continue;
        SCOPED_TRACE(action->objectName().toStdString());
        // Checked before the tag is negated: a tag of 0 would mean that the action was given no
        // text number.
        ASSERT_LT(Tag(action), 0);
        EXPECT_FALSE(LangText(-Tag(action)).isEmpty());
        EXPECT_EQ(action->text(), LangText(-Tag(action)));
    }
    // Texts used outside the actions, such as 428 for the add button's hint and 410 for a new
    // title, are out of the loop's reach and are listed by number.
    for (int textNo : {82, 410, 422, 428, 433, 434, 6640, 6641, 6642})
        EXPECT_FALSE(LangText(textNo).isEmpty()) << textNo;
}
