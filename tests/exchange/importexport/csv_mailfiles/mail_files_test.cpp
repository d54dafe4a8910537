/*
 * Imports .eml files into mail folders of a real database and reads the stored messages back. The
 * fixture adds two accounts with two folders apiece. The tests then call ImportEmlFiles with file
 * paths and a folder id, and load the folder into a new list, so they see what reached the
 * database rather than what an object still holds. Further tests cover the choice of folder, runs
 * that fail or are cancelled and must store nothing, and saving a message back to a file.
 */
#include "exchange/importexport/csv_mailfiles/mail_files.h"

#include "app/core/progress_status.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "tests/exchange/importexport/csv_mailfiles/cancel_at_progress.h"
#include "tests/items/fresh_database.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <map>

namespace {

// Optional input: CorpusMessagesKeepTheirSource skips itself when no msg_*.txt file is found here.
const QString CorpusFolder = QStringLiteral("/usr/lib/python3.11/test/test_email/data");

// A failed open is recorded and the test goes on with an empty array, because a function that
// returns a value cannot use ASSERT_TRUE.
QByteArray fileBytes(const QString &Path)
{
    QFile file(Path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << Path.toStdString();
    return file.readAll();
}

// Two accounts: 101 with Inbox 10 and folder 13, 102 with Inbox 20 and folder 23.
class MailFilesTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(tmp.isValid());
        // Folder ids are unique across both accounts, so a folder id alone settles the account: an
        // import into 23 must give messages of account 102.
        fresh->ExecSQLStrings(
            1,
            QStringLiteral(
                "insert into MailAccountView (idAccount, Name, InboxFolder) values (101, 'A', 10);"
                "insert into MailAccountView (idAccount, Name, InboxFolder) values (102, 'B', 20);"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, 'Inbox');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (13, 0, 101, 'Old');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (20, 0, 102, 'Inbox');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (23, 0, 102, 'Work');"),
            false, false);
    }
    QString writeFile(const QString &Name, const QByteArray &Bytes)
    {
        // Opening for writing truncates, so a second call with the same name replaces the content.
        // The returned path lies in tmp and goes away with the fixture.
        QFile file(tmp.filePath(Name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Bytes);
        return file.fileName();
    }
    std::unique_ptr<TMessageList> folder(qint32 idFolder)
    {
        // Builds a new list on each call, so a count taken after a second import includes what
        // that import stored.
        auto list = std::make_unique<TMessageList>(fresh.get());
        list->LoadFromFolder(idFolder, false);
        return list;
    }
    qint64 selectedFolder()
    {
        TMailFolderView view(fresh.get());
        view.Load(0);
        return view.SelectedID();
    }
    QTemporaryDir tmp;
};

// The colon and the question mark in the subject are there for the file name test, which expects
// an underscore for each. Lines end in CRLF, so a saved copy can be compared byte for byte.
const QByteArray Simple = "From: Ann Lee <ann@example.org>\r\nTo: bob@example.org\r\n"
                          "Subject: Hello: there?\r\n\r\nBody line\r\n";

TEST_F(MailFilesTest, CorpusMessagesKeepTheirSource)
{
    const QStringList names = QDir(CorpusFolder).entryList({QStringLiteral("msg_*.txt")}, QDir::Files);
    if (names.isEmpty())
        GTEST_SKIP() << "the e-mail test corpus of python3.11 is not installed";
    QStringList files;
    for (const QString &name : names)
        files << QDir(CorpusFolder).filePath(name);
    ASSERT_EQ(ImportEmlFiles(*fresh, files, 23), int(files.size()));
    auto list = folder(23);
    ASSERT_EQ(list->Count(), int(files.size()));
    QList<QByteArray> whole;         // messages kept whole: their source exactly
    QStringList rebuiltSubjects;     // messages whose attachments went to the attachment store
    for (int i = 0; i < list->Count(); ++i) {
        TMessage *message = list->Get(i);
        EXPECT_EQ(message->idAccount(), 102);
        if (message->StoredHasAttachments())
            rebuiltSubjects << message->Subject();
        else
            whole << message->SourceFull();
    }
    // Keeps the loop below from passing on subjects alone: more than 20 messages must have come
    // through without stored attachments.
    EXPECT_GT(whole.size(), 20);
    for (const QString &file : files) {
        QByteArray bytes = fileBytes(file);
        // Brings mixed line ends to CRLF. Going through LF first keeps an existing CRLF from
        // becoming CR CR LF: "a\r\nb\n" turns into "a\nb\n" and then "a\r\nb\r\n".
        bytes.replace("\r\n", "\n").replace("\n", "\r\n");
        if (whole.contains(bytes))
            continue;
        // A message of header lines alone is stored with the empty line that ends a header.
        if (!bytes.contains("\r\n\r\n") && whole.contains(bytes + "\r\n"))
            continue;
        // The stored form of a message with attachments is rebuilt from its parts on saving.
        TMessageList loose(nullptr);
        // Parsing the file with TMessage gives a subject read the same way as the stored one, so
        // an encoded header does not make the two differ.
        TMessage *original = loose.AddNew();
        original->SetSourceText(bytes);
        EXPECT_TRUE(rebuiltSubjects.contains(original->Subject())) << file.toStdString();
    }
}

TEST_F(MailFilesTest, MissingFolderFallsBackToFirstInbox)
{
    const QString file = writeFile(QStringLiteral("a.eml"), Simple);
    // Neither 0 nor 999 is a folder of the fixture, and both end in Inbox 10 of account 101. The
    // second run brings the count to 2, so importing the same file again adds another copy.
    ASSERT_EQ(ImportEmlFiles(*fresh, {file}, 0), 1);
    EXPECT_EQ(folder(10)->Count(), 1);
    EXPECT_EQ(selectedFolder(), 10);
    ASSERT_EQ(ImportEmlFiles(*fresh, {file}, 999), 1);
    EXPECT_EQ(folder(10)->Count(), 2);
}

TEST_F(MailFilesTest, NoAccountImportsNothing)
{
    fresh->ExecSQLStrings(1, QStringLiteral("delete from MailAccountView where idAccount in (101, 102);"),
                          false, false);
    TMailFolderView view(fresh.get());
    view.Accounts().LoadAll();
    // An account that came with the database and has an Inbox would be a valid fallback, and the
    // expected 0 would not hold.
    if (view.Accounts().Count() > 0 && view.Accounts().Get(0)->GetSpecialFolders(mftInbox) != 0)
        GTEST_SKIP() << "the schema brings an account with an Inbox";
    EXPECT_EQ(ImportEmlFiles(*fresh, {writeFile(QStringLiteral("a.eml"), Simple)}, 0), 0);
}

TEST_F(MailFilesTest, UnreadableFileStoresNothingOfTheRun)
{
    const QString good = writeFile(QStringLiteral("a.eml"), Simple);
    // The readable file comes first, so there is a message that could have been stored before the
    // missing one throws. The empty folder shows that the run counts as a whole.
    EXPECT_THROW(ImportEmlFiles(*fresh, {good, tmp.filePath(QStringLiteral("missing.eml"))}, 23), Exception);
    EXPECT_EQ(folder(23)->Count(), 0);
}

TEST_F(MailFilesTest, CancelInTheProgressWindowStoresNothingOfTheRun)
{
    const QStringList files{writeFile(QStringLiteral("a.eml"), Simple),
                            writeFile(QStringLiteral("b.eml"), Simple),
                            writeFile(QStringLiteral("c.eml"), Simple)};
    struct TCase
    {
        int CancelAt; // files stored when Cancel is clicked; beyond the count: never
        int Result;
        int Stored;
    };
    // Cancelling at 3, when the last file is already stored, still undoes the run and returns -1.
    // The rounds share one database, so the case that stores its files has to come last; otherwise
    // its 3 messages would spoil the later counts.
    for (const TCase &c : {TCase{1, -1, 0}, TCase{3, -1, 0}, TCase{99, 3, 3}}) {
        SCOPED_TRACE(c.CancelAt);
        int clicks = 0;
        // Installed before OpenStatus, so that it is in place when the window opens, and removed
        // after CloseStatus because clicks lives for one round.
        CancelAtProgress::Install(c.CancelAt, clicks);
        OpenStatus(QString(), 1, true);
        int result = 0;
        // Cancel is reported through the result -1 and must not surface as an exception.
        EXPECT_NO_THROW(result = ImportEmlFiles(*fresh, files, 23));
        CloseStatus();
        StatusWindowFactory = nullptr;
        EXPECT_EQ(clicks, c.CancelAt <= files.size() ? 1 : 0);
        EXPECT_EQ(result, c.Result);
        EXPECT_EQ(folder(23)->Count(), c.Stored);
    }
}

TEST_F(MailFilesTest, SaveAsEmlAndFileTitle)
{
    ASSERT_EQ(ImportEmlFiles(*fresh, {writeFile(QStringLiteral("a.eml"), Simple)}, 23), 1);
    auto list = folder(23);
    ASSERT_EQ(list->Count(), 1);
    TMessage &message = *list->Get(0);
    EXPECT_EQ(MessageFileName(message, QStringLiteral(".eml")), QStringLiteral("Hello_ there_.eml"));
    // The target already holds other content, so the comparison with Simple also shows that saving
    // replaces the old file.
    const QString target = writeFile(QStringLiteral("out.eml"), "old");
    SaveMessageToEml(message, target);
    EXPECT_EQ(fileBytes(target), Simple);
    // A folder that does not exist: the save fails and says so.
    EXPECT_THROW(SaveMessageToEml(message, tmp.filePath(QStringLiteral("no/such/out.eml"))), Exception);

    TMessageList loose(nullptr);
    TMessage *untitled = loose.AddNew();
    // Without a Subject header the title falls back to the sender's display name, not the address.
    untitled->SetSourceText("From: Ann Lee <ann@example.org>\r\n\r\nx\r\n");
    EXPECT_EQ(MessageFileTitle(*untitled), QStringLiteral("Ann Lee"));
}

} // namespace
