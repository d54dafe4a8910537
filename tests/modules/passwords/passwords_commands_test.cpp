// The passwords window's commands on a real database with the real clipboard: copy and paste make
// titled copies, a cut sends entries or groups to the trash and a paste brings them back under
// their ids (groups with their members), Cut is off without the trash, every copy carries the
// secret mark and starts the countdown, a damaged stream stores nothing, a delete asks by the
// read-only entries and Shift+Del deletes for good, the user's own keys run their commands and
// follow the options, and the read-only and private switches write the selection and are undone.

#include "tests/modules/passwords/passwords_form_fixture.h"
#include "tests/ui/common/tagedit/qstring_print.h"

#include "app/widgets/clipboard.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/item_services.h"
#include "items/views/tree_views.h"
#include "modules/passwords/core/pass_group_rules.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "modules/passwords/pass_clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScopeGuard>
#include <QTest>

namespace {

using namespace Passwords;

// The fixture under the command tests. Commands run on the form, while the checks read the
// database through new lists, so a result counts once it is stored and not merely shown. Questions
// and countdowns land in the fields below instead of a message box or a timer. A test stores its
// entries first, then calls openWith, then chooses entries or a group, and then runs a command.
class PasswordsCommandsTest : public PasswordsFormTest
{
protected:
    void SetUp() override
    {
        // A fatal assertion leaves just the function it stands in. This wrapper, used around the
        // helpers throughout, makes a failure inside the call stop the caller too.
        ASSERT_NO_FATAL_FAILURE(PasswordsFormTest::SetUp());
        RegisterClipboardFormats();
        // The clipboard belongs to the whole process. Entries left on it by an earlier test would
        // let a Paste find something that this test never copied.
        QGuiApplication::clipboard()->clear();
        // The service is replaced by a counter, so a test can demand exactly one countdown per
        // copy without waiting for it.
        PasswordsServices().StartClearCBTimer = [this] { ++countdowns; };
        ItemModelSettings().TrashEnabled = true;
        // The key table and its switch are global, and the test of the user's own keys rewrites
        // both. The copies taken here go back in TearDown, which gtest also runs after a failed
        // test body.
        keys = ShortCutList;
        keysOn = Settings::ShortCuts.Enabled;
    }
    void TearDown() override
    {
        ShortCutList = keys;
        Settings::ShortCuts.Enabled = keysOn;
        ItemModelSettings().TrashEnabled = true;
        QGuiApplication::clipboard()->clear();
        PasswordsFormTest::TearDown();
    }
    // Opens the form and answers its questions with Yes, keeping their texts in order. With Yes as
    // the standing answer, an entry that survives a delete was kept by the command itself and not
    // by a refusal. The Shift+Del test sets its own hook after this call.
    void openWith()
    {
        ASSERT_NO_FATAL_FAILURE(open());
        form->MessageHook = [this](const QString &Text, const QString &, unsigned) {
            asked << Text;
            return IDYES;
        };
    }
    // Makes exactly these entries the selection and the entry list the active tree. An id without
    // a node fails the test here, before a command can run on a smaller selection than intended.
    void chooseEntries(const QList<qint64> &IDs)
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
        form->PassEntriesVT->setFocus();
        // Lets the events queued by the focus change run before the selection is built, so that
        // they cannot come in between.
        QApplication::processEvents();
        auto *selection = form->PassEntriesVT->selectionModel();
        selection->clearSelection();
        for (qint64 id : IDs) {
            TTreeNode *node = form->EntryNode(id);
            ASSERT_NE(node, nullptr) << id;
            // Select without Clear adds to the rows chosen so far. For {open, locked} both rows
            // end up selected and the current one is the last, locked.
            selection->setCurrentIndex(form->EntriesModel->indexOf(node),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
        }
        // Set by hand and last, so the commands act on the entry list whatever the focus events
        // did before.
        form->GroupsActive = false;
    }
    // The counterpart for one group. It also waits for the node to appear, since a stored group
    // reaches the tree some time after the database. ClearAndSelect replaces the earlier choice,
    // so one group is selected at the end.
    void chooseGroup(qint64 ID)
    {
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupNode(ID) != nullptr && !form->Loading(); }));
        form->GroupsVT->setFocus();
        QApplication::processEvents();
        form->GroupsVT->selectionModel()->setCurrentIndex(form->GroupsModel->indexOf(form->GroupNode(ID)),
                                                          QItemSelectionModel::ClearAndSelect |
                                                              QItemSelectionModel::Rows);
        form->GroupsActive = true;
    }
    // The titles of the stored live entries, or of those in the trash.
    QStringList storedTitles(bool Trash)
    {
        // Reads through a list of its own, so the answer does not depend on whether the form has
        // caught up with the change.
        TPassEntryList list(db.get(), Trash);
        list.LoadAll();
        QStringList titles;
        for (int i = 0; i < list.Count(); ++i)
            titles << list.Get(i)->GetFieldByID(pfTitle);
        // Sorting lets the tests write their expected titles in alphabetical order. "Open" is
        // stored before "Locked", yet the result is {"Locked", "Open"}.
        titles.sort();
        return titles;
    }
    // Works like storedTitles but returns ids in ascending order. A test with several groups has
    // to sort its expected ids as well.
    QList<qint64> storedGroupIDs(bool Trash)
    {
        TPassGroupList list(db.get(), Trash);
        list.LoadAll();
        QList<qint64> ids;
        for (int i = 0; i < list.Count(); ++i)
            ids << list.Get(i)->idItem();
        std::sort(ids.begin(), ids.end());
        return ids;
    }
    bool clipboardMarkedSecret() const
    {
        // This MIME type is the hint by which KDE's clipboard manager keeps a password out of its
        // history. Without it data() gives an empty array, which is not "secret", so an unmarked
        // clipboard yields false.
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data && data->data(QStringLiteral("x-kde-passwordManagerHint")) == "secret";
    }

    // The stored entry as a fresh load finds it.
    std::unique_ptr<TPassEntryList> stored(qint64 ID)
    {
        // The list is handed back, not the entry, so it lives to the end of the caller's
        // expression, as in stored(bank)->Get(0)->Status(). A pointer to the entry must not be
        // kept beyond that.
        auto list = std::make_unique<TPassEntryList>(db.get(), false);
        list->Load(QString::number(ID));
        // A fatal ASSERT cannot stand in a function that returns a value, so a missing entry is
        // reported here without stopping the test.
        EXPECT_EQ(list->Count(), 1) << ID;
        return list;
    }

    int countdowns = 0;
    QStringList asked;
    QMap<int, QString> keys;
    bool keysOn = true;
};

// A user's key code (the settings' form): Ctrl+Shift and a letter.
constexpr int ctrlShift = 0x4000 | 0x2000;
// Qt numbers its letter keys in order from Key_A, so 'G' gives Key_A + 6, which is Key_G. Letter
// must be a capital from A to Z. The stored code for the same key is 0x6000 | 'G', or 0x6047.
void pressCtrlShift(QWidget *On, char Letter)
{
    QTest::keyClick(On, Qt::Key(Qt::Key_A + (Letter - 'A')), Qt::ControlModifier | Qt::ShiftModifier);
}

TEST_F(PasswordsCommandsTest, CopyAndPasteMakeTitledCopiesWithNewIDs)
{
    const qint64 bank = addEntry({{801, "Bank"}, {802, "anna"}, {803, "s3cret"}});
    ASSERT_NO_FATAL_FAILURE(openWith());
    ASSERT_NO_FATAL_FAILURE(chooseEntries({bank}));
    // A disabled QAction ignores trigger(). The commands are therefore brought up to date and
    // checked first, so that a disabled Copy fails here and not as a puzzling empty clipboard
    // later.
    form->UpdateCommands();
    ASSERT_TRUE(form->Copy->isEnabled());
    form->Copy->trigger();
    EXPECT_EQ(countdowns, 1) << "a copy of entries runs the clearing countdown";
    EXPECT_TRUE(clipboardMarkedSecret());
    EXPECT_TRUE(ClipboardHasPassEntries());
    // The text for other programs names the fields; the password goes with it, marked.
    EXPECT_TRUE(QGuiApplication::clipboard()->text().contains(QStringLiteral("anna")));

    form->UpdateCommands();
    ASSERT_TRUE(form->Paste->isEnabled());
    form->Paste->trigger();
    // The second paste uses the same clipboard content, so pasting must not use it up, and the
    // title has to move on from "Copy 1" to "Copy 2".
    form->Paste->trigger();
    EXPECT_EQ(storedTitles(false), (QStringList{"Bank", "Bank (Copy 1)", "Bank (Copy 2)"}));
    TPassEntryList all(db.get(), false);
    all.LoadAll();
    QSet<qint64> ids;
    for (int i = 0; i < all.Count(); ++i)
        ids.insert(all.Get(i)->idItem());
    // Equal ids would collapse in the set, so a size of 3 shows that both copies got ids of their
    // own.
    EXPECT_EQ(ids.size(), 3);
    EXPECT_TRUE(ids.contains(bank));
    // The view follows the database with a delay, so it is polled, while the stored state above
    // can be checked at once.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EntryCount() == 3; }));
}

TEST_F(PasswordsCommandsTest, CutEntriesGoToTheTrashAndPasteBringsThemBackWithTheirIDs)
{
    const qint64 mail = addEntry({{801, "Mail"}, {803, "pw"}});
    const qint64 shop = addEntry({{801, "Shop"}});
    const qint64 group = addGroup(QStringLiteral("Web"), {QString::number(mail)});
    ASSERT_NO_FATAL_FAILURE(openWith());
    ASSERT_NO_FATAL_FAILURE(chooseEntries({mail}));
    form->CutMIClick();
    EXPECT_TRUE(asked.isEmpty()) << "a cut asks nothing";
    EXPECT_EQ(storedTitles(false), QStringList{"Shop"});
    EXPECT_EQ(storedTitles(true), QStringList{"Mail"}) << "to the trash, never for good";
    EXPECT_EQ(countdowns, 1);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EntryNode(mail) == nullptr; }));

    // The cut entry has left the view, so another one is chosen to make the entry list the active
    // tree for the paste.
    ASSERT_NO_FATAL_FAILURE(chooseEntries({shop}));
    form->PasteMIClick();
    EXPECT_EQ(storedTitles(false), (QStringList{"Mail", "Shop"})) << "its own title, no copy title";
    EXPECT_EQ(storedTitles(true), QStringList());
    TPassEntryList back(db.get(), false);
    back.Load(QString::number(mail));
    ASSERT_EQ(back.Count(), 1) << "the same id";
    EXPECT_EQ(back.Get(0)->GetFieldByID(pfPassword), QStringLiteral("pw"));
    TPassGroupList groups(db.get(), false);
    groups.Load(QString::number(group));
    ASSERT_EQ(groups.Count(), 1);
    // This checks the end state. It does not tell whether the group kept the id during the cut or
    // got it back with the paste.
    EXPECT_EQ(groups.Get(0)->PassEntries(), QStringList{QString::number(mail)}) << "still a member";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EntryNode(mail) != nullptr; }));
}

TEST_F(PasswordsCommandsTest, CutGroupsGoToTheTrashAndComeBackWithTheirMembers)
{
    const qint64 entry = addEntry({{801, "Router"}});
    const qint64 home = addGroup(QStringLiteral("Home"), {QString::number(entry)});
    // The sub-group is built through a list because it needs a parent. The parent is set before
    // Store, and the id is read afterwards.
    TPassGroupList children(db.get(), false);
    TPassGroup *child = children.AddNew();
    child->SetTitle(QStringLiteral("Cellar"));
    child->SetidParent(home);
    child->Store(false);
    const qint64 cellar = child->idItem();
    // The stored ids come sorted; the two ids are drawn at random.
    const QList<qint64> both = home < cellar ? QList<qint64>{home, cellar} : QList<qint64>{cellar, home};
    ASSERT_NO_FATAL_FAILURE(openWith());
    ASSERT_NO_FATAL_FAILURE(chooseGroup(home));
    form->CutMIClick();
    EXPECT_EQ(storedGroupIDs(false), QList<qint64>());
    EXPECT_EQ(storedGroupIDs(true), both) << "with its sub-group, in the trash";
    EXPECT_EQ(storedTitles(false), QStringList{"Router"}) << "the entries stay";

    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupNode(home) == nullptr && !form->Loading(); }));
    // Home has left the tree, so group 0 is chosen as the place to paste. The pasted groups keep
    // their own relation: Cellar is found under Home again.
    ASSERT_NO_FATAL_FAILURE(chooseGroup(0));
    form->PasteMIClick();
    EXPECT_EQ(storedGroupIDs(false), both);
    EXPECT_EQ(storedGroupIDs(true), QList<qint64>());
    TPassGroupList back(db.get(), false);
    back.Load(QString::number(cellar));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Get(0)->idParent(), home) << "under its parent again";
    back.Load(QString::number(home));
    ASSERT_EQ(back.Count(), 1);
    EXPECT_EQ(back.Get(0)->PassEntries(), QStringList{QString::number(entry)});
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->GroupNode(cellar) != nullptr; }));
}

TEST_F(PasswordsCommandsTest, WithoutTheTrashCutIsOffWhileCopyAndDeleteStay)
{
    const qint64 bank = addEntry({{801, "Bank"}});
    ASSERT_NO_FATAL_FAILURE(openWith());
    // Switched off after the form is open, so UpdateCommands has to take up the new setting and
    // cannot rely on the state at opening.
    ItemModelSettings().TrashEnabled = false;
    ASSERT_NO_FATAL_FAILURE(chooseEntries({bank}));
    form->UpdateCommands();
    EXPECT_FALSE(form->Cut->isEnabled());
    EXPECT_TRUE(form->Copy->isEnabled());
    EXPECT_TRUE(form->Delete->isEnabled());
    // Calls the handler past its disabled action. The handler has to refuse by itself, and it must
    // leave the clipboard, emptied in SetUp, without entries.
    form->CutMIClick();
    EXPECT_EQ(storedTitles(false), QStringList{"Bank"}) << "nothing went";
    EXPECT_FALSE(ClipboardHasPassEntries());
}

TEST_F(PasswordsCommandsTest, ADamagedStreamStoresNothing)
{
    addEntry({{801, "Bank"}});
    ASSERT_NO_FATAL_FAILURE(openWith());
    ASSERT_NO_FATAL_FAILURE(chooseEntries({form->ShownEntries().front()->idItem()}));
    struct Case
    {
        const char *Name;
        QByteArray Bytes;
    };
    // A group count of two million and no groups; a group list cut off inside its first record.
    const Case cases[] = {
        {"count beyond the data", QByteArray::fromHex("80841e00")},
        {"record cut off", QByteArray::fromHex("0100000007000000")},
    };
    for (const Case &c : cases) {
        asked.clear();
        PutStreamOnClipboard(c.Bytes, PassEntryClipboardFormat, true);
        form->PasteMIClick();
        // The list is emptied for each stream, so equality demands exactly one message: neither
        // silence nor a second question passes.
        EXPECT_EQ(asked, QStringList{LangText(6848)}) << c.Name;
        EXPECT_EQ(storedTitles(false), QStringList{"Bank"}) << c.Name;
        EXPECT_EQ(storedGroupIDs(false), QList<qint64>()) << c.Name;
    }
}

TEST_F(PasswordsCommandsTest, DeleteAsksByTheReadOnlyEntries)
{
    const qint64 open = addEntry({{801, "Open"}});
    const qint64 locked = addEntry({{801, "Locked"}});
    {
        // The flag is stored before the form opens, so the first load already shows the entry as
        // read-only.
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(locked));
        list.Get(0)->SetStatusReadOnly(true);
        list.Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(openWith());
    ASSERT_NO_FATAL_FAILURE(chooseEntries({locked}));
    form->DeleteMIClick(false);
    // The hook answers Yes here too, and still both entries stay. This text is a notice and not a
    // question that a Yes could turn into a delete.
    EXPECT_EQ(asked, QStringList{LangText(gtxtNothingDeletable)});
    EXPECT_EQ(storedTitles(false), (QStringList{"Locked", "Open"}));

    asked.clear();
    ASSERT_NO_FATAL_FAILURE(chooseEntries({open, locked}));
    form->DeleteMIClick(false);
    EXPECT_EQ(asked, QStringList{LangText(gtxtDeleteSome)});
    // The same Yes now deletes the part that may go: Open leaves, and Locked stays although it was
    // selected with it.
    EXPECT_EQ(storedTitles(false), QStringList{"Locked"});
    EXPECT_EQ(storedTitles(true), QStringList{"Open"}) << "to the trash without Shift";
}

TEST_F(PasswordsCommandsTest, ShiftDelAsksAndDeletesForGoodOnlyOnYes)
{
    const qint64 kept = addEntry({{801, "Kept"}});
    const qint64 doomed = addEntry({{801, "Doomed"}});
    const qint64 trashed = addEntry({{801, "Trashed"}});
    ASSERT_NO_FATAL_FAILURE(openWith());
    int answer = IDNO;
    // The answer is captured by reference, so the later change to IDYES takes effect without
    // setting the hook again.
    form->MessageHook = [&](const QString &Text, const QString &, unsigned) {
        asked << Text;
        return answer;
    };
    ASSERT_NO_FATAL_FAILURE(chooseEntries({doomed}));
    form->UpdateCommands();
    ASSERT_TRUE(form->Delete->isEnabled());
    QTest::keyClick(form->PassEntriesVT, Qt::Key_Delete, Qt::ShiftModifier);
    EXPECT_EQ(asked, QStringList{LangText(6804)});
    EXPECT_EQ(storedTitles(false), (QStringList{"Doomed", "Kept", "Trashed"})) << "No keeps it";
    EXPECT_TRUE(storedTitles(true).isEmpty());

    asked.clear();
    answer = IDYES;
    ASSERT_NO_FATAL_FAILURE(chooseEntries({doomed}));
    QTest::keyClick(form->PassEntriesVT, Qt::Key_Delete, Qt::ShiftModifier);
    // Del and Shift+Del ask with the same text, so the two are told apart by the stored state
    // alone: here the trash stays empty, below it holds "Trashed".
    EXPECT_EQ(asked, QStringList{LangText(6804)});
    EXPECT_EQ(storedTitles(false), (QStringList{"Kept", "Trashed"}));
    EXPECT_TRUE(storedTitles(true).isEmpty()) << "not in the trash";
    // The two title lists cover live and trashed entries. This looks for the id in the database
    // itself, so a row left behind outside both would show.
    EXPECT_FALSE(ItemExistsInDB(*db, doomed)) << "gone for good";
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->EntryNode(doomed) == nullptr && !form->Loading(); }));

    // Del alone, with the same answer, goes to the trash.
    asked.clear();
    ASSERT_NO_FATAL_FAILURE(chooseEntries({trashed}));
    QTest::keyClick(form->PassEntriesVT, Qt::Key_Delete);
    EXPECT_EQ(asked, QStringList{LangText(6804)});
    EXPECT_EQ(storedTitles(false), QStringList{"Kept"});
    EXPECT_EQ(storedTitles(true), QStringList{"Trashed"});
    EXPECT_TRUE(ItemExistsInDB(*db, kept));
}

TEST_F(PasswordsCommandsTest, TheUsersOwnKeysRunTheirCommandsAndFollowTheOptions)
{
    const qint64 bank = addEntry({{801, "Bank"}, {802, "anna"}, {803, "s3cret"}, {805, "bank.example"}});
    Settings::ShortCuts.Enabled = true;
    // Starts from visible groups, so that the key of command 901 has something to change and its
    // check is false beforehand.
    Settings::Passwords.HideGroups = false;
    int added = 0;
    int groupDialogs = 0;
    PasswordsServices().AddEntry = [&] {
        ++added;
        return true;
    };
    // The order matters. The password check expects the user name copied before it, {"anna",
    // "s3cret"}, and read-only comes last so that the private switch still meets a writable entry.
    const struct
    {
        const char *Name;
        int Command;
        char Letter;
    } rows[] = {
        {"new group", 900, 'G'},     {"hide groups", 901, 'H'}, {"copy user name", 902, 'U'},
        {"copy password", 903, 'W'}, {"new entry", 904, 'N'},   {"auto-type", 905, 'T'},
        {"private", 707, 'P'},       {"read-only", 706, 'R'},
    };
    // The keys are stored before the form opens, so it has them from the start. A later change
    // needs UpdateData, as tested further down.
    for (const auto &row : rows)
        StoreShortcut(row.Command, ctrlShift | row.Letter);
    ASSERT_NO_FATAL_FAILURE(openWith());
    form->GroupEditorHook = [&](TPassGroup &) {
        ++groupDialogs;
        return false;
    };
    // Auto-type refuses at once where it cannot type: its message shows that the key ran it.
    const QByteArray wayland = qgetenv("WAYLAND_DISPLAY");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    // Restores the variable on every way out, including a failed ASSERT. A null array means it was
    // not set at all, which differs from empty, so it is then removed instead of being set to
    // nothing.
    const auto restoreWayland = qScopeGuard(
        [&] { wayland.isNull() ? qunsetenv("WAYLAND_DISPLAY") : qputenv("WAYLAND_DISPLAY", wayland); });
    // Reading the message uses it up: the box is deleted, and a second call returns an empty
    // string. Each check may therefore call this just once per key press.
    const auto autoTypeMessage = [&]() -> QString {
        auto *box = form->findChild<QMessageBox *>(QStringLiteral("AutoTypeMessage"));
        if (!box)
            return QString();
        const QString text = box->text();
        // Gone at once, so that it blocks no key of the next command.
        delete box;
        return text;
    };
    // One check per command, run before and after its key. A row without an entry here makes at()
    // throw, so a new command needs both.
    const std::map<int, std::function<bool()>> ran = {
        {900, [&] { return groupDialogs == 1; }},
        {901, [&] { return Settings::Passwords.HideGroups && form->GroupsVT->isHidden(); }},
        {902, [&] { return copied == QStringList{"anna"}; }},
        {903,
         [&] {
             return copied == QStringList{"anna", "s3cret"};
         }},
        {904, [&] { return added == 1; }},
        {905, [&] { return autoTypeMessage() == LangText(6846); }},
        {707, [&] { return stored(bank)->Get(0)->Status() == isPrivate; }},
        {706, [&] { return stored(bank)->Get(0)->StatusReadOnly(); }},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        // The auto-type message took the window's activation with it.
        form->activateWindow();
        // Qt runs a shortcut only in the active window, so without this wait the key press could
        // be lost.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        ASSERT_NO_FATAL_FAILURE(chooseEntries({bank}));
        form->UpdateCommands();
        // Without this, a check that was already true from an earlier row would pass although the
        // key did nothing.
        EXPECT_FALSE(ran.at(row.Command)()) << "not run before its key";
        pressCtrlShift(form->PassEntriesVT, row.Letter);
        EXPECT_TRUE(ran.at(row.Command)());
        // The switches come back through the merge of the stored change.
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return !ViewLoadPending(&form->Entries()) && !form->Loading(); }));
    }
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ReadOnly->isChecked(); }))
        << "the read-only tick follows the stored entry";

    // The main window updates the module after the options; the entry is chosen again.
    const auto afterTheOptions = [&] {
        form->UpdateData();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return !form->Loading(); }));
        ASSERT_NO_FATAL_FAILURE(chooseEntries({bank}));
        form->UpdateCommands();
        // Emptied last, so the texts copied in the loop above do not count towards the checks that
        // follow.
        copied.clear();
    };
    // Keys changed in the options reach the window with that update.
    StoreShortcut(902, ctrlShift | 'J');
    ASSERT_NO_FATAL_FAILURE(afterTheOptions());
    pressCtrlShift(form->PassEntriesVT, 'U');
    EXPECT_TRUE(copied.isEmpty()) << "the old key does nothing any more";
    pressCtrlShift(form->PassEntriesVT, 'J');
    EXPECT_EQ(copied, QStringList{"anna"});

    // With the user's keys switched off no command has one.
    Settings::ShortCuts.Enabled = false;
    ASSERT_NO_FATAL_FAILURE(afterTheOptions());
    // The same key copied the name a moment ago with the same entry chosen, so its silence now
    // comes from the switch.
    pressCtrlShift(form->PassEntriesVT, 'J');
    EXPECT_TRUE(copied.isEmpty());
    for (QAction *action :
         {form->Add, form->AddGroup, form->CopyUsername, form->ReadOnly, form->AccessToggle})
        EXPECT_TRUE(action->shortcut().isEmpty()) << action->objectName().toStdString();
}

TEST_F(PasswordsCommandsTest, TheSwitchesWriteTheActiveTreesSelectionAndAreUndone)
{
    const qint64 mail = addEntry({{801, "Mail"}});
    const qint64 shop = addEntry({{801, "Shop"}});
    const qint64 other = addEntry({{801, "Other"}});
    const qint64 web = addGroup(QStringLiteral("Web"), {QString::number(mail)});
    ASSERT_NO_FATAL_FAILURE(openWith());
    // Read-only sits in both trees' menus; the private switch has words but only keys.
    EXPECT_TRUE(form->PassEntryPM->actions().contains(form->ReadOnly));
    EXPECT_TRUE(form->GroupPM->actions().contains(form->ReadOnly));
    EXPECT_EQ(form->ReadOnly->text(), LangText(3456));
    EXPECT_EQ(form->AccessToggle->text(), LangTextPart(239, 1));
    EXPECT_FALSE(form->PassEntryPM->actions().contains(form->AccessToggle));
    const auto groupOf = [&](qint64 ID) {
        auto list = std::make_unique<TPassGroupList>(db.get(), false);
        list->Load(QString::number(ID));
        EXPECT_EQ(list->Count(), 1);
        return list;
    };
    // Waits for both trees, since a switch may write either. It returns false when the wait runs
    // out, so its result has to be asserted.
    const auto settled = [&] {
        return qrvltest::waitUntil([&] {
            return !ViewLoadPending(&form->Entries()) && !ViewLoadPending(&form->GroupView().Groups()) &&
                   !form->Loading();
        });
    };

    ASSERT_NO_FATAL_FAILURE(chooseEntries({mail, shop}));
    form->UpdateCommands();
    ASSERT_TRUE(form->AccessToggle->isEnabled());
    EXPECT_FALSE(form->AccessToggle->isChecked());
    form->AccessToggle->trigger();
    for (qint64 id : {mail, shop})
        EXPECT_EQ(stored(id)->Get(0)->Status(), isPrivate) << id;
    EXPECT_EQ(stored(other)->Get(0)->Status(), isPublic) << "not selected";
    // Mail is a member of this group, so the check shows that the change did not spread from an
    // entry to its group.
    EXPECT_EQ(groupOf(web)->Get(0)->Status(), isPublic) << "the entry list was active";
    ASSERT_TRUE(settled());
    ASSERT_NO_FATAL_FAILURE(chooseEntries({mail, shop}));
    // The commands are updated on each try, as the tick is to follow the merged entries, which
    // arrive at some later moment.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        form->UpdateCommands();
        return form->AccessToggle->isChecked();
    })) << "ticked once the change is merged";
    // A single Undo has to turn back both entries: the change to the whole selection is one step.
    form->Undo->trigger();
    for (qint64 id : {mail, shop})
        EXPECT_EQ(stored(id)->Get(0)->Status(), isPublic) << "undone " << id;

    // The group tree entered last: the switches write the group, not its entries.
    ASSERT_TRUE(settled());
    ASSERT_NO_FATAL_FAILURE(chooseGroup(web));
    form->UpdateCommands();
    ASSERT_TRUE(form->ReadOnly->isVisible());
    ASSERT_TRUE(form->ReadOnly->isEnabled());
    EXPECT_FALSE(form->ReadOnly->isChecked());
    form->ReadOnly->trigger();
    EXPECT_TRUE(groupOf(web)->Get(0)->StatusReadOnly());
    // The reverse of the check above: making the group read-only must leave its member Mail
    // writable.
    EXPECT_FALSE(stored(mail)->Get(0)->StatusReadOnly());
    ASSERT_TRUE(settled());
    ASSERT_NO_FATAL_FAILURE(chooseGroup(web));
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        form->UpdateCommands();
        return form->ReadOnly->isChecked();
    }));
    EXPECT_FALSE(form->AccessToggle->isEnabled()) << "a read-only group stays as it is";
    // The read-only switch must stay enabled on a read-only group, unlike the private one. Were it
    // disabled, trigger() would do nothing and the group could not be unlocked this way.
    form->ReadOnly->trigger();
    EXPECT_FALSE(groupOf(web)->Get(0)->StatusReadOnly()) << "its own switch turns back";
}

} // namespace
