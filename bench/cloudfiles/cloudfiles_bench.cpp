// qrvl_bench_cloudfiles [notes]: notes with one RTF page each (5,000 by default) synced up by a cloud
// profile of a self-hosted server to the private Apache of tests/servers/dav_peers.py --cloud, then
// down into a fresh database by a profile of the same account, then that profile once more with
// nothing changed. Beside it, in the same run against a second share of the same Apache, rclone
// syncs the same pages as files, two transfers at a time as our run's page transfers go: up from a
// folder, down into an empty one, once more with no change. Every page and file that came down is
// compared with what went up. The last line compares the first sync up.

#include "bench/common/bench_cloud_run.h"
#include "bench/common/bench_database.h"

#include "app/core/exception.h"
#include "db/database.h"
#include "items/core/sync_info.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "ui/richtext/document/rv_document.h"
#include "ui/richtext/document/rv_rtf.h"

#include "tests/common/peer_process.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

const char *const cfbUser = "bench-user";
const char *const cfbPassword = "Cl0ud;files-b3nch";
// Both sides move two files at a time.
constexpr int cfbTransfers = 2;
// Each tree root leads this many notes (itself and its children).
constexpr int cfbNotesPerRoot = 100;

double cfbSeconds(const QElapsedTimer &timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

// A page as people write them: a heading, paragraphs in two fonts and colours, a list; about 2 KB,
// different for every note. Text is its plain text, which the editor stores beside it.
struct TPage
{
    QByteArray Rtf;
    QString Text;
};

TPage cfbPage(int note)
{
    static const char *const words[] = {"meeting", "budget", "draft",  "review", "garden", "invoice",
                                        "travel",  "client", "recipe", "backup", "letter", "schedule"};
    auto word = [&](int i) { return QByteArray(words[(note * 7 + i * 5) % 12]); };
    TPage page;
    QByteArray text;
    page.Rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\froman Times New "
               "Roman;}}{\\colortbl;\\red0\\green0\\blue0;\\red31\\green78\\blue121;\\red192\\green0\\blue0;}"
               "\\viewkind4\\uc1\\pard\\sa120\\f0\\fs32\\cf2\\b ";
    const QByteArray title = "Note " + QByteArray::number(note) + " - " + word(0);
    page.Rtf += title + "\\b0\\par\n";
    text += title + '\n';
    for (int p = 0; p < 4; ++p) {
        page.Rtf += "\\pard\\sa120\\f1\\fs22\\cf1 ";
        for (int s = 0; s < 6; ++s) {
            const QByteArray item =
                "The " + word(p * 6 + s) + " for item " + QByteArray::number(note * 31 + p * 6 + s);
            page.Rtf += item + (s == 2 ? " is \\i not\\i0  settled" : " goes ahead") + ", as \\b " +
                        word(p + s) + "\\b0  asks. ";
            text += item + (s == 2 ? " is not settled" : " goes ahead") + ", as " + word(p + s) + " asks. ";
        }
        page.Rtf += "\\par\n";
        text += '\n';
    }
    for (int l = 0; l < 5; ++l) {
        const QByteArray entry =
            word(l + 3) + " " + QByteArray::number(l + 1) + " of " + QByteArray::number(note);
        page.Rtf += "\\pard\\fi-360\\li720\\sa60\\f0\\fs20\\cf3 \\'95\\tab " + entry + "\\par\n";
        text += "\xe2\x80\xa2\t" + entry + '\n';
    }
    page.Rtf += "}";
    page.Text = QString::fromUtf8(text);
    return page;
}

// The notes, in trees of cfbNotesPerRoot: the roots first (stored, so their children can name
// them), then their children.
void cfbFill(TDB &db, int count)
{
    TNoteList roots(&db, false), children(&db, false);
    for (const bool root : {true, false}) {
        TNoteList &list = root ? roots : children;
        for (int n = 0; n < count; ++n) {
            if ((n % cfbNotesPerRoot == 0) != root)
                continue;
            TNote *note = list.AddNew();
            if (!root) {
                note->SetidTree(roots.Items(n / cfbNotesPerRoot)->idTree());
                note->SetidParent(roots.Items(n / cfbNotesPerRoot)->idItem());
            }
            note->SetTitle(QStringLiteral("Note %1").arg(n));
            TNoteTab *page = note->Tabs().AddNew();
            page->SetName(QStringLiteral("Page"));
            const TPage made = cfbPage(n);
            page->SetText(made.Text);
            page->SetFormatedText(made.Rtf);
        }
        db.StartTransaction(1);
        list.Store(true);
        db.CommitTransaction(1);
    }
}

qint32 cfbProfile(TDB &db, const QString &url)
{
    return BenchCloudProfile(db, QStringLiteral("Bench cloud"), url, QString::fromLatin1(cfbUser),
                             QString::fromLatin1(cfbPassword), {itNote});
}

int cfbCount(TDB &db, const QString &sql)
{
    return db.ReadFieldAsInteger(sql);
}

// Every page that came down holds the text that went up (compared as plain text: the server keeps
// the pages as HTML, so the RTF that comes down is written anew).
void cfbRequirePages(TDB &db, int count)
{
    const int notes = cfbCount(db, QStringLiteral("select count(*) from Notes where Status<>3"));
    const int pages = cfbCount(db, QStringLiteral("select count(*) from NoteTabs where Status<>3"));
    if (notes != count || pages != count)
        throw Exception(
            QStringLiteral("%1 notes and %2 pages came down instead of %3").arg(notes).arg(pages).arg(count));
    TNoteList list(&db, false);
    list.LoadAccount(1);
    list.LoadTabs(true);
    int checked = 0;
    for (int i = 0; i < list.Count(); ++i) {
        TNote *note = list.Items(i);
        const int n = note->Title().mid(5).toInt();
        if (note->Tabs().Count() != 1)
            throw Exception(QStringLiteral("note %1 has %2 pages").arg(n).arg(note->Tabs().Count()));
        // The rich text read back, line by line: how a list's bullet comes back is the converter's
        // choice.
        TRVDocument document;
        LoadRTFFromStream(document, note->Tabs().Items(0)->FormatedText());
        const QString text = document.SaveText().simplified();
        bool whole = true;
        for (QString line : cfbPage(n).Text.split(u'\n', Qt::SkipEmptyParts)) {
            line.remove(QChar(0x2022));
            whole = whole && text.contains(line.simplified());
        }
        if (!whole)
            throw Exception(
                QStringLiteral("the page of note %1 came down as: %2").arg(n).arg(text.left(200)));
        ++checked;
    }
    if (checked != count)
        throw Exception(QStringLiteral("%1 notes of %2 were read back").arg(checked).arg(count));
}

// rclone against the second share, its configuration in the environment only.
class TRclone
{
public:
    TRclone(const QString &url, const QString &work) : m_work(work)
    {
        m_env = QProcessEnvironment::systemEnvironment();
        m_env.insert(QStringLiteral("RCLONE_CONFIG"), work + QStringLiteral("/rclone.conf"));
        m_env.insert(QStringLiteral("RCLONE_CONFIG_PEER_TYPE"), QStringLiteral("webdav"));
        m_env.insert(QStringLiteral("RCLONE_CONFIG_PEER_URL"), url);
        m_env.insert(QStringLiteral("RCLONE_CONFIG_PEER_VENDOR"), QStringLiteral("other"));
        m_env.insert(QStringLiteral("RCLONE_CONFIG_PEER_USER"), QString::fromLatin1(cfbUser));
        m_env.insert(
            QStringLiteral("RCLONE_CONFIG_PEER_PASS"),
            QString::fromUtf8(run({QStringLiteral("obscure"), QString::fromLatin1(cfbPassword)})).trimmed());
    }
    // Seconds of one sync from From to To.
    double Sync(const QString &from, const QString &to)
    {
        QElapsedTimer timer;
        timer.start();
        run({QStringLiteral("sync"), from, to, QStringLiteral("--transfers"), QString::number(cfbTransfers),
             QStringLiteral("--checkers"), QString::number(cfbTransfers)});
        return cfbSeconds(timer);
    }

private:
    QByteArray run(const QStringList &arguments)
    {
        QProcess rclone;
        rclone.setProcessEnvironment(m_env);
        rclone.setWorkingDirectory(m_work);
        rclone.start(QStringLiteral("rclone"), arguments);
        if (!rclone.waitForFinished(-1) || rclone.exitStatus() != QProcess::NormalExit ||
            rclone.exitCode() != 0)
            throw Exception(
                QStringLiteral("rclone %1 failed: %2")
                    .arg(arguments.join(u' '), QString::fromLocal8Bit(rclone.readAllStandardError())));
        return rclone.readAllStandardOutput();
    }

    QString m_work;
    QProcessEnvironment m_env;
};

void cfbWrite(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw Exception(QStringLiteral("cannot write ") + path);
}

// Every file of Sent is in Back with the same bytes, and Back has no other.
void cfbRequireSameFolder(const QString &sent, const QString &back)
{
    const QStringList names = QDir(sent).entryList(QDir::Files);
    const QStringList backNames = QDir(back).entryList(QDir::Files);
    if (names != backNames)
        throw Exception(
            QStringLiteral("%1 files came down instead of %2").arg(backNames.size()).arg(names.size()));
    for (const QString &name : names) {
        QFile a(sent + u'/' + name), b(back + u'/' + name);
        if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.readAll() != b.readAll())
            throw Exception(QStringLiteral("%1 came down with other bytes").arg(name));
    }
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir folder(QStringLiteral("/tmp/qrvl-bench-cloudfiles-XXXXXX"));
    PrepareWindowProcess(folder.filePath(QStringLiteral("home")));
    QGuiApplication app(argc, argv);
    UseEnglishTexts();
    const int count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5000;
    try {
        // Run as root, Apache serves as www-data, which must pass through every folder above its
        // files.
        QFile::setPermissions(folder.path(), QFile::permissions(folder.path()) | QFileDevice::ExeOther);
        TPeerProcess peer(SystemPython(), {QStringLiteral(QRVL_SOURCE_DIR "/tests/servers/dav_peers.py"),
                                           QStringLiteral("--cloud"), folder.filePath(QStringLiteral("dav")),
                                           QString::fromLatin1(cfbUser), QString::fromLatin1(cfbPassword),
                                           QStringLiteral("--lifetime=7200")});
        if (!peer.Started())
            throw Exception(QStringLiteral("the Apache peer did not start: ") + peer.Errors());
        const QString server =
            QStringLiteral("http://127.0.0.1:%1/").arg(peer.Port(QStringLiteral("apache")));

        TBenchDatabase up;
        QElapsedTimer made;
        made.start();
        cfbFill(up.DB(), count);
        std::printf("notes: %d with one RTF page each, in trees of %d, made in %.1f s\n", count,
                    cfbNotesPerRoot, cfbSeconds(made));

        // The same pages as RTF files, one a note.
        const QString work = folder.filePath(QStringLiteral("rclone"));
        const QString source = work + QStringLiteral("/pages");
        const QString back = work + QStringLiteral("/back");
        QDir().mkpath(source);
        QDir().mkpath(back);
        for (int n = 0; n < count; ++n)
            cfbWrite(QStringLiteral("%1/%2.rtf").arg(source).arg(n), cfbPage(n).Rtf);
        TRclone rclone(server + QStringLiteral("second/"), work);
        const QString remote = QStringLiteral("peer:Notes");
        const double rcloneUp = rclone.Sync(source, remote);
        const double rcloneDown = rclone.Sync(remote, back);
        cfbRequireSameFolder(source, back);
        const double rcloneAgain = rclone.Sync(source, remote);
        std::printf("rclone: up %.2f s, down %.2f s, no change %.2f s\n", rcloneUp, rcloneDown, rcloneAgain);

        const double oursUp = BenchCloudRun(up.DB(), cfbProfile(up.DB(), server), "sync up");
        const int onServer = QDir(folder.filePath(QStringLiteral("dav/data/cloud/Quorvantelix/Notes")))
                                 .entryList(QDir::Files)
                                 .size();
        if (onServer != count)
            throw Exception(QStringLiteral("%1 page files went up instead of %2").arg(onServer).arg(count));
        TBenchDatabase down;
        const qint32 downProfile = cfbProfile(down.DB(), server);
        const double oursDown = BenchCloudRun(down.DB(), downProfile, "sync down");
        cfbRequirePages(down.DB(), count);
        const double oursAgain = BenchCloudRun(down.DB(), downProfile, "sync with no change");
        cfbRequirePages(down.DB(), count);
        std::printf("ours: up %.2f s, down %.2f s, no change %.2f s\n", oursUp, oursDown, oursAgain);

        const double oursRate = count / oursUp;
        const double rcloneRate = count / rcloneUp;
        std::printf("cloudfiles: ours %.0f items/s, rclone %.0f files/s, ratio %.2f\n", oursRate, rcloneRate,
                    oursRate / rcloneRate);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_cloudfiles: %s\n", e.what());
        return 1;
    }
    return 0;
}
