// The note editor window offscreen on a fresh copy of a new database: one window per note, the
// title line, Delete to the trash, for good and back out of it, what merely opening a note stores,
// notes missing from their notebook's list, trashed pages alone, notes made from other items, and
// a screenshot.

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/db/database_copy.h"

#include "app/core/language.h"
#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_rows_by_id.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "modules/notes/note_edit_form.h"
#include "ui/common/find_dialog.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/common/last_edited_item_link.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

// Drives the real note editor window against a fresh database copy and checks both what it shows
// and what it leaves stored. The fixture stands in for the main window: its service callbacks hand
// out the database and keep a registry of open windows, and a fake properties dialog answers as
// each test wants. A typical test stores notes through the helpers, opens a window, presses its
// buttons from code, waits until the window has freed itself and then reads the result back
// through a new list. The waiting matters, because windows fill and go away through the event
// loop.
class NoteEditFormTest : public ::testing::Test
{
protected:
    // The database has to be open before the notebook is made at the end. The callbacks capture
    // the fixture, so they see its members as they are at the time of the call.
    void SetUp() override
    {
        ActivateLanguage(
            RegisterLanguageFile(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages/English.lng")));
        // A fatal failure inside the helper would only leave the helper; this wrapper ends SetUp
        // as well, so nothing below runs without a database.
        ASSERT_NO_FATAL_FAILURE(dbtest::OpenNewDatabaseCopy(dir, QStringLiteral("noteedit.fdb"), db));
        TMainWindowServices &services = MainWindowServices();
        services.Database = [this] { return static_cast<TDB *>(db.get()); };
        services.AddItemWindow = [this](qint64 id, QWidget *form) { registry.push_back({id, form}); };
        // Entries whose window has already been destroyed are swept out along with the one asked
        // for.
        services.DeleteItemWindow = [this](QWidget *form) {
            std::erase_if(registry, [form](const Entry &e) { return e.Form == form || !e.Form; });
        };
        services.FindItemWindow = [this](qint64 id) -> QWidget * {
            for (const Entry &e : registry)
                if (e.Id == id && e.Form)
                    return e.Form;
            return nullptr;
        };
        // The accessor hands out the dialog slot itself, so the real one has to be copied before
        // the fake takes its place.
        realDialog = TNoteEditForm::PropertiesDialog();
        // Answers like the user would: false stands for a cancelled dialog and leaves the note
        // unstored, true puts the note into the test's notebook and stores it. The counter and the
        // silent flag let a test see how it was called.
        TNoteEditForm::PropertiesDialog() = [this](TNote *note, TNoteIconList *, TUndoStack *, bool silent,
                                                   QWidget *) {
            ++propertiesAsked;
            lastSilent = silent;
            if (!propertiesAnswer)
                return false;
            note->SetidTree(book);
            note->Store(false);
            return true;
        };
        book = makeNotebook(QStringLiteral("Book"));
    }
    // The windows go first, while the services and the database they work with still exist. The
    // callbacks are then dropped because they capture this fixture and must not outlive it, and
    // the database is closed last.
    void TearDown() override
    {
        for (TNoteEditForm *form : editors())
            delete form;
        MainWindowServices() = TMainWindowServices();
        TNoteEditForm::PropertiesDialog() = realDialog;
        db.reset();
    }

    // The id is read only after the store and is all that remains of the notebook here, since the
    // list goes at the end of the call.
    qint32 makeNotebook(const QString &Name)
    {
        TNoteTreeInfoList trees(db.get());
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(Name);
        tree->SetidAccount(1);
        tree->Store(false);
        return qint32(tree->idTree());
    }
    // Stores a live note in the test's notebook, then one page for each text. The page ids are
    // added to the shared vector in order, while the note's own id is returned.
    qint64 storeNote(const QString &Title, const QStringList &Pages = {QStringLiteral("text")},
                     const QString &Tags = QString())
    {
        TNoteList list(db.get(), false);
        TNote *note = list.AddNew();
        note->SetTitle(Title);
        note->SetidTree(book);
        if (!Tags.isEmpty())
            note->SetTags(Tags);
        note->Store(false);
        for (const QString &text : Pages) {
            TNoteTab *page = note->Tabs().AddNew();
            page->SetText(text);
            page->Store(false);
            // The vector keeps growing over all notes of a test: pages[1] is the second page
            // stored since the test began, and pages.back() belongs to the note stored last.
            pages.push_back(page->idItem());
        }
        return note->idItem();
    }
    // The stored note as another window would read it (Deleted: from the trash); null when none.
    std::unique_ptr<TNoteList> readNote(qint64 ID, bool Deleted = false)
    {
        // A new list is loaded on each call, so a test sees what is in the database and not an
        // object the editor window still holds.
        auto list = std::make_unique<TNoteList>(db.get(), Deleted);
        list->Load(QString::number(ID));
        return list;
    }
    // The condition is pasted behind the where; the default is true for each row and so counts
    // them all.
    int noteRows(const QString &Condition = QStringLiteral("1=1"))
    {
        return db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteEditView where ") + Condition);
    }
    // Asks the application for its windows instead of the registry, so a window that failed to
    // register would still be found. The result is a copy, which lets TearDown delete windows
    // while walking through it.
    static std::vector<TNoteEditForm *> editors()
    {
        std::vector<TNoteEditForm *> forms;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<TNoteEditForm *>(w))
                forms.push_back(form);
        return forms;
    }
    // Opens a window and waits for it to be filled. The request returns no window, so it is looked
    // up by the same note and page ids it was opened with; a page opened alone is therefore found
    // under note 0.
    TNoteEditForm *openEditor(qint64 Note, qint64 Page = 0, bool Deleted = false)
    {
        ShowNoteEditor(Note, Page, Deleted, QString(), nullptr);
        TNoteEditForm *found = nullptr;
        const bool shown = qrvltest::waitUntil([&] {
            for (TNoteEditForm *form : editors())
                if (form->Filled() && form->FidNote == Note && form->FidNoteTab == Page)
                    found = form;
            return found != nullptr;
        });
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded here
        // and the caller has to stop on the null it gets.
        EXPECT_TRUE(shown);
        return found;
    }
    // Waits until the window has freed itself.
    static bool gone(TNoteEditForm *Form)
    {
        // The window must still be alive at this point, since the guard can only follow an object
        // that exists. Once it has turned null, the caller's own pointer must not be used again.
        QPointer<TNoteEditForm> guard(Form);
        return qrvltest::waitUntil([&] { return guard.isNull(); });
    }

    // The guarded pointer turns null when a window is destroyed, so an entry left behind cannot
    // lead to a dead window.
    struct Entry
    {
        qint64 Id;
        QPointer<QWidget> Form;
    };
    // Declared before the database so that it is destroyed after it: the folder may only go once
    // the file in it is closed.
    QTemporaryDir dir;
    std::unique_ptr<TDatabase> db;
    std::vector<Entry> registry;
    std::vector<qint64> pages;
    qint32 book = 0;
    int propertiesAsked = 0;
    bool propertiesAnswer = true;
    bool lastSilent = false;
    // The program's own dialog, put back after each test because the slot is shared by all
    // windows.
    TNoteEditForm::TPropertiesDialog realDialog;
};

TEST_F(NoteEditFormTest, TheSameNoteOpenedTwiceRaisesOneWindow)
{
    const qint64 id = storeNote(QStringLiteral("Plans"), {QStringLiteral("one"), QStringLiteral("two")});
    TNoteEditForm *first = openEditor(id);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->Note()->idItem(), id);
    // pages[1] is the note's second page, the one with the text "two".
    ShowNoteEditor(id, pages[1], false, QStringLiteral("0"), nullptr);
    QApplication::processEvents();
    ASSERT_EQ(editors().size(), 1u);
    // The second request shows its page in the window already open.
    ASSERT_NE(first->RichEditFrame1->CurrentPage(), nullptr);
    EXPECT_EQ(first->RichEditFrame1->CurrentPage()->idItem(), pages[1]);
    // Another note gets a window of its own.
    const qint64 other = storeNote(QStringLiteral("Other"));
    ASSERT_NE(openEditor(other), nullptr);
    EXPECT_EQ(editors().size(), 2u);
    first->close();
    ASSERT_TRUE(gone(first));
    EXPECT_EQ(MainWindowServices().FindItemWindow(id), nullptr);
}

TEST_F(NoteEditFormTest, TheUntitledNamesTitleShowsEmpty)
{
    // With an empty language text the window title check at the end would pass for any title.
    ASSERT_FALSE(LangText(410).isEmpty());
    const qint64 untitled = storeNote(LangText(410));
    const qint64 titled = storeNote(QStringLiteral("Shopping"));
    TNoteEditForm *a = openEditor(untitled);
    TNoteEditForm *b = openEditor(titled);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->HeaderTEF->RichViewEdit->toPlainText(), QString());
    EXPECT_EQ(b->HeaderTEF->RichViewEdit->toPlainText(), QStringLiteral("Shopping"));
    // Only the edit line hides the untitled name; the window caption still shows it.
    EXPECT_TRUE(a->windowTitle().endsWith(LangText(410)));
}

TEST_F(NoteEditFormTest, OKStoresTitleTextAndTags)
{
    const qint64 id = storeNote(QStringLiteral("Draft"), {QStringLiteral("first words")});
    TNoteEditForm *form = openEditor(id);
    ASSERT_NE(form, nullptr);
    // The title and text are replaced from code here, so the modified flags are set by hand to
    // make the changes count as the user's.
    form->HeaderTEF->LoadTagText(QStringLiteral("Final"));
    form->HeaderTEF->RichViewEdit->SetModified(true);
    form->AddTag(QStringLiteral("work"));
    form->RichEditFrame1->ActiveEditor()->setPlainText(QStringLiteral("last words"));
    form->RichEditFrame1->ActiveEditor()->SetModified(true);
    // Emptied first, so that a link found later can only come from this OK.
    LastEditedItemLink().clear();
    form->OKBtnClick();
    ASSERT_TRUE(gone(form));
    auto stored = readNote(id);
    ASSERT_EQ(stored->Count(), 1);
    EXPECT_FALSE(LastEditedItemLink().isEmpty());
    EXPECT_EQ(LastEditedItemLink(), stored->Items(0)->Link());
    EXPECT_EQ(stored->Items(0)->Title(), QStringLiteral("Final"));
    EXPECT_EQ(stored->Items(0)->Tags(), QStringLiteral("work"));
    // The pages are not there after loading the note; they have to be loaded separately before
    // they are counted.
    stored->Items(0)->LoadTabs(false);
    ASSERT_EQ(stored->Items(0)->Tabs().Count(), 1);
    EXPECT_EQ(stored->Items(0)->Tabs().Items(0)->Text().trimmed(), QStringLiteral("last words"));
}

TEST_F(NoteEditFormTest, DeleteToTheTrashForGoodAndRestoreFromTheTrash)
{
    const qint64 trashed = storeNote(QStringLiteral("To trash"));
    const qint64 erased = storeNote(QStringLiteral("For good"));
    TNoteEditForm *form = openEditor(trashed);
    ASSERT_NE(form, nullptr);
    // Without Shift the note is moved to the trash, where it can still be found; the second note
    // below is deleted with Shift.
    form->DeleteBtnClick(Qt::NoModifier);
    ASSERT_TRUE(gone(form));
    EXPECT_TRUE(ItemIsInTrash(*db, trashed));

    form = openEditor(erased);
    ASSERT_NE(form, nullptr);
    form->DeleteBtnClick(Qt::ShiftModifier);
    ASSERT_TRUE(gone(form));
    // -1 is the answer for an item that no longer exists, which sets this apart from a note lying
    // in the trash.
    EXPECT_EQ(ReadItemParentID(*db, erased), -1);
    EXPECT_EQ(noteRows(QStringLiteral("idNote=") + QString::number(erased)), 0);

    // From the trash: the button restores.
    form = openEditor(trashed, 0, true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->DeleteBtn->text(), LangText(180));
    // Shift is held on purpose: on a trashed note the button restores even then and must not
    // erase.
    form->DeleteBtnClick(Qt::ShiftModifier);
    ASSERT_TRUE(gone(form));
    EXPECT_FALSE(ItemIsInTrash(*db, trashed));
    // The default read looks among the live notes, so finding the note here means it has really
    // returned.
    EXPECT_EQ(readNote(trashed)->Count(), 1);
}

TEST_F(NoteEditFormTest, ATrashedPageOpenedAloneIsRestoredIntoItsNote)
{
    const qint64 id = storeNote(QStringLiteral("Pages"), {QStringLiteral("kept"), QStringLiteral("dropped")});
    {
        auto list = readNote(id);
        list->Items(0)->LoadTabs(false);
        TNoteTabList &tabs = list->Items(0)->Tabs();
        // The first flag set to true sends the page to the trash; with false the item would go for
        // good.
        tabs.DeleteItem(tabs.Items(1), true, false);
    }
    ASSERT_TRUE(ItemIsInTrash(*db, pages[1]));
    // The page is asked for without its note's id, so the window has to find the note it belongs
    // to by itself.
    TNoteEditForm *form = openEditor(0, pages[1], true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Source(), Notes::TEditedNoteSource::TrashedPageCopy);
    EXPECT_EQ(form->RichEditFrame1->ActiveEditor()->toPlainText().trimmed(), QStringLiteral("dropped"));
    EXPECT_TRUE(form->DeleteBtn->isEnabled());
    form->DeleteBtnClick(Qt::NoModifier);
    ASSERT_TRUE(gone(form));
    EXPECT_FALSE(ItemIsInTrash(*db, pages[1]));
    // The page is not only out of the trash but hangs under its old note again.
    EXPECT_EQ(ReadItemParentID(*db, pages[1]), id);
}

// Opening used to store the note every time. A trashed page's window holds a copy of the live note
// made at opening: storing that copy put back the title it had then over a rename made meanwhile.
TEST_F(NoteEditFormTest, OpeningStoresOnlyLastViewedOfALiveWritableNote)
{
    const qint64 live = storeNote(QStringLiteral("Live"));
    const qint64 locked = storeNote(QStringLiteral("Locked"));
    {
        auto list = readNote(locked);
        // The lock is stored before the window opens, because the window reads the note from the
        // database.
        list->Items(0)->SetStatusReadOnly(true);
        list->Items(0)->Store(false);
    }
    // Taken before opening, so that viewing a note can be told apart from changing it.
    const TDateTime changedBefore = readNote(live)->Items(0)->LastChanged();
    // A note that was never opened has no viewing time; without this the greater-than check below
    // would prove nothing.
    ASSERT_EQ(readNote(live)->Items(0)->LastViewed(), 0);
    TNoteEditForm *form = openEditor(live);
    ASSERT_NE(form, nullptr);
    EXPECT_GT(readNote(live)->Items(0)->LastViewed(), 0);
    EXPECT_EQ(readNote(live)->Items(0)->LastChanged(), changedBefore);
    form->close();
    ASSERT_TRUE(gone(form));

    form = openEditor(locked);
    ASSERT_NE(form, nullptr);
    EXPECT_TRUE(form->ReadOnly());
    // A read-only note is not written at all, not even to remember that it was looked at.
    EXPECT_EQ(readNote(locked)->Items(0)->LastViewed(), 0);
    form->close();
    ASSERT_TRUE(gone(form));

    // The trashed page's window, a rename of the live note meanwhile, then OK in the window.
    const qint64 paged = storeNote(QStringLiteral("Before"), {QStringLiteral("a"), QStringLiteral("b")});
    {
        auto list = readNote(paged);
        list->Items(0)->LoadTabs(false);
        list->Items(0)->Tabs().DeleteItem(list->Items(0)->Tabs().Items(1), true, false);
    }
    form = openEditor(0, pages.back(), true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(readNote(paged)->Items(0)->LastViewed(), 0);
    {
        // The window already holds its copy with the title "Before" when this separate list writes
        // the new title and the tag.
        auto list = readNote(paged);
        list->Items(0)->SetTitle(QStringLiteral("Renamed"));
        list->Items(0)->SetTags(QStringLiteral("fresh"));
        list->Items(0)->Store(false);
    }
    // Nothing was edited in the window, so its OK must leave both the new title and the new tag
    // alone.
    form->OKBtnClick();
    ASSERT_TRUE(gone(form));
    auto after = readNote(paged);
    ASSERT_EQ(after->Count(), 1);
    EXPECT_EQ(after->Items(0)->Title(), QStringLiteral("Renamed"));
    EXPECT_EQ(after->Items(0)->Tags(), QStringLiteral("fresh"));
}

// A note its notebook's list leaves out was edited as the notebook's first note.
TEST_F(NoteEditFormTest, ANoteMissingFromItsNotebooksListIsReadById)
{
    // The notebook needs another note ahead of the missing one, as this is the note that would
    // wrongly turn up.
    const qint64 first = storeNote(QStringLiteral("First of the book"));
    const qint64 missing = storeNote(QStringLiteral("In the trash"));
    readNote(missing)->DeleteItem(missing, true, false);
    ASSERT_TRUE(ItemIsInTrash(*db, missing));
    // Asked for as a live note although it lies in the trash; the window has to notice that
    // itself.
    TNoteEditForm *form = openEditor(missing);
    ASSERT_NE(form, nullptr);
    ASSERT_NE(form->Note(), nullptr);
    EXPECT_EQ(form->Note()->idItem(), missing);
    EXPECT_NE(form->Note()->idItem(), first);
    EXPECT_EQ(form->Note()->Title(), QStringLiteral("In the trash"));
    EXPECT_EQ(form->Source(), Notes::TEditedNoteSource::Trashed);
    // It is shown as what it is: Delete brings it back.
    EXPECT_EQ(form->DeleteBtn->text(), LangText(180));
    form->DeleteBtnClick(Qt::NoModifier);
    ASSERT_TRUE(gone(form));
    EXPECT_FALSE(ItemIsInTrash(*db, missing));
}

// A trash list may still name a page whose note went for good meanwhile (elsewhere, by another
// user): the page went with it. The window used to edit an empty new note that OK stored.
TEST_F(NoteEditFormTest, ATrashedPageWhoseNoteIsGoneShowsReadOnlyWithAClearText)
{
    // The second page goes to the trash first and the note is then erased, so the page's id in the
    // vector no longer leads to anything.
    const qint64 id = storeNote(QStringLiteral("Going"), {QStringLiteral("stays"), QStringLiteral("orphan")});
    {
        auto list = readNote(id);
        list->Items(0)->LoadTabs(false);
        list->Items(0)->Tabs().DeleteItem(list->Items(0)->Tabs().Items(1), true, false);
    }
    readNote(id)->DeleteItem(id, false, false);
    ASSERT_EQ(noteRows(QStringLiteral("idNote=") + QString::number(id)), 0);
    // Counted after the deletions, so any row the window adds would show as a difference.
    const int notesBefore = noteRows();
    const int pagesBefore = db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTabEditView"));
    TNoteEditForm *form = openEditor(0, pages.back(), true);
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->Source(), Notes::TEditedNoteSource::PageWithoutNote);
    EXPECT_TRUE(form->ReadOnly());
    EXPECT_TRUE(form->NoteGoneLbl->isVisible());
    EXPECT_EQ(form->NoteGoneLbl->text(), LangText(2520));
    EXPECT_FALSE(form->DeleteBtn->isEnabled());
    EXPECT_TRUE(form->HeaderTEF->RichViewEdit->isReadOnly());
    // Read-only stops the user's typing but not a call from code, so OK really meets a modified
    // text here and still has to store nothing.
    form->RichEditFrame1->ActiveEditor()->setPlainText(QStringLiteral("typed anyway"));
    form->RichEditFrame1->ActiveEditor()->SetModified(true);
    form->OKBtnClick();
    ASSERT_TRUE(gone(form));
    EXPECT_EQ(noteRows(), notesBefore);
    EXPECT_EQ(db->ReadFieldAsInteger(QStringLiteral("select count(*) from NoteTabEditView")), pagesBefore);
}

TEST_F(NoteEditFormTest, ANoteFromAnItemCancelledStoresNothingAndItsDeleteRemovesIt)
{
    const int before = noteRows();
    // The fake dialog refuses, which must leave neither a window nor a row behind.
    propertiesAnswer = false;
    CreateNoteFromItem(QStringLiteral("Message"), QStringLiteral("body"), nullptr, true, nullptr, false);
    EXPECT_EQ(propertiesAsked, 1);
    EXPECT_TRUE(editors().empty());
    EXPECT_EQ(noteRows(), before);

    propertiesAnswer = true;
    CreateNoteFromItem(QStringLiteral("Message"), QStringLiteral("the body text"), nullptr, true, nullptr,
                       false);
    // The new note's id is not known beforehand, so the window is taken as the only one open
    // instead of being looked up by id.
    ASSERT_TRUE(qrvltest::waitUntil([] { return !editors().empty() && editors().front()->Filled(); }));
    TNoteEditForm *form = editors().front();
    const qint64 id = form->Note()->idItem();
    ASSERT_GT(id, 0);
    // The note is already stored when its window appears, so Delete has a real row to remove.
    EXPECT_EQ(noteRows(), before + 1);
    EXPECT_TRUE(
        form->RichEditFrame1->ActiveEditor()->toPlainText().contains(QStringLiteral("the body text")));
    EXPECT_TRUE(form->DeleteBtn->isEnabled());
    // The same click without Shift that would send an ordinary note to the trash.
    form->DeleteBtnClick(Qt::NoModifier);
    ASSERT_TRUE(gone(form));
    // For good, not to the trash.
    EXPECT_EQ(noteRows(), before);
    EXPECT_EQ(ReadItemParentID(*db, id), -1);
}

TEST_F(NoteEditFormTest, SilentConversionMakesOneNotePerItemWithItsAttachments)
{
    // Two source items: notes with a file attachment and an inline part each.
    std::vector<qint64> sources;
    for (const QString &name : {QStringLiteral("Mail one"), QStringLiteral("Mail two")}) {
        TNoteList list(db.get(), false);
        TNote *note = list.AddNew();
        note->SetTitle(name);
        note->SetidTree(book);
        note->Store(false);
        TAttachment *file = note->Attachments().AddNew();
        file->SetFileName(name + QStringLiteral(".txt"));
        file->SetData(QByteArrayLiteral("file data"));
        TAttachment *inlinePart = note->Attachments().AddNew();
        inlinePart->SetFileName(QStringLiteral("picture.png"));
        // The content id is what marks this attachment as a part of the text; the text file above
        // has none.
        inlinePart->SetCID(QStringLiteral("cid:part1@here"));
        inlinePart->SetData(QByteArrayLiteral("png"));
        StoreAttachments(note->Attachments(), false);
        sources.push_back(note->idItem());
    }
    const int before = noteRows();
    for (const qint64 source : sources) {
        auto list = readNote(source);
        // Only tied to the source item by its id and not loaded here, yet the file's data has to
        // arrive in the new note.
        TAttachmentList attachments(db.get(), source);
        CreateNoteFromItem(list->Items(0)->Title(), QStringLiteral("<p>converted</p>"), &attachments, false,
                           list->Items(0), true);
    }
    // The dialog is asked once for each item even in silent mode; it is the silent flag that tells
    // it so.
    EXPECT_EQ(propertiesAsked, 2);
    EXPECT_TRUE(lastSilent);
    EXPECT_TRUE(editors().empty());
    ASSERT_EQ(noteRows(), before + 2);
    for (const QString &name : {QStringLiteral("Mail one"), QStringLiteral("Mail two")}) {
        // The source notes carry the same titles as the notes made from them, so they are left out
        // by id, and the highest id picks the newest of the rest.
        const qint64 made = db->ReadFieldAsInt64(
            QStringLiteral("select max(idNote) from NoteEditView where Title='%1' and idNote not in (%2,%3)")
                .arg(name)
                .arg(sources[0])
                .arg(sources[1]));
        ASSERT_GT(made, 0) << name.toStdString();
        auto list = readNote(made);
        ASSERT_EQ(list->Count(), 1);
        TAttachmentList stored(db.get(), made);
        LoadAttachments(stored, true);
        // Each source had two attachments and only the file is carried over; the inline picture is
        // not.
        ASSERT_EQ(stored.Count(), 1) << name.toStdString();
        EXPECT_EQ(stored.Get(0)->FileName(), name + QStringLiteral(".txt"));
        EXPECT_EQ(stored.Get(0)->Data(), QByteArrayLiteral("file data"));
        list->Items(0)->LoadTabs(false);
        ASSERT_EQ(list->Items(0)->Tabs().Count(), 1);
        EXPECT_TRUE(list->Items(0)->Tabs().Items(0)->Text().contains(QStringLiteral("converted")));
    }
}

// The program's own properties dialog in silent mode stores the note as it is and shows nothing.
TEST_F(NoteEditFormTest, SilentConversionGoesThroughThePropertiesDialog)
{
    // The dialog is filled in by the program and not by this fixture, so make sure there is one
    // before calling it.
    ASSERT_TRUE(bool(realDialog));
    TNoteEditForm::PropertiesDialog() = realDialog;
    const int before = noteRows();
    CreateNoteFromItem(QStringLiteral("From a message"), QStringLiteral("plain body"), nullptr, true, nullptr,
                       true);
    EXPECT_TRUE(editors().empty());
    ASSERT_EQ(noteRows(), before + 1);
    // No other note in this fresh database was given this title by the test, so no source has to
    // be left out.
    const qint64 made = db->ReadFieldAsInt64(
        QStringLiteral("select max(idNote) from NoteEditView where Title='From a message'"));
    ASSERT_GT(made, 0);
    auto list = readNote(made);
    ASSERT_EQ(list->Count(), 1);
    list->Items(0)->LoadTabs(false);
    ASSERT_EQ(list->Items(0)->Tabs().Count(), 1);
    EXPECT_EQ(list->Items(0)->Tabs().Items(0)->Text().trimmed(), QStringLiteral("plain body"));
}

// F3 searches the window's page with the shared dialog's settings; a window that goes takes its
// search away from the dialog, which outlives it.
TEST_F(NoteEditFormTest, FindNextSearchesThePageAndLeavesNoHandlerBehind)
{
    const qint64 id = storeNote(QStringLiteral("Words"), {QStringLiteral("alpha Beta gamma beta delta")});
    TNoteEditForm *form = openEditor(id);
    ASSERT_NE(form, nullptr);
    TFindDialog *dialog = NotesFindDialog();
    ASSERT_NE(dialog, nullptr);
    // The search settings live in the dialog shared by the windows, not in the editor, so they are
    // set there while the dialog itself is not used for searching.
    dialog->FindCB->setEditText(QStringLiteral("beta"));
    dialog->MatchCaseCB->setChecked(false);
    dialog->FForward = true;
    QTextEdit *editor = form->RichEditFrame1->ActiveEditor();
    form->FindNextExecute();
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("Beta"));
    // "Beta" follows "alpha" and a space and so starts at 6; the lower-case "beta" after "gamma"
    // starts at 17.
    EXPECT_EQ(editor->textCursor().selectionStart(), 6);
    form->FindNextExecute();
    EXPECT_EQ(editor->textCursor().selectionStart(), 17);
    // Past the last one the search starts again at the top.
    form->FindNextExecute();
    EXPECT_EQ(editor->textCursor().selectionStart(), 6);
    dialog->MatchCaseCB->setChecked(true);
    form->FindNextExecute();
    EXPECT_EQ(editor->textCursor().selectedText(), QStringLiteral("beta"));
    dialog->MatchCaseCB->setChecked(false);
    // The search has put the window's handler into the dialog, so there is something for the
    // closing window to take away.
    ASSERT_TRUE(bool(dialog->FOnFind));
    form->close();
    ASSERT_TRUE(gone(form));
    EXPECT_FALSE(bool(dialog->FOnFind));

    // The notes window took the dialog over after this window searched: this window's going
    // leaves the notes window's search behind the buttons.
    form = openEditor(id);
    ASSERT_NE(form, nullptr);
    form->FindNextExecute();
    int takenOver = 0;
    // Replaces the handler the window has just installed. When closing, the window may clear only
    // its own handler and has to leave this one in place.
    dialog->FOnFind = [&takenOver](TFindDialog &) { ++takenOver; };
    form->close();
    ASSERT_TRUE(gone(form));
    ASSERT_TRUE(bool(dialog->FOnFind));
    // Calling it shows that the handler left behind is the new one and not merely some handler.
    dialog->FOnFind(*dialog);
    EXPECT_EQ(takenOver, 1);
    // The handler refers to a local counter, so the dialog has to go before this test returns.
    FreeNotesFindDialog();
}

// The modal window answers OK with true (title and text stored) and its Cancel button with false
// (the title stays), without asking.
TEST_F(NoteEditFormTest, ModalWindowReportsHowItEnded)
{
    const qint64 id = storeNote(QStringLiteral("Modal"), {QStringLiteral("text")});
    // OK has to come first: the title it stores, "Kept", is what the Cancel pass must find
    // unchanged.
    for (const bool ok : {true, false}) {
        bool cancelShown = false;
        // The modal call does not return until the window ends, so the clicks are queued
        // beforehand and run inside the window's own event loop.
        QTimer::singleShot(0, [&] {
            ASSERT_TRUE(
                qrvltest::waitUntil([] { return !editors().empty() && editors().front()->Filled(); }));
            TNoteEditForm *form = editors().front();
            // Noted while the window exists, since it is gone by the time the modal call returns.
            cancelShown = form->CancelBtn->isVisibleTo(form);
            form->HeaderTEF->LoadTagText(ok ? QStringLiteral("Kept") : QStringLiteral("Dropped"));
            form->HeaderTEF->RichViewEdit->SetModified(true);
            form->RichEditFrame1->ActiveEditor()->setPlainText(QStringLiteral("changed"));
            form->RichEditFrame1->ActiveEditor()->SetModified(true);
            (ok ? form->OKBtn : form->CancelBtn)->click();
        });
        EXPECT_EQ(ShowNoteEditorModal(id, 0, false, false), ok);
        EXPECT_TRUE(cancelShown);
        EXPECT_TRUE(editors().empty());
        auto stored = readNote(id);
        // Both passes type the same page text, so it is the title that tells a stored edit from a
        // dropped one.
        EXPECT_EQ(stored->Items(0)->Title(), QStringLiteral("Kept"));
        stored->Items(0)->LoadTabs(false);
        EXPECT_EQ(stored->Items(0)->Tabs().Items(0)->Text().trimmed(), QStringLiteral("changed"));
    }
}

TEST_F(NoteEditFormTest, Screenshot)
{
    const qint64 id = storeNote(
        QStringLiteral("Trip to the coast"),
        {QStringLiteral("Pack the tent and the stove."), QStringLiteral("Route"), QStringLiteral("Budget")},
        QStringLiteral("travel, summer, family"));
    TNoteEditForm *form = openEditor(id);
    ASSERT_NE(form, nullptr);
    form->resize(820, 520);
    // Lets the new size reach the child widgets before the tag bar is laid out again.
    QApplication::processEvents();
    form->UpdateTagBar();
    EXPECT_TRUE(form->TagsPnl->isVisible());
    // One button is expected for each of the three comma-separated tags; the pattern takes names
    // ending in a single digit.
    EXPECT_EQ(
        form->TagsPnl->findChildren<QWidget *>(QRegularExpression(QStringLiteral("^TagBtn\\d$"))).size(), 3);
    qrvltest::saveScreenshot(form, QStringLiteral("note_editor"));
}

} // namespace
