// How the to-do window paints its tree on a real database: check states of parents, read-only
// and completed rows; completed rows struck out, overdue ones in their colour, the title's badges,
// section caption rows, the quick-add row and the texts of an empty tree; screenshots of every
// view and date mode in the light and the dark look.

#include "tests/modules/todos/todos_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "items/core/categories.h"
#include "items/core/task_fields.h"
#include "items/modules/schedule_settings.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_paint_rules.h"
#include "modules/todos/core/todo_search_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "ui/common/search_edit.h"

#include <QFile>
#include <QHeaderView>
#include <QImage>

namespace {

// One row of the tables below, filled by position, so a new member belongs at the end or every
// table shifts. Members left off keep their defaults: {"Pay the rent", nullptr, 0, 100} is a
// completed top-level to-do without a due date.
struct StoredToDo
{
    const char *Title;
    const char *Parent = nullptr; // title of a to-do stored before
    // Days counted from today, so -2 is overdue by two days. As 0 stands for no date, a plain 0
    // cannot express "due today".
    double DueFromToday = 0;      // 0: no due date
    // A percentage. The tests expect a ticked box at 100 and an open one at 40, at 0 and at the
    // default -1.
    int Completion = -1;
    int Priority = 0;
    bool ReadOnly = false;
    bool Coloured = false; // of the coloured category
};

// Adds stored to-dos that are found by title and measures on the painted pixels. A test fills the
// database, opens the window, chooses the list and calls showModes; only then do row, titleRect
// and viewport have something to work on.
class ToDosPaintTest : public ToDosWindowTest
{
protected:
    void SetUp() override
    {
        // A fatal failure in the base SetUp only returns from that function, so the macro is
        // needed to stop here too.
        ASSERT_NO_FATAL_FAILURE(ToDosWindowTest::SetUp());
        // Parents of ticked rows are painted as the program starts out.
        leaveParentRuleUnchosen();
        // The tests mostly read pixels at a row's rectangle without scrolling to it, so the window
        // has to be large enough to show all rows of the list with some room below them.
        windowSize = {1280, 460};
    }
    void TearDown() override
    {
        ToDosWindowTest::TearDown();
        ApplyProgramLook(false);
        ScheduleSettings() = TScheduleSettings();
    }

    // Stores the to-dos in order; their ids by title.
    void storeToDos(qint64 List, const std::vector<StoredToDo> &Rows, qint32 Category = 0)
    {
        for (const StoredToDo &s : Rows) {
            // A parent has to stand earlier in the table. For a title not stored yet the hash
            // returns 0, the same value as for no parent, so a misspelt parent quietly gives a
            // top-level to-do.
            const qint64 parent = s.Parent ? ids.value(QString::fromUtf8(s.Parent)) : 0;
            const qint64 id = storeToDo(List, QString::fromUtf8(s.Title), -1, parent, [&](TToDo &toDo) {
                if (s.DueFromToday != 0)
                    toDo.SetDueDate(ToDoToday() + s.DueFromToday);
                toDo.SetCompletion(s.Completion);
                toDo.SetPriority(s.Priority);
                if (s.Coloured)
                    toDo.Category().SetidCategory(Category);
                toDo.SetStatusReadOnly(s.ReadOnly);
            });
            // Titles are the only key, across all lists: a second to-do with the same title would
            // replace the first one's id, and row() would then find the later one.
            ids.insert(QString::fromUtf8(s.Title), id);
        }
    }

    // Three lists; the first holds a small household with sub-to-dos, a completed and an
    // overdue one, a read-only one and one of a coloured category.
    void fillThreeLists()
    {
        // Kept in a member because the tests choose this list after the window has opened.
        home = makeList("Home");
        const qint64 work = makeList("Work");
        makeList("Garden");
        // Stored before the to-dos, which need its id. ARowTakesItsCategorysColourInBothLooks
        // repeats this colour value, so change both together.
        const qint32 red = storeCategory(QStringLiteral("Urgent"), ColorFromRGB(0xE0, 0x60, 0x60));
        // Several tests rest on this table: seven rows in all, "Move house" with two sub-to-dos of
        // which one is completed, and "kitchen" in one title only. In the last row the closing
        // pair is false for ReadOnly and true for Coloured.
        storeToDos(home,
                   {
                       {"Move house", nullptr, 9, -1, 1},
                       {"Book the van", "Move house", 2, 100},
                       {"Pack the kitchen", "Move house", 0, 40},
                       {"Call the landlord", nullptr, -2, -1, 3},
                       {"Pay the rent", nullptr, 0, 100},
                       {"Shared checklist", nullptr, 1, -1, 0, true},
                       {"Renew passport", nullptr, 30, -1, -2, false, true},
                   },
                   red);
        // A to-do outside the first list, so that a count of seven also shows that the tree keeps
        // to the chosen list.
        storeToDos(work, {{"Write the report", nullptr, 1}});
    }

    void open()
    {
        // The wait below looks at a running counter. A test that opens a second window must first
        // set merges back to 0, or the old count would end the wait at once.
        showWindow();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return merges >= 1; }));
    }
    void showModes(int ViewMode, int DateMode)
    {
        form->View().SetViewMode(ViewMode);
        form->View().SetDateMode(DateMode);
        // Options and search texts are set before showModes is called, so that this rebuild
        // already sees them.
        form->RebuildTree(false, QString());
        // Rows under a collapsed parent have no rectangle on screen, so the sub-to-dos could not
        // be measured without this.
        form->ToDosVT->expandAll();
        QApplication::processEvents();
    }

    // Looks the node up afresh on each call, so no test has to keep a node pointer across a
    // rebuild.
    TTreeNode *row(const char *Title) const
    {
        return FindNodeByID(form->ToDosVT, ids.value(QString::fromUtf8(Title)));
    }
    // In viewport coordinates, the same ones the image from viewport() uses, so the rectangle can
    // be applied to that image directly as long as one logical pixel is one image pixel.
    QRect titleRect(const char *Title) const
    {
        const int column = form->ColumnOfField(ToDos::tfTitle);
        return form->ToDosVT->visualRect(form->ToDosModel->indexOf(row(Title), column));
    }
    // Renders the tree as it stands now, including selection and focus. Tests that compare colours
    // therefore clear the selection and the current index first.
    QImage viewport() const { return form->ToDosVT->viewport()->grab().toImage(); }
    int shownToDoRows() const { return int(shownTitles().size()); }

    // The longest run of one colour along a pixel row inside Rect, over all its pixel rows: a
    // struck-out title has its line as a long run across the text.
    static int longestRun(const QImage &Image, const QRect &Rect, const QColor &Background)
    {
        // With background B, the pixel row B R R R B G G gives runs of 3 and 2, so 3 is the
        // result. Smoothed letter edges change colour from pixel to pixel and break a run, while a
        // flat line does not.
        int best = 0;
        for (int y = Rect.top(); y <= Rect.bottom(); ++y) {
            int run = 0;
            QRgb last = 0;
            for (int x = Rect.left(); x <= Rect.right(); ++x) {
                const QRgb p = Image.pixel(x, y);
                if (p == Background.rgb()) {
                    // Clearing the run is enough; last may keep its old colour, since the next
                    // inked pixel counts as 1 whether it matches or not.
                    run = 0;
                    continue;
                }
                run = p == last ? run + 1 : 1;
                last = p;
                best = std::max(best, run);
            }
        }
        return best;
    }
    // Rect has to lie inside the image. An empty one gives 0, which would also satisfy a check for
    // "no such pixel", so such checks need a rectangle known to hold something or a counterpart
    // that must find pixels.
    static int countPixels(const QImage &Image, const QRect &Rect,
                           const std::function<bool(const QColor &)> &Test)
    {
        int count = 0;
        for (int y = Rect.top(); y <= Rect.bottom(); ++y)
            for (int x = Rect.left(); x <= Rect.right(); ++x)
                if (Test(Image.pixelColor(x, y)))
                    ++count;
        return count;
    }

    // Filled by storeToDos and read by row(); a title that is missing here yields id 0.
    QHash<QString, qint64> ids;
    qint64 home = 0;
};

TEST_F(ToDosPaintTest, ParentsOfTickedRowsAreMixedAndReadOnlyBoxesGreyed)
{
    ASSERT_NO_FATAL_FAILURE(fillThreeLists());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    const struct
    {
        int ViewMode;
        // Only view mode 1 is expected to let the parent reflect its sub-to-dos. In mode 0 the box
        // shows the parent's own completion, which is open.
        Qt::CheckState Parent; // "Move house", open with a completed sub-to-do
    } cases[] = {{1, Qt::PartiallyChecked}, {0, Qt::Unchecked}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ViewMode);
        showModes(c.ViewMode, ToDos::dmNone);
        // Fatal, because the following lines dereference the node.
        ASSERT_NE(row("Move house"), nullptr);
        EXPECT_EQ(row("Move house")->checkState(), c.Parent);
        EXPECT_EQ(row("Book the van")->checkState(), Qt::Checked);
        EXPECT_EQ(row("Pack the kitchen")->checkState(), Qt::Unchecked);
        EXPECT_TRUE(row("Shared checklist")->checkDisabled);
        EXPECT_FALSE(row("Pay the rent")->checkDisabled);
        // checkDisabled is only the node's own mark; the model must also withhold the checkable
        // flag from the view, in the column that carries the box.
        const QModelIndex readOnly =
            form->ToDosModel->indexOf(row("Shared checklist"), form->ToDosModel->checkColumn());
        EXPECT_FALSE(form->ToDosModel->flags(readOnly) & Qt::ItemIsUserCheckable);
    }

    // The sub-to-do's completion goes: its parent follows at once.
    showModes(1, ToDos::dmNone);
    // The change is made on the to-do in memory and is neither stored nor followed by a rebuild,
    // so the new check states can come only from UpdateToDoCheckStates.
    TToDo *van = TToDosForm::NodeToDo(row("Book the van"));
    ASSERT_NE(van, nullptr);
    van->SetCompletion(0);
    // Called here without a node and below with the parent itself; both ways must bring the parent
    // up to date. With the sub-to-dos at 0 and 40 none is completed, so it is unchecked; with 100
    // and 40 it is mixed.
    TToDosForm::UpdateToDoCheckStates(form->ToDosModel, nullptr);
    EXPECT_EQ(row("Book the van")->checkState(), Qt::Unchecked);
    EXPECT_EQ(row("Move house")->checkState(), Qt::Unchecked);
    van->SetCompletion(100);
    TToDosForm::UpdateToDoCheckStates(form->ToDosModel, row("Move house"));
    EXPECT_EQ(row("Move house")->checkState(), Qt::PartiallyChecked);
}

TEST_F(ToDosPaintTest, CompletedRowsAreStruckOutUnlessTheOptionSaysNo)
{
    ASSERT_NO_FATAL_FAILURE(fillThreeLists());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    for (const bool dontStrike : {false, true}) {
        SCOPED_TRACE(dontStrike);
        Settings::ToDos.DontStrike = dontStrike;
        showModes(0, ToDos::dmNone);
        // A highlighted row has another background and text colour, which would upset both the run
        // lengths and the lightness counts.
        form->ToDosVT->clearSelection();
        form->ToDosVT->setCurrentIndex({});
        QApplication::processEvents();
        const QImage image = viewport();
        const QColor base = form->ToDosVT->palette().color(QPalette::Base);
        // The first 24 pixels are cut off so that only the text is measured and nothing drawn
        // ahead of it.
        const QRect done = titleRect("Pay the rent").adjusted(24, 0, 0, 0);
        const QRect open = titleRect("Pack the kitchen").adjusted(24, 0, 0, 0);
        // An empty rectangle would give a longest run of 0 and no dark pixels, and so pass some of
        // the checks below without testing anything.
        ASSERT_FALSE(done.isEmpty());
        // A title's letters make short runs; the line through a struck-out one is as long as the text.
        const int textWidth = form->ToDosVT->fontMetrics().horizontalAdvance(QStringLiteral("Pay the rent"));
        // The two limits leave a gap between them: for a text 80 pixels wide, an unstruck title
        // must stay below 40 and a struck one must reach 60.
        EXPECT_LT(longestRun(image, open, base), textWidth / 2);
        if (dontStrike)
            EXPECT_LT(longestRun(image, done, base), textWidth / 2);
        else
            EXPECT_GE(longestRun(image, done, base), textWidth * 3 / 4);
        // Completed rows are grey either way: no pixel darker than their grey.
        EXPECT_EQ(countPixels(image, done, [](const QColor &C) { return C.lightness() < 0x70; }), 0);
        // The counterpart to the check above: the same threshold must find dark pixels in an open
        // title, which shows that it can tell the two greys apart.
        EXPECT_GT(countPixels(image, open, [](const QColor &C) { return C.lightness() < 0x70; }), 0);
    }
}

TEST_F(ToDosPaintTest, OverdueRowsTakeTheirColourInBothLooks)
{
    ASSERT_NO_FATAL_FAILURE(fillThreeLists());
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
        // The old window goes first, so that the new one is built entirely under the look just
        // applied.
        form.reset();
        // Without this, open() would see the previous window's merge and return before the new
        // window has loaded.
        merges = rebuilds = 0;
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(chooseList(home));
        const struct
        {
            // clDefault is expected to give a red text, clNone to leave the row without a colour
            // of its own.
            int OverdueColor;
            bool Reddish;
        } cases[] = {{clDefault, true}, {clNone, false}};
        for (const auto &c : cases) {
            Settings::ToDos.OverdueColor = c.OverdueColor;
            showModes(0, ToDos::dmNone);
            form->ToDosVT->clearSelection();
            form->ToDosVT->setCurrentIndex({});
            QApplication::processEvents();
            const QImage image = viewport();
            const QRect overdue = titleRect("Call the landlord");
            // Red must lead both other channels by more than 60, so greys never count: (200, 40,
            // 40) is red, (120, 120, 120) is not. The whole title cell is measured, so with clNone
            // nothing else in it may be red either.
            const int red = countPixels(image, overdue, [](const QColor &C) {
                return C.red() > C.green() + 60 && C.red() > C.blue() + 60;
            });
            if (c.Reddish)
                EXPECT_GT(red, 10);
            else
                EXPECT_EQ(red, 0);
        }
    }
}

TEST_F(ToDosPaintTest, BadgesCountTheSubToDos)
{
    ASSERT_NO_FATAL_FAILURE(fillThreeLists());
    Settings::ToDos.ShowSubCount = true;
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    showModes(1, ToDos::dmNone);
    form->ToDosVT->clearSelection();
    form->ToDosVT->setCurrentIndex({});
    QApplication::processEvents();
    const QImage image = viewport();
    // Two sub-to-dos, one of them done: the open colour.
    const QColor badge = ToQColor(ToDos::ToDoTitleBadges(true, 2, 1, false, false, false).Color);
    // An exact match with the colour the paint rule returns, so the test follows when that colour
    // changes. More than 100 such pixels call for a filled area rather than a few edge pixels.
    const auto isBadge = [&](const QColor &C) { return C.rgb() == badge.rgb(); };
    EXPECT_GT(countPixels(image, titleRect("Move house"), isBadge), 100);
    // A to-do without sub-to-dos gets no badge at all.
    EXPECT_EQ(countPixels(image, titleRect("Pay the rent"), isBadge), 0);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_paint_badges"));
}

TEST_F(ToDosPaintTest, AnEmptyTreeSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(fillThreeLists());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    showModes(1, ToDos::dmNone);
    const QColor base = form->ToDosVT->palette().color(QPalette::Base);
    // Grabs the tree anew on each call, so it measures the state after the latest rebuild. The
    // band is 40 pixels high and starts 10 pixels below the height of the quick-add row.
    const auto textBand = [&] {
        const QImage image = viewport();
        // Below the quick-add row and the first rows of a filled tree would be.
        const QRect band(0, form->ToDosAddNewVT->height() + 10, image.width(), 40);
        return countPixels(image, band, [&](const QColor &C) { return C.rgb() != base.rgb(); });
    };
    // The filled tree as a baseline; without it the 0 after the search could come from a list that
    // never loaded.
    EXPECT_EQ(shownToDoRows(), 7);
    form->FindCB->setText(QStringLiteral("zebra crossing"));
    form->RebuildTree(false, QString());
    QApplication::processEvents();
    EXPECT_EQ(shownToDoRows(), 0);
    EXPECT_GT(textBand(), 20) << "the search's text";
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_paint_nothing_matches"));

    // The search is cleared first, so that the quick filter alone empties the tree.
    form->FindCB->setText(QString());
    Settings::ToDos.FilterType = ToDos::tqfFlagged; // none follows up a message
    form->RebuildTree(false, QString());
    QApplication::processEvents();
    // Counts the root's children rather than to-do titles, so a leftover section row would fail
    // this as well.
    EXPECT_EQ(form->ToDosModel->root()->childCount(), 0);
    const QImage image = viewport();
    EXPECT_GT(countPixels(image, image.rect(), [&](const QColor &C) { return C.rgb() != base.rgb(); }), 20)
        << "the quick filter's text";
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_paint_empty_filter"));

    // A tree with rows says nothing.
    Settings::ToDos.FilterType = -1;
    form->RebuildTree(false, QString());
    form->ToDosVT->clearSelection();
    form->ToDosVT->setCurrentIndex({});
    QApplication::processEvents();
    const QImage filled = viewport();
    // The last node is taken as the lowest row. If it ends at pixel 200, the band covers 230 to
    // 269 and the viewport must be at least 270 high, which the assertion below makes sure of
    // before any pixel is read.
    const QRect last =
        form->ToDosVT->visualRect(form->ToDosModel->indexOf(form->ToDosModel->allNodes().back()));
    const QRect below(0, last.bottom() + 30, filled.width(), 40);
    ASSERT_LT(below.bottom(), filled.height());
    EXPECT_EQ(countPixels(filled, below, [&](const QColor &C) { return C.rgb() != base.rgb(); }), 0);
}

TEST_F(ToDosPaintTest, ASearchMarksItsWordsAndGreysTheContextParents)
{
    ASSERT_NO_FATAL_FAILURE(fillThreeLists());
    Settings::ToDos.ShowSubCount = false;
    Settings::ToDos.FindWithParents = true;
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    // All fields, and the title chosen through its entry of the search-field menu.
    QList<ToDos::TToDoViewField> viewFields;
    // The names stay empty because only the field ids are needed to find the title's entry.
    for (int i = 0; i < form->View().Fields().Count(); ++i)
        viewFields.append({form->View().Fields().Get(i)->idField(), QString()});
    const QList<ToDos::TToDoSearchEntry> entries = ToDos::ToDoSearchEntries(viewFields);
    int titleEntry = -1;
    for (int i = 0; i < entries.size(); ++i)
        if (entries[i].Field == ToDos::tfTitle)
            titleEntry = i;
    // Fails both when the title has no entry (-1) and when it is the first one.
    ASSERT_GT(titleEntry, 0);
    const int titleSetting = ToDos::ToDoFindFieldOfEntry(entries, titleEntry);
    // Field choices are stored as negative numbers, which keeps them apart from the 0 used below
    // for all fields.
    ASSERT_LT(titleSetting, 0);
    // Greys have no saturation, so ordinary text does not count as a mark; the limit on value
    // drops nearly black pixels, whose saturation says little.
    const auto saturated = [](const QColor &C) { return C.hsvSaturation() > 80 && C.value() > 80; };
    const auto dark = [](const QColor &C) { return C.lightness() < 0xA0; };
    for (const int findField : {0, titleSetting}) {
        Settings::ToDos.FindField = findField;
        // The pass without a search is the control: the same measures on the same rows must then
        // give the opposite answer.
        for (const bool searching : {false, true}) {
            SCOPED_TRACE(testing::Message() << "field " << findField << " searching " << searching);
            form->FindCB->setText(searching ? QStringLiteral("kitchen") : QString());
            showModes(1, ToDos::dmNone);
            form->ToDosVT->clearSelection();
            form->ToDosVT->setCurrentIndex({});
            QApplication::processEvents();
            // With the search on, the hit and its parent remain; the parent does not match itself
            // and is there because of FindWithParents.
            EXPECT_EQ(shownToDoRows(), searching ? 2 : 7);
            const QImage image = viewport();
            const QRect parent = titleRect("Move house").adjusted(24, 0, 0, 0);
            const QRect hit = titleRect("Pack the kitchen").adjusted(24, 0, 0, 0);
            // The parent shown only for its hit is drawn light; the hit's word is marked.
            EXPECT_EQ(countPixels(image, parent, dark) == 0, searching);
            // Comparing with searching tests both directions in one line: marked pixels must be
            // there during a search and must be missing without one.
            EXPECT_EQ(countPixels(image, hit, saturated) > 20, searching);
            EXPECT_GT(countPixels(image, hit, dark), 0);
            if (searching && findField == 0)
                qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_paint_search"));
        }
    }
}

TEST_F(ToDosPaintTest, GridLinesFollowTheToDoModulesOptions)
{
    ASSERT_NO_FATAL_FAILURE(fillThreeLists());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    // Asked from the tree itself, so the comparison holds whatever colour the current look uses.
    const QColor grid = ToQColor(form->ToDosVT->gridLinesColor());
    const struct
    {
        bool Horizontal, Vertical;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.Horizontal << c.Vertical);
        Settings::Options.ShowGridLines[2] = c.Horizontal;
        Settings::Options.ShowVertGridLines[2] = c.Vertical;
        showModes(0, ToDos::dmNone);
        form->ToDosVT->clearSelection();
        form->ToDosVT->setCurrentIndex({});
        form->ToDosVT->viewport()->update();
        QApplication::processEvents();
        const QImage image = viewport();
        const QRect rowRect =
            form->ToDosVT->visualRect(form->ToDosModel->indexOf(row("Pack the kitchen"), 0));
        // The start column serves because the table sets no start date: the cell is empty and no
        // text can cover the sampled pixels.
        const int startColumn = form->ColumnOfField(ToDos::tfStart);
        ASSERT_GE(startColumn, 0);
        // Below the row, in the middle of the start column; and at the start column's right edge.
        const QRect start =
            form->ToDosVT->visualRect(form->ToDosModel->indexOf(row("Pack the kitchen"), startColumn));
        // Each point avoids the other line. For a cell from x 300 to 399 in a row from y 40 to 59,
        // the horizontal line is read at (349, 59) and the vertical one at (399, 49).
        EXPECT_EQ(image.pixelColor(start.center().x(), rowRect.bottom()).rgb() == grid.rgb(), c.Horizontal);
        EXPECT_EQ(image.pixelColor(start.right(), rowRect.center().y()).rgb() == grid.rgb(), c.Vertical);
    }
}

TEST_F(ToDosPaintTest, ARowTakesItsCategorysColourInBothLooks)
{
    ASSERT_NO_FATAL_FAILURE(fillThreeLists());
    ScheduleSettings().ToDosDisplCat = 0; // rows take their category's colour
    for (const bool dark : {false, true}) {
        SCOPED_TRACE(dark);
        ApplyProgramLook(dark);
        Settings::Options.Theme = dark ? 1 : 0;
        form.reset();
        merges = rebuilds = 0;
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_NO_FATAL_FAILURE(chooseList(home));
        showModes(0, ToDos::dmNone);
        form->ToDosVT->clearSelection();
        form->ToDosVT->setCurrentIndex({});
        QApplication::processEvents();
        const QImage image = viewport();
        // No to-do in the table has a location, so the centre of this cell shows the bare row
        // background.
        const int location = form->ColumnOfField(ToDos::tfLocation);
        ASSERT_GE(location, 0);
        const QColor colour(0xE0, 0x60, 0x60);
        const QRect coloured =
            form->ToDosVT->visualRect(form->ToDosModel->indexOf(row("Renew passport"), location));
        const QRect plain =
            form->ToDosVT->visualRect(form->ToDosModel->indexOf(row("Pack the kitchen"), location));
        // An exact match: the category's colour must reach the screen unblended in the dark look
        // too.
        EXPECT_EQ(image.pixelColor(coloured.center()).rgb(), colour.rgb());
        EXPECT_NE(image.pixelColor(plain.center()).rgb(), colour.rgb());
        // A light row colour keeps dark text in either look.
        EXPECT_GT(countPixels(image, titleRect("Renew passport").adjusted(24, 0, 0, 0),
                              [](const QColor &C) { return C.lightness() < 0x50; }),
                  10);
        qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_paint_row_colour") +
                                                 (dark ? QStringLiteral("_dark") : QString()));
    }
}

TEST_F(ToDosPaintTest, CustomFieldsShowAsTheirKindReads)
{
    home = makeList("Home");
    // Stays alive for the whole test, as packed and room point to definitions obtained from it and
    // are read until the end.
    TTaskFieldList definitions(db.get(), itToDo);
    definitions.LoadAll();
    TBaseField *packed = definitions.AddNew();
    packed->SetName(QStringLiteral("Packed"));
    packed->SetFieldType(ftCheckBox);
    TBaseField *room = definitions.AddNew();
    room->SetName(QStringLiteral("Room"));
    room->SetFieldType(ftText);
    definitions.Store(false);
    // The ids are used from here on, after storing, and have to lie in the range of user fields.
    ASSERT_GE(packed->idField(), FirstUserFieldID);
    storeToDos(home, {{"Boxes"}, {"Lamps"}});
    {
        // A separate list writes the values to the database in its own block, before the window is
        // opened and reads them from there.
        TToDoList list(db.get(), false);
        list.Load(QString::number(ids.value("Boxes")));
        ASSERT_EQ(list.Count(), 1);
        // "Lamps" is left without a value, so it serves as the unticked counterpart.
        list.Get(0)->SetFieldByID(packed->idField(), QStringLiteral("1"));
        list.Get(0)->SetFieldByIDHTML(room->idField(), QStringLiteral("<b>Attic</b>"));
        list.Get(0)->Store(false);
    }
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    showModes(0, ToDos::dmNone);
    form->ToDosVT->clearSelection();
    form->ToDosVT->setCurrentIndex({});
    const int packedColumn = form->ColumnOfField(packed->idField());
    const int roomColumn = form->ColumnOfField(room->idField());
    ASSERT_GE(packedColumn, 0);
    ASSERT_GE(roomColumn, 0);
    // The new columns may lie beyond the right edge. Scrolling has to come before the grab and
    // before the cells' rectangles are taken, since it moves both.
    form->ToDosVT->scrollTo(form->ToDosModel->indexOf(row("Boxes"), packedColumn));
    QApplication::processEvents();
    const QImage image = viewport();
    // A ticked box is recognised by the highlight colour. This is another reason to clear the
    // selection, because a selected row would be filled with the same colour.
    const QColor accent = form->ToDosVT->palette().color(QPalette::Active, QPalette::Highlight);
    const auto ticked = [&](const char *Title) {
        const QRect cell = form->ToDosVT->visualRect(form->ToDosModel->indexOf(row(Title), packedColumn));
        return countPixels(image, cell, [&](const QColor &C) { return C.rgb() == accent.rgb(); });
    };
    EXPECT_GT(ticked("Boxes"), 20);
    EXPECT_EQ(ticked("Lamps"), 0);
    // The text field is drawn from its tag text: bold, not its markup.
    const QRect roomCell = form->ToDosVT->visualRect(form->ToDosModel->indexOf(row("Boxes"), roomColumn));
    const QColor base = form->ToDosVT->palette().color(QPalette::Base);
    const int inked = countPixels(image, roomCell, [&](const QColor &C) { return C.rgb() != base.rgb(); });
    EXPECT_GT(inked, 20);
    // An upper bound to go with the lower one: the inked pixels must stay under half the area the
    // raw markup would take up as text. At 90 by 16 pixels that is 720.
    EXPECT_LT(inked, form->ToDosVT->fontMetrics().horizontalAdvance(QStringLiteral("<b>Attic</b>")) *
                         form->ToDosVT->fontMetrics().height() / 2);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_paint_custom_fields"));
}

// The parameter is true for the dark look. WithParamInterface is used because the fixture already
// derives from the test base class, which TestWithParam would bring in a second time.
class ToDosPaintLookTest : public ToDosPaintTest, public ::testing::WithParamInterface<bool>
{
};

// Every view and date mode: a screenshot each, with the parts a fault would wipe out checked.
TEST_P(ToDosPaintLookTest, ScreenshotsOfEveryMode)
{
    const bool dark = GetParam();
    // The look has to be set before open(), so that the window is created with it.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::ToDos.ShowSubCount = true;
    ASSERT_NO_FATAL_FAILURE(fillThreeLists());
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_NO_FATAL_FAILURE(chooseList(home));
    for (const int viewMode : {1, 0}) {
        // Walks the date modes as consecutive numbers, so a mode added after dmByStartDetailed is
        // not covered until this bound is moved.
        for (int dateMode = ToDos::dmNone; dateMode <= ToDos::dmByStartDetailed; ++dateMode) {
            SCOPED_TRACE(testing::Message() << "view " << viewMode << " date " << dateMode);
            showModes(viewMode, dateMode);
            ASSERT_NE(row("Call the landlord"), nullptr);
            const QImage image = viewport();
            const QColor base = form->ToDosVT->palette().color(QPalette::Base);
            const auto inked = [&](const QRect &R) {
                // Clipped to the image because a row may reach beyond the visible part; only
                // existing pixels are read.
                return countPixels(image, R.intersected(image.rect()),
                                   [&](const QColor &C) { return C.rgb() != base.rgb(); });
            };
            // Every to-do row shows its title.
            for (const char *title : {"Call the landlord", "Renew passport"})
                EXPECT_GT(inked(titleRect(title)), 20) << title;
            // Section rows: a caption in the text band, a glyph left of it.
            int sections = 0;
            for (TTreeNode *node : form->ToDosModel->allNodes()) {
                if (!ToDos::ToDoRowIsSection(node->kind))
                    continue;
                ++sections;
                const QRect rect = form->ToDosVT->visualRect(form->ToDosModel->indexOf(node));
                // The layout works on the full width of the viewport, while visualRect covers just
                // one column.
                const QRect rowRect(0, rect.top(), image.width(), rect.height());
                const ToDos::TToDoSectionLayout layout = ToDos::ToDoSectionLayout(rowRect, true, false);
                EXPECT_GT(inked(layout.Text), 20) << "caption";
                // Widened by 2 pixels on each side, so that a small glyph drawn slightly off its
                // box still counts.
                EXPECT_GT(inked(layout.Glyph.adjusted(-2, -2, 2, 2)), 3) << "glyph";
            }
            // Also guards the loop above, which would check nothing if no section rows had been
            // built.
            EXPECT_EQ(sections > 0, dateMode != ToDos::dmNone);
            // The quick-add row's prompt and its line.
            const QImage pinned = form->ToDosAddNewVT->viewport()->grab().toImage();
            // The quick-add row lives in a tree and a model of its own, so it needs its own grab,
            // and its rectangles do not fit the main image.
            const QRect pinnedRow = form->ToDosAddNewVT->visualRect(form->AddNewModel->index(0, 0));
            const ToDos::TToDoQuickAddLines lines =
                ToDos::ToDoQuickAddLines(QRect(0, pinnedRow.top(), pinned.width(), pinnedRow.height()));
            const QColor grid = ToQColor(form->ToDosAddNewVT->gridLinesColor());
            EXPECT_EQ(pinned.pixelColor(pinned.width() / 2, lines.Line.top()).rgb(), grid.rgb());
            const int titleColumn = form->ColumnOfField(ToDos::tfTitle);
            const QRect prompt = form->ToDosAddNewVT->visualRect(form->AddNewModel->index(0, titleColumn));
            EXPECT_GT(countPixels(pinned, prompt, [&](const QColor &C) { return C.rgb() != base.rgb(); }),
                      20);
            // View, date mode and look are all part of the name, so no picture overwrites another.
            qrvltest::saveScreenshot(form.get(), QStringLiteral("todos_paint_view%1_date%2%3")
                                                     .arg(viewMode)
                                                     .arg(dateMode)
                                                     .arg(dark ? QStringLiteral("_dark") : QString()));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Looks, ToDosPaintLookTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Becomes the end of the test's name, where only letters, digits and
                             // underscores are allowed and each value needs a different one.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
