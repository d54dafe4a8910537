#pragma once

// HTML into rich-text documents. HTML goes through QTextDocument::setHtml in a document whose
// resource loader asks the caller's picture callback and loads nothing else: report HTML is synced
// or mail-derived, so no local file or remote address is read unless the callback allows it. The
// result is turned into our styled items in a scratch document and moved into the target as one
// undo step.
//
// Every entry point swallows failures: the target is left unchanged and nothing is reported.
// Main thread or any one thread at a time; nothing is kept between calls.

#include <QByteArray>
#include <QString>

#include <functional>

class QTextCursor;
class QUrl;
class TRVDocument;

// The import-picture callback: fill Data (file bytes) and Format ("png", "jpeg") for the address
// and return true, or return false to leave the picture out.
using TImportPicture = std::function<bool(const QUrl &Url, QByteArray &Data, QByteArray &Format)>;

// Inserts an HTML fragment at the cursor. The default font (and with UseEditorColor the default
// colour) is the editor's text style 0; "<!--Tab-->" comments become tabs; only the range between
// "<!--StartFragment-->" and "<!--EndFragment-->" is inserted when the HTML marks one.
void InsertHTMLIntoEditor(TRVDocument &Editor, QTextCursor &Cursor, const QString &HTML, bool UseEditorColor,
                          bool AsRTF, const TImportPicture &ImportPicture = {});
// The ballot-box characters (U+2611 checked, U+2610 unchecked) that our HTML writer makes of check
// boxes become check boxes again, in document order.
void RestoreCheckBoxesFromBallots(TRVDocument &Doc);
// Renders an item's HTML into RTF for the reports, with the "<!--done-->", "<!--dontstrike-->"
// and "<!--overdue-->" markers applied. FontName empty and FontSize 0 mean none.
void ConvertHtmlFragmentToRtf(const QString &HTML, QByteArray &Stream, const QString &FontName, int FontSize,
                              const TImportPicture &ImportPicture = {});
// The paste of the clipboard's HTML (the caller passes its text), through RTF or our own stream.
void PasteClipboardHTMLAsRTF(TRVDocument &Editor, QTextCursor &Cursor, const QString &ClipboardHTML,
                             const TImportPicture &ImportPicture = {});
void PasteClipboardHTMLAsRVF(TRVDocument &Editor, QTextCursor &Cursor, const QString &ClipboardHTML,
                             const TImportPicture &ImportPicture = {});
// Clean-up after import: runs of one style and tag without checkpoint become one item.
void NormalizeImportedDocument(TRVDocument &Doc);
