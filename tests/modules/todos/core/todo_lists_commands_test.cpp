// The lists pane's command decisions as tables: which menu a click opens, where a drag points in a
// row, what a drop would do, the keys, the colour entries, the move entries and the list focused
// after a delete.

#include "modules/todos/core/todo_lists_commands.h"

#include "tests/items/fresh_database.h"

#include "items/core/accounts.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo_lists.h"

#include <gtest/gtest.h>

// Inside the pane's namespace: the test files share one translation unit in the unity build.
namespace ToDoListsPane {
namespace {

TEST(ToDoListsCommandsTest, AClickOpensTheMenuOfTheRowItIsOn)
{
    // The menu depends on the row's kind alone here, so the account and list pointers can stay
    // null and no database is needed.
    const TListsRow add{TRowKind::AddRow, nullptr, nullptr, false};
    const TListsRow list{TRowKind::List, nullptr, nullptr, false};
    const TListsRow account{TRowKind::Account, nullptr, nullptr, true};
    // The add row opens its menu with either button, the other rows only with the right one. A
    // null row is a click beside the rows: it still gets the list menu on a right click.
    const struct
    {
        const TListsRow *Row;
        bool Right;
        TListsMenu Menu;
    } cases[] = {
        {&add, false, TListsMenu::AddNewList}, {&add, true, TListsMenu::AddNewList},
        {&list, false, TListsMenu::None},      {&list, true, TListsMenu::List},
        {&account, false, TListsMenu::None},   {&account, true, TListsMenu::List},
        {nullptr, false, TListsMenu::None},    {nullptr, true, TListsMenu::List},
    };
    for (const auto &c : cases) {
        // The trace shows -1 where there is no row, as a null row has no kind to print.
        SCOPED_TRACE(testing::Message() << (c.Row ? int(c.Row->Kind) : -1) << " right " << c.Right);
        EXPECT_EQ(ListsMenuFor(c.Row, c.Right), c.Menu);
    }
}

TEST(ToDoListsCommandsTest, TheEdgesOfARowPointAboveAndBelowIt)
{
    // Above holds while Y - Top is less than the edge, Below starts at Height - edge. With 20
    // pixels and edges of 4, offsets 0 to 3 are above, 4 to 15 on, and 16 to 19 below. In the row
    // of 100 the limit of 12 puts the lower border at 88.
    const struct
    {
        int Y, Top, Height;
        TDropPos Pos;
    } cases[] = {
        // 20 pixels: edges of 4.
        {100, 100, 20, TDropPos::Above},
        {103, 100, 20, TDropPos::Above},
        {104, 100, 20, TDropPos::On},
        {115, 100, 20, TDropPos::On},
        {116, 100, 20, TDropPos::Below},
        {119, 100, 20, TDropPos::Below},
        // A low row keeps 2 pixels, a tall one no more than 12.
        {1, 0, 6, TDropPos::Above},
        {2, 0, 6, TDropPos::On},
        {4, 0, 6, TDropPos::Below},
        {11, 0, 100, TDropPos::Above},
        {12, 0, 100, TDropPos::On},
        {87, 0, 100, TDropPos::On},
        {88, 0, 100, TDropPos::Below},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Y << " in " << c.Top << "+" << c.Height);
        EXPECT_EQ(DropPosInRow(c.Y, c.Top, c.Height), c.Pos);
    }
}

TEST(ToDoListsCommandsTest, OnlyTheDeleteKeyWithoutCtrlOrAltDeletes)
{
    // Shift and the keypad flag do not matter, so Delete on the numeric pad works too. While a
    // name is being edited the key must not delete the list, since there it belongs to the text.
    const struct
    {
        int Key;
        Qt::KeyboardModifiers Modifiers;
        bool Editing;
        TListsKey Command;
    } cases[] = {
        {Qt::Key_Delete, Qt::NoModifier, false, TListsKey::Delete},
        {Qt::Key_Delete, Qt::ShiftModifier, false, TListsKey::Delete},
        {Qt::Key_Delete, Qt::KeypadModifier, false, TListsKey::Delete},
        {Qt::Key_Delete, Qt::ControlModifier, false, TListsKey::None},
        {Qt::Key_Delete, Qt::AltModifier, false, TListsKey::None},
        {Qt::Key_Delete, Qt::NoModifier, true, TListsKey::None},
        {Qt::Key_Backspace, Qt::NoModifier, false, TListsKey::None},
        {Qt::Key_F2, Qt::NoModifier, false, TListsKey::None},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Key << " mods " << int(c.Modifiers) << " editing " << c.Editing);
        EXPECT_EQ(ListsKeyCommand(c.Key, c.Modifiers, c.Editing), c.Command);
    }
}

TEST(ToDoListsCommandsTest, ColourAndMoveEntriesCarryTheirMeaningInTheirTags)
{
    // Tag -1 asks for a colour in the dialog; every other tag is the colour itself. That includes
    // 0, which is a real colour and not a missing one, and NoColor, which therefore must stay
    // different from -1 as a 64-bit tag.
    const struct
    {
        qint64 Tag;
        bool Ask;
        qint32 Color;
    } colours[] = {{-1, true, 0}, {0x0000FF, false, 0x0000FF}, {0, false, 0}, {NoColor, false, NoColor}};
    for (const auto &c : colours) {
        SCOPED_TRACE(c.Tag);
        const TListColorChoice choice = ListColorChoice(c.Tag);
        EXPECT_EQ(choice.AskDialog, c.Ask);
        // A colour means something only when the tag names one; with the dialog it is still to be
        // chosen.
        if (!c.Ask) {
            EXPECT_EQ(choice.Color, c.Color);
        }
    }
    // The move entries become a step in row order, so up is negative.
    EXPECT_EQ(ListMoveStep(ListMoveUpTag), -1);
    EXPECT_EQ(ListMoveStep(ListMoveDownTag), 1);
    EXPECT_TRUE(AddAccountEntryShown(true));
    EXPECT_FALSE(AddAccountEntryShown(false));
}

// Adds stored lists and accounts to the fresh database, because drop plans and the focus after a
// delete compare rows by account and list id and not just by kind.
class ToDoListsCommandsDbTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        // Both lists work on the fresh database, so the base set-up has to come first.
        lists = std::make_unique<TToDoListInfoList>(fresh.get());
        accounts = std::make_unique<TAccountList>(fresh.get(), itToDo);
        // Account 7 is stored and the accounts are then loaded again. The pointer is not kept past
        // Load; tests look accounts up by id through accountRow. Account 1 is not added here, but
        // the tests look it up in the same way.
        TAccount *a = accounts->AddNew();
        a->SetidAccount(7);
        a->SetName(QStringLiteral("Work"));
        a->Store(false);
        accounts->Load();
    }
    void TearDown() override
    {
        // Both objects were built on the fresh database and have to be gone before the base class
        // tears it down.
        accounts.reset();
        lists.reset();
        FreshDatabaseTest::TearDown();
    }
    // Stores the list at once, so that the tests can identify it by idTree() afterwards. The
    // read-only flag is set before storing and so is part of what is stored.
    TTreeInfo *list(const QString &Name, qint32 idAccount, bool ReadOnly = false)
    {
        TTreeInfo *l = lists->AddNew();
        l->SetName(Name);
        l->SetidAccount(idAccount);
        l->SetStatusReadOnly(ReadOnly);
        l->Store(false);
        return l;
    }
    TAccount *accountRow(qint32 ID) const { return accounts->FindAccount(ID); }

    std::unique_ptr<TToDoListInfoList> lists;
    std::unique_ptr<TAccountList> accounts;
};

TEST_F(ToDoListsCommandsDbTest, ADropPlanFollowsWhereTheDragComesFromAndWhatItLandsOn)
{
    TTreeInfo *home = list(QStringLiteral("Home"), 1);
    TTreeInfo *shop = list(QStringLiteral("Shop"), 1);
    // Read-only and in the other account: it serves as the list that must refuse to-dos.
    TTreeInfo *locked = list(QStringLiteral("Locked"), 7, true);
    const TListsRow homeRow{TRowKind::List, accountRow(1), home, false};
    const TListsRow shopRow{TRowKind::List, accountRow(1), shop, false};
    const TListsRow lockedRow{TRowKind::List, accountRow(7), locked, false};
    const TListsRow localRow{TRowKind::Account, accountRow(1), nullptr, true};
    const TListsRow workRow{TRowKind::Account, accountRow(7), nullptr, true};
    const TListsRow addRow{TRowKind::AddRow, nullptr, nullptr, false};
    // What is dragged is passed as row keys, while the target is a row. A list on itself is thus
    // recognised by its key, not by comparing pointers.
    const QList<TRowKey> dragHome{homeRow.Key()};
    const QList<TRowKey> dragLocal{localRow.Key()};

    // A dragged list lands beside another list or on an account, never on a list or beside itself.
    // A dragged account lands only beside another account. To-dos land only on a list that is not
    // read-only, and since they have no place between lists, the position given is turned into On:
    // Above the Shop row becomes On. Ctrl makes an accepted drop a copy.
    const struct
    {
        const char *Name;
        TListsDragSource Source;
        QList<TRowKey> Dragged;
        const TListsRow *Target;
        TDropPos Pos;
        bool Ctrl;
        // ShowPosition depends on the source, not on acceptance: rows of the pane show it even
        // where the drop is refused, to-dos and other sources never do.
        bool Accept, Copy, ShowPosition;
        TDropPos Landing;
    } cases[] = {
        {"list above a list", TListsDragSource::PaneRows, dragHome, &shopRow, TDropPos::Above, false, true,
         false, true, TDropPos::Above},
        {"list below a list, Ctrl", TListsDragSource::PaneRows, dragHome, &shopRow, TDropPos::Below, true,
         true, true, true, TDropPos::Below},
        {"list on a list", TListsDragSource::PaneRows, dragHome, &shopRow, TDropPos::On, false, false, false,
         true, TDropPos::On},
        {"list on another account", TListsDragSource::PaneRows, dragHome, &workRow, TDropPos::On, true, true,
         true, true, TDropPos::On},
        {"list on itself", TListsDragSource::PaneRows, dragHome, &homeRow, TDropPos::Above, false, false,
         false, true, TDropPos::Above},
        {"account below an account", TListsDragSource::PaneRows, dragLocal, &workRow, TDropPos::Below, false,
         true, false, true, TDropPos::Below},
        {"account on an account", TListsDragSource::PaneRows, dragLocal, &workRow, TDropPos::On, false, false,
         false, true, TDropPos::On},
        {"account beside a list", TListsDragSource::PaneRows, dragLocal, &lockedRow, TDropPos::Above, false,
         false, false, true, TDropPos::Above},
        {"rows over the add row", TListsDragSource::PaneRows, dragHome, &addRow, TDropPos::Above, false,
         false, false, true, TDropPos::Above},
        {"rows over empty space", TListsDragSource::PaneRows, dragHome, nullptr, TDropPos::Below, false,
         false, false, true, TDropPos::Below},
        {"to-dos on a list",
         TListsDragSource::ToDoTree,
         {},
         &shopRow,
         TDropPos::Above,
         false,
         true,
         false,
         false,
         TDropPos::On},
        {"to-dos on a list, Ctrl",
         TListsDragSource::ToDoTree,
         {},
         &shopRow,
         TDropPos::Below,
         true,
         true,
         true,
         false,
         TDropPos::On},
        {"to-dos on a read-only list",
         TListsDragSource::ToDoTree,
         {},
         &lockedRow,
         TDropPos::On,
         false,
         false,
         false,
         false,
         TDropPos::On},
        {"to-dos on an account",
         TListsDragSource::ToDoTree,
         {},
         &workRow,
         TDropPos::On,
         false,
         false,
         false,
         false,
         TDropPos::On},
        {"to-dos on the add row",
         TListsDragSource::ToDoTree,
         {},
         &addRow,
         TDropPos::On,
         false,
         false,
         false,
         false,
         TDropPos::On},
        {"something else",
         TListsDragSource::Other,
         {},
         &shopRow,
         TDropPos::On,
         false,
         false,
         false,
         false,
         TDropPos::On},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const TListsDropPlan plan = PlanListsDrop(c.Source, c.Dragged, c.Target, c.Pos, c.Ctrl);
        EXPECT_EQ(plan.Accept, c.Accept);
        // Copy is compared only for accepted drops, as a refused one neither moves nor copies
        // anything.
        if (c.Accept) {
            EXPECT_EQ(plan.Copy, c.Copy);
        }
        EXPECT_EQ(plan.ShowPosition, c.ShowPosition);
        // The position is checked for refused drops too: pane rows keep the one given, so that it
        // can still be shown.
        EXPECT_EQ(plan.Pos, c.Landing);
    }
}

TEST_F(ToDoListsCommandsDbTest, AfterADeleteTheNearestRemainingListTakesTheFocus)
{
    // A and B belong to account 1, C to account 7, which puts an account row between B and C that
    // the search has to step over.
    TTreeInfo *a = list(QStringLiteral("A"), 1);
    TTreeInfo *b = list(QStringLiteral("B"), 1);
    TTreeInfo *c = list(QStringLiteral("C"), 7);
    // Row indexes: 0 account 1, 1 A, 2 B, 3 account 7, 4 C, 5 the add row. Focused counts in
    // these, account rows included.
    TListsFill fill;
    fill.Rows = {
        {TRowKind::Account, accountRow(1), nullptr, true}, {TRowKind::List, accountRow(1), a, false},
        {TRowKind::List, accountRow(1), b, false},         {TRowKind::Account, accountRow(7), nullptr, true},
        {TRowKind::List, accountRow(7), c, false},         {TRowKind::AddRow, nullptr, nullptr, false}};
    // Builds the selection being deleted from list ids, with the same kind of key that the rows
    // yield.
    const auto chosen = [](QList<TTreeInfo *> Lists) {
        TListsSelection s;
        for (TTreeInfo *l : Lists)
            s.Rows << TRowKey{TRowKind::List, l->idTree()};
        return s;
    };
    // The search goes down from the focused row first, then up, passing over account rows, the add
    // row and the lists being deleted. Deleting B at row 2 gives C at row 4, although A is nearer.
    // Deleting C at row 4 finds only the add row below, so it goes up past row 3 to B. The result
    // is 0 when no list remains.
    const struct
    {
        const char *Name;
        int Focused;
        QList<TTreeInfo *> Deleted;
        qint64 Next;
    } cases[] = {
        {"the first list: the one below", 1, {a}, b->idTree()},
        {"a list whose account ends: the next account's", 2, {b}, c->idTree()},
        {"the last list: the one above", 4, {c}, b->idTree()},
        {"two together", 1, {a, b}, c->idTree()},
        {"all of them", 1, {a, b, c}, 0},
        {"nothing focused: from the top", -1, {a}, b->idTree()},
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.Name);
        // Only the focus and the selection vary. The rows stay the same, with the deleted lists
        // still among them, so the function has to skip those by key.
        fill.Focused = k.Focused;
        EXPECT_EQ(ListToFocusAfterDelete(fill, chosen(k.Deleted)), k.Next);
    }
}

} // namespace
} // namespace ToDoListsPane
