#pragma once

// What the stores of the app's record kinds share: a record's operation in a page of the
// desktop's changes, and a record renewed in place by the app's answer.

#include "app/core/xml_document.h"
#include "sync/android/android_records.h"

#include <memory>
#include <vector>

// Under Container, the record's element with "opNum" OpNum: a deletion names only its id, any
// other change carries the whole record (operation 1 for a record the app has, else 0).
void AnSWriteOperation(TAnSQRVLBaseItem &Record, TXMLNode *Container, qint64 OpNum);

// Puts Record in the place of Existing (which it frees); the change state is the desktop's and
// stays. Returns the record now in the list.
template <class TRecord>
TRecord *AnSRenewInPlace(std::vector<std::unique_ptr<TRecord>> &Records, TRecord *Existing,
                         std::unique_ptr<TRecord> Record)
{
    Record->Changed = Existing->Changed;
    Record->Deleted = Existing->Deleted;
    Record->ReplyCode = Existing->ReplyCode;
    for (auto &slot : Records)
        if (slot.get() == Existing) {
            slot = std::move(Record);
            return slot.get();
        }
    return nullptr;
}
