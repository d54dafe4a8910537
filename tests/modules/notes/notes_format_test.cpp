// The notes window's title format, convert, count and word wrap commands on a real database, and a
// screenshot of the title format submenu.

#include "tests/common/screenshot.h"
#include "tests/modules/notes/notes_form_fixture.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/date_texts.h"
#include "app/widgets/mail_handoff.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "modules/notes/core/note_format_rules.h"
#include "modules/notes/notes_services.h"
#include "ui/richtext/editor/editor_services.h"
#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QScopeGuard>
#include <QTextEdit>

#include <algorithm>
#include <set>

namespace {

// Runs the notes window's title format, colour, convert, print, count, word wrap, zoom and mail
// commands on stored notes. A test stores its notes, opens the window, chooses the notebook and
// the rows, then triggers an action or calls its handler. Results are read back from the database,
// from settings and widgets, or from lambdas put in place of the editors, dialogs and mail. Those
// services and settings are shared by the whole process, so the fixture copies them when it is
// built and puts them back after each test.
class NotesFormatTest : public NotesFormTest
{
protected:
    // googletest calls this even when an ASSERT has left the test body early, so the shared state
    // comes back after a failure too. It is put back before the base class destroys the form: the
    // lambdas of recordConversions and of the print test refer to locals of the test body, which
    // are gone by now.
    void TearDown() override
    {
        NotesServices().CreateTaskFromItem = savedTask;
        NotesServices().CreateToDoFromItem = savedToDo;
        NotesServices().PrintSelected = savedPrint;
        Settings::Notes.WordWrap = savedWrap;
        Settings::Notes.MarginRight = savedMargin;
        Settings::Notes.ShowRuler = savedRuler;
        Settings::MainForm.NotesScalePercent = savedZoom;
        NotesFormTest::TearDown();
    }

    // The title as the database holds it, read on a list of its own.
    QString storedTitleHTML(qint64 ID)
    {
        // The window holds its own copy of the note, so a title changed there but not stored would
        // look right. A new list loaded by ID shows what was really written.
        TNoteList list(db.get(), false);
        list.Load(QString::number(ID));
        const int index = list.IndexOfItem(ID);
        // An ID that Load did not find gives a negative index. The marker text then makes the
        // caller's comparison fail with a readable value instead of indexing the list with -1.
        return index < 0 ? QStringLiteral("<gone>") : list.Items(index)->TitleHTML();
    }
    // Chooses the rows of the notes, the first one focused.
    void selectNotes(const QList<qint64> &IDs)
    {
        // The list must hold at least one ID, as first() below needs an element, and each ID just
        // once: a repeated one selects no further row, and the size check at the end would fail.
        ASSERT_FALSE(IDs.isEmpty());
        // focusNote waits for another noteShown signal. Setting the current row to the row that is
        // already current changes nothing, so that wait could run out. A test that calls
        // selectNotes again with the same first note comes through this branch, which resets the
        // selection and leaves the current row alone.
        if (TNote *focused = form->FocusedNote(); focused && focused->idItem() == IDs.first()) {
            // Already shown: only the other rows go.
            form->NotesVT->selectionModel()->select(form->NotesModel->indexOf(noteNode(IDs.first())),
                                                    QItemSelectionModel::ClearAndSelect |
                                                        QItemSelectionModel::Rows);
        } else {
            ASSERT_NO_FATAL_FAILURE(focusNote(IDs.first()));
        }
        // The other rows are added with Select and not made current, so the first ID keeps the
        // focus. The format tests rely on this, because the check marks follow the focused title.
        for (qint64 id : IDs.mid(1)) {
            TTreeNode *node = noteNode(id);
            ASSERT_NE(node, nullptr);
            form->NotesVT->selectionModel()->select(form->NotesModel->indexOf(node),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        ASSERT_EQ(form->GetSelection(false).split(u',').size(), IDs.size());
    }
    // Every character's style of a tag text.
    static std::vector<TFontStyles> styles(const QString &TagText)
    {
        // The result has one entry for each tag, line by line. It can be empty, and a loop of
        // checks over an empty result passes without checking anything, so a caller that needs a
        // match should test for that first.
        TTagsList list;
        list.SetTagText(TagText);
        std::vector<TFontStyles> out;
        for (int l = 0; l < list.Count(); ++l)
            for (const TTag &tag : list[l])
                out.push_back(tag.Style);
        return out;
    }

    // One conversion as the event or to-do editor received it.
    struct TMade
    {
        // True for CreateTaskFromItem, which the ConvertToAppointment action calls, and false for
        // CreateToDoFromItem, which ConvertToTask calls. The service named after a task is the one
        // that makes events.
        bool Event = false;
        QString TitleHTML;
        QString Text;
        QStringList Files;
        qint64 Source = 0;
        bool Silent = false;
    };
    // Installs both recorders. They keep a reference to Made, so the vector must live as long as a
    // conversion can run. Made is not cleared here: a second call goes on adding to the same
    // vector.
    void recordConversions(std::vector<TMade> &Made)
    {
        const auto record = [&Made](bool Event) {
            return [&Made, Event](TDB &, const QString &TitleHTML, const QString &Text,
                                  TAttachmentList *Files, TQRVLItem *Source, bool Silent) {
                // File names and the source's ID are copied out, so the checks made after the
                // command need neither the attachment list nor the item. A null Source is recorded
                // as 0 and a null Files as no names. The values follow the order of the fields in
                // TMade.
                TMade one{Event, TitleHTML, Text, {}, Source ? Source->idItem() : 0, Silent};
                for (int i = 0; Files && i < Files->Count(); ++i)
                    one.Files << Files->Get(i)->FileName();
                Made.push_back(one);
            };
        };
        NotesServices().CreateTaskFromItem = record(true);
        NotesServices().CreateToDoFromItem = record(false);
    }
    // A file stored on the note.
    void storeFile(qint64 Note, const QString &Name, const QByteArray &Data)
    {
        // The list is bound to the note by its ID, so the note must have been stored before; the
        // value returned by storeNote fits.
        TAttachmentList files(db.get(), Note);
        TAttachment *file = files.AddNew();
        file->SetFileName(Name);
        file->SetData(Data);
        StoreAttachments(files, false);
    }

    // These initializers run when googletest builds the fixture, before SetUp and the test body,
    // so they hold the values from before the test's own changes. A test that changes another
    // shared setting has to add a pair here and in TearDown, or use a scope guard.
    decltype(TNotesServices::CreateTaskFromItem) savedTask = NotesServices().CreateTaskFromItem;
    decltype(TNotesServices::CreateToDoFromItem) savedToDo = NotesServices().CreateToDoFromItem;
    decltype(TNotesServices::PrintSelected) savedPrint = NotesServices().PrintSelected;
    bool savedWrap = Settings::Notes.WordWrap;
    int savedMargin = Settings::Notes.MarginRight;
    bool savedRuler = Settings::Notes.ShowRuler;
    int savedZoom = Settings::MainForm.NotesScalePercent;
};

// Bold is toggled twice over a mixed selection: Alpha starts partly bold and Beta plain. The first
// run must clear bold from both, the second must set it on both from end to end, and Gamma, which
// is not selected, must stay as it was.
TEST_F(NotesFormatTest, StyleEntriesFormatEverySelectedTitleWhole)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"));
    const qint64 b = storeNote(book, QStringLiteral("Beta"));
    const qint64 c = storeNote(book, QStringLiteral("Gamma"));
    {
        // A partly bold title first, so the bold entry must cover every run.
        TNoteList list(db.get(), false);
        list.Load(QString::number(a));
        TNote *note = list.Items(list.IndexOfItem(a));
        note->SetTitleHTML(QStringLiteral("<b>Al</b>pha"));
        note->Store(false);
    }
    // Checks the starting point: the title has to be stored with its partial bold, or the first
    // toggle would have nothing to clear. It is written before the window opens, so the first load
    // already brings it.
    ASSERT_EQ(storedTitleHTML(a), QStringLiteral("<b>Al</b>pha"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));

    // Called directly in place of opening the submenu. It sets the check marks from the focused
    // title, here Alpha, where two bold letters out of five are enough for a checked bold entry.
    form->FormatFontSMIPopup();
    ASSERT_NE(form->FocusedNote(), nullptr);
    ASSERT_TRUE(form->FontBoldMI->isChecked())
        << "the focused title holds bold: " << form->FocusedNote()->TitleHTML().toStdString();
    form->FontBoldMI->trigger(); // checked: clears bold
    for (qint64 id : {a, b})
        for (TFontStyles style : styles(storedTitleHTML(id)))
            EXPECT_FALSE(style.testFlag(fsBold)) << storedTitleHTML(id).toStdString();

    // The marks are read again from the changed title. Bold must be unchecked now, so that the
    // next trigger sets it instead of clearing it.
    form->FormatFontSMIPopup();
    ASSERT_FALSE(form->FontBoldMI->isChecked());
    form->FontBoldMI->trigger();
    // Italic must be added to the bold just set. A command that replaced the style would leave
    // italic alone, and the exact comparison below would fail.
    form->FontItalicMI->trigger();
    for (qint64 id : {a, b}) {
        const auto all = styles(storedTitleHTML(id));
        // Without this check a title with no tags would pass the loop below unseen.
        ASSERT_FALSE(all.empty());
        for (TFontStyles style : all)
            EXPECT_EQ(style, TFontStyles(fsBold | fsItalic)) << storedTitleHTML(id).toStdString();
    }
    EXPECT_EQ(storedTitleHTML(c), QStringLiteral("Gamma")) << "a note outside the selection keeps its title";
    EXPECT_EQ(TagTextToPlainText(storedTitleHTML(a)), QStringLiteral("Alpha"));
}

// The hook stands in for the colour dialog: false means cancelled, true means that Color holds the
// choice. The argument -1 asks for a colour, while a given colour is applied without asking.
TEST_F(NotesFormatTest, ColourEntriesAndACancelledDialog)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));

    int asked = 0;
    form->FormatChooseColorHook = [&](qint32 &) {
        ++asked;
        return false;
    };
    form->SetFontColor(-1);
    form->SetBackColor(-1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(storedTitleHTML(a), QStringLiteral("Alpha")) << "a cancelled dialog changes nothing";

    // The hook only ever offers red, held in the low byte. The background asks for 0x00FFFF
    // directly, so finding that value below shows that the hook was not used for it.
    form->FormatChooseColorHook = [](qint32 &Color) {
        Color = 0x0000FF; // red
        return true;
    };
    form->SetFontColor(-1);
    form->SetBackColor(0x00FFFF);
    TTagsList list;
    list.SetTagText(storedTitleHTML(a));
    // Shows that colouring kept the letters, and makes sure that there is a first line before
    // list[0] is read.
    ASSERT_EQ(list.Text(), QStringLiteral("Alpha"));
    for (const TTag &tag : list[0]) {
        EXPECT_EQ(tag.Color, TColor(0x0000FF));
        EXPECT_EQ(tag.BgColor, TColor(0x00FFFF));
    }
}

// The title holds a tag, an ampersand and quotes as plain characters. They must be escaped when
// the title is wrapped in the link, or the "<b>" would turn into formatting and vanish from the
// text. Parsing the result has to give back the very same characters, none of them bold.
TEST_F(NotesFormatTest, ConvertLinksTheNoteUnderItsTitleAsWritten)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const QString title = QStringLiteral("Plan <b>now\" & \"then\"");
    const qint64 a = storeNote(book, title, 0, {QStringLiteral("first page"), QStringLiteral("second page")});
    storeFile(a, QStringLiteral("plan.txt"), QByteArrayLiteral("the plan"));
    std::vector<TMade> made;
    recordConversions(made);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    // Brings the enabled state up to date with the selection. QAction::trigger does nothing on a
    // disabled action, so a stale state could leave the conversions below without effect.
    form->UpdateFormatCommands();
    ASSERT_TRUE(form->ConvertToSMI->menuAction()->isEnabled());
    QStringList boxes;
    form->FormatMessageHook = [&](const QString &Text, const QString &, unsigned) {
        boxes << Text;
        return 0;
    };

    form->ConvertToAppointment->trigger();
    form->ConvertToTask->trigger();
    // The two triggers ran in this order, so made[0] is the event and made[1] the to-do. The size
    // is asserted first because both are indexed next.
    ASSERT_EQ(made.size(), 2u);
    EXPECT_TRUE(made[0].Event);
    EXPECT_FALSE(made[1].Event);
    const QString link = form->FocusedNote()->Link();
    ASSERT_FALSE(link.isEmpty());
    for (const TMade &one : made) {
        TTagsList parsed;
        parsed.SetTagText(one.TitleHTML);
        EXPECT_EQ(parsed.Text(), title) << one.TitleHTML.toStdString();
        ASSERT_EQ(parsed.Count(), 1);
        for (const TTag &tag : parsed[0]) {
            // Each part of the title must carry the note's link, so no piece of it may stand
            // outside the link.
            EXPECT_EQ(tag.URL, link);
            EXPECT_FALSE(tag.Style.testFlag(fsBold));
        }
        EXPECT_TRUE(one.Text.contains(QStringLiteral("first page")));
        EXPECT_TRUE(one.Text.contains(QStringLiteral("second page")));
        EXPECT_EQ(one.Source, a);
        EXPECT_EQ(one.Files, QStringList{QStringLiteral("plan.txt")});
        EXPECT_FALSE(one.Silent) << "one note opens its editor";
    }
    EXPECT_TRUE(boxes.isEmpty()) << "one note needs no notice";
}

// Three notes chosen at once are handed over one by one with Silent set, and a single notice at
// the end tells how many there were. Only Beta has a file, so a file list carried over from one
// note to the next would show.
TEST_F(NotesFormatTest, SeveralNotesAreConvertedUnseenAndCounted)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"), 0, {QStringLiteral("alpha text")});
    const qint64 b = storeNote(book, QStringLiteral("Beta"), 0, {QStringLiteral("beta text")});
    const qint64 c = storeNote(book, QStringLiteral("Gamma"), 0, {QStringLiteral("gamma text")});
    storeFile(b, QStringLiteral("beta.bin"), QByteArrayLiteral("\x01\x02"));
    std::vector<TMade> made;
    recordConversions(made);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({c, a, b}));
    QStringList boxes;
    form->FormatMessageHook = [&](const QString &Text, const QString &Caption, unsigned) {
        boxes << Text << Caption;
        return 0;
    };
    form->UpdateFormatCommands();
    ASSERT_TRUE(form->ConvertToSMI->menuAction()->isEnabled());
    form->ConvertToTask->trigger();

    ASSERT_EQ(made.size(), 3u);
    std::vector<qint64> sources;
    for (const TMade &one : made) {
        EXPECT_FALSE(one.Event);
        EXPECT_TRUE(one.Silent);
        sources.push_back(one.Source);
        // Each note brings its own text and files, not its neighbours'.
        const QString expectedText = one.Source == a   ? QStringLiteral("alpha text")
                                     : one.Source == b ? QStringLiteral("beta text")
                                                       : QStringLiteral("gamma text");
        EXPECT_TRUE(one.Text.contains(expectedText)) << one.Text.toStdString();
        EXPECT_EQ(one.Files, one.Source == b ? QStringList{QStringLiteral("beta.bin")} : QStringList());
    }
    // Together with the size of 3 above, this shows that each note was converted exactly once.
    EXPECT_EQ(std::set<qint64>(sources.begin(), sources.end()), (std::set<qint64>{a, b, c}));
    std::vector<qint64> selectionOrder;
    for (const QString &id : form->GetSelection(false).split(u','))
        selectionOrder.push_back(id.toLongLong());
    // The notes were chosen as c, a, b, but the order to match is the one GetSelection gives,
    // whatever that is for these rows.
    EXPECT_EQ(sources, selectionOrder) << "in the selection's order";
    // The hook adds two entries for each box, the text and then the caption, so a size of 2 means
    // one notice for all three notes.
    ASSERT_EQ(boxes.size(), 2);
    EXPECT_EQ(boxes[0], LangText(1972) + u'\n' + LangText(1973) + u' ' + ItemCountText(3, 2));
    EXPECT_EQ(boxes[1], LangText(83));
}

// Checks two separate rules: the submenu is enabled for 1 to 20 selected notes, and an entry is
// visible only when its module is on and its service is installed.
TEST_F(NotesFormatTest, ConversionShowsForItsModulesAndTwentyNotesAtMost)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    QList<qint64> ids;
    // The number is padded to two digits, so the titles run from "Note 00" to "Note 20". That is
    // 21 notes, one more than the limit.
    for (int i = 0; i < 21; ++i)
        ids << storeNote(book, QStringLiteral("Note %1").arg(i, 2, 10, QLatin1Char('0')));
    std::vector<TMade> made;
    recordConversions(made);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));

    const struct
    {
        int Selected;
        bool Enabled;
    } counts[] = {{1, true}, {2, true}, {20, true}, {21, false}};
    for (const auto &c : counts) {
        SCOPED_TRACE(c.Selected);
        // Each round begins with ids[0]. The first round focuses it, and the later ones only
        // replace the selected rows around it.
        ASSERT_NO_FATAL_FAILURE(selectNotes(ids.mid(0, c.Selected)));
        form->UpdateCommands();
        EXPECT_EQ(form->ConvertToSMI->menuAction()->isEnabled(), c.Enabled);
    }
    // Twenty-one notes: the command does nothing even when run.
    form->FormatMessageHook = [](const QString &, const QString &, unsigned) { return 0; };
    // Calls the handler itself, since triggering the disabled entry would not reach it. All 21
    // rows are still selected from the last round, so this tests the handler's own limit.
    form->ConvertToTaskExecute();
    EXPECT_TRUE(made.empty());

    const struct
    {
        const char *Name;
        bool Calendar, ToDos, EventService, ToDoService;
        bool EventShown, ToDoShown;
    } shows[] = {
        {"both", true, true, true, true, true, true},
        {"calendar off", false, true, true, true, false, true},
        {"to-dos off", true, false, true, true, true, false},
        {"no event editor", true, true, false, true, false, true},
        {"no to-do editor", true, true, true, false, true, false},
    };
    // A full copy, put back by the guard when the test ends, also after a failed ASSERT. The
    // fixture's TearDown does not cover the module switches.
    const auto savedModules = ModuleEnabled;
    const auto restore = qScopeGuard([savedModules] { ModuleEnabled = savedModules; });
    for (const auto &c : shows) {
        SCOPED_TRACE(c.Name);
        ModuleEnabled[1] = c.Calendar;
        ModuleEnabled[2] = c.ToDos;
        // Puts both services back in each round, because the round before may have emptied one of
        // them.
        recordConversions(made);
        if (!c.EventService)
            NotesServices().CreateTaskFromItem = {};
        if (!c.ToDoService)
            NotesServices().CreateToDoFromItem = {};
        form->UpdateCommands();
        EXPECT_EQ(form->ConvertToAppointment->isVisible(), c.EventShown);
        EXPECT_EQ(form->ConvertToTask->isVisible(), c.ToDoShown);
        // Each row of the table leaves at least one entry visible, so the submenu must stay. It
        // goes only when neither entry is left, as checked after the loop.
        EXPECT_TRUE(form->ConvertToSMI->menuAction()->isVisible());
    }
    ModuleEnabled[1] = false;
    ModuleEnabled[2] = false;
    form->UpdateCommands();
    EXPECT_FALSE(form->ConvertToSMI->menuAction()->isVisible());
}

// The print entry needs a PrintSelected service and, besides that, either the keyboard focus in
// the tree or the rows' menu open. The test takes these conditions away and gives them back in
// turn, with both notes selected throughout.
TEST_F(NotesFormatTest, PrintHandsTheChosenNotesToThePrintDialog)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"));
    const qint64 b = storeNote(book, QStringLiteral("Beta"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));
    QApplication::setActiveWindow(form.get());
    // The focus is asked for again on each try, as a single request may come before the window is
    // active. The wait also lasts until ShowNoteTimer has stopped, so no showing of a note is
    // still due when the entry is checked.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        if (!form->NotesVT->hasFocus())
            form->NotesVT->setFocus();
        return form->NotesVT->hasFocus() && !form->ShowNoteTimer->isActive();
    }));

    // Without the print dialog's route the entry stays disabled.
    NotesServices().PrintSelected = {};
    form->UpdateCommands();
    EXPECT_FALSE(form->Print->isEnabled());
    QStringList printed;
    NotesServices().PrintSelected = [&printed](const QString &IDs) { printed << IDs; };
    form->UpdateCommands();
    ASSERT_TRUE(form->Print->isEnabled());
    form->Print->trigger();
    ASSERT_EQ(printed.size(), 1);
    // Both lists are sorted as text, which need not be number order but is the same on both sides.
    // The order of the printed IDs is therefore left open here.
    QStringList ids = printed[0].split(u',');
    std::sort(ids.begin(), ids.end());
    QStringList expected{QString::number(a), QString::number(b)};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(ids, expected);

    // The tree without the focus: the entry waits.
    form->RichEditFrame1->ActiveEditor()->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->NotesVT->hasFocus(); }));
    form->UpdateCommands();
    EXPECT_FALSE(form->Print->isEnabled());
    // The rows' menu open on the chosen notes offers it.
    form->NotePM->popup(form->NotesVT->viewport()->mapToGlobal(QPoint(10, 10)));
    // popup() returns at once, unlike exec(), so the test can go on while the menu is open, but it
    // must first wait until the menu is really visible.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotePM->isVisible(); }));
    form->UpdateCommands();
    EXPECT_TRUE(form->Print->isEnabled());
    EXPECT_TRUE(form->NotePM->actions().contains(form->Print));
    form->NotePM->hide();
}

// With several notes selected the counts add up all pages of all chosen notes; with one they cover
// the page in the editor. Gamma is left out of the first count and is the whole of the second.
TEST_F(NotesFormatTest, CountsOfTwoNotesCoverAllTheirPages)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a =
        storeNote(book, QStringLiteral("Alpha"), 0, {QStringLiteral("one two"), QStringLiteral("three")});
    const qint64 b = storeNote(book, QStringLiteral("Beta"), 0, {QStringLiteral("four\tfive six")});
    const qint64 c = storeNote(book, QStringLiteral("Gamma"), 0, {QStringLiteral("not counted at all")});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));

    QStringList shown;
    form->FormatMessageHook = [&](const QString &Text, const QString &Caption, unsigned) {
        shown << Text << Caption;
        return 0;
    };
    form->WordsCountExecute();
    ASSERT_EQ(shown.size(), 2);
    // Two words, one word and three words. The tab in "four\tfive six" has to separate words just
    // as a space does, or the sum would be 5.
    EXPECT_EQ(form->FSelWordCount, 6);
    // "one two" 6 + "three" 5 + "four\tfive six" 11 without white space; 7 + 5 + 13 with it.
    EXPECT_EQ(form->FSelCharCount, 22);
    EXPECT_EQ(form->FSelCharCountWithSpaces, 25);
    EXPECT_EQ(shown[0], Notes::CountsText(LangText(520), {6, 22, 25}));
    EXPECT_TRUE(shown[0].contains(u'6')) << shown[0].toStdString();
    EXPECT_EQ(shown[1], LangText(449));

    // One note: the shown page, as the editor counts it.
    ASSERT_NO_FATAL_FAILURE(selectNotes({c}));
    // The hook only appends, so the first box has to be removed before the second is counted.
    shown.clear();
    form->WordsCountExecute();
    ASSERT_EQ(shown.size(), 2);
    // "not counted at all" has 4 words of 3, 7, 2 and 3 letters, which makes 15, and 18 with its
    // three spaces.
    EXPECT_EQ(shown[0], Notes::CountsText(LangText(520), {4, 15, 18}));
}

TEST_F(NotesFormatTest, WordWrapToggleIsStoredAndReachesTheEditor)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"), 0, {QStringLiteral("text")});
    // Set before the window opens, so that it starts out wrapping whatever earlier settings were.
    // TearDown puts all three back.
    Settings::Notes.WordWrap = true;
    Settings::Notes.ShowRuler = false;
    Settings::Notes.MarginRight = 0;
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    QTextEdit *editor = form->RichEditFrame1->ActiveEditor();
    ASSERT_NE(editor, nullptr);
    // Any mode other than NoWrap counts as wrapping, so the test does not depend on which one the
    // editor picks.
    ASSERT_NE(editor->lineWrapMode(), QTextEdit::NoWrap);
    // One trigger has to change three things together: the stored setting, the check mark and the
    // editor that is already open. The second trigger must bring all of them back.
    form->WordWrap->trigger();
    EXPECT_FALSE(Settings::Notes.WordWrap);
    EXPECT_FALSE(form->WordWrap->isChecked());
    EXPECT_EQ(editor->lineWrapMode(), QTextEdit::NoWrap);
    form->WordWrap->trigger();
    EXPECT_TRUE(Settings::Notes.WordWrap);
    EXPECT_TRUE(form->WordWrap->isChecked());
    EXPECT_NE(editor->lineWrapMode(), QTextEdit::NoWrap);
}

TEST_F(NotesFormatTest, ZoomEntriesChangeTheStoredZoomAndTheShownScale)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"), 0, {QStringLiteral("text")});
    Settings::MainForm.NotesScalePercent = 100;
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    TPageView *view = PageViewOf(*form->RichEditFrame1);
    ASSERT_NE(view, nullptr);
    // The scale is the stored percentage as a factor, so 100 gives 1.0.
    ASSERT_DOUBLE_EQ(view->Scale(), 1.0);
    form->ZoomInMI->trigger();
    const int zoomedIn = Settings::MainForm.NotesScalePercent;
    EXPECT_GT(zoomedIn, 100);
    EXPECT_GT(view->Scale(), 1.0);
    // One step in and two steps out must end below 100. Only the direction is checked, so the size
    // of the steps can change without breaking the test.
    form->ZoomOutMI->trigger();
    form->ZoomOutMI->trigger();
    EXPECT_LT(Settings::MainForm.NotesScalePercent, 100);
    EXPECT_LT(view->Scale(), 1.0);
    form->ZoomResetMI->trigger();
    EXPECT_EQ(Settings::MainForm.NotesScalePercent, 100);
    EXPECT_DOUBLE_EQ(view->Scale(), 1.0);
}

// One note sends its title as the subject. Several notes send one message with all their pages in
// the body and an empty subject.
TEST_F(NotesFormatTest, MailCarriesThePagesAndTheTitleOfASingleNote)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"), 0, {QStringLiteral("alpha page")});
    const qint64 b = storeNote(book, QStringLiteral("Beta"), 0, {QStringLiteral("beta page")});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    std::vector<TDesktopMailMessage> sent;
    SetDesktopMailHandler([&](const TDesktopMailMessage &Message) {
        sent.push_back(Message);
        return true;
    });
    // The handler is shared by the process and refers to sent. The guard is declared after the
    // vector, so it is destroyed first and removes the handler while the vector still exists.
    const auto restore = qScopeGuard([] { SetDesktopMailHandler({}); });

    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    form->SendMail->trigger();
    // Beta is named first and takes the focus, so an empty subject below also shows that the
    // focused note's title is not used.
    ASSERT_NO_FATAL_FAILURE(selectNotes({b, a}));
    form->SendMail->trigger();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].Subject, QStringLiteral("Alpha"));
    EXPECT_TRUE(sent[0].Body.contains(QStringLiteral("alpha page"))) << sent[0].Body.toStdString();
    EXPECT_FALSE(sent[0].Body.contains(QStringLiteral("beta page")));
    EXPECT_EQ(sent[1].Subject, QString()) << "several notes go without a subject";
    EXPECT_TRUE(sent[1].Body.contains(QStringLiteral("alpha page")));
    EXPECT_TRUE(sent[1].Body.contains(QStringLiteral("beta page")));
}

TEST_F(NotesFormatTest, TitleFormatSubmenuScreenshot)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("Alpha"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a}));
    // Turns bold on for a plain title, so the picture shows one checked entry beside unchecked
    // ones.
    form->FontBoldMI->trigger();
    form->FormatFontSMI->popup(form->mapToGlobal(QPoint(40, 40)));
    // popup() does not wait for the menu to appear, and a picture taken too early could miss it.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FormatFontSMI->isVisible(); }));
    EXPECT_TRUE(form->FontBoldMI->isChecked());
    EXPECT_FALSE(form->FontItalicMI->isChecked());
    EXPECT_GT(form->FontColorMI->actions().size(), 2);
    qrvltest::saveScreenshot(form->FormatFontSMI, QStringLiteral("notes_title_format_menu"));
    form->FormatFontSMI->close();
}

} // namespace
