// Attachment lists read back from a real database made from the schema script.

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item_types.h"
#include "tests/items/schema_database.h"

#include "app/core/progress_status.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <cmath>
#include <vector>

namespace {

// Firebird keeps timestamps to a tenth of a millisecond.
constexpr double OneMillisecond = 1.0 / 86400000.0;

// Fixture that gives each test its own contact as the parent of its attachments. Loads restricted
// to that parent therefore see just the rows of the running test, even though the database is
// shared with other tests.
class AttachmentList : public SchemaDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base setup runs first because the contact insert below already goes through db.
        SchemaDatabaseTest::SetUp();
        parent = NewItemID(itContact);
        InsertContact(parent);
    }
    // Inserts the contact that attachments hang on. The id is bound as a parameter, while status
    // is spliced into the statement text. Status 0 gives a live contact, and SelectionsOfTheLoads
    // passes 1 to get one in the trash.
    void InsertContact(qint64 id, int status = 0)
    {
        db->ExecWriteSQL(1,
                         QStringLiteral("insert into Contacts (idContact,idAccount,ReadAccess,WriteAccess,"
                                        "Status,Subject) values(:P0,1,-1,-1,") +
                             QString::number(status) + QStringLiteral(",'Holder')"),
                         id, false);
    }
    // Fills a new entry in memory; nothing reaches the database until the caller stores the list.
    // The entry already has its id at this point, so tests may note idAttachment() before storing
    // and look the row up by it later.
    TAttachment *Add(TAttachmentList &list, const QString &name, const QString &cid, const QByteArray &bytes)
    {
        TAttachment *attachment = list.AddNew();
        attachment->SetFileName(name);
        attachment->SetCID(cid);
        attachment->SetData(bytes);
        return attachment;
    }
    // Gives bytes that hardly compress, the same on every run because the seed is fixed. The
    // buffer starts uninitialized and is filled in whole 32-bit words, so size must be a multiple
    // of 4: 2097152 bytes are 524288 words, while a size of 10 would leave the last 2 bytes
    // undefined.
    static QByteArray Noise(int size)
    {
        QByteArray bytes(size, Qt::Uninitialized);
        QRandomGenerator generator(7);
        generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
        return bytes;
    }

    qint64 parent = 0;
};

// Records the bar positions the store reports.
class RecordingStatusWindow : public IStatusWindow
{
public:
    // Keeps a reference to the caller's vector, so the recorded positions outlive the window, and
    // the vector must outlive both.
    explicit RecordingStatusWindow(std::vector<int> &positions) : m_positions(positions) {}
    void ShowFor(TStatus &, bool) override {}
    void SetText(const QString &) override {}
    void SetBarPosition(int position) override { m_positions.push_back(position); }
    void SetBarRange(int) override {}
    bool IsVisible() const override { return true; }

private:
    std::vector<int> &m_positions;
};

} // namespace

// Stores four attachments and compares every field after loading them back, once without and once
// with the bytes. The metadata, size included, must be right in both modes.
TEST_F(AttachmentList, StoredAttachmentsLoadBackEqual)
{
    // Above the size where the compression first tries a sample, and read in many blob segments.
    const QByteArray large = Noise(2 * 1024 * 1024) + QByteArray("tail of text ").repeated(40000);
    TAttachmentList list(db.get(), parent);
    Add(list, QStringLiteral("holiday.mov"), QString(), large);
    // Path parts, quotes, markup, separators and non-ASCII letters must come back unchanged: the
    // stored name is plain data and is not cleaned on the way.
    Add(list, QStringLiteral("../../etc/passwd\"; <b>|x|y ünïcødé €.txt"), QString(), "hostile name");
    // The byte 0x89 is not valid UTF-8 on its own, so content passed through a text conversion
    // would come back different.
    Add(list, QStringLiteral("logo.png"), QStringLiteral("cid:logo@example.org"), "\x89PNG inline part");
    Add(list, QString(), QStringLiteral("cid:bare@example.org"), "inline part without a name");
    // Times count in days, so .25 is a quarter of a day, or 06:00.
    list.Get(1)->SetLastChanged(45000.25);
    StoreAttachments(list, false);

    for (bool loadData : {false, true}) {
        SCOPED_TRACE(loadData ? "with data" : "without data");
        TAttachmentList loaded(db.get(), parent);
        // A load replaces what the list held. If this entry survived, the count below would be 5
        // instead of 4.
        loaded.AddNew()->SetFileName(QStringLiteral("dropped by the load"));
        LoadAttachments(loaded, loadData);
        ASSERT_EQ(loaded.Count(), list.Count());
        for (int i = 0; i < list.Count(); ++i) {
            const TAttachment *want = list.Get(i);
            TAttachment *got = nullptr;
            // Pairs entries by id, so the test does not depend on the order in which the load
            // returns rows.
            for (int j = 0; j < loaded.Count(); ++j)
                if (loaded.Get(j)->idAttachment() == want->idAttachment())
                    got = loaded.Get(j);
            ASSERT_NE(got, nullptr) << i;
            EXPECT_EQ(got->FileName(), want->FileName());
            EXPECT_EQ(got->CID(), want->CID());
            // Without data the size cannot be taken from the bytes in memory, so it has to arrive
            // with the row.
            EXPECT_EQ(got->Size(), want->Data().size());
            EXPECT_EQ(got->idParent(), parent);
            EXPECT_NEAR(got->LastChanged(), want->LastChanged(), OneMillisecond);
            EXPECT_FALSE(got->Modified());
            // Checked before AttachmentData is called, so the answer reflects the load alone.
            EXPECT_EQ(got->HasData(), loadData);
            // Works in both modes: AttachmentData must deliver the bytes even when the load left
            // them out. Comparing inside EXPECT_TRUE keeps a failure from printing megabytes of
            // content.
            EXPECT_TRUE(AttachmentData(*got) == want->Data()) << want->FileName().toStdString();
        }
        EXPECT_FALSE(AttachmentsChanged(loaded));
    }

    // The large file goes to disk straight from the column.
    TAttachmentList loaded(db.get(), parent);
    LoadAttachments(loaded, false);
    QTemporaryDir dir;
    for (int i = 0; i < loaded.Count(); ++i)
        if (loaded.Get(i)->FileName() == QStringLiteral("holiday.mov")) {
            StoreAttachmentToFile(*loaded.Get(i), dir.filePath(QStringLiteral("copy.mov")));
            // Writing the file must not leave the 2.6 MB behind in the list entry.
            EXPECT_FALSE(loaded.Get(i)->HasData());
        }
    // Also catches the case where the loop found no match: then no file was written and the open
    // fails.
    QFile copy(dir.filePath(QStringLiteral("copy.mov")));
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_TRUE(copy.readAll() == large);
}

// Guards against data loss when an entry is renamed while its bytes were never loaded: the store
// has to update the row without overwriting the content with nothing.
TEST_F(AttachmentList, AttachmentNeverFetchedKeepsItsBytesWhenStored)
{
    const QByteArray bytes = QByteArray("stored once, never fetched again ").repeated(300);
    TAttachmentList list(db.get(), parent);
    Add(list, QStringLiteral("report.txt"), QString(), bytes);
    StoreAttachments(list, false);

    TAttachmentList loaded(db.get(), parent);
    LoadAttachments(loaded, false);
    ASSERT_EQ(loaded.Count(), 1);
    TAttachment *renamed = loaded.Get(0);
    renamed->SetFileName(QStringLiteral("report 2026.txt"));
    renamed->SetLastChanged(renamed->LastChanged() + 1);
    // Without a pending change the store below would prove nothing about keeping the bytes.
    ASSERT_TRUE(renamed->Modified());
    StoreAttachments(loaded, false);
    EXPECT_FALSE(renamed->HasData());

    // Loading again replaces the entries of this list, so renamed must not be used from here on.
    LoadAttachments(loaded, true);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Get(0)->FileName(), QStringLiteral("report 2026.txt"));
    EXPECT_TRUE(loaded.Get(0)->Data() == bytes);
    EXPECT_EQ(loaded.Get(0)->Size(), bytes.size());

    // A copy for another item takes the bytes straight from the row.
    TAttachmentList source(db.get(), parent);
    LoadAttachments(source, false);
    TAttachmentList target(db.get(), parent);
    TAttachment *copy = target.AddNew();
    StoreAttachmentDataTo(*source.Get(0), *copy);
    EXPECT_FALSE(source.Get(0)->HasData());
    EXPECT_TRUE(copy->Data() == bytes);
    EXPECT_EQ(copy->Size(), bytes.size());
    EXPECT_TRUE(copy->Modified());
}

// Runs each kind of load against the same three attachments: 5 and 5000 bytes on the live contact,
// and 4 bytes on a contact in the trash.
TEST_F(AttachmentList, SelectionsOfTheLoads)
{
    const qint64 trashed = NewItemID(itContact);
    InsertContact(trashed, 1);
    TAttachmentList list(db.get(), parent);
    const TAttachment *small = Add(list, QStringLiteral("small.txt"), QString(), "12345");
    const TAttachment *big = Add(list, QStringLiteral("big.txt"), QString(), QByteArray(5000, 'b'));
    StoreAttachments(list, false);
    TAttachmentList other(db.get(), trashed);
    const TAttachment *deleted = Add(other, QStringLiteral("in the trash.txt"), QString(), "gone");
    StoreAttachments(other, false);

    auto ids = [](const TAttachmentList &l) {
        QSet<qint64> result;
        for (int i = 0; i < l.Count(); ++i)
            result << l.Get(i)->idAttachment();
        return result;
    };
    const qint64 a = small->idAttachment(), b = big->idAttachment(), d = deleted->idAttachment();
    // Mixes two valid ids with a piece of SQL, an empty piece and a number too large for 64 bits.
    // The load must skip the bad pieces and still return b and d, although d belongs to another,
    // trashed parent.
    const QString byId = QString::number(b) + QStringLiteral(",1;drop table Links,") + QString::number(d) +
                         QStringLiteral(",,99999999999999999999");

    // Other tests of this program share the database: the loads over all parents must hold the
    // wanted attachments of this test and none of its unwanted ones.
    struct Case
    {
        const char *name;
        std::function<void(TAttachmentList &)> load;
        QSet<qint64> wanted;
        QSet<qint64> unwanted;
        // True where the load is limited to the parent or to given ids, so the result must match
        // exactly. For loads over all parents, rows of other tests may appear too.
        bool onlyThese;
    } cases[] = {
        {"at most 100 bytes", [](TAttachmentList &l) { LoadAttachments(l, 100, false); }, {a}, {b, d}, true},
        {"at most 5000 bytes", [](TAttachmentList &l) { LoadAttachments(l, 5000, true); }, {a, b}, {d}, true},
        {"by id, junk skipped", [&](TAttachmentList &l) { LoadAttachmentsByID(l, byId); }, {b, d}, {a}, true},
        {"no ids", [](TAttachmentList &l) { LoadAttachmentsByID(l, QString()); }, {}, {a, b, d}, true},
        {"contacts, live only",
         [](TAttachmentList &l) { LoadAttachmentsOfKind(l, itContact, 0); },
         {a, b},
         {d},
         false},
        {"events", [](TAttachmentList &l) { LoadAttachmentsOfKind(l, itTask, 0); }, {}, {a, b, d}, false},
        {"all live", [](TAttachmentList &l) { LoadAllAttachments(l, false); }, {a, b}, {d}, false},
        {"all with the trash", [](TAttachmentList &l) { LoadAllAttachments(l, true); }, {a, b, d}, {}, false},
    };
    for (const Case &c : cases) {
        TAttachmentList loaded(db.get(), parent);
        // A leftover that each load has to drop. It matters most for the case with no ids, where
        // the list must end up empty rather than untouched.
        loaded.AddNew();
        c.load(loaded);
        const QSet<qint64> got = ids(loaded);
        // An empty wanted set passes here and an empty unwanted set passes below, so such cases
        // rest on the other check or on the exact comparison.
        EXPECT_TRUE(got.contains(c.wanted)) << c.name;
        EXPECT_FALSE(got.intersects(c.unwanted)) << c.name;
        if (c.onlyThese)
            EXPECT_EQ(got, c.wanted) << c.name;
    }
}

// Builds two events in calendars of accounts 10 and 11 and checks that the account filter reaches
// an attachment through its event and calendar.
TEST_F(AttachmentList, EventAttachmentsByAccount)
{
    const qint32 calendarA = qint32(NewItemID(itCalendar));
    const qint32 calendarB = qint32(NewItemID(itCalendar));
    const QString calendar =
        QStringLiteral("insert into Calendars (idCalendar,idAccount,ReadAccess,WriteAccess,idEditor,Name) "
                       "values(:P0,:P1,-1,-1,1,'C')");
    const QString task = QStringLiteral("insert into Tasks (idTask,ReadAccess,WriteAccess,idCreator,idEditor,"
                                        "Title,Calendar) values(:P0,-1,-1,1,1,'Event',:P1)");
    db->StartTransaction(1);
    qint64 events[2];
    const qint32 calendars[2] = {calendarA, calendarB};
    for (int i = 0; i < 2; ++i) {
        // The calendar row goes in before the task that refers to it. Vars(0) and Vars(1) fill :P0
        // and :P1.
        TSQL *sql = db->PrepareWriteSQL(1, calendar);
        sql->Params().Vars(0).SetAsInteger(calendars[i]);
        sql->Params().Vars(1).SetAsInteger(10 + i);
        sql->ExecQuery();
        events[i] = NewItemID(itTask);
        sql = db->PrepareWriteSQL(1, task);
        sql->Params().Vars(0).SetAsInt64(events[i]);
        sql->Params().Vars(1).SetAsInteger(calendars[i]);
        sql->ExecQuery();
    }
    db->CommitTransaction(1);
    qint64 stored[2];
    for (int i = 0; i < 2; ++i) {
        TAttachmentList list(db.get(), events[i]);
        // The id is taken before the store, which must keep it for the comparison below to hold.
        stored[i] = Add(list, QStringLiteral("agenda.pdf"), QString(), "agenda")->idAttachment();
        StoreAttachments(list, false);
    }
    TAttachmentList loaded(db.get(), 0);
    // Account 11 is 10 + 1, so only the second event qualifies. The list's parent is 0, as loads
    // by kind do not depend on it.
    LoadAttachmentsOfKind(loaded, itTask, 11);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_EQ(loaded.Get(0)->idAttachment(), stored[1]);
    // Account 0 stands for no account filter. Other tests may have left event attachments as well,
    // so only containment is checked.
    LoadAttachmentsOfKind(loaded, itTask, 0);
    QSet<qint64> all;
    for (int i = 0; i < loaded.Count(); ++i)
        all << loaded.Get(i)->idAttachment();
    EXPECT_TRUE(all.contains(stored[0]) && all.contains(stored[1]));
}

TEST_F(AttachmentList, StoringReportsProgressPerAttachment)
{
    std::vector<int> positions;
    StatusWindowFactory = [&] { return std::make_unique<RecordingStatusWindow>(positions); };
    OpenStatus(QStringLiteral("Storing"), 1, false);
    // Drops whatever opening the status reported, leaving only the positions set by the store.
    positions.clear();
    TAttachmentList list(db.get(), parent);
    for (int i = 0; i < 3; ++i)
        Add(list, QStringLiteral("file%1.txt").arg(i), QString(), "bytes");
    StoreAttachments(list, false, true);
    CloseStatus();
    // The factory is global and its lambda refers to the local vector, so it must be cleared
    // before this test returns.
    StatusWindowFactory = nullptr;
    // One step, then index / (count - 1) of it after each attachment.
    EXPECT_EQ(positions, (std::vector<int>{0, 0, 50, 100}));
    for (int i = 0; i < list.Count(); ++i)
        EXPECT_FALSE(list.Get(i)->Modified());
}

TEST_F(AttachmentList, FileStoredStraightFromDiskLoadsWithItsChangeTime)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("minutes.txt"));
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("minutes of the meeting");
    }
    TAttachmentList list(db.get(), parent);
    TAttachment *attachment = list.AddNew();
    // An old time that the store has to replace; if it stayed, the comparison with before would
    // fail.
    attachment->SetLastChanged(1000.5);
    const TDateTime before = NowDateTime();
    StoreAttachmentFromFile(*attachment, path);
    EXPECT_GE(attachment->LastChanged(), before - OneMillisecond);

    TAttachmentList loaded(db.get(), parent);
    LoadAttachments(loaded, false);
    ASSERT_EQ(loaded.Count(), 1);
    EXPECT_NEAR(loaded.Get(0)->LastChanged(), attachment->LastChanged(), OneMillisecond);
    // The text written above is 22 bytes long.
    EXPECT_EQ(loaded.Get(0)->Size(), 22);
    // Storing from a file writes the row by itself, so no change may remain pending in the list.
    EXPECT_FALSE(AttachmentsChanged(list));
}

// Lookups work on the entries in memory, which is why a list without a database is enough.
TEST(AttachmentLookups, ByIdNameContentIdAndSize)
{
    TAttachmentList list(nullptr, 0);
    struct Entry
    {
        const char *name;
        const char *cid;
        int size;
    } entries[] = {
        {"a.txt", "", 5}, {"logo.png", "cid:logo@example.org", 9}, {"a.txt", "", 7}, {"", "cid:img2", 3}};
    for (const Entry &e : entries) {
        TAttachment *a = list.AddNew();
        a->SetFileName(QString::fromUtf8(e.name));
        a->SetCID(QString::fromUtf8(e.cid));
        a->SetSize(e.size);
    }
    // An attachment can also be addressed as "cid:" plus its id, even when its own content id is
    // empty, as for entry 0.
    const QString first = QStringLiteral("cid:") + QString::number(list.Get(0)->idAttachment());
    struct Case
    {
        QString text;
        int index;
    } cases[] = {{"a.txt", 2},    {"A.txt", -1}, {"logo.png", 1}, {"cid:logo@example.org", 1},
                 {"cid:img2", 3}, {first, 0},    {"cid:", -1},    {"cid:LOGO@example.org", -1}};
    // Of the two entries named a.txt the last one wins, giving 2. Names and content ids are
    // case-sensitive, and a bare "cid:" must not match the entries whose content id is empty.
    for (const Case &c : cases)
        EXPECT_EQ(list.IndexOfItem(c.text), c.index) << c.text.toStdString();
    // The size tells the two files of the same name apart: 5 finds entry 0, 7 finds entry 2, and 6
    // finds neither.
    EXPECT_EQ(list.IndexOfAttachment(QStringLiteral("a.txt"), 5), 0);
    EXPECT_EQ(list.IndexOfAttachment(QStringLiteral("a.txt"), 7), 2);
    EXPECT_EQ(list.IndexOfAttachment(QStringLiteral("a.txt"), 6), -1);
    EXPECT_EQ(list.IndexOfItem(list.Get(1)->idAttachment()), 1);
    EXPECT_EQ(list.FindItem(list.Get(3)->idAttachment()), list.Get(3));
    EXPECT_EQ(list.FindItem(12345), nullptr);
    // Entries 0 and 2 count. The other two carry a content id and are left out, even logo.png,
    // which has a file name.
    EXPECT_EQ(list.RealAttachmentsCount(), 2);
}

// Covers finding calendar messages in stored attachments, copying lists through a stream, and
// deleting single items.
TEST_F(AttachmentList, CalendarRepliesStreamsAndDeletesOnStoredAttachments)
{
    const QByteArray request = "BEGIN:VCALENDAR\r\nMETHOD:REQUEST\r\nATTENDEE:mailto:ann@example.org\r\n";
    TAttachmentList list(db.get(), parent);
    // Same content as the invite but not an .ics name, so GetInviteFor must pass it over.
    Add(list, QStringLiteral("photo.jpg"), QString(), request);
    // The address is folded over two lines, as iCalendar allows; it matches only after the line
    // break and the following space are removed.
    Add(list, QStringLiteral("cancel.ics"), QString(),
        "METHOD:CANCEL\r\nATTENDEE;CN=Ann:mailto:ann@exa\r\n mple.org\r\n");
    Add(list, QStringLiteral("invite.ICS"), QString(), request);
    Add(list, QStringLiteral("reply.ics"), QString(),
        "METHOD:REPLY\r\nATTENDEE;PARTSTAT=ACCEPTED:MAILTO:Bob@Example.org\r\n");
    StoreAttachments(list, false);

    TAttachmentList loaded(db.get(), parent);
    // Loaded without bytes, so the searches below have to fetch the content themselves.
    LoadAttachments(loaded, false);
    auto named = [&](TAttachment *a) { return a ? a->FileName() : QStringLiteral("(none)"); };
    EXPECT_EQ(named(GetInviteFor(loaded, QStringLiteral("ann@example.org"))), QStringLiteral("invite.ICS"));
    EXPECT_EQ(named(GetInviteFor(loaded, QStringLiteral("carl@example.org"))), QStringLiteral("(none)"));
    EXPECT_EQ(named(GetCancelFor(loaded, QStringLiteral("ANN@example.org"))), QStringLiteral("cancel.ics"));
    QString attendee;
    // The reply's address comes back through attendee without the MAILTO: prefix and in lower
    // case.
    EXPECT_EQ(named(GetReply(loaded, attendee)), QStringLiteral("reply.ics"));
    EXPECT_EQ(attendee, QStringLiteral("bob@example.org"));

    // A list loaded without bytes streams them only on request, each copy a new attachment.
    TAttachmentList fresh(db.get(), parent);
    LoadAttachments(fresh, false);
    // The pass without force comes first, while no bytes have been requested for fresh; both
    // passes share that list.
    for (bool force : {false, true}) {
        QBuffer stream;
        stream.open(QIODevice::ReadWrite);
        StoreAttachmentsToStream(fresh, stream, force);
        // Writing left the position at the end, so the stream is rewound before reading.
        stream.seek(0);
        TAttachmentList copy(db.get(), parent);
        copy.LoadFromStream(stream);
        ASSERT_EQ(copy.Count(), list.Count());
        for (int i = 0; i < copy.Count(); ++i) {
            // The copies have new ids, so the originals are found by file name, which is unique in
            // this list.
            const TAttachment *source = list.Get(list.IndexOfItem(copy.Get(i)->FileName()));
            EXPECT_NE(copy.Get(i)->idAttachment(), source->idAttachment());
            EXPECT_EQ(copy.Get(i)->HasData(), force);
            EXPECT_TRUE(copy.Get(i)->Data() == (force ? source->Data() : QByteArray()));
        }
    }

    const qint64 photo = list.Get(0)->idAttachment();
    // Deleting an id that is not in the list leaves all four entries in place.
    DeleteAttachmentItem(loaded, 12345, false);
    EXPECT_EQ(loaded.Count(), 4);
    DeleteAttachmentItem(loaded, photo, false);
    EXPECT_EQ(loaded.Count(), 3);
    EXPECT_EQ(loaded.FindItem(photo), nullptr);
    // The first list still holds its own entry for the photo, so this shows that the row itself is
    // gone from the database.
    EXPECT_FALSE(AttachmentIsStored(*list.Get(0)));
}
