/*
 * Packs a calendar's kind and read-only flag into one stored number and unpacks it again, and
 * derives the lookup SQL and names of calendars. BuiltInCalendarSQL searches for both encoded
 * values of a kind, so the encoding and its decoding must change together.
 */
#include "items/modules/calendars.h"

#include "app/core/language.h"

#include <algorithm>

qint16 EncodeCalendarReadOnly(int idAccount, bool ReadOnly, TCalendarType Type)
{
    if (idAccount != LocalCalendarAccount)
        return ReadOnly ? 1 : 0;
    // The extra 1 keeps a read-only calendar of kind 0 apart from a writable one: kind 2 is stored
    // as 2, or as -3 when read-only.
    return ReadOnly ? qint16(-(int(Type) + 1)) : qint16(Type);
}

void DecodeCalendarReadOnly(int idAccount, int Column, bool &ReadOnly, TCalendarType &Type)
{
    ReadOnly = false;
    Type = ctTasks;
    if (Column == 0)
        return;
    if (idAccount != LocalCalendarAccount) {
        ReadOnly = true;
        return;
    }
    // Reverses the encoding: -3 gives 3 - 1 = kind 2.
    const int kind = Column < 0 ? -Column - 1 : Column;
    ReadOnly = Column < 0;
    // A value of a kind this program does not know reads as an ordinary calendar.
    Type = kind <= ctSubscription ? TCalendarType(kind) : ctTasks;
}

QString BuiltInCalendarSQL(TCalendarType Type)
{
    return QStringLiteral("select idCalendar from CalendarEditView where idAccount=1 and ReadOnly in(%1,%2)")
        .arg(EncodeCalendarReadOnly(LocalCalendarAccount, false, Type))
        .arg(EncodeCalendarReadOnly(LocalCalendarAccount, true, Type));
}

QString NextCalendarName(const QStringList &Names, const QString &Prefix)
{
    int highest = 0;
    for (const QString &name : Names) {
        if (!name.startsWith(Prefix))
            continue;
        bool ok = false;
        const int n = name.mid(Prefix.size()).toInt(&ok);
        // Gaps are not refilled: 1 and 4 in use give 5, and no match gives 1.
        highest = std::max(highest, ok ? n : 0);
    }
    return Prefix + QString::number(highest + 1);
}

QString CalendarDisplayName(const QString &Subject, TCalendarType Type)
{
    if (!Subject.isEmpty() || Type == ctTasks)
        return Subject;
    return LangText(Type == ctBirthdays ? 3915 : 122);
}
