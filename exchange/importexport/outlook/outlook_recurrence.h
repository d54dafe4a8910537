#pragma once

// The recurrence pattern of Outlook appointments and tasks, converted to and from the program's
// recurrence rules through a small intermediate record. Blob dates count whole minutes since
// 1601-01-01 00:00. QtCore only.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QtGlobal>

class TRepeatInfo;

struct TRecurrenceRecord
{
    // 0 daily, 1 weekly, 2 monthly by day, 3 monthly by weekday, 4 yearly by day, 5 yearly by weekday.
    quint8 Kind = 0;
    quint32 Interval = 0;
    // 0 ends on a date, 1 after Count occurrences, 2 never.
    quint8 EndKind = 0;
    quint32 Count = 0;
    // Day of month (kinds 2 and 4) or a day mask with Sunday in bit 0 (kinds 1, 3 and 5).
    quint32 DayOrMask = 0;
    quint32 Month = 0;
    quint32 WeekNumber = 0;
    TDateTime Start = 0;
    TDateTime End = 0;
    TDateTime Duration = 0;
    quint32 RawEndType = 0;
};

inline constexpr int RecurrenceBlobSize = 94;

qint64 MinutesSince1601(TDateTime Value);
int MinuteOfDay(TDateTime Value);
TDateTime DateTimeFromMinutes(qint64 Minutes);
// 1-based position of the lowest set bit; 0 for an empty mask.
int LowestDayOfMask(quint32 Mask);

// Day masks: the program keeps Monday in bit 0, the blob Sunday in bit 0.
quint32 ProgramMaskToOutlook(quint32 Mask);
quint8 OutlookMaskToProgram(quint32 Mask);

void RepeatInfoToRecurrence(const TRepeatInfo &Info, TRecurrenceRecord &Rec, TDateTime Start, TDateTime End,
                            TDateTime Duration);
// Always RecurrenceBlobSize bytes.
void WriteRecurrenceBlob(const TRecurrenceRecord &Rec, QByteArray &Blob);
// The blob comes from an outside file: every field is checked against the blob's length first, and
// a blob too short for the fields its kind needs raises EConvertError naming the missing field.
void ReadRecurrenceBlob(const QByteArray &Blob, TRecurrenceRecord &Rec);
// Sets Info's rule fields through its setters; StartDate and Month are left to the caller.
void RecurrenceToRepeatInfo(const TRecurrenceRecord &Rec, TRepeatInfo &Info);
