// The to-do board painted offscreen in the light and the dark look: a selected card in the
// selection's colour, a completed card's grey title, an overdue card's title in the overdue colour,
// a card filled with its category's colour and a tagged card's chips; a screenshot of each look.

#include <QTimer>

#include "todos_window_fixture.h"

#include "tests/common/screenshot.h"

#include "app/core/datetime.h"
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"
#include "items/core/categories.h"
#include "items/core/item_types.h"
#include "modules/todos/core/kanban_rules.h"
#include "modules/todos/core/todo_shown_rules.h"
#include "modules/todos/kanban_frame.h"

#include <QImage>
#include <QLabel>

#include <cmath>

namespace {

using ToDos::TBoardColumn;

class KanbanScreenshotTest : public ToDosWindowTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        ToDosWindowTest::TearDown();
        ApplyProgramLook(false);
    }
    TListTreeView *column(TBoardColumn Column) const { return form->KanbanFrame1->Columns()[size_t(Column)]; }
    QRect cardRect(TBoardColumn Column, qint64 ID) const
    {
        TTreeNode *node = FindNodeByID(column(Column), ID);
        EXPECT_NE(node, nullptr) << ID;
        return node ? column(Column)->visualRect(form->KanbanFrame1->ColumnModel(int(Column))->indexOf(node))
                    : QRect();
    }
    // Antialiased fills may be a step off the colour they were given.
    static bool near(const QColor &A, const QColor &B)
    {
        return std::abs(A.red() - B.red()) <= 2 && std::abs(A.green() - B.green()) <= 2 &&
               std::abs(A.blue() - B.blue()) <= 2;
    }
    static int countPixels(const QImage &Image, const QRect &Area,
                           const std::function<bool(const QColor &)> &Test)
    {
        int count = 0;
        const QRect area = Area.intersected(Image.rect());
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += Test(Image.pixelColor(x, y)) ? 1 : 0;
        return count;
    }
};

TEST_P(KanbanScreenshotTest, CardsInEveryState)
{
    const bool dark = GetParam();
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    Settings::ToDos.DisplCat = 0; // cards take their category's colour
    Settings::ToDos.OverdueColor = int(clDefault);
    const TDateTime today = std::floor(NowDateTime());
    const QColor categoryColour(0x60, 0xA0, 0xE0);
    const qint32 category = storeCategory(QStringLiteral("Family"), FromQColor(categoryColour));

    const qint64 list = makeList("Move");
    const qint64 chosen =
        storeToDo(list, "Book the van for Saturday morning", -1, 0, [&](TToDo &T) { T.SetPriority(2); });
    const qint64 coloured =
        storeToDo(list, "Call grandma", -1, 0, [&](TToDo &T) { T.Category().SetidCategory(category); });
    const qint64 tagged = storeToDo(list, "Label the boxes", 0, 0, [&](TToDo &T) {
        T.SetTags(QStringLiteral("moving,kitchen"));
        T.SetStartTime(today + 1);
        T.SetEndTime(today + 3);
    });
    const qint64 overdue = storeToDo(list, "Cancel the gas contract", 40, 0,
                                     [&](TToDo &T) { T.SetEndTime(today - 1 + qrvl::EncodeTime(9, 30)); });
    const qint64 done = storeToDo(list, "Order boxes", 100);
    ASSERT_NO_FATAL_FAILURE(open(list));
    form->View().SetViewMode(ToDos::tvmKanban);
    form->RebuildTree(false, QString::number(chosen));
    ASSERT_TRUE(form->KanbanFrame1->isVisible());
    ASSERT_TRUE(qrvltest::waitUntil([&] { return column(TBoardColumn::ToDo)->viewport()->height() > 200; }));
    column(TBoardColumn::ToDo)->setFocus();
    QApplication::processEvents();

    const auto grab = [](TListTreeView *Tree) { return Tree->viewport()->grab().toImage(); };
    const QImage toDo = grab(column(TBoardColumn::ToDo));
    const QImage inProgress = grab(column(TBoardColumn::InProgress));
    const QImage completed = grab(column(TBoardColumn::Completed));
    const QPalette palette = column(TBoardColumn::ToDo)->palette();

    // The chosen card is filled with the selection's colour; the other card of its column is not.
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight);
    const auto isHighlight = [&](const QColor &C) { return near(C, highlight); };
    const QRect chosenRect = cardRect(TBoardColumn::ToDo, chosen);
    EXPECT_GT(countPixels(toDo, chosenRect, isHighlight), chosenRect.width() * chosenRect.height() / 3);
    EXPECT_EQ(countPixels(toDo, cardRect(TBoardColumn::ToDo, coloured), isHighlight), 0);
    // The category's colour fills its card.
    const QRect colouredRect = cardRect(TBoardColumn::ToDo, coloured);
    EXPECT_GT(countPixels(toDo, colouredRect, [&](const QColor &C) { return near(C, categoryColour); }),
              colouredRect.width() * colouredRect.height() / 3);
    // The overdue title in the overdue colour: red, or a light red in the dark look.
    const auto reddish = [](const QColor &C) {
        return C.red() > 180 && C.red() - C.green() > 60 && C.red() - C.blue() > 60;
    };
    EXPECT_GT(countPixels(inProgress, cardRect(TBoardColumn::InProgress, overdue), reddish), 15);
    EXPECT_EQ(countPixels(inProgress, cardRect(TBoardColumn::InProgress, tagged), reddish), 0);
    // The completed title is grey.
    const auto grey = [](const QColor &C) {
        return std::abs(C.red() - 0x80) < 24 && std::abs(C.green() - 0x80) < 24 &&
               std::abs(C.blue() - 0x80) < 24;
    };
    EXPECT_GT(countPixels(completed, cardRect(TBoardColumn::Completed, done).adjusted(30, 0, 0, -20), grey),
              15);
    // The tagged card has a bottom line with its dates and chips: taller than the least, and
    // inked in its lower band.
    const QRect taggedRect = cardRect(TBoardColumn::InProgress, tagged);
    EXPECT_GE(taggedRect.height(), 50);
    const QColor window = palette.color(QPalette::Base);
    const QRect band(taggedRect.left() + 12, taggedRect.bottom() - 28, taggedRect.width() - 30, 20);
    EXPECT_GT(countPixels(inProgress, band, [&](const QColor &C) { return C.rgb() != window.rgb(); }), 40);

    // The captions are grey.
    const QImage caption = form->KanbanFrame1->CompletedLbl->grab().toImage();
    EXPECT_GT(countPixels(caption, caption.rect(),
                          [&](const QColor &C) { return C.rgb() == ToQColor(clGrayText).rgb(); }),
              5);
    const QColor text = palette.color(QPalette::Text);
    EXPECT_EQ(countPixels(caption, caption.rect(), [&](const QColor &C) { return C.rgb() == text.rgb(); }),
              0);

    qrvltest::saveScreenshot(form.get(),
                             QStringLiteral("todos_board") + (dark ? QStringLiteral("_dark") : QString()));
}

INSTANTIATE_TEST_SUITE_P(Looks, KanbanScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
