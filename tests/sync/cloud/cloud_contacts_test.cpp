// Contacts carried by whole cloud runs between two fresh databases through the radicale address
// books of both server layouts: every kind of contact data from A through the server into B, the
// one-way directions, another client's card and its properties, stops between the phases, and a
// run with nothing to do, which must not touch a single card (the server's request log says so).

#include "sync/cloud/cloud_contacts.h"

#include "app/core/datetime.h"
#include "exchange/importexport/icalendar/ical_lines.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/links.h"
#include "items/modules/contact_field_ids.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/reminders.h"

#include "tests/sync/cloud/cloud_run_fixture.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QImage>
#include <QUrl>

#include <functional>
#include <vector>

namespace {

namespace cf = ContactField;

// The same name serves as the user's folder in the server's storage and as the user's part of an
// address book URL, so storage() and bookURL() must both use it.
const QString cctUser = QString::fromLatin1(crtUser);
// The request paths of the address books in both layouts (the files lie beside them).
const QString cctCardDAVPaths = QStringLiteral("(/remote\\.php/dav/|/qrvl/(?!remote\\.php/))");

// The facts compare the stored picture as hex, byte for byte, so a picture that is scaled or
// encoded differently on its way shows up as a difference. The one odd pixel sits in the centre of
// the 7 x 5 image: column 3 of 0 to 6, row 2 of 0 to 4.
QByteArray cctPicture()
{
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 90));
    image.setPixelColor(3, 2, QColor(10, 220, 30));
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return buffer.data();
}

// One kind of contact data: how A's contact gets it, and what of it a database shows.
struct CctCase
{
    // Also becomes the first name of the contact, by which find() picks the matching contact out
    // of both databases. Names must therefore differ between cases.
    const char *Name;
    // Runs inside makeContact() before the contact is stored. Data that hangs on a stored contact,
    // such as a reminder or an attachment, can't be added here; the test adds it afterwards.
    std::function<void(TDB &, TContactList &, TContact &)> Fill;
    // Gives a text that must come out equal for both databases and not be empty. Leave out
    // whatever may differ between databases, such as the id of a contact or of a custom field.
    std::function<QString(TDB &, TContactList &, TContact &)> Facts;
};

// Joins the fields as id=value in the order asked for. An empty value keeps its place, so a
// contact with just the first name Named gives "1=Named|2=|21=|5=" for first name, last name,
// company and e-mail.
QString cctFields(TContact &c, std::initializer_list<qint32> ids)
{
    QStringList values;
    for (const qint32 id : ids)
        values << QString::number(id) + u'=' + c.GetFieldByID(id);
    return values.join(u'|');
}

// Looks a field up by name, because a custom field may have another id in the other database.
// Returns 0 when no field has that name, and the callers take 0 as "not there".
qint32 cctFieldNamed(TContactList &list, const QString &name)
{
    for (int i = 0; i < list.Fields().Count(); ++i)
        if (list.Fields().Get(i)->Name() == name)
            return list.Fields().Get(i)->idField();
    return 0;
}

const std::vector<CctCase> &cctCases()
{
    static const std::vector<CctCase> cases = {
        {"typed entries",
         [](TDB &, TContactList &, TContact &c) {
             c.SetFieldByID(cf::MobilePhone, QStringLiteral("+1 555 0101"));
             c.SetFieldByID(cf::HomePhone, QStringLiteral("+1 555 0102"));
             c.SetFieldByID(cf::BusinessPhone, QStringLiteral("+1 555 0103"));
             c.SetFieldByID(cf::BusinessFax, QStringLiteral("+1 555 0104"));
             c.SetFieldByID(cf::EMail, QStringLiteral("home@example.com"));
             c.SetFieldByID(cf::BusinessEMail, QStringLiteral("work@example.com"));
             c.SetFieldByID(cf::HomeStreet, QStringLiteral("1 Elm Street"));
             c.SetFieldByID(cf::HomeCity, QStringLiteral("Springfield"));
             c.SetFieldByID(cf::HomeZIP, QStringLiteral("12345"));
             c.SetFieldByID(cf::BusinessCity, QStringLiteral("Shelbyville"));
             c.SetFieldByID(cf::Company, QStringLiteral("Acme, Inc."));
             c.SetFieldByID(cf::WebPage, QStringLiteral("https://example.com/t"));
             // The line break and the comma both need escaping in a vCard text value, so this
             // checks that the escaping is undone again on the way down.
             c.SetFieldByID(ContactNotesFieldID, QStringLiteral("Line one\r\nline two, with a comma"));
         },
         [](TDB &, TContactList &, TContact &c) {
             return cctFields(c, {cf::MobilePhone, cf::HomePhone, cf::BusinessPhone, cf::BusinessFax,
                                  cf::EMail, cf::BusinessEMail, cf::HomeStreet, cf::HomeCity, cf::HomeZIP,
                                  cf::BusinessCity, cf::Company, cf::WebPage, ContactNotesFieldID});
         }},
        {"custom field",
         [](TDB &, TContactList &list, TContact &c) {
             // Reuses the field if the database already has it. Otherwise the field is added and
             // the field list stored before the contact gets a value under the new id.
             qint32 id = cctFieldNamed(list, QStringLiteral("Account"));
             if (!id) {
                 id = list.Fields().Get(list.Fields().AddField(QStringLiteral("Account"), ftText))->idField();
                 list.Fields().Store(false);
             }
             // The semicolon separates parts in structured vCard values, so a value that is split
             // or not unescaped would come back cut or altered.
             c.SetFieldByID(id, QStringLiteral("AC-42; gold"));
         },
         [](TDB &, TContactList &list, TContact &c) {
             const qint32 id = cctFieldNamed(list, QStringLiteral("Account"));
             // If the field didn't arrive, the text is "no field" and can't be mistaken for a
             // field that arrived with an empty value.
             return id ? c.GetFieldByID(id) : QStringLiteral("no field");
         }},
        {"reminder",
         [](TDB &, TContactList &, TContact &c) {
             // The date goes in as the text form of a contact date. The test later turns that same
             // text back into a date to set the reminder's time.
             c.SetFieldByID(cf::Birthday, ContactDateToText(qrvl::EncodeDate(1970, 6, 10)));
         },
         [](TDB &db, TContactList &, TContact &c) {
             // A reminder is found by the contact and the field it belongs to, so the facts read
             // the one on the birthday with this database's own contact id.
             TContFieldReminder r(db, c.idItem(), cf::Birthday);
             r.Load();
             return c.GetFieldByID(cf::Birthday) + u'|' + r.MessageText() + u'|' +
                    QString::number(r.MessageType());
         }},
        {"picture", [](TDB &, TContactList &, TContact &c) { c.SetPicture(cctPicture()); },
         [](TDB &, TContactList &, TContact &c) { return QString::fromLatin1(c.Picture().toHex()); }},
        {"links",
         [](TDB &, TContactList &, TContact &c) {
             c.NonTextLinks().AddNew()->SetLink(QStringLiteral("/home/user/plan.txt"));
         },
         [](TDB &, TContactList &, TContact &c) {
             // The links are loaded separately from the contact, so this must come before they are
             // counted.
             c.NonTextLinks().Load();
             QStringList links;
             for (int i = 0; i < c.NonTextLinks().Count(); ++i)
                 links << c.NonTextLinks().Get(i)->Link();
             return links.join(u'|');
         }},
        {"attachments", [](TDB &, TContactList &, TContact &) {},
         [](TDB &db, TContactList &, TContact &c) {
             // The list is built anew from the contact's id, so the facts show what the database
             // holds. The content is fetched separately for each entry, and the result reads
             // "card.txt=attached bytes".
             TAttachmentList list(&db, c.idItem());
             LoadAttachments(list, true);
             QStringList found;
             for (int i = 0; i < list.Count(); ++i) {
                 QBuffer bytes;
                 bytes.open(QIODevice::ReadWrite);
                 FetchAttachmentData(*list.Get(i), bytes);
                 found << list.Get(i)->FileName() + u'=' + QString::fromUtf8(bytes.data());
             }
             return found.join(u'|');
         }},
    };
    return cases;
}

class CloudContacts : public CloudRunFixture, public ::testing::WithParamInterface<TSyncType>
{
protected:
    // The test parameter is the server layout. It picks the kind of profile, the root of the
    // address book URL and the mappings that are counted.
    TSyncType kind() const { return GetParam(); }
    // The profile covers contacts alone and goes both ways unless told otherwise. Both databases
    // need one of their own, since the mappings are counted by database and profile.
    qint32 profile(TDB &db, TSyncDirection direction = sd2Way)
    {
        return addProfile(db, kind(), direction, true, true, {itContact});
    }
    // Changes the stored profile in place. Its id stays the same, so the next run still finds the
    // mappings made under the earlier direction.
    static void setDirection(TDB &db, qint32 id, TSyncDirection direction)
    {
        TThreadParamList list(&db);
        list.Load(id);
        list.FindParam(id)->SetDirection(direction);
        list.FindParam(id)->Store(false);
    }
    // As if a while had gone since the profile's last run.
    static void later(TDB &db, qint32 profile)
    {
        // Dates count in days, so 1.0 / 24 is one hour: at 15:30 the last run is put at 14:30. A
        // contact edited moments after the real last run then lies clearly after the recorded
        // time.
        setParam(db, profile, "ContactLastSync", FormatiCalDateTime(now() - 1.0 / 24));
    }
    // Loads a new list from the database at each call, so the checks see what was stored and not
    // what an older list still holds in memory. The first flag is false for contacts; the tests
    // with groups pass true. Keep the returned list alive while using contacts taken from it.
    static std::unique_ptr<TContactList> contacts(TDB &db)
    {
        auto list = std::make_unique<TContactList>(&db, false, false, false);
        list->LoadAccount(1);
        return list;
    }
    // Sets the names, lets fill add the rest, then stores once, so the contact is written
    // complete. The id is read after storing, and the contact itself isn't handed out because its
    // list ends with this function.
    static qint64 makeContact(TDB &db, const QString &first, const QString &last,
                              const std::function<void(TDB &, TContactList &, TContact &)> &fill = {})
    {
        auto list = contacts(db);
        TContact *c = list->AddNew();
        c->SetFieldByID(cf::FirstName, first);
        c->SetFieldByID(cf::LastName, last);
        // The default is an empty function, and calling an empty std::function throws.
        if (fill)
            fill(db, *list, *c);
        c->Store(false);
        return c->idItem();
    }
    // Returns the first contact with this first name, or nullptr. When several share a first name,
    // as in the test of a run without changes, the caller has to search by another field.
    static TContact *find(TContactList &list, const QString &first)
    {
        for (int i = 0; i < list.Count(); ++i)
            if (list.Get(i)->GetFieldByID(cf::FirstName) == first)
                return list.Get(i);
        return nullptr;
    }
    // Every contact of account 1: first|last|mobile phone, sorted.
    static QStringList rows(TDB &db)
    {
        auto list = contacts(db);
        QStringList lines;
        for (int i = 0; i < list->Count(); ++i)
            lines << cctFields(*list->Get(i), {cf::FirstName, cf::LastName, cf::MobilePhone});
        // The load order may differ between two databases; sorting lets the rows of A and B be
        // compared directly.
        lines.sort();
        return lines;
    }
    // The checks read the server's files from disk instead of asking the server, so they add no
    // requests to the access log that some tests examine.
    static QString storage()
    {
        return peers->work(QStringLiteral("caldav/radicale-data/collection-root/") + cctUser);
    }
    // The card files of the user's address books.
    static QStringList cardFiles()
    {
        // Group cards lie in the same place and are counted too. A test with groups has to expect
        // them in the number of files.
        QStringList files;
        QDirIterator it(storage(), {QStringLiteral("*.vcf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The server keeps files of its own under names beginning with .Radicale; anything
            // stored there is not a card of the address book.
            if (!path.contains(QLatin1String("/.Radicale")))
                files << path;
        }
        // A fixed order makes two snapshots comparable with a plain equality check.
        files.sort();
        return files;
    }
    // A file that can't be opened gives empty bytes, so a check for some content in it simply
    // doesn't match.
    static QByteArray bytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static QStringList cardTexts()
    {
        QStringList texts;
        for (const QString &path : cardFiles())
            texts << QString::fromUtf8(bytes(path));
        return texts;
    }
    // The address of the run's address book, as another client names it.
    QString bookURL() const
    {
        // The folder's name says nothing about which book it is, so the folder is found by the
        // display name in its .Radicale.props. The address book must already exist, which means a
        // run has to come before the first call.
        QString folder;
        for (const QString &name : QDir(storage()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (bytes(storage() + u'/' + name + QStringLiteral("/.Radicale.props")).contains("Quorvantelix"))
                folder = name;
        EXPECT_FALSE(folder.isEmpty()) << "no address book named Quorvantelix";
        // The two layouts answer under different roots, and both roots are covered by
        // cctCardDAVPaths. What follows is the same in both: user, folder, closing slash.
        const QString root = kind() == stQRVLCloud ? peers->service(QStringLiteral("/qrvl/"))
                                                   : peers->selfHosted(QStringLiteral("/remote.php/dav/"));
        return root + cctUser + u'/' + folder + u'/';
    }
    // Counts the contact mappings recorded for this profile under the current server kind, reading
    // them from the database anew.
    int mappingCount(TDB &db, qint32 profile) const
    {
        TSyncInfoList list(&db, kind());
        list.Load(profile, CloudContactsIDDatabase);
        return list.Count();
    }
    // The requests the server saw from here on: method and path.
    static qint64 accessLogSize() { return QFileInfo(peers->work(QStringLiteral("access.log"))).size(); }
    // Takes an offset from accessLogSize(), noted just before the run in question, and returns the
    // log lines written after it. A line begins with method and path and ends with the status,
    // which is what the patterns in the tests rely on.
    static QStringList requestsSince(qint64 offset)
    {
        QFile log(peers->work(QStringLiteral("access.log")));
        EXPECT_TRUE(log.open(QIODevice::ReadOnly));
        log.seek(offset);
        return QString::fromUtf8(log.readAll()).split(u'\n', Qt::SkipEmptyParts);
    }
};

TEST_P(CloudContacts, EveryKindOfContactDataGoesFromAToBFieldByField)
{
    const qint32 pa = profile(*a), pb = profile(*b);
    // One contact per case, so that a loss in one kind of data doesn't hide behind another.
    for (const CctCase &c : cctCases())
        makeContact(*a, QString::fromLatin1(c.Name), QStringLiteral("Case"), c.Fill);
    {
        // The reminder and the attachment need the stored contact.
        auto list = contacts(*a);
        TContact *r = find(*list, QStringLiteral("reminder"));
        ASSERT_TRUE(r);
        // The reminder's time comes from the stored birthday text, and its message carries quotes
        // and a semicolon, which must survive the trip like the rest.
        TContFieldReminder reminder(*a, r->idItem(), cf::Birthday);
        reminder.SetTime(TextToContactDate(r->GetFieldByID(cf::Birthday)));
        reminder.SetMessageType(1);
        reminder.SetMessageText(QStringLiteral("Bring \"flowers\"; call"));
        reminder.Store(3, false, false);
        TAttachmentList attachments(a.get(), find(*list, QStringLiteral("attachments"))->idItem());
        TAttachment *attachment = attachments.AddNew();
        attachment->SetFileName(QStringLiteral("card.txt"));
        attachment->SetData(QByteArrayLiteral("attached bytes"));
        StoreAttachment(*attachment, false);
    }
    // run() returns the error text, so an empty string means success. A has to go first: B starts
    // empty and can get these contacts only from the server.
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(cardFiles().size(), cctCases().size());
    ASSERT_EQ(run(*b, pb), QString()) << cardTexts().join(u'\n').toStdString();
    EXPECT_TRUE(logs().contains(QStringLiteral("SyncContacts OK")))
        << "a contacts-only profile runs to its end";

    // Both lists stay alive through the loop, because ca and cb point into them.
    auto inA = contacts(*a), inB = contacts(*b);
    ASSERT_EQ(inB->Count(), int(cctCases().size()));
    for (const CctCase &c : cctCases()) {
        SCOPED_TRACE(c.Name);
        TContact *ca = find(*inA, QString::fromLatin1(c.Name)), *cb = find(*inB, QString::fromLatin1(c.Name));
        ASSERT_TRUE(ca && cb);
        const QString facts = c.Facts(*a, *inA, *ca);
        // Without this check, two databases that both lost the data would agree on an empty text
        // and pass.
        EXPECT_FALSE(facts.isEmpty());
        EXPECT_EQ(c.Facts(*b, *inB, *cb).toStdString(), facts.toStdString());
        EXPECT_EQ(cb->GetFieldByID(cf::LastName), QStringLiteral("Case"));
    }
    EXPECT_EQ(mappingCount(*b, pb), int(cctCases().size()));

    // Both sides again: nothing doubles.
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    EXPECT_EQ(cardFiles().size(), cctCases().size());
    EXPECT_EQ(rows(*a), rows(*b));
}

// A card needs a shown name: a contact known only by its company or its e-mail address travels
// under that and comes back with no name made up from it; one with neither stays here.
TEST_P(CloudContacts, AContactWithoutANameTravelsByItsCompanyOrAddress)
{
    // Four contacts go in and three cards are expected: one by company, one by address, one by
    // name. The contact with just a phone number has nothing to show and must not appear in the
    // cards or in B.
    const qint32 pa = profile(*a);
    const qint32 pb = profile(*b);
    makeContact(*a, QString(), QString(), [](TDB &, TContactList &, TContact &c) {
        c.SetFieldByID(cf::Company, QStringLiteral("Nameless Ltd"));
    });
    makeContact(*a, QString(), QString(), [](TDB &, TContactList &, TContact &c) {
        c.SetFieldByID(cf::EMail, QStringLiteral("desk@example.org"));
    });
    makeContact(*a, QString(), QString(), [](TDB &, TContactList &, TContact &c) {
        c.SetFieldByID(cf::MobilePhone, QStringLiteral("+49 30 1234"));
    });
    makeContact(*a, QStringLiteral("Named"), QString());
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    QStringList shown;
    for (const QString &text : cardTexts())
        for (const QString &line : text.split(QStringLiteral("\r\n")))
            if (line.startsWith(QLatin1String("FN:")))
                shown << line.mid(3);
    shown.sort();
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Named"), QStringLiteral("Nameless Ltd"),
                                  QStringLiteral("desk@example.org")}));

    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    auto list = contacts(*b);
    QStringList came;
    for (int i = 0; i < list->Count(); ++i)
        came << cctFields(*list->Get(i), {cf::FirstName, cf::LastName, cf::Company, cf::EMail});
    came.sort();
    // The row of the named contact comes first, since N sorts before the bar that follows an empty
    // value. The empty 1= and 2= in the other rows show that no name was made up from the company
    // or the address.
    EXPECT_EQ(came,
              (QStringList{QStringLiteral("1=Named|2=|21=|5="), QStringLiteral("1=|2=|21=Nameless Ltd|5="),
                           QStringLiteral("1=|2=|21=|5=desk@example.org")}));
}

// Taking from the server only, a contact deleted here comes back with its data, even when the
// address book kept its ctag and the card stands here only as its mapping.
TEST_P(CloudContacts, TakingFromTheServerRestoresALocallyDeletedContactWithItsData)
{
    const qint32 pa = profile(*a);
    const qint64 id = makeContact(*a, QStringLiteral("Ada"), QStringLiteral("Lovelace"), cctCases()[0].Fill);
    makeContact(*a, QStringLiteral("Bob"), QStringLiteral("Stays"));
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QStringList before = rows(*a);
    QString facts;
    {
        auto list = contacts(*a);
        // The facts must be taken before the deletion, while the contact is still in the list.
        facts = cctCases()[0].Facts(*a, *list, *find(*list, QStringLiteral("Ada")));
        list->DeleteItem(qint64(id), true, false);
    }
    ASSERT_EQ(rows(*a).size(), 1);
    // Here sdToQRVL means from the server into this database; sdFromQRVL, used in the last test,
    // is the way up.
    setDirection(*a, pa, sdToQRVL);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(rows(*a), before) << logs().toStdString();
    auto list = contacts(*a);
    TContact *back = find(*list, QStringLiteral("Ada"));
    ASSERT_TRUE(back);
    EXPECT_EQ(cctCases()[0].Facts(*a, *list, *back).toStdString(), facts.toStdString());
    EXPECT_EQ(cardFiles().size(), 2) << "nothing went up";
    // Two contacts, two mappings: the restored contact must not leave a second mapping beside its
    // old one.
    EXPECT_EQ(mappingCount(*a, pa), 2);
}

// Another client's card comes down; our change of it goes up into the card as the server has it,
// so the other client's own properties stay, though the address book kept its ctag.
TEST_P(CloudContacts, AForeignCardKeepsItsPropertiesAfterOurUpload)
{
    const qint32 pa = profile(*a);
    // The first run is needed so that the address book exists on the server; bookURL() finds no
    // folder before that.
    makeContact(*a, QStringLiteral("Own"), QStringLiteral("Contact"));
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    QProcess python;
    // A separate vCard library builds the card, so its form doesn't depend on our own writer. The
    // two X- properties stand for data that our contact has no field for.
    python.start(SystemPython(),
                 {QStringLiteral("-c"),
                  QStringLiteral("import vobject,sys\n"
                                 "c=vobject.vCard()\n"
                                 "c.add('uid').value='foreign-card-1'\n"
                                 "c.add('n').value=vobject.vcard.Name(family='Other',given='Olga')\n"
                                 "c.add('fn').value='Olga Other'\n"
                                 "t=c.add('tel'); t.value='+44 20 7946 0000'; t.type_param='CELL'\n"
                                 "c.add('x-other-client-mood').value='cheerful'\n"
                                 "c.add('x-other-client-rank').value='7'\n"
                                 "sys.stdout.write(c.serialize())\n")});
    ASSERT_TRUE(python.waitForFinished(30000));
    const QByteArray card = python.readAllStandardOutput();
    if (python.exitCode() != 0 || card.isEmpty())
        GTEST_SKIP() << "python3-vobject is not installed";
    int code = 0;
    curl(QStringLiteral("PUT"), bookURL() + QStringLiteral("foreign-card-1.vcf"), card,
         QStringLiteral("text/vcard"), QString(), &code);
    // 201 means the server created a new card; an overwritten one would be answered differently.
    ASSERT_EQ(code, 201);

    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    {
        auto list = contacts(*a);
        TContact *olga = find(*list, QStringLiteral("Olga"));
        ASSERT_TRUE(olga) << rows(*a).join(u'\n').toStdString();
        EXPECT_EQ(olga->GetFieldByID(cf::MobilePhone), QStringLiteral("+44 20 7946 0000"));
        // One field is changed and one is added, so the upload has to replace a value and also
        // write one that the card never had.
        olga->SetFieldByID(cf::MobilePhone, QStringLiteral("+44 20 7946 1111"));
        olga->SetFieldByID(cf::JobTitle, QStringLiteral("Editor"));
        olga->Store(false);
    }
    later(*a, pa);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    // The card is looked up by the file name the other client gave it, so the checks fail if our
    // change went into a new file instead.
    QString foreign;
    for (const QString &path : cardFiles())
        if (path.endsWith(QLatin1String("foreign-card-1.vcf")))
            foreign = QString::fromUtf8(bytes(path));
    EXPECT_TRUE(foreign.contains(QStringLiteral("+44 20 7946 1111"))) << foreign.toStdString();
    EXPECT_TRUE(foreign.contains(QStringLiteral("Editor"))) << foreign.toStdString();
    EXPECT_TRUE(foreign.contains(QStringLiteral("X-OTHER-CLIENT-MOOD:cheerful"))) << foreign.toStdString();
    EXPECT_TRUE(foreign.contains(QStringLiteral("X-OTHER-CLIENT-RANK:7"))) << foreign.toStdString();
    // The new number has to take the place of the old one, not stand beside it as a second phone.
    EXPECT_FALSE(foreign.contains(QStringLiteral("+44 20 7946 0000"))) << foreign.toStdString();
    EXPECT_EQ(cardFiles().size(), 2);
}

// A run with nothing to do on either side lists the address books and touches no card.
TEST_P(CloudContacts, ARunWithoutChangesReadsAndWritesNoCard)
{
    const qint32 pa = profile(*a);
    makeContact(*a, QStringLiteral("Quiet"), QStringLiteral("One"), cctCases()[0].Fill);
    makeContact(*a, QStringLiteral("Quiet"), QStringLiteral("Two"));
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QStringList texts = cardTexts();
    // The offset is noted after the first run has ended, so the requests that uploaded the two
    // contacts are not counted against the idle run.
    const qint64 offset = accessLogSize();
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QStringList requests = requestsSince(offset);
    EXPECT_FALSE(
        requests.filter(QRegularExpression(QStringLiteral("^PROPFIND ") + cctCardDAVPaths)).isEmpty())
        << "the address books were listed";
    EXPECT_TRUE(
        requests.filter(QRegularExpression(QStringLiteral("^(REPORT|GET|PUT|DELETE) ") + cctCardDAVPaths))
            .isEmpty())
        << requests.join(u'\n').toStdString();
    const QString bookPath = QUrl(bookURL()).path();
    // A PROPFIND on the book's own path with depth 1 lists its members. Listing the books one
    // level higher is allowed, so the pattern holds the whole path of this book.
    EXPECT_TRUE(requests.filter(QStringLiteral("PROPFIND ") + bookPath + QStringLiteral(" 1 ")).isEmpty())
        << "the cards were not listed: " << requests.join(u'\n').toStdString();
    EXPECT_EQ(cardTexts(), texts);

    // One contact changed here: it goes up through its placeholder, read first; the other card
    // stays unread.
    {
        auto list = contacts(*a);
        TContact *two = nullptr;
        // Both contacts are called Quiet, so find() could return the wrong one; the last name
        // tells them apart.
        for (int i = 0; i < list->Count(); ++i)
            if (list->Get(i)->GetFieldByID(cf::LastName) == QStringLiteral("Two"))
                two = list->Get(i);
        ASSERT_TRUE(two);
        two->SetFieldByID(cf::MobilePhone, QStringLiteral("+1 555 0222"));
        two->Store(false);
    }
    const qint64 before = accessLogSize();
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QStringList changed = requestsSince(before);
    // Answered requests only: the self-hosted server challenges each first one.
    const auto answered = [&](const char *method) {
        return changed
            .filter(QRegularExpression(QLatin1String(method) + u' ' + cctCardDAVPaths +
                                       QStringLiteral(".* 2\\d\\d$")))
            .size();
    };
    EXPECT_EQ(answered("^PUT"), 1) << changed.join(u'\n').toStdString();
    // The one REPORT is the reading of the changed contact's card before it is written; a second
    // would mean that unchanged cards were read too.
    EXPECT_EQ(answered("^REPORT"), 1) << changed.join(u'\n').toStdString();
    EXPECT_TRUE(changed.filter(QStringLiteral("PROPFIND ") + bookPath + QStringLiteral(" 1 ")).isEmpty());
    EXPECT_EQ(cardTexts().filter(QStringLiteral("+1 555 0222")).size(), 1);
    EXPECT_EQ(cardTexts().filter(QStringLiteral("+1 555 0101")).size(), 1) << "the other card is as it was";
}

// What the groups thread adds to the shared links list reaches the links file: the link threads
// start only once the groups are done.
TEST_P(CloudContacts, AGroupsLinksReachTheLinksFileAndTheOtherDatabase)
{
    const qint32 pa = profile(*a), pb = profile(*b);
    makeContact(*a, QStringLiteral("Member"), QStringLiteral("One"));
    {
        // The first flag makes this a list of groups. The link is added before Store, so it is
        // saved together with the group.
        TContactList groups(a.get(), true, false, false);
        TContact *group = groups.AddNew();
        group->SetFieldByID(cf::GroupName, QStringLiteral("Team"));
        group->NonTextLinks().AddNew()->SetLink(QStringLiteral("/home/user/team-plan.txt"));
        group->Store(false);
    }
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    // Checked on the server before B runs, so a failure shows whether the link was lost on the way
    // up or on the way down.
    EXPECT_TRUE(serverBytes(kind(), QStringLiteral("ContLinks.csv")).contains("/home/user/team-plan.txt"))
        << serverBytes(kind(), QStringLiteral("ContLinks.csv")).toStdString();
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    TContactList groups(b.get(), true, false, false);
    groups.LoadAccount(1);
    ASSERT_EQ(groups.Count(), 1);
    TLinkList &links = groups.Get(0)->NonTextLinks();
    links.Load();
    ASSERT_EQ(links.Count(), 1);
    EXPECT_EQ(links.Get(0)->Link(), QStringLiteral("/home/user/team-plan.txt"));
}

// The contacts worker stopped by the user between two of its phases.
class TStoppedContactsSync : public TContactsSyncThread
{
public:
    TStoppedContactsSync(TOwnCloudSyncThread &Run, TContactsPhase At) : TContactsSyncThread(Run), m_at(At) {}

protected:
    // Cancels the whole run through its owner and then lets the base class decide, so the stop
    // goes through the worker's usual check. Other phases pass through unchanged.
    bool Continue(TContactsPhase Phase) override
    {
        if (Phase == m_at)
            FOwner.Cancel();
        return TContactsSyncThread::Continue(Phase);
    }

private:
    TContactsPhase m_at;
};

// A stop anywhere before the commit leaves the database, the server and the mappings as they were;
// the next run does the whole work once.
TEST_P(CloudContacts, AStopInEachPhaseStoresNothing)
{
    const qint32 pa = profile(*a), pb = profile(*b);
    makeContact(*a, QStringLiteral("First"), QStringLiteral("Up"));
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    // Work for every phase: a change here, a new contact here, a new card of another database.
    {
        auto list = contacts(*a);
        TContact *first = find(*list, QStringLiteral("First"));
        first->SetFieldByID(cf::MobilePhone, QStringLiteral("+1 555 0199"));
        first->Store(false);
    }
    makeContact(*a, QStringLiteral("Second"), QStringLiteral("Here"));
    // B's run takes First down and sends Third up. Now the server holds First with its old data
    // and Third, while A holds First with a new phone number and Second.
    makeContact(*b, QStringLiteral("Third"), QStringLiteral("There"));
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    later(*a, pa);
    // Taken once, before the loop. A stopped run should change nothing, so every phase starts from
    // the same state and is measured against the same snapshot.
    const QStringList localBefore = rows(*a);
    const QStringList serverBefore = cardTexts();

    for (const TContactsPhase phase :
         {TContactsPhase::ServerItems, TContactsPhase::LocalContacts, TContactsPhase::Mappings,
          TContactsPhase::LocalChanges, TContactsPhase::Multiget, TContactsPhase::ServerPass,
          TContactsPhase::NewLocal, TContactsPhase::LocalStore}) {
        SCOPED_TRACE(int(phase));
        // The factory replaces the contacts worker for the coming run and copies the phase, as it
        // is called later, from within that run.
        SetCloudStandInWorker(TCloudKind::Contacts, [phase](TOwnCloudSyncThread &run) {
            return std::make_unique<TStoppedContactsSync>(run, phase);
        });
        run(*a, pa);
        // An empty factory takes the replacement away again; otherwise the full runs after the
        // loop would be stopped as well.
        SetCloudStandInWorker(TCloudKind::Contacts, {});
        EXPECT_EQ(rows(*a), localBefore);
        EXPECT_EQ(cardTexts(), serverBefore);
        // The one mapping is First's, from the run before the loop. Second and Third must not get
        // theirs from a run that was stopped.
        EXPECT_EQ(mappingCount(*a, pa), 1);
    }

    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    // The second run shows that the work was done once: First, Second and Third still make three
    // contacts, three cards and three mappings.
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    const QStringList after = rows(*a);
    EXPECT_EQ(after.size(), 3) << after.join(u'\n').toStdString();
    EXPECT_EQ(after.filter(QStringLiteral("+1 555 0199")).size(), 1);
    EXPECT_EQ(cardFiles().size(), 3);
    EXPECT_EQ(mappingCount(*a, pa), 3);
}

// Sending to the server only, with deletions: a card of another database that matches nothing
// here goes, ours stay, and nothing comes down. The group card of our group is the groups
// worker's: it keeps its file, and no second one goes up.
TEST_P(CloudContacts, SendingOnlyDeletesUnknownContactCardsAndKeepsGroupCards)
{
    const qint32 pa = profile(*a), pb = profile(*b);
    makeContact(*a, QStringLiteral("Mine"), QStringLiteral("Here"));
    {
        TContactList groups(a.get(), true, false, false);
        TContact *group = groups.AddNew();
        group->SetFieldByID(cf::GroupName, QStringLiteral("Friends"));
        group->Store(false);
    }
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    // Tells group cards from contact cards by their kind property and returns their paths, so
    // comparing two results shows whether the same files are still there.
    const auto groupFiles = [this] {
        QStringList found;
        for (const QString &path : cardFiles())
            if (bytes(path).contains("X-ADDRESSBOOKSERVER-KIND:group"))
                found << path;
        return found;
    };
    const QStringList groupCards = groupFiles();
    ASSERT_EQ(groupCards.size(), 1) << cardTexts().join(u'\n').toStdString();
    makeContact(*b, QStringLiteral("Theirs"), QStringLiteral("There"));
    ASSERT_EQ(run(*b, pb), QString()) << logs().toStdString();
    // Three files: Mine, the group Friends, and Theirs, which A hasn't seen yet.
    ASSERT_EQ(cardFiles().size(), 3);

    setDirection(*a, pa, sdFromQRVL);
    ASSERT_EQ(run(*a, pa), QString()) << logs().toStdString();
    EXPECT_EQ(rows(*a).size(), 1);
    const QStringList texts = cardTexts();
    // Of the three files, Theirs is gone, which leaves Mine and the group card. A second card for
    // the group would make it three again.
    EXPECT_EQ(texts.size(), 2) << texts.join(u'\n').toStdString();
    EXPECT_EQ(texts.filter(QStringLiteral("Mine")).size(), 1);
    EXPECT_TRUE(texts.filter(QStringLiteral("Theirs")).isEmpty());
    EXPECT_EQ(groupFiles(), groupCards);
}

// Runs each test once per server layout.
INSTANTIATE_TEST_SUITE_P(Layouts, CloudContacts, ::testing::Values(stOwnCloud, stQRVLCloud),
                         [](const ::testing::TestParamInfo<TSyncType> &info) {
                             // The returned name becomes part of the test's name, so it must be
                             // unique and made of letters, digits or underscores. Anything but
                             // stQRVLCloud is called SelfHosted, so a further layout would need a
                             // name of its own here.
                             return std::string(info.param == stQRVLCloud ? "Service" : "SelfHosted");
                         });

} // namespace
