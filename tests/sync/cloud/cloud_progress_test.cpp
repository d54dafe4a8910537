// The progress text of a cloud run: what its workers' transfers report, summed over their sources,
// as the status window reads it from the run's status record.

#include "tests/sync/cloud/cloud_run_fixture.h"

#include "app/core/progress_status.h"
#include "items/modules/note_icons.h"
#include "sync/cloud/cloud_note_icons.h"
#include "sync/dav/webdav/wd_object.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

namespace {

// The expected text is spelled out here rather than read through LangText, so a changed language
// text or placeholder fails the tests too. A sum of 4 gives "Synchronized: 4 items", and
// runShowing picks out progress texts by the same first word.
QString cpgText(qint64 sum)
{
    return QStringLiteral("Synchronized: %1 items").arg(sum);
}

// A run whose profile has no password and no login dialog to ask: it opens its status record,
// shows its first step and ends at once, keeping the record.
class CloudProgressRun : public SchemaDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        SchemaDatabaseTest::SetUpTestSuite();
        InitLanguages(QStringLiteral(QRVL_SOURCE_DIR "/resources/languages"), 0x0409);
    }
    static void TearDownTestSuite() { ResetLanguages(); }
    // Leaves a finished thread object behind. The tests then call UpdateProgress on it directly,
    // with no transfer of its own mixing into the sums.
    void SetUp() override
    {
        SchemaDatabaseTest::SetUp();
        db = openAsSysdba(freshSchemaFile());
        TThreadParamList list(db.get());
        TThreadParam *p = list.AddNew();
        p->SetSyncType(stOwnCloud);
        p->SetName(QStringLiteral("Progress"));
        p->SetURL(QStringLiteral("http://127.0.0.1:9/"));
        p->SetItemTypes({itNote});
        // Stored before the thread is made, because the thread gets only the profile's id and the
        // database.
        p->Store(false);
        // Drops hooks set by other code, so the run has nobody to ask for the missing password.
        SyncPromptHooks() = {};
        thread = std::make_unique<TOwnCloudSyncThread>(p->idThreadParam(), *db, false);
        thread->Start();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return thread->Finished(); }, 60000));
        ASSERT_EQ(thread->StatusText(), QString());
        // Kept for the cases whose sum stays 0, where this text must still be showing.
        firstText = thread->StatusSnapshot().Text;
        ASSERT_EQ(firstText, LangText(6031));
    }
    void TearDown() override
    {
        // The thread was made on *db, so it has to go before the database is closed.
        thread.reset();
        db.reset();
        SchemaDatabaseTest::TearDown();
    }

    std::unique_ptr<TDB> db;
    std::unique_ptr<TOwnCloudSyncThread> thread;
    QString firstText;
};

// Two sources of another kind than a server file, and two server files.
int cpgSourceA, cpgSourceB;

// One call of UpdateProgress. For the sources that are no server file only the address matters, as
// the identity under which counts are kept; the int behind it is not read here.
struct TProgressCall
{
    // A server file (0 or 1) or one of the two other sources.
    std::variant<int, const int *> Source;
    qint64 Done, Total;
};

struct TProgressCase
{
    const char *Name;
    std::vector<TProgressCall> Calls;
    qint64 Sum;
};

// googletest finds this by argument-dependent lookup and prints the case's name in messages, where
// it would otherwise dump the struct's bytes.
void PrintTo(const TProgressCase &c, std::ostream *out)
{
    *out << c.Name;
}

class CloudProgressTable : public CloudProgressRun, public ::testing::WithParamInterface<TProgressCase>
{
};

TEST_P(CloudProgressTable, SumsTheSourcesIntoTheRunsStatusText)
{
    // Both objects live through the whole loop, so each address stands for one source throughout
    // the case. The pointer's type picks the overload: a TWDObject counts as one item, anything
    // else by its Done value.
    TWDObject files[2] = {TWDObject(QStringLiteral("/a.ico")), TWDObject(QStringLiteral("/b.ico"))};
    for (const TProgressCall &call : GetParam().Calls) {
        if (const int *file = std::get_if<int>(&call.Source))
            thread->UpdateProgress(&files[*file], call.Done, call.Total);
        else
            thread->UpdateProgress(std::get<const int *>(call.Source), call.Done, call.Total);
    }
    EXPECT_EQ(thread->ProgressDone(), GetParam().Sum);
    // With a sum of 0 the text of the run's first step must still stand, not "Synchronized: 0
    // items".
    EXPECT_EQ(thread->StatusSnapshot().Text.toStdString(),
              (GetParam().Sum > 0 ? cpgText(GetParam().Sum) : firstText).toStdString());
}

// In RetiredBatchIsNotFoundAgain the count falls from 7 to 2, so the first batch is closed at its
// total of 10. It then falls from 4 to 1, which closes the second at 5, and the third stands at 1:
// 16 in all. In ServerFilesAndOthers each file adds 1, even the one with 0 bytes done, and the
// other source adds 2.
INSTANTIATE_TEST_SUITE_P(
    Calls, CloudProgressTable,
    ::testing::Values(
        TProgressCase{"NewSource", {{&cpgSourceA, 3, 10}}, 3},
        TProgressCase{"SameSourceGrowing", {{&cpgSourceA, 3, 10}, {&cpgSourceA, 7, 10}}, 7},
        TProgressCase{"SameCountAgainStays", {{&cpgSourceA, 4, 10}, {&cpgSourceA, 4, 10}}, 4},
        TProgressCase{"TwoSourcesAdd", {{&cpgSourceA, 3, 10}, {&cpgSourceB, 5, 6}}, 8},
        // The old batch counts as done in full; the new one from its own start.
        TProgressCase{"NewBatchRetiresTheOld", {{&cpgSourceA, 7, 10}, {&cpgSourceA, 2, 5}}, 12},
        TProgressCase{"RetiredBatchIsNotFoundAgain",
                      {{&cpgSourceA, 7, 10}, {&cpgSourceA, 2, 5}, {&cpgSourceA, 4, 5}, {&cpgSourceA, 1, 3}},
                      10 + 5 + 1},
        TProgressCase{"ServerFileCountsOnce", {{0, 500, 2000}, {0, 1999, 2000}, {0, 2000, 2000}}, 1},
        TProgressCase{"ServerFilesAndOthers", {{0, 10, 20}, {1, 0, 20}, {&cpgSourceB, 2, 9}}, 4},
        TProgressCase{"SumZeroLeavesTheText", {{&cpgSourceA, 0, 10}, {&cpgSourceB, 0, 0}}, 0}),
    [](const ::testing::TestParamInfo<TProgressCase> &info) { return std::string(info.param.Name); });

TEST_F(CloudProgressRun, CountsFromManyThreadsAtOnceAreNotLost)
{
    // The files are reported at each multiple of 200 / 40 * 3 = 15 and at the last step, so 14
    // times in a batch and 42 times over three batches. Each may still add only 1.
    constexpr int threads = 8, batches = 3, steps = 200, files = 40;
    std::vector<int> sources(threads);
    std::vector<std::unique_ptr<TWDObject>> objects;
    for (int i = 0; i < threads * files; ++i)
        objects.push_back(std::make_unique<TWDObject>(QStringLiteral("/%1.ico").arg(i)));
    std::atomic<int> ready{0};
    std::vector<std::thread> running;
    for (int t = 0; t < threads; ++t)
        running.emplace_back([&, t] {
            // The threads spin until all eight have started, so that their calls really overlap.
            ++ready;
            while (ready < threads)
                std::this_thread::yield();
            for (int b = 0; b < batches; ++b)
                for (int d = 1; d <= steps; ++d) {
                    // Each thread reports a source of its own. Two threads sharing one would
                    // deliver counts out of order, and a falling count reads as a new batch.
                    thread->UpdateProgress(&sources[t], d, steps);
                    if (d % (steps / files * batches) == 0 || d == steps)
                        for (int f = 0; f < files; ++f)
                            thread->UpdateProgress(objects[t * files + f].get(), d, steps);
                }
        });
    for (std::thread &t : running)
        t.join();
    // 8 * (3 * 200 + 40) = 5120: three full batches and forty files from each thread.
    const qint64 expected = qint64(threads) * (batches * steps + files);
    EXPECT_EQ(thread->ProgressDone(), expected);
    // The text has to match the final sum too, so a thread holding an older sum must not write its
    // text last.
    EXPECT_EQ(thread->StatusSnapshot().Text.toStdString(), cpgText(expected).toStdString());
}

TEST_F(CloudProgressRun, AWorkersTransfersCountUntilTheRunStopsThenAreCancelled)
{
    TNoteIconsSyncThread worker(*thread);
    TWDObject first(QStringLiteral("/1.ico")), second(QStringLiteral("/2.ico"));
    // Starts as true, so the check below shows that the call itself clears it.
    bool cancel = true;
    worker.TransferProgress(first, 10, 100, cancel);
    EXPECT_FALSE(cancel);
    EXPECT_EQ(thread->ProgressDone(), 1);
    thread->StopEvent().SetEvent();
    // A second file is used because the first is already counted: reporting that one again would
    // leave the sum at 1 whether or not the call counted.
    worker.TransferProgress(second, 10, 100, cancel);
    EXPECT_TRUE(cancel) << "a stopped run cancels the transfer";
    EXPECT_EQ(thread->ProgressDone(), 1) << "a cancelled transfer is not counted";
}

// A whole run through the self-hosted server: the status text counts the icon files carried.
class CloudProgressServer : public CloudRunFixture
{
protected:
    void SetUp() override
    {
        CloudRunFixture::SetUp();
        NoteIconsReadOnly = false;
    }
    void TearDown() override
    {
        StatusbarTextHook = nullptr;
        NoteIconsReadOnly = true;
        CloudRunFixture::TearDown();
    }
    static void addIcon(TDB &db, const QByteArray &tail)
    {
        // The explicit length of 10 keeps the zero bytes; without it the array would end after
        // seven characters. The tail gives each icon different bytes.
        QByteArray picture("GIF89a\x10\x00\x10\x00", 10);
        TNoteIconList list(&db);
        list.LoadAll();
        list.AddNew()->SetIcon(picture + tail);
        list.Store(false);
    }
    static int customIcons(TDB &db)
    {
        TNoteIconList list(&db);
        list.LoadAll();
        int count = 0;
        for (int i = 0; i < list.Count(); ++i)
            count += list.Get(i)->idNoteIcon() >= FirstUserNoteIconID && !list.Get(i)->Icon().isEmpty();
        return count;
    }
    // The run's progress texts in the order the status window could read them: each is read
    // from the run's record the moment the run tells the status bar of a change.
    QStringList runShowing(TDB &db, qint32 profile, QString &failure)
    {
        std::unique_ptr<TBaseSynchrThread> run = NewCloudSyncThread(profile, db, false);
        TBaseSynchrThread *shown = run.get();
        std::mutex lock;
        QStringList texts;
        // Set before the run starts, so no text is missed. The lambda holds this function's locals
        // by reference and may be called from the run's thread, hence the lock around the list.
        StatusbarTextHook = [&](quintptr, const QString &, bool) {
            const QString text = shown->GetStatusText();
            std::lock_guard guard(lock);
            if (text.startsWith(QStringLiteral("Synchronized:")) && (texts.isEmpty() || texts.last() != text))
                texts << text;
        };
        run->Start();
        EXPECT_TRUE(qrvltest::waitUntil([&] { return run->Finished(); }, 60000));
        // Read before the reset below, which destroys the run.
        failure = run->StatusText();
        // The thread may still be telling the status bar of its end: the hook goes after it.
        run.reset();
        StatusbarTextHook = nullptr;
        return texts;
    }
};

TEST_F(CloudProgressServer, StatusTextEndsAtTheIconFilesCarried)
{
    const qint32 pa = addProfile(*a, stOwnCloud, sd2Way, true, true, {itNote});
    const qint32 pb = addProfile(*b, stOwnCloud, sd2Way, true, true, {itNote});
    for (const char *tail : {"red", "green", "blue", "amber"})
        addIcon(*a, tail);
    QString failure;
    QStringList texts = runShowing(*a, pa, failure);
    ASSERT_EQ(failure, QString());
    ASSERT_FALSE(texts.isEmpty()) << "the uploads were never shown";
    // Four icons end at 4 however many progress reports each upload makes, since a server file
    // counts once.
    EXPECT_EQ(texts.last().toStdString(), cpgText(4).toStdString()) << texts.join(u'|').toStdString();

    texts = runShowing(*b, pb, failure);
    ASSERT_EQ(failure, QString());
    // Makes sure the downloads really arrived before the run after this one is expected to carry
    // nothing.
    ASSERT_EQ(customIcons(*b), 4);
    ASSERT_FALSE(texts.isEmpty()) << "the downloads were never shown";
    EXPECT_EQ(texts.last().toStdString(), cpgText(4).toStdString()) << texts.join(u'|').toStdString();

    // Nothing to carry: the count never shows.
    texts = runShowing(*b, pb, failure);
    ASSERT_EQ(failure, QString());
    EXPECT_TRUE(texts.isEmpty()) << texts.join(u'|').toStdString();
}

} // namespace
