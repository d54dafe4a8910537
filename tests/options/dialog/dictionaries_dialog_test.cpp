// The spelling dictionaries page in the real options window on a real database: opened from its
// page, one dictionary taken out of use and another downloaded from the local web peer, then OK.

#include "options_dialog_fixture.h"

#include "app/core/progress_status.h"
#include "app/utils/text_utils.h"
#include "options/dialog/options_dictionaries.h"
#include "tests/app/utils/web_peers.h"
#include "tests/common/screenshot.h"
#include "tests/ui/common/modal_helper.h"
#include "ui/richtext/spelling/spell.h"

#include <gtest/gtest.h>

#include <QProcess>
#include <QPushButton>
#include <QTest>

using namespace optionstest;

namespace {

// Runs the spelling page inside the real modal options window and checks what OK leaves behind.
// The fixture points the system dictionary folder at a private one and drops the spell checker
// around each change of folders, so a checker built later reads the folders then in force. The
// test puts a British pair on disk, serves an American archive locally, and queues a handler that
// works the window while the opening call blocks. Results travel back through captured locals and
// are checked once the window has closed.
class DictionariesDialogTest : public OptionsDialogTest
{
protected:
    void SetUp() override
    {
        OptionsDialogTest::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so the failure has
        // to be tested here to stop this one too.
        if (HasFatalFailure())
            return;
        DestroySpellChecker();
        // The trailing slash matters because file names are appended to the folder directly.
        m_savedSystem = std::exchange(SystemDictFolder, folder.path() + QStringLiteral("/system/"));
        m_savedURL = Settings::WebServices.DictionariesURL;
        ASSERT_TRUE(QDir().mkpath(SystemDictFolder));
        ASSERT_TRUE(QDir().mkpath(DataFolder + QStringLiteral("Dict")));
    }
    void TearDown() override
    {
        DestroySpellChecker();
        SystemDictFolder = m_savedSystem;
        Settings::WebServices.DictionariesURL = m_savedURL;
        OptionsDialogTest::TearDown();
    }
    // The archives of make_dict_zips.py for the names, in the folder.
    bool makeArchives(const QString &into, const QStringList &names)
    {
        QProcess run;
        run.start(
            QStringLiteral("python3"),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/options/dialog/make_dict_zips.py"),
                        into} +
                names);
        // The exit code counts only if the script ended within 30 seconds; one that never started
        // also gives false.
        return run.waitForFinished(30000) && run.exitCode() == 0;
    }

    QString m_savedSystem, m_savedURL;
};

QListWidgetItem *itemNamed(QListWidget *list, const QString &text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace

TEST_F(DictionariesDialogTest, TakeOneOutOfUseAndDownloadAnother)
{
    readSettings("");
    WebPeers peers;
    ASSERT_TRUE(peers.started());
    QTemporaryDir zips;
    ASSERT_TRUE(makeArchives(zips.path(), {QStringLiteral("en_GB"), QStringLiteral("en_US")}));
    QFile good(zips.path() + QStringLiteral("/good_en_US.zip"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    // The file name follows the catalogue's download code: en_US has "us", so the page asks for
    // /dict/us.zip.
    peers.putFile(QStringLiteral("dict/us.zip"), good.readAll());
    Settings::WebServices.DictionariesURL = peers.url(QStringLiteral("/dict/"));
    QFile gb(zips.path() + QStringLiteral("/good_en_GB.zip"));
    ASSERT_TRUE(gb.open(QIODevice::ReadOnly));
    // The pair must be in place before the window opens, since the handler expects it among the
    // installed dictionaries.
    ASSERT_TRUE(
        ExtractDictionaryPair(gb.readAll(), QStringLiteral("en_GB"), DataFolder + QStringLiteral("Dict/")));

    const QString british = DictionaryDisplayName(QStringLiteral("en_GB"));
    const QString american = DictionaryDisplayName(QStringLiteral("en_US"));
    bool downloaded = false;
    QString shot;
    qrvltest::onNextModal<TOptionsDialog>([&](TOptionsDialog *d) {
        auto *installed = d->findChild<QListWidget *>(QStringLiteral("DictionariesLB"));
        auto *available = d->findChild<QListWidget *>(QStringLiteral("AvailDictsLB"));
        auto *button = d->findChild<QPushButton *>(QStringLiteral("DictDownloadBtn"));
        // With a control or row missing, Cancel ends the modal call instead of leaving the test
        // hanging; shot and downloaded keep their initial values and fail the checks below.
        if (!installed || !available || !button || !itemNamed(installed, british) ||
            !itemNamed(available, american)) {
            d->CancelBtn()->click();
            return;
        }
        shot = qrvltest::saveScreenshot(d, QStringLiteral("options_spelling_page"));
        itemNamed(installed, british)->setCheckState(Qt::Unchecked);
        itemNamed(available, american)->setCheckState(Qt::Checked);
        button->click();
        // Both conditions are needed: the row may appear while the progress window is still up.
        // The row is looked up anew at each poll, and after 20 seconds downloaded stays false.
        downloaded = QTest::qWaitFor(
            [&] { return itemNamed(installed, american) != nullptr && !StatusWindowVisible(); }, 20000);
        d->OKBtn()->click();
    });
    bool modulesChanged = false;
    EXPECT_TRUE(OpenOptionsDialog(fresh.get(), nullptr, modulesChanged, QStringLiteral("SpellingTS")));
    EXPECT_FALSE(shot.isEmpty());
    ASSERT_TRUE(downloaded) << "the download did not end with the dictionary installed";
    EXPECT_EQ(Settings::Options.SpellNotActiveDict, QStringLiteral("en_GB"));
    TDictionaries &dicts = SpellChecker()->GetDictionaries();
    // An absent name gives -1, which must not reach Get below.
    ASSERT_GE(dicts.IndexOfName(QStringLiteral("en_US")), 0);
    EXPECT_TRUE(dicts.Get(dicts.IndexOfName(QStringLiteral("en_US")))->IsLoaded());
    EXPECT_FALSE(dicts.Get(dicts.IndexOfName(QStringLiteral("en_GB")))->IsLoaded());
    EXPECT_TRUE(QFile::exists(DataFolder + QStringLiteral("Dict/en_US.dic")));
}
