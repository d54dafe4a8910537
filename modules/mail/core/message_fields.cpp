/*
 * Gives the text a message shows or is searched by for a field id, and settles which sort field,
 * grouping and view mode go together. MessageFindText builds on MessageFieldText; the rest are
 * plain functions of their numbers and touch no message. A sort field's sign carries its
 * direction, so it is stripped before a table is searched.
 */
#include "modules/mail/core/message_fields.h"

#include "mail/model/message.h"
#include "mail/model/message_view.h"

#include <algorithm>
#include <cstdlib>

namespace MailView {

namespace {

// An absent Cc or Bcc reads as one blank in the message's cache.
QString headerText(const QString &Value)
{
    // Text that is not blank comes back untrimmed.
    return Value.trimmed().isEmpty() ? QString() : Value;
}

// An empty part keeps its bar, so the positions stay fixed: "a", "" and "b" give "a||b".
QString joined(std::initializer_list<QString> Parts)
{
    QString text;
    qsizetype size = qsizetype(Parts.size());
    for (const QString &part : Parts)
        size += part.size();
    text.reserve(size);
    for (const QString &part : Parts) {
        // Compares addresses, not texts, so an empty or repeated part still gets its bar.
        if (&part != Parts.begin())
            text += u'|';
        text += part;
    }
    return text;
}

// Received, sent and date are absent, which makes automatic grouping fall back to GroupByDate for
// them.
constexpr qint32 GroupableFields[] = {mfPriority, mfAttachments, mfStatus,  mfFrom,    mfTo,
                                      mfSubject,  mfSize,        mfAccount, mfFlagged, mfTags,
                                      mfCategory, mfFolder,      mfFollowUp};

// Sent and date are listed only to pass the first test of CardLayoutSortField, which then turns
// them into received.
constexpr qint32 CardSortFields[] = {mfPriority, mfAttachments, mfStatus, mfFrom,    mfSubject,
                                     mfReceived, mfSent,        mfDate,   mfFlagged, mfTags};

template <size_t N> bool contains(const qint32 (&Table)[N], qint32 Value)
{
    return std::find(std::begin(Table), std::end(Table), Value) != std::end(Table);
}

} // namespace

QString MessageFieldText(TMessageView &View, TMessage *Message, qint32 FieldId)
{
    if (!Message)
        return QString();
    switch (FieldId) {
    case mfBody:
        return Message->BodyText();
    case mfFromHeader:
        return Message->FromFull();
    case mfToHeader:
        return Message->RecipientFull();
    case mfAllRecipients:
        return joined({Message->RecipientFull(), headerText(Message->CC()), headerText(Message->BCC())});
    case mfAnyHeader:
        return joined({Message->FromFull(), Message->RecipientFull(), Message->Subject(),
                       headerText(Message->CC()), headerText(Message->BCC()), Message->Tags()});
    default:
        return View.GetFieldText(static_cast<TQRVLItem *>(Message), FieldId, false);
    }
}

QString MessageFindText(TMessageView &View, TMessage *Message, qint32 FieldId)
{
    QString text = MessageFieldText(View, Message, FieldId);
    if (FieldId == mfMessageText)
        text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    return text;
}

bool IsGroupableField(qint32 FieldId)
{
    return contains(GroupableFields, FieldId);
}

qint32 AutoGroupField(qint32 SortField)
{
    // For example -706 gives 706, while -707 gives 0.
    const qint32 field = std::abs(SortField);
    return IsGroupableField(field) ? field : GroupByDate;
}

int EffectiveGrouping(int GroupBy, qint32 SortField)
{
    return GroupBy == GroupAutomatic ? AutoGroupField(SortField) : GroupBy;
}

qint32 CardLayoutSortField(qint32 SortField)
{
    // So -708 gives -707, -704 stays -704, and 709 gives -707 whatever its sign.
    const qint32 field = std::abs(SortField);
    if (!contains(CardSortFields, field))
        return -mfReceived;
    if (field == mfSent || field == mfDate)
        return SortField < 0 ? -mfReceived : mfReceived;
    return SortField;
}

bool IsGroupedViewMode(int ViewMode)
{
    return ViewMode >= 3 && ViewMode <= 5;
}

int ViewModeAfterGroupBy(int ViewMode, int GroupBy)
{
    // A grouped layout stays as it is when only the grouping changes.
    if (GroupBy == GroupNone || IsGroupedViewMode(ViewMode))
        return ViewMode;
    return ViewMode == 1 ? 5 : ViewMode == 2 ? 3 : 4;
}

bool ShowsSections(int ViewMode, int GroupBy)
{
    // Both tests are needed: choosing no grouping leaves a grouped view mode in place.
    return IsGroupedViewMode(ViewMode) && GroupBy != GroupNone;
}

} // namespace MailView
