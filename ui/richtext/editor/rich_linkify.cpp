#include "ui/richtext/editor/rich_linkify.h"

#include "ui/richtext/editor/rich_links.h"

#include "ui/richtext/document/rv_document.h"

#include "app/tagtext/url_scan.h"

#include <QKeyEvent>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>

namespace {

const QLatin1String LinkOpen("<a href=");
const QLatin1String LinkClose("</a>");

bool isCutChar(QChar c)
{
    return c == u'"' || c == u'\'' || c == u'\u2018' || c == u'\u2019' || c == u'\u201C' || c == u'\u201D' ||
           c == u',' || c == u'<' || c == u'>' || c == u'(' || c == u'{' || c == u'.' || c == u':';
}

bool isLeadingSkip(QChar c)
{
    return c == u'"' || c == u'\'' || c == u'\u2018' || c == u'\u2019' || c == u'\u201C' || c == u'\u201D' ||
           c == u',' || c == u'<' || c == u'>' || c == u'(' || c == u'{' || c == u')' || c == u']';
}

int styleOf(const TRVDocument &Doc, const QTextCharFormat &Format)
{
    const int style = Format.intProperty(rvpStyleNo);
    return style >= 0 && style < Doc.Style().TextStyles.size() ? style : 0;
}

// Gives Length characters from Start the link twin of their style and, with SetTarget, Target.
void makeLink(TRVDocument &Doc, int Start, int Length, const QString &Target, bool SetTarget)
{
    QTextCursor at(Doc.Document());
    at.setPosition(Start + 1);
    QTextCharFormat old = at.charFormat();
    const int link = GetLinkTextStyle(Doc, true, styleOf(Doc, old));
    if (SetTarget)
        old.setProperty(rvpTag, Target);
    Doc.SetRunStyle(Start, Start + Length, old, link);
}

bool linkifyItems(TRVDocument &Doc, const QList<TRVItem> &Items, bool SetTargets)
{
    bool changed = false;
    for (qsizetype i = Items.size() - 1; i >= 0; --i) {
        const TRVItem &item = Items.at(i);
        if (item.Kind == rvikTable && item.Table) {
            for (int r = 0; r < item.Table->rows(); ++r)
                for (int c = 0; c < item.Table->columns(); ++c) {
                    const QTextTableCell cell = item.Table->cellAt(r, c);
                    if (cell.row() == r && cell.column() == c)
                        changed |= linkifyItems(Doc, Doc.CellItems(cell), SetTargets);
                }
            continue;
        }
        if (item.Kind != rvikText || item.Text.isEmpty())
            continue;
        const QList<TAddressToken> tokens = AddressTokens(item.Text);
        if (tokens.isEmpty() || GetLinkTextStyle(Doc, true, item.StyleNo) == item.StyleNo)
            continue;
        for (const TAddressToken &t : tokens)
            makeLink(Doc, item.Position + t.Start, t.Length, AddressToURL(item.Text.mid(t.Start, t.Length)),
                     SetTargets);
        changed = true;
    }
    return changed;
}

} // namespace

QList<TAddressToken> AddressTokens(const QString &Text)
{
    // The plain-text wrapper marks each address it finds; its output is the text with the marks
    // put in, so walking both side by side gives the addresses' places.
    QList<TAddressToken> tokens;
    const QString wrapped = WrapURLsInLinks(Text);
    qsizetype i = 0;
    qsizetype j = 0;
    while (j < wrapped.size() && i <= Text.size()) {
        if (QStringView(wrapped).mid(j).startsWith(LinkOpen) && !QStringView(Text).mid(i).startsWith(LinkOpen)) {
            // An address never holds "<", ">" or a double quote, nor does the URL made of it.
            const qsizetype open = wrapped.indexOf(u'>', j);
            const qsizetype close = wrapped.indexOf(LinkClose, open);
            if (open < 0 || close < 0)
                break;
            const qsizetype length = close - open - 1;
            if (QStringView(Text).mid(i, length) != QStringView(wrapped).mid(open + 1, length))
                break;
            tokens.append({int(i), int(length)});
            i += length;
            j = close + LinkClose.size();
            continue;
        }
        if (i >= Text.size() || Text.at(i) != wrapped.at(j))
            break;
        ++i;
        ++j;
    }
    return tokens;
}

bool LinkifyRichViewData(TRVDocument &Doc, bool SetTargets)
{
    QTextCursor group(Doc.Document());
    TRVUndoGroup undo(group);
    return linkifyItems(Doc, Doc.Items(), SetTargets);
}

bool LinkifyWordAtCaret(TRVDocument &Doc, QTextCursor &Cursor, bool SetTarget, bool TestOnly, int EndPosition)
{
    if (Cursor.hasSelection())
        return false;
    const int end = EndPosition >= 0 ? EndPosition : Cursor.position();
    if (end < 1)
        return false;
    QTextCursor at(Doc.Document());
    at.setPosition(end);
    const QTextBlock block = at.block();
    if (end <= block.position())
        return false;
    // The word lies in the run of the character before the end: one style, no link yet.
    const QTextCharFormat format = at.charFormat();
    const int style = styleOf(Doc, format);
    if (Doc.Style().TextStyles.at(style).Jump || format.isImageFormat() ||
        format.objectType() == CheckBoxObjectType)
        return false;
    const QString text = block.text();
    int wordEnd = end - block.position();
    int wordStart = wordEnd;
    while (wordStart > 0) {
        QTextCursor probe(Doc.Document());
        probe.setPosition(block.position() + wordStart);
        const QChar c = text.at(wordStart - 1);
        if (c.unicode() <= 32 || c == QChar::ObjectReplacementCharacter || styleOf(Doc, probe.charFormat()) != style)
            break;
        --wordStart;
    }
    if (wordEnd - wordStart < 2)
        return false;
    if (isLeadingSkip(text.at(wordStart)))
        ++wordStart;
    const QChar last = text.at(wordEnd - 1);
    if (isCutChar(last) || last == u' ' || last == u',')
        --wordEnd;
    if (wordEnd <= wordStart)
        return false;
    const QString word = text.mid(wordStart, wordEnd - wordStart);
    if (!LooksLikeEmail(word) && !LooksLikeURL(word))
        return false;
    if (TestOnly)
        return true;
    const QTextCharFormat typing = Cursor.charFormat();
    {
        TRVUndoGroup undo(Cursor);
        makeLink(Doc, block.position() + wordStart, wordEnd - wordStart, AddressToURL(word), SetTarget);
    }
    // Typing goes on as before the link was made.
    Cursor.setCharFormat(Doc.CharFormat(GetLinkTextStyle(Doc, false, styleOf(Doc, typing))));
    return true;
}

bool EndLinkStyleAtCaret(TRVDocument &Doc, QTextCursor &Cursor, bool Force)
{
    if (Cursor.hasSelection())
        return false;
    const QTextCharFormat current = Cursor.charFormat();
    const int style = styleOf(Doc, current);
    if (!Doc.Style().TextStyles.at(style).Jump)
        return false;
    bool atLinkStart = Cursor.atBlockStart();
    if (!atLinkStart) {
        QTextCursor before(Doc.Document());
        before.setPosition(Cursor.position() - 1);
        atLinkStart = !Doc.Style().TextStyles.at(styleOf(Doc, before.charFormat())).Jump;
    }
    if (!Force && !atLinkStart)
        return false;
    Cursor.setCharFormat(Doc.CharFormat(GetLinkTextStyle(Doc, false, style)));
    return true;
}

bool AutoLinkKey(TRVDocument &Doc, QTextCursor &Cursor, QKeyEvent *Event)
{
    const int key = Event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const QString text = Event->text();
    const bool ender = text == u"\t" || text == u" " || text == u",";
    if ((!ender && !enter) || Event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return false;
    if (ender)
        EndLinkStyleAtCaret(Doc, Cursor, true);
    if (Cursor.hasSelection() || !LinkifyWordAtCaret(Doc, Cursor, true, true))
        return false;
    const int end = Cursor.position();
    if (ender) {
        const QTextCharFormat typing = Cursor.charFormat();
        Cursor.insertText(text, Doc.CharFormat(GetLinkTextStyle(Doc, false, styleOf(Doc, typing))));
    }
    LinkifyWordAtCaret(Doc, Cursor, true, false, end);
    return true;
}
