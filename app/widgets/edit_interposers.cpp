/*
 * Draws search marks and hints on top of Qt's own painting of a line edit and a plain memo, and
 * works out which stretches of text to mark. The setters store a new value and ask for a repaint;
 * the drawing itself is left to the paintEvent overrides, which add to the base painting only
 * while the control is unfocused. For marks, SplitMarkTerms cuts the search text into terms,
 * MarkedRuns finds them as ordered runs that never touch, and TEdit::paintEvent redraws the line
 * piece by piece from those runs.
 */
#include "app/widgets/edit_interposers.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextBlock>

#include <algorithm>

namespace {

// Marked terms stay readable on the light and the dark look alike: dark text on a yellow ground.
const QColor MarkBackground(255, 230, 80);
const QColor MarkForeground(0, 0, 0);

// QLineEdit keeps this much room between its contents rectangle and the text.
constexpr int LineEditHorizontalMargin = 2;

} // namespace

// Walks the text once, with a quote both ending the current term and switching quoted mode. For
// example, red "big car" x gives the terms red, big car and x.
QStringList SplitMarkTerms(const QString &TextToMark)
{
    QStringList terms;
    QString term;
    bool quoted = false;
    for (QChar c : TextToMark) {
        if (c == u'"') {
            quoted = !quoted;
            if (!term.isEmpty())
                terms << term;
            term.clear();
        } else if (!quoted && c.isSpace()) {
            if (!term.isEmpty())
                terms << term;
            term.clear();
        } else {
            term += c;
        }
    }
    // The last word has no blank after it to end it, so it is added here; an unclosed quote also
    // ends here, its blanks kept inside one term.
    if (!term.trimmed().isEmpty())
        terms << term;
    // A quoted run of blanks gets past the isEmpty tests above and would mark every such gap in
    // the text.
    terms.removeIf([](const QString &t) { return t.trimmed().isEmpty(); });
    return terms;
}

QList<QPair<int, int>> MarkedRuns(const QString &Text, const QStringList &Terms)
{
    QList<QPair<int, int>> found;
    for (const QString &term : Terms) {
        // The search moves on by one character, not by the term's length, so matches that overlap
        // themselves are found: "aa" in "aaa" gives (0,2) and (1,2), merged below into (0,3).
        for (qsizetype at = Text.indexOf(term, 0, Qt::CaseInsensitive); at >= 0;
             at = Text.indexOf(term, at + 1, Qt::CaseInsensitive))
            found.append({int(at), int(term.size())});
    }
    // The merge compares each match with the last run only, which works only on matches ordered by
    // start.
    std::sort(found.begin(), found.end());
    QList<QPair<int, int>> runs;
    for (const auto &run : found) {
        // The <= also joins neighbours: (0,2) and (2,3) become (0,5). The max keeps the end of a
        // longer run when a later match lies inside it, so (0,5) and (1,2) stay (0,5).
        if (!runs.isEmpty() && run.first <= runs.last().first + runs.last().second) {
            const int end = std::max(runs.last().first + runs.last().second, run.first + run.second);
            runs.last().second = end - runs.last().first;
        } else {
            runs.append(run);
        }
    }
    return runs;
}

TEdit::TEdit(QWidget *parent) : QLineEdit(parent)
{
}

void TEdit::SetTextLeft(int Value)
{
    if (Value == FTextLeft)
        return;
    FTextLeft = Value;
    applyMargins();
}

void TEdit::SetTextRight(int Value)
{
    if (Value == FTextRight)
        return;
    FTextRight = Value;
    applyMargins();
}

void TEdit::SetTextTop(int Value)
{
    if (Value == FTextTop)
        return;
    FTextTop = Value;
    applyMargins();
}

// With TextLeft 20 and TextRight 5 the margins are 20 on the left and 25 on the right.
void TEdit::applyMargins()
{
    // The right margin counts TextLeft as well, so a centred look needs only TextLeft.
    setTextMargins(FTextLeft, FTextTop, FTextLeft + FTextRight, 0);
    update();
}

void TEdit::SetTextToMark(const QString &Value)
{
    if (Value == FTextToMark)
        return;
    FTextToMark = Value;
    update();
}

void TEdit::SetTextHint(const QString &Value)
{
    if (Value == FTextHint)
        return;
    FTextHint = Value;
    update();
}

QRect TEdit::TextRect() const
{
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    return contents.marginsRemoved(textMargins());
}

void TEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    if (hasFocus())
        return;
    const QString shown = text();
    // Marks are limited to the normal echo mode because the pieces are drawn from text(), which
    // would show a password in clear.
    const bool mark = !shown.isEmpty() && !FTextToMark.isEmpty() && echoMode() == QLineEdit::Normal;
    const bool hint = shown.isEmpty() && !FTextHint.isEmpty();
    if (!mark && !hint)
        return;

    QPainter painter(this);
    const QRect area = TextRect();
    const QRect textArea = area.adjusted(LineEditHorizontalMargin, 0, -LineEditHorizontalMargin, 0);
    painter.setClipRect(area);
    painter.setFont(font());
    const int flags = int(Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine);
    if (hint) {
        painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        painter.drawText(textArea, flags, FTextHint);
        return;
    }

    // Qt has already drawn the whole text; it is covered with the base colour first, or the pieces
    // would be painted over it.
    painter.fillRect(area,
                     palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Base));
    const QFontMetrics metrics(font());
    const QColor normal =
        palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::Text);
    int x = textArea.left();
    int pos = 0;
    // Draws one stretch at x and moves x past it, so pieces must come in text order. Empty
    // stretches occur when a run starts or ends the text.
    auto drawPiece = [&](int from, int length, bool marked) {
        if (length <= 0)
            return;
        const QString piece = shown.mid(from, length);
        const int width = metrics.horizontalAdvance(piece);
        const QRect box(x, textArea.top(), width, textArea.height());
        if (marked) {
            const int h = metrics.height();
            painter.fillRect(QRect(x, box.center().y() - h / 2, width, h), MarkBackground);
        }
        painter.setPen(marked ? MarkForeground : normal);
        painter.drawText(box, flags, piece);
        x += width;
    };
    // With "foobar" and the term oo the run is (1,2): "f" is drawn plain, "oo" marked, and the
    // tail from position 3, "bar", plain.
    for (const auto &run : MarkedRuns(shown, SplitMarkTerms(FTextToMark))) {
        drawPiece(pos, run.first - pos, false);
        drawPiece(run.first, run.second, true);
        pos = run.first + run.second;
    }
    drawPiece(pos, int(shown.size()) - pos, false);
}

void TEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // The marks show again only once the edit has given up the focus.
    update();
}

void TEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    update();
}

TMemo::TMemo(QWidget *parent) : QPlainTextEdit(parent)
{
}

void TMemo::SetWithPaddings(bool Value)
{
    if (Value == FPaddings)
        return;
    FPaddings = Value;
    // Viewport margins lie outside the viewport, so scrolled text never enters them; the memo
    // itself has to fill them, hence the background settings below.
    setViewportMargins(Value ? QMargins(12, 8, 20, 4) : QMargins());
    // The paddings belong to the text area and take its colour, not the window's.
    setBackgroundRole(Value ? QPalette::Base : QPalette::Window);
    setAutoFillBackground(Value);
    viewport()->update();
}

void TMemo::SetTextHint(const QString &Value)
{
    if (Value == FTextHint)
        return;
    FTextHint = Value;
    viewport()->update();
}

void TMemo::keyPressEvent(QKeyEvent *event)
{
    // Tab may be typed into the text, but Shift+Tab must still lead out of the memo.
    if (event->key() == Qt::Key_Backtab ||
        (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier))) {
        // The editor's own override refuses to move the focus while Tab is typed into the text.
        QWidget::focusNextPrevChild(false);
        // An accepted key does not travel on to the parent widget.
        event->accept();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void TMemo::paintEvent(QPaintEvent *event)
{
    QPlainTextEdit::paintEvent(event);
    if (hasFocus() || !document()->isEmpty() || FTextHint.trimmed().isEmpty())
        return;
    // A scroll area shows its content on the viewport, so the painter is opened on that and not on
    // the memo.
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
    // Insetting by the document margin starts the hint where typed text would start.
    const int margin = int(document()->documentMargin());
    const QRect area = viewport()->rect().adjusted(margin, margin, -margin, -margin);
    painter.drawText(area, int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap), FTextHint);
}

void TMemo::focusInEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusInEvent(event);
    // Focus decides whether the hint is drawn, so the whole viewport is repainted here and on
    // focus loss.
    viewport()->update();
}

void TMemo::focusOutEvent(QFocusEvent *event)
{
    QPlainTextEdit::focusOutEvent(event);
    viewport()->update();
}
