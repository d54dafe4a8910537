/*
 * Stores events in the calendar's database, opens the real window on its table and judges the
 * painting by the pixels of grabbed viewports. A typical test sets the global settings, stores
 * rows, opens the table, finds a cell through the model and compares the image there with a
 * colour, a height or a second image. Settings that shape the first painting come before
 * openTable; changing them later needs a rebuild or a repaint. The closing test works without a
 * window, on the icon functions alone.
 */
#include "tests/modules/calendar/tasks_table_paint_fixture.h"

#include "app/widgets/colors.h"
#include "app/widgets/tree_model.h"
#include "items/views/task_view.h"
#include "items/views/view.h"
#include "modules/calendar/core/table_paint_rules.h"
#include "modules/calendar/core/table_search_rules.h"
#include "modules/calendar/core/table_sections.h"
#include "modules/calendar/tasks_table_delegate.h"
#include "app/widgets/image_list.h"
#include "items/modules/item_texts.h"
#include "ui/common/search_edit.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QMouseEvent>
#include <QStyleOptionViewItem>

namespace calendartest {
namespace {

// A colour nothing else in the table is drawn in, so its pixels show where one thing was painted.
const QColor paintTestMarker(255, 0, 255);

// The wide limits let antialiased edges count as marker too. Marker covering 60% of a white pixel
// gives about (255, 102, 255), which passes, while 50% gives green 128, which does not. White
// fails on green, black on red and blue.
bool paintTestIsMarker(const QColor &C)
{
    return C.red() > 180 && C.blue() > 180 && C.green() < 120;
}

class TablePaintTest : public TablePaintWindowTest
{
protected:
    // Hides the base class overload that takes a Row, so a test that needs the other fields has to
    // call TablePaintWindowTest::storeRow by its full name. The event starts at 09:00 with
    // priority 0. Day counts from today, so -2 is the day before yesterday.
    qint64 storeRow(const char *Title, double Day, qint32 Category = 0, int Completion = -1)
    {
        return TablePaintWindowTest::storeRow({Title, Day, 9, Category, 0, Completion});
    }

    // Compares item ids, since a row's position depends on sorting, grouping and the add-new
    // placeholder. NodeTask may give null, hence the test before idItem. An event without a row
    // gives an invalid index, whose visualRect is empty. Look the index up again after a rebuild
    // instead of keeping it.
    QModelIndex rowOf(qint64 ID, int Column = 0) const
    {
        for (const TTreeNode *node : form->TasksModel->allNodes()) {
            const TBaseTask *task = form->NodeTask(node);
            if (node->kind == rkItem && task && task->idItem() == ID)
                return form->TasksModel->indexOf(node, Column);
        }
        return {};
    }

    // Section rows are direct children of the root, so deeper levels are not searched. Kind is a
    // CalendarView section value, and each child's row kind is translated to that before
    // comparing. The result is invalid when the section has no row.
    QModelIndex sectionOf(int Kind) const
    {
        const TTreeNode *root = form->TasksModel->root();
        for (int i = 0; i < root->childCount(); ++i)
            if (CalendarView::SectionKindOfRow(root->child(i)->kind) == Kind)
                return form->TasksModel->indexOf(root->child(i));
        return {};
    }

    // The image is in device pixels while visualRect and mouse positions are in logical ones, so
    // callers multiply by devicePixelRatio. At a ratio of 2 the cell point (10, 5) is the image
    // pixel (20, 10).
    QImage grabViewport(QAbstractItemView *Tree) const
    {
        Tree->viewport()->repaint();
        return Tree->viewport()->grab().toImage();
    }

    // Shows the given fields and leaves the others as they were. An id must be in the view's field
    // list, because the index found goes to Get unchecked. The rebuild has to finish before
    // ColumnOfField or visualRect is asked about the new columns.
    void setFieldsVisible(std::initializer_list<qint32> Fields)
    {
        TFieldList &fields = form->View().Fields();
        for (qint32 id : Fields)
            fields.Get(fields.IndexOfField(id))->SetVisible(true);
        form->RebuildView(true, true, QString(), false);
        waitIdle();
    }
};

// Runs a search that matches nothing before and after ones that match, so the text has to go away
// and come back within one window. An empty search counts as matching and shows the single event.
TEST_F(TablePaintTest, EmptySearchTextStandsBelowTheAddNewRowOnlyWhileNothingMatches)
{
    storeRow("Lunch with Ann", 0);
    openTable();
    // The message is expected in the palette's disabled text colour. Turning that colour into the
    // marker lets its pixels be told from the rest of the table.
    QPalette palette = form->TasksVT->palette();
    palette.setColor(QPalette::Disabled, QPalette::Text, paintTestMarker);
    form->TasksVT->setPalette(palette);
    const struct
    {
        const char *Find;
        int Shown;
        bool Text;
    } cases[] = {
        {"zebra", 0, true}, {"lunch", 1, false},        {"", 1, false},
        {"ann", 1, false},  {"no such words", 0, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Find);
        form->FindCB->setText(QString::fromUtf8(c.Find));
        waitIdle();
        // The filter may take effect later than the first idle moment, so the row count is polled
        // before the picture is taken.
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ShownItemCount(false) == c.Shown; }))
            << form->ShownItemCount(false);
        const QImage image = grabViewport(form->TasksVT);
        // The bounds start inverted, left at the full width and right at -1, so that the first
        // marker pixel found sets them both.
        int count = 0, left = image.width(), right = -1, top = image.height();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (paintTestIsMarker(image.pixelColor(x, y))) {
                    ++count;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                }
        if (!c.Text) {
            EXPECT_EQ(count, 0);
            continue;
        }
        EXPECT_GT(count, 20);
        // Centred, and below the add-new row that covers the grid's first line.
        EXPECT_NEAR((left + right) / 2, image.width() / 2, 4 * image.devicePixelRatio());
        // The ink must begin within one text line that starts 20 logical pixels below the add-new
        // row. With a row 30 high, a font 16 high and a ratio of 2, top must lie from 100 up to,
        // but not including, 132.
        EXPECT_GE(top, (form->TasksAddNewVT->height() + 20) * image.devicePixelRatio());
        EXPECT_LT(top, (form->TasksAddNewVT->height() + 20 + form->TasksVT->fontMetrics().height()) *
                           image.devicePixelRatio());
    }
}

// Title and location both contain the word searched for, so only the FindField setting decides
// which of the two cells is marked.
TEST_F(TablePaintTest, FoundWordsAreMarkedInTheSearchedFieldsOnly)
{
    Settings::Tasks.InGroups = false;
    TTaskList list(db.get(), false);
    TTask *event = list.AddNew();
    event->SetTitle(QStringLiteral("Lunch at noon"));
    event->SetLocation(QStringLiteral("Lunch bar"));
    event->SetidCalendar(calendar);
    event->SetStartTime(today() + 12.0 / 24);
    event->SetEndTime(today() + 13.0 / 24);
    event->Store(false);
    const qint64 id = event->idItem();
    openTable();
    setFieldsVisible({206, 211});
    // Goes backwards from a field id to the FindField value that selects it, by trying each search
    // entry in turn. The result -1000 means no entry searches that field, and the loop below
    // asserts against it.
    auto settingOf = [](int Field) {
        for (int p = CalendarView::TableSearchFirstEntry; p <= CalendarView::TableSearchLastEntry; ++p)
            if (CalendarView::TableSearchField(CalendarView::TableSearchFindFieldOf(p)) == Field)
                return CalendarView::TableSearchFindFieldOf(p);
        return -1000;
    };
    // Marks are recognised by this exact colour, so blended pixels at the edges of letters are not
    // counted.
    const QColor mark = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const struct
    {
        const char *Name;
        int FindField;
        bool Title, Location;
    } cases[] = {
        {"all fields", 0, true, true},
        {"the location", settingOf(211), false, true},
        {"the title", settingOf(206), true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        ASSERT_NE(c.FindField, -1000);
        Settings::Tasks.FindField = c.FindField;
        // From the second case on the box still holds "lunch", and setting the same text again
        // would be no change. Emptying it first makes the search run anew under the new FindField.
        form->FindCB->setText(QString());
        waitIdle();
        form->FindCB->setText(QStringLiteral("lunch"));
        waitIdle();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return form->ShownItemCount(false) == 1; }));
        // A selected row may be filled with the same highlight colour and would then be counted as
        // marked.
        form->TasksVT->clearSelection();
        form->FindCB->setFocus();
        const QImage image = grabViewport(form->TasksVT);
        const qreal ratio = image.devicePixelRatio();
        // Counts logical points, one image pixel for each, so the limit of 20 means the same area
        // at any device pixel ratio.
        auto marked = [&](int Column) {
            const QRect cell = form->TasksVT->visualRect(rowOf(id, Column));
            int count = 0;
            for (int y = cell.top(); y <= cell.bottom(); ++y)
                for (int x = cell.left(); x <= cell.right(); ++x)
                    if (image.pixelColor(QPoint(x, y) * ratio).rgb() == mark.rgb())
                        ++count;
            return count;
        };
        EXPECT_EQ(marked(form->ColumnOfField(206)) > 20, c.Title);
        EXPECT_EQ(marked(form->ColumnOfField(211)) > 20, c.Location);
    }
}

// Heights build on the plain row height h. With h = 20 the placeholder is 27, a section 22 and an
// event 20. The two overdue events share one section, which gives a first and a second row to
// compare, while tomorrow's event is alone in its own.
TEST_F(TablePaintTest, RowHeights)
{
    Settings::Tasks.InGroups = true;
    const qint64 first = storeRow("Overdue one", -2);
    const qint64 second = storeRow("Overdue two", -1);
    const qint64 soon = storeRow("Tomorrow", 1);
    openTable();
    ASSERT_TRUE(form->TasksAddNewVT->isVisible());
    const int h = TableNodeHeight(form->TasksVT);
    const QModelIndex placeholder = form->TasksModel->index(0, 0);
    // The overdue section is therefore not the table's first row, and its height comes without the
    // extra 2 that the first row gets.
    ASSERT_EQ(form->TasksModel->nodeOf(placeholder)->kind, rkNewEntry);
    const struct
    {
        const char *Name;
        QModelIndex Row;
        int Height;
    } cases[] = {
        {"add-new placeholder, the first row", placeholder, h + 2 + 5},
        {"first section", sectionOf(CalendarView::tskOverdue), h + 2},
        {"later section", sectionOf(CalendarView::tskTomorrow), h + 2},
        {"first row of a section", rowOf(first), h},
        {"second row of a section", rowOf(second), h},
        {"only row of a section", rowOf(soon), h},
    };
    for (const auto &c : cases) {
        ASSERT_TRUE(c.Row.isValid()) << c.Name;
        EXPECT_EQ(form->TasksVT->visualRect(c.Row).height(), c.Height) << c.Name;
    }
    // The add-new row is a tree of its own lying over the placeholder. If the two heights
    // differed, the rows below would be partly covered or a gap would show.
    const QModelIndex addNew = form->AddNewModel->index(0, 0);
    EXPECT_EQ(form->TasksAddNewVT->visualRect(addNew).height(), h + 2 + 5);
    // The add-new tree covers exactly the placeholder's line.
    EXPECT_EQ(form->TasksVT->visualRect(placeholder).height(),
              form->TasksAddNewVT->visualRect(addNew).height());

    // Without the add-new row the first event row stands 2 lower; a section row that is the
    // first child of the root 2 more.
    Settings::Tasks.QuickAdd = false;
    Settings::Tasks.InGroups = false;
    // The settings are read again through the rebuild, so heights are measured after it and the
    // indexes are fetched anew.
    form->RebuildView(true, false, QString(), false);
    waitIdle();
    EXPECT_EQ(form->TasksVT->visualRect(form->TasksModel->index(0, 0)).height(), h + 2);
    EXPECT_EQ(form->TasksVT->visualRect(form->TasksModel->index(1, 0)).height(), h);
    Settings::Tasks.InGroups = true;
    form->RebuildView(true, false, QString(), false);
    waitIdle();
    // Two additions meet here: 2 for being a section and 2 for being the table's first row, so h =
    // 20 gives 24.
    EXPECT_EQ(form->TasksVT->visualRect(sectionOf(CalendarView::tskOverdue)).height(), h + 4);
}

// The fill is read near a corner of the cell, and the text colour is taken from the most extreme
// grey value inside it, since antialiasing leaves few pixels in the pure text colour.
TEST_F(TablePaintTest, RowsTakeTheirCategoryColourWithReadableText)
{
    colourRowsByCategory();
    Settings::Tasks.InGroups = false;
    // Alternate line shading would change the background of some rows, and the fills are compared
    // exactly.
    Settings::Options.ShowAlternateLines[1] = false;
    const TColor darkColor = ColorFromRGB(0x20, 0x30, 0x80);
    const TColor lightColor = ColorFromRGB(0xF0, 0xE0, 0x90);
    const qint64 dark = storeRow("Dark row", 0, storeCategory(QStringLiteral("Deep"), darkColor));
    const qint64 light = storeRow("Light row", 1, storeCategory(QStringLiteral("Pale"), lightColor));
    const qint64 plain = storeRow("Plain row", 2);
    openTable();
    // A selected row would show the selection's colours in place of its category's.
    form->TasksVT->clearSelection();
    form->FindCB->setFocus();
    const int startColumn = form->ColumnOfField(204);
    ASSERT_GE(startColumn, 0);
    ASSERT_FALSE(form->TasksVT->isColumnHidden(startColumn));
    const QImage image = grabViewport(form->TasksVT);
    const qreal ratio = image.devicePixelRatio();
    const QColor base = form->TasksVT->palette().color(QPalette::Base);
    const struct
    {
        const char *Name;
        qint64 ID;
        QColor Fill;
        bool LightText; // the text pixels are lighter than the fill
    } cases[] = {
        {"dark category", dark, ToQColor(darkColor), true},
        {"light category", light, ToQColor(lightColor), false},
        {"no category", plain, base, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        const QRect cell = form->TasksVT->visualRect(rowOf(c.ID, startColumn));
        ASSERT_TRUE(cell.isValid());
        // Left of the text, inside the cell's background.
        EXPECT_EQ(image.pixelColor(QPoint(cell.left() + 2, cell.top() + 2) * ratio).rgb(), c.Fill.rgb());
        // The darkest or lightest pixel of the cell tells the text colour.
        int extreme = c.LightText ? 0 : 255;
        // The search for the extreme skips 4 logical pixels at the left and right, which keeps
        // lines at the cell's edges out of it.
        for (int y = cell.top(); y <= cell.bottom(); ++y)
            for (int x = cell.left() + 4; x < cell.right() - 4; ++x) {
                const int v = qGray(image.pixel(QPoint(x, y) * ratio));
                extreme = c.LightText ? std::max(extreme, v) : std::min(extreme, v);
            }
        // The fill alone can't meet these limits. qGray of the dark fill (32, 48, 128) is 55, far
        // below 200, and that of the light fill (240, 224, 144) is 217, far above 80, so passing
        // takes real text pixels.
        if (c.LightText)
            EXPECT_GT(extreme, 200);
        else
            EXPECT_LT(extreme, 80);
    }
}

TEST_F(TablePaintTest, CheckBoxIsDrawnWhereTheStylePutsItAndTheTitleFollowsIt)
{
    Settings::Tasks.InGroups = false;
    const qint64 openID = storeRow("Open", 0);
    const qint64 done = storeRow("Done", 1, 0, 100);
    // The full Row form is needed because ReadOnly is its last field. Completion stays at -1, as
    // in the open event, so the two boxes differ just by the lock.
    const qint64 locked = TablePaintWindowTest::storeRow({"Locked", 2, 9, 0, 0, -1, "", 0, true});
    openTable();
    const int title = form->ColumnOfField(206);
    ASSERT_GE(title, 0);
    const QImage image = grabViewport(form->TasksVT);
    const qreal ratio = image.devicePixelRatio();
    const QColor base = form->TasksVT->palette().color(QPalette::Base);
    // Asks the widget's own style for the box, so the test holds under any style and no
    // coordinates are written down here.
    auto boxOf = [&](qint64 ID) {
        const QModelIndex cell = rowOf(ID, title);
        QStyleOptionViewItem opt;
        // initFrom fills rect with that of the whole viewport, so the cell's rect has to be set
        // after it. Without HasCheckIndicator the style would reserve no place for a box.
        opt.initFrom(form->TasksVT->viewport());
        opt.rect = form->TasksVT->visualRect(cell);
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        return form->TasksVT->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt,
                                                      form->TasksVT);
    };
    // Ink is any pixel that differs from the base colour, so frames, ticks and letters all count.
    auto inkIn = [&](const QRect &R) {
        int ink = 0;
        for (int y = R.top(); y <= R.bottom(); ++y)
            for (int x = R.left(); x <= R.right(); ++x)
                if (image.pixelColor(QPoint(x, y) * ratio).rgb() != base.rgb())
                    ++ink;
        return ink;
    };
    const QRect openBox = boxOf(openID), doneBox = boxOf(done);
    ASSERT_TRUE(openBox.isValid());
    EXPECT_GT(inkIn(openBox), 4);
    EXPECT_GT(inkIn(doneBox), inkIn(openBox)) << "the tick adds to the box";
    // A read-only event's box looks disabled.
    const QRect lockedBox = boxOf(locked);
    // QImage::copy works in device pixels, so both the corner and the size are scaled.
    auto boxImage = [&](const QRect &R) { return image.copy(QRect(R.topLeft() * ratio, R.size() * ratio)); };
    // Images of different sizes are unequal whatever they show, so equal sizes must come first for
    // the next comparison to mean anything.
    ASSERT_EQ(lockedBox.size(), openBox.size());
    EXPECT_NE(boxImage(lockedBox), boxImage(openBox));
    // The title's text starts right of the box: nothing between the box and the cell's left edge
    // above or below it, and text after it.
    const QRect cell = form->TasksVT->visualRect(rowOf(openID, title));
    // Measures from just right of the box to 3 pixels before the cell's end, which leaves a line
    // at the right edge out. More than 10 pixels must be title text.
    EXPECT_GT(inkIn(QRect(QPoint(openBox.right() + 1, cell.top()), QPoint(cell.right() - 3, cell.bottom()))),
              10);
    // The tick comes from the node's checked flag, which the stored completion of 100 has set.
    EXPECT_EQ(form->TasksModel->nodeOf(rowOf(done))->checked, true);
}

// Checks the delegate's own answer and the painted arrow together, so a state that changes without
// a repaint, or the reverse, fails.
TEST_F(TablePaintTest, SectionArrowLightsWhileTheMouseRestsOnItsBox)
{
    Settings::Tasks.InGroups = true;
    storeRow("Yesterday's", -1);
    storeRow("Tomorrow's", 1);
    openTable();
    auto *delegate = qobject_cast<TTasksTableDelegate *>(form->TasksVT->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    const QModelIndex section = sectionOf(CalendarView::tskOverdue);
    const QModelIndex other = sectionOf(CalendarView::tskTomorrow);
    ASSERT_TRUE(section.isValid());
    ASSERT_TRUE(other.isValid());
    const QRect rect = form->TasksVT->visualRect(section);
    // The layout is worked out for a row as wide as the viewport, whereas visualRect gives just
    // the cell of the first column.
    const QRect row(0, rect.top(), form->TasksVT->viewport()->width(), rect.height());
    const CalendarView::TSectionRowLayout layout = CalendarView::SectionRowLayout(row, true, false);
    // The event goes straight to the viewport, so the result doesn't hang on where the real
    // pointer is.
    auto moveTo = [&](QPoint Pos) {
        QMouseEvent move(QEvent::MouseMove, Pos, form->TasksVT->viewport()->mapToGlobal(Pos), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(form->TasksVT->viewport(), &move);
    };
    const QRect glyph(layout.Glyph, QSize(16, 16));
    auto glyphImage = [&] {
        const QImage image = grabViewport(form->TasksVT);
        return image.copy(
            QRect(glyph.topLeft() * image.devicePixelRatio(), glyph.size() * image.devicePixelRatio()));
    };
    // Taken before any mouse move, this is the picture every later one is compared with.
    const QImage idle = glyphImage();
    const struct
    {
        const char *Name;
        QPoint Mouse;
        bool Hot;
    } cases[] = {
        {"centre of the box", layout.GlyphBox.center(), true},
        {"top left corner", layout.GlyphBox.topLeft(), true},
        {"bottom right corner", layout.GlyphBox.bottomRight(), true},
        {"right of the box", QPoint(layout.GlyphBox.right() + 1, layout.GlyphBox.center().y()), false},
        {"on the caption", QPoint(layout.Text.left() + 20, layout.GlyphBox.center().y()), false},
    };
    // The cold positions follow the hot ones, so they also show that the arrow goes out again when
    // the mouse moves off the box.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        moveTo(c.Mouse);
        EXPECT_EQ(delegate->SectionGlyphHot(section), c.Hot);
        EXPECT_FALSE(delegate->SectionGlyphHot(other));
        EXPECT_EQ(glyphImage() != idle, c.Hot);
    }
    // The last case left the arrow cold, so it is lit again first. Otherwise the checks after the
    // leave event would pass without proving anything.
    moveTo(layout.GlyphBox.center());
    ASSERT_TRUE(delegate->SectionGlyphHot(section));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(form->TasksVT->viewport(), &leave);
    EXPECT_FALSE(delegate->SectionGlyphHot(section));
    EXPECT_EQ(glyphImage(), idle);
}

TEST_F(TablePaintTest, GridLinesUnderEventRowsAndTheLineUnderTheAddNewRow)
{
    Settings::Tasks.InGroups = false;
    // Grid lines get the marker colour, so one pixel is enough to tell whether a line was drawn.
    Settings::Options.GridLinesColor = int(ColorFromRGB(255, 0, 255));
    const qint64 first = storeRow("First", 0);
    const qint64 second = storeRow("Second", 1);
    // The window is opened in the first pass, with lines off. The second pass keeps it and just
    // repaints, so the new setting has to be picked up while painting.
    for (bool lines : {false, true}) {
        SCOPED_TRACE(lines ? "grid lines on" : "grid lines off");
        Settings::Options.ShowGridLines[1] = lines;
        if (!form)
            openTable();
        else
            form->TasksVT->viewport()->update();
        const QImage image = grabViewport(form->TasksVT);
        const qreal ratio = image.devicePixelRatio();
        for (qint64 id : {first, second}) {
            // Inside the title cell, away from any vertical line.
            const QRect rect = form->TasksVT->visualRect(rowOf(id, form->ColumnOfField(206)));
            // The line belongs to the row above it: it is painted on the cell's last pixel row,
            // which is what QRect::bottom() gives.
            const QPoint bottom(rect.center().x(), rect.bottom());
            EXPECT_EQ(paintTestIsMarker(image.pixelColor(bottom * ratio)), lines) << id;
        }
        const QImage addNew = grabViewport(form->TasksAddNewVT);
        const QRect addNewRow = form->TasksAddNewVT->visualRect(form->AddNewModel->index(0, 0));
        // The line under the add-new row is expected in both passes, whatever ShowGridLines says.
        // The pixel just below its centre must be free of the colour, which fixes its thickness
        // and place.
        const QRect line = CalendarView::TableAddNewLine(
            QRect(0, addNewRow.top(), form->TasksAddNewVT->viewport()->width(), addNewRow.height()));
        EXPECT_TRUE(paintTestIsMarker(addNew.pixelColor(line.center() * addNew.devicePixelRatio())));
        EXPECT_FALSE(
            paintTestIsMarker(addNew.pixelColor((line.center() + QPoint(0, 1)) * addNew.devicePixelRatio())));
    }
}

} // namespace
} // namespace calendartest

namespace calendartest {
namespace {

// Counts pixels that are more than half opaque, so faint antialiased edges are left out. A null
// image has no rows and gives 0, which fails the callers' limit of 10.
int paintTestOpaquePixels(const QImage &Image)
{
    int count = 0;
    for (int y = 0; y < Image.height(); ++y)
        for (int x = 0; x < Image.width(); ++x)
            if (qAlpha(Image.pixel(x, y)) > 128)
                ++count;
    return count;
}

TEST(TablePicturesTest, EveryPictureTheColumnsAskForIsDrawnInBothLooks)
{
    // Kinds, priorities, attachment, access states, reminder and recurrence states.
    for (int number : {21, 22, 28, 29, 38, 8, 9, 10, 11, 12, 13, 33, 34, 3, 2, 15, 16, 36, 35, 42, 7}) {
        // An unequal pair below shows that the dark look is really drawn differently and isn't the
        // light picture handed back again.
        SCOPED_TRACE(number);
        const QImage light = TableIconPixmap(number, false).toImage();
        const QImage dark = TableIconPixmap(number, true).toImage();
        ASSERT_FALSE(light.isNull());
        ASSERT_FALSE(dark.isNull());
        EXPECT_GT(paintTestOpaquePixels(light), 10);
        EXPECT_NE(light, dark);
    }
    // Pictures that mean different things look different.
    EXPECT_NE(TableIconPixmap(21, false).toImage(), TableIconPixmap(28, false).toImage());
    EXPECT_NE(TableIconPixmap(35, false).toImage(), TableIconPixmap(42, false).toImage());
    EXPECT_NE(TableIconPixmap(10, false).toImage(), TableIconPixmap(8, false).toImage());
    EXPECT_NE(TableIconPixmap(10, false).toImage(), TableIconPixmap(11, false).toImage());
    for (int number : {-1, 0, 1, 14, 100})
        EXPECT_TRUE(TableIconPixmap(number, false).isNull()) << number;

    // These columns have a picture in their header; the ids in the next loop, one of them 299,
    // must give a null image.
    for (qint32 field : {201, 202, 209, 210, 216, 217})
        EXPECT_FALSE(TableHeaderImage(field).isNull()) << field;
    for (qint32 field : {203, 204, 206, 218, 299})
        EXPECT_TRUE(TableHeaderImage(field).isNull()) << field;

    const TImageList *priorities = TablePriorityImages();
    ASSERT_NE(priorities, nullptr);
    // Priorities run from -3 to 3, and 0 is skipped, so no picture is asked of it.
    for (int priority = -3; priority <= 3; ++priority) {
        if (priority == 0)
            continue;
        const int number = PriorityIconIndex(priority);
        // Stops the test before Image is called with a number past the end of the list.
        ASSERT_LT(number, priorities->Count()) << priority;
        EXPECT_GT(paintTestOpaquePixels(priorities->Image(number)), 10) << priority;
    }

    // The four section pictures must each have visible ink. Number 0 is then compared with 2 and
    // with 1, so that neither pair can share one drawing.
    for (int image = 0; image < 4; ++image)
        EXPECT_GT(paintTestOpaquePixels(SectionGlyphPixmap(image, false).toImage()), 10) << image;
    EXPECT_NE(SectionGlyphPixmap(0, false).toImage(), SectionGlyphPixmap(2, false).toImage());
    EXPECT_NE(SectionGlyphPixmap(0, false).toImage(), SectionGlyphPixmap(1, false).toImage());
}

} // namespace
} // namespace calendartest
