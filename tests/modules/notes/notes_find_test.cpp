// Finding and replacing across the notes of the notes window with the shared find dialog, on a
// real database: the match order across notebooks, stepping with the wrap-around question, titles,
// replacing one match and all of them, the page scope, stopping a replace all by closing the
// dialog, and the page texts read on a worker and shared with the search box.

#include "tests/common/screenshot.h"
#include "tests/modules/notes/notes_form_fixture.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "modules/notes/core/note_find_rules.h"
#include "modules/notes/note_find_texts.h"
#include "ui/common/find_dialog.h"
#include "ui/common/search_edit.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QTextCursor>
#include <QThread>

namespace {

// One message the form raised during a run, as the hook in openForm records it. The tests check
// the wording through Text and tell a question from a plain notice by the MB_YESNO bit in Flags.
struct TAsked
{
    QString Text;
    unsigned Flags = 0;
};

// Drives the form through the find dialog and judges runs by three records: the messages asked,
// the scripted answers and the number of finished runs. The dialog is reached through
// NotesFindDialog() and lives on when the form is destroyed, so what one step leaves in it (texts,
// boxes, handler) is still there for the next.
class NotesFindTest : public NotesFormTest
{
protected:
    // Takes the dialog out of use first, then lets the base class tear down, and frees the dialog
    // after that. Settings go last, since some tests write to Settings::Notes.
    void TearDown() override
    {
        if (TFindDialog *dialog = NotesFindDialog()) {
            dialog->hide();
            // A test may have left a handler that captures its own local variables by reference.
            // Those are gone by now, so the handler must not run again while the rest is torn
            // down.
            dialog->FOnFind = nullptr;
        }
        NotesFormTest::TearDown();
        FreeNotesFindDialog();
        ResetSettings();
    }

    // Opens the form and attaches the message hook and the run counter. Both belong to one form
    // object, so a test that resets the form has to call this again. Notes a test wants the form
    // to load from the start are stored before this call.
    void openForm()
    {
        ASSERT_NO_FATAL_FAILURE(open(true));
        // With no scripted answer left, a yes/no question gets IDNO and anything else IDOK. An
        // unexpected wrap question is therefore declined and shows up in the asked list instead of
        // blocking the test.
        form->FindMessageHook = [this](const QString &Text, const QString &, unsigned Flags) {
            asked.push_back({Text, Flags});
            if (answers.empty())
                return int((Flags & MB_YESNO) ? IDNO : IDOK);
            const int answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        // The connection ends with the form that emits the signal, while the counter itself goes
        // on. That is why press compares it with an earlier value and not with a fixed number.
        QObject::connect(form.get(), &TNotesForm::findRunDone, [this] { ++runs; });
    }
    // Opens the dialog on the find (0) or replace (1) tab with the given text, scope and option.
    TFindDialog *dialogFor(int Tab, const QString &Find, int Scope = 0, int Option = 0)
    {
        // The two tabs are opened by the form's own commands, so the form installs its handler as
        // it does for a user. The fields are filled in afterwards, which overrides whatever
        // opening the dialog put there.
        if (Tab == 0)
            form->FindSBClick();
        else
            form->RichEditFrame1ReplaceExecute();
        TFindDialog *dialog = NotesFindDialog();
        dialog->FindCB->setEditText(Find);
        // Scope picks from this array by position: 0 is the widest choice and 3 the one the page
        // tests use. There is no range check, so callers must pass 0 to 3.
        QRadioButton *scopes[] = {dialog->AllRB, dialog->DisplayedRB, dialog->SelectedRB, dialog->SelLeafRB};
        scopes[Scope]->setChecked(true);
        // Option 0 searches titles and pages, 1 pages alone and 2 titles alone, as the table in
        // the first corpus test shows. The whole word and match case boxes are not set here and
        // keep their state from one call to the next.
        QRadioButton *options[] = {dialog->Options0RB, dialog->Options1RB, dialog->Options2RB};
        options[Option]->setChecked(true);
        return dialog;
    }
    // A button press, waiting until the run has answered it.
    bool press(QPushButton *Button)
    {
        // Read before the click, so a run that finishes inside click() is counted as well. The
        // result is false when no run finishes before the wait gives up.
        const int before = runs;
        Button->click();
        return qrvltest::waitUntil([&] { return runs > before; });
    }
    QString shownPageText() const { return form->RichEditFrame1->PlainText(); }
    // The id of the note in the editor frame, which is not always the focused row of the tree.
    // Gives 0 when the frame holds no note.
    qint64 shownNote() const
    {
        return form->RichEditFrame1->Note() ? form->RichEditFrame1->Note()->idItem() : 0;
    }
    qint64 shownPage() const
    {
        return form->RichEditFrame1->CurrentPage() ? form->RichEditFrame1->CurrentPage()->idItem() : 0;
    }
    // Looks the page id up in the database through a list of its own, so the form's objects are
    // neither used nor changed. Index counts from 0; a missing note or an Index past the last page
    // gives 0, which matches no stored page.
    qint64 pageOf(qint64 Note, int Index)
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(Note));
        list.LoadTabs(false);
        return list.Count() == 1 && Index < list.Items(0)->Tabs().Count()
                   ? list.Items(0)->Tabs().Items(Index)->idItem()
                   : 0;
    }
    QString storedPageText(qint64 Note, int Index = 0)
    {
        // A fresh list reads what was really stored, not what the form still holds in memory. A
        // missing note or page gives an empty string, so a comparison with real text fails instead
        // of crashing.
        TNoteList list(db.get(), false);
        list.Load(QString::number(Note));
        list.LoadTabs(false);
        return list.Count() == 1 && Index < list.Items(0)->Tabs().Count()
                   ? list.Items(0)->Tabs().Items(Index)->Text()
                   : QString();
    }
    QString storedTitleHTML(qint64 Note)
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(Note));
        return list.Count() == 1 ? list.Items(0)->TitleHTML() : QString();
    }
    // Sets the status directly in the database. The tests call it before openForm, so the form
    // meets the note as read-only from its first load.
    void makeReadOnly(qint64 Note)
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(Note));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetStatusReadOnly(true);
        list.Items(0)->Store(false);
    }
    // Builds the expected message from the same language text and the same function as the rules
    // module, so the tests check the count and do not depend on the wording of a language.
    static QString replacedText(int Count)
    {
        return Notes::FindReplacedMessage(LangText(Notes::FindReplacedCountText), Count);
    }

    // Grows over the whole test. A test that checks the size for each of several cases has to
    // clear it in between.
    std::vector<TAsked> asked;
    // Used up from the front, one entry for each message of either kind, so a plain notice
    // consumes an answer too.
    std::vector<int> answers;
    int runs = 0;
};

// Two notebooks: "budget" in a title and in pages of both; a note without it is focused.
class NotesFindCorpusTest : public NotesFindTest
{
protected:
    // The order matters: the notes are stored first so that opening the form loads them, then Home
    // is chosen, and Zero is focused last. Zero has no hit and stands before the notes that do, so
    // a forward find meets the matches from the first one on.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NotesFindTest::SetUp());
        home = makeNotebook(QStringLiteral("Home"));
        work = makeNotebook(QStringLiteral("Work"));
        zero = storeNote(home, QStringLiteral("Zero"), 0, {QStringLiteral("nothing to see")});
        // The hits are placed for the stepping tests: "budget" starts at 4 on the first page, at 0
        // on the second, and at both 0 and 29 on the third. The title adds a capitalised one.
        plan = storeNote(home, QStringLiteral("Budget plan"), 0,
                         {QStringLiteral("the budget is tight"), QStringLiteral("budgetary only"),
                          QStringLiteral("budgetary, not a word match; budget is")});
        misc = storeNote(home, QStringLiteral("Misc"), 0, {QStringLiteral("budget again")});
        other = storeNote(work, QStringLiteral("Other"), 0, {QStringLiteral("a budget at work")});
        ASSERT_NO_FATAL_FAILURE(openForm());
        ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
        ASSERT_NO_FATAL_FAILURE(focusNote(zero));
    }
    qint32 home = 0, work = 0;
    qint64 zero = 0, plan = 0, misc = 0, other = 0;
};

TEST_F(NotesFindCorpusTest, MatchesRunByNotebookNoteTitleAndPageAndOptionsNarrowThem)
{
    // The page ids are given by the database, so they are looked up here. In the match pairs the
    // second value is a page id, or -1 for a hit in the title.
    const qint64 p1 = pageOf(plan, 0), p2 = pageOf(plan, 1), p3 = pageOf(plan, 2);
    const qint64 m1 = pageOf(misc, 0), o1 = pageOf(other, 0);
    using M = QList<QPair<qint64, qint64>>;
    // The match list has one entry for each title or page, not for each occurrence: the third page
    // holds "budget" twice and still appears once in the expected lists.
    const struct
    {
        int Option;
        bool WholeWord;
        bool MatchCase;
        M Expected;
    } cases[] = {
        {0, false, false, M{{plan, -1}, {plan, p1}, {plan, p2}, {plan, p3}, {misc, m1}, {other, o1}}},
        {1, false, false, M{{plan, p1}, {plan, p2}, {plan, p3}, {misc, m1}, {other, o1}}},
        {2, false, false, M{{plan, -1}}},
        // Match case leaves the capitalised title out.
        {0, false, true, M{{plan, p1}, {plan, p2}, {plan, p3}, {misc, m1}, {other, o1}}},
        // "budgetary" is no whole word: the page holding only that drops out; the next page
        // still has "budget" on its own.
        {1, true, false, M{{plan, p1}, {plan, p3}, {misc, m1}, {other, o1}}},
    };
    for (const auto &c : cases) {
        TFindDialog *dialog = dialogFor(0, QStringLiteral("budget"), 0, c.Option);
        // Both boxes are set in every case, also to false, because the dialog keeps what the case
        // before left in them.
        dialog->MatchWordCB->setChecked(c.WholeWord);
        dialog->MatchCaseCB->setChecked(c.MatchCase);
        ASSERT_TRUE(press(dialog->FindBtn));
        EXPECT_EQ(form->FindMatches(), c.Expected) << "option " << c.Option << " word " << c.WholeWord;
        // The find moved the focus to its first match. Going back to Zero lets the next case start
        // from the same place.
        ASSERT_NO_FATAL_FAILURE(focusNote(zero));
    }
    // Each case makes one forward press from Zero and has a match ahead, so no run had reason to
    // ask about wrapping or to report that nothing was found.
    EXPECT_TRUE(asked.empty());
}

TEST_F(NotesFindCorpusTest, StepsFromTitleToPagesAcrossNotebooksThenAsksBeforeWrapping)
{
    TFindDialog *dialog = dialogFor(0, QStringLiteral("budget"));
    // The title match shows in the tree: the note's row is focused and the match is pending.
    ASSERT_TRUE(press(dialog->FindBtn));
    ASSERT_NE(form->FocusedNote(), nullptr);
    EXPECT_EQ(form->FocusedNote()->idItem(), plan);
    // FFoundText carries the found word while the match is a title, where no editor selection can
    // show it. The steps below expect it to be empty again once the match lies in a page.
    EXPECT_EQ(dialog->FFoundText, QStringLiteral("budget"));
    // The next step goes on into the note's pages, occurrence by occurrence.
    const struct
    {
        // Expected place after each press. The third page of the plan note comes twice, at 0 and
        // at 29, because stepping goes by occurrence although the match list names the page once.
        qint64 Note;
        qint64 Page;
        int SelectionStart;
    } steps[] = {
        {plan, pageOf(plan, 0), 4},  {plan, pageOf(plan, 1), 0}, {plan, pageOf(plan, 2), 0},
        {plan, pageOf(plan, 2), 29}, {misc, pageOf(misc, 0), 0}, {other, pageOf(other, 0), 2},
    };
    for (const auto &s : steps) {
        ASSERT_TRUE(press(dialog->FindBtn));
        EXPECT_EQ(shownNote(), s.Note);
        EXPECT_EQ(shownPage(), s.Page);
        const QTextCursor cursor = form->RichEditFrame1->ActiveEditor()->textCursor();
        EXPECT_EQ(cursor.selectedText().toLower(), QStringLiteral("budget"));
        // The position tells two hits on the same page apart; note, page and selected word are the
        // same for both.
        EXPECT_EQ(cursor.selectionStart(), s.SelectionStart) << s.Note;
        EXPECT_TRUE(dialog->FFoundText.isEmpty());
    }
    // Six presses went through two notebooks without a question, so moving from Home to Work does
    // not count as wrapping.
    ASSERT_TRUE(asked.empty());
    // Past the last match: asked with the find text; no stays where it is.
    ASSERT_TRUE(press(dialog->FindBtn));
    // No answer was scripted, so the hook replied IDNO. The run still reported that it was done,
    // otherwise press would have failed.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, Notes::FindWrapQuestion(LangText(Notes::FindWrapQuestionText), "budget"));
    EXPECT_TRUE(asked[0].Flags & MB_YESNO);
    EXPECT_EQ(shownNote(), other);
    // Yes starts over at the first match, the title.
    answers = {IDYES};
    ASSERT_TRUE(press(dialog->FindBtn));
    // The second question shows that declining the first one left the position at the last match:
    // the same press asked again instead of moving on.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(form->FocusedNote()->idItem(), plan);
    EXPECT_EQ(dialog->FFoundText, QStringLiteral("budget"));
}

TEST_F(NotesFindCorpusTest, BackWithoutCurrentMatchAsksAtOnceAndStartsFromTheLast)
{
    TFindDialog *dialog = dialogFor(0, QStringLiteral("budget"));
    // The Yes is needed here. With the default No the run would end without going to the last
    // match.
    answers = {IDYES};
    ASSERT_TRUE(press(dialog->FindPrevBtn));
    // Zero stands before the first match, so there is nothing to step back to and the question
    // comes on the first press.
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].Flags & MB_YESNO);
    EXPECT_EQ(shownNote(), other);
    EXPECT_EQ(form->RichEditFrame1->ActiveEditor()->textCursor().selectedText(), QStringLiteral("budget"));
    // Back again: the note before, at its last occurrence.
    ASSERT_TRUE(press(dialog->FindPrevBtn));
    EXPECT_EQ(shownNote(), misc);
    ASSERT_TRUE(press(dialog->FindPrevBtn));
    EXPECT_EQ(shownNote(), plan);
    // Entering the note from behind lands on its last page and there on the later of two hits, at
    // 29 and not at 0.
    EXPECT_EQ(shownPage(), pageOf(plan, 2));
    EXPECT_EQ(form->RichEditFrame1->ActiveEditor()->textCursor().selectionStart(), 29);
    // The two further steps back asked nothing; the one question is still that of the first press.
    EXPECT_EQ(asked.size(), 1u);
}

TEST_F(NotesFindCorpusTest, NothingFoundSaysSo)
{
    TFindDialog *dialog = dialogFor(0, QStringLiteral("zebra"));
    ASSERT_TRUE(press(dialog->FindBtn));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].Text, LangText(Notes::FindNothingFoundText));
    EXPECT_TRUE(form->FindMatches().isEmpty());
    // A run without a match leaves the editor on the note it started from.
    EXPECT_EQ(shownNote(), zero);
}

TEST_F(NotesFindTest, TitleWithTwoHitsIsReplacedPlainAndCountedTwo)
{
    const qint32 book = makeNotebook(QStringLiteral("Pets"));
    const qint64 note = storeNote(book, QStringLiteral("x"), 0, {QStringLiteral("no pet here")});
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(note));
        list.Items(0)->SetTitleHTML(QStringLiteral("<b>cat</b> and Cat"));
        list.Items(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    // Makes sure the bold really reached the database. Without this the later check that it is
    // gone would pass even if it had never been there.
    ASSERT_TRUE(storedTitleHTML(note).contains(QStringLiteral("<b>")));
    TFindDialog *dialog = dialogFor(1, QStringLiteral("cat"), 0, 2);
    dialog->ReplaceCB->setEditText(QStringLiteral("dog"));
    ASSERT_TRUE(press(dialog->ReplaceAllBtn));
    ASSERT_EQ(asked.size(), 1u);
    // Occurrences are counted, not notes: one title with "cat" and "Cat" counts as 2.
    EXPECT_EQ(asked[0].Text, replacedText(2));
    TNoteList list(db.get(), false);
    list.Load(QString::number(note));
    ASSERT_EQ(list.Count(), 1);
    // The replacement goes in exactly as typed. "Cat" becomes "dog", not "Dog".
    EXPECT_EQ(list.Items(0)->Title(), QStringLiteral("dog and dog"));
    EXPECT_FALSE(list.Items(0)->TitleHTML().contains(QStringLiteral("<b>")));
    EXPECT_EQ(storedPageText(note), QStringLiteral("no pet here"));
}

TEST_F(NotesFindTest, ReplaceTakesTheSelectionOnlyWhenItIsTheFindText)
{
    // Both cases start with "Word" selected and search for "word". With match case the selection
    // is no hit, so the press acts as a find; without it the selection is replaced and the find
    // goes on from there.
    const struct
    {
        bool MatchCase;
        const char *AfterFirstPress;
    } cases[] = {
        // The selected "Word" differs in case: it stays, and the next occurrence is selected.
        {true, "Word word"},
        {false, "X word"},
    };
    const qint32 book = makeNotebook(QStringLiteral("Words"));
    const qint64 note = storeNote(book, QStringLiteral("Words"), 0, {QStringLiteral("Word word")});
    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(focusNote(note));
    for (const auto &c : cases) {
        QTextEdit *editor = form->RichEditFrame1->ActiveEditor();
        QTextCursor cursor = editor->textCursor();
        // Replacing the whole document puts the page back to the same text in each case, whatever
        // the case before made of it.
        cursor.select(QTextCursor::Document);
        cursor.insertText(QStringLiteral("Word word"));
        cursor.setPosition(0);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        // Scope 3 with option 1 keeps the run to the page in the editor, so the title "Words",
        // which also contains the find text, stays out of it.
        TFindDialog *dialog = dialogFor(1, QStringLiteral("word"), 3, 1);
        dialog->MatchCaseCB->setChecked(c.MatchCase);
        dialog->ReplaceCB->setEditText(QStringLiteral("X"));
        // The editor kept its selection while the dialog opened.
        cursor.setPosition(0);
        cursor.setPosition(4, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        ASSERT_TRUE(press(dialog->ReplaceBtn));
        EXPECT_EQ(editor->toPlainText(), QString::fromUtf8(c.AfterFirstPress)) << c.MatchCase;
        // The same word is selected in both cases but at different places: at 5 in "Word word",
        // where nothing was replaced, and at 2 in "X word".
        EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("word")) << c.MatchCase;
        dialog->hide();
    }
}

TEST_F(NotesFindTest, PageScopeFindsInAReadOnlyEditorButDoesNotReplaceThere)
{
    const qint32 book = makeNotebook(QStringLiteral("Locked"));
    const qint64 note = storeNote(book, QStringLiteral("Locked"), 0, {QStringLiteral("frozen text")});
    ASSERT_NO_FATAL_FAILURE(makeReadOnly(note));
    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(focusNote(note));
    // Confirms the precondition: the status set in the database has reached the editor. Otherwise
    // the replace case below would prove nothing.
    ASSERT_TRUE(form->RichEditFrame1->ActiveEditor()->isReadOnly());
    // The same text in the same scope gives one match for a find and none for a replace all. The
    // read-only page is left out when the matches are collected, so the user gets the notice that
    // nothing was found.
    const struct
    {
        int Tab;
        bool ReplaceAll;
        int Matches;
    } cases[] = {{0, false, 1}, {1, true, 0}};
    for (const auto &c : cases) {
        // The size check below is meant for one case, so messages of an earlier one must not
        // count.
        asked.clear();
        TFindDialog *dialog = dialogFor(c.Tab, QStringLiteral("frozen"), 3, 1);
        dialog->ReplaceCB->setEditText(QStringLiteral("thawed"));
        ASSERT_TRUE(press(c.ReplaceAll ? dialog->ReplaceAllBtn : dialog->FindBtn));
        EXPECT_EQ(int(form->FindMatches().size()), c.Matches) << c.Tab;
        if (c.Matches == 0) {
            ASSERT_EQ(asked.size(), 1u);
            EXPECT_EQ(asked[0].Text, LangText(Notes::FindNothingFoundText));
        }
        dialog->hide();
    }
    // Read from the database, so a replacement that was stored although the editor is read-only
    // would show here.
    EXPECT_EQ(storedPageText(note), QStringLiteral("frozen text"));
}

TEST_F(NotesFindTest, ReplaceAllSkipsReadOnlyNotesAndCountsWhatItReplaced)
{
    const qint32 book = makeNotebook(QStringLiteral("Taxes"));
    const qint64 open1 = storeNote(book, QStringLiteral("One"), 0, {QStringLiteral("tax and tax")});
    const qint64 locked = storeNote(book, QStringLiteral("Locked"), 0, {QStringLiteral("tax")});
    const qint64 open2 =
        storeNote(book, QStringLiteral("Two"), 0, {QStringLiteral("no"), QStringLiteral("a tax")});
    ASSERT_NO_FATAL_FAILURE(makeReadOnly(locked));
    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    TFindDialog *dialog = dialogFor(1, QStringLiteral("tax"), 0, 1);
    dialog->ReplaceCB->setEditText(QStringLiteral("fee"));
    ASSERT_TRUE(press(dialog->ReplaceAllBtn));
    ASSERT_EQ(asked.size(), 1u);
    // Two hits in the first note and one on the second page of the last make 3. The hit in the
    // locked note is neither replaced nor counted.
    EXPECT_EQ(asked[0].Text, replacedText(3));
    EXPECT_EQ(storedPageText(open1), QStringLiteral("fee and fee"));
    EXPECT_EQ(storedPageText(open2, 1), QStringLiteral("a fee"));
    EXPECT_EQ(storedPageText(locked), QStringLiteral("tax"));
}

TEST_F(NotesFindTest, ClosingTheDialogStopsReplaceAllAndItReportsWhatItDid)
{
    const qint32 book = makeNotebook(QStringLiteral("Many"));
    std::vector<qint64> notes;
    for (int i = 0; i < 4; ++i)
        notes.push_back(storeNote(book, QStringLiteral("Note %1").arg(i), 0, {QStringLiteral("old old")}));
    // A note without a hit is focused, so the run has to bring up another note before it can
    // replace anything. That is what raises the noteShown signal used below.
    const qint64 start = storeNote(book, QStringLiteral("Start"), 0, {QStringLiteral("nothing")});
    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(focusNote(start));
    TFindDialog *dialog = dialogFor(1, QStringLiteral("old"), 0, 1);
    dialog->ReplaceCB->setEditText(QStringLiteral("new"));
    // The user closes the dialog while the first note is being worked on.
    const auto closer = QObject::connect(
        form.get(), &TNotesForm::noteShown, dialog, [dialog] { dialog->hide(); }, Qt::QueuedConnection);
    ASSERT_TRUE(press(dialog->ReplaceAllBtn));
    QObject::disconnect(closer);
    ASSERT_EQ(asked.size(), 1u);
    // The note in work is finished, with both hits of "old old" replaced, and the run then stops
    // before the next. The report therefore says 2, neither 1 nor the full 8.
    EXPECT_EQ(asked[0].Text, replacedText(2));
    int changed = 0;
    for (qint64 id : notes)
        changed += storedPageText(id) == QStringLiteral("new new") ? 1 : 0;
    // Checks that exactly one note changed without saying which, so the test does not depend on
    // the order of the notes.
    EXPECT_EQ(changed, 1);
}

TEST_F(NotesFindTest, PageTextsAreReadOnAWorkerAndReadAgainAfterAChange)
{
    const qint32 book = makeNotebook(QStringLiteral("Texts"));
    const qint64 note = storeNote(book, QStringLiteral("Plain"), 0, {QStringLiteral("first words")});
    // Used on its own, without a form, so nothing but this test calls Load and Drop.
    TNoteFindTextsLoader loader(db.get());
    int ready = 0;
    QObject::connect(&loader, &TNoteFindTextsLoader::Ready, [&] { ++ready; });
    loader.Load();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return ready == 1; }));
    ASSERT_TRUE(loader.Loaded());
    // Compared with the thread of the test, which shows that the read did not run on the thread
    // that asked for it.
    EXPECT_NE(loader.Texts()->LoadedOn, QThread::currentThreadId());
    ASSERT_TRUE(loader.Texts()->Pages.contains(note));
    // Pages maps a note id to the note's page texts. Each entry has the upper-cased text beside
    // the original one, here "FIRST WORDS" for "first words".
    EXPECT_EQ(loader.Texts()->Pages[note].at(0).Upper, QStringLiteral("FIRST WORDS"));
    // A drop while a read runs: that read's result never arrives; the next one has the change.
    TNoteList list(db.get(), false);
    list.Load(QString::number(note));
    list.LoadTabs(false);
    // This list writes to the database behind the loader's back, so the loader has to be told by
    // Drop that its texts are out of date.
    list.Items(0)->Tabs().Items(0)->SetText(QStringLiteral("second words"));
    list.Items(0)->Tabs().Items(0)->Store(false);
    loader.Drop();
    loader.Load();
    loader.Drop();
    // Neither the old texts nor the read just started may count as loaded after a drop.
    EXPECT_FALSE(loader.Loaded());
    loader.Load();
    // Load was called three times, but the dropped read gives no Ready signal, so the count goes
    // from 1 to 2.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return ready == 2; }));
    EXPECT_EQ(loader.Texts()->Pages[note].at(0).Text, QStringLiteral("second words"));
}

TEST_F(NotesFindTest, SearchBoxMatchesPagesFromTheSharedTextsAndSeesChangedPages)
{
    const qint32 book = makeNotebook(QStringLiteral("Box"));
    const qint64 hit = storeNote(book, QStringLiteral("Hit"), 0, {QStringLiteral("zucchini soup")});
    storeNote(book, QStringLiteral("Miss"), 0, {QStringLiteral("bread")});
    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    Settings::Notes.FindField = 0;
    // Types into the search box and waits for the tree. Both conditions are needed: a tree rebuilt
    // without the page texts could still lack the notes that match by page, and loaded texts alone
    // do not mean that the tree was rebuilt.
    const auto search = [&](const QString &Text) {
        const int before = rebuilds;
        form->FindCB->setText(Text);
        emit form->FindCB->Change();
        return qrvltest::waitUntil([&] { return rebuilds > before && form->FindTextsLoaded(); });
    };
    ASSERT_TRUE(search(QStringLiteral("zucchini")));
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Hit")});
    // Another connection changes the page: the reload's merge drops the texts, the next search
    // reads them again.
    const int mergesBefore = merges;
    {
        // The change goes through a connection of its own, so the form cannot know of it from its
        // own work and depends on the event handed to it below.
        auto other = CloneDBConnection(*db);
        TNoteList list(other.get(), false);
        list.Load(QString::number(hit));
        list.LoadTabs(false);
        list.Items(0)->Tabs().Items(0)->SetText(QStringLiteral("pumpkin soup"));
        // As the editors store: the note with its pages, so the note's change stamp moves.
        list.Store(false);
    }
    // Called directly with the table name, so the test does not have to wait for the database to
    // announce the change.
    form->HandleNotesDBEvent(QStringLiteral("NOTE"));
    // The merge has to be complete before the next search. A search started earlier could still
    // use the texts with "zucchini" in them.
    ASSERT_TRUE(waitMerges(mergesBefore + 1));
    ASSERT_TRUE(search(QStringLiteral("pumpkin")));
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Hit")});
}

// Words just typed into the shown page count at once, before the database's change event
// brings them back, also when the page was stored before the search began: the search box and
// the find run both see them.
TEST_F(NotesFindTest, WordsJustTypedIntoThePageAreFoundAtOnce)
{
    const qint32 book = makeNotebook(QStringLiteral("Typed"));
    const qint64 typed = storeNote(book, QStringLiteral("Typed"), 0, {QStringLiteral("nothing yet")});
    storeNote(book, QStringLiteral("Other"), 0, {QStringLiteral("bread")});
    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(focusNote(typed));
    Settings::Notes.FindField = 0;
    // The texts are read before the typing: a find that goes to the other note.
    TFindDialog *dialog = dialogFor(0, QStringLiteral("bread"), 0, 1);
    ASSERT_TRUE(press(dialog->FindBtn));
    // The point of the test rests on this: the texts in memory are from before the typing, so the
    // new words must reach the search in some other way.
    ASSERT_TRUE(form->FindTextsLoaded());
    dialog->hide();
    // The find moved to the other note, and showing a note can be delayed by this timer. Waiting
    // first keeps a late show from replacing the note focused next.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->ShowNoteTimer->isActive(); }));
    ASSERT_NO_FATAL_FAILURE(focusNote(typed));
    // The right note must be in the frame before its editor is fetched, otherwise the keys would
    // go into the page of the other note.
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return !form->ShowNoteTimer->isActive() && shownNote() == typed; }));

    QTextEdit *page = form->RichEditFrame1->ActiveEditor();
    // With the cursor at the end the typed words are added to the text, and the leading space
    // keeps "marmalade" a word of its own.
    QTextCursor end = page->textCursor();
    end.movePosition(QTextCursor::End);
    page->setTextCursor(end);
    QTest::keyClicks(page, QStringLiteral(" marmalade"));
    // Stored already, as leaving the page for the dialog may do: the search still sees it.
    form->RichEditFrame1->SaveNote();
    dialog = dialogFor(0, QStringLiteral("marmalade"), 0, 1);
    ASSERT_TRUE(press(dialog->FindBtn));
    // No change event is passed to the form in between, so the hit cannot come from a reload.
    EXPECT_EQ(form->FindMatches(), (QList<QPair<qint64, qint64>>{{typed, pageOf(typed, 0)}}));
    dialog->hide();

    // The second round repeats this for the search box, again after texts have been loaded and
    // without a change event.
    QTest::keyClicks(page, QStringLiteral(" and toast"));
    form->RichEditFrame1->SaveNote();
    const int rebuiltBefore = rebuilds;
    form->FindCB->setText(QStringLiteral("toast"));
    emit form->FindCB->Change();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > rebuiltBefore && form->FindTextsLoaded(); }));
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Typed")});
}

TEST_F(NotesFindCorpusTest, AGoneWindowLeavesTheDialogWithoutItsHandler)
{
    TFindDialog *dialog = dialogFor(0, QStringLiteral("budget"));
    ASSERT_TRUE(bool(dialog->FOnFind));
    // Another handler in place (an editor took the dialog): the window leaves it alone.
    bool otherRan = false;
    dialog->FOnFind = [&otherRan](TFindDialog &) { otherRan = true; };
    // Opening the dialog from the window puts the window's own handler back in place of the other
    // one, but runs neither. The form that is destroyed next is therefore the owner of the
    // handler.
    form->FindSBClick();
    ASSERT_FALSE(otherRan);
    form.reset();
    // A handler left behind would point into the destroyed form, and the dialog outlives it.
    EXPECT_FALSE(bool(dialog->FOnFind));
    // The buttons do nothing now, and reach no freed window.
    dialog->FindBtn->click();
    // Loading threads of the old form must have ended before another one is opened.
    ASSERT_TRUE(WaitViewLoadThreadsIdle(20000));

    ASSERT_NO_FATAL_FAILURE(openForm());
    // This time the foreign handler is still in place when the form goes. The window must
    // recognise that it is not its own and leave it, which the click below shows by running it.
    dialog->FOnFind = [&otherRan](TFindDialog &) { otherRan = true; };
    form.reset();
    dialog->FindBtn->click();
    EXPECT_TRUE(otherRan);
}

TEST_F(NotesFindCorpusTest, HidingTheWindowHidesItsDialogAndAFindAfterShowingWorks)
{
    TFindDialog *dialog = dialogFor(0, QStringLiteral("budget"));
    ASSERT_TRUE(press(dialog->FindBtn));
    ASSERT_TRUE(dialog->isVisible());
    // Hides the window without destroying it, so the same form and the same dialog are used again
    // after show().
    form->hide();
    EXPECT_FALSE(dialog->isVisible());
    form->show();
    // The first find left the focus on the plan note. Starting again from Zero puts the title
    // match ahead of the search.
    ASSERT_NO_FATAL_FAILURE(focusNote(zero));
    dialog = dialogFor(0, QStringLiteral("budget"), 0, 2);
    ASSERT_TRUE(press(dialog->FindBtn));
    // Titles alone are searched the second time, so one match is expected. The list of the earlier
    // run, with its page matches, must have been replaced.
    EXPECT_EQ(form->FindMatches(), (QList<QPair<qint64, qint64>>{{plan, -1}}));
}

// The progress window of the main thread's status, as the run opens and closes it.
struct TFindStatusLog
{
    // One entry for each time a window was shown, made of the title and the text of the status
    // with a bar between them.
    QStringList Shown;
    int Closed = 0;
};
// Writes into a log owned by the test, because the window itself is destroyed when the status
// closes and could not be asked afterwards.
class TFakeFindStatusWindow : public IStatusWindow
{
public:
    explicit TFakeFindStatusWindow(TFindStatusLog &Log) : m_log(Log) {}
    // Destruction is what counts as closing, so a window that is kept alive after the run shows up
    // as a difference between the two log values.
    ~TFakeFindStatusWindow() override { ++m_log.Closed; }
    void ShowFor(TStatus &Status, bool) override { m_log.Shown << Status.Title + u'|' + Status.Text(); }
    void SetText(const QString &) override {}
    void SetBarPosition(int) override {}
    void SetBarRange(int) override {}
    bool IsVisible() const override { return true; }

private:
    // Held by reference, so the log has to outlive every window made with it.
    TFindStatusLog &m_log;
};

TEST_F(NotesFindTest, MoreThan250NotesShowTheProgressStatusUntilTheyAreOrdered)
{
    const qint32 book = makeNotebook(QStringLiteral("Big"));
    // The two sides of the limit: 250 notes show no status, 251 show one.
    const struct
    {
        int Notes;
        int Shown;
    } cases[] = {{250, 0}, {251, 1}};
    TFindStatusLog log;
    StatusWindowFactory = [&log] { return std::make_unique<TFakeFindStatusWindow>(log); };
    // The factory is global and captures the local log by reference. The guard is declared after
    // the log, so it runs first when the test ends, also when a failed ASSERT leaves early.
    const auto restore = qScopeGuard([] { StatusWindowFactory = nullptr; });
    // Kept across the cases: the first stores 250 notes, the second adds just one to them.
    int stored = 0;
    for (const auto &c : cases) {
        TNoteList notes(db.get(), false);
        for (; stored < c.Notes; ++stored) {
            TNote *note = notes.AddNew();
            note->SetidTree(book);
            note->SetTitle(QStringLiteral("Note %1").arg(stored));
        }
        notes.Store(false);
        // Each case needs a new form, because a form that has already loaded and ordered its notes
        // would show no status even above the limit.
        form.reset();
        ASSERT_TRUE(WaitViewLoadThreadsIdle(20000));
        merges = 0;
        ASSERT_NO_FATAL_FAILURE(openForm());
        // Clears what opening the form may have logged, so the counts below belong to the find
        // alone.
        log = {};
        ASSERT_EQ(form->Notes().Count(), c.Notes);
        // With 251 notes numbered from 0, "Note 7" matches 11 titles: 7 and 70 to 79. The second
        // press below therefore has another match to go to and need not ask about wrapping.
        TFindDialog *dialog = dialogFor(0, QStringLiteral("Note 7"), 0, 2);
        ASSERT_TRUE(press(dialog->FindBtn));
        EXPECT_EQ(log.Shown.size(), c.Shown) << c.Notes;
        // Every window shown has been destroyed by the time the run reports that it is done.
        EXPECT_EQ(log.Closed, c.Shown) << c.Notes;
        if (c.Shown > 0)
            EXPECT_EQ(log.Shown.value(0),
                      LangText(Notes::FindProgressCaptionText) + u'|' + LangText(Notes::FindProgressText));
        // Loaded and ordered once: the next press shows no status.
        log = {};
        ASSERT_TRUE(press(dialog->FindBtn));
        EXPECT_TRUE(log.Shown.isEmpty()) << c.Notes;
        dialog->hide();
    }
}

// A note two levels deep is found where it stands: under its parent in its notebook, whatever
// the tree showed before, and finding stores no parent and no order.
TEST_F(NotesFindTest, AFoundSubNoteIsSelectedUnderItsParentAndNoParentOrOrderIsStored)
{
    const qint32 home = makeNotebook(QStringLiteral("Home"));
    const qint32 work = makeNotebook(QStringLiteral("Work"));
    const qint64 zero = storeNote(home, QStringLiteral("Zero"), 0, {QStringLiteral("nothing")});
    const qint64 top = storeNote(work, QStringLiteral("Top"), 0, {QStringLiteral("top text")});
    const qint64 side = storeNote(work, QStringLiteral("Side"), 0, {QStringLiteral("side text")});
    const qint64 middle = storeNote(work, QStringLiteral("Middle"), top, {QStringLiteral("middle text")});
    const qint64 deep =
        storeNote(work, QStringLiteral("Deep"), middle, {QStringLiteral("the needle is here")});
    {
        // Orders of their own, and the one favourite the favourites filter shows.
        TNoteList list(db.get(), false);
        list.LoadAll();
        // Side gets 0 and Top gets 1, so the order differs from the one in which they were stored.
        // An order rewritten by the find would show in the comparison.
        const QHash<qint64, int> order{{zero, 0}, {top, 1}, {side, 0}, {middle, 0}, {deep, 0}};
        for (int i = 0; i < list.Count(); ++i) {
            list.Items(i)->SetIndex(order.value(list.Items(i)->idItem()));
            list.Items(i)->SetFavorite(list.Items(i)->idItem() == zero);
        }
        list.Store(false);
    }
    // Parent and order of every note as the database holds them.
    const auto stored = [this] {
        TNoteList list(db.get(), false);
        list.LoadAll();
        QMap<qint64, QPair<qint64, int>> shape;
        for (int i = 0; i < list.Count(); ++i)
            shape.insert(list.Items(i)->idItem(), {list.Items(i)->idParent(), list.Items(i)->Index()});
        return shape;
    };
    const QMap<qint64, QPair<qint64, int>> before = stored();
    // Checks that the nesting was stored as meant, so the tests of the parents below start from a
    // true tree: Top, then Middle, then Deep.
    ASSERT_EQ(before.value(deep).first, middle);

    ASSERT_NO_FATAL_FAILURE(openForm());
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(home));
    ASSERT_NO_FATAL_FAILURE(focusNote(zero));
    // The find starts from another note each time: one the tree shows. The lately viewed notes
    // come first, while the deep note was never viewed; once viewed it stands in their flat list.
    const struct
    {
        const char *Name;
        QAction *Filter; // none: the notes of the chosen notebook
        qint32 Notebook;
        qint64 From;
        bool FilterStays; // the filter lists the note among its parents
    } cases[] = {
        {"viewed lately", form->FilterViewed, home, zero, false},
        {"other notebook", nullptr, home, zero, false},
        {"own notebook", nullptr, work, side, false},
        {"all notes", form->FilterAll, home, zero, true},
        {"favourites", form->FilterFavorite, home, zero, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NO_FATAL_FAILURE(chooseNotebook(c.Notebook));
        if (c.Filter) {
            // Taken before the filter is switched, so the wait ends with a rebuild made after the
            // switch and not with an earlier one.
            const int rebuilt = rebuilds;
            form->FilterExecute(c.Filter);
            ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > rebuilt && !form->Loading(); }));
        }
        ASSERT_NO_FATAL_FAILURE(focusNote(c.From));
        TFindDialog *dialog = dialogFor(0, QStringLiteral("needle"), 0, 1);
        ASSERT_TRUE(press(dialog->FindBtn));
        ASSERT_NE(form->FocusedNote(), nullptr);
        EXPECT_EQ(form->FocusedNote()->idItem(), deep);
        EXPECT_EQ(form->RichEditFrame1->ActiveEditor()->textCursor().selectedText(),
                  QStringLiteral("needle"));
        // Walks up from the row of the found note in the tree as it is shown. The note object
        // alone would not tell whether the tree lists it under its parents or in a flat list.
        const TTreeNode *row = noteNode(deep);
        ASSERT_NE(row, nullptr);
        const TNote *parent = TNotesForm::NodeNote(row->parent);
        ASSERT_NE(parent, nullptr) << "the found note stands at the top of the tree";
        EXPECT_EQ(parent->idItem(), middle);
        const TNote *grandParent = TNotesForm::NodeNote(row->parent->parent);
        ASSERT_NE(grandParent, nullptr);
        EXPECT_EQ(grandParent->idItem(), top);
        // A filter that does not show the note among its parents has to be switched off to reach
        // it, while "all notes" can stay on.
        if (c.Filter)
            EXPECT_EQ(c.Filter->isChecked(), c.FilterStays);
        dialog->hide();
        // Whatever the window stores when it is left stores no move either.
        form->SaveData();
        // Compared in each case, so a failure names the filter that caused the change through the
        // trace set above.
        EXPECT_EQ(stored(), before);
    }
    EXPECT_TRUE(asked.empty());
}

// ---- pictures

QImage dialogOverForm(QWidget *Form, QWidget *Dialog)
{
    QImage shot = Form->grab().toImage();
    const QImage box = Dialog->grab().toImage();
    QPainter painter(&shot);
    painter.drawImage(QPoint(shot.width() - box.width() - 20, shot.height() - box.height() - 20), box);
    return shot;
}

TEST_F(NotesFindCorpusTest, ScreenshotsOfTheDialogOverPageAndTitleMatches)
{
    TFindDialog *dialog = dialogFor(0, QStringLiteral("budget"));
    ASSERT_TRUE(press(dialog->FindBtn));
    ASSERT_EQ(form->FocusedNote()->idItem(), plan);
    ASSERT_FALSE(dialog->FFoundText.isEmpty());
    // The row marks the word in the title; no other row does.
    EXPECT_EQ(form->PendingTitleMatch(plan), QStringLiteral("budget"));
    EXPECT_TRUE(form->PendingTitleMatch(misc).isEmpty());
    // The picture is put on a label because the screenshot helper is given a widget. Fixing the
    // label to the size of the pixmap keeps the picture from being cut or padded.
    QLabel titleShot;
    titleShot.setPixmap(QPixmap::fromImage(dialogOverForm(form.get(), dialog)));
    titleShot.setFixedSize(titleShot.pixmap().size());
    qrvltest::saveScreenshot(&titleShot, QStringLiteral("notes_find_title_match"));

    ASSERT_TRUE(press(dialog->FindBtn));
    ASSERT_EQ(form->RichEditFrame1->ActiveEditor()->textCursor().selectedText(), QStringLiteral("budget"));
    // The mark in the tree and the selection in the page exclude each other: once the match is in
    // the page, the row must not go on marking the title.
    EXPECT_TRUE(form->PendingTitleMatch(plan).isEmpty()) << "the match moved into the page";
    QLabel pageShot;
    pageShot.setPixmap(QPixmap::fromImage(dialogOverForm(form.get(), dialog)));
    pageShot.setFixedSize(pageShot.pixmap().size());
    qrvltest::saveScreenshot(&pageShot, QStringLiteral("notes_find_page_match"));
}

} // namespace
