/*
 * Drives the main window's item requests against a database file and checks which editor each one
 * reaches. The editors are replaced by hooks that append a line of text to a shared list, so a
 * test makes a request and then compares the list with the exact calls it expects, in order.
 * Module flags, the lock mask, editor hooks and registered module forms are set outside the
 * fixture object, and many hooks capture the fixture or a test's locals by reference, so they are
 * valid only while those objects live. A derived fixture puts a password on the file first, for
 * the tests of locked modules.
 */
#include "tests/ui/main/main_form_fixture.h"

#include "app/widgets/base_forms.h"
#include "app/widgets/link_opening.h"
#include "items/core/item_types.h"
#include "items/core/item_url.h"
#include "items/modules/notes.h"
#include "items/modules/pass_groups.h"
#include "db/column_cipher.h"
#include "db/db_password_change.h"
#include "tests/items/core/bookkeeping_rows.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/common/main_window_services.h"
#include "ui/common/templates_dialog.h"
#include "ui/richtext/editor/editor_services.h"
#include "app/start/environment.h"
#include "items/core/tags.h"

#include <QAction>
#include <QCloseEvent>
#include <QPointer>
#include <QPushButton>

using bookkeeping::exec;

namespace {

// A module window whose selection the test sets, and which records what it was asked to select.
class TSelectingForm : public TSyncForm
{
public:
    using TSyncForm::TSyncForm;
    // The flag is ignored: the test's string comes back as it stands, a comma-separated list of
    // ids such as "12,15".
    QString GetSelection(bool) override { return selection; }
    void SelectRecord(qint64 id, const QString &params) override
    {
        // One space joins the two parts even when the parameters are empty, so selecting id 15
        // without parameters is recorded as "15 " with a trailing space.
        selected << QString("%1 %2").arg(id).arg(params);
    }
    QString selection;
    QStringList selected;
};

// An item window that may refuse to close.
class TItemWindow : public QWidget
{
public:
    bool refuse = false;

protected:
    // Ignoring the event makes QWidget::close() return false and leaves the window open, which is
    // how a caller learns of the refusal.
    void closeEvent(QCloseEvent *event) override { refuse ? event->ignore() : event->accept(); }
};

} // namespace

class MainFormItemsTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        // A reference, not a copy, so the assignments below change the hooks the main window
        // calls.
        TItemEditorHooks &e = ItemEditorHooks();
        // The flags add text only when set. A plain open reads "contact 5", so a flag passed by
        // mistake breaks the comparison.
        e.ShowContactEditor = [this](qint64 id, qint64, TUndoStack *, bool deleted, bool collected) {
            opened << QString("contact %1%2%3")
                          .arg(id)
                          .arg(deleted ? " deleted" : "")
                          .arg(collected ? " collected" : "");
        };
        e.ShowContactGroupEditor = [this](qint64 id, qint64, TUndoStack *, bool) {
            opened << QString("group %1").arg(id);
        };
        // With no anchor the text ends in "anchor " and a trailing space, which the expected
        // strings repeat.
        e.ShowNoteEditor = [this](qint64 note, qint64 page, bool, const QString &anchor, TUndoStack *) {
            opened << QString("note %1 page %2 anchor %3").arg(note).arg(page).arg(anchor);
        };
        e.ShowTaskEditor = [this](qint64 id, TUndoStack *, bool single, bool) {
            opened << QString("task %1%2").arg(id).arg(single ? " single" : " series");
        };
        e.ShowToDoEditor = [this](qint64 id, TUndoStack *, bool) { opened << QString("todo %1").arg(id); };
        e.ShowMessageWindow = [this](qint64 id) { opened << QString("message %1").arg(id); };
        e.ShowMessageEditor = [this](const QString &params, qint64 account) {
            opened << QString("compose %1 %2").arg(params).arg(account);
        };
        e.ShowPassEntryEditor = [this](qint64 id, TUndoStack *, bool) {
            opened << QString("entry %1").arg(id);
        };
        // Returns the test's chosen answer in place of a user's OK or Cancel, and records the type
        // as its number.
        e.ShowEditorModal = [this](TItemType type, qint64 id, bool, qint64 page) {
            opened << QString("modal %1 %2 %3").arg(int(type)).arg(id).arg(page);
            return modalAnswer;
        };
        // The file is opened after the hooks are in place, so nothing the window does from here on
        // can reach an editor other than these recorders.
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }

    QStringList opened;
    bool modalAnswer = true;
};

TEST_F(MainFormItemsTest, EachItemTypeOpensInItsEditorWithTheTypeTakenFromTheId)
{
    const qint64 contact = NewItemID(itContact), group = NewItemID(itContGroup), note = NewItemID(itNote),
                 task = NewItemID(itTask), todo = NewItemID(itToDo), page = NewItemID(itNoteTab),
                 message = NewItemID(itMessage), entry = NewItemID(itPassEntry);
    // The type -1 leaves EditItem to work out the type from the id alone.
    for (qint64 id : {contact, group, note, task, todo, page, message, entry})
        form->EditItem(id, -1);
    EXPECT_EQ(opened,
              (QStringList{QString("contact %1").arg(contact), QString("group %1").arg(group),
                           QString("note %1 page 0 anchor ").arg(note), QString("task %1 single").arg(task),
                           QString("todo %1").arg(todo), QString("note 0 page %1 anchor ").arg(page),
                           QString("message %1").arg(message), QString("entry %1").arg(entry)}));
    opened.clear();
    // For a note the parameter reads as page, slash, anchor: "42/intro" gives page 42 and anchor
    // "intro". A page that is no number, as in the next line, becomes 0 while the anchor is kept.
    form->EditItem(note, itNote, false, "42/intro");
    form->EditItem(note, itNote, false, "x/intro");
    // Id 0 with the message type starts a new message instead of opening one, and the address goes
    // to the editor unchanged with account 0.
    form->EditItem(0, itMessage, false, "mailto:ann@example.org");
    EXPECT_EQ(opened, (QStringList{QString("note %1 page 42 anchor intro").arg(note),
                                   QString("note %1 page 0 anchor intro").arg(note),
                                   "compose mailto:ann@example.org 0"}));
    opened.clear();
    form->EditItems(QString("%1,%2").arg(todo).arg(entry), -1);
    EXPECT_EQ(opened, (QStringList{QString("todo %1").arg(todo), QString("entry %1").arg(entry)}));
    // The shared windows reach the same dispatch.
    opened.clear();
    MainWindowServices().EditItem(todo, -1, false, QString(), nullptr);
    EXPECT_EQ(opened, QStringList{QString("todo %1").arg(todo)});
}

TEST_F(MainFormItemsTest, ModalEditorsAnswerWithTheirOK)
{
    const qint64 todo = NewItemID(itToDo), note = NewItemID(itNote);
    EXPECT_TRUE(form->EditItemModal(todo, -1));
    modalAnswer = false;
    // The parameter "7" arrives as page 7, and the editor's false must come back as the result of
    // EditItemModal.
    EXPECT_FALSE(form->EditItemModal(note, -1, false, "7"));
    EXPECT_EQ(opened, (QStringList{QString("modal %1 %2 0").arg(int(itToDo)).arg(todo),
                                   QString("modal %1 %2 7").arg(int(itNote)).arg(note)}));
}

TEST_F(MainFormItemsTest, ANewNoteIsMadeOnlyOnceItsPropertiesAreConfirmed)
{
    qint64 made = 0;
    // Stands in for the properties dialog, where 0 means it was cancelled. The variable is
    // captured by reference, so changing it changes the next answer.
    ItemEditorHooks().CreateNoteWithProperties = [&](TDB &) { return made; };
    form->EditItem(0, itNote);
    EXPECT_TRUE(opened.isEmpty());
    made = NewItemID(itNote);
    form->EditItem(0, itNote);
    EXPECT_EQ(opened, QStringList{QString("note %1 page 0 anchor ").arg(made)});
}

TEST_F(MainFormItemsTest, PrivateItemsOfAModuleThatHidesThemAreRefused)
{
    TDB &db = form->Database();
    const qint64 note = NewItemID(itNote);
    exec(db,
         // Read access 0: the owner's private item.
         "insert into Notes (idNote,ReadAccess,WriteAccess,Status,idNoteTree,Title) "
         "values(:P0,0,-1,0,:P1,'Mine')",
         {note, TNoteList(&db).DefaultidTree()});
    // Opening the same note once before the flag is set shows that the later refusals come from
    // the flag and not from the row.
    form->EditItem(note, -1);
    EXPECT_EQ(opened.size(), 1);
    // Index 3 is the notes module, the same number that serves as view mode 3 and lock bit 3 in
    // other tests.
    PrivateHiddenInModule[3] = true;
    form->EditItem(note, -1);
    EXPECT_FALSE(form->EditItemModal(note, -1));
    EXPECT_EQ(opened.size(), 1);
    // The plain and the modal request each report the refusal once, with the same text.
    EXPECT_EQ(asked, (QStringList{LangText(2610), LangText(2610)}));
}

TEST_F(MainFormItemsTest, SwitchedOffModulesIgnoreEditRequests)
{
    ModuleEnabled[2] = false;
    form->EditItem(NewItemID(itToDo), -1);
    EXPECT_TRUE(opened.isEmpty());
    // Unlike a refused private item, a request for a switched-off module is dropped without a
    // message.
    EXPECT_TRUE(asked.isEmpty());
}

// A password-protected database with the notes module locked.
class MainFormLockedItemsTest : public MainFormItemsTest
{
protected:
    void SetUp() override
    {
        MainFormItemsTest::SetUp();
        // An empty answer acts as a cancelled prompt. Counting the calls lets a test tell "not
        // asked" from "asked and cancelled".
        DatabaseHooks.AskPasswordSimple = [this](QString &password, const QString &) {
            ++prompts;
            password = answer;
            return !answer.isEmpty();
        };
        // The data password of the open file, as a password change leaves it.
        form->DBClose();
        {
            // The password is changed over a separate connection while the window has the file
            // closed. The block ends that connection's life before the window opens the file
            // again.
            TDatabase db;
            ASSERT_TRUE(db.Open(file, QString()));
            ChangePassword(db, "secret", craRijndael_128, {});
            db.Close();
        }
        ASSERT_TRUE(form->DBOpen(file, true, 0));
        // Prompts from reopening are not counted, and the emptied answer makes the next prompt a
        // cancel until a test sets the password.
        prompts = 0;
        answer.clear();
    }
    int prompts = 0;
    // Starts as the right password because SetUp reopens the protected file before any test body
    // runs.
    QString answer = "secret";
};

TEST_F(MainFormLockedItemsTest, ALockedModuleAsksThePasswordUnlessItIsTheOneShown)
{
    form->show();
    const qint64 note = NewItemID(itNote);
    // The mask holds one bit per module: 1u << 3 is 8, which locks module 3, the notes.
    LockedModuleSet = 1u << 3;
    form->EditItem(note, -1); // cancelled
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(opened.isEmpty());
    answer = "secret";
    form->EditItem(note, -1);
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(opened.size(), 1);

    // Shown and locked: no question.
    form->SetViewMode(3, false);
    // Set again so that the module is both shown and locked, whatever the steps above left in the
    // mask.
    LockedModuleSet = 1u << 3;
    answer.clear();
    form->EditItem(note, -1);
    // The answer is empty, so a prompt would have blocked the note. An unchanged count with a
    // second opened entry proves that none appeared.
    EXPECT_EQ(prompts, 2);
    EXPECT_EQ(opened.size(), 2);
}

// A request from an item URL or hot key while the window is in the tray: the locked module was
// shown before the window went away, but nobody sees it now, so the password is asked.
TEST_F(MainFormLockedItemsTest, AHiddenWindowShowsNoModuleSoTheLockHolds)
{
    form->show();
    form->SetViewMode(3, false);
    form->hide();
    LockedModuleSet = 1u << 3;
    form->EditItem(NewItemID(itNote), -1);
    // The answer is still empty from SetUp, so the single prompt counts as cancelled and no editor
    // opens.
    EXPECT_EQ(prompts, 1);
    EXPECT_TRUE(opened.isEmpty());
}

TEST_F(MainFormLockedItemsTest, InsertLiftsTheLockAfterThePasswordAndANoteShowsTheNotesModule)
{
    form->show();
    qint64 made = NewItemID(itNote);
    ItemEditorHooks().CreateNoteWithProperties = [&](TDB &) { return made; };
    LockedModuleSet = 1u << 3;
    // The mask was set directly, so the actions are refreshed by hand before one is triggered.
    form->UpdateActions();
    form->Action("InsertNote")->trigger(); // cancelled password
    EXPECT_EQ(form->ViewMode(), 0);
    EXPECT_TRUE(opened.isEmpty());
    answer = "secret";
    form->Action("InsertNote")->trigger();
    EXPECT_EQ(form->ViewMode(), 3);
    // The right password clears the lock bit itself and does not just let this one request
    // through.
    EXPECT_EQ(LockedModuleSet, 0u);
    EXPECT_EQ(opened, QStringList{QString("note %1 page 0 anchor ").arg(made)});
    // Other Insert actions leave the module shown.
    form->Action("InsertToDo")->trigger();
    EXPECT_EQ(form->ViewMode(), 3);
    // Id 0 asks the editor for a new item.
    EXPECT_EQ(opened.last(), "todo 0");
}

TEST_F(MainFormItemsTest, ANewPasswordGroupIsStoredFirstAndRemovedWhenCancelled)
{
    qint64 shown = 0;
    bool ok = false;
    ItemEditorHooks().ShowPassGroupEditor = [&](TPassGroup &group) {
        shown = group.idItem();
        return ok;
    };
    const QString exists = "select count(*) from PassGroups where idPassGroup=:P0";
    form->EditItem(0, itPassGroup);
    // A non-zero id proves that the editor ran and that the group had its id while the editor was
    // open. Without it, the count of 0 below would prove nothing.
    ASSERT_NE(shown, 0);
    EXPECT_EQ(form->Database().ReadFieldAsInteger(exists, shown), 0);
    ok = true;
    form->EditItem(0, itPassGroup);
    // The second call overwrote the id, so this counts the confirmed group's row, not the
    // cancelled one's.
    EXPECT_EQ(form->Database().ReadFieldAsInteger(exists, shown), 1);
}

TEST_F(MainFormItemsTest, SelectionAndSelectRecordGoToTheShownModule)
{
    // Only observes the form, which is owned through the returned unique_ptr. It stays null until
    // the window first creates the module's form.
    TSelectingForm *contacts = nullptr;
    RegisterModuleForm(4, [&](QWidget *parent) {
        auto f = std::make_unique<TSelectingForm>(parent);
        contacts = f.get();
        return f;
    });
    EXPECT_EQ(form->SelectedIDOfType(itContact), 0);
    const qint64 contact = NewItemID(itContact), group = NewItemID(itContGroup);
    form->SelectRecord(4, contact, "x");
    ASSERT_NE(contacts, nullptr);
    EXPECT_EQ(form->ViewMode(), 4);
    EXPECT_EQ(contacts->selected, QStringList{QString("%1 x").arg(contact)});
    // The group comes first on purpose: asking for a contact must search the list by type and not
    // take the first id.
    contacts->selection = QString("%1,%2").arg(group).arg(contact);
    EXPECT_EQ(form->SelectedIDOfType(itContact), contact);
    EXPECT_EQ(form->SelectedIDOfType(itContGroup), group);
    EXPECT_EQ(form->SelectedIDOfType(itNote), 0);
}

TEST_F(MainFormItemsTest, ItemWindowsAreFoundByIdAndAllCloseUnlessOneRefuses)
{
    auto *first = new TItemWindow;
    auto *second = new TItemWindow;
    form->AddItemWindow(11, first);
    // One window is registered through the form and one through the services, then each is looked
    // up the other way, so both must share one registry.
    MainWindowServices().AddItemWindow(12, second);
    EXPECT_EQ(form->FindItemWindow(12), second);
    EXPECT_EQ(MainWindowServices().FindItemWindow(11), first);
    EXPECT_EQ(form->FindItemWindow(13), nullptr);

    second->refuse = true;
    // One refusal makes the result false, but the windows that agree still close.
    EXPECT_FALSE(form->CloseItemWindows());
    EXPECT_EQ(form->FindItemWindow(11), nullptr); // the first one closed
    EXPECT_EQ(form->FindItemWindow(12), second);
    // A refusing window keeps the database open.
    form->Action("FileClose")->trigger();
    EXPECT_TRUE(form->Database().Connected());

    second->refuse = false;
    EXPECT_TRUE(form->CloseItemWindows());
    EXPECT_EQ(form->FindItemWindow(12), nullptr);
    form->DeleteItemWindow(second);

    // A window closed by itself is freed only later; until then its item finds no window.
    auto *third = new TItemWindow;
    third->setAttribute(Qt::WA_DeleteOnClose);
    form->AddItemWindow(14, third);
    third->show();
    EXPECT_EQ(form->FindItemWindow(14), third);
    // A QPointer turns null when its object is destroyed. The assertion after close() thus shows
    // that the window still exists, so the failed lookup is not merely due to its deletion.
    QPointer<TItemWindow> closing(third);
    third->close();
    ASSERT_FALSE(closing.isNull());
    EXPECT_EQ(form->FindItemWindow(14), nullptr);
    form->DeleteItemWindow(third);
    // Deletes the window now instead of waiting for the event loop. If it is already gone, the
    // pointer is null and the delete does nothing.
    delete closing.data();
}

TEST_F(MainFormItemsTest, ItemLinksOfTheOpenDatabaseOpenTheirEditor)
{
    const qint64 todo = NewItemID(itToDo);
    const QString url = MakeItemURL(&form->Database(), itToDo, todo, 0);
    EXPECT_EQ(LinkActionFor(url, false, false), TLinkAction::OpenItem);
    OpenLinkTarget(url);
    EXPECT_EQ(opened, QStringList{QString("todo %1").arg(todo)});
    // With the last argument true, the same link selects the item instead of opening it.
    EXPECT_EQ(LinkActionFor(url, false, true), TLinkAction::SelectItem);
    // Another database's item is no item of this window.
    EXPECT_NE(LinkActionFor(MakeItemURL("/elsewhere/other.qrvl", itToDo, todo, 0), false, false),
              TLinkAction::OpenItem);
    form->DBClose();
    EXPECT_NE(LinkActionFor(url, false, false), TLinkAction::OpenItem);
}

TEST_F(MainFormItemsTest, RichTextRequestsReachTheEditorsOfThisDatabaseOnly)
{
    TSelectingForm *notes = nullptr;
    RegisterModuleForm(ModuleOfItemType(itNote), [&](QWidget *parent) {
        auto f = std::make_unique<TSelectingForm>(parent);
        notes = f.get();
        return f;
    });
    QStringList made;
    ItemEditorHooks().ShowNewTaskEditor = [&](const QString &title, const QString &text) {
        made << "event " + title + " | " + text;
    };
    ItemEditorHooks().ShowNewToDoEditor = [&](const QString &title, const QString &text) {
        made << "todo " + title + " | " + text;
    };
    const qint64 note = NewItemID(itNote), todo = NewItemID(itToDo);
    TEditorFrameServices &rich = EditorFrameServices();
    // Stops here if a service is unset, since each of the five is called below.
    ASSERT_TRUE(rich.EditItem && rich.SelectNote && rich.KnownTagNames && rich.CreateTaskFromItem &&
                rich.CreateToDoFromItem);

    rich.EditItem(&form->Database(), note, "7/intro");
    rich.EditItem(&form->Database(), todo, QString());
    // This database object is never opened and is not the window's, so requests naming it must
    // leave no entry in either list.
    TDB other;
    rich.EditItem(&other, note, QString());
    EXPECT_EQ(opened,
              (QStringList{QString("note %1 page 7 anchor intro").arg(note), QString("todo %1").arg(todo)}));

    // The title is markup and must arrive unchanged, with its link intact.
    rich.CreateTaskFromItem(&form->Database(), "<a href=\"x\">Plan</a>", "call Ann");
    rich.CreateToDoFromItem(&form->Database(), "<a href=\"y\">Plan</a>", "buy milk");
    rich.CreateTaskFromItem(&other, "t", "ignored");
    EXPECT_EQ(made, (QStringList{"event <a href=\"x\">Plan</a> | call Ann",
                                 "todo <a href=\"y\">Plan</a> | buy milk"}));

    rich.SelectNote(&form->Database(), note);
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(form->ViewMode(), ModuleOfItemType(itNote));
    EXPECT_EQ(notes->selected, QStringList{QString("%1 ").arg(note)});

    AddKnownTags({"zeta", "Alpha"});
    const QStringList tags = rich.KnownTagNames();
    // Checks only that both names are present, so other known tags and their order do not matter.
    EXPECT_TRUE(tags.contains("zeta") && tags.contains("Alpha"));
}

// The saved-views dialog ends by rebuilding the main window's side bar, which then shows the panes
// the module's settings ask for.
TEST_F(MainFormItemsTest, TheViewsDialogsOKRebuildsTheSideBar)
{
    int panes = 0;
    SideBarHooks().CreateToDoPane = [&](QWidget *parent) {
        ++panes;
        return std::make_unique<QWidget>(parent);
    };
    form->show();
    Settings::MainForm.ShowSubForm[form->ViewMode()] = true;
    ASSERT_EQ(panes, 0) << "a changed setting alone rebuilds nothing";
    // Must be set before the dialog opens, because the call below returns only once the dialog has
    // been closed.
    qrvltest::onNextModal<TTemplatesDialog>([](TTemplatesDialog *Dialog) { Dialog->OKBtn->click(); });
    ManageViewTemplates(nullptr, ttToDosView);
    EXPECT_EQ(panes, 1) << "the side bar was rebuilt and made the to-do pane";
    // The hook captures a local counter by reference, so it is removed before that counter goes
    // out of scope.
    SideBarHooks() = {};
}
