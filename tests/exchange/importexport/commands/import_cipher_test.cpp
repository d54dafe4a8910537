// Imports into a database with a data password, one format per test, through the File menu's
// commands: afterwards the database file's bytes, read with plain file reads, hold none of the
// imported texts (as UTF-8 or UTF-16LE), while the items read back through the cipher.

#include "tests/exchange/importexport/commands/item_file_fixture.h"
#include "tests/common/file_bytes.h"
#include "tests/ui/common/modal_helper.h"

#include "db/column_cipher.h"
#include "db/db_password_change.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "exchange/importexport/commands/impexp_commands.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/dialogs/csv_import_dialog.h"
#include "exchange/importexport/dialogs/exclusive_dialog.h"
#include "exchange/importexport/dialogs/file_name_dialog.h"
#include "exchange/importexport/dialogs/imp_notes_dialog.h"
#include "exchange/importexport/dialogs/impical_dialog.h"
#include "exchange/merge/merge_file_exchange.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "mail/mime/raw_byte_strings.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using qrvltest::onNextModal;
using qrvltest::textsInFile;

// Used both to encipher the database and to reopen it, so the two places cannot drift apart.
const QByteArray DataPassword = "Import-Pw-5";

// Every test follows the same path: SetUp enciphers an empty database, a menu command imports into
// it, the items are read back, and expectNotInFile searches the raw file.
class ImportCipher : public ItemFileTest
{
protected:
    void SetUp() override
    {
        ItemFileTest::SetUp();
        // The password must be set before anything is imported, so that the import itself has to
        // write through the cipher.
        ChangePassword(*fresh, QString::fromLatin1(DataPassword), craTwofish_128, {});
        // A fatal failure in SetUp keeps the test body from running, so no import is judged on a
        // database without its password.
        ASSERT_EQ(fresh->Password(), DataPassword);
    }
    // What Select (one text column) reads back through the cipher, a line per row.
    QString readBack(const QString &Select)
    {
        QString lines;
        TSQL *q = fresh->ExecReadSQL(Select);
        for (; !q->Eof(); q->Next())
            lines += q->Fields(0).AsUTF8String() + u'\n';
        q->Close();
        return lines;
    }
    // None of Texts in the file's bytes; the connection is open again afterwards.
    void expectNotInFile(const QStringList &Texts)
    {
        // Taken while the database is open, since the same path is needed for the search and for
        // reopening.
        const QString path = fresh->DatabaseName();
        fresh->Close();
        const QStringList found = textsInFile(path, Texts);
        // A non-fatal check, so the database is reopened even when a text was found. The message
        // lists the texts that leaked.
        EXPECT_TRUE(found.isEmpty()) << found.join(", ").toStdString();
        fresh->Open(path);
        // Open receives only the path; password and algorithm have to be given again, and must
        // match those of SetUp.
        fresh->SetPassword(DataPassword, craTwofish_128);
    }
};

} // namespace

TEST_F(ImportCipher, ICalendar)
{
    InstallICalImportHooks();
    viewMode = 1;
    const QString file = writeFile("e.ics", "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//EN\r\n"
                                            "BEGIN:VEVENT\r\nUID:quokka-1\r\nDTSTART:20310301T090000\r\n"
                                            "DTEND:20310301T100000\r\nSUMMARY:Quokka event 8101\r\n"
                                            "DESCRIPTION:Quokka details 8102\r\nLOCATION:Quokka hall 8103\r\n"
                                            "END:VEVENT\r\nEND:VCALENDAR\r\n");
    // Modal dialogs block the command that opens them, so each handler is registered before the
    // step that brings up its dialog. The nesting follows the order on screen: file name, calendar
    // options, closing message.
    onNextModal<TFileNameDialog>([&](TFileNameDialog *d) {
        d->LocalRB->setChecked(true);
        d->LocalCB->setEditText(file);
        // Must stand before the click on OK below, which opens this second dialog.
        onNextModal<TImpiCalDialog>([&](TImpiCalDialog *dialog) {
            onNextModal<QMessageBox>([](QMessageBox *box) { box->accept(); });
            QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
        });
        d->OKBtn->click();
    });
    FileImpTasksiCalMIClick(nullptr);
    const QStringList texts = {"Quokka event 8101", "Quokka details 8102", "Quokka hall 8103"};
    // Equality shows that the single event became a single task.
    EXPECT_EQ(readBack("select Title from TaskEditView"), texts[0] + u'\n');
    EXPECT_TRUE(readBack("select Text from TaskEditView").contains(texts[1]));
    EXPECT_EQ(readBack("select Location from TaskEditView"), texts[2] + u'\n');
    expectNotInFile(texts);
}

TEST_F(ImportCipher, VCard)
{
    // Answers the file dialog, so the command runs through without anyone choosing a file.
    openAnswer = {writeFile("n.vcf",
                            "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Numbat;Nora;;;\r\nFN:Nora Numbat\r\n"
                            "TITLE:Numbat job 8113\r\nADR;TYPE=HOME:;;Numbat street 8114;Perth;;;\r\n"
                            "NOTE:Numbat note 8112\r\nEND:VCARD\r\n")};
    FileImpContvCardMIClick(nullptr);
    TContactList contacts(fresh.get(), false, false, false);
    contacts.LoadAccount(1);
    ASSERT_EQ(contacts.Count(), 1);
    // TITLE arrives in field 22 and NOTE in field 99.
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(22), "Numbat job 8113");
    EXPECT_EQ(contacts.Get(0)->GetFieldByID(99), "Numbat note 8112");
    // The street and the full name are not read back above; they are only searched for in the
    // file.
    expectNotInFile({"Numbat job 8113", "Numbat street 8114", "Numbat note 8112", "Nora Numbat"});
}

// Contacts and password entries from CSV files, captions in the first line.
TEST_F(ImportCipher, CsvContactsAndPasswords)
{
    // Neither list is loaded. They serve only to look up the field names for the header lines.
    TContactList fieldNames(fresh.get(), false, false, false);
    TPassEntryList passFields(fresh.get(), false);
    // Generic because contacts and password entries have different field tables. Looking captions
    // up by id keeps the header in step with the names the program uses.
    const auto caption = [](auto &Fields, qint32 Id) { return Fields.FindField(Id)->Name(); };
    struct Case
    {
        // Chooses the file name, the menu command and the list used for reading back.
        bool Passwords;
        QString Csv;
        // In column order; the third one is the text that is read back below.
        QStringList Texts;
    };
    // The columns are fields 1, 22 and 99 for contacts and 801, 802 and 803 for passwords. In the
    // first case "Wallaby note 8163" is the third column, so it must turn up in field 99.
    const Case cases[] = {
        {false,
         caption(fieldNames.Fields(), 1) + ';' + caption(fieldNames.Fields(), 22) + ';' +
             caption(fieldNames.Fields(), 99) + "\r\nWallaby8161;Wallaby job 8162;Wallaby note 8163\r\n",
         {"Wallaby8161", "Wallaby job 8162", "Wallaby note 8163"}},
        {true,
         caption(passFields.Fields(), 801) + ';' + caption(passFields.Fields(), 802) + ';' +
             caption(passFields.Fields(), 803) + "\r\nEmu entry 8171;emu.user.8172;Emu-Secret-8173\r\n",
         {"Emu entry 8171", "emu.user.8172", "Emu-Secret-8173"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Passwords ? "passwords" : "contacts");
        openAnswer = {writeFile(c.Passwords ? "p.csv" : "c.csv", c.Csv.toUtf8())};
        onNextModal<TImportCSVDialog>([](TImportCSVDialog *d) {
            // A click toggles the box, so clicking one that is already checked would turn the
            // captions off and make the header line a record.
            if (!d->CaptionsCB->isChecked())
                d->CaptionsCB->click();
            // Registered before OK is clicked, as the import's message appears during that click.
            onNextModal<QMessageBox>([](QMessageBox *box) { box->accept(); });
            d->OKBtn->click();
        });
        if (c.Passwords)
            FileImpPassCSVMIClick(nullptr);
        else
            FileImpContCSVMIClick(nullptr);
        if (c.Passwords) {
            TPassEntryList entries(fresh.get(), false);
            entries.LoadAll();
            ASSERT_EQ(entries.Count(), 1);
            // Field 803 holds the password, the value that matters most to find intact after
            // deciphering.
            EXPECT_EQ(entries.Get(0)->GetFieldByID(803), c.Texts[2]);
        } else {
            TContactList contacts(fresh.get(), false, false, false);
            contacts.LoadAccount(1);
            ASSERT_EQ(contacts.Count(), 1);
            EXPECT_EQ(contacts.Get(0)->GetFieldByID(99), c.Texts[2]);
        }
        // Called inside the loop, so the second case imports through the connection reopened here.
        // That works only because the password is set again.
        expectNotInFile(c.Texts);
    }
}

TEST_F(ImportCipher, EmlMessage)
{
    // The message needs a place to go: account 101 with folder 10 as its inbox, the folder loaded
    // again below.
    fresh->ExecSQLStrings(
        1,
        "insert into MailAccountView (idAccount, Name, InboxFolder) values (101, 'A', 10);"
        "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, 'Inbox');",
        false, false);
    openAnswer = {writeFile("m.eml", "From: Wombat <wombat8122@example.org>\r\nTo: me@example.org\r\n"
                                     "Subject: Wombat subject 8121\r\n\r\nWombat body 8123\r\n")};
    FileImpMailEMLMIClick(nullptr);
    // Exactly one row, so the message was stored once.
    EXPECT_EQ(readBack("select Subject from MessageView"), "Wombat subject 8121\n");
    // The body goes compressed into its blob: read back, not searched.
    TMessageList inbox(fresh.get());
    inbox.LoadFromFolder(10, false);
    ASSERT_EQ(inbox.Count(), 1);
    EXPECT_TRUE(inbox.Get(0)->Source().Text().contains("Wombat body 8123"));
    // The sender's address is searched for as well, since it is stored apart from the subject.
    expectNotInFile({"Wombat subject 8121", "wombat8122@example.org"});
}

// Text files, a tree file and a tabbed outline file become notes.
TEST_F(ImportCipher, NoteFiles)
{
    // The file's name is itself one of the texts searched for at the end, not just its content.
    openAnswer = {writeFile("Bilby title 8131.txt", "Bilby text 8132")};
    // Only the text import brings up this dialog here; the two outline imports further down run
    // without a handler.
    onNextModal<TImpNotesDialog>([](TImpNotesDialog *d) {
        d->ImpOpt1->setChecked(true);
        d->OKBtn->click();
    });
    FileImpNotesTextMIClick(nullptr);
    // The node's title comes right after its opening line, and its body runs up to the end marker.
    openAnswer = {writeFile("t.hjt", "<Treepad version 2.7>\r\ndt=Text\r\n<node>\r\nBilby node 8133\r\n0\r\n"
                                     "Bilby body 8134\r\n<end node> 5P9i0s8y19Z\r\n")};
    FileImpNotesTreePadMIClick(nullptr);
    // Three texts in different places: the tab's name after NN=, the node's title after ND= and
    // the body after the "%:" line. The lines end in bare line feeds, unlike the tree file above.
    openAnswer = {writeFile("k.knt",
                            "#!GFKNT 2.0\n#header\n%+\nNN=Bilby tab 8135\n%-\nLV=0\nND=Bilby top 8136\n"
                            "%:\nBilby line 8137\n")};
    FileImpNotesKeyNoteMIClick(nullptr);
    const QString titles = readBack("select Title from NoteEditView");
    // The query returns the titles of all imported notes together, so each is looked for within
    // the whole.
    for (const char *title : {"Bilby node 8133", "Bilby top 8136"})
        EXPECT_TRUE(titles.contains(title)) << titles.toStdString();
    TNoteList notes(fresh.get());
    notes.LoadAccount(1);
    // The texts sit on the notes' pages, which have a load call of their own; it comes after the
    // notes are loaded.
    notes.LoadTabs(false);
    QStringList pages;
    for (int i = 0; i < notes.Count(); ++i)
        for (int j = 0; j < notes.Items(i)->Tabs().Count(); ++j)
            pages << notes.Items(i)->Tabs().Items(j)->Text().trimmed();
    // Sorted so that the comparison does not depend on the order of loading. Full equality then
    // also rules out a fourth page or an empty one.
    pages.sort();
    EXPECT_EQ(pages, (QStringList{"Bilby body 8134", "Bilby line 8137", "Bilby text 8132"}));
    expectNotInFile({"Bilby title 8131", "Bilby text 8132", "Bilby node 8133", "Bilby body 8134",
                     "Bilby tab 8135", "Bilby top 8136", "Bilby line 8137"});
}

// KeePass XML (with a field of its own and an attached file) and a RoboForm print-out.
TEST_F(ImportCipher, PasswordFiles)
{
    // The entry lies in a group nested below Root, and has one string whose key is not a standard
    // one. Group name, key and value are all searched for afterwards.
    openAnswer = {writeFile(
        "k.xml", "<KeePassFile><Meta/><Root><Group><Name>Root</Name><Group><Name>Dingo group "
                 "8140</Name><Entry><String><Key>Title</Key><Value>Dingo entry 8141</Value></String>"
                 "<String><Key>UserName</Key><Value>dingo.user.8142</Value></String>"
                 "<String><Key>Password</Key><Value>Dingo-Secret-8143</Value></String>"
                 "<String><Key>URL</Key><Value>https://dingo8144.example/</Value></String>"
                 "<String><Key>Notes</Key><Value>Dingo notes 8145</Value></String>"
                 "<String><Key>Dingo field 8146</Key><Value>Dingo value 8147</Value></String>"
                 "</Entry></Group></Group></Root></KeePassFile>")};
    FileImpPassXMLMIClick(nullptr);
    // The caption cell names the entry, the subcaption holds its address, and each later row pairs
    // a label with its value.
    openAnswer = {writeFile("r.html",
                            "<HTML><BODY><TABLE><TR><TD class=caption>Koala entry 8151</TD></TR>"
                            "<TR><TD class=subcaption>https://koala8152.example/</TD></TR>"
                            "<TR><TD class=field>Login</TD><TD class=field>koala.user.8153</TD></TR>"
                            "<TR><TD class=field>Password</TD><TD class=field>Koala-Secret-8154</TD></TR>"
                            "</TABLE></BODY></HTML>")};
    FileImpPassRoboHTMLMIClick(nullptr);
    TPassEntryList entries(fresh.get(), false);
    entries.LoadAll();
    // One entry from each file; the two imports add up in the same database.
    ASSERT_EQ(entries.Count(), 2);
    QStringList passwords;
    for (int i = 0; i < entries.Count(); ++i)
        passwords << entries.Get(i)->GetFieldByID(803);
    passwords.sort();
    EXPECT_EQ(passwords, (QStringList{"Dingo-Secret-8143", "Koala-Secret-8154"}));
    // Besides passwords this covers group names, addresses, notes and the name of the custom
    // field, so a column left in plain text shows up wherever it is.
    expectNotInFile({"Dingo group 8140", "Dingo entry 8141", "dingo.user.8142", "Dingo-Secret-8143",
                     "https://dingo8144.example/", "Dingo notes 8145", "Dingo field 8146", "Dingo value 8147",
                     "Koala entry 8151", "https://koala8152.example/", "koala.user.8153",
                     "Koala-Secret-8154"});
}

// The program's own item files, one without a password and one with another password.
TEST_F(ImportCipher, ItemFiles)
{
    struct Case
    {
        const char *File;
        // An empty string leaves the file without a password.
        const char *Password;
    };
    const Case cases[] = {{"plain.qrvl", ""}, {"other.qrvl", "Other-Pw-3"}};
    // Collects the five texts of each file for one search after both imports.
    QStringList all;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.File);
        const QString path = tmp.filePath(c.File);
        // Gives "plain" or "other". The texts of the two files therefore differ, and the counts of
        // 2 at the end show that both arrived.
        const QString suffix = QString::fromLatin1(c.File).left(5);
        const QStringList texts = {"Possum " + suffix + " 8181", "Possum job " + suffix + " 8182",
                                   "Possum note " + suffix + " 8183", "Possum entry " + suffix + " 8184",
                                   "Possum-Secret-" + suffix + "-8185"};
        {
            // The block ends the objects working on this file before the import commands open it.
            TDatabase maker;
            maker.CreateDatabase(path);
            std::unique_ptr<TDatabase> other = OpenExportTarget(*fresh, path, false, false);
            ASSERT_TRUE(other);
            TContactList contacts(other.get(), false, false, false);
            TContact *contact = contacts.AddNew();
            contact->SetFieldByID(1, texts[0]);
            contact->SetFieldByID(22, texts[1]);
            contact->SetFieldByID(99, texts[2]);
            contacts.Store(false);
            TPassEntryList entries(other.get(), false);
            TPassEntry *entry = entries.AddNew();
            entry->SetFieldByID(801, texts[3]);
            entry->SetFieldByID(803, texts[4]);
            entries.Store(false);
            // Runs after the items are stored, so the password change has existing rows to
            // convert. The test on the first character skips the file without a password.
            if (*c.Password)
                ChangePassword(*other, c.Password, craSquare, {});
        }
        // Answers the password question in place of a dialog. It holds a reference to the loop's
        // current case, so it is removed again before the next round.
        DatabaseHooks.AskPasswordSimple = [&c](QString &Password, const QString &) {
            Password = QString::fromLatin1(c.Password);
            return true;
        };
        // Both commands below read this same file, one taking the contacts and the other the
        // password entries.
        openAnswer = {path};
        FileImpContQRVLMIClick(nullptr);
        FileImpPassQRVLMIClick(nullptr);
        DatabaseHooks.AskPasswordSimple = nullptr;
        all << texts;
    }
    TPassEntryList entries(fresh.get(), false);
    entries.LoadAll();
    // One entry per file: neither import replaced the other's.
    EXPECT_EQ(entries.Count(), 2);
    TContactList contacts(fresh.get(), false, false, false);
    contacts.LoadAccount(1);
    EXPECT_EQ(contacts.Count(), 2);
    expectNotInFile(all);
}
