#pragma once

// Anchors of a note page kept in step in two places: checkpoints in the page's text (the name,
// and the anchor id as tag) and the page's anchor rows in the database. RTF keeps only the names,
// so after a page is read the ids come back from the database by name; before a page is stored
// the rows are rebuilt from the checkpoints. Checkpoints inside table cells count in their cell
// (the item number is the index within the cell). User-interface thread.

#include <QString>

#include <functional>

class TAnchor;
class TAnchorList;
class TNoteTab;
class TRVDocument;

// A name valid as an RTF bookmark: every character that is not a letter, a digit or "_" becomes
// "_".
QString MakeRTFBookmarkNameStr(const QString &Name);

// Every checkpoint of the document in text order (each table's cells after the table itself):
// its position (the item's first character), its name, its tag and its item number in its frame.
struct TPageCheckpoint
{
    int Position = 0;
    int Length = 0;
    QString Name;
    QString Tag;
    int ItemNo = 0;
};
QList<TPageCheckpoint> PageCheckpoints(const TRVDocument &Doc);
// Sets or (empty name and tag) removes the checkpoint of the item starting at Position.
void SetCheckpointAt(TRVDocument &Doc, int Position, int Length, const QString &Name, const QString &Tag);

// Fills the (cleared) anchor list of the page from the checkpoints: an id held in a tag is kept
// unless another page uses it or the list has it already; checkpoints without an id get the new
// anchor's id in their tag.
void CollectPageAnchors(TRVDocument &Doc, TAnchorList &Anchors);
// After the page's anchors are loaded: checkpoints without an anchor of their name go, the others
// take the anchor's id. Answers the position of the anchor GoToAnchorID (which is then reset to
// 0), or -1.
int BindPageAnchors(TRVDocument &Doc, TAnchorList &Anchors, int &GoToAnchorID);

// Renames every checkpoint named OldName in a page that is not open and stores the page (own
// transaction). False, and nothing written, for a page whose stored text is not RTF.
bool RenameAnchorInStoredPage(TNoteTab &Page, const QString &OldName, const QString &NewName);

// Renames an anchor of a page that is not open: its checkpoint in the stored text (when that is
// RTF), its row (own transaction) and the texts of links that showed the old name. The caller
// needs the page's write right. False when the page's text could not be rewritten; the row is then
// left as it is too, so that text and row keep agreeing.
bool RenameStoredAnchor(TNoteTab &Page, TAnchor &Anchor, const QString &NewName);
