/*
 * Holds the decisions of the field dialogs as free functions that keep no state of their own:
 * lookups between field types and kind codes, the section a contact field belongs to, and the
 * reading and writing of value text. Both comma-text readers go through one scanner,
 * customFieldSplitCommaText, and differ in how they treat blanks before a quote. The two joiners
 * write the quoting which that scanner understands.
 */
#include "modules/contacts/dialogs/custom_field_rules.h"

#include "app/core/language.h"
#include "items/modules/contact_field_ids.h"

namespace {

constexpr int customFieldTxtKinds = 658;
constexpr int customFieldTxtInternet = 621;

struct TFieldKindEntry
{
    TFieldKindCode Code;
    TFieldType Type;
};

// Internet fields are missing on purpose: they show as text.
constexpr TFieldKindEntry customFieldKinds[] = {
    {fkText, ftText},         {fkPhone, ftPhone}, {fkAddress, ftAddress},   {fkDate, ftDate},
    {fkComboBox, ftComboBox}, {fkYesNo, ftYesNo}, {fkCheckBox, ftCheckBox}, {fkCheckList, ftCheckList},
};

} // namespace

// A type without a table row falls through to fkText, which is how ftInternet gets its code.
TFieldKindCode FieldKindCodeOf(TFieldType Type)
{
    for (const TFieldKindEntry &entry : customFieldKinds)
        if (entry.Type == Type)
            return entry.Code;
    return fkText;
}

TFieldType FieldTypeOfKindCode(TFieldKindCode Code, bool WasInternet)
{
    // Text is settled before the table is searched, since the table would turn every fkText into
    // ftText and lose the internet kind. With WasInternet true, fkText gives ftInternet, but
    // fkDate still gives ftDate.
    if (Code == fkText)
        return WasInternet ? ftInternet : ftText;
    for (const TFieldKindEntry &entry : customFieldKinds)
        if (entry.Code == Code)
            return entry.Type;
    return ftText;
}

QString FieldKindCodeName(TFieldKindCode Code)
{
    // The code's number is the piece index, so renumbering the enum would shift the names.
    return LangTextPart(customFieldTxtKinds, int(Code));
}

QString FieldKindName(TFieldType Type)
{
    return Type == ftInternet ? LangText(customFieldTxtInternet) : FieldKindCodeName(FieldKindCodeOf(Type));
}

bool FieldKindOfferedOutsideContacts(TFieldKindCode Code)
{
    return Code != fkPhone && Code != fkAddress;
}

bool FieldKindHasValues(TFieldKindCode Code)
{
    return Code == fkComboBox || Code == fkCheckList;
}

int ContactFieldSection(qint32 idField, TFieldType Type, bool ShowAtBottom, bool AddressHead)
{
    // The tests by id come before those by type: the notes stay unlisted whatever their type, and
    // the three name ids reach section 1 even without ShowAtBottom.
    if (idField == ContactNotesFieldID)
        return 0;
    if (idField == ContactField::FirstName || idField == ContactField::LastName ||
        idField == ContactField::Company || (Type == ftText && ShowAtBottom))
        return 1;
    if (Type == ftPhone)
        return 2;
    if (Type == ftInternet)
        return 3;
    if (Type == ftAddress)
        return AddressHead ? 4 : 0;
    // A plain text field without ShowAtBottom ends here too, next to dates, lists and check boxes.
    return 5;
}

bool ContactFieldKindShownInSection(int Section, TFieldType Type)
{
    return Section != 1 && Type != ftPhone && Type != ftInternet && Type != ftAddress;
}

bool ContactFieldKindFixedToText(int Argument, qint32 idField, TFieldType Type, bool ShowAtBottom)
{
    return Argument == -2 || idField == ContactField::FirstName || idField == ContactField::LastName ||
           idField == ContactField::Company || (Type == ftText && ShowAtBottom);
}

bool ContactFieldKindOffered(TFieldKindCode Code, int Argument)
{
    return Argument != 0 || (Code != fkPhone && Code != fkAddress);
}

TFieldKindCode KindArgumentCode(int Argument)
{
    if (Argument == 5)
        return fkPhone;
    if (Argument == 7)
        return fkAddress;
    // Argument 6 ends here as well, because internet fields have no code of their own;
    // KindArgumentStoredType still returns 6 for it.
    return fkText;
}

int KindArgumentStoredType(int Argument)
{
    // The arguments above -1 are stored kinds themselves (0 text, 5 phone, 6 internet, 7 address).
    return Argument >= 0 ? Argument : -1;
}

QString AddressPartShownName(const QString &Name, const QString &AddressName)
{
    QString shown = Name;
    if (!AddressName.isEmpty()) {
        // Only the first occurrence goes, and case matters: "Home Street" in the address "Home"
        // becomes " Street" and is trimmed to "Street". A name that does not contain the address's
        // name is just trimmed.
        const qsizetype at = shown.indexOf(AddressName);
        if (at >= 0)
            shown.remove(at, AddressName.size());
    }
    return shown.trimmed();
}

qint32 AddressPartID(qint32 EntryNumber, qint32 idHead)
{
    // With head 100, entry 3 gives part 103, while entry 250 is taken as a full id and stays 250.
    return EntryNumber <= 4 ? EntryNumber + idHead : EntryNumber;
}

bool CustomFieldOKEnabled(const QString &Name, int KindCode, int ValueCount)
{
    if (Name.isEmpty() || KindCode < 0 || KindCode >= FieldKindCodeCount)
        return false;
    // The range check above has to come before this cast. With no values, fkComboBox is refused
    // and fkDate accepted.
    return !FieldKindHasValues(TFieldKindCode(KindCode)) || ValueCount > 0;
}

QStringList YesNoValuesOfFormat(const QString &Format)
{
    // "a/b/c" gives "a" and "b/c". Text without a slash gives a single value, so callers cannot
    // count on two.
    const qsizetype slash = Format.indexOf(u'/');
    if (slash < 0)
        return {Format};
    return {Format.left(slash), Format.mid(slash + 1)};
}

QString YesNoFormatOf(const QStringList &Values)
{
    // value() yields an empty string for a missing entry, so a one-value list {"a"} becomes "a/".
    return Values.value(0) + u'/' + Values.value(1);
}

namespace {

// BlanksBeforeQuote: blanks in front of an opening quote are skipped, as the ", " of a joined
// check-list value puts them there.
QStringList customFieldSplitCommaText(const QString &Text, bool BlanksBeforeQuote)
{
    QStringList pieces;
    const qsizetype length = Text.size();
    qsizetype pos = 0;
    // Each pass reads one piece and the comma after it. Empty text never enters the loop and gives
    // no pieces, not one empty piece.
    while (pos < length) {
        QString piece;
        // Looks ahead without moving pos: if no quote follows the blanks, they remain part of the
        // unquoted piece.
        qsizetype quote = pos;
        if (BlanksBeforeQuote)
            while (quote < length && Text[quote] == u' ')
                ++quote;
        if (quote < length && Text[quote] == u'"') {
            pos = quote;
            ++pos;
            while (pos < length) {
                if (Text[pos] == u'"') {
                    // The doubled quote must be tested before the closing one, or the piece would
                    // end at its first half. A quote that is never closed lets the piece run to
                    // the end of the text.
                    if (pos + 1 < length && Text[pos + 1] == u'"') {
                        piece += u'"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                piece += Text[pos++];
            }
        } else {
            // Quotes further inside an unquoted piece are ordinary characters. Two commas in a row
            // give an empty piece: "a,,b" yields "a", "" and "b".
            const qsizetype comma = Text.indexOf(u',', pos);
            const qsizetype end = comma < 0 ? length : comma;
            piece = Text.mid(pos, end - pos);
            pos = end;
        }
        pieces << piece;
        // Text after a closing quote up to the next comma is a piece of its own.
        if (pos < length && Text[pos] == u',') {
            ++pos;
            // The loop ends once pos reaches the length, so the empty piece after a final comma
            // has to be added here.
            if (pos == length)
                pieces << QString();
        }
    }
    return pieces;
}

} // namespace

QString JoinStrictCommaText(const QStringList &Values)
{
    QStringList parts;
    for (const QString &value : Values) {
        // The value a,b is written as "a,b" in quotes; without them it would be split in two.
        const bool quote = value.contains(u',') || value.contains(u'"') || value != value.trimmed();
        parts << (quote ? u'"' + QString(value).replace(u'"', QStringLiteral("\"\"")) + u'"' : value);
    }
    return parts.join(u',');
}

QStringList SplitStrictCommaText(const QString &Text)
{
    return customFieldSplitCommaText(Text, false);
}

QList<bool> CheckListTicks(const QStringList &Items, const QString &Value)
{
    QStringList chosen = customFieldSplitCommaText(Value, true);
    // The joined text "red, blue" splits into "red" and " blue"; dropping the one blank of the
    // separator lets "blue" match its item.
    for (QString &piece : chosen)
        if (piece.startsWith(u' '))
            piece.remove(0, 1);
    QList<bool> ticks;
    ticks.reserve(Items.size());
    for (const QString &item : Items)
        ticks << chosen.contains(item, Qt::CaseInsensitive);
    return ticks;
}

QString CheckListValue(const QStringList &Items, const QList<bool> &Ticked)
{
    QStringList chosen;
    // Stops at the shorter list, so an item without an entry in Ticked counts as not ticked.
    for (qsizetype i = 0; i < Items.size() && i < Ticked.size(); ++i)
        if (Ticked[i]) {
            // Unquoted, a value holding a comma would be read back as two values and ticked no more.
            if (Items[i].contains(u','))
                chosen << u'"' + QString(Items[i]).replace(u'"', QStringLiteral("\"\"")) + u'"';
            else
                chosen << Items[i];
        }
    return chosen.join(QStringLiteral(", "));
}
