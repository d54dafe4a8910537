#include "ui/richtext/editor/line_gutter.h"

#include "ui/richtext/editor/editor_events.h"
#include "ui/richtext/editor/page_view.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include "app/start/settings.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTimer>

#include <cmath>

namespace {

constexpr char GutterName[] = "RVLinesPB";
const QColor GutterNumberColor(0x80, 0x80, 0x80);

// Lines of a paragraph that a line break (not word wrap) starts, counting the first.
int breakLines(const QTextBlock &Block)
{
    return 1 + int(Block.text().count(QChar::LineSeparator));
}

} // namespace

QList<TGutterNumber> GutterNumbers(const QTextDocument &Doc, qreal Top, qreal Bottom)
{
    QList<TGutterNumber> result;
    QAbstractTextDocumentLayout *layout = Doc.documentLayout();
    int number = 0;
    QTextFrame *root = Doc.rootFrame();
    for (auto it = root->begin(); !it.atEnd(); ++it) {
        if (QTextFrame *child = it.currentFrame()) {
            // A table (or other frame) is one line of the main text.
            ++number;
            const QRectF rect = layout->frameBoundingRect(child);
            if (rect.bottom() >= Top && rect.top() <= Bottom)
                result.append({number, rect.top(), rect.height()});
            if (rect.top() > Bottom)
                break;
            continue;
        }
        const QTextBlock block = it.currentBlock();
        const QRectF rect = layout->blockBoundingRect(block);
        if (rect.bottom() < Top) {
            number += breakLines(block);
            continue;
        }
        if (rect.top() > Bottom)
            break;
        const QTextLayout *lines = block.layout();
        const QString text = block.text();
        for (int i = 0; i < lines->lineCount(); ++i) {
            const QTextLine line = lines->lineAt(i);
            const int start = line.textStart();
            if (i > 0 && (start == 0 || text.at(start - 1) != QChar::LineSeparator))
                continue; // made by word wrap
            ++number;
            const qreal top = lines->position().y() + line.y();
            if (top + line.height() >= Top && top <= Bottom)
                result.append({number, top, line.height()});
        }
        if (lines->lineCount() == 0)
            number += breakLines(block);
    }
    return result;
}

TLineGutter::TLineGutter(TRVEditor &Editor) : QWidget(&Editor), m_editor(Editor)
{
    setObjectName(QLatin1String(GutterName));
    QFont f = Editor.font();
    f.setFamily(QStringLiteral("Courier New"));
    f.setStyleHint(QFont::TypeWriter);
    setFont(f);
    setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 12);
    setAutoFillBackground(false);
    DocumentToGutterY = [this](qreal y) {
        return int(std::lround(y)) - m_editor.verticalScrollBar()->value();
    };
    NumScrollTimer = new QTimer(this);
    NumScrollTimer->setInterval(100);
    connect(NumScrollTimer, &QTimer::timeout, this, [this] { NumScrollTimerTimer(); });
    connect(Editor.verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { update(); });
    connect(Editor.document()->documentLayout(), &QAbstractTextDocumentLayout::update, this,
            [this] { update(); });
    Editor.installEventFilter(this);
    hide();
}

TLineGutter::~TLineGutter() = default;

void TLineGutter::SetShown(bool Shown)
{
    m_editor.SetGutterWidth(Shown ? width() : 0);
    setVisible(Shown);
    if (Shown) {
        place();
        raise();
    }
}

void TLineGutter::place()
{
    const QRect view = m_editor.viewport()->geometry();
    setGeometry(view.left() - width(), view.top(), width(), view.height());
}

bool TLineGutter::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == &m_editor && Event->type() == QEvent::Resize && isVisible())
        QTimer::singleShot(0, this, [this] { place(); });
    return false;
}

int TLineGutter::GutterToDocumentY(int Y) const
{
    // The mapping is monotonic: undo it from two points.
    const int y0 = DocumentToGutterY(0);
    const int y1 = DocumentToGutterY(1000);
    const qreal scale = (y1 - y0) / 1000.0;
    return scale > 0 ? int(std::lround((Y - y0) / scale)) : Y;
}

QList<TLineGutter::TShownNumber> TLineGutter::ShownNumbers() const
{
    QList<TShownNumber> shown;
    const qreal top = GutterToDocumentY(0), bottom = GutterToDocumentY(height());
    for (const TGutterNumber &n : GutterNumbers(*m_editor.document(), top, bottom)) {
        const int y = DocumentToGutterY(n.Top);
        const int h = DocumentToGutterY(n.Top + n.Height) - y;
        shown.append({n.Number, QRect(3, y, width() - 6, std::max(1, h))});
    }
    return shown;
}

void TLineGutter::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    const QFont base = font();
    for (const TShownNumber &n : ShownNumbers()) {
        QFont f = base;
        int size = QFontInfo(base).pixelSize();
        f.setPixelSize(size);
        const QString text = QString::number(n.Number);
        // A number too wide or too tall for its place is drawn smaller, down to 2 pixels.
        while (size > 2 && QFontMetrics(f).horizontalAdvance(text) > width() - 10)
            f.setPixelSize(--size);
        while (size > 2 && QFontMetrics(f).height() > n.Rect.height() + 1)
            f.setPixelSize(--size);
        p.setFont(f);
        p.setPen(GutterNumberColor);
        p.drawText(n.Rect, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
}

int TLineGutter::paragraphAt(int Y) const
{
    const QTextDocument *doc = m_editor.document();
    const qreal docY = GutterToDocumentY(Y);
    // The first character on that row; below the text the last paragraph.
    int pos = doc->documentLayout()->hitTest(QPointF(0, docY), Qt::FuzzyHit);
    if (pos < 0)
        pos = docY < 0 ? 0 : doc->characterCount() - 1;
    return doc->findBlock(pos).position();
}

void TLineGutter::selectParagraphs(int Found)
{
    QTextDocument *doc = m_editor.document();
    const QTextBlock first = doc->findBlock(std::min(Found, FGutterDragFirst));
    const QTextBlock last = doc->findBlock(std::max(Found, FGutterDragFirst));
    const int start = first.position(), end = last.position() + last.length() - 1;
    QTextCursor cursor(doc);
    // Upwards the caret goes to the top, downwards to the bottom.
    if (Found < FGutterDragFirst) {
        cursor.setPosition(end);
        cursor.setPosition(start, QTextCursor::KeepAnchor);
    } else {
        cursor.setPosition(start);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
    }
    const int h = m_editor.horizontalScrollBar()->value(), v = m_editor.verticalScrollBar()->value();
    m_editor.setTextCursor(cursor);
    m_editor.horizontalScrollBar()->setValue(h);
    m_editor.verticalScrollBar()->setValue(v);
}

void TLineGutter::mousePressEvent(QMouseEvent *Event)
{
    if (Event->button() != Qt::LeftButton)
        return;
    m_editor.setFocus(Qt::MouseFocusReason);
    m_lastY = Event->position().toPoint().y();
    FGutterDragFirst = paragraphAt(m_lastY);
    selectParagraphs(FGutterDragFirst);
    NumScrollTimer->start();
}

void TLineGutter::mouseMoveEvent(QMouseEvent *Event)
{
    if (!(Event->buttons() & Qt::LeftButton) || FGutterDragFirst < 0)
        return;
    m_lastY = Event->position().toPoint().y();
    selectParagraphs(paragraphAt(std::clamp(m_lastY, 0, height() - 1)));
}

void TLineGutter::mouseReleaseEvent(QMouseEvent *)
{
    NumScrollTimer->stop();
    FGutterDragFirst = -1;
}

void TLineGutter::NumScrollTimerTimer()
{
    const int y = mapFromGlobal(QCursor::pos()).y();
    int d = 0;
    if (y < 0)
        d = y;
    else if (y >= height())
        d = y - height();
    if (d == 0 || FGutterDragFirst < 0)
        return;
    // Faster the further the mouse is from the gutter.
    const int steps = std::abs(d) / 10 + 1;
    QScrollBar *bar = m_editor.verticalScrollBar();
    bar->setValue(bar->value() + (d < 0 ? -steps : steps) * ScrollUnitPixels);
    selectParagraphs(paragraphAt(d < 0 ? 0 : height() - 1));
}

TLineGutter &AttachLineGutter(TRichEditFrame &Frame)
{
    auto *gutter = new TLineGutter(*Frame.ActiveEditor());
    // Away from 100 % the page view paints the document scaled, so the numbers follow its mapping;
    // the view is attached after the gutter, hence looked up at each paint.
    const std::function<int(qreal)> plain = gutter->DocumentToGutterY;
    gutter->DocumentToGutterY = [frame = QPointer<TRichEditFrame>(&Frame), plain](qreal y) {
        if (frame)
            if (const TPageView *view = PageViewOf(*frame))
                return int(std::lround(view->DocumentToViewport(QPointF(0, y)).y()));
        return plain(y);
    };
    // The frame's placeholder gives way to the gutter in the editor's margin.
    if (Frame.RVLinesPB && Frame.RVLinesPB != gutter) {
        Frame.RVLinesPB->hide();
        Frame.RVLinesPB->deleteLater();
    }
    Frame.RVLinesPB = gutter;
    QAction *action = Frame.Action(QStringLiteral("LineNumbers"));
    action->setCheckable(true);
    action->setChecked(Settings::Notes.ShowLineNumbers);
    gutter->SetShown(Settings::Notes.ShowLineNumbers);
    Frame.SetActionHandler(QStringLiteral("LineNumbers"), [gutter, action] {
        Settings::Notes.ShowLineNumbers = action->isChecked();
        gutter->SetShown(action->isChecked());
    });
    return *gutter;
}

TLineGutter *LineGutterOf(const TRichEditFrame &Frame)
{
    return Frame.ActiveEditor()->findChild<TLineGutter *>(QLatin1String(GutterName),
                                                          Qt::FindDirectChildrenOnly);
}
