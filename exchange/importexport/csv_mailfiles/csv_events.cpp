#include "exchange/importexport/csv_mailfiles/csv_import.h"

#include "app/core/language.h"
#include "exchange/importexport/contacts/contact_exchange.h"
#include "exchange/importexport/csv_mailfiles/csv_dates.h"
#include "exchange/importexport/csv_mailfiles/csv_reader.h"
#include "items/core/categories.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"

#include <cmath>
#include <memory>

namespace {

// The field a caption names among the texts the event import knows; 0 for none.
int captionText(const QString &Caption)
{
    static constexpr int Known[] = {8553, 1918, 931, 8554, 833, 932, 2203, 1938,
                                    1916, 1915, 1903, 1902, 226, 225};
    for (int n : Known)
        if (Caption == LangText(n))
            return n;
    return 0;
}

// One date pass: DateText, TimeText and WholeText columns combined into Values; rows whose cell
// does not read are flagged.
void datePass(const TCSVTable &Table, const QHash<QString, QString> &DateFormats, int DateText,
              int TimeText, int WholeText, std::vector<TDateTime> &Values, std::vector<bool> &Bad)
{
    for (int c = 0; c < Table.ColumnCount(); ++c) {
        const int text = captionText(Table.Captions[c]);
        if (text != DateText && text != TimeText && text != WholeText)
            continue;
        const QString format = DateFormats.value(Table.Captions[c]);
        for (size_t r = 0; r < Values.size(); ++r) {
            const TDateTime value = ParseCSVDateTime(Table.GetCell(int(r), c), format);
            if (value == -1) {
                Bad[r] = true;
                continue;
            }
            const double days = std::trunc(Values[r]);
            if (text == DateText)
                Values[r] = (Values[r] - days) + std::trunc(value);
            else if (text == TimeText)
                Values[r] = days + value;
            else
                Values[r] = value;
        }
    }
}

int toInt(const QString &Text, int Default)
{
    bool ok = false;
    const int value = Text.trimmed().toInt(&ok);
    return ok ? value : Default;
}

} // namespace

int ImportEventsFromCSVTable(TDB &DB, const TCSVTable &Table, const QHash<QString, QString> &DateFormats,
                             qint32 idCalendar)
{
    TTaskList events(&DB, false);
    events.SetDefaultidCalendar(idCalendar);
    const size_t rows = Table.Rows.size();
    std::vector<TTask *> items;
    for (size_t r = 0; r < rows; ++r)
        items.push_back(events.AddNew());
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
        allDayColumn = allDayColumn || text == 2203;
        for (size_t r = 0; r < rows; ++r) {
            const QString cell = Table.GetCell(int(r), c);
            TTask *event = items[r];
            switch (text) {
            case 2203:
                event->SetAllDay(cell == u"yes" || cell == u"1" || cell == u"true");
                break;
            case 1938: event->SetLocation(cell); break;
            case 1902: event->SetTitleHTML(cell); break;
            case 226: event->SetTextHTML(cell); break;
            case 225: event->SetTags(cell); break;
            case 1915: event->SetPriority(toInt(cell, 0)); break;
            case 1903: event->SetCompletion(toInt(cell, -1)); break;
            case 1916: event->Category().SetidCategory(categories->FindCategory(cell, true)); break;
            default: break;
            }
        }
    }
    for (size_t r = rows; r-- > 0;)
        if (bad[r])
            events.Delete(events.IndexOfItem(items[r]));
    if (!allDayColumn)
        for (int i = 0; i < events.Count(); ++i) {
            TTask *event = events.Get(i);
            if (event->StartTime() == std::trunc(event->StartTime()) &&
                event->EndTime() == std::trunc(event->EndTime()))
                event->SetAllDay(true);
        }
    TImportTransaction transaction(DB);
    if (categories)
        categories->Store(true);
    events.Store(true);
    transaction.Commit();
    return events.Count();
}
