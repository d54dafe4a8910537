// Copy, cut and paste of notes in the notes window on a real database: a copy pasted into another
// notebook, a cut sent to the trash and pasted back with its ids, and damaged clipboard data.

#include "tests/modules/notes/notes_form_fixture.h"

#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "items/core/item_services.h"
#include "items/core/item_stream.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>

namespace {

// Checks the window's copy, cut and paste by comparing the tables before and after each action.
// Notes are written to notebooks, the window opens on one and focuses a note, and the copied bytes
// are read back from the clipboard and passed to PasteNotesStream or to the Paste command. What
// counts is read from the database with stored and noteCount, not from the window. Copy and cut
// differ in the ids: pasting a copy makes new notes, while pasting a cut revives the trashed ones.
// The trash setting is shared by the whole process, so the fixture saves it and puts it back.
struct StoredNote
{
    QString Title;
    qint64 Parent = 0;
    qint32 Tree = 0;
    int Status = -1;
    int Pages = 0;
};

class NotesClipboardTest : public NotesFormTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp ends just that function, so without this wrapper the
        // lines below would run on a half-made fixture.
        ASSERT_NO_FATAL_FAILURE(NotesFormTest::SetUp());
        RegisterClipboardFormats();
        m_savedTrash = ItemModelSettings().TrashEnabled;
        ItemModelSettings().TrashEnabled = true;
    }
    void TearDown() override
    {
        ItemModelSettings().TrashEnabled = m_savedTrash;
        NotesFormTest::TearDown();
    }
    StoredNote stored(qint64 ID)
    {
        StoredNote note;
        note.Title =
            db->ReadFieldAsString(QStringLiteral("select Title from NoteEditView where idNote=:P0"), ID);
        note.Parent =
            db->ReadFieldAsInt64(QStringLiteral("select idParent from NoteEditView where idNote=:P0"), ID);
        note.Tree = db->ReadFieldAsInteger(
            QStringLiteral("select idNoteTree from NoteEditView where idNote=:P0"), ID);
        note.Status =
            db->ReadFieldAsInteger(QStringLiteral("select Status from NoteEditView where idNote=:P0"), ID);
        note.Pages = db->ReadFieldAsInteger(
            QStringLiteral("select count(*) from NoteTabEditView where idNote=:P0"), ID);
        return note;
    }
    // Trashed notes are counted too: the view still returns a cut note, with Status 1. The number
    // therefore grows when a paste adds rows and does not fall when a note goes to the trash.
    int noteCount() { return db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView")); }
    QByteArray clipboardNotes()
    {
        QByteArray stream;
        // EXPECT and not ASSERT, because the ASSERT macros return without a value and so cannot
        // stand in a function that returns one. Callers that need the bytes check them themselves.
        EXPECT_TRUE(GetClipboardStream(stream, NoteClipboardFormat));
        return stream;
    }

    // GoogleTest calls TearDown even when SetUp failed, so this initial value is what gets written
    // back if SetUp stopped before saving the setting.
    bool m_savedTrash = true;
};

TEST_F(NotesClipboardTest, CopyPastedIntoAnotherNotebookMakesNewNotesThere)
{
    const qint32 from = makeNotebook(QStringLiteral("From"));
    const qint32 to = makeNotebook(QStringLiteral("To"));
    // The third argument is the parent's id, with 0 for the top level, and the list holds one text
    // for each page.
    const qint64 parent = storeNote(from, QStringLiteral("Parent"), 0, {QStringLiteral("parent text")});
    const qint64 child = storeNote(from, QStringLiteral("Child"), parent, {QStringLiteral("child text")});
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(from));
    ASSERT_NO_FATAL_FAILURE(focusNote(parent));

    ASSERT_TRUE(form->CopyNotesToClipboard());
    // Other programs get the chosen note as text; the sub-note travels in the stream only.
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Parent"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("parent text"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("child text"))) << text.toStdString();
    const QByteArray stream = clipboardNotes();
    ASSERT_FALSE(stream.isEmpty());

    ASSERT_NO_FATAL_FAILURE(chooseNotebook(to));
    // With no row selected the pasted parent is expected at the top level, which the check for
    // parent 0 below relies on; a focused note would take the paste as its sub-note.
    form->NotesVT->selectionModel()->clearSelection();
    const int before = noteCount();
    const QList<qint64> pasted = form->PasteNotesStream(stream);
    // ASSERT, because at(0) and at(1) below need both entries. The ids come back with the parent
    // before its child.
    ASSERT_EQ(pasted.size(), 2);
    EXPECT_EQ(noteCount(), before + 2);
    EXPECT_FALSE(pasted.contains(parent));
    EXPECT_FALSE(pasted.contains(child));
    const StoredNote newParent = stored(pasted.at(0));
    const StoredNote newChild = stored(pasted.at(1));
    EXPECT_EQ(newParent.Title, QStringLiteral("Parent"));
    EXPECT_EQ(newParent.Tree, to);
    EXPECT_EQ(newParent.Parent, 0);
    EXPECT_EQ(newParent.Pages, 1);
    EXPECT_EQ(newChild.Title, QStringLiteral("Child"));
    EXPECT_EQ(newChild.Tree, to);
    // The child's link was rewritten from the copied parent's id to the new one; left as it was,
    // it would point into the notebook copied from.
    EXPECT_EQ(newChild.Parent, pasted.at(0));
    // The originals stay where they were.
    EXPECT_EQ(stored(parent).Tree, from);
    EXPECT_EQ(stored(child).Parent, parent);
}

TEST_F(NotesClipboardTest, CutIsOffWithoutTheTrash)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 note = storeNote(book, QStringLiteral("Kept"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(focusNote(note));

    form->UpdateClipboardCommands();
    EXPECT_TRUE(form->Cut->isEnabled());
    ItemModelSettings().TrashEnabled = false;
    form->UpdateClipboardCommands();
    EXPECT_FALSE(form->Cut->isEnabled());
    // Calling the handler directly passes by the disabled action, so this shows that the handler
    // refuses by itself as well.
    form->CutMIClick();
    EXPECT_EQ(stored(note).Status, 0);
}

TEST_F(NotesClipboardTest, CutThenPasteBringsTheSameNotesBack)
{
    const qint32 from = makeNotebook(QStringLiteral("From"));
    const qint32 to = makeNotebook(QStringLiteral("To"));
    const qint64 parent = storeNote(from, QStringLiteral("Parent"), 0, {QStringLiteral("text")});
    const qint64 child = storeNote(from, QStringLiteral("Child"), parent);
    const qint64 other = storeNote(from, QStringLiteral("Other"));
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(from));
    ASSERT_NO_FATAL_FAILURE(focusNote(parent));

    // The window's delete asks first; Shift held does not make a cut final.
    int asked = 0;
    // Stands in for the message box, which would otherwise wait for a user. Counting the calls
    // shows that a cut asks exactly once.
    form->CommandsMessageHook = [&asked](const QString &, const QString &, unsigned) {
        ++asked;
        return int(IDYES);
    };
    form->CommandModifiers = [] { return Qt::KeyboardModifiers(Qt::ShiftModifier); };
    // Taken before the cut, so the wait below also succeeds if the tree is rebuilt before
    // CutMIClick returns.
    const int rebuilt = rebuilds;
    form->CutMIClick();
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return rebuilds > rebuilt; }));
    EXPECT_EQ(shownTitles(), QStringList{QStringLiteral("Other")});
    // To the trash, sub-note too, never for good.
    EXPECT_EQ(stored(parent).Status, 1);
    EXPECT_EQ(stored(child).Status, 1);
    EXPECT_EQ(stored(other).Status, 0);

    ASSERT_NO_FATAL_FAILURE(chooseNotebook(to));
    const QList<qint64> pasted = form->PasteNotesStream(clipboardNotes());
    // Compared as sets, since the order of the revived notes does not matter here. The outer
    // parentheses keep the comma in the braces from splitting the macro's argument.
    EXPECT_EQ(QSet<qint64>(pasted.begin(), pasted.end()), (QSet<qint64>{parent, child}));
    EXPECT_EQ(stored(parent).Status, 0);
    EXPECT_EQ(stored(child).Status, 0);
    EXPECT_EQ(stored(parent).Tree, to);
    EXPECT_EQ(stored(child).Tree, to);
    EXPECT_EQ(stored(child).Parent, parent);
    EXPECT_EQ(stored(parent).Pages, 1);
}

TEST_F(NotesClipboardTest, DamagedStreamStoresNothing)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 parent = storeNote(book, QStringLiteral("Parent"), 0, {QStringLiteral("some page text")});
    storeNote(book, QStringLiteral("Child"), parent);
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(focusNote(parent));
    ASSERT_TRUE(form->CopyNotesToClipboard());
    const QByteArray good = clipboardNotes();
    // Makes sure that the cuts at 3 and 12 bytes and at the half really shorten the stream, so
    // that no case is the whole stream by accident.
    ASSERT_GT(good.size(), 40);

    // The first four bytes are the record count, lowest byte first: ff ff ff 7f reads as
    // 2147483647, far more records than the bytes can hold. A copy is changed, because the intact
    // stream is pasted at the end.
    QByteArray hugeCount = good;
    hugeCount[0] = char(0xff);
    hugeCount[1] = char(0xff);
    hugeCount[2] = char(0xff);
    hugeCount[3] = char(0x7f);
    const QByteArray damaged[] = {good.left(3), good.left(12), good.left(good.size() / 2), good.chopped(1),
                                  hugeCount};
    const int before = noteCount();
    for (const QByteArray &bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        EXPECT_THROW(form->PasteNotesStream(bytes), EItemStreamError);
        // The count from before the loop serves all cases, so a note left behind by one damaged
        // stream would also fail those after it.
        EXPECT_EQ(noteCount(), before);
    }
    // The whole stream still pastes.
    EXPECT_EQ(form->PasteNotesStream(good).size(), 2);
    EXPECT_EQ(noteCount(), before + 2);
}

TEST_F(NotesClipboardTest, PasteCommandTakesTheClipboardAndIgnoresDamagedData)
{
    const qint32 book = makeNotebook(QStringLiteral("Book"));
    const qint64 locked = storeNote(book, QStringLiteral("Locked"));
    {
        // The read-only flag is stored before the window opens, so the window loads the note
        // already locked.
        TNoteList list(db.get(), false);
        list.Load(QString::number(locked));
        ASSERT_EQ(list.Count(), 1);
        list.Items(0)->SetStatusReadOnly(true);
        list.Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open(true));
    ASSERT_NO_FATAL_FAILURE(chooseNotebook(book));
    ASSERT_NO_FATAL_FAILURE(focusNote(locked));
    ASSERT_TRUE(form->CopyNotesToClipboard());
    const QByteArray good = clipboardNotes();
    form->activateWindow();
    form->NotesVT->setFocus();
    // The paste command goes by the widget that has the keyboard, so the tree must have it before
    // the command is called.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->NotesVT->hasFocus(); }));

    const int before = noteCount();
    ASSERT_TRUE(PutStreamOnClipboard(good.left(good.size() - 5), NoteClipboardFormat, true));
    // PasteNotesStream throws on damaged bytes; the command must catch that, as an exception
    // leaving it would fail the test here.
    form->PasteMIClick();
    EXPECT_EQ(noteCount(), before);

    ASSERT_TRUE(PutStreamOnClipboard(good, NoteClipboardFormat, true));
    form->PasteMIClick();
    ASSERT_EQ(noteCount(), before + 1);
    // The copy lands under the focused note and is the user's to change.
    const qint64 copy =
        db->ReadFieldAsInt64(QStringLiteral("select idNote from NoteEditView where idParent=:P0"), locked);
    ASSERT_NE(copy, 0);
    EXPECT_EQ(stored(copy).Title, QStringLiteral("Locked"));
    // A read-only note reads as WriteAccess 0. The copy has some write access while its original
    // keeps none, so the flag did not travel with the paste.
    EXPECT_NE(
        db->ReadFieldAsInt64(QStringLiteral("select WriteAccess from NoteEditView where idNote=:P0"), copy),
        0);
    EXPECT_EQ(
        db->ReadFieldAsInt64(QStringLiteral("select WriteAccess from NoteEditView where idNote=:P0"), locked),
        0);
}

} // namespace
