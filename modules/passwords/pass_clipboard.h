#pragma once

// Copying password entries and groups to the clipboard and pasting them back. A copy carries them
// twice: their plain text, and the "QRVL PassEntry" stream (the group list stream, then the entry
// list stream, with attachments and links, groups as whole subtrees with their members). Both are
// marked as secrets for clipboard managers; the caller starts the clearing countdown. A paste reads
// the stream as untrusted data and stores everything in one write transaction or nothing. UI
// thread only.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TDB;
class TPassEntryList;
class TPassGroup;
class TPassGroupList;

// Groups mode (TextGroupIDs not empty): the text holds those groups and their members, the stream
// the groups of StreamGroupIDs (the selection with every sub-group) and all their members.
// Otherwise both hold the entries of EntryIDs. True when the stream reached the clipboard.
bool CopyPassEntriesToClipboard(TDB *DB, const QString &TextGroupIDs, const QString &StreamGroupIDs,
                                const QString &EntryIDs);

// The clipboard's "QRVL PassEntry" data; false when it holds none.
bool GetPassEntryClipboardStream(QByteArray &Stream);
bool ClipboardHasPassEntries();

struct TPassPasteTarget
{
    TPassEntryList *Entries = nullptr;
    // Null: the stream's groups stay out.
    TPassGroupList *Groups = nullptr;
    // The pasted entries join it when set.
    TPassGroup *Group = nullptr;
    // Names the copies of entries equal to stored ones.
    QString CopyWord;
};

struct TPassPasteResult
{
    QStringList EntryIDs;
    QStringList GroupIDs;
};

// Stores the stream's entries (and groups) in the target's lists, which then hold them. Items lying
// in the trash (a cut) come back from there under their ids, with their members, so links to them
// keep working; all others get new ids. An entry equal to a stored one gets a copy title. A group
// keeps the members of the stream that name entries of this database; its parent is its pasted
// parent, else none. Damaged data raises EItemStreamError, a failing store its database error;
// either way nothing is stored and the lists are as before.
TPassPasteResult PastePassEntryStream(const QByteArray &Stream, const TPassPasteTarget &Target);
