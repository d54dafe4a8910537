/*
 * Keeps reminders in memory and tells their item about changes. A setter given a new value stores
 * it, marks the reminder modified and notifies the owner through Changed(), while Reset() and
 * LoadFields() write the fields directly and stay silent. A list owns its reminders and has a
 * modified flag of its own, set when reminders are removed but not when one is added; storing a
 * list depends on both kinds of flag. The yearly rows of a contact date are computed from plain
 * values, without a database.
 */
#include "items/modules/reminders.h"

#include "items/core/item_types.h"

#include <QDate>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>

namespace {

qint64 NewReminderId()
{
    // The mask clears the sign bit, so the id is never negative.
    return qint64(QRandomGenerator::global()->generate64() & 0x7FFFFFFFFFFFFFFFull);
}

// The result has no time of day. Callers count from the original date, not from the previous
// result, so 29 February 2020 gives 28 February 2021 but 29 February again in 2024.
TDateTime AddYears(TDateTime Date, int Years)
{
    // addMonths keeps the day or takes the month's last one: 29 February gives 28 February.
    return qrvl::DateToDateTime(qrvl::DateOf(Date).addMonths(12 * Years));
}

} // namespace

// Returns a reference to the one shared function, so assigning to it changes the defaults for
// later Reset() and LoadFromSQL() calls.
std::function<TDefaultReminder()> &DefaultReminderSettings()
{
    static std::function<TDefaultReminder()> settings = [] { return TDefaultReminder(); };
    return settings;
}

void SplitRunProgramColumn(const QString &Column, QString &RunProgram, QString &Email)
{
    const qsizetype tab = Column.indexOf(u'\t');
    RunProgram = tab < 0 ? Column : Column.left(tab);
    Email = tab < 0 ? QString() : Column.mid(tab + 1);
}

TReminder::TReminder(TReminderOwner *ParentItem) : FidReminder(NewReminderId()), FParentItem(ParentItem)
{
    Reset();
}

void TReminder::Reset()
{
    // An empty std::function would throw when called, hence the test first.
    const TDefaultReminder defaults =
        DefaultReminderSettings() ? DefaultReminderSettings()() : TDefaultReminder();
    FTime = 0;
    FSoundType = defaults.SoundType;
    FSoundFile = defaults.SoundFile;
    FMessageType = 1;
}

void TReminder::Changed()
{
    // Set before the call, so the owner already sees the reminder as modified.
    FModified = true;
    if (FParentItem)
        FParentItem->ReminderChanged(*this);
}

#define QRVL_REMINDER_SETTER(Name, Type, Field)                                                              \
    void TReminder::Set##Name(Type Value)                                                                    \
    {                                                                                                        \
        if (Value == Field)                                                                                  \
            return;                                                                                          \
        Field = Value;                                                                                       \
        Changed();                                                                                           \
    }

QRVL_REMINDER_SETTER(Time, TDateTime, FTime)
QRVL_REMINDER_SETTER(SoundType, qint8, FSoundType)
QRVL_REMINDER_SETTER(SoundFile, const QString &, FSoundFile)
QRVL_REMINDER_SETTER(MessageType, qint8, FMessageType)
QRVL_REMINDER_SETTER(MessageText, const QString &, FMessageText)
QRVL_REMINDER_SETTER(Email, const QString &, FEmail)
#undef QRVL_REMINDER_SETTER

void TReminder::SetRunProgram(const QString &Value)
{
    // Set before the comparison: entering the same program again after a load makes it this user's
    // choice, although nothing else changes.
    FRunProgramSetByUser = !Value.isEmpty();
    if (Value == FRunProgram)
        return;
    FRunProgram = Value;
    Changed();
}

void TReminder::Assign(const TReminder &Source, bool FullCopy)
{
    SetTime(Source.FTime);
    SetSoundType(Source.FSoundType);
    SetSoundFile(Source.FSoundFile);
    SetMessageType(Source.FMessageType);
    SetMessageText(Source.FMessageText);
    // Written directly, because SetRunProgram() would mark any non-empty program as typed by this
    // user.
    if (Source.FRunProgram != FRunProgram) {
        FRunProgram = Source.FRunProgram;
        Changed();
    }
    // Copies within the program (the item's single reminder, undo, a copied item of this user)
    // keep the source's standing; nothing becomes trusted by being copied.
    FRunProgramSetByUser = Source.FRunProgramSetByUser && !FRunProgram.isEmpty();
    SetEmail(Source.FEmail);
    // Has to come last, since the setters above may have set the modified flag that is replaced
    // here.
    if (FullCopy) {
        FidReminder = Source.FidReminder;
        FModified = Source.FModified;
    }
}

void TReminder::RenewID()
{
    // The owner is not notified, as Changed() is bypassed.
    FidReminder = RandomPositiveInt64();
    FModified = true;
}

QString TReminder::RunProgramColumn() const
{
    return FEmail.isEmpty() ? FRunProgram : FRunProgram + u'\t' + FEmail;
}

void TReminder::LoadFields(const TFields &Fields)
{
    FidReminder = Fields.idReminder;
    FTime = Fields.Time;
    FSoundType = Fields.SoundType;
    FSoundFile = Fields.SoundFile;
    FMessageType = Fields.MessageType;
    FMessageText = Fields.MessageText;
    SplitRunProgramColumn(Fields.RunProgramColumn, FRunProgram, FEmail);
    FRunProgramSetByUser = false;
    FModified = false;
}

TReminder *TReminderList::AddNew()
{
    // The reminders are held by pointer, so the returned one stays valid when the vector grows.
    FItems.push_back(std::make_unique<TReminder>(FParentItem));
    return FItems.back().get();
}

void TReminderList::Delete(int Index)
{
    FItems.erase(FItems.begin() + Index);
    FModified = true;
}

void TReminderList::Remove(TReminder *Reminder)
{
    const auto it =
        std::find_if(FItems.begin(), FItems.end(), [&](const auto &r) { return r.get() == Reminder; });
    if (it == FItems.end())
        return;
    FItems.erase(it);
    FModified = true;
}

void TReminderList::Clear()
{
    // The owner is told while the reminders still exist; clearing an empty list neither marks it
    // nor calls the owner.
    if (!FItems.empty()) {
        FModified = true;
        if (FParentItem)
            FParentItem->RemindersCleared();
    }
    FItems.clear();
}

void TReminderList::Assign(const TReminderList &Source, bool FullCopy)
{
    // Source must be another list, as this one is emptied before the copying starts.
    Clear();
    for (const auto &r : Source.FItems)
        AddNew()->Assign(*r, FullCopy);
    if (FullCopy)
        FModified = Source.FModified;
}

void TReminderList::ChangeTime(TDateTime Delta)
{
    for (const auto &r : FItems)
        r->SetTime(r->Time() + Delta);
}

void TReminderList::DropEmpty()
{
    // Runs backwards because Delete() shifts the later reminders down by one; going forwards would
    // skip the one after each deletion.
    for (int i = Count() - 1; i >= 0; --i)
        if (FItems[size_t(i)]->Time() == 0)
            Delete(i);
}

bool IsGeneratedAnniversaryText(const QString &MessageText)
{
    return MessageText.startsWith(u'!');
}

std::vector<TAnniversaryRow> AnniversaryReminderRows(TDateTime Date, int Days, TDateTime Today,
                                                     const QString &OwnMessageText)
{
    std::vector<TAnniversaryRow> rows;
    if (Date == 0)
        return rows;
    // Without the time of day, an anniversary that falls today still counts as not past.
    const TDateTime today = std::floor(Today);
    int first = 0;
    // For 10 May 2000 and a today of 1 June 2024 this stops at 25, so the rows are numbers 25 to
    // 44. With Days 3 the first is due on 7 May 2025 and its generated text is "!  2520250510". A
    // date still to come stops at 0.
    while (AddYears(Date, first) < today)
        ++first;
    const bool generated = OwnMessageText.isEmpty() || IsGeneratedAnniversaryText(OwnMessageText);
    for (int j = first; j < first + AnniversaryRows; ++j) {
        const TDateTime anniversary = AddYears(Date, j);
        TAnniversaryRow row;
        row.Time = anniversary - Days;
        row.Anniversary = j;
        row.MessageText = generated ? QStringLiteral("!%1").arg(j, 4) +
                                          qrvl::DateOf(anniversary).toString(QStringLiteral("yyyyMMdd"))
                                    : OwnMessageText;
        rows.push_back(row);
    }
    return rows;
}
