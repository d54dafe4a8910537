#pragma once

// The pictures of an HTML text kept as inline parts of an attachment list, shared by the composer
// and the small HTML editor: each IMG src (and the body background) that is a data URI becomes a
// "cid:" part, the HTML returned names that part, and the editor keeps showing its own document.
// A picture named by a local file is never read (a quoted mail may name ~/.ssh/id_rsa): such an
// IMG loses its src in the returned HTML. Parts the HTML no longer names are dropped. UI thread only.

#include <QSet>
#include <QString>

#include <functional>

class QObject;
class TAttachmentList;
class TWebBrowser;

// Rewrites Html's pictures into parts of List; Used gets the content ids the result names.
QString RewriteInlineImages(const QString &Html, TAttachmentList &List, QSet<QString> &Used);

// Drops every inline part of List that Used does not name (all of them for a plain-text body),
// stored ones with their rows; the number of parts kept.
int PruneInlineParts(TAttachmentList &List, bool PlainText, const QSet<QString> &Used);

// Reads Editor's document once its queued writes ran, rewrites its pictures into parts of the list
// List gives at that moment (null: nothing happens) and prunes the parts it no longer names. Done
// gets the rewritten document, the number of parts kept and the editor's modified mark as it
// stood before the read, which the read would clear and which is set back unless KeepCleared (a
// store that clears the mark itself once it has stored: a mark set back would come after it and
// make the closing window ask to save what was just stored). Nothing is called when Context or the
// editor is gone first.
void StoreInlineImagesOf(TWebBrowser &Editor, QObject *Context, std::function<TAttachmentList *()> List,
                         std::function<void(const QString &Html, int Kept, bool Modified)> Done,
                         bool KeepCleared = false);
