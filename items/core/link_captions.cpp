#include "items/core/link_captions.h"

#include "app/core/ansi.h"

namespace {

const QString LinkOpen = QStringLiteral("<a href=\"");
const QByteArray FieldOpen = QByteArrayLiteral("{\\field{\\*\\fldinst HYPERLINK \"");
const QByteArray FieldResult = QByteArrayLiteral("\"}{\\fldrslt \\plain ");

// Where the item's URL ends inside Target when the target names the item or something below it;
// -1 otherwise. ".../notes/12" must not count as a link to ".../notes/1".
template <class Text> qsizetype urlEnd(const Text &Target, const Text &URL, bool Anywhere)
{
    const qsizetype at = Anywhere ? Target.indexOf(URL) : (Target.startsWith(URL) ? 0 : -1);
    if (at < 0 || URL.isEmpty())
        return -1;
    const qsizetype end = at + URL.size();
    return end == Target.size() || Target.at(end) == '/' ? end : -1;
}

// The replace rule shared by both forms. Caption is the text between the link's opening and its
// end; Longer: the target lies below the item. Returns the new caption, or a null value to keep it.
template <class Text>
bool replaceCaption(Text &Whole, qsizetype Start, qsizetype End, const Text &Old, const Text &New,
                    bool Longer, bool NotePage)
{
    Text caption = Whole.mid(Start, End - Start);
    caption.replace("\r\n", "");
    if (caption == Old && (!Longer || NotePage)) {
        Whole.replace(Start, End - Start, New);
        return true;
    }
    // A link to a page of the item shows "caption (page)": the page part stays.
    if (Longer && !NotePage && Whole.mid(Start, End - Start).startsWith(Old + " (")) {
        Whole.replace(Start, Old.size(), New);
        return true;
    }
    return false;
}

} // namespace

QString NotePageCaption(const QString &NoteTitle, const QString &PageName)
{
    return NoteTitle + QStringLiteral(" (") + PageName + u')';
}

QString CaptionToTagText(const QString &Caption)
{
    QString out;
    out.reserve(Caption.size());
    for (qsizetype i = 0; i < Caption.size(); ++i) {
        const QChar c = Caption.at(i);
        if (c == u'<')
            out += QLatin1String("&lt;");
        else if (c == u'>')
            out += QLatin1String("&gt;");
        else if (c == u'&' && (QStringView(Caption).mid(i + 1, 3) == u"lt;" ||
                               QStringView(Caption).mid(i + 1, 3) == u"gt;"))
            // The markup has no entity for "&"; an empty closing tag keeps a literal "&lt;".
            out += QLatin1String("&</m>");
        else
            out += c;
    }
    return out;
}

QByteArray RTFEncodeText(const QString &Text)
{
    static const char hex[] = "0123456789abcdef";
    QByteArray out;
    out.reserve(Text.size());
    auto hexByte = [&](uchar b) {
        out += "\\'";
        out += hex[b >> 4];
        out += hex[b & 15];
    };
    for (const QChar c : Text) {
        const char16_t u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            hexByte(uchar(u));
        } else if (u < 0x80) {
            out += char(u);
        } else {
            // Signed 16-bit, as RTF readers expect; a surrogate pair gives two of them.
            out += "\\u" + QByteArray::number(qint16(u));
            const QByteArray fallback = ToAnsi(QString(c));
            const uchar b = fallback.isEmpty() ? uchar('?') : uchar(fallback.at(0));
            if (b >= 0x80 || QChar::isLetterOrNumber(b) || b == ' ' || b == '\\' || b == '{' || b == '}')
                hexByte(b);
            else
                out += char(b);
        }
    }
    return out;
}

bool RewriteTagTextCaptions(QString &Text, const TLinkCaptionChange &Change,
                            const TLinkTargetResolver &Resolve)
{
    const QString oldCaption = CaptionToTagText(Change.OldCaption);
    const QString newCaption = CaptionToTagText(Change.NewCaption);
    bool changed = false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype p = Text.indexOf(LinkOpen, from);
        if (p < 0)
            break;
        from = p + 1;
        const qsizetype q = Text.indexOf(QLatin1String("\">"), p + LinkOpen.size());
        if (q < 0)
            break;
        QString target = Text.mid(p + LinkOpen.size(), q - p - LinkOpen.size());
        if (Resolve)
            target = Resolve(target);
        const qsizetype end = urlEnd(target, Change.URL, false);
        if (end < 0)
            continue;
        const qsizetype start = q + 2;
        const qsizetype r = Text.indexOf(QLatin1String("</a>"), start);
        if (r < 0)
            break;
        changed |=
            replaceCaption(Text, start, r, oldCaption, newCaption, end < target.size(), Change.NotePage);
    }
    return changed;
}

bool RewriteRTFCaptions(QByteArray &RTF, const TLinkCaptionChange &Change)
{
    const QByteArray url = RTFEncodeText(Change.URL);
    const QByteArray oldCaption = RTFEncodeText(Change.OldCaption);
    const QByteArray newCaption = RTFEncodeText(Change.NewCaption);
    bool changed = false;
    qsizetype from = 0;
    for (;;) {
        const qsizetype f = RTF.indexOf(FieldOpen, from);
        if (f < 0)
            break;
        from = f + 1;
        const qsizetype e = RTF.indexOf(FieldResult, f);
        if (e < 0)
            break;
        const QByteArray target = RTF.mid(f + FieldOpen.size(), e - f - FieldOpen.size());
        const qsizetype end = urlEnd(target, url, true);
        if (target.isEmpty() || end < 0)
            continue;
        // The caption follows the control words after "\plain" and the space that ends them.
        qsizetype start = e + FieldResult.size();
        if (start < RTF.size() && RTF.at(start) == '\\') {
            const qsizetype space = RTF.indexOf(' ', start);
            if (space < 0 || space >= RTF.size() - 2)
                break;
            start = space + 1;
        }
        qsizetype c = RTF.indexOf("}}", start);
        // An odd run of backslashes before it escapes the first brace ("\\" is a backslash).
        qsizetype slashes = 0;
        while (c - slashes > start && RTF.at(c - slashes - 1) == '\\')
            ++slashes;
        if (c >= 0 && slashes % 2 == 1)
            c = RTF.indexOf("}}", c + 1);
        if (c < 0)
            break;
        if (c == start)
            continue;
        changed |=
            replaceCaption(RTF, start, c, oldCaption, newCaption, end < target.size(), Change.NotePage);
        from = start;
    }
    return changed;
}
