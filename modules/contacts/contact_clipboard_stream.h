#pragma once

// The contacts window's clipboard stream (ContactClipboardFormat): a contact-group list, then a
// contact list, each as TContactList::StoreToStream writes it (kind byte, field definitions,
// count, records). Any program can place such data on the clipboard, so the reader goes through
// the bounded stream readers and checks what it read; it needs no widgets (the fuzzer runs it).

#include <QByteArray>

class TContactList;

// Groups (a group list) and Contacts (a contact list) written one after the other.
QByteArray WriteContactClipboardStream(TContactList &Groups, TContactList &Contacts);

// Fills Groups (a group list) and Contacts (a contact list) with the stream's records under the ids
// as written; the lists' field definitions become the stream's. Raises EItemStreamError on
// truncated or damaged data, another kind of list, a record of the wrong kind, an id that is no
// id of the kind or one given twice; both lists are empty then.
void ReadContactClipboardStream(const QByteArray &Stream, TContactList &Groups, TContactList &Contacts);
