// The to-do view against the schema database: cell texts of stored to-dos, flat and tree orderings
// (subtree times in tree mode, to-dos without a duration), the display settings kept per database,
// per to-do list or in the program options, and the columns of user-defined to-do fields.

#include "items/views/todo_view.h"

#include "tests/items/views/formatted_view_database.h"

#include "items/core/database_params.h"
#include "items/core/task_fields.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using qrvl::EncodeDate;
using qrvl::EncodeTime;

// Points the view's program options at members of the fixture, so a test can set and read them
// without touching the real settings. GoogleTest builds a new fixture for each test, so the
// options start from the defaults below every time.
class ToDoView : public FormattedViewDatabaseTest
{
protected:
    void SetUp() override
    {
        FormattedViewDatabaseTest::SetUp();
        // The original pointers have to be copied before they are replaced in the next statement.
        savedOptions = ToDoViewOptions();
        ToDoViewOptions() = {&options.viewOptionsList, &options.todosDateMode, &options.calendarDateMode,
                             &options.todayDateMode, &options.todayHideCompleted};
    }
    void TearDown() override
    {
        // The pointers lead into this fixture object, so they must be put back before it is
        // destroyed; a view created later would otherwise write through dangling pointers.
        ToDoViewOptions() = savedOptions;
        FormattedViewDatabaseTest::TearDown();
    }

    qint32 todoList(const QString &name)
    {
        TToDoListInfoList lists(db.get());
        TTreeInfo *list = lists.AddNew();
        list->SetName(name);
        lists.Store(false);
        // Narrowed to the type that a to-do's list id takes.
        return qint32(list->idTree());
    }
    // A to-do field definition of its own for each test (the database is shared).
    qint32 userField(const QString &name, TFieldType type = ftText)
    {
        TTaskFieldList fields(db.get(), itToDo);
        // The random number keeps the name from colliding with definitions that earlier tests left
        // behind. Tests therefore compare just the start of the caption.
        TBaseField *field = fields.Get(fields.AddField(name + QString::number(RandomBelow(1000000)), 0));
        // The type is set before Store, so the definition is saved with it.
        field->SetFieldType(type);
        fields.Store(false);
        return field->idField();
    }
    // Adds to the view's own list in memory without storing. The parent is linked by its item id,
    // so it has to be added before its children; a creation time of 0 means the new to-do's own
    // value is left alone.
    TToDo *add(TToDoView &view, const char *title, TToDo *parent = nullptr, TDateTime created = 0)
    {
        TToDo *todo = view.ToDos().AddNew();
        todo->SetTitle(QString::fromLatin1(title));
        if (parent)
            todo->SetidParent(parent->idItem());
        if (created != 0)
            todo->SetCreated(created);
        return todo;
    }
    static QStringList titles(TToDoView &view)
    {
        QStringList out;
        for (int i = 0; i < view.ToDos().Count(); ++i)
            out << view.ToDos().Get(i)->Title();
        return out;
    }
    // Reads the stored value past the view, so a test sees what Store really wrote and under which
    // container. A parameter that was not written reads as an empty text.
    QString param(const char *name, qint64 container)
    {
        return ReadDatabaseParam(*db, QString::fromLatin1(name), container);
    }

    // The program options of the test, in place of the settings variables.
    struct
    {
        int viewOptionsList = -1;
        int todosDateMode = 0;
        int calendarDateMode = 0;
        int todayDateMode = 0;
        bool todayHideCompleted = false;
    } options;
    // Holds the program's own pointers while the test's are in use.
    TToDoViewOptions savedOptions;
};

// One to-do with a whole-date end and a completed child without an end cover the special cases of
// due date, duration and path.
TEST_F(ToDoView, CellTextsOfStoredToDos)
{
    const qint32 errands = todoList(QStringLiteral("Errands"));
    const qint32 budget = userField(QStringLiteral("Budget"));

    TToDoList list(db.get(), false);
    TToDo *milk = list.AddNew();
    milk->SetidList(errands);
    milk->SetTitle(QStringLiteral("Buy milk"));
    milk->SetStartTime(EncodeDate(2024, 3, 4) + EncodeTime(9, 30));
    // A whole-date end: due the day before.
    milk->SetEndTime(EncodeDate(2024, 3, 6));
    milk->SetShowInSchedule(true);
    milk->SetPriority(-1);
    // The value is set by the definition's id, and the same id serves as the column number when
    // the text is read.
    milk->SetFieldByID(budget, QStringLiteral("120"));
    milk->Store(false);

    TToDo *report = list.AddNew();
    report->SetidList(errands);
    report->SetTitle(QStringLiteral("Report"));
    report->SetStartTime(EncodeDate(2024, 3, 4) + EncodeTime(8, 0));
    report->SetCompletion(100);
    report->SetCompleted(EncodeDate(2024, 3, 4) + EncodeTime(10, 15));
    // The parent link gives the child the path "\Buy milk\" in column 398; a to-do without a
    // parent shows "\" alone.
    report->SetidParent(milk->idItem());
    report->Store(false);

    TToDoView view(db.get(), TToDoView::ModuleView);
    view.ToDos().Load(list.GetID());
    ASSERT_EQ(view.ToDos().Count(), 2);
    void *m = view.ToDos().FindItem(milk->idItem());
    void *r = view.ToDos().FindItem(report->idItem());
    ASSERT_TRUE(m && r);

    const QString yes = LangTextPart(27, 0);
    const QString no = LangTextPart(27, 1);
    struct Case
    {
        void *item;
        qint32 column;
        bool exportFormat;
        QString expected;
    };
    // The duration uses the end as stored, not the due day shown: 4 March 09:30 to 6 March 00:00
    // is 38:30, though column 305 says 5 March. For the report, 08:00 to its completion at 10:15
    // gives 2:15.
    const Case cases[] = {
        {m, 302, false, "-1"},
        {m, 304, false, "Mon, 03/04/2024 09:30"},
        {m, 304, true, "03/04/2024 09:30"},
        {m, 305, false, "Tue, 03/05/2024"},
        {m, 306, false, "Buy milk"},
        {m, 307, false, ""},
        {m, 312, true, "38:30"},
        {m, 317, false, "0"},
        {m, 318, false, yes},
        {m, 319, false, "Errands"},
        {m, 321, false, no},
        {m, 322, false, ""},
        {m, 397, false, ""},
        {m, 398, false, "\\"},
        {m, budget, false, "120"},
        {r, 305, false, ""},
        {r, 307, false, "100%"},
        // Completed without an end: the duration runs to the completion.
        {r, 312, true, "2:15"},
        {r, 315, false, "03/04/2024 10:15"},
        {r, 318, false, no},
        {r, 321, false, no},
        {r, 398, false, "\\Buy milk\\"},
        {r, budget, false, ""},
        {r, 396, false, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(view.GetFieldText(c.item, c.column, c.exportFormat), c.expected)
            << "column " << c.column << (c.exportFormat ? " (export)" : "");

    // The language text carries an "&" that the caption leaves out.
    EXPECT_EQ(view.GetFieldName(318), LangText(1941).remove(u'&'));
    // The random suffix of the name follows these six letters.
    EXPECT_EQ(view.GetFieldName(budget).left(6), QStringLiteral("Budget"));
    EXPECT_EQ(view.GetFieldName(396), QString());
}

// Builds two trees: Attic with lamp, and Garden with roses and beds, where beds holds compost. The
// creation times run against the alphabet and against the tree, so each ordering gives a different
// list.
TEST_F(ToDoView, TreeModeKeepsChildrenUnderTheirParents)
{
    TToDoView view(db.get(), TToDoView::ModuleView);
    const TDateTime day = EncodeDate(2024, 2, 1);
    TToDo *attic = add(view, "Attic", nullptr, day + 6);
    add(view, "lamp", attic, day + 2);
    TToDo *garden = add(view, "Garden", nullptr, day + 3);
    add(view, "roses", garden, day + 4);
    TToDo *beds = add(view, "beds", garden, day + 1);
    add(view, "compost", beds, day + 9);

    struct Case
    {
        int viewMode;
        QStringList keys;
        QStringList expected;
    };
    // Tree mode sorts siblings and keeps each subtree together, so lamp follows Attic whatever the
    // key. For column 313 compost's day 9 lifts beds and Garden to 9, above Attic's 6: ascending,
    // Attic comes first, although Garden itself (day 3) is older.
    const Case cases[] = {
        {0, {"306"}, {"Attic", "beds", "compost", "Garden", "lamp", "roses"}},
        {1, {"306"}, {"Attic", "lamp", "Garden", "beds", "compost", "roses"}},
        {1, {"-306"}, {"Garden", "roses", "beds", "compost", "Attic", "lamp"}},
        {0, {"313"}, {"beds", "lamp", "Garden", "roses", "Attic", "compost"}},
        // In tree mode a to-do counts with the newest creation time of its subtree.
        {1, {"313"}, {"Attic", "lamp", "Garden", "roses", "beds", "compost"}},
        {1, {"-313"}, {"Garden", "beds", "compost", "roses", "Attic", "lamp"}},
    };
    for (const Case &c : cases) {
        // Mode 0 is the flat list and mode 1 the tree; it has to be set before Sort to take
        // effect.
        view.SetViewMode(c.viewMode);
        view.SortFields() = c.keys;
        view.Sort();
        EXPECT_EQ(titles(view), c.expected) << c.viewMode << " " << c.keys.join(u',').toStdString();
        // The comparison one pair at a time agrees with the sort.
        for (int i = 0; i + 1 < view.ToDos().Count(); ++i)
            EXPECT_LT(view.CompareItem(view.ToDos().Get(i), view.ToDos().Get(i + 1)), 0)
                << titles(view)[i].toStdString();
    }

    // Siblings alone (the windows compare them so) ignore the tree.
    view.SetViewMode(1);
    view.SortFields() = QStringList{QStringLiteral("306")};
    TToDo *compost = static_cast<TToDo *>(view.ToDos().FindItemBySubject(QStringLiteral("compost")));
    TToDo *lamp = static_cast<TToDo *>(view.ToDos().FindItemBySubject(QStringLiteral("lamp")));
    ASSERT_TRUE(compost && lamp);
    // In the tree, compost and lamp compare through their topmost parents, Garden and Attic, so
    // compost is later. Compared as siblings, their own titles count and compost is earlier.
    EXPECT_GT(view.CompareItem(compost, lamp), 0);
    EXPECT_LT(view.CompareItem(compost, lamp, true), 0);
    EXPECT_EQ(view.CompareItem(compost, compost), 0);
}

TEST_F(ToDoView, DurationAndDateFieldOrders)
{
    const qint32 due = userField(QStringLiteral("Due date"), ftDate);
    TToDoView view(db.get(), TToDoView::ModuleView);
    const TDateTime day = EncodeDate(2024, 4, 1);
    struct Row
    {
        const char *title;
        // In both hours 0 means that the time is left unset, as the checks in the loop show.
        double startHour;
        double endHour;
        const char *due;
    };
    for (const Row &row : {Row{"long", 9, 12, "03/01/2024"}, Row{"open", 10, 0, "12/31/2023"},
                           Row{"short", 9, 10, "no date"}, Row{"unstarted", 0, 11, ""}}) {
        TToDo *todo = add(view, row.title);
        if (row.endHour)
            todo->SetEndTime(day + row.endHour / 24);
        if (row.startHour)
            todo->SetStartTime(day + row.startHour / 24);
        todo->SetFieldByID(due, QString::fromLatin1(row.due));
    }
    struct Case
    {
        QStringList keys;
        QStringList expected;
    };
    // Compared as text, "03/01/2024" would come before "12/31/2023"; as dates the order is the
    // other way round. "no date" and the empty text both count as 0 and tie, and the tie keeps
    // short before unstarted even when the key is reversed.
    const Case cases[] = {
        // Without both times there is no duration: those follow, in their tie-break order (the
        // position in the list comes first).
        {{"312"}, {"short", "long", "open", "unstarted"}},
        // Date fields compare as dates; a text that is no date counts as 0.
        {{QString::number(due)}, {"short", "unstarted", "open", "long"}},
        {{"-" + QString::number(due)}, {"long", "open", "short", "unstarted"}},
    };
    for (const Case &c : cases) {
        view.SortFields() = c.keys;
        view.Sort();
        EXPECT_EQ(titles(view), c.expected) << c.keys.join(u',').toStdString();
    }
}

// Settings shared by every to-do list (container 0) unless the lists keep their own.
TEST_F(ToDoView, SettingsPerDatabaseOrPerList)
{
    for (const int perList : {0, 1}) {
        options.viewOptionsList = perList;
        // Set again in each round, because the round with shared settings leaves 3 here.
        options.todosDateMode = 5;
        const qint64 first = newContainer();
        const qint64 second = newContainer();
        // Where the settings of the first list are expected: under the list itself or under the
        // shared container 0.
        const qint64 stored = perList ? first : 0;
        {
            TToDoView view(db.get(), TToDoView::ModuleView);
            view.Load(first);
            view.SetViewMode(1);
            view.SetHideCompleted(true);
            view.SetShowCategories({QStringLiteral("5")});
            view.SetTemplateID(42);
            // The date mode takes another way than the other settings: with per-list options it
            // becomes a parameter of the list, otherwise it goes to the program option.
            view.SetDateMode(3);
            view.SetSelectedID(123);
            view.Store();
        }
        EXPECT_EQ(param("ToDosViewMode", stored), "1") << perList;
        EXPECT_EQ(param("ToDosHideCompleted", stored), "1") << perList;
        EXPECT_EQ(param("ToDosShowCategories", stored), "5") << perList;
        EXPECT_EQ(param("ToDosTemplateID", stored), "42") << perList;
        EXPECT_EQ(param("ToDosDateMode", first), perList ? "3" : "") << perList;
        // Without per-list options the date mode is the program option's.
        EXPECT_EQ(options.todosDateMode, perList ? 5 : 3);

        // The second list has stored nothing of its own. With shared settings it must show what
        // the first one stored; with per-list settings it gets the defaults, and for the date mode
        // the program option of 5.
        TToDoView other(db.get(), TToDoView::ModuleView);
        other.Load(second);
        EXPECT_EQ(other.ViewMode(), perList ? 0 : 1) << perList;
        EXPECT_EQ(other.HideCompleted(), !perList) << perList;
        EXPECT_EQ(other.ShowCategories().isEmpty(), bool(perList)) << perList;
        EXPECT_EQ(other.TemplateID(), perList ? 0 : 42) << perList;
        EXPECT_EQ(other.DateMode(), perList ? 5 : 3) << perList;
        EXPECT_FALSE(other.Modified());

        // A fresh view on the first list gets its values back in both rounds, whichever place they
        // were kept in.
        TToDoView again(db.get(), TToDoView::ModuleView);
        again.Load(first);
        EXPECT_EQ(again.ViewMode(), 1);
        EXPECT_EQ(again.SelectedID(), 123);
        EXPECT_EQ(again.DateMode(), 3);

        // Clean up container 0 for the next round and other tests.
        again.SetViewMode(0);
        again.SetHideCompleted(false);
        again.SetShowCategories({});
        again.SetTemplateID(0);
        again.Store();
    }
    // The selection is kept under container 0 as well.
    EXPECT_EQ(db->ReadFieldAsInt64(
                  QStringLiteral("select SelectedItem from ViewParamView where idView=3 and idParent=0")),
              123);
}

// The parameter names do not follow the view names: the calendar pane keeps its mode under
// "TodayToDosViewMode", the today view under "SidebarToDosViewMode". The pane shares its category
// filter with the module view, while the today view has its own.
TEST_F(ToDoView, ViewModeParametersOfThePaneAndTheTodayView)
{
    struct Case
    {
        int view;
        const char *viewModeParam;
        const char *categoriesParam;
    };
    const Case cases[] = {
        {TToDoView::CalendarPaneView, "TodayToDosViewMode", "ToDosShowCategories"},
        {TToDoView::TodayView, "SidebarToDosViewMode", "TodayToDosShowCategories"},
    };
    for (const Case &c : cases) {
        // A container of its own, although the values are expected under container 0; nothing may
        // be stored under this one.
        const qint64 container = newContainer();
        {
            TToDoView view(db.get(), c.view);
            view.Load(container);
            view.SetViewMode(2);
            view.SetShowCategories({QStringLiteral("9")});
            view.SetTemplateID(7);
            // These two views take no template: the id stays 0 right after it was set.
            EXPECT_EQ(view.TemplateID(), 0) << c.view;
            view.Store();
        }
        EXPECT_EQ(param(c.viewModeParam, 0), "2") << c.view;
        EXPECT_EQ(param(c.categoriesParam, 0), "9") << c.view;
        EXPECT_EQ(param("ToDosViewMode", container), "") << c.view;

        // A text that is no number keeps the view mode the view has.
        WriteDatabaseParam(*db, QString::fromLatin1(c.viewModeParam), QStringLiteral("tree"), 0);
        TToDoView view(db.get(), c.view);
        // Set before Load, so that the value left by the unreadable parameter can be told from the
        // default.
        view.SetViewMode(4);
        view.Load(newContainer());
        EXPECT_EQ(view.ViewMode(), 4) << c.view;
        // Both parameters belong to container 0 and are emptied so that later tests do not load
        // them.
        WriteDatabaseParam(*db, QString::fromLatin1(c.viewModeParam), QString(), 0);
        WriteDatabaseParam(*db, QString::fromLatin1(c.categoriesParam), QString(), 0);
    }
}

TEST_F(ToDoView, TodayViewReadsAndWritesTheProgramOptions)
{
    options.todayDateMode = 2;
    options.todayHideCompleted = true;
    // A stored value that contradicts the option: the today view has to follow the option and
    // ignore this one.
    WriteDatabaseParam(*db, QStringLiteral("ToDosHideCompleted"), QStringLiteral("0"), 0);
    TToDoView view(db.get(), TToDoView::TodayView);
    view.Load(0);
    // Loading must not write back into the options either.
    EXPECT_EQ(options.todayDateMode, 2);
    EXPECT_TRUE(options.todayHideCompleted);
    EXPECT_EQ(view.DateMode(), 2);
    EXPECT_TRUE(view.HideCompleted());
    // The setters write through to the options at once, so there is nothing left to store and the
    // view stays unmodified.
    view.SetDateMode(4);
    view.SetHideCompleted(false);
    EXPECT_EQ(options.todayDateMode, 4);
    EXPECT_FALSE(options.todayHideCompleted);
    EXPECT_FALSE(view.Modified());

    TToDoView pane(db.get(), TToDoView::CalendarPaneView);
    // Changed after the view was created and without a Load, so the pane has to read the option at
    // the time of the call.
    options.calendarDateMode = 1;
    EXPECT_EQ(pane.DateMode(), 1);
    pane.SetDateMode(6);
    EXPECT_EQ(options.calendarDateMode, 6);
}

TEST_F(ToDoView, SelectionInMemoryWinsOverTheStoredOne)
{
    const qint64 container = newContainer();
    {
        TToDoView view(db.get(), TToDoView::ModuleView);
        view.Load(container);
        view.SetSelectedID(55);
        view.Store();
    }
    TToDoView view(db.get(), TToDoView::ModuleView);
    view.Load(container);
    EXPECT_EQ(view.SelectedID(), 55);
    view.SetSelectedID(77);
    // Loading the same container again keeps the selection made since, 77, even though 55 is what
    // the database holds; a fresh view above did take the 55.
    view.Load(container);
    EXPECT_EQ(view.SelectedID(), 77);
}

TEST_F(ToDoView, UserFieldColumnsFollowTheDefinitions)
{
    const qint32 field = userField(QStringLiteral("Effort"));
    const qint64 container = newContainer();
    {
        TToDoView view(db.get(), TToDoView::ModuleView);
        view.Load(container);
        // The view adds a column for each definition it finds when loading, so the field has to be
        // stored before Load.
        const int at = view.Fields().IndexOfField(field);
        ASSERT_GE(at, 0);
        const TField *column = view.Fields().Get(at);
        EXPECT_TRUE(column->Visible());
        EXPECT_EQ(column->Width(), 120);
        // The column's own index has to match its place in the list. Adding it does not count as a
        // change by the user, so the view stays unmodified.
        EXPECT_EQ(column->Index(), at);
        EXPECT_FALSE(view.Modified());
        // The layout is stored with the column.
        view.Store();
    }
    // The definition is deleted while the stored layout still names its column; the next Load has
    // to drop that column.
    TTaskFieldList(db.get(), itToDo).DeleteField(field, true, false);
    TToDoView view(db.get(), TToDoView::ModuleView);
    view.Load(container);
    EXPECT_EQ(view.Fields().IndexOfField(field), -1);
    // A built-in column is still found, so the -1 above does not come from an empty column list.
    EXPECT_GE(view.Fields().IndexOfField(306), 0);
}

// The to-do counterpart of the links-frame test for events: the same three columns, here numbered
// 304 to 306. The ids are sorted first, so column order plays no part.
TEST_F(ToDoView, LinksFrameShowsStartDueAndTitle)
{
    TToDoView view(db.get(), TToDoView::ModuleView);
    view.Load(LinksFrameLayout);
    QList<qint32> shown;
    for (int i = 0; i < view.Fields().Count(); ++i)
        if (view.Fields().Get(i)->Visible())
            shown << view.Fields().Get(i)->idField();
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (QList<qint32>{304, 305, 306}));
}

} // namespace
