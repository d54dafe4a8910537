// A to-do template is a list of key=value lines; applying it goes through the to-do's setters so
// that its own time rules hold afterwards. Times are minutes from today's midnight.

#include "items/modules/base_task_list.h"
#include "items/modules/todo.h"

#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/templates.h"

#include <cmath>

namespace {

class TTemplateKeys
{
public:
    explicit TTemplateKeys(const QStringList &Lines) : FLines(Lines) {}

    // The text after the first "=" of the first line with that key (any case).
    QString value(const QString &Key) const
    {
        for (const QString &line : FLines) {
            const qsizetype eq = line.indexOf(u'=');
            if (eq >= 0 && line.left(eq).compare(Key, Qt::CaseInsensitive) == 0)
                return line.mid(eq + 1);
        }
        return QString();
    }
    bool present(const QString &Key) const { return !value(Key).isEmpty(); }
    qint64 integer(const QString &Key, qint64 Default = 0) const
    {
        bool ok = false;
        const qint64 result = value(Key).trimmed().toLongLong(&ok);
        return ok ? result : Default;
    }
    bool boolean(const QString &Key) const
    {
        const QString text = value(Key).trimmed();
        bool ok = false;
        const qint64 number = text.toLongLong(&ok);
        if (ok)
            return number != 0;
        return text.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0;
    }

private:
    const QStringList &FLines;
};

constexpr double MinutesPerDay = 1440.0;

} // namespace

void TToDo::Assign(const TTemplate &Template)
{
    const TTemplateKeys keys(Template.Text());
    const TDateTime today = ToDoToday();
    SetTitleHTML(keys.value(QStringLiteral("Title")));
    SetTextHTML(keys.value(QStringLiteral("Text")).replace(QStringLiteral("<br>"), QStringLiteral("\r\n")));
    SetPriority(int(keys.integer(QStringLiteral("Priority"))));
    const qint64 status = keys.integer(QStringLiteral("Status"));
    if (status < 2 && status >= 0) {
        SetStatus(TItemStatus(status));
        if (ItemUserRights().NetworkMode) {
            ItemUserRights().NewItemAccess = ReadAccess();
            ItemUserRights().NewItemReadOnly = keys.boolean(QStringLiteral("StatusReadOnly"));
        }
    }
    SetStatusReadOnly(keys.boolean(QStringLiteral("StatusReadOnly")));
    SetLocation(keys.value(QStringLiteral("Location")));
    if (FList && FList->DB()) {
        TCategoryList categories(FList->DB());
        categories.Load(TCategoryTypes{ctCategory});
        if (TCategory *category = categories.FindCategory(qint32(keys.integer(QStringLiteral("Category")))))
            Category().Assign(category, true);
    }
    SetCompletion(int(keys.integer(QStringLiteral("Completion"), -1)));

    SetStartTime(0);
    SetEndTime(0);
    if (keys.present(QStringLiteral("StartTime"))) {
        SetStartTime(today + keys.integer(QStringLiteral("StartTime")) / MinutesPerDay);
        if (keys.present(QStringLiteral("Duration"))) {
            const TDateTime end = FStartTime + keys.integer(QStringLiteral("Duration")) / MinutesPerDay;
            // A whole-date end is exclusive: a duration to midnight means due that day.
            SetEndTime(end == std::floor(end) ? end - 1 : end);
        }
    } else if (keys.present(QStringLiteral("EndTime"))) {
        SetEndTime(today + keys.integer(QStringLiteral("EndTime")) / MinutesPerDay);
    }
    SetShowInSchedule(keys.boolean(QStringLiteral("ShowInCalendar")));
    SetFloating(keys.boolean(QStringLiteral("Floating")));

    Reminders().Clear();
    if (FStartTime != 0 || FEndTime != 0) {
        // Without a start the reminders lead the due time.
        const TDateTime reference = FStartTime != 0 ? FStartTime : FEndTime;
        QString key = QStringLiteral("Reminder");
        while (keys.present(key)) {
            TReminder *reminder = Reminders().AddNew();
            reminder->SetTime(reference - keys.integer(key) / MinutesPerDay);
            reminder->SetSoundType(qint8(keys.integer(key + QStringLiteral(".SoundType"))));
            reminder->SetSoundFile(keys.value(key + QStringLiteral(".SoundFile")));
            reminder->SetMessageType(qint8(keys.integer(key + QStringLiteral(".MessageType"))));
            reminder->SetMessageText(keys.value(key + QStringLiteral(".MessageText")));
            reminder->SetRunProgram(keys.value(key + QStringLiteral(".RunProgram")));
            key = QStringLiteral("Reminder") + QString::number(Reminders().Count());
        }
    }

    TToDoRepeatInfo &rule = RepeatInfo();
    rule.Reset();
    if (keys.present(QStringLiteral("RepeatInfo.RepeatType"))) {
        rule.SetStartDate(TDateTime(keys.integer(QStringLiteral("RepeatInfo.StartDate"))));
        rule.SetRepeatType(TRepeatType(keys.integer(QStringLiteral("RepeatInfo.RepeatType"))));
        rule.SetRepeatEndType(TRepeatEndType(keys.integer(QStringLiteral("RepeatInfo.RepeatEndType"))));
        if (rule.RepeatEndType() == retOccurrence)
            rule.SetOccurCount(qint32(keys.integer(QStringLiteral("RepeatInfo.OccurCount"))));
        else if (rule.RepeatEndType() == retDate)
            rule.SetEndDate(TDateTime(keys.integer(QStringLiteral("RepeatInfo.EndDate"))));
        rule.SetNumber(quint8(keys.integer(QStringLiteral("RepeatInfo.Number"))));
        rule.SetDay(quint8(keys.integer(QStringLiteral("RepeatInfo.Day"))));
        rule.SetWeekMask(quint8(keys.integer(QStringLiteral("RepeatInfo.WeekMask"))));
        rule.SetWeekNumber(quint8(keys.integer(QStringLiteral("RepeatInfo.WeekNumber"))));
        rule.SetWeekDay(quint8(keys.integer(QStringLiteral("RepeatInfo.WeekDay"))));
        rule.SetMonth(quint8(keys.integer(QStringLiteral("RepeatInfo.Month"))));
        rule.SetRegenerate(qint32(keys.integer(QStringLiteral("RepeatInfo.Regenerate"))));
    }

    if (keys.present(QStringLiteral("idList"))) {
        SetidParent(keys.integer(QStringLiteral("idParent")));
        const qint64 idList = keys.integer(QStringLiteral("idList"));
        if (idList > 0)
            SetidList(qint32(idList));
    }

    for (int i = 0;; ++i) {
        const QString prefix = QStringLiteral("Field%1.").arg(i, 3, 10, QLatin1Char('0'));
        if (!keys.present(prefix + QStringLiteral("ID")))
            break;
        SetFieldByIDHTML(qint32(keys.integer(prefix + QStringLiteral("ID"))),
                         keys.value(prefix + QStringLiteral("Value")));
    }
    SetTags(keys.value(QStringLiteral("Tags")));
}
