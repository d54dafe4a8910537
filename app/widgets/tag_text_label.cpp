#include "app/widgets/tag_text_label.h"

#include "app/tagtext/text_tags.h"
#include "app/widgets/colors.h"

namespace {

QString cssColor(TColor c)
{
    return ToQColor(c).name();
}

struct Run
{
    TFontStyles style;
    TColor color = 0;
    TColor background = clNone;
    QString url;
    bool operator==(const Run &) const = default;
};

QString openRun(const Run &run, TColor urlColor)
{
    QString html;
    if (!run.url.isEmpty())
        html += QStringLiteral("<a href=\"%1\" style=\"color:%2\">")
                    .arg(run.url.toHtmlEscaped(), cssColor(urlColor));
    QStringList css;
    if (run.style & fsBold)
        css << QStringLiteral("font-weight:bold");
    if (run.style & fsItalic)
        css << QStringLiteral("font-style:italic");
    QStringList decorations;
    if (run.style & fsUnderline)
        decorations << QStringLiteral("underline");
    if (run.style & fsStrikeOut)
        decorations << QStringLiteral("line-through");
    if (!decorations.isEmpty())
        css << QStringLiteral("text-decoration:") + decorations.join(QLatin1Char(' '));
    else if (!run.url.isEmpty())
        css << QStringLiteral("text-decoration:none");
    if (run.color != 0 && run.url.isEmpty())
        css << QStringLiteral("color:") + cssColor(run.color);
    if (run.background != clNone)
        css << QStringLiteral("background-color:") + cssColor(run.background);
    html += QStringLiteral("<span style=\"%1\">").arg(css.join(QLatin1Char(';')));
    return html;
}

QString closeRun(const Run &run)
{
    return run.url.isEmpty() ? QStringLiteral("</span>") : QStringLiteral("</span></a>");
}

} // namespace

QString TagTextToRichText(const QString &tagText, TColor urlColor)
{
    TTagsList tags;
    tags.FURLColor = urlColor;
    tags.SetTagText(tagText);
    const QString &text = tags.Text();
    QString html;
    bool open = false;
    Run current;
    // One tag per character of the plain text, line breaks included.
    const TTags *line = tags.Count() > 0 ? &tags[0] : nullptr;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text[i];
        if (ch == QLatin1Char('\r') || ch == QLatin1Char('\n')) {
            if (open)
                html += closeRun(current);
            open = false;
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            html += QStringLiteral("<br>");
            continue;
        }
        Run run;
        if (line && i < line->Count()) {
            const TTag &t = (*line)[int(i)];
            run = {t.Style, t.Color, t.BgColor, t.URL};
        }
        if (!open || !(run == current)) {
            if (open)
                html += closeRun(current);
            html += openRun(run, urlColor);
            current = run;
            open = true;
        }
        html += QString(ch).toHtmlEscaped();
    }
    if (open)
        html += closeRun(current);
    return html;
}

TTagText::TTagText(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    setOpenExternalLinks(false);
    connect(this, &QLabel::linkActivated, this, [this](const QString &url) { emit OnURLClick(this, url); });
}

void TTagText::setTagText(const QString &tagText)
{
    m_tagText = tagText;
    render();
}

void TTagText::setURLColor(TColor color)
{
    m_urlColor = color;
    render();
}

void TTagText::render()
{
    setText(TagTextToRichText(m_tagText, m_urlColor));
}
