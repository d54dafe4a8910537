#pragma once

// Which messages the list shows: the hide-read switch, the quick-filter switches, the category
// filter, the find text and the column filter lines, tested in that order. The decision works on
// a few facts of a message and two callables (the find test and the column test need the window's
// field texts), so it is tested without a window. QtCore only; UI thread (the switches are
// program-wide and unguarded).

#include <QSet>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class TMessage;

namespace MailView {

// The quick-filter bar's buttons in bar order.
enum TQuickFilterKind {
    qfPinned,
    qfUnread,
    qfCategorized,
    qfStarred,
    qfContact,
    qfTags,
    qfAttachment,
    qfFollowUp,
    qfCount
};

// The quick-filter bar's switches: all off when the program starts, never saved. The pin keeps
// the seven others over a change of folder.
struct TQuickFilters
{
    bool Pinned = false;
    bool Unread = false;
    bool Categorized = false;
    bool Starred = false;
    bool Contact = false;
    bool Tags = false;
    bool Attachment = false;
    bool FollowUp = false;

    bool &operator[](TQuickFilterKind Kind);
    bool AnyFilterOn() const;
    // Clears the seven filtering switches (a folder change without the pin).
    void ClearFilters();
    bool operator==(const TQuickFilters &) const = default;
};
// The program's one set of switches, shared by every mail window.
TQuickFilters &QuickFilters();

// Properties the status column's filter lines test; codes 2n and 2n+1 of field 703 are the "yes"
// and "no" side of property n.
enum TStatusProperty { spUnread, spReply, spForward, spDraft, spBodyLocal, spEncrypted, spSigned, spCount };
using TStatusFacts = std::array<bool, spCount>;
inline constexpr int StatusCodeCount = 2 * spCount;
// The entry of a status code (0..13) as the drop-down lists it; empty for another number.
QString StatusCodeText(int Code);
// The property and side of a status line's value; false when it is no status code.
bool ParseStatusCode(const QString &Value, TStatusProperty &Property, bool &Yes);

// What the filters need of one message.
struct TMessageFilterFacts
{
    bool Unread = false;
    bool Flagged = false;
    qint32 idCategory = 0;
    QString FromAddress;
    bool HasTags = false;
    bool HasAttachments = false;
    // The follow-up's completion, -2 without a flag.
    qint32 FollowUp = -2;
    TStatusFacts Status{};
};
// The facts of a stored message. The sender and the attachment names are read only when the
// switch that needs them is on, the status properties only With Status (the column filter on).
TMessageFilterFacts MessageFilterFactsOf(TMessage &Message, const TQuickFilters &Switches,
                                         bool WithStatus = true);

// The status column's lines (field 703) against the message's properties; true when SkipField is
// the status column or there is no status line. Both or neither side of a property pass; one
// side alone asks the property to be so.
bool PassesStatusFilter(const QStringList &Lines, const TStatusFacts &Facts, qint32 SkipField);

// Everything the list's filter knows besides the message.
struct TListFilterContext
{
    bool HideRead = false;
    TQuickFilters Switches;
    // The view's category filter: category ids in decimal; empty shows every category.
    QStringList ShowCategories;
    // Every field value of every contact, compared exactly with the sender's address.
    const QSet<QString> *ContactValues = nullptr;
    // Null while the column filter is off.
    const QStringList *ColumnFilter = nullptr;
    QString FindText;
    std::function<bool(const QString &FindText)> FindTest;
    // The column filter lines without the status column, SkipField's own lines ignored.
    std::function<bool(qint32 SkipField)> ColumnTest;
};
bool MessagePassesFilters(const TListFilterContext &Context, const TMessageFilterFacts &Facts,
                          qint32 SkipField);

} // namespace MailView
