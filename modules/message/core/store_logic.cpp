/*
 * Prepares a composed message for storing and sending: it tidies the HTML, extracts the text
 * searched for attachment keywords, and derives send times, ids and inline picture data.
 * AttachmentSearchText yields upper-case text and FindAttachmentKeyword relies on that, so the two
 * belong together. The picture functions work on a source string: ParseImageDataURI takes embedded
 * data, LocalImagePath takes file references, and MayAttachLocalImage compares a resulting path
 * with the list of inserted files.
 */
#include "modules/message/core/store_logic.h"

#include "app/utils/html_text.h"
#include "items/core/item_types.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include <cmath>

namespace ComposerStore {

namespace {

constexpr QChar storeZeroWidthSpace(0x200B);

// Index of the next "<BLOCKQUOTE" tag at or after From (not a longer tag name); -1 when none.
qsizetype storeNextBlockquote(const QString &Html, qsizetype From)
{
    static const QLatin1StringView open("<blockquote");
    for (qsizetype at = Html.indexOf(open, From, Qt::CaseInsensitive); at >= 0;
         at = Html.indexOf(open, at + 1, Qt::CaseInsensitive)) {
        // The character behind the name decides: a closing bracket, a slash, white space or the
        // end of the text completes the tag, anything else means a longer name and the search goes
        // on one character further.
        const qsizetype after = at + open.size();
        if (after >= Html.size() || Html.at(after) == u'>' || Html.at(after) == u'/' ||
            Html.at(after).isSpace())
            return at;
    }
    return -1;
}

} // namespace

QString BreakHTMLLines(const QString &Html)
{
    // Only a line break goes in: the tags keep their own spelling.
    static const QRegularExpression before(QStringLiteral(">(?=<div|<font face=)"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString result = Html;
    result.replace(before, QStringLiteral(">\r\n"));
    return result;
}

QString RemoveZeroWidthSpaces(const QString &Html)
{
    // A block whose only content is zero-width spaces (the empty-line placeholder of older
    // composers and signatures) keeps its line with a line break; every other one just goes.
    static const QRegularExpression alone(
        QStringLiteral("(<(div|p|li|td|th|h[1-6])\\b[^>]*>)(?:\u200B|&#8203;|&#x200b;)+(</\\2\\s*>)"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression entity(QStringLiteral("&#(?:8203|x200b);"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString result = Html;
    // Has to run before the two removals, which would leave such a block empty with nothing to
    // recognise it by. The second group makes the end tag match the start tag.
    result.replace(alone, QStringLiteral("\\1<br>\\3"));
    result.remove(storeZeroWidthSpace);
    result.remove(entity);
    return result;
}

QString CleanHTMLForStore(const QString &Html)
{
    return RemoveZeroWidthSpaces(BreakHTMLLines(Html));
}

// Copies the text between outermost quotes and skips the quotes. Done marks the end of what has
// been dealt with; depth counts open quotes, so an outer quote holding one nested quote runs 1, 2,
// 1, 0 and is cut as a single piece.
QString CutBlockquotes(const QString &Html)
{
    static const QLatin1StringView close("</blockquote>");
    QString result;
    qsizetype done = 0;
    for (qsizetype start = storeNextBlockquote(Html, 0); start >= 0;) {
        result.append(QStringView(Html).mid(done, start - done));
        int depth = 1;
        qsizetype at = start + 1;
        // Stays at the end of the text unless depth returns to 0, so an unclosed quote takes
        // everything behind it along.
        qsizetype end = Html.size();
        while (depth > 0) {
            const qsizetype nextOpen = storeNextBlockquote(Html, at);
            const qsizetype nextClose = Html.indexOf(close, at, Qt::CaseInsensitive);
            if (nextClose < 0)
                break; // no end: the quote runs to the end of the text
            // Whichever tag comes first is handled, and the search resumes just behind it, so each
            // tag is counted once.
            if (nextOpen >= 0 && nextOpen < nextClose) {
                ++depth;
                at = nextOpen + 1;
            } else {
                --depth;
                at = nextClose + close.size();
                if (depth == 0)
                    end = at;
            }
        }
        done = end;
        start = end < Html.size() ? storeNextBlockquote(Html, end) : -1;
    }
    if (done < Html.size())
        result.append(QStringView(Html).mid(done));
    return result;
}

// Quoted text is removed so that a keyword in someone else's words does not match: lines beginning
// with ">" in plain text, blockquotes in HTML.
QString AttachmentSearchText(const TAttachmentSearch &Search)
{
    QString text;
    if (Search.PlainText) {
        QStringList kept;
        for (const QString &line : Search.Body.split(u'\n'))
            if (!line.trimmed().startsWith(u'>'))
                kept.append(line);
        text = kept.join(u'\n').toUpper();
    } else {
        text = ConvertHTMLToPlainText(CutBlockquotes(Search.Body)).toUpper();
    }
    // In these two modes the text is cut at the first occurrence of the forward line. The line is
    // converted to upper case because the text already has been.
    if ((Search.Mode == 3 || Search.Mode == 5) && !Search.ForwardLine.isEmpty()) {
        const qsizetype at = text.indexOf(Search.ForwardLine.toUpper());
        if (at >= 0)
            text.truncate(at);
    }
    // The subject is added after the cut, so a forward line in the body cannot remove it.
    if (Search.Mode == 0)
        text.prepend(Search.Subject.toUpper() + u' ');
    return text;
}

// Returns the index of the first keyword in list order, not of the one that appears earliest in
// the text. Text must already be upper case. Matches inside longer words count.
int FindAttachmentKeyword(const QString &Text, const QStringList &Keywords)
{
    for (int i = 0; i < Keywords.size(); ++i) {
        const QString keyword = Keywords.at(i).toUpper();
        // An empty keyword has to be skipped, as every string contains the empty string.
        if (!keyword.isEmpty() && Text.contains(keyword))
            return i;
    }
    return -1;
}

TDateTime ProposeSendLaterTime(TDateTime Now, TDateTime Created)
{
    if (Created > Now)
        return Created;
    // Round as stored times round everywhere here: a half goes to the even side, so a time exactly
    // on an even half-hour count stays where it is and one on an odd count moves on.
    return std::nearbyint(Now * 48 + 0.5) / 48;
}

int SourceStatusForSubject(const QString &Subject)
{
    // Case matters here: a subject starting with "FW:" gives 1.
    return Subject.startsWith(QLatin1StringView("Fw:")) ? 2 : 1;
}

QString AddressDomain(const QString &From)
{
    QString address = From.trimmed();
    const qsizetype open = address.lastIndexOf(u'<');
    if (open >= 0) {
        const qsizetype close = address.indexOf(u'>', open);
        // Takes what stands between the last opening bracket and the closing one after it; without
        // a closing bracket, -1 takes the rest.
        address = address.mid(open + 1, close < 0 ? -1 : close - open - 1);
    }
    const qsizetype at = address.lastIndexOf(u'@');
    return at < 0 ? QString() : address.mid(at + 1).trimmed();
}

QString MessageIDFor(qint64 idItem, const QString &From)
{
    // A sender without a domain leaves the id ending in "@".
    return QString::number(idItem) + u'@' + AddressDomain(From);
}

QString InlineContentID(qint64 Random)
{
    return QLatin1StringView("cid:") +
           QString::number(quint64(Random), 16).toUpper().rightJustified(16, u'0');
}

QString NewInlineContentID()
{
    return InlineContentID(RandomPositiveInt64());
}

QString InlineImageFileName(const QString &ContentID, const QString &SubType)
{
    // The prefix is optional and matched in any case, so bare digits work too.
    QString digits = ContentID;
    if (digits.startsWith(QLatin1StringView("cid:"), Qt::CaseInsensitive))
        digits.remove(0, 4);
    return digits + u'.' + SubType;
}

// A caller must check Valid: SubType can already be filled in when the data turns out to be empty
// or malformed.
TDataURIImage ParseImageDataURI(const QString &Src)
{
    TDataURIImage image;
    const qsizetype comma = Src.indexOf(u',');
    if (comma < 0)
        return image;
    const QString head = Src.left(comma);
    static const QLatin1StringView prefix("data:image/"), suffix(";base64");
    if (!head.startsWith(prefix, Qt::CaseInsensitive) || !head.endsWith(suffix, Qt::CaseInsensitive))
        return image;
    image.SubType = head.mid(prefix.size(), head.size() - prefix.size() - suffix.size()).toLower();
    QByteArray encoded = Src.mid(comma + 1).toLatin1();
    // The strict decoding below fails on any foreign character, so the white space of wrapped data
    // has to go first.
    encoded.removeIf([](char c) { return c == ' ' || c == '\r' || c == '\n' || c == '\t'; });
    const auto decoded = QByteArray::fromBase64Encoding(encoded, QByteArray::Base64Encoding |
                                                                     QByteArray::AbortOnBase64DecodingErrors);
    if (image.SubType.isEmpty() || !decoded || decoded.decoded.isEmpty())
        return image;
    image.Data = decoded.decoded;
    image.Valid = true;
    return image;
}

QString LocalImagePath(const QString &Src)
{
    if (Src.startsWith(QLatin1StringView("file:"), Qt::CaseInsensitive)) {
        const QUrl url(Src);
        return url.isLocalFile() ? QDir::cleanPath(url.toLocalFile()) : QString();
    }
    // A path starting with two slashes is turned down, as that form can name another host.
    if (QDir::isAbsolutePath(Src) && !Src.startsWith(QLatin1StringView("//")))
        return QDir::cleanPath(Src);
    return QString();
}

bool MayAttachLocalImage(const QString &Path, const QStringList &InsertedFiles)
{
    if (Path.isEmpty())
        return false;
    // Both sides are made absolute and cleaned of "." and ".." steps before the comparison, so
    // different spellings of one path match; letter case still has to agree.
    const QString wanted = QFileInfo(Path).absoluteFilePath();
    for (const QString &inserted : InsertedFiles)
        if (QFileInfo(QDir::cleanPath(inserted)).absoluteFilePath() == wanted)
            return true;
    return false;
}

} // namespace ComposerStore
