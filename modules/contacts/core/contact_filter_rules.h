#pragma once

// Which contacts the contact list shows: private contacts hidden, the quick filters (tags,
// attachments, phone, e-mail, address), the focused group and account, the find box's search and
// the column filters. Everything that can be worked out once per refresh is (the group's members
// as a set, the filter lines by column, each contact's search text until it changes), since the
// test runs over every contact at every keystroke. QtCore only; the window owns the contacts.

#include "app/utils/search_query.h"
#include "items/modules/contact_field_ids.h"
#include "items/views/search_text_cache.h"

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class TContact;
class TContactGroup;

namespace Contacts {

// The quick-filter bar's switches: off at start, never stored, shared by every contacts window.
struct TQuickFilters
{
    bool Pinned = false;
    bool Tags = false;
    bool Attachment = false;
    bool Phones = false;
    bool EMails = false;
    bool Addresses = false;

    // A new group or account was chosen: the filters go off unless they are pinned.
    void GroupChanged();
};
TQuickFilters &QuickFilters();

// Some enabled field of that kind holds a value: a phone number, an e-mail address (alone or as
// "Name <address>"), any part of an address.
bool ContactHasPhone(TContact &Contact);
bool ContactHasEMail(TContact &Contact);
bool ContactHasAddress(TContact &Contact);
// Every switched-on filter passes.
bool PassesQuickFilters(TContact &Contact, const TQuickFilters &Filters);

// The column-filter lines ("<field id>=<value>", "<id>=~INCLUDE~" for a column that keeps only the
// named values, "95=~AND~" for all of the named tags) read once per refresh into one entry per
// filtered column. Lines whose name is no number filter nothing.
class TColumnFilterIndex
{
public:
    TColumnFilterIndex() = default;
    explicit TColumnFilterIndex(const QStringList &Lines);

    const QStringList &Lines() const { return m_lines; }
    bool HasLines() const { return !m_lines.isEmpty(); }
    // The contact's text of each filtered column comes from ColumnText; a keep column passes a
    // text it names in any case, a hide column fails only the exact text; the tags go through the
    // shared tag test. ExcludedField's own lines are left out (the pop-up of that column collects
    // what every other filter lets through); for the tags column that also leaves out the tag test.
    bool Passes(const std::function<QString(qint32 Field)> &ColumnText, const QString &Tags,
                qint32 ExcludedField) const;

private:
    struct TColumn
    {
        qint32 Field = 0;
        bool Keep = false;
        QSet<QString> Exact;
        // Keep mode compares with case folded.
        QSet<QString> Folded;
    };
    QStringList m_lines;
    std::vector<TColumn> m_columns;
};

// What one refresh tests every contact against.
struct TContactPassInput
{
    bool HidePrivate = false;
    TQuickFilters Quick;
    // The focused group's members; null when no group is focused.
    const QSet<qint64> *GroupMembers = nullptr;
    // 0: any account.
    qint32 idAccount = 0;
    // Null or empty: no search.
    const qrvl::TSearchQuery *Search = nullptr;
    // Null while the window has no column filter.
    const TColumnFilterIndex *Filter = nullptr;
};

// The group's member ids as numbers.
QSet<qint64> GroupMemberSet(TContactGroup &Group);

// The visibility test; the first failing rule decides. SearchText gives the contact's upper-cased
// searched text (asked only when there is a search), ColumnText its text of a filtered column.
bool ContactPasses(TContact &Contact, const TContactPassInput &In, qint32 ExcludedField,
                   const std::function<const QString &()> &SearchText,
                   const std::function<QString(qint32 Field)> &ColumnText);

} // namespace Contacts
