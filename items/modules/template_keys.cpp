/*
 * Fills a task, its reminders and its repeat rule from key=value lines of text. Every lookup scans
 * the lines afresh through the value method of TTemplateKeys, so a missing key and an empty one
 * give the same result. The reminder and rule functions clear their target before filling it,
 * while ApplyTemplateTexts overwrites the item field by field and can leave its old category in
 * place.
 */
#include "items/modules/template_keys.h"

#include "items/modules/base_task.h"
#include "items/modules/base_task_list.h"
#include "items/modules/recurrence.h"
#include "items/modules/reminders.h"

#include "items/core/categories.h"
#include "items/core/item_services.h"

QString TTemplateKeys::value(const QString &Key) const
{
    for (const QString &line : FLines) {
        const qsizetype eq = line.indexOf(u'=');
        // The key is compared untrimmed, so "Title =x" does not match "Title". The first match
        // wins even when its value is empty.
        if (eq >= 0 && line.left(eq).compare(Key, Qt::CaseInsensitive) == 0)
            return line.mid(eq + 1);
    }
    return QString();
}

qint64 TTemplateKeys::integer(const QString &Key, qint64 Default) const
{
    bool ok = false;
    const qint64 result = value(Key).trimmed().toLongLong(&ok);
    // Fractions such as "1.5" and numbers too large for 64 bits give Default as well.
    return ok ? result : Default;
}

bool TTemplateKeys::boolean(const QString &Key) const
{
    const QString text = value(Key).trimmed();
    bool ok = false;
    const qint64 number = text.toLongLong(&ok);
    if (ok)
        return number != 0;
    return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
}

void ApplyTemplateReminders(TReminderList &Reminders, const TTemplateKeys &Keys, TDateTime Reference)
{
    Reminders.Clear();
    if (Reference == 0)
        return;
    QString key = QStringLiteral("Reminder");
    while (Keys.present(key)) {
        TReminder *reminder = Reminders.AddNew();
        // A value of 90 gives 90 / 1440 = 0.0625 of a day before Reference. The divisor is a
        // double, which keeps the fraction.
        reminder->SetTime(Reference - Keys.integer(key) / TemplateMinutesPerDay);
        reminder->SetSoundType(qint8(Keys.integer(key + QStringLiteral(".SoundType"))));
        reminder->SetSoundFile(Keys.value(key + QStringLiteral(".SoundFile")));
        reminder->SetMessageType(qint8(Keys.integer(key + QStringLiteral(".MessageType"))));
        reminder->SetMessageText(Keys.value(key + QStringLiteral(".MessageText")));
        reminder->SetRunProgram(Keys.value(key + QStringLiteral(".RunProgram")));
        // Count is 1 after the first reminder, so the next key is "Reminder1". The numbering
        // relies on the list having been emptied above.
        key = QStringLiteral("Reminder") + QString::number(Reminders.Count());
    }
}

void ApplyTemplateRule(TRepeatInfo &Rule, const TTemplateKeys &Keys)
{
    Rule.Reset();
    if (!Keys.present(QStringLiteral("RepeatInfo.RepeatType")))
        return;
    Rule.SetStartDate(TDateTime(Keys.integer(QStringLiteral("RepeatInfo.StartDate"))));
    Rule.SetRepeatType(TRepeatType(Keys.integer(QStringLiteral("RepeatInfo.RepeatType"))));
    Rule.SetRepeatEndType(TRepeatEndType(Keys.integer(QStringLiteral("RepeatInfo.RepeatEndType"))));
    // The end type is set first because it decides which key is read: a count, a date, or neither.
    if (Rule.RepeatEndType() == retOccurrence)
        Rule.SetOccurCount(qint32(Keys.integer(QStringLiteral("RepeatInfo.OccurCount"))));
    else if (Rule.RepeatEndType() == retDate)
        Rule.SetEndDate(TDateTime(Keys.integer(QStringLiteral("RepeatInfo.EndDate"))));
    Rule.SetNumber(quint8(Keys.integer(QStringLiteral("RepeatInfo.Number"))));
    Rule.SetDay(quint8(Keys.integer(QStringLiteral("RepeatInfo.Day"))));
    Rule.SetWeekMask(quint8(Keys.integer(QStringLiteral("RepeatInfo.WeekMask"))));
    Rule.SetWeekNumber(quint8(Keys.integer(QStringLiteral("RepeatInfo.WeekNumber"))));
    Rule.SetWeekDay(quint8(Keys.integer(QStringLiteral("RepeatInfo.WeekDay"))));
    Rule.SetMonth(quint8(Keys.integer(QStringLiteral("RepeatInfo.Month"))));
    Rule.SetRegenerate(qint32(Keys.integer(QStringLiteral("RepeatInfo.Regenerate"))));
}

void ApplyTemplateTexts(TBaseTask &Item, const TTemplateKeys &Keys)
{
    Item.SetTitleHTML(Keys.value(QStringLiteral("Title")));
    Item.SetTextHTML(
        Keys.value(QStringLiteral("Text")).replace(QStringLiteral("<br>"), QStringLiteral("\r\n")));
    Item.SetPriority(int(Keys.integer(QStringLiteral("Priority"))));
    const qint64 status = Keys.integer(QStringLiteral("Status"));
    // An absent Status reads as 0 and sets public; a value other than 0 or 1 leaves the status as
    // it is.
    if (status < 2 && status >= 0) {
        Item.SetStatus(TItemStatus(status));
        if (ItemUserRights().NetworkMode) {
            // Read after SetStatus, so that new items follow the status just set.
            ItemUserRights().NewItemAccess = Item.ReadAccess();
            ItemUserRights().NewItemReadOnly = Keys.boolean(QStringLiteral("StatusReadOnly"));
        }
    }
    Item.SetStatusReadOnly(Keys.boolean(QStringLiteral("StatusReadOnly")));
    Item.SetLocation(Keys.value(QStringLiteral("Location")));
    if (Item.TaskList() && Item.TaskList()->DB()) {
        TCategoryList categories(Item.TaskList()->DB());
        categories.Load(TCategoryTypes{ctCategory});
        // An id that is not found leaves the item's category unchanged.
        if (TCategory *category = categories.FindCategory(qint32(Keys.integer(QStringLiteral("Category")))))
            Item.Category().Assign(category, true);
    }
    // The default is -1 rather than 0 because a to-do treats -1 as having no tracked progress.
    Item.SetCompletion(int(Keys.integer(QStringLiteral("Completion"), -1)));
}
