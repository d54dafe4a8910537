#include "items/core/item_types.h"

#include "items/core/item_services.h"

#include "app/core/datetime_format.h"
#include "app/utils/date_parsing.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdlib>
#include <limits>
#include <string>

const int ItemKindModules[ItemTypeCount] = {4, 4, 3, 1, 2, -1, 3, 5, 5, 5, 6, 6, 3, 2, 5, 5, 3, 1};

const char *const ItemTypeURLWords[ItemTypeCount] = {
    "contacts", "contacts",  "notes",     "tasks", "todos", "", "", "mails", "",
    "",         "passwords", "passwords", "",      "",      "", "", "",      ""};

const char *const ItemEditViews[ItemTypeCount] = {
    "ContactEditView",    "GroupEditView",     "NoteEditView",     "TaskEditView",     "ToDoEditView",
    "AttachmentEditView", "NoteTabEditView",   "MessageView",      "MailFolderView",   "MailAccountView",
    "PassEntryEditView",  "PassGroupEditView", "NoteTreeEditView", "ToDoListEditView", "MailIdentityView",
    "MailSMTPServerView", "AnchorEditView",    "CalendarEditView"};

const char *const ItemIDFields[ItemTypeCount] = {
    "idContact",  "idContact",  "idNote",     "idTask",    "idToDo",      "idAttachment",
    "idNoteTab",  "idMessage",  "idFolder",   "idAccount", "idPassEntry", "idPassGroup",
    "idNoteTree", "idToDoList", "idIdentity", "idServer",  "idAnchor",    "idCalendar"};

const char *const ItemParentFields[ItemTypeCount] = {
    "", "idParent", "idParent", "idParent", "idParent", "idParent", "idNote", "",         "",
    "", "",         "idParent", "",         "",         "",         "",       "idParent", ""};

const char *const ItemHistViews[ItemTypeCount] = {"HistContactView",
                                                  "HistGroupView",
                                                  "HistNoteView",
                                                  "HistTaskView",
                                                  "HistToDoView",
                                                  "",
                                                  "HistNoteTabView",
                                                  "",
                                                  "",
                                                  "",
                                                  "HistPassEntryView",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  "",
                                                  ""};

const char *const ItemSubjectFields[ItemTypeCount] = {"Subject", "Subject", "Title", "Title", "Title",   "",
                                                      "Name",    "",        "",      "",      "Subject", "",
                                                      "",        "",        "",      "",      "",        ""};

const char *const ItemInfoViews[ItemTypeCount] = {"ContactEditView",
                                                  "GroupEditView",
                                                  "NoteFullView",
                                                  "TaskFullView",
                                                  "ToDoFullView",
                                                  "AttachmentFullView",
                                                  "NoteTabEditView",
                                                  "MessageView",
                                                  "",
                                                  "",
                                                  "PassEntryEditView",
                                                  "PassGroupEditView",
                                                  "NoteTreeEditView",
                                                  "ToDoListEditView",
                                                  "MailIdentityView",
                                                  "MailSMTPServerView",
                                                  "AnchorFullView",
                                                  "CalendarFullView"};

const char *const ItemFullViews[ItemTypeCount] = {"ContactEditView C", "GroupFullView C",
                                                  "NoteFullView",      "TaskFullView",
                                                  "ToDoFullView",      "",
                                                  "NoteTabFullView",   "MessageView M",
                                                  "MailFolderView",    "",
                                                  "PassEntryFullView", "PassGroupFullView",
                                                  "NoteTreeFullView",  "ToDoListFullView",
                                                  "MailIdentityView",  "MailSMTPServerView",
                                                  "AnchorFullView",    "CalendarFullView"};

const char *const ItemLoadFields[ItemTypeCount] = {
    "C.idContact,Created,LastChanged,Subject,FieldsData,idEditor,ReadAccess,WriteAccess,FieldsData2,Tags,"
    "idAccount,char_length(Picture),AvaColor",
    "C.idContact,Created,LastChanged,Subject,FieldsData,idEditor,ReadAccess,WriteAccess,FieldsData2,Tags,"
    "idAccount,idParent,GroupIndex,Expanded",
    "idNote,idParent,idNoteTree,Created,LastChanged,Title,Expanded,IconIndex,SelectedTab,NoteIndex,idEditor,"
    "ReadAccess,WriteAccess,Tags,Favorite,LastViewed",
    "idTask,idParent,Created,LastChanged,StartTime,EndTime,Title,Location,Text,Priority,Completion,Exclusive,"
    "Repeating,AllDay,Completed,Category,idContact,idField,idEditor,ReadAccess,WriteAccess,Text2,Tags,"
    "TaskIndex,Calendar,GoogleMeeting,FieldsData,FieldsData2,idReminder,ShowTime,SoundType,SoundFile,"
    "MessageType,MessageText,RunProgram",
    "idToDo,idParent,idList,Created,LastChanged,Title,Text,StartTime,EndTime,Location,Priority,Completion,"
    "Completed,Category,Expanded,ToDoIndex,ShowInSch,idEditor,ReadAccess,WriteAccess,Text2,Tags,FieldsData,"
    "FieldsData2,Floating,FollowUpID,idReminder,ShowTime,SoundType,SoundFile,MessageType,MessageText,"
    "RunProgram",
    "",
    "idNoteTab,LastChanged,Name,Text,FormatedText,CarPos,Color,TabIndex,idEditor,ReadAccess,WriteAccess,"
    "Text2,"
    "BackColor,ResizedImages,Margins",
    "idMessage,M.idParent,idFolder,idAccount,M.Created,Subject,M.LastChanged,Sent,Received,M.Status,Unread,"
    "MsgSize,CharSet,char_length(Body),Flagged,M.Tags,PGPFlags,MDNSent,idMessageStr,idThread,M.Category,"
    "(select first 1 1 from AttachmentNameView A where A.idParent=idMessage),Sender,Recipients",
    "idFolder,idParent,LastChanged,Name,FolderIndex,Expanded,SyncType,InToday,NoInferiors,DeleteDays",
    "",
    "idPassEntry,Created,LastChanged,Subject,FieldsData,idEditor,ReadAccess,WriteAccess,FieldsData2,Tags,"
    "IconIndex,LastUsed",
    "idPassGroup,idParent,Created,LastChanged,Subject,IconIndex,Expanded,GroupIndex,idEditor,ReadAccess,"
    "WriteAccess",
    "idNoteTree,LastChanged,Name,Color,SelectedNote,TreeIndex,idEditor,ReadAccess,WriteAccess,idAccount",
    "idToDoList,LastChanged,Name,Color,SelectedToDo,ListIndex,idEditor,ReadAccess,WriteAccess,idAccount",
    "idIdentity,idAccount,LastChanged,UserName,Organization,Email,Reply,Signature,SignatureHTML",
    "idServer,LastChanged,Server,Port,SSL,Login",
    "idAnchor,idParent,Name,ItemNo",
    "idCalendar,idAccount,LastChanged,Name,Color,ReadOnly,CalendarIndex,Selected,idEditor,ReadAccess,"
    "WriteAccess,Reminder,DisableReminders"};

const char *const ItemHistLoadFields[ItemTypeCount] = {
    // In the places of a contact's row: its account and picture colour, which versions do not keep.
    "idContact,LastChanged,LastChanged,Subject,FieldsData,idEditor,ReadAccess,WriteAccess,FieldsData2,Tags,0,"
    "char_length(Picture),0",
    // A group's row ends with its account, parent, position and fold, which versions do not keep.
    "idContact,LastChanged,LastChanged,Subject,FieldsData,idEditor,ReadAccess,WriteAccess,FieldsData2,Tags,0,"
    "0,0,0",
    "idNote,0,0,LastChanged,LastChanged,Title,0,IconIndex,0,0,idEditor,ReadAccess,WriteAccess,Tags,0,"
    "LastChanged",
    // Versions of an event keep no custom-field values: a restored version keeps the event's own.
    "idTask,0,LastChanged,LastChanged,StartTime,EndTime,Title,Location,Text,Priority,Completion,Exclusive,"
    "Repeating,AllDay,Completed,Category,0,0,idEditor,ReadAccess,WriteAccess,Text2,Tags,0,Calendar,null,"
    "(select E.FieldsData from TaskEditView E where E.idTask=HistTaskView.idTask),"
    "(select E.FieldsData2 from TaskEditView E where E.idTask=HistTaskView.idTask)",
    "idToDo,0,0,LastChanged,LastChanged,Title,Text,StartTime,EndTime,Location,Priority,Completion,Completed,"
    "Category,0,0,ShowInSch,idEditor,ReadAccess,WriteAccess,Text2,Tags,FieldsData,FieldsData2,Floating,0",
    "",
    "idNoteTab,LastChanged,Name,Text,FormatedText,0,Color,0,idEditor,ReadAccess,WriteAccess,Text2,BackColor,"
    "null,null",
    "", "", "",
    "idPassEntry,LastChanged,LastChanged,Subject,FieldsData,idEditor,ReadAccess,WriteAccess,FieldsData2,Tags,"
    "IconIndex",
    "", "", "", "", "", "", ""};

namespace {

// A full-period linear congruential generator; the state is one atomic word, so concurrent draws
// each get a state of their own and never the same one.
constexpr quint64 RandomMultiplier = 0x5851F42D4C957F2DULL;
std::atomic<quint64> g_randomState{1};

quint64 nextRandomState()
{
    quint64 current = g_randomState.load(std::memory_order_relaxed);
    quint64 next;
    do {
        next = current * RandomMultiplier + 1;
    } while (!g_randomState.compare_exchange_weak(current, next, std::memory_order_relaxed));
    return next;
}

// The next id of each long-id kind, 0 before the kind's first id since the last seed. Ids of one
// run follow each other: rows stored together then share the leaf pages of their indexes instead of
// each landing on a random one, which a batch commit would write to disk page by page. The start
// of a run is random, so runs of other starts or databases clash no more often than random ids.
std::array<std::atomic<quint64>, ItemTypeCount> g_idRuns{};

constexpr quint64 LongIDMask = (quint64(1) << 56) - 1;

quint64 nextInRun(std::atomic<quint64> &Run)
{
    quint64 current = Run.load(std::memory_order_relaxed);
    quint64 next;
    do {
        const quint64 value = current != 0 ? current & LongIDMask : nextRandomState() >> 8;
        // Bit 56 keeps the stored word nonzero, so that 0 keeps meaning "no run yet".
        next = ((value + 1) & LongIDMask) | (quint64(1) << 56);
        if (Run.compare_exchange_weak(current, next, std::memory_order_relaxed))
            return value;
    } while (true);
}

std::atomic<bool> g_contactDatesDirty{false};
std::atomic<bool> g_taskCountsDirty{false};

} // namespace

void SeedRandom64()
{
    // From the system's entropy, not a clock: two runs that start with the same state repeat
    // each other's ids, and the database refuses the second item of an id already stored.
    SeedRandom64(QRandomGenerator::system()->generate64());
}

void SeedRandom64(quint64 state)
{
    g_randomState.store(state, std::memory_order_relaxed);
    // A new seed starts new runs of ids, drawn from it.
    for (std::atomic<quint64> &run : g_idRuns)
        run.store(0, std::memory_order_relaxed);
}

quint64 Random64State()
{
    return g_randomState.load(std::memory_order_relaxed);
}

double NextRandomFraction()
{
    // The top 53 bits convert to a double exactly; the whole 64-bit state would round up to 1.0
    // near 2^64, and RandomBelow(2^63-1) would then overflow.
    return double(nextRandomState() >> 11) * 0x1p-53;
}

qint64 RandomBelow(quint64 N)
{
    return qint64(NextRandomFraction() * double(N));
}

qint32 RandomPositiveInt()
{
    return qint32(RandomBelow(quint64(1) << 31));
}

qint64 RandomPositiveInt64()
{
    return RandomBelow((quint64(1) << 63) - 1);
}

bool IsShortIDItemType(TItemType ItemType)
{
    return ShortIDItemTypes.contains(ItemType);
}

qint64 NewItemID(TItemType ItemType)
{
    // The random part comes from the top of the state: a generator of this kind is weakest in its low
    // bits, and a fraction scaled to 63 bits has its lowest ten bits zero, which would leave the
    // 24-bit ids of the short kinds with only 14 random bits.
    if (IsShortIDItemType(ItemType))
        return qint64((quint64(ItemType) << 24) | (nextRandomState() >> 40));
    return qint64((quint64(ItemType) << 56) | nextInRun(g_idRuns[size_t(ItemType)]));
}

TItemType ItemTypeOfID(qint64 ID)
{
    const quint64 id = quint64(ID);
    quint64 candidate;
    if (id > 0xFFFFFFFFULL) {
        candidate = id >> 56;
    } else {
        candidate = (id >> 24) & 0xFF;
        if (candidate >= ItemTypeCount || !IsShortIDItemType(TItemType(candidate)))
            candidate = id >> 56;
    }
    return candidate < ItemTypeCount ? TItemType(candidate) : itContact;
}

namespace {

// Each module's place in a navigation order for the modules 0 to 9; modules it does not hold, and
// the last entry (any other module), come after all others.
std::array<int, 11> itModulePlaces(const QString &Order)
{
    QList<int> sequence;
    for (int i = 0; i < 8; ++i) {
        const QChar c = i < Order.size() ? Order.at(i) : QChar();
        sequence << (c.isDigit() ? c.digitValue() : i);
    }
    sequence.removeOne(0); // the Today view holds no kind
    std::array<int, 11> places{};
    for (int module = 0; module < 10; ++module) {
        const qsizetype position = sequence.indexOf(module);
        places[size_t(module)] = int(position < 0 ? sequence.size() : position);
    }
    places[10] = int(sequence.size());
    return places;
}

} // namespace

int ItemKindSortIndex(qint64 ID)
{
    const TItemType kind = ItemTypeOfID(ID);
    const int module = ItemKindModules[kind];
    // Worked out once per order: a sort of a long list asks for every pair it compares.
    thread_local QString order;
    thread_local std::array<int, 11> places = itModulePlaces(order);
    const QString &current = ItemModelSettings().ModulesOrder;
    if (current != order) {
        order = current;
        places = itModulePlaces(order);
    }
    const int position = places[size_t(module >= 0 && module < 10 ? module : 10)];
    return position * 100 + kind;
}

QString ReadQuotedEntry(const QString &Text, qsizetype &Pos)
{
    QString entry;
    const qsizetype n = Text.size();
    ++Pos;
    while (Pos < n) {
        if (Text.at(Pos) == u'"') {
            if (Pos + 1 < n && Text.at(Pos + 1) == u'"') {
                entry += u'"';
                Pos += 2;
                continue;
            }
            ++Pos;
            break;
        }
        entry += Text.at(Pos++);
    }
    return entry;
}

QStringList SplitCommaText(const QString &Text)
{
    QStringList result;
    qsizetype i = 0;
    const qsizetype n = Text.size();
    auto isBlank = [&](qsizetype k) { return Text.at(k) <= QChar(u' '); };
    while (i < n) {
        while (i < n && (isBlank(i) || Text.at(i) == u','))
            ++i;
        if (i >= n)
            break;
        QString entry;
        if (Text.at(i) == u'"') {
            entry = ReadQuotedEntry(Text, i);
        } else {
            const qsizetype start = i;
            while (i < n && !isBlank(i) && Text.at(i) != u',')
                ++i;
            entry = Text.mid(start, i - start);
        }
        if (!entry.isEmpty())
            result << entry;
    }
    return result;
}

QString CommaListDifference(const QString &OldList, const QString &NewList)
{
    if (OldList.isEmpty())
        return NewList;
    if (NewList.isEmpty())
        return QString();
    QSet<QString> old;
    for (const QString &entry : SplitCommaText(OldList))
        old.insert(entry.toLower());
    QStringList added;
    for (const QString &entry : SplitCommaText(NewList))
        if (!old.contains(entry.toLower()))
            added << entry;
    return added.join(u',');
}

QString DayMonthFormat()
{
    QString format = qrvl::GlobalFormatSettings().ShortDateFormat;
    format.remove(QRegularExpression(QStringLiteral("y+")));
    auto isSeparator = [](QChar c) { return !c.isLetter() && c != u'\'' && c != u'"'; };
    if (!format.isEmpty() && isSeparator(format.front()))
        format.remove(0, 1);
    if (!format.isEmpty() && isSeparator(format.back()))
        format.chop(1);
    return format.trimmed();
}

QString ContactDateToText(TDateTime Value)
{
    if (Value == 0)
        return QString();
    const QDate date = qrvl::DateOf(Value);
    qrvl::TFormatSettings settings = qrvl::GlobalFormatSettings();
    if (date.year() == 1900)
        settings.ShortDateFormat = DayMonthFormat();
    return qrvl::FormatDateText(date, settings);
}

TDateTime TextToContactDate(const QString &Text)
{
    const QString text = Text.trimmed();
    // A month name ("1 May" under "d MMM yyyy") is read by the full parser even when short: the
    // number scan below would find no month in it.
    const bool monthName = std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetter(); }) &&
                           std::any_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
    if (text.size() > 5 || monthName) {
        const TDateTime full = qrvl::TextToDateDef(text, 0);
        if (full != 0)
            return full;
    }
    qsizetype pos = 0;
    auto nextNumber = [&]() {
        while (pos < text.size() && !text.at(pos).isDigit())
            ++pos;
        int value = 0;
        bool any = false;
        // Five digits already exceed every day and month; more would only overflow.
        while (pos < text.size() && text.at(pos).isDigit()) {
            if (value < 100000)
                value = value * 10 + text.at(pos).digitValue();
            any = true;
            ++pos;
        }
        if (any)
            ++pos;
        return value;
    };
    const int first = nextNumber();
    const int second = nextNumber();
    const QString format = qrvl::GlobalFormatSettings().ShortDateFormat.toLower();
    const qsizetype d = format.indexOf(u'd');
    const qsizetype m = format.indexOf(u'm');
    const bool dayFirst = d >= 0 && (m < 0 || d < m);
    const int day = dayFirst ? first : second;
    const int month = dayFirst ? second : first;
    if (day == 0 || month == 0)
        return 0;
    return qrvl::EncodeDate(1900, month, day);
}

namespace {

qint64 floorDiv(qint64 Value, qint64 Divisor)
{
    const qint64 q = Value / Divisor;
    return Value % Divisor < 0 ? q - 1 : q;
}

} // namespace

// Every local-time conversion makes the C library check the zone file again (TZ unset), and every
// value set on an item stamps its change time, so bulk imports spent half their mapping time there.
// Zone transitions fall on whole seconds, so an offset kept for the rest of its UTC second is exact;
// a changed zone file shows from the next second on. A zone set through TZ shows at once: the offset
// is kept with the TZ it was computed under (reading it is cheap beside a zone file check).
TDateTime LocalDateTimeOfUTC(qint64 MSecsSinceEpoch)
{
    thread_local qint64 cachedSecond = std::numeric_limits<qint64>::min();
    thread_local qint64 cachedOffset = 0; // milliseconds
    thread_local std::string cachedZone;
    thread_local bool cachedZoneSet = false;
    const char *zone = std::getenv("TZ");
    const bool sameZone = zone ? cachedZoneSet && cachedZone == zone : !cachedZoneSet;
    const qint64 second = floorDiv(MSecsSinceEpoch, 1000);
    if (second != cachedSecond || !sameZone) {
        cachedZoneSet = zone != nullptr;
        cachedZone = zone ? zone : "";
        cachedOffset =
            qint64(QDateTime::fromMSecsSinceEpoch(second * 1000, Qt::LocalTime).offsetFromUtc()) * 1000;
        cachedSecond = second;
    }
    const qint64 local = MSecsSinceEpoch + cachedOffset;
    const qint64 days = floorDiv(local, qrvl::MSecsPerDay);
    return qrvl::UnixEpochDateTime + double(days) +
           double(local - days * qrvl::MSecsPerDay) / double(qrvl::MSecsPerDay);
}

TDateTime NowDateTime()
{
    return LocalDateTimeOfUTC(QDateTime::currentMSecsSinceEpoch());
}

namespace {
std::atomic<quint64> g_itemDBEventSerial{0};
} // namespace

quint64 ItemDBEventSerial()
{
    return g_itemDBEventSerial.load(std::memory_order_relaxed);
}

void HandleItemDBEvent(const QString &EventName)
{
    g_itemDBEventSerial.fetch_add(1, std::memory_order_relaxed);
    if (EventName == QLatin1String("CONTACTDATEFIELD") || EventName == QLatin1String("CONTACT"))
        g_contactDatesDirty = true;
    else if (EventName == QLatin1String("TASK"))
        g_taskCountsDirty = true;
}

bool ContactDatesDirty()
{
    return g_contactDatesDirty;
}

void SetContactDatesDirty(bool Value)
{
    g_contactDatesDirty = Value;
}

bool TaskCountsDirty()
{
    return g_taskCountsDirty;
}

void SetTaskCountsDirty(bool Value)
{
    g_taskCountsDirty = Value;
}

TItemTypes ModuleItemTypes(int Module)
{
    switch (Module) {
    case 1:
        return {itTask};
    case 2:
        return {itToDo};
    case 3:
        return {itNote};
    case 4:
        return {itContact, itContGroup};
    case 5:
        return {itMessage};
    case 6:
        return {itPassEntry};
    default:
        return {itContact, itContGroup, itNote, itTask, itToDo, itMessage, itPassEntry};
    }
}
