// The import and export commands on a real database: items land in the right place and module,
// exports write what was chosen (never private items with ExportPrivate off), folder exports keep
// existing files when asked and keep server folder names inside the chosen folder.

#include "tests/exchange/importexport/commands/commands_fixture.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include "app/utils/date_texts.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/commands/impexp_common.h"
#include "exchange/importexport/dialogs/contact_select_dialog.h"
#include "exchange/importexport/dialogs/exclusive_dialog.h"
#include "exchange/importexport/dialogs/file_name_dialog.h"
#include "exchange/importexport/dialogs/imp_notes_dialog.h"
#include "exchange/importexport/dialogs/impical_dialog.h"
#include "exchange/importexport/dialogs/notes_select_dialog.h"
#include "exchange/importexport/contacts/contact_export.h"
#include "exchange/importexport/csv_mailfiles/mail_files.h"
#include "items/modules/contacts.h"
#include "items/modules/item_containers.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QCheckBox>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QComboBox>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>

namespace {

using qrvltest::onNextModal;

class Commands : public CommandsTest
{
protected:
    QString put(const QString &Name, const QByteArray &Bytes)
    {
        // The bytes go under the test's temporary folder, and the file is closed when this
        // returns, so a command can read it at once.
        const QString path = tmp.filePath(Name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Bytes);
        return path;
    }
    QString exportFolder()
    {
        // Returned without a closing slash, whereas the commands remember the folder with one;
        // comparisons with LastExportDir have to add it.
        const QString folder = tmp.filePath(QStringLiteral("out"));
        QDir().mkpath(folder);
        return folder;
    }
    TNote *makeNote(TNoteList &Notes, qint32 Tree, const QString &Title, const QString &Text)
    {
        // The default has to be set before AddNew for the new note to start out in that tree.
        // Storing after each note also fixes the order that numbered file names follow.
        Notes.SetDefaultidTree(Tree);
        TNote *note = Notes.AddNew();
        note->SetTitle(Title);
        TNoteTab *page = note->Tabs().AddNew();
        page->SetName(QStringLiteral("Page"));
        page->SetText(Text);
        Notes.Store(false);
        return note;
    }
    qint32 makeTree()
    {
        TNoteTreeInfoList trees(fresh.get());
        TTreeInfo *tree = trees.AddNew();
        tree->SetName(QStringLiteral("Tree"));
        // Stored before the id is handed out, so notes that use the id refer to a tree the
        // database already has.
        trees.Store(false);
        return qint32(tree->idTree());
    }
    // Answers the note selection: all notes, one file each, no pages split, that naming.
    void chooseAllNotesAsFiles(int Naming)
    {
        // This has to be armed before the command is called, because the command does not return
        // until its dialog has been answered.
        onNextModal<TNotesSelectDialog>([Naming](TNotesSelectDialog *d) {
            d->AllAllRB->setChecked(true);
            d->AsSingleRB->setChecked(true);
            d->SepLeafsCB->setChecked(false);
            d->HeadersCB->setChecked(false);
            // With 0 the files are named after the title alone, as in Old.txt; with 1 a running
            // number goes in front, as in 1-A.htm.
            d->NamingCB->setCurrentIndex(Naming);
            d->OKBtn->click();
        });
    }
    // Answers the contact export's choice: all contacts, or (for a CSV file, one kind) all groups.
    void chooseContacts(bool Groups)
    {
        onNextModal<TContSelectDialog>([Groups](TContSelectDialog *d) {
            EXPECT_TRUE(d->GroupsRB->isVisibleTo(d)) << "a CSV file holds one kind";
            (Groups ? d->GroupsRB : d->ContactsRB)->click();
            // Both ranges are set to everything, so the kind chosen above is what decides the
            // content of the file.
            d->ContAllRB->click();
            d->GroupAllRB->click();
            d->OKBtn->click();
        });
    }
    // The contact is only added to the list: the caller may still change it through the returned
    // pointer and must call Store before an export can read it from the database. The last name is
    // the same for everyone, so tests have to look for the first name.
    TContact *addContact(TContactList &List, const QString &First, bool Private)
    {
        TContact *c = List.AddNew();
        c->SetFieldByID(ContactField::FirstName, First);
        c->SetFieldByID(ContactField::LastName, QStringLiteral("Lee"));
        if (Private)
            c->SetStatus(isPrivate);
        return c;
    }
};

// The mark stands for the family name and occurs twice, in N and in FN, and replace fills both:
// "One" gives the contact Ann One. Since replace works in place, callers do so on a copy.
const QByteArray Card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:%1;Ann;;;\r\nFN:Ann %1\r\nEND:VCARD\r\n";

TEST_F(Commands, VCardFilesLandInTheSelectedGroupAndShowTheContacts)
{
    // The first flag makes this a list of contact groups, where the other lists in these tests
    // pass false to get contacts; that is what the cast below relies on.
    TContactList groups(fresh.get(), true, false, false);
    auto *group = static_cast<TContactGroup *>(groups.AddNew());
    group->SetFieldByID(ContactField::GroupName, QStringLiteral("Friends"));
    groups.Store(false);
    // The group is made visible in two ways, through the window's selection text and through the
    // hook below, which returns 0 for other item types.
    forms[2].Selection = QString::number(group->idItem());
    viewMode = 2;
    ImpExpHost().FirstSelectedOfType = [&](int Type) { return Type == itContGroup ? group->idItem() : 0; };
    // Two files with one card each, so the summary count of 2 can only be reached if the whole
    // file list is worked through.
    openAnswer = {put(QStringLiteral("a.vcf"), QByteArray(Card).replace("%1", "One")),
                  put(QStringLiteral("b.vcf"), QByteArray(Card).replace("%1", "Two"))};
    FileImpContvCardMIClick(nullptr);
    ASSERT_EQ(openCalls.size(), 1u);
    EXPECT_TRUE(openCalls[0].Multi);
    EXPECT_EQ(openCalls[0].Suffix, u".vcf");
    EXPECT_EQ(Settings::Files.LastImportDir, tmp.path() + u'/');
    // The import started in mode 2 and ends in mode 4, where the new contacts are; that window is
    // refreshed once.
    EXPECT_EQ(viewMode, 4);
    EXPECT_EQ(forms[4].Updates, 1);
    EXPECT_EQ(forms[2].Saves, 1) << "pending edits are stored first";
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(ItemCountText(2, itContact))) << messages[0].toStdString();
    TContactList members(fresh.get(), false, false, false);
    // Loading by the group's id shows that the contacts became members, which a plain count of
    // stored contacts would not.
    members.LoadGroups(QString::number(group->idItem()));
    EXPECT_EQ(members.Count(), 2);

    // A cancelled multi-file choice leaves the next single-file question single.
    openAnswer.clear();
    // With no answer left, both commands are cancelled. They add two records to the one from the
    // first import: index 1 is the card import again, index 2 the TreePad question, which must not
    // inherit the multi-file flag.
    FileImpContvCardMIClick(nullptr);
    FileImpNotesTreePadMIClick(nullptr);
    ASSERT_EQ(openCalls.size(), 3u);
    EXPECT_TRUE(openCalls[1].Multi);
    EXPECT_FALSE(openCalls[2].Multi);
    EXPECT_EQ(messages.size(), 1) << "a cancel reports nothing";
    EXPECT_EQ(viewMode, 4);
}

TEST_F(Commands, AVCardThatFailsIsNamedInTheSummaryAndTheOthersImport)
{
    // One file with three cards, the broken one in the middle: its X-QRVL property has text where
    // a number is expected. The card after it shows that reading goes on past the failure.
    openAnswer = {put(QStringLiteral("mixed.vcf"), QByteArray(Card).replace("%1", "One") +
                                                       "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Bad;Bea;;;\r\n"
                                                       "FN:Bea Bad\r\nX-QRVL.notanumber:x\r\nEND:VCARD\r\n" +
                                                       QByteArray(Card).replace("%1", "Two"))};
    FileImpContvCardMIClick(nullptr);
    EXPECT_EQ(viewMode, 4);
    ASSERT_EQ(messages.size(), 1);
    const QStringList lines = messages[0].split(QStringLiteral("\r\n"));
    ASSERT_EQ(lines.size(), 5) << messages[0].toStdString();
    EXPECT_TRUE(lines[1].endsWith(ItemCountText(2, itContact))) << lines[1].toStdString();
    EXPECT_EQ(lines[3], LangText(19812).arg(1));
    EXPECT_TRUE(lines[4].startsWith(LangText(19813).arg(2).arg(QStringLiteral("mixed.vcf")) +
                                    QStringLiteral(" (Bea Bad): ")))
        << lines[4].toStdString();
    // Counted in the database too, so the summary can't claim more than was stored.
    EXPECT_EQ(storedContactCount(), 2);
}

TEST_F(Commands, EmlFilesGoToTheInboxAndShowTheMailModule)
{
    // No folder is selected in this test, so the account's InboxFolder, 10, is what leads the
    // message to its place.
    fresh->ExecSQLStrings(
        1,
        QStringLiteral(
            "insert into MailAccountView (idAccount, Name, InboxFolder) values (101, 'A', 10);"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, 'Inbox');"),
        false, false);
    openAnswer = {put(QStringLiteral("m.eml"), "From: a@b.example\r\nSubject: Hi\r\n\r\nBody\r\n")};
    FileImpMailEMLMIClick(nullptr);
    EXPECT_EQ(viewMode, 5);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(u"1 messages")) << messages[0].toStdString();
    TMessageList inbox(fresh.get());
    // Read back from folder 10 itself, which proves the place as well as the number.
    inbox.LoadFromFolder(10, false);
    EXPECT_EQ(inbox.Count(), 1);
}

TEST_F(Commands, KeePassEntriesShowThePasswordModule)
{
    // The smallest useful file: one entry with nothing but a title. The group named Root around it
    // must not turn up as an entry, hence the count of 1 below.
    openAnswer = {put(QStringLiteral("k.xml"),
                      "<KeePassFile><Meta/><Root><Group><Name>Root</Name><Entry><String><Key>Title</Key>"
                      "<Value>Club</Value></String></Entry></Group></Root></KeePassFile>")};
    FileImpPassXMLMIClick(nullptr);
    EXPECT_EQ(viewMode, 6);
    TPassEntryList entries(fresh.get(), false);
    entries.LoadAll();
    ASSERT_EQ(entries.Count(), 1);
    EXPECT_EQ(entries.Get(0)->GetFieldByID(PassTitleFieldID), u"Club");
}

TEST_F(Commands, AKeePassDatabaseChosenForTheXmlImportIsExplainedPlainly)
{
    // A binary KeePass database, copied from the fixtures, goes to the command that expects the
    // XML export.
    const QString file = put(QStringLiteral("passwords.kdbx"),
                             readFile(qrvltest::fixturePath(QStringLiteral("keepass/database.kdbx"))));
    openAnswer = {file};
    EXPECT_NO_THROW(FileImpPassXMLMIClick(nullptr));
    // Comparing the whole list shows that this explanation is the one message given, with no
    // import summary after it.
    EXPECT_EQ(messages,
              QStringList{LangText(19815).replace(QStringLiteral("%s"), QDir::toNativeSeparators(file))});
    EXPECT_EQ(viewMode, 0) << "nothing was imported, so no module is shown";
    TPassEntryList entries(fresh.get(), false);
    entries.LoadAll();
    EXPECT_EQ(entries.Count(), 0);
}

TEST_F(Commands, ICalendarImportFromTheContactsModuleGoesToANewDefaultCalendar)
{
    InstallICalImportHooks();
    // Starts from the contacts module, where no calendar is selected that the import could use as
    // its target.
    viewMode = 4;
    const QString file =
        put(QStringLiteral("e.ics"), "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n"
                                     "BEGIN:VEVENT\r\nUID:one\r\nDTSTART:20310301T090000\r\n"
                                     "DTEND:20310301T100000\r\nSUMMARY:Kick-off\r\nEND:VEVENT\r\n"
                                     "END:VCALENDAR\r\n");
    // There is no calendar beforehand, so the one counted after the import must have been made by
    // it.
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from CalendarEditView")), 0);
    QString preselected;
    // Three windows follow one another: the file choice, the calendar choice and a message box.
    // Each handler arms the next one just before it clicks the button that leads there, since that
    // click does not return until the later windows are closed. The captures by reference hold
    // because the command is still running all that time.
    onNextModal<TFileNameDialog>([&](TFileNameDialog *d) {
        d->LocalRB->setChecked(true);
        d->LocalCB->setEditText(file);
        onNextModal<TImpiCalDialog>([&](TImpiCalDialog *dialog) {
            // Read before OK is clicked, while the dialog still exists; it shows that a calendar
            // is offered although the user never made one.
            preselected = dialog->CalendarsCB->currentText();
            onNextModal<QMessageBox>([](QMessageBox *box) { box->accept(); });
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        d->OKBtn->click();
    });
    FileImpTasksiCalMIClick(nullptr);
    EXPECT_EQ(viewMode, 1);
    EXPECT_FALSE(preselected.isEmpty());
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from CalendarEditView")), 1)
        << "the default calendar was made";
    // The event is stored as a row of the task view, so that is where the import is counted.
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from TaskEditView")), 1);
    // value(0) gives an empty string for an empty history, so a missing entry fails the comparison
    // instead of reading outside the list.
    EXPECT_EQ(Settings::iCalLocalFiles.value(0), file) << "the source joins its history";
}

TEST_F(Commands, TextFilesBecomeNotesOfTheDefaultTreeAndACancelChangesNothing)
{
    viewMode = 4;
    openAnswer = {put(QStringLiteral("a.txt"), "alpha"), put(QStringLiteral("b.txt"), "beta")};
    // First round: the files are chosen but the options dialog is refused. The module, the
    // messages and the notes must all stay as they were.
    onNextModal<TImpNotesDialog>([](TImpNotesDialog *d) { d->reject(); });
    FileImpNotesTextMIClick(nullptr);
    EXPECT_EQ(viewMode, 4);
    EXPECT_TRUE(messages.isEmpty());
    TNoteList none(fresh.get());
    none.LoadAll();
    EXPECT_EQ(none.Count(), 0);
    EXPECT_EQ(Settings::Files.LastImportDir, tmp.path() + u'/') << "the folder is remembered all the same";

    // Second round with the same openAnswer, so the different result comes from the dialog's
    // answer alone.
    onNextModal<TImpNotesDialog>([](TImpNotesDialog *d) {
        d->ImpOpt1->setChecked(true);
        d->OKBtn->click();
    });
    FileImpNotesTextMIClick(nullptr);
    EXPECT_TRUE(openCalls.back().Multi);
    EXPECT_EQ(viewMode, 3);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].endsWith(ItemCountText(2, itNote))) << messages[0].toStdString();
    TNoteList notes(fresh.get());
    notes.LoadAll();
    ASSERT_EQ(notes.Count(), 2);
    // The test makes no tree itself. Equal ids that are not 0 show that both notes went into one
    // real tree that the command provided.
    EXPECT_EQ(notes.Items(0)->idTree(), notes.Items(1)->idTree());
    EXPECT_NE(notes.Items(0)->idTree(), 0);
}

TEST_F(Commands, NoteFilesGetUniqueNamesAndNoToAllKeepsExistingFiles)
{
    // Four notes cover two kinds of clash: Plan and plan collide with each other within the run,
    // Old and Older with files that are already there.
    const qint32 tree = makeTree();
    TNoteList notes(fresh.get());
    makeNote(notes, tree, QStringLiteral("Plan"), QStringLiteral("first"));
    makeNote(notes, tree, QStringLiteral("plan"), QStringLiteral("second"));
    makeNote(notes, tree, QStringLiteral("Old"), QStringLiteral("third"));
    makeNote(notes, tree, QStringLiteral("Older"), QStringLiteral("fourth"));
    const QString out = exportFolder();
    for (const char *name : {"Old.txt", "Older.txt"}) {
        QFile f(out + u'/' + QLatin1String(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    folderAnswer = out;
    int asked = 0;
    // Replaces just this one question; the folder choice and the messages are still answered by
    // the fixture.
    ImpExpDialogs().Overwrite = [&asked](QWidget *, const QString &Text) {
        ++asked;
        EXPECT_TRUE(Text.contains(u"Old")) << Text.toStdString();
        return TOverwriteAnswer::NoToAll;
    };
    chooseAllNotesAsFiles(0);
    // Format 2 writes .txt files; the cancel test below uses 0, which gives .htm.
    FileExpNotesMIClick(nullptr, 2);
    EXPECT_EQ(asked, 1) << "No to All answers the later existing files too";
    EXPECT_EQ(readFile(out + QStringLiteral("/Old.txt")), "keep");
    EXPECT_EQ(readFile(out + QStringLiteral("/Older.txt")), "keep");
    // The two subjects differ only in letter case: one takes the name, the other "-1".
    QStringList files = QDir(out).entryList(QDir::Files, QDir::Name);
    // Which of the two notes keeps its plain name, and so the letter case of the names, is left
    // open by folding them.
    for (QString &file : files)
        file = file.toLower();
    EXPECT_EQ(files, QStringList({"old.txt", "older.txt", "plan-1.txt", "plan.txt"}));
    // Either spelling of each name is looked up and both contents are joined, so the check below
    // holds whichever note got "-1" and fails if one file replaced the other.
    const QString bothPlans = QString::fromUtf8(
        readFile(QDir(out).filePath(QDir(out).entryList({"plan.txt", "Plan.txt"}).value(0))) +
        readFile(QDir(out).filePath(QDir(out).entryList({"plan-1.txt", "Plan-1.txt"}).value(0))));
    EXPECT_TRUE(bothPlans.contains(u"first") && bothPlans.contains(u"second")) << bothPlans.toStdString();
    ASSERT_EQ(messages.size(), 1);
    // Of the four notes, two were kept back by the answer, so the summary counts the 2 that were
    // written.
    EXPECT_TRUE(messages[0].endsWith(ItemCountText(2, itNote))) << messages[0].toStdString();
    EXPECT_EQ(Settings::Files.LastExportDir, out + u'/');
}

TEST_F(Commands, CancelInTheOverwriteQuestionStopsTheRun)
{
    const qint32 tree = makeTree();
    TNoteList notes(fresh.get());
    makeNote(notes, tree, QStringLiteral("A"), QStringLiteral("a"));
    makeNote(notes, tree, QStringLiteral("B"), QStringLiteral("b"));
    const QString out = exportFolder();
    // The name that the first note gets with numbered naming, so the question comes up before
    // anything is written.
    QFile f(out + QStringLiteral("/1-A.htm"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    folderAnswer = out;
    // This brings back the program's own dialogs, so that the real overwrite box opens. It also
    // removes the fixture's answers, which is why the folder choice and the message hook are set
    // again below.
    ResetImpExpDialogs();
    ImpExpDialogs().SelectFolder = [out](QWidget *, const QString &, const QString &) { return out; };
    ImpExpDialogs().Inform = [this](QWidget *, const QString &Text, const QString &) { messages << Text; };
    QString shot;
    // Armed before the note selection although it opens after it: a handler waits for its own type
    // of dialog, so the order of arming does not matter.
    onNextModal<QMessageBox>([&shot](QMessageBox *box) {
        shot = qrvltest::saveScreenshot(box, QStringLiteral("note_export_overwrite_question"));
        EXPECT_EQ(box->buttons().size(), 5);
        EXPECT_TRUE(box->text().contains(u"1-A.htm")) << box->text().toStdString();
        box->button(QMessageBox::Cancel)->click();
    });
    chooseAllNotesAsFiles(1);
    FileExpNotesMIClick(nullptr, 0);
    // The name is set inside the handler, so an empty one would mean that the question never
    // appeared.
    EXPECT_FALSE(shot.isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0], LangText(1739));
    // The second note would have been 2-B.htm, and nothing stood in its way except the cancel.
    EXPECT_FALSE(QFile::exists(out + QStringLiteral("/2-B.htm"))) << "the run ended at the cancel";
    // Still empty, as the test created it: the cancel also spares the file that was asked about.
    EXPECT_EQ(readFile(out + QStringLiteral("/1-A.htm")), QByteArray());
}

TEST_F(Commands, ContactCsvWithGroupsWritesOnlyTheGroups)
{
    TContactList contacts(fresh.get(), false, false, false);
    addContact(contacts, QStringLiteral("Annabel"), false);
    contacts.Store(false);
    TContactList groups(fresh.get(), true, false, false);
    groups.AddNew()->SetFieldByID(ContactField::GroupName, QStringLiteral("Neighbours"));
    groups.Store(false);
    struct TCase
    {
        bool Groups;
        const char *Has;
        const char *HasNot;
    };
    // The cases mirror each other: what one file must hold is what the other must lack, so a
    // command that ignored the choice would fail one of them.
    const TCase cases[] = {{true, "Neighbours", "Annabel"}, {false, "Annabel", "Neighbours"}};
    for (const TCase &c : cases) {
        // Given without an extension; the command adds .csv, and the file is read back under that
        // name.
        saveAnswer = tmp.filePath(c.Groups ? QStringLiteral("g") : QStringLiteral("c"));
        chooseContacts(c.Groups);
        FileExpContMIClick(nullptr, 0);
        const QString text = QString::fromUtf8(readFile(saveAnswer + QStringLiteral(".csv")));
        EXPECT_TRUE(text.contains(QLatin1String(c.Has))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String(c.HasNot))) << text.toStdString();
    }
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[0].contains(u"1 contact groups")) << messages[0].toStdString();
    EXPECT_TRUE(messages[1].contains(ItemCountText(1, itContact))) << messages[1].toStdString();
    // SetUp empties this setting, so what it holds now comes from these exports.
    EXPECT_FALSE(Settings::Contacts.ExportFields.isEmpty()) << "the confirmed columns are remembered";
}

TEST_F(Commands, ContactCsvRowsHaveTheCaptionsCountAndDoubledQuotes)
{
    // The first company holds both quotes and a comma. In the file it should read "Say ""hi"",
    // Ltd" with the outer quotes, and still come back as one cell.
    TContactList contacts(fresh.get(), false, false, false);
    addContact(contacts, QStringLiteral("Annabel"), false)
        ->SetFieldByID(ContactField::Company, QStringLiteral("Say \"hi\", Ltd"));
    // Has no company, so his row shows whether an empty cell is kept in its place.
    addContact(contacts, QStringLiteral("Bert"), false);
    contacts.Store(false);
    saveAnswer = tmp.filePath(QStringLiteral("contacts"));
    chooseContacts(false);
    FileExpContMIClick(nullptr, 0);
    const QString file = saveAnswer + QStringLiteral(".csv");
    EXPECT_FALSE(readFile(file).contains("\\\"")) << "quotes are doubled, never escaped";
    // An independent reader checks the file. Its strict mode raises an error on bad quoting, which
    // ends the script with a non-zero exit code; utf-8-sig accepts a byte order mark, and
    // newline='' leaves the line endings to the csv module.
    const QString script = QStringLiteral(R"(
import csv, json, sys
with open(sys.argv[1], encoding='utf-8-sig', newline='') as f:
    print(json.dumps(list(csv.reader(f, delimiter=sys.argv[2], strict=True))))
)");
    QProcess python;
    // The separator is passed in because the export takes it from CSVListSeparator, which need not
    // be a comma.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), script, file, QString(CSVListSeparator())});
    ASSERT_TRUE(python.waitForFinished(60000));
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    // One line of captions and two contacts.
    ASSERT_EQ(rows.size(), 3);
    const QJsonArray head = rows.at(0).toArray();
    ASSERT_GE(head.size(), 3) << "first name, last name and company hold data";
    EXPECT_FALSE(head.last().toString().isEmpty()) << "no empty column after the last caption";
    // A separator too many or too few in a row would shift its cells against the captions.
    for (const QJsonValue &row : rows)
        EXPECT_EQ(row.toArray().size(), head.size());
    // The column is found by its caption, whose text number is 250 plus the field's id, so the
    // test does not depend on the column order. A missing caption gives -1 and stops the test
    // below.
    const qsizetype company = head.toVariantList().indexOf(LangText(250 + ContactField::Company));
    ASSERT_GE(company, 0);
    QStringList companies;
    for (int r = 1; r < rows.size(); ++r)
        companies << rows.at(r).toArray().at(company).toString();
    // Sorting takes the row order out of the comparison; the empty company comes first.
    companies.sort();
    EXPECT_EQ(companies, (QStringList{QString(), QStringLiteral("Say \"hi\", Ltd")}));
}

TEST_F(Commands, ExportPrivateOffNeverWritesAPrivateItem)
{
    // One open and one private item of each kind. The open ones must be in every file, so an empty
    // export can't pass for one that leaves out private items.
    TContactList contacts(fresh.get(), false, false, false);
    addContact(contacts, QStringLiteral("Open"), false);
    addContact(contacts, QStringLiteral("Secret"), true);
    contacts.Store(false);
    TPassEntryList entries(fresh.get(), false);
    entries.AddNew()->SetFieldByID(PassTitleFieldID, QStringLiteral("PublicEntry"));
    TPassEntry *hidden = entries.AddNew();
    hidden->SetFieldByID(PassTitleFieldID, QStringLiteral("HiddenEntry"));
    hidden->SetStatus(isPrivate);
    entries.Store(false);
    // The pass with true shows that the private items do reach a file when allowed, so their
    // absence in the second pass is due to the setting.
    for (bool exportPrivate : {true, false}) {
        Settings::Options.ExportPrivate = exportPrivate;
        // Each pass has its own files, so the second can't read what the first one wrote.
        const QString suffix = exportPrivate ? QStringLiteral("1") : QStringLiteral("0");
        // Here the answer already ends in the extension, and the file is looked for under exactly
        // that name.
        saveAnswer = tmp.filePath(QStringLiteral("all") + suffix + QStringLiteral(".vcf"));
        FileExpContvCardMIClick(nullptr);
        const QString cards = QString::fromUtf8(readFile(saveAnswer));
        EXPECT_TRUE(cards.contains(u"Open")) << exportPrivate;
        EXPECT_EQ(cards.contains(u"Secret"), exportPrivate);
        saveAnswer = tmp.filePath(QStringLiteral("pass") + suffix + QStringLiteral(".csv"));
        FileExpPassCSVMIClick(nullptr);
        const QString rows = QString::fromUtf8(readFile(saveAnswer));
        EXPECT_TRUE(rows.contains(u"PublicEntry")) << exportPrivate;
        EXPECT_EQ(rows.contains(u"HiddenEntry"), exportPrivate);
    }
}

TEST_F(Commands, PasswordChoiceOpensOnTheSelectionWhenSeveralAreSelected)
{
    // Cancels each question once its starting line is recorded, so nothing is written and the same
    // command can run twice.
    lineAnswer = -1;
    // The selection sits in window 6 while mode 0 is showing, so the command must ask the password
    // module rather than the active window.
    forms[6].Selection = QStringLiteral("11,12");
    FileExpPassCSVMIClick(nullptr);
    forms[6].Selection = QStringLiteral("11");
    FileExpPassCSVMIClick(nullptr);
    EXPECT_EQ(shownLines, QList<int>({1, 0}));
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(Commands, EmlFolderExportBuildsTheFolderTreeInsideTheChosenFolder)
{
    // Three branches, each with a parent: Inbox with Work, [Gmail] with Sent Mail, and a folder
    // named ".." inside another of the same name.
    fresh->ExecSQLStrings(
        1,
        QStringLiteral(
            "insert into MailAccountView (idAccount, Name, InboxFolder) values (101, 'A', 10);"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, 'Inbox');"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (14, 10, 101, 'Work');"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (30, 0, 101, '[Gmail]');"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (31, 30, 101, 'Sent "
            "Mail');"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (40, 0, 101, '..');"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (41, 40, 101, '..');"),
        false, false);
    // The colon and the question mark can't stay in a file name on Windows; the export is expected
    // to turn each into an underscore.
    const QByteArray eml = "From: a@b.example\r\nSubject: Same: subject?\r\n\r\nBody\r\n";
    const QString one = put(QStringLiteral("1.eml"), eml);
    // Importing the same file twice gives each folder two messages with equal subjects, which
    // forces a name clash within the export.
    for (qint32 folder : {14, 31, 41})
        ASSERT_EQ(ImportEmlFiles(*fresh, {one, one}, folder), 2);
    QTemporaryDir base;
    ASSERT_TRUE(base.isValid());
    // The chosen folder lies one level below the temporary one, so that a folder created next to
    // it can be noticed at the end.
    const QString out = base.path() + QStringLiteral("/export");
    QDir().mkpath(out);
    struct TCase
    {
        qint64 Folder;
        const char *Sub;
    };
    // Work keeps its parent, the [Gmail] level is left out, and each ".." becomes "_", so folder
    // 41 ends up in "_/_" below the chosen folder.
    const TCase cases[] = {{14, "Inbox/Work"}, {31, "Sent Mail"}, {41, "_/_"}};
    hasMail = true;
    for (const TCase &c : cases) {
        // The case is captured by value because the host keeps the function after this turn of the
        // loop has ended.
        ImpExpHost().CurrentMailFolder = [c](TDB &) { return c.Folder; };
        folderAnswer = out;
        lineAnswer = 0;
        FileExpMailEMLMIClick(nullptr, true);
        const QDir sub(out + u'/' + QLatin1String(c.Sub));
        // Sorted by name, so the "-1" file comes first: a hyphen sorts before the dot that follows
        // the plain name.
        const QStringList files = sub.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name);
        ASSERT_EQ(files.size(), 2) << c.Sub;
        // Same minute, same subject: the second gets "-1".
        EXPECT_TRUE(files[0].endsWith(u" Same_ subject_-1.eml")) << files.join(u'|').toStdString();
        EXPECT_TRUE(files[1].endsWith(u" Same_ subject_.eml")) << files.join(u'|').toStdString();
        EXPECT_TRUE(readFile(sub.filePath(files[0])).contains("Body"));
    }
    // Used as a path, the name ".." would climb out of the chosen folder; here the names must lead
    // nowhere but into export.
    EXPECT_EQ(QDir(base.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"export"}))
        << "nothing was written beside the chosen folder";
    ASSERT_EQ(messages.size(), 3);
    EXPECT_TRUE(messages[0].endsWith(u"2 messages")) << messages[0].toStdString();
}

// Messages the mail engine still has to download arrive after the command returned: the run waits
// for them and reports once the last one is written; a cancel drops the pending downloads.
TEST_F(Commands, EmlFolderExportWaitsForMessagesStillDownloading)
{
    fresh->ExecSQLStrings(
        1,
        QStringLiteral(
            "insert into MailAccountView (idAccount, Name, InboxFolder) values (101, 'A', 10);"
            "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, 'Inbox');"),
        false, false);
    // Three different subjects, so file names can't clash and the number of files equals the
    // number of messages written.
    for (const char *subject : {"One", "Two", "Three"})
        ASSERT_EQ(
            ImportEmlFiles(*fresh,
                           {put(QStringLiteral("%1.eml").arg(QLatin1String(subject)),
                                QByteArray("From: a@b.example\r\nSubject: ") + subject + "\r\n\r\nBody\r\n")},
                           10),
            1);
    hasMail = true;
    lineAnswer = 0;
    ImpExpHost().CurrentMailFolder = [](TDB &) { return qint64(10); };
    int cancelled = 0;
    ImpExpHost().CancelMessageLoads = [&] { ++cancelled; };

    struct TCase
    {
        const char *Name;
        // Decides whether the hook below schedules the remaining messages at all.
        bool Deliver; // false: the downloads never come and the user cancels
        int Files;
        QString Report;
    };
    // The cancelled case keeps 1 file, the message that was written before the cancel, and reports
    // the cancel instead of a count.
    const TCase cases[] = {{"delivered later", true, 3, impexp::MessageCountText(3)},
                           {"cancelled", false, 1, LangText(1739)}};
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        // A new folder per case, so the files of the first run don't count in the second.
        QTemporaryDir out;
        ASSERT_TRUE(out.isValid());
        folderAnswer = out.path();
        messages.clear();
        cancelled = 0;
        // Turns null by itself when the run's object is destroyed, which is how the test sees the
        // run end.
        QPointer<QObject> run;
        // Plays the mail engine. List holds the messages still to come, Context is the object that
        // lives as long as the run, and Write stores one message and takes it off the list.
        ImpExpHost().LoadMessagesFully = [&](TMessageList &List, QObject *Context,
                                             const std::function<void(TMessage &)> &Write) {
            run = Context;
            // The last message is held completely, the others come from the server.
            Write(*List.Get(List.Count() - 1));
            // Delivery waits for the event loop, so it happens after the command has returned.
            // Context ties the timer to the run: if the run is gone first, the call is dropped and
            // List is not touched. Write is copied, because the reference passed in need not
            // outlive the hook.
            if (c.Deliver)
                QTimer::singleShot(0, Context, [&List, Write] {
                    // Ends because Write shortens the list: with three messages the last is
                    // written at once, and the two left are each taken from position 0.
                    while (List.Count() > 0)
                        Write(*List.Get(0));
                });
        };
        FileExpMailEMLMIClick(nullptr, true);
        const QDir inbox(out.path() + QStringLiteral("/Inbox"));
        // No events have been handled since the command returned, so just the message that was
        // held completely is on disk.
        EXPECT_EQ(inbox.entryList({QStringLiteral("*.eml")}, QDir::Files).size(), 1);
        EXPECT_TRUE(messages.isEmpty()) << "no report while messages are pending";
        // The run has to outlive the command, or nothing would be left to receive the later
        // messages.
        ASSERT_FALSE(run.isNull());
        if (!c.Deliver) {
            // Cancels through the status that the run shows for this thread, as no message will
            // arrive to finish it.
            ASSERT_TRUE(CancelThreadStatus(CurrentStatusThreadId()));
        }
        // Waiting lets the event loop run, and with it the timer set above or the handling of the
        // cancel.
        ASSERT_TRUE(qrvltest::waitUntil([this] { return !messages.isEmpty(); }));
        EXPECT_EQ(messages.size(), 1);
        EXPECT_TRUE(messages[0].contains(c.Report)) << messages[0].toStdString();
        EXPECT_EQ(inbox.entryList({QStringLiteral("*.eml")}, QDir::Files).size(), c.Files);
        // Pending downloads are dropped once after a cancel; a run that got everything has none to
        // drop.
        EXPECT_EQ(cancelled, c.Deliver ? 0 : 1);
        // Waited for separately, since the run's object may go away a little after its report.
        EXPECT_TRUE(qrvltest::waitUntil([&run] { return run.isNull(); }));
        EXPECT_FALSE(StatusWindowVisible());
    }
}

} // namespace
