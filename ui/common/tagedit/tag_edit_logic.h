#pragma once

// What the tag-text edit frame decides without widgets: the editor HTML of a tag text, the clean-up
// of pasted text, the tags typed into pasted text, how a link's target follows its edited text, the
// places of the two drop zones and the answer of a replace-all. Plain functions, any thread.

#include <QRect>

class QFont;
#include <QString>

#include <functional>

// The HTML the editor imports for a tag text: normalised with line breaks as "<br>" (blanks in a
// single-line editor), background colours as spans, every other character of the text kept as
// text, runs of blanks and tabs included.
QString TagTextToEditorHtml(const QString &TagText, bool SingleLine);
// The same for a tag text that is already normalised with "<br>" line breaks (pasted text).
QString TagHtmlToEditorHtml(const QString &NormalizedTagText);
// Every "<br>" (any case) becomes a blank.
QString BreaksToBlanks(const QString &Html);
// The "a" tags of a tag text removed, their texts kept.
QString RemoveLinkTags(const QString &TagText);
// Pasted clipboard HTML as normalised tag text with "<br>" line breaks.
QString PastedHtmlToTagText(const QString &Html, bool NoColors);
// XHTML of a scratch editor as normalised tag text with "<br>" line breaks.
QString XhtmlToPastedTagText(const QString &Xhtml, bool NoColors);
// The editor's XHTML as tag text, or its plain text.
QString SavedXhtmlToTagText(const QString &Xhtml, bool NoColors, bool PlainText);
QString TagTextPlainText(const QString &TagText);

// Reports each tag typed in a pasted text: "#" at the start or after a tab, line break, blank,
// comma, full stop or semicolon begins one, the next of those characters or the end ends it; a lone
// "#" reports an empty tag and a "#" inside a word begins nothing. Nothing with DontDetect.
void ScanTypedTags(const QString &Text, bool DontDetect,
                   const std::function<void(const QString &Tag)> &Report);

// A link's text was edited from OldText to NewText: the target it gets. An empty text drops the
// target; a target that was the old text (or its address URL) follows the new text, and is dropped
// when the old text was an address and the new one is not; any other target stays.
QString FollowedLinkTarget(const QString &OldText, const QString &OldTarget, const QString &NewText);

// The two drop zones over the editor's client rectangle while files are dragged in. Vertical
// amounts scale with Scale (dots per inch / 96), the 20-pixel side insets do not. SimpleMode: only
// zone 1, over nearly the whole height; Zone2 is then empty.
struct TDropZoneRects
{
    QRect Zone1;
    QRect Zone2;
};
TDropZoneRects TagDropZoneRects(const QRect &Client, bool SimpleMode, double Scale);
// How dropped files go to the attachments: 0 as copies (zone 1 or SimpleMode), 1 as links (zone 2),
// -1 ask (outside the zones).
int DropForceLinkAt(const TDropZoneRects &Zones, const QPoint &Point, bool SimpleMode);

// The text shown after replace-all: language text 512 with the count, or 411 when nothing was found.
QString ReplaceAllResultText(int Count);

// A canned response's HTML as the tag text to insert: trailing blanks and control characters and
// every zero-width space removed.
QString CannedResponseTagText(const QString &Html);
// The frame's tag text as a new canned response: line breaks as "<br>", in a "DIV" styled with the
// editor's font.
QString ResponseHtmlOf(const QString &TagText, const QString &FontFamily, int PointSize);

// The width of a tag text drawn on one line in Font.
int TagTextLineWidth(const QString &TagText, const QFont &Font);
