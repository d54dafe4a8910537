/*
 * Decides whether the list shows a message. MessageFilterFactsOf first collects what the tests
 * need, then MessagePassesFilters runs them and stops at the first that fails, with
 * PassesStatusFilter last. Both steps must see the same switches, because the sender and the
 * attachments are read only when their switch is on. The status codes tie the captions, the parser
 * and the facts together through the order of TStatusProperty.
 */
#include "modules/mail/core/message_filters.h"

#include "app/core/language.h"
#include "items/core/categories.h"
#include "mail/model/message.h"
#include "modules/mail/core/message_fields.h"

namespace MailView {

namespace {

// The completion of a follow-up that is done.
constexpr qint32 FollowUpDone = 100;

// The drop-down's entry of each status code: a language text and its line.
struct TStatusCodeText
{
    int Text;
    int Line;
};
constexpr int txtStatusYes = 8563;
constexpr int txtStatusNo = 6686;
// The index is the status code: two entries per property in the order of TStatusProperty, yes
// before no. A moved row would caption the wrong code.
constexpr std::array<TStatusCodeText, StatusCodeCount> StatusCodeTexts = {{
    {txtStatusYes, 3},
    {txtStatusYes, 2}, // unread, read
    {txtStatusYes, 0},
    {txtStatusNo, 0}, // reply
    {txtStatusYes, 1},
    {txtStatusNo, 1}, // forward
    {txtStatusNo, 2},
    {txtStatusNo, 3}, // draft
    {txtStatusNo, 4},
    {txtStatusNo, 5}, // body here, headers only
    {txtStatusNo, 6},
    {txtStatusNo, 7}, // encrypted
    {txtStatusNo, 8},
    {txtStatusNo, 9}, // signed
}};

// Splits a line "<field>=<value>"; false when it is no such line.
bool splitFilterLine(const QString &Line, qint32 &Field, QString &Value)
{
    // "703=4" gives 703 and "4". A line without "=" or with nothing before it is refused; a
    // further "=" stays in the value.
    const qsizetype eq = Line.indexOf(u'=');
    if (eq <= 0)
        return false;
    bool ok = false;
    Field = Line.left(eq).toInt(&ok);
    Value = Line.mid(eq + 1);
    return ok;
}

} // namespace

bool &TQuickFilters::operator[](TQuickFilterKind Kind)
{
    switch (Kind) {
    case qfUnread:
        return Unread;
    case qfCategorized:
        return Categorized;
    case qfStarred:
        return Starred;
    case qfContact:
        return Contact;
    case qfTags:
        return Tags;
    case qfAttachment:
        return Attachment;
    case qfFollowUp:
        return FollowUp;
    case qfPinned:
    case qfCount:
        break;
    }
    // The pin and any value outside the seven filters end here, so a valid reference is returned
    // in every case.
    return Pinned;
}

// The pin is left out because it hides no message.
bool TQuickFilters::AnyFilterOn() const
{
    return Unread || Categorized || Starred || Contact || Tags || Attachment || FollowUp;
}

// The braces set the first member and leave the others at their default of false, so Pinned must
// remain the first member of TQuickFilters.
void TQuickFilters::ClearFilters()
{
    *this = TQuickFilters{Pinned};
}

TQuickFilters &QuickFilters()
{
    static TQuickFilters switches;
    return switches;
}

QString StatusCodeText(int Code)
{
    if (Code < 0 || Code >= StatusCodeCount)
        return QString();
    return LangTextPart(StatusCodeTexts[std::size_t(Code)].Text, StatusCodeTexts[std::size_t(Code)].Line);
}

bool ParseStatusCode(const QString &Value, TStatusProperty &Property, bool &Yes)
{
    bool ok = false;
    const int code = Value.toInt(&ok);
    // The range check comes before the cast, so the property can index arrays of spCount entries.
    // On failure Property and Yes are left unchanged.
    if (!ok || code < 0 || code >= StatusCodeCount)
        return false;
    // Code 5, for instance, gives property 2 (spForward) and the no side.
    Property = TStatusProperty(code / 2);
    Yes = code % 2 == 0;
    return true;
}

TMessageFilterFacts MessageFilterFactsOf(TMessage &Message, const TQuickFilters &Switches, bool WithStatus)
{
    TMessageFilterFacts facts;
    facts.Unread = Message.Unread();
    facts.Flagged = Message.Flagged();
    facts.idCategory = Message.Category().idCategory();
    // With the switch off the address stays empty, which the contact test would read as no match.
    if (Switches.Contact)
        facts.FromAddress = Message.FromAddress();
    facts.HasTags = !Message.TagsRaw().isEmpty();
    if (Switches.Attachment)
        facts.HasAttachments = !Message.AttachmentNames().isEmpty();
    facts.FollowUp = Message.FollowUp();
    // Without status every property stays false, so such facts must not meet status lines.
    if (!WithStatus)
        return facts;
    facts.Status[spUnread] = Message.Unread();
    facts.Status[spReply] = Message.Status() == msReply;
    facts.Status[spForward] = Message.Status() == msForward;
    facts.Status[spDraft] = Message.Status() == msDraft;
    facts.Status[spBodyLocal] = Message.FullLoaded();
    // pfEncrypted and pfSigned are bit numbers, not masks.
    facts.Status[spEncrypted] = Message.PGPFlags() & (1u << pfEncrypted);
    facts.Status[spSigned] = Message.PGPFlags() & (1u << pfSigned);
    return facts;
}

bool PassesStatusFilter(const QStringList &Lines, const TStatusFacts &Facts, qint32 SkipField)
{
    if (SkipField == mfStatus)
        return true;
    // Collects the sides first, since a later line can cancel an earlier one: code 0 alone asks
    // for unread, codes 0 and 1 together ask nothing. Different properties must all match.
    std::array<bool, spCount> yes{}, no{};
    for (const QString &line : Lines) {
        qint32 field = 0;
        QString value;
        TStatusProperty property;
        bool yesSide = false;
        if (!splitFilterLine(line, field, value) || field != mfStatus ||
            !ParseStatusCode(value, property, yesSide))
            continue;
        (yesSide ? yes : no)[property] = true;
    }
    for (int p = 0; p < spCount; ++p) {
        if (yes[p] == no[p])
            continue;
        if (Facts[p] != yes[p])
            return false;
    }
    return true;
}

bool MessagePassesFilters(const TListFilterContext &Context, const TMessageFilterFacts &Facts,
                          qint32 SkipField)
{
    if (Context.HideRead && !Facts.Unread)
        return false;
    const TQuickFilters &q = Context.Switches;
    // A follow-up passes while it is open: -2 (none) and 100 (done) fail, 0 or 50 pass.
    if ((q.Unread && !Facts.Unread) || (q.Categorized && Facts.idCategory == 0) ||
        (q.Starred && !Facts.Flagged) || (q.Tags && !Facts.HasTags) ||
        (q.Attachment && !Facts.HasAttachments) ||
        (q.FollowUp && (Facts.FollowUp == -2 || Facts.FollowUp == FollowUpDone)))
        return false;
    // A missing contact set or an empty sender address counts as no contact, so the message is
    // hidden.
    if (q.Contact && !(Context.ContactValues && !Facts.FromAddress.isEmpty() &&
                       Context.ContactValues->contains(Facts.FromAddress)))
        return false;
    if (!Context.ShowCategories.isEmpty() &&
        !Context.ShowCategories.contains(QString::number(Facts.idCategory)))
        return false;
    // A find text without a find test hides nothing.
    if (!Context.FindText.isEmpty() && Context.FindTest && !Context.FindTest(Context.FindText))
        return false;
    // Null means the column filter is off, and this return also guards the dereference below.
    if (!Context.ColumnFilter)
        return true;
    if (Context.ColumnTest && !Context.ColumnTest(SkipField))
        return false;
    return PassesStatusFilter(*Context.ColumnFilter, Facts.Status, SkipField);
}

} // namespace MailView
