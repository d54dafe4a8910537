// How fast the passwords window's entry list follows a search typed key by key (see README.md):
// 20,000 entries in a new database, the window open in its table layout with its background load
// merged, and one word typed into its search box a character at a time, each key with the list's
// rebuild and the frame painted after it; beside grep -F -i -c counting each typed prefix in the
// same entries exported as one line each, a process per key as a search over a file would run.
// Usage: qrvl_bench_passlist [rounds] (default 10).

#include "bench/common/bench_times.h"
#include "bench/common/window_bench.h"

#include "modules/passwords/passwords_form.h"

#include "app/start/settings.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/modules/pass_entries.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_load_threads.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

namespace {

const int entryCount = 20000;

// The word typed. Its first letter stands in every entry (the web addresses), "mai" and "mail" in
// the mail services, many user names and some notes, "mailb" to "mailbox" in two services, the
// whole word in the web address of one of them only. Letters only: the window also searches the
// entries' created and changed times, whose short date texts hold digits and separators, and the
// exported lines do not carry them.
const QString typedWord = QStringLiteral("mailboxpro");

constexpr qint32 titleField = 801, userNameField = 802, passwordField = 803, urlField = 805, notesField = 899;

struct TService
{
    const char *Name;
    const char *Domain;
    int Weight;
};

const TService services[] = {
    {"Mailbox", "mailbox.example", 4},
    {"Mailbox Pro", "mailboxpro.example", 1},
    {"Webmail", "webmail.example", 5},
    {"Mailbridge", "mailbridge.example", 2},
    {"Northbank", "northbank.example", 6},
    {"Harbour Credit Union", "harbourcu.example", 3},
    {"Cloudlocker", "cloudlocker.example", 5},
    {"Photoshelf", "photoshelf.example", 3},
    {"Trailmaps", "trailmaps.example", 2},
    {"Marketstall", "marketstall.example", 3},
    {"Chatterbox", "chatterbox.example", 4},
    {"Streamhouse", "streamhouse.example", 4},
    {"Tunebox", "tunebox.example", 3},
    {"Railpass", "railpass.example", 2},
    {"Skyfare Airlines", "skyfare.example", 2},
    {"City Library", "citylibrary.example", 2},
    {"Power & Gas", "powergas.example", 2},
    {"Tax Office", "taxoffice.example", 1},
    {"Health Portal", "healthportal.example", 2},
    {"Codeforge", "codeforge.example", 3},
    {"Team Wiki", "wiki.intranet.example", 2},
    {"VPN Gateway", "vpn.corp.example", 2},
    {"Payroll", "payroll.corp.example", 1},
    {"Home NAS", "nas.home.example", 1},
};

const char *const titleSuffixes[] = {"",  "", "", "", " (work)", " (home)", " 2", " backup", " old account",
                                     " #"};
const char *const firstNames[] = {"anna", "ben",   "clara",  "david", "emma",  "felix", "grace",
                                  "hugo", "iris",  "jonas",  "karin", "leo",   "maria", "nils",
                                  "olga", "paul",  "ruth",   "sven",  "tomas", "vera",  "yusuf",
                                  "zoe",  "renée", "jürgen", "søren", "chloé"};
const char *const lastNames[] = {"keller",   "novak",  "garcia",  "okafor", "lindqvist",
                                 "tanaka",   "rossi",  "berg",    "walsh",  "dubois",
                                 "kowalski", "haddad", "ivanova", "moreau", "schmidt"};
const char *const mailProviders[] = {"mailhub.example", "postbox.example", "inbox.example",
                                     "letterkit.example"};
const char *const urlHosts[] = {"", "www.", "login.", "accounts.", "my."};
const char *const urlPaths[] = {"", "/", "/login", "/signin", "/account/security"};
const char *const notePhrases[] = {"Recovery codes printed and filed in the blue folder",
                                   "Shared with the family",
                                   "Security question: name of the first school",
                                   "Two-factor codes on the old phone",
                                   "Renew the card before the end of the year",
                                   "Customer number on the last invoice",
                                   "Changed after the breach notice",
                                   "Ask Vera before changing",
                                   "Backup e-mail is the work address",
                                   "Monthly plan, billed on the third",
                                   "Main account",
                                   "Used for the router at the cabin"};
const char passwordCharacters[] = "abcdefghijkmnopqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789!#$%&*+-=?@_";

[[noreturn]] void fail(const QString &What)
{
    std::fprintf(stderr, "passlist: %s\n", qPrintable(What));
    std::exit(1);
}

// A fixed seed: every run stores and exports the same corpus.
class TCorpusRandom
{
public:
    int below(int Count)
    {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return int((m_state >> 33) % quint64(Count));
    }
    template <size_t N> const char *pick(const char *const (&Texts)[N]) { return Texts[below(int(N))]; }

private:
    quint64 m_state = 20261221;
};

struct TEntryTexts
{
    QString Title, UserName, Password, URL, Notes;
};

TEntryTexts makeEntry(TCorpusRandom &Random)
{
    static const int totalWeight = [] {
        int sum = 0;
        for (const TService &service : services)
            sum += service.Weight;
        return sum;
    }();
    int ticket = Random.below(totalWeight);
    const TService *service = services;
    while (ticket >= service->Weight)
        ticket -= (service++)->Weight;

    TEntryTexts entry;
    entry.Title = QString::fromUtf8(service->Name) + QString::fromUtf8(Random.pick(titleSuffixes));
    if (entry.Title.endsWith(u'#'))
        entry.Title += QString::number(1000 + Random.below(9000));

    const QString first = QString::fromUtf8(Random.pick(firstNames));
    const QString last = QString::fromUtf8(Random.pick(lastNames));
    switch (Random.below(4)) {
    case 0:
    case 1:
        entry.UserName = first + u'.' + last + u'@' + QString::fromUtf8(Random.pick(mailProviders));
        break;
    case 2:
        entry.UserName = first + QString::number(Random.below(100));
        break;
    default:
        entry.UserName = first + u'_' + last;
        break;
    }

    const int length = 12 + Random.below(9);
    for (int i = 0; i < length; ++i)
        entry.Password += QLatin1Char(passwordCharacters[Random.below(int(sizeof passwordCharacters) - 1)]);

    entry.URL = QStringLiteral("https://") + QString::fromUtf8(Random.pick(urlHosts)) +
                QString::fromUtf8(service->Domain) + QString::fromUtf8(Random.pick(urlPaths));

    // Two in five entries have no notes; a few have two phrases.
    const int notes = Random.below(10);
    if (notes >= 4)
        entry.Notes = QString::fromUtf8(Random.pick(notePhrases));
    if (notes == 9)
        entry.Notes += QStringLiteral(". ") + QString::fromUtf8(Random.pick(notePhrases));
    return entry;
}

// Stores the corpus in one transaction and writes each entry's searched texts to Export as one
// line, the fields apart by a tab so that no typed word (it has none) matches across two of them.
void makeCorpus(TDB &Db, const QString &Export)
{
    TCorpusRandom random;
    TPassEntryList list(&Db, false);
    QByteArray lines;
    for (int i = 0; i < entryCount; ++i) {
        const TEntryTexts texts = makeEntry(random);
        TPassEntry *entry = list.AddNew();
        entry->SetFieldByID(titleField, texts.Title);
        entry->SetFieldByID(userNameField, texts.UserName);
        entry->SetFieldByID(passwordField, texts.Password);
        entry->SetFieldByID(urlField, texts.URL);
        entry->SetFieldByID(notesField, texts.Notes);
        // The password is masked: the window never searches it, so the line leaves it out.
        lines +=
            (texts.Title + u'\t' + texts.UserName + u'\t' + texts.URL + u'\t' + texts.Notes + u'\n').toUtf8();
    }
    list.Store(false);
    QFile file(Export);
    if (!file.open(QIODevice::WriteOnly) || file.write(lines) != lines.size())
        fail(QStringLiteral("cannot write %1").arg(Export));
}

// One round: the seconds of each typed key and the entries listed after it.
struct TKeys
{
    std::vector<double> Seconds;
    std::vector<int> Counts;
    double Total() const { return std::accumulate(Seconds.begin(), Seconds.end(), 0.0); }
};

// The word typed into the search box key by key; each key counts until the list is rebuilt, its
// frame painted and the events the key posted handled. The box is emptied after the round.
TKeys typeWord(TPasswordsForm &Form)
{
    TKeys keys;
    for (int length = 1; length <= typedWord.size(); ++length) {
        const QString typed = typedWord.left(length);
        keys.Seconds.push_back(SecondsOf([&] {
            Form.FindCB->setText(typed);
            Form.PassEntriesVT->viewport()->repaint();
            QCoreApplication::processEvents();
        }));
        keys.Counts.push_back(Form.EntryCount());
    }
    Form.FindCB->clear();
    QCoreApplication::processEvents();
    if (Form.EntryCount() != entryCount)
        fail(QStringLiteral("the emptied search box lists %1 of %2 entries")
                 .arg(Form.EntryCount())
                 .arg(entryCount));
    return keys;
}

// The locale grep runs under: the program's, which the application took from the environment.
// Ends the run when grep is missing.
QString grepLocale()
{
    if (QStandardPaths::findExecutable(QStringLiteral("grep")).isEmpty())
        fail(QStringLiteral("grep is not installed"));
    return QString::fromLocal8Bit(std::setlocale(LC_CTYPE, nullptr));
}

// grep counting the lines that hold each typed prefix, a process per key, under the program's
// locale; each key counts from the process's start to its end.
TKeys grepWord(const QString &Export, const QString &Locale)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), Locale);
    TKeys keys;
    for (int length = 1; length <= typedWord.size(); ++length) {
        const QString typed = typedWord.left(length);
        QProcess grep;
        grep.setProcessEnvironment(env);
        keys.Seconds.push_back(SecondsOf([&] {
            grep.start(QStringLiteral("grep"),
                       {QStringLiteral("-F"), QStringLiteral("-i"), QStringLiteral("-c"), typed, Export});
            if (!grep.waitForFinished(60000) || grep.exitStatus() != QProcess::NormalExit)
                fail(QStringLiteral("grep did not run for \"%1\"").arg(typed));
        }));
        // grep -c ends with 1 when no line matched; that is still a count.
        bool read = false;
        const int count = grep.readAllStandardOutput().trimmed().toInt(&read);
        if ((grep.exitCode() != 0 && grep.exitCode() != 1) || !read)
            fail(QStringLiteral("grep failed for \"%1\": %2")
                     .arg(typed, QString::fromLocal8Bit(grep.readAllStandardError())));
        keys.Counts.push_back(count);
    }
    return keys;
}

std::vector<double> roundTotals(const std::vector<TKeys> &Rounds)
{
    std::vector<double> totals;
    for (const TKeys &round : Rounds)
        totals.push_back(round.Total());
    return totals;
}

// The median seconds of each key over the rounds.
QString keyMedians(const std::vector<TKeys> &Rounds)
{
    QStringList keys;
    for (size_t key = 0; key < size_t(typedWord.size()); ++key) {
        std::vector<double> times;
        for (const TKeys &round : Rounds)
            times.push_back(round.Seconds[key]);
        keys << QString::number(Median(times) * 1e3, 'f', 1);
    }
    return keys.join(QStringLiteral(" "));
}

} // namespace

int main(int argc, char **argv)
{
    TWindowBench bench(argc, argv);
    const int rounds = bench.Rounds();
    TDB &db = bench.DB();
    const QString locale = grepLocale();

    QTemporaryDir exportDir;
    const QString exported = exportDir.path() + QStringLiteral("/entries.txt");
    const double made = SecondsOf([&] { makeCorpus(db, exported); });
    std::printf(
        "database: %d password entries, made in %.1f s; page size %d, forced writes %s; exported to "
        "%lld bytes of lines; locale %s\n",
        db.ReadFieldAsInteger(QStringLiteral("select count(*) from PassEntryEditView where Status=0")), made,
        db.ReadFieldAsInteger(QStringLiteral("select MON$PAGE_SIZE from MON$DATABASE")),
        db.ReadFieldAsInteger(QStringLiteral("select MON$FORCED_WRITES from MON$DATABASE")) ? "on" : "off",
        static_cast<long long>(QFile(exported).size()), qPrintable(locale));

    // The table layout, as the main window opens the module.
    ResetSettings();
    Settings::Passwords.VerticalSplit = false;
    Settings::Passwords.VertEntryMode = false;
    auto form = std::make_unique<TPasswordsForm>(&db);
    const double opened = SecondsOf([&] {
        if (!ShowLoaded(*form, [&] {
                return !ViewLoadPending(&form->Entries()) && form->EntryCount() == entryCount;
            }))
            fail(QStringLiteral("the window listed %1 of %2 entries after two minutes")
                     .arg(form->EntryCount())
                     .arg(entryCount));
    });
    if (form->CardMode())
        fail(QStringLiteral("the window shows cards, not the table"));
    std::printf("window opened with %d entries in %.0f ms (load and merge)\n", form->EntryCount(),
                opened * 1e3);

    // Rounds side by side, so that both tools meet the same load of the machine.
    std::vector<TKeys> ours, greps;
    for (int round = 0; round < rounds; ++round) {
        ours.push_back(typeWord(*form));
        greps.push_back(grepWord(exported, locale));
        for (size_t key = 0; key < size_t(typedWord.size()); ++key)
            if (ours.back().Counts[key] != greps.back().Counts[key])
                fail(QStringLiteral("round %1, \"%2\": the window lists %3 entries, grep counts %4 lines")
                         .arg(round + 1)
                         .arg(typedWord.left(int(key) + 1))
                         .arg(ours.back().Counts[key])
                         .arg(greps.back().Counts[key]));
        std::printf("round %d: ours %.1f ms for %lld keys, grep %.1f ms\n", round + 1,
                    ours.back().Total() * 1e3, static_cast<long long>(typedWord.size()),
                    greps.back().Total() * 1e3);
    }
    const std::vector<int> &counts = ours.front().Counts;
    // The word must narrow the list from nearly all entries to a few, else it measures other work.
    if (counts.front() < entryCount * 9 / 10 || counts.back() <= 0 || counts.back() > entryCount / 20)
        fail(QStringLiteral("typing \"%1\" lists %2 entries first and %3 last")
                 .arg(typedWord)
                 .arg(counts.front())
                 .arg(counts.back()));

    QStringList listed;
    for (size_t key = 0; key < counts.size(); ++key)
        listed << QStringLiteral("%1 %2").arg(typedWord.left(int(key) + 1)).arg(counts[key]);
    std::printf("entries listed after each key: %s\n", qPrintable(listed.join(QStringLiteral(", "))));
    std::printf("median ms per key, ours: %s\n", qPrintable(keyMedians(ours)));
    std::printf("median ms per key, grep: %s\n", qPrintable(keyMedians(greps)));

    const std::vector<double> oursTotals = roundTotals(ours), grepTotals = roundTotals(greps);
    std::printf("typing \"%s\" (%lld keys): ours median %.1f ms, best %.1f ms, first round %.1f ms (from the "
                "top of the list, the search texts made); grep median %.1f ms, best %.1f ms\n",
                qPrintable(typedWord), static_cast<long long>(typedWord.size()), Median(oursTotals) * 1e3,
                Best(oursTotals) * 1e3, oursTotals.front() * 1e3, Median(grepTotals) * 1e3,
                Best(grepTotals) * 1e3);

    form.reset();
    if (!LoadThreadsEnded())
        fail(QStringLiteral("a load thread did not end"));
    StopViewLoadThreads();
    TPasswordsForm::FreePasswordsUndoStack();

    const double oursRate = typedWord.size() / Median(oursTotals);
    const double grepRate = typedWord.size() / Median(grepTotals);
    std::printf("passlist: ours %.2f keystrokes/s, grep %.2f keystrokes/s, ratio %.2f\n", oursRate, grepRate,
                oursRate / grepRate);
    return 0;
}
