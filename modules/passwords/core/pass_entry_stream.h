#pragma once

// The passwords window's clipboard stream ("QRVL PassEntry"): the group list stream (count, then
// each group with its members), then the entry list stream (item type, field definitions, count,
// then each entry). QtCore only, so that a fuzzer reads it as another program may write it.

#include <QByteArray>

class TPassEntryList;
class TPassGroupList;

QByteArray WritePassEntryStream(TPassGroupList &Groups, TPassEntryList &Entries);
// Reads a stream into Groups and Entries (lists on a database, so that field definitions and
// attachments have a home) with the ids it carries, whatever this database holds. Damaged data raises
// EItemStreamError and leaves both lists empty. An entry stream of another item type gives no entries.
void ReadPassEntryStream(const QByteArray &Stream, TPassGroupList &Groups, TPassEntryList &Entries);
