#pragma once

// What the mail window's send/receive, layout, folder-sync commands decide without a display: which
// accounts a command starts, which layout changes rebuild the list and the message next to another
// in the list. QtCore only.

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace MailView {

// A layout entry of the View menu: the "View" value it sets and its caption's text number.
struct TLayoutEntry
{
    int View;
    int TextId;
};
// In menu order: each plain layout followed by its grouped twin, the cards last.
inline constexpr std::array<TLayoutEntry, 6> LayoutEntries{
    {{0, 6043}, {4, 6260}, {1, 6044}, {5, 6261}, {2, 6086}, {3, 6087}}};
// Only a change into or out of the grouped layouts changes what the list holds and which columns
// it shows; the others only move the panes.
bool LayoutChangeRebuildsList(int OldView, int NewView);

// The sync types the folder menu offers, in menu order; each also indexes the caption lines.
inline constexpr std::array<int, 4> FolderSyncEntries{{0, 1, 4, 2}};

// An account of the window's list as the send and receive commands see it.
struct TRunAccount
{
    qint32 Id;
    bool InReceivingAll;
};
// The accounts a receive starts: the chosen one (an account of the list) alone, or with none
// chosen (0) every account but the global folders that takes part in receiving all.
std::vector<qint32> ReceiveRunAccounts(const std::vector<TRunAccount> &Accounts, qint32 Chosen);
// The accounts a send starts: the chosen one, or every account of the list.
std::vector<qint32> SendRunAccounts(const std::vector<TRunAccount> &Accounts, qint32 Chosen);

// The rows of the list in tree order, 0 standing for a group header. The id of the message row
// after (Forward) or before idMessage, headers skipped; 0 when idMessage is not listed or no
// message row follows.
qint64 AdjacentRowId(const std::vector<qint64> &RowIds, qint64 idMessage, bool Forward);

} // namespace MailView
