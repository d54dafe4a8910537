#pragma once

// What the composer decides when it stores or sends a message, apart from any window: the last
// clean-up of the HTML body, the search for a forgotten attachment, the send-later proposal, the
// status a reply gives its source, the Message-ID, and the names of inline pictures. Plain
// functions, any thread.

#include "app/core/datetime.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace ComposerStore {

// Each "><div" and "><font face=" (any case) starts a new line, so the stored source stays
// readable and lines stay short for the transfer encoding.
QString BreakHTMLLines(const QString &Html);
// Every zero-width space goes (none may reach the sent HTML or text part); a paragraph, list item
// or cell that held nothing else keeps its line with a "<br>", as the composer's empty paragraphs
// now hold one.
QString RemoveZeroWidthSpaces(const QString &Html);
// Both steps, in that order.
QString CleanHTMLForStore(const QString &Html);

// What the forgotten-attachment check searches.
struct TAttachmentSearch
{
    QString Body; // the body text or its HTML source
    bool PlainText = false;
    int Mode = 0;        // the composer's edit mode (0 new, 3 forward, 5 rule forward …)
    QString Subject;     // put in front for a new message
    QString ForwardLine; // the forward quote line; what follows it was written by someone else
};
// Every BLOCKQUOTE element with its content removed (nested ones counted; one without its end
// runs to the end of the text). Tags are matched in any case.
QString CutBlockquotes(const QString &Html);
// The upper-case text the keywords are searched in: quoted lines, quoted blocks and a forwarded
// message left out.
QString AttachmentSearchText(const TAttachmentSearch &Search);
// The index of the first keyword found in Text as a plain upper-case substring; -1 when none.
int FindAttachmentKeyword(const QString &Text, const QStringList &Keywords);

// The time the send-later dialog proposes: Created when it lies after Now (the message was
// scheduled before), else Now moved up to the next half hour.
TDateTime ProposeSendLaterTime(TDateTime Now, TDateTime Created);

// The status a sent reply gives its source: 2 (forwarded) when the subject begins with "Fw:"
// (exactly so), else 1 (replied).
int SourceStatusForSubject(const QString &Subject);

// The domain of a From text ("Ann <ann@example.org>" or a bare address); empty without "@".
QString AddressDomain(const QString &From);
// The Message-ID of a stored message: its item id, "@" and the sender's domain (no brackets).
QString MessageIDFor(qint64 idItem, const QString &From);

// "cid:" and 16 upper-case hexadecimal digits of Random.
QString InlineContentID(qint64 Random);
// The same for a fresh random number.
QString NewInlineContentID();
// The file name of an inline picture: the content id's digits, "." and the image subtype.
QString InlineImageFileName(const QString &ContentID, const QString &SubType);

// A picture given as "data:image/<subtype>;base64,<data>".
struct TDataURIImage
{
    bool Valid = false;
    QString SubType; // "png", "svg+xml" …
    QByteArray Data; // decoded
};
TDataURIImage ParseImageDataURI(const QString &Src);

// The local file an IMG src names ("file:" URL or an absolute path); empty for anything else.
QString LocalImagePath(const QString &Src);
// Whether a local picture may become a part of the message: only files inserted into the body
// from this window may, so a quoted mail that names a local file cannot carry it off.
bool MayAttachLocalImage(const QString &Path, const QStringList &InsertedFiles);

} // namespace ComposerStore
