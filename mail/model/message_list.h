#pragma once

// TMessageList: the owning list of messages on one connection. Messages ask it whether threads
// are shown newest-first (ReverseThreads) and fire its read-receipt event through it. Loading
// from folders and storing come with the message storage.
//
// A list and its messages belong to the thread of its connection.

#include "items/core/item_list.h"
#include "mail/model/message.h"

class TMessageList : public TQRVLItemList
{
public:
    explicit TMessageList(TDB *DB);

    TMessage *Get(int Index) const { return static_cast<TMessage *>(TQRVLItemList::Get(Index)); }
    // A new empty message (status draft) added to the list.
    TMessage *AddNew();

    // A thread shows its newest reply as the top message (idParent follows FirstChild).
    bool ReverseThreads = false;
    // A message that asks for a read receipt was just read: the mail window asks the user.
    TOnMessageEvent OnMDNToBeSent;

protected:
    void LoadFromSQL(TIBSQL &Query) override;
};
