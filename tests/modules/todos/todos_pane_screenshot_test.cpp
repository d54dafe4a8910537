// The side bar's to-do pane alone, in the light and the dark look: rows with periods, open
// completions, priorities, tags, categories (as a box and as the row's colour), a follow-up, a
// parent with its count badges, a wrapped title, date sections, and a search with and without
// hits.

#include "tests/modules/todos/todos_pane_fixture.h"

#include "tests/common/screenshot.h"

#include "app/widgets/window_look.h"
#include "modules/todos/todo_pane_delegate.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QDateTime>
#include <QImage>

namespace {

class ToDosPaneScreenshotTest : public ToDosPaneTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        // The side bar's date mode outlives the pane.
        if (pane)
            pane->View().SetDateMode(ToDos::dmNone);
        ApplyProgramLook(false);
        Settings::ToDos.DisplCat = 1;
        Settings::Tasks.ToDosDateMode = 0;
        ToDosPaneTest::TearDown();
    }
    QString shotName(const QString &Name) const
    {
        return QStringLiteral("todos_pane_") + Name + (GetParam() ? QStringLiteral("_dark") : QString());
    }
};

TEST_P(ToDosPaneScreenshotTest, VariedRowsSectionsAndASearch)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::ToDos.SubShowDateTime = true;
    Settings::ToDos.DisplCat = 1;
    Settings::ToDos.ShowSubCount = true;
    Settings::Tasks.ToDosDateMode = 0;
    const TDateTime today = std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
    const qint64 home = makeList(QStringLiteral("Home"));
    const qint32 green = storeCategory(QStringLiteral("Garden"), 0x50B000);
    const qint32 blue = storeCategory(QStringLiteral("Family"), 0xC06020);

    const qint64 trip = storeToDo(home, QStringLiteral("Plan the trip"), 40, 0, [&](TToDo &T) {
        T.SetPriority(2);
        T.SetStartTime(today + 1 + 0.375);
        T.SetEndTime(today + 3);
    });
    storeToDo(home, QStringLiteral("book the hotel"), 100, trip);
    storeToDo(home, QStringLiteral("rent a car"), -1, trip);
    storeToDo(home, QStringLiteral("pack the bags"), -1, trip);
    storeToDo(home, QStringLiteral("Water the plants"), -1, 0, [&](TToDo &T) {
        T.SetTags(QStringLiteral("garden,weekly"));
        T.Category().SetidCategory(green);
    });
    storeToDo(home, QStringLiteral("Answer <a href=\"https://example.org\">Ann's mail</a> about the party"),
              -1, 0, [&](TToDo &T) {
                  T.SetTitleHTML(QStringLiteral(
                      "Answer <a href=\"https://example.org\">Ann's mail</a> about the party"));
                  T.SetFollowUpID(777);
                  T.SetEndTime(today - 1);
              });
    storeToDo(home,
              QStringLiteral("Write the long letter to the insurance about the broken window in the "
                             "kitchen and the water damage"),
              -1, 0, [&](TToDo &T) {
                  T.SetTags(QStringLiteral("paperwork"));
                  T.Category().SetidCategory(blue);
              });
    storeToDo(home, QStringLiteral("Pay the bills"), 100, 0, [&](TToDo &T) { T.SetPriority(1); });
    storeToDo(home, QStringLiteral("Call grandma"), -1, 0, [&](TToDo &T) { T.SetEndTime(today + 0.75); });
    paneSize = QSize(300, 560);
    ASSERT_NO_FATAL_FAILURE(openPane(home));
    // Completed to-dos keep their rows, struck out.
    pane->View().SetHideCompleted(false);
    pane->View().Store();
    pane->RebuildTree(QString());
    ASSERT_GE(paneTitles().size(), 9);

    // A parent with its badges, a wrapped row with its chips below it, the follow-up icon.
    const TTreeNode *parent = paneRow(trip);
    ASSERT_NE(parent, nullptr);
    EXPECT_FALSE(TToDoPaneDelegate::RowBadgeBoxes(pane.get(), pane->ToDosVT, parent).Count.isNull());
    qrvltest::saveScreenshot(pane.get(), shotName(QStringLiteral("rows")));

    // The title editors: over a row's text, and in the typing row with its check box.
    const QModelIndex tripRow = pane->ToDosModel->indexOf(parent);
    pane->ToDosVT->setFocus();
    pane->ToDosVT->selectionModel()->setCurrentIndex(tripRow, QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(pane->ToDosVT->EditNode(tripRow));
    qrvltest::saveScreenshot(pane.get(), shotName(QStringLiteral("title_editor")));
    pane->ToDosVT->CancelEditNode();
    pane->ActivateAddNew();
    ASSERT_TRUE(pane->ToDosAddNewVT->IsEditing());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("call the plumber"));
    qrvltest::saveScreenshot(pane.get(), shotName(QStringLiteral("typing_row")));
    pane->ToDosAddNewVT->CancelEditNode();
    pane->BlankToDo()->SetModified(false);
    pane->CommitNewToDo();

    // Grid lines, alternate rows and the focused selection, in the colours the settings give each
    // look.
    const int savedGrid = Settings::Options.GridLinesColor;
    const int savedAlternate = Settings::Options.AlternateLinesColor;
    if (dark) {
        Settings::Options.GridLinesColor = 0x626262;
        Settings::Options.AlternateLinesColor = 0x383838;
    }
    pane->SetGridLinesSetting(true);
    pane->SetAlternateLinesSetting(true);
    pane->RebuildTree(QString());
    QApplication::setActiveWindow(pane.get());
    pane->ToDosVT->setFocus();
    pane->ToDosVT->selectionModel()->setCurrentIndex(pane->ToDosModel->indexOf(paneRow(trip)),
                                                     QItemSelectionModel::ClearAndSelect);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return pane->ToDosVT->hasFocus(); }));
    qrvltest::saveScreenshot(pane.get(), shotName(QStringLiteral("grid_lines")));
    pane->SetGridLinesSetting(false);
    pane->SetAlternateLinesSetting(false);
    Settings::Options.GridLinesColor = savedGrid;
    Settings::Options.AlternateLinesColor = savedAlternate;
    pane->ToDosVT->selectionModel()->clear();

    // The whole row takes the category's colour.
    Settings::ToDos.DisplCat = 0;
    pane->RebuildTree(QString());
    qrvltest::saveScreenshot(pane.get(), shotName(QStringLiteral("category_rows")));
    Settings::ToDos.DisplCat = 1;

    // Date sections, the first one collapsed.
    pane->DateModeExecute(pane->ByDueDate);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        const TTreeNode *root = pane->ToDosModel->root();
        for (int i = 0; i < root->childCount(); ++i)
            if (ToDos::ToDoRowIsSection(root->child(i)->kind))
                return true;
        return false;
    }));
    qrvltest::saveScreenshot(pane.get(), shotName(QStringLiteral("sections")));
    pane->DateModeExecute(pane->ByNone);

    // A search with hits marks them; one without says so.
    pane->SearchMIClick();
    pane->SearchCB->setText(QStringLiteral("the"));
    ASSERT_FALSE(pane->GetDisplayed().isEmpty());
    qrvltest::saveScreenshot(pane.get(), shotName(QStringLiteral("search")));
    pane->SearchCB->setText(QStringLiteral("nothing like it"));
    ASSERT_TRUE(pane->GetDisplayed().isEmpty());
    qrvltest::saveScreenshot(pane.get(), shotName(QStringLiteral("search_empty")));
}

INSTANTIATE_TEST_SUITE_P(Looks, ToDosPaneScreenshotTest, ::testing::Values(false, true));

} // namespace
