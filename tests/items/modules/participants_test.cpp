/*
 * Checks the participant list in memory: the recipient and line texts it builds, the search by
 * address, the removal of organizer rows and the change notices to its owner. The tests fill a
 * list through Add and read the results back. Only the change test passes an owner; the others
 * pass nullptr, so the list must work with nobody to notify.
 */
#include "items/modules/participants.h"

#include <gtest/gtest.h>

namespace {

// Counts the notices its list sends, which tells a call that changed something from one that set
// the same value again.
class Item : public TParticipantOwner
{
public:
    void ParticipantChanged() override { ++Changes; }
    int Changes = 0;
};

// Fills the row with LoadFields instead of the setters and keeps the id AddNew gave it. Loading
// neither marks the participant modified nor notifies the owner; the change test relies on both.
TParticipant *Add(TParticipantList &list, const QString &name, const QString &email,
                  TParticipantStatus status = tpsNeedsAction)
{
    TParticipant *p = list.AddNew();
    p->LoadFields(p->idParticipant(), name, email, 0, status, false, false, false);
    return p;
}

TEST(ParticipantsTest, RecipientTextKeepsEachParticipantToOneAddress)
{
    struct Case
    {
        const char *name;
        QString participantName;
        QString email;
        QString want;
    };
    // Participants are joined with commas, so a comma left in a name would split one of them in
    // two: "Lee, Ann" must become "Lee Ann".
    const Case cases[] = {
        {"plain", "Ann Lee", "ann@example.org", "Ann Lee <ann@example.org>"},
        {"comma in the name", "Lee, Ann", "ann@example.org", "Lee Ann <ann@example.org>"},
        {"blank name", "   ", "ann@example.org", "ann@example.org"},
        {"angle brackets would add an address", "Ann <evil@example.net>", "ann@example.org",
         "Ann evil@example.net <ann@example.org>"},
        {"line breaks would add header lines", "Ann\r\nBcc: evil@example.net", "ann@example.org",
         "Ann Bcc: evil@example.net <ann@example.org>"},
        {"line break in the address", "", "ann@example.org\r\nBcc: x@example.net",
         "ann@example.org Bcc: x@example.net"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TParticipantList list(nullptr);
        Add(list, c.participantName, c.email);
        EXPECT_EQ(list.AsText(), c.want);
        EXPECT_FALSE(list.AsText().contains(u'\n'));
    }

    TParticipantList two(nullptr);
    Add(two, "A", "a@example.org");
    Add(two, "", "b@example.org");
    EXPECT_EQ(two.AsText(), "A <a@example.org>,b@example.org");
}

TEST(ParticipantsTest, TextListHasOneLinePerParticipant)
{
    TParticipantList list(nullptr);
    Add(list, "Lee, Ann", "ann@example.org");
    Add(list, "", "bob@example.org");
    Add(list, "Carl\nBrown", "carl@example.org");
    // With true the lines hold names only, and a participant without a name still gets an empty
    // line, so line n belongs to participant n. Commas may stay here because line breaks separate
    // the entries.
    EXPECT_EQ(list.AsTextList(true), "Lee, Ann\r\n\r\nCarl Brown");
    EXPECT_EQ(list.AsTextList(false),
              "Lee, Ann <ann@example.org>\r\nbob@example.org\r\nCarl Brown <carl@example.org>");
}

TEST(ParticipantsTest, FindByAddressIgnoresCaseAndTakesTheLast)
{
    TParticipantList list(nullptr);
    Add(list, "first", "Ann@Example.org");
    TParticipant *second = Add(list, "second", "ann@example.ORG");
    Add(list, "other", "bob@example.org");
    EXPECT_EQ(list.FindByAddress("ANN@example.org"), second);
    EXPECT_EQ(list.FindByAddress("nobody@example.org"), nullptr);
}

TEST(ParticipantsTest, OrganizerRowsLeaveTheList)
{
    TParticipantList list(nullptr);
    // Organizer rows stand before and between the ordinary ones: both must go, and the first one's
    // cancelled status must end up in the Cancelled flag.
    Add(list, "Org One", "one@example.org", tpsOrganizerCancelled);
    Add(list, "Ann", "ann@example.org");
    Add(list, "Org Two", "two@example.org", tpsOrganizer);
    Add(list, "Bob", "bob@example.org");
    TParticipantList::TOrganizer organizer;
    ASSERT_TRUE(list.ExtractOrganizer(organizer));
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->Name(), "Ann");
    EXPECT_EQ(list.Items(1)->Name(), "Bob");
    EXPECT_EQ(organizer.Name, "Org One") << "the first organizer row wins";
    EXPECT_TRUE(organizer.Cancelled);
    EXPECT_FALSE(list.Modified());

    TParticipantList none(nullptr);
    Add(none, "Ann", "ann@example.org");
    EXPECT_FALSE(none.ExtractOrganizer(organizer));
    EXPECT_EQ(none.Count(), 1);
}

TEST(ParticipantsTest, ChangesReachTheItemOnlyWhenSomethingChanged)
{
    Item item;
    TParticipantList list(&item);
    TParticipant *p = Add(list, "Ann", "ann@example.org");
    EXPECT_FALSE(p->Modified());
    p->SetName("Ann");
    p->SetStatus(tpsNeedsAction);
    EXPECT_EQ(item.Changes, 0);
    EXPECT_FALSE(p->Modified());
    p->SetStatus(tpsAccepted);
    p->SetOptional(true);
    EXPECT_EQ(item.Changes, 2);
    EXPECT_TRUE(p->Modified());

    Item other;
    TParticipantList copy(&other);
    // With false the copies get ids of their own and the new owner is notified.
    copy.Assign(list, false);
    ASSERT_EQ(copy.Count(), 1);
    EXPECT_NE(copy.Items(0)->idParticipant(), p->idParticipant());
    EXPECT_EQ(copy.Items(0)->Status(), tpsAccepted);
    EXPECT_GT(other.Changes, 0);
    list.SetModified(false);
    // With true the ids are kept, and a copy taken from an unmodified list is itself unmodified.
    copy.Assign(list, true);
    EXPECT_EQ(copy.Items(0)->idParticipant(), p->idParticipant());
    EXPECT_FALSE(copy.Modified());
}

} // namespace
