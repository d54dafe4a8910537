#pragma once

// Addresses in rich text become links: a whole document after it was pasted or loaded, the word
// that was just typed, and the link style that must not run on into what is typed next. Web
// addresses, e-mail addresses and item links are recognised as in plain text (url_scan.h); a link
// takes the link twin of its text's style (GetLinkTextStyle) and its address as target. The
// document belongs to the caller's (user-interface) thread.

#include <QList>
#include <QString>

class QKeyEvent;
class QTextCursor;
class TRVDocument;

// The addresses of a plain text: start and length of each, in order.
struct TAddressToken
{
    int Start = 0;
    int Length = 0;
};
QList<TAddressToken> AddressTokens(const QString &Text);

// Makes every address in the document's text runs a link (table cells too), as one undo step;
// SetTargets gives each its URL as target. True when anything changed.
bool LinkifyRichViewData(TRVDocument &Doc, bool SetTargets);
// The word ending at EndPosition (-1: the cursor), when it is a web or e-mail address and no link
// yet: true; unless TestOnly it becomes a link (one undo step) with its URL as target when
// SetTarget. Nothing while text is selected.
bool LinkifyWordAtCaret(TRVDocument &Doc, QTextCursor &Cursor, bool SetTarget, bool TestOnly,
                        int EndPosition = -1);
// Typing at the cursor goes on in the non-link twin of a link style: always with Force, else when
// the cursor stands at the start of a link (typing would otherwise run into it). True when the
// style changed.
bool EndLinkStyleAtCaret(TRVDocument &Doc, QTextCursor &Cursor, bool Force);

// The page editor's typing rule: a tab, space or comma ends a link at the caret; a tab, Enter,
// space or comma right after an address makes it a link (the character is typed first, Enter only
// makes the link). True when the key was used.
bool AutoLinkKey(TRVDocument &Doc, QTextCursor &Cursor, QKeyEvent *Event);
