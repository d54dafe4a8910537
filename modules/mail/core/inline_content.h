#pragma once

// The "cid:" parts a page may show: each view that shows HTML registers the attachment lists its
// page may refer to, under its own key, and serves its page from those lists only, so a page never
// reads the parts of a message another view shows. The registry only refers to the lists: an owner
// removes its lists before it frees them. Everything is forgotten when the database closes.
// User-interface thread only.

#include <QByteArray>
#include <QString>

class TAttachment;
class TAttachmentList;

// Registers List for View (null List: nothing); a list registered twice for one view is kept once.
void AddInlineAttachments(const void *View, TAttachmentList *List);
void RemoveInlineAttachments(const void *View, TAttachmentList *List);
// Every list of View.
void RemoveInlineAttachmentsOf(const void *View);
// Forgets every registration (the database was closed).
void ClearInlineAttachments();

// The attachment a URL of View's page names: its file name, its content id ("cid:" and the id, as
// stored), or "cid:" and the attachment's id in decimal. The lists are searched in the order they
// were registered, each from its last attachment; null when none matches.
TAttachment *FindInlineAttachment(const void *View, const QString &URL);
// For a view's "cid:" resolver, which gets the address without "cid:": the part's bytes and a
// MIME type guessed from them and the file name. False when View has no such part.
bool ResolveInlineContent(const void *View, const QString &ContentId, QByteArray &Data, QString &MimeType);
