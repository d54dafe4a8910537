// The File and Tools menus filled from a real database, their commands reaching the later
// subsystems, the address menu, contact and sender pictures, tag shortcuts and the question
// whether the program should handle "mailto:" links.

#include "tests/ui/main/main_form_fixture.h"

#include "app/core/datetime.h"
#include "app/utils/picture_stream.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/message_dialog.h"
#include "app/widgets/tag_text_label.h"
#include "items/core/sync_profiles.h"
#include "items/core/tags.h"
#include "items/modules/contacts.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_icons.h"
#include "platform/desktop/default_mail_client.h"
#include "platform/desktop/desktop_entry.h"
#include "tests/common/screenshot.h"
#include "ui/main/contact_avatars.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/main_commands_logic.h"
#include "ui/main/status_bar_hooks.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// A module window whose selection the test sets.
class TSelectionForm : public TSyncForm
{
public:
    using TSyncForm::TSyncForm;
    QString GetSelection(bool) override { return selection; }
    // Public, because the window is created by the main form through a factory and the test can
    // only set the selection afterwards.
    QString selection;
};

// A module window that records the tags it was given.
class TTagTakingForm : public TSyncForm
{
public:
    using TSyncForm::TSyncForm;
    // Only notes the name and does not call the base class, so a test sees exactly which tags
    // reached the module, in which order.
    void AddTag(const QString &tagName) override { tags << tagName; }
    QStringList tags;
};

// Encodes in memory. The buffer writes straight into `bytes`, and a null image would leave it
// empty, which is why `contact` tests for one first.
QByteArray png(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// xdg-mime passes over an entry whose program does not exist: the entry names this test program.
QString ownExec()
{
    // "%u" is the desktop entry's placeholder for one URL. It is added after the path has been
    // turned into an argument, so it stays a placeholder and does not become part of the path.
    return DesktopExecArgument(QCoreApplication::applicationFilePath()) + " %u";
}

// Left half red, right half blue.
QImage halves(int width, int height)
{
    // The image starts with undefined pixels, so the two rectangles must cover it fully. With an
    // odd width of 5 the red one takes 2 columns and the blue one 5 - 2 = 3.
    QImage image(width, height, QImage::Format_RGB32);
    QPainter p(&image);
    p.fillRect(0, 0, width / 2, height, Qt::red);
    p.fillRect(width / 2, 0, width - width / 2, height, Qt::blue);
    return image;
}

// Gives the captions from position `from` on, which lets a test skip the fixed items at the top.
// Separators become "-" so that their place can be compared too. A start past the end gives an
// empty list.
QStringList captions(QMenu *menu, int from = 0)
{
    QStringList out;
    const QList<QAction *> items = menu->actions();
    for (int i = from; i < items.size(); ++i)
        out << (items[i]->isSeparator() ? QStringLiteral("-") : items[i]->text());
    return out;
}

} // namespace

// Puts recorders in place of the engines and windows the commands call. Each writes one line to
// `calls`, so a test can compare what was started, with which id and in which order, without a
// thread or a dialog being run.
class MainFormCommandsTest : public MainFormTest
{
protected:
    void SetUp() override
    {
        MainFormTest::SetUp();
        TMainCommandHooks &h = MainCommandHooks();
        h.StartSyncThread = [this](qint32 id) { calls << QString("sync %1").arg(id); };
        // Looks at the list when it is called, so a test can still fill `notSyncedHere` after
        // SetUp. Left empty, every kind counts as having an engine.
        h.SyncKindRuns = [this](int kind) { return !notSyncedHere.contains(kind); };
        h.CheckAccountMail = [this](qint32 id) { calls << QString("receive %1").arg(id); };
        h.StartMailThread = [this](qint32 id, bool) { calls << QString("send %1").arg(id); };
        h.PostUsageEvent = [this](const QString &c, const QString &a) { calls << "usage " + c + " " + a; };
        h.OpenGlobalSearch = [this] { calls << "search"; };
        h.ShowPGPKeyManager = [this] { calls << "keys"; };
        h.RunSyncWizard = [this](int kind, qint32 id) { calls << QString("wizard %1 %2").arg(kind).arg(id); };
        h.ShowAddAccountDialog = [this](int kind) { calls << QString("accounts %1").arg(kind); };
        // Opened after the hooks are set, so a command started by the opening would already reach
        // the recorders.
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        // The hooks capture this fixture or a test's locals. They are dropped before the base
        // TearDown, so nothing that runs there can call into them.
        MainCommandHooks() = {};
        MessageDialogShowingHook = nullptr;
        MainFormTest::TearDown();
    }
    // Stores a profile of the given kind and returns its id. The list is local, so the id is taken
    // before it goes and the test keeps no pointer into it.
    qint32 profile(int kind, const QString &name)
    {
        TThreadParamList list(&form->Database());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(TSyncType(kind));
        p->SetName(name);
        p->Store(false);
        return p->idThreadParam();
    }
    // The flag decides whether "receive all" includes the account. Here the list is stored as a
    // whole, while `profile` stores the single entry.
    qint32 account(const QString &name, bool inReceiveAll)
    {
        TMailAccountList list(&form->Database());
        TMailAccount *a = list.AddNew();
        a->SetName(name);
        a->SetInReceivingAll(inReceiveAll);
        list.Store();
        return a->idAccount();
    }
    // Stores the contact first and returns its id. A picture, if given, is added to the stored
    // contact in a second step, together with its crop rectangle. Leaving out the crop gives an
    // empty one.
    qint64 contact(const QString &name, const QString &email, const QImage &picture = {},
                   const TCropRect &crop = {})
    {
        TContactList list(&form->Database(), false, false, false);
        TContact *c = list.AddNew();
        c->SetFullName(name);
        c->SetFieldByID(ContactField::EMail, email);
        list.Store(false);
        if (!picture.isNull()) {
            c->SetPicture(png(picture));
            c->SetImageCropRect(crop);
            c->StorePicture(false);
            c->Store(false);
        }
        return c->idItem();
    }
    QMenu *menu(const char *name) { return form->findChild<QMenu *>(QLatin1String(name)); }
    // Lets the menu fill and update itself as if it dropped down, but without a window on the
    // screen. States read after a change of hooks or profiles are old until this is called again.
    void popup(QMenu *m) { emit m->aboutToShow(); }
    QStringList calls;
    // Kinds without an engine in the program of this test.
    QList<int> notSyncedHere;
};

TEST_F(MainFormCommandsTest, SyncMenuListsTheProfilesButNotTheCloudOrSubscriptions)
{
    popup(menu("FileSyncMI"));
    EXPECT_FALSE(menu("FileSyncSetMI")->menuAction()->isVisible()) << "no profiles: no settings submenu";
    EXPECT_FALSE(form->Action("FileSyncAllMI")->isVisible());
    // actions() counts hidden items too, so the five fixed ones include the "sync all" item just
    // found invisible. Profiles therefore start at position 5.
    EXPECT_EQ(menu("FileSyncMI")->actions().size(), 5);

    const qint32 outlook = profile(1, "Desk calendar");
    profile(25, "Cloud");
    profile(26, "Holidays");
    const qint32 google = profile(6, "Google work");
    popup(menu("FileSyncMI"));
    // Profiles come in the order of their ids, which are not made in sequence: compared as sets.
    auto asSet = [](const QStringList &l) { return QSet<QString>(l.begin(), l.end()); };
    const QStringList shown = captions(menu("FileSyncMI"), 5);
    EXPECT_EQ(asSet(shown), (QSet<QString>{"Desk calendar", "Google work"}));
    // Needed beside the comparison of sets, because a set would hide a profile listed twice.
    EXPECT_EQ(shown.size(), 2);
    const QStringList settings = captions(menu("FileSyncSetMI"));
    // Two profiles, a separator and one fixed item. The separator and that item are compared by
    // position, the profiles as a set.
    ASSERT_EQ(settings.size(), 4);
    EXPECT_EQ(asSet(settings.mid(0, 2)), (QSet<QString>{"Desk calendar...", "Google work..."}));
    EXPECT_EQ(settings.mid(2), (QStringList{"-", LangText(1136)}));
    EXPECT_TRUE(form->Action("FileSyncAllMI")->isVisible());
    // A second drop-down rebuilds rather than appends.
    popup(menu("FileSyncMI"));
    // Five fixed items and two profiles. Appending would have made it nine.
    EXPECT_EQ(menu("FileSyncMI")->actions().size(), 7);

    for (int i : {5, 6}) {
        QAction *item = menu("FileSyncMI")->actions()[i];
        calls.clear();
        item->trigger();
        // Which profile stands first depends on the ids, so the expected id is chosen by the
        // caption. The calls are cleared for each item, which shows that one press starts exactly
        // one sync.
        const qint32 want = item->text() == "Google work" ? google : outlook;
        EXPECT_EQ(calls, QStringList{QString("sync %1").arg(want)}) << item->text().toStdString();
    }
}

TEST_F(MainFormCommandsTest, SyncStatusFollowsSyncAllAndAKindWithoutEngineStaysDisabledWithItsReason)
{
    bool statusShown = false;
    StatusBarHooks().ShowSyncStatus = [&] { statusShown = true; };
    // Set before the menu drops down, because that is when the items are enabled or disabled.
    notSyncedHere = {1};
    const qint32 outlook = profile(1, "Desk calendar");
    const qint32 google = profile(6, "Google work");
    popup(menu("FileSyncMI"));
    const QList<QAction *> items = menu("FileSyncMI")->actions();
    ASSERT_EQ(items.size(), 7);
    EXPECT_EQ(items[3], form->Action("FileSyncAllMI"));
    EXPECT_EQ(items[4]->objectName(), "FileSyncStatusMI");
    EXPECT_EQ(items[4]->text(), LangText(1039));
    ASSERT_TRUE(items[4]->isEnabled());
    items[4]->trigger();
    EXPECT_TRUE(statusShown);
    for (QAction *item : items.mid(5)) {
        // The item carries the id of its profile as data, the same id that the sync hook receives.
        const bool runs = item->data().toInt() != outlook;
        EXPECT_EQ(item->isEnabled(), runs) << item->text().toStdString();
        // An item that can run has its own caption as tooltip; a disabled one gives the reason
        // there instead.
        EXPECT_EQ(item->toolTip(), runs ? item->text() : LangText(6305)) << item->text().toStdString();
        item->trigger();
    }
    EXPECT_EQ(calls, QStringList{QString("sync %1").arg(google)}); // the disabled one starts nothing
    calls.clear();
    form->FileSyncAllMIClick(); // Sync all leaves it out too
    EXPECT_EQ(calls, QStringList{QString("sync %1").arg(google)});
    // The hook captures a local of this test, so it must not outlive it. Clearing it also shows
    // that the item follows the hook, once the menu drops down again.
    StatusBarHooks().ShowSyncStatus = nullptr;
    popup(menu("FileSyncMI"));
    EXPECT_FALSE(form->Action("FileSyncStatusMI")->isEnabled());
}

TEST_F(MainFormCommandsTest, OfflineAProfileOfTheNetworkAsksFirstSyncAllStartsOnlyLocalOnes)
{
    const qint32 outlook = profile(1, "Desk");
    const qint32 google = profile(6, "Google");
    const qint32 phone = profile(20, "Phone");
    profile(25, "Cloud");
    form->SetOffline(true, true);

    // The fixture gives this answer to the next question and notes the question in `asked`. "No"
    // has to leave the profile unstarted.
    answers = {IDNO};
    form->SyncThrMIClick(google, 6);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(calls.isEmpty());
    form->SyncThrMIClick(outlook, 1);
    // The list of questions is never cleared, so a count still at 1 means that no new one came.
    EXPECT_EQ(asked.size(), 1) << "a local profile asks nothing";

    calls.clear();
    form->FileSyncAllMIClick();
    // Stored order is the order of the ids; the table tests check the order itself.
    calls.sort();
    // Of the four profiles only these two start while offline. Kind 6 and the cloud are left out,
    // and this time without a question.
    QStringList local{QString("sync %1").arg(phone), QString("sync %1").arg(outlook)};
    local.sort();
    EXPECT_EQ(calls, local);
    EXPECT_EQ(asked.size(), 1);
    form->SetOffline(false, true);
    calls.clear();
    form->FileSyncAllMIClick();
    // Online again, three of the four profiles start, one more than before.
    EXPECT_EQ(calls.size(), 3);
}

TEST_F(MainFormCommandsTest, FinishedPhoneServerIsRefused)
{
    const qint32 droid = profile(21, "Droid");
    // Reports any thread as finished. The command then has to stop at the message and never reach
    // the recorder for starting a sync.
    MainCommandHooks().IsSyncThreadFinished = [](qint32) { return true; };
    form->SyncThrMIClick(droid, 21);
    EXPECT_EQ(asked, QStringList{LangText(4272)});
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(MainFormCommandsTest, AddProfileItemsOpenTheChooserOrTheWizardOfTheirKind)
{
    QMenu *add = menu("FileSyncAddMI");
    // The property holds the kind an item adds. One without the property would also read as 0, so
    // the exact list below shows that just one item answers to 0. Both targets get -1: the chooser
    // as its kind, the wizard in place of a profile id.
    for (QAction *a : add->actions())
        if (a->property("groupIndex").toInt() == 0 || a->property("groupIndex").toInt() == 9)
            a->trigger();
    EXPECT_EQ(calls, (QStringList{"accounts -1", "wizard 9 -1"}));
}

// A command whose window or engine is not in the program is shown disabled, not left dead: the
// commands of the menus follow their hooks each time the menus drop down.
TEST_F(MainFormCommandsTest, CommandsWithoutTheirWindowAreDisabled)
{
    auto action = [this](const char *name) { return form->findChild<QAction *>(QLatin1String(name)); };
    // Finds an add item by its kind, as in the test above, or gives null if there is none.
    auto addItem = [this](int kind) -> QAction * {
        for (QAction *a : menu("FileSyncAddMI")->actions())
            if (a->property("groupIndex").toInt() == kind)
                return a;
        return nullptr;
    };
    // The fixture fills search, the key manager, the sync wizard and the chooser; not the rest.
    popup(menu("ToolsMI"));
    EXPECT_TRUE(action("AdvSearch")->isEnabled());
    EXPECT_TRUE(action("PGPKeyManMI")->isEnabled());
    for (const char *name : {"AttManager", "TagExplorer", "PassGenMI", "PGPWizardMI"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_TRUE(action("NewAccount")->isEnabled());
    popup(menu("FileSyncMI"));
    EXPECT_TRUE(addItem(0)->isEnabled()) << "mail accounts: the chooser";
    EXPECT_TRUE(addItem(9)->isEnabled()) << "CalDAV: the sync wizard";
    popup(menu("FileSubscriptionsMI"));
    EXPECT_FALSE(menu("FileSubscriptionsMI")->actions().value(0)->isEnabled()) << "no subscription set-up";
    popup(menu("FileMI"));
    EXPECT_FALSE(action("CloudMI")->isEnabled()) << "no cloud sign-in";

    // Two hooks are taken away and two are set, so the states must turn round in both directions.
    // Each check is preceded by the drop-down of the menu that holds the command.
    MainCommandHooks().ShowAddAccountDialog = nullptr;
    MainCommandHooks().RunSyncWizard = nullptr;
    MainCommandHooks().SubscribeCalendar = [] {};
    MainCommandHooks().CloudSignIn = [] {};
    popup(menu("ToolsMI"));
    EXPECT_FALSE(action("NewAccount")->isEnabled());
    popup(menu("FileSyncMI"));
    EXPECT_FALSE(addItem(0)->isEnabled());
    EXPECT_FALSE(addItem(9)->isEnabled());
    // Still usable although the chooser and the wizard are both gone, so this kind does not depend
    // on them.
    EXPECT_TRUE(addItem(CloudSyncKind)->isEnabled());
    popup(menu("FileSubscriptionsMI"));
    EXPECT_TRUE(menu("FileSubscriptionsMI")->actions().value(0)->isEnabled());
    popup(menu("FileMI"));
    EXPECT_TRUE(action("CloudMI")->isEnabled());

    // New items need their editor.
    ItemEditorHooks() = {};
    ItemEditorHooks().ShowToDoEditor = [](qint64, TUndoStack *, bool) {};
    // The insert commands are refreshed by this call and not by a menu dropping down.
    form->UpdateActions();
    EXPECT_TRUE(action("InsertToDo")->isEnabled());
    for (const char *name : {"InsertTask", "InsertNote", "InsertContact", "InsertPass"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    // This class's TearDown does not empty the editor hooks, so the test does it.
    ItemEditorHooks() = {};
}

TEST_F(MainFormCommandsTest, RemoveAllKeepsTheCloudAndSubscriptions)
{
    profile(6, "Google");
    profile(9, "CalDAV");
    profile(25, "Cloud");
    profile(26, "Holidays");
    // Confirms the question that comes before the removal.
    answers = {IDYES};
    form->RemoveAllSyncProfiles();
    // Read from the database and not from the menu, so the test sees which rows are really left.
    // Their order follows the ids, hence the sort before comparing.
    const std::vector<TSyncProfileRow> left = LoadSyncProfiles(&form->Database());
    std::vector<int> kinds;
    for (const TSyncProfileRow &row : left)
        kinds.push_back(row.Kind);
    std::sort(kinds.begin(), kinds.end());
    EXPECT_EQ(kinds, (std::vector<int>{25, 26}));
}

TEST_F(MainFormCommandsTest, SubscriptionRefreshForgetsTheLastRunAndStarts)
{
    const qint32 id = profile(26, "Holidays");
    {
        // Kept in a block so that this list is gone before the command runs and changes the same
        // row.
        TThreadParamList list(&form->Database());
        list.Load(id);
        list.FindParam(id)->Params().SetValue("LastSyncTime", "46000");
        // A second parameter as a control: the refresh may clear the time of the last run, but
        // nothing else.
        list.FindParam(id)->Params().SetValue("Colour", "5");
        list.FindParam(id)->Store(false);
    }
    popup(menu("FileSubscriptionsMI"));
    const QStringList items = captions(menu("FileSubscriptionsMI"), 1);
    EXPECT_EQ(items, QStringList{"Refresh \"Holidays\""});
    // Item 0 is the fixed one for a new subscription, so the refresh of the only profile is item
    // 1.
    menu("FileSubscriptionsMI")->actions()[1]->trigger();
    EXPECT_EQ(calls, QStringList{QString("sync %1").arg(id)});
    // Loaded anew, to see what the command stored.
    TThreadParamList list(&form->Database());
    list.Load(id);
    EXPECT_TRUE(list.FindParam(id)->Params().Value("LastSyncTime").isEmpty());
    EXPECT_EQ(list.FindParam(id)->Params().Value("Colour"), "5");
}

TEST_F(MainFormCommandsTest, CloudMenusFollowTheProfileAndSigningOutKeepsTheRow)
{
    popup(menu("FileMI"));
    EXPECT_FALSE(menu("CloudSMI")->menuAction()->isVisible());
    EXPECT_TRUE(form->Action("CloudMI")->isVisible());
    EXPECT_TRUE(form->Action("FileSyncAddCloudMI")->isVisible());

    const qint32 id = profile(25, "Cloud");
    // The cloud's submenu and the plain sign-in item take turns: with a profile only the first
    // shows, without one only the second.
    popup(menu("FileMI"));
    EXPECT_TRUE(menu("CloudSMI")->menuAction()->isVisible());
    EXPECT_FALSE(form->Action("CloudMI")->isVisible());
    popup(menu("CloudSMI"));
    EXPECT_TRUE(form->Action("CloudSingOutMI")->isVisible());
    // The id is put on the item while its menu is prepared. Triggering it without that drop-down
    // would not be sure to start the right profile.
    EXPECT_EQ(form->Action("CloudSyncMI")->data().toInt(), id);
    form->Action("CloudSyncMI")->trigger();
    EXPECT_EQ(calls, QStringList{QString("sync %1").arg(id)});
    // The same routine prepares the navigation panel's menu, whose items have names ending in
    // "PM". Passing false keeps its sign-out item hidden.
    form->CloudSMIPopup(menu("CloudPM"), false);
    EXPECT_FALSE(form->Action("CloudSingOutMIPM")->isVisible()) << "the navigation's menu does not sign out";
    EXPECT_EQ(form->Action("CloudSyncMIPM")->data().toInt(), id);
    form->Action("CloudSyncMIPM")->trigger();
    // The second, equal entry comes from the other menu, as the calls were not cleared in between.
    EXPECT_EQ(calls, (QStringList{QString("sync %1").arg(id), QString("sync %1").arg(id)}));

    form->Action("CloudSingOutMI")->trigger();
    // After signing out no profile counts as the cloud's, for which the look-up gives 0. The type
    // read for the old id is 0 as well.
    EXPECT_EQ(CloudProfileId(&form->Database()), 0);
    EXPECT_EQ(form->Database().ReadFieldAsInteger("select SyncType from ThreadView where idThread=:P0", id),
              0);
}

TEST_F(MainFormCommandsTest, MailMenusNeedADefaultAccountAndReceiveAllSkipsOptedOutAccounts)
{
    popup(menu("ToolsMI"));
    EXPECT_FALSE(menu("ReceiveMI")->menuAction()->isVisible());

    const qint32 home = account("Home", true);
    // Opted out of "receive all". The account must still be in the menu and work when chosen by
    // itself.
    const qint32 work = account("Work", false);
    popup(menu("ToolsMI"));
    EXPECT_TRUE(menu("ReceiveMI")->menuAction()->isVisible());
    EXPECT_TRUE(form->Action("ReceiveMIAll")->isEnabled());
    popup(menu("ReceiveMI"));
    QStringList names = captions(menu("ReceiveMI"));
    // The first two entries are compared as a set because the order of the accounts is not fixed.
    // The separator and the last item follow them.
    EXPECT_EQ(QSet<QString>(names.begin(), names.begin() + 2), (QSet<QString>{"Home", "Work"}));
    EXPECT_EQ(names.mid(2), (QStringList{"-", LangText(19662)}));
    popup(menu("ReceiveMI"));
    EXPECT_EQ(captions(menu("ReceiveMI")).size(), names.size()) << "refilled, not appended";

    for (QAction *a : menu("ReceiveMI")->actions())
        if (a->text() == "Work")
            a->trigger();
    EXPECT_EQ(calls, QStringList{QString("receive %1").arg(work)});
    calls.clear();
    form->Action("ReceiveMIAll")->trigger();
    // Only the account that takes part is fetched.
    EXPECT_EQ(calls, QStringList{QString("receive %1").arg(home)});
    calls.clear();
    form->Action("SendMIAll")->trigger();
    calls.sort();
    // Opting out concerns receiving only, so sending covers both accounts. Both lists are sorted,
    // as the order of the accounts is open.
    QStringList both{QString("send %1").arg(home), QString("send %1").arg(work)};
    both.sort();
    EXPECT_EQ(calls, both);
    calls.clear();
    form->SetOffline(true, true);
    answers = {IDNO};
    form->Action("SendReceiveMIAll")->trigger();
    EXPECT_TRUE(calls.isEmpty()) << "offline and not going online: nothing is sent";
}

TEST_F(MainFormCommandsTest, ToolCommandsPostTheirUsageEventAndOpenTheirWindow)
{
    form->Action("AdvSearch")->trigger();
    form->Action("PGPKeyManMI")->trigger();
    // The usage event comes before the window is opened. The blank at the end of the first entry
    // is the recorder's separator before an empty second argument.
    EXPECT_EQ(calls, (QStringList{"usage AdvancedSearch ", "search", "usage PGP Key Management", "keys"}));
}

TEST_F(MainFormCommandsTest, TagShortcutsFollowTheListAndApplyTheTag)
{
    TTagTakingForm *module = nullptr;
    RegisterModuleForm(3, [&module](QWidget *parent) {
        auto made = std::make_unique<TTagTakingForm>(parent);
        // The main form owns the module, so the test keeps a plain pointer, taken before ownership
        // moves on. It is null until setViewMode below has the factory build the window.
        module = made.get();
        return std::unique_ptr<TSyncForm>(std::move(made));
    });
    form->setViewMode(3);
    ASSERT_NE(module, nullptr);
    // The bit 0x4000 stands for Ctrl and the low part is the key: 0x4000 | 0x55 is 0x4055 and
    // comes out as Ctrl+U.
    AssignTagShortcut("Urgent", 0x4000 | 'U');
    AssignTagShortcut("Home", 0x4000 | 'H');
    form->UpdateTagShortcuts();
    // Collects the actions anew on each call, since UpdateTagShortcuts adds and removes them. The
    // key is the caption, which is the tag's name.
    auto tagActions = [this] {
        QMap<QString, QKeySequence> m;
        for (QAction *a : form->findChildren<QAction *>("TagShortcut"))
            m[a->text()] = a->shortcut();
        return m;
    };
    ASSERT_EQ(tagActions().size(), 2);
    EXPECT_EQ(tagActions()["Urgent"], QKeySequence(Qt::CTRL | Qt::Key_U));
    // Remembered to compare the object itself later: a changed shortcut has to update this action
    // and not replace it.
    QAction *urgent = nullptr;
    for (QAction *a : form->findChildren<QAction *>("TagShortcut"))
        if (a->text() == "Urgent")
            urgent = a;

    // A shortcut of 0 takes it away, and the tag's action has to go with it.
    AssignTagShortcut("Home", 0);
    AssignTagShortcut("Urgent", 0x4000 | 'J');
    form->UpdateTagShortcuts();
    EXPECT_EQ(tagActions().keys(), QStringList{"Urgent"});
    EXPECT_EQ(tagActions()["Urgent"], QKeySequence(Qt::CTRL | Qt::Key_J));
    EXPECT_TRUE(form->findChildren<QAction *>("TagShortcut").contains(urgent)) << "kept, not made again";

    // The action kept through the update must still be connected and hand its tag to the module
    // now shown.
    urgent->trigger();
    EXPECT_EQ(module->tags, QStringList{"Urgent"});
}

TEST_F(MainFormCommandsTest, ContactLookUpReloadsAfterAContactChangeAndEmptiesThePictureCache)
{
    Settings::Trash.Enabled = false;
    contact("Ann Lee", "ann@example.org", halves(60, 60));
    // Asked in other letter case than stored, so the look-up must not depend on it.
    TContact *ann = form->ContactsWithText("ANN@example.org");
    ASSERT_NE(ann, nullptr);
    QImage canvas(100, 100, QImage::Format_ARGB32);
    QPainter p(&canvas);
    // The result says whether a picture was drawn. The canvas is never looked at in this test and
    // so need not be cleared.
    EXPECT_TRUE(form->DrawContactAva(p, QRect(0, 0, 32, 32), ann, false));
    EXPECT_TRUE(form->DrawContactAva(p, QRect(40, 0, 16, 16), ann, false));
    EXPECT_EQ(form->ContactPictures()->CacheCount(), 2) << "one entry per size";
    EXPECT_TRUE(form->ContactPictures()->Cached(AvatarCacheKey(ann->idItem(), QSize(16, 16))));
    // A miss now, before the change, so that the later hit can only come from a reload.
    EXPECT_EQ(form->ContactsWithText("bob@example.org"), nullptr);

    // The new contact is written through a second connection. The main form is not told by a
    // direct call and has to learn of the change by itself.
    auto other = CloneDBConnection(form->Database());
    {
        TContactList list(other.get(), false, false, false);
        TContact *bob = list.AddNew();
        bob->SetFullName("Bob Stone");
        bob->SetFieldByID(ContactField::EMail, "bob@example.org");
        list.Store(false);
    }
    QDeadlineTimer deadline(20000);
    TContact *bob = nullptr;
    // The look-up comes before the deadline test in each round, so a contact found in time is
    // kept. Events must be processed in between, or the news of the change could not arrive.
    while (!(bob = form->ContactsWithText("bob@example.org")) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_NE(bob, nullptr);
    // Both of the first contact's entries are gone, although only another contact was added. The
    // whole cache is dropped on a change.
    EXPECT_EQ(form->ContactPictures()->CacheCount(), 0);
    EXPECT_FALSE(form->DrawContactAva(p, QRect(0, 0, 32, 32), bob, false)) << "no picture";
}

TEST_F(MainFormCommandsTest, RoundPictureIsCutAtTheCropRectangleAndClearOutsideTheCircle)
{
    contact("Centred", "c@example.org", halves(200, 100));
    // The crop takes the square from x = 100 to x = 200 of the picture, which is its blue half.
    contact("Cropped", "k@example.org", halves(200, 100), TCropRect{100, 0, 200, 100});
    QImage canvas(64, 32, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        ASSERT_TRUE(
            form->DrawContactAva(p, QRect(0, 0, 32, 32), form->ContactsWithText("c@example.org"), false));
        ASSERT_TRUE(
            form->DrawContactAva(p, QRect(32, 0, 32, 32), form->ContactsWithText("k@example.org"), true));
    }
    // Centred: the middle of the picture, red left of the centre and blue right of it.
    EXPECT_EQ(canvas.pixelColor(8, 16), QColor(Qt::red));
    // The middle square of the 200 x 100 picture runs from x = 50 to 150 and is drawn 32 pixels
    // wide. Column 8 thus shows about x = 75, which is red, and column 24 about x = 125, which is
    // blue.
    EXPECT_EQ(canvas.pixelColor(24, 16), QColor(Qt::blue));
    // Cut at the crop rectangle's left edge: the right half only.
    EXPECT_EQ(canvas.pixelColor(40, 16), QColor(Qt::blue));
    // Outside the circle the canvas shows through.
    EXPECT_EQ(canvas.pixelColor(1, 1), QColor(Qt::white));
    // The second drawing passed true as its last argument, so only the first one left an entry.
    EXPECT_EQ(form->ContactPictures()->CacheCount(), 1) << "NoCache keeps nothing";
}

TEST_F(MainFormCommandsTest, SenderPicturesComeFromTheContactExceptNoticesViaInfo)
{
    // Mirrored so that the left half is blue. The pixel read there can then be told from the white
    // canvas.
    contact("Info", "info@shop.example", QImage(halves(40, 40)).mirrored(true, false));
    QImage canvas(64, 32, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    {
        QPainter p(&canvas);
        form->DrawMailIcon(p, QRect(0, 0, 32, 32), "info@shop.example", "Shop");
        // The address is the same as above and only the name differs, so the name alone must turn
        // the drawing from the contact's picture to initials.
        form->DrawMailIcon(p, QRect(32, 0, 32, 32), "info@shop.example", "Ann via Info");
    }
    EXPECT_EQ(canvas.pixelColor(8, 16), QColor(Qt::blue)) << "the contact's picture";
    TMailIcon *icon = form->MailIconsFindIcon("info@shop.example", "Ann via Info");
    ASSERT_NE(icon, nullptr);
    const QColor initials = QColor::fromRgb(QRgb(icon->Color()));
    // In the second circle: 32 + 16 is its middle column, and row 24 lies halfway between its
    // centre and its lower edge.
    const QColor drawn = canvas.pixelColor(48, 24);
    EXPECT_NE(drawn, QColor(Qt::blue));
    EXPECT_NE(drawn, QColor(Qt::white)) << "the initials' circle";
    Q_UNUSED(initials);
}

TEST_F(MainFormCommandsTest, AddressMenuUsesTheTextWithoutItsCommaAndCopies)
{
    // The comma at the end is how one address of a longer list is shown. It must reach neither the
    // field nor the clipboard.
    QLabel address("Ann Lee <ann@example.org>,");
    form->PopupAddressMenu(&address, 0, QPoint(-1, -1));
    QMenu *m = form->AddressMenu();
    EXPECT_EQ(m->findChild<QLineEdit *>("AddrEmailEdTBMI")->text(), "Ann Lee <ann@example.org>");
    // The caption for an address that no contact has yet. After the contact is added it changes to
    // text 6140, checked at the end.
    EXPECT_EQ(m->findChild<QAction *>("AddrAddToContTBMI")->text(), LangText(6103));
    m->findChild<QAction *>("AddrCopyEmailMI")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ann@example.org");
    m->findChild<QAction *>("AddrCopyFullMI")->trigger();
    // The first command copies the bare address, this one the name along with it.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Ann Lee <ann@example.org>");

    QString rule;
    MainCommandHooks().ShowMailRuleEditor = [&](const QString &a, int field, bool out) {
        rule = QString("%1 %2 %3").arg(a).arg(field).arg(out);
    };
    // Opened with 3 this time. The rule editor then gets field 0 and true for `out`, which the
    // recorder writes as "0 1".
    form->PopupAddressMenu(&address, 3, QPoint(-1, -1));
    m->findChild<QAction *>("AddrCreateMessRuleMI")->trigger();
    EXPECT_EQ(rule, "Ann Lee <ann@example.org> 0 1");

    // Added from the menu: the new contact opens; a cancelled editor takes it away again.
    qint64 opened = 0;
    MainCommandHooks().EditNewContact = [&](qint64 id) {
        opened = id;
        return false;
    };
    m->findChild<QAction *>("AddrAddToContTBMI")->trigger();
    // The editor was given a real id, so the contact already existed when it opened. Refusing it
    // therefore has to remove a contact and not merely skip making one.
    ASSERT_NE(opened, 0);
    EXPECT_EQ(form->ContactsWithText("ann@example.org"), nullptr);
    MainCommandHooks().EditNewContact = [&](qint64 id) {
        opened = id;
        return true;
    };
    m->findChild<QAction *>("AddrAddToContTBMI")->trigger();
    TContact *ann = form->ContactsWithText("ann@example.org");
    ASSERT_NE(ann, nullptr);
    // The contact that stays is the very one the editor was shown.
    EXPECT_EQ(ann->idItem(), opened);
    EXPECT_EQ(ann->GetFieldByID(ContactField::EMail), "ann@example.org");
    // The caption is chosen while the menu is prepared, so it is prepared again to show the new
    // one.
    form->PopupAddressMenu(&address, 0, QPoint(-1, -1));
    EXPECT_EQ(m->findChild<QAction *>("AddrAddToContTBMI")->text(), LangText(6140));
}

// A header's address button too narrow for its caption shows it cut short; the menu works on
// the whole address the button keeps.
TEST_F(MainFormCommandsTest, AddressMenuOfAButtonCutShortUsesTheWholeAddress)
{
    QToolButton button;
    button.setText(QStringLiteral("\"Ann Le\u2026"));
    // Differs from the caption on purpose. Were the caption used, the field would hold only the
    // shortened name and there would be no address to copy.
    button.setProperty("address", QStringLiteral("\"Ann Lee\" <ann@example.org>"));
    form->PopupAddressMenu(&button, 0, QPoint(-1, -1));
    QMenu *m = form->AddressMenu();
    EXPECT_EQ(m->findChild<QLineEdit *>("AddrEmailEdTBMI")->text(), "\"Ann Lee\" <ann@example.org>");
    m->findChild<QAction *>("AddrCopyEmailMI")->trigger();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "ann@example.org");
    m->findChild<QAction *>("AddrAddToContTBMI")->trigger();
    TContact *ann = form->ContactsWithText("ann@example.org");
    ASSERT_NE(ann, nullptr) << "kept among the contacts with the address the button holds";
    // The quotes around the name must not end up in the contact.
    EXPECT_EQ(ann->GetFieldByID(ContactField::FirstName), QStringLiteral("Ann"));
}

// A window that shows the address binds the compose item after the menu was prepared; the next
// preparation hides and unbinds it again, so another window's address never writes through it.
TEST_F(MainFormCommandsTest, AddressMenusComposeItemIsHiddenAndUnboundEachTimeItIsPrepared)
{
    QLabel address("ann@example.org");
    form->PopupAddressMenu(&address, 0, QPoint(-1, -1));
    QAction *compose = form->AddressMenu()->findChild<QAction *>("AddrComposeMessageTBMI");
    ASSERT_NE(compose, nullptr);
    EXPECT_FALSE(compose->isVisible());
    EXPECT_EQ(compose->text(), LangText(6200));
    int runs = 0;
    compose->setVisible(true);
    // Connected without a receiver, as another window might do it. Nothing but an explicit
    // disconnect of this action ends it while the menu lives, so the next preparation has to do
    // that.
    QObject::connect(compose, &QAction::triggered, [&] { ++runs; });
    compose->trigger();
    EXPECT_EQ(runs, 1);
    form->PopupAddressMenu(&address, 0, QPoint(-1, -1));
    EXPECT_FALSE(compose->isVisible());
    compose->trigger();
    // Still 1: the second trigger must not reach the counter bound above.
    EXPECT_EQ(runs, 1);
}

// Sets up a private desktop environment in which another program is the default for mail links,
// then answers the question by itself as `yes` and `tick` say.
class DefaultClientQuestionTest : public MainFormCommandsTest
{
protected:
    void SetUp() override
    {
        // Set before the base SetUp, so that the program and the xdg-mime process it starts both
        // look in the test's own folder. The user's real choice of mail program stays as it is.
        qputenv("XDG_CONFIG_HOME", (dir.path() + "/xdg-config").toLocal8Bit());
        qputenv("XDG_DATA_HOME", (dir.path() + "/xdg-data").toLocal8Bit());
        qputenv("XDG_DATA_DIRS", (dir.path() + "/xdg-data").toLocal8Bit());
        MainFormCommandsTest::SetUp();
        ASSERT_TRUE(WriteDesktopEntry(UserDesktopEntryPath(),
                                      DesktopEntryText("Quorvantelix Mail", ownExec(), QString(), {})));
        // QFile does not create folders, so "applications" has to exist by now; otherwise the open
        // fails and stops the set-up.
        QFile other(dir.path() + "/xdg-data/applications/other-mail.desktop");
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("[Desktop Entry]\nType=Application\nName=Other\nExec=/bin/true %u\n"
                    "MimeType=x-scheme-handler/mailto;\n");
        other.close();
        // Runs the real tool to make the other entry the default. It is asserted, since without it
        // the question might not come up for the wrong reason.
        ASSERT_EQ(QProcess::execute("xdg-mime", {"default", "other-mail.desktop", MailtoMimeType}), 0);
        Settings::Mail.CheckDefClient = true;
        MessageDialogShowingHook = [this](TMessageDialog *d) {
            // The click is put off to the event loop, because the hook runs while the dialog is
            // only about to show. With the dialog as context, the timer does nothing should the
            // dialog be gone by then.
            QTimer::singleShot(0, d, [this, d] {
                shown << d->TagText1->TagText();
                if (shown.size() == 1)
                    qrvltest::saveScreenshot(d, "default_client_question");
                // Both flags are read at the time of the answer, so a test can change them between
                // two questions.
                d->DontShowCB->setChecked(tick);
                (yes ? d->YesBtn : d->NoBtn)->click();
            });
        };
    }
    QStringList shown;
    bool tick = false;
    bool yes = false;
};

TEST_F(DefaultClientQuestionTest, NoAccountNoQuestion)
{
    // The check is switched on and another program is the default, so the lack of an account is
    // what keeps the question away.
    form->CheckDefaultMailClient();
    EXPECT_TRUE(shown.isEmpty());
}

TEST_F(DefaultClientQuestionTest, NoWithoutTheBoxAsksAgainYesRegisters)
{
    account("Home", true);
    form->CheckDefaultMailClient();
    ASSERT_EQ(shown.size(), 1);
    // "No" without the box answers for this time only: the setting stays on and nothing is
    // registered.
    EXPECT_TRUE(Settings::Mail.CheckDefClient);
    EXPECT_FALSE(IsDefaultMailClient());

    yes = true;
    form->CheckDefaultMailClient();
    EXPECT_EQ(shown.size(), 2) << "asked again at the next start";
    EXPECT_TRUE(IsDefaultMailClient());
    // The setting is still on here. The question stays away because the program is now the
    // default.
    form->CheckDefaultMailClient();
    EXPECT_EQ(shown.size(), 2) << "the default one is not asked";
}

TEST_F(DefaultClientQuestionTest, TheBoxStopsTheQuestion)
{
    account("Home", true);
    tick = true;
    form->CheckDefaultMailClient();
    EXPECT_EQ(shown.size(), 1);
    EXPECT_FALSE(Settings::Mail.CheckDefClient);
    // The program is still not the default, as the answer was "no". The setting that the box
    // switched off is what prevents a second question.
    form->CheckDefaultMailClient();
    EXPECT_EQ(shown.size(), 1);
}

namespace {

// A list as the mail and contact lists draw it: a round picture, or the sender's initials, and
// the name beside it.
class TPictureList : public QWidget
{
public:
    // The form is borrowed and must outlive the list. The test keeps the list on its stack, while
    // the form belongs to the fixture. The rows are taken by value and moved in.
    TPictureList(TMainForm *form, QList<QPair<QString, QString>> rows) : m_form(form), m_rows(std::move(rows))
    {
        // Each row is 44 high, with 8 to spare: four rows make 4 * 44 + 8 = 184.
        resize(320, 44 * int(m_rows.size()) + 8);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), Qt::white);
        // Row n starts at 6 + 44 * n, so the 36 pixel pictures leave 8 between them. The pixel
        // checks in the test below count on these numbers.
        int y = 6;
        for (const auto &[email, name] : m_rows) {
            m_form->DrawMailIcon(p, QRect(8, y, 36, 36), email, name);
            p.setPen(Qt::black);
            p.drawText(QRect(56, y, 260, 36), Qt::AlignVCenter, name + "  " + email);
            y += 44;
        }
    }

private:
    TMainForm *m_form;
    QList<QPair<QString, QString>> m_rows;
};

} // namespace

TEST_F(MainFormCommandsTest, ScreenshotsOfTheMenusAndAListWithPictures)
{
    profile(1, "Desk calendar");
    profile(6, "Google work");
    profile(26, "Holidays");
    QImage portrait(120, 160, QImage::Format_RGB32);
    // The plain backdrop colour is what the check of the finished list looks for.
    portrait.fill(QColor(70, 130, 180));
    {
        QPainter p(&portrait);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(250, 220, 180));
        p.setPen(Qt::NoPen);
        p.drawEllipse(30, 30, 60, 70);
        p.drawEllipse(10, 105, 100, 90);
    }
    // Stored before the address menu and the list are made, so both already know the contact.
    contact("Ann Lee", "ann@example.org", portrait);
    form->show();

    QMenu *sync = menu("FileSyncMI");
    popup(sync);
    // QMenu::popup returns at once, unlike exec, so the test can wait for the window and take its
    // picture. It announces the menu again, which is harmless because the items are rebuilt and
    // not appended.
    sync->popup(form->mapToGlobal(QPoint(40, 40)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(sync));
    qrvltest::saveScreenshot(sync, "file_sync_menu");
    sync->hide();
    QMenu *file = menu("FileMI");
    // Not filled by hand first: QMenu::popup emits aboutToShow itself before the menu appears.
    file->popup(form->mapToGlobal(QPoint(0, 20)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(file));
    EXPECT_TRUE(captions(file).contains(LangText(19650)));
    qrvltest::saveScreenshot(file, "file_menu");
    file->hide();

    QLabel address("Ann Lee <ann@example.org>,");
    form->PopupAddressMenu(&address, 0, form->mapToGlobal(QPoint(60, 60)));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form->AddressMenu()));
    EXPECT_EQ(form->AddressMenu()->findChild<QAction *>("AddrAddToContTBMI")->text(), LangText(6140));
    qrvltest::saveScreenshot(form->AddressMenu(), "address_menu");
    form->AddressMenu()->hide();

    // One sender with a picture, then three drawn with initials. The second row is a notice "via"
    // someone.
    TPictureList list(form.get(), {{"ann@example.org", "Ann Lee"},
                                   {"info@shop.example", "Ann via Info"},
                                   {"bob@example.org", "Bob Stone"},
                                   {"carla@example.org", "Carla Díaz"}});
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    const QImage shot = list.grab().toImage();
    // The contact's picture is round: its middle shows the portrait, its corner the list.
    EXPECT_EQ(shot.pixelColor(8 + 18, 6 + 4), QColor(70, 130, 180));
    // The first picture covers x from 8 to 43 and y from 6 to 41. The point (26, 10) lies on its
    // middle column near the top, inside the circle. The point (9, 7) is one pixel in from the
    // corner and so outside it.
    EXPECT_EQ(shot.pixelColor(9, 7), QColor(Qt::white));
    // The others get their initials on a coloured circle.
    EXPECT_NE(shot.pixelColor(8 + 18, 6 + 44 + 18), QColor(Qt::white));
    qrvltest::saveScreenshot(&list, "list_round_pictures");
}

TEST_F(MainFormCommandsTest, HelpLinksOpenTheHelpDesk)
{
    QStringList opened;
    // Takes the links in place of a browser. The handler captures a local, so it is removed again
    // as soon as both commands have run.
    SetOpenLinkTargetHandler([&opened](const QString &url) { opened << url; });
    form->Action("KnowledgeBaseMI")->trigger();
    form->Action("PrevVersionsMI")->trigger();
    SetOpenLinkTargetHandler(nullptr);
    EXPECT_EQ(opened, (QStringList{QString(HelpDeskSite) + "/hc",
                                   QString(HelpDeskSite) +
                                       "/hc/en-us/sections/200264662-Download-previous-versions"}));
}

TEST_F(MainFormCommandsTest, PrintSelectedPrintsTheSelectionAndTheCalendarsRange)
{
    TSelectionForm *module = nullptr;
    // One factory serves both modes. `module` points to the window made last, so each selection
    // below is set only after the switch to its mode.
    for (int mode : {1, 4})
        RegisterModuleForm(mode, [&module](QWidget *parent) {
            auto made = std::make_unique<TSelectionForm>(parent);
            module = made.get();
            return std::unique_ptr<TSyncForm>(std::move(made));
        });
    QStringList printed;
    MainCommandHooks().PrintItems = [&](int mode, const QString &ids, int tasksMode, double start,
                                        double end) {
        // The two times are written as plain dates, which keeps the comparison free of times of
        // day.
        printed << QString("%1 %2 %3 %4 %5")
                       .arg(mode)
                       .arg(ids)
                       .arg(tasksMode)
                       .arg(qrvl::DateOf(start).toString(Qt::ISODate))
                       .arg(qrvl::DateOf(end).toString(Qt::ISODate));
    };
    MainCommandHooks().CalendarPrintState = [](TSyncForm *, int &mode, double &first, double &current,
                                               double &from, double &to) {
        mode = 2;
        // Zeros mean that no range was chosen. Only the current day is known, and the printed
        // range has to be worked out from it.
        first = from = to = 0;
        current = qrvl::DateToDateTime(QDate(2024, 2, 10));
        return true;
    };
    form->setViewMode(4);
    ASSERT_NE(module, nullptr);
    module->selection = "11,12";
    form->PrintSelected();
    form->setViewMode(1);
    module->selection = "21";
    form->PrintSelected();
    ASSERT_EQ(printed.size(), 2);
    // Only the start is compared, because the dates play no part in this mode's expectation.
    EXPECT_TRUE(printed[0].startsWith("4 11,12 4 ")) << printed[0].toStdString();
    // The calendar reported mode 2 and 10 February 2024. The range becomes that whole month, up to
    // the 29th because 2024 is a leap year.
    EXPECT_EQ(printed[1], "1 21 2 2024-02-01 2024-02-29");
}

// Starts each test with the weather switched off and Lisbon stored twice: as the place in use and,
// in the "Curr" settings, as the last place whose name was looked up.
class WeatherPlaceTest : public MainFormCommandsTest
{
protected:
    void SetUp() override
    {
        MainFormCommandsTest::SetUp();
        Settings::Tasks.WeatherEnabled = false;
        Settings::Tasks.WeatherLocation = "Lisbon";
        Settings::Tasks.WeatherWeatherLat = 38.7;
        Settings::Tasks.WeatherWeatherLng = -9.1;
        Settings::Tasks.WeatherCurrLocation = "Lisbon";
        Settings::Tasks.WeatherWeatherCurrLat = 38.7;
        Settings::Tasks.WeatherWeatherCurrLng = -9.1;
        // Answers within the call and with the same name for any position. The recorded
        // coordinates show whether a name was asked for at all.
        MainCommandHooks().ReverseGeocode = [this](QObject *, double lat, double lng, auto done) {
            geocoded << QString("%1 %2").arg(lat).arg(lng);
            done(lat, lng, "Porto");
        };
    }
    QStringList geocoded;
};

TEST_F(WeatherPlaceTest, NeitherDeviceNorNetworkLeavesThePlaceUnchanged)
{
    MainCommandHooks().DeviceLocation = [](double &, double &) { return false; };
    bool asked = false;
    MainCommandHooks().RequestIPLocation = [&](QObject *, auto done) {
        asked = true;
        // The answer reports failure and brings 0, 0 along. Those numbers must not be stored as a
        // position.
        done(false, 0, 0);
    };
    form->UpdateWeatherLocation();
    EXPECT_TRUE(asked);
    EXPECT_EQ(Settings::Tasks.WeatherLocation, "Lisbon");
    EXPECT_EQ(Settings::Tasks.WeatherWeatherLat, 38.7);
    EXPECT_FALSE(Settings::Tasks.WeatherEnabled);
    EXPECT_TRUE(geocoded.isEmpty());
}

TEST_F(WeatherPlaceTest, TheNetworkPositionArrivesLaterAndANewPlaceIsLookedUp)
{
    // Holds the callback so that the test decides when the network answers and can look at the
    // settings before that.
    std::function<void(bool, double, double)> pending;
    MainCommandHooks().RequestIPLocation = [&](QObject *, auto done) { pending = done; };
    form->UpdateWeatherLocation();
    EXPECT_EQ(Settings::Tasks.WeatherLocation, "Lisbon") << "nothing changes before the answer";
    ASSERT_TRUE(pending);
    pending(true, 41.15, -8.61);
    // A position that arrives also switches the weather on, which the set-up had left off.
    EXPECT_TRUE(Settings::Tasks.WeatherEnabled);
    EXPECT_EQ(Settings::Tasks.WeatherLocation, LangText(8214));
    EXPECT_EQ(Settings::Tasks.WeatherWeatherLat, 41.15);
    // 41.15 is about 2.5 degrees north of the stored 38.7, far enough for the name to be looked up
    // again.
    EXPECT_EQ(geocoded, QStringList{"41.15 -8.61"});
    EXPECT_EQ(Settings::Tasks.WeatherCurrLocation, "Porto");
    EXPECT_EQ(Settings::Tasks.WeatherWeatherCurrLat, 41.15);
}

TEST_F(WeatherPlaceTest, ADeviceNearTheKnownPlaceNeedsNoNewName)
{
    MainCommandHooks().DeviceLocation = [](double &lat, double &lng) {
        lat = 38.75;
        lng = -9.15;
        return true;
    };
    // Fails if called at all: the network is asked only when the device gives no position.
    MainCommandHooks().RequestIPLocation = [](QObject *, auto) { FAIL() << "the device knew the place"; };
    form->UpdateWeatherLocation();
    // The new position is stored although it is only 0.05 degrees from the old one in each
    // direction. The distance decides just whether a new name is looked up, so the old name stays.
    EXPECT_EQ(Settings::Tasks.WeatherWeatherLat, 38.75);
    EXPECT_TRUE(geocoded.isEmpty());
    EXPECT_EQ(Settings::Tasks.WeatherCurrLocation, "Lisbon");
}
