/*
 * Pins the rules for the delete, clipboard and read commands as tables of plain inputs and
 * expected results, with no window or database. A delete is decided in layers: DeleteQuestion
 * looks at where the list stands, DeleteActionFor decides for one folder, and PlanDelete covers a
 * whole selection with its questions and one action per folder. For these tests editInputAt fills
 * in the place, and the test then sets the flags for what the user did. The remaining tests cover
 * grouping by folder, repeated presses and the enabled states of commands.
 */
#include "modules/mail/core/mail_edit_logic.h"

#include <gtest/gtest.h>

using namespace MailEdit;

namespace {

// Where the list stands when Delete or Cut runs.
enum class EditPlace { Folder, DeletedItems, Account, AllInboxes, ThreadedFolder };

// Account sets none of the four flags, so an account node is what is left when neither a folder
// nor all inboxes is selected. Deleted Items and a threaded folder count as a selected folder too,
// each with one more flag.
TDeleteInput editInputAt(EditPlace Place)
{
    TDeleteInput input;
    input.FolderSelected =
        Place == EditPlace::Folder || Place == EditPlace::DeletedItems || Place == EditPlace::ThreadedFolder;
    input.AllInboxes = Place == EditPlace::AllInboxes;
    input.ThreadMode = Place == EditPlace::ThreadedFolder;
    input.InDeletedItems = Place == EditPlace::DeletedItems;
    return input;
}

// In Deleted Items the ForGood question falls away for any one of Shift, an unattended run, a
// confirmed section or Cut. Whether the messages can be moved is no input here, so a plain folder
// raises no question; PlanDelete adds that part.
TEST(MailEditLogicTest, DeleteAsksWhatTheSituationNeedsAndNothingMore)
{
    const struct
    {
        const char *Name;
        EditPlace Place;
        bool Shift, Unattended, GroupConfirmed, Cut;
        TDeleteQuestion Question;
    } cases[] = {
        {"plain folder", EditPlace::Folder, false, false, false, false, TDeleteQuestion::None},
        {"deleted items", EditPlace::DeletedItems, false, false, false, false, TDeleteQuestion::ForGood},
        {"deleted items, unattended", EditPlace::DeletedItems, false, true, false, false,
         TDeleteQuestion::None},
        {"deleted items, section confirmed", EditPlace::DeletedItems, false, false, true, false,
         TDeleteQuestion::None},
        {"shift in a folder", EditPlace::Folder, true, false, false, false, TDeleteQuestion::None},
        {"shift in deleted items", EditPlace::DeletedItems, true, false, false, false, TDeleteQuestion::None},
        {"cut in deleted items", EditPlace::DeletedItems, false, false, false, true, TDeleteQuestion::None},
        {"account node", EditPlace::Account, false, false, false, false, TDeleteQuestion::WholeAccount},
        {"account node, section confirmed", EditPlace::Account, false, false, true, false,
         TDeleteQuestion::None},
        {"all inboxes", EditPlace::AllInboxes, false, false, false, false, TDeleteQuestion::None},
        {"threaded folder", EditPlace::ThreadedFolder, false, false, false, false, TDeleteQuestion::None},
    };
    for (const auto &c : cases) {
        TDeleteInput input = editInputAt(c.Place);
        input.Shift = c.Shift;
        input.Unattended = c.Unattended;
        input.GroupConfirmed = c.GroupConfirmed;
        input.Cut = c.Cut;
        EXPECT_EQ(DeleteQuestion(input), c.Question) << c.Name;
    }
}

// Cut is decided before Shift: with both set the messages still move, and where they can't move
// they are kept, not deleted. Without Cut, either Shift or a false CanMove leads to deletion for
// good, which is the only difference between the two account rows.
TEST(MailEditLogicTest, OnlyShiftOrDeletedItemsDeleteForGoodAndCutNever)
{
    using A = TDeleteAction;
    const struct
    {
        const char *Name;
        EditPlace Place;
        bool Shift, Cut;
        bool CanMove; // the folder is not its account's Deleted Items
        TDeleteAction Action;
    } cases[] = {
        {"folder", EditPlace::Folder, false, false, true, A::MoveToDeletedItems},
        {"folder, shift", EditPlace::Folder, true, false, true, A::DeleteForGood},
        {"deleted items", EditPlace::DeletedItems, false, false, false, A::DeleteForGood},
        // An account's list sends each folder's messages to its own account's Deleted Items.
        {"account node", EditPlace::Account, false, false, true, A::MoveToDeletedItems},
        {"account node, a message in deleted items", EditPlace::Account, false, false, false,
         A::DeleteForGood},
        {"all inboxes", EditPlace::AllInboxes, false, false, true, A::MoveToDeletedItems},
        {"all inboxes, shift", EditPlace::AllInboxes, true, false, true, A::DeleteForGood},
        {"cut", EditPlace::Folder, false, true, true, A::MoveToDeletedItems},
        {"cut, shift", EditPlace::Folder, true, true, true, A::MoveToDeletedItems},
        {"cut in deleted items", EditPlace::DeletedItems, false, true, false, A::Keep},
        {"cut in deleted items, shift", EditPlace::DeletedItems, true, true, false, A::Keep},
        {"cut on an account node", EditPlace::Account, true, true, true, A::MoveToDeletedItems},
    };
    for (const auto &c : cases) {
        TDeleteInput input = editInputAt(c.Place);
        input.Shift = c.Shift;
        input.Cut = c.Cut;
        EXPECT_EQ(DeleteActionFor(input, c.CanMove), c.Action) << c.Name;
    }
}

// A yes to the section covers Deleted Items itself, but not a folder that has no Deleted Items to
// move to: that deletion is asked about even after SectionYes. Shift and an unattended run skip
// this question as well.
TEST(MailEditLogicTest, NothingGoesForGoodWithoutAYesUnlessShiftSaidSo)
{
    using A = TDeleteAction;
    using Q = TDeleteQuestion;
    // What the user or the program said before the delete ran.
    enum class Said { Nothing, Shift, Unattended, SectionYes };
    const struct
    {
        const char *Name;
        EditPlace Place;
        Said Before;
        std::vector<bool> Movable; // per folder of the selection
        // In the order asked, without repeats: in Deleted Items both the place and the folder that
        // can't move call for ForGood, yet the plan holds it once. On an account node WholeAccount
        // goes before ForGood.
        std::vector<Q> Questions;
        // Matches Movable by position: {true, false} without Shift gives a move, then a deletion
        // for good.
        std::vector<A> Actions;
    } cases[] = {
        // clang-format off
        {"with deleted items", EditPlace::Folder, Said::Nothing, {true}, {}, {A::MoveToDeletedItems}},
        {"without deleted items", EditPlace::Folder, Said::Nothing, {false}, {Q::ForGood}, {A::DeleteForGood}},
        {"without, section", EditPlace::Folder, Said::SectionYes, {false}, {Q::ForGood}, {A::DeleteForGood}},
        {"without, shift", EditPlace::Folder, Said::Shift, {false}, {}, {A::DeleteForGood}},
        {"without, unattended", EditPlace::Folder, Said::Unattended, {false}, {}, {A::DeleteForGood}},
        {"in deleted items", EditPlace::DeletedItems, Said::Nothing, {false}, {Q::ForGood}, {A::DeleteForGood}},
        {"in deleted items, section", EditPlace::DeletedItems, Said::SectionYes, {false}, {}, {A::DeleteForGood}},
        {"thread into deleted items", EditPlace::ThreadedFolder, Said::Nothing, {true, false}, {Q::ForGood},
         {A::MoveToDeletedItems, A::DeleteForGood}},
        {"thread in its folder", EditPlace::ThreadedFolder, Said::Nothing, {true, true}, {},
         {A::MoveToDeletedItems, A::MoveToDeletedItems}},
        {"thread into deleted items, shift", EditPlace::ThreadedFolder, Said::Shift, {true, false}, {},
         {A::DeleteForGood, A::DeleteForGood}},
        {"all inboxes, one without", EditPlace::AllInboxes, Said::Nothing, {true, false}, {Q::ForGood},
         {A::MoveToDeletedItems, A::DeleteForGood}},
        {"account row into deleted items", EditPlace::Account, Said::Nothing, {true, false},
         {Q::WholeAccount, Q::ForGood}, {A::MoveToDeletedItems, A::DeleteForGood}},
        {"account row, its folders", EditPlace::Account, Said::Nothing, {true, true}, {Q::WholeAccount},
         {A::MoveToDeletedItems, A::MoveToDeletedItems}},
        // clang-format on
    };
    for (const auto &c : cases) {
        TDeleteInput input = editInputAt(c.Place);
        input.Shift = c.Before == Said::Shift;
        input.Unattended = c.Before == Said::Unattended;
        input.GroupConfirmed = c.Before == Said::SectionYes;
        const TDeletePlan plan = PlanDelete(input, c.Movable);
        EXPECT_EQ(plan.Questions, c.Questions) << c.Name;
        EXPECT_EQ(plan.Actions, c.Actions) << c.Name;
    }
}

// The two arguments run in parallel, message ids and their folders. Folders 30, 10, 30, 20, 10
// give the groups 30, 10, 20, ordered by first appearance and not by number, and the ids keep
// their given order inside a group.
TEST(MailEditLogicTest, GroupsKeepTheFirstMetOrderOfFolders)
{
    const std::vector<TFolderGroup> groups = GroupByFolder({1, 2, 3, 4, 5}, {30, 10, 30, 20, 10});
    ASSERT_EQ(groups.size(), 3u);
    EXPECT_EQ(groups[0].Folder, 30);
    EXPECT_EQ(groups[0].Ids, (std::vector<qint64>{1, 3}));
    EXPECT_EQ(groups[1].Folder, 10);
    EXPECT_EQ(groups[1].Ids, (std::vector<qint64>{2, 5}));
    EXPECT_EQ(groups[2].Folder, 20);
    EXPECT_EQ(groups[2].Ids, (std::vector<qint64>{4}));
    EXPECT_TRUE(GroupByFolder({}, {}).empty());
}

// The half second counts from the last accepted press: 10499 is 499 after 10000 and ignored, 10500
// is exactly 500 after it and accepted. Had 10499 moved the mark, 10500 would come 1 after it and
// be refused.
TEST(MailEditLogicTest, SecondPressWithinHalfASecondIsIgnored)
{
    const struct
    {
        qint64 Now;
        bool Accepted;
    } presses[] = {
        {10000, true},
        {10499, false},
        {10500, true},
        {10999, false},
        {11000, true},
        // A clock that went back is no double press.
        {9000, true},
    };
    // Starting at zero puts the first press 10000 after the mark. AcceptDeletePress updates this
    // value itself, so the rows depend on their order.
    qint64 last = 0;
    for (const auto &p : presses)
        EXPECT_EQ(AcceptDeletePress(last, p.Now), p.Accepted) << p.Now;
    // The ignored presses did not move the mark: 11000 was accepted, then 9000.
    EXPECT_EQ(last, 9000);
}

TEST(MailEditLogicTest, CopyAndCutNeedBodiesOutsideTemplates)
{
    const struct
    {
        const char *Name;
        // Filled by position: list focused, number selected, templates, body present, then a
        // selection in the preview, a selection in an edit, and whether that edit can be changed.
        TCopyState State;
        // Other needs only a focused list with a selection, so it stays on for templates and for
        // messages without a body, where Copy and Cut are off. Outside the list, a preview
        // selection allows Copy alone.
        bool Copy, Cut, Other;
    } cases[] = {
        {"list with a loaded message", {true, 1, false, true, false, false, false}, true, true, true},
        {"list, nothing selected", {true, 0, false, true, false, false, false}, false, false, false},
        {"templates", {true, 2, true, true, false, false, false}, false, false, true},
        {"no body here", {true, 2, false, false, false, false, false}, false, false, true},
        {"list not focused", {false, 2, false, true, false, false, false}, false, false, false},
        {"preview with a selection", {false, 0, false, false, true, false, false}, true, false, false},
        {"edit with a selection", {false, 0, false, false, false, true, true}, true, true, false},
        {"read-only edit with a selection", {false, 0, false, false, false, true, false}, true, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(CopyEnabled(TCopyCommand::Copy, c.State), c.Copy) << c.Name;
        EXPECT_EQ(CopyEnabled(TCopyCommand::Cut, c.State), c.Cut) << c.Name;
        EXPECT_EQ(CopyEnabled(TCopyCommand::Other, c.State), c.Other) << c.Name;
    }
}

TEST(MailEditLogicTest, DeletePasteSelectAllAndReadToggleStates)
{
    const struct
    {
        const char *Name;
        // By position: list focused, tree focused, messages selected, an edit that takes the
        // delete itself, and a section row. Selected messages count with the focus in the list or
        // the tree, a section row only with the focus in the list.
        TDeleteState State;
        bool Enabled;
    } deletes[] = {
        {"list with messages", {true, false, 2, false, false}, true},
        {"tree with the list's selection", {false, true, 1, false, false}, true},
        {"focused section row", {true, false, 0, false, true}, true},
        {"section row, list not focused", {false, true, 0, false, true}, false},
        {"an edit that deletes", {false, false, 0, true, false}, true},
        {"nothing", {true, false, 0, false, false}, false},
    };
    for (const auto &c : deletes)
        EXPECT_EQ(DeleteEnabled(c.State), c.Enabled) << c.Name;

    // The first two arguments are needed together; the third is enough alone.
    EXPECT_TRUE(PasteEnabled(true, true, false));
    EXPECT_FALSE(PasteEnabled(false, true, false));
    EXPECT_FALSE(PasteEnabled(true, false, false));
    EXPECT_TRUE(PasteEnabled(false, false, true));
    EXPECT_TRUE(SelectAllEnabled(false, true, false));
    EXPECT_FALSE(SelectAllEnabled(false, false, false));

    // The second argument picks the direction; with the first or the third false no toggle is
    // shown.
    EXPECT_EQ(VisibleReadToggle(true, true, true), TReadToggle::MarkRead);
    EXPECT_EQ(VisibleReadToggle(true, false, true), TReadToggle::MarkUnread);
    EXPECT_EQ(VisibleReadToggle(true, true, false), TReadToggle::None);
    EXPECT_EQ(VisibleReadToggle(false, true, true), TReadToggle::None);
}

} // namespace
