// The References tab's decisions as tables: the module of each linked kind, the tab order under
// the user's module order with a module switched off, the command states, the picked links that
// are new, how a message leaves, found mail merged with linked mail, and series grouping.

#include "modules/crossviews/core/links_frame_rules.h"

#include "items/core/item_url.h"

#include <gtest/gtest.h>

namespace {

// Runs the tab's decision functions on plain values, with no database, window or server. Most
// tests loop over a table and compare with EXPECT, so one wrong row does not hide the next.
// Modules are plain numbers throughout: the first table ties item kinds to them, and the tables
// for tab order and for creating items use the same numbers.
TEST(LinksFrameRules, EveryListedKindHasItsModuleAndOthersNone)
{
    // A kind without a module gives -1 and not 0, since 0 is itself a valid module number in the
    // tab tables. Two kinds may share a module, as a note and its page both give 3.
    const struct
    {
        TItemType Kind;
        int Module;
    } cases[] = {
        {itContact, 4},    {itContGroup, 4}, {itNote, 3},      {itTask, 1},        {itToDo, 2},
        {itNoteTab, 3},    {itMessage, 5},   {itPassEntry, 6}, {itAttachment, -1}, {itMailFolder, -1},
        {itPassGroup, -1}, {itAnchor, -1},   {itCalendar, -1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinksModuleOfItemType(c.Kind), c.Module) << int(c.Kind);
}

TEST(LinksFrameRules, TabsFollowTheModuleOrderAndLeaveOutSwitchedOffModules)
{
    const std::array<bool, LinksModuleCount> all{true, true, true, true, true, true, true, true};
    std::array<bool, LinksModuleCount> noNotes = all;
    // The array is indexed by module number and not by position in the order, so this switches off
    // notes wherever the user has placed them.
    noNotes[3] = false;
    // The result is the given order without the disabled modules: in the third row 3 drops out and
    // the others close up.
    const struct
    {
        std::array<int, LinksModuleCount> Order;
        std::array<bool, LinksModuleCount> Enabled;
        QList<int> Tabs;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7}, all, {0, 1, 2, 3, 4, 5, 6, 7}},
        {{0, 5, 4, 7, 1, 2, 3, 6}, all, {0, 5, 4, 7, 1, 2, 3, 6}},
        {{0, 1, 2, 3, 4, 5, 6, 7}, noNotes, {0, 1, 2, 4, 5, 6, 7}},
        // Today's position does not matter: the all-items tab stays first.
        {{4, 0, 1, 2, 3, 5, 6, 7}, noNotes, {0, 4, 1, 2, 5, 6, 7}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinksTabModules(c.Order, c.Enabled), c.Tabs);
}

TEST(LinksFrameRules, CreateOffersTheKindsOfTheTabbedModulesInTabOrderWithoutMail)
{
    // Tabs {0, 5, 4, 7, 1, 2, 6} give contact, event, to-do and password entry, from 4, 1, 2 and
    // 6. Modules 0, 5 and 7 add nothing, and with notes missing from the tabs no note is offered.
    const struct
    {
        QList<int> Tabs;
        QList<TItemType> Kinds;
    } cases[] = {
        {{0, 1, 2, 3, 4, 5, 6, 7}, {itTask, itToDo, itNote, itContact, itPassEntry}},
        {{0, 5, 4, 7, 1, 2, 6}, {itContact, itTask, itToDo, itPassEntry}},
        {{0, 7}, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinksCreateKinds(c.Tabs), c.Kinds);
}

TEST(LinksFrameRules, TabCaptionCountsOnlyAboveZero)
{
    // A count of 0 leaves the bare name; otherwise two spaces stand before the bracket.
    EXPECT_EQ(LinksTabCaption(QStringLiteral("Notes"), 0), QStringLiteral("Notes"));
    EXPECT_EQ(LinksTabCaption(QStringLiteral("Notes"), 3), QStringLiteral("Notes  (3)"));
}

TEST(LinksFrameRules, CommandStates)
{
    // The first flag needs a focused row and at most 15 selected, so it goes off between the rows
    // for 15 and 16. The second needs a focused row and exactly one selected. The third follows
    // the selection alone, and stays on when read-only. The fourth needs a bound item that is not
    // read-only, and no selection at all.
    const struct
    {
        bool Focused;
        int Selected;
        bool Bound, ReadOnly;
        TLinksButtons Want;
    } cases[] = {
        {false, 0, false, false, {false, false, false, false}},
        {false, 0, true, false, {false, false, false, true}},
        {true, 1, true, false, {true, true, true, true}},
        {true, 2, true, true, {true, false, true, false}},
        {true, 15, true, false, {true, false, true, true}},
        {true, 16, true, false, {false, false, true, true}},
        // Selected rows without a focused one: only Delete applies.
        {false, 3, true, false, {false, false, true, true}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(LinksButtonStates(c.Focused, c.Selected, c.Bound, c.ReadOnly), c.Want)
            << c.Focused << " " << c.Selected << " " << c.Bound << " " << c.ReadOnly;
}

TEST(LinksFrameRules, OnlyPickedLinksTheItemLacksAreAddedEachOnce)
{
    const QString db = QStringLiteral("/data/home.qrvl");
    const QString anna = MakeItemURL(db, itContact, 11, 0);
    const QString recipes = MakeItemURL(db, itNote, 22, 0);
    const QString carl = MakeItemURL(db, itContact, 33, 0);
    const QString move = MakeItemURL(db, itToDo, 44, 0);
    const QString elsewhere = MakeItemURL(QStringLiteral("/data/work.qrvl"), itContact, 11, 0);
    // One link as the Links table keeps it, short, and one in full.
    const QStringList existing{ItemLinkToStored(anna, db), recipes, QStringLiteral("/home/me/plan.pdf")};
    // In the long case the picked lines are Carl, Recipes, Move and Carl again. Recipes is linked
    // already and the second Carl repeats the first, which leaves Carl and Move in the order
    // picked. Anna is recognised although her existing link is in the short stored form and the
    // picked one is in full.
    const struct
    {
        QString Picked;
        QStringList Want;
    } cases[] = {
        {anna, {}},
        {recipes, {}},
        {carl, {carl}},
        {carl + QStringLiteral("\r\n") + recipes + QStringLiteral("\r\n") + move + QStringLiteral("\r\n") +
             carl,
         {carl, move}},
        // The same id in another database is another item.
        {elsewhere, {elsewhere}},
        {QStringLiteral("/home/me/plan.pdf"), {}},
        {QString(), {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(NewReferenceLinks(existing, c.Picked, db), c.Want) << c.Picked.toStdString();
}

TEST(LinksFrameRules, MessageWithoutDeletedItemsFolderStaysUnlessDeletedForGood)
{
    // Folder 0 means that there is no deleted-items folder. It only matters when the message
    // should go to the trash: then the message is kept and not destroyed, while a delete for good
    // ignores the folder.
    const struct
    {
        bool ToTrash;
        qint64 Folder;
        TMessageRemoval Want;
    } cases[] = {
        {true, 17, TMessageRemoval::MoveToDeletedItems},
        {true, 0, TMessageRemoval::KeepNoDeletedItems},
        {false, 0, TMessageRemoval::DeleteForGood},
        {false, 17, TMessageRemoval::DeleteForGood},
    };
    for (const auto &c : cases)
        EXPECT_EQ(MessageRemovalOf(c.ToTrash, c.Folder), c.Want) << c.ToTrash << " " << c.Folder;
    // Either flag on its own is enough to turn a move to the trash into a delete for good.
    EXPECT_TRUE(LinksDeleteToTrash(false, false));
    EXPECT_FALSE(LinksDeleteToTrash(true, false));
    EXPECT_FALSE(LinksDeleteToTrash(false, true));
}

TEST(LinksFrameRules, FoundMailAlreadyLinkedOrRepeatedShowsOnce)
{
    // Of 7, 9, 5, 9, 11 the linked 7 and 5 fall out and the second 9 is a repeat, so 9 and 11
    // remain in the order they were found.
    EXPECT_EQ(MessagesStillMissing({5, 7}, {7, 9, 5, 9, 11}), (QList<qint64>{9, 11}));
    EXPECT_EQ(MessagesStillMissing({}, {3, 3}), QList<qint64>{3});
    EXPECT_TRUE(MessagesStillMissing({1}, {1}).isEmpty());
}

TEST(LinksFrameRules, EventsGroupUnderTheirSeriesHead)
{
    using Rows = std::vector<TLinkedEventRow>;
    // Each event gives its id, its parent, its repeating value, its start and whether the item
    // links it directly. Want holds positions in Events and not ids: in the second case {0, {1,
    // 3}} is the event with id 1 carrying those with ids 2 and 4. Id 3 has repeating value 2, a
    // moved occurrence, and is not carried. In the third case the occurrence at position 1 is
    // linked directly, so the head carries only position 2.
    const struct
    {
        const char *Name;
        std::vector<TLinkedEvent> Events;
        Rows Want;
    } cases[] = {
        {"single events stand alone", {{1, 0, 0, 10, false}, {2, 0, 0, 5, true}}, {{0, {}}, {1, {}}}},
        {"an own head carries its occurrences but not the moved one",
         {{1, 1, 1, 10, true}, {2, 1, 1, 17, false}, {3, 1, 2, 20, false}, {4, 1, 1, 24, false}},
         {{0, {1, 3}}}},
        {"a head not linked itself leaves out occurrences the item links",
         {{1, 1, 1, 10, false}, {2, 1, 1, 17, true}, {3, 1, 1, 24, false}},
         {{0, {2}}}},
        {"a head that is not the earliest stands alone",
         {{1, 1, 1, 10, false}, {2, 1, 1, 3, false}},
         {{0, {}}}},
        {"a moved head stands alone", {{1, 1, 2, 10, false}, {2, 1, 1, 17, false}}, {{0, {}}}},
        {"an occurrence without its head does not show",
         {{2, 1, 1, 17, false}, {5, 0, 0, 1, false}},
         {{1, {}}}},
        {"two series keep apart",
         {{1, 1, 1, 10, true}, {8, 8, 1, 1, true}, {2, 1, 1, 17, false}, {9, 8, 1, 3, false}},
         {{0, {2}}, {1, {3}}}},
    };
    // Compares the rows in order, so a change in the sequence of heads or of the occurrences under
    // them fails too.
    for (const auto &c : cases)
        EXPECT_EQ(GroupLinkedEvents(c.Events), c.Want) << c.Name;
}

} // namespace
