#pragma once

// The mail account the message list benchmarks fill: account 101 with an Inbox (10), an Archive
// (11) and Deleted Items (12), and an Inbox of corpus messages (seed 20261215) of which a share are
// replies whose parents lie in the Archive, stored first so that the replies find them as arriving
// mail does. Messages are stored through TMessageList a batch at a time, so the corpus never sits
// in memory whole.

#include "db/db_connection.h"

namespace MailFolderFill {

constexpr qint32 Account = 101;
constexpr qint32 InboxFolder = 10;
constexpr qint32 ArchiveFolder = 11;
constexpr qint32 DeletedFolder = 12;

} // namespace MailFolderFill

struct TMailFolderFill
{
    int Count = 50000;
    int ReplyPercent = 30;
    // The corpus message whole (HTML alternatives, attachments) instead of its sender, recipients,
    // subject and date with its first text as a plain body of at most 2,000 characters.
    bool WholeMessages = false;
};

// The account and its three folders.
void PrepareMailFolders(TDB &DB);
// The Inbox of Fill.Count messages and the parents of its replies in the Archive.
void FillMailFolders(TDB &DB, const TMailFolderFill &Fill);
