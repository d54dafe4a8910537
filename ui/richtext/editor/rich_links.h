#pragma once

// Links and in-text check boxes on any rich-text document: the link twins of a text style, links
// inserted at the caret (one or several item links as one undo step), the link at the caret, and
// check boxes at the start of the selected paragraphs. Free functions keeping no state; the
// document and the cursor belong to the caller's (user-interface) thread.

#include <QByteArray>
#include <QString>

#include <functional>

class QTextCursor;
class TRVDocument;
struct TRVItem;

// The link (MakeLink) or non-link twin of text style StyleNo, found among the styles or appended;
// StyleNo itself when it already is what is asked. StyleNo < 0: the style at the cursor (style 0
// without a cursor).
int GetLinkTextStyle(TRVDocument &Doc, bool MakeLink, int StyleNo, const QTextCursor *Cursor = nullptr);
// Gives the item the disabled (red) or re-enabled (blue again when red) twin of its style.
int SetLinkDisabled(TRVDocument &Doc, const TRVItem &Item, bool Disabled);
// Every link to a file or folder that does not exist is shown disabled, the others enabled.
void DisableMissingFileLinks(TRVDocument &Doc);

// The target of a link item: its tag, or its text as an address when the tag is empty.
QString LinkTarget(const TRVItem &Item);
bool IsLinkItem(const TRVDocument &Doc, const TRVItem &Item);

// Inserts Titles as links to URLs at the cursor (plain text when URLs is empty); several item URLs
// joined by ", " with their titles joined by "," give one link each, separated by ", ".
void InsertItemLinks(TRVDocument &Doc, QTextCursor &Cursor, const QString &Titles, const QString &URLs);
// The links of a "QRVL Link" stream (target, title, ...). The stream comes from other processes:
// it is read whole first, and a damaged one inserts nothing (false).
bool InsertItemLinksFromStream(TRVDocument &Doc, QTextCursor &Cursor, const QByteArray &Stream);
// One link record: the target, then the title.
QByteArray LinkRecordStream(const QString &Target, const QString &Title);

// Without a selection, selects the link at or right beside the caret. True when a selection exists;
// Target: the tag shared by every text item of the selection, "" when they differ.
bool SelectLinkAtCaret(TRVDocument &Doc, QTextCursor &Cursor, QString &Target);

// An unchecked box before every selected paragraph that does not start with one (lists end); the
// selection is kept over the same text. Returns the number of boxes added.
int AddCheckBoxes(TRVDocument &Doc, QTextCursor &Cursor);
// The hanging indent of a check-box paragraph: its wrapped lines start under the text, not under
// the box.
int CheckBoxParaIndent();
// The check-box indent on the paragraph at Position when its first item is a check box; any other
// paragraph stays as it is.
void ApplyCheckBoxIndent(TRVDocument &Doc, int Position);
// Removes the check boxes of the selected paragraphs (from the first one's start), keeping the
// selection over the same text. Returns the number removed.
int RemoveCheckBoxes(TRVDocument &Doc, QTextCursor &Cursor);
bool SelectionHasCheckBoxes(const TRVDocument &Doc, const QTextCursor &Cursor);

// Selection (anchor, signed length) after Count boxes were put before the selected paragraphs;
// FirstParaGotBox: one of them went before the selection's first paragraph.
void WidenSelectionByBoxes(int &SelStart, int &SelLength, int Count, bool FirstParaGotBox);

class QPoint;
class QTextEdit;
class TDB;

// The hint of an item: a link to an item of the open database shows the first lines of that
// item's text (nothing of locked modules, hidden private items or unreadable rows); other links
// their target and how to open it; anything else its tag.
QString LinkHintFor(TDB *DB, const TRVDocument &Doc, const TRVItem &Item);
// The hint of the item under a point of the editor's viewport; empty where there is none.
QString LinkHintAt(QTextEdit *View, const TRVDocument &Doc, TDB *DB, const QPoint &Point);
// Items of the selection (in the selection's frame) without those touched only at their edge;
// false without a selection.
bool SelectedItemRange(const TRVDocument &Doc, const QTextCursor &Cursor, int &FirstItem, int &LastItem);

// Reports every "#tag" word of a (pasted) text: "#" at a word start begins a tag, a blank, line
// end, tab, ",", "." or ";" ends it, "#" inside a word drops it. Nothing with DontDetect.
void CollectHashTags(const QString &Text, bool DontDetect, const std::function<void(const QString &Tag)> &Report);
