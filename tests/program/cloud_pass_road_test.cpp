// A cloud profile with passwords, run as a new user would from File > Cloud > Sync now in the main
// window, over password files another installation enciphered with a password of its own: the
// run asks once for that password with the program's prompt, brings the entries with their group
// into this database, and writes the files back under the profile's password. The passwords
// window shows the group with its entries, whether the user opens it after the run or looked at it
// before.

#include "tests/program/cloud_road_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/program/passwords_window_steps.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_form.h"
#include "modules/passwords/passwords_services.h"
#include "program/passwords_setup.h"
#include "ui/common/view_load_threads.h"
#include "ui/main/main_command_hooks.h"
#include "ui/main/navigation_panel_layout.h"
#include "sync/dav/webdav/webdav.h"
#include "app/widgets/tree_view.h"
#include "ui/common/password_dialog.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QImage>
#include <QLabel>
#include <QTest>

#include <map>
#include <memory>

namespace {

// Serves twice: the files on the server are enciphered with it, and the test types it into the
// prompt. It has to differ from csrPassword, or the check of the files written back could not tell
// the two apart.
const QString cprOther = QStringLiteral("0ther;install-51");

// The parameter: the passwords window was open before the run, so the run's entries must reach a
// window that already stands.
class CloudPassRoadTest : public TCloudRoad<MainFormTest>, public ::testing::WithParamInterface<bool>
{
protected:
    // The services are installed once the base fixture is up, and before a test opens the
    // passwords window.
    void SetUp() override
    {
        TCloudRoad<MainFormTest>::SetUp();
        InstallPasswordsModuleServices();
    }
    void TearDown() override
    {
        // Loaders are stopped and awaited first, while the fixture still stands; a timeout is
        // reported without skipping the rest. The undo stack, the services and the generator hook
        // are shared beyond one test, so they are cleared after the base TearDown and the next
        // test starts without them.
        StopViewLoadThreads();
        EXPECT_TRUE(WaitViewLoadThreadsIdle(60000));
        TCloudRoad<MainFormTest>::TearDown();
        TPasswordsForm::FreePasswordsUndoStack();
        PasswordsServices() = {};
        MainCommandHooks().ShowPasswordGenerator = nullptr;
    }

    // The passwords window in its slot of the main window, opened from the navigation panel.
    TPasswordsForm *openPasswords()
    {
        TNavButton *button = navigationButton(Nav::PasswordsModule);
        EXPECT_NE(button, nullptr) << "the navigation panel offers the passwords";
        // ASSERT macros return without a value and cannot be used in a function that returns a
        // pointer. The null check stops the click instead, and callers assert on the result.
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        auto *passwords = qobject_cast<TPasswordsForm *>(form->ActiveForm());
        EXPECT_NE(passwords, nullptr);
        return passwords;
    }

    // A file that cannot be opened gives an empty array, which then fails the comparison of the
    // check value.
    static QByteArray serviceFile(const QString &name)
    {
        QFile file(peers->work(QStringLiteral("data/service/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Qt writes permissions as four hex digits for owner, user, group and other. 0x7777 lets
    // everyone list and change the directory and 0x6666 lets everyone read and write the file, so
    // a server process under another account can read it and write it back.
    static void putServiceFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = peers->work(QStringLiteral("data/service/") + name);
        QDir().mkpath(QFileInfo(path).path());
        QFile::setPermissions(QFileInfo(path).path(), QFileDevice::Permissions(0x7777));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        QFile::setPermissions(path, QFileDevice::Permissions(0x6666));
    }
};

// Runs once per parameter value. The files must lie on the server and the prompt handler must be
// registered before Sync now is triggered; afterwards the database, the server's files and the
// window are checked in turn.
TEST_P(CloudPassRoadTest, SyncNowAsksOnceForAnotherInstallationsFilePassword)
{
    const bool lookedAtBefore = GetParam();
    form->resize(1100, 700);
    TPasswordsForm *passwords = nullptr;
    if (lookedAtBefore) {
        passwords = openPasswords();
        ASSERT_NE(passwords, nullptr);
        // Waiting until the empty window has finished loading makes sure that entries seen later
        // came from the run and not from a late first load.
        ASSERT_TRUE(
            qrvltest::waitUntil([&] { return !passwords->Loading() && passwords->AllEntriesNode(); }));
        ASSERT_EQ(passwords->EntryCount(), 0) << "a new database has no entries";
    }

    // One quoted field holds several lines of the form number=value, so a record spans more than
    // one line. Backslashes are escaped within a value, and a line break in it is written as
    // backslash and n.
    putServiceFile(
        QStringLiteral("PassEntries.csv"),
        CloudFileEncipher("\xEF\xBB\xBFID;LastChanged;IsPrivate;Fields;ReadOnly;Tags;FieldsHTML;IconIndex\r\n"
                          "4001;20240105T101500Z;0;;0;;\"801=Bank login\r\n802=anna\r\n"
                          "803=s3cret\\\\pin\r\n\";0;\r\n"
                          "4002;20240105T101500Z;0;;0;;\"801=Card\r\n899=first\\nsecond\r\n\";0;\r\n",
                          cprOther));
    // The group names its members by the ids of the entries file, 4001 and 4002. They are compared
    // below with the ids the entries have in this database.
    putServiceFile(
        QStringLiteral("PassGroups.csv"),
        CloudFileEncipher("\xEF\xBB\xBFID;idParent;LastChanged;Name;IsPrivate;IconIndex;Expanded;Index;"
                          "PassEntries;ReadOnly;\r\n"
                          "77;0;20240105T101500Z;Money;0;0;1;0;4001,4002;0;\r\n",
                          cprOther));
    const qint32 profile = serviceProfile({itPassEntry});

    int prompts = 0;
    QString caption, prompt;
    std::unique_ptr<qrvltest::ModalCounter> later;
    // The handler is registered ahead of the trigger because the prompt appears during the run. It
    // holds references to the locals above, which live until the test ends.
    qrvltest::onNextModal<TPasswordDialog>(
        [&](TPasswordDialog *dialog) {
            caption = dialog->windowTitle();
            prompt = dialog->Label2->text();
            QTest::keyClicks(dialog->PasswordEd, cprOther);
            if (!lookedAtBefore)
                qrvltest::saveScreenshot(dialog, QStringLiteral("cloud_pass_file_password"));
            // Any prompt from here on is one too many.
            later = std::make_unique<qrvltest::ModalCounter>();
            // The counter exists before this click, so a second prompt raised straight after it is
            // counted as well.
            dialog->OKBtn->click();
        },
        &prompts);
    QAction *syncNow = menuEntry("CloudSMI", QString(), "CloudSyncMI");
    ASSERT_NE(syncNow, nullptr);
    ASSERT_TRUE(syncNow->isVisible() && syncNow->isEnabled());
    syncNow->trigger();
    TBaseSynchrThread *run = waitForRun(profile);
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->StatusText(), QString());
    EXPECT_EQ(prompts, 1);
    // The counter is made inside the handler, so null here means that the password prompt never
    // appeared.
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->count(), 0) << "one prompt for both files";
    EXPECT_EQ(caption, LangText(4284));
    EXPECT_EQ(prompt, LangText(4285));

    // A fresh list reads the entries from the database, independent of what the window shows.
    TPassEntryList entries(&form->Database(), false);
    entries.LoadAll();
    std::map<QString, TPassEntry *> byTitle;
    for (int i = 0; i < entries.Count(); ++i)
        byTitle[entries.Get(i)->GetFieldByID(PassTitleFieldID)] = entries.Get(i);
    ASSERT_EQ(byTitle.size(), 2u);
    ASSERT_TRUE(byTitle.count(QStringLiteral("Bank login")) && byTitle.count(QStringLiteral("Card")));
    EXPECT_EQ(byTitle[QStringLiteral("Bank login")]->GetFieldByID(802), QStringLiteral("anna"));
    // The file holds s3cret, two backslashes and pin; reading it back leaves a single backslash.
    EXPECT_EQ(byTitle[QStringLiteral("Bank login")]->GetFieldByID(PassPasswordFieldID),
              QStringLiteral("s3cret\\pin"));
    // The backslash and n between first and second in the file have become a real line break,
    // stored as carriage return and line feed.
    EXPECT_EQ(byTitle[QStringLiteral("Card")]->GetFieldByID(PassNotesFieldID),
              QStringLiteral("first\r\nsecond"));
    TPassGroupList groups(&form->Database(), false);
    groups.LoadAll();
    ASSERT_EQ(groups.Count(), 1);
    EXPECT_EQ(groups.Get(0)->Subject(), QStringLiteral("Money"));
    QStringList members = groups.Get(0)->PassEntries();
    members.sort();
    QStringList expected{QString::number(byTitle[QStringLiteral("Bank login")]->idItem()),
                         QString::number(byTitle[QStringLiteral("Card")]->idItem())};
    // Both sides are sorted as text, so the order of the members does not matter.
    expected.sort();
    EXPECT_EQ(members, expected);

    // Written back under the profile's password, which the file's check value names.
    const QByteArray check =
        QCryptographicHash::hash(QString::fromLatin1(csrPassword).toUtf8(), QCryptographicHash::Md5);
    // An MD5 digest is 16 bytes long, so the first 16 bytes of the file are compared with the
    // digest of the profile's password. Hex makes a mismatch readable.
    for (const char *name : {"PassEntries.csv", "PassGroups.csv"})
        EXPECT_EQ(serviceFile(QString::fromLatin1(name)).left(16).toHex(), check.toHex()) << name;

    // The passwords window shows the group, and choosing it lists both entries.
    if (!lookedAtBefore) {
        // When the window was opened before the run, the earlier pointer is kept and nothing is
        // reopened, so the entries must have reached the window that already stood.
        passwords = openPasswords();
        ASSERT_NE(passwords, nullptr);
    }
    QApplication::setActiveWindow(form.get());
    const QStringList inGroup{QStringLiteral("Bank login"), QStringLiteral("Card")};
    // The titles are compared unsorted, so their order counts too: Bank login, then Card.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return !passwords->Loading() && passwordsteps::listedTitles(passwords) == inGroup;
    })) << "all entries: "
        << passwordsteps::listedTitles(passwords).join(u',').toStdString();
    TTreeNode *money = passwordsteps::groupRow(passwords, QStringLiteral("Money"));
    ASSERT_NE(money, nullptr) << "the group tree shows the group that came down";
    // visualRect gives viewport coordinates, which is why the click goes to the viewport and not
    // to the tree itself. A row that is not visible has no valid rectangle, and the assertion
    // stops the test before a click at a meaningless place.
    const QRect row = passwords->GroupsVT->visualRect(passwords->GroupsModel->indexOf(money));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(passwords->GroupsVT->viewport(), Qt::LeftButton, {}, row.center());
    // Both entries belong to Money, so the list reads the same before and after the click. The
    // focused group is what shows that the choice took effect.
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return passwords->FocusedGroup() && passwords->FocusedGroup()->Subject() == QStringLiteral("Money") &&
               !passwords->Loading();
    }));
    // The chosen row still shows the group's name.
    TTreeNode *chosenRow = passwordsteps::groupRow(passwords, QStringLiteral("Money"));
    // The row is looked up again after the click instead of reusing the earlier node.
    ASSERT_NE(chosenRow, nullptr);
    const QRect chosen = passwords->GroupsVT->visualRect(passwords->GroupsModel->indexOf(chosenRow));
    // Looks at the left half of the row, inset from its edges. A row at (0, 40) of 200 by 20
    // pixels gives the area from (2, 41), 100 wide and 18 high. More than 20 inked pixels must be
    // found there, so a row left blank fails.
    EXPECT_GT(qrvltest::inkedPixels(
                  passwords->GroupsVT->viewport()->grab().toImage(),
                  QRect(chosen.left() + 2, chosen.top() + 1, chosen.width() / 2, chosen.height() - 2)),
              20);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return passwordsteps::listedTitles(passwords) == inGroup; }))
        << "in the group: " << passwordsteps::listedTitles(passwords).join(u',').toStdString();
    // Each parameter value has its own screenshot name, so one run does not overwrite the other's
    // picture.
    qrvltest::saveScreenshot(form.get(), lookedAtBefore ? QStringLiteral("cloud_pass_window_open_during_run")
                                                        : QStringLiteral("cloud_pass_window"));
}

// Bool supplies false and true: the window opened after the run, and the window open before it.
INSTANTIATE_TEST_SUITE_P(PasswordsWindow, CloudPassRoadTest, ::testing::Bool());

} // namespace
