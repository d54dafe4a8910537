/*
 * Turns the app's category and event elements into records and sends the desktop's changes to them
 * back, page by page. The store owns the records in two lists, with a map by id beside each that
 * has to be rebuilt whenever ids or the lists change. Received elements are parsed aside and then
 * taken into a list, while flagged records are written by SendQRVLEvents, categories before
 * events. Each operation sent is registered with its record, and the app's answer comes back
 * through settle, which keeps the record, gives it the app's id or removes it. Priorities pass
 * through three scales on the way: the app's, the record's and the program's.
 */
#include "sync/android/android_qrvl_events.h"

#include "app/core/datetime_zone.h"
#include "app/core/exception.h"
#include "sync/android/android_encoding.h"
#include "sync/android/android_server_ext.h"

#include <algorithm>
#include <cmath>
#include <type_traits>

namespace {

// App value (the position) to record value.
constexpr int AppToRecord[6] = {1, 0, -1, -2, 2, 3};

QString flag(bool Value)
{
    return Value ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

// The app's value is a position in the table: 4 gives 2 and 3 gives -2. Anything outside 0 to 5
// becomes 0, so the index never leaves the table.
int AnSPriorityFromApp(qint64 AppValue)
{
    return AppValue >= 0 && AppValue <= 5 ? AppToRecord[AppValue] : 0;
}

// Searches the same table backwards, so the two directions cannot drift apart: -2 is found at
// position 3.
int AnSPriorityToApp(int RecordValue)
{
    for (int app = 0; app < 6; ++app)
        if (AppToRecord[app] == RecordValue)
            return app;
    // A value the table lacks is sent as 1, the position that holds 0.
    return 1;
}

// The two scales share numbers with different meanings, so values must not be copied across
// directly: program 2 is record 1, program 3 is record 2 and program -3 is record 3. Program
// values without a case, such as 1, all fall to 0 and cannot be told apart afterwards.
int AnSPriorityFromProgram(int ProgramValue)
{
    switch (ProgramValue) {
    case -3:
        return 3;
    case -2:
        return -2;
    case -1:
        return -1;
    case 2:
        return 1;
    case 3:
        return 2;
    default:
        return 0;
    }
}

// Undoes AnSPriorityFromProgram for the values that have a case there; a new case has to be added
// to both.
int AnSPriorityToProgram(int RecordValue)
{
    switch (RecordValue) {
    case 1:
        return 2;
    case 2:
        return 3;
    case 3:
        return -3;
    case -2:
        return -2;
    case -1:
        return -1;
    default:
        return 0;
    }
}

// Keeps what the record scale cannot hold. Program 1 went out as 0; when 0 comes back the result
// is still 1, whereas a plain conversion would reset it to 0. If the app sends 2 instead, the
// value really changed and becomes 3.
int AnSProgramPriorityFromPhone(int RecordValue, int CurrentProgramValue)
{
    if (AnSPriorityFromProgram(CurrentProgramValue) == RecordValue)
        return CurrentProgramValue;
    return AnSPriorityToProgram(RecordValue);
}

// Categories

TAnSQRVLCategory::TAnSQRVLCategory(TAndroidServerExt *AServer, TAnSQRVLEventStore *AStore)
    : TAnSQRVLBaseItem(AServer), Store(AStore)
{
}

// With an id the record stays in the list, flagged, until the app's answer reaches settle. With id
// 0 there is nothing to tell the app, so it is removed at once; the object is then destroyed and
// the caller must not use it again. With NoSend it is only flagged.
void TAnSQRVLCategory::Delete(bool NoSend)
{
    flagDelete();
    if (NoSend || !Store)
        return;
    if (ID != 0) {
        Store->RequestSend();
        return;
    }
    // The value -1 makes writeFields leave out categoryId, so no event goes up with a reference to
    // the removed category.
    for (int i = 0; i < Store->QRVLEventCount(); ++i)
        if (Store->GetQRVLEvents(i)->CategoryID == ID)
            Store->GetQRVLEvents(i)->CategoryID = -1;
    // This destroys the object itself, so it has to stay the last statement.
    Store->RemoveCategory(this);
}

// A send is requested only when flagChange returns true, and not at all with NoSend.
void TAnSQRVLCategory::Change(bool NoSend)
{
    if (flagChange() && !NoSend && Store)
        Store->RequestSend();
}

void TAnSQRVLCategory::writeFields(TXMLNode *Root)
{
    AnSAddNumber(Root, "index", Index);
    AnSAddText(Root, "text", CleanXmlText(Title));
    AnSAddText(Root, "color", ColorToText(Color));
}

void TAnSQRVLCategory::resetFields()
{
    // An id still negative after parsing is how ReadCategory recognises an element without one.
    ID = -1;
    Index = 0;
    Title.clear();
    Changed = false;
    Deleted = false;
    Color = 0;
    LastChanged = 0;
}

void TAnSQRVLCategory::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    if (Start || readIdAndIndex(Name, Content))
        return;
    if (Name == QLatin1String("text"))
        Title = FromUtf8(Content);
    else if (Name == QLatin1String("lastModified"))
        LastChanged = phoneTime(Content, true);
    else if (Name == QLatin1String("color"))
        Color = TextToColor(FromUtf8(Content));
}

// Events

TAnSQRVLEvent::TAnSQRVLEvent(TAndroidServerExt *AServer, TAnSQRVLEventStore *AStore)
    : TAnSQRVLItem(AServer), Store(AStore)
{
}

// Works like the category's Delete: without an id the record is destroyed inside RemoveEvent, and
// no member may be touched after that.
void TAnSQRVLEvent::Delete(bool NoSend)
{
    flagDelete();
    if (NoSend || !Store)
        return;
    if (ID != 0)
        Store->RequestSend();
    else
        Store->RemoveEvent(this);
}

void TAnSQRVLEvent::Change(bool NoSend)
{
    if (flagChange() && !NoSend && Store)
        Store->RequestSend();
}

// Writes the event in the form readField and finishRead take back. Fields at their neutral value,
// such as blank notes or a missing parent, are left out instead of being sent empty.
void TAnSQRVLEvent::writeFields(TXMLNode *Root)
{
    AnSAddNumber(Root, "index", Index);
    AnSAddNumber(Root, "repeating", Repeating);
    if (idParent > 0)
        AnSAddNumber(Root, "idParent", idParent);
    AnSAddText(Root, "subject", CleanXmlText(Title));
    if (!Notes.trimmed().isEmpty())
        AnSAddText(Root, "notes", CleanXmlText(Notes));
    // All-day dates are days, not moments: no zone, and the app wants the last day itself.
    AnSAddText(Root, "starts", AnSDateTimeText(AllDay ? Starts : qrvl::LocalTimeToUTC(Starts)));
    // Ends of an all-day event is the midnight after its last day. An event on 10 May alone is
    // held as 10 to 11 May and travels as 10 to 10 May; finishRead adds the day again.
    AnSAddText(Root, "ends", AnSDateTimeText(AllDay ? Ends - 1 : qrvl::LocalTimeToUTC(Ends)));
    if (AllDay)
        AnSAddText(Root, "allDay", flag(true));
    AnSAddNumber(Root, "priority", AnSPriorityToApp(Priority));
    AnSAddNumber(Root, "completion", Completion);
    if (Exclusive)
        AnSAddText(Root, "exclusive", flag(true));
    // -1 stands for no known category and is left out, while 0 is written and tells the app that
    // the event has none.
    if (CategoryID != -1)
        AnSAddNumber(Root, "categoryId", CategoryID);
    if (!Location.trimmed().isEmpty())
        AnSAddText(Root, "location", CleanXmlText(Location));
    // Reminders are moments even for all-day events, so they are always converted to UTC.
    for (const auto &reminder : Reminders)
        AnSAddText(Root, "reminderTime", AnSDateTimeText(qrvl::LocalTimeToUTC(reminder->Time)));
    if (RecType != NoRule) {
        // A rule without a start date begins on the event's own day: Starts 45000.75 gives 45000.
        // The date is stored in the record too, not just written.
        if (RecStartDate == 0)
            RecStartDate = std::floor(Starts);
        TXMLNode *rule = Root->AddElement(QStringLiteral("recurrence"));
        AnSAddNumber(rule, "recType", RecType);
        AnSAddText(rule, "recStartDate", AnSDateText(RecStartDate));
        AnSAddNumber(rule, "recNumber", RecNumber);
        AnSAddNumber(rule, "recDay", RecDay);
        AnSAddNumber(rule, "recWeekNumber", RecWeekNumber);
        AnSAddNumber(rule, "recWeekMask", RecWeekMask);
        AnSAddNumber(rule, "recWeekDay", RecWeekDay);
        AnSAddNumber(rule, "recMonth", RecMonth);
        AnSAddNumber(rule, "recRange", RecRange);
        // Range 0 carries a count and range 1 an end date; with another value, such as the 2 set
        // by resetFields, neither is sent. The element name with its single c is also the one
        // readField looks for, so both places have to keep the same spelling.
        if (RecRange == 0)
            AnSAddNumber(rule, "recOcurrences", RecOccurrences);
        if (RecRange == 1)
            AnSAddText(rule, "recEndDate", AnSDateText(RecEndDate));
    }
    writeItemFields(Root);
}

void TAnSQRVLEvent::resetFields()
{
    CategoryID = -1;
    ID = -1;
    Index = 0;
    idParent = 0;
    Title.clear();
    Location.clear();
    Notes.clear();
    resetItemFields();
    AllDay = false;
    Starts = Ends = RecStartDate = RecEndDate = LastChanged = 0;
    Repeating = 0;
    Priority = 0;
    Completion = 0;
    Exclusive = false;
    RecType = NoRule;
    RecOccurrences = 0;
    // Neither a count nor an end date belongs to this value, so a rule read without recRange has
    // no end condition to write.
    RecRange = 2;
    RecNumber = RecDay = RecWeekMask = RecWeekNumber = RecWeekDay = RecMonth = 0;
    Reminders.clear();
}

// Takes one element at a time, the shared item fields and the id and index first. Unknown names
// are ignored, and each reminderTime adds another reminder. Starts and ends are stored just as
// they arrive, because allDay may come after them and decides how they are to be converted.
void TAnSQRVLEvent::readField(const QString &Name, const QByteArray &Content, bool Start)
{
    if (Start || readItemField(Name, Content))
        return;
    const auto number = [&Content](qint64 Default) { return AnSElementInt(Content, Default); };
    const auto byte = [&number] { return quint8(number(0)); };
    if (readIdAndIndex(Name, Content))
        return;
    if (Name == QLatin1String("idParent"))
        idParent = number(-1);
    else if (Name == QLatin1String("repeating"))
        Repeating = byte();
    else if (Name == QLatin1String("subject"))
        Title = FromUtf8(Content);
    else if (Name == QLatin1String("location"))
        Location = FromUtf8(Content);
    else if (Name == QLatin1String("notes"))
        Notes = CrLfLines(FromUtf8(Content));
    else if (Name == QLatin1String("completion"))
        Completion = byte();
    else if (Name == QLatin1String("exclusive"))
        Exclusive = Content == "1";
    else if (Name == QLatin1String("allDay"))
        AllDay = Content == "1";
    else if (Name == QLatin1String("categoryId"))
        CategoryID = number(-1);
    else if (Name == QLatin1String("priority"))
        Priority = qint8(AnSPriorityFromApp(number(1)));
    else if (Name == QLatin1String("recType"))
        RecType = quint8(number(-1));
    else if (Name == QLatin1String("recRange"))
        RecRange = byte();
    else if (Name == QLatin1String("recOcurrences"))
        RecOccurrences = qint32(number(0));
    else if (Name == QLatin1String("recNumber"))
        RecNumber = byte();
    else if (Name == QLatin1String("recDay"))
        RecDay = byte();
    else if (Name == QLatin1String("recWeekNumber"))
        RecWeekNumber = byte();
    else if (Name == QLatin1String("recWeekMask"))
        RecWeekMask = byte();
    else if (Name == QLatin1String("recWeekDay"))
        RecWeekDay = byte();
    else if (Name == QLatin1String("recMonth"))
        RecMonth = byte();
    else if (Name == QLatin1String("starts"))
        Starts = TextToDateTime(FromUtf8(Content));
    else if (Name == QLatin1String("ends"))
        Ends = TextToDateTime(FromUtf8(Content));
    else if (Name == QLatin1String("reminderTime"))
        Reminders.push_back(
            std::make_unique<TAnSQRVLReminder>(qrvl::UTCToLocalTime(TextToDateTime(FromUtf8(Content)))));
    else if (Name == QLatin1String("lastModified"))
        LastChanged = phoneTime(Content, true);
    else if (Name == QLatin1String("recStartDate"))
        RecStartDate = TextToDateTime(FromUtf8(Content));
    else if (Name == QLatin1String("recEndDate"))
        RecEndDate = TextToDateTime(FromUtf8(Content));
}

// Runs once the fields are in, when AllDay is certain. All-day dates get no zone conversion, which
// could move them to a neighbouring day; their end becomes the midnight after the last day.
void TAnSQRVLEvent::finishRead()
{
    if (AllDay) {
        Ends += 1;
    } else {
        Starts = qrvl::UTCToLocalTime(Starts);
        Ends = qrvl::UTCToLocalTime(Ends);
    }
}

// The store

TAnSQRVLEventStore::TAnSQRVLEventStore(TAndroidServerExt &AServer) : FServer(AServer)
{
}

TAnSQRVLEventStore::~TAnSQRVLEventStore() = default;

// The handlers hold a plain pointer to this store, so it has to outlive their use by the server.
void TAnSQRVLEventStore::Install()
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiQRVLEvents);
    kind.SetReader(QStringLiteral("category"), [this](const QByteArray &Text) { ReadCategory(Text); });
    kind.SetReader(QStringLiteral("qrvlEvent"), [this](const QByteArray &Text) { ReadEvent(Text); });
    kind.ClearReceived = [this] { Clear(); };
    kind.WriteIds = [](TXMLNode *Root, QStringList &Ids) { WriteIds(Root, Ids); };
    kind.SendChanges = [this](bool First) { SendQRVLEvents(First); };
}

TAnSQRVLEvent *TAnSQRVLEventStore::FindQRVLEvent(qint64 ID) const
{
    const auto found = FEventById.find(ID);
    return found == FEventById.end() ? nullptr : found->second;
}

TAnSQRVLCategory *TAnSQRVLEventStore::FindQRVLCategory(qint64 ID) const
{
    const auto found = FCategoryById.find(ID);
    return found == FCategoryById.end() ? nullptr : found->second;
}

TAnSQRVLCategory *TAnSQRVLEventStore::AddCategory()
{
    auto record = std::make_unique<TAnSQRVLCategory>(&FServer, this);
    record->Index = int(FCategories.size());
    TAnSQRVLCategory *added = record.get();
    FCategories.push_back(std::move(record));
    // The map takes the id the record has at this moment. An id assigned later is not found until
    // the map is rebuilt.
    FCategoryById.emplace(added->ID, added);
    return added;
}

TAnSQRVLEvent *TAnSQRVLEventStore::AddEvent()
{
    auto record = std::make_unique<TAnSQRVLEvent>(&FServer, this);
    record->Index = int(FEvents.size());
    TAnSQRVLEvent *added = record.get();
    FEvents.push_back(std::move(record));
    FEventById.emplace(added->ID, added);
    return added;
}

// Erasing destroys the record, and rebuilding the map drops the pointer it held.
void TAnSQRVLEventStore::RemoveCategory(TAnSQRVLCategory *Record)
{
    std::erase_if(FCategories, [Record](const auto &Item) { return Item.get() == Record; });
    reindexCategories();
}

void TAnSQRVLEventStore::RemoveEvent(TAnSQRVLEvent *Record)
{
    std::erase_if(FEvents, [Record](const auto &Item) { return Item.get() == Record; });
    reindexEvents();
}

// The operations go first because they are registered with pointers to the records destroyed next.
void TAnSQRVLEventStore::Clear()
{
    FOps.Clear();
    FEvents.clear();
    FCategories.clear();
    FEventById.clear();
    FCategoryById.clear();
}

void TAnSQRVLEventStore::reindexEvents()
{
    FEventById.clear();
    // emplace does not replace an existing key, so among records with the same id the first in the
    // list is the one found.
    for (const auto &record : FEvents)
        FEventById.emplace(record->ID, record.get());
}

void TAnSQRVLEventStore::reindexCategories()
{
    FCategoryById.clear();
    for (const auto &record : FCategories)
        FCategoryById.emplace(record->ID, record.get());
}

// Unlike ReadEvent this does not look for an earlier record: a category sent twice is appended
// twice, and the lookup by id goes on returning the first.
void TAnSQRVLEventStore::ReadCategory(const QByteArray &ElementText)
{
    auto record = std::make_unique<TAnSQRVLCategory>(&FServer, this);
    try {
        record->SetXML(ElementText);
    } catch (const std::exception &e) {
        FServer.Log(QStringLiteral("Category dropped: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    // Only a negative id counts as missing; 0 is accepted.
    if (record->ID < 0) {
        FServer.Log(QStringLiteral("Category dropped: no id"));
        return;
    }
    record->FromList = FServer.WholeList;
    TAnSQRVLCategory *added = record.get();
    FCategories.push_back(std::move(record));
    FCategoryById.emplace(added->ID, added);
}

// A bad element is logged and dropped, and the rest of the page goes on. A known id replaces its
// record at the same place in the list, a new one is appended.
void TAnSQRVLEventStore::ReadEvent(const QByteArray &ElementText)
{
    // Read aside first: a broken element must not wipe the record it would have updated.
    auto record = std::make_unique<TAnSQRVLEvent>(&FServer, this);
    try {
        record->SetXML(ElementText);
    } catch (const std::exception &e) {
        FServer.Log(QStringLiteral("Event dropped: %1").arg(QString::fromUtf8(e.what())));
        return;
    }
    if (record->ID < 0) {
        FServer.Log(QStringLiteral("Event dropped: no id"));
        return;
    }
    record->FromList = FServer.WholeList;
    TAnSQRVLEvent *existing = FindQRVLEvent(record->ID);
    if (existing) {
        // An answer by ids renews the record in place; its change state is the desktop's.
        record->Changed = existing->Changed;
        record->Deleted = existing->Deleted;
        // Without this, a record the app has already answered in the current cycle would look
        // untried again.
        record->ReplyCode = existing->ReplyCode;
        for (auto &slot : FEvents)
            if (slot.get() == existing) {
                // The assignment destroys the old record, so pointers to it end here; the map
                // entry has to be set to the new object straight away.
                slot = std::move(record);
                FEventById[slot->ID] = slot.get();
                break;
            }
        return;
    }
    TAnSQRVLEvent *added = record.get();
    FEvents.push_back(std::move(record));
    FEventById.emplace(added->ID, added);
}

void TAnSQRVLEventStore::WriteIds(TXMLNode *Root, QStringList &Ids)
{
    AnSWriteIdRequest(Root, QStringLiteral("categories"), QStringLiteral("qrvlEvents"),
                      QStringLiteral("qrvlEvent"), Ids);
}

// Handles the app's answer to one operation. AnSSettleRecord decides whether the record is
// finished with: if not, it stays and may take a new id; if so, it leaves the store.
void TAnSQRVLEventStore::settle(TAnSQRVLBaseItem *Record, bool Category, const TAnSStatus &Status)
{
    // Worked out before the record is settled, so that it describes the record as it was sent: a
    // successful first upload, not a change or a deletion.
    const bool added = Status.Code == 0 && !Record->OnPhone && !Record->Deleted;
    if (!AnSSettleRecord(*Record, Status)) {
        if (added && Status.HasId)
            takeAppsId(*Record, Category, Status);
        return;
    }
    // The operations must let go of the record before it is destroyed below.
    FOps.Forget(Record);
    if (Category) {
        // Events of a removed category fall back to -1, and writeFields then leaves their
        // categoryId out.
        const qint64 id = Record->ID;
        for (const auto &event : FEvents)
            if (event->CategoryID == id)
                event->CategoryID = -1;
        RemoveCategory(static_cast<TAnSQRVLCategory *>(Record));
    } else {
        RemoveEvent(static_cast<TAnSQRVLEvent *>(Record));
    }
}

void TAnSQRVLEventStore::takeAppsId(TAnSQRVLBaseItem &Record, bool Category, const TAnSStatus &Status)
{
    // The app keeps an added record under the id it answers with: whatever refers to the record
    // from now on uses that one.
    bool ok = false;
    const qint64 id = Status.Id.trimmed().toLongLong(&ok);
    // An unreadable, non-positive or unchanged id leaves everything as it is.
    if (!ok || id <= 0 || id == Record.ID)
        return;
    const qint64 before = Record.ID;
    Record.ID = id;
    // A series head sent as 12 and answered with 340 becomes 340, and so does the idParent of its
    // occurrences and its own. A category's new id is carried into CategoryID in the same way.
    // Missing one would send a later page with an id the app does not know.
    for (const auto &event : FEvents) {
        if (Category && event->CategoryID == before)
            event->CategoryID = id;
        if (!Category && event->idParent == before)
            event->idParent = id;
    }
    if (Category)
        reindexCategories();
    else
        reindexEvents();
}

// Writes the pending changes of one list into the container, up to Room of them, and returns how
// many went in. Both kinds of record share it; the series handling is compiled for events only.
template <class TRecord>
int TAnSQRVLEventStore::addPage(std::vector<std::unique_ptr<TRecord>> &Records, TXMLNode *Container,
                                const QString &Element, int Room)
{
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiQRVLEvents);
    constexpr bool category = std::is_same_v<TRecord, TAnSQRVLCategory>;
    // Looking up the head relies on an up-to-date id map. A head is its own parent, so it is
    // excluded here and judged by its own rule.
    const auto before = [this](TRecord &Record) {
        if constexpr (!category) {
            if (Record.Deleted)
                return;
            // An occurrence of a series whose head has the rule goes up as a series member.
            const TAnSQRVLEvent *head = Record.idParent > 0 && Record.idParent != Record.ID
                                            ? FindQRVLEvent(Record.idParent)
                                            : nullptr;
            if (Record.RecType != TAnSQRVLEvent::NoRule || (head && head->RecType != TAnSQRVLEvent::NoRule))
                Record.Repeating = 1;
        }
    };
    // Ties the operation's number to the record, so the answer with that number ends in settle for
    // exactly this record.
    const auto added = [this, &kind](TRecord &Record, qint64 Number) {
        FOps.Add(kind.Ops, Number, &Record, [this](TAnSQRVLBaseItem *Settled, const TAnSStatus &Status) {
            settle(Settled, category, Status);
        });
    };
    return AnSAddChanges(FServer.OpNum, Records, Container, Element, Room, before, added);
}

// Each call sends one page of one kind. With 3 changed categories and 5 changed events the first
// page holds the 3 categories, and the events wait for a later call. That way takeAppsId can
// correct their category ids before they are written.
void TAnSQRVLEventStore::SendQRVLEvents(bool First)
{
    if (!FServer.IsClientConnected())
        throw Exception(QStringLiteral("No client connected"));
    TAnSFullKind &kind = FServer.Kind(TAndroidServerExt::kiQRVLEvents);
    kind.Ops.Pending.clear();
    // Only the first page of a cycle resets reply codes and counters; doing so on later pages
    // would offer refused records again and restart the progress.
    if (First) {
        FOps.Clear();
        // A new cycle tries every record again, the events too when the categories fill the
        // first page.
        for (const auto &category : FCategories)
            category->ReplyCode = 0;
        for (const auto &event : FEvents)
            event->ReplyCode = 0;
        QRVLEventsDone = 0;
        // Deleted events count as work too; categories are not part of the progress.
        QRVLEventsTotal = int(std::count_if(FEvents.begin(), FEvents.end(), [](const auto &Event) {
            return Event->Deleted || Event->Changed;
        }));
    }
    TXMLDocument document;
    AnSStartCommand(document, kind.ReplyType);
    TXMLNode *root = document.GetDocumentElement();
    TXMLNode *categories = root->AddElement(QStringLiteral("categories"));
    int n = addPage(FCategories, categories, QStringLiteral("category"), TAndroidServer::PageSize);
    // addPage is handed the list itself and may change it, so the map is rebuilt before the next
    // lookup.
    reindexCategories();
    // No category was left to send, so the empty element is taken out and the page is used for
    // events.
    if (n == 0) {
        root->GetChildNodes()->RemoveNamed(QStringLiteral("categories"));
        TXMLNode *events = root->AddElement(QStringLiteral("qrvlEvents"));
        n = addPage(FEvents, events, QStringLiteral("qrvlEvent"), TAndroidServer::PageSize);
        reindexEvents();
        QRVLEventsDone += n;
        // Stopping returns before the page is handed over, so nothing of it reaches the app.
        if (AnSPageStopped(OnQRVLEventsSendProgress, QRVLEventsDone, QRVLEventsTotal, kind.Ops))
            return;
    }
    // Also reached with n at 0, when neither kind has anything left.
    AnSSendPage(FServer, document, n);
}

void TAnSQRVLEventStore::RequestSend()
{
    FServer.Kind(TAndroidServerExt::kiQRVLEvents).RequestSend();
}
