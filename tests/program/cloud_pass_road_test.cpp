// A cloud profile with passwords, run as a new user would from File > Cloud > Sync now in the main
// window, over password files another installation enciphered with a password of its own: the
// run asks once for that password with the program's prompt, brings the entries with their group
// into this database, and writes the files back under the profile's password.

#include "tests/program/cloud_road_fixture.h"

#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include "items/modules/pass_entries.h"
#include "items/modules/pass_groups.h"
#include "sync/dav/webdav/webdav.h"
#include "ui/common/password_dialog.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QLabel>
#include <QTest>

#include <map>
#include <memory>

namespace {

const QString cprOther = QStringLiteral("0ther;install-51");

class CloudPassRoadTest : public TCloudRoad<MainFormTest>
{
protected:
    static QByteArray serviceFile(const QString &name)
    {
        QFile file(peers->work(QStringLiteral("data/service/") + name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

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

TEST_F(CloudPassRoadTest, SyncNowAsksOnceForAnotherInstallationsFilePassword)
{
    putServiceFile(
        QStringLiteral("PassEntries.csv"),
        CloudFileEncipher("\xEF\xBB\xBFID;LastChanged;IsPrivate;Fields;ReadOnly;Tags;FieldsHTML;IconIndex\r\n"
                          "4001;20240105T101500Z;0;;0;;\"801=Bank login\r\n802=anna\r\n"
                          "803=s3cret\\\\pin\r\n\";0;\r\n"
                          "4002;20240105T101500Z;0;;0;;\"801=Card\r\n899=first\\nsecond\r\n\";0;\r\n",
                          cprOther));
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
    qrvltest::onNextModal<TPasswordDialog>(
        [&](TPasswordDialog *dialog) {
            caption = dialog->windowTitle();
            prompt = dialog->Label2->text();
            QTest::keyClicks(dialog->PasswordEd, cprOther);
            qrvltest::saveScreenshot(dialog, QStringLiteral("cloud_pass_file_password"));
            // Any prompt from here on is one too many.
            later = std::make_unique<qrvltest::ModalCounter>();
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
    ASSERT_NE(later, nullptr);
    EXPECT_EQ(later->count(), 0) << "one prompt for both files";
    EXPECT_EQ(caption, LangText(4284));
    EXPECT_EQ(prompt, LangText(4285));

    TPassEntryList entries(&form->Database(), false);
    entries.LoadAll();
    std::map<QString, TPassEntry *> byTitle;
    for (int i = 0; i < entries.Count(); ++i)
        byTitle[entries.Get(i)->GetFieldByID(PassTitleFieldID)] = entries.Get(i);
    ASSERT_EQ(byTitle.size(), 2u);
    ASSERT_TRUE(byTitle.count(QStringLiteral("Bank login")) && byTitle.count(QStringLiteral("Card")));
    EXPECT_EQ(byTitle[QStringLiteral("Bank login")]->GetFieldByID(802), QStringLiteral("anna"));
    EXPECT_EQ(byTitle[QStringLiteral("Bank login")]->GetFieldByID(PassPasswordFieldID),
              QStringLiteral("s3cret\\pin"));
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
    expected.sort();
    EXPECT_EQ(members, expected);

    // Written back under the profile's password, which the file's check value names.
    const QByteArray check =
        QCryptographicHash::hash(QString::fromLatin1(csrPassword).toUtf8(), QCryptographicHash::Md5);
    for (const char *name : {"PassEntries.csv", "PassGroups.csv"})
        EXPECT_EQ(serviceFile(QString::fromLatin1(name)).left(16).toHex(), check.toHex()) << name;
}

} // namespace
