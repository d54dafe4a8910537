/*
 * Tests the header of a tree list: sort arrow and order numbers, clicks that sort, filter glyphs,
 * fitting of column widths, and storing the layout into a view. ListFixture joins a header, a
 * tree, a model and a view layout. The view's SortFields are the shared state: header clicks
 * rewrite them and the model's compare callback reads them to order the rows. Two tests instead
 * let an owner supply the sort order and receive the clicks, in which case the header leaves view
 * and rows alone.
 */
#include "app/widgets/list_header.h"

#include "app/widgets/header_layout.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "tests/common/screenshot.h"
#include "tree_test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QTreeView>

using namespace qrvltest;

namespace {

// A layout without a database behind it: Load only remembers the ID and Store only counts. Field
// IDs 10 to 40 belong to columns 0 to 3, so mixing up an ID with a column number shows at once.
class TestView : public THeaderLayout
{
public:
    TestView()
    {
        // Each field starts visible and 100 wide. Its index is the list size before the insertion,
        // which gives 0 to 3.
        for (int id : {10, 20, 30, 40})
            Fields.push_back({id, true, 100, int(Fields.size()), QStringLiteral("F%1").arg(id)});
    }
    void Load(qint64 id) override { loadedId = id; }
    void Store() override { ++stores; }
    qint64 loadedId = 0;
    int stores = 0;
};

// Rows of a small contact list: name, city, age, and an image column.
struct Row
{
    const char *name, *city;
    int age;
};
// Bob and Dan share the age 25, which lets the tests see how ties are ordered. The item IDs are 1
// to 4 in this order, hence the subtraction of 1 on lookup.
const Row Rows[] = {{"Eve", "Oslo", 30}, {"Bob", "Rome", 25}, {"Ann", "Oslo", 41}, {"Dan", "Rome", 25}};

struct ListFixture
{
    ListFixture()
    {
        header = new TListHeaderView;
        // The tree takes ownership of the header, so the header member is a plain pointer.
        tree.setHeader(header);
        tree.setModel(&model);
        tree.setRootIsDecorated(false);
        model.setHeaderTexts({"Name", "City", "Age", ""});
        QPixmap flag(16, 16);
        flag.fill(Qt::red);
        // An image makes column 3 the image column: it shows no sort arrow and keeps its width
        // when columns are fitted.
        model.setHeaderImage(3, flag);
        buildTree(model, list, "1,2,3,4");
        model.setCellData([](const TTreeNode &n, int column, int role) -> QVariant {
            const Row &r = Rows[n.item->idItem() - 1];
            if (role != Qt::DisplayRole)
                return {};
            switch (column) {
            case 0:
                return r.name;
            case 1:
                return r.city;
            case 2:
                return r.age;
            default:
                return {};
            }
        });
        // The window's compare event: the view's sort fields in order.
        model.setCompare([this](const TTreeNode &a, const TTreeNode &b) {
            // The first field that tells the two rows apart decides. A negative ID means
            // descending: with "30,-10", Dan and Bob tie at 25, and comparing the names in reverse
            // puts Dan first. If no field decides, 0 leaves the rows in their earlier order.
            for (const QString &f : view.SortFields) {
                const int id = f.toInt();
                const int column = view.IndexOfField(std::abs(id));
                const QVariant x = model.data(model.indexOf(&a, column), Qt::DisplayRole);
                const QVariant y = model.data(model.indexOf(&b, column), Qt::DisplayRole);
                const int c = QVariant::compare(x, y) == QPartialOrdering::Less      ? -1
                              : QVariant::compare(x, y) == QPartialOrdering::Greater ? 1
                                                                                     : 0;
                if (c != 0)
                    return id < 0 ? -c : c;
            }
            return 0;
        });
        header->setView(&view);
    }
    QString names() const
    {
        QStringList out;
        for (int r = 0; r < model.rowCount(); ++r)
            out << model.index(r, 0).data().toString();
        return out.join(u',');
    }

    // Members are destroyed in reverse order, so the tree and its header go first, while the
    // model, list and view they refer to still exist.
    TTreeModel model{4};
    FakeItemList list;
    TestView view;
    QTreeView tree;
    TListHeaderView *header;
};

} // namespace

TEST(ListHeader, ViewSortShowsInTheHeader)
{
    struct Case
    {
        // Only the first sort field reaches the arrow: "-30" before "10" gives column 2,
        // descending. Without sort fields the section is -1.
        QStringList sortFields;
        int section;
        Qt::SortOrder order;
        bool shown;
    } cases[] = {
        {{}, -1, Qt::DescendingOrder, false},
        {{"20"}, 1, Qt::AscendingOrder, true},
        {{"-30", "10"}, 2, Qt::DescendingOrder, true},
        {{"40"}, 3, Qt::AscendingOrder, false}, // image columns never show the arrow
    };
    for (const Case &c : cases) {
        ListFixture f;
        f.view.SortFields = c.sortFields;
        ApplyViewSortToHeader(f.header, &f.view);
        EXPECT_EQ(f.header->sortIndicatorSection(), c.section) << c.sortFields.join(',').toStdString();
        EXPECT_EQ(f.header->sortIndicatorOrder(), c.order) << c.sortFields.join(',').toStdString();
        EXPECT_EQ(f.header->isSortIndicatorShown(), c.shown) << c.sortFields.join(',').toStdString();
    }
}

TEST(ListHeader, ClicksChangeTheSortOrderAndResortTheTree)
{
    struct Step
    {
        int column;
        bool ctrl, reset;
        QString sortFields, names;
    } steps[] = {
        {0, false, false, "10", "Ann,Bob,Dan,Eve"},
        {0, false, false, "-10", "Eve,Dan,Bob,Ann"},   // the primary column flips
        {2, false, false, "30", "Dan,Bob,Eve,Ann"},    // equal ages keep their order
        {0, true, false, "30,10", "Bob,Dan,Eve,Ann"},  // Ctrl adds a secondary field
        {0, true, false, "30,-10", "Dan,Bob,Eve,Ann"}, // and Ctrl again flips it
        {1, true, false, "30,-10,20", "Dan,Bob,Eve,Ann"},
        {2, false, false, "-30", "Ann,Eve,Dan,Bob"}, // a plain click drops the secondary fields
        {1, false, true, "", "Ann,Eve,Dan,Bob"},     // reset: no sort field
        {7, false, false, "", "Ann,Eve,Dan,Bob"},    // outside the columns: nothing
    };
    ListFixture f;
    // The steps build on each other in one fixture. The click on Age finds Dan before Bob from the
    // step before, and since both are 25 they stay that way; a fresh fixture per step would have
    // Bob first.
    for (const Step &s : steps) {
        HandleHeaderSortClick(f.header, &f.view, s.column, s.ctrl ? Qt::ControlModifier : Qt::NoModifier,
                              s.reset);
        EXPECT_EQ(f.view.SortFields.join(u','), s.sortFields) << "column " << s.column;
        EXPECT_EQ(f.names(), s.names) << "column " << s.column;
    }
    EXPECT_EQ(f.header->sortIndicatorSection(), -1);
}

TEST(ListHeader, SelectionFollowsRowsWhenTheTreeSorts)
{
    ListFixture f;
    // IDs 2 and 3 are Bob and Ann. Sorting by name moves them from rows 1 and 2 to rows 1 and 0,
    // so a selection held by row number would end up on other people.
    ASSERT_TRUE(SelectNodesByIDText(&f.tree, "2,3"));
    HandleHeaderSortClick(f.header, &f.view, 0, Qt::NoModifier, false);
    EXPECT_EQ(f.names(), "Ann,Bob,Dan,Eve");
    EXPECT_EQ(SelectedIDsText(&f.tree, false, true), "2,3");
    EXPECT_EQ(f.tree.currentIndex().data().toString(), "Bob");
}

TEST(ListHeader, SecondarySortColumnsGetTheirOrderNumber)
{
    ListFixture f;
    // City is primary, Name second and descending, Age third. Only the second and third are
    // marked; column 3 is not sorted at all.
    f.view.SortFields = {"20", "-10", "30"};
    EXPECT_FALSE(MarkSecondarySortColumn(1, &f.view)); // primary
    EXPECT_TRUE(MarkSecondarySortColumn(0, &f.view));
    EXPECT_TRUE(MarkSecondarySortColumn(2, &f.view));
    EXPECT_FALSE(MarkSecondarySortColumn(3, &f.view));

    QImage canvas(120, 24, QImage::Format_ARGB32);
    canvas.fill(Qt::white);
    QPainter p(&canvas);
    // The rectangle is passed by reference and is narrowed when a number is drawn, which leaves
    // the rest for the caption. For the primary column it must stay whole; QRect::right() of a
    // width of 120 is 119.
    QRect primary(0, 0, 120, 24);
    EXPECT_FALSE(DrawSortOrderNumber(p, f.header, 1, primary, &f.view, nullptr));
    EXPECT_EQ(primary.right(), 119);
    QRect secondary(0, 0, 120, 24);
    EXPECT_TRUE(DrawSortOrderNumber(p, f.header, 0, secondary, &f.view, nullptr));
    // Painting has to be finished before the image's pixels are read.
    p.end();
    EXPECT_LT(secondary.right(), 100);
    // Something was painted right of the caption's new edge, nothing left of it.
    auto inked = [&](int from, int to) {
        for (int x = from; x < to; ++x)
            for (int y = 0; y < canvas.height(); ++y)
                if (canvas.pixel(x, y) != qRgb(255, 255, 255))
                    return true;
        return false;
    };
    EXPECT_TRUE(inked(secondary.right() + 1, 120));
    EXPECT_FALSE(inked(0, secondary.right()));

    f.tree.resize(420, 160);
    f.tree.show();
    for (int c = 0; c < 3; ++c)
        f.header->resizeSection(c, 120);
    ApplyViewSortToHeader(f.header, &f.view);
    saveScreenshot(&f.tree, "list_header_secondary_sort");
}

// The result is the field's index among the sort fields, negative for descending: "-10" at index 1
// gives -1 and "30" at index 2 gives 2. The primary field and a field that is not sorted both give
// 0, so 0 means that no number is shown.
TEST(ListHeader, SecondarySortOrderIsThePlaceAmongTheSortFields)
{
    const QStringList fields{"20", "-10", "30"};
    const struct
    {
        int field, order;
    } cases[] = {{20, 0}, {10, -1}, {30, 2}, {40, 0}};
    for (const auto &c : cases)
        EXPECT_EQ(SecondarySortOrder(c.field, fields), c.order) << c.field;
    EXPECT_EQ(SecondarySortOrder(20, {}), 0);
}

TEST(ListHeader, AnOwnerSortsOnClicksAndTellsTheNumbers)
{
    ListFixture f;
    // A text column answering with an empty picture is still a text column.
    f.model.setHeaderImage(1, QIcon());
    f.tree.resize(420, 160);
    f.tree.show();
    for (int c = 0; c < 3; ++c)
        f.header->resizeSection(c, 120);
    QStringList ownSort{"10"};
    std::vector<std::pair<int, Qt::KeyboardModifiers>> clicked;
    // Asks ownSort on each call, so assigning a new list is enough to change the header's next
    // picture. For the city column, field 20, the source gives 0 at first, then -1 for "-20" and 1
    // for "20".
    f.header->setSortOrderSource(
        [&](int column) { return SecondarySortOrder(f.view.GetFieldID(column), ownSort); });
    QObject::connect(f.header, &TListHeaderView::sortClicked,
                     [&](int column, Qt::KeyboardModifiers keys) { clicked.emplace_back(column, keys); });
    // Renders only the city column, anew on each call, so pictures can be compared without other
    // columns interfering.
    const auto cityCaption = [&] {
        return f.header
            ->grab(
                QRect(f.header->sectionViewportPosition(1), 0, f.header->sectionSize(1), f.header->height()))
            .toImage();
    };
    const QImage unnumbered = cityCaption();
    ownSort = {"10", "-20"};
    const QImage numbered = cityCaption();
    EXPECT_NE(numbered, unnumbered) << "the city column shows its number";
    ownSort = {"10", "20"};
    EXPECT_NE(cityCaption(), numbered) << "the arrow turns with the direction";

    const QString before = f.names();
    // Sent to the viewport because that is the widget in which a header view receives its mouse
    // events.
    QTest::mouseClick(f.header->viewport(), Qt::LeftButton, Qt::ControlModifier,
                      QPoint(f.header->sectionViewportPosition(1) + 5, f.header->height() / 2));
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0].first, 1);
    EXPECT_EQ(clicked[0].second, Qt::ControlModifier);
    // The owner sorts: the header's view and the rows stay as they were.
    EXPECT_TRUE(f.view.SortFields.isEmpty());
    EXPECT_EQ(f.names(), before);
}

TEST(ListHeader, FilterGlyphsShowAndTakeTheirClicks)
{
    ListFixture f;
    f.tree.resize(420, 160);
    f.tree.show();
    for (int c = 0; c < 3; ++c)
        f.header->resizeSection(c, 120);
    std::vector<int> sorted, filtered;
    // No column gets an order number from this source, so differences between the pictures below
    // come from the filter glyph alone.
    f.header->setSortOrderSource([](int) { return 0; });
    QObject::connect(f.header, &TListHeaderView::sortClicked,
                     [&](int column, Qt::KeyboardModifiers) { sorted.push_back(column); });
    QObject::connect(f.header, &TListHeaderView::filterClicked,
                     [&](int column) { filtered.push_back(column); });
    const auto section = [&](int column) {
        return f.header
            ->grab(QRect(f.header->sectionViewportPosition(column), 0, f.header->sectionSize(column),
                         f.header->height()))
            .toImage();
    };
    const QImage plain = section(1);
    // Column 0 has no filter glyph, column 1 one without lines, column 2 a filtered one.
    std::vector<int> states = {-1, 0, 1, -1};
    f.header->setFilterStateSource([&](int column) { return states[size_t(column)]; });
    const QImage unfiltered = section(1);
    EXPECT_NE(unfiltered, plain) << "the glyph shows";
    // The source reads this vector by reference, so the next picture already shows the new state.
    states[1] = 1;
    EXPECT_NE(section(1), unfiltered) << "a filtered column looks otherwise";
    EXPECT_TRUE(f.header->filterGlyphRect(0).isEmpty());
    EXPECT_FALSE(f.header->filterGlyphRect(1).isEmpty());

    struct Case
    {
        int Column;
        int FromRight; // pixels left of the column's right edge
        int Sorts, Filters;
    };
    // Next to the section border a press grabs the column for resizing. The glyph's clickable area
    // therefore ends before that margin.
    const int grip = f.header->style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, f.header);
    const Case cases[] = {
        {1, 17, 0, 1},                      // the glyph area's first pixel
        {1, grip + 1, 0, 1},                // its last, left of the resize grip
        {1, 18, 1, 0},                      // just left of it: a sort click
        {2, 10, 0, 1},       {0, 10, 1, 0}, // no glyph: sorts
    };
    for (const Case &c : cases) {
        sorted.clear();
        filtered.clear();
        // One pixel past the column's last one. With columns 120 wide, column 1 ends at 240: 17
        // from the right is x = 223, on the glyph, and 18 is x = 222, which already sorts.
        const int right = f.header->sectionViewportPosition(c.Column) + f.header->sectionSize(c.Column);
        QTest::mouseClick(f.header->viewport(), Qt::LeftButton, {},
                          QPoint(right - c.FromRight, f.header->height() / 2));
        EXPECT_EQ(int(sorted.size()), c.Sorts) << c.Column << " " << c.FromRight;
        EXPECT_EQ(int(filtered.size()), c.Filters) << c.Column << " " << c.FromRight;
        if (c.Filters)
            EXPECT_EQ(filtered.front(), c.Column);
    }
    // Pressed on the glyph and let go elsewhere: nothing.
    filtered.clear();
    sorted.clear();
    const QRect glyph = f.header->filterGlyphRect(1);
    // Press and release lie in the same column, so this also shows that letting go beside the
    // glyph does not turn into a sort click.
    QTest::mousePress(f.header->viewport(), Qt::LeftButton, {}, glyph.center());
    QTest::mouseRelease(f.header->viewport(), Qt::LeftButton, {},
                        QPoint(f.header->sectionViewportPosition(1) + 5, glyph.center().y()));
    EXPECT_TRUE(filtered.empty());
    EXPECT_TRUE(sorted.empty());
    // Without a source the header is as before.
    f.header->setFilterStateSource({});
    EXPECT_EQ(section(1), plain);
}

// Remembered widths are "field ID=width" texts. Fitting starts from them and takes one pixel from
// each text column in turn until the sum fits. The sum is 256: for 250, six pixels make two full
// rounds and give 98, 78, 58; for 251, the fifth pixel ends the second round before Age, which
// keeps 59. At the minimum of 32 a text column stops shrinking, so for 50 the columns stay wider
// than the space.
TEST(ListHeader, FittingShrinksTextColumnsFromTheRememberedWidths)
{
    struct Case
    {
        const char *name;
        QStringList remembered; // empty: none yet
        int available;          // client width
        bool autoResize;
        std::vector<int> expected;
    } cases[] = {
        {"fits as remembered", {"10=100", "20=80", "30=60", "40=16"}, 400, true, {100, 80, 60, 16}},
        {"shrinks a pixel a column per round",
         {"10=100", "20=80", "30=60", "40=16"},
         250,
         true,
         {98, 78, 58, 16}},
        {"stops within a round", {"10=100", "20=80", "30=60", "40=16"}, 251, true, {98, 78, 59, 16}},
        {"text columns keep 32 and image columns their width",
         {"10=100", "20=80", "30=60", "40=16"},
         50,
         true,
         {32, 32, 32, 16}},
        {"missing and broken widths count as 0",
         {"10=x", "30=60", "40=16", "50=1"},
         400,
         true,
         {32, 32, 60, 16}},
        {"off leaves the columns", {"10=10", "20=10", "30=10", "40=10"}, 400, false, {50, 50, 50, 16}},
        {"no remembered widths: taken from the header", {}, 400, true, {50, 50, 50, 16}},
    };
    for (const Case &c : cases) {
        ListFixture f;
        f.tree.resize(500, 200);
        // A starting state that differs from the remembered widths, so a case that must keep the
        // header's own widths can be told from one that applies the remembered ones.
        for (int col = 0; col < 3; ++col)
            f.header->resizeSection(col, 50);
        f.header->resizeSection(3, 16);
        // PersistentWidths is left unset for the case without remembered widths; fitting then has
        // to fill it from the header.
        if (!c.remembered.isEmpty())
            f.view.PersistentWidths = c.remembered;
        // FitHeaderColumns is given the outer width, while the cases state the client width, so
        // the tree's frame is added.
        const int frame = f.tree.width() - f.tree.viewport()->width();
        FitHeaderColumns(f.header, &f.view, c.available + frame, nullptr, c.autoResize);
        std::vector<int> widths;
        for (int col = 0; col < 4; ++col)
            widths.push_back(f.header->sectionSize(col));
        EXPECT_EQ(widths, c.expected) << c.name;
        // The mark is set only while the fitting runs, so later resizes count as the user's again.
        EXPECT_FALSE(IsFittingHeader(f.header));
        if (c.autoResize) {
            EXPECT_EQ(f.view.PersistentWidths->size(), 4) << c.name;
        }
    }
}

TEST(ListHeader, FittingTellsResizeHandlersAndFillsTheMirror)
{
    ListFixture f;
    QTreeView mirrorTree;
    // The mirror's header needs a model with the same four columns, otherwise it has no sections
    // to take the widths.
    TTreeModel mirrorModel(4);
    mirrorTree.setModel(&mirrorModel);
    f.view.PersistentWidths = QStringList{"10=70", "20=80", "30=90", "40=16"};
    f.header->setSectionHidden(1, true);
    int resizesWhileFitting = 0;
    // Adds 1 for each resize signal that arrives while the header is marked as fitting. The three
    // visible columns give 3; the hidden one gives none.
    QObject::connect(f.header, &QHeaderView::sectionResized,
                     [&] { resizesWhileFitting += IsFittingHeader(f.header); });
    // So much room that nothing shrinks, and the mirror must receive the remembered 90 for column
    // 2 unchanged.
    FitHeaderColumns(f.header, &f.view, 10000, mirrorTree.header(), true);
    EXPECT_EQ(resizesWhileFitting, 3);
    EXPECT_TRUE(mirrorTree.header()->isSectionHidden(1));
    EXPECT_EQ(mirrorTree.header()->sectionSize(2), 90);
}

TEST(ListHeader, LayoutTextAndSavedLayoutKeepTheUsersWidths)
{
    ListFixture f;
    // Widths 40 to 43 differ per column, so each number in the text can be traced to its column.
    for (int col = 0; col < 4; ++col)
        f.header->resizeSection(col, 40 + col);
    f.header->moveSection(2, 0); // Age first
    f.view.Fields[1].Width = 77;
    f.header->setSectionHidden(1, true);
    // The text follows the visual order, so Age comes first. The hidden City column has no usable
    // width in the header and gets the view's 77, negated to mark it as hidden.
    EXPECT_EQ(HeaderWidthsText(f.header, &f.view), "30=42,10=40,20=-77,40=43");
    f.view.PersistentWidths = QStringList{"10=150", "30=abc"};
    // A remembered width goes before the header's, so Name gives 150 instead of 40. "abc" is no
    // number, and Age falls back to the header's 42.
    EXPECT_EQ(HeaderWidthsText(f.header, &f.view), "30=42,10=150,20=-77,40=43");

    SaveHeaderLayout(f.header, &f.view);
    EXPECT_EQ(f.view.stores, 1);
    EXPECT_EQ(f.view.Fields[0].Width, 150); // the fitted width does not overwrite the user's
    EXPECT_EQ(f.view.Fields[2].Width, 42);
    // Fields keeps its own order; the place on screen goes into Index. Age moved to 0, which
    // pushes Name to 1.
    EXPECT_EQ(f.view.Fields[2].Index, 0);
    EXPECT_EQ(f.view.Fields[0].Index, 1);
}

// StoreHeaderToView takes over the target view and has destroyed it by the time it returns. Its
// result can therefore only be seen from a destructor, which is why the test derives two helper
// views.
TEST(ListHeader, HeaderStoredIntoAnotherView)
{
    ListFixture f;
    f.view.SortFields = {"-20"};
    ApplyViewSortToHeader(f.header, &f.view);
    f.header->resizeSection(1, 66);
    f.header->setSectionHidden(3, true);
    auto target = std::make_unique<TestView>();
    // Shifts the remaining fields by one against the columns, so widths land correctly only if
    // fields are matched by ID and not by position.
    target->Fields.erase(target->Fields.begin()); // the template has no field 10
    TestView *seen = target.get();
    int storesBeforeFree = 0;
    // Reports the number of stores from its destructor: 1 means that the view was stored before it
    // was freed. The pointer must be set before the view is handed over, because the destructor
    // writes through it.
    struct Probe : TestView
    {
        int *out;
        ~Probe() override { *out = stores; }
    };
    auto probe = std::make_unique<Probe>();
    probe->out = &storesBeforeFree;
    probe->Fields = seen->Fields;
    StoreHeaderToView(f.header, std::move(probe), &f.view, 42);
    EXPECT_EQ(storesBeforeFree, 1);

    // The same again, keeping a copy of the result to look at.
    struct Keep : TestView
    {
        // The destructor copies the TestView part into this object, which has to outlive the call.
        TestView *copy;
        ~Keep() override { *copy = *this; }
    };
    TestView result;
    auto keep = std::make_unique<Keep>();
    keep->copy = &result;
    keep->Fields = seen->Fields;
    StoreHeaderToView(f.header, std::move(keep), &f.view, 42);
    // The number passed as the last argument arrives at Load, so the target is loaded from that
    // ID.
    EXPECT_EQ(result.loadedId, 42);
    EXPECT_EQ(result.SortField(), -20);
    ASSERT_EQ(result.Fields.size(), 3u);
    // The first field is now 20, the city column, with the width the header had. The third is
    // field 40, which was hidden.
    EXPECT_EQ(result.Fields[0].Width, 66);
    EXPECT_FALSE(result.Fields[2].Visible);
    EXPECT_EQ(result.Fields[2].Width, 100); // hidden: the live view's width
}
