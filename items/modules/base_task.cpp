#include "items/modules/base_task.h"

#include "items/core/attachments.h"

#include "items/modules/base_task_list.h"
#include "items/modules/calendar_list.h"
#include "items/modules/schedule_settings.h"

#include "items/core/categories.h"
#include "items/core/item_list.h"
#include "items/core/item_stream.h"
#include "items/core/item_text.h"
#include "items/core/task_fields.h"
#include "items/data/field_packing.h"

#include "app/core/language.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/date_texts.h"
#include "app/utils/text_utils.h"
#include "db/database.h"

#include <QBuffer>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cmath>

namespace {

constexpr qint32 NoColor = 0x1FFFFFFF;

// The tag-text field values in the stream: joined by "|", a value holding "|" or a quote in quotes.
QString joinQuotedBar(const QStringList &Values)
{
    QStringList parts;
    for (QString v : Values) {
        if (v.contains(u'|') || v.contains(u'"'))
            v = u'"' + v.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
        parts << v;
    }
    return parts.join(u'|');
}

QStringList splitQuotedBar(const QString &Text)
{
    QStringList parts;
    if (Text.isEmpty())
        return parts;
    QString current;
    bool quoted = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < Text.size() && Text[i + 1] == u'"') {
                    current += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                current += c;
            }
        } else if (c == u'"' && current.isEmpty()) {
            quoted = true;
        } else if (c == u'|') {
            parts << current;
            current.clear();
        } else {
            current += c;
        }
    }
    parts << current;
    return parts;
}

// The project's stand-in for the system ANSI code page.
QString fromAnsi(const QByteArray &Bytes)
{
    QStringDecoder decoder("windows-1252");
    return decoder.isValid() ? QString(decoder(Bytes)) : QString::fromLatin1(Bytes);
}

QByteArray toAnsi(const QString &Text)
{
    QStringEncoder encoder("windows-1252");
    return encoder.isValid() ? QByteArray(encoder(Text)) : Text.toLatin1();
}

bool mayEditFieldDefinitions()
{
    return !ContactFieldsReadOnly;
}

} // namespace

TBaseTask::TBaseTask(TBaseTaskList *List, TItemType ItemType)
    : TQRVLItem(List, ItemType), FCategory(std::make_unique<TCategory>(nullptr)),
      FReminder(std::make_unique<TReminder>(this))
{
}

TBaseTask::~TBaseTask()
{
    // Freed before the item so that nothing reports back into a half-destroyed item.
    FReminders.reset();
    FParticipants.reset();
}

TBaseTaskList *TBaseTask::TaskList() const
{
    return static_cast<TBaseTaskList *>(FList);
}

// --- time span ---

void TBaseTask::SetStartTime(TDateTime Value)
{
    if (!change(FStartTime, Value))
        return;
    if (FEndTime != 0 && FEndTime < FStartTime)
        FEndTime = FStartTime;
}

void TBaseTask::SetEndTime(TDateTime Value)
{
    if (!change(FEndTime, Value))
        return;
    if (FEndTime != 0 && FEndTime < FStartTime)
        FStartTime = FEndTime;
}

// --- title and description ---

QString TBaseTask::Title() const
{
    return FSubject.isEmpty() ? LeadingLines(FText, 1) : FSubject;
}

QString TBaseTask::TitleHTML()
{
    const QString html = SubjectHTML();
    return html.isEmpty() ? LeadingLines(TextHTML(), 1) : html;
}

void TBaseTask::SetTitle(const QString &Value)
{
    const QString clean = ReplaceControlChars(Value);
    if (NetworkReadOnly() || clean == FSubject)
        return;
    DoBeforeChange();
    setSubject(clean, PlainTextToItemTagText(clean));
    Touch();
}

void TBaseTask::SetTitleHTML(const QString &Value)
{
    if (NetworkReadOnly() || Value == SubjectHTML())
        return;
    DoBeforeChange();
    setSubject(TagTextToPlainText(Value), Value);
    Touch();
}

void TBaseTask::SetText(const QString &Value)
{
    if (NetworkReadOnly() || Value == FText)
        return;
    DoBeforeChange();
    FText = Value;
    FTextHTML = PlainTextToItemTagText(Value);
    FTextHTMLLinksLoaded = true;
    Touch();
}

QString TBaseTask::TextHTML()
{
    if (!FTextHTMLLinksLoaded) {
        FTextHTML = LinkIDsToURLs(FTextHTML);
        FTextHTMLLinksLoaded = true;
    }
    return FTextHTML;
}

void TBaseTask::SetTextHTML(const QString &Value)
{
    if (NetworkReadOnly() || Value == FTextHTML)
        return;
    DoBeforeChange();
    FTextHTML = Value;
    FText = TagTextToPlainText(Value);
    FTextHTMLLinksLoaded = true;
    Touch();
}

void TBaseTask::SetLocation(const QString &Value)
{
    const QString clean = ReplaceControlChars(Value);
    change(FLocation, clean);
}

void TBaseTask::SetPriority(int Value)
{
    const qint8 clamped = qint8(std::clamp(Value, -3, 3));
    change(FPriority, clamped);
}

void TBaseTask::SetCompletion(int Value)
{
    const qint8 clamped = qint8(std::clamp(Value, -1, 100));
    if (!change(FCompletion, clamped))
        return;
    if (clamped == 100) {
        FCompleted = FLastChanged;
        FReminder->SetTime(0);
        FReminders.reset();
    } else {
        FCompleted = 0;
    }
}

void TBaseTask::SetCompleted(TDateTime Value)
{
    if (NetworkReadOnly() || Value == FCompleted)
        return;
    DoBeforeChange();
    if (Value != 0)
        SetCompletion(100);
    else if (FCompletion == 100)
        SetCompletion(0);
    FCompleted = Value;
    Touch();
}

// --- reminders and participants ---

TReminderList &TBaseTask::Reminders()
{
    if (!FReminders) {
        FReminders = std::make_unique<TReminderList>(this);
        if (FList && FList->DB() && IsStored())
            FReminders->Load(*FList->DB(), FidItem, false);
        if (FReminder->Time() != 0) {
            TReminder *first = FReminders->Count() == 0 ? FReminders->AddNew() : FReminders->Get(0);
            first->Assign(*FReminder, false);
        }
    }
    return *FReminders;
}

TParticipantList &TBaseTask::Participants()
{
    if (!FParticipants) {
        FParticipants = std::make_unique<TParticipantList>(this);
        if (FList && FList->DB() && IsStored())
            FParticipants->Load(*FList->DB(), FidItem, FOrganizer);
    }
    return *FParticipants;
}

void TBaseTask::TakeLoadedParticipants(std::unique_ptr<TParticipantList> Rows)
{
    FParticipants = std::move(Rows);
    FParticipants->ExtractOrganizer(FOrganizer);
}

QString TBaseTask::OrganizerName()
{
    Participants();
    return FOrganizer.Name.isEmpty() ? FOrganizer.Email : FOrganizer.Name;
}

QString TBaseTask::OrganizerEMail()
{
    Participants();
    return FOrganizer.Email;
}

bool TBaseTask::OrganizerCancelled()
{
    Participants();
    return FOrganizer.Cancelled;
}

// The organizer is part of the item: a read-only item keeps the one it was shared with.
#define QRVL_ORGANIZER_SETTER(Name, Type, Field)                                                             \
    void TBaseTask::SetOrganizer##Name(Type Value)                                                           \
    {                                                                                                        \
        if (NetworkReadOnly())                                                                               \
            return;                                                                                          \
        Participants();                                                                                      \
        if (Value == Field)                                                                                  \
            return;                                                                                          \
        Field = Value;                                                                                       \
        FParticipants->SetModified(true);                                                                    \
        Touch();                                                                                             \
    }
QRVL_ORGANIZER_SETTER(Name, const QString &, FOrganizer.Name)
QRVL_ORGANIZER_SETTER(EMail, const QString &, FOrganizer.Email)
QRVL_ORGANIZER_SETTER(Cancelled, bool, FOrganizer.Cancelled)
#undef QRVL_ORGANIZER_SETTER

void TBaseTask::ReminderChanged(const TReminder &Reminder)
{
    Touch();
    if (&Reminder != FReminder.get())
        FReminder->Assign(Reminder, false);
}

void TBaseTask::RemindersCleared()
{
    FReminder->SetTime(0);
}

void TBaseTask::ParticipantChanged()
{
    Touch();
}

void TBaseTask::StoreRemindersAndParticipants(TDB &DB, bool InTransaction)
{
    if (FReminders)
        FReminders->Store(DB, FidItem, InTransaction);
    else
        FReminder->Store(DB, FidItem, InTransaction);
    if (FParticipants)
        FParticipants->Store(DB, FidItem, FOrganizer, InTransaction);
}

// --- calendar, colour, read-only ---

TCalendar *TBaseTask::Calendar() const
{
    if (!FCalendar && FidCalendar != 0 && TaskList() && TaskList()->Calendars())
        FCalendar = static_cast<TCalendar *>(TaskList()->Calendars()->FindItem(FidCalendar));
    return FCalendar;
}

bool TBaseTask::CalendarReadOnly() const
{
    const TCalendar *calendar = Calendar();
    return calendar && (calendar->IsReadOnly() || calendar->CalendarType() == ctSubscription);
}

qint32 TBaseTask::CalendarColor() const
{
    const TCalendar *calendar = Calendar();
    return calendar ? calendar->Color() : NoColor;
}

qint32 TBaseTask::Color() const
{
    const int mode =
        FItemType == itToDo ? ScheduleSettings().ToDosDisplCat : ScheduleSettings().TasksDisplCat;
    return mode == 0 ? FCategory->Color() : CalendarColor();
}

bool TBaseTask::NetworkReadOnly() const
{
    return TQRVLItem::NetworkReadOnly() || FCategory->ReadOnly() || CalendarReadOnly();
}

bool TBaseTask::StatusReadOnly() const
{
    return TQRVLItem::StatusReadOnly() || FCategory->ReadOnly() || CalendarReadOnly();
}

QString TBaseTask::ShortText()
{
    const QString period =
        FormatPeriod(FStartTime, FEndTime, ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat());
    QString text = period + QStringLiteral("\r\n") + Title();
    // Blanks and line breaks at both ends.
    return text.trimmed();
}

QString TBaseTask::FullTextDetails()
{
    return FullTextLocation() + FullTextCategory() + FullTextParticipants();
}

QString TBaseTask::FullTextLocation() const
{
    if (FLocation.isEmpty())
        return QString();
    return LangText(1938) + QStringLiteral(": ") + FLocation + QStringLiteral("\r\n");
}

QString TBaseTask::FullTextCategory()
{
    if (Category().idCategory() == 0)
        return QString();
    return LangText(1916) + QStringLiteral(": ") + Category().Name() + QStringLiteral("\r\n");
}

QString TBaseTask::FullTextParticipants()
{
    if (Participants().Count() == 0)
        return QString();
    QString text;
    if (!OrganizerName().isEmpty())
        text += LangText(6133) + u' ' + OrganizerName() + QStringLiteral("\r\n");
    return text + LangText(6132) + u' ' + Participants().AsTextList(false) + QStringLiteral("\r\n");
}

QString TBaseTask::FullTextPriorityAndCompletion() const
{
    QString text;
    if (FPriority != 0)
        text +=
            LangText(1915) + QStringLiteral(": ") + LangTextPart(865, 3 - FPriority) + QStringLiteral("\r\n");
    if (FCompletion >= 0)
        text +=
            LangText(1903) + QStringLiteral(": ") + QString::number(FCompletion) + QStringLiteral("%\r\n");
    return text;
}

QString TBaseTask::FullTextFields() const
{
    QString text;
    if (TaskList())
        for (int i = 0; i < TaskList()->Fields().EnabledCount(); ++i)
            if (const QString value = GetField(i); !value.isEmpty())
                text += QStringLiteral("\r\n") + value;
    return text;
}

// --- user-defined fields ---

bool TBaseTask::kindMatchesList() const
{
    return FList && FList->ItemType() == ItemTypeOfID(FidItem);
}

void TBaseTask::extendFields(QStringList &Values, int Index) const
{
    const int count = TaskList() ? TaskList()->Fields().Count() : 0;
    const int wanted = std::min(Index, count - 1);
    while (Values.size() <= wanted)
        Values << QString();
    if (Index >= count)
        throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Index));
}

QString TBaseTask::GetField(int Index) const
{
    if (!TaskList() || Index < 0 || Index >= TaskList()->Fields().Count())
        return QString();
    const TBaseField *field = TaskList()->Fields().Get(Index);
    const QString value = Index < FFields.size() ? FFields[Index] : QString();
    const QStringList &values = field->Values();
    switch (field->FieldType()) {
    case ftComboBox:
        return values.contains(value) ? value : QString();
    case ftYesNo:
        if (value == QLatin1String("1"))
            return values.value(0);
        return values.value(1);
    case ftCheckBox:
        return value.isEmpty() ? QString() : LangTextPart(27, 0);
    case ftCheckList: {
        QStringList shown;
        for (const QString &entry : value.split(u',', Qt::SkipEmptyParts))
            if (values.contains(entry))
                shown << entry;
        return shown.join(QStringLiteral(", "));
    }
    default:
        return value;
    }
}

QString TBaseTask::GetFieldByID(qint32 idField) const
{
    return TaskList() ? GetField(TaskList()->Fields().IndexOfField(idField, false)) : QString();
}

QString TBaseTask::GetFieldHTML(int Index)
{
    if (TaskList() && Index >= 0 && Index < TaskList()->Fields().EnabledCount() &&
        TaskList()->Fields().Get(Index)->FieldType() == ftText) {
        if (Index >= FFieldsHTML.size() || FFieldsHTML[Index].isEmpty())
            return QString();
        if (!FFieldsHTMLLinksLoaded) {
            for (QString &value : FFieldsHTML)
                value = LinkIDsToURLs(value);
            FFieldsHTMLLinksLoaded = true;
        }
        return FFieldsHTML[Index];
    }
    return GetField(Index);
}

QString TBaseTask::GetFieldByIDHTML(qint32 idField)
{
    return TaskList() ? GetFieldHTML(TaskList()->Fields().IndexOfField(idField, false)) : QString();
}

void TBaseTask::SetField(int Index, const QString &Value)
{
    if (NetworkReadOnly() || Index < 0)
        return;
    extendFields(FFields, Index);
    const TBaseField *field = TaskList()->Fields().Get(Index);
    QString value = Value;
    switch (field->FieldType()) {
    case ftDate:
        if (TextToContactDate(value) == 0)
            value.clear();
        break;
    case ftYesNo:
        if (!value.isEmpty())
            value = value == field->Values().value(0) ? QStringLiteral("1") : QStringLiteral("0");
        break;
    case ftCheckList: {
        QStringList kept;
        for (const QString &entry : value.split(u',', Qt::SkipEmptyParts)) {
            const QString trimmed = entry.trimmed();
            if (!trimmed.isEmpty() && field->Values().contains(trimmed))
                kept << trimmed;
        }
        value = kept.join(u',');
        break;
    }
    default:
        break;
    }
    value = ReplaceControlChars(value);
    if (value == FFields[Index])
        return;
    DoBeforeChange();
    FFields[Index] = value;
    extendFields(FFieldsHTML, Index);
    FFieldsHTML[Index] = PlainTextToItemTagText(value);
    Touch();
}

void TBaseTask::SetFieldHTML(int Index, const QString &Value)
{
    if (NetworkReadOnly() || Index < 0)
        return;
    extendFields(FFieldsHTML, Index);
    const TBaseField *field = TaskList()->Fields().Get(Index);
    QString value = Value;
    if (field->FieldType() == ftDate && TextToContactDate(value) == 0)
        value.clear();
    else if (field->FieldType() == ftYesNo && !value.isEmpty())
        value = value == field->Values().value(0) ? QStringLiteral("1") : QStringLiteral("0");
    value = ReplaceControlChars(value);
    if (value == FFieldsHTML[Index])
        return;
    DoBeforeChange();
    FFieldsHTML[Index] = value;
    extendFields(FFields, Index);
    FFields[Index] = TagTextToPlainText(value);
    FFieldsHTMLLinksLoaded = true;
    Touch();
}

void TBaseTask::SetFieldByID(qint32 idField, const QString &Value)
{
    if (NetworkReadOnly() || !TaskList())
        return;
    const int index = TaskList()->Fields().IndexOfField(idField, false);
    if (index >= 0)
        SetField(index, Value);
}

void TBaseTask::SetFieldByIDHTML(qint32 idField, const QString &Value)
{
    if (NetworkReadOnly() || !TaskList())
        return;
    const int index = TaskList()->Fields().IndexOfField(idField, false);
    if (index >= 0)
        SetFieldHTML(index, Value);
}

namespace {

std::vector<TPackedFieldSlot> slotsOf(const TTaskFieldList &Fields)
{
    std::vector<TPackedFieldSlot> fieldSlots;
    for (int i = 0; i < Fields.Count(); ++i)
        fieldSlots.push_back({Fields.Get(i)->idField(), Fields.Get(i)->FieldType(), false});
    return fieldSlots;
}

} // namespace

QByteArray TBaseTask::PackFields()
{
    if (!kindMatchesList())
        return FFieldsText;
    TFieldValueCodec codec;
    codec.URLsToLinkIDs = [this](const QString &Text) { return URLsToLinkIDs(Text); };
    codec.TextToDate = [](const QString &Text) { return double(TextToContactDate(Text)); };
    codec.DateToText = [](double Value) { return ContactDateToText(Value); };
    codec.TagTextToPlainText = TagTextToPlainText;
    codec.PlainTextToHTML = PlainTextToItemTagText;
    const TTaskFieldList &fields = TaskList()->Fields();
    return PackItemFields(slotsOf(fields), fields.Count(), FFields, FFieldsHTML, codec);
}

void TBaseTask::UnpackFields(const QByteArray &Data)
{
    if (!kindMatchesList()) {
        FFieldsText = Data;
    } else {
        FFieldsText.clear();
        TFieldValueCodec codec;
        codec.TextToDate = [](const QString &Text) { return double(TextToContactDate(Text)); };
        codec.DateToText = [](double Value) { return ContactDateToText(Value); };
        codec.TagTextToPlainText = TagTextToPlainText;
        codec.PlainTextToHTML = PlainTextToItemTagText;
        const TTaskFieldList &fields = TaskList()->Fields();
        UnpackItemFields(slotsOf(fields), fields.EnabledCount(), Data, QByteArray(), FFields, FFieldsHTML,
                         codec);
    }
    FFieldsHTMLLinksLoaded = false;
}

// --- row helpers ---

void TBaseTask::setSubject(const QString &Subject, const QString &SubjectHTML)
{
    // Not LoadSubject: the caption as last loaded or stored must survive, or a store would not see
    // the rename that links to this item have to follow.
    FSubject = Subject;
    FSubjectHTML = SubjectHTML;
    FSubjectHTMLLinksLoaded = true;
}

bool TBaseTask::AttachmentsModified() const
{
    // A file added to an otherwise unchanged item is stored with it all the same.
    if (FAttachments)
        for (int i = 0; i < FAttachments->Count(); ++i)
            if (FAttachments->Get(i)->Modified())
                return true;
    return false;
}

void TBaseTask::LoadTitleColumn(const QString &Column)
{
    const QString html = ReplaceControlChars(Column);
    LoadSubject(TagTextToPlainText(html), html);
    FSubjectHTMLLinksLoaded = false;
    FSubjectOrig = FSubject;
}

void TBaseTask::LoadTextColumns(const QByteArray &Text, const QByteArray &Text2)
{
    FTextHTML = QString::fromUtf8(Text + Text2);
    FText = TagTextToPlainText(FTextHTML);
    FTextHTMLLinksLoaded = false;
}

// --- copying and the stream ---

void TBaseTask::Assign(TQRVLItem &Item, bool FullCopy)
{
    if (NetworkReadOnly() && !FullCopy)
        return;
    auto *source = dynamic_cast<TBaseTask *>(&Item);
    if (source && source != this) {
        LoadSubject(source->FSubject, source->SubjectHTML());
        FSubjectHTMLLinksLoaded = true;
        FText = source->FText;
        FTextHTML = source->TextHTML();
        FTextHTMLLinksLoaded = true;
        FStartTime = source->FStartTime;
        FEndTime = source->FEndTime;
        FLocation = source->FLocation;
        FPriority = source->FPriority;
        FCompletion = source->FCompletion;
        FCompleted = source->FCompleted;
        FCategory->Assign(source->FCategory.get(), true);
        FReminder->Assign(*source->FReminder, true);
        if (FReminders || source->FReminders)
            Reminders().Assign(source->Reminders(), FullCopy);
        // A full copy replaces the rows whole: this item's own need not be read first (in a
        // merge that would be one query per item).
        if (FullCopy && !FParticipants)
            FParticipants = std::make_unique<TParticipantList>(this);
        Participants().Assign(source->Participants(), FullCopy);
        FOrganizer = source->FOrganizer;
        if (FullCopy) {
            FidCalendar = source->idCalendar();
            FCalendar = nullptr;
        } else {
            SetidCalendar(source->idCalendar());
        }
        FFields.clear();
        FFieldsHTML.clear();
        if (TaskList() && source->TaskList()) {
            TTaskFieldList &mine = TaskList()->Fields();
            const TTaskFieldList &theirs = source->TaskList()->Fields();
            for (int i = 0; i < theirs.Count(); ++i) {
                TTaskField *definition = theirs.Get(i);
                qint32 id = definition->idField();
                if (mine.IndexOfField(id, false) < 0) {
                    if (source->GetField(i).isEmpty() || !mayEditFieldDefinitions())
                        continue;
                    const int added = mine.AddField(*definition);
                    if (added < 0)
                        continue;
                    id = mine.Get(added)->idField();
                }
                SetFieldByIDHTML(id, source->GetFieldHTML(i));
            }
        }
        FFieldsText = source->FFieldsText;
    }
    TQRVLItem::Assign(Item, FullCopy);
}

void TBaseTask::StoreToStream(QIODevice &Stream)
{
    TQRVLItem::StoreToStream(Stream);
    WriteStreamDouble(Stream, FStartTime);
    WriteStreamDouble(Stream, FEndTime);
    WriteStreamString(Stream, TextHTML());
    WriteStreamString(Stream, FLocation);
    WriteStreamInt8(Stream, FPriority);
    WriteStreamInt8(Stream, FCompletion);
    WriteStreamDouble(Stream, FCompleted);
    QString lines;
    for (const QString &value : FFields)
        lines += value + QStringLiteral("\r\n");
    WriteStreamString(Stream, lines);
    WriteStreamString(Stream, joinQuotedBar(FFieldsHTML));
    WriteStreamString(Stream, fromAnsi(FFieldsText));
    // The organizer comes with the participant rows.
    Participants();
    WriteStreamString(Stream, FOrganizer.Name);
    WriteStreamString(Stream, FOrganizer.Email);
    WriteStreamBool(Stream, FOrganizer.Cancelled);
    FCategory->StoreToStream(Stream);
    Reminders().StoreToStream(Stream);
    Participants().StoreToStream(Stream);
}

void TBaseTask::LoadFromStream(QIODevice &Stream)
{
    TQRVLItem::LoadFromStream(Stream);
    const TDateTime start = ReadStreamDouble(Stream);
    const TDateTime end = ReadStreamDouble(Stream);
    const QString textHTML = ReadStreamString(Stream);
    const QString location = ReadStreamString(Stream);
    const qint8 priority = ReadStreamInt8(Stream);
    const qint8 completion = ReadStreamInt8(Stream);
    const TDateTime completed = ReadStreamDouble(Stream);
    QStringList fields = ReadStreamString(Stream).split(QStringLiteral("\r\n"));
    if (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    const QStringList fieldsHTML = splitQuotedBar(ReadStreamString(Stream));
    const QByteArray fieldsText = toAnsi(ReadStreamString(Stream));
    TParticipantList::TOrganizer organizer;
    organizer.Name = ReadStreamString(Stream);
    organizer.Email = ReadStreamString(Stream);
    organizer.Cancelled = ReadStreamBool(Stream);
    FCategory->LoadFromStream(Stream);
    Reminders().LoadFromStream(Stream);
    Participants().LoadFromStream(Stream);
    FTextHTML = textHTML;
    FText = TagTextToPlainText(textHTML);
    FTextHTMLLinksLoaded = true;
    FStartTime = start;
    FEndTime = end;
    FLocation = location;
    FPriority = priority;
    FCompletion = completion;
    FCompleted = completed;
    FFields = fields;
    FFieldsHTML = fieldsHTML;
    FFieldsText = fieldsText;
    FOrganizer = organizer;
    FModified = true;
}

void TBaseTask::StoreLinkToStream(QIODevice &Stream)
{
    const QString title = Title();
    if (title.isEmpty()) {
        TQRVLItem::StoreLinkToStream(Stream);
        return;
    }
    WriteStreamString(Stream, Link());
    WriteStreamString(Stream, title);
}
