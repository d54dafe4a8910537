#include "items/views/task_view.h"

#include "items/views/item_view_texts.h"

#include "items/core/database_params.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"

#include "app/core/language.h"
#include "app/utils/date_texts.h"

#include <QHash>

#include <cmath>

namespace {

enum : qint32 {
    colIndex = 0,
    colKind = 201,
    colStart = 204,
    colEnd = 205,
    colTitle = 206,
    colDuration = 212,
    colChanged = 214,
    colRepeating = 217,
    colTags = 218,
    colCalendar = 219,
    colParticipants = 220,
};

constexpr TColumnCaption Captions[] = {
    {201, 2800}, {202, 1915}, {203, 1916}, {204, 1918}, {205, 833},  {206, 1902}, {207, 1903},
    {209, 2304}, {210, 242},  {211, 1938}, {212, 838},  {213, 2801}, {214, 406},  {215, 1914},
    {216, 8532}, {217, 844},  {218, 225},  {219, 121},  {220, 1082}, {299, 226},
};

const QString ShowCategoriesParam = QStringLiteral("TasksShowCategories");

TBaseTask &taskOf(void *Item)
{
    return *static_cast<TBaseTask *>(static_cast<TQRVLItem *>(Item));
}

// Start (End false) or end of an event or to-do. A date-only item's stored end is the start of
// the following day, so its last day is shown.
QString startEndText(TBaseTask &Task, bool End, bool ExportFormat)
{
    const TDateTime T = End ? Task.EndTime() : Task.StartTime();
    if (T == 0)
        return QString();
    bool dateOnly = false;
    if (auto *event = dynamic_cast<TTask *>(&Task))
        dateOnly = event->AllDay();
    else if (Task.ItemType() == itToDo)
        dateOnly = !HasTimeOfDay(T) && std::floor(T) != 0;
    const TDateTime day = dateOnly && End ? T - 1 : T;
    QString text = FormatDateTimePicture(ProgramShortDateFormat(), day);
    if (!dateOnly)
        text += u' ' + FormatDateTimePicture(ProgramShortTimeFormat(), T);
    return WithDayName(text, day, ExportFormat);
}

QString calendarText(TBaseTask &Task)
{
    if (Task.ItemType() != itTask)
        return QString();
    const TCalendar *calendar = Task.Calendar();
    return calendar ? calendar->Name() : QString();
}

int repeatingOf(TBaseTask &Task)
{
    auto *event = dynamic_cast<TTask *>(&Task);
    return event ? event->Repeating() : 0;
}

bool isOwnColumn(qint32 idField)
{
    return idField / 100 == TTaskView::ViewNumber;
}

} // namespace

TTaskView::TTaskView(TDB *DB)
    : TScheduleView(DB, ViewNumber), FCalendars(std::make_unique<TCalendarList>(DB)),
      FTasks(std::make_unique<TTaskList>(DB, false))
{
    FCalendars->LoadAll();
    FTasks->SetCalendars(FCalendars.get());
    FTieBreaks = {colCalendar, colStart, colEnd, colIndex, colTitle, colChanged};
}

TTaskView::~TTaskView()
{
    FTasks->Clear();
    FTasks->SetCalendars(nullptr);
}

TQRVLItemList &TTaskView::DataList() const
{
    return *FTasks;
}

QString TTaskView::GetFieldName(qint32 idField)
{
    QString text;
    FindColumnCaption(Captions, idField, text);
    return text;
}

QString TTaskView::GetFieldText(void *Item, qint32 idField, bool ExportFormat)
{
    if (!Item || !isOwnColumn(idField))
        return QString();
    TBaseTask &task = taskOf(Item);
    switch (idField) {
    case colStart:
        return startEndText(task, false, ExportFormat);
    case colEnd:
        return startEndText(task, true, ExportFormat);
    case colTitle:
        return task.Title();
    case colDuration:
        return IntervalToText(task.StartTime(), task.EndTime(), ExportFormat);
    case colRepeating:
        return QString::number(repeatingOf(task));
    case colTags:
        return task.Tags();
    case colCalendar:
        return calendarText(task);
    case colParticipants:
        return task.Participants().AsTextList(true).replace(QLatin1String("\r\n"), QLatin1String(", "));
    default:
        break;
    }
    QString text;
    SharedCellText(task, idField, text);
    return text;
}

TSortValue TTaskView::SortValue(void *Item, qint32 idField)
{
    TBaseTask &task = taskOf(Item);
    switch (idField) {
    case colIndex:
        return TSortValue::Number(task.Index());
    case colKind:
        return TSortValue::Number(ItemTypeOfID(task.idItem()));
    case colStart:
        return TSortValue::Time(task.StartTime());
    case colEnd:
        return TSortValue::Time(task.EndTime());
    case colDuration:
        return TSortValue::Time(task.EndTime() - task.StartTime());
    case colRepeating:
        return TSortValue::Number(repeatingOf(task));
    case colTags:
        return TSortValue::Text(task.Tags());
    case colCalendar:
        return TSortValue::Text(calendarText(task));
    default:
        break;
    }
    TSortValue value;
    if (isOwnColumn(idField) && idField != colTitle && SharedSortValue(task, idField, value))
        return value;
    return TSortValue::Text(task.Title());
}

bool TTaskView::SortRanks(void *const *Items, size_t Count, qint32 idField, qint64 *Ranks)
{
    const auto fill = [&](auto Number) {
        for (size_t k = 0; k < Count; ++k)
            Ranks[k] = Number(taskOf(Items[k]));
        return true;
    };
    switch (idField) {
    case colIndex:
        return fill([](const TBaseTask &task) { return qint64(task.Index()); });
    case colKind:
        return fill([](const TBaseTask &task) { return qint64(ItemTypeOfID(task.idItem())); });
    case colStart:
        return fill([](const TBaseTask &task) { return TSortValue::TimeNumber(task.StartTime()); });
    case colEnd:
        return fill([](const TBaseTask &task) { return TSortValue::TimeNumber(task.EndTime()); });
    case colDuration:
        return fill(
            [](const TBaseTask &task) { return TSortValue::TimeNumber(task.EndTime() - task.StartTime()); });
    case colCalendar:
        break;
    default:
        return false;
    }
    // Events share a few calendars: each calendar's name is ranked once; no calendar ranks as the
    // empty name.
    std::vector<const TCalendar *> calendars;
    QHash<const TCalendar *, qint64> slotOfCalendar;
    std::vector<qint64> slotOf(Count);
    const TCalendar *previous = nullptr;
    qint64 previousSlot = -1;
    for (size_t k = 0; k < Count; ++k) {
        TBaseTask &task = taskOf(Items[k]);
        const TCalendar *calendar = task.ItemType() == itTask ? task.Calendar() : nullptr;
        if (previousSlot < 0 || calendar != previous) {
            const auto found = slotOfCalendar.constFind(calendar);
            if (found != slotOfCalendar.constEnd()) {
                previousSlot = *found;
            } else {
                previousSlot = qint64(calendars.size());
                slotOfCalendar.insert(calendar, previousSlot);
                calendars.push_back(calendar);
            }
            previous = calendar;
        }
        slotOf[k] = previousSlot;
    }
    std::vector<QString> names;
    names.reserve(calendars.size());
    for (const TCalendar *calendar : calendars)
        names.push_back(calendar ? calendar->Name() : QString());
    const std::vector<qint64> nameRanks = RankTexts(names);
    for (size_t k = 0; k < Count; ++k)
        Ranks[k] = nameRanks[size_t(slotOf[k])];
    return true;
}

void TTaskView::Load(qint64 idParent)
{
    TView::Load(idParent);
    LoadShowCategories(ReadDatabaseParam(*FDB, ShowCategoriesParam, 0));
    FModified = false;
    if (idParent == LinksFrameLayout || idParent == DefaultShortLayout)
        for (int i = 0; i < Fields().Count(); ++i) {
            TField *field = Fields().Get(i);
            if (field->idParent() == 0)
                field->SetVisible(field->idField() == colStart || field->idField() == colEnd ||
                                  field->idField() == colTitle);
        }
}

void TTaskView::Store()
{
    if (FModified)
        WriteDatabaseParam(*FDB, ShowCategoriesParam, ShowCategoriesText(), 0);
    TView::Store();
}

void TTaskView::DeleteCalendars()
{
    if (!FTasks->Calendars())
        return;
    for (int i = FTasks->Count() - 1; i >= 0; --i) {
        const TCalendar *calendar = FTasks->TBaseTaskList::Get(i)->Calendar();
        if (!calendar || !calendar->Selected())
            FTasks->Delete(i);
    }
}
