/*
 * Converts a message body between HTML and plain text by ordered replacements on a copy of the
 * string. Both directions find the signature placeholder and the quote header as literal text and
 * change the first match alone. The order of the replacements matters, since later ones rely on
 * the breaks that earlier ones left.
 */
#include "modules/message/core/text_mode.h"

#include "modules/message/core/compose_setup.h"

#include "app/utils/html_text.h"

namespace TextMode {

namespace {

const QString modeCRLF = QStringLiteral("\r\n");

// Replaces only the first occurrence (case-sensitive).
void modeReplaceFirst(QString &Text, const QString &From, const QString &To)
{
    const qsizetype at = Text.indexOf(From);
    if (at >= 0)
        Text.replace(at, From.size(), To);
}

} // namespace

QString RenderedTextToPlain(const QString &Rendered, bool Signs, const QString &QuoteHeader)
{
    const QString placeholder = ComposeSetup::SignaturePlaceholder;
    QString text = Rendered;
    // Going through LF first keeps an existing CR LF from turning into CR CR LF.
    text.replace(modeCRLF, QStringLiteral("\n")).replace(u'\n', modeCRLF);
    // One pass from the left: five breaks in a row become three.
    text.replace(modeCRLF + modeCRLF, modeCRLF);
    // Must follow the halving: a zero-width space between two breaks keeps them from counting as a
    // pair, so that empty line survives.
    text.remove(QChar(0x200B));
    if (Signs) {
        modeReplaceFirst(text, modeCRLF + placeholder, placeholder);
        if (!QuoteHeader.isEmpty())
            modeReplaceFirst(text, placeholder + QuoteHeader, placeholder + modeCRLF + QuoteHeader);
    }
    if (!QuoteHeader.isEmpty())
        modeReplaceFirst(text, modeCRLF + modeCRLF + modeCRLF + QuoteHeader,
                         modeCRLF + modeCRLF + QuoteHeader);
    return text;
}

QString PlainToHTMLBody(const QString &Style, const QString &Text, bool Signs, const QString &QuoteHeader)
{
    const QString placeholder = ComposeSetup::SignaturePlaceholder;
    const QString first = ComposeSetup::FirstParagraph(Style);
    if (!Signs)
        return ComposeSetup::Paragraph(Style, TextToHTMLViaDocument(Text));
    QString html = first + TextToHTMLViaDocument(Text) + ComposeSetup::ParagraphEnd;
    if (!QuoteHeader.isEmpty()) {
        // Brings the form with a blank to the one without, so the next step drops the break in
        // both cases.
        modeReplaceFirst(html, placeholder + QStringLiteral(" <br>"), placeholder + QStringLiteral("<br>"));
        modeReplaceFirst(html, placeholder + QStringLiteral("<br>"), placeholder);
    }
    modeReplaceFirst(html, placeholder, ComposeSetup::ParagraphEnd + QStringLiteral("<DIV>") + placeholder);
    // Matches only when nothing follows the placeholder; otherwise the new DIV keeps holding the
    // text behind it.
    modeReplaceFirst(html, QStringLiteral("<DIV>") + placeholder + QStringLiteral("</DIV>"), placeholder);
    // A first paragraph the placeholder left empty keeps its line.
    if (html.startsWith(first + ComposeSetup::ParagraphEnd))
        html.insert(first.size(), ComposeSetup::EmptyParagraphContent);
    return html;
}

} // namespace TextMode
