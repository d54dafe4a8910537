// A real personal folders file, written at test time by tests/exchange/importexport/outlook/pst/make_pst.py
// from the published file layout, read through the file-backed store and imported into a real
// database. The values checked here are the ones the script writes.
#include "exchange/importexport/outlook/outlook_import_run.h"
#include "exchange/importexport/outlook/outlook_recurrence.h"
#include "exchange/importexport/outlook/outlook_store.h"

#include "app/core/language.h"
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
#include "tests/common/test_support.h"
#include "tests/items/fresh_database.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The contact photo the script attaches: a 1x1 PNG.
const QByteArray Photo =
    QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000001000000010806000000"
                        "1f15c4890000000d49444154789c6360f8cf000000030101001bb6ee560000000049454e44ae426082");

TDateTime LocalOf(const QDateTime &Utc)
{
    return qrvl::QDateTimeToDateTime(Utc.toLocalTime());
}

TDateTime Day(int y, int m, int d)
{
    return qrvl::DateTimeFromParts(QDate(y, m, d), QTime(0, 0));
}

// Runs a program to its end; returns its exit code, or -1 when it could not start or crashed.
int RunProgram(const QString &Program, const QStringList &Arguments, QByteArray *Output = nullptr)
{
    QProcess Process;
    Process.setProcessChannelMode(QProcess::MergedChannels);
    Process.start(Program, Arguments);
    if (!Process.waitForFinished(120000) || Process.exitStatus() != QProcess::NormalExit)
        return -1;
    if (Output)
        *Output = Process.readAll();
    return Process.exitCode();
}

struct FolderInfo
{
    QString Path;
    QString ContainerClass;
    int Messages = 0;
};

void ListFolders(const IOutlookFolder &Folder, const QString &Path, QList<FolderInfo> &Out)
{
    Out.append({Path, Folder.ContainerClass(), Folder.MessageCount()});
    for (int i = 0; i < Folder.FolderCount(); ++i) {
        auto Sub = Folder.SubFolder(i);
        ListFolders(*Sub, Path + u'/' + Sub->Name(), Out);
    }
}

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
    for (int i = 0; i < Count; ++i)
        if (Wanted(*At(i)))
            return At(i);
    return nullptr;
}

QByteArray FileBytes(const QString &Path)
{
    QFile File(Path);
    return File.open(QIODevice::ReadOnly) ? File.readAll() : QByteArray();
}

class OutlookPstFile : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        if (LangText(1012).isEmpty())
            ActivateLanguage(
                RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
        // Contact groups and event categories named in the file are new rows.
        m_categoriesReadOnly = CategoriesReadOnly;
        CategoriesReadOnly = false;
        m_python = QStandardPaths::findExecutable(QStringLiteral("python3"));
        if (m_python.isEmpty())
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_TRUE(m_dir.isValid());
        m_file = MakeFile(QStringLiteral("sample.pst"));
        ASSERT_FALSE(HasFailure()) << "the script did not write the file";
    }
    void TearDown() override
    {
        CategoriesReadOnly = m_categoriesReadOnly;
        FreshDatabaseTest::TearDown();
    }

    // Runs the script into the test's folder; extra arguments choose a variant of the file.
    QString MakeFile(const QString &Name, const QStringList &Options = {})
    {
        const QString Path = m_dir.filePath(Name);
        QByteArray Output;
        const QString Script = qrvltest::sourceDir() + "/tests/exchange/importexport/outlook/pst/make_pst.py";
        EXPECT_EQ(RunProgram(m_python, QStringList{Script} << Options << Path, &Output), 0)
            << Output.toStdString();
        return Path;
    }

    QTemporaryDir m_dir;
    QString m_python;
    QString m_file;
    bool m_categoriesReadOnly = true;
};

TEST_F(OutlookPstFile, IsAcceptedByTheFileToolsAndListsEveryFolder)
{
    QByteArray Info;
    ASSERT_EQ(RunProgram(QStringLiteral("pffinfo"), {m_file}, &Info), 0) << Info.toStdString();
    EXPECT_TRUE(Info.contains("64-bit")) << Info.toStdString();

    auto Store = OpenOutlookDataFile(m_file);
    auto Root = Store->RootFolder();
    QList<FolderInfo> Folders;
    ListFolders(*Root, QString(), Folders);
    const FolderInfo Expected[] = {
        {"", "", 0},
        {"/Top of Personal Folders", "", 0},
        {"/Top of Personal Folders/Deleted Items", "", 0},
        {"/Top of Personal Folders/Inbox", "IPF.Note", 1},
        {"/Top of Personal Folders/Contacts", "IPF.Contact", 1},
        {"/Top of Personal Folders/Calendar", "IPF.Appointment", 1},
        {"/Top of Personal Folders/Tasks", "IPF.Task", 1},
        {"/Top of Personal Folders/Notes", "IPF.StickyNote", 1},
    };
    ASSERT_EQ(Folders.size(), qsizetype(std::size(Expected)));
    for (const FolderInfo &E : Expected) {
        const auto It = std::find_if(Folders.cbegin(), Folders.cend(),
                                     [&](const FolderInfo &F) { return F.Path == E.Path; });
        ASSERT_NE(It, Folders.cend()) << E.Path.toStdString();
        EXPECT_EQ(It->ContainerClass, E.ContainerClass) << E.Path.toStdString();
        EXPECT_EQ(It->Messages, E.Messages) << E.Path.toStdString();
    }
}

// Two independent readers of the format export the file's items: what they write out shows the
// file is sound beyond what the store layer happens to read.
TEST_F(OutlookPstFile, OtherReadersExportItsItems)
{
    const QString Exported = m_dir.filePath(QStringLiteral("exported"));
    const QString Split = m_dir.filePath(QStringLiteral("split"));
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
    EXPECT_EQ(PropAsLocalTime(Meeting->NamedProp(npAppointmentStart)),
              LocalOf(QDateTime(QDate(2031, 1, 6), QTime(9, 0), Qt::UTC)));
    EXPECT_TRUE(PropAsFlag(Meeting->NamedProp(npAppIsRecurring)));
    EXPECT_FALSE(PropAsFlag(Meeting->NamedProp(npAppAllDayEvent)));
    EXPECT_EQ(PropAsLong(Meeting->NamedProp(npAppBusyStatus)), 2);
    EXPECT_TRUE(Meeting->NamedProp(npTaskDueDate).IsMissing()) << "a property the item does not have";
    TRecurrenceRecord Rec;
    ReadRecurrenceBlob(PropAsBinary(Meeting->NamedProp(npAppRecurrenceState)), Rec);
    EXPECT_EQ(Rec.Kind, 1);
    EXPECT_EQ(Rec.Interval, 1u);
    EXPECT_EQ(Rec.DayOrMask, 0x0Au);
    EXPECT_EQ(Rec.EndKind, 1);
    EXPECT_EQ(Rec.Count, 6u);

    auto Contacts = FindFolder(*Root, QStringLiteral("Contacts"));
    ASSERT_TRUE(Contacts);
    auto Contact = Contacts->Message(0);
    EXPECT_EQ(PropAsTextList(Contact->NamedProp(npCategories)),
              QStringList({QStringLiteral("Friends"), QStringLiteral("Colleagues")}))
        << "a multi-valued property named by text";
    EXPECT_TRUE(PropAsFlag(Contact->NamedProp(npHasPicture)));
    ASSERT_EQ(Contact->AttachmentCount(), 1);
    const TOutlookAttachment Picture = Contact->Attachment(0);
    EXPECT_TRUE(Picture.ContactPhoto);
    EXPECT_EQ(Picture.Data, Photo);

    auto Tasks = FindFolder(*Root, QStringLiteral("Tasks"));
    ASSERT_TRUE(Tasks);
    EXPECT_DOUBLE_EQ(PropAsDouble(Tasks->Message(0)->NamedProp(npTaskPercentCompl)), 0.25);
}

TEST_F(OutlookPstFile, ImportStoresContactEventTaskAndNote)
{
    ASSERT_TRUE(RunOutlookImport(m_file, *fresh,
                                 OutlookContacts | OutlookEvents | OutlookToDos | OutlookNotes,
                                 Day(2031, 1, 1), Day(2031, 2, 1)));

    TContactList Contacts(fresh.get(), false, false, false);
    Contacts.LoadAll();
    TContact *Grace = FindLoaded(
        Contacts.Count(), [&](int i) { return Contacts.Get(i); },
        [](TContact &C) { return C.GetFieldByID(2) == QLatin1String("Hopper"); });
    ASSERT_TRUE(Grace);
    EXPECT_EQ(Grace->GetFieldByID(1), QStringLiteral("Grace"));
    EXPECT_EQ(Grace->GetFieldByID(5), QStringLiteral("grace@example.org"));
    EXPECT_EQ(Grace->GetFieldByID(21), QStringLiteral("Navy"));
    EXPECT_EQ(Grace->GetFieldByID(24), QStringLiteral("+1 555 0100"));
    EXPECT_TRUE(Grace->HasPicture());
    EXPECT_EQ(Grace->Picture(), Photo);
    Contacts.LoadGroupNames();
    QStringList Groups = Grace->GroupNames().split(u',');
    for (QString &Name : Groups)
        Name = Name.trimmed();
    Groups.sort();
    EXPECT_EQ(Groups, QStringList({QStringLiteral("Colleagues"), QStringLiteral("Friends")}));

    TTaskList Events(fresh.get(), false);
    Events.LoadAll();
    // The rule makes the occurrences: the series head is the event the file holds.
    TTask *Meeting = FindLoaded(
        Events.Count(), [&](int i) { return Events.Get(i); },
        [](const TTask &E) {
            return E.Title() == QLatin1String("Team meeting") && E.idParent() == E.idItem();
        });
    ASSERT_TRUE(Meeting);
    const TDateTime Start = LocalOf(QDateTime(QDate(2031, 1, 6), QTime(9, 0), Qt::UTC));
    EXPECT_NEAR(Meeting->StartTime(), Start, 1e-6);
    EXPECT_NEAR(Meeting->EndTime(), Start + 90.0 / 1440, 1e-6);
    EXPECT_EQ(Meeting->Location(), QStringLiteral("Room 4"));
    EXPECT_EQ(Meeting->Text(), QStringLiteral("Weekly sync"));
    Meeting->RepeatInfo().Load(*fresh);
    EXPECT_EQ(Meeting->RepeatInfo().StartDate(), std::floor(Start));
    EXPECT_EQ(Meeting->RepeatInfo().RepeatType(), rtWeekly);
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
    EXPECT_EQ(std::floor(Taxes->StartTime()), Day(2031, 3, 1));
    EXPECT_EQ(Taxes->Completion(), 25);
    EXPECT_EQ(Taxes->Priority(), 2) << "high importance";

    TNoteList Notes(fresh.get());
    Notes.LoadAll();
    TNote *Shopping = FindLoaded(
        Notes.Count(), [&](int i) { return Notes.Items(i); },
        [](const TNote &N) { return N.Title() == QLatin1String("Shopping"); });
    ASSERT_TRUE(Shopping);
    Shopping->LoadTabs(false);
    ASSERT_EQ(Shopping->Tabs().Count(), 1);
    EXPECT_EQ(Shopping->Tabs().Items(0)->Text(), QStringLiteral("Milk and bread"));
}

// An element offset past the end of a keyword list: the file is damaged, and nothing is read past
// the value or stored.
TEST_F(OutlookPstFile, DamagedMultiValuedPropertyIsAnErrorAndImportsNothing)
{
    const QString Damaged = MakeFile(QStringLiteral("damaged.pst"), {QStringLiteral("--damaged-keywords")});
    auto Store = OpenOutlookDataFile(Damaged);
    auto Contacts = FindFolder(*Store->RootFolder(), QStringLiteral("Contacts"));
    ASSERT_TRUE(Contacts);
    auto Contact = Contacts->Message(0);
    EXPECT_EQ(PropAsText(Contact->Prop(0x3A11001F)), QStringLiteral("Hopper"))
        << "the rest of the item reads";
    EXPECT_THROW(Contact->NamedProp(npCategories), EOutlookFileError);

    TContactList Before(fresh.get(), false, false, false);
    Before.LoadAll();
    EXPECT_THROW(RunOutlookImport(Damaged, *fresh, OutlookContacts, Day(2031, 1, 1), Day(2031, 2, 1)),
                 EOutlookFileError);
    TContactList After(fresh.get(), false, false, false);
    After.LoadAll();
    EXPECT_EQ(After.Count(), Before.Count());
}

} // namespace
