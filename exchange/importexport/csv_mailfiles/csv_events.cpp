/*
 * Turns the rows of a parsed CSV table into events or to-dos and stores them in one transaction.
 * Both imports first add one empty item per row, so a row number also indexes the item and its
 * date values. datePass then folds the date columns into start and end values, since a date and
 * its time may stand in separate columns, and the other columns are applied caption by caption.
 * Items are stored last, after the categories they refer to. The two to-do caption functions tell
 * a caller which names fit and which columns would need a new field definition.
 */
#include "exchange/importexport/csv_mailfiles/csv_import.h"

#include "app/core/language.h"
#include "db/database.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/csv_mailfiles/csv_dates.h"
#include "exchange/importexport/csv_mailfiles/csv_reader.h"
#include "items/core/categories.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/core/field_definitions.h"
#include "items/core/task_fields.h"
#include "items/views/todo_view.h"

#include <cmath>
#include <memory>

namespace {

// The field a caption names among the texts the event import knows; 0 for none.
int captionText(const QString &Caption)
{
    // Captions are compared with the texts of the current language, exactly and with case. The
    // list serves events and to-dos alike, so a caption known here may still have no use for one
    // of the two kinds.
    static constexpr int Known[] = {8553, 1918, 931,  8554, 833, 932, 2203, 1938, 1916,
                                    1915, 1903, 1902, 226,  225, 934, 1901, 935};
    for (int n : Known)
        if (Caption == LangText(n))
            return n;
    return 0;
}

// One date pass: DateText, TimeText and WholeText columns combined into Values; rows whose cell
// does not read are flagged. For to-dos such a cell empties the value instead, and a time cell
// that reads as more than 400 days is a whole date and time.
void datePass(const TCSVTable &Table, const QHash<QString, QString> &DateFormats, int DateText, int TimeText,
              int WholeText, std::vector<TDateTime> &Values, std::vector<bool> &Bad, bool ForToDos = false)
{
    // Values and Bad need one entry per table row, because the row number indexes both and GetCell
    // does not check it. Columns are taken in table order, each changing only its own part of the
    // value.
    for (int c = 0; c < Table.ColumnCount(); ++c) {
        const int text = captionText(Table.Captions[c]);
        if (text != DateText && text != TimeText && text != WholeText)
            continue;
        const QString format = DateFormats.value(Table.Captions[c]);
        for (size_t r = 0; r < Values.size(); ++r) {
            const TDateTime value = ParseCSVDateTime(Table.GetCell(int(r), c), format);
            if (value == -1) {
                // A to-do loses what earlier columns gave this value, though a later column can
                // fill it again from 0. An event row stays flagged whatever the later columns
                // hold.
                if (ForToDos)
                    Values[r] = 0;
                else
                    Bad[r] = true;
                continue;
            }
            // The whole part is the day and the fraction the time, so date and time columns may
            // come in either order: 45000 and then 0.5 gives 45000.5, and so does 0.5 and then
            // 45000.
            const double days = std::trunc(Values[r]);
            if (text == DateText)
                Values[r] = (Values[r] - days) + std::trunc(value);
            else if (text == TimeText)
                Values[r] = ForToDos && value > 400 ? value : days + value;
            else
                Values[r] = value;
        }
    }
}

int toInt(const QString &Text, int Default)
{
    // Blanks around the number are accepted. Empty text, other characters ("50%") and numbers
    // beyond the int range give Default.
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : Default;
}

// The fields both kinds fill alike; false for a caption that is none of them.
bool applyCommonField(TBaseTask &Item, int Text, const QString &Cell, TCategoryList *Categories)
{
    // A known field is written even when the cell is empty or the row is too short to have it.
    switch (Text) {
    case 1938:
        Item.SetLocation(Cell);
        return true;
    case 1902:
        Item.SetTitleHTML(Cell);
        return true;
    case 226:
        Item.SetTextHTML(Cell);
        return true;
    case 225:
        Item.SetTags(Cell);
        return true;
    case 1915:
        Item.SetPriority(toInt(Cell, 0));
        return true;
    case 1903:
        Item.SetCompletion(toInt(Cell, -1));
        return true;
    // The one case that uses Categories, so the list may be null until a category column turns up.
    case 1916:
        Item.Category().SetidCategory(Categories->FindCategory(Cell, true));
        return true;
    default:
        return false;
    }
}

} // namespace

QStringList ToDoCSVFieldNames(TDB &DB)
{
    QStringList names;
    for (int n : {8553, 1918, 931, 934, 1901, 935, 1938, 1916, 1915, 1903, 1902, 226})
        names << LangText(n);
    TToDoList todos(&DB, false);
    // Disabled fields are not offered. The list object serves only to reach the field definitions;
    // no to-dos are loaded.
    for (int i = 0; i < todos.Fields().Count(); ++i)
        if (todos.Fields().Get(i)->Enabled() > 0)
            names << todos.Fields().Get(i)->Name();
    names << LangText(225);
    return names;
}

QStringList ToDoCSVCaptionsNeedingNewFields(TDB &DB, const TCSVTable &Table)
{
    if (!ContactFieldsReadOnly)
        return {};
    TToDoView view(&DB, TToDoView::ModuleView);
    view.Load(0);
    QStringList refused;
    // Uses the same two lookups as ImportToDosFromCSVTable, so the captions reported are those for
    // which the import would call AddField. The two have to change together.
    for (const QString &caption : Table.Captions)
        if (!caption.isEmpty() && captionText(caption) == 0 && view.Fields().IndexOfField(caption) < 0 &&
            !refused.contains(caption))
            refused << caption;
    return refused;
}

int ImportToDosFromCSVTable(TDB &DB, const TCSVTable &Table, const QHash<QString, QString> &DateFormats,
                            qint32 idList)
{
    TToDoView view(&DB, TToDoView::ModuleView);
    view.Load(0);
    TToDoList &todos = view.ToDos();
    todos.SetDefaultidList(idList);
    const size_t rows = Table.Rows.size();
    std::vector<TToDo *> items;
    for (size_t r = 0; r < rows; ++r)
        items.push_back(static_cast<TToDo *>(todos.AddNew()));
    // datePass wants a flag list, but with ForToDos set it never writes to it: a to-do is kept
    // even when its date does not read.
    std::vector<bool> unused(rows, false);
    std::vector<TDateTime> start(rows, 0), due(rows, 0);
    datePass(Table, DateFormats, 8553, 1918, 931, start, unused, true);
    datePass(Table, DateFormats, 934, 1901, 935, due, unused, true);
    for (size_t r = 0; r < rows; ++r) {
        // A value below 1 is a time without a day, such as 0.5 from a lone time column, and counts
        // as no date. A due value of 45000 is a due day, while 45000.5 also carries a time and
        // goes in through SetEndTime.
        items[r]->SetStartTime(start[r] >= 1 ? start[r] : 0);
        if (due[r] < 1)
            items[r]->SetEndTime(0);
        else if (due[r] == std::trunc(due[r]))
            items[r]->SetDueDate(due[r]);
        else
            items[r]->SetEndTime(due[r]);
    }
    static constexpr int DateTexts[] = {8553, 1918, 931, 934, 1901, 935};
    std::unique_ptr<TCategoryList> categories;
    // Opened before the columns are applied, because a new field definition is already stored
    // inside the loop and has to belong to the same transaction as the to-dos.
    TImportTransaction transaction(DB);
    for (int c = 0; c < Table.ColumnCount(); ++c) {
        const QString &caption = Table.Captions[c];
        if (caption.isEmpty())
            continue;
        const int text = captionText(caption);
        if (std::find(std::begin(DateTexts), std::end(DateTexts), text) != std::end(DateTexts))
            continue;
        // Made at the first category column and shared by any further one, so a table without
        // categories loads none.
        if (text == 1916 && !categories) {
            categories = std::make_unique<TCategoryList>(&DB);
            categories->Load({ctCategory});
        }
        qint32 idField = 0;
        if (text == 0) {
            // A field of the user: an existing column of that name, else a new field definition.
            // Names of the built-in columns take no values.
            const int column = view.Fields().IndexOfField(caption);
            if (column >= 0 && view.Fields().Get(column)->idField() < FirstUserFieldID)
                continue;
            if (column >= 0) {
                idField = view.Fields().Get(column)->idField();
            } else {
                const int position = todos.Fields().AddField(caption, 0);
                if (position < 0)
                    continue;
                // The definition is stored before its id is read and before any to-do gets a value
                // under that id.
                todos.Fields().Store(true);
                idField = todos.Fields().Get(position)->idField();
            }
        }
        for (size_t r = 0; r < rows; ++r) {
            const QString cell = Table.GetCell(int(r), c);
            // idField is still 0 for captions that only events use, such as 2203, so their cells
            // are passed over.
            if (!applyCommonField(*items[r], text, cell, categories.get()) && idField != 0)
                items[r]->SetFieldByID(idField, cell);
        }
    }
    // Stored ahead of the to-dos, which hold ids taken from this list.
    if (categories)
        categories->Store(true);
    todos.Store(true);
    transaction.Commit();
    return todos.Count();
}

int ImportEventsFromCSVTable(TDB &DB, const TCSVTable &Table, const QHash<QString, QString> &DateFormats,
                             qint32 idCalendar)
{
    TTaskList events(&DB, false);
    events.SetDefaultidCalendar(idCalendar);
    const size_t rows = Table.Rows.size();
    std::vector<TTask *> items;
    for (size_t r = 0; r < rows; ++r)
        items.push_back(events.AddNew());
    // Shared by both passes: one unreadable start or end cell is enough to drop the row.
    std::vector<bool> bad(rows, false);
    std::vector<TDateTime> start(rows, 0), end(rows, 0);
    datePass(Table, DateFormats, 8553, 1918, 931, start, bad);
    datePass(Table, DateFormats, 8554, 833, 932, end, bad);
    for (size_t r = 0; r < rows; ++r) {
        items[r]->SetStartTime(start[r]);
        items[r]->SetEndTime(end[r]);
    }
    bool allDayColumn = false;
    std::unique_ptr<TCategoryList> categories;
    for (int c = 0; c < Table.ColumnCount(); ++c) {
        const int text = captionText(Table.Captions[c]);
        if (text == 1916 && !categories) {
            categories = std::make_unique<TCategoryList>(&DB);
            categories->Load({ctCategory});
        }
        // The column's presence alone counts, even if its cells are empty; it turns off the
        // midnight rule below.
        allDayColumn = allDayColumn || text == 2203;
        for (size_t r = 0; r < rows; ++r) {
            const QString cell = Table.GetCell(int(r), c);
            TTask *event = items[r];
            // An exact comparison: any other text, "Yes" and an empty cell included, sets the
            // event to not all-day.
            if (text == 2203)
                event->SetAllDay(cell == u"yes" || cell == u"1" || cell == u"true");
            else
                applyCommonField(*event, text, cell, categories.get());
        }
    }
    // Deleted only now, since the loops above reach every row through items. The index is looked
    // up by item because list positions shift with each deletion and stop matching row numbers.
    // From here on, go through events and not items.
    for (size_t r = rows; r-- > 0;)
        if (bad[r])
            events.Delete(events.IndexOfItem(items[r]));
    if (!allDayColumn)
        for (int i = 0; i < events.Count(); ++i) {
            TTask *event = events.Get(i);
            // Both ends must be whole days: 45000 to 45001 becomes all-day, 45000 to 45000.5 does
            // not. Values left at 0 for want of date columns are whole too.
            if (event->StartTime() == std::trunc(event->StartTime()) &&
                event->EndTime() == std::trunc(event->EndTime()))
                event->SetAllDay(true);
        }
    // Can open this late because, unlike the to-do import, nothing has been stored up to here.
    TImportTransaction transaction(DB);
    if (categories)
        categories->Store(true);
    events.Store(true);
    transaction.Commit();
    return events.Count();
}
