// The contact editor's window on a real database: one window per contact, a new contact made in a
// group (its access, its membership and exactly one Assignees row), nothing left of a cancelled
// new contact, the closing question, the notes' size limit, deleting, restoring and an id opened
// from the trash, Save and New, the collected-address flag, a store failing at its last step, the
// read-only box in multi-user mode; a main road typed as a new user would, and screenshots.

#include "contacts_card_fixture.h"
#include "item_windows_fixture.h"

#include "tests/common/accessible_tree.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/window_look.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_services.h"
#include "items/modules/module_item.h"
#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/dialogs/field_frame.h"
#include "modules/contacts/field_grid.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QScopeGuard>
#include <QTimer>
#include <QToolBar>

namespace {

using namespace cardtest;

// Tests here open editors through ShowContactEditor, and a closed editor frees itself. So a test
// copies the contact's id and puts the window in a QPointer before the step that closes it, then
// waits with gone() and reads the result back from the database.
class ContactEditDialogTest : public ContactsCardTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsCardTest::SetUp());
        itemWindows.Install(db.get());
    }
    // The order matters: first the editors, while the database and the services they may use still
    // exist, then the two global service tables, and last the base fixture.
    void TearDown() override
    {
        // The editors' menus are top-level widgets too and go with their editor.
        QList<QPointer<TContEditDialog>> open;
        // The editors are gathered before one is deleted, because deleting an editor also takes
        // away other widgets of the list being walked. An editor that goes along with an earlier
        // one leaves a null QPointer, and deleting null does nothing.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TContEditDialog *>(w))
                open << editor;
        for (const QPointer<TContEditDialog> &editor : open)
            delete editor.data();
        MainWindowServices() = {};
        // The rights are global to the process. The read-only test switches NetworkMode on in
        // them, and without this reset the next test would start in multi-user mode.
        ItemUserRights() = {};
        ContactsCardTest::TearDown();
    }
    // Opens the non-modal editor and waits for its first show.
    TContEditDialog *openEditor(qint64 ID, qint64 Group = 0, qint32 Account = 0)
    {
        // The snapshot has to come before the call: the wait looks for an editor that is not in
        // this set and whose contact is loaded. For a contact whose window is already open no new
        // editor appears, so such callers take it from the windows map instead.
        const QSet<QWidget *> before = editors();
        ShowContactEditor(ID, Group, Account, nullptr, false, false);
        return WaitForNewEditor<TContEditDialog>(before,
                                                 [](TContEditDialog *Editor) { return Editor->Contact(); });
    }
    static QSet<QWidget *> editors() { return ShownEditors<TContEditDialog>(); }
    static bool gone(QPointer<TContEditDialog> &Editor) { return EditorGone(Editor); }
    // Gives the first column of the first row as a number, so it also serves for reading a single
    // value such as Status or CollAdr. A missing row gives 0 as well; where 0 is expected of a
    // value, check with rows() that the contact exists.
    int count(const QString &SQL, qint64 ID)
    {
        TSQL *sql = db->PrepareReadSQL(SQL);
        sql->Params()[0].SetAsInt64(ID);
        sql->ExecQuery();
        const int n = sql->Eof() ? 0 : sql->Fields(0).AsInteger();
        sql->Close();
        return n;
    }
    int assignees(qint64 Contact)
    {
        return count(QStringLiteral("select count(*) from Assignees where idContact=:P0"), Contact);
    }
    int rows(qint64 Contact)
    {
        return count(QStringLiteral("select count(*) from ContactEditView where idContact=:P0"), Contact);
    }
    // The group's last change as the database has it now, or 0 when the group has no row.
    TDateTime groupChanged(qint64 Group)
    {
        TSQL *sql =
            db->PrepareReadSQL(QStringLiteral("select LastChanged from GroupEditView where idContact=:P0"));
        sql->Params()[0].SetAsInt64(Group);
        sql->ExecQuery();
        const TDateTime when = sql->Eof() ? 0 : sql->Fields(0).AsDateTime();
        sql->Close();
        return when;
    }
    // A value typed into a name row of the personal page.
    static void typeName(TContEditDialog *Editor, qint32 Field, const QString &Text)
    {
        // The text goes in as key presses in the row's rich editor, so the editor has to notice
        // the change by itself. Tests that call SetFieldByID and SetPersonalFieldValue skip that
        // path. Keys add to what the row holds, so the callers type into empty names.
        TFFField *row = Editor->FindFieldRow(Field);
        ASSERT_NE(row, nullptr) << Field;
        auto *frame = dynamic_cast<TTagEditFrame *>(row->Control);
        ASSERT_NE(frame, nullptr);
        frame->RichViewEdit->setFocus();
        QTest::keyClicks(frame->RichViewEdit, Text);
    }

    ItemWindows itemWindows;
    // Open windows by contact id. Tests that keep one window over several rounds look here first,
    // since a second open of the same contact raises the old window and openEditor would wait for
    // a new one in vain.
    QHash<qint64, QWidget *> &windows = itemWindows.windows;
};

TEST_F(ContactEditDialogTest, ASecondOpenRaisesTheWindowOfTheContact)
{
    const qint64 id = addFullContact();
    TContEditDialog *first = openEditor(id);
    ASSERT_NE(first, nullptr);
    // Minimized first so that raising leaves a trace: isMinimized has to go from true to false.
    first->showMinimized();
    // Called directly and not through openEditor, which waits for a new window, the very thing
    // that must not appear here.
    ShowContactEditor(id, 0, 0, nullptr, false, false);
    EXPECT_EQ(editors().size(), 1) << "no second editor";
    EXPECT_FALSE(first->isMinimized()) << "the open one is restored";
}

TEST_F(ContactEditDialogTest, ANewContactFromAGroupTakesItsAccessAndBelongsToItOnceStored)
{
    addAccount(2, QStringLiteral("Work"));
    const qint64 group = addGroup(QStringLiteral("Team"), 2);
    {
        // The group gets its access in the database before an editor opens, and the list goes out
        // of scope with the block, so the new contact has to take the 6 from the stored group.
        TContactList groups(db.get(), true, false, false);
        groups.Load(QString::number(group));
        groups.Get(0)->SetAccess(6);
        groups.Get(0)->Store(false);
    }
    struct TCase
    {
        bool DialogUsed;
    };
    // Two ways to the same membership: just opening the editor in the group, and confirming that
    // group once more in the membership dialog. In the second case the group is named twice, by
    // the opening call and by the dialog, and still one Assignees row is expected.
    for (const TCase c : {TCase{false}, TCase{true}}) {
        // Read anew in each round, because the first round's store has already touched the group.
        const TDateTime touchedBefore = groupChanged(group);
        TContEditDialog *editor = openEditor(0, group, 2);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->Contact()->Access(), 6u) << "the group's access";
        EXPECT_FALSE(editor->Contact()->StatusReadOnly());
        EXPECT_EQ(editor->MembershLab->text(), QStringLiteral("Work: Team"));
        if (c.DialogUsed) {
            // Takes the place of the membership dialog. The collected flag, the group ids and the
            // shown names come by reference and may be changed; true stands for a confirmed
            // dialog. Here the ids stay as they came, so the group the editor was opened in is
            // kept.
            editor->MembershipChooser = [group](bool &, QStringList &Groups, QString &Names) {
                EXPECT_EQ(Groups, QStringList{QString::number(group)}) << "the dialog starts from the group";
                Names = QStringLiteral("Team");
                return true;
            };
            editor->MembershBtnClick(false);
            // A new contact has its id before it has a row, which lets the test ask the database
            // about a contact that is not stored yet.
            const qint64 unsaved = editor->Contact()->idItem();
            EXPECT_EQ(assignees(unsaved), 0) << "nothing written before OK";
        }
        typeName(editor, FirstName, c.DialogUsed ? QStringLiteral("Dora") : QStringLiteral("Cleo"));
        // The id is taken while the editor lives; after the click the window and its contact are
        // gone.
        const qint64 id = editor->Contact()->idItem();
        QPointer<TContEditDialog> guard(editor);
        editor->OKBtn->click();
        ASSERT_TRUE(gone(guard));
        EXPECT_EQ(rows(id), 1);
        EXPECT_EQ(assignees(id), 1) << "exactly one membership";
        // An equal time passes too, since two changes can fall within one tick of the clock.
        EXPECT_GE(groupChanged(group), touchedBefore) << "the group was touched";
    }
}

TEST_F(ContactEditDialogTest, ACancelledNewContactLeavesNothingAndTheQuestionDecides)
{
    const qint64 group = addGroup(QStringLiteral("Team"));
    TContEditDialog *editor = openEditor(0, group);
    ASSERT_NE(editor, nullptr);
    const qint64 id = editor->Contact()->idItem();
    // Confirms the membership dialog without changing a thing, so the cancelled contact has a
    // confirmed group behind it. Cancel must still leave neither a contact row nor an Assignees
    // row.
    editor->MembershipChooser = [](bool &, QStringList &, QString &) { return true; };
    editor->MembershBtnClick(false);
    QPointer<TContEditDialog> guard(editor);
    editor->CancelBtn->click();
    ASSERT_TRUE(gone(guard)) << "Cancel closes without a question";
    EXPECT_EQ(rows(id), 0);
    EXPECT_EQ(assignees(id), 0);

    // Esc after a change asks: Cancel keeps the window, No closes without storing, Yes stores.
    const qint64 stored = addFullContact();
    struct TCase
    {
        int Answer;
        bool Closes;
        QString Stored;
    };
    // The rounds share one contact, so their order counts. The field starts as Yes. IDCANCEL
    // leaves the window open and the second round takes it from the map; IDNO closes it unstored,
    // so the third round opens a new one; IDYES at last stores No. Put earlier, IDYES would spoil
    // the Yes that the other two rounds expect.
    for (const TCase &c :
         {TCase{IDCANCEL, false, QStringLiteral("Yes")}, TCase{IDNO, true, QStringLiteral("Yes")},
          TCase{IDYES, true, QStringLiteral("No")}}) {
        TContEditDialog *open = windows.contains(stored)
                                    ? static_cast<TContEditDialog *>(windows.value(stored))
                                    : openEditor(stored);
        ASSERT_NE(open, nullptr);
        int asked = 0;
        // Set again in each round: the window kept open by the IDCANCEL round still holds the
        // earlier function, which refers to that round's own counter and case.
        open->AskQuestion = [&asked, &c](const QString &) {
            ++asked;
            return c.Answer;
        };
        // The value is set both in the contact and in its row on the page, so the two agree when
        // the answer Yes stores them.
        open->Contact()->SetFieldByID(YesNoField, QStringLiteral("No"));
        open->SetPersonalFieldValue(open->Contact()->Fields().FindField(YesNoField), QStringLiteral("No"));
        open->StatusCBChange(0);
        QPointer<TContEditDialog> keep(open);
        QTest::keyClick(open, Qt::Key_Escape);
        EXPECT_EQ(asked, 1);
        if (c.Closes)
            ASSERT_TRUE(gone(keep));
        else
            EXPECT_TRUE(open->isVisible());
        // The member is named through this because the local id called stored hides it.
        EXPECT_EQ(this->stored(stored)->GetFieldByID(YesNoField), c.Stored) << c.Answer;
    }
}

TEST_F(ContactEditDialogTest, ANameTypedOnThePersonalPageIsNotLostByEsc)
{
    const qint64 id = addFullContact();
    TContEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    // The starting point for the count below: were the editor already modified by loading, Esc
    // would ask even if the typed name went unnoticed.
    EXPECT_FALSE(editor->Modified()) << "opening changes nothing";
    // The text sits just in the row's rich editor; nothing in the test copies it to the contact.
    // Both the question on Esc and the store after Yes have to fetch it from the row.
    typeName(editor, Company, QStringLiteral("Engines"));
    int asked = 0;
    editor->AskQuestion = [&asked](const QString &) {
        ++asked;
        return IDYES;
    };
    // The guard is made before Esc, since the answer Yes stores and closes, and the editor pointer
    // must not be used after that.
    QPointer<TContEditDialog> guard(editor);
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(asked, 1) << "the typed name makes Esc ask";
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(stored(id)->GetFieldByID(Company), QStringLiteral("Engines"));
}

TEST_F(ContactEditDialogTest, TheModalEditorSaysWhetherItWasConfirmed)
{
    const qint64 id = addContact({{FirstName, QStringLiteral("Modal")}});
    for (const bool confirm : {false, true}) {
        // The modal call does not return until the editor closes, so the answer has to come from
        // inside its event loop. The timer looks every 5 ms for an editor that is visible and has
        // its contact loaded, and leaves one still being set up alone.
        QTimer answerer;
        QObject::connect(&answerer, &QTimer::timeout, [&answerer, confirm] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *editor = qobject_cast<TContEditDialog *>(w);
                    editor && editor->Contact() && editor->isVisible()) {
                    // Stopped before the click, so the timer does not fire again while the window
                    // closes. The return after the click leaves the widget list, whose pointers
                    // may no longer be good.
                    answerer.stop();
                    (confirm ? editor->OKBtn : editor->CancelBtn)->click();
                    return;
                }
        });
        answerer.start(5);
        EXPECT_EQ(ShowContactEditorModal(*db, id, false, false, false), confirm);
        // A timer still running means that no loaded editor was seen, so the result compared above
        // would not have come from a button.
        EXPECT_FALSE(answerer.isActive()) << "the modal editor showed";
    }
}

TEST_F(ContactEditDialogTest, NotesUpTo65535BytesAreStoredWithoutAQuestion)
{
    struct TCase
    {
        int Bytes;
        bool Asked;
    };
    // The two sides of the limit: 65535 bytes go in without a question, and one byte more asks.
    // The answer is No, so at 65536 the click returns false, the window stays and the stored notes
    // are still empty.
    for (const TCase c : {TCase{65535, false}, TCase{65536, true}}) {
        const qint64 id = addContact({{FirstName, QStringLiteral("Notes")}});
        TContEditDialog *editor = openEditor(id);
        ASSERT_NE(editor, nullptr);
        int asked = 0;
        editor->AskQuestion = [&asked](const QString &) {
            ++asked;
            return IDNO;
        };
        // Plain ASCII: one byte a character in UTF-8 and in the stored tag text.
        editor->NotesMem->LoadTagText(QString(c.Bytes, u'n'));
        // Makes sure the case sits on its side of the limit: a single byte of markup added on
        // saving would turn 65535 into 65536 and test the wrong case.
        ASSERT_EQ(editor->NotesMem->SaveTagText().toUtf8().size(), c.Bytes);
        QPointer<TContEditDialog> guard(editor);
        // The handler is called directly because its result tells whether the contact was stored,
        // which a click on the button would not give.
        const bool stored = editor->OKBtnClick();
        EXPECT_EQ(asked > 0, c.Asked) << c.Bytes;
        EXPECT_EQ(stored, !c.Asked) << "No keeps the editor open and stores nothing";
        if (c.Asked) {
            EXPECT_FALSE(guard.isNull());
            EXPECT_TRUE(this->stored(id)->NotesHTML().isEmpty());
            // After No the window is still open with unsaved notes. Deleting it ends the round
            // without going through the closing question.
            delete editor;
        } else {
            ASSERT_TRUE(gone(guard));
        }
    }
}

TEST_F(ContactEditDialogTest, DeleteSendsToTheTrashShiftDeletesForGoodAndTheTrashRestores)
{
    const qint64 trashed = addContact({{FirstName, QStringLiteral("Trash")}});
    // This local hides the fixture's gone() for the rest of the test, hence the calls through
    // this.
    const qint64 gone = addContact({{FirstName, QStringLiteral("Gone")}});
    {
        TContEditDialog *editor = openEditor(trashed);
        QPointer<TContEditDialog> guard(editor);
        // The argument stands for the Shift key: false sends the contact to the trash, true
        // removes its row.
        editor->DeleteBtnClick(false);
        ASSERT_TRUE(this->gone(guard));
    }
    // Reads the Status column through count(): 1 marks a contact in the trash, and 0 is expected
    // again after the restore further down.
    EXPECT_EQ(count(QStringLiteral("select Status from ContactEditView where idContact=:P0"), trashed), 1);
    {
        TContEditDialog *editor = openEditor(gone);
        QPointer<TContEditDialog> guard(editor);
        editor->DeleteBtnClick(true);
        ASSERT_TRUE(this->gone(guard));
    }
    EXPECT_EQ(rows(gone), 0) << "Shift deletes for good";

    // Opened by id only, a trashed contact is shown as the trash holds it: its button restores,
    // and OK writes no second row.
    TContEditDialog *editor = openEditor(trashed);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->DeleteBtn->text(), LangText(180));
    // The HTML form of the name may carry markup, so it is turned into plain text before
    // comparing.
    EXPECT_EQ(TagTextToPlainText(editor->Contact()->GetFieldByIDHTML(FirstName)), QStringLiteral("Trash"));
    QPointer<TContEditDialog> guard(editor);
    // The same call that trashed the contact before; now that the window shows a trashed contact,
    // it restores.
    editor->DeleteBtnClick(false);
    ASSERT_TRUE(this->gone(guard));
    EXPECT_EQ(count(QStringLiteral("select Status from ContactEditView where idContact=:P0"), trashed), 0);
    // A missing row would also read as Status 0 in the check before, so this one proves that the
    // contact is still there, and once.
    EXPECT_EQ(rows(trashed), 1);
}

TEST_F(ContactEditDialogTest, SaveAndNewOpensABlankEditorInTheSameGroup)
{
    const qint64 group = addGroup(QStringLiteral("Team"));
    TContEditDialog *editor = openEditor(0, group);
    ASSERT_NE(editor, nullptr);
    typeName(editor, FirstName, QStringLiteral("First"));
    // Kept for two later checks: the first contact has its row, and the following editor has an id
    // of its own.
    const qint64 first = editor->Contact()->idItem();
    QPointer<TContEditDialog> guard(editor);
    editor->SaveAndNewBtn->click();
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(rows(first), 1);
    TContEditDialog *next = nullptr;
    // The blank editor may come after the first one is gone, so it is waited for. With the first
    // window gone, the loop can take whichever editor is shown; the wait goes on until its contact
    // is loaded.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        for (QWidget *w : editors())
            next = static_cast<TContEditDialog *>(w);
        return next && next->Contact();
    })) << "a blank editor follows";
    EXPECT_NE(next->Contact()->idItem(), first);
    // The new contact has an id but is not stored until its own OK.
    EXPECT_FALSE(next->Contact()->IsStored());
    EXPECT_EQ(next->FidGroup, group);
    EXPECT_FALSE(next->FCollectedAdr);
}

TEST_F(ContactEditDialogTest, TheCollectedFlagIsWrittenOnlyWhenChangedAndAFailedStoreLeavesNothing)
{
    const qint64 id = addFullContact();
    TContEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    // The dialog's answer turns the collected flag on and leaves the groups as they are, so the
    // flag is what changes through the membership.
    editor->MembershipChooser = [](bool &Collected, QStringList &, QString &) {
        Collected = true;
        return true;
    };
    editor->MembershBtnClick(false);
    editor->Contact()->SetFieldByID(Company, QStringLiteral("Half"));
    editor->SetPersonalFieldValue(editor->Contact()->Fields().FindField(Company), QStringLiteral("Half"));
    // The hook runs inside the store before its commit and throws there, so whatever was written
    // up to that point has to be rolled back.
    editor->BeforeStoreCommit = [] { throw Exception(QStringLiteral("the disk is full")); };
    EXPECT_THROW(editor->OKBtnClick(), Exception);
    // Still the value from before the click: the flag must not reach the database apart from the
    // rest of the store.
    EXPECT_EQ(count(QStringLiteral("select CollAdr from ContactEditView where idContact=:P0"), id), 0);
    EXPECT_EQ(stored(id)->GetFieldByID(Company), QString()) << "nothing of the failed store is kept";
    editor->BeforeStoreCommit = {};
    QPointer<TContEditDialog> guard(editor);
    // The first attempt may have left its marks in the editor's memory. The flag and the company
    // must still count as changed, or this store would skip them and the checks below would find
    // the old values.
    EXPECT_TRUE(editor->OKBtnClick()) << "a second OK stores it all";
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(count(QStringLiteral("select CollAdr from ContactEditView where idContact=:P0"), id), 1);
    // The contact now counts as a collected address, so it is read with the list's second flag on;
    // the test with the group's access uses the first flag for a group.
    TContactList collected(db.get(), false, true, false);
    collected.Load(QString::number(id));
    ASSERT_EQ(collected.Count(), 1);
    EXPECT_EQ(collected.Get(0)->GetFieldByID(Company), QStringLiteral("Half"));
}

TEST_F(ContactEditDialogTest, TheReadOnlyBoxLocksTheEditorOnlyOutsideMultiUserMode)
{
    const qint64 id = addFullContact();
    for (const bool multiUser : {false, true}) {
        // The mode changes while the window may already be open, and the click on the box has to
        // go by the mode of that moment. Alone, the box locks the notes, Delete and the status; in
        // multi-user mode these stay usable.
        ItemUserRights().NetworkMode = multiUser;
        TContEditDialog *editor =
            windows.contains(id) ? static_cast<TContEditDialog *>(windows.value(id)) : openEditor(id);
        ASSERT_NE(editor, nullptr);
        // setChecked does not send the clicked signal, so the click's handler is called by hand
        // right after it.
        editor->ReadOnlyCB->setChecked(true);
        editor->ReadOnlyCBClick();
        EXPECT_EQ(editor->EditorReadOnly(), !multiUser);
        EXPECT_EQ(editor->NotesMem->RichViewEdit->isReadOnly(), !multiUser);
        EXPECT_EQ(editor->DeleteBtn->isEnabled(), multiUser);
        EXPECT_EQ(editor->StatusCB->isEnabled(), multiUser);
        // Unlocked again, so that the second round starts from an editable window and does not
        // inherit the lock of the first.
        editor->ReadOnlyCB->setChecked(false);
        editor->ReadOnlyCBClick();
    }
}

TEST_F(ContactEditDialogTest, MainRoadOfANewContact)
{
    TContEditDialog *editor = openEditor(0);
    ASSERT_NE(editor, nullptr);
    typeName(editor, FirstName, QStringLiteral("Nora"));
    typeName(editor, LastName, QStringLiteral("Quist"));
    qrvltest::saveScreenshot(editor, QStringLiteral("contact-editor-new"));
    const qint64 id = editor->Contact()->idItem();
    QList<qint64> relinked;
    const auto keptHook = UpdateReferringLinkTextsHook;
    // The hook is global and the function set below refers to a local list. The guard puts the old
    // hook back even when a failed ASSERT leaves the test early.
    const auto restore = qScopeGuard([keptHook] { UpdateReferringLinkTextsHook = keptHook; });
    UpdateReferringLinkTextsHook = [&relinked](TQRVLItem &Item) { relinked << Item.idItem(); };
    QPointer<TContEditDialog> guard(editor);
    // Typed in the last name's editor: the window takes Ctrl+Enter from any of its controls.
    auto *lastName = dynamic_cast<TTagEditFrame *>(editor->FindFieldRow(LastName)->Control);
    ASSERT_NE(lastName, nullptr);
    QTest::keyClick(lastName->RichViewEdit, Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(gone(guard)) << "Ctrl+Enter stores and closes";
    TContact *back = stored(id);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->GetFieldByID(FirstName), QStringLiteral("Nora"));
    EXPECT_EQ(back->GetFieldByID(LastName), QStringLiteral("Quist"));
    // The whole list is compared, so a second call for the same contact or a call for another one
    // fails too.
    EXPECT_EQ(relinked, QList<qint64>{id}) << "links showing the contact's name are brought up to date";
}

// A screen reader names every button of the editor, for a new contact and for one with every
// field filled, on both pages.
TEST_F(ContactEditDialogTest, EveryButtonOfTheEditorIsNamed)
{
    // Id 0 opens a blank new contact; the other id belongs to a stored one.
    for (const qint64 id : {qint64(0), addFullContact()}) {
        TContEditDialog *editor = openEditor(id);
        ASSERT_NE(editor, nullptr) << id;
        editor->resize(900, 640);
        // Each page is brought to the front and waited for, so that its buttons are visible when
        // the accessible tree of the window is searched.
        for (QWidget *page :
             {static_cast<QWidget *>(editor->PersonalTS), static_cast<QWidget *>(editor->AllFieldsTS)}) {
            editor->ShowPage(page);
            ASSERT_TRUE(qrvltest::waitUntil([&] { return page->isVisible(); })) << id;
            const QStringList unnamed =
                qrvltest::unnamedButtons(QAccessible::queryAccessibleInterface(editor));
            EXPECT_TRUE(unnamed.isEmpty()) << id << " " << page->objectName().toStdString() << "\n"
                                           << unnamed.join(u'\n').toStdString();
        }
        editor->close();
    }
}

// The focus moved into an editor of the window, as a click puts it there.
void ceFocusEditor(TContEditDialog *Editor, TTagEditFrame *Frame)
{
    // A widget has the focus only while its window is active, so the window comes first. A failed
    // wait ends just this helper, which is why the callers wrap it in ASSERT_NO_FATAL_FAILURE.
    QApplication::setActiveWindow(Editor);
    Frame->RichViewEdit->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return Frame->RichViewEdit->hasFocus(); }));
}

TEST_F(ContactEditDialogTest, TheFormattingBarFollowsTheEditorInUseAndFormatsIt)
{
    const qint64 id = addFullContact();
    QPointer<TContEditDialog> editor = openEditor(id);
    ASSERT_TRUE(editor);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    TTagToolBarFrame *bar = editor->TagToolBarFrame1;
    ASSERT_NE(bar, nullptr);
    // Commands may sit on the bar itself or in its menu for the rest, so both are searched for the
    // editor's own two and, below, for the status box.
    const QList<QAction *> items = bar->TBXToolbar1->actions() + bar->LastMoreMenu->actions();
    for (QAction *own : {editor->AddField, editor->EditFields})
        EXPECT_TRUE(items.contains(own)) << own->objectName().toStdString();
    EXPECT_TRUE(bar->isAncestorOf(editor->StatusCB) || bar->LastMoreMenu->isAncestorOf(editor->StatusCB));
    EXPECT_TRUE(bar->SelectTagsBtn->isVisible()) << "the bar's tags button is the editor's";
    QWidget *tags = bar->TBXToolbar1->widgetForAction(bar->SelectTagsBtn);
    ASSERT_NE(tags, nullptr);
    EXPECT_EQ(tags->accessibleName(), LangText(13229)) << "named by what it does";
    EXPECT_FALSE(editor->AddField->text().isEmpty());

    auto *firstName = dynamic_cast<TTagEditFrame *>(editor->FindFieldRow(FirstName)->Control);
    ASSERT_NE(firstName, nullptr);
    ASSERT_NO_FATAL_FAILURE(ceFocusEditor(editor, firstName));
    EXPECT_EQ(bar->BoundEditor(), firstName);
    ASSERT_NO_FATAL_FAILURE(ceFocusEditor(editor, editor->NotesMem));
    EXPECT_EQ(bar->BoundEditor(), editor->NotesMem);
    // The existing text is selected so that Bold has something to change; the stored notes must
    // then carry the tag around that very text.
    editor->NotesMem->RichViewEdit->selectAll();
    QWidget *bold = bar->TBXToolbar1->widgetForAction(bar->BoldBtn);
    ASSERT_NE(bold, nullptr) << "bold fits on the bar";
    // A true mouse click and not a trigger of the action, because the point is what a click does
    // to the focus: the bar must stay bound to the notes and not lose its editor.
    QTest::mouseClick(bold, Qt::LeftButton);
    EXPECT_EQ(bar->BoundEditor(), editor->NotesMem) << "a click on the bar keeps the editor";
    editor->OKBtn->click();
    ASSERT_TRUE(gone(editor));

    TContact *back = stored(id);
    ASSERT_NE(back, nullptr);
    EXPECT_TRUE(back->NotesHTML().contains(QStringLiteral("<b>Wrote the first program.</b>")))
        << back->NotesHTML().toStdString();
    // The first name was bound to the bar before the notes, so this shows that the formatting went
    // to the editor bound last.
    EXPECT_EQ(back->GetFieldByID(FirstName), QStringLiteral("Ada")) << "the first name stays plain";
}

TEST_F(ContactEditDialogTest, AReadOnlyContactLeavesNothingToFormatOrTag)
{
    const qint64 id = addFullContact();
    TContEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    TTagToolBarFrame *bar = editor->TagToolBarFrame1;
    ASSERT_NO_FATAL_FAILURE(ceFocusEditor(editor, editor->NotesMem));
    EXPECT_TRUE(bar->BoldBtn->isEnabled());
    // Whether tags can be chosen at all is up to the editor's own action, so the button is
    // compared with that action and not with a fixed value. The same check after unlocking shows
    // that the two still go together.
    EXPECT_EQ(bar->SelectTagsBtn->isEnabled(), editor->SelectTagsAC->isEnabled());
    editor->ReadOnlyCB->setChecked(true);
    editor->ReadOnlyCBClick();
    for (QAction *item : {bar->BoldBtn, bar->ItalicBtn, bar->FontColorBtn, bar->BulletsBtn, bar->HyperlinkBtn,
                          bar->SelectTagsBtn, editor->AddField})
        EXPECT_FALSE(item->isEnabled()) << item->objectName().toStdString();
    editor->ReadOnlyCB->setChecked(false);
    editor->ReadOnlyCBClick();
    EXPECT_TRUE(bar->BoldBtn->isEnabled());
    EXPECT_EQ(bar->SelectTagsBtn->isEnabled(), editor->SelectTagsAC->isEnabled());
}

class ContactEditDialogScreens : public ContactEditDialogTest, public ::testing::WithParamInterface<bool>
{
protected:
    // The parameter is true for the dark look. The look is applied before the test opens its
    // editor, so the window is built with it.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactEditDialogTest::SetUp());
        ApplyProgramLook(GetParam());
        Settings::Options.Theme = GetParam() ? 1 : 0;
    }
    void TearDown() override
    {
        ContactEditDialogTest::TearDown();
        // The look belongs to the whole program, so it goes back to light after the editors are
        // deleted, for the tests that follow.
        ApplyProgramLook(false);
    }
};

TEST_P(ContactEditDialogScreens, PersonalAndAllFieldsPages)
{
    const qint64 id = addFullContact();
    TContEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    editor->resize(900, 640);
    // Lets the new size reach the layout before the picture is taken.
    QApplication::processEvents();
    const QString look = GetParam() ? QStringLiteral("-dark") : QStringLiteral("-light");
    const QImage personal = editor->grab().toImage();
    // Checks the picture itself: a dark look that did not reach the window, or a light one that
    // came out dark, fails here without someone looking at the files.
    EXPECT_EQ(qrvltest::mostlyDark(personal), GetParam());
    qrvltest::saveScreenshot(editor, QStringLiteral("contact-editor-personal") + look);
    editor->ShowPage(editor->AllFieldsTS);
    QApplication::processEvents();
    EXPECT_EQ(editor->ContactEditPC->currentWidget(), editor->AllFieldsTS);
    qrvltest::saveScreenshot(editor, QStringLiteral("contact-editor-all-fields") + look);
    editor->ReadOnlyCB->setChecked(true);
    editor->ReadOnlyCBClick();
    editor->ShowPage(editor->PersonalTS);
    QApplication::processEvents();
    qrvltest::saveScreenshot(editor, QStringLiteral("contact-editor-read-only") + look);
}

// Runs the test for false and true and names the runs Light and Dark in place of 0 and 1.
INSTANTIATE_TEST_SUITE_P(Look, ContactEditDialogScreens, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
