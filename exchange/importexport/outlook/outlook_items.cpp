#include "exchange/importexport/outlook/outlook_items.h"

#include "exchange/importexport/outlook/outlook_recurrence.h"
#include "exchange/importexport/outlook/outlook_store.h"

#include "app/core/datetime_format.h"
#include "app/core/datetime_zone.h"
#include "items/core/categories.h"
#include "items/core/item.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_series.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"

#include <QRegularExpression>

#include <cmath>

namespace {

namespace cf = ContactField;

constexpr int NotNamed = -1;

// The contact fields as the program numbers them, and where Outlook keeps each.
const struct ContactSlot
{
    quint32 Tag;
    int Named;
    int Field;
} ContactSlots[] = {
    {0x3A06001F, NotNamed, cf::FirstName},
    {0x3A11001F, NotNamed, cf::LastName},
    {0x3A1C001F, NotNamed, cf::MobilePhone},
    {0x3A09001F, NotNamed, cf::HomePhone},
    {0, npContactEmail, cf::EMail},
    {0x3A5D001F, NotNamed, cf::HomeStreet},
    {0x3A59001F, NotNamed, cf::HomeCity},
    {0x3A5C001F, NotNamed, cf::HomeState},
    {0x3A5B001F, NotNamed, cf::HomeZIP},
    {0x3A5A001F, NotNamed, cf::HomeCountry},
    {0x3A50001F, NotNamed, cf::WebPage},
    {0x3A420040, NotNamed, cf::Birthday},
    {0x3A16001F, NotNamed, cf::Company},
    {0x3A17001F, NotNamed, cf::JobTitle},
    {0x3A24001F, NotNamed, cf::BusinessFax},
    {0x3A08001F, NotNamed, cf::BusinessPhone},
    {0, npContactEmail2, cf::BusinessEMail},
    {0x3A51001F, NotNamed, cf::BusinessWebPage},
    {0, npBusinessAddrStreet, cf::BusinessStreet},
    {0, npBusinessAddrCity, cf::BusinessCity},
    {0, npBusinessAddrState, cf::BusinessState},
    {0, npBusinessAddrPostal, cf::BusinessZIP},
    {0, npBusinessAddrCountry, cf::BusinessCountry},
    {0x3A1B001F, NotNamed, cf::BusinessMobilePhone},
    {PR_BODY_W, NotNamed, ContactNotesFieldID},
    {0x3A44001F, NotNamed, cf::MiddleName},
    {0x3A18001F, NotNamed, cf::Department},
    {0x3A25001F, NotNamed, cf::HomeFax},
    {0x3A1E001F, NotNamed, cf::CarPhone},
    {0x3A1D001F, NotNamed, cf::RadioPhone},
    {0x3A2F001F, NotNamed, cf::HomePhone2},
    {0x3A21001F, NotNamed, cf::Pager},
    {0x3A19001F, NotNamed, cf::OfficeLocation},
    {0x3A63001F, NotNamed, cf::OtherStreet},
    {0x3A5F001F, NotNamed, cf::OtherCity},
    {0x3A62001F, NotNamed, cf::OtherState},
    {0x3A61001F, NotNamed, cf::OtherZIP},
    {0x3A60001F, NotNamed, cf::OtherCountry},
    {0x3A1F001F, NotNamed, cf::OtherPhone},
    {0x3A4C001F, NotNamed, cf::FTPAddress},
    {0x3A57001F, NotNamed, cf::CompanyPhone},
    {0x3A1A001F, NotNamed, cf::PrimaryPhone},
    {0, npContactEmail3, cf::OtherEMail},
    {0x3A410040, NotNamed, cf::Anniversary},
};

TOutlookValue SlotValue(const IOutlookMessage &Message, const ContactSlot &Slot)
{
    return Slot.Named == NotNamed ? Message.Prop(Slot.Tag) : Message.NamedProp(TNamedProperty(Slot.Named));
}

void ApplyPrivacy(const IOutlookMessage &Message, TQRVLItem &Item)
{
    if (PropAsFlag(Message.NamedProp(npPrivate)))
        Item.SetStatus(isPrivate);
    else if (Item.Status() == isPrivate)
        Item.SetStatus(isPublic);
}

void ApplyCategory(const IOutlookMessage &Message, TBaseTask &Item, TCategoryList &Categories)
{
    const QStringList Names = PropAsTextList(Message.NamedProp(npCategories));
    Item.Category().SetidCategory(Names.isEmpty() ? 0 : Categories.FindCategory(Names.first(), true));
}

void ApplySound(const IOutlookMessage &Message, TReminder &Reminder)
{
    const QString Sound = PropAsText(Message.NamedProp(npReminderSoundFile));
    if (!PropAsFlag(Message.NamedProp(npReminderPlaySound)))
        Reminder.SetSoundType(0);
    else if (!Sound.isEmpty()) {
        Reminder.SetSoundType(2);
        Reminder.SetSoundFile(Sound);
    }
}

TDateTime Today()
{
    return std::floor(qrvl::QDateTimeToDateTime(QDateTime::currentDateTime()));
}

// A recurrence pattern the file holds but that cannot be read leaves the item without a rule: the
// item itself is still worth importing.
bool ReadRule(const QByteArray &Blob, TRecurrenceRecord &Rec)
{
    try {
        ReadRecurrenceBlob(Blob, Rec);
        return true;
    } catch (const EConvertError &) {
        return false;
    }
}

} // namespace

int PriorityOfImportance(int Importance)
{
    const int Priority = Importance - 1;
    return Priority == 1 ? 2 : Priority;
}

double TaskDateFromOutlook(double Value)
{
    if (Value == 0)
        return 0;
    return std::floor(qrvl::LocalTimeToUTC(Value));
}

void ImportOutlookContact(const IOutlookMessage &Message, TContact &Contact, TContactList &Groups)
{
    for (const ContactSlot &Slot : ContactSlots) {
        const TOutlookValue Value = SlotValue(Message, Slot);
        if (Slot.Field == cf::Birthday || Slot.Field == cf::Anniversary) {
            const TDateTime Date = PropAsLocalTime(Value);
            Contact.SetFieldByID(Slot.Field, Date == 0 ? QString()
                                                       : qrvl::FormatDateText(qrvl::DateOf(Date),
                                                                              qrvl::GlobalFormatSettings()));
        } else {
            Contact.SetFieldByID(Slot.Field, PropAsText(Value));
        }
    }
    ApplyPrivacy(Message, Contact);
    QByteArray Picture;
    if (PropAsFlag(Message.Prop(PR_HASATTACH)))
        for (int i = 0; i < Message.AttachmentCount(); ++i) {
            TOutlookAttachment Attachment = Message.Attachment(i);
            if (Attachment.ContactPhoto) {
                Picture = Attachment.Data;
                break;
            }
        }
    Contact.SetPicture(Picture);
    const QStringList GroupNames = PropAsTextList(Message.NamedProp(npCategories));
    if (!GroupNames.isEmpty() || Contact.idItem() != 0) {
        // Group membership is kept by contact id: a new contact needs its row first.
        if (Contact.idItem() == 0)
            Contact.Store(true);
        Groups.SetGroupNames(QString::number(Contact.idItem()), GroupNames);
    }
}

void ImportOutlookAppointment(const IOutlookMessage &Message, TTask &Event, TCategoryList &Categories)
{
    Event.SetAllDay(PropAsFlag(Message.NamedProp(npAppAllDayEvent)));
    Event.SetStartTime(PropAsLocalTime(Message.NamedProp(npAppointmentStart)));
    Event.SetEndTime(PropAsLocalTime(Message.NamedProp(npAppointmentEnd)));
    Event.SetTitle(PropAsText(Message.Prop(PR_SUBJECT_W)));
    Event.SetText(PropAsText(Message.Prop(PR_BODY_W)));
    Event.SetPriority(PriorityOfImportance(PropAsLong(Message.Prop(PR_IMPORTANCE))));
    if (PropAsFlag(Message.NamedProp(npReminderSet)) && Event.StartTime() >= Today()) {
        TReminder *Reminder = Event.Reminders().AddNew();
        Reminder->SetTime(Event.StartTime() - PropAsLong(Message.NamedProp(npReminderMinBefore)) / 1440.0);
        ApplySound(Message, *Reminder);
    }
    ApplyPrivacy(Message, Event);
    Event.SetLocation(PropAsText(Message.NamedProp(npAppLocation)));
    ApplyCategory(Message, Event, Categories);
    TRecurrenceRecord Rec;
    if (!PropAsFlag(Message.NamedProp(npAppIsRecurring)) ||
        !ReadRule(PropAsBinary(Message.NamedProp(npAppRecurrenceState)), Rec))
        return;
    TTaskRepeatInfo &Rule = Event.RepeatInfo();
    Rule.SetStartDate(std::floor(Event.StartTime()));
    RecurrenceToRepeatInfo(Rec, Rule);
}

void ImportOutlookTask(const IOutlookMessage &Message, TToDo &ToDo, TCategoryList &Categories, TDB &DB)
{
    ToDo.SetStartTime(TaskDateFromOutlook(PropAsLocalTime(Message.NamedProp(npTaskStartDate))));
    ToDo.SetDueDate(TaskDateFromOutlook(PropAsLocalTime(Message.NamedProp(npTaskDueDate))));
    ToDo.SetTitle(PropAsText(Message.Prop(PR_SUBJECT_W)));
    ToDo.SetText(PropAsText(Message.Prop(PR_BODY_W)));
    ToDo.SetPriority(PriorityOfImportance(PropAsLong(Message.Prop(PR_IMPORTANCE))));
    ToDo.SetCompletion(int(std::lround(PropAsDouble(Message.NamedProp(npTaskPercentCompl)) * 100)));
    const TDateTime ReminderTime = PropAsLocalTime(Message.NamedProp(npReminderTime));
    if (PropAsFlag(Message.NamedProp(npReminderSet)) && ReminderTime > Today()) {
        TReminder *Reminder = ToDo.Reminders().AddNew();
        Reminder->SetTime(ReminderTime);
        ApplySound(Message, *Reminder);
    }
    ApplyPrivacy(Message, ToDo);
    ApplyCategory(Message, ToDo, Categories);
    TRecurrenceRecord Rec;
    const bool Recurring = PropAsFlag(Message.NamedProp(npTaskIsRecurring)) &&
                           !PropAsFlag(Message.NamedProp(npTaskRecurrCreated)) &&
                           ReadRule(PropAsBinary(Message.NamedProp(npTaskRecurrenceState)), Rec);
    if (!Recurring) {
        if (ToDo.idItem() != 0)
            ToDo.RepeatInfo().Delete(DB, true);
        return;
    }
    TToDoRepeatInfo &Rule = ToDo.RepeatInfo();
    Rule.SetStartDate(std::floor(Rec.Start));
    RecurrenceToRepeatInfo(Rec, Rule);
}

void ImportOutlookNote(const IOutlookMessage &Message, TNote &Note)
{
    Note.SetCreated(PropAsLocalTime(Message.Prop(PR_CREATION_TIME)));
    const QString Body = PropAsText(Message.Prop(PR_BODY_W));
    const qsizetype LineEnd = Body.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    Note.SetTitle(LineEnd < 0 ? Body : Body.left(LineEnd));
    if (Note.Tabs().Count() == 0)
        Note.Tabs().AddNew();
    // What follows the title and its line break: CR LF as the file normally holds it, or a lone CR
    // or LF, which must not cost the page its first character.
    qsizetype Rest = Note.Title().size();
    if (Body.mid(Rest, 2) == QLatin1String("\r\n"))
        Rest += 2;
    else if (Rest < Body.size())
        ++Rest;
    Note.Tabs().Items(0)->SetText(Body.mid(Rest));
    ApplyPrivacy(Message, Note);
}
