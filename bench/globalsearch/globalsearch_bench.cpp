// qrvl_bench_globalsearch [messages [items]]: the global search's General page (case and whole word
// off, all modules) over 50,000 stored messages of the generated mail corpus and 50,000 events,
// to-dos, notes with pages, contacts and password entries, a word found nowhere else put into 1 % of
// them; beside grep -r -l -i -F of the same word over the same texts exported once as one file per
// item. Then the same on a database with a data password. The hit counts must agree.

#include "bench/common/bench_database.h"
#include "bench/common/mail_corpus.h"
#include "items/modules/contacts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "modules/crossviews/core/global_search.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>

namespace {

// Found nowhere in the corpus, the vocabulary or the generated passwords.
const QString searchedWord = QStringLiteral("zorvaquent");
// fill() holds at most one list of this many items at a time, so memory stays level whatever the
// counts given to main.
constexpr int batchSize = 1000;
// fill() divides Items by this number, multiplies the expected carriers by it, and main uses it as
// the lower limit for items. Another kind of item needs this number, a storeBatches call in fill()
// and an export in exportTexts() changed together, or the counts stop agreeing.
constexpr int modules = 5; // events, to-dos, notes, contacts, password entries

// Words are drawn by index, so adding, removing or reordering entries changes the texts that a
// given seed produces.
const char *const vocabulary[] = {
    "meeting", "garden",  "invoice", "river",   "budget",  "window", "coffee", "planet",  "ticket",
    "summer",  "harbour", "letter",  "market",  "bridge",  "pencil", "orange", "station", "doctor",
    "holiday", "kitchen", "report",  "concert", "village", "engine", "forest", "silver",  "number",
    "morning", "library", "printer", "bicycle", "museum",  "island", "winter", "castle",  "pepper",
    "lesson",  "rocket",  "velvet",  "account", "signal",  "meadow", "candle", "figure",  "journey",
    "monday",  "friday",  "project", "review",  "contract"};

// Ends the process at once, past the catch in main. Being noreturn, it lets callers use it in the
// middle of a check without a return value of their own.
[[noreturn]] void fail(const QString &Why)
{
    std::fprintf(stderr, "qrvl_bench_globalsearch: %s\n", qPrintable(Why));
    std::exit(1);
}

// Takes one draw from Random per word, so the texts depend on how many draws came before. A Count
// of 0 gives an empty string.
QString words(TMailCorpusRandom &Random, int Count)
{
    QStringList out;
    for (int i = 0; i < Count; ++i)
        out << QString::fromLatin1(vocabulary[Random.Below(int(std::size(vocabulary)))]);
    return out.join(u' ');
}

// Every hundredth item of each kind carries the word: in its title, its body or its tags, in one of
// four spellings (case folded by the search, a longer word holding it found without whole word).
bool planted(int Index)
{
    return Index % 100 == 37;
}
// Uses the hundreds of the index, since planted indexes all end in 37: 37 gives 0 (title), 137
// gives 1 (body), 237 gives 2 (tags), and 337 starts again at the title.
int plantedPlace(int Index)
{
    return (Index / 100) % 3;
}
// Cycles through four spellings while plantedPlace() cycles through three places, so each spelling
// meets each place within 1200 indexes. Index 137 gives "Zorvaquent" and index 337
// "rezorvaquents". Messages use the spelling alone, as their word goes into the subject.
QString plantedSpelling(int Index)
{
    switch ((Index / 100) % 4) {
    case 0:
        return searchedWord;
    case 1:
        return searchedWord.left(1).toUpper() + searchedWord.mid(1);
    case 2:
        return searchedWord.toUpper();
    default:
        return QStringLiteral("re") + searchedWord + u's';
    }
}

// The title, body and tags of one item of the seeded words, with the word where it was planted.
struct TItemTexts
{
    QString Title;
    QString Body;
    // Stays empty for the items that drew no tags, unless the word is planted here.
    QString Tags;
};

TItemTexts itemTexts(TMailCorpusRandom &Random, int Index)
{
    // The braces matter: they fix the evaluation from left to right, so the title takes its draws
    // before the body. As arguments of an ordinary call the order would be up to the compiler, and
    // so would the texts.
    TItemTexts texts{words(Random, 2 + Random.Below(4)), words(Random, 20 + Random.Below(60)), QString()};
    if (Random.Chance(15))
        texts.Tags = words(Random, 1) + QStringLiteral(", ") + words(Random, 1);
    // Planting draws nothing from Random, so the surrounding words are the same whether or not an
    // item carries the word.
    if (planted(Index)) {
        const QString word = plantedSpelling(Index);
        QString &place = plantedPlace(Index) == 0   ? texts.Title
                         : plantedPlace(Index) == 1 ? texts.Body
                                                    : texts.Tags;
        // Without the test for empty, a lone tag would begin with a space. Otherwise the word is
        // appended, which in a title makes it the last word; the contacts in fill() then find it
        // in the last name.
        place = place.isEmpty() ? word : place + u' ' + word;
    }
    return texts;
}

// Must run before the messages are stored: fill() gives each of them folder 10 and account 101,
// and exportTexts() reads them back from folder 10.
void prepareFolders(TDB &Db)
{
    Db.ExecSQLStrings(
        1,
        QStringLiteral("insert into MailAccountView (idAccount, Name, InboxFolder) values (101, 'A', 10);"
                       "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, "
                       "101, 'Inbox');"),
        false, false);
}

// Stores Count items a list of batchSize at a time; Make fills the new item of each index.
template <class TList, class TItem>
void storeBatches(const std::function<std::unique_ptr<TList>()> &NewList, int Count,
                  const std::function<void(TItem &, int)> &Make)
{
    // The last batch takes what is left: a Count of 2500 gives lists of 1000, 1000 and 500. A
    // Count of 0 makes no list at all.
    for (int first = 0; first < Count; first += batchSize) {
        std::unique_ptr<TList> list = NewList();
        // Make gets the index in the whole run, not the place within the batch; planted() and the
        // numbered names depend on that.
        for (int i = first; i < std::min(Count, first + batchSize); ++i)
            Make(*list->AddNew(), i);
        list->Store(false);
    }
}

// Fills the database; answers how many items carry the word.
int fill(TDB &Db, int Messages, int Items)
{
    prepareFolders(Db);
    int carriers = 0;
    // The fixed seed gives both databases the same messages. This is what lets the files exported
    // from the first one stand for the second as well.
    TMailCorpusRandom mailRandom(20261213);
    storeBatches<TMessageList, TMessage>(
        [&] { return std::make_unique<TMessageList>(&Db); }, Messages,
        [&](TMessage &Message, int I) {
            QByteArray source = GenerateMailMessage(mailRandom, I).Source;
            if (planted(I)) {
                // The leading line break ties the match to the start of a header line, so that a
                // header merely ending in "Subject: " is not taken.
                const qsizetype at = source.indexOf("\r\nSubject: ");
                if (at < 0)
                    fail(QStringLiteral("a corpus message without a subject"));
                // The 11 is the length of the searched text: two bytes of line break and nine of
                // "Subject: ". The word and a space thus land in front of the subject's own text.
                source.insert(at + 11, (plantedSpelling(I) + u' ').toUtf8());
                ++carriers;
            }
            Message.SetidFolder(10);
            Message.SetidAccount(101);
            Message.SetSourceText(source);
        });

    // Whole division: 12 items give 2 per module and 10 in all. benchDatabase() rounds its total
    // in the same way.
    const int perModule = Items / modules;
    // Counts the indexes below perModule that planted() accepts, without asking it. With 37 items
    // the highest index is 36 and (37 + 62) / 100 is 0; with 38 it is 1; with 10,000 it is 100. A
    // change to the rule in planted() needs a change here.
    carriers += modules * ((perModule + 62) / 100);
    // One generator serves all five modules in turn, so the order of the blocks below, and the
    // number of draws in each, decides the texts of the later ones.
    TMailCorpusRandom random(20261230);
    const qint32 calendar = EnsureDefaultCalendar(Db, 0, false);
    storeBatches<TTaskList, TTask>([&] { return std::make_unique<TTaskList>(&Db, false); }, perModule,
                                   [&](TTask &Event, int I) {
                                       const TItemTexts texts = itemTexts(random, I);
                                       Event.SetidCalendar(calendar);
                                       Event.SetTitle(texts.Title);
                                       Event.SetText(texts.Body);
                                       Event.SetTags(texts.Tags);
                                       // Times count in days: events start 14.4 minutes apart and
                                       // last 7.2, so none overlap, and 100 events fill one day.
                                       Event.SetStartTime(45000 + I * 0.01);
                                       Event.SetEndTime(45000 + I * 0.01 + 0.005);
                                   });

    // Works on the base class, so to-do lists and notebooks share it. The tree is stored before
    // its id is read, because the items made afterwards refer to that id.
    const auto newTree = [](TTreeInfoList &Trees, const QString &Name) {
        TTreeInfo *tree = Trees.AddNew();
        tree->SetName(Name);
        tree->SetidAccount(1);
        tree->Store(false);
        return qint32(tree->idTree());
    };
    TToDoListInfoList todoLists(&Db);
    const qint32 todoList = newTree(todoLists, QStringLiteral("Bench"));
    storeBatches<TToDoList, TToDo>([&] { return std::make_unique<TToDoList>(&Db, false); }, perModule,
                                   [&](TToDo &ToDo, int I) {
                                       const TItemTexts texts = itemTexts(random, I);
                                       ToDo.SetidList(todoList);
                                       ToDo.SetTitle(texts.Title);
                                       ToDo.SetText(texts.Body);
                                       ToDo.SetTags(texts.Tags);
                                   });

    TNoteTreeInfoList notebooks(&Db);
    const qint32 notebook = newTree(notebooks, QStringLiteral("Bench"));
    storeBatches<TNoteList, TNote>([&] { return std::make_unique<TNoteList>(&Db, false); }, perModule,
                                   [&](TNote &Note, int I) {
                                       const TItemTexts texts = itemTexts(random, I);
                                       Note.SetidTree(notebook);
                                       Note.SetTitle(texts.Title);
                                       Note.SetTags(texts.Tags);
                                       // The word, when in the body, lies on the second page.
                                       TNoteTab *first = Note.Tabs().AddNew();
                                       first->SetName(QStringLiteral("Page 1"));
                                       // These extra words are drawn after the item's own texts
                                       // and never hold the word. A search that read just the
                                       // first page would miss the notes with the word in the
                                       // body, and the counts would differ.
                                       first->SetText(words(random, 40));
                                       TNoteTab *second = Note.Tabs().AddNew();
                                       second->SetName(QStringLiteral("Page 2"));
                                       second->SetText(texts.Body);
                                   });

    storeBatches<TContactList, TContact>(
        [&] { return std::make_unique<TContactList>(&Db, false, false, false); }, perModule,
        [&](TContact &Contact, int I) {
            const TItemTexts texts = itemTexts(random, I);
            // A title has at least two words, so there is a first name and something left for the
            // last name. For index 37, "garden river zorvaquent" becomes "garden" and "river
            // zorvaquent 37".
            const QStringList name = texts.Title.split(u' ');
            Contact.SetFieldByID(ContactField::FirstName, name.first());
            Contact.SetFieldByID(ContactField::LastName,
                                 name.mid(1).join(u' ') + QStringLiteral(" %1").arg(I));
            Contact.SetFieldByID(ContactNotesFieldID, texts.Body);
            Contact.SetTags(texts.Tags);
        });

    storeBatches<TPassEntryList, TPassEntry>(
        [&] { return std::make_unique<TPassEntryList>(&Db, false); }, perModule,
        [&](TPassEntry &Entry, int I) {
            const TItemTexts texts = itemTexts(random, I);
            Entry.SetFieldByID(801, texts.Title);
            Entry.SetFieldByID(802, QStringLiteral("user%1").arg(I));
            // The index keeps each password distinct even when the random part repeats. Neither
            // this nor the user name and site around it can hold the word, so they cannot shift
            // the counts.
            Entry.SetFieldByID(803, QStringLiteral("pw-%1-%2").arg(random.Next() % 1000000).arg(I));
            Entry.SetFieldByID(805, QStringLiteral("https://site%1.example.org").arg(I % 500));
            Entry.SetFieldByID(899, texts.Body);
            Entry.SetTags(texts.Tags);
        });
    return carriers;
}

// Adds to Bytes instead of setting it, so one total runs through the whole export. A short write
// ends the run as a failed open does, since a cut file could lose the word.
void writeFile(const QString &Path, const QStringList &Lines, qint64 &Bytes)
{
    // The line break between the fields keeps the end of one and the start of the next from
    // reading as a single word.
    const QByteArray text = Lines.join(u'\n').toUtf8();
    QFile file(Path);
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        fail(QStringLiteral("cannot write ") + Path);
    Bytes += text.size();
}

// One file per item of what the search reads: the subject (for mail its address and subject
// fields), the tags and the body texts; masked values are not among them.
int exportTexts(TDB &Db, const QString &Folder, qint64 &Bytes)
{
    int files = 0;
    // Takes the common base class, so the five lists below go through the same code; each list is
    // loaded whole before its files are written.
    const auto exportList = [&](TQRVLItemList &List, const QString &Kind) {
        List.SetLoadPrivate(false);
        List.LoadAll();
        for (int i = 0; i < List.Count(); ++i) {
            TQRVLItem &item = *List.Get(i);
            // The kind in the name keeps items of different modules with the same id from
            // overwriting each other's file.
            writeFile(QStringLiteral("%1/%2-%3.txt").arg(Folder, Kind).arg(item.idItem()),
                      {item.Subject(), item.Tags(), SearchBodyText(item)}, Bytes);
            ++files;
        }
    };
    TTaskList events(&Db, false);
    exportList(events, QStringLiteral("event"));
    TToDoList todos(&Db, false);
    exportList(todos, QStringLiteral("todo"));
    TNoteList notes(&Db, false);
    exportList(notes, QStringLiteral("note"));
    TContactList contacts(&Db, false, false, false);
    exportList(contacts, QStringLiteral("contact"));
    TPassEntryList entries(&Db, false);
    exportList(entries, QStringLiteral("entry"));

    TMessageList messages(&Db);
    messages.LoadFromFolder(10, false);
    for (int i = 0; i < messages.Count(); ++i) {
        TMessage &m = *static_cast<TMessage *>(messages.Get(i));
        writeFile(QStringLiteral("%1/message-%2.txt").arg(Folder).arg(m.idItem()),
                  {m.FromFull(), m.RecipientFull(), m.Subject(), m.CC(), m.BCC(), m.Tags(), m.BodyText()},
                  Bytes);
        ++files;
    }
    return files;
}

struct TSearchTimes
{
    double Seconds = 0;
    // Negative until a step of the search has left a hit. A database too small to hold the word
    // keeps it at -1.
    double FirstResult = -1;
    int Hits = 0;
};

TSearchTimes runSearch(TDB &Db)
{
    GlobalSearchQuery query;
    query.Page = 0;
    query.SearchText = searchedWord;
    query.SearchIn = 0;
    query.MatchCase = false;
    query.WholeWord = false;
    query.Module = 0;
    TSearchTimes times;
    QElapsedTimer timer;
    // Started before the run is constructed, so its preparation counts towards both times.
    timer.start();
    TGlobalSearchRun run(Db, query);
    bool done = false;
    // RunSearch() does one step per call and answers true when it has finished. The hits are
    // looked at after each step, so the first-result time is the end of the step that brought the
    // first hit, not the moment of the hit itself.
    while (!done) {
        done = run.RunSearch();
        if (times.FirstResult < 0 && !run.Hits().empty())
            times.FirstResult = double(timer.nsecsElapsed()) / 1e9;
    }
    times.Seconds = double(timer.nsecsElapsed()) / 1e9;
    times.Hits = int(run.Hits().size());
    return times;
}

struct TGrepRun
{
    double Seconds = 0;
    int Files = 0;
};

// Starting the process is part of the measured time. With -l grep prints a file's name once
// however often the word occurs in it, so its lines compare directly with the search's hits.
TGrepRun runGrep(const QString &Folder)
{
    QProcess grep;
    QElapsedTimer timer;
    timer.start();
    grep.start(QStringLiteral("grep"), {QStringLiteral("-r"), QStringLiteral("-l"), QStringLiteral("-i"),
                                        QStringLiteral("-F"), searchedWord, Folder});
    // 1 is grep's "nothing found", an answer the counts then disagree on.
    if (!grep.waitForFinished(-1) || grep.exitStatus() != QProcess::NormalExit || grep.exitCode() > 1)
        fail(QStringLiteral("grep failed: ") + QString::fromUtf8(grep.readAllStandardError()));
    TGrepRun run;
    run.Seconds = double(timer.nsecsElapsed()) / 1e9;
    // The output ends in a line break, so the split leaves an empty last element: "a\nb\n" gives
    // "a", "b" and "". Counting the non-empty ones gives 2, and 0 for no output.
    const QList<QByteArray> lines = grep.readAllStandardOutput().split('\n');
    run.Files =
        int(std::count_if(lines.cbegin(), lines.cend(), [](const QByteArray &L) { return !L.isEmpty(); }));
    return run;
}

// Fills, searches and greps one database; prints its fill and first-result lines. The export is written
// once, from the first database. Answers the ratio's two sides in items per second.
std::pair<double, double> benchDatabase(TDB &Db, const char *Name, int Messages, int Items,
                                        const QString &Export, bool WriteExport)
{
    QElapsedTimer timer;
    timer.start();
    const int carriers = fill(Db, Messages, Items);
    // The items really stored, not those asked for: 50,000 messages and 12 items make 50,010.
    const int total = Messages + Items / modules * modules;
    std::printf("%s: filled with %d messages and %d other items (%d carry the word) in %.1f s\n", Name,
                Messages, total - Messages, carriers, double(timer.nsecsElapsed()) / 1e9);
    if (WriteExport) {
        timer.restart();
        qint64 bytes = 0;
        const int files = exportTexts(Db, Export, bytes);
        std::printf("export: %d files, %.1f MB in %.1f s\n", files, double(bytes) / 1048576.0,
                    double(timer.nsecsElapsed()) / 1e9);
        // Catches items lost between storing and loading before they could distort the comparison
        // of hits.
        if (files != total)
            fail(QStringLiteral("exported %1 files of %2 items").arg(files).arg(total));
    }
    const TSearchTimes ours = runSearch(Db);
    // grep in the same run, over the texts exported once.
    const TGrepRun grep = runGrep(Export);
    std::printf("%s: first result after %.1f ms, %d hits in %.2f s; grep %d files in %.2f s\n", Name,
                ours.FirstResult * 1e3, ours.Hits, ours.Seconds, grep.Files, grep.Seconds);
    // Two comparisons tie all three numbers together. The carriers come from fill() alone, so an
    // error shared by the search and the export still shows.
    if (ours.Hits != grep.Files || grep.Files != carriers) {
        std::fprintf(stderr,
                     "qrvl_bench_globalsearch: %s: the search found %d items, grep %d, %d carry the word\n",
                     Name, ours.Hits, grep.Files, carriers);
        std::exit(1);
    }
    // Both rates divide the same total, so their ratio is simply grep's seconds over the search's.
    return {total / ours.Seconds, total / grep.Seconds};
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int messages = argc > 1 ? std::max(0, std::atoi(argv[1])) : 50000;
    // At least one item of each kind is made. Text that is no number reads as 0 and so gives 5
    // items, or no messages for the first argument.
    const int items = argc > 2 ? std::max(modules, std::atoi(argv[2])) : 50000;
    try {
        TBenchDatabase plain; // first: it prepares the engine
        TBenchDatabase enciphered;
        // Set while the database is still empty, so that fill() stores everything with the
        // password in place.
        enciphered.DB().SetPassword("bench data password", 0);
        QTemporaryDir folder;
        const QString exportFolder = folder.path() + QStringLiteral("/texts");
        // writeFile() creates no folders, so this one has to exist before the export.
        QDir().mkpath(exportFolder);

        // Has to come before the second call, which writes no export and lets grep read the files
        // left by this one.
        const auto [oursPlain, grepPlain] =
            benchDatabase(plain.DB(), "plain", messages, items, exportFolder, true);
        std::printf("plain: ours %.0f items/s, grep %.0f items/s, ratio %.2f\n", oursPlain, grepPlain,
                    oursPlain / grepPlain);
        const auto [ours, grep] =
            benchDatabase(enciphered.DB(), "data password", messages, items, exportFolder, false);
        std::printf("globalsearch: ours %.0f items/s, grep %.0f items/s, ratio %.2f\n", ours, grep,
                    ours / grep);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "qrvl_bench_globalsearch: %s\n", e.what());
        return 1;
    }
    return 0;
}
