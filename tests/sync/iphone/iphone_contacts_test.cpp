// The phone's contact and group records: their elements read and written, broken numbers and
// dates, and their change state.

#include "sync/iphone/iphone_contacts.h"

#include "app/core/datetime_zone.h"
#include "tests/sync/iphone/iphone_fixture.h"

#include <gtest/gtest.h>

#include <QStringList>

using iphonetest::CountingStore;
using iphonetest::fixtureText;
using iphonetest::ParsedElement;

namespace {

// An element as "name=text" for a leaf and "name{children}" otherwise, children in order,
// leaving out the child elements named in Skip.
QString canonical(const TXMLNode *Node, const QStringList &Skip = {})
{
    // The children are kept as a list, so a wrong order or a repeated element makes two results
    // differ. Skip is passed down and so applies at every depth.
    QStringList children;
    iPSForEachElement(Node, [&](const TXMLNode *child) {
        if (!Skip.contains(child->GetName()))
            children << canonical(child, Skip);
    });
    // An element without children, or with nothing left after skipping, is treated as a leaf. An
    // empty element therefore still shows up, as its name followed by the equals sign.
    if (children.isEmpty())
        return Node->GetName() + u'=' + Node->ReadText();
    return Node->GetName() + u'{' + children.join(u',') + u'}';
}

// Pairs a fixture file with the element names its rewritten form is expected to lack.
struct RoundTrip
{
    const char *File;
    // Elements the reader takes but the writer never puts out.
    QStringList ReadOnly;
};

void PrintTo(const RoundTrip &Case, std::ostream *Out)
{
    *Out << Case.File;
}

class RecordRoundTrip : public ::testing::TestWithParam<RoundTrip>
{
};

// Reads each fixture into a record, writes it out and compares both trees in canonical form, so
// indentation and similar layout do not count but order and content do. The root element's name
// decides whether a group or a contact does the work.
TEST_P(RecordRoundTrip, WritesWhatItRead)
{
    const QString text = fixtureText(QString::fromLatin1(GetParam().File));
    ASSERT_FALSE(text.isEmpty()) << GetParam().File;
    ParsedElement fixture(text);
    ASSERT_NE(fixture.Root(), nullptr);

    CountingStore store;
    // Fixtures that name group 5 can only write it out again if the group is known when the
    // contact is read.
    store.AddContGroup()->RecordId = 5;
    QString written;
    if (fixture.Root()->GetName() == u"group") {
        TiPSContGroup group(&store);
        group.LoadFromXML(fixture.Root());
        written = group.SaveToXML();
    } else {
        TiPSContact contact(&store);
        contact.LoadFromXML(fixture.Root());
        written = contact.SaveToXML();
    }
    // Checked on the raw text, because XML parsing turns CR LF into LF and would hide a stray CR
    // from the comparison further down.
    EXPECT_FALSE(written.contains(u'\r')) << "the wire has LF line ends";
    EXPECT_TRUE(written.startsWith(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>")))
        << written.toStdString();
    ParsedElement back(written);
    ASSERT_NE(back.Root(), nullptr) << written.toStdString();
    // The skipped names are removed from the fixture's side only. If the writer did put out one of
    // them, such as dateCreated, the two texts would differ and the case would fail.
    EXPECT_EQ(canonical(back.Root()), canonical(fixture.Root(), GetParam().ReadOnly))
        << written.toStdString();
    EXPECT_EQ(store.Sends, 0);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, RecordRoundTrip,
                         ::testing::Values(RoundTrip{"contact_full.xml", {}},
                                           RoundTrip{"contact_minimal.xml", {}},
                                           RoundTrip{"contact_no_year.xml", {}},
                                           RoundTrip{"contact_labels.xml", {}},
                                           RoundTrip{"contact_stamps.xml", {"dateCreated", "dateModified"}},
                                           RoundTrip{"group.xml", {}}, RoundTrip{"group_new.xml", {}}));

TEST(iPhoneContactRecord, ReadsEveryPartOfTheFullContact)
{
    CountingStore store;
    // Has to be there before the contact is read, since group IDs are matched against the store at
    // that moment.
    TiPSContGroup *group = store.AddContGroup();
    group->RecordId = 5;
    ParsedElement element(fixtureText(QStringLiteral("contact_full.xml")));
    TiPSContact contact(&store);
    contact.LoadFromXML(element.Root());

    EXPECT_EQ(contact.RecordId, 17);
    EXPECT_EQ(contact.Title, u"Dr.");
    EXPECT_EQ(contact.Organization, u"Brightwater & Sons");
    EXPECT_EQ(contact.MiddleNamePhonetic, u"IL-seh");
    // Line breaks are CR LF in the record, here and in the street below, although the writer puts
    // out bare LF.
    EXPECT_EQ(contact.Note, u"First line\r\nsecond line");
    EXPECT_EQ(contact.Birthday, qrvl::EncodeDate(1984, 7, 23));
    ASSERT_EQ(contact.EMailCount(), 2);
    EXPECT_EQ(contact.GetEMail(1)->Label, u"_$!<Work>!$_");
    EXPECT_EQ(contact.GetEMail(1)->Value, u"m.holtby@brightwater.example");
    ASSERT_EQ(contact.AddressCount(), 1);
    EXPECT_EQ(contact.GetAddress(0)->Streets, u"12 Harbour Row\r\nFlat 3");
    EXPECT_EQ(contact.GetAddress(0)->Zip, u"DT1 4AB");
    ASSERT_EQ(contact.DateCount(), 1);
    EXPECT_EQ(contact.GetDate(0)->Year, 2010);
    ASSERT_EQ(contact.PhoneCount(), 2);
    EXPECT_EQ(contact.GetPhone(0)->Number, u"+44 7700 900123");
    ASSERT_EQ(contact.IMCount(), 1);
    EXPECT_EQ(contact.GetIM(0)->Service, u"Skype");
    ASSERT_EQ(contact.URLCount(), 1);
    EXPECT_EQ(contact.GetURL(0)->Link, u"https://maren.example.org/");
    ASSERT_EQ(contact.GroupCount(), 1);
    // Compares pointers: the contact refers to the store's own group object and not to a copy, so
    // a change to the group is seen through every member.
    EXPECT_EQ(contact.GetGroup(0), group);
}

// Year 1 marks a date whose year the phone did not give. It is used for the birthday and for
// entries of the date list alike, and the writer must not let it out as a real year.
TEST(iPhoneContactRecord, ADateWithoutYearIsYearOneAndGoesOutWithoutYear)
{
    ParsedElement element(fixtureText(QStringLiteral("contact_no_year.xml")));
    CountingStore store;
    TiPSContact contact(&store);
    contact.LoadFromXML(element.Root());
    EXPECT_EQ(contact.Birthday, qrvl::EncodeDate(1, 5, 1));
    ASSERT_EQ(contact.DateCount(), 1);
    EXPECT_EQ(contact.GetDate(0)->Year, 1);

    ParsedElement back(contact.SaveToXML());
    const TXMLNode *birthday = iPSChild(back.Root(), QStringLiteral("birthday"));
    ASSERT_NE(birthday, nullptr);
    // The full canonical text also rules out a year element with any value, and it fixes the order
    // as month before day.
    EXPECT_EQ(canonical(birthday), u"birthday{month=5,day=1}");
    const TXMLNode *dates = iPSChild(back.Root(), QStringLiteral("dates"));
    ASSERT_NE(dates, nullptr);
    EXPECT_EQ(iPSChild(iPSChild(dates, QStringLiteral("date")), QStringLiteral("year")), nullptr);
}

TEST(iPhoneContactRecord, StampsComeFromUTCOnThePhoneClock)
{
    ParsedElement element(fixtureText(QStringLiteral("contact_stamps.xml")));
    CountingStore store;
    // The offset is counted in days, so 1.0 / 24 is one hour.
    store.ClockOffset = 1.0 / 24; // the PC runs an hour ahead of the phone
    TiPSContact contact(&store);
    contact.LoadFromXML(element.Root());
    const TDateTime created = qrvl::EncodeDate(2026, 3, 14) + qrvl::EncodeTime(8, 5, 9);
    const TDateTime modified = qrvl::EncodeDate(2026, 11, 2) + qrvl::EncodeTime(23, 59, 30);
    // The stamp is read as UTC, converted to local time and then moved by the clock offset, so
    // 08:05:09 UTC becomes its local time plus one hour. The tolerance of 1e-8 days is just under
    // a millisecond, enough for rounding in floating-point dates.
    EXPECT_NEAR(contact.DateCreated, qrvl::UTCToLocalTime(created) + 1.0 / 24, 1e-8);
    EXPECT_NEAR(contact.DateModified, qrvl::UTCToLocalTime(modified) + 1.0 / 24, 1e-8);
}

TEST(iPhoneContactRecord, AGroupReceivedLaterIsNotJoined)
{
    ParsedElement element(fixtureText(QStringLiteral("contact_full.xml")));
    CountingStore store;
    TiPSContact contact(&store);
    contact.LoadFromXML(element.Root());
    // The unknown ID is dropped and not remembered for later, so the contact neither has the group
    // nor writes its ID until it is read again.
    EXPECT_EQ(contact.GroupCount(), 0);
    EXPECT_FALSE(contact.SaveToXML().contains(QStringLiteral("groupID")));

    // Once the group is there, the next reading joins it, and only once however often it is named.
    store.AddContGroup()->RecordId = 5;
    ParsedElement twice(QStringLiteral("<contact><groupID>5</groupID><groupID>5</groupID></contact>"));
    contact.LoadFromXML(twice.Root());
    EXPECT_EQ(contact.GroupCount(), 1);
}

TEST(iPhoneContactRecord, ReadingStartsFromAnEmptyRecordButKeepsTheChangeState)
{
    CountingStore store;
    TiPSContact contact(&store);
    // Two kinds of data are prepared: a phone and a nickname that the next element lacks, and
    // change state that no element carries. Reading must clear the first and keep the second, or a
    // deletion or edit still waiting to be sent would be lost.
    contact.AddPhone()->Number = QStringLiteral("1");
    contact.Nickname = QStringLiteral("old");
    contact.Changed = true;
    contact.Deleted = true;
    contact.ErrorCode = 12;
    ParsedElement element(fixtureText(QStringLiteral("contact_minimal.xml")));
    contact.LoadFromXML(element.Root());
    EXPECT_EQ(contact.FirstName, u"Tobiah");
    EXPECT_TRUE(contact.Nickname.isEmpty());
    EXPECT_EQ(contact.PhoneCount(), 0);
    EXPECT_TRUE(contact.Changed);
    EXPECT_TRUE(contact.Deleted);
    EXPECT_EQ(contact.ErrorCode, 12);
}

struct BrokenElement
{
    // Free text for the reader; the name generator at the end of the table makes a valid test name
    // of it.
    const char *Name;
    QString Text;
    // A word the error's message must hold, naming what did not read.
    const char *Names;
};

void PrintTo(const BrokenElement &Case, std::ostream *Out)
{
    *Out << Case.Name;
}

class BrokenRecord : public ::testing::TestWithParam<BrokenElement>
{
};

// The error ends the reading, and the record stays as it was: half a phone contact copied to the
// local one would empty what the phone never got to send.
TEST_P(BrokenRecord, RaisesAndLeavesTheRecordAlone)
{
    ParsedElement element(GetParam().Text);
    // The text is well-formed XML in every case, so the expected error has to come from reading
    // the values and not from parsing.
    ASSERT_NE(element.Root(), nullptr);
    CountingStore store;
    // Some cases name group 5 next to a broken value. Because the group exists here, it could be
    // joined, and the zero group count further down shows that the failed reading left no trace of
    // it.
    store.AddContGroup()->RecordId = 5;
    TiPSContact contact(&store);
    contact.RecordId = 99;
    contact.FirstName = QStringLiteral("Kept");
    contact.AddPhone()->Number = QStringLiteral("555");
    TiPSContGroup group(&store);
    group.RecordId = 98;
    group.Name = QStringLiteral("Kept");
    // The error is caught by hand because its message is checked too. If nothing is thrown, FAIL
    // records the failure and leaves the test at once.
    try {
        if (element.Root()->GetName() == u"group")
            group.LoadFromXML(element.Root());
        else
            contact.LoadFromXML(element.Root());
        FAIL() << "no error for " << GetParam().Name;
    } catch (const EiPSXMLError &e) {
        EXPECT_TRUE(e.message().contains(QString::fromLatin1(GetParam().Names))) << e.message().toStdString();
    }
    // Both records are checked in every case, although only the one matching the root element was
    // read into.
    EXPECT_EQ(contact.RecordId, 99);
    EXPECT_EQ(contact.FirstName, u"Kept");
    EXPECT_EQ(contact.PhoneCount(), 1);
    EXPECT_EQ(contact.GroupCount(), 0);
    EXPECT_EQ(group.RecordId, 98);
    EXPECT_EQ(group.Name, u"Kept");
}

// Most cases have a missing or unreadable number, and the message must name that part, such as
// month or day. Where every part is a number but together they make no valid time, as with 30
// February or hour 25, it must name the enclosing element. 4294967297 is 2 to the power of 32 plus
// 1: cut to 32 bits it would become 1 and pass for a valid record ID.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenRecord,
    ::testing::Values(
        BrokenElement{"record id", fixtureText(QStringLiteral("contact_broken_record_id.xml")), "recordId"},
        BrokenElement{"30 February", fixtureText(QStringLiteral("contact_broken_birthday.xml")), "birthday"},
        BrokenElement{"empty group id", fixtureText(QStringLiteral("group_broken_id.xml")), "id"},
        BrokenElement{"record id beyond 32 bits",
                      QStringLiteral("<contact><recordId>4294967297</recordId></contact>"), "recordId"},
        BrokenElement{
            "birthday without month",
            QStringLiteral("<contact><groupID>5</groupID><birthday><day>3</day></birthday></contact>"),
            "month"},
        BrokenElement{
            "date entry with a word for its day",
            QStringLiteral("<contact><dates><date><month>2</month><day>x</day></date></dates></contact>"),
            "day"},
        BrokenElement{
            "creation stamp without hour",
            QStringLiteral("<contact><phones><phone><number>1</number></phone></phones><dateCreated>"
                           "<year>2026</year><month>1</month><day>2</day><minute>0</minute>"
                           "<second>0</second></dateCreated></contact>"),
            "hour"},
        BrokenElement{
            "change stamp at 25 o'clock",
            QStringLiteral("<contact><dateModified><year>2026</year><month>1</month><day>2</day>"
                           "<hour>25</hour><minute>0</minute><second>0</second></dateModified></contact>"),
            "dateModified"},
        BrokenElement{"group id that is a word", QStringLiteral("<contact><groupID>five</groupID></contact>"),
                      "groupID"}),
    [](const ::testing::TestParamInfo<BrokenElement> &info) {
        // GoogleTest accepts only letters, digits and underscores in a name, so any other
        // character becomes an underscore: "change stamp at 25 o'clock" turns into
        // "change_stamp_at_25_o_clock". Names must still differ from each other after this. The
        // cast is needed because isalnum is undefined for negative char values.
        std::string name;
        for (const char c : std::string(info.param.Name))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// Unlike numbers and dates, a text may be absent. An empty phone element still makes an entry,
// with a blank number and label, and the address keeps the one part it has.
TEST(iPhoneContactRecord, MissingTextsAreNoError)
{
    ParsedElement element(QStringLiteral("<contact><phones><phone/></phones><addresses><address><city>Ely</"
                                         "city></address></addresses></contact>"));
    CountingStore store;
    TiPSContact contact(&store);
    contact.LoadFromXML(element.Root());
    ASSERT_EQ(contact.PhoneCount(), 1);
    EXPECT_TRUE(contact.GetPhone(0)->Number.isEmpty());
    EXPECT_TRUE(contact.GetPhone(0)->Label.isEmpty());
    ASSERT_EQ(contact.AddressCount(), 1);
    EXPECT_EQ(contact.GetAddress(0)->City, u"Ely");
}

// Blank means nothing but spaces: the first name and the zip are left out. The spaces around "Ash"
// go out unchanged, so the writer only uses trimming to decide and does not trim what it writes.
TEST(iPhoneContactRecord, WriterLeavesOutBlankTextsAndWritesLF)
{
    CountingStore store;
    TiPSContact contact(&store);
    contact.FirstName = QStringLiteral("  ");
    contact.LastName = QStringLiteral(" Ash ");
    contact.Note = QStringLiteral("one\r\ntwo");
    TiPSAddress *address = contact.AddAddress();
    address->Label = QStringLiteral("_$!<Home>!$_");
    address->City = QStringLiteral("Ely");
    address->Zip = QStringLiteral(" ");
    const QString text = contact.SaveToXML();
    EXPECT_TRUE(text.contains(QStringLiteral("one\ntwo"))) << text.toStdString();
    EXPECT_FALSE(text.contains(u'\r'));
    ParsedElement back(text);
    // One text covers what is present, what is missing and the order: last name before note before
    // addresses, and the type first within the address.
    EXPECT_EQ(canonical(back.Root()),
              u"contact{lastName= Ash ,note=one\ntwo,addresses{address{type=_$!<Home>!$_,city=Ely}}}");
}

// --- change state

TEST(iPhoneContactRecord, SetChangedStampsFlagsAndSendsUnlessSilent)
{
    CountingStore store;
    TiPSContact *contact = store.AddContact();
    // An old error code is set so that the next call can be seen to clear it: a new change starts
    // without the failure of an earlier send.
    contact->ErrorCode = 4;
    contact->SetChanged(true);
    EXPECT_TRUE(contact->Changed);
    EXPECT_EQ(contact->ErrorCode, 0);
    EXPECT_GT(contact->DateModified, 0);
    // The argument true means silent. The record is stamped and flagged but not sent; the same
    // call with false then brings the count to 1.
    EXPECT_EQ(store.Sends, 0);
    contact->SetChanged(false);
    EXPECT_EQ(store.Sends, 1);
    EXPECT_FALSE(store.LastFirst);

    // A deleted record never becomes changed again.
    TiPSContact *deleted = store.AddContact();
    deleted->RecordId = 3;
    // Deleted silently, so the count stays at 1 and any later rise would come from SetChanged. The
    // error code 7 has to survive as well, which shows that SetChanged leaves a deleted record
    // entirely alone.
    deleted->Delete(true);
    deleted->ErrorCode = 7;
    deleted->SetChanged(false);
    EXPECT_FALSE(deleted->Changed);
    EXPECT_EQ(deleted->ErrorCode, 7);
    EXPECT_EQ(store.Sends, 1);
}

// The record ID tells the two cases apart. A record with an ID is marked deleted, sent and kept in
// the store; one without an ID is unknown to the phone, so it leaves the store at once and nothing
// is sent. The pointer to it is not used after that.
TEST(iPhoneContactRecord, DeleteSendsOrDropsARecordThePhoneNeverHad)
{
    CountingStore store;
    TiPSContact *known = store.AddContact();
    known->RecordId = 8;
    TiPSContact *fresh = store.AddContact();
    known->Delete(false);
    EXPECT_TRUE(known->Deleted);
    EXPECT_EQ(store.Sends, 1);
    ASSERT_EQ(store.ContactCount(), 2);
    fresh->Delete(false);
    EXPECT_EQ(store.Sends, 1);
    ASSERT_EQ(store.ContactCount(), 1);
    EXPECT_EQ(store.GetContact(0), known);
}

// Uses the plain store, which has no phone to send to. The flags must be set before the send is
// tried, so that the exception leaves the change marked and it can still be sent later. Groups
// follow the same order.
TEST(iPhoneContactRecord, WithoutAPhoneTheSendFailsAfterTheFlagsAreSet)
{
    TiPSContactStore store;
    TiPSContact *contact = store.AddContact();
    contact->RecordId = 2;
    try {
        contact->SetChanged(false);
        FAIL() << "sent without a phone";
    } catch (const Exception &e) {
        EXPECT_EQ(e.message(), u"No client connected");
    }
    EXPECT_TRUE(contact->Changed);
    EXPECT_THROW(store.AddContGroup()->SetChanged(false), Exception);
    EXPECT_TRUE(store.GetContGroup(0)->Changed);
}

TEST(iPhoneContactRecord, DeletingAGroupThePhoneNeverHadLeavesEveryContactUnflagged)
{
    CountingStore store;
    TiPSContGroup *known = store.AddContGroup();
    known->RecordId = 4;
    TiPSContGroup *fresh = store.AddContGroup();
    TiPSContact *first = store.AddContact();
    TiPSContact *second = store.AddContact();
    // Each contact is in both groups, so removing one must leave exactly the other behind.
    for (TiPSContact *contact : {first, second}) {
        contact->AddGroup(known);
        contact->AddGroup(fresh);
    }
    // The phone never knew this group, so taking it off the contacts changes nothing the phone has
    // to hear about. Flagging them would cause needless sends.
    fresh->Delete(false);
    EXPECT_EQ(store.Sends, 0);
    ASSERT_EQ(store.ContGroupCount(), 1);
    for (TiPSContact *contact : {first, second}) {
        ASSERT_EQ(contact->GroupCount(), 1);
        EXPECT_EQ(contact->GetGroup(0), known);
        EXPECT_FALSE(contact->Changed);
    }
    known->Delete(false);
    EXPECT_EQ(store.Sends, 1);
    EXPECT_TRUE(known->Deleted);
    // A group the phone knows is only marked and sent; it stays in the store, and its members
    // still refer to it.
    EXPECT_EQ(first->GroupCount(), 1);
}

// HasGroup answers true for null, and adding null leaves the count at 1. Adding the same group
// twice also counts once, so a single RemoveGroup is enough to take it away.
TEST(iPhoneContactRecord, GroupsAreHeldOnceAndNullCountsAsHeld)
{
    CountingStore store;
    TiPSContGroup *group = store.AddContGroup();
    TiPSContact contact(&store);
    contact.AddGroup(group);
    contact.AddGroup(group);
    contact.AddGroup(nullptr);
    EXPECT_EQ(contact.GroupCount(), 1);
    EXPECT_TRUE(contact.HasGroup(nullptr));
    contact.RemoveGroup(nullptr);
    contact.RemoveGroup(group);
    EXPECT_FALSE(contact.HasGroup(group));
}

// Groups follow the same rule as contacts: ID and name come from the element, while the change
// flag and the error code are local state and survive the reading.
TEST(iPhoneContactRecord, ReadingAGroupKeepsItsChangeState)
{
    CountingStore store;
    TiPSContGroup group(&store);
    group.Changed = true;
    group.ErrorCode = 3;
    group.Name = QStringLiteral("old");
    ParsedElement element(fixtureText(QStringLiteral("group.xml")));
    group.LoadFromXML(element.Root());
    EXPECT_EQ(group.RecordId, 5);
    EXPECT_EQ(group.Name, u"Sailing club");
    EXPECT_TRUE(group.Changed);
    EXPECT_EQ(group.ErrorCode, 3);
}

} // namespace
