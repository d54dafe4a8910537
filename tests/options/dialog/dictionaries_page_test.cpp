// The spelling dictionaries page: the catalogue and its states, the lists of installed and offered
// dictionaries over a private dictionary folder and a private system folder, the archives of the
// web (good, hostile, broken) installing only their pair, downloads from the local web peer and a
// trickling peer that the progress window's Cancel stops, and OK opening and closing dictionaries.

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/core/progress_status.h"
#include "app/core/text_db.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/widgets/status_form.h"
#include "options/dialog/options_dictionaries.h"
#include "tests/app/utils/web_peers.h"
#include "tests/common/screenshot.h"
#include "tests/common/test_support.h"
#include "tests/items/english_texts.h"
#include "ui/richtext/spelling/spell.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QListWidget>
#include <QMessageBox>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace {

bool dictWaitUntil(const std::function<bool()> &done, int milliseconds = 20000)
{
    return QTest::qWaitFor(done, milliseconds);
}

// The words of text the hunspell command does not know with the dictionary at path (no extension).
QString hunspellUnknown(const QString &path, const QByteArray &text)
{
    QProcess run;
    run.start(QStringLiteral("hunspell"), {QStringLiteral("-d"), path, QStringLiteral("-l")});
    if (!run.waitForStarted(10000))
        return QStringLiteral("<no hunspell>");
    run.write(text);
    run.closeWriteChannel();
    if (!run.waitForFinished(20000) || run.exitCode() != 0)
        return QStringLiteral("<hunspell failed>");
    return QString::fromUtf8(run.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts).join(u' ');
}

// The files below folder, relative to it, sorted.
QStringList filesBelow(const QString &folder)
{
    QStringList found;
    QDir root(folder);
    std::function<void(const QString &)> walk = [&](const QString &dir) {
        for (const QFileInfo &fi :
             QDir(dir).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System)) {
            if (fi.isDir() && !fi.isSymLink())
                walk(fi.filePath());
            else
                found << root.relativeFilePath(fi.filePath());
        }
    };
    walk(folder);
    found.sort();
    return found;
}

// The archives of make_dict_zips.py, made once per test into a folder of the test.
class DictArchives
{
public:
    explicit DictArchives(const QStringList &names)
    {
        QProcess run;
        run.start(
            QStringLiteral("python3"),
            QStringList{qrvltest::sourceDir() + QStringLiteral("/tests/options/dialog/make_dict_zips.py"),
                        m_dir.path()} +
                names);
        m_made = run.waitForFinished(30000) && run.exitCode() == 0;
    }
    bool made() const { return m_made; }
    QString folder() const { return m_dir.path(); }
    QByteArray get(const QString &file) const
    {
        QFile f(m_dir.path() + u'/' + file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    QTemporaryDir m_dir;
    bool m_made = false;
};

// A private data folder (its "Dict/" is the program's dictionary folder) and system folder, the
// checker made again over them, English texts, and a stand-in dialog holding the page's controls.
class DictionariesPageTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        DestroySpellChecker();
        m_savedData = std::exchange(DataFolder, m_dir.path() + QStringLiteral("/data/"));
        m_savedSystem = std::exchange(SystemDictFolder, m_dir.path() + QStringLiteral("/system/"));
        m_savedURL = Settings::WebServices.DictionariesURL;
        m_savedDelete = DeleteOnStartupList;
        m_savedInactive = Settings::Options.SpellNotActiveDict;
        Settings::Options.SpellNotActiveDict.clear();
        DeleteOnStartupList.clear();
        dictFolder = DataFolder + QStringLiteral("Dict/");
        ASSERT_TRUE(QDir().mkpath(dictFolder));
        ASSERT_TRUE(QDir().mkpath(SystemDictFolder));
        InstallStatusWindow();
    }
    void TearDown() override
    {
        page.reset();
        dialog.reset();
        ClearAllStatuses();
        StatusWindowFactory = nullptr;
        DestroySpellChecker();
        DataFolder = m_savedData;
        SystemDictFolder = m_savedSystem;
        Settings::WebServices.DictionariesURL = m_savedURL;
        DeleteOnStartupList = m_savedDelete;
        Settings::Options.SpellNotActiveDict = m_savedInactive;
    }

    // A working pair of the tiny dictionary under name in folder.
    void installPair(const QString &folder, const QString &name, bool withDic = true)
    {
        ASSERT_TRUE(archives().made());
        ASSERT_TRUE(ExtractDictionaryPair(archives().get(QStringLiteral("good_en_US.zip")),
                                          QStringLiteral("en_US"), m_dir.path() + u'/'));
        ASSERT_TRUE(QFile::rename(m_dir.path() + QStringLiteral("/en_US.aff"),
                                  folder + name + QStringLiteral(".aff")));
        if (withDic)
            ASSERT_TRUE(QFile::rename(m_dir.path() + QStringLiteral("/en_US.dic"),
                                      folder + name + QStringLiteral(".dic")));
        else
            QFile::remove(m_dir.path() + QStringLiteral("/en_US.dic"));
    }

    DictArchives &archives()
    {
        if (!m_archives)
            m_archives = std::make_unique<DictArchives>(
                QStringList{QStringLiteral("en_US"), QStringLiteral("en-AU"), QStringLiteral("en_GB")});
        return *m_archives;
    }

    // The page over the stand-in dialog, filled as the dialog fills it when shown.
    void openPage()
    {
        dialog = std::make_unique<QDialog>();
        auto *layout = new QVBoxLayout(dialog.get());
        for (const char *name : {"DictionariesLB", "AvailDictsLB"}) {
            auto *list = new QListWidget(dialog.get());
            list->setObjectName(QLatin1String(name));
            layout->addWidget(list);
        }
        auto *button = new QPushButton(LangText(730), dialog.get());
        button->setObjectName(QStringLiteral("DictDownloadBtn"));
        layout->addWidget(button);
        ctx.Dialog = dialog.get();
        ctx.Updating = [] { return false; };
        ctx.Changed = [this] { ++changes; };
        page = std::make_unique<TDictionariesPageBehaviour>(ctx);
        page->AfterLoad();
        installed = dialog->findChild<QListWidget *>(QStringLiteral("DictionariesLB"));
        available = dialog->findChild<QListWidget *>(QStringLiteral("AvailDictsLB"));
        downloadBtn = button;
    }

    // "text+" / "text-" per installed item.
    QString installedItems() const
    {
        QStringList items;
        for (int i = 0; i < installed->count(); ++i)
            items << installed->item(i)->text() +
                         (installed->item(i)->checkState() == Qt::Checked ? u'+' : u'-');
        return items.join(u',');
    }
    QListWidgetItem *availableRow(int row) const
    {
        for (int i = 0; i < available->count(); ++i)
            if (available->item(i)->data(Qt::UserRole).toInt() == row)
                return available->item(i);
        return nullptr;
    }
    // Downloads the chosen rows and waits until the run ended.
    bool pressDownload()
    {
        if (!downloadBtn->isEnabled())
            return false;
        downloadBtn->click();
        return dictWaitUntil([this] { return !page->Downloading() && !StatusWindowVisible(); });
    }

    EnglishTexts texts;
    QString dictFolder;
    TOptionsPageContext ctx;
    int changes = 0;
    std::unique_ptr<QDialog> dialog;
    std::unique_ptr<TDictionariesPageBehaviour> page;
    QListWidget *installed = nullptr;
    QListWidget *available = nullptr;
    QPushButton *downloadBtn = nullptr;
    QTemporaryDir m_dir;

private:
    std::unique_ptr<DictArchives> m_archives;
    QString m_savedData, m_savedSystem, m_savedURL, m_savedInactive;
    QStringList m_savedDelete;
};

constexpr int rowRo8 = 8, rowEnAU = 13, rowEnGB = 16, rowEnUS = 17, rowRo49 = 49;

} // namespace

// Every combination of a row's state with a check: only the four changes move it.
TEST(DictionariesCatalog, StateAfterCheck)
{
    const struct
    {
        int state;
        bool checked;
        int after;
    } cases[] = {
        {dsNotInstalled, true, dsDownload}, {dsNotInstalled, false, dsNotInstalled},
        {dsInstalled, true, dsInstalled},   {dsInstalled, false, dsRemove},
        {dsRemove, true, dsInstalled},      {dsRemove, false, dsRemove},
        {dsDownload, true, dsDownload},     {dsDownload, false, dsNotInstalled},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DictStateAfterCheck(c.state, c.checked), c.after) << c.state << " checked " << c.checked;
}

// The built-in text reads as a table of 67 rows whose name column finds its row.
TEST(DictionariesCatalog, TextReadsAsTable)
{
    TTextDB db;
    db.Delimiter = u';';
    QByteArray text = DictCatalogText().toUtf8();
    QBuffer buffer(&text);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    db.ReadFromStream(buffer);
    ASSERT_EQ(db.GetRecordCount(), 67);
    ASSERT_EQ(db.FieldCount(), 4);
    const struct
    {
        const char *name;
        int row;
        const char *display;
        const char *download;
    } cases[] = {
        {"af-ZA", 0, "af_ZA", "za"},
        {"roa-ES-val", rowRo8, "ro", "val"},
        {"en_US", rowEnUS, "en_US", "us"},
        {"ro_RO", rowRo49, "ro", "ro"},
        {"Srpski (Latinica)", 54, "Serbian (Latinica)", "sr"},
        {"vi-DauCu", 66, "vi", "vi"},
        {"en", -1, "", ""},
    };
    for (const auto &c : cases) {
        const int row = db.FindRecord(1, QLatin1String(c.name));
        EXPECT_EQ(row, c.row) << c.name;
        if (row < 0)
            continue;
        db.SetRecNo(row);
        EXPECT_EQ(db.GetField(0)->Value(), QLatin1String(c.display)) << c.name;
        EXPECT_EQ(db.GetField(2)->Value(), QLatin1String(c.download)) << c.name;
        EXPECT_TRUE(db.GetField(3)->Value().isEmpty()) << c.name;
    }
}

// Of each archive only the proper pair is written, and only when both are intact.
TEST_F(DictionariesPageTest, ArchivesGiveOnlyTheirPair)
{
    ASSERT_TRUE(archives().made());
    const struct
    {
        const char *archive;
        bool installs;
    } cases[] =
        {
            {"good_en_US.zip", true},  {"extra.zip", true},    {"absolute.zip", true},
            {"dotdot.zip", false},     {"symlink.zip", false}, {"truncated.zip", false},
            {"good_en-AU.zip", false}, // another dictionary's pair
        };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive);
        // The dictionary folder is made when missing.
        QTemporaryDir root;
        const QString folder = root.path() + QStringLiteral("/Dict/");
        EXPECT_EQ(
            ExtractDictionaryPair(archives().get(QLatin1String(c.archive)), QStringLiteral("en_US"), folder),
            c.installs);
        const QStringList expected =
            c.installs ? QStringList{"Dict/en_US.aff", "Dict/en_US.dic"} : QStringList{};
        EXPECT_EQ(filesBelow(root.path()), expected);
        EXPECT_FALSE(QFile::exists(archives().folder() + QStringLiteral("/absolute_target.aff")));
        if (c.installs)
            EXPECT_EQ(hunspellUnknown(folder + QStringLiteral("en_US"), "hello quorv wrld\n"),
                      QStringLiteral("wrld"));
    }
}

// Installed dictionaries under their catalogue names (af-ZA as af_ZA, one unknown under its own
// name, a system one), the offered list's checks, and the system one kept from removal.
TEST_F(DictionariesPageTest, ListsShowInstalledAndOffered)
{
    installPair(dictFolder, QStringLiteral("af-ZA"));
    installPair(dictFolder, QStringLiteral("xx_Private"));
    installPair(SystemDictFolder, QStringLiteral("en_US"));
    openPage();
    EXPECT_EQ(installedItems(), DictionaryDisplayName(QStringLiteral("af_ZA")) + QStringLiteral("+,") +
                                    QStringLiteral("xx_Private+,") +
                                    DictionaryDisplayName(QStringLiteral("en_US")) + u'+');
    ASSERT_EQ(available->count(), 67);
    for (int row = 0; row < 67; ++row) {
        const bool on = row == 0 || row == rowEnUS;
        EXPECT_EQ(availableRow(row)->checkState() == Qt::Checked, on) << row;
        EXPECT_EQ(page->RowState(row), on ? dsInstalled : dsNotInstalled) << row;
    }
    EXPECT_TRUE(availableRow(0)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(availableRow(rowEnUS)->flags() & Qt::ItemIsUserCheckable);
    EXPECT_FALSE(downloadBtn->isEnabled());

    // The two "ro" rows share their shown name and are told apart by their rows.
    EXPECT_EQ(availableRow(rowRo8)->text(), availableRow(rowRo49)->text());
    availableRow(rowRo49)->setCheckState(Qt::Checked);
    EXPECT_EQ(page->RowState(rowRo49), dsDownload);
    EXPECT_EQ(page->RowState(rowRo8), dsNotInstalled);
    EXPECT_TRUE(downloadBtn->isEnabled());
    availableRow(rowRo49)->setCheckState(Qt::Unchecked);
    EXPECT_EQ(page->RowState(rowRo49), dsNotInstalled);
    EXPECT_FALSE(downloadBtn->isEnabled());

    // Unchecking the system dictionary (as code could) removes nothing.
    availableRow(rowEnUS)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(pressDownload());
    EXPECT_TRUE(QFile::exists(SystemDictFolder + QStringLiteral("en_US.dic")));
    EXPECT_FALSE(DeleteOnStartupList.join(u',').contains(QStringLiteral("system")));
    EXPECT_EQ(availableRow(rowEnUS)->checkState(), Qt::Checked);

    dialog->resize(520, 560);
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
    EXPECT_FALSE(
        qrvltest::saveScreenshot(dialog.get(), QStringLiteral("options_dictionaries_page")).isEmpty());
}

// A removal leaves the list at once, its files stay until the next start; chosen again before
// that, it comes back from its files without a download. A lone ".aff" is fetched again.
TEST_F(DictionariesPageTest, RemoveThenReinstallFromFiles)
{
    WebPeers peers;
    ASSERT_TRUE(peers.started());
    ASSERT_TRUE(archives().made());
    peers.putFile(QStringLiteral("dict/gb.zip"), archives().get(QStringLiteral("good_en_GB.zip")));
    Settings::WebServices.DictionariesURL = peers.url(QStringLiteral("/dict/"));
    installPair(dictFolder, QStringLiteral("en-AU"));
    installPair(dictFolder, QStringLiteral("en_GB"), false);
    openPage();
    ASSERT_EQ(installedItems(), DictionaryDisplayName(QStringLiteral("en-AU")) + u'+');

    availableRow(rowEnAU)->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(pressDownload());
    EXPECT_EQ(installedItems(), QString());
    EXPECT_EQ(SpellChecker()->GetDictionaries().IndexOfName(QStringLiteral("en-AU")), -1);
    EXPECT_EQ(DeleteOnStartupList, (QStringList{dictFolder + "en-AU.aff", dictFolder + "en-AU.dic"}));
    EXPECT_TRUE(QFile::exists(dictFolder + QStringLiteral("en-AU.dic")));
    EXPECT_EQ(page->RowState(rowEnAU), dsNotInstalled);

    availableRow(rowEnAU)->setCheckState(Qt::Checked);
    availableRow(rowEnGB)->setCheckState(Qt::Checked);
    ASSERT_TRUE(pressDownload());
    EXPECT_EQ(installedItems(), DictionaryDisplayName(QStringLiteral("en-AU")) + QStringLiteral("+,") +
                                    DictionaryDisplayName(QStringLiteral("en_GB")) + u'+');
    EXPECT_TRUE(DeleteOnStartupList.isEmpty());
    QStringList fetched;
    for (const auto &entry : peers.log())
        if (const QString path = entry.toObject().value(QStringLiteral("path")).toString();
            path.startsWith("/dict/"))
            fetched << path;
    EXPECT_EQ(fetched, QStringList{QStringLiteral("/dict/gb.zip")});
    EXPECT_EQ(page->RowState(rowEnAU), dsInstalled);
    EXPECT_EQ(page->RowState(rowEnGB), dsInstalled);
    EXPECT_FALSE(downloadBtn->isEnabled());
    TDictionaries &dicts = SpellChecker()->GetDictionaries();
    ASSERT_GE(dicts.IndexOfName(QStringLiteral("en_GB")), 0);
    EXPECT_TRUE(dicts.Get(dicts.IndexOfName(QStringLiteral("en_GB")))->IsCorrect(QStringLiteral("quorv")));
    EXPECT_EQ(hunspellUnknown(dictFolder + QStringLiteral("en_GB"), "world quorv helo\n"),
              QStringLiteral("helo"));
}

// Downloads from the local web peer: a good archive installs and opens its dictionary; an error
// status and hostile or broken archives install nothing, write nothing else and say so.
TEST_F(DictionariesPageTest, DownloadsFromThePeer)
{
    WebPeers peers;
    ASSERT_TRUE(peers.started());
    ASSERT_TRUE(archives().made());
    Settings::WebServices.DictionariesURL = peers.url(QStringLiteral("/dict/"));
    const struct
    {
        const char *archive; // nullptr: not on the peer (404)
        bool installs;
    } cases[] = {
        {"good_en_US.zip", true}, {"extra.zip", true},    {nullptr, false},
        {"dotdot.zip", false},    {"symlink.zip", false}, {"truncated.zip", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.archive ? c.archive : "missing");
        QFile::remove(peers.staticFolder() + QStringLiteral("/dict/us.zip"));
        if (c.archive)
            peers.putFile(QStringLiteral("dict/us.zip"), archives().get(QLatin1String(c.archive)));
        DestroySpellChecker();
        QDir(dictFolder).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(dictFolder));
        openPage();
        availableRow(rowEnUS)->setCheckState(Qt::Checked);
        ASSERT_TRUE(pressDownload());
        // A failure is told in a box that opens as the run ends.
        QMessageBox *box = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
                box = b;
        EXPECT_EQ(box == nullptr, c.installs);
        if (box) {
            EXPECT_EQ(box->text(), LangText(732).replace(QLatin1String("%s"), availableRow(rowEnUS)->text()));
            box->reject();
            ASSERT_TRUE(dictWaitUntil([&] {
                for (QWidget *w : QApplication::topLevelWidgets())
                    if (qobject_cast<QMessageBox *>(w) && w->isVisible())
                        return false;
                return true;
            }));
        }
        const QStringList expected =
            c.installs ? QStringList{"Dict/en_US.aff", "Dict/en_US.dic"} : QStringList{};
        EXPECT_EQ(filesBelow(DataFolder), expected);
        EXPECT_EQ(page->RowState(rowEnUS), c.installs ? dsInstalled : dsNotInstalled);
        EXPECT_EQ(installedItems(),
                  c.installs ? DictionaryDisplayName(QStringLiteral("en_US")) + u'+' : QString());
        if (c.installs) {
            TDictionaries &dicts = SpellChecker()->GetDictionaries();
            ASSERT_GE(dicts.IndexOfName(QStringLiteral("en_US")), 0);
            EXPECT_TRUE(dicts.Get(dicts.IndexOfName(QStringLiteral("en_US")))->IsLoaded());
        }
        page.reset();
    }
}

namespace {

// Serves "<code>.zip" of its table at once, and trickles the "slow" one: a large announced body
// sent a little at a time for as long as the client stays.
class TrickleServer : public QObject
{
public:
    TrickleServer()
    {
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
        });
    }
    QString url() const { return QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()); }
    QMap<QString, QByteArray> files;
    QString slow;
    QStringList asked;

private:
    void answer(QTcpSocket *socket)
    {
        const QByteArray head = socket->readAll();
        if (!head.startsWith("GET "))
            return;
        const QString path = QString::fromLatin1(head.mid(5, head.indexOf(' ', 4) - 5));
        asked << path;
        if (path == slow) {
            socket->write("HTTP/1.0 200 OK\r\nContent-Length: 5000000\r\n\r\n");
            auto *timer = new QTimer(socket);
            connect(timer, &QTimer::timeout, socket, [socket] { socket->write(QByteArray(2048, 'z')); });
            connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            timer->start(20);
            return;
        }
        const QByteArray body = files.value(path);
        socket->write(
            (body.isEmpty() ? QByteArray("HTTP/1.0 404 Not Found\r\n") : QByteArray("HTTP/1.0 200 OK\r\n")) +
            "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
};

} // namespace

// Cancelling during the second of three downloads keeps the first, installs neither the second
// nor the third, and closes the progress window; the page stays usable meanwhile.
TEST_F(DictionariesPageTest, CancelDuringSecondDownload)
{
    ASSERT_TRUE(archives().made());
    TrickleServer server;
    server.files[QStringLiteral("au.zip")] = archives().get(QStringLiteral("good_en-AU.zip"));
    server.files[QStringLiteral("us.zip")] = archives().get(QStringLiteral("good_en_US.zip"));
    server.slow = QStringLiteral("gb.zip");
    Settings::WebServices.DictionariesURL = server.url();
    openPage();
    dialog->show();
    for (int row : {rowEnAU, rowEnGB, rowEnUS})
        availableRow(row)->setCheckState(Qt::Checked);
    downloadBtn->click();

    TStatusForm *form = nullptr;
    ASSERT_TRUE(dictWaitUntil([&] {
        form = nullptr;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *f = qobject_cast<TStatusForm *>(w); f && f->isVisible())
                form = f;
        return form && form->ProgressBar1->value() > 100 && server.asked.contains(QStringLiteral("gb.zip"));
    })) << "the second download did not show progress";
    // The first one is in already while the second one runs.
    EXPECT_EQ(installedItems(), DictionaryDisplayName(QStringLiteral("en-AU")) + u'+');
    EXPECT_TRUE(page->Downloading());
    EXPECT_EQ(form->StatusLab->text(),
              DictionaryDisplayName(QStringLiteral("en_GB")) + QStringLiteral("..."));
    EXPECT_FALSE(qrvltest::saveScreenshot(form, QStringLiteral("options_dictionaries_download")).isEmpty());

    form->CancelBtn->click();
    ASSERT_TRUE(dictWaitUntil([this] { return !page->Downloading() && !StatusWindowVisible(); }));
    EXPECT_EQ(installedItems(), DictionaryDisplayName(QStringLiteral("en-AU")) + u'+');
    EXPECT_EQ(filesBelow(DataFolder), (QStringList{"Dict/en-AU.aff", "Dict/en-AU.dic"}));
    EXPECT_FALSE(server.asked.contains(QStringLiteral("us.zip")));
    EXPECT_EQ(page->RowState(rowEnGB), dsNotInstalled);
    EXPECT_EQ(page->RowState(rowEnUS), dsNotInstalled);
    EXPECT_FALSE(downloadBtn->isEnabled());
}

// OK opens the checked dictionaries, closes the others and stores the closed ones.
TEST_F(DictionariesPageTest, OkOpensAndClosesDictionaries)
{
    installPair(dictFolder, QStringLiteral("en-AU"));
    installPair(dictFolder, QStringLiteral("en_GB"));
    Settings::Options.SpellNotActiveDict = QStringLiteral("en_GB");
    openPage();
    ASSERT_EQ(installedItems(), DictionaryDisplayName(QStringLiteral("en-AU")) + QStringLiteral("+,") +
                                    DictionaryDisplayName(QStringLiteral("en_GB")) + u'-');
    installed->item(0)->setCheckState(Qt::Unchecked);
    installed->item(1)->setCheckState(Qt::Checked);
    EXPECT_EQ(changes, 2);
    TDictionaries &dicts = SpellChecker()->GetDictionaries();
    // Nothing changes before OK.
    EXPECT_TRUE(dicts.Get(dicts.IndexOfName(QStringLiteral("en-AU")))->IsLoaded());
    page->AfterApply();
    EXPECT_FALSE(dicts.Get(dicts.IndexOfName(QStringLiteral("en-AU")))->IsLoaded());
    EXPECT_TRUE(dicts.Get(dicts.IndexOfName(QStringLiteral("en_GB")))->IsLoaded());
    EXPECT_EQ(Settings::Options.SpellNotActiveDict, QStringLiteral("en-AU"));
}
