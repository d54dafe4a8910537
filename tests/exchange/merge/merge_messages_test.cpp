// Messages merged between two real files: pairing by content in partner folders, copies with their
// stored source and their attachments, repeats that write nothing, a folder without a partner,
// deletions, cancel and replies whose parent stays behind.

#include "tests/exchange/merge/merge_fixture.h"

#include "exchange/merge/merge_mail_folders.h"
#include "exchange/merge/merge_messages.h"

#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"

#include "app/core/exception.h"
#include "app/core/progress_status.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QCryptographicHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// Source texts below are written with plain "\n" and get their mail line ends here: "a\nb" (3
// bytes) becomes "a\r\nb" (4 bytes). The input must not hold "\r\n" already, since that would turn
// into "\r\r\n".
QByteArray crlfText(const QByteArray &Text)
{
    QByteArray out = Text;
    out.replace("\n", "\r\n");
    return out;
}

// The helpers take the file as an argument, so one set builds and reads both sides. Folder and
// message ids belong to one file, so an expected row is built with the Inbox id of the file it is
// read from. Results are loaded again from the database, not taken from the objects that wrote
// them, so the tests see what was really stored.
class MergeMessages : public MergeTest
{
protected:
    // An account with its default folders; the id of its Inbox.
    qint32 addInbox(TDB &DB, const QString &Name)
    {
        // The account is stored before its folders, both in one transaction that is open before
        // the first Store. In these tests Store gets true where the caller holds the transaction
        // and false where none was opened.
        TMailAccountList list(&DB);
        TMailAccount *account = list.AddNew();
        account->SetName(Name);
        account->CreateDefaultFolders();
        TWriteTransaction tr(DB, 1);
        account->Store(true);
        account->StoreFolders(true);
        tr.Commit();
        return account->GetSpecialFolders(mftInbox);
    }

    qint32 accountOfFolder(TDB &DB, qint32 idFolder)
    {
        // The folders hang on their accounts, so all accounts are loaded before LoadFolders and
        // the search. The folder must already be stored. A folder found in no account gives 0.
        TMailAccountList list(&DB);
        list.LoadAll();
        list.LoadFolders();
        TMailFolder *folder = FindMailFolderInAccounts(list, idFolder);
        return folder ? folder->Account()->idAccount() : 0;
    }

    qint64 addMessage(TDB &DB, qint32 idFolder, const QByteArray &Subject, const QByteArray &MessageID,
                      const QByteArray &MoreHeaders = QByteArray())
    {
        // The subject also goes into the body: "hello" gives "Subject: hello" and "body of hello",
        // and messages() later looks for "body of " to tell that the text came along.
        QByteArray text = "From: ann@example.org\nTo: bob@example.org\nSubject: " + Subject + "\n";
        if (!MessageID.isEmpty())
            text += "Message-ID: " + MessageID + "\n";
        text += MoreHeaders + "Date: Mon, 7 Dec 2026 10:00:00 +0000\n\nbody of " + Subject + "\n";
        return addSource(DB, idFolder, text);
    }

    // A message stored the way a received one is: its attachments taken out into rows of their own.
    qint64 addSource(TDB &DB, qint32 idFolder, const QByteArray &Source)
    {
        TMessageList list(&DB);
        TMessage *m = list.AddNew();
        m->SetidFolder(idFolder);
        m->SetidAccount(accountOfFolder(DB, idFolder));
        m->SetSourceText(crlfText(Source));
        // A constant instead of the clock, so a message added to both files carries the same
        // creation value on each side.
        m->SetCreated(46000.5);
        list.Store(false);
        // The message belongs to a list that ends with this function, so the caller gets the id
        // and loads the message again when it needs it.
        return m->idItem();
    }

    // "subject|file name|content id|size|digest" of every attachment of every message, sorted;
    // with Names false the file name is left out (a generated name differs between two files).
    QStringList attachmentRows(TDB &DB, bool Names = true)
    {
        TMessageList list(&DB);
        list.LoadAll();
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) {
            TAttachmentList attachments(&DB, list.Get(i)->idItem());
            LoadAttachments(attachments, true);
            for (int j = 0; j < attachments.Count(); ++j) {
                TAttachment &a = *attachments.Get(j);
                // Size and digest are both taken from the bytes read back, so a dropped CR, a text
                // cut at a NUL or a changed high byte gives another row even when the names agree.
                const QByteArray data = AttachmentData(a);
                // The subject and names are put in first and the later arg calls search the result
                // again, so a test subject must not itself contain a marker such as "%4".
                out.append(QStringLiteral("%1|%2|%3|%4|%5")
                               .arg(list.Get(i)->Subject(), Names ? a.FileName() : QString(), a.CID())
                               .arg(data.size())
                               .arg(QString::fromLatin1(
                                   QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex())));
            }
        }
        // Rows are sorted because the two files need not return their messages in the same order.
        out.sort();
        return out;
    }

    qint64 parentOf(TDB &DB, const QString &Subject)
    {
        // Gives the stored parent id of the first message with that subject, so a subject must be
        // unique in the file for the answer to mean anything.
        TMessageList list(&DB);
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->Subject() == Subject)
                return list.Get(i)->RawidParent();
        ADD_FAILURE() << "no message " << Subject.toStdString();
        // ADD_FAILURE does not leave the function, so a value is still needed. It is -2 because -1
        // is a real answer here: the mark of a reply whose parent is elsewhere.
        return -2;
    }

    // "folder id|subject|body line" of every message, sorted; with stamps when asked.
    QStringList messages(TDB &DB, bool Stamps = false)
    {
        TMessageList list(&DB);
        list.LoadAll();
        QStringList out;
        for (int i = 0; i < list.Count(); ++i) {
            TMessage *m = list.Get(i);
            // With Inbox id 5 a message reads "5|hello|body". Text() has to give the stored source
            // back for the last part to be "body"; a copy that lost its text shows as "no body".
            QString line = QStringLiteral("%1|%2|%3")
                               .arg(m->idFolder())
                               .arg(m->Subject(), QString::fromLatin1(m->Source().Text()).contains("body of ")
                                                      ? QStringLiteral("body")
                                                      : QStringLiteral("no body"));
            // 17 significant digits are enough to tell any two different doubles apart, so even
            // the smallest change of a stamp shows in the row.
            if (Stamps)
                line +=
                    QStringLiteral("|%1|%2").arg(m->LastChanged(), 0, 'g', 17).arg(m->Created(), 0, 'g', 17);
            out.append(line);
        }
        out.sort();
        return out;
    }

    void merge(quint8 Mode, bool DeleteMissing = false)
    {
        // The account and message records are loaded anew for each call, so a second merge starts
        // from what the first one stored, not from records left in memory. Nothing is saved here
        // afterwards: the records that the tests count were written inside DbMergeMessages.
        std::unique_ptr<TMergeRecords> accounts =
            LoadMergeRecords(mkMailAccounts, *first, *second, stQRVLSync);
        std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkMessages, *first, *second, stQRVLSync);
        DbMergeMessages(*first, *second, *accounts, *records, nullptr, Mode, DeleteMissing, stQRVLSync);
    }
};

TEST_F(MergeMessages, MessageIsCopiedOnceWithItsSourceAndARepeatWritesNothing)
{
    const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
    addInbox(*second, QStringLiteral("home"));
    addMessage(*first, inboxA, "hello", "<1@example.org>");

    merge(MergeBothWays);

    // Both accounts are called "home", but no pair was recorded by hand. The folder records are
    // therefore read after the merge, which has paired the two Inboxes by then, and they translate
    // the id of the first file into that of the second.
    std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
    qint64 inboxB = 0;
    ASSERT_TRUE(folders->FindID(inboxA, inboxB));
    EXPECT_EQ(messages(*second), QStringList({QStringLiteral("%1|hello|body").arg(inboxB)}));
    EXPECT_EQ(messages(*first), QStringList({QStringLiteral("%1|hello|body").arg(inboxA)}));
    // The sum over both files is 1 for one pair, whichever of the two files keeps the record.
    EXPECT_EQ(recordCount(*first, mkMessages) + recordCount(*second, mkMessages), 1);

    // The rows are taken with their stamps, because rewriting a message with equal content would
    // leave the plain rows unchanged and go unnoticed.
    const QStringList firstBefore = messages(*first, true), secondBefore = messages(*second, true);
    merge(MergeBothWays);
    EXPECT_EQ(messages(*first, true), firstBefore);
    EXPECT_EQ(messages(*second, true), secondBefore);
    EXPECT_EQ(recordCount(*first, mkMessages) + recordCount(*second, mkMessages), 1);
}

TEST_F(MergeMessages, SameMessageInPartnerFoldersPairsWithoutRecord)
{
    const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
    const qint32 inboxB = addInbox(*second, QStringLiteral("home"));
    addMessage(*first, inboxA, "same", "<2@example.org>");
    addMessage(*second, inboxB, "same", "<2@example.org>");
    // Same Message-ID but another subject: a different message.
    addMessage(*second, inboxB, "other", "<2@example.org>");

    merge(MergeBothWays);

    // "same" pairs with its twin and "other" is copied over, so the first file goes from one
    // message to two while the second keeps its two. A pairing by Message-ID alone would lose
    // "other" or mix it up with "same".
    EXPECT_EQ(messages(*first), QStringList({QStringLiteral("%1|other|body").arg(inboxA),
                                             QStringLiteral("%1|same|body").arg(inboxA)}));
    EXPECT_EQ(messages(*second).size(), 2);
}

TEST_F(MergeMessages, MessageInAFolderWithoutPartnerIsAnError)
{
    const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
    addMessage(*first, inboxA, "lost", "<3@example.org>");
    addInbox(*second, QStringLiteral("home"));
    // Folder records that know nothing of the message's folder.
    std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
    // The records are loaded before any merge has run, so they are empty and the lookup of the
    // message's folder has to fail. The test rests on this, hence the assertion.
    ASSERT_EQ(folders->Count(), 0);

    TMessageList source(first.get());
    source.LoadAll();
    ASSERT_EQ(source.Count(), 1);
    TMessageList target(second.get());
    TMessage *copy = target.AddNew();
    const TMessageMergeRecords records{folders.get(), nullptr, nullptr, nullptr};
    // FAIL() returns from the test and does not throw by default, so the handler below does not
    // swallow it. An exception of another type passes the handler and is reported by the test
    // framework.
    try {
        CopyMessageAcross(*source.Get(0), *copy, records, true);
        FAIL() << "no error";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), QStringLiteral("Message sync error."));
    }
    // The target list still holds the new message object, but messages() loads from the database,
    // so this shows that the error came before anything was stored.
    EXPECT_TRUE(messages(*second).isEmpty()) << "nothing written";
}

// Binary bytes that a text reading of the attachment would change (NUL, CR, bytes above 127).
const QByteArray binaryBytes =
    QByteArray("%PDF-1.4\r\n\x00\x01\xFF\xFE\x80\r\x0A", 16) + QByteArray(3000, '\xC3');
// The eight bytes of the PNG signature hold a CR LF pair and a lone LF, so any change of line ends
// would damage them. With 40 bytes of filler the data is 48 bytes long; it does not have to be an
// image that can be shown.
const QByteArray pngBytes = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(40, '\x01');

// Built at start-up from binaryBytes, so it must stay below it: objects in one file are
// initialised in the order they are written. Base64 keeps the binary data out of reach of
// crlfText, which changes only the line ends of the text around it. toBase64 writes its output as
// one long line.
const QByteArray withPdf = "From: ann@example.org\nSubject: report\nMessage-ID: <pdf@example.org>\n"
                           "Date: Mon, 7 Dec 2026 10:00:00 +0000\nMIME-Version: 1.0\n"
                           "Content-Type: multipart/mixed; boundary=\"B1\"\n\n"
                           "--B1\nContent-Type: text/plain\n\nsee the report\n"
                           "--B1\nContent-Type: application/pdf; name=\"report.pdf\"\n"
                           "Content-Disposition: attachment; filename=\"report.pdf\"\n"
                           "Content-Transfer-Encoding: base64\n\n" +
                           binaryBytes.toBase64() + "\n--B1--\n";
// An inline image without a file name: each file that stores it gives it a generated name.
const QByteArray withImage = "From: ann@example.org\nSubject: picture\nMessage-ID: <img@example.org>\n"
                             "Date: Mon, 7 Dec 2026 10:00:00 +0000\nMIME-Version: 1.0\n"
                             "Content-Type: multipart/related; boundary=\"RR\"\n\n"
                             "--RR\nContent-Type: text/html; charset=us-ascii\n\n"
                             "<html><body><img src=\"cid:img1@example.org\"></body></html>\n"
                             "--RR\nContent-Type: image/png\nContent-ID: <img1@example.org>\n"
                             "Content-Transfer-Encoding: base64\n\n" +
                             pngBytes.toBase64() + "\n--RR--\n";
// There is no multipart wrapper here: the calendar text is the whole body of the message. The test
// still expects it as one attachment row, so this covers a message with no separate text part.
const QByteArray wholeInvite = "From: ann@example.org\nSubject: invite\nMessage-ID: <ics@example.org>\n"
                               "Date: Mon, 7 Dec 2026 10:00:00 +0000\n"
                               "Content-Type: text/calendar; method=REQUEST; charset=utf-8\n\n"
                               "BEGIN:VCALENDAR\nMETHOD:REQUEST\nBEGIN:VEVENT\nSUMMARY:Meet\nEND:VEVENT\n"
                               "END:VCALENDAR\n";

TEST_F(MergeMessages, MessageArrivesWithItsAttachmentsByteForByteAndOnce)
{
    // One case for each way an attachment sits in a message: a named file in a mixed message, an
    // unnamed image that the HTML refers to by content id, and a body that is itself the
    // attachment. Every one must give exactly one row.
    const struct
    {
        const char *Name;
        QByteArray Source;
    } cases[] = {{"attached file", withPdf}, {"inline image", withImage}, {"whole invitation", wholeInvite}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        // The framework has already called SetUp before the test body and calls TearDown after it,
        // so both run once more than there are cases. They have to stand being repeated. An ASSERT
        // that stops a case early leaves the TearDown to the framework.
        SetUp();
        const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
        addInbox(*second, QStringLiteral("home"));
        addSource(*first, inboxA, c.Source);
        const QStringList original = attachmentRows(*first);
        ASSERT_EQ(original.size(), 1) << "stored as a row of its own";

        merge(MergeBothWays);
        // File names are compared too. The image has a name generated in the first file, and
        // equality here means that the copy took over this name instead of getting a new one.
        EXPECT_EQ(attachmentRows(*second), original);
        EXPECT_EQ(attachmentRows(*first), original) << "nothing came back";

        // The whole message, put together again, carries the same attachment bytes.
        TMessageList copies(second.get());
        copies.LoadAll();
        ASSERT_EQ(copies.Count(), 1);
        TMessageList originals(first.get());
        originals.LoadAll();
        // The attachment rows could be right while the message no longer refers to them properly.
        // Comparing the complete text also covers the headers, the boundaries and the place of
        // each part.
        EXPECT_EQ(copies.Get(0)->Source().Text(), originals.Get(0)->Source().Text());

        merge(MergeBothWays);
        EXPECT_EQ(attachmentRows(*second), original) << "a repeat adds nothing";
        EXPECT_EQ(attachmentRows(*first), original);
        TearDown();
    }
}

TEST_F(MergeMessages, SameMessageInBothFilesKeepsOneCopyOfEachAttachment)
{
    const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
    const qint32 inboxB = addInbox(*second, QStringLiteral("home"));
    for (const QByteArray &source : {withPdf, withImage}) {
        addSource(*first, inboxA, source);
        addSource(*second, inboxB, source);
    }
    // Names are left out, since each file generated its own for the image. Two rows are expected:
    // one for the PDF and one for the image.
    const QStringList before = attachmentRows(*first, false);
    ASSERT_EQ(before.size(), 2);
    // Makes sure the case is a real one: only if the names differ does the test show that
    // attachments pair without equal names. The PDF is "report.pdf" on both sides, so the
    // difference comes from the image.
    ASSERT_NE(attachmentRows(*first), attachmentRows(*second)) << "the image names were generated";

    merge(MergeBothWays);
    EXPECT_EQ(attachmentRows(*first, false), before);
    EXPECT_EQ(attachmentRows(*second, false), before);
    // Attachment records have a kind of their own for each item type, the base kind plus the type.
    // Two attachments on each side make two pairs, so 2 records; copying them instead of pairing
    // would also double the rows checked above.
    EXPECT_EQ(
        recordCount(*first, mkAttachments + itMessage) + recordCount(*second, mkAttachments + itMessage), 2);
}

TEST_F(MergeMessages, ReplyWithoutItsParentInTheTargetFindsItByMessageIdOrStandsAlone)
{
    // The first pass expects the reply to point at the question in the second file, the other
    // expects -1 because the question is not there.
    for (const bool parentThere : {true, false}) {
        SCOPED_TRACE(parentThere);
        SetUp();
        const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
        const qint32 inboxB = addInbox(*second, QStringLiteral("home"));
        const qint64 parent = addMessage(*first, inboxA, "question", "<q@example.org>");
        const qint64 reply =
            addMessage(*first, inboxA, "answer", "<a@example.org>", "In-Reply-To: <q@example.org>\n");
        {
            TMessageList list(first.get());
            list.LoadAll();
            // The parent link is written explicitly, so the test does not depend on how a stored
            // message finds its parent. The assertion after the block confirms the starting point
            // before the copy is made.
            TWriteTransaction tr(*first, 1);
            static_cast<TMessage *>(list.FindItem(reply))
                ->StoreParent(*static_cast<TMessage *>(list.FindItem(parent)));
            tr.Commit();
        }
        ASSERT_EQ(parentOf(*first, QStringLiteral("answer")), parent);
        // The target holds the question under another id, without any record of the pair.
        const qint64 there = parentThere ? addMessage(*second, inboxB, "question", "<q@example.org>") : 0;

        std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
        // Add takes the id of the second file first and that of the first file second, the reverse
        // of FindID, which is asked with an id of the first file and gives that of the second. The
        // pairs are entered by hand because no merge has run, and they stay in memory.
        folders->Add(inboxB, inboxA);
        std::unique_ptr<TMergeRecords> accounts =
            LoadMergeRecords(mkMailAccounts, *first, *second, stQRVLSync);
        accounts->Add(accountOfFolder(*second, inboxB), accountOfFolder(*first, inboxA));
        // Loaded before any merge, so it is empty: the parent cannot be found through a record,
        // which leaves the Message-ID.
        std::unique_ptr<TMergeRecords> none = LoadMergeRecords(mkMessages, *first, *second, stQRVLSync);
        TMessageList source(first.get());
        source.LoadAll();
        TMessageList target(second.get());
        const TMessageMergeRecords records{folders.get(), accounts.get(), none.get(), nullptr};
        // The reply is copied on its own. A full merge would bring the question along as well, and
        // the parent would then not stay behind.
        CopyMessageAcross(*static_cast<TMessage *>(source.FindItem(reply)), *target.AddNew(), records, true);

        // Without a partner of its parent the copy is marked as a reply whose parent is elsewhere.
        EXPECT_EQ(parentOf(*second, QStringLiteral("answer")), parentThere ? there : -1);
        TearDown();
    }
}

TEST_F(MergeMessages, DeleteMissingTakesVanishedAndUnknownMessagesOutOfTheTarget)
{
    const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
    addInbox(*second, QStringLiteral("home"));
    const qint64 kept = addMessage(*first, inboxA, "kept", "<k@example.org>");
    const qint64 gone = addMessage(*first, inboxA, "gone", "<g@example.org>");
    merge(MergeBothWays);
    std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
    qint64 inboxB = 0;
    ASSERT_TRUE(folders->FindID(inboxA, inboxB));
    ASSERT_EQ(messages(*second).size(), 2);

    {
        TMessageList list(first.get());
        list.LoadAll();
        // "gone" was copied and recorded by the first merge, so the second merge meets a pair
        // whose first side has vanished. "stranger", added next, is the other case: a message in
        // the target that no record knows.
        list.DeleteMessage(gone);
    }
    addMessage(*second, qint32(inboxB), "stranger", "<s@example.org>");
    merge(MergeFirstToSecond, true);

    // Keeps the rows of the second file's Inbox. The "|" in the pattern closes the id: with Inbox
    // id 5 it matches "5|kept|body" but not a row of folder 51, and "^" keeps folder 15 out.
    const QStringList inbox =
        messages(*second).filter(QRegularExpression(QStringLiteral("^%1\\|").arg(inboxB)));
    EXPECT_EQ(inbox, QStringList({QStringLiteral("%1|kept|body").arg(inboxB)}));
    EXPECT_EQ(messages(*first), QStringList({QStringLiteral("%1|kept|body").arg(inboxA)}))
        << "the master is untouched";
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkMessages, *first, *second, stQRVLSync);
    qint64 partner = 0;
    EXPECT_TRUE(records->FindID(kept, partner));
    // The record must go with its message; otherwise it would name a message that neither Inbox
    // holds any more.
    EXPECT_FALSE(records->FindID(gone, partner));
}

TEST_F(MergeMessages, CancelInTheWalkKeepsTheCopiesButStoresNoRecords)
{
    addInbox(*first, QStringLiteral("home"));
    const qint32 inbox = addInbox(*second, QStringLiteral("home"));
    // The messages are in the second file and the merge runs towards the first. QByteArray("<")
    // starts the id because adding the literal "<" to a const char pointer would not compile.
    for (const char *subject : {"one", "two", "three"})
        addMessage(*second, inbox, subject, QByteArray("<") + subject + "@example.org>");

    // The walk over the three messages of the second file stops after the second.
    StatusWindowFactory = [] {
        return std::make_unique<InterruptingWindow>(2, 3, InterruptingWindow::Cancel);
    };
    OpenStatus(QStringLiteral("Merge"), 0, true);
    merge(MergeSecondToFirst);
    CloseStatus();
    // The factory is shared by the whole program and outlives this test, so it is cleared before
    // the second merge and before other tests run.
    StatusWindowFactory = nullptr;
    // Two copies but no records: the copies made before the cancel stay, while the pairs are not
    // written down. The transaction must be closed as well, or the next merge would start inside
    // it.
    EXPECT_EQ(messages(*first).size(), 2);
    EXPECT_EQ(recordCount(*first, mkMessages) + recordCount(*second, mkMessages), 0);
    EXPECT_FALSE(first->InTransaction(1));

    // The next merge pairs the two copies by their content instead of copying them again.
    merge(MergeSecondToFirst);
    // Of the three messages two are paired with the copies already there and one is copied, so 2 +
    // 1 = 3. Copying all again would give 5.
    EXPECT_EQ(messages(*first).size(), 3);
    EXPECT_EQ(recordCount(*first, mkMessages) + recordCount(*second, mkMessages), 3);
}

// More messages than are freed at a time, so that finished rows are freed while both walks still
// run: the pool walk of a first merge, then the walk over recorded pairs, matched pairs, a
// vanished and an unknown message.
TEST_F(MergeMessages, RowsFreedDuringTheWalksLeaveEveryMessageRight)
{
    // The count has to stay above 520, because m520 is changed later as the message beyond the
    // batch boundary, with m3 as the one before it.
    constexpr int Count = 530;
    const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
    const qint32 inboxB = addInbox(*second, QStringLiteral("home"));
    // Adds the messages From up to but not including To, so (0, 530) gives m0 to m529 and (7, 8)
    // gives m7 alone. The account is looked up once and the list stored once, since addMessage
    // would load all accounts again for every message. The text has its "\r\n" written out because
    // crlfText is not used here.
    const auto fill = [this](TDB &DB, qint32 Inbox, int From, int To) {
        TMessageList list(&DB);
        const qint32 account = accountOfFolder(DB, Inbox);
        for (int i = From; i < To; ++i) {
            TMessage *m = list.AddNew();
            m->SetidFolder(Inbox);
            m->SetidAccount(account);
            const QByteArray n = QByteArray::number(i);
            m->SetSourceText("From: ann@example.org\r\nSubject: m" + n + "\r\nMessage-ID: <" + n +
                             "@example.org>\r\n\r\nbody of m" + n + "\r\n");
            // The value depends on the number alone, so m7 gets 46000.007 in both files and its
            // two versions are alike.
            m->SetCreated(46000 + i / 1000.0);
        }
        list.Store(false);
    };
    fill(*first, inboxA, 0, Count);
    // Also in the second file before any merge: paired by content, not copied.
    fill(*second, inboxB, 7, 8);
    merge(MergeFirstToSecond);
    // The second file had m7 already. The other 529 are copied, so the total is 530; a copied m7
    // would make it 531. The pair found by content gets a record as well, which gives 530 records.
    ASSERT_EQ(messages(*second).size(), Count);
    EXPECT_EQ(recordCount(*first, mkMessages) + recordCount(*second, mkMessages), Count);

    // Changed on either side of the batch boundary, one taken away, one unknown to the master.
    qint64 gone = 0;
    {
        TMessageList list(first.get());
        list.LoadAll();
        for (int i = 0; i < list.Count(); ++i) {
            TMessage *m = list.Get(i);
            if (m->Subject() == QLatin1String("m3") || m->Subject() == QLatin1String("m520")) {
                m->SetFlagged(true);
                m->Store(false);
            } else if (m->Subject() == QLatin1String("m9")) {
                // The id is only remembered here and the message deleted after the loop, since
                // removing a row while walking by index would shift the ones behind it.
                gone = m->idItem();
            }
        }
        ASSERT_NE(gone, 0);
        list.DeleteMessage(gone);
    }
    addMessage(*second, inboxB, "stranger", "<s@example.org>");
    merge(MergeFirstToSecond, true);

    QStringList expected;
    for (int i = 0; i < Count; ++i)
        if (i != 9)
            expected << QStringLiteral("%1|m%2|body").arg(inboxB).arg(i);
    // The rows of messages() are in text order, where "m10" comes before "m2", so the list built
    // by number has to be sorted the same way.
    expected.sort();
    // The whole second file is compared, with no filter on the folder, so m9 and "stranger" may
    // not turn up in any folder.
    EXPECT_EQ(messages(*second), expected);
    TMessageList list(second.get());
    list.LoadAll();
    QStringList flagged;
    for (int i = 0; i < list.Count(); ++i)
        if (list.Get(i)->Flagged())
            flagged << list.Get(i)->Subject();
    flagged.sort();
    // The flag has to arrive on exactly these two. A row freed too early or mistaken for another
    // would show here as a flag that is absent or on the wrong message.
    EXPECT_EQ(flagged, QStringList({QStringLiteral("m3"), QStringLiteral("m520")}));
    // m9 took its record with it and "stranger" never had one, so 530 - 1 = 529 records remain.
    EXPECT_EQ(recordCount(*first, mkMessages) + recordCount(*second, mkMessages), Count - 1);
}

TEST_F(MergeMessages, MessageListSettingsFollowTheFolderAndTheSelectedMessage)
{
    const qint32 inboxA = addInbox(*first, QStringLiteral("home"));
    addInbox(*second, QStringLiteral("home"));
    const qint64 chosen = addMessage(*first, inboxA, "chosen", "<c@example.org>");
    first->StartTransaction(1);
    // The row refers to the first file twice, through its folder in idParent and its message in
    // SelectedItem. Both ids must be translated for the second file, while SortFields is plain
    // text and stays as it is.
    TSQL *sql = first->PrepareWriteSQL(
        1, QStringLiteral(
               "insert into ViewParamView (idParent,SortFields,SelectedItem,idView) values(:P0,:P1,:P2,7)"));
    sql->Params()[0].SetAsInt64(inboxA);
    sql->Params()[1].SetAsString(QStringLiteral("-204"));
    sql->Params()[2].SetAsInt64(chosen);
    sql->ExecQuery();
    first->CommitTransaction(1);

    merge(MergeFirstToSecond);

    std::unique_ptr<TMergeRecords> folders = LoadMergeRecords(mkMailFolders, *first, *second, stQRVLSync);
    std::unique_ptr<TMergeRecords> records = LoadMergeRecords(mkMessages, *first, *second, stQRVLSync);
    qint64 inboxB = 0, chosenB = 0;
    ASSERT_TRUE(folders->FindID(inboxA, inboxB));
    ASSERT_TRUE(records->FindID(chosen, chosenB));
    QStringList rows;
    TSQL *read = second->ExecReadSQL(QStringLiteral(
        "select idParent,SortFields,SelectedItem from ViewParamView where idView=7 order by idParent"));
    // The rows are collected in full, so a second row for the same view would fail the comparison
    // too. The view number 7 from the insert keeps settings of other views out.
    while (!read->Eof()) {
        rows << QStringLiteral("%1|%2|%3")
                    .arg(read->Fields(0).AsInt64())
                    .arg(read->Fields(1).AsString())
                    .arg(read->Fields(2).AsInt64());
        read->Next();
    }
    read->Close();
    EXPECT_EQ(rows, QStringList({QStringLiteral("%1|-204|%2").arg(inboxB).arg(chosenB)}));
}

} // namespace
