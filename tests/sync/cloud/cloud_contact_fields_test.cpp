// Contact and group field definitions carried by whole cloud runs through "ContFields.csv" and
// "GroupFields.csv": the limits of the file, addresses and their parts, pairing by id and by type
// and name, deletions, categories of date fields, the display order and a user without the right to
// edit definitions. The contacts worker stands in here, starting both definition threads as the
// real one will and waiting for their fields-ready events.

#include "sync/cloud/cloud_contact_fields.h"

#include "app/core/datetime.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/modules/contact_fields.h"
#include "sync/cloud/cloud_categories.h"

#include "tests/sync/cloud/cloud_run_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <functional>
#include <map>
#include <vector>

namespace {

const QString ccftContFile = QStringLiteral("ContFields.csv");
const QString ccftGroupFile = QStringLiteral("GroupFields.csv");
// The column order here is the one line() writes its values in, so the two must change together.
// The header ends without a separator, while data rows do end with one. The byte order mark is not
// included; tests put it in front when they store a file.
const QByteArray ccftHeader =
    "ID;LastChanged;Name;FieldType;TaskCategory;ShowAtBottom;Values;Index;idParent\r\n";
// Serves as an old date on both sides: rows that must not count as newer than a fresh database's
// definitions carry it, and a row rewritten after a local change must be later than it.
const TDateTime ccftSchemaStamp = qrvl::EncodeDate(2001, 1, 1);

// What the stand-in saw of the two threads.
std::atomic<bool> ccftBothReady{false};

class TStandInContactsThread : public TBaseOwnCloudThread
{
public:
    explicit TStandInContactsThread(TOwnCloudSyncThread &Run) : TBaseOwnCloudThread(Run, TCloudKind::Contacts)
    {
    }
    // The thread has to end here and not in a base destructor, because ExecuteSync is overridden
    // in this class and uses its members while it runs.
    ~TStandInContactsThread() override { StopAndWait(); }

protected:
    void ExecuteSync() override
    {
        // Declared before the two threads that get them, so they are destroyed after them: locals
        // go in reverse order.
        TManualResetEvent contReady, groupReady;
        TContFieldsSyncThread contacts(FOwner, ContFieldsIDDatabase, false, ccftContFile, contReady);
        TContFieldsSyncThread groups(FOwner, GroupFieldsIDDatabase, true, ccftGroupFile, groupReady);
        contacts.Start();
        groups.Start();
        // The && chain stops at the first failure, so the mappings are asked for only after both
        // events were seen. Any failure leaves the flag false, which runFields reports.
        ccftBothReady =
            WaitEvent(contReady) && WaitEvent(groupReady) && contacts.Mappings() && groups.Mappings();
        // Reached after a failed wait too, so such a failure shows up in ccftBothReady.
        SignalKindDone();
    }
};

// A copy of one local definition, so that checks can go on after the field list it came from is
// gone.
struct CcftLocal
{
    QString Name, AddressName;
    int Type;
    // Equal to the definition's own id for the head of an address; the parts carry the head's id.
    qint32 idParent;
    bool Enabled;
    qint32 Index;
};

// One row of the server file, with the columns the checks need. Ids are 64 bits wide here and 32
// bits in the database, since the server numbers its rows on its own.
struct CcftRow
{
    qint64 ID;
    TDateTime LastChanged;
    QString Name;
    int Type;
    qint32 TaskCategory;
    qint32 Index;
    // The row's own ID for an address head, the head's ID for its parts, and 0 for a row that
    // belongs to no address.
    qint64 idParent;
};

class CloudContactFields : public CloudRunFixture
{
protected:
    void SetUp() override
    {
        CloudRunFixture::SetUp();
        // A global that outlives a test, so it is cleared before and after each one; a case that
        // stops at a failed assertion would otherwise pass it on.
        ContactFieldsReadOnly = false;
        // Only the contacts kind is replaced. The categories worker still runs when the profile's
        // types call for it, and the test of date categories depends on that.
        SetCloudStandInWorker(TCloudKind::Contacts,
                              [](TOwnCloudSyncThread &run) -> std::unique_ptr<TBaseOwnCloudThread> {
                                  return std::make_unique<TStandInContactsThread>(run);
                              });
    }
    void TearDown() override
    {
        SetCloudStandInWorker(TCloudKind::Contacts, {});
        ContactFieldsReadOnly = false;
        CloudRunFixture::TearDown();
    }

    // With the default types the run handles contacts alone and has no categories worker; pass
    // itTask as well to get one.
    static qint32 contactsProfile(TDB &db, bool deleteItems = true, TItemTypes types = {itContact})
    {
        return addProfile(db, stOwnCloud, sd2Way, deleteItems, true, types);
    }
    // Runs the profile; its failure text. Both definition threads must have reported ready.
    static QString runFields(TDB &db, qint32 profile)
    {
        // Cleared before each run, or the second run of a case could pass on the first one's
        // result.
        ccftBothReady = false;
        const QString failure = run(db, profile);
        // EXPECT and not ASSERT, because ASSERT returns without a value and this function has to
        // return the failure text.
        EXPECT_TRUE(ccftBothReady) << "the fields-ready events were never set";
        return failure;
    }
    // Reads the definitions afresh from the database, keyed by field id. Whether one is enabled
    // follows from its position: the list holds the enabled ones first, and EnabledCount is where
    // they end.
    static std::map<qint32, CcftLocal> local(TDB &db, bool group = false)
    {
        TContactFieldList list(&db, group);
        std::map<qint32, CcftLocal> found;
        for (int i = 0; i < list.Count(); ++i) {
            const TContactField *f = list.Get(i);
            // The values follow the member order of CcftLocal. Name and AddressName have the same
            // type, so the compiler would not notice them swapped.
            found[f->idField()] = {f->Name(),     f->AddressName(),        int(f->FieldType()),
                                   f->idParent(), i < list.EnabledCount(), f->Index()};
        }
        return found;
    }
    // Finds definitions by their own name and address heads by the address name. The test idParent
    // == id keeps the parts out, so "Cottage" gives one id per address. The ids come in ascending
    // order, as the map is sorted.
    static std::vector<qint32> idsNamed(TDB &db, const QString &name)
    {
        std::vector<qint32> ids;
        for (const auto &[id, f] : local(db))
            if (f.Name == name || (f.idParent == id && f.AddressName == name))
                ids.push_back(id);
        return ids;
    }
    static std::vector<CcftRow> rows(const QString &file = ccftContFile)
    {
        // The buffer works on this array without copying it, so the array has to stay alive until
        // the reader is done.
        QByteArray bytes = serverBytes(stOwnCloud, file);
        QBuffer stream(&bytes);
        stream.open(QIODevice::ReadOnly);
        TIndexFileReader reader(file, stream, {});
        std::vector<CcftRow> found;
        for (int i = 0; i < reader.RecordCount(); ++i) {
            reader.SetRecNo(i);
            found.push_back(
                {reader.Int64(QStringLiteral("ID")), reader.DateTime(QStringLiteral("LastChanged")),
                 reader.Text(QStringLiteral("Name")), reader.Integer(QStringLiteral("FieldType")),
                 reader.Integer(QStringLiteral("TaskCategory")), reader.Integer(QStringLiteral("Index")),
                 reader.Int64(QStringLiteral("idParent"))});
        }
        return found;
    }
    // The result points into the vector passed in. Keep that vector in a variable for as long as
    // the row is used; a temporary will do only for a comparison with nullptr. With doubled ids
    // the first row is found.
    static const CcftRow *row(const std::vector<CcftRow> &all, qint64 id)
    {
        for (const CcftRow &r : all)
            if (r.ID == id)
                return &r;
        return nullptr;
    }
    // Returns all matches in file order, so that a size of 1 proves a row was not doubled. The
    // pointers live as long as the vector passed in.
    static std::vector<const CcftRow *> rowsNamed(const std::vector<CcftRow> &all, const QString &name)
    {
        std::vector<const CcftRow *> found;
        for (const CcftRow &r : all)
            if (r.Name == name)
                found.push_back(&r);
        return found;
    }
    static qint32 addOwnField(TDB &db, const QString &name, TFieldType type, qint32 category = 0)
    {
        TContactFieldList list(&db, false);
        // AddField returns a position in the list, not a field id; the id is read from the
        // definition itself.
        const int at = list.AddField(name, type);
        TContactField *f = list.Get(at);
        if (category)
            f->SetTaskCategory(category);
        list.Store(false);
        return f->idField();
    }
    // The address comes with four parts of its own, whose ids follow the head's: a head 1005 has
    // the parts 1006 to 1009. Several tests count on this when they use head + 1 to head + 4.
    static qint32 addAddress(TDB &db, const QString &name)
    {
        TContactFieldList list(&db, false);
        const qint32 id = list.Get(list.AddAddress(name, 0))->idField();
        list.Store(false);
        return id;
    }
    static void addAddressPart(TDB &db, qint32 head, const QString &name)
    {
        TContactFieldList list(&db, false);
        // A negative position means the part was not added. The assertion leaves only this helper,
        // so the test itself goes on after the failure.
        ASSERT_GE(list.AddAddressField(name, head, 0), 0);
        list.Store(false);
    }
    // For a built-in definition this disables rather than removes it: local() still lists it, with
    // Enabled false.
    static void deleteField(TDB &db, qint32 id)
    {
        TContactFieldList list(&db, false);
        list.DeleteField(id, true, false);
        list.Store(false);
    }
    // Writes one row in the header's order, with ShowAtBottom 0 and Values empty. Id 1500 with the
    // name One and type 0 becomes "1500;", the time, then ";One;0;0;0;;0;0;". The name is not
    // quoted, so it must hold no semicolon or line break.
    static QByteArray line(qint64 id, TDateTime changed, const QString &name, int type, int index = 0,
                           qint64 idParent = 0, qint32 category = 0)
    {
        return QByteArray::number(id) + ';' + FormatiCalDateTime(changed).toLatin1() + ';' + name.toUtf8() +
               ';' + QByteArray::number(type) + ';' + QByteArray::number(category) + ";0;;" +
               QByteArray::number(index) + ';' + QByteArray::number(idParent) + ";\r\n";
    }
    // The file as the server holds it now, without the rows of ids.
    static QByteArray fileWithout(const std::vector<qint64> &ids)
    {
        // Splitting at the line feed leaves the carriage return on each line, so adding the line
        // feed back restores the row ending. The first line keeps its byte order mark, and the
        // result can be stored as it is.
        const QList<QByteArray> lines = serverBytes(stOwnCloud, ccftContFile).split('\n');
        QByteArray kept;
        for (const QByteArray &l : lines) {
            // The piece after the last line feed is empty and would otherwise add a blank row.
            if (l.isEmpty())
                continue;
            bool drop = false;
            // The semicolon belongs to the comparison: id 2 must match "2;" and not the start of
            // "21;" or "2000;".
            for (const qint64 id : ids)
                drop = drop || l.startsWith(QByteArray::number(id) + ';');
            kept += l + '\n';
            // Takes back the line just added, with its line feed.
            if (drop)
                kept.chop(l.size() + 1);
        }
        return kept;
    }
};

// Each case: the server file before the run, what this database does before it (and between two
// runs, when it has a second), and what the database and the files hold afterwards.
TEST_F(CloudContactFields, DefinitionsMergeByTheirRules)
{
    // Times are counted in days, so 1.0 / 24 is one hour. That is far newer than the schema's
    // definitions, yet not in the future.
    const TDateTime hourAgo = now() - 1.0 / 24;
    QByteArray manyRows = ccftHeader;
    // Ids 2000 to 2249 with the names "Many 0" to "Many 249", so an id or a name tells the
    // position of its row.
    for (int k = 0; k < 250; ++k)
        manyRows += line(2000 + k, hourAgo, QStringLiteral("Many %1").arg(k), ftText, k);
    const struct
    {
        const char *name;
        // The server file without its byte order mark; empty means the run starts with no file at
        // all.
        QByteArray file;
        bool deleteItems;
        bool readOnly;
        // Either may be null. A case with a between step gets a second run after it, and the check
        // then sees the outcome of both.
        std::function<void(TDB &)> before, between;
        std::function<void(TDB &, qint32 profile)> check;
    } cases[] = {
        {"250 rows keep the first 200", manyRows, true, false, nullptr, nullptr,
         [](TDB &db, qint32) {
             const auto all = rows();
             int kept = 0;
             // Counts only the ids of this case, because the run also adds rows for the database's
             // own definitions.
             for (const CcftRow &r : all)
                 kept += r.ID >= 2000 && r.ID < 2250;
             EXPECT_EQ(kept, 200);
             // Row 2199 is the 200th and the last one kept; 2200 is the first to go, from the file
             // as well as from the database.
             EXPECT_NE(row(all, 2199), nullptr);
             EXPECT_EQ(row(all, 2200), nullptr);
             EXPECT_EQ(idsNamed(db, QStringLiteral("Many 199")).size(), 1u);
             EXPECT_TRUE(idsNamed(db, QStringLiteral("Many 200")).empty());
         }},
        {"a second row of an id leaves the file",
         ccftHeader + line(1500, hourAgo, QStringLiteral("One"), ftText) +
             line(1500, hourAgo, QStringLiteral("Two"), ftText),
         true, false, nullptr, nullptr,
         [](TDB &db, qint32) {
             const auto all = rows();
             EXPECT_EQ(rowsNamed(all, QStringLiteral("One")).size(), 1u);
             EXPECT_TRUE(rowsNamed(all, QStringLiteral("Two")).empty());
             EXPECT_EQ(idsNamed(db, QStringLiteral("One")).size(), 1u);
             EXPECT_TRUE(idsNamed(db, QStringLiteral("Two")).empty());
         }},
        {"the notes row is left alone", ccftHeader + line(99, hourAgo, QStringLiteral("Notes there"), ftText),
         true, false, nullptr, nullptr,
         [](TDB &db, qint32 profile) {
             const auto all = rows();
             ASSERT_NE(row(all, 99), nullptr);
             EXPECT_EQ(row(all, 99)->Name, QStringLiteral("Notes there"));
             EXPECT_EQ(rowsNamed(all, QStringLiteral("Notes there")).size(), 1u);
             EXPECT_TRUE(idsNamed(db, QStringLiteral("Notes there")).empty());
             // The notes have no mapping, so nothing ties row 99 to the local definition.
             EXPECT_EQ(storedMappings(db, profile, ContFieldsIDDatabase).count(99), 0u);
         }},
        {"row 27 of type 0 is an address head",
         ccftHeader + line(27, hourAgo, QStringLiteral("Office"), ftText, 3, 27), true, false, nullptr,
         nullptr,
         [](TDB &db, qint32) {
             const auto fields = local(db);
             // The row came with type 0 but names itself as its parent. The type is put right in
             // the database and in the file too.
             EXPECT_EQ(fields.at(27).Type, int(ftAddress));
             EXPECT_EQ(fields.at(27).AddressName, QStringLiteral("Office"));
             const auto all = rows();
             ASSERT_NE(row(all, 27), nullptr);
             EXPECT_EQ(row(all, 27)->Type, int(ftAddress));
         }},
        {"without a file every enabled definition but the notes goes up", QByteArray(), true, false,
         [](TDB &db) {
             addOwnField(db, QStringLiteral("Custom"), ftText);
             addAddress(db, QStringLiteral("Holiday home"));
         },
         nullptr,
         [](TDB &db, qint32) {
             const auto all = rows();
             const auto fields = local(db);
             size_t enabled = 0;
             for (const auto &[id, f] : fields)
                 if (f.Enabled && id != ContactNotesFieldID) {
                     ++enabled;
                     // Built-in definitions have ids below 1000 and use them on the server as
                     // well. The user's own may get another id there, so they are covered by the
                     // total count below.
                     if (id < 1000)
                         EXPECT_NE(row(all, id), nullptr) << id;
                 }
             // Equality also catches rows too many, such as a doubled definition or one for a
             // disabled field.
             EXPECT_EQ(all.size(), enabled);
             EXPECT_TRUE(serverBytes(stOwnCloud, ccftContFile).startsWith("\xEF\xBB\xBF" + ccftHeader))
                 << "no separator after the last name of the header";
             EXPECT_EQ(row(all, 99), nullptr);
             ASSERT_NE(row(all, ContactField::FirstName), nullptr);
             EXPECT_EQ(row(all, ContactField::FirstName)->Name, QString()) << "never edited";
             const auto custom = rowsNamed(all, QStringLiteral("Custom"));
             ASSERT_EQ(custom.size(), 1u);
             EXPECT_GE(custom[0]->ID, 1000);
             const auto head = rowsNamed(all, QStringLiteral("Holiday home"));
             ASSERT_EQ(head.size(), 1u);
             EXPECT_GE(head[0]->ID, 1000);
             EXPECT_EQ(head[0]->idParent, head[0]->ID);
             // The parts take the four ids right after the head's, the same layout as in the
             // database.
             for (int d = 1; d <= 4; ++d) {
                 const CcftRow *part = row(all, head[0]->ID + d);
                 ASSERT_NE(part, nullptr) << d;
                 EXPECT_EQ(part->idParent, head[0]->ID);
                 EXPECT_EQ(part->Type, int(ftAddress));
             }
         }},
        {"a part row without its head waits for it",
         ccftHeader + line(3001, hourAgo, QStringLiteral("Lonely part"), ftAddress, 0, 3000), true, false,
         nullptr, nullptr,
         [](TDB &db, qint32 profile) {
             for (const auto &[id, f] : local(db))
                 EXPECT_NE(f.Name, QStringLiteral("Lonely part")) << id;
             // Without a definition or a mapping, and with its row still in the file, the part can
             // be taken up by a later run that finds row 3000.
             EXPECT_EQ(storedMappings(db, profile, ContFieldsIDDatabase).count(3001), 0u);
             EXPECT_EQ(rowsNamed(rows(), QStringLiteral("Lonely part")).size(), 1u);
         }},
        {"a text row pairs with the text definition of its name",
         ccftHeader + line(1500, hourAgo, QStringLiteral("Shoe size"), ftText), true, false,
         [](TDB &db) { addOwnField(db, QStringLiteral("Shoe size"), ftText); }, nullptr,
         [](TDB &db, qint32 profile) {
             const auto ids = idsNamed(db, QStringLiteral("Shoe size"));
             ASSERT_EQ(ids.size(), 1u);
             EXPECT_EQ(storedMappings(db, profile, ContFieldsIDDatabase).at(1500), ids[0]);
             EXPECT_EQ(rowsNamed(rows(), QStringLiteral("Shoe size")).size(), 1u);
         }},
        {"a choice definition of that name does not pair with a text row",
         ccftHeader + line(1500, hourAgo, QStringLiteral("Shoe size"), ftText), true, false,
         [](TDB &db) { addOwnField(db, QStringLiteral("Shoe size"), ftComboBox); }, nullptr,
         [](TDB &db, qint32 profile) {
             const auto ids = idsNamed(db, QStringLiteral("Shoe size"));
             // The choice definition stays and the row brings a second, text definition of the
             // same name; the choice definition then goes up as a row of its own.
             ASSERT_EQ(ids.size(), 2u);
             const qint32 paired = storedMappings(db, profile, ContFieldsIDDatabase).at(1500);
             EXPECT_EQ(local(db).at(paired).Type, int(ftText));
             EXPECT_EQ(rowsNamed(rows(), QStringLiteral("Shoe size")).size(), 2u);
         }},
        {"rows of names 1, 2 and 21 gone: the definitions stay, others are deleted", QByteArray(), true,
         false, nullptr,
         [](TDB &) {
             // The first run has sent up all definitions. The mobile phone is the counterexample:
             // its missing row counts as a deletion, while the three names must survive theirs.
             putServerFile(stOwnCloud, ccftContFile,
                           fileWithout({ContactField::FirstName, ContactField::LastName,
                                        ContactField::Company, ContactField::MobilePhone}));
         },
         [](TDB &db, qint32) {
             const auto fields = local(db);
             for (const qint32 id : {ContactField::FirstName, ContactField::LastName, ContactField::Company})
                 EXPECT_TRUE(fields.at(id).Enabled) << id;
             EXPECT_FALSE(fields.at(ContactField::MobilePhone).Enabled);
             EXPECT_EQ(row(rows(), ContactField::MobilePhone), nullptr);
         }},
        {"a definition disabled here keeps its row and its mapping", QByteArray(), true, false, nullptr,
         [](TDB &db) { deleteField(db, ContactField::HomePhone); },
         [](TDB &db, qint32 profile) {
             EXPECT_FALSE(local(db).at(ContactField::HomePhone).Enabled);
             const auto all = rows(); // the row found points into it
             const CcftRow *r = row(all, ContactField::HomePhone);
             ASSERT_NE(r, nullptr);
             // Adding 1 moves the limit to 2 January 2001. A row still carrying the schema's time
             // would fail here.
             EXPECT_GT(r->LastChanged, ccftSchemaStamp + 1) << "the row follows the change";
             EXPECT_EQ(storedMappings(db, profile, ContFieldsIDDatabase).count(ContactField::HomePhone), 1u);
         }},
        {"no local change without the right to edit definitions",
         ccftHeader + line(1300, hourAgo, QStringLiteral("Remote"), ftText) +
             line(ContactField::FirstName, now(), QStringLiteral("Given name there"), ftText),
         true, true, [](TDB &db) { addOwnField(db, QStringLiteral("Mine"), ftText); }, nullptr,
         [](TDB &db, qint32) {
             // The row for the first name is dated now, so it would win by its time; only the
             // missing right keeps the local name.
             EXPECT_TRUE(idsNamed(db, QStringLiteral("Remote")).empty());
             EXPECT_NE(local(db).at(ContactField::FirstName).Name, QStringLiteral("Given name there"));
             const auto all = rows();
             EXPECT_EQ(rowsNamed(all, QStringLiteral("Mine")).size(), 1u) << "the server side still changes";
             EXPECT_EQ(rowsNamed(all, QStringLiteral("Remote")).size(), 1u);
         }},
        {"the group definitions keep their own file", QByteArray(), true, false, nullptr, nullptr,
         [](TDB &db, qint32 profile) {
             const auto all = rows(ccftGroupFile);
             ASSERT_NE(row(all, ContactField::GroupAddress), nullptr);
             EXPECT_EQ(row(all, ContactField::GroupAddress)->idParent, ContactField::GroupAddress);
             EXPECT_EQ(row(all, ContactField::GroupCity)->idParent, ContactField::GroupAddress);
             EXPECT_EQ(row(all, ContactField::FirstName), nullptr);
             EXPECT_EQ(storedMappings(db, profile, GroupFieldsIDDatabase).at(ContactField::GroupName),
                       ContactField::GroupName);
             // Checked in both directions: no contact definition in the group file and no group
             // definition in the contact file.
             EXPECT_EQ(row(rows(), ContactField::GroupName), nullptr);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TDB> db = openAsSysdba(freshSchemaFile());
        // Each case gets a new database, but the server folder is shared, so the files of the case
        // before have to go.
        QFile::remove(serverPath(stOwnCloud, ccftContFile));
        QFile::remove(serverPath(stOwnCloud, ccftGroupFile));
        if (!c.file.isEmpty())
            putServerFile(stOwnCloud, ccftContFile, "\xEF\xBB\xBF" + c.file);
        const qint32 profile = contactsProfile(*db, c.deleteItems);
        if (c.before)
            c.before(*db);
        // Set only after the before step, which needs the right to edit in order to add its
        // definitions.
        ContactFieldsReadOnly = c.readOnly;
        EXPECT_EQ(runFields(*db, profile), QString());
        if (c.between) {
            // Lifted for the between step for the same reason, and put back for the second run.
            ContactFieldsReadOnly = false;
            c.between(*db);
            ContactFieldsReadOnly = c.readOnly;
            EXPECT_EQ(runFields(*db, profile), QString());
        }
        ContactFieldsReadOnly = false;
        c.check(*db, profile);
    }
}

// An address made on one computer pairs with the same address made on another: the head by its
// name, the parts because their heads are paired; nothing is doubled on either side.
TEST_F(CloudContactFields, AddressesPairHeadFirst)
{
    const qint32 pa = contactsProfile(*a), pb = contactsProfile(*b);
    const qint32 headA = addAddress(*a, QStringLiteral("Cottage"));
    addAddressPart(*a, headA, QStringLiteral("Gate code"));
    const qint32 headB = addAddress(*b, QStringLiteral("Cottage"));
    // Its parts carry the same names as those of the cottage and come later: they pair only within
    // their own address.
    addAddressPart(*b, headB, QStringLiteral("Gate code"));
    // A second address whose part names equal the cottage's: pairing parts by name alone could put
    // them under the wrong head.
    const qint32 barnB = addAddress(*b, QStringLiteral("Barn"));
    addAddressPart(*b, barnB, QStringLiteral("Gate code"));
    // The order matters: the first database creates the rows, and the second has to find its
    // cottage among them.
    ASSERT_EQ(runFields(*a, pa), QString());
    ASSERT_EQ(runFields(*b, pb), QString());
    const auto all = rows();
    const auto heads = rowsNamed(all, QStringLiteral("Cottage"));
    ASSERT_EQ(heads.size(), 1u);
    const qint64 headRow = heads[0]->ID;
    int parts = 0;
    for (const CcftRow &r : all)
        parts += r.idParent == headRow && r.ID != headRow;
    // Four parts that come with an address, plus the gate code. A gate code doubled by the second
    // run would make it 6.
    EXPECT_EQ(parts, 5);
    const auto maps = storedMappings(*b, pb, ContFieldsIDDatabase);
    ASSERT_EQ(maps.count(headRow), 1u);
    EXPECT_EQ(maps.at(headRow), headB);
    for (int d = 1; d <= 4; ++d) {
        ASSERT_EQ(maps.count(headRow + d), 1u) << d;
        EXPECT_EQ(maps.at(headRow + d), headB + d) << d;
    }
    EXPECT_EQ(idsNamed(*b, QStringLiteral("Cottage")), std::vector<qint32>{headB});
    const auto after = rows();
    const auto barn = rowsNamed(after, QStringLiteral("Barn"));
    ASSERT_EQ(barn.size(), 1u);
    const auto fieldsB = local(*b);
    int placed = 0;
    for (const auto &[remote, localID] : storedMappings(*b, pb, ContFieldsIDDatabase)) {
        const qint32 parent = fieldsB.at(qint32(localID)).idParent;
        // Skips the heads, which are their own parents, and everything outside the two addresses.
        if (localID == parent || (parent != barnB && parent != headB))
            continue;
        const CcftRow *r = row(after, remote);
        ASSERT_NE(r, nullptr) << localID;
        EXPECT_EQ(r->idParent, parent == barnB ? barn[0]->ID : headRow) << localID;
        ++placed;
    }
    EXPECT_EQ(placed, 10) << "four parts and the gate code of each address";
    EXPECT_EQ(storedMappings(*a, pa, ContFieldsIDDatabase).at(headRow), headA);
}

// A part whose head is not here stands alone on the server, under an id of its own, rather than
// taking a built-in definition's id.
TEST_F(CloudContactFields, PartWithoutItsHeadKeepsItsOwnID)
{
    const qint32 profile = contactsProfile(*a);
    const qint32 head = addAddress(*a, QStringLiteral("Boat"));
    // The head is hidden, its parts stay enabled.
    a->ExecWriteSQL(1, QStringLiteral("update ContactFields set Enabled=0 where idField=:P0"), head, false);
    // Checks the starting point on a fresh read, since the statement above wrote past the field
    // lists.
    ASSERT_FALSE(local(*a).at(head).Enabled);
    ASSERT_TRUE(local(*a).at(head + 1).Enabled);
    ASSERT_EQ(runFields(*a, profile), QString());
    const auto maps = storedMappings(*a, profile, ContFieldsIDDatabase);
    for (const auto &[remote, localID] : maps)
        if (localID > head && localID <= head + 4) {
            EXPECT_GE(remote, 1000) << localID;
            const auto all = rows(); // the row found points into it
            const CcftRow *r = row(all, remote);
            ASSERT_NE(r, nullptr);
            EXPECT_EQ(r->idParent, 0);
        }
    EXPECT_EQ(maps.count(head + 1), 0u);
    // Counted on its own because the loop above checks nothing if no part was mapped.
    int standing = 0;
    for (const auto &[remote, localID] : maps)
        standing += localID > head && localID <= head + 4;
    EXPECT_EQ(standing, 4);
}

// A date definition's birthday category: a built-in one as it is, one of the user's own as its
// server id when the run has a categories worker, and 0 when it has not or the category is unknown.
TEST_F(CloudContactFields, DateCategoriesGoUpAsServerIDs)
{
    const struct
    {
        const char *name;
        TItemTypes types;
        bool ownKnown;
    } cases[] = {
        {"with to-dos the categories worker maps them", {itContact, itTask}, true},
        {"contacts alone: no categories worker, no wait", {itContact}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TDB> db = openAsSysdba(freshSchemaFile());
        QFile::remove(serverPath(stOwnCloud, ccftContFile));
        TCategoryList categories(db.get());
        categories.Load({ctCategory});
        TCategory *own = categories.AddNew();
        own->SetName(QStringLiteral("Family"));
        categories.Store(false);
        const qint32 ownID = own->idCategory();
        // The user's own categories start at 100, which sets this one apart from the built-in 3
        // used below.
        ASSERT_GE(ownID, 100);
        addOwnField(*db, QStringLiteral("Anniversary"), ftDate, ownID);
        // No category has the number 9999, so this one must go up as 0 in both cases.
        addOwnField(*db, QStringLiteral("Jubilee"), ftDate, 9999);
        addOwnField(*db, QStringLiteral("Name day"), ftDate, 3);
        const qint32 profile = contactsProfile(*db, true, c.types);
        ASSERT_EQ(runFields(*db, profile), QString());
        const auto all = rows();
        const auto anniversary = rowsNamed(all, QStringLiteral("Anniversary"));
        ASSERT_EQ(anniversary.size(), 1u);
        if (c.ownKnown) {
            // The mappings lead from server id to local id, so the server id has to be searched
            // for by its value.
            const auto catMaps = storedMappings(*db, profile, CategoriesIDDatabase);
            qint64 server = 0;
            for (const auto &[remote, localID] : catMaps)
                if (localID == ownID)
                    server = remote;
            // Without this, a category that was never mapped would compare 0 with 0 and pass.
            ASSERT_NE(server, 0);
            EXPECT_EQ(anniversary[0]->TaskCategory, server);
        } else {
            EXPECT_EQ(anniversary[0]->TaskCategory, 0);
        }
        const auto jubilee = rowsNamed(all, QStringLiteral("Jubilee"));
        ASSERT_EQ(jubilee.size(), 1u);
        EXPECT_EQ(jubilee[0]->TaskCategory, 0);
        const auto nameDay = rowsNamed(all, QStringLiteral("Name day"));
        ASSERT_EQ(nameDay.size(), 1u);
        EXPECT_EQ(nameDay[0]->TaskCategory, 3);
        EXPECT_EQ(nameDay[0]->Type, int(ftDate));
    }
}

// A first pairing within the tolerance copies nothing, yet a whole set of definitions (more than 23
// rows) brings its display order along.
TEST_F(CloudContactFields, DisplayOrderFollowsAWholeSet)
{
    // Taken from another database with the same schema, whose built-in ids hold for the new ones
    // below as well. The notes are left out, as their row is never paired.
    std::vector<qint32> builtIns;
    for (const auto &[id, f] : local(*a))
        if (f.Enabled && id != ContactNotesFieldID && id < 1000)
            builtIns.push_back(id);
    ASSERT_GE(builtIns.size(), 24u);
    // The two sides of the limit: 24 rows bring their order along, 23 do not.
    for (const size_t count : {size_t(24), size_t(23)}) {
        SCOPED_TRACE(count);
        std::unique_ptr<TDB> db = openAsSysdba(freshSchemaFile());
        const auto before = local(*db);
        QByteArray file = ccftHeader;
        // Each row repeats the type and parent of its definition and has the schema's time; only
        // the Index, from 500 up, and the empty name differ.
        for (size_t k = 0; k < count; ++k)
            file += line(builtIns[k], ccftSchemaStamp, QString(), before.at(builtIns[k]).Type, int(500 + k),
                         before.at(builtIns[k]).idParent);
        putServerFile(stOwnCloud, ccftContFile, "\xEF\xBB\xBF" + file);
        ASSERT_EQ(runFields(*db, contactsProfile(*db)), QString());
        const auto after = local(*db);
        for (size_t k = 0; k < count; ++k) {
            const qint32 id = builtIns[k];
            // With 24 rows the definitions end up at 500 to 523; with 23 they keep the places they
            // had before the run.
            EXPECT_EQ(after.at(id).Index, count > 23 ? qint32(500 + k) : before.at(id).Index) << id;
            // The rows have empty names, so a copied row would show here as a lost name.
            EXPECT_EQ(after.at(id).Name, before.at(id).Name) << id;
        }
    }
}

} // namespace
