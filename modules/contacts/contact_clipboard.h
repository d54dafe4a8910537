#pragma once

// Copying contacts and contact groups to the clipboard and pasting them back. A copy carries them
// twice: their plain text for other programs, and the clipboard stream (contact_clipboard_stream.h)
// with field definitions, attachments, links and, for groups, whole subtrees with their members.
// A paste reads the stream as untrusted data and stores everything in one write transaction or
// nothing. UI thread only.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TContactGroup;
class TContactList;
class TDB;

// Groups mode (TextGroupIDs not empty): the text holds those groups and their own members, the
// stream the groups of StreamGroupIDs (the selection with every sub-group) and all their members.
// Otherwise the text and the stream hold the contacts of ContactIDs. Collected: the items are
// collected addresses. True when the stream reached the clipboard.
bool CopyContactsToClipboard(TDB *DB, bool Collected, const QString &TextGroupIDs,
                             const QString &StreamGroupIDs, const QString &ContactIDs);

// The stream of the clipboard's ContactClipboardFormat data; false when it holds none.
bool GetContactClipboardStream(QByteArray &Stream);

// Where a paste goes: the contacts into Contacts (the window's list of its address book), the
// groups into Groups (null: the stream's groups stay out), the pasted contacts join Group when
// set. CopyWord names copies (see contact_copy_names.h).
struct TContactPasteTarget
{
    TContactList *Contacts = nullptr;
    TContactList *Groups = nullptr;
    TContactGroup *Group = nullptr;
    QString CopyWord;
};

struct TContactPasteResult
{
    QStringList ContactIDs;
    QStringList GroupIDs;
};

// Stores the stream's contacts (and groups) in the target's lists, which then hold them. Items
// lying in the trash (a cut) come back from there under their ids with the pasted values, so
// links to them keep working; all others get new ids. A contact equal to a stored one gets a copy
// name. A pasted group keeps the members of the stream that name contacts of this database; its
// parent is its pasted parent, else none. Damaged data raises EItemStreamError, a failing store
// its database error; either way nothing is stored and the lists are as before.
TContactPasteResult PasteContactsStream(const QByteArray &Stream, const TContactPasteTarget &Target);
