/*
 * Renders the grouped calendar table on a real window and saves two pictures of it, once per look.
 * The settings, categories and rows are stored before the window opens, then the columns are fixed
 * and the view is rebuilt. The section order and expansion are checked before the first picture,
 * so a wrong grouping shows up as a failed expectation and not just as a changed image. A search
 * without hits then empties the same table for the second picture.
 */
#include "tests/modules/calendar/tasks_table_paint_fixture.h"

#include "tests/common/screenshot.h"

#include "app/widgets/window_look.h"
#include "app/widgets/tree_model.h"
#include "items/views/task_view.h"
#include "items/views/view.h"
#include "modules/calendar/core/table_sections.h"
#include "ui/common/search_edit.h"

#include <QApplication>

namespace calendartest {
namespace {

class TableScreenshotTest : public TablePaintWindowTest, public ::testing::WithParamInterface<bool>
{
protected:
    // Walks the model's nodes and returns the first item row with this title. Nodes of other kinds
    // are passed over even if they carry a task; without a match the index is invalid.
    QModelIndex rowIndexOf(const QString &Title) const
    {
        for (const TTreeNode *node : form->TasksModel->allNodes())
            if (const TBaseTask *task = form->NodeTask(node);
                node->kind == rkItem && task && task->Title() == Title)
                return form->TasksModel->indexOf(node);
        return {};
    }

    void TearDown() override
    {
        // The look is put back to light after the base teardown, so a dark run does not carry over
        // into the next test.
        TablePaintWindowTest::TearDown();
        ApplyProgramLook(false);
    }
};

TEST_P(TableScreenshotTest, GroupedRowsAndASearchThatFindsNothing)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::Tasks.InGroups = true;
    colourRowsByCategory();
    // The setting is a bit mask with one bit per section kind, so only the later section starts
    // collapsed.
    Settings::Tasks.CollapsedSections = 1 << CalendarView::tskLater;
    // The categories come first because the rows below refer to them by the returned ids.
    const qint32 work = storeCategory(QStringLiteral("Work"), ColorFromRGB(0x2E, 0x5C, 0x8A));
    const qint32 home = storeCategory(QStringLiteral("Home"), ColorFromRGB(0xFF, 0xE8, 0x9C));
    const Row rows[] = {
        {"Review the budget", -1, 14, work, 2, -1, "finance"},
        {"Team meeting", 0, 9, 0, 0, 20, "work, weekly"},
        {"Dentist", 0, 15, home, -1, -1, "", 30},
        {"Call the plumber", 1, 8, 0, 3, -1, "home"},
        {"Pay the rent", -3, 10, home, 0, 100, "finance"},
        {"Book the flights", 70, 12, 0, 0, -1, ""},
        {"Summer holiday", 80, 9, home, 0, -1, "travel"},
    };
    for (const Row &r : rows)
        storeRow(r);
    openTable(1100, 520);
    TFieldList &fields = form->View().Fields();
    const struct
    {
        qint32 Field;
        int Width;
    } columns[] = {{201, 28},  {202, 28},  {206, 190}, {204, 170}, {207, 90},
                   {203, 100}, {216, 130}, {217, 28},  {218, 170}};
    // Every column is hidden first, so only the nine listed below appear. Their widths add up to
    // 934, which fits the window's 1100.
    for (int i = 0; i < fields.Count(); ++i)
        fields.Get(i)->SetVisible(false);
    for (const auto &c : columns) {
        TField *field = fields.Get(fields.IndexOfField(c.Field));
        field->SetVisible(true);
        field->SetWidth(c.Width);
    }
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    form->RebuildView(true, true, QString(), false);
    waitIdle();
    // All seven rows count as shown, including the two inside the collapsed section.
    ASSERT_EQ(form->ShownItemCount(false), int(std::size(rows)));

    // Overdue, today, tomorrow, later (collapsed) and completed.
    QList<int> kinds;
    const TTreeNode *root = form->TasksModel->root();
    for (int i = 0; i < root->childCount(); ++i) {
        const int kind = CalendarView::SectionKindOfRow(root->child(i)->kind);
        // Top-level nodes that are not section headings are left out of the comparison.
        if (kind == CalendarView::tskNone)
            continue;
        kinds << kind;
        EXPECT_EQ(form->TasksVT->isExpanded(form->TasksModel->indexOf(root->child(i))),
                  kind != CalendarView::tskLater)
            << kind;
    }
    EXPECT_EQ(kinds, (QList<int>{CalendarView::tskOverdue, CalendarView::tskToday, CalendarView::tskTomorrow,
                                 CalendarView::tskLater, CalendarView::tskCompleted}));
    // One row chosen in the focused grid.
    form->TasksVT->setFocus();
    form->TasksVT->selectionModel()->setCurrentIndex(rowIndexOf(QStringLiteral("Call the plumber")),
                                                     QItemSelectionModel::ClearAndSelect |
                                                         QItemSelectionModel::Rows);
    const QString suffix = dark ? QStringLiteral("_dark") : QString();
    form->TasksVT->viewport()->repaint();
    qrvltest::saveScreenshot(form.get(), QStringLiteral("calendar_table_grouped") + suffix);

    form->FindCB->setText(QStringLiteral("zebra crossing"));
    waitIdle();
    // Stops here if the rows never go away, so no picture of an unfiltered table is saved under
    // the second name.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ShownItemCount(false) == 0; }));
    form->TasksVT->viewport()->repaint();
    qrvltest::saveScreenshot(form.get(), QStringLiteral("calendar_table_nothing_found") + suffix);
}

INSTANTIATE_TEST_SUITE_P(Looks, TableScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
