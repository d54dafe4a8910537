// The mixed list on a real database with one item of every module: its header follows the view,
// its cells the shared column ids, a click on an event column's header puts the event first, the
// header menu hides a column; and screenshots, light and dark.

#include "modules/crossviews/crossmodule_item_list.h"

#include "tests/common/screenshot.h"
#include "tests/modules/crossviews/core/crossmodule_items.h"

#include "app/widgets/tree_model.h"
#include "app/widgets/window_look.h"
#include "items/core/item.h"
#include "items/modules/item_texts.h"
#include "items/views/trash_views.h"
#include "ui/common/table_pictures.h"

#include <QHeaderView>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

namespace {

// The tests set nothing up in advance: a test calls fill() with the column ids it wants, and
// columnOf() and cell() read the list that fill() has built, so neither can be used before it.
class CrossModuleItemListTest : public CrossModuleItemsTest
{
protected:
    // A failing ASSERT in here only leaves fill() itself, so the callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop the test as well.
    void fill(const QList<int> &Columns)
    {
        storeEveryKind();
        // This order gives the row numbers the tests count on: 0 contact, 1 mail, 2 note, 3 event,
        // 4 to-do, 5 password entry.
        items = {&load(cmContacts, contact), &load(cmMail, message), &load(cmNotes, note),
                 &load(cmEvents, event),     &load(cmToDos, todo),   &load(cmPasswords, passEntry)};
        // The view gets its columns before SetupColumns() builds the header from it.
        ApplyChosenColumns(columns->AllItemsView().Fields(), Columns);
        list = std::make_unique<TCrossModuleItemList>(*columns);
        list->resize(900, 240);
        list->SetupColumns(columns->AllItemsView(), cmGeneral);
        list->SetItems(items);
        list->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(list.get()));
    }
    // Gives the header position of a shared column id, or -1 when no header column carries it.
    // Hidden columns are found too, which the checks with isColumnHidden() rely on.
    int columnOf(int ColumnID) const
    {
        for (int i = 0; i < int(list->HeaderColumns().size()); ++i)
            if (list->ColumnIDAt(i) == ColumnID)
                return i;
        return -1;
    }
    // An invalid index also yields an empty string, so a test that expects empty text must know
    // that the column is in the header.
    QString cell(int Row, int ColumnID) const
    {
        return list->model()->index(Row, columnOf(ColumnID)).data().toString();
    }
    void TearDown() override
    {
        // The list was built on the columns object and shows items loaded through the base
        // fixture, so it is destroyed before the base class clears up. The look is put back
        // because the screenshot tests change it for the whole program.
        list.reset();
        ApplyProgramLook(false);
        CrossModuleItemsTest::TearDown();
    }

    std::vector<TQRVLItem *> items;
    std::unique_ptr<TCrossModuleItemList> list;
};

TEST_F(CrossModuleItemListTest, HeaderAndCellsFollowTheSharedIds)
{
    ASSERT_NO_FATAL_FAILURE(fill({1001, 1002, 1004, 2304, 2903}));
    const QAbstractItemModel *m = list->model();
    ASSERT_GE(columnOf(2304), 0);
    // The header shows the caption in capitals, while the header menu shows the same caption
    // unchanged.
    EXPECT_EQ(m->headerData(columnOf(1002), Qt::Horizontal).toString(),
              columns->ColumnCaption(1002).toUpper());
    EXPECT_EQ(m->headerData(columnOf(2304), Qt::Horizontal).toString(),
              columns->ColumnCaption(2304).toUpper());
    EXPECT_TRUE(m->headerData(columnOf(1001), Qt::Horizontal).toString().isEmpty());
    EXPECT_EQ(list->header()->sectionSize(columnOf(2304)), 110);
    // 1005 was not asked for, yet it has a header section: columns that are not chosen are hidden,
    // not left out.
    EXPECT_TRUE(list->isColumnHidden(columnOf(1005)));

    // Rows follow the order in fill(). Column 2903 gives asterisks for the password entry in row 5
    // but stays empty for the contact in row 0, which has no such value.
    struct Case
    {
        int row, column;
        QString text;
    } const cases[] = {
        {0, 1002, QStringLiteral("Anna Berg")},
        {1, 1004, QStringLiteral("\\Work\\All Mail")},
        {2, 1004, QStringLiteral("\\Kitchen")},
        {5, 2903, QStringLiteral("********")},
        {0, 2903, QString()},
        {1, 1001, QString()}, // a picture column has no text
    };
    for (const Case &c : cases)
        EXPECT_EQ(cell(c.row, c.column), c.text) << c.row << ":" << c.column;
    EXPECT_FALSE(cell(3, 2304).isEmpty());
    EXPECT_TRUE(cell(0, 2304).isEmpty());
}

TEST_F(CrossModuleItemListTest, ClickingAnEventColumnPutsTheEventFirst)
{
    ASSERT_NO_FATAL_FAILURE(fill({1001, 1002, 2304}));
    QHeaderView *header = list->header();
    const int section = columnOf(2304);
    // The click lands in the middle of the section, 55 pixels into one 110 wide, because a press
    // near the edge would start resizing the column instead of sorting.
    const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The sort is kept in the view as the column id in text form, with a minus sign in front once
    // the second click has turned the direction round.
    EXPECT_EQ(columns->AllItemsView().SortFields(), QStringList{QStringLiteral("2304")});
    EXPECT_EQ(list->ItemAt(list->model()->index(0, 0))->idItem(), event);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    EXPECT_EQ(columns->AllItemsView().SortFields(), QStringList{QStringLiteral("-2304")});
    // Descending order reverses the whole list, items without a start time included, so the event
    // moves from row 0 to the last row, 6 - 1 = 5.
    EXPECT_EQ(list->ItemAt(list->model()->index(int(items.size()) - 1, 0))->idItem(), event);
}

TEST_F(CrossModuleItemListTest, HeaderMenuHidesAColumn)
{
    ASSERT_NO_FATAL_FAILURE(fill({1002, 1004}));
    QSignalSpy changed(list.get(), &TCrossModuleItemList::ColumnsChanged);
    QMenu &menu = list->HeaderMenu();
    QAction *location = nullptr;
    for (QAction *a : menu.actions())
        if (a->text() == columns->ColumnCaption(1004))
            location = a;
    ASSERT_NE(location, nullptr);
    location->trigger();
    // Triggering the action runs its handler at once, so the signal can be counted without
    // waiting. One hidden column must give one signal.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(list->isColumnHidden(columnOf(1004)));
    EXPECT_FALSE(list->isColumnHidden(columnOf(1002)));
}

class CrossModuleItemListScreens : public CrossModuleItemListTest, public ::testing::WithParamInterface<bool>
{
};

TEST_P(CrossModuleItemListScreens, EveryKindOfItem)
{
    // The look is set before fill() creates the list, so the list is built and painted in it from
    // the start.
    ApplyProgramLook(GetParam());
    ASSERT_NO_FATAL_FAILURE(fill({1001, 1002, 1003, 1004, 1005, 2304, 2902, 2903}));
    const QString path =
        qrvltest::saveScreenshot(list.get(), GetParam() ? QStringLiteral("crossmodule_list_dark")
                                                        : QStringLiteral("crossmodule_list"));
    EXPECT_FALSE(path.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Look, CrossModuleItemListScreens, ::testing::Bool());

} // namespace

namespace {

TEST_F(CrossModuleItemListTest, AModuleViewKeepsItsOwnIdsAndHintsTheFullText)
{
    ASSERT_NO_FATAL_FAILURE(fill({1002}));
    TView &events = columns->ModuleView(cmEvents);
    // The same list is set up again from another view, so its header has to be replaced as a
    // whole. The positions are therefore looked up afterwards by the module's own field ids.
    list->SetupColumns(events, cmEvents);
    list->SetItems({&load(cmEvents, event)});
    int title = -1, start = -1, kind = -1;
    for (int i = 0; i < int(list->HeaderColumns().size()); ++i) {
        const TCrossModuleHeaderColumn &entry = list->HeaderColumns()[size_t(i)];
        if (entry.FieldID == 206)
            title = i;
        if (entry.FieldID == 204)
            start = i;
        if (entry.FieldID == 201)
            kind = i;
    }
    ASSERT_GE(title, 0);
    ASSERT_GE(start, 0);
    // The module's ids map to the shared ones: title 206 to 1002, start 204 to 2304 and kind 201
    // to 1001. Code that asks for a shared id thus works with either kind of view.
    EXPECT_EQ(list->ColumnIDAt(title), 1002);
    EXPECT_EQ(list->ColumnIDAt(start), 2304);
    EXPECT_EQ(list->model()->headerData(title, Qt::Horizontal).toString(),
              events.GetFieldName(206).toUpper());
    ASSERT_GE(kind, 0);
    EXPECT_EQ(list->ColumnIDAt(kind), 1001);
    EXPECT_EQ(list->HeaderColumns()[size_t(kind)].Image, 4);
    EXPECT_EQ(list->model()->index(0, title).data().toString(), QStringLiteral("Dentist"));
    EXPECT_EQ(CrossModuleColumns::MainColumn(list->HeaderColumns()), title);

    const QModelIndex cell = list->model()->index(0, title);
    EXPECT_EQ(cell.data(Qt::ToolTipRole).toString(), load(cmEvents, event).FullText());
    // The tooltip is worked out at each request: the same index that gave the full text a moment
    // ago gives none once the option is set, without the list being filled again.
    Settings::Options.DisableTooltips = true;
    EXPECT_FALSE(cell.data(Qt::ToolTipRole).isValid());
}

} // namespace

// The kind column of the lists over every module draws the picture of each item's kind: every
// kind that has a number has a picture, in both looks, and no two kinds share one.
TEST(CrossModuleKindPictures, EveryItemKindHasItsOwnPicture)
{
    std::vector<int> numbers = {28, 29}; // events and to-dos with a series
    // A negative number means the kind has no picture. Numbers already in the list are skipped,
    // since otherwise a picture would be compared with itself below and the test would fail.
    for (int kind = 0; kind < ItemTypeCount; ++kind)
        if (ItemTypeIcons[kind] >= 0 &&
            std::find(numbers.begin(), numbers.end(), ItemTypeIcons[kind]) == numbers.end())
            numbers.push_back(ItemTypeIcons[kind]);
    std::vector<QImage> seen;
    for (int number : numbers) {
        SCOPED_TRACE(number);
        const QImage light = TableIconPixmap(number, false).toImage();
        const QImage dark = TableIconPixmap(number, true).toImage();
        ASSERT_FALSE(light.isNull());
        ASSERT_FALSE(dark.isNull());
        EXPECT_NE(light, dark);
        // Each new picture is compared with those before it, so the third meets two and every pair
        // of numbers is checked once. QImage compares by content, so equal drawings under
        // different numbers are caught.
        for (const QImage &other : seen)
            EXPECT_NE(light, other);
        seen.push_back(light);
    }
}
