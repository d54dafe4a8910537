/*
 * Gives contacts their link to events and categories by filling the contact event hooks. A
 * contact's date field is mirrored by one event, found again through the contact id and field id,
 * so storing the contact once more updates that event. The event, its yearly rule and a new
 * category are written inside a transaction the caller has already opened.
 */
#include "items/modules/contact_events.h"

#include "items/core/categories.h"
#include "items/modules/contacts.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"

namespace {

void storeBirthdayEvent(TDB &DB, const TContactBirthday &Birthday)
{
    TTaskList list(&DB, false);
    list.LoadForContactField(Birthday.idContact, Birthday.idField);
    TTask *task = list.Count() > 0 ? list.Get(0) : list.AddNew();
    // An event without a title is taken as new and gets its category, field link and calendar
    // here; a missing callback gives id 0. A titled event keeps those, and its stored rule is
    // loaded before being changed.
    if (task->TitleHTML().isEmpty()) {
        task->Category().SetidCategory(Birthday.NewEventCategory ? Birthday.NewEventCategory() : 0);
        task->SetContactField(Birthday.idContact, Birthday.idField);
        task->SetAllDay(true);
        task->SetidCalendar(Birthday.NewEventCalendar ? Birthday.NewEventCalendar() : 0);
    } else {
        task->RepeatInfo().Load(DB);
    }
    task->SetStartTime(Birthday.Start);
    task->SetEndTime(Birthday.End);
    if (Birthday.TakeAccess) {
        task->SetAccess(Birthday.ReadAccess);
        task->SetStatusReadOnly(false);
    }
    task->SetTitleHTML(Birthday.TitleHTML);
    TTaskRepeatInfo &rule = task->RepeatInfo();
    rule.SetStartDate(Birthday.Start);
    rule.SetRepeatEndType(retNoEnd);
    rule.SetRepeatType(rtYearly1);
    rule.SetMonth(quint8(Birthday.Month));
    rule.SetDay(quint8(Birthday.Day));
    // Both inside the contact's transaction: the rule writes the head row with the series.
    rule.Store(DB, true);
    task->Store(true);
}

// The list only serves as the category's owner and is not loaded. The caller chooses the id; no
// name is set.
void createCategory(TDB &DB, qint32 idCategory, qint32 Color)
{
    TCategoryList categories(&DB);
    TCategory category(&categories);
    category.SetidCategory(idCategory);
    category.SetColor(Color);
    category.SetModified(true);
    category.Store(true);
}

} // namespace

void InstallContactEventHooks()
{
    TContactEventHooks &hooks = ContactEventHooks();
    hooks.StoreBirthdayEvent = storeBirthdayEvent;
    hooks.EnsureBirthdaysCalendar = [](TDB &DB, bool InTransaction) {
        return EnsureBirthdaysCalendar(DB, InTransaction);
    };
    hooks.CreateCategory = createCategory;
}
