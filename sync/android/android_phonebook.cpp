#include "sync/android/android_phonebook.h"

#include "app/core/datetime_zone.h"
#include "app/core/exception.h"
#include "app/utils/internet.h"
#include "sync/android/android_encoding.h"
#include "sync/android/android_record_lists.h"
#include "sync/android/android_xml_reader.h"

#include <QDate>
#include <QTime>

#include <algorithm>
#include <limits>
#include <type_traits>

namespace {

const QString SystemContactsGroup = QStringLiteral("Contacts");

void addClean(TXMLNode *Root, const char *Name, const QString &Value)
{
    AnSAddText(Root, Name, CleanXmlText(Value));
}

QString text(const QByteArray &Content)
{
    return FromUtf8(Content);
}

qint64 number(const QByteArray &Content, qint64 Default = 0)
{
    return AnSTextToInt(QString::fromLatin1(Content), Default);
}

// An id the phone gives contacts and groups: a positive 32-bit number; 0 for anything else.
qint32 phoneId(const QByteArray &Content)
{
    const qint64 value = number(Content, 0);
    return value > 0 && value <= std::numeric_limits<qint32>::max() ? qint32(value) : 0;
}

// Walks the record's element (its root left out) with the name, whether it is a start tag and the
// content of an end tag; "<x/>" is a start and an end.
template <class Visit> void walk(const QByteArray &ElementText, Visit visit)
{
    TAnSXmlReader reader(ElementText);
    while (reader.Next()) {
        if (reader.Depth() <= 1)
            continue;
        switch (reader.Event()) {
        case TAnSXmlEvent::Start:
            visit(reader.Name(), true, QByteArray());
            break;
        case TAnSXmlEvent::End:
            visit(reader.Name(), false, reader.Content());
            break;
        case TAnSXmlEvent::Empty:
            visit(reader.Name(), true, QByteArray());
            visit(reader.Name(), false, QByteArray());
            break;
        }
    }
}

// The date parts of "starts", "ends" and "origTime".
struct TDateParts
{
    int Year = 1, Month = 1, Day = 1, Hour = 0, Minute = 0;

    TDateTime Value() const
    {
        const QDate date(Year, Month, Day);
        const QTime time(Hour, Minute);
        if (!date.isValid() || !time.isValid())
            throw EConvertError(QStringLiteral("%1-%2-%3 %4:%5 is no date and time")
                                    .arg(Year)
                                    .arg(Month)
                                    .arg(Day)
                                    .arg(Hour)
                                    .arg(Minute));
        return qrvl::DateTimeFromParts(date, time);
    }
};

void writeDate(TXMLNode *Parent, const char *Name, TDateTime Value, bool ToUTC)
{
    const TDateTime value = ToUTC ? qrvl::LocalTimeToUTC(Value) : Value;
    const QDate date = qrvl::DateOf(value);
    const QTime time = qrvl::TimeOf(value);
    TXMLNode *node = Parent->AddElement(QLatin1String(Name));
    AnSAddNumber(node, "year", date.year());
    AnSAddNumber(node, "month", date.month());
    AnSAddNumber(node, "day", date.day());
    AnSAddNumber(node, "hour", time.hour());
    AnSAddNumber(node, "minute", time.minute());
}

} // namespace

// The record base

TAnSPhoneRecord::~TAnSPhoneRecord() = default;

TXMLDocument *TAnSPhoneRecord::GetXML(int Operation, qint64 OpNum)
{
    FXML.reset();
    auto document = AnSElementDocument(RootName());
    WriteElements(document->GetDocumentElement(), Operation, OpNum);
    FXML = std::move(document);
    return FXML.get();
}

void TAnSPhoneRecord::writeOperation(TXMLNode *Root, int Operation, qint64 OpNum)
{
    if (Operation != -1)
        AnSAddNumber(Root, "operation", Operation);
    if (OpNum != -1)
        AnSAddNumber(Root, "opNum", OpNum);
}

// Groups

TAnSContGroup::~TAnSContGroup() = default;

bool TAnSContGroup::SetXML(const QByteArray &ElementText)
{
    ID = 0;
    SystemId.clear();
    Name.clear();
    Notes.clear();
    AccountName.clear();
    AccountType.clear();
    walk(ElementText, [this](const QString &Name_, bool Start, const QByteArray &Content) {
        if (Start)
            return;
        if (Name_ == QLatin1String("id"))
            ID = phoneId(Content);
        else if (Name_ == QLatin1String("name"))
            Name = text(Content);
        else if (Name_ == QLatin1String("accountName"))
            AccountName = text(Content);
        else if (Name_ == QLatin1String("accountType"))
            AccountType = text(Content);
        else if (Name_ == QLatin1String("systemId"))
            SystemId = text(Content);
        else if (Name_ == QLatin1String("notes"))
            Notes = CrLfLines(text(Content));
    });
    return ID != 0;
}

void TAnSContGroup::WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const
{
    writeOperation(Root, Operation, OpNum);
    if (ID != 0)
        AnSAddNumber(Root, "id", ID);
    addClean(Root, "name", Name);
    AnSAddFilled(Root, "notes", Notes);
}

void TAnSContGroup::Change()
{
    if (Deleted)
        return;
    Changed = true;
    ReplyCode = 0;
}

void TAnSContGroup::Delete()
{
    Deleted = true;
    ReplyCode = 0;
}

// Contacts

TAnSContact::~TAnSContact() = default;

bool TAnSContact::SetXML(const QByteArray &ElementText)
{
    Groups.clear();
    ID = ContactId = ContactVersion = 0;
    for (QString *field : {&FirstName, &LastName, &MiddleName, &Prefix, &Suffix, &Nickname,
                           &FirstNamePhonetic, &LastNamePhonetic, &MiddleNamePhonetic, &Organization,
                           &JobTitle, &Department, &Note, &Title, &AccountType, &AccountName})
        field->clear();
    EMails.Clear();
    Addresses.Clear();
    Phones.Clear();
    IMs.Clear();
    URLs.Clear();
    Events.Clear();
    Thumbnail.clear();

    TAnSEMail *email = nullptr;
    TAnSAddress *address = nullptr;
    TAnSPhone *phone = nullptr;
    TAnSIM *im = nullptr;
    TAnSURL *url = nullptr;
    TAnSContactEvent *date = nullptr;
    bool idSeen = false;
    walk(ElementText, [&](const QString &Name, bool Start, const QByteArray &Content) {
        const auto is = [&Name](const char *Which) { return Name == QLatin1String(Which); };
        if (Start) {
            if (is("email"))
                email = EMails.Add();
            else if (is("address"))
                address = Addresses.Add();
            else if (is("phone"))
                phone = Phones.Add();
            else if (is("IM"))
                im = IMs.Add();
            else if (is("url"))
                url = URLs.Add();
            else if (is("contactEvent"))
                date = Events.Add();
            return;
        }
        const QString value = text(Content);
        if (is("email")) {
            email = nullptr;
        } else if (is("address")) {
            address = nullptr;
        } else if (is("phone")) {
            phone = nullptr;
        } else if (is("IM")) {
            im = nullptr;
        } else if (is("url")) {
            url = nullptr;
        } else if (is("contactEvent")) {
            date = nullptr;
        } else if (is("type")) {
            if (email)
                email->Type = value;
            if (address)
                address->Type = value;
            if (phone)
                phone->Type = value;
            if (im)
                im->Type = value;
            if (url)
                url->Type = value;
            if (date)
                date->Type = value;
        } else if (is("value")) {
            if (email)
                email->Value = value;
            if (date)
                date->Value = value;
        } else if (address && (is("streets") || is("formatted"))) {
            (is("streets") ? address->Streets : address->Formatted) = CrLfLines(value);
        } else if (address && is("city")) {
            address->City = value;
        } else if (address && is("state")) {
            address->State = value;
        } else if (address && is("zip")) {
            address->Zip = value;
        } else if (address && is("country")) {
            address->Country = value;
        } else if (address && is("poBox")) {
            address->PoBox = value;
        } else if (address && is("neighborhood")) {
            address->Neighborhood = value;
        } else if (phone && is("number")) {
            phone->Number = value;
        } else if (im && is("service")) {
            im->Service = value;
        } else if (im && is("username")) {
            im->Username = value;
        } else if (url && is("link")) {
            url->Link = value;
        } else if (is("id")) {
            idSeen = true;
            ID = phoneId(Content);
        } else if (is("contactId")) {
            ContactId = qint32(number(Content));
        } else if (is("contactVersion")) {
            ContactVersion = qint32(number(Content));
        } else if (is("accountName")) {
            AccountName = value;
        } else if (is("accountType")) {
            AccountType = value;
        } else if (is("title")) {
            Title = value;
        } else if (is("firstName")) {
            FirstName = value;
        } else if (is("lastName")) {
            LastName = value;
        } else if (is("middleName")) {
            MiddleName = value;
        } else if (is("prefix")) {
            Prefix = value;
        } else if (is("suffix")) {
            Suffix = value;
        } else if (is("nickname")) {
            Nickname = value;
        } else if (is("firstNamePhonetic")) {
            FirstNamePhonetic = value;
        } else if (is("lastNamePhonetic")) {
            LastNamePhonetic = value;
        } else if (is("middleNamePhonetic")) {
            MiddleNamePhonetic = value;
        } else if (is("organization")) {
            Organization = value;
        } else if (is("jobTitle")) {
            JobTitle = value;
        } else if (is("department")) {
            Department = value;
        } else if (is("note")) {
            Note = CrLfLines(value);
        } else if (is("thumbnail")) {
            Thumbnail = QByteArray::fromBase64(Content);
        } else if (is("groupID")) {
            if (Store)
                AddGroup(Store->FindContGroup(phoneId(Content)));
        }
    });
    return idSeen && ID != 0;
}

void TAnSContact::WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const
{
    writeOperation(Root, Operation, OpNum);
    if (ID != 0)
        AnSAddNumber(Root, "id", ID);
    if (ContactId != 0)
        AnSAddNumber(Root, "contactId", ContactId);
    if (!Thumbnail.isEmpty())
        AnSAddText(Root, "thumbnail", BytesToBase64(Thumbnail));
    const std::pair<const char *, const QString *> texts[] = {
        {"title", &Title},
        {"firstName", &FirstName},
        {"lastName", &LastName},
        {"middleName", &MiddleName},
        {"prefix", &Prefix},
        {"suffix", &Suffix},
        {"nickname", &Nickname},
        {"firstNamePhonetic", &FirstNamePhonetic},
        {"lastNamePhonetic", &LastNamePhonetic},
        {"middleNamePhonetic", &MiddleNamePhonetic},
        {"organization", &Organization},
        {"jobTitle", &JobTitle},
        {"department", &Department},
        {"note", &Note},
    };
    for (const auto &[name, value] : texts)
        AnSAddFilled(Root, name, *value);
    const auto list = [Root](const char *Wrapper, int Count) {
        return Count > 0 ? Root->AddElement(QLatin1String(Wrapper)) : nullptr;
    };
    if (TXMLNode *emails = list("emails", EMails.Count()))
        EMails.ForEach([emails](const TAnSEMail &Entry) {
            TXMLNode *node = emails->AddElement(QStringLiteral("email"));
            addClean(node, "type", Entry.Type);
            addClean(node, "value", Entry.Value);
        });
    if (TXMLNode *addresses = list("addresses", Addresses.Count()))
        Addresses.ForEach([addresses](const TAnSAddress &Entry) {
            TXMLNode *node = addresses->AddElement(QStringLiteral("address"));
            addClean(node, "type", Entry.Type);
            const std::pair<const char *, const QString *> parts[] = {
                {"streets", &Entry.Streets},
                {"city", &Entry.City},
                {"state", &Entry.State},
                {"zip", &Entry.Zip},
                {"country", &Entry.Country},
                {"poBox", &Entry.PoBox},
                {"neighborhood", &Entry.Neighborhood},
            };
            bool any = false;
            for (const auto &[name, value] : parts) {
                if (value->trimmed().isEmpty())
                    continue;
                any = true;
                addClean(node, name, *value);
            }
            // The phone builds the whole text from the parts when it has them.
            if (!any)
                AnSAddFilled(node, "formatted", Entry.Formatted);
        });
    if (TXMLNode *phones = list("phones", Phones.Count()))
        Phones.ForEach([phones](const TAnSPhone &Entry) {
            TXMLNode *node = phones->AddElement(QStringLiteral("phone"));
            addClean(node, "type", Entry.Type);
            addClean(node, "number", Entry.Number);
        });
    if (TXMLNode *ims = list("IMs", IMs.Count()))
        IMs.ForEach([ims](const TAnSIM &Entry) {
            TXMLNode *node = ims->AddElement(QStringLiteral("IM"));
            addClean(node, "type", Entry.Type);
            addClean(node, "service", Entry.Service);
            addClean(node, "username", Entry.Username);
        });
    if (TXMLNode *urls = list("urls", URLs.Count()))
        URLs.ForEach([urls](const TAnSURL &Entry) {
            TXMLNode *node = urls->AddElement(QStringLiteral("url"));
            addClean(node, "type", Entry.Type);
            addClean(node, "link", Entry.Link);
        });
    if (TXMLNode *dates = list("contactEvents", Events.Count()))
        Events.ForEach([dates](const TAnSContactEvent &Entry) {
            TXMLNode *node = dates->AddElement(QStringLiteral("contactEvent"));
            addClean(node, "type", Entry.Type);
            addClean(node, "value", Entry.Value);
        });
    for (const TAnSContGroup *group : Groups)
        AnSAddNumber(Root, "groupID", group->ID);
}

void TAnSContact::Change()
{
    if (Deleted)
        return;
    AddToSystemGroup();
    Changed = true;
    ReplyCode = 0;
}

void TAnSContact::Delete()
{
    Deleted = true;
    ReplyCode = 0;
}

void TAnSContact::AddGroup(TAnSContGroup *Group)
{
    if (Group && !InGroup(Group))
        Groups.push_back(Group);
}

void TAnSContact::RemoveGroup(const TAnSContGroup *Group)
{
    std::erase(Groups, Group);
}

bool TAnSContact::InGroup(const TAnSContGroup *Group) const
{
    return !Group || std::find(Groups.begin(), Groups.end(), Group) != Groups.end();
}

void TAnSContact::AddToSystemGroup()
{
    if (Store)
        AddGroup(Store->FindSystemContactsGroup());
}

// Calendars

TAnSCalendar::~TAnSCalendar() = default;

bool TAnSCalendar::SetXML(const QByteArray &ElementText)
{
    ID.clear();
    Title.clear();
    Immutable = ReadOnly = Changed = Deleted = false;
    Color = 0;
    AccountName.clear();
    AccountType.clear();
    quint32 red = 0, green = 0, blue = 0;
    walk(ElementText, [&](const QString &Name, bool Start, const QByteArray &Content) {
        const auto is = [&Name](const char *Which) { return Name == QLatin1String(Which); };
        if (is("color")) {
            if (Start)
                red = green = blue = 0;
            else
                Color = blue << 16 | green << 8 | red;
            return;
        }
        if (Start)
            return;
        if (is("id"))
            ID = QString::fromLatin1(TrimRaw(Content));
        else if (is("title"))
            Title = text(Content);
        else if (is("accountName"))
            AccountName = text(Content);
        else if (is("accountType"))
            AccountType = text(Content);
        else if (is("allowsContentModifications"))
            ReadOnly = Content == "0";
        else if (is("immutable"))
            Immutable = Content == "1";
        else if (is("r"))
            red = quint32(number(Content)) & 0xFF;
        else if (is("g"))
            green = quint32(number(Content)) & 0xFF;
        else if (is("b"))
            blue = quint32(number(Content)) & 0xFF;
    });
    return !ID.isEmpty();
}

void TAnSCalendar::WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const
{
    writeOperation(Root, Operation, OpNum);
    if (!ID.isEmpty())
        AnSAddText(Root, "id", ID);
    addClean(Root, "title", Title);
    TXMLNode *color = Root->AddElement(QStringLiteral("color"));
    AnSAddNumber(color, "r", Color & 0xFF);
    AnSAddNumber(color, "g", (Color >> 8) & 0xFF);
    AnSAddNumber(color, "b", (Color >> 16) & 0xFF);
}

// Events

TAnSEvent::~TAnSEvent() = default;

bool TAnSEvent::SetXML(const QByteArray &ElementText)
{
    Calendar = nullptr;
    for (QString *field :
         {&ID, &Title, &Location, &Notes, &OrigId, &Organizer, &RRule, &AccountType, &AccountName})
        field->clear();
    AllDay = OrigAllDay = false;
    Starts = Ends = OrigTime = 0;
    Availability = AccessLevel = Status = 0;
    Attendees.Clear();
    Alarms.Clear();
    ExtProps.Clear();

    TAnSEAttendee *attendee = nullptr;
    TAnSAlarm *alarm = nullptr;
    TAnSExtProp *property = nullptr;
    TDateParts parts;
    walk(ElementText, [&](const QString &Name, bool Start, const QByteArray &Content) {
        const auto is = [&Name](const char *Which) { return Name == QLatin1String(Which); };
        const bool dated = is("origTime") || is("starts") || is("ends");
        if (Start) {
            if (dated)
                parts = TDateParts();
            else if (is("attendee"))
                attendee = Attendees.Add();
            else if (is("alarm"))
                alarm = Alarms.Add();
            else if (is("extProp"))
                property = ExtProps.Add();
            return;
        }
        const QString value = text(Content);
        const auto byte = [&Content] { return quint8(number(Content)); };
        if (dated) {
            (is("starts") ? Starts : is("ends") ? Ends : OrigTime) = parts.Value();
        } else if (is("attendee")) {
            attendee = nullptr;
        } else if (is("alarm")) {
            alarm = nullptr;
        } else if (is("extProp")) {
            property = nullptr;
        } else if (is("name") && (attendee || property)) {
            if (attendee)
                attendee->Name = value;
            if (property)
                property->Name = value;
        } else if (attendee && is("relation")) {
            attendee->Relation = byte();
        } else if (attendee && is("type")) {
            attendee->Type = byte();
        } else if (is("status")) {
            (attendee ? attendee->Status : Status) = byte();
        } else if (attendee && is("email")) {
            attendee->EMail = value;
        } else if (alarm && is("minutes")) {
            alarm->Minutes = qint32(number(Content));
        } else if (alarm && is("method")) {
            alarm->Method = byte();
        } else if (property && is("value")) {
            property->Value = value;
        } else if (is("id")) {
            ID = QString::fromLatin1(TrimRaw(Content));
        } else if (is("accountName")) {
            AccountName = value;
        } else if (is("accountType")) {
            AccountType = value;
        } else if (is("title")) {
            Title = value;
        } else if (is("location")) {
            Location = value;
        } else if (is("organizer")) {
            Organizer = value;
        } else if (is("rrule")) {
            RRule = value;
        } else if (is("origId")) {
            OrigId = value;
        } else if (is("notes")) {
            Notes = CrLfLines(value);
        } else if (is("allDay")) {
            AllDay = Content == "1";
        } else if (is("origAllDay")) {
            OrigAllDay = Content == "1";
        } else if (is("availability")) {
            Availability = byte();
        } else if (is("accessLevel")) {
            AccessLevel = byte();
        } else if (is("calendarId")) {
            Calendar = Store ? Store->FindCalendar(QString::fromLatin1(TrimRaw(Content))) : nullptr;
        } else if (is("year")) {
            parts.Year = int(number(Content, 1));
        } else if (is("month")) {
            parts.Month = int(number(Content, 1));
        } else if (is("day")) {
            parts.Day = int(number(Content, 1));
        } else if (is("hour")) {
            parts.Hour = int(number(Content, 0));
        } else if (is("minute")) {
            parts.Minute = int(number(Content, 0));
        }
    });
    if (!AllDay) {
        Starts = qrvl::UTCToLocalTime(Starts);
        Ends = qrvl::UTCToLocalTime(Ends);
    }
    if (!OrigAllDay && OrigTime != 0)
        OrigTime = qrvl::UTCToLocalTime(OrigTime);
    return !ID.isEmpty();
}

void TAnSEvent::WriteElements(TXMLNode *Root, int Operation, qint64 OpNum) const
{
    writeOperation(Root, Operation, OpNum);
    if (!ID.isEmpty())
        AnSAddText(Root, "id", ID);
    addClean(Root, "title", Title);
    AnSAddFilled(Root, "location", Location);
    AnSAddFilled(Root, "notes", Notes);
    AnSAddText(Root, "allDay", AllDay ? QStringLiteral("1") : QStringLiteral("0"));
    if (!RRule.trimmed().isEmpty())
        AnSAddText(Root, "rrule", RRule);
    if (!OrigId.trimmed().isEmpty()) {
        AnSAddText(Root, "origId", OrigId);
        writeDate(Root, "origTime", OrigTime, !OrigAllDay);
        if (OrigAllDay)
            AnSAddText(Root, "origAllDay", QStringLiteral("1"));
    }
    writeDate(Root, "starts", Starts, !AllDay);
    writeDate(Root, "ends", Ends, !AllDay);
    if (Calendar && !Calendar->ID.isEmpty())
        AnSAddText(Root, "calendarId", Calendar->ID);
    AnSAddNumber(Root, "availability", Availability);
    AnSAddNumber(Root, "accessLevel", AccessLevel);
    AnSAddNumber(Root, "status", Status);
    Alarms.ForEach([Root](const TAnSAlarm &Entry) {
        TXMLNode *node = Root->AddElement(QStringLiteral("alarm"));
        AnSAddNumber(node, "minutes", Entry.Minutes);
        AnSAddNumber(node, "method", Entry.Method);
    });
    Attendees.ForEach([Root](const TAnSEAttendee &Entry) {
        TXMLNode *node = Root->AddElement(QStringLiteral("attendee"));
        addClean(node, "name", Entry.Name);
        addClean(node, "email", Entry.EMail);
        AnSAddNumber(node, "relation", Entry.Relation);
        AnSAddNumber(node, "status", Entry.Status);
        AnSAddNumber(node, "type", Entry.Type);
    });
    ExtProps.ForEach([Root](const TAnSExtProp &Entry) {
        TXMLNode *node = Root->AddElement(QStringLiteral("extProp"));
        addClean(node, "name", Entry.Name);
        addClean(node, "value", Entry.Value);
    });
}

// The store

// One operation of a page, settled by the app's status.
struct TAnSPhoneBook::TOp : TAnSOutgoing
{
    TAnSPhoneBook *Store = nullptr;
    // One of them; all null once the record is gone.
    TAnSContGroup *Group = nullptr;
    TAnSContact *Contact = nullptr;
    TAnSCalendar *Calendar = nullptr;
    TAnSEvent *Event = nullptr;
    int Op = 0;

    TAnSPhoneRecord *Record() const
    {
        if (Group)
            return Group;
        if (Contact)
            return Contact;
        if (Calendar)
            return Calendar;
        return Event;
    }
    QString Container() const override
    {
        return Group      ? QStringLiteral("groups")
               : Contact  ? QStringLiteral("contacts")
               : Calendar ? QStringLiteral("calendars")
                          : QStringLiteral("events");
    }
    QString ElementName() const override { return Record() ? Record()->RootName() : QString(); }
    int Operation() const override { return Op; }
    void Write(TXMLNode *) const override {}
    // Every status settles its operation: one the app could not carry out, or an add it confirmed
    // without an id, counts as refused for the rest of the transfer, so no page waits for it.
    bool Settle(const TAnSStatus &Status) override
    {
        Store->settle(*this, Status);
        return true;
    }
};

TAnSPhoneBook::TAnSPhoneBook(TAndroidServer &AServer) : FServer(AServer)
{
}

TAnSPhoneBook::~TAnSPhoneBook()
{
    // The server may outlive the store: nothing of it stays pending or reads into it there.
    if (FInstalled)
        for (const char *name : {"contact", "group", "calendar", "event"})
            FServer.RecordReaders.erase(QLatin1String(name));
    for (const auto &op : FOps) {
        std::erase_if(FServer.ContactOps.Pending,
                      [&op](const auto &Entry) { return Entry.second == op.get(); });
        std::erase_if(FServer.EventOps.Pending,
                      [&op](const auto &Entry) { return Entry.second == op.get(); });
    }
}

void TAnSPhoneBook::Install()
{
    FInstalled = true;
    FServer.RecordReaders[QStringLiteral("contact")] = {
        [this](const QByteArray &Text) { return ReadContact(Text); }, [this] { DropLastContact(); }};
    FServer.RecordReaders[QStringLiteral("group")] = {[this](const QByteArray &Text) {
                                                          ReadContGroup(Text);
                                                          return QString();
                                                      },
                                                      nullptr};
    FServer.RecordReaders[QStringLiteral("calendar")] = {[this](const QByteArray &Text) {
                                                             ReadCalendar(Text);
                                                             return QString();
                                                         },
                                                         nullptr};
    FServer.RecordReaders[QStringLiteral("event")] = {[this](const QByteArray &Text) {
                                                          ReadEvent(Text);
                                                          return QString();
                                                      },
                                                      nullptr};
}

void TAnSPhoneBook::forget(const void *Record)
{
    if (FLastRead == Record)
        FLastRead = nullptr;
    for (const auto &op : FOps)
        if (op->Record() == Record)
            op->Group = nullptr, op->Contact = nullptr, op->Calendar = nullptr, op->Event = nullptr;
}

void TAnSPhoneBook::RemoveContact(const TAnSContact *Contact)
{
    forget(Contact);
    FContacts.Remove(Contact);
}

void TAnSPhoneBook::RemoveContGroup(const TAnSContGroup *Group)
{
    FContacts.ForEach([Group](TAnSContact &Contact) { Contact.RemoveGroup(Group); });
    forget(Group);
    FGroups.Remove(Group);
}

void TAnSPhoneBook::RemoveCalendar(const TAnSCalendar *Calendar)
{
    FEvents.ForEach([Calendar](TAnSEvent &Event) {
        if (Event.Calendar == Calendar)
            Event.Calendar = nullptr;
    });
    forget(Calendar);
    FCalendars.Remove(Calendar);
}

void TAnSPhoneBook::RemoveEvent(const TAnSEvent *Event)
{
    forget(Event);
    FEvents.Remove(Event);
}

void TAnSPhoneBook::Clear()
{
    for (const auto &op : FOps)
        op->Group = nullptr, op->Contact = nullptr, op->Calendar = nullptr, op->Event = nullptr;
    FLastRead = nullptr;
    FContacts.Clear();
    FGroups.Clear();
    FCalendars.Clear();
    FEvents.Clear();
}

TAnSContGroup *TAnSPhoneBook::FindContGroup(qint32 ID) const
{
    if (ID == 0)
        return nullptr;
    for (int i = 0; i < FGroups.Count(); ++i)
        if (FGroups.Get(i)->ID == ID)
            return FGroups.Get(i);
    return nullptr;
}

TAnSCalendar *TAnSPhoneBook::FindCalendar(const QString &ID) const
{
    if (ID.isEmpty())
        return nullptr;
    for (int i = 0; i < FCalendars.Count(); ++i)
        if (FCalendars.Get(i)->ID == ID)
            return FCalendars.Get(i);
    return nullptr;
}

TAnSContGroup *TAnSPhoneBook::FindSystemContactsGroup() const
{
    for (int i = 0; i < FGroups.Count(); ++i)
        if (FGroups.Get(i)->SystemId == SystemContactsGroup)
            return FGroups.Get(i);
    return nullptr;
}

namespace {

// A record is read where it will stand; a broken element leaves again before anything could use
// it, and the records read before it stay as they were.
template <class TRecord>
TRecord *readInto(TAnSOwned<TRecord> &List, TAnSPhoneBook *Store, TAndroidServer &Server,
                  const QByteArray &ElementText, const char *What)
{
    TRecord *record = List.Add(Store);
    if (AnSReadLogged(Server, QLatin1String(What), [&] { return record->SetXML(ElementText); }))
        return record;
    List.Remove(record);
    return nullptr;
}

// The raw "contactId" of a contact element, the key of the server's repeat check.
QByteArray rawContactId(const QByteArray &ElementText)
{
    try {
        TAnSXmlReader reader(ElementText);
        while (reader.Next())
            if (reader.Event() == TAnSXmlEvent::End && reader.Name() == QLatin1String("contactId"))
                return reader.Content();
    } catch (const std::exception &) {
    }
    return QByteArray();
}

} // namespace

QString TAnSPhoneBook::ReadContact(const QByteArray &ElementText)
{
    FLastRead = readInto(FContacts, this, FServer, ElementText, "Contact");
    if (!FLastRead)
        return QStringLiteral("dropped %1").arg(++FDropped);
    const QByteArray key = rawContactId(ElementText);
    return key.isEmpty() ? QStringLiteral("id %1").arg(FLastRead->ID) : QString::fromUtf8(key);
}

void TAnSPhoneBook::DropLastContact()
{
    if (!FLastRead)
        return;
    FServer.Log(QStringLiteral("Contact %1 dropped: its contact id came before").arg(FLastRead->ID));
    RemoveContact(FLastRead);
    FLastRead = nullptr;
}

void TAnSPhoneBook::ReadContGroup(const QByteArray &ElementText)
{
    readInto(FGroups, this, FServer, ElementText, "Group");
}

void TAnSPhoneBook::ReadCalendar(const QByteArray &ElementText)
{
    readInto(FCalendars, this, FServer, ElementText, "Calendar");
}

void TAnSPhoneBook::ReadEvent(const QByteArray &ElementText)
{
    readInto(FEvents, this, FServer, ElementText, "Event");
}

void TAnSPhoneBook::settle(TOp &Op, const TAnSStatus &Status)
{
    TAnSPhoneRecord *record = Op.Record();
    if (!record)
        return;
    if (Status.Code != 0) {
        record->ReplyCode = qint32(Status.Code);
        return;
    }
    if (record->Deleted) {
        if (Op.Group)
            remove(Op.Group);
        else if (Op.Contact)
            remove(Op.Contact);
        else if (Op.Calendar)
            remove(Op.Calendar);
        else
            remove(Op.Event);
        return;
    }
    if (Op.Contact && Status.ContactId >= 0)
        Op.Contact->ContactId = qint32(Status.ContactId);
    bool hasId = true;
    if (Op.Group || Op.Contact) {
        qint32 &id = Op.Group ? Op.Group->ID : Op.Contact->ID;
        if (id == 0 && Status.HasId)
            id = phoneId(Status.Id.toLatin1());
        hasId = id != 0;
    } else {
        QString &id = Op.Calendar ? Op.Calendar->ID : Op.Event->ID;
        if (id.isEmpty() && Status.HasId)
            id = Status.Id;
        hasId = !id.isEmpty();
    }
    if (!hasId) {
        // The phone holds it, but nothing here could name it: it stays changed for a later
        // transfer and waits no longer in this one.
        record->ReplyCode = NoIdReply;
        FServer.Log(QStringLiteral("%1 of operation %2 confirmed without an id")
                        .arg(record->RootName())
                        .arg(Status.OpNum));
        return;
    }
    record->Changed = false;
}

namespace {

template <class TRecord> bool heldByPhone(const TRecord &Record)
{
    if constexpr (std::is_same_v<decltype(Record.ID), QString>)
        return !Record.ID.isEmpty();
    else
        return Record.ID != 0;
}

} // namespace

void TAnSPhoneBook::remove(TAnSContGroup *Record)
{
    RemoveContGroup(Record);
}

void TAnSPhoneBook::remove(TAnSContact *Record)
{
    RemoveContact(Record);
}

void TAnSPhoneBook::remove(TAnSCalendar *Record)
{
    RemoveCalendar(Record);
}

void TAnSPhoneBook::remove(TAnSEvent *Record)
{
    RemoveEvent(Record);
}

template <class TRecord> void TAnSPhoneBook::dropUnsent(TAnSOwned<TRecord> &Records)
{
    for (int i = Records.Count() - 1; i >= 0; --i)
        if (Records.Get(i)->Deleted && !heldByPhone(*Records.Get(i)))
            remove(Records.Get(i));
}

template <class TRecord>
int TAnSPhoneBook::addPage(TAnSOwned<TRecord> &Records, TXMLNode *Container, bool Contacts, int Room)
{
    TAnSOutgoingList &pending = Contacts ? FServer.ContactOps : FServer.EventOps;
    int n = 0;
    // From the last to the first: a record removed on the way leaves the rest of the walk intact.
    for (int i = Records.Count() - 1; i >= 0 && n < Room; --i) {
        TRecord *record = Records.Get(i);
        if (record->ReplyCode != 0)
            continue;
        const bool held = heldByPhone(*record);
        int operation = 0;
        if (record->Deleted && !held) {
            // The phone never had it.
            remove(record);
            continue;
        }
        if (!record->Deleted && !record->Changed)
            continue;
        const qint64 number = ++FServer.OpNum;
        TXMLNode *element = Container->AddElement(record->RootName());
        if (record->Deleted) {
            operation = 2;
            AnSAddNumber(element, "opNum", number);
            AnSAddNumber(element, "operation", 2);
            if constexpr (std::is_same_v<decltype(record->ID), QString>)
                AnSAddText(element, "id", record->ID);
            else
                AnSAddNumber(element, "id", record->ID);
            if constexpr (std::is_same_v<TRecord, TAnSContact>)
                AnSAddNumber(element, "contactId", record->ContactId);
        } else {
            operation = held ? 1 : 0;
            record->WriteElements(element, operation, number);
        }
        auto op = std::make_unique<TOp>();
        op->Store = this;
        op->Op = operation;
        if constexpr (std::is_same_v<TRecord, TAnSContGroup>)
            op->Group = record;
        else if constexpr (std::is_same_v<TRecord, TAnSContact>)
            op->Contact = record;
        else if constexpr (std::is_same_v<TRecord, TAnSCalendar>)
            op->Calendar = record;
        else
            op->Event = record;
        pending.Pending[number] = op.get();
        FOps.push_back(std::move(op));
        ++n;
    }
    return n;
}

bool TAnSPhoneBook::sendPage(bool Contacts, bool First)
{
    TAnSOutgoingList &pending = Contacts ? FServer.ContactOps : FServer.EventOps;
    pending.Pending.clear();
    int &done = Contacts ? FServer.ContactsDone : FServer.EventsDone;
    int &total = Contacts ? FServer.ContactsTotal : FServer.EventsTotal;
    if (First) {
        FOps.clear();
        done = 0;
        // Every refusal of the transfer before is forgotten, also of records a full page of
        // groups or calendars keeps from being looked at now.
        const auto retry = [](TAnSPhoneRecord &Record) { Record.ReplyCode = 0; };
        if (Contacts) {
            FGroups.ForEach(retry);
            FContacts.ForEach(retry);
        } else {
            FCalendars.ForEach(retry);
            FEvents.ForEach(retry);
        }
        // Deletions of what the phone never had need no operation and count for nothing.
        if (Contacts) {
            dropUnsent(FGroups);
            dropUnsent(FContacts);
        } else {
            dropUnsent(FCalendars);
            dropUnsent(FEvents);
        }
        const auto due = [](const TAnSPhoneRecord &Record) { return Record.Changed || Record.Deleted; };
        total = 0;
        if (Contacts)
            FContacts.ForEach([&](const TAnSContact &Record) { total += due(Record) ? 1 : 0; });
        else
            FEvents.ForEach([&](const TAnSEvent &Record) { total += due(Record) ? 1 : 0; });
    }
    TXMLDocument document;
    AnSStartCommand(document, Contacts ? 3 : 7);
    TXMLNode *root = document.GetDocumentElement();
    const QString parents = Contacts ? QStringLiteral("groups") : QStringLiteral("calendars");
    TXMLNode *container = root->AddElement(parents);
    int n = Contacts ? addPage(FGroups, container, true, TAndroidServer::PageSize)
                     : addPage(FCalendars, container, false, TAndroidServer::PageSize);
    if (n == 0) {
        // Groups (calendars) always reach the phone first, so the contacts carry their new ids.
        root->GetChildNodes()->RemoveNamed(parents);
        container = root->AddElement(Contacts ? QStringLiteral("contacts") : QStringLiteral("events"));
        n = Contacts ? addPage(FContacts, container, true, TAndroidServer::PageSize)
                     : addPage(FEvents, container, false, TAndroidServer::PageSize);
        done += n;
        bool stop = false;
        const TAndroidServer::TProgress &progress =
            Contacts ? FServer.OnContactsSendProgress : FServer.OnEventsSendProgress;
        if (progress)
            progress(done, total, stop);
        if (stop)
            return false;
    }
    if (n == 0)
        return false;
    FServer.SendText(document.GetXML());
    return true;
}

void TAnSPhoneBook::send(bool Contacts, bool First)
{
    if (!FServer.IsClientConnected())
        throw Exception(QStringLiteral("No client connected"));
    TAnSOutgoingList &pending = Contacts ? FServer.ContactOps : FServer.EventOps;
    // Inside a wait that runs already the app's answers come after this call: one page only.
    const bool nested = FServer.Waiting;
    for (bool first = First; sendPage(Contacts, first); first = false) {
        FServer.WaitForPageReplies();
        // The next page only once the app has answered every operation of this one.
        if (nested || !pending.Pending.empty() || !FServer.IsClientConnected())
            return;
    }
}

void TAnSPhoneBook::SendContacts(bool First)
{
    send(true, First);
}

void TAnSPhoneBook::SendCalendars(bool First)
{
    send(false, First);
}
