// Words per second of TSpell::CheckWord over the wamerican list and a copy with two letters of
// every word swapped, beside `hunspell -l` on the same two files with the same dictionary, in one
// run. Loading the dictionary is counted on both sides.

#include "ui/richtext/spelling/spell.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// Measures how fast words are checked, against the hunspell command given the same words and
// dictionary. The word list and a damaged copy are held in memory for TSpell and written to two
// files for hunspell. Both sides count the words they reject, so the printed numbers show whether
// they agree. A shorter test first times opening single dictionaries from this folder.
const QString SystemFolder = QStringLiteral("/usr/share/hunspell/");

// An unreadable file gives an empty list, which main treats like a missing package.
QStringList readWords(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Ends with a newline so the last word is a full line like the others. A failed open or write
// returns false.
bool writeWords(const QString &path, const QStringList &words)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write((words.join(u'\n') + u'\n').toUtf8()) > 0;
}

// Time to the first verdict of a freshly opened dictionary, or "n/a" when it is not installed.
QString firstVerdict(const QString &name)
{
    if (!QFile::exists(SystemFolder + name + QStringLiteral(".dic")))
        return name + QStringLiteral(" n/a");
    QElapsedTimer t;
    t.start();
    TDictionaries ds;
    ds.Folder = SystemFolder;
    TDictionary *d = ds.AddDictionary(name);
    d->Load();
    // The word is the same for every language: only the time to an answer matters, so the verdict
    // is ignored.
    d->IsCorrect(QStringLiteral("house"));
    return name + QStringLiteral(" %1 ms").arg(t.nsecsElapsed() / 1e6, 0, 'f', 1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList words = readWords(QStringLiteral("/usr/share/dict/american-english"));
    if (words.isEmpty() || !QFile::exists(SystemFolder + QStringLiteral("en_US.dic"))) {
        std::fprintf(stderr, "needs wamerican and hunspell-en-us\n");
        return 1;
    }
    // The two middle letters change places: "house" becomes "huose" and "word" becomes "wrod".
    // Words under four letters stay as they are, and so does one with equal middle letters, such
    // as "book", so the copy still holds correct words.
    QStringList swapped = words;
    for (QString &w : swapped)
        if (w.size() >= 4)
            std::swap(w[w.size() / 2 - 1], w[w.size() / 2]);

    QTemporaryDir dir;
    const QString dict = dir.path() + QStringLiteral("/Dict/");
    QDir().mkpath(dict);
    QDir().mkpath(dir.path() + QStringLiteral("/none"));
    // Links bring just the en_US pair into the folder, and both programs are given that same pair.
    for (const char *ext : {".aff", ".dic"})
        QFile::link(SystemFolder + QStringLiteral("en_US") + QLatin1String(ext),
                    dict + QStringLiteral("en_US") + QLatin1String(ext));
    const QString fileA = dir.path() + QStringLiteral("/words.txt");
    const QString fileB = dir.path() + QStringLiteral("/swapped.txt");
    if (!writeWords(fileA, words) || !writeWords(fileB, swapped))
        return 1;
    // Points at the empty directory made above, so no dictionaries are found through this setting.
    SystemDictFolder = dir.path() + QStringLiteral("/none/");

    // C++ does not fix the order in which these arguments are evaluated; that does no harm, as
    // each call opens a dictionary set of its own.
    std::printf("first verdict: %s, %s, %s\n", qPrintable(firstVerdict(QStringLiteral("en_US"))),
                qPrintable(firstVerdict(QStringLiteral("de_DE"))),
                qPrintable(firstVerdict(QStringLiteral("ru_RU"))));

    const qsizetype total = words.size() + swapped.size();
    QElapsedTimer t;
    t.start();
    qsizetype wrong = 0;
    {
        // Built after the timer starts, and destroyed before it is read, so set-up and clean-up
        // count as well.
        TSpell spell(dict);
        // The cast gives both pointers one type; a braced list of a const and a non-const pointer
        // would not compile here.
        for (const QStringList *list : {&words, static_cast<const QStringList *>(&swapped)})
            for (const QString &w : *list)
                wrong += spell.CheckWord(w) ? 0 : 1;
    }
    const double ours = total / (t.nsecsElapsed() / 1e9);

    QProcess p;
    // Restarted before the process starts, so its launch and dictionary loading are in the peer's
    // time.
    t.restart();
    p.start(QStringLiteral("hunspell"),
            {QStringLiteral("-d"), dict + QStringLiteral("en_US"), QStringLiteral("-i"),
             QStringLiteral("utf-8"), QStringLiteral("-l"), fileA, fileB});
    // Neither wait has a time limit; false here means the command could not be started or waited
    // for.
    if (!p.waitForStarted(-1) || !p.waitForFinished(-1)) {
        std::fprintf(stderr, "the hunspell command did not run\n");
        return 1;
    }
    // With -l hunspell prints each rejected word on its own line, so newlines count the misspelt
    // words. The output is read before the time is taken.
    const qsizetype peerWrong = p.readAllStandardOutput().count('\n');
    const double peer = total / (t.nsecsElapsed() / 1e9);

    std::printf("words: %lld, misspelt: ours %lld, hunspell %lld\n", qlonglong(total), qlonglong(wrong),
                qlonglong(peerWrong));
    // A ratio above 1 means TSpell got through more words per second.
    std::printf("spell: ours %.0f words/s, hunspell %.0f words/s, ratio %.2f\n", ours, peer, ours / peer);
    return 0;
}
