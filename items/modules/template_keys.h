#pragma once

// Reading the key=value lines of an event or to-do template and the parts both kinds fill the same
// way from it: the reminders (lead times in minutes before a reference time) and the rule.

#include "app/core/datetime.h"

#include <QString>
#include <QStringList>

class TBaseTask;
class TReminderList;
class TRepeatInfo;

class TTemplateKeys
{
public:
    explicit TTemplateKeys(const QStringList &Lines) : FLines(Lines) {}

    // The text after the first "=" of the first line with that key (any case).
    QString value(const QString &Key) const;
    // A key with an empty value counts as absent, as the template editors leave unused keys.
    bool present(const QString &Key) const { return !value(Key).isEmpty(); }
    // Not a number: Default.
    qint64 integer(const QString &Key, qint64 Default = 0) const;
    // A number other than 0, or "true" in any case.
    bool boolean(const QString &Key) const;

private:
    const QStringList &FLines;
};

inline constexpr double TemplateMinutesPerDay = 1440.0;

// Empties the list; when Reference is not 0, adds one reminder per key "Reminder", "Reminder1",
// "Reminder2" ... until the first that is absent, each its value in minutes before Reference, with
// the sound, message and program of the keys under the same name.
void ApplyTemplateReminders(TReminderList &Reminders, const TTemplateKeys &Keys, TDateTime Reference);
// Resets the rule; with "RepeatInfo.RepeatType" present, fills it through its setters.
void ApplyTemplateRule(TRepeatInfo &Rule, const TTemplateKeys &Keys);
// Title, description ("<br>" as line breaks), priority, status (0 public, 1 private; on a server
// also the status of new items), status read-only, location, category (by id among the database's
// categories) and completion (-1 when absent), through the item's setters.
void ApplyTemplateTexts(TBaseTask &Item, const TTemplateKeys &Keys);
