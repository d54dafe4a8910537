// The contact-group editor on a real database: one window per group, a new group's id, order,
// parent, account and a private parent's access; the name that OK needs; the closing question;
// the custom status; deleting for good, to the trash and restoring; a store failing at its end
// leaving nothing; field rows of every kind written back, kept across a reorder of the field list,
// removed with the local question only when used; members counted on their page; a main road typed
// as a new user would, and screenshots.

#include "contacts_card_fixture.h"
#include "item_windows_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/ui/common/modal_helper.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tab_text_button.h"
#include "app/widgets/window_look.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_services.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/module_item.h"
#include "modules/contacts/contact_edit_dialog.h"
#include "modules/contacts/dialogs/custom_field_dialog.h"
#include "modules/contacts/dialogs/custom_field_rules.h"
#include "modules/contacts/dialogs/custom_fields_dialog.h"
#include "modules/contacts/dialogs/sel_cont_dialog.h"
#include "modules/contacts/dialogs/sel_cont_email_dialog.h"
#include "modules/contacts/dialogs/contact_pickers.h"
#include "modules/contacts/field_grid.h"
#include "modules/contacts/group_edit_dialog.h"
#include "modules/contacts/group_memb_frame.h"
#include "ui/common/main_window_services.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/tagedit/tag_toolbar_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QScopeGuard>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

using namespace cardtest;

// Fixed ids for the fields that the tests add, so that their rows can be found without asking the
// field list first.
constexpr qint32 geYesNo = 10101;
constexpr qint32 geCheck = 10102;
constexpr qint32 geCombo = 10103;
constexpr qint32 geDate = 10104;
constexpr qint32 geNote = 10105;

// Joins the test database with the window bookkeeping of itemWindows and opens editors through the
// program's own functions. The helpers that check a result read it from the database again instead
// of trusting the editor's object.
class GroupEditDialogTest : public ContactsCardTest
{
protected:
    void SetUp() override
    {
        // The base comes first because it provides db, which Install needs.
        ASSERT_NO_FATAL_FAILURE(ContactsCardTest::SetUp());
        itemWindows.Install(db.get());
        ContactFieldsReadOnly = false;
    }
    void TearDown() override
    {
        // The editors are collected before the first one is deleted. If deleting one takes another
        // along, its QPointer turns null and the delete does nothing.
        QList<QPointer<QWidget>> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (qobject_cast<TContGroupEditDialog *>(w) || qobject_cast<TContEditDialog *>(w))
                open << w;
        for (const QPointer<QWidget> &editor : open)
            delete editor.data();
        // These globals can hold callbacks that capture a test's locals, so they are emptied
        // before the next test. The editors went before them, and the database is left to the base
        // class at the end.
        MainWindowServices() = {};
        ItemUserRights() = {};
        ContactPickerServices() = {};
        ContactFieldsReadOnly = true;
        ContactsCardTest::TearDown();
    }
    // Adds a group field under a fixed id and stores it. Values holds one entry per line.
    void addGroupField(qint32 ID, const QString &Name, TFieldType Type, const QString &Values)
    {
        TContactFieldList fields(db.get(), true);
        const int index = fields.AddField(Name, ID);
        ASSERT_GE(index, 0);
        fields.Get(index)->SetFieldType(Type);
        // Splitting an empty string would give a list with one empty entry, hence the separate
        // case.
        fields.Get(index)->SetValues(Values.isEmpty() ? QStringList() : Values.split(u'\n'));
        fields.Store(false);
    }
    // Stores a group without going through the editor and returns its id. Parent 0 leaves it at
    // the top level.
    qint64 addGroupWith(const QString &Name, std::initializer_list<std::pair<qint32, QString>> Values,
                        qint64 Parent = 0)
    {
        TContactList list(db.get(), true, false, false);
        auto *group = static_cast<TContactGroup *>(list.AddNew());
        group->SetidAccount(1);
        group->SetFieldByID(ContactField::GroupName, Name);
        for (const auto &[field, value] : Values)
            group->SetFieldByID(field, value);
        if (Parent != 0)
            group->SetidParent(Parent);
        // A place in the groups tree, as every group made in the program has.
        group->SetIndex(++groupsMade);
        group->Store(false);
        return group->idItem();
    }
    // Opens the non-modal editor and waits for its first show.
    TContGroupEditDialog *openEditor(qint64 ID, qint64 Parent = 0, qint32 Account = 0, bool Deleted = false)
    {
        // Taken before the call, so that the new window can be told from editors already open.
        const QSet<QWidget *> before = editors();
        ShowContactGroupEditor(ID, Parent, Account, nullptr, Deleted);
        // An editor counts as ready once its group is loaded, since the tests use Group() at once.
        TContGroupEditDialog *editor = WaitForNewEditor<TContGroupEditDialog>(
            before, [](TContGroupEditDialog *Editor) { return Editor->Group(); });
        // Replaces the question about a field in use: its text number is noted in questions and
        // the answer is yes, so no message box blocks the test. The result may be null, which the
        // callers assert against.
        if (editor)
            editor->AskFieldQuestion = [this](int Text) {
                questions << Text;
                return true;
            };
        return editor;
    }
    static QSet<QWidget *> editors() { return ShownEditors<TContGroupEditDialog>(); }
    static bool gone(QPointer<TContGroupEditDialog> &Editor) { return EditorGone(Editor); }
    // The name typed into the name row's editor, as the user types it.
    static void typeName(TContGroupEditDialog *Editor, const QString &Text)
    {
        // The keys are added to what the row holds; nothing is cleared. An empty Text therefore
        // just opens and focuses the row's editor, which the closing test makes use of. A failing
        // ASSERT in here ends this helper, not the test.
        TFieldGrid *grid = Editor->PersonalSG;
        const int row = grid->RowOfField(ContactField::GroupName);
        ASSERT_GE(row, 0);
        grid->setCurrentCell(row, 1);
        grid->SelectRow(row, true);
        TTagEditFrame *frame = grid->RowEditor(row);
        ASSERT_NE(frame, nullptr);
        frame->RichViewEdit->setFocus();
        QTest::keyClicks(frame->RichViewEdit, Text);
    }
    QString readString(const QString &SQL, qint64 ID)
    {
        TSQL *sql = db->PrepareReadSQL(SQL);
        sql->Params()[0].SetAsInt64(ID);
        sql->ExecQuery();
        const QString value = sql->Eof() ? QStringLiteral("<none>") : sql->Fields(0).AsString();
        sql->Close();
        return value;
    }
    // Loads the group afresh, so it shows what was really stored. Null means that no such group
    // exists in the chosen state, live or trashed. The list is kept in lists so that the returned
    // pointer stays valid after the call.
    TContactGroup *storedGroup(qint64 ID, bool Trashed = false)
    {
        lists.push_back(std::make_unique<TContactList>(db.get(), true, false, Trashed));
        lists.back()->Load(QString::number(ID));
        return lists.back()->Count() == 1 ? static_cast<TContactGroup *>(lists.back()->Get(0)) : nullptr;
    }
    // Captions from top to bottom, used to compare the order of the rows before and after a store.
    QStringList gridLabels(TContGroupEditDialog *Editor) const
    {
        QStringList labels;
        for (int r = 0; r < Editor->PersonalSG->rowCount(); ++r)
            labels << Editor->PersonalSG->Label(r);
        return labels;
    }

    // The highest place among live top-level groups; Status 0 leaves out those in the trash. A new
    // group is expected one above this value.
    int topGroupIndex()
    {
        return db->ReadFieldAsInteger(QStringLiteral("select Max(GroupIndex) from GroupUserDataView where "
                                                     "idContact in(select idContact from GroupEditView "
                                                     "where idParent=0 and Status=0 and CollAdr=0)"));
    }

    ItemWindows itemWindows;
    // A shorthand for the map from item id to open window. It refers into itemWindows and so
    // stands after it.
    QHash<qint64, QWidget *> &windows = itemWindows.windows;
    // Text numbers of the field questions asked so far, filled by the hook that openEditor sets.
    QList<int> questions;
    // Counts up per group, so that later groups sort behind earlier ones.
    int groupsMade = 0;
};

TEST_F(GroupEditDialogTest, ASecondOpenRaisesTheWindowOfTheGroup)
{
    const qint64 id = addGroupWith(QStringLiteral("Club"), {});
    TContGroupEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Club"));
    // Minimised first, so that the second call has something to restore; merely finding the open
    // window would not be enough.
    editor->showMinimized();
    ShowContactGroupEditor(id, 0, 0, nullptr, false);
    EXPECT_EQ(editors().size(), 1);
    EXPECT_FALSE(editor->isMinimized());
}

TEST_F(GroupEditDialogTest, AGroupIdGivenToTheContactEditorOpensTheGroupEditor)
{
    const qint64 id = addGroupWith(QStringLiteral("Club"), {});
    ShowContactEditor(id, 0, 0, nullptr, false, false);
    // The window is not modal and may appear after the call has returned, so both the window and
    // its group are waited for.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editors().size() == 1; }));
    auto *editor = static_cast<TContGroupEditDialog *>(*editors().begin());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->Group() != nullptr; }));
    EXPECT_EQ(editor->Group()->idItem(), id);
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<TContEditDialog *>(w) && w->isVisible()) << "no contact editor";
}

// A new group: a fresh id, ordered after every top-level group, under the given parent and in the
// given account; the parents are shown expanded; under a private parent it is private and writable.
TEST_F(GroupEditDialogTest, ANewGroupTakesItsOrderParentAccountAndAParentsAccess)
{
    addAccount(2, QStringLiteral("Work"));
    const qint64 first = addGroupWith(QStringLiteral("First"), {});
    const qint64 parent = addGroupWith(QStringLiteral("Parent"), {});
    {
        // The parent is made private and read-only, so that the child shows which part of the
        // access it takes over: the status, but not the read-only flag.
        TContactGroup *p = storedGroup(parent);
        ASSERT_NE(p, nullptr);
        p->SetStatus(isPrivate);
        p->SetStatusReadOnly(true);
        p->Store(false);
    }
    ASSERT_GT(first, 0);

    struct Case
    {
        qint64 Parent;
        qint32 Account;
        const char *Name;
    };
    // Account 0 means that none was given, so the account is compared in the first round alone.
    // The second round has the private parent.
    for (const Case &c : {Case{0, 2, "Top"}, Case{parent, 0, "Child"}}) {
        SCOPED_TRACE(c.Name);
        // Read anew in each round, because the round before stored a group. If First and Parent at
        // 1 and 2 are the highest, Top gets 3 and then Child gets 4, although Child lies below
        // Parent.
        const int topMax = topGroupIndex();
        ASSERT_GT(topMax, 0);
        TContGroupEditDialog *editor = openEditor(0, c.Parent, c.Account);
        ASSERT_NE(editor, nullptr);
        // The id exists before anything is stored. It is noted now because the editor is gone
        // after OK.
        const qint64 id = editor->Group()->idItem();
        EXPECT_GT(id, 0);
        EXPECT_FALSE(editor->Group()->IsStored());
        EXPECT_EQ(editor->windowTitle(), LangText(19433));
        typeName(editor, QString::fromLatin1(c.Name));
        // Turns null when the editor is destroyed, so that the end of the window can be awaited
        // without touching a dead pointer.
        QPointer<TContGroupEditDialog> guard(editor);
        QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
        ASSERT_TRUE(gone(guard));
        TContactGroup *back = storedGroup(id);
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Subject(), QString::fromLatin1(c.Name));
        EXPECT_EQ(back->idParent(), c.Parent);
        EXPECT_EQ(back->Index(), topMax + 1) << "after the top-level groups";
        if (c.Account > 0) {
            EXPECT_EQ(back->idAccount(), c.Account);
        }
        // Private like the parent, yet writable; storing the child also marks the parent as
        // expanded in the tree.
        if (c.Parent != 0) {
            EXPECT_EQ(back->Status(), isPrivate) << "the parent's access";
            EXPECT_FALSE(back->StatusReadOnly());
            EXPECT_EQ(readString(QStringLiteral("select Expanded from GroupUserDataView where idContact=:P0"),
                                 parent),
                      QStringLiteral("1"));
        }
    }
}

TEST_F(GroupEditDialogTest, ANewGroupWithAGivenIdKeepsIt)
{
    TContactList spare(db.get(), true, false, false);
    // AddNew hands out an id although the group is not stored, which gives an id that no record
    // uses yet.
    const qint64 reserved = spare.AddNew()->idItem();
    auto *editor = new TContGroupEditDialog();
    // Set up by hand to pass the reserved id: the editor must take an id without a record as a new
    // group and keep that id.
    editor->FDB = db.get();
    editor->FidGroup = reserved;
    editor->FNonModal = true;
    editor->Show();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->Group() != nullptr; }));
    EXPECT_EQ(editor->Group()->idItem(), reserved);
    EXPECT_FALSE(editor->Group()->IsStored());
    typeName(editor, QStringLiteral("Reserved"));
    QList<qint64> relinked;
    // The hook is global. The guard puts the old one back on every way out, including a failed
    // ASSERT, and runs before relinked, which was declared earlier, is destroyed.
    const auto keptHook = UpdateReferringLinkTextsHook;
    const auto restore = qScopeGuard([keptHook] { UpdateReferringLinkTextsHook = keptHook; });
    UpdateReferringLinkTextsHook = [&relinked](TQRVLItem &Item) { relinked << Item.idItem(); };
    QPointer<TContGroupEditDialog> guard(editor);
    ASSERT_TRUE(editor->OKBtnClick());
    ASSERT_TRUE(gone(guard));
    ASSERT_NE(storedGroup(reserved), nullptr);
    EXPECT_EQ(relinked, QList<qint64>{reserved}) << "links showing the group's name are brought up to date";
}

TEST_F(GroupEditDialogTest, AnEmptyNameDisablesOKAndSaveAndNew)
{
    TContGroupEditDialog *editor = openEditor(0);
    ASSERT_NE(editor, nullptr);
    // The name row's editor takes the keys at once.
    TTagEditFrame *name =
        editor->PersonalSG->RowEditor(editor->PersonalSG->RowOfField(ContactField::GroupName));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(qrvltest::waitUntil([&] { return name->isVisible() && name->RichViewEdit->hasFocus(); }));
    EXPECT_FALSE(editor->OKBtn->isEnabled());
    EXPECT_FALSE(editor->SaveAndNewBtn->isEnabled());
    // Called directly, past the disabled button: the method itself must refuse too.
    EXPECT_FALSE(editor->OKBtnClick()) << "nothing to store without a name";
    typeName(editor, QStringLiteral("  "));
    EXPECT_FALSE(editor->OKBtn->isEnabled()) << "blanks are no name";
    // Typed behind the two blanks, so the name now holds more than white space.
    typeName(editor, QStringLiteral("Band"));
    EXPECT_TRUE(editor->OKBtn->isEnabled());
    EXPECT_TRUE(editor->SaveAndNewBtn->isEnabled());

    // The modal editor never offers Save and New.
    const qint64 id = addGroupWith(QStringLiteral("Choir"), {});
    // Starts as true, so the check below also fails if the callback did not run.
    bool saveAndNew = true;
    qrvltest::onNextModal<TContGroupEditDialog>([&](TContGroupEditDialog *Modal) {
        saveAndNew = Modal->SaveAndNewBtn->isEnabled();
        Modal->CancelBtnClick();
    });
    EXPECT_FALSE(ShowContactGroupEditorModal(*db, id, false, false)) << "Cancel gives false";
    EXPECT_FALSE(saveAndNew);
}

TEST_F(GroupEditDialogTest, AnEarlierVersionOpensByItsHistoryRecordAndCannotBeChanged)
{
    const qint64 id = addGroupWith(QStringLiteral("Old name"), {});
    TContactGroup *group = storedGroup(id);
    // The second store makes the first state an earlier version, which the editor is then asked to
    // show.
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("New name"));
    group->Store(false);
    // The newest history record of the group. Its number, not the group's id, goes to the editor
    // together with the last argument true.
    const qint32 version = db->ReadFieldAsInteger(
        QStringLiteral("select max(idHistory) from HistGroups where idContact=:P0"), id);
    ASSERT_GT(version, 0);
    QString title;
    bool readOnly = false;
    qrvltest::onNextModal<TContGroupEditDialog>([&](TContGroupEditDialog *Modal) {
        title = Modal->windowTitle();
        readOnly = Modal->EditorReadOnly() && !Modal->DeleteBtn->isEnabled();
        Modal->CancelBtnClick();
    });
    EXPECT_FALSE(ShowContactGroupEditorModal(*db, version, false, true));
    // The history record holds the state before the change, so the old name shows while the stored
    // group keeps the new one.
    EXPECT_EQ(title, QStringLiteral("Old name"));
    EXPECT_TRUE(readOnly);
    EXPECT_EQ(storedGroup(id)->Subject(), QStringLiteral("New name"));
}

TEST_F(GroupEditDialogTest, SaveAndNewStoresAndOpensABlankEditorUnderTheSameParent)
{
    const qint64 parent = addGroupWith(QStringLiteral("Parent"), {});
    TContGroupEditDialog *editor = openEditor(0, parent, 1);
    ASSERT_NE(editor, nullptr);
    // Noted before the store, to prove later that the following editor holds a different group.
    const qint64 id = editor->Group()->idItem();
    typeName(editor, QStringLiteral("One"));
    QPointer<TContGroupEditDialog> guard(editor);
    QTest::mouseClick(editor->SaveAndNewBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    ASSERT_NE(storedGroup(id), nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editors().size() == 1; })) << "a blank editor follows";
    auto *next = static_cast<TContGroupEditDialog *>(*editors().begin());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return next->Group() != nullptr; }));
    EXPECT_NE(next->Group()->idItem(), id);
    EXPECT_EQ(next->Group()->idParent(), parent);
    // The parent is carried over to the next editor, the name is not.
    EXPECT_EQ(next->NameFieldLength(), 0);
}

// Closing with changes asks; Yes stores, No drops the changes, Cancel keeps the window.
TEST_F(GroupEditDialogTest, ClosingWithChangesAsksAndCancelDoesNot)
{
    const qint64 id = addGroupWith(QStringLiteral("Old"), {});
    struct Case
    {
        int Answer;
        bool Closes;
        const char *Stored;
    };
    // The order matters: Cancel leaves the window open with its changes, the No round goes on in
    // that same window and closes it, and the Yes round opens a new one.
    for (const Case &c : {Case{IDCANCEL, false, "Old"}, Case{IDNO, true, "Old"}, Case{IDYES, true, "New"}}) {
        SCOPED_TRACE(c.Answer);
        // After the Cancel round the window is still registered under the id and is used again;
        // otherwise a new one is opened.
        TContGroupEditDialog *editor =
            windows.contains(id) ? static_cast<TContGroupEditDialog *>(windows.value(id)) : openEditor(id);
        ASSERT_NE(editor, nullptr);
        QList<QString> asked;
        // Set again in each round, because the callback refers to this round's asked and c, while
        // the window can outlive the round.
        editor->AskQuestion = [&asked, &c](const QString &Text) {
            asked << Text;
            return c.Answer;
        };
        // Types nothing; it brings up the row's editor, so that the old name can be selected and
        // replaced below.
        typeName(editor, QString());
        TTagEditFrame *name =
            editor->PersonalSG->RowEditor(editor->PersonalSG->RowOfField(ContactField::GroupName));
        ASSERT_NE(name, nullptr);
        name->RichViewEdit->selectAll();
        QTest::keyClicks(name->RichViewEdit, QStringLiteral("New"));
        QPointer<TContGroupEditDialog> guard(editor);
        // Goes the way of the window's close button, which asks; the Cancel button at the end of
        // the test must not ask.
        editor->close();
        EXPECT_EQ(asked, QList<QString>{LangText(19434)});
        if (c.Closes)
            EXPECT_TRUE(gone(guard));
        else
            EXPECT_TRUE(guard && guard->isVisible()) << "Cancel keeps the window";
        EXPECT_EQ(storedGroup(id)->Subject(), QString::fromLatin1(c.Stored));
    }
    // Cancel after editing: no question, nothing stored.
    TContGroupEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    int asked = 0;
    editor->AskQuestion = [&asked](const QString &) {
        ++asked;
        // Yes would store the change, so a question asked by mistake would show in the stored name
        // as well.
        return IDYES;
    };
    typeName(editor, QStringLiteral("!"));
    QPointer<TContGroupEditDialog> guard(editor);
    QTest::mouseClick(editor->CancelBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(asked, 0);
    EXPECT_EQ(storedGroup(id)->Subject(), QStringLiteral("New"));
}

TEST_F(GroupEditDialogTest, TheCustomStatusKeepsItsMaskAndTheOthersSetPublicOrPrivate)
{
    // Access masks of their own exist only where several users share the database.
    ItemUserRights().NetworkMode = true;
    // The mask that a group with custom status is expected to take as its read access.
    ItemUserRights().NewItemAccess = 0x6;
    struct Case
    {
        int Index;
        TItemStatus Status;
    };
    // Entries of the status box by position: 2 is custom, 1 private and 0 public. Each round uses
    // a group of its own.
    for (const Case &c : {Case{2, isCustom}, Case{1, isPrivate}, Case{0, isPublic}}) {
        SCOPED_TRACE(c.Index);
        const qint64 id = addGroupWith(QStringLiteral("G%1").arg(c.Index), {});
        TContGroupEditDialog *editor = openEditor(id);
        ASSERT_NE(editor, nullptr);
        ASSERT_GT(editor->StatusCB->count(), c.Index);
        editor->StatusCB->setCurrentIndex(c.Index);
        // Setting the index from code does not emit activated as a user's pick does, so the
        // handler is called by hand.
        editor->StatusCBChange(c.Index);
        QPointer<TContGroupEditDialog> guard(editor);
        ASSERT_TRUE(editor->OKBtnClick());
        ASSERT_TRUE(gone(guard));
        TContactGroup *back = storedGroup(id);
        EXPECT_EQ(back->Status(), c.Status);
        // The mask is compared for the custom status alone.
        if (c.Status == isCustom) {
            EXPECT_EQ(back->ReadAccess(), 0x6);
        }
    }
}

TEST_F(GroupEditDialogTest, DeleteGoesToTheTrashOrForGoodAndTheTrashViewRestores)
{
    struct Case
    {
        bool Shift;
        const char *Status; // after the delete
    };
    for (const Case &c : {Case{false, "1"}, Case{true, "<none>"}}) {
        SCOPED_TRACE(c.Shift);
        const qint64 id = addGroupWith(QStringLiteral("Gone"), {});
        TContGroupEditDialog *editor = openEditor(id);
        ASSERT_NE(editor, nullptr);
        EXPECT_TRUE(editor->DeleteBtn->isEnabled());
        QPointer<TContGroupEditDialog> guard(editor);
        // The argument takes the place of a held Shift key.
        editor->DeleteBtnClick(c.Shift);
        ASSERT_TRUE(gone(guard));
        EXPECT_EQ(readString(QStringLiteral("select Status from GroupEditView where idContact=:P0"), id),
                  QString::fromLatin1(c.Status));
        // Deleted for good, so there is nothing left to restore.
        if (c.Shift)
            continue;
        // Opened from the trash, the same button carries the text for restoring and brings the
        // Status back to 0.
        TContGroupEditDialog *trash = openEditor(id, 0, 0, true);
        ASSERT_NE(trash, nullptr);
        EXPECT_EQ(trash->DeleteBtn->text(), LangText(180));
        QPointer<TContGroupEditDialog> trashGuard(trash);
        QTest::mouseClick(trash->DeleteBtn, Qt::LeftButton);
        ASSERT_TRUE(gone(trashGuard));
        EXPECT_EQ(readString(QStringLiteral("select Status from GroupEditView where idContact=:P0"), id),
                  QStringLiteral("0"));
    }
    // A new group has nothing to delete.
    TContGroupEditDialog *editor = openEditor(0);
    EXPECT_FALSE(editor->DeleteBtn->isEnabled());
}

// The last step of the store fails: the new field, the group and its parent's expanded state all
// stay out of the database, and a second OK writes them all.
TEST_F(GroupEditDialogTest, AStoreFailingAtItsEndLeavesNothing)
{
    const qint64 parent = addGroupWith(QStringLiteral("Parent"), {});
    TContGroupEditDialog *editor = openEditor(0, parent);
    ASSERT_NE(editor, nullptr);
    const qint64 id = editor->Group()->idItem();
    typeName(editor, QStringLiteral("Fragile"));
    // Registered before AddFieldBtnClick, which blocks in this dialog.
    qrvltest::onNextModal<TContFieldDialog>([](TContFieldDialog *Dialog) {
        // The name is typed into the combo box or the plain line, whichever the dialog shows.
        // isVisibleTo asks about the widget's own state, independent of whether the window is on
        // screen yet.
        QLineEdit *edit = Dialog->NameCB->isVisibleTo(Dialog) ? Dialog->NameCB->lineEdit() : Dialog->NameEd;
        QTest::keyClicks(edit, QStringLiteral("Motto"));
        Dialog->OKBtn->click();
    });
    editor->AddFieldBtnClick();
    // The new field so far exists in the editor alone; it goes to the database with the group.
    ASSERT_TRUE(editor->FieldsChanged());
    EXPECT_EQ(gridLabels(editor).last(), QStringLiteral("Motto"));
    // Runs when all has been written but not yet committed, so the exception must undo every part
    // of the store.
    editor->BeforeStoreCommit = [] { throw Exception(QStringLiteral("the disk is full")); };
    EXPECT_THROW(editor->OKBtnClick(), Exception);
    EXPECT_EQ(storedGroup(id), nullptr);
    // A fresh list reads from the database, so the editor's own pending field does not count here.
    EXPECT_EQ(TContactFieldList(db.get(), true).IndexOfFieldByName(QStringLiteral("Motto")), -1);
    EXPECT_EQ(
        readString(QStringLiteral("select Expanded from GroupUserDataView where idContact=:P0"), parent),
        QStringLiteral("0"));
    // Without the failing step the same editor must store everything: it still holds the group,
    // its id and the added field.
    editor->BeforeStoreCommit = {};
    QPointer<TContGroupEditDialog> guard(editor);
    ASSERT_TRUE(editor->OKBtnClick());
    ASSERT_TRUE(gone(guard));
    ASSERT_NE(storedGroup(id), nullptr);
    EXPECT_GE(TContactFieldList(db.get(), true).IndexOfFieldByName(QStringLiteral("Motto")), 0);
    EXPECT_EQ(
        readString(QStringLiteral("select Expanded from GroupUserDataView where idContact=:P0"), parent),
        QStringLiteral("1"));
}

// Adds one group field of each kind that has its own sort of row. They are stored before a test
// opens an editor, so the grid shows them from the start.
class GroupEditRowsTest : public GroupEditDialogTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GroupEditDialogTest::SetUp());
        // The first text stands for yes, the second for no.
        addGroupField(geYesNo, QStringLiteral("Active"), ftYesNo, QStringLiteral("Yes\nNo"));
        addGroupField(geCheck, QStringLiteral("Closed"), ftCheckBox, QString());
        addGroupField(geCombo, QStringLiteral("Kind"), ftComboBox, QStringLiteral("Sport\nMusic"));
        addGroupField(geDate, QStringLiteral("Founded"), ftDate, QString());
        addGroupField(geNote, QStringLiteral("Motto"), ftText, QString());
    }
};

TEST_F(GroupEditRowsTest, EveryKindOfRowIsWrittenBackByTheStore)
{
    const qint64 id = addGroupWith(QStringLiteral("Club"), {{geYesNo, QStringLiteral("Yes")}});
    TContGroupEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    TFieldGrid *grid = editor->PersonalSG;
    EXPECT_EQ(grid->RowOfField(ContactNotesFieldID), -1) << "the notes have their own editor";
    EXPECT_EQ(grid->Cell(grid->RowOfField(geYesNo)), QStringLiteral("Yes"));
    // The cast gives null if the row has a different control, which the assertions below catch.
    auto *check = qobject_cast<QCheckBox *>(grid->RowControl(grid->RowOfField(geCheck)));
    auto *combo = qobject_cast<QComboBox *>(grid->RowControl(grid->RowOfField(geCombo)));
    ASSERT_NE(check, nullptr);
    ASSERT_NE(combo, nullptr);
    check->click();
    // Index 1 is Music, the second of the two values. The signal is emitted by hand because
    // setCurrentIndex does not send activated.
    combo->setCurrentIndex(1);
    emit combo->activated(1);
    const int yesNo = grid->RowOfField(geYesNo);
    grid->setCurrentCell(yesNo, 1);
    // Switches the row from its stored Yes to No.
    grid->ToggleRow(yesNo);
    grid->SetCell(grid->RowOfField(geDate), ContactDateToText(DateOf(1999, 4, 1)));
    // A change may be noted in the editor or in its grid; either is enough.
    EXPECT_TRUE(editor->Modified() || grid->Modified);
    QPointer<TContGroupEditDialog> guard(editor);
    ASSERT_TRUE(editor->OKBtnClick());
    ASSERT_TRUE(gone(guard));
    TContactGroup *back = storedGroup(id);
    // A ticked box is stored as text, the first part of language text 27.
    EXPECT_EQ(back->GetFieldByID(geCheck), LangTextPart(27, 0));
    EXPECT_EQ(back->GetFieldByID(geCombo), QStringLiteral("Music"));
    EXPECT_EQ(back->GetFieldByID(geYesNo), QStringLiteral("No"));
    // Compared as dates, so that the way the text is written does not matter.
    EXPECT_EQ(TextToContactDate(back->GetFieldByID(geDate)), DateOf(1999, 4, 1));
    EXPECT_TRUE(back->GetFieldByID(geNote).isEmpty()) << "an empty row stays empty";
}

TEST_F(GroupEditRowsTest, TheNameRowCannotGoAndTheMoveButtonsStopAtTheEnds)
{
    TContGroupEditDialog *editor = openEditor(addGroupWith(QStringLiteral("Club"), {}));
    ASSERT_NE(editor, nullptr);
    TFieldGrid *grid = editor->PersonalSG;
    const int last = grid->rowCount() - 1;
    struct Case
    {
        int Row;
        bool Up, Down;
    };
    // The first row can go down but not up, the last one up but not down.
    for (const Case &c : {Case{0, false, true}, Case{last, true, false}}) {
        grid->setCurrentCell(c.Row, 1);
        // Called directly, so that the buttons match the row just selected before they are
        // checked.
        editor->UpdateButtons();
        EXPECT_EQ(editor->MoveUpBtn->isEnabled(), c.Up) << c.Row;
        EXPECT_EQ(editor->MoveDownBtn->isEnabled(), c.Down) << c.Row;
    }
    grid->setCurrentCell(grid->RowOfField(ContactField::GroupName), 1);
    editor->UpdateButtons();
    EXPECT_FALSE(editor->DelFieldBtn->isEnabled());
    const int rows = grid->rowCount();
    // Past the disabled button again: the row count and the field list must stay as they were.
    editor->DelFieldBtnClick();
    EXPECT_EQ(grid->rowCount(), rows);
    EXPECT_FALSE(editor->FieldsChanged());
}

TEST_F(GroupEditRowsTest, MovingARowTakesItsValueAlongAndTheStoreKeepsTheOrder)
{
    const qint64 id = addGroupWith(QStringLiteral("Club"), {{geNote, QStringLiteral("Play fair")}});
    TContGroupEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    TFieldGrid *grid = editor->PersonalSG;
    const int from = grid->RowOfField(geNote);
    // The row needs one above it, or there would be nothing to move past.
    ASSERT_GT(from, 0);
    grid->setCurrentCell(from, 1);
    QTest::mouseClick(editor->MoveUpBtn, Qt::LeftButton);
    EXPECT_EQ(grid->RowOfField(geNote), from - 1);
    // The selection moves with the row, so a further click would move the same field again.
    EXPECT_EQ(grid->currentRow(), from - 1);
    // The cell holds text with formatting tags, so it is turned to plain text before the
    // comparison.
    EXPECT_EQ(TagTextToPlainText(grid->Cell(from - 1)), QStringLiteral("Play fair"));
    EXPECT_TRUE(editor->FieldsChanged());
    // Taken before the editor closes and compared with a newly opened one, which reads the order
    // from the database.
    const QStringList order = gridLabels(editor);
    QPointer<TContGroupEditDialog> guard(editor);
    ASSERT_TRUE(editor->OKBtnClick());
    ASSERT_TRUE(gone(guard));
    EXPECT_EQ(storedGroup(id)->GetFieldByID(geNote), QStringLiteral("Play fair"));
    TContGroupEditDialog *again = openEditor(id);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(gridLabels(again), order);
}

// The field-list dialog reorders and drops fields: each row keeps the value of its field, and the
// dropped field's row is gone.
TEST_F(GroupEditRowsTest, AfterTheFieldListEachRowKeepsItsFieldsValue)
{
    const qint64 id = addGroupWith(
        QStringLiteral("Club"), {{geNote, QStringLiteral("Play fair")}, {geCombo, QStringLiteral("Sport")}});
    TContGroupEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    qrvltest::onNextModal<TContFieldsDialog>([](TContFieldsDialog *Dialog) {
        // The dialog fills its tree anew after each command: the row is looked up each time.
        const auto select = [Dialog](qint32 ID) {
            // An empty text with MatchContains matches every item, and MatchRecursive also reaches
            // the fields below section rows.
            for (QTreeWidgetItem *item :
                 Dialog->FieldsVT->findItems(QString(), Qt::MatchContains | Qt::MatchRecursive))
                if (TContFieldsDialog::FieldID(item) == ID) {
                    Dialog->FieldsVT->setCurrentItem(item);
                    return true;
                }
            return false;
        };
        // The fields were added as Active, Closed, Kind, Founded, Motto. Two steps take Motto past
        // Founded and Kind, so it ends directly above Kind.
        for (int i = 0; i < 2; ++i)
            if (select(geNote))
                Dialog->MoveUpBtn->click();
        if (select(geCheck))
            Dialog->DeleteBtn->click();
        Dialog->OKBtn->click();
    });
    TFieldGrid *grid = editor->PersonalSG;
    // Noted before the dialog changes the list; afterwards Motto must stand higher than this.
    const int before = grid->RowOfField(geNote);
    editor->EditFieldsBtnClick();
    EXPECT_TRUE(editor->FieldsChanged());
    EXPECT_EQ(grid->RowOfField(geCheck), -1) << gridLabels(editor).join(',').toStdString();
    EXPECT_LT(grid->RowOfField(geNote), before);
    // The values are looked up by field, not by row number, so a value that stayed behind in its
    // old row would show.
    EXPECT_EQ(grid->RowOfField(geNote), grid->RowOfField(geCombo) - 1)
        << gridLabels(editor).join(',').toStdString();
    EXPECT_EQ(TagTextToPlainText(grid->Cell(grid->RowOfField(geNote))), QStringLiteral("Play fair"));
    EXPECT_EQ(grid->Cell(grid->RowOfField(geCombo)), QStringLiteral("Sport"));
    EXPECT_EQ(TagTextToPlainText(grid->Cell(grid->RowOfField(ContactField::GroupName))),
              QStringLiteral("Club"));
    // The values must also arrive in the database, not just look right in the grid.
    QPointer<TContGroupEditDialog> guard(editor);
    ASSERT_TRUE(editor->OKBtnClick());
    ASSERT_TRUE(gone(guard));
    TContactGroup *back = storedGroup(id);
    EXPECT_EQ(back->GetFieldByID(geNote), QStringLiteral("Play fair"));
    EXPECT_EQ(back->GetFieldByID(geCombo), QStringLiteral("Sport"));
    EXPECT_EQ(back->Subject(), QStringLiteral("Club"));
}

// On a local database the question comes only when some live group holds a value, and the
// definition leaves the database only with the store.
TEST_F(GroupEditRowsTest, RemovingAFieldAsksOnlyWhenAGroupUsesIt)
{
    struct Case
    {
        bool Used;
        QList<int> Asked;
    };
    // Each round removes a field of its own, since the one from the first round is gone once
    // stored: geDate without a question, then geNote with text 615 asked once.
    for (const Case &c : {Case{false, {}}, Case{true, {615}}}) {
        SCOPED_TRACE(c.Used);
        const qint32 field = c.Used ? geNote : geDate;
        // The value sits in a different group from the one being edited, so looking at the open
        // group alone would not find it.
        addGroupWith(QStringLiteral("Other"), {{geNote, c.Used ? QStringLiteral("x") : QString()}});
        const qint64 id = addGroupWith(QStringLiteral("Mine"), {});
        TContGroupEditDialog *editor = openEditor(id);
        ASSERT_NE(editor, nullptr);
        // Leaves just the questions of this round to compare.
        questions.clear();
        editor->PersonalSG->setCurrentCell(editor->PersonalSG->RowOfField(field), 1);
        editor->DelFieldBtnClick();
        EXPECT_EQ(questions, c.Asked);
        EXPECT_EQ(editor->PersonalSG->RowOfField(field), -1);
        EXPECT_GE(TContactFieldList(db.get(), true).IndexOfField(field, true), 0) << "not before the store";
        QPointer<TContGroupEditDialog> guard(editor);
        ASSERT_TRUE(editor->OKBtnClick());
        ASSERT_TRUE(gone(guard));
        // The store has now taken the definition out of the database as well.
        EXPECT_EQ(TContactFieldList(db.get(), true).IndexOfField(field, true), -1);
    }
}

TEST_F(GroupEditRowsTest, AnAddedYesNoFieldShowsItsSecondText)
{
    TContGroupEditDialog *editor = openEditor(addGroupWith(QStringLiteral("Club"), {}));
    ASSERT_NE(editor, nullptr);
    TFieldGrid *grid = editor->PersonalSG;
    EXPECT_EQ(grid->Cell(grid->RowOfField(geYesNo)), QStringLiteral("No")) << "a group without a value";
    const int rows = grid->rowCount();
    qrvltest::onNextModal<TContFieldDialog>([](TContFieldDialog *Dialog) {
        QLineEdit *edit = Dialog->NameCB->isVisibleTo(Dialog) ? Dialog->NameCB->lineEdit() : Dialog->NameEd;
        QTest::keyClicks(edit, QStringLiteral("Members only"));
        // Chosen by the data behind the entry, so the order of the entries does not matter.
        Dialog->TypeCB->setCurrentIndex(Dialog->TypeCB->findData(int(fkYesNo)));
        Dialog->OKBtn->click();
    });
    editor->AddFieldBtnClick();
    // The new row is added at the end: with rows counted before, its index equals that old count,
    // and it becomes the current row.
    ASSERT_EQ(grid->rowCount(), rows + 1);
    EXPECT_EQ(grid->Label(rows), QStringLiteral("Members only"));
    EXPECT_EQ(grid->currentRow(), rows);
    const TContactField *added = grid->RowField(rows);
    ASSERT_NE(added, nullptr);
    ASSERT_EQ(added->Values().size(), 2);
    // The second of the two values means no, the same as for a stored group that has no value.
    EXPECT_EQ(grid->Cell(rows), added->Values().at(1));
}

TEST_F(GroupEditDialogTest, TheFormattingBarFormatsTheNotesAndCarriesTheEditorsCommands)
{
    const qint64 id =
        addGroupWith(QStringLiteral("Choir"), {{ContactNotesFieldID, QStringLiteral("Tuesdays")}});
    QPointer<TContGroupEditDialog> editor = openEditor(id);
    ASSERT_TRUE(editor);
    // The window has to be on screen before it can take the focus, on which the toolbar depends
    // here.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(editor));
    TTagToolBarFrame *bar = editor->TagToolBarFrame1;
    ASSERT_NE(bar, nullptr);
    // A command may sit on the bar or in its overflow menu, so both are searched.
    const QList<QAction *> items = bar->TBXToolbar1->actions() + bar->LastMoreMenu->actions();
    EXPECT_TRUE(items.contains(editor->AddField));
    EXPECT_TRUE(items.contains(editor->EditField));
    EXPECT_FALSE(bar->SelectTagsBtn->isVisible()) << "groups carry no tags";
    QApplication::setActiveWindow(editor);
    editor->NotesMem->RichViewEdit->setFocus();
    // The bar works on the editor it is bound to, and binding follows the focus. Without this
    // wait, Italic could be triggered before the notes are its target.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bar->BoundEditor() == editor->NotesMem; }));
    editor->NotesMem->RichViewEdit->selectAll();
    bar->ItalicBtn->trigger();
    editor->OKBtn->click();
    ASSERT_TRUE(gone(editor));
    TContactGroup *back = storedGroup(id);
    ASSERT_NE(back, nullptr);
    // The formatting is checked in the stored group, so it has passed through the editor and the
    // store.
    EXPECT_TRUE(back->NotesHTML().contains(QStringLiteral("<i>Tuesdays</i>")))
        << back->NotesHTML().toStdString();
}

TEST_F(GroupEditDialogTest, TheMembersPageCountsTheMembersAndFollowsReadOnly)
{
    const qint64 ann = addContact({{FirstName, QStringLiteral("Ann")}});
    const qint64 bob = addContact({{FirstName, QStringLiteral("Bob")}});
    const qint64 id = addGroup(QStringLiteral("Pair"), 1, 0, {QString::number(ann), QString::number(bob)});
    TContGroupEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    // The count is there as soon as the editor opens, before the members page is shown.
    EXPECT_EQ(editor->GroupMembTabBtn->text(), LangText(611) + QStringLiteral(" (2)"));
    // A screen reader toggles the page button rather than clicking it.
    editor->GroupMembTabBtn->toggle();
    EXPECT_EQ(editor->ContactEditPC->currentWidget(), editor->GroupMembTS);
    EXPECT_FALSE(editor->PersonalTabBtn->isChecked());
    // A second toggle would switch the button off while its page is still shown, so the editor
    // must turn it on again.
    editor->GroupMembTabBtn->toggle();
    EXPECT_TRUE(editor->GroupMembTabBtn->isChecked()) << "the shown page's button stays on";
    // Checking the box from code does not send clicked, so the handler is called after it.
    editor->ReadOnlyCB->setChecked(true);
    editor->ReadOnlyCBClick();
    EXPECT_TRUE(editor->GroupMembFrame1->ReadOnly());
    EXPECT_TRUE(editor->NotesMem->RichViewEdit->isReadOnly());
    EXPECT_FALSE(editor->DeleteBtn->isEnabled());
    EXPECT_FALSE(editor->AddField->isEnabled());
    const qint64 empty = addGroupWith(QStringLiteral("Nobody"), {});
    TContGroupEditDialog *other = openEditor(empty);
    ASSERT_NE(other, nullptr);
    // Without members the caption has no number, not "(0)".
    EXPECT_EQ(other->GroupMembTabBtn->text(), LangText(611));
}

// In the modal editor a member opens in a modal contact editor: a window of its own would wait
// behind the modal group editor.
TEST_F(GroupEditDialogTest, TheModalEditorOpensAMemberModally)
{
    const qint64 ann = addContact({{FirstName, QStringLiteral("Ann")}});
    const qint64 id = addGroup(QStringLiteral("Solo"), 1, 0, {QString::number(ann)});
    // Counts attempts to open the member in a window of its own; it must stay at 0.
    int opened = 0;
    MainWindowServices().EditItem = [&opened](qint64, int, bool, const QString &, TUndoStack *) { ++opened; };
    QString member;
    qrvltest::onNextModal<TContGroupEditDialog>([&](TContGroupEditDialog *Modal) {
        Modal->ShowPage(Modal->GroupMembTS);
        Modal->GroupMembFrame1->ContactsLB->setCurrentRow(0);
        // Brings the Edit button in line with the row just selected.
        Modal->GroupMembFrame1->UpdateButtons();
        EXPECT_TRUE(Modal->GroupMembFrame1->EditBtn->isEnabled());
        // Registered inside the outer callback, right before the click that opens the contact
        // editor on top of the group editor.
        qrvltest::onNextModal<TContEditDialog>([&](TContEditDialog *Contact) {
            member = Contact->windowTitle();
            Contact->CancelBtnClick();
        });
        QTest::mouseClick(Modal->GroupMembFrame1->EditBtn, Qt::LeftButton);
        Modal->CancelBtnClick();
    });
    EXPECT_FALSE(ShowContactGroupEditorModal(*db, id, false, false));
    EXPECT_EQ(member, QStringLiteral("Ann"));
    EXPECT_EQ(opened, 0);
}

// As a new user: a new group, two members picked by typing and "->", OK; then the group's row of
// the recipient picker puts both members into To.
TEST_F(GroupEditDialogTest, MainRoadOfANewGroupWithMembersPickedAsRecipients)
{
    const qint64 ann =
        addContact({{FirstName, QStringLiteral("Ann")}, {EMail, QStringLiteral("ann@example.org")}});
    const qint64 bob =
        addContact({{FirstName, QStringLiteral("Bob")}, {EMail, QStringLiteral("bob@example.org")}});
    // Not picked below, so this contact must be missing from both the members and the recipients.
    addContact({{FirstName, QStringLiteral("Cyd")}, {EMail, QStringLiteral("cyd@example.org")}});
    TContGroupEditDialog *editor = openEditor(0);
    ASSERT_NE(editor, nullptr);
    const qint64 id = editor->Group()->idItem();
    typeName(editor, QStringLiteral("Duo"));
    QTest::mouseClick(editor->GroupMembTabBtn, Qt::LeftButton);
    EXPECT_EQ(editor->ContactEditPC->currentWidget(), editor->GroupMembTS);
    qrvltest::onNextModal<TSelContDialog>([](TSelContDialog *Dialog) {
        for (const QString &name : {QStringLiteral("Ann"), QStringLiteral("Bob")}) {
            Dialog->FindEd->setFocus();
            Dialog->FindEd->selectAll();
            QTest::keyClicks(Dialog->FindEd, name);
            // The typed name has narrowed the list; its first entry is selected alone, replacing
            // any earlier selection.
            if (Dialog->AllContactsLB->count() > 0)
                Dialog->AllContactsLB->setCurrentRow(0, QItemSelectionModel::ClearAndSelect);
            QTest::mouseClick(Dialog->SelectBtn, Qt::LeftButton);
        }
        QTest::mouseClick(Dialog->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(editor->GroupMembFrame1->SelectBtn, Qt::LeftButton);
    EXPECT_EQ(editor->GroupMembFrame1->EntryTexts(),
              (QStringList{QStringLiteral("Ann"), QStringLiteral("Bob")}));
    // The caption follows the picked members before anything is stored.
    EXPECT_EQ(editor->GroupMembTabBtn->text(), LangText(611) + QStringLiteral(" (2)"));
    QPointer<TContGroupEditDialog> guard(editor);
    QTest::mouseClick(editor->OKBtn, Qt::LeftButton);
    ASSERT_TRUE(gone(guard));
    TContactGroup *back = storedGroup(id);
    ASSERT_NE(back, nullptr);
    QStringList members = back->Contacts();
    // Both lists are sorted because the stored order of the members is not what this test is
    // about.
    members.sort();
    QStringList expected{QString::number(ann), QString::number(bob)};
    expected.sort();
    EXPECT_EQ(members, expected);

    QString to, cc, bcc;
    qrvltest::onNextModal<TSelContEmailDialog>([](TSelContEmailDialog *Dialog) {
        // The row's text may hold more than the name, so the row is found by what it contains.
        for (int r = 0; r < Dialog->ContactsModel->rowCount(); ++r)
            if (Dialog->ContactsModel->index(r, 0).data().toString().contains(QStringLiteral("Duo")))
                Dialog->ContactsVT->selectionModel()->select(Dialog->ContactsModel->index(r, 0),
                                                             QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        QTest::mouseClick(Dialog->SelToBtn, Qt::LeftButton);
        QTest::mouseClick(Dialog->OKBtn, Qt::LeftButton);
    });
    ASSERT_TRUE(ChooseRecipientsFromContacts(nullptr, *db, to, cc, bcc, false));
    // The single group row has become the addresses of its two members, joined by a comma.
    EXPECT_EQ(to, QStringLiteral("Ann <ann@example.org>, Bob <bob@example.org>"));
}

// The row fixture already derives from the GoogleTest base class, so just the parameter interface
// is added; TestWithParam would bring in that base a second time.
class GroupEditDialogScreens : public GroupEditRowsTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(GroupEditRowsTest::SetUp());
        // Look and theme setting are changed together, before an editor is built.
        ApplyProgramLook(GetParam());
        Settings::Options.Theme = GetParam() ? 1 : 0;
    }
    void TearDown() override
    {
        // The base closes the editors first; the look changes afterwards, with no test window left
        // to repaint.
        GroupEditRowsTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(GroupEditDialogScreens, FieldsMembersAndReadOnly)
{
    const qint64 ann = addContact({{FirstName, QStringLiteral("Ann")}, {LastName, QStringLiteral("Archer")}});
    const qint64 bob = addContact({{FirstName, QStringLiteral("Bob")}, {LastName, QStringLiteral("Baker")}});
    // Gives every kind of row a value, so that none of them is empty in the picture.
    const qint64 id = addGroupWith(QStringLiteral("Chess club"),
                                   {{geYesNo, QStringLiteral("Yes")},
                                    {geCheck, QStringLiteral("x")},
                                    {geCombo, QStringLiteral("Sport")},
                                    {geDate, ContactDateToText(DateOf(1987, 9, 12))},
                                    {geNote, QStringLiteral("Every move counts")},
                                    {ContactNotesFieldID, QStringLiteral("Meets on Tuesdays.")}});
    {
        TContactGroup *group = storedGroup(id);
        group->SetContacts({QString::number(ann), QString::number(bob)});
    }
    TContGroupEditDialog *editor = openEditor(id);
    ASSERT_NE(editor, nullptr);
    // A fixed size keeps the pictures comparable between runs.
    editor->resize(620, 600);
    // Lets the pending layout and painting happen before the window is captured; the same goes for
    // the later calls.
    QApplication::processEvents();
    const QString look = GetParam() ? QStringLiteral("-dark") : QStringLiteral("-light");
    // Proves that the look really reached the window, as a picture alone would be saved in either
    // colour.
    EXPECT_EQ(qrvltest::mostlyDark(editor->grab().toImage()), GetParam());
    qrvltest::saveScreenshot(editor, QStringLiteral("group-editor-fields") + look);
    editor->ShowPage(editor->GroupMembTS);
    QApplication::processEvents();
    qrvltest::saveScreenshot(editor, QStringLiteral("group-editor-members") + look);
    editor->ShowPage(editor->PersonalTS);
    editor->ReadOnlyCB->setChecked(true);
    editor->ReadOnlyCBClick();
    QApplication::processEvents();
    qrvltest::saveScreenshot(editor, QStringLiteral("group-editor-read-only") + look);
}

INSTANTIATE_TEST_SUITE_P(Look, GroupEditDialogScreens, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? "Dark" : "Light";
                         });

} // namespace
