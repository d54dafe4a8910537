#include "items/views/todo_view.h"

#include "items/views/item_view_texts.h"

#include "items/core/database_params.h"
#include "items/core/row_store.h"
#include "items/core/task_fields.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include "app/core/language.h"
#include "app/utils/date_parsing.h"
#include "app/utils/date_texts.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <algorithm>
#include <limits>
#include <numeric>
#include <optional>

namespace {

// Ids below firstFieldColumn are built-in columns; ids from 1000 up are looked up among the
// to-do's fields. In the compare columns a minus sign on an id means descending, so colIndex,
// being 0, can only sort ascending.
enum : qint32 {
    colIndex = 0,
    colStart = 304,
    colDue = 305,
    colTitle = 306,
    colAssigned = 308,
    colDuration = 312,
    colCreated = 313,
    colChanged = 314,
    colRepeating = 317,
    colInSchedule = 318,
    colList = 319,
    colTags = 320,
    colFloating = 321,
    colParticipants = 322,
    colFollowUp = 397,
    colPath = 398,
    // Tie-breaks of their own, below 1000 like the columns whose values are the subject; no list
    // shows them.
    colCreationTime = 390,
    colIdLow32 = 391,
    firstFieldColumn = 1000,
};

constexpr TColumnCaption Captions[] = {
    {302, 1915}, {303, 1916},       {304, 1918}, {305, 1901}, {306, 1902},       {307, 1903},
    {308, 1917}, {309, 2304},       {310, 242},  {311, 1938}, {312, 838},        {313, 2801},
    {314, 406},  {315, 1914},       {316, 8532}, {317, 844},  {318, 1941, true}, {319, 1948},
    {320, 225},  {321, 1971, true}, {322, 1082}, {397, 4700}, {398, 1966},       {399, 226},
};

// Ancestor chains longer than this are broken data (a cycle), as the items' own level count says.
constexpr int MaxTreeDepth = 1000;

const QString HideCompletedParam = QStringLiteral("ToDosHideCompleted");
const QString ShowCategoriesParam = QStringLiteral("ToDosShowCategories");
const QString TodayShowCategoriesParam = QStringLiteral("TodayToDosShowCategories");
const QString ViewModeParam = QStringLiteral("ToDosViewMode");
// The stored names do not follow the constants: the calendar pane keeps its mode under the name
// with Today, and the Today view under the one with Sidebar. Swapping them would make each list
// read the other's mode.
const QString CalendarPaneViewModeParam = QStringLiteral("TodayToDosViewMode");
const QString TodayViewModeParam = QStringLiteral("SidebarToDosViewMode");
const QString DateModeParam = QStringLiteral("ToDosDateMode");
const QString TemplateParam = QStringLiteral("ToDosTemplateID");

TToDo &todoOf(void *Item)
{
    return *static_cast<TToDo *>(static_cast<TQRVLItem *>(Item));
}

// Any value other than 1, including the initial -1, means that the lists share their options.
bool perListOptions()
{
    return *ToDoViewOptions().ViewOptionsList == 1;
}

QString yesNo(bool Value)
{
    return LangTextPart(27, Value ? 0 : 1);
}

QString timeText(TDateTime T, bool ExportFormat)
{
    return T == 0 ? QString() : WithDayName(ViewDateTimeText(T), T, ExportFormat);
}

// The empty result for missing or unreadable text lets callers tell it from a stored 0 and use
// their own fallback.
std::optional<int> parsedInt(const QString &Text)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

// The chain of Item's ancestors from the top down to Item itself.
std::vector<TQRVLItem *> ancestorChain(TQRVLItem *Item)
{
    std::vector<TQRVLItem *> chain{Item};
    // A cycle would never reach a null parent, so past the limit the item is returned alone and
    // sorts like a top-level to-do.
    for (TQRVLItem *p = Item->Parent(); p; p = p->Parent())
        if (chain.size() > size_t(MaxTreeDepth))
            return {Item};
        else
            chain.push_back(p);
    std::reverse(chain.begin(), chain.end());
    return chain;
}

} // namespace

TToDoViewOptions &ToDoViewOptions()
{
    static int viewOptionsList = -1;
    static int dateModes[3] = {};
    static bool todayHideCompleted = false;
    static TToDoViewOptions options{&viewOptionsList, &dateModes[0], &dateModes[1], &dateModes[2],
                                    &todayHideCompleted};
    return options;
}

TToDoView::TToDoView(TDB *DB, int idView)
    : TScheduleView(DB, idView), FToDos(std::make_unique<TToDoList>(DB, false))
{
    FTieBreaks = {colIndex, colStart, colDue, colTitle, colCreationTime, colIdLow32};
}

TToDoView::~TToDoView() = default;

TQRVLItemList &TToDoView::DataList() const
{
    return *FToDos;
}

// Mode 0 is the flat list; other values sort as a tree. Setting the current value again leaves
// FModified alone, so it causes no write in Store.
void TToDoView::SetViewMode(int Value)
{
    if (Value == FViewMode)
        return;
    FViewMode = Value;
    FModified = true;
}

int TToDoView::DateMode() const
{
    switch (FidView) {
    case TodayView:
        return *ToDoViewOptions().TodayToDosDateMode;
    case CalendarPaneView:
        return *ToDoViewOptions().CalendarToDosDateMode;
    default:
        return perListOptions() ? FDateMode : *ToDoViewOptions().ToDosDateMode;
    }
}

// The shared modes are written through the option pointers and leave FModified alone, since the
// only date mode Store saves is FDateMode. With per-list options the view's own FDateMode changes
// and is marked.
void TToDoView::SetDateMode(int Value)
{
    switch (FidView) {
    case TodayView:
        *ToDoViewOptions().TodayToDosDateMode = Value;
        break;
    case CalendarPaneView:
        *ToDoViewOptions().CalendarToDosDateMode = Value;
        break;
    default:
        if (!perListOptions()) {
            *ToDoViewOptions().ToDosDateMode = Value;
        } else if (Value != FDateMode) {
            FDateMode = Value;
            FModified = true;
        }
    }
}

bool TToDoView::HideCompleted() const
{
    return FidView == TodayView ? *ToDoViewOptions().TodayHideCompleted : FHideCompleted;
}

void TToDoView::SetHideCompleted(bool Value)
{
    if (FidView == TodayView) {
        *ToDoViewOptions().TodayHideCompleted = Value;
    } else if (Value != FHideCompleted) {
        FHideCompleted = Value;
        FModified = true;
    }
}

void TToDoView::SetTemplateID(int Value)
{
    if (FidView != ModuleView || Value == FTemplateID)
        return;
    FTemplateID = Value;
    FModified = true;
}

QString TToDoView::GetFieldName(qint32 idField)
{
    QString text;
    if (FindColumnCaption(Captions, idField, text))
        return text;
    const TBaseField *field = FToDos->Fields().FindField(idField);
    return field ? field->Name() : QString();
}

QString TToDoView::GetFieldText(void *Item, qint32 idField, bool ExportFormat)
{
    if (!Item)
        return QString();
    TToDo &todo = todoOf(Item);
    if (idField >= firstFieldColumn)
        return todo.GetFieldByID(idField);
    switch (idField) {
    case colStart:
        return timeText(todo.StartTime(), ExportFormat);
    case colDue:
        return todo.EndTime() == 0 ? QString() : timeText(todo.DueDate(), ExportFormat);
    case colTitle:
        return todo.Title();
    case colAssigned:
        return todo.AssignedNames();
    case colDuration: {
        // A to-do completed without an end time is measured up to its completion instead: started
        // at 45000.25 and completed at 45000.75, it spans half a day.
        const TDateTime end =
            todo.Completed() != 0 && todo.EndTime() == 0 ? todo.Completed() : todo.EndTime();
        return IntervalToText(todo.StartTime(), end, ExportFormat);
    }
    case colRepeating:
        return todo.IsRepeating() ? QStringLiteral("1") : QStringLiteral("0");
    case colInSchedule:
        return yesNo(todo.ShowInSchedule());
    case colList:
        return GetListName(todo.idList());
    case colTags:
        return todo.Tags();
    case colFloating:
        return yesNo(todo.Floating());
    case colParticipants:
        return todo.Participants().AsTextList(true).replace(QLatin1String("\r\n"), QLatin1String(", "));
    case colFollowUp:
        return QString();
    case colPath:
        return todo.Path();
    default:
        break;
    }
    QString text;
    if (idField / 100 == ModuleView)
        SharedCellText(todo, idField, text);
    return text;
}

TSortValue TToDoView::SortValue(void *Item, qint32 idField)
{
    TToDo &todo = todoOf(Item);
    if (idField >= firstFieldColumn) {
        const TTaskFieldList &fields = FToDos->Fields();
        const int index = fields.IndexOfField(idField, true);
        const QString value = index < 0 ? QString() : todo.GetField(index);
        // Date fields compare as points in time, not letter by letter; text that cannot be read as
        // a date counts as 0.
        if (index >= 0 && fields.Get(index)->FieldType() == ftDate)
            return TSortValue::Time(qrvl::TextToDateDef(value, 0));
        return TSortValue::Text(value);
    }
    switch (idField) {
    case colIndex:
        return TSortValue::Number(todo.Index());
    case colStart:
        return TSortValue::Time(todo.StartTime());
    case colDue:
        return TSortValue::Time(todo.EndTime());
    case colAssigned:
        return TSortValue::Text(todo.AssignedNames());
    case colDuration:
        // Without both times a to-do has no duration; such to-dos follow the others and keep their
        // tie-break order among themselves.
        if (todo.StartTime() == 0 || todo.EndTime() == 0)
            return TSortValue::Number(std::numeric_limits<qint64>::max());
        return TSortValue::Time(todo.EndTime() - todo.StartTime());
    case colCreated:
    case colChanged: {
        // A flat list sorts by the to-do's own times. In a tree a parent takes the newest time of
        // its subtree, so a fresh child moves the whole branch. FSubtreeTimes has these times
        // ready during treeSort; otherwise LatestCreated and LatestChanged supply the value.
        if (FViewMode <= 0)
            return TSortValue::Time(idField == colCreated ? todo.Created() : todo.LastChanged());
        const auto found = FSubtreeTimes.constFind(&todo);
        if (found != FSubtreeTimes.constEnd())
            return TSortValue::Time(idField == colCreated ? found->first : found->second);
        return TSortValue::Time(idField == colCreated ? todo.LatestCreated() : todo.LatestChanged());
    }
    case colRepeating:
        return TSortValue::Number(todo.IsRepeating() ? 1 : 0);
    case colInSchedule:
        return TSortValue::Number(todo.ShowInSchedule() ? 1 : 0);
    case colList:
        return TSortValue::Text(GetListName(todo.idList()));
    case colTags:
        return TSortValue::Text(todo.Tags());
    case colFloating:
        return TSortValue::Number(todo.Floating() ? 1 : 0);
    case colFollowUp:
        // To-dos with a follow-up get 0 and so come first in ascending order, although the cell
        // text of this column is empty.
        return TSortValue::Number(todo.FollowUpID() > 0 ? 0 : 1);
    case colPath:
        return TSortValue::Text(todo.Path());
    case colCreationTime:
        return TSortValue::Time(todo.Created());
    case colIdLow32:
        // Keeps the low 32 bits and reads them as signed: 4294967301 becomes 5, while 2147483648
        // becomes -2147483648 and sorts before smaller ids.
        return TSortValue::Number(qint32(quint32(quint64(todo.idItem()) & 0xFFFFFFFFu)));
    default:
        break;
    }
    TSortValue value;
    // The title is kept out of the shared values so that it sorts by Subject below, as do column
    // ids without a sort value of their own.
    if (idField / 100 == ModuleView && idField != colTitle && SharedSortValue(todo, idField, value))
        return value;
    return TSortValue::Text(todo.Subject());
}

// The class name in the call matters: an unqualified CompareItem would come back to the override
// here and recurse without end. Equal pointers are common in a tree, because siblings share their
// ancestors, and they skip the comparison.
int TToDoView::flatCompare(TToDo *A, TToDo *B)
{
    return A == B ? 0 : TView::CompareItem(A, B);
}

int TToDoView::CompareItem(void *Item1, void *Item2)
{
    return CompareItem(Item1, Item2, false);
}

// Compares the ancestors level by level from the top and lets the first difference decide, so a
// branch stays together. If one to-do is an ancestor of the other, the shared levels tie and the
// smaller level wins: level 1 against level 3 gives -2, the ancestor first. OneLevel or a flat
// view compares the two to-dos alone, and a null item ties with anything.
int TToDoView::CompareItem(void *Item1, void *Item2, bool OneLevel)
{
    if (!Item1 || !Item2)
        return 0;
    TToDo *a = &todoOf(Item1);
    TToDo *b = &todoOf(Item2);
    if (FViewMode == 0 || OneLevel)
        return flatCompare(a, b);
    const int levelA = a->Level();
    const int levelB = b->Level();
    for (int i = 0; i <= std::min(levelA, levelB); ++i) {
        auto *ancestorA = static_cast<TToDo *>(AncestorAtLevel(a, i));
        auto *ancestorB = static_cast<TToDo *>(AncestorAtLevel(b, i));
        if (const int order = flatCompare(ancestorA, ancestorB); order != 0)
            return order;
    }
    return levelA - levelB;
}

void TToDoView::Sort()
{
    if (FViewMode == 0)
        TView::Sort();
    else
        treeSort();
}

// Sorts by the same rule as CompareItem, but works out ancestor chains and sort values once up
// front instead of in each comparison. Both are addressed by list position, so the list must not
// change before ReorderData.
void TToDoView::treeSort()
{
    const int count = FToDos->Count();
    if (count < 2)
        return;
    const std::vector<qint32> columns = CompareColumns();

    // Every to-do's ancestor chain once, as positions in the list.
    QHash<const TQRVLItem *, int> position;
    position.reserve(count);
    for (int i = 0; i < count; ++i)
        position.insert(FToDos->Get(i), i);
    std::vector<std::vector<int>> chains(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        for (TQRVLItem *item : ancestorChain(FToDos->Get(i)))
            chains[size_t(i)].push_back(position.value(item));

    // The newest creation and change time of each subtree, from every to-do up its chain.
    FSubtreeTimes.clear();
    FSubtreeTimes.reserve(count);
    for (int i = 0; i < count; ++i) {
        const TToDo *todo = FToDos->Get(i);
        FSubtreeTimes.insert(todo, {todo->Created(), todo->LastChanged()});
    }
    // Has to run after the loop above has entered each to-do with its own times, since it raises
    // those entries. For a root, child and grandchild changed at 10, 30 and 20, the root ends at
    // 30 and the child stays at 30. The inner loop stops before the last link of the chain, which
    // is the to-do itself.
    for (int i = 0; i < count; ++i) {
        const TToDo *todo = FToDos->Get(i);
        const std::vector<int> &chain = chains[size_t(i)];
        for (size_t level = 0; level + 1 < chain.size(); ++level) {
            auto &times = FSubtreeTimes[FToDos->Get(chain[level])];
            times.first = std::max(times.first, todo->Created());
            times.second = std::max(times.second, todo->LastChanged());
        }
    }

    const size_t width = columns.size();
    // One row per to-do: with three columns, column 1 of to-do 2 sits at 2 * 3 + 1 = 7.
    std::vector<TSortValue> values(size_t(count) * width);
    try {
        for (int i = 0; i < count; ++i)
            for (size_t c = 0; c < width; ++c)
                values[size_t(i) * width + c] = SortValue(FToDos->Get(i), std::abs(columns[c]));
    } catch (...) {
        // SortValue prefers FSubtreeTimes to a fresh value, and its keys are plain pointers, so it
        // must be emptied on failure too; left behind, it could answer with outdated times.
        FSubtreeTimes.clear();
        throw;
    }
    FSubtreeTimes.clear();

    auto flat = [&](int a, int b) {
        if (a == b)
            return 0;
        for (size_t c = 0; c < width; ++c)
            if (const int r = values[size_t(a) * width + c].Compare(values[size_t(b) * width + c]); r != 0)
                return columns[c] < 0 ? -r : r;
        return 0;
    };
    std::vector<int> order(static_cast<size_t>(count));
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        const std::vector<int> &chainA = chains[size_t(a)];
        const std::vector<int> &chainB = chains[size_t(b)];
        const size_t common = std::min(chainA.size(), chainB.size());
        for (size_t level = 0; level < common; ++level)
            if (const int r = flat(chainA[level], chainB[level]); r != 0)
                return r < 0;
        // Reached when all shared levels tie, as with a to-do and its own ancestor: the shorter
        // chain goes first, and equal lengths keep their former order through the stable sort.
        return chainA.size() < chainB.size();
    });
    ReorderData(order);
}

qint64 TToDoView::paramContainer(qint64 idParent) const
{
    return perListOptions() ? idParent : 0;
}

void TToDoView::Load(qint64 idParent)
{
    // A selection made before loading is put back after TView::Load; with none, whatever the base
    // class leaves there stands.
    const qint64 selected = FSelectedID;
    TView::Load(idParent);
    if (selected != 0)
        FSelectedID = selected;
    const qint64 container = paramContainer(idParent);
    TDB &db = *FDB;

    if (FidView == CalendarPaneView || FidView == TodayView) {
        const QString &name = FidView == CalendarPaneView ? CalendarPaneViewModeParam : TodayViewModeParam;
        FViewMode = parsedInt(ReadDatabaseParam(db, name, 0)).value_or(FViewMode);
    } else if (const auto mode = parsedInt(ReadDatabaseParam(db, ViewModeParam, container))) {
        FViewMode = *mode;
    } else {
        FViewMode = db.ReadFieldAsInteger(QStringLiteral("select ToDosViewMode from ParamView"));
    }
    FHideCompleted = ReadDatabaseParam(db, HideCompletedParam, container) == QLatin1String("1");
    LoadShowCategories(FidView == TodayView ? ReadDatabaseParam(db, TodayShowCategoriesParam, 0)
                                            : ReadDatabaseParam(db, ShowCategoriesParam, container));
    if (perListOptions())
        FDateMode = parsedInt(ReadDatabaseParam(db, DateModeParam, container))
                        .value_or(*ToDoViewOptions().ToDosDateMode);
    if (FidView == ModuleView)
        FTemplateID = parsedInt(ReadDatabaseParam(db, TemplateParam, container)).value_or(0);

    TTaskFieldList &definitions = FToDos->Fields();
    definitions.LoadAll();
    // Defined fields without a column get a visible one at the end. The definition's enabled state
    // is not looked at here; the loop below takes disabled user fields out again.
    for (int i = 0; i < definitions.Count(); ++i) {
        const qint32 id = definitions.Get(i)->idField();
        if (Fields().FindField(id))
            continue;
        TField *field = Fields().AddNew();
        field->SetidField(id);
        field->SetIndex(Fields().Count() - 1);
        field->SetWidth(120);
        field->SetVisible(true);
    }
    FModified = false;
    // Walks backwards because Remove shifts the later columns down. Built-in columns stay; user
    // columns go when their definition is gone or disabled.
    for (int i = Fields().Count() - 1; i >= 0; --i) {
        const qint32 id = Fields().Get(i)->idField();
        if (id < FirstUserFieldID)
            continue;
        const TBaseField *definition = definitions.FindField(id);
        if (!definition || definition->Enabled() <= 0)
            Fields().Remove(i);
    }
    // These two layouts show start, due and title. Columns whose idParent is not 0 keep their
    // visibility.
    if (idParent == LinksFrameLayout || idParent == DefaultShortLayout)
        for (int i = 0; i < Fields().Count(); ++i) {
            TField *field = Fields().Get(i);
            if (field->idParent() == 0)
                field->SetVisible(field->idField() == colStart || field->idField() == colDue ||
                                  field->idField() == colTitle);
        }
}

void TToDoView::Store()
{
    if (FModified) {
        TDB &db = *FDB;
        // The selection is kept under container 0 as well, where the other to-do lists find it.
        db.StartTransaction(1);
        // A failed write rolls the transaction back and is thrown on, so the parameters below are
        // not written and TView::Store does not run.
        try {
            UpdateElseInsert(
                db,
                QStringLiteral("update ViewParamView set SelectedItem=:P0 where idView=:P1 and idParent=0"),
                QStringLiteral("insert into ViewParamView (SelectedItem,idView,idParent) values(:P0,:P1,0)"),
                [&](TSQL &sql) {
                    // The same binding serves the update and the insert, so P0 and P1 must mean
                    // the same in both statements.
                    sql.Params()[0].SetAsInt64(FSelectedID);
                    sql.Params()[1].SetAsInteger(FidView);
                });
        } catch (...) {
            db.RollbackTransaction(1);
            throw;
        }
        db.CommitTransaction(1);

        const qint64 container = paramContainer(FidParent);
        WriteDatabaseParam(db, HideCompletedParam, FHideCompleted ? QStringLiteral("1") : QStringLiteral("0"),
                           container);
        if (FidView == TodayView)
            WriteDatabaseParam(db, TodayShowCategoriesParam, ShowCategoriesText(), 0);
        else
            WriteDatabaseParam(db, ShowCategoriesParam, ShowCategoriesText(), container);
        const QString viewMode = QString::number(FViewMode);
        if (FidView == CalendarPaneView)
            WriteDatabaseParam(db, CalendarPaneViewModeParam, viewMode, 0);
        else if (FidView == TodayView)
            WriteDatabaseParam(db, TodayViewModeParam, viewMode, 0);
        else
            WriteDatabaseParam(db, ViewModeParam, viewMode, container);
        if (perListOptions())
            WriteDatabaseParam(db, DateModeParam, QString::number(FDateMode), container);
        if (FidView == ModuleView)
            WriteDatabaseParam(db, TemplateParam, QString::number(FTemplateID), container);
    }
    TView::Store();
}

QString TToDoView::GetListName(qint32 idList)
{
    if (!FLists)
        FLists = std::make_unique<TToDoListInfoList>(FDB);
    TQRVLItem *list = FLists->FindItem(idList);
    // The full load runs at most once, so an id that stays unknown costs one load and afterwards
    // simply gives empty text.
    if (!list && !FListsLoadedAll) {
        FLists->Load();
        FListsLoadedAll = true;
        list = FLists->FindItem(idList);
    }
    return list ? list->Subject() : QString();
}
