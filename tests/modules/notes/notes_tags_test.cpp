// The tags of notes in the notes window on a real database: the submenu's checks and entries,
// picked tags replacing the selection's, and tags typed in the title.

#include "tests/modules/notes/notes_form_fixture.h"

#include "modules/notes/core/note_tag_rules.h"
#include "modules/notes/notes_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/editor_services.h"

#include <QAction>
#include <QMenu>

namespace {

// Runs the tag commands of the notes window on a selection of several notes and reads the result
// back from the database. No dialog is opened: functions set on the form or in the global
// NotesServices answer in its place, and the form's own are asked first. TagsMIPopup prepares the
// submenu, so it has to run before an entry is looked up or its enabled state is read. The global
// functions are saved and put back around each test.
class NotesTagsTest : public NotesFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(NotesFormTest::SetUp());
        m_savedKnown = EditorFrameServices().KnownTagNames;
        // Two fixed names, so that the submenu's tag entries don't depend on which tags are known
        // elsewhere.
        EditorFrameServices().KnownTagNames = [] {
            return QStringList{QStringLiteral("A"), QStringLiteral("B")};
        };
    }
    void TearDown() override
    {
        // Put back because the services outlive the test, and some of the functions set by tests
        // refer to local variables.
        EditorFrameServices().KnownTagNames = m_savedKnown;
        NotesServices().NewTag = m_savedNewTag;
        NotesServices().ChooseTags = m_savedChooseTags;
        NotesFormTest::TearDown();
    }
    void setTags(qint64 ID, const QString &Tags)
    {
        // Writes past the form, so the tests call it before open().
        TNoteList list(db.get(), false);
        list.Load(QString::number(ID));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetTags(Tags);
        list.Store(false);
    }
    QString storedTags(qint64 ID)
    {
        TNoteList list(db.get(), false);
        list.Load(QString::number(ID));
        // A function that returns a value can't use ASSERT. The marker keeps a lost note apart
        // from one without tags, which gives an empty string.
        return list.Count() == 1 ? list.Items(0)->Tags() : QStringLiteral("<missing>");
    }
    // Focuses the first note and adds the others to the selection.
    void selectNotes(const QList<qint64> &IDs)
    {
        // The order matters: the first note gets the focus, and the picker's preset and tags typed
        // in the title go by the focused note. The list must not be empty.
        ASSERT_NO_FATAL_FAILURE(focusNote(IDs.first()));
        for (qint64 id : IDs.mid(1)) {
            TTreeNode *node = noteNode(id);
            ASSERT_NE(node, nullptr);
            // Select without Clear adds the row to the selection; the focus stays on the first
            // note.
            form->NotesVT->selectionModel()->select(form->NotesModel->indexOf(node),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
    }
    QAction *tagEntry(const QString &Tag)
    {
        for (QAction *action : form->TagsMI->actions())
            if (action->isCheckable() && action->text() == Tag)
                return action;
        return nullptr;
    }

    std::function<QStringList()> m_savedKnown;
    // These initialisers run when the test object is built, before SetUp and the test body, so
    // they hold the functions from before the test.
    decltype(TNotesServices::NewTag) m_savedNewTag = NotesServices().NewTag;
    decltype(TNotesServices::ChooseTags) m_savedChooseTags = NotesServices().ChooseTags;
};

TEST_F(NotesTagsTest, EntryCheckedOnlyWhenEveryChosenNoteCarriesItAndAddsToAll)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("one"));
    const qint64 b = storeNote(book, QStringLiteral("two"));
    const qint64 c = storeNote(book, QStringLiteral("three"));
    // Tag A is on one of the three notes and B on all of them, so only B may be checked.
    setTags(a, QStringLiteral("A, B"));
    setTags(b, QStringLiteral("B"));
    setTags(c, QStringLiteral("B"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b, c}));

    form->TagsMIPopup();
    QAction *entryA = tagEntry(QStringLiteral("A"));
    QAction *entryB = tagEntry(QStringLiteral("B"));
    ASSERT_NE(entryA, nullptr);
    ASSERT_NE(entryB, nullptr);
    EXPECT_FALSE(entryA->isChecked());
    EXPECT_TRUE(entryB->isChecked());
    EXPECT_TRUE(form->TagsRemoveAllMI->isEnabled());

    // An unchecked entry adds its tag to the notes that lack it; the first note has A already.
    entryA->trigger();
    for (qint64 id : {a, b, c})
        EXPECT_TRUE(Notes::NoteTagNames(storedTags(id)).contains(QStringLiteral("A"))) << id;

    // Checked now on every note: the entry takes B off all of them.
    form->TagsMIPopup();
    // Looked up again, as the popup may have replaced the entries.
    entryB = tagEntry(QStringLiteral("B"));
    ASSERT_NE(entryB, nullptr);
    ASSERT_TRUE(entryB->isChecked());
    entryB->trigger();
    for (qint64 id : {a, b, c})
        EXPECT_EQ(storedTags(id), QStringLiteral("A")) << id;

    form->TagsRemoveAllMIClick();
    for (qint64 id : {a, b, c})
        EXPECT_EQ(storedTags(id), QString()) << id;
}

TEST_F(NotesTagsTest, PickedTagsReplaceThoseOfEveryChosenNote)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("one"));
    const qint64 b = storeNote(book, QStringLiteral("two"));
    const qint64 other = storeNote(book, QStringLiteral("left alone"));
    setTags(a, QStringLiteral("red, blue"));
    setTags(b, QStringLiteral("green"));
    setTags(other, QStringLiteral("green"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));

    form->TagsMIPopup();
    // Neither the form nor the module's services offer a picker at this point.
    EXPECT_FALSE(form->TagsEditMI->isEnabled()) << "no picker, no entry";
    QStringList preset;
    // The list goes in as the preset and comes out as the choice; returning true accepts it.
    form->TagsChooseHook = [&preset](const QPoint &, QStringList &Tags) {
        preset = Tags;
        Tags = {QStringLiteral("blue"), QStringLiteral("yellow")};
        return true;
    };
    // The enabled state is worked out when the submenu pops up, so setting the hook alone doesn't
    // change it.
    form->TagsMIPopup();
    EXPECT_TRUE(form->TagsEditMI->isEnabled());
    form->TagsEditMIClick();
    // The preset holds the tags of the focused note only; "green" from the second note isn't in
    // it.
    EXPECT_EQ(preset, (QStringList{QStringLiteral("red"), QStringLiteral("blue")}));
    EXPECT_EQ(storedTags(a), QStringLiteral("blue, yellow"));
    // The choice replaces the old tags and isn't merged with them: "green" is gone.
    EXPECT_EQ(storedTags(b), QStringLiteral("blue, yellow"));
    EXPECT_EQ(storedTags(other), QStringLiteral("green"));

    // A cancelled picker changes nothing.
    form->TagsChooseHook = [](const QPoint &, QStringList &Tags) {
        // The list is emptied on purpose: if the returned false were ignored, the notes would lose
        // their tags.
        Tags.clear();
        return false;
    };
    form->TagsEditMIClick();
    EXPECT_EQ(storedTags(a), QStringLiteral("blue, yellow"));

    form->TagsAddHook = [](QString &Name) {
        // The blanks around the name have to be trimmed. Unlike the picker, a new tag is added
        // behind those already there.
        Name = QStringLiteral(" fresh ");
        return true;
    };
    form->TagsAddMIClick();
    EXPECT_EQ(storedTags(a), QStringLiteral("blue, yellow, fresh"));
    EXPECT_EQ(storedTags(b), QStringLiteral("blue, yellow, fresh"));
    EXPECT_EQ(storedTags(other), QStringLiteral("green"));
}

TEST_F(NotesTagsTest, WithoutSeamsTheModulesTagDialogsOpen)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("one"));
    const qint64 b = storeNote(book, QStringLiteral("two"));
    setTags(a, QStringLiteral("red"));
    NotesServices().NewTag = {};
    NotesServices().ChooseTags = {};
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));
    // With a function set on the form, the services wouldn't be asked and the cases below would
    // prove nothing.
    ASSERT_FALSE(form->TagsAddHook);
    ASSERT_FALSE(form->TagsChooseHook);

    // All four combinations, to show that each entry depends on its own service and not on the
    // other.
    const struct
    {
        const char *Name;
        bool NewTag, ChooseTags;
    } cases[] = {{"neither", false, false},
                 {"new tag only", true, false},
                 {"picker only", false, true},
                 {"both", true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // An empty function stands for a missing dialog and gives the conditional the type the
        // lambda converts to.
        NotesServices().NewTag =
            c.NewTag ? [](QString &) { return false; } : decltype(TNotesServices::NewTag)();
        NotesServices().ChooseTags = c.ChooseTags ? [](const QPoint &, QStringList &) { return false; }
                                                  : decltype(TNotesServices::ChooseTags)();
        form->TagsMIPopup();
        EXPECT_EQ(form->TagsAddMI->isEnabled(), c.NewTag);
        EXPECT_EQ(form->TagsEditMI->isEnabled(), c.ChooseTags);
    }

    QStringList preset;
    NotesServices().ChooseTags = [&preset](const QPoint &, QStringList &Tags) {
        preset = Tags;
        Tags = {QStringLiteral("blue")};
        return true;
    };
    // Works without another popup because the last case, "both", left the entry enabled; trigger()
    // does nothing on a disabled action.
    form->TagsEditMI->trigger();
    EXPECT_EQ(preset, QStringList{QStringLiteral("red")});
    EXPECT_EQ(storedTags(a), QStringLiteral("blue"));
    EXPECT_EQ(storedTags(b), QStringLiteral("blue"));

    NotesServices().NewTag = [](QString &Name) {
        Name = QStringLiteral("made");
        return true;
    };
    form->TagsAddMI->trigger();
    EXPECT_EQ(storedTags(a), QStringLiteral("blue, made"));
    EXPECT_EQ(storedTags(b), QStringLiteral("blue, made"));

    // The window's own seam stands before the module's dialog.
    bool seamAsked = false;
    // Refuses on purpose: a cancelled answer from the form must end the command and not pass it on
    // to the module's dialog.
    form->TagsAddHook = [&seamAsked](QString &) {
        seamAsked = true;
        return false;
    };
    NotesServices().NewTag = [](QString &) -> bool {
        ADD_FAILURE() << "the seam was set";
        return false;
    };
    form->TagsAddMI->trigger();
    EXPECT_TRUE(seamAsked);
    EXPECT_EQ(storedTags(a), QStringLiteral("blue, made"));
}

TEST_F(NotesTagsTest, TagTypedInTheTitleGoesToTheFocusedNoteOnly)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 a = storeNote(book, QStringLiteral("one"));
    const qint64 b = storeNote(book, QStringLiteral("two"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(selectNotes({a, b}));

    ASSERT_TRUE(form->HeaderTEF->OnTagSelected);
    // Called directly, as the tag field in the title would on a picked tag. Both notes are
    // selected, yet only the focused one may change.
    form->HeaderTEF->OnTagSelected(form->HeaderTEF, QStringLiteral("typed"));
    EXPECT_EQ(storedTags(a), QStringLiteral("typed"));
    EXPECT_EQ(storedTags(b), QString());

    // The main window's tag goes to the whole writable selection.
    form->AddTag(QStringLiteral("main"));
    EXPECT_EQ(storedTags(a), QStringLiteral("typed, main"));
    EXPECT_EQ(storedTags(b), QStringLiteral("main"));
}

} // namespace
