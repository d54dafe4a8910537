#pragma once

// The message list's field ids (700-799: columns, sort fields, grouping, column filter and find
// fields) and the texts the list shows and searches for each, plus the small rules that tie the
// sort field, the grouping and the layout view mode together. QtCore only; UI thread (the texts
// read the message's cached headers and, for the body fields, its stored blobs).

#include <QString>

#include <array>

class TMessage;
class TMessageView;

namespace MailView {

enum TMessageField : qint32 {
    mfBody = 0, // find field only
    mfPriority = 701,
    mfAttachments = 702,
    mfStatus = 703,
    mfFrom = 704,
    mfTo = 705,
    mfSubject = 706,
    mfReceived = 707,
    mfSent = 708,
    mfSize = 709,
    mfDate = 710,
    mfAccount = 711,
    mfFlagged = 712,
    mfTags = 713,
    mfCategory = 714,
    mfFolder = 790,
    mfFromHeader = 794,    // find field only
    mfToHeader = 795,      // find field only
    mfAllRecipients = 796, // find field only
    mfFollowUp = 797,
    mfAnyHeader = 798, // find field only
    mfMessageText = 799,
};

// Grouping values of the message view besides a field id.
inline constexpr int GroupNone = -2;
inline constexpr int GroupAutomatic = -1;
inline constexpr int GroupByDate = 0;

// The text of a field: 0 the body text; 794 the From header, 795 the To header, 796 To|Cc|Bcc,
// 798 From|To|Subject|Cc|Bcc|tags (headers decoded, in full); any other field the view's cell
// text. Empty for a null message.
QString MessageFieldText(TMessageView &View, TMessage *Message, qint32 FieldId);
// The same, with every CR LF of the message text (799) turned into a blank, for the filters.
QString MessageFindText(TMessageView &View, TMessage *Message, qint32 FieldId);

// Whether the list can be grouped by the field (a value section per distinct text).
bool IsGroupableField(qint32 FieldId);
// The field automatic grouping uses for a sort field (negative = descending): the sort field
// when it is groupable, else 0 (by date).
qint32 AutoGroupField(qint32 SortField);
// The grouping in effect for the view's GroupBy and first sort field: automatic resolved, -2
// for none.
int EffectiveGrouping(int GroupBy, qint32 SortField);

// The quick sort menu's fields, in menu order; line n of text 6153 captions entry n.
inline constexpr std::array<qint32, 8> QuickSortFields = {mfFrom,   mfPriority, mfAttachments, mfFlagged,
                                                          mfStatus, mfSubject,  mfReceived,    mfTags};
// The card layout (view mode 3) has no header and sorts only by the fields its quick sort menu
// and rows show: "sent" and "date" become "received" in the same direction, anything else
// unknown there becomes "received" descending.
qint32 CardLayoutSortField(qint32 SortField);

// View modes 3, 4 and 5 are the grouped twins of the flat layouts 2, 0 and 1.
bool IsGroupedViewMode(int ViewMode);
// The view mode after the user chose a grouping: a grouping other than none moves a flat layout
// to its grouped twin (1 to 5, 2 to 3, others to 4); none keeps the layout as it is.
int ViewModeAfterGroupBy(int ViewMode, int GroupBy);
// Whether the list shows sections: a grouped view mode and a grouping other than none.
bool ShowsSections(int ViewMode, int GroupBy);

} // namespace MailView
