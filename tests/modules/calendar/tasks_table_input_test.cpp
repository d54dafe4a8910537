// The event table's mouse, keys, header and selection on a real database: header clicks sorting
// (Ctrl adding a field), date sections toggled by their arrow and remembered, double click and
// Enter opening the event, a typed character starting the cell's edit, the status text following
// the selection, hints, and the column menu.

#include "tests/modules/calendar/calendar_window_fixture.h"
#include "tests/modules/calendar/editor/event_editor_windows.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/utils/date_texts.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/cursors.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/tree_model.h"
#include "items/core/item_services.h"
#include "items/modules/base_task.h"
#include "items/views/task_view.h"
#include "items/views/view.h"
#include "modules/calendar/core/calendar_dates.h"
#include "modules/calendar/core/table_sections.h"
#include "modules/calendar/editor/task_dialog.h"
#include "modules/calendar/event_commands.h"
#include "ui/common/column_chooser.h"
#include "ui/common/inplace_editors.h"
#include "tests/ui/common/modal_helper.h"
#include <QListWidget>
#include <QPushButton>

#include <QAction>
#include <QCursor>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QTest>

#include <cmath>

namespace calendartest {
namespace {

// Date-times count in days, so an hour is 1/24 of one: day + 1 + 9 * tblInHour is 09:00 tomorrow,
// and 9.5 * tblInHour is half past nine.
constexpr double tblInHour = 1.0 / 24;

// Tests set their settings and store their events first, then call openTable, and drive the grid
// through real mouse and key events wherever they can. Rows are named by event id and looked up
// when needed, because a rebuild can move them and a plain QModelIndex must not be kept across
// model changes.
class TableInputTest : public CalendarWindowTest
{
protected:
    // The settings are global, so each one a test may change gets a known value here, after the
    // base class has done its own set-up. The message box is replaced by an answer of IDOK, since
    // a real modal box would wait for a user.
    void SetUp() override
    {
        CalendarWindowTest::SetUp();
        plainTableSettings();
        // A bit mask with one bit per section kind; zero leaves the sections expanded.
        Settings::Tasks.CollapsedSections = 0;
        Settings::Tasks.FirstDay = 0;
        Settings::Options.DisableTooltips = false;
        trackItemWindows();
        EventCommandPrompts().MessageBox = [](int, const QString &, const QString &, unsigned) {
            return IDOK;
        };
    }
    // The link handler and the prompts are global and outlive the fixture. A lambda left in them
    // could refer to the locals of a finished test, so both are cleared before the base class
    // tears down.
    void TearDown() override
    {
        editortest::FreeEventEditors();
        SetOpenLinkTargetHandler(nullptr);
        EventCommandPrompts() = {};
        CalendarWindowTest::TearDown();
    }

    // Call it after the events are stored and the settings chosen. Callers wrap it in
    // ASSERT_NO_FATAL_FAILURE, because a fatal assertion inside a helper leaves only the helper
    // and not the test.
    void openTable()
    {
        open(today());
        form->SwitchViewMode(TTasksForm::vmTable);
        waitIdle();
        // Keyboard focus belongs to the active window; without this, setFocus on the grid and
        // QApplication::focusWidget would not give what the key tests expect.
        QApplication::setActiveWindow(form.get());
        form->PopupHintHook = [this](QPoint, const QString &Text, bool) { hints << Text; };
    }
    TTasksTableView *grid() const { return form->TasksVT; }
    TTreeModel *model() const { return form->TasksModel; }
    QHeaderView *header() const { return grid()->header(); }

    // The ids of the event rows in tree order.
    QList<qint64> rowIDs() const
    {
        // Section rows and rows without a task are skipped, so the result compares directly with a
        // list of stored ids whether or not the table is grouped.
        QList<qint64> ids;
        for (const TTreeNode *node : model()->allNodes())
            if (node->kind == rkItem)
                if (const TBaseTask *task = form->NodeTask(node))
                    ids << task->idItem();
        return ids;
    }
    // Returns an invalid index when no row shows the event. The row does not depend on Column,
    // which only picks the cell to click or focus.
    QModelIndex rowOf(qint64 ID, int Column = 0) const
    {
        for (const TTreeNode *node : model()->allNodes())
            if (node->kind == rkItem)
                if (const TBaseTask *task = form->NodeTask(node); task && task->idItem() == ID)
                    return model()->indexOf(node, Column);
        return {};
    }
    // The section's kind is encoded in the node's own kind, so no caption has to be compared. The
    // index is invalid when the table has no such section.
    QModelIndex sectionRow(int Kind) const
    {
        for (const TTreeNode *node : model()->allNodes())
            if (node->kind == CalendarView::SectionRowKind(Kind))
                return model()->indexOf(node);
        return {};
    }
    // The point is in viewport coordinates, as the mouse calls on grid()->viewport() need.
    QPoint cellCentre(const QModelIndex &Cell) const { return grid()->visualRect(Cell).center(); }
    // Clicks the header's caption of a column, as the user does.
    void clickHeader(int Column, Qt::KeyboardModifiers Modifiers)
    {
        // The middle of the section keeps the press away from its borders, where a header starts
        // resizing instead of sorting. The viewport position takes scrolling and moved columns
        // into account.
        const QPoint at(header()->sectionViewportPosition(Column) + header()->sectionSize(Column) / 2,
                        header()->height() / 2);
        QTest::mouseClick(header()->viewport(), Qt::LeftButton, Modifiers, at);
    }
    // A double click as the mouse makes it: a click, then the second press as a double click.
    void doubleClick(QPoint Pos)
    {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Pos);
        QTest::mouseDClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Pos);
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, Pos);
    }
    // The column menu's entry of a field, the menu filled as it opens.
    QAction *columnEntry(qint32 Field) const
    {
        // Field entries are told from the menu's fixed commands by their empty object name. Their
        // tag holds a column number and not a field code, hence the ColumnOfField call. The result
        // is null when the field has no entry.
        form->FieldsPMPopup();
        for (QAction *a : form->FieldsPM->actions())
            if (!a->isSeparator() && a->objectName().isEmpty() &&
                MenuItemTag(a) == form->ColumnOfField(Field))
                return a;
        return nullptr;
    }
    static QList<TTaskDialog *> editors() { return editortest::OpenEventEditors(); }

    // The texts given to the form's hint hook, oldest first. Taking a hint down shows up as an
    // empty string, which differs from no call at all.
    QStringList hints;
};

// Two events share a title so that a second sort field has a tie to decide, and Alpha starts last
// so that title order and date order differ.
TEST_F(TableInputTest, HeaderClicksSortReverseAndCtrlAddsAField)
{
    const TDateTime day = today();
    const qint64 alpha =
        storeEvent(QStringLiteral("Alpha"), day + 3 + 9 * tblInHour, day + 3 + 10 * tblInHour);
    const qint64 early =
        storeEvent(QStringLiteral("Same"), day + 1 + 9 * tblInHour, day + 1 + 10 * tblInHour);
    const qint64 late = storeEvent(QStringLiteral("Same"), day + 2 + 9 * tblInHour, day + 2 + 10 * tblInHour);
    ASSERT_NO_FATAL_FAILURE(openTable());
    // Fields have fixed codes, 206 for the title and 204 for the start, while a column's number
    // depends on the view, so it is asked for.
    const int title = form->ColumnOfField(206);
    const int start = form->ColumnOfField(204);
    ASSERT_GE(title, 0);
    ASSERT_GE(start, 0);

    // SortFields lists signed field codes with the primary one first, a minus meaning descending.
    // Empty Rows means that the order is not fully determined.
    struct Step
    {
        int Column;
        Qt::KeyboardModifiers Modifiers;
        QStringList SortFields;
        QList<qint64> Rows;
    };
    // Each step starts from the sort the one before it left, so their order matters. From "-206",
    // a Ctrl click on the start gives "-206", "204": both "Same" rows come before Alpha, and the
    // start puts day + 1 before day + 2. A second Ctrl click reverses the start alone, and a plain
    // click drops both fields for a single ascending one.
    const Step steps[] = {
        {start, Qt::NoModifier, {"204"}, {early, late, alpha}},
        {title, Qt::NoModifier, {"206"}, {alpha, early, late}},
        {title, Qt::NoModifier, {"-206"}, {}}, // the two "Same" rows in an order of their own
        {start, Qt::ControlModifier, {"-206", "204"}, {early, late, alpha}},
        {start, Qt::ControlModifier, {"-206", "-204"}, {late, early, alpha}},
        {start, Qt::NoModifier, {"204"}, {early, late, alpha}},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.SortFields.join(u',').toStdString());
        // One click must cost exactly one rebuild, also when it changes a sort of two fields.
        const int before = rebuilds;
        clickHeader(s.Column, s.Modifiers);
        EXPECT_EQ(rebuilds, before + 1);
        EXPECT_EQ(form->View().SortFields(), s.SortFields);
        const QList<qint64> rows = rowIDs();
        // With "-206" alone the two equal titles may come either way round, so only Alpha's place
        // at the end is checked.
        if (!s.Rows.isEmpty())
            EXPECT_EQ(rows, s.Rows);
        else
            EXPECT_EQ(rows.last(), alpha);
        // The header can mark one column only, and that is the primary field's. For "-206", "204"
        // the arrow stands on the title, descending, although the click was on the start column.
        const int primary = s.SortFields.first().toInt();
        EXPECT_EQ(header()->sortIndicatorSection(), form->ColumnOfField(std::abs(primary)));
        EXPECT_EQ(header()->sortIndicatorOrder(), primary > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    }

    // The order is the view's: a new window sorts the same way.
    form.reset();
    waitIdle();
    resetModuleState();
    ASSERT_NO_FATAL_FAILURE(openTable());
    // The last step left the start as the only field, so neither the title nor a descending order
    // may come back.
    EXPECT_EQ(form->View().SortFields(), QStringList{"204"});
    EXPECT_EQ(rowIDs(), (QList<qint64>{early, late, alpha}));
}

// Rows of a date section stand in date order while the user has chosen no sort, whatever calendar
// they belong to and events and to-dos mixed; a sort the user chose orders them inside each section.
TEST_F(TableInputTest, RowsOfADateSectionFollowTheirDatesUntilTheUserSorts)
{
    // Turns the date sections on; it has to be set before the table is opened.
    Settings::Tasks.InGroups = true;
    const qint32 alpha = makeCalendar(QStringLiteral("Alpha"));
    const qint32 zeta = makeCalendar(QStringLiteral("Zeta"));
    // Going to the first of the month three months ahead keeps these rows beyond next month
    // whatever today is: from 31 January it gives 1 April, 09:00.
    const TDateTime later = CalendarView::StartOfTheMonth(CalendarView::IncMonth(today(), 3)) + 9 * tblInHour;
    // The first plus 20 days is the 21st, and the second row falls on the 22nd. Both days exist in
    // every month and lie at least three weeks after today, even when today is the last day of its
    // month.
    const TDateTime nextMonth = CalendarView::StartOfTheMonth(CalendarView::IncMonth(today(), 1)) + 20;
    // Listed by date. The titles and calendars run in other orders, so sorting by either of them
    // would not pass for date order.
    const QList<qint64> laterRows = {
        eventIn(zeta, QStringLiteral("Dentist"), later + 1),
        storeToDo(QStringLiteral("Book the hall"), later + 2, later + 2 + tblInHour, true),
        eventIn(calendar, QStringLiteral("Concert"), later + 3),
        eventIn(alpha, QStringLiteral("Budget"), later + 5),
        eventIn(zeta, QStringLiteral("Audit"), later + 40),
    };
    const QList<qint64> nextMonthRows = {
        eventIn(zeta, QStringLiteral("Zoo"), nextMonth + 9 * tblInHour),
        eventIn(alpha, QStringLiteral("Yoga"), nextMonth + 1 + 9 * tblInHour),
    };
    ASSERT_NO_FATAL_FAILURE(openTable());
    // Looks the section up on each call, so it also works after a header click has rebuilt the
    // rows. A missing section gives an empty list.
    const auto sectionIDs = [&](int Kind) {
        QList<qint64> ids;
        const QModelIndex section = sectionRow(Kind);
        for (int r = 0; section.isValid() && r < model()->rowCount(section); ++r)
            if (const TBaseTask *task = form->NodeTask(model()->nodeOf(model()->index(r, 0, section))))
                ids << task->idItem();
        return ids;
    };
    ASSERT_TRUE(form->View().SortFields().isEmpty());
    EXPECT_EQ(sectionIDs(CalendarView::tskLater), laterRows);
    EXPECT_EQ(sectionIDs(CalendarView::tskNextMonth), nextMonthRows);

    // Sorted by title: each section by its titles, the sections still by date.
    clickHeader(form->ColumnOfField(206), Qt::NoModifier);
    ASSERT_EQ(form->View().SortFields(), QStringList{"206"});
    // By title the rows are Audit, Book the hall, Budget, Concert, Dentist, which are entries 4,
    // 1, 3, 2 and 0 of the date list. Next month, Yoga comes before Zoo in the same way.
    EXPECT_EQ(sectionIDs(CalendarView::tskLater),
              (QList<qint64>{laterRows[4], laterRows[1], laterRows[3], laterRows[2], laterRows[0]}));
    EXPECT_EQ(sectionIDs(CalendarView::tskNextMonth), (QList<qint64>{nextMonthRows[1], nextMonthRows[0]}));
}

TEST_F(TableInputTest, SectionArrowTogglesAndTheCollapsedKindIsRemembered)
{
    Settings::Tasks.InGroups = true;
    const TDateTime day = today();
    // An event in another section gives the focus a visible row to go to when tomorrow's section
    // collapses.
    const qint64 overdue =
        storeEvent(QStringLiteral("Overdue"), day - 3 + 9 * tblInHour, day - 3 + 10 * tblInHour);
    const qint64 tomorrow1 =
        storeEvent(QStringLiteral("T1"), day + 1 + 9 * tblInHour, day + 1 + 10 * tblInHour);
    const qint64 tomorrow2 =
        storeEvent(QStringLiteral("T2"), day + 1 + 11 * tblInHour, day + 1 + 12 * tblInHour);
    ASSERT_NO_FATAL_FAILURE(openTable());
    QModelIndex section = sectionRow(CalendarView::tskTomorrow);
    ASSERT_TRUE(section.isValid());
    ASSERT_TRUE(grid()->isExpanded(section));
    // Worked out anew on each call, because the box depends on whether the section is expanded.
    // The lambda captures section by reference and so follows it when it is looked up again.
    const auto glyphBox = [&] {
        return CalendarView::SectionRowLayout(grid()->rowRect(section), grid()->isExpanded(section),
                                              grid()->font().family() == QLatin1String("Tahoma"))
            .GlyphBox;
    };
    // Setting the current index also selects the row. Clearing the selection afterwards leaves the
    // focus in place, so the checks below can tell the two apart.
    grid()->setCurrentIndex(rowOf(overdue));
    const QModelIndex focused = grid()->currentIndex();
    grid()->selectionModel()->clearSelection();

    // Elsewhere on the row nothing happens: no toggle, no selection, the focus stays.
    const QRect row = grid()->rowRect(section);
    // The second point lies just outside the box: QRect::right() is the last column inside it, so
    // adding 2 leaves one pixel between.
    const QPoint elsewhere[] = {QPoint(row.center().x(), row.center().y()),
                                QPoint(glyphBox().right() + 2, glyphBox().center().y())};
    for (const QPoint &p : elsewhere) {
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, p);
        EXPECT_TRUE(grid()->isExpanded(section));
        EXPECT_TRUE(grid()->selectionModel()->selectedRows().isEmpty());
        EXPECT_EQ(grid()->currentIndex(), focused);
    }

    // On the arrow: collapsed, and the kind's bit remembered. The focus leaves the rows it hides.
    grid()->setCurrentIndex(rowOf(tomorrow2));
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, glyphBox().center());
    EXPECT_FALSE(grid()->isExpanded(section));
    EXPECT_EQ(grid()->currentIndex().siblingAtColumn(0), rowOf(overdue)) << "the nearest row still shown";
    // The focused row was selected as well, and a row that is no longer seen must not stay in the
    // selection.
    EXPECT_FALSE(grid()->selectionModel()->isRowSelected(rowOf(tomorrow2).row(), section));
    // Only this kind's bit is set; the mask was zero at the start of the test.
    EXPECT_EQ(Settings::Tasks.CollapsedSections, 1 << CalendarView::tskTomorrow);
    // The caption is built for a collapsed section with its count, here 2 for T1 and T2.
    EXPECT_EQ(section.data().toString(), CalendarView::SectionCaption(CalendarView::tskTomorrow, true, 2));
    // The box's edges count.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, glyphBox().topLeft());
    // The state alternates with each click, and the next one leaves the section collapsed, which
    // the rebuild check below relies on.
    EXPECT_TRUE(grid()->isExpanded(section));
    // QRect::bottomRight() is still a pixel inside the box, so this is the furthest corner that
    // has to work.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, glyphBox().bottomRight());
    EXPECT_FALSE(grid()->isExpanded(section));

    // A rebuild and a new window show the section collapsed again.
    form->RebuildView(true, false, QString(), false);
    // The rebuild may have replaced the rows, so the old index cannot be used any more.
    section = sectionRow(CalendarView::tskTomorrow);
    ASSERT_TRUE(section.isValid());
    EXPECT_FALSE(grid()->isExpanded(section));
    form.reset();
    waitIdle();
    resetModuleState();
    ASSERT_NO_FATAL_FAILURE(openTable());
    section = sectionRow(CalendarView::tskTomorrow);
    ASSERT_TRUE(section.isValid());
    EXPECT_FALSE(grid()->isExpanded(section));
    // Only the remembered kind comes back collapsed; the other section stays expanded.
    EXPECT_TRUE(grid()->isExpanded(sectionRow(CalendarView::tskOverdue)));

    // A double click anywhere on it expands it.
    doubleClick(grid()->rowRect(section).center());
    EXPECT_TRUE(grid()->isExpanded(section));
    // Expanding takes the kind's bit out of the mask again, and the double click is not taken for
    // one on an event.
    EXPECT_EQ(Settings::Tasks.CollapsedSections, 0);
    EXPECT_TRUE(editors().isEmpty());

    // The focus passes over section rows: Down from the last overdue row lands on tomorrow's first.
    grid()->setFocus();
    grid()->setCurrentIndex(rowOf(overdue));
    QTest::keyClick(grid(), Qt::Key_Down);
    EXPECT_EQ(grid()->currentIndex().siblingAtColumn(0), rowOf(tomorrow1));
    QTest::keyClick(grid(), Qt::Key_Up);
    EXPECT_EQ(grid()->currentIndex().siblingAtColumn(0), rowOf(overdue));
}

TEST_F(TableInputTest, DoubleClickOpensTheEventUnlessTooSoon)
{
    const TDateTime day = today();
    const qint64 id = storeEvent(QStringLiteral("Review"), day + 1 + 9 * tblInHour, day + 1 + 10 * tblInHour);
    ASSERT_NO_FATAL_FAILURE(openTable());
    // A click on the title or the status can have an effect of its own, so the double clicks go to
    // column 211.
    const QModelIndex cell = rowOf(id, form->ColumnOfField(211));
    ASSERT_TRUE(cell.isValid());

    struct Case
    {
        const char *Name;
        qint64 LastAgo; // ms before now of the last handled double click; -1 none
        bool Opens;
    };
    const Case cases[] = {
        {"none before", -1, true},
        {"half a second ago", 500, false},
        {"two seconds ago", 2000, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // The tick is a count of milliseconds in 32 bits, which wraps after about 49.7 days.
        // Unsigned subtraction wraps the same way, so now - 500 is half a second ago even just
        // after a wrap. Zero stands for no earlier double click.
        const quint32 now = quint32(QDateTime::currentMSecsSinceEpoch());
        LastDblClickTick = c.LastAgo < 0 ? 0 : now - quint32(c.LastAgo);
        const quint32 before = LastDblClickTick;
        doubleClick(cellCentre(cell));
        if (c.Opens) {
            ASSERT_EQ(editors().size(), 1);
            EXPECT_EQ(windows.value(id), editors().first());
            EXPECT_NE(LastDblClickTick, before) << "the handled double click's tick is kept";
        } else {
            // A refused double click opens nothing and leaves the tick alone, so repeated early
            // clicks do not put off the moment when one works again.
            EXPECT_TRUE(editors().isEmpty());
            EXPECT_EQ(LastDblClickTick, before);
        }
        // The next case counts the open editors from zero.
        editortest::FreeEventEditors();
    }
}

TEST_F(TableInputTest, EnterEditsTheFocusedEventAndATypedCharacterStartsTheCellEdit)
{
    const TDateTime day = today();
    const qint64 id = storeEvent(QStringLiteral("Review"), day + 1 + 9 * tblInHour, day + 1 + 10 * tblInHour);
    ASSERT_NO_FATAL_FAILURE(openTable());
    grid()->setFocus();
    const int location = form->ColumnOfField(211);
    // The column matters as well as the row: Enter opens the whole event, but a typed character
    // edits the focused cell.
    grid()->setCurrentIndex(rowOf(id, location));

    QTest::keyClick(grid(), Qt::Key_Return);
    ASSERT_EQ(editors().size(), 1);
    EXPECT_EQ(windows.value(id), editors().first());
    editortest::FreeEventEditors();
    // The event editor was a window of its own, so activation and focus are given back to the grid
    // before more keys are sent.
    QApplication::setActiveWindow(form.get());
    grid()->setFocus();

    // The cell's editor opens with the character typed; what it stores is the editing's business.
    QString stored;
    // A bare text editor takes the place of the one the table would make, so the test covers only
    // when an edit starts and what it starts with.
    grid()->OnCreateEditor = [&](const QModelIndex &, int) -> IVTEditLink * {
        return new TVTTextEdit(QString(), [&](TListTreeView *, const QString &Text) { stored = Text; });
    };
    QTest::keyClick(grid(), Qt::Key_P);
    ASSERT_TRUE(grid()->IsEditing());
    EXPECT_EQ(grid()->EditedCell().column(), location);
    // The editor is found through the focus, which also proves that the characters typed next
    // would reach it. Key_P without Shift arrives as a small p.
    auto *line = qobject_cast<QLineEdit *>(QApplication::focusWidget());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("p"));
    // The edit has to end here, or the following keys would go to the line edit and not to the
    // grid.
    grid()->CancelEditNode();
    // Space and control characters do not start an edit.
    QTest::keyClick(grid(), Qt::Key_Space);
    EXPECT_FALSE(grid()->IsEditing());
    // Nor does a character in a cell the table does not edit.
    int plain = -1;
    for (int c = 0; c < header()->count() && plain < 0; ++c)
        if (!header()->isSectionHidden(c) && (form->ColumnField(c) == 212 || form->ColumnField(c) == 213 ||
                                              form->ColumnField(c) == 214 || form->ColumnField(c) == 219))
            plain = c;
    // Which columns are shown depends on the view, so the first visible one of four such fields is
    // taken. A value of -1 means none was found, and the check would then prove nothing.
    ASSERT_GE(plain, 0);
    grid()->setCurrentIndex(rowOf(id, plain));
    QTest::keyClick(grid(), Qt::Key_P);
    EXPECT_FALSE(grid()->IsEditing());
}

TEST_F(TableInputTest, StatusTextCountsRowsAndTheSelection)
{
    // The add-new row is switched on so that the counts below show it is never taken for an event.
    Settings::Tasks.QuickAdd = true;
    Settings::Statusbar.ItemsInViewShow = true;
    Settings::Statusbar.SelectedInViewShow = true;
    Settings::Statusbar.DurationShow = true;
    const TDateTime day = today();
    // The three events last 1, 2 and 0.5 hours, which makes the total of 3.5 hours expected below.
    const qint64 a = storeEvent(QStringLiteral("A"), day + 1 + 9 * tblInHour, day + 1 + 10 * tblInHour);
    const qint64 b = storeEvent(QStringLiteral("B"), day + 2 + 9 * tblInHour, day + 2 + 11 * tblInHour);
    const qint64 c = storeEvent(QStringLiteral("C"), day + 3 + 9 * tblInHour, day + 3 + 9.5 * tblInHour);
    ASSERT_NO_FATAL_FAILURE(openTable());
    // The parts of the status text are set apart by six spaces.
    const QString gap(6, u' ');
    const QString items = LangText(244).replace(QLatin1String("%d"), QStringLiteral("3"));
    const QString total = gap + LangText(838) + QStringLiteral(": ") + DurationToText(3.5 * tblInHour, false);
    const QString selected = gap + LangText(1725) + QStringLiteral(": ");

    // The selection's part appears from two rows on; with one row the text is the same as with
    // none. Two rows, A and B, give 1 + 2 = 3 hours, and all three repeat the total.
    struct Case
    {
        const char *Name;
        QList<qint64> Selected;
        QString Expected;
    };
    const Case cases[] = {
        {"none", {}, items + total},
        {"one", {b}, items + total},
        {"two",
         {a, b},
         items + total + selected + "2" + gap + LangText(838) + ": " + DurationToText(3 * tblInHour, false)},
        {"three", {a, b, c}, items + total + selected + "3" + total},
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.Name);
        grid()->selectionModel()->clearSelection();
        for (qint64 id : k.Selected)
            grid()->selectionModel()->select(rowOf(id),
                                             QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // Trimmed because the form's text carries no blanks at its ends.
        EXPECT_EQ(form->StatusText(), k.Expected.trimmed());
    }
    // Select-all leaves the add-new row out.
    grid()->selectAll();
    EXPECT_EQ(form->SelectedItemCount(), 3);
    EXPECT_EQ(form->StatusText(), (items + total + selected + "3" + total).trimmed());
}

TEST_F(TableInputTest, HintsShowTheEventAndGoOverSections)
{
    Settings::Tasks.InGroups = true;
    const TDateTime day = today();
    const qint64 id =
        storeEvent(QStringLiteral("Dentist"), day + 1 + 9 * tblInHour, day + 1 + 10 * tblInHour);
    storeEvent(QStringLiteral("Other"), day + 1 + 11 * tblInHour, day + 1 + 12 * tblInHour);
    ASSERT_NO_FATAL_FAILURE(openTable());
    const QModelIndex cell = rowOf(id, form->ColumnOfField(211));
    // The handler is called directly, so the result does not depend on where the real mouse
    // pointer is or on hover delays.
    form->TasksVTMouseMove(grid(), cellCentre(cell));
    ASSERT_FALSE(hints.isEmpty());
    EXPECT_EQ(hints.last(), form->NodeTask(model()->nodeOf(cell))->FullText());
    EXPECT_TRUE(hints.last().contains(QStringLiteral("Dentist")));

    form->TasksVTMouseMove(grid(), grid()->rowRect(sectionRow(CalendarView::tskTomorrow)).center());
    EXPECT_EQ(hints.last(), QString()) << "over a section row the hint goes";

    Settings::Options.DisableTooltips = true;
    // Emptied so that only the next move counts. With tooltips disabled the hook must not be
    // called at all, not even with an empty text.
    hints.clear();
    form->TasksVTMouseMove(grid(), cellCentre(cell));
    EXPECT_TRUE(hints.isEmpty());
}

TEST_F(TableInputTest, ALinkInTheTitleOpensAndADeadOneIsRemoved)
{
    const TDateTime day = today();
    const qint64 id = storeEvent(QStringLiteral("x"), day + 1 + 9 * tblInHour, day + 1 + 10 * tblInHour);
    // The title gets a link followed by plain text, so the test can point at either and can later
    // see that only the link was removed.
    editEvent(id, nullptr, [](TTask &E) {
        E.SetTitleHTML(QStringLiteral("<a href=\"/home/nobody/plan.txt\">plan</a> for the week"));
    });
    ASSERT_NO_FATAL_FAILURE(openTable());
    const int title = form->ColumnOfField(206);
    const QModelIndex cell = rowOf(id, title);
    ASSERT_TRUE(cell.isValid());
    // Over the first word of the title, where the link is drawn.
    const QRect r = grid()->visualRect(cell);
    // The offset from the cell's left edge has to land on the word "plan". The other point lies
    // near the right edge, past the end of the text.
    const QPoint onLink(r.left() + 10 + 16 + 8, r.center().y());
    const QPoint offLink(r.right() - 4, r.center().y());

    // The link cursor over the link only.
    RegisterCursors();
    const Qt::CursorShape jump = ProgramCursor(crJump).shape();
    form->TasksVTMouseMove(grid(), onLink);
    EXPECT_EQ(grid()->viewport()->cursor().shape(), jump);
    form->TasksVTMouseMove(grid(), offLink);
    EXPECT_NE(grid()->viewport()->cursor().shape(), jump);

    QStringList opened;
    // Stands in for the real opener: the target is recorded and nothing is started.
    SetOpenLinkTargetHandler([&](const QString &Link) { opened << Link; });
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, offLink);
    EXPECT_TRUE(opened.isEmpty());
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, onLink);
    // The target arrives exactly as written in the href, and only once, since the click beside the
    // link added nothing.
    EXPECT_EQ(opened, QStringList{QStringLiteral("/home/nobody/plan.txt")});

    // The opener asks to remove a link whose file is gone.
    SetOpenLinkTargetHandler([](const QString &) { throw Exception(QStringLiteral("remove")); });
    // The place in the cell is the same as before, but it is added to the cell's present corner
    // because the row may have moved. The handler's exception with the text "remove" is the
    // request, and the table has to deal with it inside the click.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      grid()->visualRect(rowOf(id, title)).topLeft() + (onLink - r.topLeft()));
    // Read from the database into a new list, so the check covers what was stored and not what the
    // grid shows. The words after the link must survive its removal.
    TTaskList list(db.get(), false);
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_FALSE(list.Get(0)->TitleHTML().contains(QStringLiteral("href")));
    EXPECT_TRUE(list.Get(0)->Title().contains(QStringLiteral("for the week")));
}

TEST_F(TableInputTest, ColumnMenuHidesAColumnForGood)
{
    ASSERT_NO_FATAL_FAILURE(openTable());
    const int location = form->ColumnOfField(211);
    ASSERT_GE(location, 0);
    ASSERT_FALSE(header()->isSectionHidden(location));

    // The menu entry says the opposite of the setting: it is checked when automatic fitting is
    // off. The menu takes its state as it is filled, so it is filled again for each value.
    for (const bool autoResize : {true, false}) {
        Settings::Options.AutoResizeColumns = autoResize;
        form->FieldsPMPopup();
        auto *prevent = form->FieldsPM->findChild<QAction *>(QStringLiteral("FieldsPreventMI"));
        ASSERT_NE(prevent, nullptr);
        EXPECT_EQ(prevent->isChecked(), !autoResize);
    }

    QAction *entry = columnEntry(211);
    ASSERT_NE(entry, nullptr);
    EXPECT_TRUE(entry->isChecked());
    // One click has to reach three places: the table's header, the add-new row's header and the
    // field in the view, which is what gets stored.
    entry->trigger();
    EXPECT_TRUE(header()->isSectionHidden(location));
    EXPECT_TRUE(form->TasksAddNewVT->header()->isSectionHidden(location));
    EXPECT_FALSE(form->View().Fields().Get(location)->Visible());

    // Stored: a new window shows the column hidden.
    form.reset();
    waitIdle();
    resetModuleState();
    ASSERT_NO_FATAL_FAILURE(openTable());
    EXPECT_TRUE(header()->isSectionHidden(form->ColumnOfField(211)));
    // A hidden column keeps its entry, now unchecked, so that the user can bring it back.
    entry = columnEntry(211);
    ASSERT_NE(entry, nullptr);
    EXPECT_FALSE(entry->isChecked());
}

TEST_F(TableInputTest, HeaderChangesReachTheAddNewRowAndTheMenuCustomizesAndResets)
{
    Settings::Tasks.QuickAdd = true;
    storeEvent(QStringLiteral("Review"), today() + 1 + 9 * tblInHour, today() + 1 + 10 * tblInHour);
    ASSERT_NO_FATAL_FAILURE(openTable());
    QHeaderView *mirror = form->TasksAddNewVT->header();
    const int location = form->ColumnOfField(211);
    ASSERT_GE(location, 0);
    // Both headers number their columns alike, so one column number serves for both below.
    ASSERT_EQ(mirror->count(), header()->count());

    header()->resizeSection(location, 151);
    EXPECT_EQ(mirror->sectionSize(location), 151);
    // moveSection takes visual positions while resizeSection takes the column number, hence the
    // conversion with visualIndex.
    header()->moveSection(header()->visualIndex(location), 0);
    EXPECT_EQ(mirror->visualIndex(location), 0);

    // The header's context menu is the column menu.
    emit header()->customContextMenuRequested(QPoint(5, 5));
    // The request is only waited for, since the menu may come up later from the event loop. It is
    // closed again because an open popup takes the mouse and keys.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FieldsPM->isVisible(); }));
    form->FieldsPM->close();

    // Customizing: the chooser leaves out the location.
    qrvltest::onNextModal<TCustomizeDialog>([](TCustomizeDialog *d) {
        // This runs inside the dialog, so it is registered before the command that opens it. The
        // button acts on the selected items, so every other item is deselected explicitly.
        for (int i = 0; i < d->EnabledFieldsLB->count(); ++i)
            d->EnabledFieldsLB->item(i)->setSelected(
                d->EnabledFieldsLB->item(i)->data(Qt::UserRole).toInt() == 211);
        d->ExcludeBtn->click();
        d->OKBtn->click();
    });
    // Returns only after the callback has pressed OK.
    form->FieldsCustMIClick();
    // An excluded field may either have no column, which gives a negative number, or keep one that
    // is hidden; both count as gone.
    ASSERT_TRUE(form->ColumnOfField(211) < 0 || header()->isSectionHidden(form->ColumnOfField(211)));

    // Resetting brings the default columns back.
    form->FieldsResetMIClick();
    // The number is asked for again because customizing and resetting may have renumbered the
    // columns.
    ASSERT_GE(form->ColumnOfField(211), 0);
    EXPECT_FALSE(header()->isSectionHidden(form->ColumnOfField(211)));
}

TEST_F(TableInputTest, FittingColumnsIsSwitchedFromTheMenu)
{
    // Fitting must be off at first, or the wide columns set below would be shrunk before the menu
    // command is tried.
    Settings::Options.AutoResizeColumns = false;
    ASSERT_NO_FATAL_FAILURE(openTable());
    // Wider than the grid: the fitting has to shrink them. Picture columns keep their width.
    for (int c = 0; c < header()->count(); ++c)
        if (!header()->isSectionHidden(c) &&
            header()->model()->headerData(c, Qt::Horizontal, Qt::DecorationRole).isNull())
            header()->resizeSection(c, 400);
    const auto shownWidth = [&] {
        int sum = 0;
        for (int c = 0; c < header()->count(); ++c)
            if (!header()->isSectionHidden(c))
                sum += header()->sectionSize(c);
        return sum;
    };
    // Guards the test itself: if the columns fitted already, the check after the command would
    // pass without any shrinking.
    ASSERT_GT(shownWidth(), grid()->viewport()->width());

    // The command flips the setting. Switching it on has to fit the columns at once, without
    // waiting for a resize; the second call only switches it off.
    form->FieldsPreventMIClick();
    EXPECT_TRUE(Settings::Options.AutoResizeColumns);
    EXPECT_LE(shownWidth(), grid()->viewport()->width());
    form->FieldsPreventMIClick();
    EXPECT_FALSE(Settings::Options.AutoResizeColumns);
}

TEST_F(TableInputTest, AClickOnTheStatusMakesTheEventPrivateOrPublic)
{
    const qint64 id =
        storeEvent(QStringLiteral("Review"), today() + 1 + 9 * tblInHour, today() + 1 + 10 * tblInHour);
    ASSERT_NO_FATAL_FAILURE(openTable());
    const int status = form->ColumnOfField(210);
    ASSERT_GE(status, 0);
    // The column is shown and given a fixed width so that its centre can be clicked whatever the
    // view's defaults are.
    header()->setSectionHidden(status, false);
    header()->resizeSection(status, 40);
    // Loads the event afresh from the database on each call, so it sees only what was saved. It
    // returns -1 unless exactly one event has the id, which matches no expected status.
    const auto storedStatus = [&] {
        TTaskList list(db.get(), false);
        list.Load(QString::number(id));
        return list.Count() == 1 ? int(list.Get(0)->Status()) : -1;
    };
    ASSERT_EQ(storedStatus(), int(isPublic));
    // The event starts public, so the first click has to make it private and the second public
    // again.
    for (const TItemStatus expected : {isPrivate, isPublic}) {
        // The cell is looked up for each click, as storing the status may have rebuilt the rows.
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier, cellCentre(rowOf(id, status)));
        EXPECT_EQ(storedStatus(), int(expected));
    }
    // Elsewhere on the row the status stays.
    QTest::mouseClick(grid()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      cellCentre(rowOf(id, form->ColumnOfField(204))));
    EXPECT_EQ(storedStatus(), int(isPublic));
}

TEST_F(TableInputTest, TheFocusedRowIsKeptByARebuild)
{
    Settings::Tasks.QuickAdd = true;
    const qint64 a =
        storeEvent(QStringLiteral("A"), today() + 1 + 9 * tblInHour, today() + 1 + 10 * tblInHour);
    const qint64 b =
        storeEvent(QStringLiteral("B"), today() + 2 + 9 * tblInHour, today() + 2 + 10 * tblInHour);
    ASSERT_NO_FATAL_FAILURE(openTable());
    // Trying the second row and then the first shows that the rebuild keeps the row itself and
    // does not simply fall back to a fixed position.
    for (const qint64 id : {b, a}) {
        grid()->selectionModel()->setCurrentIndex(rowOf(id), QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
        // Moving the focus starts this timer, so the rebuild comes while it is still pending, and
        // the selection has to survive that.
        EXPECT_TRUE(form->ShowTaskTimer->isActive());
        form->RebuildView(true, false, QString(), false);
        // The selection is given as text; a single id means that the add-new row and the other
        // event were not picked up.
        EXPECT_EQ(form->GetSelection(false), QString::number(id));
    }
}

} // namespace
} // namespace calendartest
