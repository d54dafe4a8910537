#include "mail/model/message_list.h"

TMessageList::TMessageList(TDB *DB) : TQRVLItemList(DB, itMessage)
{
}

TMessage *TMessageList::AddNew()
{
    return static_cast<TMessage *>(Add(std::make_unique<TMessage>(this)));
}

void TMessageList::LoadFromSQL(TIBSQL &Query)
{
    auto message = std::make_unique<TMessage>(this);
    message->LoadFromSQL(Query);
    Add(std::move(message));
}
