// A real personal folders file, written at test time by tests/exchange/importexport/outlook/pst/make_pst.py
// from the published file layout, read through the file-backed store and imported into a real
// database. The values checked here are the ones the script writes.
#include "exchange/importexport/outlook/outlook_folders.h"
#include "exchange/importexport/outlook/outlook_import_run.h"
#include "exchange/importexport/outlook/outlook_recurrence.h"
#include "exchange/importexport/outlook/outlook_store.h"
#include "tests/exchange/importexport/outlook/cancelling_window.h"
#include "tests/exchange/importexport/outlook/import_fixture.h"
#include "tests/exchange/importexport/outlook/sample_file.h"
#include "tests/exchange/importexport/outlook/stored_items.h"

#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "db/database.h"
#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/mime/message.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message_list.h"
#include "tests/common/test_support.h"
#include "tests/items/fresh_database.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The contact photo the script attaches: a 1x1 PNG.
const QByteArray Photo =
    QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                        "1f15c4890000000d49444154789c6360f8cf000000030101001bb6ee560000000049454e44ae426082");

// Goes through the machine's own time zone, so an expected value built from a UTC time in the file
// holds wherever the tests run. Utc, further down, converts the other way.
TDateTime LocalOf(const QDateTime &Utc)
{
    return qrvl::QDateTimeToDateTime(Utc.toLocalTime());
}

// Midnight of a calendar date with no zone conversion, for values that are days rather than
// moments: due dates, start dates and the range of an import.
TDateTime Day(int y, int m, int d)
{
    return qrvl::DateTimeFromParts(QDate(y, m, d), QTime(0, 0));
}

struct FolderInfo
{
    // Names joined by slashes from the file's root. The root adds no name of its own, so its path
    // is the empty string and its child's path starts with a slash.
    QString Path;
    QString ContainerClass;
    int Messages = 0;
};

// Adds a folder before its subfolders, so a parent stands ahead of everything under it. Path is
// the full path of Folder itself; the caller passes an empty one for the root.
void ListFolders(const IOutlookFolder &Folder, const QString &Path, QList<FolderInfo> &Out)
{
    Out.append({Path, Folder.ContainerClass(), Folder.MessageCount()});
    for (int i = 0; i < Folder.FolderCount(); ++i) {
        auto Sub = Folder.SubFolder(i);
        ListFolders(*Sub, Path + u'/' + Sub->Name(), Out);
    }
}

// Depth-first search by exact name, returning the match with its ownership, or null. The name of
// the starting folder itself is not compared, and everything under one subfolder is searched
// before the next subfolder is looked at.
std::unique_ptr<IOutlookFolder> FindFolder(const IOutlookFolder &Folder, const QString &Name)
{
    for (int i = 0; i < Folder.FolderCount(); ++i) {
        auto Sub = Folder.SubFolder(i);
        if (Sub->Name() == Name)
            return Sub;
        if (auto Found = FindFolder(*Sub, Name))
            return Found;
    }
    return nullptr;
}

// The first of Count loaded items that Wanted accepts, or null; At(i) gives the i-th item.
template <class GetItem, class Match> auto FindLoaded(int Count, GetItem At, Match Wanted) -> decltype(At(0))
{
    // A match is fetched twice, once to test it and once to return it, so At must give the same
    // item for the same index. With a Count of 0, At is not called: the At(0) in the return type
    // is not evaluated.
    for (int i = 0; i < Count; ++i)
        if (Wanted(*At(i)))
            return At(i);
    return nullptr;
}

// A file that is missing or can't be opened gives an empty array, so a search in it for some
// non-empty text fails just as it does when the text is absent.
QByteArray FileBytes(const QString &Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

// Writes a new sample file for each test and offers the checks on the imported items that the runs
// with and without mail share.
class OutlookPstFile : public OutlookImportTest
{
protected:
    void SetUp() override
    {
        // The base comes first, then the interpreter, because MakeFile needs m_python. The skip
        // and the assertions below leave only this function, so a derived SetUp has to check for
        // them itself.
        OutlookImportTest::SetUp();
        m_python = SampleFilePython();
        if (m_python.isEmpty())
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_file = MakeFile(QStringLiteral("sample.pst"));
        // MakeFile returns a value and so can only record a non-fatal failure. This turns it into
        // a fatal one, which keeps the test body from running without a file.
        ASSERT_FALSE(HasFailure()) << "the script did not write the file";
    }
    // Runs the script into the test's folder; extra arguments choose a variant of the file.
    QString MakeFile(const QString &Name, const QStringList &Options = {})
    {
        const QString Path = m_dir.filePath(Name);
        QByteArray Output;
        // A script that fails is recorded with its output, but the path is returned all the same,
        // so the caller goes on.
        EXPECT_EQ(WriteSampleFile(m_python, Path, Options, &Output), 0) << Output.toStdString();
        return Path;
    }

    // The contact, the recurring event, the task and the note of the file, as a run stores them.
    void ExpectItemsStored()
    {
        // Each list here is loaded anew from the database, so the checks see what was stored. A
        // failed ASSERT ends this method only; the calling test continues with its next statement.
        TContactList Contacts(fresh.get(), false, false, false);
        Contacts.LoadAll();
        TContact *Grace = FindLoaded(
            Contacts.Count(), [&](int i) { return Contacts.Get(i); },
            [](TContact &C) { return C.GetFieldByID(ContactField::LastName) == QLatin1String("Hopper"); });
        ASSERT_TRUE(Grace);
        EXPECT_EQ(Grace->GetFieldByID(ContactField::FirstName), QStringLiteral("Grace"));
        EXPECT_EQ(Grace->GetFieldByID(ContactField::EMail), QStringLiteral("grace@example.org"));
        EXPECT_EQ(Grace->GetFieldByID(ContactField::Company), QStringLiteral("Navy"));
        EXPECT_EQ(Grace->GetFieldByID(ContactField::BusinessPhone), QStringLiteral("+1 555 0100"));
        EXPECT_TRUE(Grace->HasPicture());
        // Byte for byte: the import has to store the attached picture unchanged.
        EXPECT_EQ(Grace->Picture(), Photo);
        Contacts.LoadGroupNames();
        QStringList Groups = Grace->GroupNames().split(u',');
        for (QString &Name : Groups)
            Name = Name.trimmed();
        // The file lists Friends before Colleagues; sorting makes the check independent of the
        // order in which the groups come back.
        Groups.sort();
        EXPECT_EQ(Groups, QStringList({QStringLiteral("Colleagues"), QStringLiteral("Friends")}));

        TTaskList Events(fresh.get(), false);
        Events.LoadAll();
        // The rule makes the occurrences: the series head is the event the file holds.
        TTask *Meeting = FindLoaded(
            Events.Count(), [&](int i) { return Events.Get(i); },
            [](const TTask &E) {
                // The occurrences can carry the same title, so the title alone is not enough. The
                // head is the event whose parent is itself.
                return E.Title() == QLatin1String("Team meeting") && E.idParent() == E.idItem();
            });
        ASSERT_TRUE(Meeting);
        const TDateTime Start = LocalOf(QDateTime(QDate(2031, 1, 6), QTime(9, 0), Qt::UTC));
        // Times are in days, so the tolerance of 1e-6 is a little under a tenth of a second.
        EXPECT_NEAR(Meeting->StartTime(), Start, 1e-6);
        // A day has 1440 minutes, so 90 minutes are 0.0625 of a day: 09:00 to 10:30 UTC.
        EXPECT_NEAR(Meeting->EndTime(), Start + 90.0 / 1440, 1e-6);
        EXPECT_EQ(Meeting->Location(), QStringLiteral("Room 4"));
        EXPECT_EQ(Meeting->Text(), QStringLiteral("Weekly sync"));
        // The repeat rule is loaded by a call of its own, which must come before the checks on it.
        Meeting->RepeatInfo().Load(*fresh);
        // The rule holds only the day on which the series starts, so the time of day is cut off
        // the expected value.
        EXPECT_EQ(Meeting->RepeatInfo().StartDate(), std::floor(Start));
        EXPECT_EQ(Meeting->RepeatInfo().RepeatType(), rtWeekly);
        // Here Monday is bit 0 and Wednesday bit 2: 0x01 + 0x04 = 0x05. The file's own mask for
        // the same days is 0x0A, with Sunday as bit 0, so the import has to convert it.
        EXPECT_EQ(Meeting->RepeatInfo().WeekMask(), 0x05) << "Monday and Wednesday";
        EXPECT_EQ(Meeting->RepeatInfo().RepeatEndType(), retOccurrence);
        EXPECT_EQ(Meeting->RepeatInfo().OccurCount(), 6);

        TToDoList ToDos(fresh.get(), false);
        ToDos.LoadAll();
        TToDo *Taxes = FindLoaded(
            ToDos.Count(), [&](int i) { return ToDos.Get(i); },
            [](const TToDo &T) { return T.Title() == QLatin1String("File the taxes"); });
        ASSERT_TRUE(Taxes);
        EXPECT_EQ(Taxes->DueDate(), Day(2031, 4, 15));
        // Only the day counts; floor drops any time of day from the stored start.
        EXPECT_EQ(std::floor(Taxes->StartTime()), Day(2031, 3, 1));
        // The file holds the fraction 0.25, which the import stores as whole percent.
        EXPECT_EQ(Taxes->Completion(), 25);
        EXPECT_EQ(Taxes->Priority(), 2) << "high importance";

        TNoteList Notes(fresh.get());
        Notes.LoadAll();
        TNote *Shopping = FindLoaded(
            Notes.Count(), [&](int i) { return Notes.Items(i); },
            [](const TNote &N) { return N.Title() == QLatin1String("Shopping"); });
        ASSERT_TRUE(Shopping);
        // The text of a note sits in its tabs, which are loaded separately from the list of notes.
        Shopping->LoadTabs(false);
        ASSERT_EQ(Shopping->Tabs().Count(), 1);
        EXPECT_EQ(Shopping->Tabs().Items(0)->Text(), QStringLiteral("Milk and bread"));
    }

    // Deletes itself and its contents when the test object goes. Variants of the file get names
    // other than sample.pst, so that they don't overwrite the one m_file points to.
    QTemporaryDir m_dir;
    // Empty when no interpreter was found, in which case SetUp skips the test.
    QString m_python;
    QString m_file;
};

TEST_F(OutlookPstFile, IsAcceptedByTheFileToolsAndListsEveryFolder)
{
    QByteArray Info;
    // A separate program has to recognise the file first, so an error in its basic layout shows
    // here and not as a puzzling failure in the store.
    ASSERT_EQ(RunProgram(QStringLiteral("pffinfo"), {m_file}, &Info), 0) << Info.toStdString();
    EXPECT_TRUE(Info.contains("64-bit")) << Info.toStdString();

    auto Store = OpenOutlookDataFile(m_file);
    auto Root = Store->RootFolder();
    QList<FolderInfo> Folders;
    ListFolders(*Root, QString(), Folders);
    // Messages counts a folder's own items only: the top folder has 0 although the folders below
    // it hold six in all.
    const FolderInfo Expected[] = {
        {"", "", 0},
        {"/Top of Personal Folders", "", 0},
        {"/Top of Personal Folders/Deleted Items", "", 0},
        {"/Top of Personal Folders/Inbox", "IPF.Note", 1},
        {"/Top of Personal Folders/Contacts", "IPF.Contact", 1},
        {"/Top of Personal Folders/Calendar", "IPF.Appointment", 1},
        {"/Top of Personal Folders/Tasks", "IPF.Task", 1},
        {"/Top of Personal Folders/Notes", "IPF.StickyNote", 1},
        {"/Top of Personal Folders/Drafts", "IPF.Note", 1},
    };
    // The expected paths are all different, so equal sizes together with the lookups below also
    // rule out any extra folder.
    ASSERT_EQ(Folders.size(), qsizetype(std::size(Expected)));
    for (const FolderInfo &E : Expected) {
        // Found by path, so the order in which the store lists the folders does not matter here.
        const auto It = std::find_if(Folders.cbegin(), Folders.cend(),
                                     [&](const FolderInfo &F) { return F.Path == E.Path; });
        ASSERT_NE(It, Folders.cend()) << E.Path.toStdString();
        EXPECT_EQ(It->ContainerClass, E.ContainerClass) << E.Path.toStdString();
        EXPECT_EQ(It->Messages, E.Messages) << E.Path.toStdString();
    }
}

// Folder lists start at the folders a user sees, not at the file's root: paths are those of a mail
// account's folders, and the first of them (Deleted Items) is left out unless asked for.
TEST_F(OutlookPstFile, FolderListStartsAtTheTopOfTheUsersFolders)
{
    auto Store = OpenOutlookDataFile(m_file);
    EXPECT_EQ(Store->TopFolder()->Name(), QStringLiteral("Top of Personal Folders"));
    for (const bool WithDeleted : {true, false}) {
        TFolderList List;
        List.Load(*Store, WithDeleted);
        QStringList Paths;
        for (int i = 0; i < List.Count(); ++i)
            Paths << List.Get(i).Path();
        // The top folder comes first as a lone backslash and adds no name to the paths below it.
        // Unlike the test before, this one compares the order too.
        QStringList Expected{"\\",        "\\Inbox\\", "\\Contacts\\", "\\Calendar\\",
                             "\\Tasks\\", "\\Notes\\", "\\Drafts\\"};
        // Index 1 is the place right after the top folder, where the file has Deleted Items.
        if (WithDeleted)
            Expected.insert(1, QStringLiteral("\\Deleted Items\\"));
        EXPECT_EQ(Paths, Expected) << WithDeleted;
    }

    // A store entry that names a message, not a folder: the list falls back to the file's root.
    const QString Misdirected =
        MakeFile(QStringLiteral("misdirected.pst"), {QStringLiteral("--subtree-entry-to-message")});
    auto Other = OpenOutlookDataFile(Misdirected);
    // Compared by name with the root of the same file, whatever that name is.
    EXPECT_EQ(Other->TopFolder()->Name(), Other->RootFolder()->Name());
    TFolderList List;
    List.Load(*Other, true);
    // Guards the two Get calls below. Starting at the root puts the paths one level deeper, so the
    // top folder now appears as an entry with a name.
    ASSERT_GE(List.Count(), 3);
    EXPECT_EQ(List.Get(1).Path(), QStringLiteral("\\Top of Personal Folders\\"));
    EXPECT_EQ(List.Get(2).Path(), QStringLiteral("\\Top of Personal Folders\\Deleted Items\\"));
}

// Two independent readers of the format export the file's items: what they write out shows the
// file is sound beyond what the store layer happens to read.
TEST_F(OutlookPstFile, OtherReadersExportItsItems)
{
    const QString Exported = m_dir.filePath(QStringLiteral("exported"));
    const QString Split = m_dir.filePath(QStringLiteral("split"));
    // readpst writes into this folder, so it is made beforehand. pffexport gets only a base name
    // and adds ".export" to it, as the path for Top shows.
    ASSERT_TRUE(QDir().mkpath(Split));
    QByteArray Output;
    ASSERT_EQ(RunProgram(QStringLiteral("pffexport"), {"-q", "-t", Exported, m_file}, &Output), 0)
        << Output.toStdString();
    ASSERT_EQ(RunProgram(QStringLiteral("readpst"), {"-q", "-D", "-S", "-o", Split, m_file}, &Output), 0)
        << Output.toStdString();
    const QString Top = Exported + ".export/Top of Personal Folders/";
    const QString Personal = Split + "/Personal Folders/";
    const struct
    {
        QString File;
        // A part that the exported file must contain, not its whole content, since each program
        // adds text and layout of its own.
        QByteArray Holds;
    } Cases[] = {
        {Top + "Contacts/Contact00001/Attachments/1_ContactPicture.jpg", Photo},
        {Top + "Inbox/Message00001/Attachments/1_report.txt", "Revenue: 42\n"},
        {Top + "Inbox/Message00001/Recipients.txt", "Grace Hopper"},
        {Top + "Calendar/Appointment00001/Appointment.txt", "Room 4"},
        {Top + "Tasks/Task00001/Task.txt", "Due date:\t\t\t\tApr 15, 2031"},
        {Top + "Notes/Note00001/Message.txt", "Shopping"},
        {Personal + "Calendar/1", "RRULE:FREQ=WEEKLY;COUNT=6;BYDAY=MO;WE"},
        {Personal + "Contacts/1", "EMAIL:grace@example.org"},
        {Personal + "Inbox/1", "Subject: Quarterly report"},
        {Personal + "Inbox/1-report.txt", "Revenue: 42\n"},
    };
    for (const auto &C : Cases)
        EXPECT_TRUE(FileBytes(C.File).contains(C.Holds)) << C.File.toStdString();
}

TEST_F(OutlookPstFile, ItemsReadWithNamedPropertiesAndAttachments)
{
    auto Store = OpenOutlookDataFile(m_file);
    auto Root = Store->RootFolder();

    auto Inbox = FindFolder(*Root, QStringLiteral("Inbox"));
    ASSERT_TRUE(Inbox);
    // Checked before Message(0) is asked for, so an empty folder ends the test here.
    ASSERT_EQ(Inbox->MessageCount(), 1);
    auto Mail = Inbox->Message(0);
    EXPECT_EQ(PropAsText(Mail->Prop(PR_MESSAGE_CLASS_W)), QStringLiteral("IPM.Note"));
    EXPECT_EQ(PropAsText(Mail->Prop(PR_SUBJECT_W)), QStringLiteral("Quarterly report"));
    EXPECT_EQ(PropAsText(Mail->Prop(PR_BODY_W)), QStringLiteral("Please find the report attached."));
    EXPECT_TRUE(PropAsText(Mail->Prop(PR_TRANSPORT_MESSAGE_HEADERS_W))
                    .contains(QStringLiteral("Message-ID: <q1@example.org>")));
    EXPECT_TRUE(PropAsFlag(Mail->Prop(PR_HASATTACH)));
    ASSERT_EQ(Mail->AttachmentCount(), 1);
    const TOutlookAttachment Report = Mail->Attachment(0);
    EXPECT_EQ(Report.FileName, QStringLiteral("report.txt"));
    EXPECT_EQ(Report.MimeType, QStringLiteral("text/plain"));
    EXPECT_EQ(Report.Data, QByteArray("Revenue: 42\n"));
    EXPECT_FALSE(Report.ContactPhoto);

    auto Calendar = FindFolder(*Root, QStringLiteral("Calendar"));
    ASSERT_TRUE(Calendar);
    auto Meeting = Calendar->Message(0);
    // The property is a UTC time in the file and is converted on reading. The values are compared
    // exactly, while the event read from the database is allowed a small tolerance.
    EXPECT_EQ(PropAsLocalTime(Meeting->NamedProp(npAppointmentStart)),
              LocalOf(QDateTime(QDate(2031, 1, 6), QTime(9, 0), Qt::UTC)));
    EXPECT_TRUE(PropAsFlag(Meeting->NamedProp(npAppIsRecurring)));
    EXPECT_FALSE(PropAsFlag(Meeting->NamedProp(npAppAllDayEvent)));
    EXPECT_EQ(PropAsLong(Meeting->NamedProp(npAppBusyStatus)), 2);
    // An absent property comes back as a value marked missing and does not throw. A damaged one
    // throws, as the test with the damaged keywords shows.
    EXPECT_TRUE(Meeting->NamedProp(npTaskDueDate).IsMissing()) << "a property the item does not have";
    TRecurrenceRecord Rec;
    ReadRecurrenceBlob(PropAsBinary(Meeting->NamedProp(npAppRecurrenceState)), Rec);
    EXPECT_EQ(Rec.Kind, 1);
    EXPECT_EQ(Rec.Interval, 1u);
    // Monday is 0x02 and Wednesday 0x08 in the file's mask, together 0x0A.
    EXPECT_EQ(Rec.DayOrMask, 0x0Au);
    EXPECT_EQ(Rec.EndKind, 1);
    EXPECT_EQ(Rec.Count, 6u);

    auto Contacts = FindFolder(*Root, QStringLiteral("Contacts"));
    ASSERT_TRUE(Contacts);
    auto Contact = Contacts->Message(0);
    // The values are expected in the order of the file, without sorting.
    EXPECT_EQ(PropAsTextList(Contact->NamedProp(npCategories)),
              QStringList({QStringLiteral("Friends"), QStringLiteral("Colleagues")}))
        << "a multi-valued property named by text";
    EXPECT_TRUE(PropAsFlag(Contact->NamedProp(npHasPicture)));
    ASSERT_EQ(Contact->AttachmentCount(), 1);
    const TOutlookAttachment Picture = Contact->Attachment(0);
    // This flag tells the contact's picture from an ordinary attachment; for report.txt above it
    // is false.
    EXPECT_TRUE(Picture.ContactPhoto);
    EXPECT_EQ(Picture.Data, Photo);

    auto Tasks = FindFolder(*Root, QStringLiteral("Tasks"));
    ASSERT_TRUE(Tasks);
    // A fraction of 1, not a percentage.
    EXPECT_DOUBLE_EQ(PropAsDouble(Tasks->Message(0)->NamedProp(npTaskPercentCompl)), 0.25);
}

TEST_F(OutlookPstFile, ImportStoresContactEventTaskAndNote)
{
    // Six meetings on Mondays and Wednesdays from 6 January end on 22 January, inside the range.
    // The task starts in March and is due in April, outside it, and is still expected to be
    // stored.
    ASSERT_TRUE(RunOutlookImport(m_file, *fresh,
                                 OutlookContacts | OutlookEvents | OutlookToDos | OutlookNotes,
                                 Day(2031, 1, 1), Day(2031, 2, 1)));
    ExpectItemsStored();
}

// An element offset past the end of a keyword list: the file is damaged, and nothing is read past
// the value or stored.
TEST_F(OutlookPstFile, DamagedMultiValuedPropertyIsAnErrorAndImportsNothing)
{
    const QString Damaged = MakeFile(QStringLiteral("damaged.pst"), {QStringLiteral("--damaged-keywords")});
    // Opening the file succeeds: the damage shows only when the property itself is read.
    auto Store = OpenOutlookDataFile(Damaged);
    auto Contacts = FindFolder(*Store->RootFolder(), QStringLiteral("Contacts"));
    ASSERT_TRUE(Contacts);
    auto Contact = Contacts->Message(0);
    EXPECT_EQ(PropAsText(Contact->Prop(0x3A11001F)), QStringLiteral("Hopper"))
        << "the rest of the item reads";
    EXPECT_THROW(Contact->NamedProp(npCategories), EOutlookFileError);

    // The count before the run is the baseline, so the test does not rely on the database starting
    // without contacts.
    TContactList Before(fresh.get(), false, false, false);
    Before.LoadAll();
    // Damage leaves the run as an exception, whereas a cancelled run returns false. The last name
    // of this contact is readable, yet no part of the contact may be stored.
    EXPECT_THROW(RunOutlookImport(Damaged, *fresh, OutlookContacts, Day(2031, 1, 1), Day(2031, 2, 1)),
                 EOutlookFileError);
    TContactList After(fresh.get(), false, false, false);
    After.LoadAll();
    EXPECT_EQ(After.Count(), Before.Count());
}

// Runs with mail on, into a mail account of the database.
class OutlookPstFileMail : public OutlookPstFile
{
protected:
    void SetUp() override
    {
        OutlookPstFile::SetUp();
        // A skip or a failed assertion in the base SetUp returns only from that function, so
        // without this check an account would be set up for a test that won't run.
        if (IsSkipped() || HasFatalFailure())
            return;
        // Saved before a test can replace the global factory; TearDown puts it back.
        m_factory = StatusWindowFactory;
        TMailAccountList Accounts(fresh.get());
        TMailAccount *Account = Accounts.AddNew();
        Account->SetName(QStringLiteral("Home"));
        Account->CreateDefaultFolders();
        Account->Store(false);
        Account->StoreFolders(false);
        // The id is read after the account has been stored. RunAll imports into this account and
        // MessagesIn reads from it.
        m_idAccount = Account->idAccount();
    }
    void TearDown() override
    {
        // TearDown also runs after a skipped SetUp. Nothing has been saved then, and the global
        // factory must not be overwritten with an empty one. Otherwise this undoes a replacement
        // even when a test stopped halfway.
        if (m_factory)
            StatusWindowFactory = m_factory;
        OutlookPstFile::TearDown();
    }

    bool RunAll()
    {
        // Returns false when the run is cancelled. Both mails have dates of 1 December 2030,
        // before the range given here, and are still expected in the account.
        return RunOutlookImport(m_file, *fresh,
                                OutlookContacts | OutlookEvents | OutlookToDos | OutlookNotes | OutlookMail,
                                Day(2031, 1, 1), Day(2031, 2, 1), m_idAccount);
    }

    // The messages of the account folder at Path ("\Inbox"), none when there is no such folder.
    std::unique_ptr<TMessageList> MessagesIn(const QString &Path)
    {
        // Created first so that both a missing account and a missing folder return an empty list,
        // never null. Callers can check Count at once.
        auto Messages = std::make_unique<TMessageList>(fresh.get());
        TMailAccountList List(fresh.get());
        List.Load(m_idAccount, true);
        List.LoadFolders();
        if (List.Count() == 0)
            return Messages;
        if (TMailFolder *Folder = List.Get(0)->FindFolder(Path, u'\\', false, QString(), nullptr))
            Messages->LoadFromFolder(qint32(Folder->idItem()), false);
        return Messages;
    }

    // What a run adds to the database, row by row.
    struct Rows
    {
        // Count fills these by position and all are int, so a changed order here would compile and
        // put the numbers in the wrong fields.
        int contacts, events, todos, notes, categories, messages, folders;
        // Compares every field, so a count added later takes part in the comparison without
        // further code.
        bool operator==(const Rows &) const = default;
    };
    Rows Count()
    {
        const StoredItems Stored(fresh.get());
        TCategoryList Categories(fresh.get());
        Categories.Load();
        // Must follow the order of the fields in Rows. Messages and folders are counted over the
        // whole database, not just in the test's account.
        return {Stored.Contacts.Count(),
                Stored.Events.Count(),
                Stored.ToDos.Count(),
                Stored.Notes.Count(),
                Categories.Count(),
                fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from MessageView")),
                fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from MailFolderView"))};
        ;
    }

    // Stays 0 until SetUp has stored the account.
    qint32 m_idAccount = 0;
    std::function<std::unique_ptr<IStatusWindow>()> m_factory;
};

// The reverse of LocalOf: stored times are local, and converting them lets the tests state fixed
// UTC times on any machine.
QDateTime Utc(const TDateTime Local)
{
    return qrvl::DateTimeToQDateTime(Local).toUTC();
}

TEST_F(OutlookPstFileMail, ImportWithMailStoresEveryKindAndTheMailReadsBack)
{
    ASSERT_TRUE(RunAll());
    ExpectItemsStored();

    // Received mail keeps the headers it came with; the delivery time becomes its Received line.
    auto Inbox = MessagesIn(QStringLiteral("\\Inbox"));
    ASSERT_EQ(Inbox->Count(), 1);
    TMessage &Report = *Inbox->Get(0);
    EXPECT_EQ(Report.idAccount(), m_idAccount);
    EXPECT_EQ(Report.Status(), msNew);
    EXPECT_EQ(Report.Subject(), QStringLiteral("Quarterly report"));
    EXPECT_EQ(Report.FromAddress(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(Report.RecipientAddresses(), QStringLiteral("alan@example.org"));
    EXPECT_TRUE(Report.CC().contains(QStringLiteral("grace@example.org"))) << Report.CC().toStdString();
    EXPECT_EQ(Report.MessageID(), QStringLiteral("q1@example.org"));
    // Delivery and creation are five weeks apart in the file, so mixing up the two times would
    // fail one of these checks.
    EXPECT_EQ(Utc(Report.Received()), QDateTime(QDate(2030, 12, 1), QTime(8, 0), Qt::UTC));
    EXPECT_EQ(Utc(Report.Created()), QDateTime(QDate(2031, 1, 6), QTime(8, 0), Qt::UTC))
        << "the message keeps its own date";
    const QByteArray Source = Report.SourceFull();
    // The delivery line has to stand before the headers the message already had.
    EXPECT_TRUE(Source.startsWith("Received: ")) << Source.left(200).toStdString();
    TIdMessage Mime;
    Mime.LoadFromBytes(Source);
    const TIdText *Plain = nullptr;
    const TIdAttachmentMemory *Attached = nullptr;
    // Sorts the parts by type and keeps the last of each kind. A kind that does not occur leaves
    // its pointer null, which the assertions below catch before it is used.
    for (int i = 0; i < Mime.MessageParts().Count(); ++i) {
        if (auto *T = dynamic_cast<const TIdText *>(Mime.MessageParts()[i]))
            Plain = T;
        if (auto *A = dynamic_cast<const TIdAttachmentMemory *>(Mime.MessageParts()[i]))
            Attached = A;
    }
    ASSERT_NE(Plain, nullptr);
    EXPECT_EQ(Plain->Body().value(0), QStringLiteral("Please find the report attached."));
    ASSERT_NE(Attached, nullptr);
    EXPECT_EQ(Attached->FileName, QStringLiteral("report.txt"));
    EXPECT_EQ(Attached->DataBytes(), QByteArray("Revenue: 42\n"));

    // Mail never sent: its addressees come from the file's recipient table alone, and with neither
    // a submit nor a delivery time it has no Received line and is dated by its last change.
    auto Drafts = MessagesIn(QStringLiteral("\\Drafts"));
    ASSERT_EQ(Drafts->Count(), 1);
    TMessage &Draft = *Drafts->Get(0);
    EXPECT_EQ(Draft.Subject(), QStringLiteral("Budget draft"));
    EXPECT_EQ(Draft.FromAddress(), QStringLiteral("ada@example.org"));
    EXPECT_EQ(Draft.RecipientAddresses(), QStringLiteral("alan@example.org"));
    const struct
    {
        QString stored;
        const char *name, *address;
    } Addressees[] = {{Draft.CC(), "Grace Hopper", "grace@example.org"},
                      {Draft.BCC(), "Eve Quiet", "eve@example.org"}};
    // Checks that both name and address are there without fixing how the stored field joins them.
    for (const auto &A : Addressees) {
        EXPECT_TRUE(A.stored.contains(QLatin1String(A.name))) << A.stored.toStdString();
        EXPECT_TRUE(A.stored.contains(QLatin1String(A.address))) << A.stored.toStdString();
    }
    EXPECT_FALSE(Draft.SourceFull().contains("Received:"));
    EXPECT_EQ(Utc(Draft.Created()), QDateTime(QDate(2030, 12, 1), QTime(8, 0), Qt::UTC));
    // Trimmed, so line breaks around the text make no difference.
    EXPECT_EQ(Draft.BodyText().trimmed(), QStringLiteral("Numbers to follow."));
}

// A cancel in any step of a run over the file, mail included, leaves no row of the run.
TEST_F(OutlookPstFileMail, CancelInAnyStepLeavesNothing)
{
    // Taken after SetUp, so the account's default folders are already in the count.
    const Rows Before = Count();
    for (const int Step : {1010, 1012, 1013, 1011, 1014}) {
        // The steps are numbers of language texts: the window is given the text of the step at
        // which it is to cancel, in the current language.
        StatusWindowFactory = [Step] { return std::make_unique<CancellingWindow>(LangText(Step)); };
        EXPECT_FALSE(RunAll()) << Step;
        // The baseline is the same for every step, so rows left by one cancelled run would fail
        // the later checks as well.
        EXPECT_EQ(Count(), Before) << Step;
        // The cancelled run must also have ended its transaction, not just hidden its rows.
        EXPECT_FALSE(fresh->InTransaction(1)) << Step;
    }
    // The factory from the last round would still cancel, so the original goes back before the
    // full run.
    StatusWindowFactory = m_factory;
    // A complete run on the same database shows that the cancels left it usable and that there was
    // something to import.
    ASSERT_TRUE(RunAll());
    const Rows After = Count();
    // One message from the Inbox and one from Drafts.
    EXPECT_EQ(After.messages, Before.messages + 2);
    EXPECT_EQ(After.contacts, Before.contacts + 1);
}

} // namespace
