// The contacts window's commands on a real database: their words, keys and places in the menus,
// the states that follow the focus, the selection, a focused text box, the trash and the main
// window's hooks, the read-only switch and the status submenu written and undone, and the rules
// of the list's and the groups tree's menus.

#include "tests/modules/contacts/contacts_form_fixture.h"

#include "app/utils/undo_stack.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/menu_shortcuts.h"
#include "items/core/item_services.h"
#include "items/modules/contact_field_ids.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

namespace {

// Drives an opened contacts window through its command actions and checks their words, keys,
// states and what they write. The tests that need contacts or groups store them before open(),
// then set the focus and the selection, because the command states depend on both. States catch up
// after the events have run, so a test either polls with enabledBecomes or calls UpdateCommands()
// or a menu's popup handler itself. Results are read back through new lists on the same database,
// not through the window's own. The global settings the tests change are put back when each test
// ends.
class ContactsCommandsTest : public ContactsFormTest
{
protected:
    // The base set-up runs first, so the copies hold the values it left behind. Its failure has to
    // be passed on by the macro, because a fatal assertion leaves just the function it stands in.
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(ContactsFormTest::SetUp());
        m_keys = ShortCutList;
        m_keysOn = Settings::ShortCuts.Enabled;
        m_modules = ModuleEnabled;
    }
    // Undoes the tests' changes before the base class tears down, in the reverse order of SetUp.
    // The shortcuts and module flags come from the saved copies, while the trash switch goes to a
    // fixed true.
    void TearDown() override
    {
        ItemModelSettings().TrashEnabled = true;
        // A default-made TItemStatusValues supplies the initial hook, so the lambda a
        // shared-database test installed does not reach the next test.
        ItemStatusValues().MultiUserMode = TItemStatusValues().MultiUserMode;
        ShortCutList = m_keys;
        Settings::ShortCuts.Enabled = m_keysOn;
        ModuleEnabled = m_modules;
        ContactsFormTest::TearDown();
    }
    // An unknown name is recorded as a non-fatal failure and null is returned. enabledBecomes
    // turns that null into false, and the table loop asserts on it before it reads the action.
    QAction *command(const char *Name) const
    {
        QAction *action = form->CommandAction(Name);
        EXPECT_NE(action, nullptr) << Name;
        return action;
    }
    // Waits until the commands' states have followed the last change (the update runs once the
    // events of a focus or selection change are through).
    bool enabledBecomes(const char *Name, bool Enabled)
    {
        QAction *action = command(Name);
        // A state that already matches ends the wait with success, which tells nothing about an
        // update still due. To be sure of an update, wait for a command whose state has to change
        // and read the others after it.
        return action && qrvltest::waitUntil([&] { return action->isEnabled() == Enabled; });
    }
    // Returns void because ASSERT_TRUE needs it. Callers wrap the call in ASSERT_NO_FATAL_FAILURE,
    // otherwise the test would go on without the focus.
    void focusList()
    {
        form->ContactsVT->setFocus(Qt::OtherFocusReason);
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ContactsVT->hasFocus(); }));
    }
    // The contact as a fresh load finds it in the database.
    std::unique_ptr<TContactList> stored(qint64 ID)
    {
        // The first flag selects what is loaded: false here for contacts, true where the tests
        // below load groups. In stored(x)->Get(0)->Status() the temporary list lives until the
        // full expression ends, long enough for the read.
        auto list = std::make_unique<TContactList>(db.get(), false, false, false);
        list->Load(QString::number(ID));
        EXPECT_EQ(list->Count(), 1);
        return list;
    }

    // These three hold the global values between SetUp and TearDown; the tests themselves change
    // the globals, not these copies.
    QMap<int, QString> m_keys;
    bool m_keysOn = false;
    TModuleFlags m_modules{};
};

TEST_F(ContactsCommandsTest, CommandsHaveWordsKeysAndTheirPlacesInTheMenus)
{
    // The user's own keys for the commands that take them.
    Settings::ShortCuts.Enabled = true;
    // Both keys are stored before open(), so they are in place when the window sets up its
    // commands. They come back below as Ctrl+N on Add and Ctrl+Shift+P on AccessToggle.
    StoreShortcut(602, scCtrl | 'N');
    StoreShortcut(707, scCtrl | scShift | 'P');
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(open());
    // Each row pairs a command with the number of its language text and its key. An empty key
    // means the command must have no shortcut. The keys of AddGroup and ReadOnly are looked up, so
    // these rows follow the shortcut list instead of a fixed key.
    const struct
    {
        const char *Name;
        int Text;
        QKeySequence Key;
    } rows[] = {
        {"Add", 212, QKeySequence(Qt::CTRL | Qt::Key_N)},
        {"AddGroup", 213, ShortCutToKeySequence(LookupShortcut(600, true))},
        {"Edit", 228, {}},
        {"Delete", 229, QKeySequence(Qt::Key_Delete)},
        {"Undo", 111, QKeySequence(Qt::CTRL | Qt::Key_Z)},
        {"Redo", 112, QKeySequence(Qt::CTRL | Qt::Key_Y)},
        {"Cut", 113, QKeySequence(Qt::CTRL | Qt::Key_X)},
        {"Copy", 114, QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"Paste", 115, QKeySequence(Qt::CTRL | Qt::Key_V)},
        {"SelectAll", 116, QKeySequence(Qt::CTRL | Qt::Key_A)},
        {"CopyLink", 118, {}},
        {"SendViaMail", 8698, {}},
        {"SendEmail", 223, {}},
        {"Print", 8900, {}},
        {"ReadOnly", 3456, ShortCutToKeySequence(LookupShortcut(706, true))},
        {"ConvertToAppointment", 1944, {}},
        {"ConvertToTask", 1945, {}},
        {"ConvertToNote", 401, {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        QAction *action = command(row.Name);
        ASSERT_NE(action, nullptr);
        // Checked before the comparison, because a missing text would be empty on both sides and
        // the next line would pass.
        EXPECT_FALSE(LangText(row.Text).isEmpty()) << "the English words are there";
        EXPECT_EQ(action->text(), LangText(row.Text));
        EXPECT_EQ(action->shortcut(), row.Key);
    }
    // Kept out of the table because its words are one part of text 239, not the whole text.
    EXPECT_EQ(command("AccessToggle")->text(), LangTextPart(239, 1));
    EXPECT_EQ(command("AccessToggle")->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    // shortcut() gives just the first key, which the table has checked as Delete, so the second
    // key has to be looked for in the full list.
    EXPECT_TRUE(command("Delete")->shortcuts().contains(QKeySequence(Qt::SHIFT | Qt::Key_Delete)))
        << "Shift+Del deletes for good through the same command";

    // The menus the main window merges, by their groups; every entry has words to read.
    QMenuBar *bar = form->ModuleMenuBar();
    ASSERT_TRUE(bar->actions().contains(form->EditTBXMI->menuAction()));
    ASSERT_TRUE(bar->actions().contains(form->TBXSubmenuItem4->menuAction()));
    // The two values are neighbours, 5 * 256 + 4 = 1284 and 5 * 256 + 5 = 1285. They are compared
    // as whole numbers, so a change of either part shows up here.
    EXPECT_EQ(form->EditTBXMI->menuAction()->property("groupIndex").toInt(), 5 * 256 + 4);
    EXPECT_EQ(form->TBXSubmenuItem4->menuAction()->property("groupIndex").toInt(), 5 * 256 + 5);
    EXPECT_FALSE(form->TBXSubmenuItem4->title().isEmpty());
    // The menu has to hold the very action that CommandAction returns, not a copy with the same
    // words. Sharing it means a state set once shows in every place the action appears.
    for (const char *name : {"Undo", "Redo", "Cut", "Copy", "Paste", "CopyLink", "Delete", "SelectAll"})
        EXPECT_TRUE(form->EditTBXMI->actions().contains(command(name))) << name;
    for (const char *name : {"Add", "AddGroup", "Edit", "Delete", "SendViaMail", "SendEmail", "ReadOnly",
                             "AccessToggle", "Print"})
        EXPECT_TRUE(form->TBXSubmenuItem4->actions().contains(command(name))) << name;
    // A submenu appears in its parent as its menuAction(), so that is what is searched for, not
    // the QMenu itself.
    for (QMenu *sub :
         {form->SendMailASMI, form->DialActionsSMI, form->ConvertToASMI, form->TagsTBXMI, form->StatusTBXMI})
        EXPECT_TRUE(form->TBXSubmenuItem4->actions().contains(sub->menuAction()))
            << sub->objectName().toStdString();
    // The ampersand marks an access key and is no word, so an entry reading just "&" counts as
    // empty. text() returns a copy, so removing characters leaves the entry itself unchanged.
    // Separators are skipped because they need no words.
    for (QMenu *menu : {form->EditTBXMI, form->TBXSubmenuItem4, form->ContactPM, form->GroupPM})
        for (QAction *entry : menu->actions())
            if (!entry->isSeparator())
                EXPECT_FALSE(entry->text().remove(u'&').trimmed().isEmpty())
                    << menu->objectName().toStdString() << " has an entry without words";

    // The tool bar: the add button with its menu, then the edit and delete buttons by the numbers
    // the stored layouts name them with.
    QList<QAction *> items = form->TopTB->actions();
    // Fatal, because the indexes 0 to 3 are used below.
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0]->objectName(), QStringLiteral("AddBtn"));
    ASSERT_NE(items[0]->menu(), nullptr);
    EXPECT_EQ(items[0]->menu()->actions(), (QList<QAction *>{command("Add"), command("AddGroup")}));
    EXPECT_TRUE(items[1]->isSeparator()) << "the fixed gap after the add button";
    // The tags are the negated text numbers from the table above: 228 for Edit gives -228, and 229
    // for Delete gives -229.
    EXPECT_EQ(MenuItemTag(items[2]), -228);
    EXPECT_EQ(MenuItemTag(items[3]), -229);
    // Index 1 is left out because it is the separator, which has no button to name.
    for (int i : {0, 2, 3}) {
        QWidget *button = form->TopTB->widgetForAction(items[i]);
        ASSERT_NE(button, nullptr);
        EXPECT_FALSE(button->accessibleName().isEmpty()) << i;
    }
    EXPECT_EQ(form->TopTB->widgetForAction(items[3])->accessibleName(), LangText(229));

    // The user's key for the private switch makes the selected contact private.
    ASSERT_NO_FATAL_FAILURE(focusList());
    // The selection is made once the list has the focus, and the wait that follows makes sure the
    // command is enabled. Qt does not fire the shortcut of a disabled action, so an earlier key
    // press would be lost.
    selectContacts({anna});
    ASSERT_TRUE(enabledBecomes("AccessToggle", true));
    EXPECT_FALSE(command("AccessToggle")->isChecked());
    QTest::keyClick(form->ContactsVT, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    // Read without a wait: the key press has to have written the status by the time keyClick
    // returns.
    EXPECT_EQ(stored(anna)->Get(0)->Status(), isPrivate);
}

TEST_F(ContactsCommandsTest, EditCommandsFollowTheListTheTextBoxTheTrashAndPrint)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(focusList());
    selectContacts({anna});
    for (const char *name : {"Delete", "Cut", "Copy", "CopyLink", "SendViaMail", "SelectAll", "Edit"})
        EXPECT_TRUE(enabledBecomes(name, true)) << name;
    // Print depends on the PrintSelected hook as well as on the selection. Anna is selected here,
    // so the missing hook is what keeps it disabled.
    EXPECT_FALSE(command("Print")->isEnabled()) << "the main window prints nothing yet";
    EXPECT_FALSE(command("Paste")->isEnabled()) << "no contacts on the clipboard";
    EXPECT_FALSE(command("Undo")->isEnabled());

    // An empty function is enough, since the command's state depends on the hook being there and
    // the test prints nothing. Setting it causes no focus or selection event, so the update is
    // called by hand.
    ContactsServices().PrintSelected = [] {};
    form->UpdateCommands();
    EXPECT_TRUE(command("Print")->isEnabled());

    // Contacts on the clipboard: the list takes them; the command follows the clipboard's change.
    auto *copied = new QMimeData;
    // The single byte is a filler. Paste is judged by the format's name here, and the contents are
    // not pasted.
    copied->setData(ContactClipboardFormat, QByteArray("\x01"));
    // The clipboard takes ownership of the data object, so the test does not delete it.
    QApplication::clipboard()->setMimeData(copied);
    EXPECT_TRUE(enabledBecomes("Paste", true));
    QApplication::clipboard()->clear();
    EXPECT_TRUE(enabledBecomes("Paste", false));

    // A cut goes to the trash: without one it is not offered, the delete still is.
    ItemModelSettings().TrashEnabled = false;
    // The changed setting raises no event, so the states have to be updated by hand before they
    // are read.
    form->UpdateCommands();
    EXPECT_FALSE(command("Cut")->isEnabled());
    EXPECT_TRUE(command("Delete")->isEnabled());
    ItemModelSettings().TrashEnabled = true;

    // The find box with part of its text selected: copy works on the text, links and print do not.
    form->ContactsVT->selectionModel()->clear();
    // Signals are off while the text is set, so that the change does not reach the handlers
    // connected to the box and alter the list.
    form->FindCB->blockSignals(true);
    form->FindCB->setText(QStringLiteral("Anna"));
    form->FindCB->blockSignals(false);
    form->FindCB->setFocus(Qt::OtherFocusReason);
    // Selects the two characters "An" out of "Anna", which gives Copy something to take.
    form->FindCB->setSelection(0, 2);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FindCB->hasFocus(); }));
    form->UpdateCommands();
    EXPECT_TRUE(command("Copy")->isEnabled());
    EXPECT_FALSE(command("CopyLink")->isEnabled());
    // The PrintSelected hook is still installed from above, so here the disabled state comes from
    // the focus and the empty selection.
    EXPECT_FALSE(command("Print")->isEnabled());
    EXPECT_FALSE(command("SendViaMail")->isEnabled());
    EXPECT_TRUE(command("SelectAll")->isEnabled());
    EXPECT_FALSE(command("Edit")->isEnabled());
}

TEST_F(ContactsCommandsTest, AReadOnlyContactInASharedDatabaseStopsDeleteAndCutUntilDeselected)
{
    // Makes the database count as shared, the condition under which this test expects the
    // read-only flag to stop a delete. It is set before the window opens.
    ItemStatusValues().MultiUserMode = [] { return true; };
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    {
        // The flag is stored before open(), so the window loads Carl as read-only. The block ends
        // the list's life once it has been written.
        std::unique_ptr<TContactList> list = stored(carl);
        list->Get(0)->SetStatusReadOnly(true);
        list->Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(focusList());
    // Anna is writable and Carl is not: one read-only contact in the selection is enough to stop
    // both commands. Copy is waited for first, as it must be enabled while the other two are not.
    selectContacts({anna, carl});
    EXPECT_TRUE(enabledBecomes("Copy", true));
    EXPECT_FALSE(command("Delete")->isEnabled());
    EXPECT_FALSE(command("Cut")->isEnabled());
    selectContacts({anna});
    EXPECT_TRUE(enabledBecomes("Delete", true)) << "the read-only contact is no longer selected";
    EXPECT_TRUE(command("Cut")->isEnabled());
    // Turns the state back again, so the command is seen to follow the selection in both
    // directions.
    selectContacts({carl});
    EXPECT_TRUE(enabledBecomes("Delete", false));
    EXPECT_FALSE(command("Cut")->isEnabled());
}

// A group whose sub-group is read-only cannot be deleted in a shared database; a writable group
// beside it can.
TEST_F(ContactsCommandsTest, AGroupWithAReadOnlySubGroupStopsDeleteInASharedDatabase)
{
    ItemStatusValues().MultiUserMode = [] { return true; };
    const qint64 family = addGroup(QStringLiteral("Family"));
    // The third argument is the parent group, so Cousins becomes a child of Family while Work
    // stays at the top level.
    const qint64 cousins = addGroup(QStringLiteral("Cousins"), 1, family);
    const qint64 work = addGroup(QStringLiteral("Work"));
    {
        TContactList groups(db.get(), true, false, false);
        groups.Load(QString::number(cousins));
        // Fatal, because Get(0) below needs a loaded group.
        ASSERT_EQ(groups.Count(), 1);
        groups.Get(0)->SetStatusReadOnly(true);
        groups.Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    form->GroupsVT->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupsVT->hasFocus(); }));
    QStringList both{QString::number(family), QString::number(cousins)};
    // Sorted as text, since the expected string depends on the order: ids 9 and 10 would give
    // "10,9", not "9,10".
    both.sort();
    EXPECT_EQ(form->GetGroupSelectionWithChildren(0), both.join(u','));
    // Mode 0 above returned both groups. Mode 2 drops the read-only Cousins and also Family, which
    // stands above it, so no id is left.
    EXPECT_EQ(form->GetGroupSelectionWithChildren(2), QString()) << "Family holds the read-only Cousins";
    // Called directly, because the commands may have been disabled before and waiting for that
    // state would prove nothing.
    form->UpdateCommands();
    EXPECT_FALSE(command("Delete")->isEnabled());
    EXPECT_FALSE(command("Cut")->isEnabled());
    EXPECT_TRUE(command("Copy")->isEnabled());

    // Work has no sub-groups and is writable, so mode 2 returns its own id alone. The wait is for
    // a real change, since Delete was disabled for Family.
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(work)));
    EXPECT_EQ(form->GetGroupSelectionWithChildren(2), QString::number(work));
    EXPECT_TRUE(enabledBecomes("Delete", true));
    EXPECT_TRUE(command("Cut")->isEnabled());
}

TEST_F(ContactsCommandsTest, TheReadOnlySwitchIsStoredAndUndone)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(focusList());
    selectContacts({anna});
    QAction *readOnly = command("ReadOnly");
    // Visibility is waited for along with the enabled state, because this command can be hidden as
    // well as disabled.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return readOnly->isVisible() && readOnly->isEnabled(); }));
    EXPECT_FALSE(readOnly->isChecked());
    // Triggering the checkable action flips it from off to on, and the contact has to be read-only
    // in the database when the call returns.
    readOnly->trigger();
    EXPECT_TRUE(stored(anna)->Get(0)->StatusReadOnly()) << "stored at once";
    ASSERT_TRUE(ContactsUndoStack->CanUndo());
    // The keys of the list undo and redo it, as the Edit menu shows them enabled.
    ASSERT_TRUE(enabledBecomes("Undo", true));
    QTest::keyClick(form->ContactsVT, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_FALSE(stored(anna)->Get(0)->StatusReadOnly()) << "the undo wrote the state before the switch";
    EXPECT_TRUE(ContactsUndoStack->CanRedo());
    ASSERT_TRUE(enabledBecomes("Redo", true));
    QTest::keyClick(form->ContactsVT, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_TRUE(stored(anna)->Get(0)->StatusReadOnly());
}

// The status submenu writes the contacts' status, and only theirs: the group the groups tree
// keeps selected stays as it is.
TEST_F(ContactsCommandsTest, AStatusChangeFromTheListMenuIsStoredForTheContactsAndUndone)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    // Both contacts are made members of Family, so they are still in the list once that group is
    // chosen.
    const qint64 family =
        addGroup(QStringLiteral("Family"), 1, 0, {QString::number(anna), QString::number(carl)});
    ASSERT_NO_FATAL_FAILURE(open());
    // The group is chosen before the list gets the focus. Family stays selected in the tree, which
    // is the state that could lead the status change to the wrong records.
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    ASSERT_NO_FATAL_FAILURE(focusList());
    selectContacts({anna, carl});
    ASSERT_TRUE(enabledBecomes("Delete", true));
    form->ContactPMPopup();
    ASSERT_TRUE(form->StatusMI->menuAction()->isVisible());
    // The entries are read after this handler has run for the submenu, so that they belong to the
    // present selection.
    form->StatusTBXMIPopup(form->StatusMI);
    const QList<QAction *> entries = form->StatusMI->actions();
    ASSERT_GE(entries.size(), 3);
    ASSERT_TRUE(entries[1]->isEnabled());
    // The second entry is the private one, as the stored status of both contacts shows.
    entries[1]->trigger();
    EXPECT_EQ(stored(anna)->Get(0)->Status(), isPrivate);
    EXPECT_EQ(stored(carl)->Get(0)->Status(), isPrivate);
    TContactList groups(db.get(), true, false, false);
    groups.Load(QString::number(family));
    ASSERT_EQ(groups.Count(), 1);
    EXPECT_EQ(groups.Get(0)->Status(), isPublic) << "the selected group is not the list's selection";

    // A single undo has to bring back both contacts, so the change of two is one step on the
    // stack.
    form->UndoExecute();
    EXPECT_EQ(stored(anna)->Get(0)->Status(), isPublic);
    EXPECT_EQ(stored(carl)->Get(0)->Status(), isPublic);
}

TEST_F(ContactsCommandsTest, ConvertTakesOneToTwentyContactsAndShowsWhereItsModuleIsOn)
{
    // Twenty-one contacts are one more than the largest number that may be converted. The numbers
    // are padded to two digits, from "Person 00" to "Person 20", so text order matches the order
    // of creation.
    QList<qint64> ids;
    for (int i = 0; i < 21; ++i)
        ids << addContact(
            {{ContactField::FirstName, QStringLiteral("Person %1").arg(i, 2, 10, QLatin1Char('0'))}});
    // All three flags are on, so the appointment and task commands hidden below are not hidden by
    // a switched-off module.
    ModuleEnabled[1] = ModuleEnabled[2] = ModuleEnabled[3] = true;
    // The function does nothing because no conversion is run; its presence is what makes the note
    // command available.
    ContactsServices().CreateNoteFromItem = [](TDB &, const QString &, const QString &, TAttachmentList *,
                                               TQRVLItem *, bool) {};
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(focusList());
    const struct
    {
        int Selected;
        bool Enabled;
    } cases[] = {{1, true}, {20, true}, {21, false}};
    for (const auto &c : cases) {
        selectContacts(ids.mid(0, c.Selected));
        // The popup handler updates the entries before it returns, so the states are read without
        // a wait.
        form->ContactPMPopup();
        EXPECT_TRUE(form->ConvertToSMI->menuAction()->isVisible()) << c.Selected;
        EXPECT_EQ(form->ConvertToSMI->menuAction()->isEnabled(), c.Enabled) << c.Selected;
        EXPECT_EQ(command("ConvertToNote")->isEnabled(), c.Enabled) << c.Selected;
    }
    EXPECT_TRUE(command("ConvertToNote")->isVisible());
    EXPECT_FALSE(command("ConvertToAppointment")->isVisible()) << "no one makes events yet";
    EXPECT_FALSE(command("ConvertToTask")->isVisible());

    // The note was the last entry on offer. Once its module is off, both convert submenus have to
    // hide instead of opening empty.
    ModuleEnabled[3] = false;
    form->ContactPMPopup();
    EXPECT_FALSE(command("ConvertToNote")->isVisible());
    EXPECT_FALSE(form->ConvertToSMI->menuAction()->isVisible()) << "nothing left to convert to";
    EXPECT_FALSE(form->ConvertToASMI->menuAction()->isVisible());
}

TEST_F(ContactsCommandsTest, TheGroupsMenuFollowsTheFocusedGroupAndTheCollectedAddresses)
{
    const qint64 family = addGroup(QStringLiteral("Family"));
    addContact({{ContactField::EMail, QStringLiteral("news@shop.example")}}, 1, true);
    CollectedNodeExpanded = true;
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(groupNode(family)));
    form->GroupsVT->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupsVT->hasFocus(); }));
    form->GroupPMPopup();
    EXPECT_TRUE(form->GrEditMI->isEnabled());
    EXPECT_TRUE(form->GrStatusMI->menuAction()->isVisible());
    EXPECT_TRUE(form->GrTagsMI->menuAction()->isVisible());
    EXPECT_TRUE(form->GrPropMI->isVisible());
    EXPECT_TRUE(command("Delete")->isEnabled()) << "the focused group";
    EXPECT_TRUE(command("ReadOnly")->isVisible());

    TQRVLItem *shown = nullptr;
    // The hook receives the item whose properties are asked for. It holds a reference to the local
    // variable, so it must not be called after the test body ends.
    form->ItemPropertiesHook = [&shown](TQRVLItem *Item) { shown = Item; };
    form->GrPropMI->trigger();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->idItem(), family);

    TTreeNode *collected = nullptr;
    for (TTreeNode *node : form->GroupsModel->allNodes())
        if (node->kind == Contacts::gkCollected && node->parent == form->GroupsModel->root())
            collected = node;
    ASSERT_NO_FATAL_FAILURE(chooseGroupRow(collected));
    form->GroupPMPopup();
    // Edit is expected to be disabled, while status, tags and properties are expected to be
    // hidden.
    EXPECT_FALSE(form->GrEditMI->isEnabled());
    EXPECT_FALSE(form->GrStatusMI->menuAction()->isVisible());
    EXPECT_FALSE(form->GrTagsMI->menuAction()->isVisible());
    EXPECT_FALSE(form->GrPropMI->isVisible());
    EXPECT_FALSE(command("Delete")->isEnabled()) << "the collected addresses' own row";
}

TEST_F(ContactsCommandsTest, TheListMenuShowsPropertiesForOneContactAndSelectAllTakesEveryContact)
{
    const qint64 anna = addContact({{ContactField::FirstName, QStringLiteral("Anna")}});
    const qint64 carl = addContact({{ContactField::FirstName, QStringLiteral("Carl")}});
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(focusList());
    selectContacts({carl});
    form->ContactPMPopup();
    EXPECT_TRUE(form->PropMI->isVisible());
    EXPECT_TRUE(form->TagsMI->menuAction()->isVisible());
    // Carl was stored with a first name alone, so the dial submenu has nothing to offer.
    EXPECT_FALSE(form->DialSMI->menuAction()->isVisible()) << "no phone number";
    TQRVLItem *shown = nullptr;
    form->ItemPropertiesHook = [&shown](TQRVLItem *Item) { shown = Item; };
    form->PropMI->trigger();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->idItem(), carl);

    command("SelectAll")->trigger();
    // Splitting an empty string gives a list of one, so a count of 2 proves that two ids are
    // there.
    EXPECT_EQ(form->GetSelectionOrCurrent(false).split(u',').size(), 2);
    EXPECT_TRUE(form->GetSelectionOrCurrent(false).contains(QString::number(anna)));
    // The handler runs again because the menu's entries follow the selection at the time of the
    // call. Properties belong to a single item, so two contacts hide the entry.
    form->ContactPMPopup();
    EXPECT_FALSE(form->PropMI->isVisible()) << "two contacts selected";
}

} // namespace
