// The to-do tree with a cell's editor open, in the light and the dark look: the editor covers its
// cell, has the keyboard and holds the cell's value.

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/widgets/window_look.h"
#include "ui/common/date_time_frame.h"
#include "ui/common/inplace_editors.h"

#include <QDateEdit>
#include <QImage>
#include <QLineEdit>
#include <QTimer>

namespace {

// Photographs the to-do window twice per look, once with the due editor open and once with the
// title editor open, after checking that the due editor lies on its cell and holds the focus. The
// bool parameter picks the look and adds "_dark" to the picture names. The look belongs to the
// whole program, so TearDown puts the light one back before the base class cleans up.
class ToDosEditScreenshotTest : public ToDosWindowTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        ApplyProgramLook(false);
        ToDosWindowTest::TearDown();
    }
};

TEST_P(ToDosEditScreenshotTest, TheTreeWithAnEditorOpen)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const qint64 home = makeList(QStringLiteral("Home"));
    const TDateTime day = 46010;
    const qint64 trip = storeToDo(home, QStringLiteral("plan the trip"), -1, 0, [day](TToDo &T) {
        T.SetPriority(2);
        T.SetEndTime(day + 1);
    });
    storeToDo(home, QStringLiteral("book the hotel"), -1, trip);
    const qint64 fence = storeToDo(home, QStringLiteral("paint the fence"), -1, 0, [day](TToDo &T) {
        // The fraction of a day is the time: 0.375 is 9:00, and 2.75 is 18:00 two days later. The
        // due editor is therefore expected to show day + 2.
        T.SetStartTime(day + 0.375);
        T.SetEndTime(day + 2.75);
    });
    storeToDo(home, QStringLiteral("water plants"), 100);
    ASSERT_NO_FATAL_FAILURE(open(home));

    const int dueColumn = form->ColumnOfField(305);
    ASSERT_GE(dueColumn, 0);
    ASSERT_FALSE(form->ToDosVT->isColumnHidden(dueColumn));
    ASSERT_NO_FATAL_FAILURE(selectRows({fence}));
    const QModelIndex due = form->ToDosModel->indexOf(rowOf(fence), dueColumn);
    // NoUpdate moves the current cell without touching the row selection made just before.
    form->ToDosVT->selectionModel()->setCurrentIndex(due, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(form->ToDosVT->EditNode(due));
    auto *editor = dynamic_cast<TVTDateTimeEdit *>(form->ToDosVT->EditLink());
    ASSERT_NE(editor, nullptr);
    ASSERT_NE(editor->Frame(), nullptr);
    // The position and focus checks below mean something only once the frame is on screen.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return editor->Frame()->isVisible(); }));
    EXPECT_EQ(editor->Frame()->DateDTP->date(), qrvl::DateTimeToQDateTime(day + 2).date());
    // Over its own cell, in its row.
    const QRect cell = form->ToDosVT->visualRect(due);
    const QRect shown = editor->Frame()->geometry();
    EXPECT_TRUE(shown.intersects(cell)) << "the editor sits on its cell";
    // A few pixels are left for the editor's frame to stand out over the cell; a neighbouring row
    // would be further off.
    EXPECT_LE(std::abs(shown.top() - cell.top()), 3);
    EXPECT_TRUE(editor->Frame()->isAncestorOf(QApplication::focusWidget())) << "the editor has the keyboard";

    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_edit_due_editor") +
                                             (dark ? QStringLiteral("_dark") : QString()));
    // The editor is closed without ending the edit, so the next one opens on a tree that is not
    // editing.
    form->ToDosVT->CancelEditNode();

    // The title editor over a title, with the text to type over.
    ASSERT_NO_FATAL_FAILURE(selectRows({trip}));
    const QModelIndex title = form->ToDosModel->indexOf(rowOf(trip), form->ColumnOfField(306));
    form->ToDosVT->selectionModel()->setCurrentIndex(title, QItemSelectionModel::NoUpdate);
    ASSERT_TRUE(form->ToDosVT->EditNode(title));
    ASSERT_TRUE(form->ToDosVT->IsEditing());
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_edit_title_editor") +
                                             (dark ? QStringLiteral("_dark") : QString()));
    form->ToDosVT->CancelEditNode();
}

INSTANTIATE_TEST_SUITE_P(Looks, ToDosEditScreenshotTest, ::testing::Values(false, true));

} // namespace
