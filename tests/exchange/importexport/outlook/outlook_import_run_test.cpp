// Whole import runs from an in-memory store into a real database: kinds from every folder, the
// event date range, and runs that are cancelled or fail leaving nothing behind.
#include "exchange/importexport/outlook/outlook_import_run.h"
#include "tests/exchange/importexport/outlook/cancelling_window.h"
#include "tests/exchange/importexport/outlook/import_fixture.h"
#include "tests/exchange/importexport/outlook/memory_store.h"
#include "tests/exchange/importexport/outlook/stored_items.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/notes.h"
#include "items/modules/todo_lists.h"
#include "tests/common/test_support.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

namespace {

// The parts are local wall-clock time, converted to the UTC that a store holds. The range given to
// the import is made of local dates, so the edge cases below fall on the same side in whatever
// time zone the tests run.
QDateTime Utc(int y, int m, int d, int hh = 0, int mm = 0)
{
    return qrvl::DateTimeToQDateTime(qrvl::DateTimeFromParts(QDate(y, m, d), QTime(hh, mm))).toUTC();
}

std::shared_ptr<MemoryMessage> Item(const char *MessageClass, const QString &Subject)
{
    auto M = std::make_shared<MemoryMessage>();
    // The text serves as subject and body alike, because a note gets its title from the body and
    // the other kinds from the subject.
    M->Set(PR_MESSAGE_CLASS_W, TOutlookValue::Text(QLatin1String(MessageClass)))
        .Set(PR_SUBJECT_W, TOutlookValue::Text(Subject))
        .Set(PR_BODY_W, TOutlookValue::Text(Subject));
    return M;
}

std::shared_ptr<MemoryMessage> Event(const QString &Subject, const QDateTime &Start, const QDateTime &End)
{
    auto M = Item("IPM.Appointment", Subject);
    M->Set(npAppointmentStart, TOutlookValue::Time(Start)).Set(npAppointmentEnd, TOutlookValue::Time(End));
    return M;
}

std::shared_ptr<MemoryMessage> Contact(const QString &Surname)
{
    auto M = Item("IPM.Contact", Surname);
    M->Set(0x3A11001F, TOutlookValue::Text(Surname));
    return M;
}

// Store: contacts in their folder and one kept among the mail, events on the edges of January,
// a task, a note and a mail message that this run leaves alone.
std::shared_ptr<MemoryFolder> SampleTree()
{
    auto Top = std::make_shared<MemoryFolder>("Top of Personal Folders");
    auto Contacts = std::make_shared<MemoryFolder>("Contacts");
    Contacts->Add(Contact("Hopper"));
    auto Inbox = std::make_shared<MemoryFolder>("Inbox");
    Inbox->Add(Contact("Turing")).Add(Item("IPM.Note", "A mail"));
    auto Calendar = std::make_shared<MemoryFolder>("Calendar");
    // The range runs from 1 January to 1 February 2031. The first event starts at 23:00 on 31
    // January and is kept although it ends in February. The second ends exactly at the range's
    // start and is left out, as is the third, which starts at 09:00 on the end date.
    Calendar->Add(Event("Across the end", Utc(2031, 1, 31, 23, 0), Utc(2031, 2, 1, 1, 0)))
        .Add(Event("Ends as the range starts", Utc(2030, 12, 31, 22, 0), Utc(2031, 1, 1, 0, 0)))
        .Add(Event("February", Utc(2031, 2, 1, 9, 0), Utc(2031, 2, 1, 10, 0)));
    auto Tasks = std::make_shared<MemoryFolder>("Tasks");
    Tasks->Add(Item("IPM.Task", "Taxes"));
    auto Notes = std::make_shared<MemoryFolder>("Notes");
    Notes->Add(Item("IPM.StickyNote", "Remember"));
    Inbox->AddFolder(Calendar); // a calendar below the inbox is still searched
    Top->AddFolder(Contacts).AddFolder(Inbox).AddFolder(Tasks).AddFolder(Notes);
    return Top;
}

// OutlookMail is not among them, which is why the mail in the inbox stays out of these runs.
constexpr int AllKinds = OutlookContacts | OutlookEvents | OutlookToDos | OutlookNotes;

class OutlookImportRun : public OutlookImportTest
{
protected:
    void SetUp() override
    {
        OutlookImportTest::SetUp();
        // Saved before a test can replace this global, and put back in TearDown, which runs even
        // when an ASSERT ends the test early. Otherwise a cancelling window would reach later
        // tests.
        m_factory = StatusWindowFactory;
        // Tests compare with this baseline, so items already in the fresh database do not matter.
        m_before = Counts();
    }
    void TearDown() override
    {
        StatusWindowFactory = m_factory;
        OutlookImportTest::TearDown();
    }
    struct Count
    {
        int contacts, events, todos, notes;
        // Lets EXPECT_EQ compare all four counts at once.
        bool operator==(const Count &) const = default;
    };
    Count Counts()
    {
        // Built anew on each call, so the counts reflect what the database holds at that moment.
        const StoredItems Stored(fresh.get());
        return {Stored.Contacts.Count(), Stored.Events.Count(), Stored.ToDos.Count(), Stored.Notes.Count()};
    }
    bool Run(const IOutlookStore &Store, int Flags = AllKinds)
    {
        return RunOutlookImport(Store, *fresh, Flags, qrvl::EncodeDate(2031, 1, 1),
                                qrvl::EncodeDate(2031, 2, 1));
    }
    Count m_before{};
    std::function<std::unique_ptr<IStatusWindow>()> m_factory;
};

TEST_F(OutlookImportRun, TakesEveryKindFromEveryFolderAndKeepsEventsInTheRange)
{
    MemoryStore Store(SampleTree());
    EXPECT_TRUE(Run(Store));
    const Count After = Counts();
    // Hopper from Contacts and Turing from the inbox: the item's class decides, not the folder it
    // lies in.
    EXPECT_EQ(After.contacts, m_before.contacts + 2);
    // Only "Across the end" passes the range.
    EXPECT_EQ(After.events, m_before.events + 1);
    EXPECT_EQ(After.todos, m_before.todos + 1);
    EXPECT_EQ(After.notes, m_before.notes + 1);
    TTaskList Events(fresh.get(), false);
    Events.LoadAll();
    QStringList Titles;
    for (int i = 0; i < Events.Count(); ++i)
        Titles << Events.Get(i)->Subject();
    EXPECT_TRUE(Titles.contains("Across the end")) << Titles.join(", ").toStdString();
    EXPECT_FALSE(StatusWindowVisible());

    // No duplicate detection: a second run adds the items again.
    EXPECT_TRUE(Run(Store, OutlookContacts));
    // Two contacts from the first run and the same two from the second.
    EXPECT_EQ(Counts().contacts, m_before.contacts + 4);
}

// Mapping an event adds its category: events the range leaves out must add none.
TEST_F(OutlookImportRun, OnlyEventsInTheRangeMakeCategories)
{
    const auto Categorised = [](const char *Subject, const QDateTime &Start, const QDateTime &End,
                                const char *Category) {
        auto M = Event(QLatin1String(Subject), Start, End);
        // Each event has a category name of its own, so a name found afterwards tells which event
        // was mapped.
        M->Set(npCategories, TOutlookValue::TextList({QLatin1String(Category)}));
        return M;
    };
    auto Calendar = std::make_shared<MemoryFolder>("Calendar");
    Calendar->Add(Categorised("In", Utc(2031, 1, 10, 9), Utc(2031, 1, 10, 10), "Inside the range"))
        .Add(Categorised("Before", Utc(2030, 6, 1, 9), Utc(2030, 6, 1, 10), "Before the range"))
        .Add(Categorised("After", Utc(2031, 3, 1, 9), Utc(2031, 3, 1, 10), "After the range"));
    auto Top = std::make_shared<MemoryFolder>("Top of Personal Folders");
    Top->AddFolder(Calendar);
    MemoryStore Store(Top);
    ASSERT_TRUE(Run(Store, OutlookEvents));

    // Loaded after the run, so it lists the categories as they were stored.
    TCategoryList Categories(fresh.get());
    Categories.Load();
    QStringList Names;
    for (int i = 0; i < Categories.Count(); ++i)
        Names << Categories.Get(i)->Name();
    EXPECT_TRUE(Names.contains("Inside the range")) << Names.join(", ").toStdString();
    EXPECT_FALSE(Names.contains("Before the range")) << Names.join(", ").toStdString();
    EXPECT_FALSE(Names.contains("After the range")) << Names.join(", ").toStdString();

    TTaskList Events(fresh.get(), false);
    Events.LoadAll();
    ASSERT_EQ(Events.Count(), m_before.events + 1);
    TTask *In = nullptr;
    for (int i = 0; i < Events.Count(); ++i)
        if (Events.Get(i)->Subject() == QLatin1String("In"))
            In = static_cast<TTask *>(Events.Get(i));
    ASSERT_NE(In, nullptr);
    // Follows the stored event's id back to a name, which shows that the event and its new
    // category were saved with matching ids.
    const TCategory *Its = Categories.FindCategory(In->Category().idCategory());
    ASSERT_NE(Its, nullptr);
    EXPECT_EQ(Its->Name(), QStringLiteral("Inside the range"));
}

TEST_F(OutlookImportRun, CancelOrFailureLeavesNothingOfTheRun)
{
    MemoryStore Store(SampleTree());
    // Cancelled while the events are imported: the contacts already copied go too.
    StatusWindowFactory = [] { return std::make_unique<CancellingWindow>(LangText(1012)); };
    // Cancelling is reported by a false result, while a damaged file further down comes out as an
    // exception.
    EXPECT_FALSE(Run(Store));
    EXPECT_EQ(Counts(), m_before);
    // The rollback must also close the transaction, or the next run on this database would start
    // inside it.
    EXPECT_FALSE(fresh->InTransaction(1));

    // The second half needs a run that is not cancelled, so that the damaged message alone ends
    // it.
    StatusWindowFactory = m_factory;
    auto Tree = SampleTree();
    auto Broken = std::make_shared<BrokenMessage>();
    // With a note's class the item belongs to the kinds asked for, so the run goes on to read it
    // and meets the error.
    Broken->Set(PR_MESSAGE_CLASS_W, TOutlookValue::Text("IPM.StickyNote"));
    Tree->Add(Broken);
    MemoryStore Damaged(Tree);
    EXPECT_THROW(Run(Damaged), EOutlookFileError);
    EXPECT_EQ(Counts(), m_before);
    EXPECT_FALSE(fresh->InTransaction(1));
    // The status window has to go away when an exception leaves the run, too.
    EXPECT_FALSE(StatusWindowVisible());
}

TEST_F(OutlookImportRun, MissingFileRaisesItsTextAndStoresNothing)
{
    QTemporaryDir Dir;
    // A name inside a new, empty directory, so the file cannot exist.
    const QString Path = Dir.filePath("gone.pst");
    // Caught by hand because the text of the error is checked, not just its type.
    try {
        RunOutlookImport(Path, *fresh, AllKinds, 0, 1e6);
        FAIL() << "no error";
    } catch (const EOutlookFileError &E) {
        // The language text carries a %s that the import fills with the path.
        EXPECT_EQ(E.message(), LangText(1737).replace("%s", Path));
    }
    EXPECT_EQ(Counts(), m_before);
}

} // namespace
