#pragma once

// What callers hand to the IMAP worker's queries (search, quota, loading a message for a window)
// and get back. The result runs on the thread of the payload's Context, and only while Context
// still exists.

#include "mail/engine/imap_thread_manager.h"
#include "mail/mime/imap4_mailbox.h"

#include <QStringList>

#include <functional>

class TMessage;

class TIMAPSearchRequest : public TIMAPActionPayload
{
public:
    TIdIMAP4SearchRecArray Criteria;
    // The comma list of the local ids of the messages found; not called when nothing was found or
    // the search failed.
    std::function<void(const QString &Ids)> Done;
};

class TIMAPQuotaRequest : public TIMAPActionPayload
{
public:
    // The STORAGE usage and limit as the server reports them; -1, -1 when it cannot tell.
    std::function<void(qint64 Usage, qint64 Limit)> Done;
};

class TIMAPLoadRequest : public TIMAPActionPayload
{
public:
    // Owned by the caller (kept alive with Context); its source is set on Context's thread just
    // before Done runs, and only when the server gave one.
    TMessage *Target = nullptr;
    std::function<void(TMessage *Target)> Done;
};

// The words of a response code "[NAME w2 w3 ...]" at the start of Line when there are exactly
// Words of them and the first is Name; empty otherwise.
QStringList ResponseCodeWords(const QString &Line, const QString &Name, int Words);
