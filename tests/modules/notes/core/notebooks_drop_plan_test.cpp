// Drags over the notebooks pane: where in a row they land, which rows take pane rows or notes, and
// the pane's keys and move tags.

#include "modules/notes/core/notebooks_drop_plan.h"

#include "items/core/item_types.h"
#include "items/modules/item_containers.h"

#include <gtest/gtest.h>

namespace NotebooksPane {
namespace {

TEST(NotebooksDropPlanTest, TheEdgesOfARowDropAboveAndBelowAndTheMiddleOnIt)
{
    struct Case
    {
        int Y, Top, Height;
        TDropPos Pos;
    };
    // A row of height 20 has edges of 4 pixels: offsets 0 to 3 are above, 4 to 15 on, and 16 to 19
    // below. Y and Top share one coordinate system, so 103 in a row starting at 100 is offset 3.
    const Case cases[] = {
        {100, 100, 20, TDropPos::Above},
        {103, 100, 20, TDropPos::Above},
        {104, 100, 20, TDropPos::On},
        {115, 100, 20, TDropPos::On},
        {116, 100, 20, TDropPos::Below},
        {119, 100, 20, TDropPos::Below},
        // Small rows keep 2 pixels at each edge, tall ones at most 12.
        {1, 0, 6, TDropPos::Above},
        {2, 0, 6, TDropPos::On},
        {4, 0, 6, TDropPos::Below},
        {11, 0, 100, TDropPos::Above},
        {12, 0, 100, TDropPos::On},
        {87, 0, 100, TDropPos::On},
        {88, 0, 100, TDropPos::Below},
    };
    for (const Case &c : cases)
        EXPECT_EQ(DropPosInRow(c.Y, c.Top, c.Height), c.Pos) << c.Y << " in " << c.Top << "+" << c.Height;
}

TEST(NotebooksDropPlanTest, PaneRowsAndNotesLandOnlyWhereTheyMay)
{
    TTreeInfo writable(nullptr, itNoteTree);
    writable.SetidAccount(1);
    TTreeInfo locked(nullptr, itNoteTree);
    locked.SetidAccount(1);
    // The subscription flag alone makes this notebook read-only; the account is the same as for
    // the writable one. The two assertions below secure that difference before the drop cases rely
    // on it.
    locked.SetIsSubscription(true);
    ASSERT_TRUE(locked.ReadOnly());
    ASSERT_FALSE(writable.ReadOnly());
    TAccount *noAccount = nullptr;
    // The account pointer is null, so the plan has to be made from the kind of row and not from
    // the account behind it.
    const TNotebooksRow accountRow{TRowKind::Account, noAccount, nullptr, true};
    const TNotebooksRow writableRow{TRowKind::Notebook, nullptr, &writable, false};
    const TNotebooksRow lockedRow{TRowKind::Notebook, nullptr, &locked, false};
    const TNotebooksRow addRow{};
    // The dragged key matches neither target notebook, so no case is a row dropped on itself.
    const QList<TRowKey> notebookDragged{{TRowKind::Notebook, 999}};

    struct Case
    {
        TDragSource Source;
        const TNotebooksRow *Target;
        TDropPos Pos;
        bool Accept;
        bool ShowPosition;
    };
    // A refused pane drag still shows its position, even with no row under the mouse, whereas a
    // note drag shows none even when it is accepted. Accept and ShowPosition are therefore checked
    // separately.
    const Case cases[] = {
        // A notebook lands on an account or beside another notebook, never on one nor on the add row.
        {TDragSource::PaneRows, &accountRow, TDropPos::On, true, true},
        {TDragSource::PaneRows, &writableRow, TDropPos::Above, true, true},
        {TDragSource::PaneRows, &writableRow, TDropPos::On, false, true},
        {TDragSource::PaneRows, &addRow, TDropPos::Above, false, true},
        {TDragSource::PaneRows, nullptr, TDropPos::Below, false, true},
        // Notes land on a writable notebook only, and show no position.
        {TDragSource::NoteTree, &writableRow, TDropPos::Above, true, false},
        {TDragSource::NoteTree, &lockedRow, TDropPos::On, false, false},
        {TDragSource::NoteTree, &accountRow, TDropPos::On, false, false},
        {TDragSource::NoteTree, &addRow, TDropPos::On, false, false},
        {TDragSource::Other, &writableRow, TDropPos::On, false, false},
    };
    for (const Case &c : cases)
        for (bool ctrl : {false, true}) {
            // Ctrl has no influence on whether the drop is accepted. Copy repeats the key even in
            // a refused plan, so a caller has to look at Accept first.
            const TDropPlan plan = PlanDrop(c.Source, notebookDragged, c.Target, c.Pos, ctrl);
            EXPECT_EQ(plan.Accept, c.Accept) << int(c.Source) << " " << int(c.Pos);
            EXPECT_EQ(plan.ShowPosition, c.ShowPosition);
            EXPECT_EQ(plan.Copy, ctrl);
        }
}

TEST(NotebooksDropPlanTest, DelDeletesUnlessEditingOrAnotherShortCut)
{
    // The last argument tells whether a name is being edited, when Del belongs to the editor.
    // Shift and the keypad flag leave Del a delete key, while Ctrl makes it another shortcut.
    EXPECT_TRUE(DeleteKey(Qt::Key_Delete, Qt::NoModifier, false));
    EXPECT_TRUE(DeleteKey(Qt::Key_Delete, Qt::ShiftModifier, false));
    EXPECT_TRUE(DeleteKey(Qt::Key_Delete, Qt::KeypadModifier, false));
    EXPECT_FALSE(DeleteKey(Qt::Key_Delete, Qt::NoModifier, true));
    EXPECT_FALSE(DeleteKey(Qt::Key_Delete, Qt::ControlModifier, false));
    EXPECT_FALSE(DeleteKey(Qt::Key_Backspace, Qt::NoModifier, false));
    EXPECT_EQ(MoveStepOfTag(MoveUpTag), -1);
    EXPECT_EQ(MoveStepOfTag(MoveDownTag), 1);
    // A tag that is neither of the two move tags gives step 0, which moves nothing.
    EXPECT_EQ(MoveStepOfTag(0), 0);
}

} // namespace
} // namespace NotebooksPane
