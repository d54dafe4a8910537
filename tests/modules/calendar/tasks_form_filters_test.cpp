// The calendar window's filters: the category filter over a rebuild, hidden private events with
// the kept selection, the table's column filters kept as the stored template "_" and their pop-up.

#include "tests/modules/calendar/calendar_window_fixture.h"
#include "app/widgets/toolbar_layout.h"
#include "items/views/task_view.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"
#include "items/core/categories.h"
#include "items/core/templates.h"
#include "items/modules/event_list.h"
#include "modules/calendar/core/calendar_filters.h"
#include "tests/common/screenshot.h"
#include "ui/common/filter_form.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QListWidget>
#include <QMenu>
#include <QToolBar>
#include <QScopeGuard>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <functional>
#include <set>
#include <vector>

namespace calendartest {
namespace {

// Times are counted in days, so an hour is 1/24 and day + 9 * filtersHour is nine o'clock on that
// day.
constexpr TDateTime filtersHour = 1.0 / 24;
// Field numbers as they stand in front of the equals sign of a filter line: 206=first speaks about
// the title.
constexpr qint32 filtersTitleField = 206;
constexpr qint32 filtersEndField = 205;
constexpr qint32 filtersStatusField = 210;

// Column filters are lines of the form field=value. The listed values of a field drop out, unless
// the field also has the line ~INCLUDE~; then only the listed values stay. The helpers write and
// read these lines in the database, and the tests compare them with what the window shows.
class FiltersTest : public CalendarWindowTest
{
protected:
    void TearDown() override
    {
        // The switch is global and would hide private events in later tests if it stayed on.
        PrivateHiddenInModule[1] = false;
        CalendarWindowTest::TearDown();
    }
    // The titles the table shows, sorted.
    QStringList tableTitles() const
    {
        QStringList titles;
        // GetDisplayed joins the ids with commas. Skipping empty parts makes an empty table give
        // no titles instead of one lookup with an empty id.
        for (const QString &id : form->GetDisplayed().split(u',', Qt::SkipEmptyParts)) {
            TTaskList list(db.get(), false);
            list.Load(id);
            if (list.Count() == 1)
                titles << list.Get(0)->Title();
        }
        // Sorted so that the comparisons do not depend on how the table orders its rows.
        titles.sort();
        return titles;
    }
    // Replaces the stored column filters by Lines (as an earlier run left them).
    void storeFilterTemplate(const QStringList &Lines)
    {
        // This writes to the database only. A test calls it before opening the window that is to
        // start with these lines.
        TTemplateList templates(db.get());
        templates.Load(ttTasksFilter);
        TTemplate *stored = templates.FindTemplate(QStringLiteral("_"), true);
        // The type is set here too, so that a template which did not exist before is found among
        // the column filters at the next load.
        stored->SetTemplateType(ttTasksFilter);
        stored->SetText(Lines);
        stored->Store(false);
    }
    QStringList storedFilterLines()
    {
        TTemplateList templates(db.get());
        templates.Load(ttTasksFilter);
        const int i = templates.IndexOfTemplate(QStringLiteral("_"));
        // A missing template and one without lines mean different things: the first leaves the
        // filter row off, the second keeps it on and empty. The marker keeps the two apart for the
        // tests.
        return i >= 0 ? templates.Get(i)->Text() : QStringList{QStringLiteral("<none>")};
    }
    void openTable(TDateTime Day)
    {
        open(Day);
        form->SwitchViewMode(TTasksForm::vmTable);
        waitIdle();
    }
    QAction *menuEntry(QMenu *Menu, const QString &Name) const
    {
        // A submenu can carry the name on the menu instead of on the action that opens it, so both
        // are compared. Only the entries of this menu are searched, not those inside its submenus.
        for (QAction *a : Menu->actions())
            if (a->objectName() == Name || (a->menu() && a->menu()->objectName() == Name))
                return a;
        return nullptr;
    }
};

TEST_F(FiltersTest, ACategoryFilterHidesEventsAndSurvivesARebuild)
{
    TCategoryList categories(db.get());
    TCategory *work = categories.AddNew();
    work->SetName(QStringLiteral("Work"));
    work->Store(false);
    const TDateTime day = today();
    const qint64 filed = storeEvent("filed", day + 9 * filtersHour, day + 10 * filtersHour);
    storeEvent("loose", day + 11 * filtersHour, day + 12 * filtersHour);
    // Only one of the two events gets a category, so the entry for events without one has
    // something to hide and something to keep.
    editEvent(filed, nullptr, [&](TTask &E) { E.Category().SetidCategory(work->idCategory()); });
    open(day);
    ASSERT_EQ(form->ShownItemCount(false), 2);

    // The first entry of the category submenu: only events without a category.
    form->FilterSMIPopup(form->FilterSMI);
    QAction *categoriesEntry = menuEntry(form->FilterSMI, QStringLiteral("CategoriesSMI"));
    ASSERT_NE(categoriesEntry, nullptr);
    QAction *clear = menuEntry(form->FilterSMI, QStringLiteral("ClearFilterMI"));
    ASSERT_NE(clear, nullptr);
    EXPECT_FALSE(clear->isEnabled()) << "nothing to clear yet";
    categoriesEntry->menu()->actions().first()->trigger();
    EXPECT_EQ(shownTitles(), QStringList{"loose"});
    form->RebuildView(true, false, QString(), false);
    EXPECT_EQ(shownTitles(), QStringList{"loose"}) << "the filter outlives a rebuild";
    form->FilterSMIPopup(form->FilterSMI);
    EXPECT_TRUE(clear->isEnabled());
    // Triggers the same action object that was looked up before the filter was set; running the
    // menu handler again must not have replaced it.
    clear->trigger();
    EXPECT_EQ(form->ShownItemCount(false), 2);
}

// The toolbar's filter menu says when something is filtered out; the Filter action's button shows
// in the table only and stays away once the user took it off the toolbar.
TEST_F(FiltersTest, TheToolbarShowsTheFilterStateAndTheFilterButtonInTheTable)
{
    storeEvent("loose", today() + 11 * filtersHour, today() + 12 * filtersHour);
    openTable(today());
    QAction *menuButton = form->FilterTBSMI->menuAction();
    ASSERT_TRUE(form->TopTB->actions().contains(menuButton));
    ASSERT_TRUE(form->TopTB->actions().contains(form->FilterTBI));
    // Text 1924 is the one shown without a filter and 1925 the one while something is filtered
    // out.
    EXPECT_EQ(menuButton->text(), LangText(1924));

    // Each entry switches on one kind of filter. The loop clears it again, so every kind has to
    // change the button's text on its own and no filter can hide behind the one before.
    const struct
    {
        const char *Name;
        std::function<void()> Set;
    } filters[] = {
        {"categories", [&] { form->View().SetShowCategories({QStringLiteral("0")}); }},
        {"tags", [&] { form->SetTagFilter({QStringLiteral("work")}); }},
        {"completed",
         [&] {
             // Unticking "show completed" of the filter menu.
             QAction *completed = menuEntry(form->FilterSMI, QStringLiteral("CompletedMI"));
             ASSERT_NE(completed, nullptr);
             // Triggering a checkable action flips its tick. Ticking it first makes the trigger
             // always untick it, whatever state the menu was in.
             completed->setChecked(true);
             completed->trigger();
             ASSERT_TRUE(form->HideCompleted());
         }},
        {"column lines", [&] { form->SetColumnFilterLines({QStringLiteral("203=loose")}); }},
    };
    for (const auto &f : filters) {
        SCOPED_TRACE(f.Name);
        f.Set();
        // The setters differ in what they refresh themselves; after a rebuild the button's text
        // has to be right for all of them.
        form->RebuildView(true, false, QString(), false);
        EXPECT_EQ(menuButton->text(), LangText(1925));
        form->ClearFilterTBMIClick();
        EXPECT_EQ(menuButton->text(), LangText(1924));
    }

    EXPECT_TRUE(form->FilterTBI->isVisible());
    // The state is read first because the test only claims that the button flips the action, not
    // whether the row starts on or off.
    const bool rowOn = form->FilterAction->isChecked();
    form->FilterTBI->trigger();
    EXPECT_NE(form->FilterAction->isChecked(), rowOn) << "the button runs the Filter action";
    EXPECT_EQ(form->FilterTBI->isChecked(), form->FilterAction->isChecked());
    form->SwitchViewMode(TTasksForm::vmWeek);
    waitIdle();
    EXPECT_FALSE(form->FilterTBI->isVisible()) << "no filter row outside the table";
    // With this group index the button counts as taken off the toolbar. Going back to the table,
    // which normally shows it again, must then leave it hidden.
    SetToolbarGroupIndex(form->FilterTBI, 999);
    form->SwitchViewMode(TTasksForm::vmTable);
    waitIdle();
    EXPECT_FALSE(form->FilterTBI->isVisible()) << "taken off the toolbar";
}

TEST_F(FiltersTest, AHiddenPrivateEventStaysHiddenWhenItWasSelected)
{
    const TDateTime day = today();
    const qint64 secret = storeEvent("secret", day + 9 * filtersHour, day + 10 * filtersHour);
    editEvent(secret, nullptr, [](TTask &E) { E.SetStatus(isPrivate); });
    open(day);
    ASSERT_NE(planItemOf(secret), nullptr);
    // The switch is set behind the window's back, so the event only goes away with the next
    // rebuild.
    PrivateHiddenInModule[1] = true;
    // The id passed here is the selection to keep. A kept event is normally shown even if a filter
    // drops it; hiding private events has to win over that.
    form->RebuildView(true, false, QString::number(secret), false);
    EXPECT_EQ(planItemOf(secret), nullptr) << "the kept selection must not show a hidden private event";
    form->ClearFilterTBMIClick();
    EXPECT_EQ(planItemOf(secret), nullptr) << "clearing the filters leaves private events hidden";
}

TEST_F(FiltersTest, StoredColumnFiltersWithAndWithoutTheIncludeLine)
{
    const TDateTime day = today();
    storeEvent("first", day + 9 * filtersHour, day + 10 * filtersHour);
    storeEvent("second", day + 11 * filtersHour, day + 12 * filtersHour);
    storeEvent("third", day + 13 * filtersHour, day + 14 * filtersHour);

    struct Case
    {
        const char *Name;
        QStringList Lines;
        QStringList Shown;
    };
    const Case cases[] = {
        {"listed values drop out", {"206=first", "206=third"}, {"second"}},
        {"with the include line only they stay",
         {"206=~INCLUDE~", "206=FIRST", "206=third"},
         {"first", "third"}},
    };
    for (const Case &c : cases) {
        storeFilterTemplate(c.Lines);
        openTable(day);
        EXPECT_TRUE(form->ColumnFiltersOn()) << c.Name;
        EXPECT_EQ(tableTitles(), c.Shown) << c.Name;
        // The stored lines are read when a window opens, so each case needs a new one.
        form.reset();
        waitIdle();
    }
}

TEST_F(FiltersTest, ThePopupOffersWhatOtherFiltersLetThroughAndIsStoredAsTheTemplate)
{
    const TDateTime day = today();
    storeEvent("first", day + 9 * filtersHour, day + 10 * filtersHour);
    storeEvent("second", day + 11 * filtersHour, day + 12 * filtersHour);
    const qint64 hidden = storeEvent("hidden by title", day + 13 * filtersHour, day + 14 * filtersHour);
    editEvent(hidden, nullptr, [](TTask &E) { E.SetStatus(isPrivate); });
    // Another column's filter hides one event: its title is not offered.
    storeFilterTemplate({"206=hidden by title"});
    openTable(day);
    ASSERT_TRUE(form->ColumnFiltersOn());

    form->ShowColumnFilter(filtersTitleField);
    auto *popup = qobject_cast<TFilterForm *>(form->FilterPopup());
    // The pop-up is fetched through the window, which reports null once it has gone. That is also
    // how the test later sees that it was closed.
    ASSERT_NE(popup, nullptr);
    QStringList offered;
    for (const TFilterValue &v : popup->Variants.Values())
        offered << v.Text;
    offered.sort();
    // The title's own lines are left out while its values are gathered.
    EXPECT_EQ(offered, (QStringList{"first", "hidden by title", "second"}));
    // Confirmed once, the field is stored with the include line and the ticked values.
    const QList<QListWidgetItem *> second = popup->VariantsLB->findItems("second", Qt::MatchExactly);
    ASSERT_EQ(second.size(), 1);
    // Only second has to be unticked by hand. The event named in the stored line is offered but
    // comes up unticked, since that line drops it.
    second.first()->setCheckState(Qt::Unchecked);
    popup->OKBtnClick();
    // The pop-up goes away some time after the click. The test waits for that and does not touch
    // the old pointer any more.
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FilterPopup() == nullptr; }));
    QStringList stored = storedFilterLines();
    stored.sort();
    // The exclusion was turned round: instead of 206=hidden by title the template now names what
    // stays, which is first alone. The lines are sorted before, so their stored order is not part
    // of the check.
    EXPECT_EQ(stored, (QStringList{"206=first", "206=~INCLUDE~"}));
    EXPECT_EQ(tableTitles(), QStringList{"first"});
    // Puts the excluding line back for the next window; the open one is closed straight after.
    storeFilterTemplate({"206=hidden by title"});
    form.reset();
    waitIdle();
    openTable(day);

    // The status column's pop-up: the only private event is hidden by the title filter.
    form->ShowColumnFilter(filtersStatusField);
    popup = qobject_cast<TFilterForm *>(form->FilterPopup());
    ASSERT_NE(popup, nullptr);
    // The private status belongs only to the event that the title line drops. For another column
    // that line counts, so one value is left.
    ASSERT_EQ(popup->Variants.Values().size(), 1);
    EXPECT_EQ(popup->Variants.Values().first().Text, LangTextPart(239, 0))
        << "only the public status is offered";
    popup->CancelBtnClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FilterPopup() == nullptr; }));

    // The Filter action switches the row off (the stored lines go) and on again empty.
    form->FilterExecute();
    EXPECT_FALSE(form->ColumnFiltersOn());
    EXPECT_EQ(tableTitles(), (QStringList{"first", "hidden by title", "second"}));
    EXPECT_EQ(storedFilterLines(), QStringList{"<none>"});
    form->FilterExecute();
    EXPECT_TRUE(form->ColumnFiltersOn());
    EXPECT_EQ(storedFilterLines(), QStringList{});
    form.reset();
    waitIdle();
    openTable(day);
    EXPECT_TRUE(form->ColumnFiltersOn()) << "the empty template keeps the row on in a new window";
}

TEST_F(FiltersTest, AnAllDayEndShowsTheDayBefore)
{
    const TDateTime march11 = qrvl::EncodeDate(2024, 3, 11);
    // The end of an all-day event is the midnight after its last day. From March 9 to the midnight
    // of March 11 it covers the 9th and 10th, so the column has to show the 10th.
    const qint64 id = storeEvent("holiday", march11 - 2, march11, true);
    open(march11 - 2);
    TTaskList list(db.get(), false);
    list.Load(QString::number(id));
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(form->FilterValueText(list.Get(0), filtersEndField),
              qrvl::FormatDateText(QDate(2024, 3, 10), qrvl::GlobalFormatSettings()));
}

// The window decides a day, a priority or a state by its key and each text once; the verdicts
// must be those of the value texts, line by line, also after a rebuild that kept them.
TEST_F(FiltersTest, KeyedColumnTestsAgreeWithTheValueTexts)
{
    const TDateTime day = today();
    const qint64 timed = storeEvent("timed", day + 9 * filtersHour, day + 10 * filtersHour);
    // This one shows its start day plus one as the end, day + 2, although day + 3 is stored. The
    // next event really ends at midnight and shows the stored day, so a key made from the stored
    // end alone would mix the two up.
    storeEvent("all-day", day + 1, day + 3, true);
    storeEvent("to midnight", day + 20 * filtersHour, day + 1);
    const qint64 marked = storeEvent("marked", day + 2 + 8 * filtersHour, day + 2 + 9 * filtersHour);
    editEvent(marked, nullptr, [](TTask &E) {
        E.SetPriority(1);
        E.SetStatus(isPrivate);
        E.SetLocation(QStringLiteral("Room 4"));
    });
    storeToDo("due", day + 1, day + 4, true);
    // Stored ends on the same midnights as the all-day event's and the to-do's: their end texts
    // differ all the same.
    storeEvent("same stored end", day + 2 + 23 * filtersHour, day + 3 + filtersHour);
    storeEvent("after due", day + 4 + 10 * filtersHour, day + 4 + 11 * filtersHour);
    plainTableSettings();
    openTable(day);
    TTaskList &tasks = form->Tasks();
    ASSERT_GE(tasks.Count(), 6);
    const auto titled = [&](const QString &Title) -> TBaseTask * {
        // The list holds a to-do as well as events, so the entries are taken through the base
        // class's Get, which hands them out as TBaseTask.
        for (int i = 0; i < tasks.Count(); ++i)
            if (tasks.TBaseTaskList::Get(i)->Title() == Title)
                return tasks.TBaseTaskList::Get(i);
        return nullptr;
    };
    TBaseTask *timedEvent = titled("timed"), *markedEvent = titled("marked"), *allDay = titled("all-day");
    ASSERT_NE(timedEvent, nullptr);
    ASSERT_NE(markedEvent, nullptr);
    ASSERT_NE(allDay, nullptr);
    ASSERT_EQ(timedEvent->idItem(), timed);
    ASSERT_EQ(markedEvent->idItem(), marked);
    // The text of the value is the yardstick: whatever short cut the window takes by key, it has
    // to decide as a comparison of these texts would.
    const auto text = [&](TBaseTask *E, qint32 Field) { return form->FilterValueText(E, Field); };
    const QString start = text(timedEvent, 204), end = text(timedEvent, 205);
    const QString allDayEnd = text(allDay, 205);
    const QString nextDay = qrvl::FormatDateText(qrvl::DateOf(day + 1), qrvl::GlobalFormatSettings());
    const QString thirdDay = qrvl::FormatDateText(qrvl::DateOf(day + 2), qrvl::GlobalFormatSettings());

    // The plans mix dropping and keeping lines, values in other case, lines with an empty value
    // and several fields at once. Days, priority and state are covered next to plain texts such as
    // title and location.
    const QList<QStringList> plans = {
        {"204=" + start},
        {"204=~INCLUDE~", "204=" + nextDay.toUpper(), "204=" + start},
        {"205=" + end, "205=" + allDayEnd},
        {"205=~INCLUDE~", "205=" + thirdDay},
        {"205=" + nextDay},
        {"204="},
        {"205=~INCLUDE~", "205="},
        {"202=" + text(markedEvent, 202), "210=" + text(markedEvent, 210)},
        {"210=~INCLUDE~", "210=" + text(timedEvent, 210).toLower()},
        {"206=timed", "211=Room 4", "204=" + thirdDay},
        {"201=~INCLUDE~", "201=" + text(timedEvent, 201)},
        {"206=~INCLUDE~", "206=ALL-DAY", "206=due", "205=" + nextDay},
    };
    int failing = 0;
    for (const QStringList &lines : plans) {
        form->SetColumnFilterLines(lines);
        // The part before the first equals sign is the field number, so a plan that begins with
        // 204= gives 204.
        const qint32 firstField = lines.first().section(u'=', 0, 0).toInt();
        // The first round tests the lines as just set, the second after a rebuild, when verdicts
        // from the first round may still be kept.
        for (int round = 0; round < 2; ++round) {
            // With 0 no field is left out. With the first field left out the test runs as it does
            // for that column's pop-up, where its own lines do not count.
            for (const qint32 except : {0, firstField})
                for (int i = 0; i < tasks.Count(); ++i) {
                    TBaseTask *e = tasks.TBaseTaskList::Get(i);
                    // Decides the same lines from the texts alone, without any of the window's
                    // keys, and so gives an independent answer to compare with.
                    const bool byText = CalendarView::CalendarColumnFiltersPass(
                        lines, except, [&](qint32 F) { return text(e, F); }, e->Tags());
                    failing += !byText;
                    EXPECT_EQ(form->EventPassesFilters(e, QString(), false, except), byText)
                        << lines.join(u' ').toStdString() << " except " << except << ": "
                        << e->Title().toStdString() << " round " << round;
                }
            // The rebuild keeps the day verdicts: they must still be those of the texts.
            form->RebuildView(false, false, QString(), false);
        }
    }
    // If no line matched anything, both ways would agree without having been tested. The count
    // proves that the plans really drop events.
    EXPECT_GT(failing, 10) << "the lines must drop some of the events";
}

TEST_F(FiltersTest, ANewDateFormatMakesTheDayTextsAnew)
{
    const TDateTime day = today();
    storeEvent("timed", day + 9 * filtersHour, day + 10 * filtersHour);
    qrvl::TFormatSettings &format = qrvl::GlobalFormatSettings();
    const qrvl::TFormatSettings before = format;
    // The format is global. The guard puts it back on every way out, also when an ASSERT leaves
    // the test early.
    const auto restore = qScopeGuard([&] { format = before; });
    format.ShortDateFormat = QStringLiteral("dd/MM/yyyy");
    openTable(day);
    ASSERT_EQ(form->Tasks().Count(), 1);
    TBaseTask *event = form->Tasks().TBaseTaskList::Get(0);
    const QString first = form->FilterValueText(event, 204);
    // The line names the only event's day as it is written now, so the event drops out. The count
    // follows at once, without a rebuild being asked for.
    form->SetColumnFilterLines({"204=" + first});
    EXPECT_EQ(form->ShownItemCount(false), 0);

    format.ShortDateFormat = QStringLiteral("yyyy-MM-dd");
    // The day itself is the same as before; only its text changed. A text or verdict kept from
    // before the change would leave the event hidden here.
    form->RebuildView(false, false, QString(), false);
    const QString second = form->FilterValueText(event, 204);
    EXPECT_EQ(second, qrvl::FormatDateText(qrvl::DateOf(day), format));
    EXPECT_NE(second, first);
    // The stored line still has the old text, which matches no day in the new format. The event is
    // therefore shown again until the line is written anew.
    EXPECT_EQ(form->ShownItemCount(false), 1) << "the line names the day in the old format";
    form->SetColumnFilterLines({"204=" + second});
    EXPECT_EQ(form->ShownItemCount(false), 0);
}

// The start column's pop-up: each day that passes the other lines once, in text order, as the
// value texts of the passing events give them.
TEST_F(FiltersTest, TheStartPopupOffersEachPassingDayOnce)
{
    const TDateTime day = today();
    // The morning events fall twice on each of the days 0 to 2, the late ones once on each of the
    // days 5 to 10. That makes 3 + 6 = 9 different start days for 12 events.
    for (int i = 0; i < 6; ++i) {
        storeEvent(QStringLiteral("morning %1").arg(i), day + i % 3 + 9 * filtersHour,
                   day + i % 3 + 10 * filtersHour);
        storeEvent(QStringLiteral("late %1").arg(i), day + 5 + i + 22 * filtersHour, day + 6 + i);
    }
    storeEvent("dropped", day + 40 + 9 * filtersHour, day + 40 + 10 * filtersHour);
    storeFilterTemplate({});
    plainTableSettings();
    openTable(day);
    // The title line takes away the event on day 40, and its day with it. The line on the start
    // column itself must not count, so the first day is still offered.
    form->SetColumnFilterLines(
        {"206=dropped", "204=" + qrvl::FormatDateText(qrvl::DateOf(day), qrvl::GlobalFormatSettings())});
    TTaskList &tasks = form->Tasks();
    // The set keeps each day text once, however many events start on that day.
    std::set<QString> expected;
    for (int i = 0; i < tasks.Count(); ++i) {
        TBaseTask *e = tasks.TBaseTaskList::Get(i);
        if (e->Title() != QLatin1String("dropped"))
            expected.insert(form->FilterValueText(e, 204));
    }
    ASSERT_EQ(expected.size(), 9u);
    form->ShowColumnFilter(204);
    auto *popup = qobject_cast<TFilterForm *>(form->FilterPopup());
    ASSERT_NE(popup, nullptr);
    QStringList offered;
    for (const TFilterValue &v : popup->Variants.Values())
        offered << v.Text;
    QStringList sorted = offered;
    sorted.sort();
    EXPECT_EQ(offered.size(), sorted.size());
    // Both sides are in text order here. A day offered twice would make the second list longer, so
    // the comparison also catches duplicates.
    EXPECT_EQ(QStringList(expected.begin(), expected.end()), sorted);
    popup->CancelBtnClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FilterPopup() == nullptr; }));
}

// The pop-up takes the rebuild's verdicts (passed, failed only on the pop-up's own field) while
// nothing changed since; after a change it makes its own pass. Either way the values must be
// those of a pass over every event.
TEST_F(FiltersTest, ThePopupReusesTheRebuildsVerdictsOnlyWhileNothingChanged)
{
    const TDateTime day = today();
    const auto at = [&](int Day) { return day + Day + 9 * filtersHour; };
    storeEvent("alpha", at(0), at(0) + filtersHour);
    storeEvent("beta", at(1), at(1) + filtersHour);
    const qint64 both = storeEvent("beta", at(2), at(2) + filtersHour);
    editEvent(both, nullptr, [](TTask &E) { E.SetPriority(1); });
    const qint64 room = storeEvent("delta", at(3), at(3) + filtersHour);
    editEvent(room, nullptr, [](TTask &E) { E.SetLocation(QStringLiteral("Room 4")); });
    const qint64 tagged = storeEvent("epsilon", at(4), at(4) + filtersHour);
    editEvent(tagged, nullptr, [](TTask &E) { E.SetTags(QStringLiteral("work")); });
    const qint64 done = storeEvent("done", at(5), at(5) + filtersHour);
    storeFilterTemplate({});
    plainTableSettings();
    openTable(day);
    // Each of beta, delta and epsilon fails on one field alone, the second beta on two.
    form->SetColumnFilterLines({"206=beta", "202=" + LangTextPart(865, 2), "211=Room 4", "218=work"});
    const auto dayText = [](TDateTime D) {
        return qrvl::FormatDateText(qrvl::DateOf(std::floor(D)), qrvl::GlobalFormatSettings());
    };
    const qint32 fields[] = {204, 205, 206, 202, 210, 211, CalendarView::FilterTagsField};
    // Values of every field by both ways; Reused is what the reusing way must report.
    const auto compare = [&](bool Reused, const char *Step) {
        for (const qint32 field : fields) {
            // The flag speaks about the latest call only, so it is read right after each one. The
            // values of the full pass are the yardstick for those of the reusing one.
            const auto fresh = form->ColumnFilterValues(field, false);
            EXPECT_FALSE(form->FilterValuesReused());
            const auto reused = form->ColumnFilterValues(field, true);
            EXPECT_EQ(form->FilterValuesReused(), Reused) << Step << ", field " << field;
            EXPECT_EQ(reused, fresh) << Step << ", field " << field;
        }
    };
    const auto startDays = [&] {
        QStringList days;
        for (const auto &value : form->ColumnFilterValues(204, true))
            days << value.first;
        days.sort();
        return days;
    };

    compare(true, "right after the rebuild");
    // Alpha on day 0 and done on day 5 are the only events that pass the lines of the other
    // fields, so just their days are offered.
    QStringList passing{dayText(at(0)), dayText(at(5))};
    passing.sort();
    EXPECT_EQ(startDays(), passing) << "the other fields' lines hold for the start column";
    QStringList titles;
    for (const auto &value : form->ColumnFilterValues(206, true))
        titles << value.first;
    // The first beta fails on the title alone, the second on the priority too.
    EXPECT_EQ(titles, (QStringList{"alpha", "beta", "done"}));
    QStringList priorities;
    for (const auto &value : form->ColumnFilterValues(202, true))
        priorities << value.first;
    // The second beta would pass if only the priority line were left out, but the title line still
    // drops it. Its priority therefore has no event to offer it.
    EXPECT_FALSE(priorities.contains(LangTextPart(865, 2)));

    // Completed events hidden, then one ticked without a rebuild: its day must go.
    QAction *completed = menuEntry(form->FilterSMI, QStringLiteral("CompletedMI"));
    ASSERT_NE(completed, nullptr);
    // Ticked first so that the trigger unticks it and completed events become hidden. No event is
    // completed yet, so done is still offered.
    completed->setChecked(true);
    completed->trigger();
    ASSERT_TRUE(form->HideCompleted());
    compare(true, "after hiding completed events");
    TTaskList &tasks = form->Tasks();
    TBaseTask *ticked = nullptr;
    for (int i = 0; i < tasks.Count(); ++i)
        if (tasks.TBaseTaskList::Get(i)->idItem() == done)
            ticked = tasks.TBaseTaskList::Get(i);
    ASSERT_NE(ticked, nullptr);
    ASSERT_TRUE(startDays().contains(dayText(at(5))));
    // Changes the event in memory and rebuilds nothing. The kept verdict still says that it
    // passes, so the pop-up has to notice the change and go through the events itself.
    ticked->SetCompletion(100);
    compare(false, "after a completion tick");
    EXPECT_FALSE(startDays().contains(dayText(at(5))));
    // The rebuild judges every event again, and from here on its verdicts may be reused.
    form->RebuildView(false, false, QString(), false);
    compare(true, "after the next rebuild");

    // A rebuild that keeps the selection shows delta although its location line drops it: its
    // verdict still says it failed there.
    form->RebuildView(true, false, QString::number(room), false);
    ASSERT_TRUE(form->GetDisplayed().split(u',').contains(QString::number(room)));
    compare(true, "after a rebuild that kept a dropped event");
    EXPECT_FALSE(startDays().contains(dayText(at(3))));

    // The search box changed without its rebuild.
    {
        // The blocked signals keep the box from starting its usual rebuild, so the search text is
        // newer than the verdicts.
        const QSignalBlocker quiet(form->FindCB);
        form->FindCB->setText(QStringLiteral("alpha"));
    }
    compare(false, "after a search change");
    // Only alpha matches the search, so its day is the only one left even before the next rebuild.
    EXPECT_EQ(startDays(), QStringList{dayText(at(0))});
    form->RebuildView(false, false, QString(), false);
    compare(true, "after the search's rebuild");
}

// Between rebuilds the table keeps what its filter test reads of each event beside the list:
// every change of an event that the lines or the window's filters look at must show in the next
// rebuild, as the test of the event itself decides.
TEST_F(FiltersTest, TheNextRebuildSeesEveryChangeOfAnEvent)
{
    const TDateTime day = today();
    const auto at = [&](int Day, int Hour) { return day + Day + Hour * filtersHour; };
    const auto dayText = [](TDateTime D) {
        return qrvl::FormatDateText(qrvl::DateOf(std::floor(D)), qrvl::GlobalFormatSettings());
    };
    const QString droppedTitle = QStringLiteral("dropped title");
    const QString droppedRoom = QStringLiteral("Room 9");
    // One event for each kind of change. Every change has to turn the event's row from shown to
    // hidden or the other way round, as ShownBefore tells.
    struct Case
    {
        const char *Name;
        TDateTime Start, End;
        std::function<void(TTask &)> Before; // stored before the window opens
        // Applied to the event inside the open window's list; nothing is stored, so only the
        // rebuild can bring it to the table.
        std::function<void(TBaseTask &)> Change;
        bool ShownBefore;
    };
    const std::vector<Case> cases = {
        {"title set to a dropped one", at(0, 9), at(0, 10), nullptr,
         [&](TBaseTask &E) { E.SetTitle(droppedTitle); }, true},
        {"title changed from a dropped one", at(1, 9), at(1, 10), [&](TTask &E) { E.SetTitle(droppedTitle); },
         [](TBaseTask &E) { E.SetTitle(QStringLiteral("kept title")); }, false},
        {"start moved to a dropped day", at(2, 9), at(2, 10), nullptr,
         [&](TBaseTask &E) { E.SetStartTime(at(20, 9)); }, true},
        {"end moved to a dropped day", at(3, 9), at(3, 10), nullptr,
         [&](TBaseTask &E) { E.SetEndTime(at(21, 9)); }, true},
        // Timed, it ends on the midnight of day 22; all-day, its end shows day 21.
        {"made all-day", at(21, 23), at(22, 0), nullptr,
         [](TBaseTask &E) { static_cast<TTask &>(E).SetAllDay(true); }, true},
        {"priority raised to a dropped one", at(4, 9), at(4, 10), nullptr,
         [](TBaseTask &E) { E.SetPriority(1); }, true},
        {"location set to a dropped one", at(5, 9), at(5, 10), nullptr,
         [&](TBaseTask &E) { E.SetLocation(droppedRoom); }, true},
        {"location changed from a dropped one", at(6, 9), at(6, 10),
         [&](TTask &E) { E.SetLocation(droppedRoom); },
         [](TBaseTask &E) { E.SetLocation(QStringLiteral("Room 1")); }, false},
        {"made private while private events are hidden", at(7, 9), at(7, 10), nullptr,
         [](TBaseTask &E) { E.SetStatus(isPrivate); }, true},
    };
    std::vector<qint64> ids;
    for (const Case &c : cases) {
        // The ids are added in the order of the cases, so ids[k] belongs to cases[k] further down.
        ids.push_back(storeEvent(QString::fromLatin1(c.Name), c.Start, c.End));
        if (c.Before) {
            ASSERT_NO_FATAL_FAILURE(editEvent(ids.back(), nullptr, c.Before));
        }
    }
    storeFilterTemplate({});
    plainTableSettings();
    // Switched on before the window opens, so the later change to private is the only thing that
    // can hide that event.
    PrivateHiddenInModule[1] = true;
    openTable(day);
    // Every line fits the change of certain cases and no event that is to be shown at first. The
    // event made all-day, for instance, starts on day 21 while the start line names day 20.
    form->SetColumnFilterLines({"206=" + droppedTitle, "204=" + dayText(at(20, 0)),
                                "205=" + dayText(at(21, 0)), "202=" + LangTextPart(865, 2),
                                "211=" + droppedRoom});
    TTaskList &tasks = form->Tasks();
    const auto shown = [&](qint64 ID) {
        // The list is split and whole ids are compared; a plain text search would find 12 inside
        // 112.
        return form->GetDisplayed().split(u',', Qt::SkipEmptyParts).contains(QString::number(ID));
    };
    // Every row as the event's own test decides, read from the event itself.
    const auto agree = [&](const char *Step) {
        // Goes over all rows and not just the changed one, so a value kept for the wrong event
        // shows up as well.
        for (int i = 0; i < tasks.Count(); ++i) {
            TBaseTask *e = tasks.TBaseTaskList::Get(i);
            EXPECT_EQ(shown(e->idItem()), form->EventPassesFilters(e, QString(), false, 0))
                << Step << ": " << e->Title().toStdString();
        }
    };
    agree("first rebuild");
    for (size_t k = 0; k < cases.size(); ++k) {
        const Case &c = cases[k];
        TBaseTask *event = nullptr;
        for (int i = 0; i < tasks.Count(); ++i)
            if (tasks.TBaseTaskList::Get(i)->idItem() == ids[k])
                event = tasks.TBaseTaskList::Get(i);
        ASSERT_NE(event, nullptr) << c.Name;
        // Makes sure that no earlier case has touched this event; otherwise the flip checked below
        // would prove nothing.
        ASSERT_EQ(shown(ids[k]), c.ShownBefore) << c.Name;
        c.Change(*event);
        form->RebuildView(false, false, QString(), false);
        // The changes of earlier cases stay in place, so each rebuild runs on a list that has
        // already been altered several times.
        EXPECT_EQ(shown(ids[k]), !c.ShownBefore) << c.Name;
        agree(c.Name);
    }
}

// Runs the same test once per look; the parameter is true for the dark one.
class FiltersScreenshotTest : public FiltersTest, public ::testing::WithParamInterface<bool>
{
protected:
    void TearDown() override
    {
        FiltersTest::TearDown();
        // The look applies to the whole program, so it is set back to the light one for the tests
        // that follow.
        ApplyProgramLook(false);
    }
};

TEST_P(FiltersScreenshotTest, DateColumnPopupAndFilterMenu)
{
    const bool dark = GetParam();
    // The look is chosen before the window is made, so the window and its pop-up come up in it
    // from the start.
    ApplyProgramLook(dark);
    Settings::Options.Theme = dark ? 1 : 0;
    const TDateTime day = today();
    storeEvent("first", day + 9 * filtersHour, day + 10 * filtersHour);
    storeEvent("second", day + 1 + 11 * filtersHour, day + 1 + 12 * filtersHour);
    storeFilterTemplate({});
    openTable(day);
    // The suffix gives the dark run file names of its own, so the two runs do not overwrite each
    // other's pictures.
    const QString look = dark ? QStringLiteral("_dark") : QString();

    form->ShowColumnFilter(filtersEndField);
    auto *popup = qobject_cast<TFilterForm *>(form->FilterPopup());
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return popup->isVisible(); }));
    // The end column holds days, so its pop-up has to come up in the form for dates.
    EXPECT_TRUE(popup->FDates);
    qrvltest::saveScreenshot(popup, QStringLiteral("calendar_column_filter_dates") + look);
    popup->CancelBtnClick();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FilterPopup() == nullptr; }));

    // popup returns at once, unlike exec, so the test can go on and take the picture while the
    // menu is open.
    form->FilterSMI->popup(form->mapToGlobal(QPoint(200, 40)));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return form->FilterSMI->isVisible(); }));
    QAction *filter = menuEntry(form->FilterSMI, QStringLiteral("Filter"));
    ASSERT_NE(filter, nullptr);
    // The stored template has no lines, yet its presence alone switches the filter row on, and the
    // menu entry has to show that.
    EXPECT_TRUE(filter->isChecked());
    qrvltest::saveScreenshot(form->FilterSMI, QStringLiteral("calendar_filter_menu") + look);
    form->FilterSMI->hide();
}

INSTANTIATE_TEST_SUITE_P(Looks, FiltersScreenshotTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &Info) {
                             // Names the two runs in the test report; without it they would just
                             // be numbered.
                             return Info.param ? std::string("Dark") : std::string("Light");
                         });

} // namespace
} // namespace calendartest
