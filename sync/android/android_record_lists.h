#pragma once

// What the stores of the app's record kinds share: writing a record's elements, a record's
// operation in a page of the desktop's changes, and a record renewed in place by the app's answer.

#include "app/core/xml_document.h"
#include "sync/android/android_records.h"

#include <QString>

#include <memory>
#include <vector>

// Element writers of the records; the kinds' files take them in with using-declarations.
namespace AnSXml {
void addText(TXMLNode *Root, const char *Name, const QString &Value);
void addNumber(TXMLNode *Root, const char *Name, qint64 Value);
// Free text: written only when something but blanks is in it, the blanks it has kept.
void addFilled(TXMLNode *Root, const char *Name, const QString &Value);
// Line ends as the app keeps them (CR LF), whatever the text held.
QString crLfLines(const QString &Text);
} // namespace AnSXml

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
