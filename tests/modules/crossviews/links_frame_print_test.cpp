// The References tab's printing on a real database: Quick print of the focused item and the printed
// list (Ctrl+P) go to the reports through their services, are shown disabled while the reports
// are not there, and follow the rows the tab shows.

#include "tests/modules/crossviews/links_frame_fixture.h"

#include "modules/crossviews/core/links_frame_rules.h"

#include <QHeaderView>

#include <tuple>

namespace {

class LinksFramePrintTest : public LinksFrameTest
{
protected:
    // The reports as a recorder of what they were asked to print.
    void fillReports()
    {
        CrossViewsPrintServices().QuickPrint = [this](int Module, const QString &IDs, int Mode) {
            quick << std::tuple{Module, IDs, Mode};
        };
        CrossViewsPrintServices().PrintList = [this](QWidget *Owner,
                                                     const QList<TCrossModuleReportColumn> &Columns,
                                                     const QList<TCrossViewsReportRow> &Rows) {
            owners << Owner;
            columns = Columns;
            rows = Rows;
        };
    }
    // The list's own column shown at a printed column's place; -1 for none.
    static int shownColumn(TLinksFrame &Frame, int PrintedColumn)
    {
        QHeaderView *header = Frame.ItemsVT->header();
        int printed = -1;
        for (int visual = 0; visual < header->count(); ++visual) {
            const int logical = header->logicalIndex(visual);
            if (header->isSectionHidden(logical) || Frame.ItemsVT->ColumnIDAt(logical) == 0)
                continue;
            if (++printed == PrintedColumn)
                return logical;
        }
        return -1;
    }
    // What the list shows in its cell of a printed column, as a screen reader reads it.
    static QString shownText(TLinksFrame &Frame, int Row, int PrintedColumn)
    {
        const int logical = shownColumn(Frame, PrintedColumn);
        return logical < 0 ? QStringLiteral("<no column>")
                           : Frame.ItemsVT->model()->index(Row, logical).data().toString();
    }

    QList<std::tuple<int, QString, int>> quick;
    QList<QWidget *> owners;
    QList<TCrossModuleReportColumn> columns;
    QList<TCrossViewsReportRow> rows;
};

TEST_F(LinksFramePrintTest, WithoutTheReportsBothCommandsAreOff)
{
    linkFrom(cmContacts, contact, itNote, note);
    TLinksFrame &frame = bind(&contactItem(contact));
    ASSERT_NO_FATAL_FAILURE(selectRow(frame, note));
    EXPECT_FALSE(frame.PrintMI->isEnabled());
    EXPECT_FALSE(frame.PrintListMI->isEnabled());
    frame.PrintMIClick();
    frame.PrintListMIClick();
    EXPECT_TRUE(quick.isEmpty());
    EXPECT_TRUE(owners.isEmpty());
    // Filled afterwards, Ctrl+P finds them at once and the next state update turns both on.
    fillReports();
    frame.activateWindow();
    frame.ItemsVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return frame.ItemsVT->hasFocus(); }));
    QTest::keyClick(frame.ItemsVT, Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(owners.size(), 1);
    frame.UpdateButtons();
    EXPECT_TRUE(frame.PrintMI->isEnabled());
    EXPECT_TRUE(frame.PrintListMI->isEnabled());
}

TEST_F(LinksFramePrintTest, QuickPrintTakesTheFocusedItemInItsModulesSingleItemLayout)
{
    linkFrom(cmContacts, contact, itNote, note);
    linkFrom(cmContacts, contact, itToDo, todo);
    fillReports();
    TLinksFrame &frame = bind(&contactItem(contact));
    const struct
    {
        qint64 ID;
        int Module;
    } cases[] = {{note, cmNotes}, {todo, cmToDos}};
    for (const auto &c : cases) {
        quick.clear();
        ASSERT_NO_FATAL_FAILURE(selectRow(frame, c.ID));
        ASSERT_TRUE(frame.PrintMI->isEnabled()) << c.ID;
        frame.PrintMI->trigger();
        EXPECT_EQ(quick, (QList<std::tuple<int, QString, int>>{{c.Module, QString::number(c.ID), 4}}));
    }
    // Two selected rows are not one item to print.
    const QRect other = frame.ItemsVT->visualRect(frame.ItemsVT->Model().indexOf(frame.FindItemNode(note)));
    QTest::mouseClick(frame.ItemsVT->viewport(), Qt::LeftButton, Qt::ControlModifier, other.center());
    ASSERT_EQ(frame.ItemsVT->selectionModel()->selectedRows().size(), 2);
    EXPECT_FALSE(frame.PrintMI->isEnabled());
    quick.clear();
    frame.PrintMIClick();
    EXPECT_TRUE(quick.isEmpty());
}

TEST_F(LinksFramePrintTest, CtrlPPrintsTheListAsItShowsAndNothingWhenItIsEmpty)
{
    linkFrom(cmContacts, contact, itNote, note);
    linkFrom(cmContacts, contact, itToDo, todo);
    linkFrom(cmContacts, contact, itTask, series.first());
    fillReports();
    TLinksFrame &frame = bind(&contactItem(contact));
    frame.activateWindow();
    frame.ItemsVT->setFocus();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return frame.ItemsVT->hasFocus(); }));
    QTest::keyClick(frame.ItemsVT, Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(owners, QList<QWidget *>{frame.window()});
    // One printed row per row of the tree, the series' occurrences after their head.
    EXPECT_EQ(rows.size(), int(frame.ItemsVT->Model().allNodes().size()));
    ASSERT_EQ(frame.ItemsVT->Model().root()->childCount(), 3);
    ASSERT_FALSE(columns.isEmpty());
    // Each printed column as wide as the list shows it, with the list's header picture.
    for (int c = 0; c < columns.size(); ++c) {
        const int logical = shownColumn(frame, c);
        ASSERT_GE(logical, 0);
        EXPECT_EQ(columns[c].Width, frame.ItemsVT->header()->sectionSize(logical)) << c;
        EXPECT_EQ(columns[c].Image, frame.ItemsVT->HeaderColumns()[size_t(logical)].Image) << c;
    }
    for (int r = 0; r < 3; ++r) {
        const TTreeNode *top = frame.ItemsVT->Model().root()->child(r);
        // The printed position of a top-level row: every row before it with its children.
        int at = 0;
        for (int i = 0; i < r; ++i)
            at += 1 + frame.ItemsVT->Model().root()->child(i)->childCount();
        SCOPED_TRACE(frame.ItemsVT->NodeItem(top)->idItem());
        ASSERT_EQ(rows[at].size(), columns.size());
        // Picture columns print their pictures, which the list paints instead of a text.
        for (int c = 0; c < columns.size(); ++c)
            if (!columns[c].Caption.isEmpty())
                EXPECT_EQ(rows[at][c].Text, shownText(frame, r, c)) << columns[c].Caption.toStdString();
    }

    // An unbound tab lists nothing to print.
    owners.clear();
    frame.Load(nullptr, QString(), true, false);
    ASSERT_TRUE(waitFilled(frame));
    frame.PrintListMIClick();
    EXPECT_FALSE(frame.PrintListMI->isEnabled());
    EXPECT_TRUE(owners.isEmpty());
}

} // namespace
