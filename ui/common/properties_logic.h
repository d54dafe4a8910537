#pragma once

// The decisions of the item properties box without its widgets: the "not changed" rule of the
// change time, the history page's sort state and order, which pages a kind shows, the show-unread
// box of a folder and what OK may write of it, the auto-archive choice, and the texts of the
// counted message totals and the server quota.

#include "app/core/datetime.h"
#include "items/core/item_types.h"

#include <QList>
#include <QString>

#include <optional>

// Mail folder kinds as the mail model numbers them; other folders are -1 or -2.
inline constexpr int MailFolderInbox = 0;
inline constexpr int MailFolderTemplates = 5;
inline constexpr int MailFolderSpam = 6;
inline constexpr int MailFolderArchive = 7;

// An item changed at most 10 seconds after it was made counts as never changed.
bool ChangedOnlyAtCreation(TDateTime Created, TDateTime Changed);

// Kinds that keep earlier versions and so show the history page.
bool KindShowsHistory(TItemType Kind);
// Folders of every kind but templates and archive have the auto-archive page.
bool FolderShowsAutoArchive(int FolderType);

// The history sort state: |state| is the sort column + 1, negative for descending. A fresh list
// is -2 (date column, newest first).
inline constexpr int HistorySortDefault = -2;
// The state after a left click on a column's header: another column sorts ascending by it; the
// sorted column turns its direction.
int NextHistorySort(int State, int Column);
// What the rows are ordered by.
struct THistoryRowKeys
{
    QString Name;
    TDateTime Changed = 0;
    QString User;
};
// Negative when A goes first under State (names and users compared without regard to case).
int CompareHistoryRows(const THistoryRowKeys &A, const THistoryRowKeys &B, int State);

// The show-unread box of a folder: ticked by the folder's own value, grayed when a direct
// subfolder differs.
enum class TShowUnreadBox { Unticked, Ticked, Grayed };
TShowUnreadBox ShowUnreadBoxFor(bool Own, const QList<bool> &Children);
// What OK writes into the folder and its subfolders: nothing for a box left grayed (the subfolders
// keep their own values), else the box's tick.
std::optional<bool> ShowUnreadToStore(TShowUnreadBox Box);

// The days box after the "archive" radio button was (un)selected: unselected empties it, selected
// on 0 proposes 30 days.
int AutoDeleteDaysFor(bool ArchiveSelected, int Days);

// The language text with its "%s", "%d" and "%.Nf" places filled in order and "%%" made "%".
QString FormatLangText(const QString &Format, const QList<QString> &Args);

// "12" or "12 (30 with subfolders)": the own value, with the total when the subfolders add to it.
QString CountWithSubfolders(qint64 Own, qint64 Sub);
QString SizeWithSubfolders(qint64 Own, qint64 Sub);
// The running suffix while counting: a space, the word and 0 … 3 full stops.
QString CountingSuffix(int Phase);
// A folder stored under the protocol name "INBOX" shows as "Inbox".
QString MailObjectDisplayName(const QString &Name);

// The quota bar (0 … 1000) and text of a usage and a limit in kilobytes (limit > 0).
int QuotaBarPosition(qint64 UsageKB, qint64 LimitKB);
QString QuotaText(qint64 UsageKB, qint64 LimitKB);
