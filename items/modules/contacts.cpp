/*
 * Implements contacts, contact groups and their list on top of the field item classes. An item
 * keeps its values by position, in the order of the list's field definitions. The setters
 * normalise a value, pass it to setValue and so keep the subject in step; they also note which
 * later work is due: row, picture, birthday events, members or user data. Store reads these marks
 * and writes the due parts in one transaction, the row first. Pictures and group members are read
 * when first asked for. Items use their list for definitions, database and address book, so most
 * methods need a list.
 */
#include "items/modules/contacts.h"

#include "items/core/attachment_store.h"
#include "items/core/item_stream.h"
#include "items/core/item_text.h"
#include "items/core/links.h"
#include "items/modules/module_item.h"
#include "items/modules/contact_fields.h"
#include "items/modules/recurrence.h"

#include "app/core/datetime_format.h"
#include "app/core/language.h"
#include "app/core/progress_status.h"
#include "app/tagtext/url_scan.h"
#include "app/tagtext/text_tags.h"
#include "app/utils/text_utils.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QBuffer>
#include <QDate>
#include <QIODevice>
#include <QStringBuilder>
#include <QTime>

#include <algorithm>
#include <functional>

namespace {

constexpr int StoringContactsText = 1000;
// GetField shows part 0 of this text for a check box field that holds any text at all.
constexpr int CheckBoxText = 27;

// Also put between the values in FindText, so that a search text without a line break cannot match
// across two neighbouring values.
const QString LineBreak = QStringLiteral("\r\n");

// The generator of avatar colours: three draws of a 32-bit linear congruence give the three
// channels, each from 25 to 224.
struct TAvaColorGenerator
{
    // Unsigned on purpose: the multiplication in draw wraps modulo 2^32, and the sequence depends
    // on that.
    quint32 State;
    // Advances the state and scales it to 0..199 by taking the upper half of a 64-bit product: a
    // state of 2147483648 (2^31) gives 100.
    quint32 draw()
    {
        State = State * 134775813u + 1u;
        return quint32((quint64(200) * State) >> 32);
    }
    // The order of the draws is part of the result, since DerivedAvaColor must give an id the same
    // colour every time. From state 0 the draws are 0, 6 and 172, so the channels become 25, 31
    // and 197. No channel is below 25, so a colour made here is never 0, and LoadFromSQL can take
    // 0 for "no colour stored".
    qint32 color()
    {
        const quint32 r = draw() + 25, g = draw() + 25, b = draw() + 25;
        return qint32((r << 16) | (g << 8) | b);
    }
};

// One sequence for the whole program, seeded at random on the first call; new contacts and groups
// both draw from it.
TAvaColorGenerator &programColorGenerator()
{
    static TAvaColorGenerator generator{quint32(RandomPositiveInt())};
    return generator;
}

// Describes the definitions in list order, the hidden ones behind the enabled ones included. That
// is why the callers pass EnabledCount separately.
std::vector<TPackedFieldSlot> slotsOf(const TContactFieldList &Fields)
{
    std::vector<TPackedFieldSlot> fieldSlots;
    fieldSlots.reserve(size_t(Fields.Count()));
    for (int i = 0; i < Fields.Count(); ++i)
        fieldSlots.push_back({Fields.Get(i)->idField(), Fields.Get(i)->FieldType(), false});
    return fieldSlots;
}

// Indexed by kind (contact, group), book (ordinary, collected) and operation (update, insert):
// [1][0][1] inserts an ordinary group. All eight statements number their parameters alike, with
// idContact last as P10, so bindStore need not know which one it fills. Only P9 differs in
// meaning: the colour of a contact, the parent of a group. A change of the order here must be made
// in bindStore too.
const char *const ContactStoreSQL[2][2][2] = {
    // contacts: ordinary, collected; update, insert
    {{"update ContactEditView set Created=:P0,LastChanged=:P1,Subject=:P2,FieldsData=:P3,FieldsData2=:P4,"
      "ReadAccess=:P5,WriteAccess=:P6,Tags=:P7,idAccount=:P8,AvaColor=:P9 where idContact=:P10",
      "insert into ContactEditView "
      "(Created,LastChanged,Subject,FieldsData,FieldsData2,ReadAccess,WriteAccess,"
      "Tags,idAccount,AvaColor,idContact) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10)"},
     {"update ContactEditView set Created=:P0,LastChanged=:P1,Subject=:P2,FieldsData=:P3,FieldsData2=:P4,"
      "ReadAccess=:P5,WriteAccess=:P6,Tags=:P7,idAccount=:P8,AvaColor=:P9,CollAdr=1 where idContact=:P10",
      "insert into ContactEditView "
      "(Created,LastChanged,Subject,FieldsData,FieldsData2,ReadAccess,WriteAccess,"
      "Tags,idAccount,AvaColor,idContact,CollAdr) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,1)"}},
    // groups
    {{"update GroupEditView set Created=:P0,LastChanged=:P1,Subject=:P2,FieldsData=:P3,FieldsData2=:P4,"
      "ReadAccess=:P5,WriteAccess=:P6,Tags=:P7,idAccount=:P8,idParent=:P9 where idContact=:P10",
      "insert into GroupEditView (Created,LastChanged,Subject,FieldsData,FieldsData2,ReadAccess,WriteAccess,"
      "Tags,idAccount,idParent,idContact) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10)"},
     {"update GroupEditView set Created=:P0,LastChanged=:P1,Subject=:P2,FieldsData=:P3,FieldsData2=:P4,"
      "ReadAccess=:P5,WriteAccess=:P6,Tags=:P7,idAccount=:P8,idParent=:P9,CollAdr=1 where idContact=:P10",
      "insert into GroupEditView (Created,LastChanged,Subject,FieldsData,FieldsData2,ReadAccess,WriteAccess,"
      "Tags,idAccount,idParent,idContact,CollAdr) values(:P0,:P1,:P2,:P3,:P4,:P5,:P6,:P7,:P8,:P9,:P10,1)"}},
};

bool isLetterOrDigit(QChar c)
{
    return c.isLetterOrNumber();
}

// The position of the first letter or digit at or after From, -1 when there is none, also for an
// empty text or a From past the end. "(ab" gives 1.
qsizetype firstLetterOrDigit(const QString &Text, qsizetype From = 0)
{
    for (qsizetype i = From; i < Text.size(); ++i)
        if (isLetterOrDigit(Text.at(i)))
            return i;
    return -1;
}

} // namespace

// One set of hooks for the whole program. A hook may be unset, so the code here tests each one
// before it calls it.
TContactEventHooks &ContactEventHooks()
{
    static TContactEventHooks hooks;
    return hooks;
}

// --- TContact ---

TContact::TContact(TContactList *List, TItemType ItemType) : TFieldItem(List, ItemType)
{
    // Without a list the account keeps its initial value.
    if (List)
        FidAccount = List->DefaultidAccount();
    // A starting colour for new items; loading a row, reading a stream or Assign replaces it.
    FAvaColor = programColorGenerator().color();
}

TContact::~TContact() = default;

// An unchecked cast: the item must have been made for a TContactList. The result is null for an
// item without a list.
TContactList *TContact::List() const
{
    return static_cast<TContactList *>(FList);
}

// Needs a list. The definitions belong to the list and not to this contact, so a field enabled or
// added through one contact is there for the others of the list as well.
TContactFieldList &TContact::Fields() const
{
    return List()->Fields();
}

// A fixed colour for a row that stores none: the same id gives the same colour on each load. Only
// the lower 32 bits count, so the ids 0 and 4294967296 share one.
qint32 TContact::DerivedAvaColor(qint64 ID)
{
    TAvaColorGenerator generator{quint32(quint64(ID) & 0xFFFFFFFFu)};
    return generator.color();
}

void TContact::SetidAccount(qint32 Value)
{
    if (NetworkReadOnly() || Value == FidAccount)
        return;
    // Called while the old value is still in place; setValue keeps the same order.
    DoBeforeChange();
    FidAccount = Value;
    Touch();
}

namespace {
// Whether GetField shows the stored text as it is; yes/no, check box, combo box and check-list
// values are turned into their texts.
bool shownAsStored(const TContactField &Field)
{
    // The check box is tested by the effective type and the other three by the stored type.
    // GetField makes the same distinction, and the two must stay in step, or ShownField would
    // return raw values where GetField converts.
    const TFieldType stored = Field.StoredType();
    return stored != ftYesNo && stored != ftComboBox && stored != ftCheckList &&
           Field.FieldType() != ftCheckBox;
}
} // namespace

// The text to display for a position among the definitions. FFields can be shorter than the
// definitions, so a missing position is a normal case and reads as an empty value; a negative
// position gives an empty text.
QString TContact::GetField(int Index) const
{
    const TContactFieldList &fields = Fields();
    const TContactField *field = Index >= 0 && Index < fields.Count() ? fields.Get(Index) : nullptr;
    if (Index < 0 || Index >= FFields.size()) {
        // An enabled yes/no field without a stored value shows its second text, as a stored "0" or
        // an empty value does further down.
        if (field && Index < fields.EnabledCount() && field->StoredType() == ftYesNo)
            return field->Values().value(1);
        return QString();
    }
    const QString &value = FFields.at(Index);
    if (!field || shownAsStored(*field))
        return value;
    // With the texts "Yes" and "No", a stored "1" shows "Yes"; everything else, the empty value
    // included, shows "No".
    if (field->StoredType() == ftYesNo)
        return field->Values().value(value == u"1" ? 0 : 1);
    if (field->FieldType() == ftCheckBox)
        return value.isEmpty() ? QString() : LangTextPart(CheckBoxText, 0);
    // A value that is no longer among the choices is hidden, not lost: FFields still holds it.
    if (field->StoredType() == ftComboBox)
        return field->Values().contains(value) ? value : QString();
    // Choices the definition no longer has are left out of the display. A stored "a,b,c" with the
    // choices a and c shows "a, c".
    if (field->StoredType() == ftCheckList) {
        QStringList parts;
        SplitCommaList(parts, value);
        QStringList known;
        for (const QString &part : parts)
            if (field->Values().contains(part))
                known << part;
        return known.join(QLatin1String(", "));
    }
    return value;
}

// Pseudo ids are answered first. The rest is looked up among hidden definitions too, so a value in
// a hidden field can still be read; an id without a definition ends in GetField with a negative
// position and gives an empty text.
QString TContact::GetFieldByID(qint32 idField)
{
    QString text;
    if (PseudoFieldText(
            *this, idField, [this] { return GroupNames(); }, text))
        return text;
    return GetField(Fields().IndexOfField(idField, false));
}

// Only enabled fields stored as text have markup of their own. For the other types this returns
// the display text of GetField, which SetFieldHTML turns back into the stored form.
QString TContact::GetFieldHTML(int Index)
{
    const TContactFieldList &fields = Fields();
    if (Index >= 0 && Index < fields.EnabledCount() && fields.Get(Index)->StoredType() == ftText) {
        loadFieldsHTMLLinks();
        return htmlValues().value(Index);
    }
    return GetField(Index);
}

QString TContact::GetFieldByIDHTML(qint32 idField)
{
    if (idField == PseudoTags)
        return TagsHTML();
    // Relies on the pseudo ids from PseudoGroupNames to PseudoLastChanged being consecutive; these
    // have no markup version.
    if (idField >= PseudoGroupNames && idField <= PseudoLastChanged)
        return GetFieldByID(idField);
    return GetFieldHTML(Fields().IndexOfField(idField, false));
}

// Rebuilds the subject after a change of one of the fields it is made from; other ids return at
// once. setValue must have put the new value into FFields before the call, because the names are
// read back from there. Plain itself is used for groups only.
void TContact::updateSubject(qint32 idField, const QString &Plain)
{
    if (IsGroup()) {
        if (idField != ContactField::GroupName)
            return;
        FSubject = Plain;
    } else {
        if (idField != ContactField::FirstName && idField != ContactField::LastName &&
            idField != ContactField::Company)
            return;
        // Trimmed "first last", or the company when that is empty. It is worked out as views into
        // the two names and built only when the subject does not hold it yet: an import sets the
        // names and the company one after the other, and the company seldom changes it.
        QString firstShown, lastShown;
        // The views below point into these strings, so neither FFields nor firstShown and
        // lastShown may change before the subject is built.
        const QString &first = ShownField(Fields().IndexOfField(ContactField::FirstName, false), firstShown);
        const QString &last = ShownField(Fields().IndexOfField(ContactField::LastName, false), lastShown);
        const auto isSpace = [](QChar c) { return c.isSpace(); };
        QStringView head = first;
        QStringView tail; // after a blank, when both names show
        if (last.isEmpty()) {
            head = head.trimmed();
        } else if (first.isEmpty() || std::all_of(first.cbegin(), first.cend(), isSpace)) {
            // The first name is empty or blank, so the last name stands alone, without the joining
            // blank.
            head = QStringView(last).trimmed();
        } else {
            // Only the outer blanks go, the first name's leading ones here and the last name's
            // trailing ones below. Blanks on the inner side stay: " Ann " and "Lee " give "Ann
            // Lee" with two blanks.
            head = head.sliced(std::find_if_not(head.cbegin(), head.cend(), isSpace) - head.cbegin());
            tail = QStringView(last);
            while (!tail.isEmpty() && tail.back().isSpace())
                tail.chop(1);
            // The last name was nothing but blanks, so the first name now loses its trailing
            // blanks too.
            if (tail.isEmpty())
                head = head.trimmed();
        }
        if (head.isEmpty() && tail.isEmpty()) {
            FSubject = GetFieldByID(ContactField::Company);
        } else if (tail.isEmpty()) {
            // A whole name is shared, not copied.
            const auto whole = [head](const QString &Name) {
                return head.data() == Name.constData() && head.size() == Name.size();
            };
            // When the view covers a name in full, that name's own string is assigned and shares
            // its data; a trimmed part needs a new string.
            if (FSubject != head)
                FSubject = whole(first) ? first : whole(last) ? last : head.toString();
        } else if (FSubject.size() != head.size() + 1 + tail.size() || !FSubject.startsWith(head) ||
                   FSubject.at(head.size()) != u' ' ||
                   QStringView(FSubject).sliced(head.size() + 1) != tail) {
            // Reached when the subject differs from the joined names. The length is compared
            // first, which guarantees that the positions used by at() and sliced() in the later
            // tests exist.
            FSubject = head % u' ' % tail;
        }
    }
    // Set for every change of a naming field, even when the subject comes out the same. Store then
    // renews the events of all date fields, because their titles contain the subject.
    FSubjectChanged = true;
}

// GetField without a copy where the stored text is shown as it is. The reference points into
// FFields or to Converted, so it holds until either changes; Converted is left untouched in the
// first case.
const QString &TContact::ShownField(int Index, QString &Converted) const
{
    const TContactFieldList &fields = Fields();
    if (Index >= 0 && Index < FFields.size() && Index < fields.Count() && shownAsStored(*fields.Get(Index)))
        return FFields.at(Index);
    Converted = GetField(Index);
    return Converted;
}

// The common end of both setters, for values already in stored form. It does no range check: Index
// must be the position of an existing definition. The result is false when neither text nor markup
// changes, and then nothing is marked.
bool TContact::setValue(int Index, const QString &Plain, const QString &HTML)
{
    // A position beyond a list holds the empty value.
    static const QString none;
    const auto at = [Index](const QStringList &List) -> const QString & {
        return Index < List.size() ? List.at(Index) : none;
    };
    if (at(FFields) == Plain && (htmlFollows(Plain, HTML) || at(htmlValues()) == HTML))
        return false;
    DoBeforeChange();
    // Must come before updateSubject, which reads the names from the stored values.
    putValues(Index, Plain, HTML);
    Touch();
    updateSubject(Fields().Get(Index)->idField(), Plain);
    return true;
}

// Takes the text as displayed, converts it to its stored form and returns true only when something
// changed. Positions of hidden fields are refused. It does not record date changes for the
// birthday events; SetFieldByID does that.
bool TContact::SetField(int Index, const QString &Value)
{
    const TContactFieldList &fields = Fields();
    if (NetworkReadOnly() || Index < 0 || Index >= fields.EnabledCount())
        return false;
    const TContactField *field = fields.Get(Index);
    // The value is copied only where it changes form (every copy of a shared text counts its
    // users up and down, and an import sets many values), or where it is one of this contact's
    // own values, which would move when the lists grow.
    const auto inside = [&Value](const QStringList &List) {
        // std::less orders any two pointers, while a plain < is not defined for pointers into
        // different arrays; constData avoids detaching the lists.
        return !std::less<>()(&Value, List.constData()) &&
               std::less<>()(&Value, List.constData() + List.size());
    };
    QString converted;
    const QString *value = &Value;
    if (inside(FFields) || inside(FFieldsHTML)) {
        converted = Value;
        value = &converted;
    }
    if (field->FieldType() == ftDate && TextToContactDate(*value) == 0) {
        converted.clear(); // no date: empty
        value = &converted;
    } else if (field->StoredType() == ftYesNo && !value->isEmpty()) {
        // Expects the shown text, not the stored one: with "Yes" and "No", "Yes" becomes "1" and
        // any other non-empty text "0", even the text "1". An empty value stays empty.
        converted = *value == field->Values().value(0) ? QStringLiteral("1") : QStringLiteral("0");
        value = &converted;
    } else if (field->StoredType() == ftCheckList) {
        QStringList parts, known;
        SplitCommaList(parts, *value);
        for (const QString &part : parts)
            if (field->Values().contains(part))
                known << part;
        // Stored with bare commas; GetField adds the blank after each comma for display.
        converted = known.join(u',');
        value = &converted;
    }
    // The notes field keeps its control characters, such as line breaks; the values of all other
    // fields are kept free of them.
    if (field->idField() != ContactNotesFieldID && HasControlChars(*value)) {
        converted = ReplaceControlChars(*value);
        value = &converted;
    }
    // An equal plain text ends the call here, so existing markup of the same text survives.
    if (Index < FFields.size() && FFields.at(Index) == *value)
        return false;
    loadFieldsHTMLLinks();
    // Text that needs no markup serves as both versions, which spares building a second string.
    if (!PlainTextNeedsTagMarkup(*value))
        return setValue(Index, *value, *value);
    return setValue(Index, *value, PlainTextToItemTagText(*value));
}

// Like SetField, but for markup. The comparison below is on the markup, so a change of formatting
// alone counts as a change even when the plain text stays the same.
bool TContact::SetFieldHTML(int Index, const QString &Value)
{
    const TContactFieldList &fields = Fields();
    if (NetworkReadOnly() || Index < 0 || Index >= fields.EnabledCount())
        return false;
    const TContactField *field = fields.Get(Index);
    QString html = Value;
    // Dates and yes/no texts are recognised in the plain text, since tags around them would spoil
    // the comparison.
    if (field->FieldType() == ftDate && TextToContactDate(TagTextToPlainText(html)) == 0)
        html.clear();
    else if (field->StoredType() == ftYesNo && !html.isEmpty())
        html =
            TagTextToPlainText(html) == field->Values().value(0) ? QStringLiteral("1") : QStringLiteral("0");
    if (field->idField() != ContactNotesFieldID)
        html = ReplaceControlChars(html);
    loadFieldsHTMLLinks();
    if (Index < htmlValues().size() && htmlValues().at(Index) == html)
        return false;
    // The plain value is derived from the markup that is stored, so the two describe the same
    // text.
    return setValue(Index, TagTextToPlainText(html), html);
}

// The position at which a value for this id can be set, or -1. A hidden definition is enabled for
// a non-empty value when the caller allows it. An empty value neither enables a hidden field nor
// clears what it holds.
int TContact::positionOf(qint32 idField, bool EnableForValue, const QString &Value)
{
    TContactFieldList &fields = Fields();
    const int index = fields.IndexOfField(idField, false);
    if (index < 0 || index < fields.EnabledCount())
        return index;
    if (!EnableForValue || Value.isEmpty())
        return -1;
    // Enabled definitions stand before the hidden ones, so enabling can move this one; the
    // position returned by AddField counts, not the one found above.
    return fields.AddField(QString(), idField);
}

void TContact::SetFieldByID(qint32 idField, const QString &Value)
{
    if (NetworkReadOnly())
        return;
    const int index = positionOf(idField, true, Value);
    // Only a real change of a date is recorded. Store uses these ids to renew just the events
    // concerned, as long as the subject has not changed.
    if (index >= 0 && SetField(index, Value) && Fields().Get(index)->StoredType() == ftDate)
        FDateFieldChanged.insert(idField);
}

void TContact::SetFieldByIDHTML(qint32 idField, const QString &Value)
{
    if (NetworkReadOnly())
        return;
    const int index = positionOf(idField, true, Value);
    if (index >= 0 && SetFieldHTML(index, Value) && Fields().Get(index)->StoredType() == ftDate)
        FDateFieldChanged.insert(idField);
}

// Splits at the second blank if there is one, otherwise at the first: "Ann Lee" gives "Ann" and
// "Lee", "Ann Mary Lee Fox" gives "Ann Mary" and "Lee Fox". Without a blank the whole value
// becomes the first name and the last name stays as it was.
void TContact::SetFullName(const QString &Value)
{
    if (!Value.contains(u' ')) {
        SetFieldByID(ContactField::FirstName, Value);
        return;
    }
    const qsizetype first = Value.indexOf(u' ');
    const qsizetype second = Value.indexOf(u' ', first + 1);
    const qsizetype at = second >= 0 ? second : first;
    SetFieldByID(ContactField::FirstName, Value.left(at));
    SetFieldByID(ContactField::LastName, Value.mid(at + 1));
}

// The trimming removes the line break when the subject or the company is empty.
QString TContact::ShortText()
{
    return (FSubject + LineBreak + GetFieldByID(ContactField::Company)).trimmed();
}

// One block per enabled field in list order, shown values only. An address group is written as a
// whole at the place of its head.
QString TContact::ForNoteText()
{
    const TContactFieldList &fields = Fields();
    QString text;
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        const TContactField *field = fields.Get(i);
        QString part;
        if (field->FieldType() == ftAddress) {
            // The other parts are passed over here because the loop below gathers them under their
            // head.
            if (!field->IsAddressHead())
                continue;
            for (int j = 0; j < fields.EnabledCount(); ++j)
                if (fields.Get(j)->FieldType() == ftAddress && fields.Get(j)->idParent() == field->idField())
                    part += GetField(j) + LineBreak;
            // Only trailing breaks go: an empty part between two filled ones leaves an empty line.
            // A group without any value shrinks to an empty text and is left out below.
            while (!part.isEmpty() && part.back().isSpace())
                part.chop(1);
        } else {
            part = GetField(i);
        }
        if (!part.isEmpty())
            text += part + LineBreak;
    }
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    return text;
}

QString TContact::FullText()
{
    return (ForNoteText() + LineBreak + Tags()).trimmed();
}

// The first address part with a value chooses the group, whichever part of the group that is; the
// later parts of the same group are joined to it with blanks.
QString TContact::FirstAddress()
{
    const TContactFieldList &fields = Fields();
    qint32 group = 0;
    QString address;
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        const TContactField *field = fields.Get(i);
        if (field->FieldType() != ftAddress)
            continue;
        if (group == 0) {
            if (GetField(i).isEmpty())
                continue;
            group = field->idParent();
        }
        // Stops at the first address part of another group, so it counts on the parts of one group
        // standing together among the address fields. Fields of other types in between do no harm.
        if (field->idParent() != group)
            break;
        // Trimming after each step drops the blank an empty part would add: "Main St 1", "" and
        // "Rome" give "Main St 1 Rome".
        address = (address + u' ' + GetField(i)).trimmed();
    }
    return address;
}

QString TContact::FirstEMail()
{
    const TContactFieldList &fields = Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i)
        if (fields.Get(i)->FieldType() == ftInternet) {
            const QString value = GetField(i).trimmed();
            // Fields of this type can hold other things than mail addresses, so the text itself is
            // checked and the search goes on when it does not fit.
            if (LooksLikeEmailWithName(value))
                return value;
        }
    return QString();
}

QString TContact::FirstPhone()
{
    const TContactFieldList &fields = Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i)
        if (fields.Get(i)->FieldType() == ftPhone) {
            const QString value = GetField(i).trimmed();
            if (!value.isEmpty())
                return value;
        }
    return QString();
}

// Status=0 keeps groups in the trash out of the names.
void TContact::UpdateGroupNames()
{
    FGroupNames = ReadJoinedNames(
        *FList->DB(),
        QStringLiteral(
            "select Subject from Assignees A left join GroupEditView G on idTask=G.idContact where "
            "A.idContact=:P0 and G.Status=0 and idTask in(select idContact from GroupEditView)"),
        FidItem);
}

// The raw value, for example "1" for a yes/no field, where GetField would give its text. A
// position without a value gives an empty text.
QString TContact::StoredValue(int Index) const
{
    return Index >= 0 && Index < FFields.size() ? FFields.at(Index) : QString();
}

bool TContact::IsEmpty()
{
    // The stored values count, not their display (an empty yes/no field shows its second text);
    // a yes/no field at "no" is the state every new contact starts in, no value of its own.
    const TContactFieldList &fields = Fields();
    for (int i = 0; i < fields.EnabledCount() && i < FFields.size(); ++i) {
        const QString &value = FFields.at(i);
        if (!value.isEmpty() && !(fields.Get(i)->StoredType() == ftYesNo && value != u"1"))
            return false;
    }
    // Attachments and a picture count as content too. FHasPicture comes with the row, so the
    // picture itself need not be read.
    return AttachmentNames().isEmpty() && !FHasPicture;
}

// Compares by field id, since the other contact may belong to a list with a different field order.
// Only the enabled fields of this contact's list are looked at, so the result can differ when the
// two change places. Outer blanks are ignored.
bool TContact::IsEqual(TContact &Contact)
{
    const TContactFieldList &fields = Fields();
    for (int i = fields.EnabledCount() - 1; i >= 0; --i)
        if (GetField(i).trimmed() != Contact.GetFieldByID(fields.Get(i)->idField()).trimmed())
            return false;
    return true;
}

// One or two letters as a rule: "Ann" and "Lee" give "AL", or "LA" with LastNameFirst. A company
// "Blue Sky Ltd" standing in for missing names gives "BS". Without a letter or digit in the chosen
// text the result is empty.
QString TContact::GetInitials(bool LastNameFirst)
{
    const QString first = GetFieldByID(ContactField::FirstName);
    const QString last = GetFieldByID(ContactField::LastName);
    const QString primary = LastNameFirst ? last : first;
    const QString secondary = LastNameFirst ? first : last;
    QString source;
    // The first text that is not empty wins, in this order; the full text is the last resort.
    for (const QString &candidate : {primary, secondary, GetFieldByID(ContactField::Company), FSubject})
        if (!candidate.isEmpty()) {
            source = candidate;
            break;
        }
    if (source.isEmpty())
        source = FullText();
    const qsizetype start = firstLetterOrDigit(source);
    if (start < 0)
        return QString();
    QString initials = source.at(start);
    bool secondWord = true;
    // The first letter came from the leading name, so the second comes from the other name. A
    // second word is looked for only if that other name has fewer than two characters: "Ann Mary"
    // without a last name gives "AM", and with the last name "L" it gives "ALM".
    if (!primary.isEmpty() && source == primary) {
        const qsizetype other = firstLetterOrDigit(secondary);
        if (other >= 0)
            initials += secondary.at(other);
        secondWord = secondary.size() < 2;
    }
    if (secondWord) {
        // Skips the rest of the first word, then takes the next letter or digit, whatever
        // separates the two.
        qsizetype pos = start + 1;
        while (pos < source.size() && isLetterOrDigit(source.at(pos)))
            ++pos;
        const qsizetype next = firstLetterOrDigit(source, pos);
        if (next >= 0)
            initials += source.at(next);
    }
    return initials.toUpper();
}

// Passes contacts on to the virtual overload below, so that groups and other derived classes copy
// their own parts as well.
void TContact::Assign(TQRVLItem &Item, bool FullCopy)
{
    if (auto *contact = dynamic_cast<TContact *>(&Item))
        Assign(*contact, FullCopy);
    else
        TQRVLItem::Assign(Item, FullCopy);
}

// Copies the values through the setters, which convert them to this list's definitions and rebuild
// the subject. A full copy also takes over the state of the source, such as its pending changes;
// any other copy treats the picture as newly set.
void TContact::Assign(TContact &Contact, bool FullCopy)
{
    if (&Contact == this || (NetworkReadOnly() && !FullCopy))
        return;
    FidAccount = Contact.FidAccount;
    // Emptied first, so that a field the source does not have ends up empty here.
    FFields.clear();
    FFieldsHTML.clear();
    FHTMLFollowsPlain = false;
    FFieldsHTMLLinksLoaded = true;
    TContactFieldList &mine = Fields();
    TContactFieldList &theirs = Contact.Fields();
    // Values are copied by field id; a definition this list lacks is copied along.
    auto put = [this](int index, const QString &html) {
        // A negative position stands for a field that was refused or skipped, and is ignored.
        if (index >= 0 && SetFieldHTML(index, html))
            if (Fields().Get(index)->StoredType() == ftDate)
                FDateFieldChanged.insert(Fields().Get(index)->idField());
    };
    auto putByID = [&](qint32 id, const QString &html) { put(positionOf(id, true, html), html); };
    for (int i = 0; i < theirs.EnabledCount(); ++i) {
        TContactField *source = theirs.Get(i);
        const qint32 id = source->idField();
        // For a yes/no field this is the shown text: a stored "1" travels as "Yes" and becomes "1"
        // again if this list's definition has the same first text.
        const QString html = Contact.GetFieldHTML(i);
        if (mine.IndexOfField(id, false) >= 0) {
            putByID(id, html);
            continue;
        }
        // An empty value is no reason to create a definition this list lacks.
        if (Contact.GetField(i).isEmpty())
            continue;
        if (source->FieldType() == ftAddress) {
            if (!source->IsAddressHead() || mine.AddAddress(source->AddressName(), id) < 0)
                continue;
            for (int j = 0; j < theirs.EnabledCount(); ++j) {
                TContactField *part = theirs.Get(j);
                if (part->FieldType() != ftAddress || part->idParent() != id)
                    continue;
                // AddAddress has already made the parts up to id+4, so for a head with id 20000 no
                // definition is added for 20001 to 20004.
                if (part->idField() > id + 4 && mine.AddAddressField(part->Name(), id, part->idField()) < 0)
                    continue;
                putByID(part->idField(), Contact.GetFieldHTML(j));
            }
            continue;
        }
        put(mine.AddField(*source), html);
    }
    FGroupNames = Contact.FGroupNames;
    // Must follow the values: the setters above mark the subject and the dates as changed, and a
    // full copy replaces these marks by those of the source. A picture not read yet stays unread.
    if (FullCopy) {
        FPicture = Contact.FPicture;
        FPictureLoaded = Contact.FPictureLoaded;
        FHasPicture = Contact.FHasPicture;
        FPictureChanged = Contact.FPictureChanged;
        FCrop = Contact.FCrop;
        // A merged copy of a freshly read row has no pending name or date change: its events
        // stand as they are until one of those fields changes.
        FSubjectChanged = Contact.FSubjectChanged;
        FDateFieldChanged = Contact.FDateFieldChanged;
    } else if (!IsGroup()) {
        // Picture() has to run before the crop is read in the next line, since reading a stored
        // picture also fills in the source's FCrop.
        SetPicture(Contact.Picture());
        SetImageCropRect(Contact.FCrop);
    }
    FAvaColor = Contact.FAvaColor;
    TQRVLItem::Assign(Contact, FullCopy);
}

// Reads the picture from the database on first use, together with its crop, and keeps it.
// FHasPicture spares the query for contacts without one.
const QByteArray &TContact::Picture()
{
    if (!FPictureLoaded) {
        FPictureLoaded = true;
        FPicture.clear();
        if (FHasPicture && FList && FList->DB()) {
            TSQL *sql = FList->DB()->PrepareReadSQL(
                QStringLiteral("select Picture from ContactEditView where idContact=:P0"));
            sql->Params()[0].SetAsInt64(FidItem);
            sql->ExecQuery();
            // The bytes are taken out before the query is closed.
            QByteArray bytes = sql->Eof() ? QByteArray() : sql->Fields(0).AsRawByteString();
            sql->Close();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::ReadOnly);
            TStoredPicture picture;
            ReadStoredPicture(buffer, picture, FCrop);
            FPicture = picture.Data;
        }
        // Reading is not a change, so a read leaves nothing to write.
        FPictureChanged = false;
    }
    return FPicture;
}

// Does not touch FModified: the picture has its own mark and its own statement in StorePicture.
// Clearing a picture that does not exist changes nothing, and groups take none.
void TContact::SetPicture(const QByteArray &PictureFile)
{
    if (IsGroup() || NetworkReadOnly() || (PictureFile.isEmpty() && !FHasPicture))
        return;
    // Keeps Picture() from replacing the new picture by the stored one.
    FPictureLoaded = true;
    FPicture = PictureFile;
    FHasPicture = !PictureFile.isEmpty();
    FLastChanged = NowDateTime();
    FPictureChanged = true;
}

// The crop is saved inside the picture's stream, so a new crop marks the picture for writing.
void TContact::SetImageCropRect(const TCropRect &Value)
{
    if (NetworkReadOnly() || Value == FCrop)
        return;
    FCrop = Value;
    FLastChanged = NowDateTime();
    FPictureChanged = true;
}

// Updates an existing row, so a new contact's row must be written first. LastChanged goes along
// because the row's own statement does not run when nothing but the picture changed.
void TContact::StorePicture(bool InTransaction)
{
    if (!FPictureChanged || IsGroup())
        return;
    TDB &db = *FList->DB();
    TWriteTransaction transaction(db, 1, InTransaction);
    if (!FPicture.isEmpty()) {
        TSQL *sql = db.PrepareWriteSQL(
            1, QStringLiteral("update ContactEditView set LastChanged=:P0,Picture=:P1 where idContact=:P2"));
        sql->Params()[0].SetAsDateTime(FLastChanged);
        sql->Params()[1].SetAsRawByteString(WritePictureStream(FPicture, FCrop));
        sql->Params()[2].SetAsInt64(FidItem);
        sql->ExecQuery();
    } else {
        TSQL *sql = db.PrepareWriteSQL(
            1, QStringLiteral("update ContactEditView set LastChanged=:P0,Picture=null where idContact=:P1"));
        sql->Params()[0].SetAsDateTime(FLastChanged);
        sql->Params()[1].SetAsInt64(FidItem);
        sql->ExecQuery();
    }
    transaction.Commit();
    FPictureChanged = false;
}

// The columns from 10 on are read by position and must match the order of the load fields:
// account, then for a group parent, index and expanded, for a contact the picture flag and the
// colour. A list that needs more columns has to append them at the end.
void TContact::LoadFromSQL(TIBSQL &Query)
{
    const TContactFieldList &fields = Fields();
    loadRowColumns(Query, slotsOf(fields), fields.EnabledCount(), true);
    FidAccount = Query.Fields(10).AsInteger();
    if (IsGroup()) {
        FidParent = Query.Fields(11).AsInt64();
        FIndex = Query.Fields(12).AsInteger();
        // Goes through the setter, which can mark the user data as changed; the mark is therefore
        // cleared afterwards.
        static_cast<TContactGroup *>(this)->SetExpanded(Query.Fields(13).AsInteger() == 1);
        // Read from the row: not a change of the user's data.
        FUserDataModified = false;
        FHasPicture = false;
    } else {
        FHasPicture = Query.Fields(11).AsInteger() != 0;
        FAvaColor = Query.Fields(12).AsInteger();
        if (FAvaColor == 0)
            FAvaColor = DerivedAvaColor(FidItem);
    }
    // Drops an earlier picture, so that the next call of Picture() reads it afresh.
    FPictureLoaded = false;
    FPicture.clear();
    FPictureChanged = false;
    FSubjectChanged = false;
    FDateFieldChanged.clear();
}

// Fills the last three of the eleven parameters itself, after the columns shared by all field
// items, and executes the statement.
void TContact::bindStore(TIBSQL &Query)
{
    const TContactFieldList &fields = Fields();
    bindRowColumns(Query, slotsOf(fields), fields.EnabledCount(), true, ContactFieldsDataWidth);
    auto &params = Query.Params();
    params[8].SetAsInteger(FidAccount);
    if (IsGroup())
        params[9].SetAsInt64(FidParent);
    else
        params[9].SetAsInteger(FAvaColor);
    params[10].SetAsInt64(FidItem);
    Query.ExecQuery();
    // Cleared after the statement has run: if it throws, the contact still counts as modified.
    FModified = false;
}

// Writes whatever is marked. Each part has its own mark, so a change of the picture, the members
// or the group's user data alone does not rewrite the row.
void TContact::Store(bool InTransaction)
{
    if (!FModified && !FUserDataModified && !FPictureChanged && !MembersModified())
        return;
    // Remembered now because bindStore clears FModified.
    const bool modified = FModified;
    // Asked before DoStore and before the row is written; it decides between insert and update.
    const bool isNew = modified && !IsStored();
    DoStore();
    TDB &db = *FList->DB();
    TWriteTransaction transaction(db, 1, InTransaction);
    if (modified) {
        const int kind = IsGroup() ? 1 : 0;
        const int book = List()->CollectedAdr() ? 1 : 0;
        TSQL *sql = db.PrepareWriteSQL(1, QLatin1String(ContactStoreSQL[kind][book][isNew ? 1 : 0]));
        bindStore(*sql);
        StoreLinks(isNew);
        const TContactFieldList &fields = Fields();
        // Event titles contain the subject, so a new subject renews the events of all date fields,
        // hidden ones included. Otherwise the recorded ids are enough; they are turned into
        // positions only now, since a position can shift when definitions are enabled.
        if (FSubjectChanged) {
            for (int i = 0; i < fields.Count(); ++i)
                if (fields.Get(i)->StoredType() == ftDate)
                    StoreDateField(i);
        } else {
            for (qint32 id : FDateFieldChanged)
                if (const int index = fields.IndexOfField(id, false); index >= 0)
                    StoreDateField(index);
        }
        FSubjectChanged = false;
        FDateFieldChanged.clear();
    }
    if (IsGroup() && FUserDataModified) {
        // Shared by the update and the insert below, which therefore have to keep the same
        // parameter order.
        auto bindUserData = [this](TSQL *sql) {
            sql->Params()[0].SetAsInteger(FIndex);
            sql->Params()[1].SetAsInteger(static_cast<TContactGroup *>(this)->Expanded() ? 1 : 0);
            sql->Params()[2].SetAsInt64(FidItem);
            sql->ExecQuery();
        };
        TSQL *update = db.PrepareWriteSQL(
            1,
            QStringLiteral("update GroupUserDataView set GroupIndex=:P0,Expanded=:P1 where idContact=:P2"));
        bindUserData(update);
        // The first time a group's state is stored there is no row to update, so one is inserted.
        if (update->RowsAffected() == 0)
            bindUserData(db.PrepareWriteSQL(
                1, QStringLiteral(
                       "insert into GroupUserDataView (GroupIndex,Expanded,idContact) values(:P0,:P1,:P2)")));
        FUserDataModified = false;
    }
    // After the row, since the picture's update finds nothing to change before a new contact is
    // inserted. True: the transaction opened above is in use.
    StorePicture(true);
    if (HasAttachments())
        StoreAttachments(Attachments(), true);
    StoreMembers(true);
    transaction.Commit();
    // The hook runs after the commit, and not at all when the caller holds the transaction,
    // because the new subject is not final then.
    if (!InTransaction) {
        if (UpdateReferringLinkTextsHook)
            UpdateReferringLinkTextsHook(*this);
    }
    FSubjectOrig = FSubject;
}

void TContact::StoreIndex(qint64 idParent)
{
    TQRVLItemList::StoreItemIndex(*this, idParent);
}

// Makes the next Store write the events of all enabled date fields again although no date changed.
// FModified is needed as well: Store looks at the recorded dates only when it writes the row.
void TContact::RefreshDateFields()
{
    const TContactFieldList &fields = Fields();
    for (int i = 0; i < fields.EnabledCount(); ++i)
        if (fields.Get(i)->StoredType() == ftDate)
            FDateFieldChanged.insert(fields.Get(i)->idField());
    FModified = true;
}

// Brings the calendar events of one date field in line with its value: removes them, or hands a
// filled-in description to the hook. Store calls it within its transaction, after the contact's
// row.
void TContact::StoreDateField(int Index)
{
    TContactFieldList &fields = Fields();
    if (Index < 0 || Index >= fields.Count())
        return;
    TContactField *field = fields.Get(Index);
    if (field->FieldType() != ftDate)
        return;
    TDB &db = *FList->DB();
    const TDateTime date = TextToContactDate(GetField(Index));
    // Without a date, or for a field that makes no events, existing events are deleted. This needs
    // no hook.
    if (date == 0 || field->TaskCategory() == -1) {
        TSQL *sql = db.PrepareWriteSQL(
            1, QStringLiteral("delete from TaskEditView where idField=:P0 and idContact=:P1"));
        sql->Params()[0].SetAsInteger(field->idField());
        sql->Params()[1].SetAsInt64(FidItem);
        sql->ExecQuery();
        return;
    }
    const TContactEventHooks &hooks = ContactEventHooks();
    if (!hooks.StoreBirthdayEvent)
        return;
    TContactBirthday birthday;
    birthday.idContact = FidItem;
    birthday.idField = field->idField();
    birthday.Date = date;
    const QDate stored = qrvl::DateOf(date);
    birthday.Month = stored.month();
    birthday.Day = stored.day();
    // The model's own clock, so that the event lands in the same year as the reminders and views.
    const auto &today = RepeatEnvironment().Today;
    const int year = qrvl::DateOf(today ? today() : NowDateTime()).year();
    // The event is placed in the current year: a birthday of 12 May 1980 gives, in 2024, a start
    // on 12 May 2024 and an end one day later.
    birthday.Start = qrvl::EncodeDate(year, birthday.Month, birthday.Day);
    if (birthday.Start == 0) // 29 February of a common year
        birthday.Start = qrvl::EncodeDate(year, 3, 1) - 1;
    // 29 February in 2023 became 1 March minus one day, so 28 February.
    birthday.End = birthday.Start + 1;
    birthday.TakeAccess = Status() != isPublic;
    birthday.ReadAccess = FReadAccess;
    // The subject and field name are user text inside markup: escaped, they can neither end the
    // link early nor add markup of their own.
    birthday.TitleHTML = QStringLiteral("<a href=%1>%2</a>. %3")
                             .arg(QuoteTagTextAttribute(Link()), PlainTextToTagText(FSubject),
                                  PlainTextToTagText(field->Name()));
    // A callback, so that a category is checked or created only if the hook asks for one. It uses
    // the field and the database by reference and is meant for the duration of the hook call.
    birthday.NewEventCategory = [field, &db]() {
        const qint32 id = field->idField();
        // Fields other than these two use their category as it is set, without a check that it
        // still exists.
        if (id != ContactField::Birthday && id != ContactField::Anniversary)
            return field->TaskCategory();
        const auto &create = ContactEventHooks().CreateCategory;
        // The field names a category whose row is gone (the read gives -1), so the built-in one is
        // created and set in its place: 8 for the birthday, 9 for the anniversary.
        if (field->TaskCategory() > 0 && create &&
            db.ReadFieldAsInteger(QStringLiteral("select idCategory from Categories where idCategory=:P0"),
                                  field->TaskCategory()) == -1) {
            const qint32 builtIn = id == ContactField::Birthday ? 8 : 9;
            create(db, builtIn, id == ContactField::Birthday ? 15051605 : 13029029);
            field->SetTaskCategory(builtIn);
        }
        // True because the contact's own store already has a transaction open.
        field->Store(true);
        return field->TaskCategory();
    };
    // Also a callback: the calendar is looked up or created when an event needs it.
    birthday.NewEventCalendar = [this]() { return List()->BirthdaysCalendar(true); };
    hooks.StoreBirthdayEvent(db, birthday);
}

// LoadFromStream must read the same parts in the same order. A contact without a picture writes
// the size 0; a group writes no picture part at all.
void TContact::StoreToStream(QIODevice &Stream)
{
    TQRVLItem::StoreToStream(Stream);
    storeValuesToStream(Stream);
    WriteStreamInt32(Stream, FAvaColor);
    if (!IsGroup()) {
        // Called before FCrop is used, since a picture read only now brings its crop along.
        const QByteArray &picture = Picture();
        const QByteArray bytes = picture.isEmpty() ? QByteArray() : WritePictureStream(picture, FCrop);
        WriteStreamInt32(Stream, qint32(bytes.size()));
        WriteStreamBytes(Stream, bytes);
    }
}

// Colour and picture are read into locals first and taken over after the size check, so a damaged
// picture leaves these two untouched. The base fields and values are already replaced by then.
void TContact::LoadFromStream(QIODevice &Stream)
{
    TQRVLItem::LoadFromStream(Stream);
    loadValuesFromStream(Stream);
    const qint32 color = ReadStreamInt32(Stream);
    QByteArray picture;
    if (!IsGroup()) {
        const qint32 size = ReadStreamInt32(Stream);
        // Checked before the bytes are read, so a false length cannot ask for more than the stream
        // still holds.
        if (size < 0 || size > StreamBytesLeft(Stream))
            throw EItemStreamError(QStringLiteral("Damaged contact picture in the item stream"));
        picture = ReadStreamBytes(Stream, size);
    }
    FAvaColor = color;
    if (!IsGroup()) {
        FPictureLoaded = true;
        FPicture.clear();
        if (!picture.isEmpty()) {
            QBuffer buffer(&picture);
            buffer.open(QIODevice::ReadOnly);
            TStoredPicture stored;
            ReadStoredPicture(buffer, stored, FCrop);
            FPicture = stored.Data;
        }
        FHasPicture = !FPicture.isEmpty();
        // The stream's picture is not in this database's row yet, so the next Store has to write
        // it.
        FPictureChanged = true;
    }
}

// --- TContactGroup ---

TContactGroup::TContactGroup(TContactList *List) : TContact(List, itContGroup)
{
    // Member changes are noted here and not in the methods that make them; StoreContacts does
    // nothing without this mark.
    FMembers.OnChange = [this] {
        if (NetworkReadOnly())
            return;
        FLastChanged = NowDateTime();
        FContactsModified = true;
    };
}

// A matter of the group's user data only: LastChanged and the row stay as they are, and Store
// writes just the user data.
void TContactGroup::SetExpanded(bool Value)
{
    if (Value == FExpanded)
        return;
    FExpanded = Value;
    FUserDataModified = true;
}

void TContactGroup::ensureLoaded()
{
    // Adding and removing work on the complete member list, so it must be read before the first
    // change.
    if (!FMembers.Loaded())
        LoadContacts();
}

const QStringList &TContactGroup::Contacts()
{
    ensureLoaded();
    return FMembers.Ids();
}

// Replaces the whole list, so the old one need not be read first. Unlike AddContact and
// DeleteContact it writes at once, in a transaction of its own.
void TContactGroup::SetContacts(const QStringList &Ids)
{
    if (NetworkReadOnly())
        return;
    FMembers.Assign(Ids);
    StoreContacts(false);
}

void TContactGroup::AddContact(const QString &ID)
{
    if (NetworkReadOnly() || ID.isEmpty())
        return;
    ensureLoaded();
    FMembers.Add(ID);
}

void TContactGroup::AddContacts(const QString &IDs)
{
    if (NetworkReadOnly() || IDs.isEmpty())
        return;
    ensureLoaded();
    for (const QString &id : IDs.split(u',', Qt::SkipEmptyParts))
        FMembers.Add(id);
}

void TContactGroup::DeleteContact(const QString &ID)
{
    if (NetworkReadOnly())
        return;
    ensureLoaded();
    FMembers.Remove(ID);
}

void TContactGroup::LoadContacts()
{
    FMembers.Load(*FList->DB(), FidItem);
    // Reset after loading: members fresh from the database are no change, and unsaved ones are
    // gone.
    FContactsModified = false;
}

// Sets LastChanged with its own statement, because the group's row is not rewritten when only its
// members changed.
void TContactGroup::StoreContacts(bool InTransaction)
{
    if (!FContactsModified)
        return;
    TDB &db = *FList->DB();
    TWriteTransaction transaction(db, 1, InTransaction);
    FMembers.Store(db, FidItem, true);
    TSQL *sql =
        db.PrepareWriteSQL(1, QStringLiteral("update GroupEditView set LastChanged=:P0 where idContact=:P1"));
    sql->Params()[0].SetAsDateTime(FLastChanged);
    sql->Params()[1].SetAsInt64(FidItem);
    sql->ExecQuery();
    transaction.Commit();
    FContactsModified = false;
}

void TContactGroup::Assign(TContact &Contact, bool FullCopy)
{
    if (NetworkReadOnly() && !FullCopy)
        return;
    // Null when the source is a plain contact; then there is no expanded state and no member list
    // to copy.
    auto *source = dynamic_cast<TContactGroup *>(&Contact);
    if (source)
        SetExpanded(source->FExpanded);
    TContact::Assign(Contact, FullCopy);
    // Members go along with a full copy only. The assignment can mark them as changed, so the
    // source's mark is copied after it.
    if (FullCopy && source) {
        FMembers.Assign(source->Contacts());
        FContactsModified = source->FContactsModified;
    }
}

void TContactGroup::StoreToStream(QIODevice &Stream)
{
    TContact::StoreToStream(Stream);
    WriteStreamBool(Stream, FExpanded);
    // Contacts() reads the members first if needed, so the stream holds the complete list.
    WriteStreamString(Stream, Contacts().join(u','));
}

void TContactGroup::LoadFromStream(QIODevice &Stream)
{
    TContact::LoadFromStream(Stream);
    FExpanded = ReadStreamBool(Stream);
    FMembers.Assign(ReadStreamString(Stream).split(u',', Qt::SkipEmptyParts));
}

// --- TContactList ---

TContactList::TContactList(TDB *DB, bool Group, bool CollectedAdr, bool Deleted)
    : TFieldItemList(DB, Group ? itContGroup : itContact), FGroup(Group), FCollectedAdr(CollectedAdr)
{
    const TItemType kind = Group ? itContGroup : itContact;
    FLoadTable = QLatin1String(ItemFullViews[kind]);
    FLoadFields = QLatin1String(ItemLoadFields[kind]);
    // Chooses the rows by trash state and address book: collected addresses that are not deleted
    // give "Status=0 and CollAdr=1". Derived lists may replace it.
    FSelectStr = QStringLiteral("Status=%1 and CollAdr=%2").arg(Deleted ? 1 : 0).arg(CollectedAdr ? 1 : 0);
    FStoreUpdSQL = QLatin1String(ContactStoreSQL[Group ? 1 : 0][CollectedAdr ? 1 : 0][0]);
    FStoreNewSQL = QLatin1String(ContactStoreSQL[Group ? 1 : 0][CollectedAdr ? 1 : 0][1]);
    // Each list has its own definitions, for contacts or for groups.
    FFields = std::make_unique<TContactFieldList>(DB, Group);
}

// Members of this class are destroyed before the base part that holds the items, so the items have
// to go here, while FFields still exists.
TContactList::~TContactList()
{
    // The contacts read the definitions until they are gone.
    TQRVLItemList::Clear();
}

TBaseFieldList &TContactList::FieldList() const
{
    return *FFields;
}

// Derived lists override this to make their own item classes; AddNew goes through it and expects a
// TContact or a class derived from it.
std::unique_ptr<TQRVLItem> TContactList::NewItem()
{
    if (FGroup)
        return std::make_unique<TContactGroup>(this);
    return std::make_unique<TContact>(this);
}

TContact *TContactList::AddNew()
{
    return static_cast<TContact *>(Add(NewItem()));
}

void TContactList::Load(const QString &ID)
{
    loadByIDs(ID, QStringLiteral("C.idContact"));
}

void TContactList::LoadAccount(qint32 idAccount)
{
    // Contacts added to the list later start with this account, as their constructor asks for it.
    FDefaultidAccount = idAccount;
    Clear();
    TSQL *sql = DB()->PrepareReadSQL(QStringLiteral("select %1 from %2 where %3 and idAccount=:P0")
                                         .arg(FLoadFields, FLoadTable, FSelectStr));
    sql->Params()[0].SetAsInteger(idAccount);
    sql->ExecQuery();
    readRows(*sql);
}

void TContactList::LoadGroups(const QString &ID)
{
    loadInGroups(ID, QStringLiteral("left join Assignees A on A.idContact=C.idContact"));
}

void TContactList::LoadGroupNames()
{
    // A list of groups or an empty list needs no names, but is marked so that it counts as loaded.
    if (FGroup || Count() == 0) {
        FGrNamesLoaded = true;
        return;
    }
    TContactList groups(DB(), true, false, false);
    // The names are collected in this order of the groups.
    groups.FOrderBy = QStringLiteral("GroupIndex,Subject");
    groups.LoadAll();
    std::vector<std::pair<QString, QStringList>> names;
    for (int i = 0; i < groups.Count(); ++i)
        names.emplace_back(groups.Get(i)->Subject(), static_cast<TContactGroup *>(groups.Get(i))->Contacts());
    setGroupNames(names);
}

// Searches from the end, so of several matches the last position is returned; case is ignored. An
// empty text matches the last contact, and an empty list gives -1.
int TContactList::FindText(const QString &Text) const
{
    const QString needle = Text.toLower();
    for (int i = Count() - 1; i >= 0; --i)
        if (Get(i)->FieldsRaw().join(LineBreak).toLower().contains(needle))
            return i;
    return -1;
}

void TContactList::SetGroupNames(const QString &ID, const QString &GroupNames)
{
    if (!FGroup || ID.isEmpty())
        return;
    QStringList names;
    SplitCommaList(names, GroupNames);
    SetGroupNames(ID, names);
}

// Makes the named groups exactly those of this list that contain the contact: it is added to
// groups with a given name, removed from the others, and a missing group is created. Works only on
// a list of groups, which should be loaded. The changes stay in memory until the list is stored.
void TContactList::SetGroupNames(const QString &ID, const QStringList &AGroupNames)
{
    if (!FGroup || ID.isEmpty())
        return;
    const int existing = Count();
    for (int i = 0; i < existing; ++i) {
        auto *group = static_cast<TContactGroup *>(Get(i));
        if (AGroupNames.contains(group->Subject()))
            group->AddContact(ID);
        else
            group->DeleteContact(ID);
    }
    for (const QString &name : AGroupNames) {
        // Finds groups created in this loop as well, since setting the name field sets the
        // subject; a name given twice makes one group.
        if (IndexOfItemBySubject(name) >= 0)
            continue;
        auto *group = static_cast<TContactGroup *>(AddNew());
        group->SetFieldByID(ContactField::GroupName, name);
        group->AddContact(ID);
    }
}

void TContactList::Store(bool InTransaction)
{
    storeItems(InTransaction, StoringContactsText);
}

void TContactList::LoadIndex(TContactGroup *Group)
{
    // Order rows of contacts that have left the group are ignored.
    if (Group)
        LoadItemIndexes(Group->idItem(), &Group->Contacts());
    else
        LoadItemIndexes(0);
}

// The counterpart of LoadIndex: without a group the order is kept under parent 0.
void TContactList::StoreIndex(TContactGroup *Group)
{
    if (Group)
        StoreItemIndexes(Group->idItem(), &Group->Contacts());
    else
        StoreItemIndexes(0);
}

// Asks the hook once and keeps the answer. 0 means not known yet, and is also the result while no
// hook is set.
qint32 TContactList::BirthdaysCalendar(bool InTransaction)
{
    if (FBirthdaysCalendar == 0 && ContactEventHooks().EnsureBirthdaysCalendar)
        FBirthdaysCalendar = ContactEventHooks().EnsureBirthdaysCalendar(*DB(), InTransaction);
    return FBirthdaysCalendar;
}

// Replaces the contents by copies of the contacts in the stream. They are read into a list of
// their own first, so that their original ids stay available for sorting out the parents. The list
// is cleared before reading, so it stays empty when the stream is not accepted.
void TContactList::LoadFromStream(QIODevice &Stream)
{
    Clear();
    TContactList read(DB(), FGroup, false, false);
    if (!readStream(Stream, read))
        return;
    std::vector<qint64> readIds;
    for (int i = 0; i < read.Count(); ++i) {
        TContact *source = read.Get(i);
        readIds.push_back(source->idItem());
        // A contact of this database is pasted as a copy with an id of its own; one from another
        // database keeps its id.
        const bool fullCopy = !source->IsStored();
        TContact *copy = AddNew();
        copy->Assign(*source, fullCopy);
        // Marked explicitly, so that Store writes the new copy.
        if (!fullCopy)
            copy->SetModified(true);
    }
    // Parents among the pasted groups point at their copies.
    for (int i = 0; i < read.Count(); ++i) {
        const qint64 parent = read.Get(i)->idParent();
        if (IsNoParentID(parent))
            continue;
        // The position among the read ids is also the position of the copy, because the copies
        // were added in the same order to an empty list.
        const auto at = std::find(readIds.begin(), readIds.end(), parent);
        if (at != readIds.end())
            static_cast<TQRVLItem *>(Get(i))->LoadBaseFields(Get(int(at - readIds.begin()))->idItem(),
                                                             Get(i)->ReadAccess(), Get(i)->WriteAccess(),
                                                             Get(i)->idEditor());
    }
    if (FGroup)
        for (int i = 0; i < Count(); ++i) {
            TContact *group = Get(i);
            // A parent that was not pasted along would leave the group without a place in the
            // tree, so it moves to the top level, parent 0.
            if (group->idParent() > 0 && !FindItem(group->idParent()))
                group->LoadBaseFields(0, group->ReadAccess(), group->WriteAccess(), group->idEditor());
        }
}

void TContactList::RestoreContacts(TDB &DB, const QString &IDs, bool InTransaction)
{
    RunForIDs(DB, QStringLiteral("update ContactEditView set Status=0 where idContact=:P0"), IDs, QString(),
              InTransaction);
}

// The second statement is not limited to IDs: it covers every group with Status=0 whose parent is
// not among such groups.
void TContactList::RestoreContactGroups(TDB &DB, const QString &IDs, bool InTransaction)
{
    // Groups whose parent is still in the trash come back at the top level.
    RunForIDs(
        DB, QStringLiteral("update GroupEditView set Status=0 where idContact=:P0"), IDs,
        QStringLiteral("update GroupEditView set idParent=0 where idParent<>0 and Status=0 and idParent "
                       "not in(select idContact from GroupEditView where Status=0)"),
        InTransaction);
}
