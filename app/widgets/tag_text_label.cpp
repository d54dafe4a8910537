/*
 * Turns tag text into HTML and paints tag text in a widget whose links can be clicked. The
 * conversion walks the parsed characters and groups neighbours of equal formatting into one HTML
 * run. The widget keeps the source text and a few settings but no layout: painting, measuring and
 * link lookup each lay the text out again through the shared drawing calls. Those three must
 * therefore use the same font, format and line spacing, or clicks would miss the links on screen.
 */
#include "app/widgets/tag_text_label.h"

#include "app/tagtext/text_tags.h"
#include "app/widgets/colors.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tag_text_draw.h"

#include <QImage>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

QString cssColor(TColor c)
{
    return ToQColor(c).name();
}

// Formatting shared by neighbouring characters. The defaulted comparison covers every member, so a
// member added here also splits runs.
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
    // Both values go into one arg call: it substitutes in a single pass, so a %20 inside the URL
    // is not taken for a place marker.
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
    // Both kinds of line share one declaration, as a second text-decoration would override the
    // first. A link with neither needs an explicit none, since anchors are underlined by default.
    if (!decorations.isEmpty())
        css << QStringLiteral("text-decoration:") + decorations.join(QLatin1Char(' '));
    else if (!run.url.isEmpty())
        css << QStringLiteral("text-decoration:none");
    // Colour 0 is left out, so the surrounding text colour applies; a link keeps the colour of its
    // anchor.
    if (run.color != 0 && run.url.isEmpty())
        css << QStringLiteral("color:") + cssColor(run.color);
    if (run.background != clNone)
        css << QStringLiteral("background-color:") + cssColor(run.background);
    // The span is written even without styles, so closeRun can close one unconditionally.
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
            // Skipping the \n makes CR LF one break, while i still counts it: in "a\r\nb" the b is
            // read with tag 3.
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

TTagText::TTagText(QWidget *parent) : QWidget(parent)
{
    // Without tracking, moves arrive only while a button is held, and the cursor would not change
    // on hovering.
    setMouseTracking(true);
}

void TTagText::setTagText(const QString &tagText)
{
    if (tagText == m_tagText)
        return;
    m_tagText = tagText;
    updateGeometry();
    update();
}

void TTagText::setURLColor(TColor color)
{
    if (color == m_urlColor)
        return;
    m_urlColor = color;
    repaint();
}

void TTagText::setLineSpacing(int spacing)
{
    if (spacing == m_lineSpacing)
        return;
    m_lineSpacing = spacing;
    updateGeometry();
    repaint();
}

int TTagText::drawFormat() const
{
    return DT_WORDBREAK;
}

void TTagText::preparePainter(QPainter &painter) const
{
    painter.setFont(font());
    painter.setPen(palette().color(foregroundRole()));
}

void TTagText::paintEvent(QPaintEvent *)
{
    if (m_tagText.isEmpty())
        return;
    QPainter painter(this);
    preparePainter(painter);
    RenderLabelTagText(painter, m_tagText, rect(), drawFormat(), m_urlColor, m_lineSpacing,
                       FromQColor(palette().color(backgroundRole())));
}

QString TTagText::LinkAt(const QPoint &pos) const
{
    if (m_tagText.isEmpty())
        return QString();
    // Laying out needs a painter only for its font and colour; nothing is drawn.
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    preparePainter(painter);
    return FindTagTextLink(painter, m_tagText, rect(), drawFormat(), pos.x(), pos.y(), m_lineSpacing);
}

int TTagText::heightForWidth(int width) const
{
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    preparePainter(painter);
    // DT_CALCRECT measures without drawing; the very tall rectangle keeps the height from limiting
    // the result.
    return RenderLabelTagText(painter, m_tagText, QRect(0, 0, width, 100000), drawFormat() | DT_CALCRECT, m_urlColor,
                              m_lineSpacing);
}

QSize TTagText::sizeHint() const
{
    // The hint follows the current width, but not below 100: a label 60 wide is measured at 100,
    // one 250 wide at 250.
    const int width = std::max(this->width(), 100);
    return QSize(width, heightForWidth(width));
}

void TTagText::mouseMoveEvent(QMouseEvent *event)
{
    if (LinkAt(event->position().toPoint()).isEmpty())
        unsetCursor();
    else
        setCursor(m_jumpCursor);
    event->accept();
}

void TTagText::mouseReleaseEvent(QMouseEvent *event)
{
    // Accepted before the lookup, so a release beside a link does not travel on to the parent
    // widget either.
    event->accept();
    const QString url = LinkAt(event->position().toPoint());
    if (url.isEmpty())
        return;
    if (isSignalConnected(QMetaMethod::fromSignal(&TTagText::OnURLClick)))
        emit OnURLClick(this, url);
    else
        OpenLinkTarget(url);
}

void TTagText::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange || event->type() == QEvent::PaletteChange)
        updateGeometry();
    QWidget::changeEvent(event);
}
