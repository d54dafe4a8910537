/*
 * Works out, without any widget, what the pickers list, which line ends up selected, which id they
 * hand back and how two dates are kept apart. The functions hold no state: the caller keeps the
 * lines and the range and passes them in again. The three container functions share one template
 * that decides between the chosen id and a new container, and only the second case writes to a
 * list.
 */
#include "modules/crossviews/core/trash_picker_rules.h"

#include "items/core/accounts.h"
#include "items/modules/calendar_list.h"
#include "items/modules/item_containers.h"
#include "items/modules/notes.h"

#include <cmath>

namespace TrashPick {

// A header line is added together with the account's first offered calendar, so an account with
// nothing to offer leaves no header and a header is always followed by a calendar.
TCalendarChoices CalendarChoices(const TAccountList &Accounts, const TCalendarList &Calendars,
                                 qint32 Preselected)
{
    TCalendarChoices choices;
    for (int a = 0; a < Accounts.Count(); ++a) {
        const TAccount *account = Accounts.Get(a);
        bool headed = false;
        for (int c = 0; c < Calendars.Count(); ++c) {
            TCalendar *calendar = Calendars.Get(c);
            if (calendar->idAccount() != account->idAccount())
                continue;
            const bool writable = !calendar->IsReadOnly() && !calendar->ReadOnly();
            if (!writable && calendar->idCalendar() != Preselected)
                continue;
            if (!headed) {
                choices.Lines.append({account->Name(), 0});
                headed = true;
            }
            // The size before the append is the index of the line about to be added: with one
            // header in the list, its first calendar gets 1.
            if (calendar->idCalendar() == Preselected)
                choices.Selected = int(choices.Lines.size());
            choices.Lines.append({QStringLiteral("   ") + calendar->Name(), calendar->idCalendar()});
        }
    }
    return choices;
}

int CalendarLineAfterClick(const QList<TCalendarChoiceLine> &Lines, int Clicked)
{
    if (Clicked < 0 || Clicked >= Lines.size())
        return Clicked;
    if (Lines[Clicked].idCalendar == 0 && Clicked + 1 < Lines.size())
        return Clicked + 1;
    return Clicked;
}

bool PickerOKEnabled(bool HasChosenLine, const QString &TypedName)
{
    return HasChosenLine || !TypedName.trimmed().isEmpty();
}

namespace {

// A typed name wins over the chosen line: AddNamed stores a new container so named.
template <class Add> qint64 trPickChosenOrNew(const QString &TypedName, qint64 Chosen, Add AddNamed)
{
    // Blanks alone count as no name, the same test as in PickerOKEnabled, so a name of spaces
    // returns Chosen and stores nothing.
    const QString name = TypedName.trimmed();
    return name.isEmpty() ? Chosen : AddNamed(name);
}

} // namespace

qint64 ChosenOrNewContainer(TTreeInfoList &Loaded, const QString &TypedName, qint64 Chosen)
{
    return trPickChosenOrNew(TypedName, Chosen, [&Loaded](const QString &Name) {
        TTreeInfo *container = Loaded.AddNew();
        container->SetName(Name);
        container->Store(false);
        return container->idTree();
    });
}

qint32 ChosenOrNewCalendar(TCalendarList &Loaded, const QString &TypedName, qint32 Chosen)
{
    return qint32(trPickChosenOrNew(TypedName, Chosen, [&Loaded](const QString &Name) {
        TCalendar *calendar = Loaded.AddNew();
        calendar->SetName(Name);
        calendar->Store(false);
        return qint64(calendar->idCalendar());
    }));
}

qint64 ChosenOrNewNote(TNoteList &Notes, const QString &TypedName, qint32 idTree, qint64 Chosen)
{
    return trPickChosenOrNew(TypedName, Chosen, [&](const QString &Name) {
        TNote *note = Notes.AddNew();
        note->SetTitle(Name);
        note->SetidTree(idTree);
        note->Store(false);
        return note->idItem();
    });
}

TDateRange RangeAfterFromChanged(TDateRange Range)
{
    // With From 10 and To 10.5 the test is 10 >= 9.5 and To becomes 11; with To already 11 the
    // assignment changes nothing.
    if (Range.From >= Range.To - 1)
        Range.To = Range.From + 1;
    return Range;
}

TDateRange RangeAfterToChanged(TDateRange Range)
{
    if (Range.From >= Range.To - 1)
        Range.From = Range.To - 1;
    return Range;
}

TDateRange WholeDays(TDateRange Range)
{
    return {std::floor(Range.From), std::floor(Range.To)};
}

} // namespace TrashPick
