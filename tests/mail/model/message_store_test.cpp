// Messages stored in and loaded from real databases made from the schema, plain and with a data
// password: the row columns, the three zlib blobs, the address index, conversation links,
// translations, the item stream, failures, and the message lists.

#include "mail/model/message.h"
#include "mail/model/mail_lookups.h"
#include "mail/model/mail_utils.h"
#include "mail/model/message_list.h"

#include "app/core/datetime.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "db/db_maint_hooks.h"
#include "tests/app/core/scoped_zone.h"
#include "tests/db/maint/earlier_message_rows.h"
#include "tests/items/fresh_database.h"
#include "tests/mail/model/message_fixture.h"
#include "tests/common/memory_peak.h"

#include <QBuffer>
#include <QScopeGuard>

#include <zlib.h>

#include <algorithm>
#include <functional>
#include <map>

#include <gtest/gtest.h>

namespace {

using mailmodeltest::crlf;

// Inflates a whole stored blob and returns exactly its content. uncompress() takes the room in
// length and leaves the real size there, so the buffer is cut to that afterwards. A stream that is
// damaged or cut short fails the Z_OK check, so a caller needs no check of its own.
QByteArray inflateAll(const QByteArray &stored)
{
    // The room is fixed at 1 MiB (1,048,576 bytes), since a zlib stream does not tell its inflated
    // size beforehand. Content beyond that ends in Z_BUF_ERROR and a failed check. The largest
    // body inflated by the tests here is 50,000 lines of "abc" with CR LF, 250,000 bytes.
    QByteArray out(1 << 20, Qt::Uninitialized);
    uLongf length = uLongf(out.size());
    const int rc = uncompress(reinterpret_cast<Bytef *>(out.data()), &length,
                              reinterpret_cast<const Bytef *>(stored.constData()), uLong(stored.size()));
    EXPECT_EQ(rc, Z_OK);
    out.truncate(qsizetype(length));
    return out;
}

// One zlib stream of Content written at Level.
QByteArray deflateAt(const QByteArray &Content, int Level)
{
    // compressBound() gives the worst case for this size, so compress2() cannot run out of room at
    // any level, not even at level 0, where the stream is larger than the content. length goes in
    // as the room and comes out as the size used, hence the truncate() below.
    uLongf length = compressBound(uLong(Content.size()));
    QByteArray out(qsizetype(length), Qt::Uninitialized);
    EXPECT_EQ(compress2(reinterpret_cast<Bytef *>(out.data()), &length,
                        reinterpret_cast<const Bytef *>(Content.constData()), uLong(Content.size()), Level),
              Z_OK);
    out.truncate(qsizetype(length));
    return out;
}

// Param: the data password ("" for none).
class MessageStoreTest : public FreshDatabaseTest, public ::testing::WithParamInterface<const char *>
{
protected:
    // Builds the state the tests count on, in this order: the new database, the password, then the
    // accounts and folders, so that these rows too are written under the password. The tests use
    // the ids below as plain numbers, so a change here reaches nearly all of them.
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // The parameter is a C string, so its first character is zero for "" and the file stays
        // without a password.
        if (*GetParam())
            fresh->SetPassword(GetParam(), 0);
        // Account 101 has folders 10 (inbox), 11 (sent) and 12 (deleted). Account 102 has 20
        // (inbox) and 22 (deleted) and no sent folder. Any other folder number is refused when a
        // message is stored, which the failure tests use with 998 and 999.
        fresh->ExecSQLStrings(
            1,
            QStringLiteral(
                "insert into MailAccountView (idAccount, Name, InboxFolder, SentFolder, DelFolder) values "
                "(101, "
                "'A', 10, 11, 12);"
                "insert into MailAccountView (idAccount, Name, InboxFolder, DelFolder) values (102, 'B', 20, "
                "22);"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (10, 0, 101, "
                "'Inbox');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (11, 0, 101, "
                "'Sent');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (12, 0, 101, 'Del');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (20, 0, 102, "
                "'Inbox');"
                "insert into MailFolderView (idFolder, idParent, idAccount, Name) values (22, 0, 102, "
                "'Del');"),
            false, false);
        list = std::make_unique<TMessageList>(fresh.get());
    }
    // The list was built on the raw pointer of the database, so it goes first, while the database
    // still stands; then the base fixture clears up.
    void TearDown() override
    {
        list.reset();
        FreshDatabaseTest::TearDown();
    }

    // Adds an unsaved message to the shared list; nothing reaches the database before a Store. The
    // reference is good only as long as the list holds the message, so a test that replaces the
    // list copies the ids it needs first. The source is written with plain LF in the tests and
    // turned into CR LF here, so a test about line breaks or raw bytes must set its source itself.
    TMessage &newMessage(const QByteArray &source, qint32 folder = 10, qint32 account = 101)
    {
        TMessage *m = list->AddNew();
        m->SetidFolder(folder);
        m->SetidAccount(account);
        m->SetSourceText(crlf(source));
        return *m;
    }
    // A list holding the stored row of the message, read back through the list query.
    std::unique_ptr<TMessageList> reload(qint64 id)
    {
        // A second list makes the values come from the row and not from the object that was
        // stored. The caller has to keep the returned pointer as long as it uses the message in
        // it; in a chain such as reload(id)->Get(0)->Subject() the temporary lives to the end of
        // the full expression, which is enough.
        auto loaded = std::make_unique<TMessageList>(fresh.get());
        loaded->Load(QString::number(id));
        // An EXPECT, since the ASSERT macros return without a value and do not compile in a
        // function that returns one.
        EXPECT_EQ(loaded->Count(), 1);
        return loaded;
    }
    // Raw: the bytes as the file holds them (enciphered where the file has a data password).
    QByteArray column(const char *name, qint64 id, bool raw = false)
    {
        // A column name cannot be a parameter, so it is put into the text, while the id is bound.
        // Without the mark the value comes back deciphered; blobs are still compressed then and go
        // through inflateAll().
        TSQL *sql = fresh->PrepareReadSQL(QStringLiteral("select %1 from MessageView where idMessage=:P0%2")
                                              .arg(QLatin1String(name), raw ? " /*$NoCr*/" : ""));
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
        // A missing row, a null and an empty value all come back as an empty array. A test that
        // has to tell null from the others asks columnIsNull().
        QByteArray value =
            sql->Eof() || sql->Fields(0).IsNull() ? QByteArray() : sql->Fields(0).AsRawByteString();
        sql->Close();
        return value;
    }
    // The row's Sender and Recipients (nullptr: null), enciphered in the file where it has a data
    // password.
    void expectAddressColumns(qint64 id, const char *Sender, const char *Recipients)
    {
        // Null is checked first and apart from the content, because column() would give an empty
        // array for it and a wrong empty text would pass as null. With a data password the raw
        // bytes are read as well: a text that only comes back right could still lie in the file in
        // plain.
        const std::pair<const char *, const char *> columns[] = {{"Sender", Sender},
                                                                 {"Recipients", Recipients}};
        for (const auto &[name, expected] : columns) {
            EXPECT_EQ(columnIsNull(name, id), expected == nullptr) << name;
            if (!expected)
                continue;
            EXPECT_EQ(column(name, id), QByteArray(expected)) << name;
            if (*GetParam()) {
                EXPECT_NE(column(name, id, true), QByteArray(expected)) << name << ": plain in the file";
            }
        }
    }
    bool columnIsNull(const char *name, qint64 id)
    {
        TSQL *sql = fresh->PrepareReadSQL(
            QStringLiteral("select %1 from MessageView where idMessage=:P0").arg(QLatin1String(name)));
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
        // Without a row Fields(0) would say nothing about the column, so a missing row is reported
        // here and does not pass for a null.
        EXPECT_FALSE(sql->Eof());
        const bool null = sql->Fields(0).IsNull();
        sql->Close();
        return null;
    }
    // Runs a query whose :P0 is the id and gives its first column as a number. Despite the name it
    // also serves for single values such as Status or Flagged.
    int count(const QString &sql, qint64 id) { return fresh->ReadFieldAsInteger(sql, id); }

    // The list that newMessage() fills. Some tests put a new one in its place, so that a batch
    // holds only the messages added after that.
    std::unique_ptr<TMessageList> list;
};

// Four addresses but three people: Anna stands in From and again, in capitals, in Cc. The address
// index test builds on that. The line with a single dot has to come through the store as it is,
// neither doubled nor taken for an end of the text.
const QByteArray plainMessage = "From: Anna <anna@example.org>\n"
                                "To: Bert <bert@example.org>, carl@example.org\n"
                                "Cc: ANNA@example.org\n"
                                "Subject: Hello there\n"
                                "Message-ID: <m1@example.org>\n"
                                "Date: Mon, 01 Jul 2024 12:00:00 +0200\n"
                                "Content-Type: text/plain; charset=us-ascii\n"
                                "\n"
                                "Line one\n"
                                ".\n"
                                "Line three\n";

TEST_P(MessageStoreTest, BlobsAreOneZlibStreamEachAndReadBack)
{
    TMessage &m = newMessage(plainMessage);
    const QByteArray headers = m.Headers().Text();
    // With false as the first argument the store opens and ends its own transaction, so none may
    // be open afterwards. With true it works inside one that the caller has started and leaves the
    // end to the caller.
    m.Store(false, true, true);
    EXPECT_FALSE(fresh->InTransaction(1));

    const QByteArray storedHeaders = column("Headers", m.idItem());
    const QByteArray storedBody = column("Body", m.idItem());
    const QByteArray storedText = column("BodyText", m.idItem());
    for (const QByteArray *stored : {&storedHeaders, &storedBody, &storedText}) {
        // The size is asserted first, since the next line reads the first byte, and an empty value
        // would be read beyond its end.
        ASSERT_GE(stored->size(), 2);
        EXPECT_EQ(uchar((*stored)[0]), 0x78); // zlib header, also for short values
    }
    EXPECT_EQ(inflateAll(storedHeaders), crlf("From: Anna <anna@example.org>\nTo: Bert <bert@example.org>, "
                                              "carl@example.org\nCc: ANNA@example.org\nSubject: Hello there\n"
                                              "Message-ID: <m1@example.org>\nDate: Mon, 01 Jul 2024 12:00:00 "
                                              "+0200\nContent-Type: text/plain; charset=us-ascii\n"));
    EXPECT_EQ(inflateAll(storedBody), crlf("Line one\n.\nLine three\n"));
    // The body blob keeps the last line break and the text does not: the same three lines end in
    // CR LF in Body and in "three" in BodyText.
    EXPECT_EQ(inflateAll(storedText), QByteArray("Line one\r\n.\r\nLine three"));

    auto loaded = reload(m.idItem());
    TMessage &back = *loaded->Get(0);
    EXPECT_EQ(back.Subject(), QStringLiteral("Hello there"));
    EXPECT_EQ(back.MessageID(), QStringLiteral("m1@example.org"));
    EXPECT_EQ(back.Headers().Text(), headers);
    // The empty line between headers and body is in neither blob, so the source is equal only if
    // the load puts it back between them.
    EXPECT_EQ(back.Source().Text(), crlf(plainMessage));
    EXPECT_EQ(back.BodyText(), QStringLiteral("Line one\r\n.\r\nLine three"));
    EXPECT_EQ(back.idFolder(), 10);
    EXPECT_EQ(back.idAccount(), 101);
    EXPECT_EQ(back.Size(), m.Size());
    // No test code here sets a follow-up, so -2 is what a message without one has to read back as,
    // not 0.
    EXPECT_EQ(back.FollowUp(), -2);
    // Filling an object from its row must not count as an edit, or a later list store would write
    // every loaded message again.
    EXPECT_FALSE(back.Modified());
}

TEST_P(MessageStoreTest, EmptyPartsStoreNull)
{
    // Each part is judged on its own. The first source ends at its empty line, so body and text
    // are null. The second starts with the empty line, so only the headers are null. In the third
    // the body holds three blanks and is kept, while the text made from it comes to nothing and is
    // null.
    const struct
    {
        const char *Source;
        bool HeadersNull, BodyNull, TextNull;
    } cases[] = {
        {"Subject: only headers\n\n", false, true, true},
        {"\nA body without header lines\n", true, false, false},
        {"Subject: x\nContent-Type: text/plain\n\n   \n", false, false, true},
    };
    for (const auto &c : cases) {
        TMessage &m = newMessage(c.Source);
        m.Store(false, true, true);
        EXPECT_EQ(columnIsNull("Headers", m.idItem()), c.HeadersNull) << c.Source;
        EXPECT_EQ(columnIsNull("Body", m.idItem()), c.BodyNull) << c.Source;
        EXPECT_EQ(columnIsNull("BodyText", m.idItem()), c.TextNull) << c.Source;
    }
}

TEST_P(MessageStoreTest, DatesAreStoredInUTCOfTheirOwnDay)
{
    // The zone is pinned so that the expected hours do not depend on the machine. Berlin is two
    // hours ahead of UTC in July and one in January: 12:00 becomes 10:00 in the first case and
    // 11:00 in the second. A conversion with the offset of the day the test runs on would fail one
    // of the two, whatever the season.
    qrvltest::ScopedZone zone("Europe/Berlin");
    using namespace qrvl;
    const struct
    {
        const char *Date;
        TDateTime Local, UTC;
    } cases[] = {
        {"Mon, 01 Jul 2024 12:00:00 +0200", EncodeDate(2024, 7, 1) + EncodeTime(12, 0),
         EncodeDate(2024, 7, 1) + EncodeTime(10, 0)},
        {"Mon, 15 Jan 2024 12:00:00 +0100", EncodeDate(2024, 1, 15) + EncodeTime(12, 0),
         EncodeDate(2024, 1, 15) + EncodeTime(11, 0)},
    };
    // LastChanged is the exception among the dates: 8:30 goes in, 8:30 stands in the row and 8:30
    // comes back, with no shift by the zone.
    const TDateTime lastChanged = EncodeDate(2024, 7, 1) + EncodeTime(8, 30);
    for (const auto &c : cases) {
        TMessage &m = newMessage(QByteArray("Subject: d\nDate: ") + c.Date + "\n\nx\n");
        // The dates count in days, so 1e-6 allows less than a tenth of a second. That covers the
        // rounding of a double and is far below the one or two hours a wrong zone would make.
        ASSERT_NEAR(m.Created(), c.Local, 1e-6) << c.Date;
        m.SetSent(c.Local);
        // Zero means that there is no date. It has to stay exactly 0 in the row and after the
        // load; shifted by the offset it would become a real moment, hence the exact comparison
        // below.
        m.SetReceived(0);
        m.Store(false, true, true);
        // LastChanged is kept as it is.
        m.SetLastChanged(lastChanged);
        m.SetFlagged(true);
        // Set once more after the flag, so that this value is the last thing changed before the
        // row is stored and the comparison does not depend on what setting the flag does to it.
        m.SetLastChanged(lastChanged);
        // The short form writes the columns of the row alone; the blobs are those of the full
        // store above.
        m.Store(false);
        const qint64 id = m.idItem();
        EXPECT_NEAR(fresh->ReadFieldAsDateTime(
                        QStringLiteral("select Created from MessageView where idMessage=:P0"), id),
                    c.UTC, 1e-6)
            << c.Date;
        EXPECT_NEAR(fresh->ReadFieldAsDateTime(
                        QStringLiteral("select Sent from MessageView where idMessage=:P0"), id),
                    c.UTC, 1e-6);
        EXPECT_EQ(fresh->ReadFieldAsDateTime(
                      QStringLiteral("select Received from MessageView where idMessage=:P0"), id),
                  0);
        EXPECT_NEAR(fresh->ReadFieldAsDateTime(
                        QStringLiteral("select LastChanged from MessageView where idMessage=:P0"), id),
                    lastChanged, 1e-6);
        auto loaded = reload(id);
        EXPECT_NEAR(loaded->Get(0)->Created(), c.Local, 1e-6);
        EXPECT_NEAR(loaded->Get(0)->Sent(), c.Local, 1e-6);
        EXPECT_EQ(loaded->Get(0)->Received(), 0);
        EXPECT_NEAR(loaded->Get(0)->LastChanged(), lastChanged, 1e-6);
    }
}

// A received message without a date of its own is dated by the server's date of arrival, else by
// its Received line, through the store (which writes a parsed message out again) and a later
// body; a draft without Date is dated by the clock, as it goes out.
TEST_P(MessageStoreTest, AMessageWithoutDateKeepsTheDateItCameWith)
{
    using namespace qrvl;
    // Takes an hour in UTC and gives it in the zone of the machine, so the expected values hold
    // wherever the test runs and no zone has to be pinned.
    const auto local = [](int Day, int Month, int Hour) {
        return QDateTimeToDateTime(QDateTime(QDate(2021, Month, Day), QTime(Hour, 0), Qt::UTC).toLocalTime());
    };
    // The two sources of a date are kept apart by more than half a day, so a wrong choice cannot
    // pass: the arrival is 1 June, 7:00 UTC, the hop 30 May, 18:00 UTC, which is the 20:00 +0200
    // of the Received lines below.
    const TDateTime arrival = local(1, 6, 7);
    const TDateTime hop = local(30, 5, 18);
    // The order of preference for Created is the message's own Date, then the Received line, then
    // the server's date. For Received it is the Received line, then the server's date. So "own
    // Date" has two different values: Created is 8:00 +0200, 6:00 UTC, and Received is the arrival
    // at 7:00 UTC. An unusable Date counts as none.
    const struct
    {
        const char *Name;
        const char *Headers;
        TDateTime ServerDate;
        TMessageStatus Status;
        TDateTime Created; // -1: the Date the writer gives it
        TDateTime Received;
    } cases[] = {
        {"server date alone", "Subject: a\n", arrival, msNew, arrival, arrival},
        {"Received line, no server date", "Subject: b\nReceived: by mx; Sun, 30 May 2021 20:00:00 +0200\n", 0,
         msNew, hop, hop},
        {"Received line and server date", "Subject: c\nReceived: by mx; Sun, 30 May 2021 20:00:00 +0200\n",
         arrival, msNew, hop, hop},
        {"an unusable Date", "Subject: d\nDate: someday\n", arrival, msNew, arrival, arrival},
        {"own Date", "Subject: e\nDate: Tue, 01 Jun 2021 08:00:00 +0200\n", arrival, msNew, local(1, 6, 6),
         arrival},
        {"draft", "Subject: f\n", 0, msDraft, -1, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TMessage &m = newMessage(QByteArray(c.Headers) + "\nbody\n");
        // The server's date and the status are set before Msg() parses the source, so that they
        // are known when the message is dated. A server date of 0 stands for none.
        m.SetServerDate(c.ServerDate);
        m.SetStatus(c.Status);
        // Parsed, as the spam filter and the rules read a new message; a draft is written here.
        m.Msg();
        // Setting a text makes the draft one that is written here, so the writer gives it a Date;
        // the other cases stay as they were received.
        if (c.Status == msDraft)
            m.SetBodyText(QStringLiteral("body"));
        m.Store(false, true, true);
        // Used twice on the same object: after the load, and again after its source was replaced.
        // The second time nothing sets the server's date again, so for the first case the arrival
        // must come from what was loaded from the row.
        const auto check = [&](TMessage &Stored) {
            // Compared as whole minutes, since a day fraction held as a double rarely comes back
            // to the last bit after a store.
            const auto minutes = [](TDateTime v) { return qRound64(v * MinutesPerDay); };
            if (c.Created < 0) {
                // The Date the writer gave it.
                const QString date = Stored.HeaderValue(QStringLiteral("Date"));
                // The header must be there at all before it can serve as the expected value. The
                // clock's time is not known to the test, so Created is held against the Date the
                // message itself carries.
                EXPECT_FALSE(date.isEmpty());
                EXPECT_EQ(minutes(Stored.Created()), minutes(InternetDateToLocal(date)));
            } else {
                EXPECT_EQ(minutes(Stored.Created()), minutes(c.Created));
            }
            EXPECT_EQ(minutes(Stored.Received()), minutes(c.Received));
        };
        auto loaded = reload(m.idItem());
        TMessage &stored = *loaded->Get(0);
        check(stored);
        // The source read again, as a body that comes later replaces it.
        if (c.Status == msDraft)
            continue;
        stored.SetSourceText(crlf(QByteArray(c.Headers) + "\nthe whole body\n"));
        check(stored);
    }
}

TEST_P(MessageStoreTest, StatusAndFlagsRoundTrip)
{
    TMessage &m = newMessage(plainMessage);
    m.SetStatus(msDraft);
    m.SetHasProcessedInvite(true);
    m.SetUnread(true);
    m.SetMDNSent(true);
    m.SetTags(QStringLiteral("Work,Private"));
    m.Store(false, true, true);
    // One column holds the status and the processed invitation together. The number pins that
    // packed form as the file has it; a round trip alone would still pass if both the writing and
    // the reading changed, and files stored before would then be read wrongly.
    EXPECT_EQ(count(QStringLiteral("select Status from MessageView where idMessage=:P0"), m.idItem()), 259);
    auto loaded = reload(m.idItem());
    TMessage &back = *loaded->Get(0);
    EXPECT_EQ(back.Status(), msDraft);
    EXPECT_TRUE(back.HasProcessedInvite());
    EXPECT_TRUE(back.Unread());
    EXPECT_TRUE(back.MDNSent());
    // A flag that was not set has to stay off beside its neighbours that were, so that no setter
    // or column is mixed up with another.
    EXPECT_FALSE(back.Flagged());
    EXPECT_EQ(back.TagsRaw(), m.TagsRaw());
}

// Only an edit of the content here marks a message for upload; intake, flags, the read state, a
// move or a source fetched again never do. The mark shares Status with the status and the
// processed invitation, and the upload's clear keeps a mark an edit set meanwhile.
TEST_P(MessageStoreTest, OnlyAnEditHereMarksAMessageChangedHere)
{
    // Each action runs on a message read back from the database, then the message is stored and
    // read once more. So the table tells what the stored mark is, not just what the object holds.
    // Fetching the same source again is not an edit, although it replaces the whole content.
    const struct
    {
        const char *Name;
        std::function<void(TMessage &)> Act;
        bool Marked;
    } cases[] = {
        {"nothing", [](TMessage &) {}, false},
        {"read", [](TMessage &m) { m.SetUnread(false); }, false},
        {"flags and tags", [](TMessage &m) { m.SetFlagsStr(QStringLiteral("\\Answered \\Flagged Work")); },
         false},
        {"moved", [](TMessage &m) { m.SetidFolder(11); }, false},
        {"source fetched again", [](TMessage &m) { m.SetSourceText(crlf(plainMessage)); }, false},
        {"subject", [](TMessage &m) { m.SetSubject(QStringLiteral("Edited")); }, true},
        {"text", [](TMessage &m) { m.SetBodyText(QStringLiteral("New text.")); }, true},
        {"HTML", [](TMessage &m) { m.SetBodyHTML(QStringLiteral("<p>New <b>text</b>.</p>")); }, true},
    };
    for (const auto &c : cases) {
        TMessage &m = newMessage(plainMessage);
        // Set in every case, so that each later write also shows whether the bit of the invitation
        // in the shared Status column survives it.
        m.SetHasProcessedInvite(true);
        m.Store(false, true, true);
        // The first store writes all the content, yet it is intake and not an edit, so the message
        // must not start out marked.
        EXPECT_FALSE(m.ChangedHere()) << c.Name;
        auto loaded = reload(m.idItem());
        TMessage &here = *loaded->Get(0);
        c.Act(here);
        here.Store(false, true, false);
        auto back = reload(m.idItem());
        EXPECT_EQ(back->Get(0)->ChangedHere(), c.Marked) << c.Name;
        EXPECT_TRUE(back->Get(0)->HasProcessedInvite()) << c.Name;
        EXPECT_EQ(back->Get(0)->Status(), here.Status()) << c.Name;
        if (!c.Marked)
            continue;
        // An edit after the upload read the message keeps the mark for the next upload.
        const TDateTime uploaded = back->Get(0)->LastChanged();
        // Plays an edit between the upload's read and its clear. The clear is given the
        // LastChanged the upload saw; the row has moved on since, so the mark must stay. Without
        // that comparison the second edit would never be uploaded.
        here.MarkChangedHere();
        here.Store(false);
        ClearMessageChangedHere(*fresh, m.idItem(), uploaded);
        EXPECT_TRUE(reload(m.idItem())->Get(0)->ChangedHere()) << c.Name;
        // Nothing changed since: the mark goes, the rest of Status and LastChanged stay.
        const TDateTime last = reload(m.idItem())->Get(0)->LastChanged();
        // Now the time given is the one in the row, so the mark is taken off. LastChanged is
        // compared exactly afterwards: the clear is no change of the message and must not look
        // like one.
        ClearMessageChangedHere(*fresh, m.idItem(), last);
        auto cleared = reload(m.idItem());
        EXPECT_FALSE(cleared->Get(0)->ChangedHere()) << c.Name;
        EXPECT_TRUE(cleared->Get(0)->HasProcessedInvite()) << c.Name;
        EXPECT_EQ(cleared->Get(0)->LastChanged(), last) << c.Name;
    }
}

TEST_P(MessageStoreTest, AddressIndexKeepsTheFirstType)
{
    TMessage &m = newMessage(plainMessage);
    m.Store(false, true, true);
    // From gives type 0 and To type 1. Anna comes first as the sender; her second address in Cc
    // differs only in case and adds no row, so the four addresses make three rows and hers keeps
    // type 0.
    TSQL *sql = fresh->PrepareReadSQL(
        QStringLiteral("select Email, EmailType from MessageEmailView where idMessage=:P0"));
    sql->Params()[0].SetAsInt64(m.idItem());
    sql->ExecQuery();
    QStringList rows;
    for (; !sql->Eof(); sql->Next())
        rows << sql->Fields(0).AsString() + u' ' + QString::number(sql->Fields(1).AsInteger());
    sql->Close();
    rows.sort(); // the stored order of enciphered values says nothing
    EXPECT_EQ(rows, (QStringList{QStringLiteral("anna@example.org 0"), QStringLiteral("bert@example.org 1"),
                                 QStringLiteral("carl@example.org 1")}));
    // Stored again: the rows are replaced, not added.
    m.SetSourceText(crlf(QByteArray(plainMessage).replace("carl@", "dora@")));
    m.Store(false, true, true);
    // Carl is replaced by Dora in the new source, so the count stays at three. If rows were only
    // added, Carl's would remain and make it four.
    EXPECT_EQ(count(QStringLiteral("select count(*) from MessageEmailView where idMessage=:P0"), m.idItem()),
              3);
    // The query compares the column with a plain text inside the engine. In a file without a
    // password Dora is found once; with one the column holds enciphered values, so the result is
    // 0, which also shows that the address does not lie in the file in plain.
    EXPECT_EQ(
        count(QStringLiteral(
                  "select count(*) from MessageEmailView where idMessage=:P0 and Email='dora@example.org'"),
              m.idItem()),
        *GetParam() ? 0 : 1); // enciphered: the plain text never matches
}

TEST_P(MessageStoreTest, OverLongValuesAreCutAndStored)
{
    // 300 letters and the 12 characters of the domain make 312, so the cut at 255 falls within the
    // letters and the stored id is 255 times "i".
    const QByteArray longId = QByteArray(300, 'i') + "@example.org";
    // 450 characters of two bytes each in UTF-8 make 900 bytes, well over the 400 that the
    // subject's column holds.
    const QString umlauts = QString(450, QChar(0xE4));
    const QByteArray source = "From: " + QByteArray(70, 'a') +
                              "@example.org\n"
                              "Subject: =?utf-8?b?" +
                              umlauts.toUtf8().toBase64() +
                              "?=\n"
                              "Message-ID: <" +
                              longId +
                              ">\n"
                              "References: <" +
                              longId +
                              ">\n"
                              "\nbody\n";
    TMessage &m = newMessage(source);
    m.SetCharSet(QStringLiteral("x-a-very-long-charset-name-beyond-twenty"));
    QStringList tags;
    // tag0 to tag9 take 40 bytes, tag10 to tag59 take 250, and 59 commas join them: 349 bytes,
    // more than the 300 allowed.
    for (int i = 0; i < 60; ++i)
        tags << QStringLiteral("tag%1").arg(i);
    m.SetTags(tags.join(u','));
    // The engine refuses a text longer than its column, and the message would be lost with it. So
    // the values have to be cut before they are bound, and the store must go through.
    ASSERT_NO_THROW(m.Store(false, true, true));
    EXPECT_FALSE(fresh->InTransaction(1));
    auto loaded = reload(m.idItem());
    TMessage &back = *loaded->Get(0);
    // 400 bytes hold 200 two-byte characters; no half character at the end.
    EXPECT_EQ(back.Subject(), QString(200, QChar(0xE4)));
    EXPECT_EQ(back.MessageID(), QString::fromLatin1(longId.left(255)));
    // The thread's id comes from References here and is as long as the Message-ID, so it needs the
    // same cut.
    EXPECT_EQ(back.ThreadID().size(), 255);
    EXPECT_LE(back.TagsRaw().toUtf8().size(), 300);
    // Where exactly the tags are cut is left open: the result has to fit into 300 bytes and has to
    // be a true beginning of what was set.
    EXPECT_TRUE(tags.join(u',').startsWith(back.TagsRaw()));
    EXPECT_EQ(back.CharSet().size(), 20);
    EXPECT_EQ(fresh->ReadFieldAsString(
                  QStringLiteral("select Email from MessageEmailView where idMessage=:P0 and EmailType=0"),
                  m.idItem()),
              QString(60, u'a'));
}

// The row keeps the sender and the To, Cc and Bcc texts beside the header blob, enciphered as the
// other texts where the file has a data password, and a load takes them from there without
// reading the header lines; a text that does not fit its column is kept null and read from the
// header lines instead.
struct AddressCase
{
    // Shown with each failure, since all cases run through the same lines. The two texts below are
    // the contents of the columns after a store, and the upgrade test expects the same ones from
    // its own way of filling them.
    const char *Name;
    QByteArray Source;
    const char *Sender;     // nullptr: null
    const char *Recipients; // nullptr: null
};

// Recipients joins To, Cc and Bcc with two line breaks, both present even if a part is empty: To
// and Cc alone give "to\ncc\n", Bcc alone "\n\nbcc". A message without From keeps one blank and
// not null, since null sends the reader to the header lines. A sender of 426 characters does not
// fit and is null. "=0A" decodes to a line break, which would be taken for a separator, so those
// recipients are null as well.
const AddressCase addressCases[] = {
    {"encoded words",
     "From: =?utf-8?q?J=C3=B6rg?= <j@x.org>\nTo: a@x.org, Bert <b@x.org>\nCc: c@x.org\nSubject: s\n\nbody\n",
     "J\xC3\xB6rg <j@x.org>", "a@x.org, Bert <b@x.org>\nc@x.org\n"},
    {"no addresses", "Subject: s\n\nbody\n", " ", "\n\n"},
    {"bcc only", "From: f@x.org\nBcc: hidden@x.org\nSubject: s\n\nbody\n", "f@x.org", "\n\nhidden@x.org"},
    {"sender too long", "From: " + QByteArray(420, 'n') + "@x.org\nTo: t@x.org\n\nbody\n", nullptr,
     "t@x.org\n\n"},
    {"line break in a recipient", "From: f@x.org\nTo: =?utf-8?q?a=0Ab?= <a@x.org>\n\nbody\n", "f@x.org",
     nullptr},
};

TEST_P(MessageStoreTest, AddressTextsAreKeptInTheRow)
{
    for (const AddressCase &c : addressCases) {
        SCOPED_TRACE(c.Name);
        TMessage &m = newMessage(c.Source);
        m.Store(false, true, true);
        expectAddressColumns(m.idItem(), c.Sender, c.Recipients);

        auto loaded = reload(m.idItem());
        TMessage &back = *loaded->Get(0);
        // One null is enough to count the addresses as not read, as the two columns are taken
        // together.
        EXPECT_EQ(back.AddressesRead(), c.Sender && c.Recipients);
        // The stored object m got its values from the header lines, the loaded one from the
        // columns or, where one is null, from the header lines. Both ways must give the same full
        // and short forms.
        EXPECT_EQ(back.FromFull(), m.FromFull());
        EXPECT_EQ(back.From(), m.From());
        EXPECT_EQ(back.RecipientFull(), m.RecipientFull());
        EXPECT_EQ(back.Recipient(), m.Recipient());
        EXPECT_EQ(back.CC(), m.CC());
        EXPECT_EQ(back.BCC(), m.BCC());
        // Asked after all the getters above, since any one of them could have been the one to read
        // the header lines.
        if (c.Sender && c.Recipients) {
            EXPECT_FALSE(back.HeadersRead()) << "the header lines were read";
        }
    }
}

// A store that changes the header lines changes the kept texts with them.
TEST_P(MessageStoreTest, AddressTextsFollowAStore)
{
    TMessage &m = newMessage(plainMessage);
    m.Store(false, true, true);
    auto loaded = reload(m.idItem());
    TMessage &back = *loaded->Get(0);
    // Reads the sender before it is changed. The old text is then surely in use in the object, and
    // the store below has to write the new one in its place.
    ASSERT_EQ(back.FromFull(), QStringLiteral("Anna <anna@example.org>"));
    back.ReplaceHeader("From", QStringLiteral("Bärbel <b@example.org>"));
    // An empty value takes the header away. The kept text still has both separators, so Recipients
    // ends in two line breaks with nothing between or after them.
    back.ReplaceHeader("Cc", QString());
    back.Store(false, true, true);
    EXPECT_EQ(QString::fromUtf8(column("Sender", m.idItem())), QStringLiteral("Bärbel <b@example.org>"));
    EXPECT_EQ(column("Recipients", m.idItem()), QByteArray("Bert <bert@example.org>, carl@example.org\n\n"));
    auto again = reload(m.idItem());
    EXPECT_EQ(again->Get(0)->From(), QStringLiteral("Bärbel"));
    EXPECT_EQ(again->Get(0)->CC(), QString());
}

// A file of the sub-version before keeps the address texts in the header blobs alone: the step
// that adds the columns fills them for every stored row as a store would have, enciphered as a
// store would have.
TEST_P(MessageStoreTest, UpgradeFillsTheAddressTextsOfEarlierRows)
{
    // Only the ids are kept: the list is replaced before the upgrade and takes its messages with
    // it.
    std::vector<qint64> ids;
    for (const AddressCase &c : addressCases) {
        TMessage &m = newMessage(c.Source);
        m.Store(false, true, true);
        ids.push_back(m.idItem());
    }
    TMessage &headerless = newMessage("\nA body without header lines\n");
    headerless.Store(false, true, true);
    // Copied here because the next line replaces the list, and the reference to the message ends
    // with it.
    const qint64 headerlessId = headerless.idItem();
    list = std::make_unique<TMessageList>(fresh.get());
    // Takes the tables back to the form without the two columns, while the messages with their
    // header blobs stay. The query on the system table below proves that the column is gone;
    // otherwise the texts written by the stores above would still be there and the test would show
    // nothing.
    fresh->ExecSQLStrings(1, upgradetest::EarlierMessageRowsScript(), false, false);
    ASSERT_EQ(
        fresh->ReadFieldAsInteger(QStringLiteral("select count(*) from RDB$RELATION_FIELDS where "
                                                 "RDB$RELATION_NAME='MESSAGES' and RDB$FIELD_NAME='SENDER'")),
        0);

    // The upgrade reaches the mail code through a global pointer, as this step has to inflate and
    // decode header blobs. The guard on the next line takes the pointer back on every way out,
    // also when an ASSERT returns early, so that no later test runs with it.
    UpgradeHooks.MessageAddressTexts = &TMessage::AddressTextsOfStoredHeaders;
    const auto reset = qScopeGuard([] { UpgradeHooks.MessageAddressTexts = nullptr; });
    TDBUpgradeTarget target(*fresh);
    int version = 0;
    ASSERT_TRUE(UpgradeDatabase(target, version));
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select DBSubVersion from DBParams /*$NoCr*/")), 6);

    // The same table as for a plain store, nulls included: a row filled by the upgrade cannot be
    // told from one stored today.
    for (size_t i = 0; i < ids.size(); ++i) {
        const AddressCase &c = addressCases[i];
        SCOPED_TRACE(c.Name);
        expectAddressColumns(ids[i], c.Sender, c.Recipients);
    }
    // A row without header lines has nothing to fill.
    EXPECT_TRUE(columnIsNull("Sender", headerlessId));
}

TEST_P(MessageStoreTest, AFailedStoreRollsItsTransactionBack)
{
    // The row is refused as a whole, so there is no half-stored message. The object stays
    // modified, and a later store still knows that it has something to write.
    TMessage &m = newMessage(plainMessage, 999); // no such folder: the insert trigger refuses
    EXPECT_ANY_THROW(m.Store(false, true, true));
    EXPECT_FALSE(fresh->InTransaction(1));
    EXPECT_TRUE(m.Modified());
    // A later store in the caller's transaction is not thrown away by a stale one.
    m.SetidFolder(10);
    // The caller's own transaction, to be committed with the message in it. If the failed store
    // had left one open or remembered it, this store could end the wrong one and lose the row.
    fresh->StartTransaction(1);
    m.Store(true, true, true);
    fresh->CommitTransaction(1);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), m.idItem()), 1);
    // Inside the caller's transaction a failure leaves the transaction to the caller.
    TMessage &other = newMessage(plainMessage, 998);
    // The counterpart: with true as first argument even a failing store must not roll back,
    // because the caller may have written other things in the same transaction. It is still open
    // afterwards and the test ends it itself.
    fresh->StartTransaction(1);
    EXPECT_ANY_THROW(other.Store(true, true, true));
    EXPECT_TRUE(fresh->InTransaction(1));
    fresh->RollbackTransaction(1);
}

// A step after the row's insert fails (an address row refused by a trigger while a session flag
// is set): the rollback takes the row, so the next store must insert it, not update nothing.
TEST_P(MessageStoreTest, AStoreFailingAfterItsRowIsWrittenLeavesTheNextStoreToInsertIt)
{
    // The term is changed while the trigger is created, so that the semicolons within its body do
    // not end the statement. The trigger sits on the address table, which is written after the
    // message's row, and that places the failure where this test needs it.
    fresh->ExecSQLStrings(
        1,
        QStringLiteral("create exception QrvlTestRefused 'refused';"
                       "set term ^;"
                       "create trigger QrvlTestRefuseAddress for MessageEmails before insert as "
                       "begin if (rdb$get_context('USER_SESSION', 'REFUSE') = '1') then "
                       "exception QrvlTestRefused; end^"
                       "set term ;^"),
        false, false);
    // The trigger looks at a variable of the session, which lasts as long as the connection and is
    // not tied to one transaction. So refusing can be switched on and off between stores without
    // creating or dropping the trigger again.
    auto refuse = [&](const char *value) {
        fresh->ExecWriteSQL(
            1,
            QStringLiteral("select rdb$set_context('USER_SESSION', 'REFUSE', '%1') from rdb$database")
                .arg(QLatin1String(value)),
            false);
    };
    // Both ways to store are tried, because each has to remember for itself that its insert was
    // taken back.
    for (const bool asNew : {false, true}) {
        SCOPED_TRACE(asNew ? "StoreNew" : "Store");
        TMessage &m = newMessage(plainMessage);
        refuse("1");
        if (asNew)
            EXPECT_ANY_THROW(m.StoreNew(false));
        else
            EXPECT_ANY_THROW(m.Store(false, true, true));
        refuse("0");
        EXPECT_FALSE(fresh->InTransaction(1));
        // The message has its id already, but its row is gone with the rollback. A store that
        // believed the row to be there would update nothing and report success; the count of 1
        // after the second store excludes that.
        EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), m.idItem()),
                  0);
        if (asNew)
            m.StoreNew(false);
        else
            m.Store(false, true, true);
        EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), m.idItem()),
                  1);
        EXPECT_EQ(reload(m.idItem())->Get(0)->Subject(), QStringLiteral("Hello there"));
    }
}

TEST_P(MessageStoreTest, ADamagedBlobIsReportedAndNeverWrittenBack)
{
    TMessage &m = newMessage(plainMessage);
    m.Store(false, true, true);
    fresh->StartTransaction(1);
    TSQL *sql =
        fresh->PrepareWriteSQL(1, QStringLiteral("update MessageView set Body=:P0 where idMessage=:P1"));
    // The first two bytes are a valid zlib header, so a check of the beginning alone would let
    // this value pass; the damage shows only when it is inflated.
    const QByteArray garbage = QByteArray("\x78\x9C") + QByteArray(40, '\x13');
    sql->Params()[0].SetAsRawByteString(garbage);
    sql->Params()[1].SetAsInt64(m.idItem());
    sql->ExecQuery();
    fresh->CommitTransaction(1);

    auto loaded = reload(m.idItem());
    TMessage &back = *loaded->Get(0);
    // The load of the row goes through and the damage appears only when the source is asked for,
    // because blobs are read on demand. The object remembers it from then on.
    EXPECT_THROW(back.Source(), EMessageStorage);
    EXPECT_TRUE(back.BlobDamaged());
    // Some change is needed, or the store below might have nothing to write and would prove
    // nothing.
    back.SetUnread(!back.Unread());
    EXPECT_THROW(back.Store(false, true, true), EMessageStorage);
    // The full store has to stop before it touches the blob. An empty or partly read body written
    // over it would destroy what could perhaps still be recovered.
    EXPECT_EQ(column("Body", m.idItem()), garbage);
    // The row columns alone may still change.
    EXPECT_NO_THROW(back.Store(false));
}

// The stored form is any zlib stream: one written at another level than the store's own reads back.
TEST_P(MessageStoreTest, StreamsOfEveryLevelReadBack)
{
    const QByteArray headers = crlf("From: Anna <anna@example.org>\nSubject: Levels\n");
    const QByteArray body = crlf(QByteArray("A line of the body that repeats itself.\n").repeated(300));
    // Not the text of the body above, on purpose: BodyText() has to come from its own column, and
    // a text made anew from the body would differ. The two-byte character shows that the blob
    // holds UTF-8.
    const QByteArray text = QByteArray("Plain text \xc3\xa9 ").repeated(200);
    TMessage &m = newMessage(plainMessage);
    m.Store(false, true, true);
    // The level shows in the second byte of a zlib header: 01 for levels 0 and 1, 5E for 4, 9C for
    // the default and DA for 9. A reader that looked for one fixed pair of bytes would fail on
    // most of them.
    for (const int level : {Z_NO_COMPRESSION, Z_BEST_SPEED, 4, Z_DEFAULT_COMPRESSION, Z_BEST_COMPRESSION}) {
        const auto deflated = [level](const QByteArray &content) { return deflateAt(content, level); };
        fresh->StartTransaction(1);
        TSQL *sql = fresh->PrepareWriteSQL(
            1,
            QStringLiteral("update MessageView set Headers=:P0,Body=:P1,BodyText=:P2 where idMessage=:P3"));
        sql->Params()[0].SetAsRawByteString(deflated(headers));
        sql->Params()[1].SetAsRawByteString(deflated(body));
        sql->Params()[2].SetAsRawByteString(deflated(text));
        sql->Params()[3].SetAsInt64(m.idItem());
        sql->ExecQuery();
        fresh->CommitTransaction(1);

        auto loaded = reload(m.idItem());
        TMessage &back = *loaded->Get(0);
        EXPECT_EQ(back.Source().Text(), headers + "\r\n" + body) << "level " << level;
        EXPECT_EQ(back.BodyText(), QString::fromUtf8(text)) << "level " << level;
    }
}

// Blobs of one batch are compressed one after the other on one thread: each is a stream of its own,
// whatever came before it (a large one, an incompressible one, an empty one).
TEST_P(MessageStoreTest, EveryMessageOfABatchHasStreamsOfItsOwn)
{
    // One line of 200,000 pseudo-random characters that hardly shrinks. The fixed start value
    // makes the same bytes in every run. The characters go from '!' (33) to 'z' (122), so no line
    // break comes up inside it and the expected body is just the noise with one CR LF.
    QByteArray noise(200000, Qt::Uninitialized);
    quint32 state = 7;
    for (char &c : noise) {
        state = state * 1103515245u + 12345u;
        c = char('!' + (state >> 16) % 90);
    }
    // The order is the point: a small message follows a large one, and another follows one without
    // a body. Anything left in a compressor that is used again would show in the streams of the
    // small ones.
    const struct
    {
        const char *Name;
        QByteArray Source;
        QByteArray Body; // the stored body, inflated
    } cases[] = {
        {"large", "Subject: large\n\n" + QByteArray("abc\n").repeated(50000),
         crlf(QByteArray("abc\n").repeated(50000))},
        {"small after large", "Subject: small\n\nx\n", "x\r\n"},
        {"incompressible", "Subject: noise\n\n" + noise + "\n", noise + "\r\n"},
        {"no body", "Subject: none\n", QByteArray()},
        {"small after noise", "Subject: tail\n\ny\n", "y\r\n"},
    };
    std::vector<TMessage *> stored;
    for (const auto &c : cases)
        stored.push_back(&newMessage(c.Source));
    // The store of the list is the batch; storing the messages one by one would not bring the
    // blobs of several messages together.
    list->Store(false);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const qint64 id = stored[i]->idItem();
        if (cases[i].Body.isEmpty())
            EXPECT_TRUE(columnIsNull("Body", id)) << cases[i].Name;
        else
            EXPECT_EQ(inflateAll(column("Body", id)), cases[i].Body) << cases[i].Name;
        // Each source has a single header line, so what ends with its first line break is the
        // whole header blob.
        EXPECT_EQ(inflateAll(column("Headers", id)),
                  crlf(cases[i].Source.left(cases[i].Source.indexOf('\n') + 1)))
            << cases[i].Name;
    }
}

// The body blob is what follows the first empty line, however the source breaks its lines.
TEST_P(MessageStoreTest, BodyBlobStartsAfterTheFirstEmptyLine)
{
    const struct
    {
        const char *Name;
        QByteArray Source; // set as it is, not through crlf()
        QByteArray Headers;
        QByteArray Body;
    } cases[] = {
        {"CR LF", "Subject: a\r\nX-A: 1\r\n\r\nbody\r\n", "Subject: a\r\nX-A: 1\r\n", "body\r\n"},
        {"LF only", "Subject: b\n\nline 1\nline 2", "Subject: b\r\n", "line 1\r\nline 2\r\n"},
        {"lone CR", "Subject: c\r\rbody\r", "Subject: c\r\n", "body\r\n"},
        {"empty lines in the body", "Subject: d\n\n\n\nend\n", "Subject: d\r\n", "\r\n\r\nend\r\n"},
        {"no empty line", "Subject: e\nX-B: 2\n", "Subject: e\r\nX-B: 2\r\n", QByteArray()},
    };
    for (const auto &c : cases) {
        TMessage *m = list->AddNew();
        m->SetidFolder(10);
        m->SetidAccount(101);
        m->SetSourceText(c.Source);
        m->Store(false, true, true);
        EXPECT_EQ(inflateAll(column("Headers", m->idItem())), c.Headers) << c.Name;
        if (c.Body.isEmpty())
            EXPECT_TRUE(columnIsNull("Body", m->idItem())) << c.Name;
        else
            EXPECT_EQ(inflateAll(column("Body", m->idItem())), c.Body) << c.Name;
    }
}

TEST_P(MessageStoreTest, ReplyFiledElsewhereIsLinkedOnce)
{
    // The reply names the parent's Message-ID in In-Reply-To and is found through it, so the
    // parent has to be stored first. It lies in folder 11 while the parent is in 10, and that
    // difference is what asks for a link.
    TMessage &parent = newMessage(plainMessage, 10);
    parent.Store(false, true, true);
    TMessage &reply = newMessage("From: bert@example.org\nSubject: Re: Hello\nMessage-ID: <r1@example.org>\n"
                                 "In-Reply-To: <m1@example.org>\n\nreply\n",
                                 11);
    reply.Store(false, true, true);
    const QString links = QStringLiteral("select count(*) from IndexView where idItem=:P0");
    EXPECT_EQ(reply.RawidParent(), parent.idItem());
    EXPECT_EQ(count(links, reply.idItem()), 1);
    // The link puts the reply into the parent's folder: idItem is the reply and idParent is folder
    // 10, not the parent message. The parent message itself is in RawidParent().
    EXPECT_EQ(fresh->ReadFieldAsInteger(QStringLiteral("select idParent from IndexView where idItem=:P0"),
                                        reply.idItem()),
              10);
    reply.SetFlagged(true);
    reply.Store(false, true, true);
    EXPECT_EQ(count(links, reply.idItem()), 1);
    // Threading the folder again stores the same parent again: still one link, and no failure.
    {
        // StoreParent() writes but opens no transaction here, so one is held around it. The braces
        // end it before the count below is read.
        TWriteTransaction transaction(*fresh, 1);
        reply.StoreParent(parent);
        transaction.Commit();
    }
    EXPECT_EQ(count(links, reply.idItem()), 1);
    // A reply in the parent's own folder gets no link.
    TMessage &sameFolder = newMessage("Subject: Re\nIn-Reply-To: <m1@example.org>\n\nx\n", 10);
    sameFolder.Store(false, true, true);
    // Both lie in folder 10, so the folder shows the reply anyway, and a link would list it twice.
    EXPECT_EQ(count(links, sameFolder.idItem()), 0);
}

TEST_P(MessageStoreTest, RowOnlyStoreReinsertsAVanishedRow)
{
    TMessage &m = newMessage(plainMessage);
    m.Store(false, true, true);
    // Deleted past the object, which still believes its row to be there.
    fresh->ExecWriteSQL(1, QStringLiteral("delete from MessageView where idMessage=:P0"), m.idItem(), false);
    m.SetFlagged(true);
    // The update finds no row, and the message must then be inserted instead of being lost without
    // a word. A store of the row alone does not write blobs or addresses, which is why those are
    // empty in the new row.
    m.Store(false);
    EXPECT_EQ(count(QStringLiteral("select Flagged from MessageView where idMessage=:P0"), m.idItem()), 1);
    EXPECT_TRUE(columnIsNull("Body", m.idItem()));
    EXPECT_TRUE(columnIsNull("Headers", m.idItem()));
    EXPECT_EQ(count(QStringLiteral("select count(*) from MessageEmailView where idMessage=:P0"), m.idItem()),
              0);
}

TEST_P(MessageStoreTest, TranslationsWithCommasAndQuotesRoundTrip)
{
    TMessage &m = newMessage(plainMessage);
    m.Store(false, true, true);
    // Comma, double quotes and a line break in one text: the characters that would split or end a
    // value if the translations are joined into one text without quoting.
    m.PutTranslation(QStringLiteral("en"), QStringLiteral("de"),
                     QStringLiteral("Hallo, \"Welt\",\r\nzwei Zeilen"));
    m.PutTranslation(QStringLiteral("en"), QStringLiteral("fr"), QStringLiteral("Bonjour"));
    m.DetectedLangs = QStringLiteral("en");
    m.CurrTranslationFrom = QStringLiteral("en");
    m.CurrTranslationTo = QStringLiteral("de");
    m.TransIsHidden = true;
    m.StoreTranslations();
    m.TransIsHidden = false;
    m.StoreTranslations(); // the update path
    m.TransIsHidden = true;
    m.StoreTranslations();
    auto loaded = reload(m.idItem());
    TMessage &back = *loaded->Get(0);
    // Translations have their own store and their own load, apart from the message's row.
    back.LoadTranslations();
    EXPECT_TRUE(back.TransIsStored);
    EXPECT_TRUE(back.TransIsHidden);
    EXPECT_EQ(back.DetectedLangs, QStringLiteral("en"));
    EXPECT_EQ(back.CurrTranslationFrom, QStringLiteral("en"));
    EXPECT_EQ(back.CurrTranslationTo, QStringLiteral("de"));
    EXPECT_EQ(back.Translations(), m.Translations());
}

TEST_P(MessageStoreTest, PastedMessageGetsANewIdAndKeepsItsContent)
{
    TMessage &m = newMessage(plainMessage);
    m.SetFlagged(true);
    m.SetTags(QStringLiteral("Work"));
    m.Store(false, true, true);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // Loaded from the database, so the stream is written by a message whose blobs have not been
    // read yet, as when a message is copied from a list.
    TMessageList copy(fresh.get());
    copy.Load(QString::number(m.idItem()));
    copy.StoreToStream(buffer);
    // Writing left the position at the end, where a load would find nothing.
    buffer.seek(0);
    TMessageList pasted(fresh.get());
    pasted.LoadFromStream(buffer);
    ASSERT_EQ(pasted.Count(), 1);
    TMessage &p = *pasted.Get(0);
    // A pasted message is a second one. With the old id its store would overwrite the original and
    // not add a row.
    EXPECT_NE(p.idItem(), m.idItem());
    EXPECT_EQ(p.BodyText(), m.BodyText());
    EXPECT_EQ(p.RecipientAddresses(), m.RecipientAddresses());
    EXPECT_EQ(p.FlagsStr(), m.FlagsStr());
    EXPECT_EQ(p.Source().Text(), m.Source().Text());
    p.Store(false, true, true);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), p.idItem()), 1);
    // A truncated stream is refused.
    QBuffer cut;
    // Half of the bytes end somewhere within the message. The load must throw and not hand over a
    // message with missing parts as if it were complete.
    cut.setData(bytes.left(bytes.size() / 2));
    cut.open(QIODevice::ReadOnly);
    EXPECT_ANY_THROW(pasted.LoadFromStream(cut));
}

// A store told that the message is new (a copy with an id just made) writes what a store that asks
// writes: the same blobs, columns, address rows, attachment rows and conversation link.
TEST_P(MessageStoreTest, StoreNewWritesWhatAnAskingStoreWrites)
{
    // The parent is in folder 10 and has to be stored before the pairs below, so that the third
    // source finds it by its Message-ID.
    TMessage &parent = newMessage("From: a@example.org\nSubject: parent\nMessage-ID: <p@x>\n\nFirst\n");
    parent.Store(false, true, true);
    // One source for each thing a store writes: addresses alone, an HTML text with an attachment,
    // a reply with its link, and a message whose body is null.
    const QByteArray sources[] = {
        plainMessage,
        "From: a@example.org\nTo: b@example.org\nSubject: html\nMIME-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=\"XX\"\n\n"
        "--XX\nContent-Type: text/html; charset=utf-8\n\n<p>Some <b>bold</b> words</p>\n"
        "--XX\nContent-Type: application/pdf; name=\"a.pdf\"\nContent-Transfer-Encoding: base64\n\n" +
            QByteArray("%PDF-1.4\n").toBase64() + "\n--XX--\n",
        "From: b@example.org\nSubject: Re: parent\nIn-Reply-To: <p@x>\n\nAn answer\n",
        "Subject: empty body\n\n",
    };
    const char *columns[] = {"Headers", "Body", "BodyText"};
    const QString counts[] = {
        QStringLiteral("select count(*) from MessageEmailView where idMessage=:P0"),
        QStringLiteral("select count(*) from AttachmentNameView where idParent=:P0"),
        QStringLiteral("select count(*) from IndexView where idItem=:P0"),
        QStringLiteral("select idParent from MessageView where idMessage=:P0"),
        QStringLiteral("select MsgSize from MessageView where idMessage=:P0"),
        QStringLiteral("select PGPFlags from MessageView where idMessage=:P0"),
    };
    for (const QByteArray &source : sources) {
        // The reply lies in another folder than its parent, so it also gets a conversation link.
        TMessage &asked = newMessage(source, 11);
        asked.Store(false, true, true);
        // The same source is stored a second time under an id of its own, so the two rows can be
        // compared column by column. Only ids may differ, and none of the queries above returns
        // the message's own id.
        TMessage &told = newMessage(source, 11);
        told.StoreNew(false);
        EXPECT_FALSE(fresh->InTransaction(1));
        for (const char *name : columns)
            EXPECT_EQ(column(name, told.idItem()), column(name, asked.idItem()))
                << name << source.toStdString();
        for (const QString &sql : counts)
            EXPECT_EQ(fresh->ReadFieldAsInt64(sql, told.idItem()),
                      fresh->ReadFieldAsInt64(sql, asked.idItem()))
                << sql.toStdString();
        EXPECT_EQ(told.StoredHasAttachments(), asked.StoredHasAttachments());
        EXPECT_FALSE(told.Modified());
    }
}

// Were the caller wrong and a row there after all, the insert fails on its key and the stored
// message stays as it was.
TEST_P(MessageStoreTest, StoreNewOverAStoredIdFailsAndChangesNothing)
{
    TMessage &stored = newMessage(plainMessage);
    stored.Store(false, true, true);
    const QByteArray body = column("Body", stored.idItem());
    // A list of its own makes a second object for the same id, as a caller would have that is
    // wrong about the id being new.
    TMessageList other(fresh.get());
    TMessage *clash = other.AddNew();
    clash->SetidItem(stored.idItem());
    clash->SetidFolder(10);
    clash->SetidAccount(101);
    clash->SetSourceText(crlf("Subject: another\n\nOther words\n"));
    EXPECT_ANY_THROW(clash->StoreNew(false));
    EXPECT_FALSE(fresh->InTransaction(1));
    // The body is read again from the row: the insert fails on the key, and nothing before it may
    // have changed the stored message, nor an update been tried in its place.
    EXPECT_EQ(column("Body", stored.idItem()), body);
    EXPECT_EQ(reload(stored.idItem())->Get(0)->Subject(), QStringLiteral("Hello there"));
}

// Another encoding chosen for a stored plain-text message decodes its body anew: the text stored
// with the first decoding is neither shown nor written back, whether the message was read whole
// or only its list row.
TEST_P(MessageStoreTest, AnotherEncodingDecodesAStoredPlainTextBodyAnew)
{
    // The body bytes are UTF-8 while the header says iso-8859-1. C3 A4 is one character in the
    // first and two in the second, so a wrong decoding is easy to see: "ä" becomes "Ã¤".
    const QByteArray source = "From: anna@example.org\nSubject: Encoding\n"
                              "Content-Type: text/plain; charset=iso-8859-1\n\n\xC3\xA4rger im B\xC3\xBCro\n";
    const QString asLatin1 = QStringLiteral("Ã¤rger im BÃ¼ro"), asUtf8 = QStringLiteral("ärger im Büro");
    TMessage &m = newMessage(source);
    ASSERT_EQ(m.BodyText().toStdString(), asLatin1.toStdString());
    m.Store(false, true, true);
    // With true the old text has been read and lies in the object when the encoding changes; with
    // false the object holds only its row. Each way has its own chance to bring the old text back.
    for (const bool textFirst : {true, false}) {
        auto loaded = reload(m.idItem());
        TMessage &back = *loaded->Get(0);
        // The second round meets a row that the first one left at UTF-8. Emptying the encoding
        // first makes the choice of UTF-8 below a real change in both rounds.
        back.SetCharSet(QString());
        back.Store(false);
        auto again = reload(m.idItem());
        TMessage &row = *again->Get(0);
        if (textFirst)
            ASSERT_EQ(row.BodyText().toStdString(), asLatin1.toStdString()) << "as stored";
        row.SetCharSet(QStringLiteral("UTF-8"));
        EXPECT_EQ(row.BodyText().toStdString(), asUtf8.toStdString()) << textFirst;
        // Stores the row alone, without the blobs, and a fresh load has to show the new text all
        // the same. So the text stored under the old decoding must not win over the chosen
        // encoding.
        row.Store(false);
        auto stored = reload(m.idItem());
        EXPECT_EQ(stored->Get(0)->BodyText().toStdString(), asUtf8.toStdString()) << textFirst;
        EXPECT_EQ(stored->Get(0)->CharSet(), QStringLiteral("UTF-8")) << textFirst;
    }
}

// Runs every test of this fixture twice, without and with a data password. The names are given by
// hand, because a parameter name may hold only letters, digits and underscores and the values are
// an empty text and one with blanks.
INSTANTIATE_TEST_SUITE_P(Ciphers, MessageStoreTest, ::testing::Values("", "a data password"),
                         [](const auto &info) { return std::string(*info.param ? "Enciphered" : "Plain"); });

} // namespace

// ---- attachments out and back

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "mail/mime/message_parts.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace {

using mailmodeltest::crlf;

// Gives the decoded content of an attachment part and an empty array for any other part. So a
// comparison with content that is not empty never matches a text or a multipart by mistake.
QByteArray partBytes(TIdMessagePart &part)
{
    if (auto *memory = dynamic_cast<TIdAttachmentMemory *>(&part))
        return memory->DataBytes();
    return QByteArray();
}

// The rebuilt complete message, parsed.
std::unique_ptr<TIdMessage> parsed(const QByteArray &text)
{
    auto msg = std::make_unique<TIdMessage>();
    msg->LoadFromBytes(text);
    return msg;
}

// Stores whole messages and looks at both halves: what was taken out into attachment rows, and
// what SourceFull() puts together again from the stored source and those rows.
class AttachmentStoreTest : public MessageStoreTest
{
protected:
    // Stores the message as received and reads it back from the database.
    TMessage &storeAndReload(const QByteArray &source)
    {
        TMessage &m = newMessage(source);
        m.Store(false, true, true);
        // The loaded list is kept in the fixture so that the returned reference stays good. The
        // next call replaces it, so a test that stores several messages must be done with one
        // before it stores the next.
        reloaded = reload(m.idItem());
        return *reloaded->Get(0);
    }
    QStringList storedNames(qint64 id)
    {
        TAttachmentList attachments(fresh.get(), id);
        // The names are there without the content; the tests that go on to use Data() pass true.
        LoadAttachments(attachments, false);
        QStringList names;
        for (int i = 0; i < attachments.Count(); ++i)
            names << attachments.Get(i)->FileName();
        return names;
    }
    std::unique_ptr<TMessageList> reloaded;
};

// Starts with the PDF signature and holds bytes above 127, so the content tells its own type and
// has to travel as base64.
const QByteArray pdfBytes = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n1 0 obj\n<<>>\nendobj\n";

TEST_P(AttachmentStoreTest, PdfWithoutNameIsNamedAndRebuilt)
{
    const QByteArray source =
        "From: a@example.org\nSubject: pdf\nMIME-Version: 1.0\n"
        "Content-Type: multipart/mixed; boundary=\"XX\"\n\n"
        "--XX\nContent-Type: text/plain\n\nSee the file.\n"
        "--XX\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n\n" +
        pdfBytes.toBase64() + "\n--XX--\n";
    TMessage &back = storeAndReload(source);
    // The part has neither a name nor a useful type. The ending can only come from the content
    // itself, as the headers say application/octet-stream.
    EXPECT_EQ(storedNames(back.idItem()), QStringList{QStringLiteral("attachment1.pdf")});
    const QByteArray body = back.Source().Text();
    EXPECT_TRUE(body.contains("See the file."));
    // The first 20 characters of the base64 text (15 bytes of the file) are enough to find it, and
    // being short they are not split by a line break.
    EXPECT_FALSE(body.contains(pdfBytes.toBase64().left(20)));
    EXPECT_TRUE(back.StoredHasAttachments());

    auto full = parsed(back.SourceFull());
    EXPECT_TRUE(full->ContentType().startsWith(QLatin1String("multipart/mixed")));
    // Counted and not just found: a part that was rebuilt twice would otherwise pass.
    int pdfs = 0, texts = 0;
    for (int i = 0; i < full->MessageParts().Count(); ++i) {
        TIdMessagePart &part = *full->MessageParts()[i];
        if (part.PartType() == mcptAttachment && partBytes(part) == pdfBytes &&
            part.FileName == "attachment1.pdf")
            ++pdfs;
        if (part.PartType() == mcptText &&
            static_cast<TIdText &>(part).Body().join(u'\n').contains(QLatin1String("See the file.")))
            ++texts;
    }
    EXPECT_EQ(pdfs, 1);
    EXPECT_EQ(texts, 1);
    // SourceFull leaves the message as it found it.
    EXPECT_FALSE(back.Source().Text().contains(pdfBytes.toBase64().left(20)));
}

// A part sent as "binary" keeps every byte (zero bytes, a lone LF or CR) from the received source
// to the stored attachment, and out of the database again.
TEST_P(AttachmentStoreTest, BinaryPartKeepsEveryByte)
{
    // The length is given because the content starts and ends with a zero byte; without it the
    // array would be empty. The 27 bytes hold a lone LF, a lone CR and a CR LF pair, which any
    // treatment as text would change.
    const QByteArray content("\0\x01 lone LF\n lone CR\r end\r\n\0", 27);
    const QByteArray source = "From: a@example.org\r\nSubject: bin\r\nMIME-Version: 1.0\r\n"
                              "Content-Type: multipart/mixed; boundary=\"XX\"\r\n\r\n"
                              "--XX\r\nContent-Type: text/plain\r\n\r\nSee the file.\r\n"
                              "--XX\r\nContent-Type: application/octet-stream; "
                              "name=\"x.bin\"\r\nContent-Transfer-Encoding: binary\r\n"
                              "Content-Disposition: attachment; filename=\"x.bin\"\r\n\r\n" +
                              content + "\r\n--XX--\r\n";
    // Set up by hand, since newMessage() would turn line breaks into CR LF and change the content
    // before the store sees it.
    TMessage &m = *list->AddNew();
    m.SetidFolder(10);
    m.SetidAccount(101);
    m.SetSourceText(source);
    m.Store(false, true, true);
    reloaded = reload(m.idItem());
    TMessage &back = *reloaded->Get(0);
    TAttachmentList attachments(fresh.get(), back.idItem());
    LoadAttachments(attachments, true);
    ASSERT_EQ(attachments.Count(), 1);
    EXPECT_EQ(attachments.Get(0)->FileName(), QStringLiteral("x.bin"));
    // Compared as hex, so that a failure shows the zero bytes and line breaks.
    EXPECT_EQ(attachments.Get(0)->Data().toHex(), content.toHex());

    auto full = parsed(back.SourceFull());
    int found = 0;
    for (int i = 0; i < full->MessageParts().Count(); ++i)
        found += partBytes(*full->MessageParts()[i]) == content;
    EXPECT_EQ(found, 1);
}

TEST_P(AttachmentStoreTest, NestedMultipartIsCopiedOnceWithoutItsAttachment)
{
    const QByteArray source = "From: a@example.org\nSubject: nested\nMIME-Version: 1.0\n"
                              "Content-Type: multipart/mixed; boundary=\"OUT\"\n\n"
                              "--OUT\nContent-Type: multipart/alternative; boundary=\"ALT\"\n\n"
                              "--ALT\nContent-Type: text/plain\n\nplain text\n"
                              "--ALT\nContent-Type: text/html\n\n<p>html text</p>\n"
                              "--ALT--\n"
                              "--OUT\nContent-Type: application/pdf; name=\"a.pdf\"\n"
                              "Content-Transfer-Encoding: base64\n\n" +
                              pdfBytes.toBase64() + "\n--OUT--\n";
    TMessage &back = storeAndReload(source);
    const QByteArray body = back.Source().Text();
    // The closing line of a boundary stands once in a well-formed multipart. If the inner part
    // were copied with its parent and again for itself, "--ALT--" would be there twice.
    EXPECT_EQ(body.count("--ALT--"), 1) << body.toStdString();
    EXPECT_EQ(body.count("--OUT--"), 1) << body.toStdString();
    EXPECT_TRUE(body.contains("plain text"));
    EXPECT_TRUE(body.contains("<p>html text</p>"));
    EXPECT_FALSE(body.contains(pdfBytes.toBase64().left(20)));
    EXPECT_EQ(storedNames(back.idItem()), QStringList{QStringLiteral("a.pdf")});
}

TEST_P(AttachmentStoreTest, RelatedInlineImageKeepsItsContentID)
{
    // The eight bytes of the PNG signature and some filling: enough to tell the type, though not
    // an image that can be drawn.
    const QByteArray png = QByteArray("\x89PNG\r\n\x1A\n", 8) + QByteArray(30, '\x01');
    const QByteArray source = "From: a@example.org\nSubject: html\nMIME-Version: 1.0\n"
                              "Content-Type: multipart/related; boundary=\"RR\"\n\n"
                              "--RR\nContent-Type: text/html; charset=us-ascii\n\n"
                              "<html><body><img src=\"cid:img1@example.org\"></body></html>\n"
                              "--RR\nContent-Type: image/png\nContent-ID: <img1@example.org>\n"
                              "Content-Transfer-Encoding: base64\n\n" +
                              png.toBase64() + "\n--RR--\n";
    TMessage &back = storeAndReload(source);
    TAttachmentList stored(fresh.get(), back.idItem());
    LoadAttachments(stored, false);
    ASSERT_EQ(stored.Count(), 1);
    // The angle brackets of the header are gone and "cid:" is in front, the form in which the HTML
    // text refers to the image.
    EXPECT_EQ(stored.Get(0)->CID(), QStringLiteral("cid:img1@example.org"));
    // An image without a name gets eight hex digits and the ending of its type. The digits are not
    // fixed by the test, so only the form is checked.
    EXPECT_TRUE(
        QRegularExpression(QStringLiteral("^[0-9A-F]{8}\\.png$")).match(stored.Get(0)->FileName()).hasMatch())
        << stored.Get(0)->FileName().toStdString();

    auto full = parsed(back.SourceFull());
    int related = -1, image = -1;
    for (int i = 0; i < full->MessageParts().Count(); ++i) {
        TIdMessagePart &part = *full->MessageParts()[i];
        if (part.ContentType().contains(QLatin1String("multipart/related")))
            related = i;
        if (partBytes(part) == png)
            image = i;
    }
    ASSERT_GE(image, 0) << back.SourceFull().toStdString();
    EXPECT_EQ(full->MessageParts()[image]->ContentID(), QStringLiteral("<img1@example.org>"));
    // If the multipart/related is a part of its own, the image has to hang under it. If it is the
    // message itself, no part matches, related stays -1, and that is also the parent of a part at
    // the top.
    EXPECT_EQ(full->MessageParts()[image]->ParentPart, related);
}

TEST_P(AttachmentStoreTest, CalendarInvitationsBecomeInviteIcs)
{
    const QByteArray ics =
        "BEGIN:VCALENDAR\nMETHOD:REQUEST\nBEGIN:VEVENT\nSUMMARY:Meet\nEND:VEVENT\nEND:VCALENDAR\n";
    // The invitation may be the whole message or one form among others. Both have to end as one
    // attachment with the same name and leave no event text in the stored source.
    const struct
    {
        const char *Name;
        QByteArray Source;
    } cases[] = {
        {"whole message",
         "From: a@example.org\nSubject: invite\nContent-Type: text/calendar; method=REQUEST; "
         "charset=utf-8\n\n" +
             ics},
        {"alternative part", "From: a@example.org\nSubject: invite\nMIME-Version: 1.0\n"
                             "Content-Type: multipart/alternative; boundary=\"AA\"\n\n"
                             "--AA\nContent-Type: text/plain\n\nYou are invited.\n"
                             "--AA\nContent-Type: text/calendar; method=REQUEST; charset=utf-8\n\n" +
                                 ics + "--AA--\n"},
    };
    for (const auto &c : cases) {
        TMessage &back = storeAndReload(c.Source);
        EXPECT_EQ(storedNames(back.idItem()), QStringList{QStringLiteral("invite.ics")}) << c.Name;
        TAttachmentList stored(fresh.get(), back.idItem());
        LoadAttachments(stored, true);
        ASSERT_EQ(stored.Count(), 1);
        // The stored file starts with the UTF-8 byte order mark, which the source does not have.
        // The literal is split because the "B" of BEGIN is a hex digit and would be read as part
        // of the last escape.
        EXPECT_TRUE(stored.Get(0)->Data().startsWith("\xEF\xBB\xBF"
                                                     "BEGIN:VCALENDAR"))
            << c.Name;
        EXPECT_FALSE(back.Source().Text().contains("BEGIN:VEVENT")) << c.Name;
        auto full = parsed(back.SourceFull());
        bool found = false;
        for (int i = 0; i < full->MessageParts().Count(); ++i)
            found = found || full->MessageParts()[i]->ContentType().startsWith(
                                 QLatin1String("text/calendar; method=REQUEST"));
        // The rebuilt part needs its type together with the method parameter: text/calendar alone
        // would be a calendar and no longer a request.
        EXPECT_TRUE(found) << c.Name << "\n" << back.SourceFull().toStdString();
    }
}

TEST_P(AttachmentStoreTest, ForwardedMessageWithoutNameGetsEml)
{
    const QByteArray source = "From: a@example.org\nSubject: fwd\nMIME-Version: 1.0\n"
                              "Content-Type: multipart/mixed; boundary=\"FF\"\n\n"
                              "--FF\nContent-Type: text/plain\n\nForwarded.\n"
                              "--FF\nContent-Type: message/rfc822\n\n"
                              "From: b@example.org\nSubject: inner\n\ninner body\n"
                              "--FF--\n";
    TMessage &back = storeAndReload(source);
    const QStringList names = storedNames(back.idItem());
    ASSERT_EQ(names.size(), 1);
    // The part has no name, and its type says that it is a message, so it is stored under eight
    // hex digits with the ending .eml.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}\\.eml$")).match(names[0]).hasMatch())
        << names[0].toStdString();
    auto full = parsed(back.SourceFull());
    bool inner = false;
    for (int i = 0; i < full->MessageParts().Count(); ++i)
        inner = inner || partBytes(*full->MessageParts()[i]).contains("inner body");
    EXPECT_TRUE(inner) << back.SourceFull().toStdString();
}

TEST_P(AttachmentStoreTest, ReadReceiptIsKeptWhole)
{
    const QByteArray source =
        "From: a@example.org\nSubject: Read: hello\nMIME-Version: 1.0\n"
        "Content-Type: multipart/report; report-type=disposition-notification;\n"
        " boundary=\"NN\"\n\n"
        "--NN\nContent-Type: text/plain\n\nYour message was read.\n"
        "--NN\nContent-Type: message/disposition-notification\n\n"
        "Final-Recipient: rfc822; b@example.org\nDisposition: manual-action/MDN-sent-manually; displayed\n"
        "--NN--\n";
    TMessage &back = storeAndReload(source);
    // A receipt is the exception: nothing is taken out of it, as its parts make sense only
    // together. Both the stored and the full source are therefore the received one, byte for byte.
    EXPECT_TRUE(back.IsReadReport()) << back.Msg().ContentType().toStdString();
    EXPECT_TRUE(storedNames(back.idItem()).isEmpty());
    EXPECT_EQ(back.Source().Text(), crlf(source));
    EXPECT_EQ(back.SourceFull(), crlf(source));
}

TEST_P(AttachmentStoreTest, PlainTextWithAStoredAttachmentIsRebuiltAsMixed)
{
    TMessage &m =
        newMessage("From: a@example.org\nSubject: plain\nContent-Type: text/plain; charset=us-ascii\n\n"
                   "Just text.\n");
    m.Store(false, true, true);
    // Added after the message was stored, so the row and its text/plain header know nothing of the
    // file. SourceFull() has to find it in the attachment rows and wrap the text into a multipart.
    TAttachment *file = m.Attachments().AddNew();
    file->SetFileName(QStringLiteral("notes.txt"));
    file->SetData("file content");
    StoreAttachments(m.Attachments(), false);
    reloaded = reload(m.idItem());
    auto full = parsed(reloaded->Get(0)->SourceFull());
    EXPECT_TRUE(full->ContentType().startsWith(QLatin1String("multipart/mixed")));
    // Two parts at least, or the index 1 below would reach beyond the end.
    ASSERT_GE(full->MessageParts().Count(), 2);
    EXPECT_EQ(full->MessageParts()[0]->PartType(), mcptText);
    EXPECT_TRUE(static_cast<TIdText *>(full->MessageParts()[0])
                    ->Body()
                    .join(u'\n')
                    .contains(QLatin1String("Just text.")));
    EXPECT_EQ(partBytes(*full->MessageParts()[1]), QByteArray("file content"));
}

TEST_P(AttachmentStoreTest, StoreSetsHasAttachmentsAsALoadReadsIt)
{
    const QByteArray withPdf = "From: a@example.org\nSubject: pdf\nMIME-Version: 1.0\n"
                               "Content-Type: multipart/mixed; boundary=\"XX\"\n\n"
                               "--XX\nContent-Type: text/plain\n\nSee the file.\n"
                               "--XX\nContent-Type: application/pdf; name=\"a.pdf\"\n"
                               "Content-Transfer-Encoding: base64\n\n" +
                               pdfBytes.toBase64() + "\n--XX--\n";
    const QByteArray textOnly = "From: a@example.org\nSubject: text\n\nJust text.\n";
    const struct
    {
        const char *Name;
        QByteArray Source;
        bool ThroughList;
        bool Expected;
    } cases[] = {
        {"attachment, single store", withPdf, false, true},
        {"attachment, list store", withPdf, true, true},
        {"text only, single store", textOnly, false, false},
        {"text only, list store", textOnly, true, false},
    };
    for (const auto &c : cases) {
        // The list store covers every message still in the list, those of the earlier cases as
        // well, so the value is read from this case's message only.
        TMessage &m = newMessage(c.Source);
        // A stale value from an earlier life of the object must not survive the store.
        m.SetStoredHasAttachments(!c.Expected);
        if (c.ThroughList)
            list->Store(false);
        else
            m.Store(false, true, true);
        EXPECT_EQ(m.StoredHasAttachments(), c.Expected) << c.Name;
        EXPECT_EQ(reload(m.idItem())->Get(0)->StoredHasAttachments(), c.Expected) << c.Name;
    }
}

TEST_P(AttachmentStoreTest, HostileNestingStoresWithoutACrash)
{
    QByteArray source = "From: a@example.org\nSubject: deep\nMIME-Version: 1.0\n";
    // Each level opens one multipart within the one before. Code that goes one call deeper for
    // each level would use up its stack here, so the depth is a test of the parser and of the
    // store alike.
    const int depth = 5000;
    for (int i = 0; i < depth; ++i)
        source += "Content-Type: multipart/mixed; boundary=\"b" + QByteArray::number(i) + "\"\n\n--b" +
                  QByteArray::number(i) + "\n";
    source += "Content-Type: application/octet-stream\nContent-Disposition: attachment; "
              "filename=\"x.bin\"\n\nAAAA\n";
    // The boundaries are closed from the innermost outwards, from b4999 to b0, so the source is
    // well formed and only its depth is unusual.
    for (int i = depth - 1; i >= 0; --i)
        source += "--b" + QByteArray::number(i) + "--\n";
    TMessage &m = newMessage(source);
    ASSERT_NO_THROW(m.Store(false, true, true));
    EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idMessage=:P0"), m.idItem()), 1);
}

// Every decoded attachment of a message read from its original source, as bytes.
QList<QByteArray> attachmentBytes(TIdMessage &msg)
{
    // The order is that of the parts in the message; the comparison below depends on it.
    QList<QByteArray> all;
    for (int i = 0; i < msg.MessageParts().Count(); ++i)
        if (msg.MessageParts()[i]->PartType() == mcptAttachment)
            all << partBytes(*msg.MessageParts()[i]);
    return all;
}

TEST_P(AttachmentStoreTest, PythonCorpusLosesNothingThroughStripAndRebuild)
{
    // The sample messages that come with the tests of Python 3.11 have to be installed at this
    // place. Without them the next check fails, so the test cannot pass by looping over nothing.
    const QDir dir(QStringLiteral("/usr/lib/python3.11/test/test_email/data"));
    const QStringList files = dir.entryList({QStringLiteral("msg_*.txt")}, QDir::Files, QDir::Name);
    ASSERT_GT(files.size(), 40);
    int withAttachments = 0;
    for (const QString &name : files) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray raw = file.readAll();
        TMessage &m = newMessage(QByteArray(raw).replace("\r\n", "\n"));
        // Taken from the source as received, before any store, so it does not depend on the code
        // that takes the attachments out.
        QList<QByteArray> expected = attachmentBytes(m.Msg());
        // Parsing has filled the object. It is emptied and given its source again, so that the
        // store starts as it would for a message that just came in.
        m.Reset();
        m.SetSourceText(crlf(QByteArray(raw).replace("\r\n", "\n")));
        ASSERT_NO_THROW(m.Store(false, true, true)) << name.toStdString();
        TMessageList loaded(fresh.get());
        loaded.Load(QString::number(m.idItem()));
        ASSERT_EQ(loaded.Count(), 1) << name.toStdString();
        auto full = parsed(loaded.Get(0)->SourceFull());
        const QList<QByteArray> rebuilt = attachmentBytes(*full);
        if (!expected.isEmpty())
            ++withAttachments;
        // Taken out last part first, rebuilt in list order: the original order reversed.
        std::reverse(expected.begin(), expected.end());
        QList<QByteArray> rebuiltAttachments;
        // Only parts that were attachments before are compared, as the rebuilt message may hold
        // others as well. One that is lost, changed or doubled still makes the two lists differ.
        for (const QByteArray &bytes : rebuilt)
            if (expected.contains(bytes))
                rebuiltAttachments << bytes;
        EXPECT_EQ(rebuiltAttachments, expected) << name.toStdString();
    }
    // Guards the worth of the test: with samples that have no attachments, empty lists would be
    // equal throughout.
    EXPECT_GT(withAttachments, 5);
}

// The stored file of an attachment is one zlib stream marked 78 9C; the level it was written at is
// free: streams of every level (the old default among them) read back byte for byte, alone and
// rebuilt into the message.
TEST_P(AttachmentStoreTest, AttachmentStreamsOfEveryLevelReadBack)
{
    // Every third byte is pseudo-random and the others run through "a" to "g". Such content
    // shrinks in part, so different levels have something to do differently.
    QByteArray mixed(30000, Qt::Uninitialized);
    quint32 state = 11;
    for (qsizetype i = 0; i < mixed.size(); ++i) {
        state = state * 1103515245u + 12345u;
        mixed[i] = i % 3 == 0 ? char(state >> 24) : char('a' + i % 7);
    }
    // The third file starts with the very two bytes that mark a stored stream. Its content must be
    // compressed and marked like any other, and must not be taken for a stream that is already
    // finished.
    const struct
    {
        const char *Name;
        QByteArray Content;
    } files[] = {
        {"notes.txt", QByteArray("A line of a text file that repeats.\r\n").repeated(200)},
        {"mixed.bin", mixed},
        {"stream.bin", QByteArray("\x78\x9C", 2) + QByteArray("looks like a stream ").repeated(40)},
    };
    QByteArray source = "From: a@example.org\nSubject: levels\nMIME-Version: 1.0\n"
                        "Content-Type: multipart/mixed; boundary=\"XX\"\n\n"
                        "--XX\nContent-Type: text/plain\n\nSee the files.\n";
    for (const auto &f : files)
        source +=
            QByteArray("--XX\nContent-Type: application/octet-stream\nContent-Transfer-Encoding: base64\n"
                       "Content-Disposition: attachment; filename=\"") +
            f.Name + "\"\n\n" + f.Content.toBase64() + "\n";
    source += "--XX--\n";
    TMessage &back = storeAndReload(source);
    // Keyed by name, because the order of the rows need not be that of the source. The ids are
    // kept for the updates below.
    const auto rowsOf = [&] {
        TAttachmentList rows(fresh.get(), back.idItem());
        LoadAttachments(rows, true);
        std::map<QString, std::pair<qint64, QByteArray>> byName;
        for (int i = 0; i < rows.Count(); ++i)
            byName[rows.Get(i)->FileName()] = {rows.Get(i)->idAttachment(), rows.Get(i)->Data()};
        return byName;
    };
    // Reads the stored stream itself, still compressed, while Data() of an attachment gives the
    // inflated file.
    const auto storedData = [&](qint64 id) {
        TSQL *sql = fresh->PrepareReadSQL(
            QStringLiteral("select Data from AttachmentEditView where idAttachment=:P0"));
        sql->Params()[0].SetAsInt64(id);
        sql->ExecQuery();
        const QByteArray value = sql->Eof() ? QByteArray() : sql->Fields(0).AsRawByteString();
        sql->Close();
        return value;
    };
    // Sorted, as is the expected list: this test asks for the bytes of every file and not for the
    // order of the parts.
    const auto rebuiltFiles = [&] {
        auto full = parsed(back.SourceFull());
        QList<QByteArray> found;
        for (int i = 0; i < full->MessageParts().Count(); ++i)
            if (full->MessageParts()[i]->PartType() == mcptAttachment)
                found << partBytes(*full->MessageParts()[i]);
        std::sort(found.begin(), found.end());
        return found;
    };
    QList<QByteArray> expected;
    for (const auto &f : files)
        expected << f.Content;
    std::sort(expected.begin(), expected.end());

    // As the store writes them: marked streams that inflate to the file.
    const auto written = rowsOf();
    // All three rows have to be there before at() looks them up by name, as it throws for a name
    // that is missing.
    ASSERT_EQ(written.size(), std::size(files));
    for (const auto &f : files) {
        SCOPED_TRACE(f.Name);
        const auto &[id, data] = written.at(QString::fromLatin1(f.Name));
        EXPECT_EQ(data, f.Content);
        const QByteArray stored = storedData(id);
        ASSERT_TRUE(stored.startsWith(QByteArray("\x78\x9C", 2)));
        EXPECT_EQ(inflateAll(stored), f.Content);
    }

    for (const int level : {Z_BEST_SPEED, 3, Z_DEFAULT_COMPRESSION, Z_BEST_COMPRESSION}) {
        SCOPED_TRACE(level);
        fresh->StartTransaction(1);
        TSQL *sql = fresh->PrepareWriteSQL(
            1, QStringLiteral("update AttachmentEditView set Data=:P0 where idAttachment=:P1"));
        for (const auto &f : files) {
            QByteArray stream = deflateAt(f.Content, level);
            // Gives the stream the mark 9C whatever its level was. The header stays valid: 0x789C
            // is 30,876, or 31 times 996, and zlib checks just that for these two bytes. The level
            // noted there is only a hint, and inflating does not use it.
            stream[1] = char(0x9C);
            sql->Params()[0].SetAsRawByteString(stream);
            sql->Params()[1].SetAsInt64(written.at(QString::fromLatin1(f.Name)).first);
            sql->ExecQuery();
        }
        fresh->CommitTransaction(1);
        // The rows are loaded anew and compared with the first reading, so a stream that inflates
        // to something else or not at all shows up under its file's name.
        for (const auto &[name, row] : rowsOf())
            EXPECT_EQ(row.second.toHex(), written.at(name).second.toHex()) << name.toStdString();
        EXPECT_EQ(rebuiltFiles(), expected);
    }
}

// A derived fixture does not take over the instantiation of its base, so each of the three
// fixtures needs its own.
INSTANTIATE_TEST_SUITE_P(Ciphers, AttachmentStoreTest, ::testing::Values("", "a data password"),
                         [](const auto &info) { return std::string(*info.param ? "Enciphered" : "Plain"); });

} // namespace

// ---- message lists

namespace {

class MessageListStoreTest : public MessageStoreTest
{
protected:
    // Makes a small message for the thread tests. The id serves as Message-ID and in the subject
    // "s <id>", by which the tests know it again; replyTo is the id of the message it answers, or
    // empty. The day in January 2024 gives the order in time.
    TMessage &at(qint32 folder, qint32 account, const QByteArray &id, const QByteArray &replyTo, int day)
    {
        QByteArray source = "From: a@example.org\nSubject: s " + id + "\nMessage-ID: <" + id +
                            ">\nDate: " + QByteArray::number(day) + " Jan 2024 10:00:00 +0000\n";
        if (!replyTo.isEmpty())
            source += "In-Reply-To: <" + replyTo + ">\n";
        return newMessage(source + "\nbody\n", folder, account);
    }
    // Sorted, so that the tests say which messages a load brings and not in which order.
    static QStringList subjects(TMessageList &l)
    {
        QStringList s;
        for (int i = 0; i < l.Count(); ++i)
            s << l.Get(i)->Subject();
        s.sort();
        return s;
    }
};

TEST_P(MessageListStoreTest, StoreFiresNewMessageOnceAndLoadsFolders)
{
    int fired = 0;
    list->OnNewMessage = [&](TMessage *) { ++fired; };
    at(10, 101, "a1", "", 1);
    list->Store(false);
    at(11, 101, "a2", "a1", 2); // reply in Sent Items to a parent of an earlier batch, linked to the Inbox
    at(20, 102, "b1", "", 3);
    at(22, 102, "b2", "", 4);
    // The list still holds a1 from the first store. It is already in the database and must not be
    // announced again, so four messages give four calls over the two stores.
    list->Store(false);
    EXPECT_FALSE(fresh->InTransaction(1));
    EXPECT_EQ(fired, 4);
    EXPECT_EQ(list->Get(1)->RawidParent(), list->Get(0)->idItem());
    // A change to a stored message is written by the list store as well, but it is no new message.
    list->Get(0)->SetFlagged(true);
    list->Store(false);
    EXPECT_EQ(fired, 4);

    // The reply a2 is in folder 11 and comes with the inbox only if threads are asked for, through
    // its link to folder 10. The account number 2 is none of the two accounts: it loads the
    // inboxes of both, so b2 in the deleted items of 102 is not among them.
    const struct
    {
        const char *Name;
        std::function<void(TMessageList &)> Load;
        QStringList Expected;
    } cases[] = {
        {"inbox", [](TMessageList &l) { l.LoadFromFolder(10, false); }, {QStringLiteral("s a1")}},
        {"inbox without body lengths",
         [](TMessageList &l) { l.LoadFromFolderWithoutBodyLengths(10); },
         {QStringLiteral("s a1")}},
        {"inbox with threads",
         [](TMessageList &l) { l.LoadFromFolder(10, true); },
         {QStringLiteral("s a1"), QStringLiteral("s a2")}},
        {"account 101",
         [](TMessageList &l) { l.LoadFromAccount(101, false); },
         {QStringLiteral("s a1"), QStringLiteral("s a2")}},
        {"all inboxes",
         [](TMessageList &l) { l.LoadFromAccount(2, false); },
         {QStringLiteral("s a1"), QStringLiteral("s b1")}},
    };
    for (const auto &c : cases) {
        TMessageList loaded(fresh.get());
        loaded.AddNew(); // loads of folders and accounts start empty
        c.Load(loaded);
        EXPECT_EQ(subjects(loaded), c.Expected) << c.Name;
    }
    // One existing and one deleted id: one message appended.
    const qint64 gone = list->Get(3)->idItem();
    // Takes the message from the list and from the database, its address rows included; the count
    // of the list falls from four to three.
    list->DeleteMessage(gone);
    EXPECT_EQ(list->Count(), 3);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MessageEmailView where idMessage=:P0"), gone), 0);
    TMessageList byId(fresh.get());
    // The second id no longer has a row. It is passed over without an error, and the list holds
    // just the other message.
    byId.Load(QString::number(list->Get(0)->idItem()) + u',' + QString::number(gone));
    EXPECT_EQ(byId.Count(), 1);
}

TEST_P(MessageListStoreTest, AFolderLoadWithoutBodyLengthsKeepsEverythingElse)
{
    at(10, 101, "l1", "", 1);
    at(10, 101, "l2", "l1", 2);
    list->Store(false);
    TMessageList whole(fresh.get()), light(fresh.get());
    whole.LoadFromFolder(10, false);
    light.LoadFromFolderWithoutBodyLengths(10);
    ASSERT_EQ(whole.Count(), 2);
    ASSERT_EQ(light.Count(), whole.Count());
    for (int i = 0; i < whole.Count(); ++i) {
        auto *w = static_cast<TMessage *>(whole.Get(i));
        auto *l = static_cast<TMessage *>(light.Get(i));
        SCOPED_TRACE(w->Subject().toStdString());
        EXPECT_EQ(l->idItem(), w->idItem());
        EXPECT_EQ(l->Subject(), w->Subject());
        EXPECT_EQ(l->Size(), w->Size());
        EXPECT_EQ(l->Sent(), w->Sent());
        EXPECT_EQ(l->idParent(), w->idParent());
        // The text itself is still there to be read. Only its length is left out of the load and
        // reads as 0, so code that needs BodyLength() has to use the full load.
        EXPECT_EQ(l->BodyText(), w->BodyText());
        EXPECT_GT(w->BodyLength(), 0);
        EXPECT_EQ(l->BodyLength(), 0);
    }
}

TEST_P(MessageListStoreTest, RepliesFindTheirParentInTheSameBatch)
{
    // A parent counts only within the same account and outside the deleted items; otherwise the
    // reply stays without one. Whether the reply comes before or after its parent in the batch
    // must make no difference. The folder link is wanted only where the two are in different
    // folders.
    const struct
    {
        const char *Name;
        bool ReplyFirst;
        qint32 ParentFolder, ReplyFolder, ReplyAccount;
        bool Linked;     // reply of the parent
        int FolderLinks; // IndexView rows of the reply
    } cases[] = {
        {"parent first, same folder", false, 10, 10, 101, true, 0},
        {"parent first, reply filed elsewhere", false, 10, 11, 101, true, 1},
        {"reply first, same folder", true, 10, 10, 101, true, 0},
        {"reply first, reply filed elsewhere", true, 10, 11, 101, true, 1},
        {"other account", false, 10, 20, 102, false, 0},
        {"parent in the deleted items", false, 12, 10, 101, false, 0},
        {"reply first, parent in the deleted items", true, 12, 10, 101, false, 0},
    };
    int n = 0;
    for (const auto &c : cases) {
        // A new list for each case, and ids with a running number (p1 and r1, then p2 and r2), as
        // the rows of the earlier cases stay in the database and could be found as parents.
        list = std::make_unique<TMessageList>(fresh.get());
        const QByteArray parentID = "p" + QByteArray::number(++n);
        const QByteArray replyID = "r" + QByteArray::number(n);
        TMessage *parent = nullptr;
        TMessage *reply = nullptr;
        if (c.ReplyFirst)
            reply = &at(c.ReplyFolder, c.ReplyAccount, replyID, parentID, 2);
        parent = &at(c.ParentFolder, 101, parentID, "", 1);
        if (!c.ReplyFirst)
            reply = &at(c.ReplyFolder, c.ReplyAccount, replyID, parentID, 2);
        list->Store(false);
        EXPECT_FALSE(fresh->InTransaction(1)) << c.Name;
        // -1 is the mark for no parent found. It is not 0, which a message gets that is known to
        // be the top, as in the pair at the end of this test.
        const qint64 expected = c.Linked ? parent->idItem() : -1;
        EXPECT_EQ(reply->RawidParent(), expected) << c.Name;
        EXPECT_EQ(
            fresh->ReadFieldAsInt64(QStringLiteral("select idParent from MessageView where idMessage=:P0"),
                                    reply->idItem()),
            expected)
            << c.Name;
        EXPECT_EQ(count(QStringLiteral("select count(*) from IndexView where idItem=:P0"), reply->idItem()),
                  c.FolderLinks)
            << c.Name;
        if (c.FolderLinks > 0)
            EXPECT_EQ(fresh->ReadFieldAsInteger(
                          QStringLiteral("select idParent from IndexView where idItem=:P0"), reply->idItem()),
                      c.ParentFolder)
                << c.Name;
    }

    // Two messages that answer each other: one of them becomes the top, never a loop.
    list = std::make_unique<TMessageList>(fresh.get());
    // x names y before y has a row, so it is left without a parent at first. y then finds x and
    // hangs under it. When x is looked at again, its parent y is already below it, so x gets 0 and
    // stays the top.
    TMessage &x = at(10, 101, "x", "y", 1);
    TMessage &y = at(10, 101, "y", "x", 2);
    list->Store(false);
    EXPECT_EQ(y.RawidParent(), x.idItem());
    EXPECT_EQ(x.RawidParent(), 0);
    EXPECT_EQ(fresh->ReadFieldAsInt64(QStringLiteral("select idParent from MessageView where idMessage=:P0"),
                                      x.idItem()),
              0);
}

TEST_P(MessageListStoreTest, ThreadRelations)
{
    TMessage &root = at(10, 101, "t1", "", 1);
    list->Store(false);
    TMessage &reply = at(10, 101, "t2", "t1", 2);
    list->Store(false);
    TMessageList loaded(fresh.get());
    loaded.LoadFromFolder(10, false);
    ASSERT_EQ(loaded.Count(), 2);
    // Looks the messages up in the loaded list by id, since the relations are those between the
    // objects of one list, and the stored objects belong to another.
    auto find = [&](qint64 id) { return static_cast<TMessage *>(loaded.FindItem(id)); };
    // A root with one direct reply has no last child.
    EXPECT_EQ(find(root.idItem())->LastChild(), nullptr);
    EXPECT_EQ(find(root.idItem())->FirstChild(), find(reply.idItem()));
    // With ReverseThreads the reply still hangs under the message it answers.
    loaded.ReverseThreads = true;
    EXPECT_EQ(find(root.idItem())->idParent(), 0);
    EXPECT_EQ(find(reply.idItem())->idParent(), root.idItem());
    loaded.ReverseThreads = false;

    TMessage &second = at(10, 101, "t3", "t2", 3);
    list->Store(false);
    loaded.LoadFromFolder(10, false);
    ASSERT_EQ(loaded.Count(), 3);
    // t3 answers t2 and not the root, so the last child is the last message of the whole thread
    // below the root and not only of its direct replies.
    EXPECT_EQ(find(root.idItem())->LastChild(), find(second.idItem()));
    // Level sort: parents first.
    loaded.SortByLevel(false);
    // t1, t2 and t3 are each one level deeper than the one before, so with the parents first only
    // one order is possible.
    EXPECT_EQ(loaded.Get(0)->idItem(), root.idItem());
    EXPECT_EQ(loaded.Get(2)->idItem(), second.idItem());
}

TEST_P(MessageListStoreTest, StoreConversationsRewritesTheFolderLinks)
{
    at(11, 101, "c1", "", 1);
    at(10, 101, "c2", "", 2);
    list->Store(false);
    const QString links = QStringLiteral("select count(*) from IndexView where idParent=:P0");
    // c1 lies in folder 11 and is in the list, so it gets a link to folder 10. c2 is in that
    // folder already and needs none, which leaves one link.
    list->StoreConversations(10);
    EXPECT_EQ(count(links, 10), 1);
    TMessageList empty(fresh.get());
    // Storing from a list without messages must not be read as a folder without conversations: the
    // link written before stays.
    empty.StoreConversations(10);
    EXPECT_EQ(count(links, 10), 1);
    TMessageList inbox(fresh.get());
    inbox.LoadFromFolder(10, true);
    EXPECT_EQ(inbox.Count(), 2);
}

TEST_P(MessageListStoreTest, ALoadedFolderHoldsLittleAMessageAndReadsTheRestOnDemand)
{
    constexpr int Count = 300;
    // Builds the same source for a number each time, so the test need not keep 300 sources in
    // memory to compare with.
    const auto sourceOf = [](int i) {
        return crlf("From: Sender " + QByteArray::number(i) + " <s" + QByteArray::number(i) +
                    "@example.org>\nTo: Ann <ann@example.org>, Bob <bob@example.org>\nCc: carl@example.org\n"
                    "Subject: Report " +
                    QByteArray::number(i) + "\nMessage-ID: <r" + QByteArray::number(i) +
                    "@example.org>\nIn-Reply-To: <p" + QByteArray::number(i) +
                    "@example.org>\nContent-Type: text/plain; charset=utf-8\n\nThe text of report " +
                    QByteArray::number(i) + "\n");
    };
    for (int i = 0; i < Count; ++i) {
        TMessage *m = list->AddNew();
        m->SetidFolder(10);
        m->SetidAccount(101);
        m->SetSourceText(sourceOf(i));
    }
    list->Store(false);
    // The stored objects still hold their sources; they are let go before the memory is measured.
    list.reset();

    TMessageList loaded(fresh.get());
    // A first load sets the statement and the engine's caches up.
    loaded.LoadFromFolder(10, false);
    loaded.Clear();
    const size_t before = qrvltest::heapInUseBytes();
    loaded.LoadFromFolder(10, false);
    // Both values are turned into double before the subtraction, because a size_t would wrap to a
    // huge number if the heap had become smaller.
    const double perMessage = (double(qrvltest::heapInUseBytes()) - double(before)) / Count;
    ASSERT_EQ(loaded.Count(), Count);
    // The row's columns (its sender and recipients texts among them, which the list sorts and
    // finds by), not its source or the other decoded header values: a message object of a list
    // used to carry those empty as well (about 2,150 bytes a row with these texts, 1,700 now).
    EXPECT_LT(perMessage, 1850) << "bytes a loaded message holds";

    // What the list shows and what an opened message shows, read on demand.
    for (int i = 0; i < loaded.Count(); ++i) {
        TMessage &m = *loaded.Get(i);
        // The number is read from the subject behind the seven characters of "Report ", so the
        // test does not depend on the order of the loaded list.
        const int n = m.Subject().mid(7).toInt();
        SCOPED_TRACE(n);
        EXPECT_EQ(m.Subject(), QStringLiteral("Report %1").arg(n));
        EXPECT_EQ(m.From(), QStringLiteral("Sender %1").arg(n));
        EXPECT_EQ(m.FromAddress(), QStringLiteral("s%1@example.org").arg(n));
        EXPECT_EQ(m.Recipient(), QStringLiteral("Ann, Bob"));
        EXPECT_EQ(m.CC(), QStringLiteral("carl@example.org"));
        EXPECT_EQ(m.InReplyTo(), QStringLiteral("p%1@example.org").arg(n));
        EXPECT_EQ(m.HeaderCharSet(), QStringLiteral("utf-8"));
        EXPECT_EQ(m.BodyText(), QStringLiteral("The text of report %1").arg(n));
        // The whole source is compared last, after the single values. Reading those on demand must
        // not have changed or lost any of it.
        EXPECT_EQ(m.Source().Text(), sourceOf(n));
    }
}

TEST_P(MessageListStoreTest, ALargeFolderLeftForAnotherGivesItsMemoryBack)
{
    // The test reads the memory of the process as the system counts it, which says nothing about
    // the list where a sanitizer keeps freed blocks for itself.
    if (!qrvltest::ResidentMemoryIsOurs)
        GTEST_SKIP() << qrvltest::SanitizerHeapReason;
    const QByteArray subject(2000, 'x');
    // Exactly the number of messages from which on the list gives memory back; with one less this
    // test would not reach that step.
    for (int i = 0; i < TMessageList::ReleaseAfterDropping; ++i) {
        TMessage *m = list->AddNew();
        m->SetidFolder(10);
        m->SetidAccount(101);
        m->SetSourceText(
            crlf("From: a@example.org\nSubject: " + subject + QByteArray::number(i) + "\n\nbody\n"));
    }
    list->Store(false);
    list.reset();

    TMessageList loaded(fresh.get());
    // Loaded once before, so that the engine's caches hold the rows when the memory is counted.
    loaded.LoadFromFolder(10, false);
    loaded.LoadFromFolder(20, false);
    // The list is filled again after the empty folder, so the reading below is taken with the
    // folder loaded and the caches already warm.
    loaded.LoadFromFolder(10, false);
    ASSERT_EQ(loaded.Count(), TMessageList::ReleaseAfterDropping);
    // Something made after the list, as the window's own allocations lie above it: the heap cannot
    // just shrink from its top when the list goes.
    const auto above = std::make_unique<char[]>(64);
    const qint64 full = qrvltest::processStatusKB("VmRSS");
    // Folder 20 has no messages, so this load only drops the rows of folder 10.
    loaded.LoadFromFolder(20, false);
    const qint64 left = qrvltest::processStatusKB("VmRSS");
    EXPECT_EQ(loaded.Count(), 0);
    // The rows took about 3 MB (1.6 KB each).
    EXPECT_GT(full - left, 1536) << "kB given back: " << full << " with the folder, " << left << " after";
    // A use after the measurement, so that the compiler cannot leave the allocation out.
    above[0] = 1;
}

// The sources of a big batch: plain, HTML with a PDF, replies to a message before and after them
// in the batch, an empty body. Index I gets Message-ID <bI@x>.
QByteArray batchSource(int Index, int Count)
{
    // The remainder by five chooses the kind of message, so 1, 6, 11 and so on carry a PDF. The
    // tests rely on that rule to know which messages are replies or have an attachment.
    const QByteArray id = "<b" + QByteArray::number(Index) + "@x>";
    const QByteArray head = "From: a" + QByteArray::number(Index % 5) + "@example.org\nTo: b@example.org\n" +
                            "Message-ID: " + id + "\nDate: " + QByteArray::number(1 + Index % 28) +
                            " Jan 2024 10:00:00 +0000\n";
    switch (Index % 5) {
    case 0:
        return head + "Subject: plain " + QByteArray::number(Index) + "\n\nWords of message " +
               QByteArray::number(Index) + "\n";
    case 1:
        return head +
               "Subject: html\nMIME-Version: 1.0\nContent-Type: multipart/mixed; boundary=\"XX\"\n\n"
               "--XX\nContent-Type: text/html; charset=utf-8\n\n<p>Some <b>bold</b> words " +
               QByteArray::number(Index) +
               "</p>\n--XX\nContent-Type: application/pdf; name=\"a.pdf\"\nContent-Transfer-Encoding: "
               "base64\n\n" +
               QByteArray("%PDF-1.4\n" + QByteArray::number(Index)).toBase64() + "\n--XX--\n";
    case 2: // answers the message before it
        return head + "Subject: Re: earlier\nIn-Reply-To: <b" + QByteArray::number(Index - 1) +
               "@x>\n\nAn answer\n";
    case 3: // answers one that comes later in the batch
        // The answered message is seven places on, so 3 answers 10. Near the end the number wraps
        // round: with 73 messages, 68 answers (68 + 7) % 73 = 2, one that comes before it after
        // all.
        return head + "Subject: Re: later\nIn-Reply-To: <b" + QByteArray::number((Index + 7) % Count) +
               "@x>\n\nAn early answer\n";
    default:
        return head + "Subject: empty body\n\n";
    }
}

// More messages than the store prepares ahead and than one look-up of ids holds: every row, its
// blobs, address rows, attachments, reply and folder link are what single stores of the same
// sources write, and the new-mail notices come in the list's order.
TEST_P(MessageListStoreTest, ABigBatchWritesWhatSingleStoresWrite)
{
    constexpr int Count = 73;
    // The single stores: account 102, so that the batch's replies cannot find parents among them.
    TMessageList singles(fresh.get());
    for (int i = 0; i < Count; ++i) {
        TMessage *m = singles.AddNew();
        m->SetidFolder(20);
        m->SetidAccount(102);
        m->SetSourceText(crlf(batchSource(i, Count)));
    }
    for (int i = 0; i < Count; ++i)
        singles.Get(i)->Store(false, true, true);
    // What the batch's last step does for a reply stored before its parent.
    fresh->StartTransaction(1);
    // A single store finds only parents that are already there. So 3 is left at -1, as 10 is
    // stored later, and is given its parent here by hand. 68 found 2 at once and is passed over by
    // the test for -1.
    for (int i = 0; i < Count; ++i)
        if (const TMessage *answered = singles.Get(i); i % 5 == 3 && answered->RawidParent() == -1)
            singles.Get(i)->StoreParent(*singles.Get((i + 7) % Count));
    fresh->CommitTransaction(1);

    // A message of the account stored before: the batch updates it.
    TMessage &earlier = newMessage(plainMessage);
    earlier.Store(false, true, true);
    // Copied before the list is replaced on the next line, which ends the reference.
    const qint64 earlierId = earlier.idItem();
    list = std::make_unique<TMessageList>(fresh.get());
    std::vector<qint64> announced;
    list->OnNewMessage = [&](TMessage *Message) { announced.push_back(Message->idItem()); };
    // Stands first in the list with an id that has a row, so the batch has to update it in between
    // inserts. Every message of the batch is therefore one place further on than its counterpart
    // among the singles.
    TMessage *updated = list->AddNew();
    updated->SetidItem(earlierId);
    updated->SetidFolder(10);
    updated->SetidAccount(101);
    updated->SetSourceText(crlf(plainMessage));
    updated->SetFlagged(true);
    for (int i = 0; i < Count; ++i)
        newMessage(batchSource(i, Count));
    list->Store(false);
    EXPECT_FALSE(fresh->InTransaction(1));

    // Starts at 1: the message at 0 was stored before and is not announced. Comparing the whole
    // row of ids also proves the order, which could be lost if messages are prepared ahead.
    std::vector<qint64> expectedOrder;
    for (int i = 1; i <= Count; ++i)
        expectedOrder.push_back(list->Get(i)->idItem());
    EXPECT_EQ(announced, expectedOrder);
    EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idMessage=:P0 and Flagged=1"),
                    earlierId),
              1);
    // The 73 new messages and the one that was there; the singles are in account 102 and do not
    // count.
    EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idAccount=:P0"), 101), Count + 1);

    // Turns an id into a place in the list, or -1. The ids of the two sets differ, so parents can
    // be compared only by their places.
    const auto indexOf = [](TMessageList &List, qint64 Id) {
        for (int i = 0; i < List.Count(); ++i)
            if (List.Get(i)->idItem() == Id)
                return i;
        return -1;
    };
    const QString counts[] = {
        QStringLiteral("select count(*) from MessageEmailView where idMessage=:P0"),
        QStringLiteral("select count(*) from AttachmentNameView where idParent=:P0"),
        QStringLiteral("select count(*) from IndexView where idItem=:P0"),
        QStringLiteral("select MsgSize from MessageView where idMessage=:P0"),
        QStringLiteral("select PGPFlags from MessageView where idMessage=:P0"),
    };
    const auto addressRows = [&](qint64 Id) {
        QStringList rows;
        TSQL *sql = fresh->PrepareReadSQL(QStringLiteral(
            "select Email,EmailType from MessageEmailView where idMessage=:P0 order by Email"));
        sql->Params()[0].SetAsInt64(Id);
        sql->ExecQuery();
        for (; !sql->Eof(); sql->Next())
            rows << sql->Fields(0).AsString() + u' ' + QString::number(sql->Fields(1).AsInteger());
        sql->Close();
        return rows;
    };
    for (int i = 0; i < Count; ++i) {
        SCOPED_TRACE(i);
        TMessage &single = *singles.Get(i);
        TMessage &batched = *list->Get(i + 1);
        EXPECT_EQ(addressRows(batched.idItem()), addressRows(single.idItem()));
        // Two empty results would also be equal, so there must be rows at all.
        EXPECT_FALSE(addressRows(batched.idItem()).isEmpty());
        for (const char *name : {"Headers", "Body", "BodyText", "Subject", "Sender", "Recipients"})
            EXPECT_EQ(column(name, batched.idItem()), column(name, single.idItem())) << name;
        for (const QString &sql : counts)
            EXPECT_EQ(fresh->ReadFieldAsInt64(sql, batched.idItem()),
                      fresh->ReadFieldAsInt64(sql, single.idItem()))
                << sql.toStdString();
        const qint64 parent = fresh->ReadFieldAsInt64(
            QStringLiteral("select idParent from MessageView where idMessage=:P0"), batched.idItem());
        EXPECT_EQ(parent, batched.RawidParent());
        const int singleParent = indexOf(singles, single.RawidParent());
        // If message 3 of the singles hangs under place 10, its counterpart has to hang under
        // place 11. Without a parent both sides are -1.
        EXPECT_EQ(indexOf(*list, parent), singleParent < 0 ? -1 : singleParent + 1);
        if (i % 5 == 2 || i % 5 == 3) {
            EXPECT_GT(parent, 0);
        }
        EXPECT_FALSE(batched.Modified());
    }
}

// A message the engine refuses in the middle of a batch: nothing of the batch stays, the store ends
// at once (the messages prepared after it are not kept half-stored), and the next store writes
// every message as it is then, edits made meanwhile included.
TEST_P(MessageListStoreTest, AFailureInTheMiddleOfABatchTakesItAllBack)
{
    // The refused message stands at 20 of 60, far enough in that rows are written before it and
    // far enough from the end that others come after it.
    constexpr int Count = 60;
    constexpr int Refused = 20;
    // With the progress shown the store prepares every message itself; the rollback is the same.
    for (const bool showStatus : {false, true}) {
        SCOPED_TRACE(showStatus ? "progress shown" : "helpers");
        list = std::make_unique<TMessageList>(fresh.get());
        for (int i = 0; i < Count; ++i)
            newMessage(batchSource(i, Count), i == Refused ? 999 : 10); // no such folder: refused
        int announced = 0;
        list->OnNewMessage = [&](TMessage *) { ++announced; };
        EXPECT_ANY_THROW(list->Store(showStatus));
        EXPECT_FALSE(fresh->InTransaction(1));
        EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idAccount=:P0"), 101), 0);
        // The address rows of all messages are counted and not just those of one, since any single
        // one left would belong to a message that no longer exists.
        EXPECT_EQ(count(QStringLiteral("select count(*) from MessageEmailView where idMessage>:P0"), 0), 0);
        // Messages 0 to 19 were announced as they were written, before 20 was refused. The
        // rollback does not take a notice back, and nothing after the refused message may be
        // announced.
        EXPECT_EQ(announced, Refused);

        // A message after the refused one, edited and stored on its own before the list is stored
        // again: the new text is written.
        TMessage &edited = *list->Get(Refused + 5);
        edited.SetBodyText(QStringLiteral("Edited after the failure"));
        edited.Store(false, true, true);
        // The folder is put right, so the next store of the same list can go through. It has to
        // insert the messages whose rows were taken back and leave the edited one with its new
        // text.
        list->Get(Refused)->SetidFolder(10);
        list->Store(showStatus);
        EXPECT_FALSE(fresh->InTransaction(1));
        EXPECT_EQ(count(QStringLiteral("select count(*) from MessageView where idAccount=:P0"), 101), Count);
        EXPECT_EQ(inflateAll(column("BodyText", edited.idItem())), QByteArray("Edited after the failure"));
        EXPECT_EQ(reload(list->Get(Count - 1)->idItem())->Get(0)->Subject(), list->Get(Count - 1)->Subject());
        // Written before the failure and again after it: the PDFs of the HTML messages (1, 6, ...).
        for (int i = 1; i < Count; i += 5) {
            // Exactly one: the attachments of messages 1, 6, 11 and 16 were written once before
            // the failure, and a second store must neither leave them out as done nor add them
            // twice.
            EXPECT_EQ(count(QStringLiteral("select count(*) from AttachmentNameView where idParent=:P0"),
                            list->Get(i)->idItem()),
                      1)
                << i;
            EXPECT_GT(count(QStringLiteral("select count(*) from MessageEmailView where idMessage=:P0"),
                            list->Get(i)->idItem()),
                      0)
                << i;
        }
        // The second round starts with the same checks, which expect no message of account 101 and
        // no address row at all.
        fresh->ExecWriteSQL(1, QStringLiteral("delete from MessageView where idAccount=101"), false);
    }
}

INSTANTIATE_TEST_SUITE_P(Ciphers, MessageListStoreTest, ::testing::Values("", "a data password"),
                         [](const auto &info) { return std::string(*info.param ? "Enciphered" : "Plain"); });

} // namespace
