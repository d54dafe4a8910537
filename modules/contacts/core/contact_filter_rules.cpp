/*
 * Decides whether a contact is shown by passing it through a chain of rules that must all accept
 * it. TColumnFilterIndex and GroupMemberSet prepare the column filters and the group's members for
 * quick lookup, and TContactPassInput only points at them, so they must outlive it. ContactPasses
 * then tests one contact at a time and asks its callbacks for text only when a rule needs it. The
 * quick-filter switches live in one shared object, and GroupChanged clears them.
 */
#include "modules/contacts/core/contact_filter_rules.h"

#include "app/tagtext/url_scan.h"
#include "app/utils/tag_filter.h"
#include "items/modules/contact_fields.h"
#include "items/modules/contacts.h"

namespace Contacts {

namespace {

// Whether some enabled field of the type has a value Test accepts (trimmed).
bool anyFieldOf(TContact &Contact, TFieldType Type, const std::function<bool(const QString &)> &Test)
{
    const TContactFieldList &fields = Contact.Fields();
    QString converted;
    // The index i addresses both the enabled definitions and the contact's values, so both must
    // keep the same order.
    for (int i = 0; i < fields.EnabledCount(); ++i) {
        if (fields.Get(i)->FieldType() != Type)
            continue;
        const QString &value = Contact.ShownField(i, converted);
        // Only a truly empty value stops here. One made of blanks reaches Test as an empty string,
        // which is why the phone and address tests check for emptiness again.
        if (!value.isEmpty() && Test(value.trimmed()))
            return true;
    }
    return false;
}

bool isFlagValue(const QString &Value)
{
    return Value == qrvl::TagFilterInclude || Value == qrvl::TagFilterAll;
}

} // namespace

void TQuickFilters::GroupChanged()
{
    if (Pinned)
        return;
    // Pinned is not in this list because it is already false here.
    Tags = Attachment = Phones = EMails = Addresses = false;
}

TQuickFilters &QuickFilters()
{
    static TQuickFilters filters;
    return filters;
}

bool ContactHasPhone(TContact &Contact)
{
    return anyFieldOf(Contact, ftPhone, [](const QString &Value) { return !Value.isEmpty(); });
}

bool ContactHasEMail(TContact &Contact)
{
    return anyFieldOf(Contact, ftInternet,
                      [](const QString &Value) { return LooksLikeEmailWithName(Value); });
}

bool ContactHasAddress(TContact &Contact)
{
    return anyFieldOf(Contact, ftAddress, [](const QString &Value) { return !Value.isEmpty(); });
}

bool PassesQuickFilters(TContact &Contact, const TQuickFilters &Filters)
{
    if (Filters.Tags && Contact.TagsRaw().trimmed().isEmpty())
        return false;
    if (Filters.Attachment && Contact.AttachmentNames().isEmpty())
        return false;
    if (Filters.Phones && !ContactHasPhone(Contact))
        return false;
    if (Filters.EMails && !ContactHasEMail(Contact))
        return false;
    if (Filters.Addresses && !ContactHasAddress(Contact))
        return false;
    return true;
}

TColumnFilterIndex::TColumnFilterIndex(const QStringList &Lines) : m_lines(Lines)
{
    QHash<qint32, size_t> byField;
    // The map holds positions, not pointers, because emplace_back may move the columns. For the
    // same reason the returned reference is good only until the next call.
    auto columnOf = [&](qint32 Field) -> TColumn & {
        auto it = byField.find(Field);
        if (it == byField.end()) {
            it = byField.insert(Field, m_columns.size());
            m_columns.emplace_back().Field = Field;
        }
        return m_columns[*it];
    };
    for (const QString &line : Lines) {
        const qsizetype eq = line.indexOf(u'=');
        // Drops lines without an equals sign and lines with nothing before it.
        if (eq <= 0)
            continue;
        bool ok = false;
        const qint32 field = line.left(eq).toInt(&ok);
        // Tag lines get no column entry. They stay in m_lines, from which Passes hands them to the
        // tag test.
        if (!ok || field == ContactField::Tags)
            continue;
        // Only the first equals sign separates: "21=a=b" filters field 21 by the value "a=b".
        const QString value = line.mid(eq + 1);
        TColumn &column = columnOf(field);
        if (value == qrvl::TagFilterInclude) {
            // The mode belongs to the whole column, so the include line may come before or after
            // the value lines.
            column.Keep = true;
        } else if (!isFlagValue(value)) {
            column.Exact.insert(value);
            column.Folded.insert(value.toCaseFolded());
        }
    }
    // A column with no value lines filters nothing, whichever its mode.
    std::erase_if(m_columns, [](const TColumn &Column) { return Column.Exact.isEmpty(); });
}

bool TColumnFilterIndex::Passes(const std::function<QString(qint32 Field)> &ColumnText, const QString &Tags,
                                qint32 ExcludedField) const
{
    for (const TColumn &column : m_columns) {
        if (column.Field == ExcludedField)
            continue;
        const QString text = ColumnText(column.Field);
        // With the value "Berlin", a keep column passes "BERLIN" and fails "Paris", while a hide
        // column passes both and fails only "Berlin".
        if (column.Keep ? !column.Folded.contains(text.toCaseFolded()) : column.Exact.contains(text))
            return false;
    }
    if (ExcludedField == ContactField::Tags)
        return true;
    return qrvl::ItemTagsPassFilter(Tags, QString::number(ContactField::Tags), m_lines);
}

QSet<qint64> GroupMemberSet(TContactGroup &Group)
{
    const QStringList &ids = Group.Contacts();
    QSet<qint64> members;
    members.reserve(ids.size());
    // An id that is no number becomes 0, and repeated ids collapse into one.
    for (const QString &id : ids)
        members.insert(id.toLongLong());
    return members;
}

bool ContactPasses(TContact &Contact, const TContactPassInput &In, qint32 ExcludedField,
                   const std::function<const QString &()> &SearchText,
                   const std::function<QString(qint32 Field)> &ColumnText)
{
    if (In.HidePrivate && Contact.Status() == isPrivate)
        return false;
    if (!PassesQuickFilters(Contact, In.Quick))
        return false;
    // A null pointer means no group, but an empty set is a group without members and rejects every
    // contact.
    if (In.GroupMembers && !In.GroupMembers->contains(Contact.idItem()))
        return false;
    if (In.idAccount != 0 && In.idAccount != Contact.idAccount())
        return false;
    if (In.Search && !In.Search->IsEmpty()) {
        const QString &text = SearchText();
        // The comparison is case-sensitive, so SearchText must deliver the same case as the
        // query's terms.
        if (!In.Search->Matches([&text](const QString &Term) { return text.contains(Term); }))
            return false;
    }
    // ColumnText must be callable when a filter is set, since calling an empty std::function
    // throws.
    if (In.Filter && !In.Filter->Passes(ColumnText, Contact.Tags(), ExcludedField))
        return false;
    return true;
}

} // namespace Contacts
