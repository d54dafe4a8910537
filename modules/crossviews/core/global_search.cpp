/*
 * Finds the items of the modules that meet a query, walking their lists in time slices. RunSearch
 * plans the sources on its first call and then loads them batch by batch; visit passes the items
 * through MatchItem and records hits with addHit, which TakeNewHits hands out. MatchItem takes one
 * of two paths: page 1 tests condition rows by numeric field id through gsMatchCondition, the
 * other pages test a parsed search text through a cached matcher. Mail can also be searched on the
 * server with keys from BuildServerSearchKeys; those answers enter through ServerSearchResult, and
 * the shared m_listed set keeps a message from being listed twice. ReplaceInItem stands apart from
 * the walk and changes a single item.
 */
#include "modules/crossviews/core/global_search.h"

#include "app/core/language.h"
#include "app/utils/search_query.h"
#include "db/database.h"
#include "items/core/categories.h"
#include "items/core/item.h"
#include "items/core/item_list.h"
#include "items/core/item_visibility.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/field_items.h"
#include "items/modules/note_pages.h"
#include "items/modules/notes.h"
#include "items/modules/pass_entries.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Both numbers are text ids for LangTextPart, whose second argument picks one part of the text by
// index.
constexpr int gsTxtAccess = 239;
constexpr int gsTxtPriority = 865;

// The field ids of the condition table by what they test.
bool gsIn(int Field, std::initializer_list<int> Ids)
{
    return std::find(Ids.begin(), Ids.end(), Field) != Ids.end();
}

// SearchFieldKind and gsMatchCondition both ask this before their switch, so an id added here
// takes effect in both and needs no case label there.
bool gsAttachmentField(int Field)
{
    return gsIn(Field, {92, 209, 309, 509, 606, 702, 1006});
}

// Tested ahead of the item kind in gsMatchCondition: a row with one of these ids is matched
// against the tags of whatever item comes along.
bool gsTagsField(int Field)
{
    return gsIn(Field, {95, 218, 320, 510, 713, 895, 1010});
}

// Holds for text rows and is/is-not rows only. Size, completion and date rows give 1 and 3 other
// meanings (1 is "smaller" for a size), so their tests read Row.Operator themselves.
bool gsNegative(const GlobalSearchRow &Row)
{
    return Row.Operator == 1 || Row.Operator == 3;
}

QString gsFold(const QString &Text, bool MatchCase)
{
    return MatchCase ? Text : Text.toLower();
}

QString gsAccessText(const TQRVLItem &Item)
{
    // Part 0 is taken when all 64 access bits are set or the status is public, part 1 in the other
    // cases.
    return LangTextPart(gsTxtAccess, Item.ReadAccess() == quint64(-1) || Item.Status() == isPublic ? 0 : 1);
}

QString gsPriorityText(int Priority)
{
    // The parts run from the highest priority down: priority 3 picks part 0, priority 1 picks part
    // 2. gsMatchPriority counts a row's entries in the same way.
    return LangTextPart(gsTxtPriority, 3 - Priority);
}

QString gsDateText(TDateTime Value)
{
    // Zero stands for "no date" and gives an empty text, so that an unset date cannot be found by
    // its digits.
    return Value == 0 ? QString() : ItemDateTimeText(Value);
}

// Several texts of one item against one row: a negative operator needs every text to hold, any
// other one text.
bool gsCombine(const GlobalSearchQuery &Query, const GlobalSearchRow &Row, const QStringList &Texts)
{
    // The loop stops at the first text that settles the answer: for a negative row a text that
    // fails, for a positive row a text that is met.
    const bool negative = gsNegative(Row);
    for (const QString &text : Texts) {
        const bool met = MatchRowText(Query, Row, text);
        if (negative && !met)
            return false;
        if (!negative && met)
            return true;
    }
    // Reached when no text settled it. An empty list therefore meets a negative row and fails a
    // positive one: an item without attachments passes "does not contain".
    return negative;
}

QStringList gsAttachmentNames(TQRVLItem &Item)
{
    QStringList names;
    // Blank names are dropped, so a list made of commas and spaces counts as no attachments in the
    // presence test.
    for (const QString &name : Item.AttachmentNames().split(u',', Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            names << name.trimmed();
    return names;
}

bool gsMatchAttachments(const GlobalSearchQuery &Query, const GlobalSearchRow &Row, TQRVLItem &Item,
                        bool Presence)
{
    const QStringList names = gsAttachmentNames(Item);
    // With Presence, operators 0 and 1 ask whether there are attachments at all. Two names and
    // operator 0 give false == false, so met; no names and operator 1 give true == true, also met.
    if (Presence && (Row.Operator == 0 || Row.Operator == 1))
        return names.isEmpty() == (Row.Operator == 1);
    if (Presence) {
        // The name operators 2 and 3 read as contains and does not contain.
        GlobalSearchRow text = Row;
        text.Operator = Row.Operator;
        return gsCombine(Query, text, names);
    }
    // Called this way from gsTextOf, where the operator belongs to a text row and 0 or 1 must not
    // be read as a question of presence.
    return gsCombine(Query, Row, names);
}

void gsEnsurePages(TNote &Note)
{
    // An empty tab list is taken as "not loaded yet". During the walk readNotePages has usually
    // filled it for a whole page of notes, and this is then only a check.
    if (Note.Tabs().Count() == 0)
        Note.LoadTabs(false);
}

QStringList gsPageTexts(TNote &Note)
{
    gsEnsurePages(Note);
    QStringList texts;
    for (int i = 0; i < Note.Tabs().Count(); ++i)
        texts << Note.Tabs().Items(i)->Text();
    return texts;
}

QStringList gsPageNames(TNote &Note)
{
    gsEnsurePages(Note);
    QStringList names;
    for (int i = 0; i < Note.Tabs().Count(); ++i)
        names << Note.Tabs().Items(i)->Name();
    return names;
}

// The values of an entry's fields as the search reads them: masked ones stay out, and the
// password is masked here whatever the user's list shows.
QStringList gsPassValues(TPassEntry &Entry)
{
    // The index i serves both the field list and Entry.GetField, so only the enabled fields at the
    // front of the list are read.
    TPassEntryFieldList &fields = Entry.Fields();
    QStringList values;
    for (int i = 0; i < fields.EnabledCount(); ++i)
        if (!fields.Get(i)->Masked() && fields.Get(i)->idField() != PassPasswordFieldID)
            values << Entry.GetField(i);
    return values;
}

// Brings a message's priority to the scale gsMatchPriority expects: 0 becomes 1, 1 becomes 2,
// while 2 and 3 stay. Values 1 and 2 thus fall on the same entry.
int gsMessagePriority(TMessage &Message)
{
    const int p = Message.Priority();
    return p < 2 ? p + 1 : p;
}

QString gsMailPriorityText(int Priority)
{
    // Gives the same part as gsPriorityText would for the value from gsMessagePriority: priority 0
    // picks part 2 and priority 3 part 0. Change the two together, or the shown text and the
    // condition disagree.
    return LangTextPart(gsTxtPriority, Priority < 2 ? 3 - Priority - 1 : 3 - Priority);
}

// A note yields one text per page and a password entry one per readable field, the others a single
// text. Kinds not named here yield an empty list, which condition 1007 takes as "has no body".
QStringList gsBodyTexts(TQRVLItem &Item)
{
    if (auto *contact = dynamic_cast<TContact *>(&Item))
        return {contact->FullText()};
    if (auto *note = dynamic_cast<TNote *>(&Item))
        return gsPageTexts(*note);
    if (auto *event = dynamic_cast<TTask *>(&Item))
        return {event->Text()};
    if (auto *todo = dynamic_cast<TToDo *>(&Item))
        return {todo->Text()};
    if (auto *message = dynamic_cast<TMessage *>(&Item))
        return {message->BodyText()};
    if (auto *entry = dynamic_cast<TPassEntry *>(&Item))
        return gsPassValues(*entry);
    return {};
}

// Both sides are cut to whole days, so a time of 45000.75 equals a row date of 45000. An unset
// value (0) never counts as before or after a date, but it does meet "is not".
bool gsMatchDate(const GlobalSearchRow &Row, TDateTime Value)
{
    const qint64 d = qint64(std::floor(Row.Date));
    const qint64 t = qint64(std::floor(Value));
    switch (Row.Operator) {
    case 0:
        return t == d;
    case 1:
        return t != d;
    case 2:
        return t != 0 && t < d;
    case 3:
        return t != 0 && t > d;
    default:
        return false;
    }
}

bool gsMatchPriority(const GlobalSearchRow &Row, int Priority)
{
    // Entry 0 of the row stands for priority 3 and entry 2 for priority 1.
    const bool met = Priority == 3 - Row.Value;
    return Row.Operator == 1 ? !met : met;
}

bool gsMatchCompletion(const GlobalSearchRow &Row, int Completion)
{
    // Entry 0 maps to -1 and the further entries to steps of 25: entry 1 is 0, entry 2 is 25,
    // entry 5 is 100.
    const int d = Row.Value <= 0 ? -1 : (Row.Value - 1) * 25;
    // The cast to a signed byte makes a completion of 255 read as -1, the value that entry 0 looks
    // for. Such an item also counts as below every percentage in operators 1 and 3.
    const qint8 c = qint8(Completion);
    switch (Row.Operator) {
    case 0:
        return c == d;
    case 1:
        return c <= d;
    case 2:
        return c >= d;
    case 3:
        return c < d;
    case 4:
        return c > d;
    default:
        return false;
    }
}

bool gsIsOrNot(const GlobalSearchRow &Row, bool Met)
{
    // Only operator 1 turns the result round; any other value leaves it as it is.
    return Row.Operator == 1 ? !Met : Met;
}

bool gsMatchAccess(const GlobalSearchRow &Row, const TQRVLItem &Item)
{
    const bool isPublicItem = Item.Status() == isPublic;
    // Returned before gsIsOrNot, because the "is not" operator would otherwise turn an unknown
    // entry into a match.
    if (Row.Value != 0 && Row.Value != 1)
        return false;
    return gsIsOrNot(Row, Row.Value == 0 ? isPublicItem : !isPublicItem);
}

bool gsMatchYesNo(const GlobalSearchRow &Row, bool Value)
{
    // Entry 0 asks for yes and any other entry for no. The row's operator is not looked at.
    return Row.Value == 0 ? Value : !Value;
}

bool gsMatchCategory(const GlobalSearchRow &Row, TCategory &Category)
{
    return gsIsOrNot(Row, Category.idCategory() == Row.Value);
}

// Entries 0 and 1 compare the message's status, entries 2 and 3 are the two sides of the unread
// flag. gsAddRowKeys uses the same numbering for the server, so both must change together.
bool gsMatchMailStatus(const GlobalSearchRow &Row, TMessage &Message)
{
    bool met = false;
    switch (Row.Value) {
    case 0:
        met = Message.Status() == msReply;
        break;
    case 1:
        met = Message.Status() == msForward;
        break;
    case 2:
        met = !Message.Unread();
        break;
    case 3:
        met = Message.Unread();
        break;
    default:
        break;
    }
    return gsIsOrNot(Row, met);
}

// For example 2560 bytes (2.5 KB) count as 2, 3584 bytes (3.5 KB) as 4, and 100 bytes as 1 instead
// of 0.
bool gsMatchMailSize(const GlobalSearchRow &Row, TMessage &Message)
{
    // Kilobytes rounded with halves to the even number, at least 1.
    const qint64 s = std::max<qint64>(1, qint64(std::nearbyint(double(Message.Size()) / 1024.0)));
    switch (Row.Operator) {
    case 0:
        return s == Row.Value;
    case 1:
        return s < Row.Value;
    case 2:
        return s > Row.Value;
    default:
        return false;
    }
}

QStringList gsEventAllFields(TTask &Event)
{
    // An all-day event is shown with the day before its stored end and without a time: an end of
    // 45002 gives the text of day 45001, of which section keeps the part before the first blank.
    const QString end = Event.AllDay() ? ItemDateTimeText(std::floor(Event.EndTime()) - 1).section(u' ', 0, 0)
                                       : gsDateText(Event.EndTime());
    return {Event.Subject(),
            Event.Location(),
            gsDateText(Event.StartTime()),
            end,
            gsAccessText(Event),
            gsPriorityText(Event.Priority()),
            Event.Category().Name(),
            Event.Text(),
            Event.Tags()};
}

QStringList gsToDoAllFields(TToDo &ToDo)
{
    return {ToDo.Subject(),
            ToDo.Location(),
            gsDateText(ToDo.StartTime()),
            gsDateText(ToDo.DueDate()),
            gsAccessText(ToDo),
            gsPriorityText(ToDo.Priority()),
            ToDo.Category().Name(),
            ToDo.Text(),
            ToDo.AssignedNames(),
            ToDo.Tags(),
            ToDo.Path()};
}

QStringList gsNoteAllFields(TNote &Note)
{
    QStringList texts{Note.Subject()};
    // Page texts and page names go in as separate entries, so a row with "is" compares with one
    // page or one name and not with the note as a whole.
    texts << gsPageTexts(Note) << gsAccessText(Note) << gsPageNames(Note) << Note.Tags() << Note.Path();
    return texts;
}

// The size goes in as the plain number of bytes, while the size condition works in kilobytes. The
// body and the address lines are best preloaded by readMailBodies before this is asked for many
// messages.
QStringList gsMailAllFields(TMessage &Message)
{
    return {Message.Tags(),
            Message.Subject(),
            Message.BodyText(),
            Message.FromFull(),
            Message.RecipientFull(),
            Message.CC(),
            Message.BCC(),
            gsMailPriorityText(Message.Priority()),
            QString::number(Message.Size()),
            gsDateText(Message.Received()),
            Message.Category().Name()};
}

// Gives null when the item is of another kind. The conditions lean on this: "event && ..." makes a
// row about events fail for everything else.
template <class T> T *gsAs(TQRVLItem &Item)
{
    return dynamic_cast<T *>(&Item);
}

// A row whose field belongs to one kind tests the text of that kind; other kinds do not meet it.
bool gsTextOf(const GlobalSearchQuery &Query, const GlobalSearchRow &Row, const QStringList &Texts,
              bool WithAttachments, TQRVLItem &Item)
{
    // The result differs from the row's sign only when a text has settled the matter: a positive
    // row found one, which returns true, or a negative row met a text that breaks it, which
    // returns false.
    if (gsCombine(Query, Row, Texts) != gsNegative(Row))
        return !gsNegative(Row);
    if (!WithAttachments)
        return gsNegative(Row);
    // Nothing is settled yet, so the attachment names decide. An item without any ends as false
    // for a positive row and true for a negative one, the same as if attachments had not been
    // asked for.
    return gsMatchAttachments(Query, Row, Item, false);
}

// With a row date in 2024, a stored 14 May 1900 is compared as 14 May 2024, so a yearless birthday
// can be found by a date of the current year. A zero date is left alone and handled as unset by
// gsMatchDate.
bool gsMatchContactDate(const GlobalSearchRow &Row, const QString &Value)
{
    TDateTime date = TextToContactDate(Value);
    const QDate day = qrvl::DateOf(date);
    // A date kept without its year (1900) falls on the row's year.
    if (date != 0 && day.year() == 1900)
        date = qrvl::DateToDateTime(QDate(qrvl::DateOf(Row.Date).year(), day.month(), day.day()));
    return gsMatchDate(Row, date);
}

bool gsMatchCustomField(const GlobalSearchQuery &Query, const GlobalSearchRow &Row, TQRVLItem &Item)
{
    // Custom fields carry their own id plus 10000 in the row: 10012 is field 12.
    const int f = Row.Field - 10000;
    // Contact objects of another item type, such as groups, do not enter this block and end at the
    // final false.
    if (auto *contact = gsAs<TContact>(Item); contact && Item.ItemType() == itContact) {
        const TContactField *definition = contact->Fields().FindField(f);
        // A field unknown to the contact's list fails the row even for "is not", which an empty
        // value would meet.
        if (!definition)
            return false;
        const QString value = contact->GetFieldByID(f);
        switch (definition->FieldType()) {
        case ftDate:
            return gsMatchContactDate(Row, value);
        case ftComboBox:
        case ftYesNo: {
            // These two kinds are compared as a whole value, so the row's whole-word option plays
            // no part and a partial text is not enough.
            const bool equal = gsFold(Row.Text, Query.MatchCase) == gsFold(value, Query.MatchCase);
            return Row.Operator == 1 ? !equal : equal;
        }
        case ftCheckBox:
            // Any non-empty value counts as ticked.
            return gsMatchYesNo(Row, !value.isEmpty());
        case ftCheckList:
            return false;
        default:
            return MatchRowText(Query, Row, value);
        }
    }
    if (auto *todo = gsAs<TToDo>(Item))
        return MatchRowText(Query, Row, todo->GetFieldByID(f));
    // FindField is asked first so that an entry without this field does not pass a negative row
    // through an empty value.
    if (auto *entry = gsAs<TPassEntry>(Item); entry && entry->Fields().FindField(f))
        return MatchRowText(Query, Row, entry->GetFieldByID(f));
    return false;
}

bool gsMatchCondition(const GlobalSearchQuery &Query, const GlobalSearchRow &Row, TQRVLItem &Item)
{
    const int field = Row.Field;
    // The three tests ahead of the switch come first because they do not depend on the item's kind
    // in the way the case labels do; custom ids have no labels at all.
    if (field > 10000)
        return gsMatchCustomField(Query, Row, Item);
    if (gsAttachmentField(field))
        return gsMatchAttachments(Query, Row, Item, true);
    if (gsTagsField(field))
        return MatchRowText(Query, Row, Item.Tags());
    auto *contact = gsAs<TContact>(Item);
    auto *event = gsAs<TTask>(Item);
    auto *todo = gsAs<TToDo>(Item);
    auto *note = gsAs<TNote>(Item);
    auto *message = gsAs<TMessage>(Item);
    auto *entry = gsAs<TPassEntry>(Item);
    auto *task = gsAs<TBaseTask>(Item);
    switch (field) {
    case 1:
    case 80:
        // Field 1 accepts every contact object, field 80 only groups.
        if (!contact || (field == 80 && Item.ItemType() != itContGroup))
            return false;
        return gsTextOf(Query, Row, {contact->FullText(), contact->Tags(), gsAccessText(*contact)}, true,
                        Item);
    case 2:
    case 3:
        return contact && Item.ItemType() == itContact && MatchRowText(Query, Row, contact->FullText());
    case 90:
        return contact && MatchRowText(Query, Row, contact->GroupNames());
    case 98:
        return contact && gsMatchYesNo(Row, contact->HasPicture());
    case 200:
        return event && gsTextOf(Query, Row, gsEventAllFields(*event), true, Item);
    case 300:
        return todo && gsTextOf(Query, Row, gsToDoAllFields(*todo), true, Item);
    case 500:
        return note && gsTextOf(Query, Row, gsNoteAllFields(*note), true, Item);
    case 600:
        if (!entry)
            return false;
        // The plus binds before the shift, so the access text is appended to the joined list of
        // tags and field values. The password and masked fields stay out, since gsPassValues skips
        // them.
        return gsTextOf(Query, Row, QStringList{entry->Tags()} + gsPassValues(*entry) << gsAccessText(*entry),
                        true, Item);
    case 700:
        return message && gsTextOf(Query, Row, gsMailAllFields(*message), true, Item);
    case 202:
        return event && gsMatchPriority(Row, event->Priority());
    case 302:
        return todo && gsMatchPriority(Row, todo->Priority());
    case 701:
        return message && gsMatchPriority(Row, gsMessagePriority(*message));
    case 203:
        return event && gsMatchCategory(Row, event->Category());
    case 303:
        return todo && gsMatchCategory(Row, todo->Category());
    case 714:
        return message && gsMatchCategory(Row, message->Category());
    case 204:
        return event && gsMatchDate(Row, event->StartTime());
    case 205:
        return event && gsMatchDate(Row, event->EndTime());
    case 304:
        return todo && gsMatchDate(Row, todo->StartTime());
    case 305:
        return todo && gsMatchDate(Row, todo->DueDate());
    case 707:
        return message && gsMatchDate(Row, message->Received());
    case 1003:
        return gsMatchDate(Row, Item.Created());
    case 1008:
        return gsMatchDate(Row, Item.LastChanged());
    case 206:
    case 306:
    case 706:
    case 1002:
    case 506:
        // Four of the five ids belong to one kind and fail for the others; 1002 has no such guard
        // and tests the subject of any item.
        if ((field == 206 && !event) || (field == 306 && !todo) || (field == 706 && !message) ||
            (field == 506 && !note))
            return false;
        return MatchRowText(Query, Row, Item.Subject());
    case 207:
        return event && gsMatchCompletion(Row, event->Completion());
    case 307:
        return todo && gsMatchCompletion(Row, todo->Completion());
    case 210:
        return event && gsMatchAccess(Row, Item);
    case 310:
        return todo && gsMatchAccess(Row, Item);
    case 211:
    case 311:
        return ((field == 211 && event) || (field == 311 && todo)) &&
               MatchRowText(Query, Row, task->Location());
    case 216:
    case 316:
        // A reminder time of 0 means that no reminder is set.
        return ((field == 216 && event) || (field == 316 && todo)) &&
               gsMatchYesNo(Row, task->Reminder().Time() != 0);
    case 217:
        return event && gsMatchYesNo(Row, event->Repeating() == 1);
    case 317:
        return todo && gsMatchYesNo(Row, todo->IsRepeating());
    case 281:
        return event && gsMatchYesNo(Row, event->AllDay());
    case 282:
        return event && gsMatchYesNo(Row, event->Exclusive());
    case 299:
    case 399:
        return ((field == 299 && event) || (field == 399 && todo)) && MatchRowText(Query, Row, task->Text());
    case 318:
        return todo && MatchRowText(Query, Row, todo->AssignedNames());
    case 398:
    case 598:
        return MatchRowText(Query, Row, Item.Path());
    case 599:
        // Pages are tested one by one: "contains" needs one page that holds the text, "does not
        // contain" needs all pages to be without it.
        return note && gsCombine(Query, Row, gsPageTexts(*note));
    // The ids in the row lie 200 below the entry's own field ids: 601 reads field 801 and 699
    // reads field 899.
    case 601:
    case 602:
    case 603:
    case 605:
    case 699:
        // The one test that reads the password: the user named the field himself.
        return entry && MatchRowText(Query, Row, entry->GetFieldByID(field + 200));
    case 890:
        return entry && MatchRowText(Query, Row, entry->GroupNames());
    case 703:
        return message && gsMatchMailStatus(Row, *message);
    case 704:
        return message && MatchRowText(Query, Row, message->FromFull());
    case 705:
        return message && MatchRowText(Query, Row, message->RecipientFull());
    case 709:
        return message && gsMatchMailSize(Row, *message);
    case 711:
    case 790:
        // The walk already limited the accounts and folders.
        return message != nullptr;
    case 750:
        return message && MatchRowText(Query, Row, message->CC());
    case 751:
        return message && MatchRowText(Query, Row, message->BCC());
    case 798:
        return message && gsCombine(Query, Row, {message->RecipientFull(), message->CC(), message->BCC()});
    case 799:
        return message && MatchRowText(Query, Row, message->BodyText());
    case 1007: {
        if (todo && MatchRowText(Query, Row, todo->Text()))
            return true;
        const QStringList texts = gsBodyTexts(Item);
        // The check for an empty list is needed because gsCombine meets a negative row when it has
        // no texts; without it, items that have no body would pass "does not contain".
        return !texts.isEmpty() && gsCombine(Query, Row, texts);
    }
    default:
        return false;
    }
}

// The upper-cased term of the query language back in the case the user typed it.
QString gsTypedTerm(const QString &Typed, const QString &Term)
{
    // For the typed text "Foo bar" the term "FOO" comes back as "Foo". A term that does not occur
    // in the typed text stays as it was parsed.
    const qsizetype at = Typed.indexOf(Term, 0, Qt::CaseInsensitive);
    return at < 0 ? Term : Typed.mid(at, Term.size());
}

bool gsFoundIn(const GlobalSearchQuery &Query, const QStringList &Texts)
{
    // The whole query is tested against one text at a time, so two words joined in the query are
    // not met by one text holding the first and another holding the second.
    return std::any_of(Texts.cbegin(), Texts.cend(),
                       [&](const QString &Text) { return MatchSearchTerms(Query, Text); });
}

bool gsMatchSubject(const GlobalSearchQuery &Query, TQRVLItem &Item)
{
    // The address fields and the subject of a message are joined into one text, so the words of a
    // query may be spread over sender, recipients and subject. Other kinds offer only their
    // subject.
    if (auto *message = gsAs<TMessage>(Item))
        return MatchSearchTerms(Query, QStringList{message->FromFull(), message->RecipientFull(),
                                                   message->Subject(), message->CC(), message->BCC()}
                                           .join(u'|'));
    return MatchSearchTerms(Query, Item.Subject());
}

bool gsMatchTags(const GlobalSearchQuery &Query, TQRVLItem &Item)
{
    // The blank after a comma is removed before splitting, and each tag is then tested on its own.
    QString tags = Item.Tags();
    tags.replace(QStringLiteral(", "), QStringLiteral(","));
    return gsFoundIn(Query, tags.split(u',', Qt::SkipEmptyParts));
}

bool gsMatchBody(const GlobalSearchQuery &Query, TQRVLItem &Item)
{
    if (auto *note = gsAs<TNote>(Item)) {
        // The pages must be there before the loop, or an unloaded note would count as one without
        // text. The first matching page wins and becomes the selected one, a change to the note
        // made by a mere test.
        gsEnsurePages(*note);
        for (int i = 0; i < note->Tabs().Count(); ++i)
            if (MatchSearchTerms(Query, note->Tabs().Items(i)->Text())) {
                // Opening the note then shows the page that holds the text.
                note->SetSelectedTab(note->Tabs().Items(i)->idItem());
                return true;
            }
        return false;
    }
    return gsFoundIn(Query, gsBodyTexts(Item));
}

bool gsInTimeRange(const GlobalSearchQuery &Query, const TQRVLItem &Item)
{
    if (!Query.TimeFilter)
        return true;
    const TDateTime d = Query.TimeField == 0 ? Item.Created() : Item.LastChanged();
    // The day of To is included: with To at 45000 a time of 45000.9 is cut to 45000 and passes.
    // From is compared with the uncut time.
    return !(Query.From > d || std::floor(d) > Query.To);
}

// Keys of one row; Negate adds NOT before a key of a negative operator.
void gsAddRowKeys(const GlobalSearchRow &Row, TIdIMAP4SearchRecArray &Keys)
{
    const auto key = [&](TIMAPSearchKey Key, const QString &Text = QString(), qint64 Size = 0) {
        TIdIMAP4SearchRec rec;
        rec.SearchKey = Key;
        rec.Text = Text;
        rec.Size = Size;
        Keys.append(rec);
    };
    const bool negative = gsNegative(Row);
    // The text comes from the row as typed, without folding, and NOT has to come directly before
    // its key because it applies to the one key that follows.
    const auto textKey = [&](TIMAPSearchKey Key) {
        if (negative)
            key(skNot);
        key(Key, Row.Text);
    };
    // Alternatives of a positive operator need OR between them; a negative one needs them all.
    const auto alternatives = [&](std::initializer_list<TIMAPSearchKey> List) {
        // Fields To, Cc and Bcc with text x give OR TO x OR CC x BCC x. The negative form is NOT
        // TO x NOT CC x NOT BCC x, where keys standing side by side are joined by AND.
        const int n = int(List.size());
        int i = 0;
        for (TIMAPSearchKey k : List) {
            if (!negative && i < n - 1)
                key(skOr);
            textKey(k);
            ++i;
        }
    };
    // A field without a label here adds no key, and BuildServerSearchKeys then leaves the row out
    // of the request.
    switch (Row.Field) {
    case 700:
        alternatives({skSubject, skBody, skFrom, skTo, skCc, skBcc});
        break;
    case 798:
        alternatives({skTo, skCc, skBcc});
        break;
    case 704:
        textKey(skFrom);
        break;
    case 705:
        textKey(skTo);
        break;
    case 706:
    case 1002:
        textKey(skSubject);
        break;
    case 750:
        textKey(skCc);
        break;
    case 751:
        textKey(skBcc);
        break;
    case 799:
    case 1007:
        textKey(skBody);
        break;
    case 701:
        if (negative)
            key(skNot);
        // The five entries stand for the header's values 1 (highest) to 5 (lowest).
        key(skHeader, QStringLiteral("X-Priority: ") + QString::number(Row.Value + 1));
        break;
    case 703: {
        // Answered and seen have opposite keys of their own; recent has none and takes NOT in
        // front.
        const bool is = Row.Operator == 0;
        switch (Row.Value) {
        case 0:
            key(is ? skAnswered : skUnanswered);
            break;
        case 1:
            if (!is)
                key(skNot);
            key(skRecent);
            break;
        case 2:
            key(is ? skSeen : skUnseen);
            break;
        case 3:
            key(is ? skUnseen : skSeen);
            break;
        default:
            break;
        }
        break;
    }
    // "Smaller" and "larger" need one key. Equality is framed by two: 3 KB becomes smaller than
    // 3584 and larger than 2560 bytes, near the rounding that gsMatchMailSize does. The lower
    // bound is held at 0.
    case 709:
        if (Row.Operator == 1)
            key(skSmaller, QString(), qint64(Row.Value) * 1024);
        else if (Row.Operator == 2)
            key(skLarger, QString(), qint64(Row.Value) * 1024);
        else {
            key(skSmaller, QString(), qint64(Row.Value) * 1024 + 512);
            key(skLarger, QString(), std::max<qint64>(0, qint64(Row.Value) * 1024 - 512));
        }
        break;
    default:
        break;
    }
}

// The index just after the search key that starts at Start: NOT takes one key, OR two.
int gsKeyEnd(const TIdIMAP4SearchRecArray &Keys, int Start)
{
    // Ends the recursion when an operator stands last without its operand, so the result never
    // runs past the array.
    if (Start >= Keys.size())
        return Start;
    if (Keys.at(Start).SearchKey == skNot)
        return gsKeyEnd(Keys, Start + 1);
    // The inner call finds the end of the first operand and the outer one that of the second. For
    // OR a NOT b the first ends at 2 and the second, starting at NOT, at 4.
    if (Keys.at(Start).SearchKey == skOr)
        return gsKeyEnd(Keys, gsKeyEnd(Keys, Start + 1));
    return Start + 1;
}

// A row's keys as one search key, so that an OR in front of it takes the row whole. A conjunction
// of keys a, b, c is written NOT OR OR NOT a NOT b NOT c, which the server reads as one key.
TIdIMAP4SearchRecArray gsAsOneKey(const TIdIMAP4SearchRecArray &Keys)
{
    // The flat list is cut into complete keys first, since an OR or NOT must stay together with
    // its operands when the parts are put back.
    std::vector<TIdIMAP4SearchRecArray> parts;
    for (int at = 0; at < Keys.size();) {
        const int end = gsKeyEnd(Keys, at);
        parts.emplace_back(Keys.mid(at, end - at));
        at = end;
    }
    // A single key, or none, can follow an OR as it stands and needs no wrapping.
    if (parts.size() <= 1)
        return Keys;
    TIdIMAP4SearchRecArray out;
    TIdIMAP4SearchRec notKey;
    notKey.SearchKey = skNot;
    TIdIMAP4SearchRec orKey;
    orKey.SearchKey = skOr;
    out.append(notKey);
    // One OR fewer than there are parts, all in front. The size pair for 3 KB becomes NOT OR NOT
    // SMALLER 3584 NOT LARGER 2560, which is true exactly when both parts are.
    for (size_t i = 0; i + 1 < parts.size(); ++i)
        out.append(orKey);
    for (const TIdIMAP4SearchRecArray &part : parts) {
        out.append(notKey);
        out.append(part);
    }
    return out;
}

} // namespace

// Tells which kind of value a field compares and has to agree with gsMatchCondition: the yes/no
// ids, for instance, are those that end in gsMatchYesNo there. Ids not listed count as text, among
// them custom fields above 10000 and the folder field 790.
TSearchFieldKind SearchFieldKind(int Field)
{
    if (gsAttachmentField(Field))
        return TSearchFieldKind::Attachments;
    switch (Field) {
    case 98:
    case 216:
    case 217:
    case 281:
    case 282:
    case 316:
    case 317:
        return TSearchFieldKind::YesNo;
    case 202:
    case 302:
    case 701:
        return TSearchFieldKind::Priority;
    case 203:
    case 303:
    case 714:
        return TSearchFieldKind::Category;
    case 204:
    case 205:
    case 304:
    case 305:
    case 707:
    case 1003:
    case 1008:
        return TSearchFieldKind::Date;
    case 207:
    case 307:
        return TSearchFieldKind::Completion;
    case 210:
    case 310:
        return TSearchFieldKind::Access;
    case 703:
        return TSearchFieldKind::MailState;
    case 709:
        return TSearchFieldKind::Size;
    case 711:
        return TSearchFieldKind::Account;
    default:
        return TSearchFieldKind::Text;
    }
}

bool IsWordDelimiter(const QString &S, int Position)
{
    // Positions count from 1. The places before the first and after the last character count as
    // delimiters, so a word at either edge of the text is whole.
    if (Position < 1 || Position > S.size())
        return true;
    static const QString delimiters =
        QStringLiteral("\t\n\r .;,:(){}\"/\\<>!?[]\u2018\u2019\u201C\u201D-+*=\u00A0\u201E"
                       "\u00AB\u00BB\u2014");
    return delimiters.contains(S.at(Position - 1));
}

// Offset and result count from 1, and 0 means not found, which is also the answer for an empty
// Sub. Only S is folded here: without MatchCase the caller must pass Sub in lower case already.
int FindSearchText(const QString &Sub, const QString &S, int Offset, bool MatchCase, bool WholeWord)
{
    if (Sub.isEmpty())
        return 0;
    const QString text = MatchCase ? S : S.toLower();
    qsizetype at = text.indexOf(Sub, std::max(0, Offset - 1));
    // The zero-based index at is also the one-based position of the character before the match.
    // For "cat" in "concat cat" the hit at index 3 follows an "n" and is passed over; the one at 7
    // stands between a blank and the end, and 8 is returned.
    while (WholeWord && at >= 0 &&
           (!IsWordDelimiter(text, int(at)) || !IsWordDelimiter(text, int(at + Sub.size()) + 1)))
        at = text.indexOf(Sub, at + 1);
    return at < 0 ? 0 : int(at) + 1;
}

bool MatchRowText(const GlobalSearchQuery &Query, const GlobalSearchRow &Row, const QString &Text)
{
    const QString v = gsFold(Row.Text, Query.MatchCase);
    const QString t = gsFold(Text, Query.MatchCase);
    // Both texts are folded by now, so the search is told to match case and does not fold a second
    // time.
    const auto found = [&] { return FindSearchText(v, t, 1, true, Query.WholeWord) > 0; };
    // Rows with two operators use 0 and 1 for "contains" and "does not contain"; with four, these
    // are 2 and 3, and 0 and 1 compare the whole text. An empty row text is contained in
    // everything, so "does not contain" then fails.
    if (Row.OperatorCount == 2) {
        if (Row.Operator == 0)
            return v.isEmpty() || found();
        if (Row.Operator == 1)
            return !v.isEmpty() && !found();
        return false;
    }
    switch (Row.Operator) {
    case 0:
        return v == t;
    case 1:
        return v != t;
    case 2:
        return v.isEmpty() || found();
    case 3:
        return !v.isEmpty() && !found();
    default:
        return false;
    }
}

namespace {

// Lower case of a Latin-1 character: within Latin-1 and one for one, as QString::toLower does it.
char16_t gsLatin1Lower(char16_t C)
{
    // Capitals lie 0x20 below their small letters in both ranges. 0xD7, the multiplication sign,
    // sits among the accented capitals but has no lower case.
    if ((C >= u'A' && C <= u'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7))
        return char16_t(C + 0x20);
    return C;
}

// One term of the General page's text, folded once for the whole walk.
struct TPreparedTerm
{
    QString Folded;
    // Tells whether Shift holds real distances; for other terms the table is not used.
    bool Latin1 = false;
    // Horspool shifts over the folded Latin-1 alphabet.
    std::array<qsizetype, 256> Shift{};
};

TPreparedTerm gsPrepareTerm(const QString &Folded)
{
    TPreparedTerm term;
    term.Folded = Folded;
    term.Latin1 = QtPrivate::isLatin1(QStringView(Folded));
    const qsizetype m = Folded.size();
    // A character not in the term lets the search jump by the full length. For "cat" the shifts
    // are 2 for c and 1 for a; the last letter is left out of the loop, so t keeps 3 and no shift
    // of a non-empty term is 0.
    term.Shift.fill(m);
    if (term.Latin1)
        for (qsizetype i = 0; i + 1 < m; ++i)
            term.Shift[Folded.at(i).unicode()] = m - 1 - i;
    return term;
}

// Where the folded term lies in the Latin-1 text as QString::toLower would fold it, from From on;
// -1 when absent. The fold keeps every position, so the text itself is never copied.
qsizetype gsFindLatin1Folded(const TPreparedTerm &Term, QStringView Text, qsizetype From)
{
    // Term must be non-empty and Latin-1 and the text Latin-1 as well: the last character of both
    // is read at once, and the text's character is the index into the 256 shifts.
    const qsizetype m = Term.Folded.size();
    const char16_t *term = reinterpret_cast<const char16_t *>(Term.Folded.constData());
    const char16_t *text = Text.utf16();
    const qsizetype n = Text.size();
    for (qsizetype at = From; at + m <= n;) {
        const char16_t last = gsLatin1Lower(text[at + m - 1]);
        if (last == term[m - 1]) {
            qsizetype j = m - 2;
            while (j >= 0 && gsLatin1Lower(text[at + j]) == term[j])
                --j;
            if (j < 0)
                return at;
        }
        // The jump depends only on the text's character under the term's end. For "cat" in
        // "concat" the n at index 2 shifts by 3, and the match at 3 is found next.
        at += Term.Shift[last];
    }
    return -1;
}

// The General page's search text parsed once, with each term folded once: the walk tests it against
// several texts of every item, and parsing and folding per text were most of a search's time.
class TTermMatcher
{
public:
    explicit TTermMatcher(const GlobalSearchQuery &Query)
        : m_text(Query.SearchText), m_matchCase(Query.MatchCase), m_wholeWord(Query.WholeWord),
          m_query(Query.SearchText)
    {
    }
    bool Serves(const GlobalSearchQuery &Query) const
    {
        // Names everything the parsed query and the cached terms depend on. An option that comes
        // to influence folding or matching must be compared here too, or a matcher made for other
        // settings is reused.
        return Query.MatchCase == m_matchCase && Query.WholeWord == m_wholeWord && Query.SearchText == m_text;
    }
    bool Matches(const QString &Text) const
    {
        // With case matching the text is searched as it is, against terms that gsTypedTerm has put
        // back into the typed case.
        if (m_matchCase)
            return m_query.Matches([&](const QString &Term) {
                return FindSearchText(term(Term).Folded, Text, 1, true, m_wholeWord) > 0;
            });
        // A Latin-1 text folds one for one, so its folded form is read in place; any other is
        // folded as before.
        if (QtPrivate::isLatin1(QStringView(Text)))
            return m_query.Matches([&](const QString &Term) { return foundLatin1(term(Term), Text); });
        // Folded once here and shared by all terms of the query.
        const QString folded = Text.toLower();
        return m_query.Matches([&](const QString &Term) {
            return FindSearchText(term(Term).Folded, folded, 1, true, m_wholeWord) > 0;
        });
    }

private:
    const TPreparedTerm &term(const QString &Term) const
    {
        // Terms are prepared on first use and kept under the form the parser gives them. The
        // returned reference may not outlive the next insert into the hash; the callers use it up
        // before they ask for another term.
        auto it = m_terms.constFind(Term);
        if (it == m_terms.cend())
            it =
                m_terms.insert(Term, gsPrepareTerm(m_matchCase ? gsTypedTerm(m_text, Term) : Term.toLower()));
        return *it;
    }
    bool foundLatin1(const TPreparedTerm &Term, const QString &Text) const
    {
        // An empty term is never found, in line with the 0 of FindSearchText, and it must not
        // reach gsFindLatin1Folded, which reads the term's last character.
        if (Term.Folded.isEmpty())
            return false;
        // A folded Latin-1 text holds no other character.
        if (!Term.Latin1)
            return false;
        // With whole words a hit inside a longer word does not end the search; it goes on one
        // character further until a free-standing one turns up.
        const qsizetype m = Term.Folded.size();
        // The delimiters are no letters: the text's own characters answer as the folded ones would.
        for (qsizetype at = gsFindLatin1Folded(Term, Text, 0); at >= 0;
             at = gsFindLatin1Folded(Term, Text, at + 1))
            if (!m_wholeWord || (IsWordDelimiter(Text, int(at)) && IsWordDelimiter(Text, int(at + m) + 1)))
                return true;
        return false;
    }

    QString m_text;
    bool m_matchCase;
    bool m_wholeWord;
    qrvl::TSearchQuery m_query;
    // Mutable because Matches is const but fills it on demand. gsTermMatcher keeps one matcher per
    // thread, so no lock is taken.
    mutable QHash<QString, TPreparedTerm> m_terms;
};

const TTermMatcher &gsTermMatcher(const GlobalSearchQuery &Query)
{
    // The walk asks with one query for every text; a new query makes a new matcher.
    thread_local std::unique_ptr<TTermMatcher> matcher;
    // The returned reference is good until the same thread asks with a query of other text or
    // options, which replaces the matcher.
    if (!matcher || !matcher->Serves(Query))
        matcher = std::make_unique<TTermMatcher>(Query);
    return *matcher;
}

} // namespace

bool MatchSearchTerms(const GlobalSearchQuery &Query, const QString &Text)
{
    return gsTermMatcher(Query).Matches(Text);
}

QString SearchBodyText(TQRVLItem &Item)
{
    // Takes the same texts as the search does, so for a password entry the password and masked
    // fields are missing here too.
    return gsBodyTexts(Item).join(QLatin1String("\r\n"));
}

bool MatchItem(const GlobalSearchQuery &Query, TQRVLItem &Item)
{
    // The time range applies to all pages and comes first, as it is cheaper than any test of
    // texts.
    if (!gsInTimeRange(Query, Item))
        return false;
    if (Query.Page == 1) {
        for (const GlobalSearchRow &row : Query.Rows) {
            const bool met = gsMatchCondition(Query, row, Item);
            if (Query.MatchAll && !met)
                return false;
            if (!Query.MatchAll && met)
                return true;
        }
        // After the loop, match-all means that every row was met, and match-any that none was. A
        // query without rows accepts the item in both modes.
        return Query.MatchAll || Query.Rows.empty();
    }
    // A blank text on the General page accepts every item that lies in the time range.
    if (Query.SearchText.trimmed().isEmpty())
        // The Replace page replaces nothing without a text.
        return Query.Page != 2;
    // The body is tested last because it may load a note's pages and select one of them; a hit in
    // the subject or tags leaves the selected page as it was.
    switch (Query.SearchIn) {
    case 0:
        return gsMatchSubject(Query, Item) || gsMatchTags(Query, Item) || gsMatchBody(Query, Item);
    case 1:
        return gsMatchSubject(Query, Item);
    case 2:
        return gsMatchBody(Query, Item);
    case 3:
    case 4:
        // Scopes 3 and 4 are treated alike: the names are joined into one text, so the words of a
        // query may come from different attachments.
        return MatchSearchTerms(Query, gsAttachmentNames(Item).join(u','));
    default:
        return false;
    }
}

TIdIMAP4SearchRecArray BuildServerSearchKeys(const GlobalSearchQuery &Query)
{
    TIdIMAP4SearchRecArray keys;
    const auto key = [&](TIMAPSearchKey Key, const QString &Text = QString()) {
        TIdIMAP4SearchRec rec;
        rec.SearchKey = Key;
        rec.Text = Text;
        keys.append(rec);
    };
    // On the other pages SearchText goes into the keys as one piece; it is not split into terms as
    // in the local search. Scope 0 gives OR SUBJECT x BODY x.
    if (Query.Page != 1) {
        switch (Query.SearchIn) {
        case 1:
            key(skSubject, Query.SearchText);
            break;
        case 2:
            key(skBody, Query.SearchText);
            break;
        case 0:
            key(skOr);
            key(skSubject, Query.SearchText);
            key(skBody, Query.SearchText);
            break;
        default:
            key(skAll);
            break;
        }
        return keys;
    }
    std::vector<TIdIMAP4SearchRecArray> rows;
    for (const GlobalSearchRow &row : Query.Rows) {
        TIdIMAP4SearchRecArray own;
        gsAddRowKeys(row, own);
        // Keys side by side mean AND, so under match-all a row's keys can be added loose. Under
        // match-any each row must be a single key, or an OR in front would take only its first
        // part.
        if (!own.isEmpty())
            rows.push_back(Query.MatchAll ? own : gsAsOneKey(own));
    }
    // An empty result tells planMail that no row can be put to the server, and it then queues no
    // server search for page 1.
    if (rows.empty())
        return keys;
    if (Query.MatchAll && Query.Rows.size() > 1)
        key(skAll);
    // Match any: "OR a OR b c" for rows a, b, c.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (!Query.MatchAll && i + 1 < rows.size())
            key(skOr);
        keys.append(rows[i]);
    }
    return keys;
}

bool ReplaceInItem(const GlobalSearchQuery &Query, TQRVLItem &Item)
{
    const QString search = Query.SearchText;
    if (search.isEmpty())
        return false;
    // Looks for the whole search text literally, not for parsed terms. In "a cat" the hit for
    // "cat" is at 3: "a " and the replacement are written, and the search goes on at 6. It runs
    // over the old text, so a replacement that contains the search text is not replaced again.
    const auto replace = [&](const QString &Text) {
        QString out;
        int from = 1;
        // FindSearchText folds only the text it searches, so the search text is folded here when
        // case does not matter.
        const QString folded = gsFold(search, Query.MatchCase);
        for (;;) {
            const int at = FindSearchText(folded, Text, from, Query.MatchCase, Query.WholeWord);
            if (at == 0)
                break;
            out += Text.mid(from - 1, at - from) + Query.ReplaceText;
            from = at + int(search.size());
        }
        return out + Text.mid(from - 1);
    };
    const bool subject = Query.SearchIn == 0 || Query.SearchIn == 1;
    const bool body = Query.SearchIn == 0 || Query.SearchIn == 2;
    bool changed = false;
    if (subject) {
        const QString now = Item.Subject();
        const QString next = replace(now);
        if (next != now) {
            // The subject has a setter for tasks, notes and password entries. Any other kind ends
            // the call here, before tags or body are touched, so false still means that nothing
            // was changed.
            if (auto *task = gsAs<TBaseTask>(Item))
                task->SetTitle(next);
            else if (auto *note = gsAs<TNote>(Item))
                note->SetTitle(next);
            else if (auto *entry = gsAs<TPassEntry>(Item))
                entry->SetFieldByID(PassTitleFieldID, next);
            else
                return false;
            changed = true;
        }
    }
    // Tags change only in the widest scope; the scopes for subject or body alone leave them.
    if (Query.SearchIn == 0) {
        const QString next = replace(Item.Tags());
        if (next != Item.Tags()) {
            Item.SetTags(next);
            changed = true;
        }
    }
    if (body) {
        if (auto *task = gsAs<TBaseTask>(Item)) {
            // The description's tag text keeps its formatting; only the words change.
            const QString html = task->TextHTML();
            const QString next = replace(html);
            if (next != html) {
                task->SetTextHTML(next);
                changed = true;
            }
        } else if (auto *note = gsAs<TNote>(Item)) {
            // Loads missing pages first; otherwise the loop would find none and report the note as
            // unchanged.
            gsEnsurePages(*note);
            for (int i = 0; i < note->Tabs().Count(); ++i) {
                TNoteTab *page = note->Tabs().Items(i);
                const QString next = replace(page->Text());
                // Set only when the text really differs, so that the returned flag tells the
                // caller whether there is a change to keep.
                if (next != page->Text()) {
                    page->SetText(next);
                    changed = true;
                }
            }
        }
    }
    return changed;
}

TGlobalSearchRun::TGlobalSearchRun(TDB &DB, GlobalSearchQuery Query, TGlobalSearchServer Server)
    : m_db(DB), m_query(std::move(Query)), m_server(std::move(Server))
{
}

TGlobalSearchRun::~TGlobalSearchRun()
{
    *m_alive = false;
}

bool TGlobalSearchRun::moduleWanted(int Module) const
{
    // Module 0 stands for all modules.
    return m_query.Module == 0 || m_query.Module == Module;
}

void TGlobalSearchRun::addList(TQRVLItemList &List, bool Deleted, bool Series)
{
    // The source keeps this pointer until its turn in RunSearch, so the list must live as long as
    // the run; planSources hands ownership to m_lists for that reason. Nothing is loaded yet.
    TQRVLItemList *list = &List;
    if (Deleted)
        m_deletedLists.push_back(list);
    m_sources.push_back([list, Deleted, Series] {
        // Private items are never listed: the box that would offer them stays hidden.
        list->SetLoadPrivate(false);
        list->LoadAll();
        Batch batch;
        batch.Deleted = Deleted;
        batch.Series = Series;
        // Null for any list that is not one of notes. RunSearch uses it to decide whether pages
        // are to be read ahead.
        batch.Notes = dynamic_cast<TNoteList *>(list);
        for (int i = 0; i < list->Count(); ++i)
            batch.Items.push_back(list->Get(i));
        // A head is its own parent. visit gives an occurrence a parent only if the head has been
        // listed already, hence this order; the stable partition keeps the rest in list order.
        if (Series)
            // Series heads first, so their occurrences find the head's row.
            std::stable_partition(batch.Items.begin(), batch.Items.end(),
                                  [](TQRVLItem *Item) { return Item->idParent() == Item->idItem(); });
        return batch;
    });
}

void TGlobalSearchRun::planSources()
{
    m_planned = true;
    // The Replace page never walks deleted items, whatever the query says.
    const bool deleted = m_query.InclDeleted && m_query.Page != 2;
    const auto own = [&](std::unique_ptr<TQRVLItemList> List) -> TQRVLItemList & {
        m_lists.push_back(std::move(List));
        return *m_lists.back();
    };
    // A locked module adds no source at all, so its lists are neither made nor loaded.
    const auto wanted = [&](int Module, TItemType Kind) {
        return moduleWanted(Module) && !ItemModuleLocked(Kind);
    };
    if (wanted(1, itTask)) {
        // Only the list of live events is treated as a series list; deleted events are listed
        // without a parent.
        addList(own(std::make_unique<TTaskList>(&m_db, false)), false, true);
        if (deleted)
            addList(own(std::make_unique<TTaskList>(&m_db, true)), true);
    }
    if (wanted(2, itToDo)) {
        addList(own(std::make_unique<TToDoList>(&m_db, false)), false);
        if (deleted)
            addList(own(std::make_unique<TToDoList>(&m_db, true)), true);
    }
    if (wanted(3, itNote)) {
        addList(own(std::make_unique<TNoteList>(&m_db, false)), false);
        if (deleted)
            addList(own(std::make_unique<TNoteList>(&m_db, true)), true);
    }
    if (wanted(4, itContact)) {
        // The first round takes the live contacts and the second the deleted ones, with the same
        // three lists each time.
        for (bool del : {false, true}) {
            if (del && !deleted)
                break;
            addList(own(std::make_unique<TContactList>(&m_db, false, false, del)), del);
            addList(own(std::make_unique<TContactList>(&m_db, true, false, del)), del);
            addList(own(std::make_unique<TContactList>(&m_db, false, true, del)), del);
        }
    }
    if (wanted(5, itMessage))
        planMail();
    if (wanted(6, itPassEntry)) {
        addList(own(std::make_unique<TPassEntryList>(&m_db, false)), false);
        if (deleted)
            addList(own(std::make_unique<TPassEntryList>(&m_db, true)), true);
    }
}

// Applies the account rows before any folder is read. The rows with field 711 are therefore met by
// any message later in gsMatchCondition.
bool TGlobalSearchRun::accountAllowed(TMailAccount &Account) const
{
    if (m_query.Page != 1)
        return true;
    bool any = false;
    for (const GlobalSearchRow &row : m_query.Rows) {
        if (row.Field != 711)
            continue;
        any = true;
        const bool met = gsIsOrNot(row, Account.idAccount() == row.Value);
        if (m_query.MatchAll && !met)
            return false;
        if (!m_query.MatchAll && met)
            return true;
    }
    // Under match-all the loop has let all account rows pass. Under match-any no such row was met,
    // so the account is allowed only if the query has none.
    return !any || m_query.MatchAll;
}

bool TGlobalSearchRun::folderAllowed(const QString &PathAndName) const
{
    if (m_query.Page != 1)
        return true;
    // Matches a backslash followed by "[gmail]", so "\[Gmail]\Sent" is compared as "\Sent" and the
    // service's own parent folder does not get in the way of a folder row.
    static const QRegularExpression gmail(QStringLiteral("\\\\\\[gmail\\]"),
                                          QRegularExpression::CaseInsensitiveOption);
    QString text = PathAndName;
    text.remove(gmail);
    bool any = false;
    for (const GlobalSearchRow &row : m_query.Rows) {
        if (row.Field != 790)
            continue;
        any = true;
        const bool met = MatchRowText(m_query, row, text);
        if (m_query.MatchAll && !met)
            return false;
        if (!m_query.MatchAll && met)
            return true;
    }
    return !any || m_query.MatchAll;
}

void TGlobalSearchRun::planMail()
{
    // m_messages keeps the found messages for the whole run, while m_scratch is reused from folder
    // to folder.
    m_accounts = std::make_unique<TMailAccountList>(&m_db);
    m_messages = std::make_unique<TMessageList>(&m_db);
    m_scratch = std::make_unique<TMessageList>(&m_db);
    m_accounts->LoadAll();
    m_accounts->LoadFolders();
    const TIdIMAP4SearchRecArray keys = BuildServerSearchKeys(m_query);
    const bool offline = m_server.Offline && m_server.Offline();
    for (int a = 0; a < m_accounts->Count(); ++a) {
        TMailAccount *account = m_accounts->Get(a);
        // Noted before the account is judged, so that the trash folders of all accounts are known
        // when a hit is marked as deleted, also one that comes from the server.
        if (const qint32 trash = account->GetSpecialFolders(mftDeletedItems); trash != 0)
            m_trashFolders.insert(trash);
        if (!accountAllowed(*account))
            continue;
        for (int f = 0; f < account->Folders().Count(); ++f) {
            auto *folder = static_cast<TMailFolder *>(account->Folders().Get(f));
            const int type = folder->FolderType();
            if (type == mftDeletedItems && !m_query.InclDeleted)
                continue;
            // A folder of this name repeats messages that lie in other folders, so walking it
            // would read them a second time.
            if (folder->Subject().compare(QLatin1String("All Mail"), Qt::CaseInsensitive) == 0)
                continue;
            if (!folderAllowed(folder->Path() + folder->Name()))
                continue;
            const qint32 id = qint32(folder->idItem());
            // The server is asked on the General page except for the attachment scopes, on page 1
            // only if some row gave a key, and never on the Replace page.
            const bool serverWanted = m_query.Page == 0   ? m_query.SearchIn != 3 && m_query.SearchIn != 4
                                      : m_query.Page == 1 ? !keys.isEmpty()
                                                          : false;
            if (m_server.QueueServerSearch && !offline && account->InProtocol() == 1 &&
                type != mftTemplates && serverWanted) {
                // The answer may arrive after this object is gone. The weak pointer expires with
                // it, and the callback then returns before touching any member.
                std::weak_ptr<bool> alive = m_alive;
                m_server.QueueServerSearch(*account, id, keys, [this, alive](const QString &Ids) {
                    if (alive.expired())
                        return;
                    ServerSearchResult(Ids);
                });
            }
            const int protocol = account->InProtocol();
            TMessageList *scratch = m_scratch.get();
            m_sources.push_back([scratch, id, protocol] {
                // Clearing ends the life of the previous folder's items. That is allowed because
                // RunSearch asks for the next source only when the batch is used up, and visit
                // loads hits anew into m_messages.
                scratch->Clear();
                // Only a server folder's walk asks whether a message is fully loaded.
                if (protocol == 0)
                    scratch->LoadFromFolderWithoutBodyLengths(id);
                else
                    scratch->LoadFromFolder(id, false);
                Batch batch;
                batch.Folder = id;
                batch.InProtocol = protocol;
                for (int i = 0; i < scratch->Count(); ++i)
                    batch.Items.push_back(scratch->Get(i));
                return batch;
            });
        }
    }
}

// Returns true when the walk is over and false when the slice of Slice milliseconds is used up and
// it must be called again. The clock is read after an item, so each call gets on by at least one,
// but loading a list is not interrupted.
bool TGlobalSearchRun::RunSearch(int Slice)
{
    if (m_finished)
        return true;
    if (!m_planned)
        planSources();
    QElapsedTimer clock;
    clock.start();
    while (!m_stopped) {
        // The batch is used up or there is none yet. After loading, the loop starts again instead
        // of going on, since the new batch may be empty.
        if (m_pos >= m_batch.Items.size()) {
            if (m_nextSource >= m_sources.size())
                break;
            m_batch = m_sources[m_nextSource++]();
            m_pos = 0;
            m_bodiesRead = 0;
            continue;
        }
        // m_bodiesRead is the index up to which texts have been read ahead. When the walk reaches
        // it, the next page is fetched before the item is visited.
        if (m_batch.Folder != 0 && m_pos >= m_bodiesRead)
            readMailBodies();
        else if (m_batch.Notes && m_pos >= m_bodiesRead)
            readNotePages();
        visit(*m_batch.Items[m_pos++], m_batch);
        if (clock.elapsed() >= Slice)
            return false;
    }
    // Also reached when the walk was stopped, so a stopped run reports itself as finished and does
    // not resume.
    m_finished = true;
    return true;
}

// Whether the walk looks at a message of a folder at all.
bool TGlobalSearchRun::mailVisited(TMessage &Message, const Batch &Source) const
{
    if (!ItemRowReadable(Message.ItemType(), qint64(Message.ReadAccess()), Message.idEditor()))
        return false;
    // The message may have come in already through a server answer or an earlier folder.
    if (m_listed.contains(Message.idItem()))
        return false;
    // Messages of a server folder are tested locally only once they are fully loaded here.
    return Source.InProtocol == 0 || Message.FullLoaded();
}

namespace {

// A compressed text up to this size comes inline in the row; opening, reading and closing one blob
// per message was most of the mail walk's time.
constexpr int gsInlineBlobBytes = 8000;

// The stored (compressed) blob Column of the messages IDs: small ones inline, larger ones as blobs.
// Take gets each id with the stored bytes, or null for a null blob.
void gsReadMessageBlobs(TDB &DB, const QString &Column, const QList<qint64> &IDs,
                        const std::function<void(qint64 ID, const QByteArray &Stored, bool IsNull)> &Take)
{
    QList<qint64> large;
    // The last arg puts a new %1 into the statement, which ReadRowsByIDBatches fills with the ids.
    // Column becomes part of the SQL text and so has to be a column name from the code, never user
    // input.
    ReadRowsByIDBatches(DB,
                        QStringLiteral("select idMessage,octet_length(%1),case when octet_length(%1)<=%2 "
                                       "then cast(%1 as varchar(%2) character set octets) end from "
                                       "MessageView where idMessage in (%3)")
                            .arg(Column)
                            .arg(gsInlineBlobBytes)
                            .arg(QStringLiteral("%1")),
                        IDs, [&](TIBSQL &Row) {
                            // Three cases: no length means a null blob; a length without content
                            // means more than 8000 bytes, left for the second statement; anything
                            // else is complete in this row.
                            const qint64 id = Row.Fields(0).AsInt64();
                            if (Row.Fields(1).IsNull())
                                Take(id, QByteArray(), true);
                            else if (Row.Fields(2).IsNull())
                                large << id;
                            else
                                Take(id, Row.Fields(2).AsRawByteString(), false);
                        });
    ReadRowsByIDBatches(DB,
                        QStringLiteral("select idMessage,%1 from MessageView where idMessage in (%2)")
                            .arg(Column, QStringLiteral("%1")),
                        large, [&](TIBSQL &Row) {
                            Take(Row.Fields(0).AsInt64(), Row.Fields(1).AsRawByteString(),
                                 Row.Fields(1).IsNull());
                        });
}

} // namespace

// The body texts of the folder's next page of messages the walk will look at, and the header lines
// of those whose row does not keep the address texts, in a few statements for the whole page.
void TGlobalSearchRun::readMailBodies()
{
    constexpr size_t PageRows = 256;
    const size_t end = std::min(m_batch.Items.size(), m_pos + PageRows);
    QHash<qint64, TMessage *> wanted;
    QList<qint64> ids;
    QList<qint64> headers;
    for (size_t i = m_pos; i < end; ++i) {
        auto *message = static_cast<TMessage *>(m_batch.Items[i]);
        // The same test as in visit, so nothing is fetched for messages that will be skipped. An
        // id that occurs twice is asked for once.
        if (mailVisited(*message, m_batch) && !wanted.contains(message->idItem())) {
            wanted.insert(message->idItem(), message);
            ids << message->idItem();
            // The copy and blind copy fields come from the header lines where the row has no
            // address texts.
            if (!message->AddressesRead())
                headers << message->idItem();
        }
    }
    // Set before the early return below; otherwise RunSearch would come back here for each message
    // of the page.
    m_bodiesRead = end;
    // The General page's attachment searches read neither.
    if (ids.isEmpty() || (m_query.Page != 1 && m_query.SearchIn > 2))
        return;
    gsReadMessageBlobs(m_db, QStringLiteral("BodyText"), ids,
                       [&wanted](qint64 ID, const QByteArray &Stored, bool IsNull) {
                           if (TMessage *message = wanted.value(ID))
                               message->SetStoredBodyText(Stored, IsNull);
                       });
    gsReadMessageBlobs(m_db, QStringLiteral("Headers"), headers,
                       [&wanted](qint64 ID, const QByteArray &Stored, bool IsNull) {
                           // Headers that are already present are kept and not overwritten by the
                           // stored ones.
                           if (TMessage *message = wanted.value(ID); message && !message->HeadersRead())
                               message->SetStoredHeaders(Stored, IsNull);
                       });
}

// The pages of the next page of notes the walk will look at, in a few statements instead of one
// per note.
void TGlobalSearchRun::readNotePages()
{
    constexpr size_t PageRows = 256;
    const size_t end = std::min(m_batch.Items.size(), m_pos + PageRows);
    // Moved on even when nothing is read, so that RunSearch calls again only after 256 more notes.
    m_bodiesRead = end;
    // Only the texts of the body and the conditions read the pages.
    if (m_query.Page != 1 && m_query.SearchIn != 0 && m_query.SearchIn != 2)
        return;
    std::vector<TNote *> notes;
    for (size_t i = m_pos; i < end; ++i) {
        auto *note = static_cast<TNote *>(m_batch.Items[i]);
        // Notes that already have pages are left alone, and unreadable ones are skipped because
        // visit drops them as well.
        if (note->Tabs().Count() == 0 &&
            ItemRowReadable(note->ItemType(), qint64(note->ReadAccess()), note->idEditor()))
            notes.push_back(note);
    }
    if (!notes.empty())
        m_batch.Notes->LoadTabsOf(notes, false);
}

void TGlobalSearchRun::visit(TQRVLItem &Item, const Batch &Source)
{
    // A folder id marks a mail batch, which is what makes the cast to TMessage valid.
    if (Source.Folder != 0) {
        auto &message = static_cast<TMessage &>(Item);
        if (!mailVisited(message, Source))
            return;
        if (!MatchItem(m_query, message))
            return;
        // The tested object belongs to the scratch list and goes away with the next folder, so the
        // hit must point to a copy in m_messages. Earlier hits point there too, which means Load
        // may only add to that list. A message that can no longer be loaded is passed over.
        m_messages->Load(QString::number(message.idItem()));
        if (TQRVLItem *kept = m_messages->FindItem(message.idItem()))
            addHit(*kept, nullptr, m_trashFolders.contains(message.idFolder()));
        return;
    }
    if (!ItemRowReadable(Item.ItemType(), qint64(Item.ReadAccess()), Item.idEditor()))
        return;
    if (!MatchItem(m_query, Item))
        return;
    TQRVLItem *parent = nullptr;
    // The tag is set below on items that became hits, so an occurrence is placed under its head
    // only if the head itself was found; otherwise it stands alone.
    if (Source.Series && Item.idParent() != 0 && Item.idParent() != Item.idItem())
        if (TQRVLItem *head = Item.List()->FindItem(Item.idParent()); head && head->Tag() != 0)
            parent = head;
    Item.SetTag(1);
    addHit(Item, parent, Source.Deleted);
}

void TGlobalSearchRun::addHit(TQRVLItem &Item, TQRVLItem *Parent, bool Deleted)
{
    // The id is noted together with the hit, so the walk and the server answers both see it as
    // listed from now on.
    m_listed.insert(Item.idItem());
    m_hits.push_back({&Item, Parent, Deleted});
}

std::vector<GlobalSearchHit> TGlobalSearchRun::TakeNewHits()
{
    // m_hits only grows, so the index m_taken is enough to hand out each hit once, also those
    // added by server answers between two calls.
    std::vector<GlobalSearchHit> fresh(m_hits.begin() + qsizetype(m_taken), m_hits.end());
    m_taken = m_hits.size();
    return fresh;
}

bool TGlobalSearchRun::IsDeletedHit(const TQRVLItem &Item) const
{
    // Compares the object and not its id, so the pointer must be one that a hit has handed out.
    return std::any_of(m_hits.cbegin(), m_hits.cend(),
                       [&](const GlobalSearchHit &Hit) { return Hit.Item == &Item && Hit.Deleted; });
}

TQRVLItemList *TGlobalSearchRun::ListOf(const TQRVLItem &Item) const
{
    // Looking up the id is not enough: another list may hold a different object under the same id,
    // so the pointer has to be the same as well.
    if (m_messages && m_messages->FindItem(Item.idItem()) == &Item)
        return m_messages.get();
    for (const auto &list : m_lists)
        if (list->FindItem(Item.idItem()) == &Item)
            return list.get();
    return nullptr;
}

void TGlobalSearchRun::ServerSearchResult(const QString &IDs)
{
    // Without m_messages mail has not been planned and there is no list to take the messages.
    if (IDs.isEmpty() || !m_messages)
        return;
    QStringList fresh;
    for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts))
        if (!m_listed.contains(id.trimmed().toLongLong()))
            fresh << id.trimmed();
    if (fresh.isEmpty())
        return;
    // All new ids are loaded in one call, and the loop then only looks them up.
    m_messages->Load(fresh.join(u','));
    for (const QString &id : fresh) {
        if (m_stopped)
            break;
        TQRVLItem *message = m_messages->FindItem(id.toLongLong());
        // An id may stand twice in the answer, hence the second look at m_listed. The time range
        // is tested here because the server keys do not carry it; for the other conditions the
        // server's answer is taken.
        if (!message || m_listed.contains(message->idItem()) || !gsInTimeRange(m_query, *message))
            continue;
        addHit(*message, nullptr, m_trashFolders.contains(static_cast<TMessage *>(message)->idFolder()));
    }
}
