/*
 * Changes the format of stored titles, builds the link title of a converted note, counts text and
 * works out the wrap settings. A format change parses the tag text into lines of tags, alters them
 * in place and writes the list back, while the style checks only look for tags in the stored text.
 * The counts go from CountTexts to CountsText, which fills them in as words, characters without
 * spaces, then characters.
 */
#include "modules/notes/core/note_format_rules.h"

#include "app/tagtext/text_tags.h"
#include "app/utils/tag_filter.h"
#include "items/modules/field_items.h"

namespace Notes {

QString FormattedTitle(const QString &TitleTagText, TTitleFormat Kind, qint32 Value)
{
    TTagsList list;
    list.SetTagText(TitleTagText);
    for (int l = 0; l < list.Count(); ++l) {
        for (TTag &tag : list[l]) {
            switch (Kind) {
            case TTitleFormat::Bold:
            case TTitleFormat::Italic:
            case TTitleFormat::Underline: {
                const TFontStyle bit = Kind == TTitleFormat::Bold     ? fsBold
                                       : Kind == TTitleFormat::Italic ? fsItalic
                                                                      : fsUnderline;
                // For a style, any Value other than 0 sets the bit, and the other style bits stay
                // as they are.
                tag.Style.setFlag(bit, Value != 0);
                break;
            }
            case TTitleFormat::TextColor:
                tag.Color = TColor(Value);
                break;
            case TTitleFormat::BackColor:
                tag.BgColor = TColor(Value);
                break;
            }
            // Each character now carries its own format: none follows the one before by default.
            tag.Default = false;
        }
    }
    return list.TagText();
}

TTitleStyleChecks TitleStyleChecks(const QString &TitleTagText)
{
    // Lower-cased so that "<B>" counts too. One tag anywhere is enough: a title with a single bold
    // word is checked as bold.
    const QString lower = TitleTagText.toLower();
    return {lower.contains(QLatin1String("<b>")), lower.contains(QLatin1String("<i>")),
            lower.contains(QLatin1String("<u>"))};
}

QString ConvertedNoteTitle(const QString &NoteLink, const QString &PlainTitle)
{
    return QStringLiteral("<a href=") + QuoteTagTextAttribute(NoteLink) + u'>' +
           PlainTextToTagText(PlainTitle) + QStringLiteral("</a>");
}

TTextCounts CountTexts(const QStringList &PlainTexts)
{
    TTextCounts out;
    for (const QString &text : PlainTexts) {
        out.Words += qrvl::CountWords(text);
        // Counts UTF-16 units, so a character outside the basic plane counts as two. "a b", a tab,
        // "c" and a line feed give 5 characters, 3 of them without spaces.
        for (const QChar c : text) {
            const bool lineBreak = c == u'\n' || c == u'\r';
            if (!lineBreak)
                ++out.Chars;
            if (!lineBreak && c != u'\t' && c != u' ')
                ++out.CharsNoSpaces;
        }
    }
    return out;
}

QString CountsText(const QString &Format, const TTextCounts &Counts)
{
    QString text = Format;
    for (const qint32 value : {Counts.Words, Counts.CharsNoSpaces, Counts.Chars}) {
        // Searching from the start again is fine because an inserted number holds no "%d". A
        // format with fewer places takes the first counts and drops the rest.
        const qsizetype at = text.indexOf(QLatin1String("%d"));
        if (at < 0)
            break;
        text.replace(at, 2, QString::number(value));
    }
    return text;
}

TWrapSettings WrapSettingsAfterToggle(const TWrapSettings &Now)
{
    TWrapSettings out = Now;
    out.WordWrap = !Now.WordWrap;
    // The old margin is not remembered: with the ruler shown, a margin of 80 becomes 0 when
    // wrapping goes off and is still 0 when it comes back on.
    if (!out.WordWrap && out.ShowRuler)
        out.MarginRight = 0;
    return out;
}

bool EditorWraps(const TWrapSettings &Settings)
{
    return Settings.WordWrap || Settings.ShowRuler;
}

} // namespace Notes
