/*
 * Presents the text of a QTextEdit as a page with zoom, margins and rulers that the editor itself
 * knows nothing of. UpdatePageLayout turns the settings into m_layout; while m_transformed is set,
 * an event filter paints the viewport and maps the mouse back to document points, and otherwise
 * the editor works alone. The scroll bars count zoomed pixels, so the ranges are put right
 * whenever the editor sets its own. Zoom and margins are program-wide settings, and a new zoom is
 * passed on to the other open frames. Pictures are fitted to the text width unless their tag is in
 * FResizedImages.
 */
#include "ui/richtext/editor/page_view.h"

#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/editor/ruler.h"

#include "ui/richtext/document/rv_document.h"

#include "app/start/settings.h"
#include "items/modules/note_pages.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

QTextEdit *editorOf(const TRichEditFrame &Frame)
{
    return Frame.ActiveEditor();
}

// Position is the place of the picture's single character. Format is a copy, so a change to it
// reaches the document through setPictureFormat.
struct TPictureRef
{
    int Position;
    QTextImageFormat Format;
};

// Every picture of the document in text order (table cells included).
QList<TPictureRef> pictures(QTextDocument *Doc)
{
    // The blocks of table cells belong to the same chain of blocks, so no separate walk through
    // the tables is needed.
    QList<TPictureRef> result;
    for (QTextBlock block = Doc->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat f = fragment.charFormat();
            if (!f.isImageFormat())
                continue;
            // A fragment holds one object replacement character per picture of the same format.
            for (int i = 0; i < fragment.length(); ++i)
                result.append({fragment.position() + i, f.toImageFormat()});
        }
    return result;
}

// A random number from 1 to 2^63 - 1 as text. The mask clears the sign bit, and a zero is drawn
// again because the tag number 0 stands for a picture without a tag.
QString randomPictureTag()
{
    qint64 n = 0;
    while (n == 0)
        n = static_cast<qint64>(QRandomGenerator::global()->generate64() & 0x7FFFFFFFFFFFFFFFULL);
    return QString::number(n);
}

// Selects the one character at Position and replaces its whole format, so Format must be a changed
// copy of the full picture format, or the picture's other properties are lost. The text keeps its
// length, which leaves positions gathered by pictures() valid during a loop of such calls.
void setPictureFormat(QTextDocument *Doc, int Position, const QTextImageFormat &Format)
{
    QTextCursor cursor(Doc);
    cursor.setPosition(Position);
    cursor.setPosition(Position + 1, QTextCursor::KeepAnchor);
    cursor.setCharFormat(Format);
}

// Puts the editor's scroll bars back where they were when it goes, the vertical one moved by
// AShift: a call into the editor scrolls by the editor's own unscaled reckoning, which the page
// does not follow.
class TScrollKeeper
{
public:
    // The values to return to are read here, before the call into the editor. The destructor's
    // setValue clamps to the range in force at that time, so the range has to be right before this
    // object goes.
    explicit TScrollKeeper(QTextEdit *AEditor, int AShift = 0)
        : m_h(AEditor->horizontalScrollBar()), m_v(AEditor->verticalScrollBar()), m_hBefore(m_h->value()),
          m_vBefore(m_v->value() + AShift)
    {
    }
    ~TScrollKeeper()
    {
        m_h->setValue(m_hBefore);
        m_v->setValue(m_vBefore);
    }
    TScrollKeeper(const TScrollKeeper &) = delete;
    TScrollKeeper &operator=(const TScrollKeeper &) = delete;

private:
    // Declared ahead of the saved values, whose initializers read the bars through these pointers.
    QScrollBar *m_h, *m_v;
    int m_hBefore, m_vBefore;
};

} // namespace

// Finds the view by its type among the frame's direct children, where its QObject parent puts it.
// Null for a frame without a view; SetZoom checks for that.
TPageView *PageViewOf(const TRichEditFrame &Frame)
{
    return Frame.findChild<TPageView *>(QString(), Qt::FindDirectChildrenOnly);
}

// The frame owns the view as its QObject parent, so the caller does not delete what it gets.
TPageView &AttachPageView(TRichEditFrame &Frame)
{
    auto *view = new TPageView(Frame);
    Frame.AddPageLoadStep([view](TRichEditFrame &Owner, TNoteTab &Page) {
        QTextDocument *doc = Owner.ActiveEditor()->document();
        // A page just read has nothing to undo; tagging and fitting its pictures adds nothing either.
        const bool undoBefore = doc->isUndoAvailable();
        // The resized pictures have to be known before the layout: UpdatePageLayout fits pictures
        // to the width and would change those whose tags are not in the set yet.
        view->LoadResizedPictures(Page.ResizedImages());
        view->UpdatePageLayout();
        if (!undoBefore)
            doc->clearUndoRedoStacks();
    });
    return *view;
}

TPageView::TPageView(TRichEditFrame &Frame) : QObject(&Frame), m_frame(Frame)
{
    setObjectName(QStringLiteral("PageView"));
    QTextEdit *e = editorOf(Frame);
    m_editor = e;
    m_viewport = e->viewport();
    // A QTextEdit gets paint, mouse and wheel events at its viewport but keys and focus at the
    // editor itself, so the filter is installed on both.
    m_viewport->installEventFilter(this);
    Frame.installEventFilter(this);
    // When the editor sets a range from its unscaled text size, the view answers with its own.
    // m_fixingRange keeps that answer from calling itself again.
    connect(e->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fixScrollRange(); });
    connect(e->horizontalScrollBar(), &QScrollBar::rangeChanged, this, [this] { fixScrollRange(); });
    connect(e->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        UpdateRulers();
        if (OnScrolled)
            OnScrolled();
    });
    connect(e->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, this, [this] {
        fixScrollRange();
        // The previews below the text move with its end.
        if (OnScrolled)
            OnScrolled();
    });
    connect(e, &QTextEdit::cursorPositionChanged, this, [this] {
        if (!m_transformed)
            return;
        restartCaret();
        // Queued, so it runs after the event that moved the caret is through and the scroll keeper
        // has put the bars back; scrolling done at once would be undone by the keeper.
        QMetaObject::invokeMethod(
            this, [this] { ensureCaretVisible(); }, Qt::QueuedConnection);
    });
    // The editor names the areas to repaint in its own unscaled terms; the view maps them through
    // the zoom. Its text control is the child that asks for repaints.
    for (QObject *child : e->children())
        if (child->metaObject()->indexOfSignal("updateRequest(QRectF)") >= 0) {
            // The text control is a private Qt class, so its signal is found by name and connected
            // by its text signature, which needs editorDamage to be a declared slot.
            connect(child, SIGNAL(updateRequest(QRectF)), this, SLOT(editorDamage(QRectF)));
            break;
        }
    e->installEventFilter(this);
    m_caretTimer = new QTimer(this);
    connect(m_caretTimer, &QTimer::timeout, this, &TPageView::blinkCaret);

    // The rulers live in the frame's ruler places: the tab selector in the corner, then the scale.
    m_rulerSel = new TRulerSelector(Frame.RulerH);
    m_rulerSel->setObjectName(QStringLiteral("RulerSel"));
    m_rulerH = new TRuler(Qt::Horizontal, Frame.RulerH);
    m_rulerH->setObjectName(QStringLiteral("RulerHScale"));
    auto *top = new QHBoxLayout(Frame.RulerH);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    top->addWidget(m_rulerSel);
    top->addWidget(m_rulerH, 1);
    m_rulerV = new TRuler(Qt::Vertical, Frame.RulerV);
    m_rulerV->setObjectName(QStringLiteral("RulerVScale"));
    auto *side = new QVBoxLayout(Frame.RulerV);
    side->setContentsMargins(0, 0, 0, 0);
    side->addWidget(m_rulerV);
    Frame.RulerV->setFixedWidth(m_rulerSel->width());
    m_rulerH->OnMarginChanged = [this] { RulerHAfterMarginChanged(); };
    m_rulerV->OnMarginChanged = [this] { RulerHAfterMarginChanged(); };
    m_rulerSel->OnSelect = [this] { Settings::Notes.TabType = m_rulerSel->TabKind(); };
    // The check mark is taken from the shared setting and not from the click, so it also follows a
    // change made in another frame.
    Frame.SetActionHandler(
        QStringLiteral("Ruler"), [this] { RulerExecute(); },
        [this] {
            m_frame.Action(QStringLiteral("Ruler"))->setCheckable(true);
            m_frame.Action(QStringLiteral("Ruler"))->setChecked(Settings::Notes.ShowRuler);
            return true;
        });

    createZoomBar();
    ScaleUpdateTimer = new QTimer(this);
    ScaleUpdateTimer->setSingleShot(true);
    ScaleUpdateTimer->setInterval(110);
    connect(ScaleUpdateTimer, &QTimer::timeout, this, &TPageView::ScaleUpdateTimerTimer);
    UpdateRulers();
}

TPageView::~TPageView() = default;

// Cuts the signals from the editor, its children, its document and the layout to this view, so
// that none arrives while they are torn down. The cast fails once the editor's destruction has got
// past QTextEdit, and the document is then not touched. Event filters are not removed here, which
// is why eventFilter may still be called.
void TPageView::ReleaseEditor()
{
    QList<QObject *> sources = m_editor->findChildren<QObject *>();
    sources << m_editor;
    if (auto *e = qobject_cast<QTextEdit *>(m_editor))
        sources << e->document() << e->document()->documentLayout();
    for (QObject *source : std::as_const(sources))
        QObject::disconnect(source, nullptr, this, nullptr);
}

// --- zoom ----------------------------------------------------------------------------------------

int TPageView::Zoom()
{
    // No value yet (settings not read) means the plain 100 %, not the smallest zoom.
    const int percent = Settings::MainForm.NotesScalePercent;
    return percent > 0 ? std::clamp(percent, MinZoom, MaxZoom) : 100;
}

// The factor of what is on screen, 1.5 for a zoom of 150. Without the transform the editor draws
// itself unscaled, so the factor is 1.
double TPageView::Scale() const
{
    return m_transformed ? Zoom() / 100.0 : 1.0;
}

void TPageView::ZoomIn()
{
    if (Zoom() < MaxZoom)
        SetZoomPercent(ZoomInStep(Zoom()));
}

void TPageView::ZoomOut()
{
    if (Zoom() > MinZoom)
        SetZoomPercent(ZoomOutStep(Zoom()));
}

void TPageView::ResetZoom()
{
    SetZoomPercent(100);
}

void TPageView::SetZoomPercent(int Percent)
{
    Settings::MainForm.NotesScalePercent = std::clamp(Percent, MinZoom, MaxZoom);
    SetZoom(false, false);
}

// Applies the zoom already held in the settings to this frame and then to the other open ones.
// FromOtherEditor ends the round there, or the frames would call each other without end. With
// SliderIsSource the handle stays where the user put it.
void TPageView::SetZoom(bool SliderIsSource, bool FromOtherEditor)
{
    m_frame.ScalePercentLbl->setText(QString::number(Zoom()) + u'%');
    UpdatePageLayout();
    if (!FromOtherEditor)
        for (TRichEditFrame *other : *TRichEditFrame::OpenEditorFrames())
            if (other != &m_frame)
                if (TPageView *view = PageViewOf(*other))
                    view->SetZoom(false, true);
    if (!SliderIsSource) {
        // Unblocked, the change would start ScaleTimer, which reads the zoom back from the slider
        // and could replace the exact percentage by the one of the nearest slider position.
        const QSignalBlocker blocker(m_frame.ScaleTB);
        m_frame.ScaleTB->setValue(SliderFromZoom(Zoom()));
    }
}

void TPageView::createZoomBar()
{
    QSlider *slider = m_frame.ScaleTB;
    slider->setRange(0, ZoomSliderMax);
    // Set before valueChanged is connected, so building the bar does not start the timer.
    slider->setValue(SliderFromZoom(Zoom()));
    slider->installEventFilter(this);
    m_frame.ScalePercentLbl->setText(QString::number(Zoom()) + u'%');
    m_frame.ScalePercentLbl->installEventFilter(this);
    ScaleTimer = new QTimer(this);
    ScaleTimer->setSingleShot(true);
    ScaleTimer->setInterval(100);
    connect(ScaleTimer, &QTimer::timeout, this, &TPageView::ScaleTimerTimer);
    // The zoom follows 100 ms after the slider stops.
    connect(slider, &QSlider::valueChanged, this, [this] { ScaleTimer->start(); });
    connect(m_frame.ScaleMinusBtn, &QPushButton::clicked, this, &TPageView::ZoomOut);
    connect(m_frame.ScalePlusBtn, &QPushButton::clicked, this, &TPageView::ZoomIn);
    for (QPushButton *button : {m_frame.ScaleMinusBtn, m_frame.ScalePlusBtn})
        button->installEventFilter(this);
    ScalePM = new QMenu(m_frame.ScalePnl);
    ScalePM->setObjectName(QStringLiteral("ScalePM"));
    for (int percent : {75, 100, 200}) {
        QAction *preset = ScalePM->addAction(QString::number(percent) + u'%');
        connect(preset, &QAction::triggered, this, [this, percent] { SetZoomPercent(percent); });
    }
    auto *tick = new QFrame(m_frame.ScalePnl);
    tick->setObjectName(QStringLiteral("ScaleTickPnl"));
    tick->setFrameShape(QFrame::VLine);
    tick->setFixedSize(1, 3);
    // FrameResized places the mark at the slider's middle; the mouse passes through it to what
    // lies beneath.
    tick->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TPageView::ScaleTimerTimer()
{
    ScaleTimer->stop();
    // Written straight to the setting, since SetZoomPercent would also move the slider the value
    // has just come from.
    Settings::MainForm.NotesScalePercent = ZoomFromSlider(m_frame.ScaleTB->value());
    SetZoom(true, false);
}

// Takes over the left button from the slider: a press or drag goes straight to the place
// SliderPositionAt gives for the mouse. True means the event is used up; other buttons and event
// types stay with the slider. The type is tested before the cast, which holds for mouse events
// alone.
bool TPageView::sliderMouse(QEvent *Event)
{
    const QEvent::Type type = Event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    auto *me = static_cast<QMouseEvent *>(Event);
    QSlider *slider = m_frame.ScaleTB;
    const double ppi = slider->logicalDpiX();
    const int x = int(me->position().x());
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
        // A snap belongs to one drag, so it is forgotten at the next press.
        m_sliderSnapped = false;
        if (me->button() == Qt::LeftButton)
            slider->setValue(SliderPositionAt(x, slider->width(), ppi, m_sliderSnapped));
        return me->button() == Qt::LeftButton;
    case QEvent::MouseMove:
        if (me->buttons() & Qt::LeftButton) {
            slider->setValue(SliderPositionAt(x, slider->width(), ppi, m_sliderSnapped));
            return true;
        }
        return false;
    case QEvent::MouseButtonRelease:
        if (me->button() != Qt::LeftButton)
            return false;
        // A drag that ends snapped lands on the exact middle, whatever pixel the mouse was over at
        // the release.
        if (m_sliderSnapped)
            slider->setValue(ZoomSliderMax / 2);
        else
            slider->setValue(SliderPositionAt(x, slider->width(), ppi, m_sliderSnapped));
        return true;
    default:
        return false;
    }
}

// --- page layout ---------------------------------------------------------------------------------

void TPageView::UpdatePageLayout()
{
    QTextEdit *e = editorOf(m_frame);
    QTextDocument *doc = e->document();
    // The flag is put back after the geometry is applied, so zooming or resizing does not count as
    // an edit of the page.
    const bool modified = doc->isModified();
    TPageLayoutInput in;
    in.VisibleWidth = std::max(0, e->viewport()->width());
    in.Zoom = Zoom();
    in.PPI = 96; // Qt scales for the screen itself
    in.WordWrap = Settings::Notes.WordWrap;
    in.ShowRuler = Settings::Notes.ShowRuler;
    in.MarginLeft = Settings::Notes.MarginLeft;
    in.MarginTop = Settings::Notes.MarginTop;
    in.MarginRight = Settings::Notes.MarginRight;
    // Passed as a function, so the clone, costly for a long page, is made when ComputePageLayout
    // asks for the width. Measuring the live document would lay it out anew and set off its size
    // signals.
    in.MinDocumentWidth = [doc] {
        // The widest line without wrapping, less the document's own margins.
        std::unique_ptr<QTextDocument> copy(doc->clone());
        copy->setTextWidth(-1);
        // With an ideal width of 508 and a document margin of 4 the text needs 500; rounding up
        // keeps the widest line whole.
        return int(std::ceil(copy->idealWidth() - 2 * doc->documentMargin()));
    };
    m_layout = ComputePageLayout(in);
    // A right margin corrected by the layout is stored before applyEditorGeometry runs, because
    // that reads the setting to decide whether the page is transformed.
    if (m_layout.NewMarginRight)
        Settings::Notes.MarginRight = *m_layout.NewMarginRight;
    m_rulerSel->SetTabKind(Settings::Notes.TabType);
    applyEditorGeometry();
    doc->setModified(modified);
    // Comes after the geometry, as the fitting measures the document's new text width. It is
    // forced, so that pictures go back to their own size when wrapping is off.
    FitPicturesToWidth(true);
    UpdateRulers();
    if (OnScrolled)
        OnScrolled();
}

void TPageView::applyEditorGeometry()
{
    QTextEdit *e = editorOf(m_frame);
    const auto &n = Settings::Notes;
    // The plain editor will do at 100 % without margins, except when the ruler is shown with
    // wrapping off, where the lines get a fixed width. The flag is set before the calls below,
    // since the mapping, the scroll ranges and the caret all depend on it.
    m_transformed = Zoom() != 100 || n.MarginLeft != 0 || n.MarginTop != 0 || n.MarginRight != 0 ||
                    (!n.WordWrap && n.ShowRuler);
    if (!m_transformed) {
        e->setLineWrapMode(n.WordWrap ? QTextEdit::WidgetWidth : QTextEdit::NoWrap);
    } else {
        const int dm = int(e->document()->documentMargin());
        const int textWidth = m_layout.PageWidth - m_layout.LeftMargin - m_layout.RightMargin;
        if (n.WordWrap || n.ShowRuler) {
            e->setLineWrapMode(QTextEdit::FixedPixelWidth);
            // Widths here are unscaled and the zoom comes in at drawing. The wrap width includes
            // the document's own margin on both sides: a page of 800 with margins of 50 and 30
            // leaves 720, and a document margin of 4 makes it 728. The floor of 20 leaves a usable
            // width when the margins take up the page.
            e->setLineWrapColumnOrWidth(std::max(20, textWidth + 2 * dm));
        } else {
            e->setLineWrapMode(QTextEdit::NoWrap);
        }
    }
    e->viewport()->update();
    fixScrollRange();
    restartCaret(!e->hasFocus());
}

// Document points are unscaled, while the result and the scroll values are in screen pixels, so
// the scroll is subtracted after scaling. At 200 % with a left margin of 50, a top margin of 20, a
// document margin of 4 and a vertical scroll of 100, the origin is (92, 40) and the point (10,
// 100) lands at (112, 140).
QPointF TPageView::DocumentToViewport(QPointF Point) const
{
    QTextEdit *e = editorOf(m_frame);
    const QPointF scroll(e->horizontalScrollBar()->value(), e->verticalScrollBar()->value());
    if (!m_transformed)
        return Point - scroll;
    const double z = Scale();
    const double dm = e->document()->documentMargin();
    // The document's own margin is taken off at the left, so text starting at x = 4 appears
    // exactly at the page's left margin. At the top it stays as extra space.
    const QPointF origin((m_layout.LeftMargin - dm) * z, m_layout.TopMargin * z);
    return origin + Point * z - scroll;
}

// The exact inverse of DocumentToViewport, with the same origin: (112, 140) from the example there
// gives (112 - 92) / 2 = 10 and (140 + 100 - 40) / 2 = 100. The two have to be changed together,
// or clicks miss the text that is drawn.
QPointF TPageView::ViewportToDocument(QPointF Point) const
{
    QTextEdit *e = editorOf(m_frame);
    const QPointF scroll(e->horizontalScrollBar()->value(), e->verticalScrollBar()->value());
    if (!m_transformed)
        return Point + scroll;
    const double z = Scale();
    const double dm = e->document()->documentMargin();
    const QPointF origin((m_layout.LeftMargin - dm) * z, m_layout.TopMargin * z);
    return (Point + scroll - origin) / z;
}

QRect TPageView::DocumentRectToViewport(const QRectF &Rect) const
{
    const QRectF shown(DocumentToViewport(Rect.topLeft()), DocumentToViewport(Rect.bottomRight()));
    // Rounded outward and widened by a pixel, because at a fractional zoom smoothed edges reach
    // beyond the exact rectangle and would leave traces.
    return shown.normalized().toAlignedRect().adjusted(-1, -1, 1, 1);
}

void TPageView::editorDamage(const QRectF &Rect)
{
    if (!m_transformed)
        return; // the editor paints itself and repaints what it named
    if (m_forwarding) {
        // The scroll position is not the one shown until the event is through.
        m_heldDamage << Rect;
        return;
    }
    QWidget *vp = editorOf(m_frame)->viewport();
    // A rectangle without a size names no area, so the whole view is repainted.
    if (!Rect.isValid()) {
        vp->update();
        return;
    }
    // Cut to what is in view first: the editor names whole lines as endlessly wide.
    const QRectF inView(ViewportToDocument(QPointF(0, 0)),
                        ViewportToDocument(QPointF(vp->width(), vp->height())));
    // The cut also keeps the zoomed numbers within the integer range of QRect.
    const QRectF damage = Rect.intersected(inView);
    if (!damage.isEmpty())
        vp->update(DocumentRectToViewport(damage).intersected(vp->rect()));
}

void TPageView::updateCaretArea()
{
    QTextEdit *e = editorOf(m_frame);
    const QRect r = e->cursorRect();
    // The editor's caret rectangle, less its scroll offset: the caret in document terms.
    const QRectF caret =
        QRectF(r).translated(e->horizontalScrollBar()->value(), e->verticalScrollBar()->value());
    QRect area = DocumentRectToViewport(caret);
    // The caret's last place is repainted together with the new one, or a moved caret would leave
    // its image behind. It is kept in document terms, so it is still right after scrolling.
    if (!m_caretRect.isNull() && m_caretRect != caret)
        area |= DocumentRectToViewport(m_caretRect);
    m_caretRect = caret;
    e->viewport()->update(area.intersected(e->viewport()->rect()));
}

// Shows the caret at once and begins a new blink period, so it stays visible while the user types;
// with Stop it is hidden. A full flash time of 1000 ms gives a timer of 500, half on and half off.
// A time of zero or less means a caret that does not blink: the timer rests and m_caretOn keeps it
// shown.
void TPageView::restartCaret(bool Stop)
{
    QTextEdit *e = editorOf(m_frame);
    const int flash = QApplication::cursorFlashTime();
    m_caretOn = !Stop;
    if (Stop || !m_transformed || !e->hasFocus() || flash <= 0)
        m_caretTimer->stop();
    else
        m_caretTimer->start(flash / 2);
    if (m_transformed)
        updateCaretArea();
}

void TPageView::blinkCaret()
{
    // The editor draws its own caret on the plain page. m_caretOn is left true, so the view's
    // caret starts visible when it takes over again.
    if (!m_transformed) {
        m_caretTimer->stop();
        m_caretOn = true;
        return;
    }
    m_caretOn = !m_caretOn;
    updateCaretArea();
}

void TPageView::SetAdditionalScroll(int Value)
{
    if (Value == m_additionalScroll)
        return;
    // Added to the scroll range without scaling, so the value is in screen pixels. A negative one
    // counts as 0.
    m_additionalScroll = std::max(0, Value);
    fixScrollRange();
}

// The end of the text in viewport pixels, rounded up. It moves with scrolling and turns negative
// once the text has been scrolled out at the top.
int TPageView::TextBottom() const
{
    QTextEdit *e = editorOf(m_frame);
    const double height = e->document()->documentLayout()->documentSize().height();
    return int(std::ceil(DocumentToViewport(QPointF(0, height)).y()));
}

void TPageView::fixScrollRange()
{
    // Changing a range or a bar policy below signals back into this method; the inner call must
    // not start over with half the work done.
    if (m_fixingRange)
        return;
    m_fixingRange = true;
    QTextEdit *e = editorOf(m_frame);
    QWidget *vp = e->viewport();
    QScrollBar *v = e->verticalScrollBar();
    QScrollBar *h = e->horizontalScrollBar();
    const double z = Scale();
    int vmax = 0, hmax = 0;
    const auto ranges = [&] {
        // Adding the scroll value cancels the one subtracted in TextBottom, so the end does not
        // depend on where the page stands.
        const double textEnd = TextBottom() + v->value();
        // A text end at 1500 with 200 of additional scroll in a view 600 high gives a maximum of
        // 1100; content shorter than the view gives 0.
        vmax = std::max(0, int(std::ceil(textEnd)) + m_additionalScroll - vp->height());
        // Without wrapping a line may be longer than the page, so the wider of the two counts.
        const double width = Settings::Notes.WordWrap
                                 ? m_layout.PageWidth * z
                                 : std::max(m_layout.PageWidth * z,
                                            e->document()->documentLayout()->documentSize().width() * z);
        // A fraction of a pixel of page beyond the view (150 %) is no reason for a bar.
        hmax = std::max(0, int(width) - vp->width());
    };
    ranges();
    // The editor sets its own unscaled ranges whenever the text's size changes (each key); bars
    // shown as needed would come and go with them, resizing and repainting the whole view each
    // time. Away from the plain page they show by the view's ranges alone.
    const auto policy = [this](int Max) {
        return !m_transformed ? Qt::ScrollBarAsNeeded
               : Max > 0      ? Qt::ScrollBarAlwaysOn
                              : Qt::ScrollBarAlwaysOff;
    };
    if (e->horizontalScrollBarPolicy() != policy(hmax) || e->verticalScrollBarPolicy() != policy(vmax)) {
        e->setHorizontalScrollBarPolicy(policy(hmax));
        e->setVerticalScrollBarPolicy(policy(vmax));
        ranges(); // the view's size changed with the bars
    }
    // Set on the plain page too, because the editor's own range leaves out the additional scroll.
    if (v->maximum() != vmax || v->minimum() != 0)
        v->setRange(0, vmax);
    v->setPageStep(vp->height());
    // On the plain page the editor's own horizontal range already fits and is left alone.
    if (m_transformed) {
        if (h->maximum() != hmax)
            h->setRange(0, hmax);
        h->setPageStep(vp->width());
    }
    m_fixingRange = false;
}

void TPageView::ensureCaretVisible()
{
    QTextEdit *e = editorOf(m_frame);
    const QRect r = e->cursorRect();
    const QPointF scroll(e->horizontalScrollBar()->value(), e->verticalScrollBar()->value());
    // The cursor rectangle has the editor's scroll taken off; adding it back gives the document
    // point, which is then mapped through the zoom.
    const QPointF top = DocumentToViewport(QPointF(r.topLeft()) + scroll);
    const double height = r.height() * Scale();
    QScrollBar *v = e->verticalScrollBar();
    // Rounded away from the view, so the line comes in whole. A caret at 590 that is 30 high in a
    // view of 600 scrolls down by 20.
    if (top.y() < 0)
        v->setValue(v->value() + int(std::floor(top.y())));
    else if (top.y() + height > e->viewport()->height())
        v->setValue(v->value() + int(std::ceil(top.y() + height - e->viewport()->height())));
    QScrollBar *h = e->horizontalScrollBar();
    // Sideways the view goes 10 pixels further than needed, so the caret does not stick to the
    // edge.
    if (top.x() < 0)
        h->setValue(h->value() + int(std::floor(top.x())) - 10);
    else if (top.x() > e->viewport()->width())
        h->setValue(h->value() + int(std::ceil(top.x() - e->viewport()->width())) + 10);
}

// Draws background, text, selections and caret in place of the editor. The true answer goes back
// through the event filter and keeps the editor from painting its unscaled text over it.
bool TPageView::paintPage(QPaintEvent *Event)
{
    QTextEdit *e = editorOf(m_frame);
    QWidget *vp = e->viewport();
    // Only the damaged area is drawn: the editor's requests arrive mapped through the zoom
    // (editorDamage), and scrolling moves what is already drawn.
    const QRect area = Event->rect();
    QPainter p(vp);
    p.fillRect(area, e->palette().brush(QPalette::Base));
    const double z = Scale();
    const QPointF origin = DocumentToViewport(QPointF(0, 0));
    // Moved first and scaled second, since the origin is already in screen pixels. From here on
    // the painter works in document units.
    p.translate(origin);
    p.scale(z, z);
    QAbstractTextDocumentLayout::PaintContext ctx;
    ctx.palette = e->palette();
    ctx.clip =
        QRectF(ViewportToDocument(QPointF(area.topLeft())), QSizeF(area.width() / z, area.height() / z))
            .adjusted(-1, -1, 1, 1);
    const QTextCursor cursor = e->textCursor();
    // Set during the visible half of a blink; otherwise the context keeps its default of -1, for
    // which the layout draws no caret.
    if (m_caretOn && e->hasFocus() && !e->isReadOnly())
        ctx.cursorPosition = cursor.position();
    if (cursor.hasSelection()) {
        QAbstractTextDocumentLayout::Selection selection;
        selection.cursor = cursor;
        selection.format.setBackground(ctx.palette.brush(QPalette::Highlight));
        selection.format.setForeground(ctx.palette.brush(QPalette::HighlightedText));
        ctx.selections << selection;
    }
    // The editor would have drawn these highlights itself, but its painting is replaced, so they
    // are handed on here.
    for (const QTextEdit::ExtraSelection &extra : e->extraSelections())
        ctx.selections << QAbstractTextDocumentLayout::Selection{extra.cursor, extra.format};
    // The clip is in document units and therefore has to follow the painter's transform.
    p.setClipRect(ctx.clip);
    e->document()->documentLayout()->draw(&p, ctx);
    return true;
}

void TPageView::sendKeepingPage(QObject *Target, QEvent *Event)
{
    // The editor keeps its caret in view by its own unscaled reckoning, which is wrong here: the
    // page stays where it is, and the view brings the caret into view itself if it has to (queued
    // on the caret's move), so a key or a click scrolls nothing it need not. With the bars quiet
    // the page does not move there and back either, which would repaint all of it.
    QTextEdit *e = editorOf(m_frame);
    // These outlive the scroll keeper in the block below, so its return to the old position goes
    // unheard as well.
    const QSignalBlocker hQuiet(e->horizontalScrollBar()), vQuiet(e->verticalScrollBar());
    {
        const TScrollKeeper kept(e);
        // Marks the event as sent by the view: eventFilter then lets it through to the editor
        // instead of catching it again, and editorDamage holds back its areas.
        m_forwarding = true;
        QCoreApplication::sendEvent(Target, Event);
        m_forwarding = false;
        // The editor may have set its own unscaled ranges meanwhile, unheard.
        fixScrollRange();
    }
    // With the old scroll position back, the held areas can be mapped. The list is emptied before
    // the loop, so none is repainted twice.
    for (const QRectF &damage : std::exchange(m_heldDamage, {}))
        editorDamage(damage);
}

bool TPageView::forwardMouse(QEvent *Event)
{
    auto *me = static_cast<QMouseEvent *>(Event);
    QTextEdit *e = editorOf(m_frame);
    const QPointF scroll(e->horizontalScrollBar()->value(), e->verticalScrollBar()->value());
    // The editor adds its scroll offset to what it receives; hand it the document point less that.
    const QPointF mapped = ViewportToDocument(me->position()) - scroll;
    QMouseEvent copy(me->type(), mapped, me->globalPosition(), me->button(), me->buttons(), me->modifiers());
    sendKeepingPage(e->viewport(), &copy);
    // The sender of the original event sees the editor's answer to the copy.
    Event->setAccepted(copy.isAccepted());
    // A click can change a selection anywhere in the view, so all of it is repainted; a mouse move
    // relies on the areas the editor names.
    if (Event->type() != QEvent::MouseMove)
        e->viewport()->update();
    return true;
}

bool TPageView::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only pointers are compared here: the filter also sees the events of the frame's teardown.
    if (Watched == m_viewport) {
        switch (Event->type()) {
        case QEvent::Paint:
            // False on the plain page, where the editor then paints as usual.
            return m_transformed && paintPage(static_cast<QPaintEvent *>(Event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::MouseMove:
            // The copy sent by forwardMouse passes this filter too; m_forwarding lets it on to the
            // editor, or it would be mapped again without end.
            return m_transformed && !m_forwarding && forwardMouse(Event);
        case QEvent::Wheel:
            return wheelZoom(static_cast<QWheelEvent *>(Event));
        case QEvent::Resize:
            // A new text width may leave a picture wider than the text, or room for its own size.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    fixScrollRange();
                    FitPicturesToWidth(false);
                },
                Qt::QueuedConnection);
            return false;
        default:
            return false;
        }
    }
    if (Watched == m_editor && m_transformed) {
        switch (Event->type()) {
        case QEvent::FocusIn:
            restartCaret();
            return false;
        case QEvent::FocusOut:
            restartCaret(true);
            return false;
        case QEvent::KeyPress:
        case QEvent::InputMethod:
            // This is the event sendKeepingPage has just sent, on its way to the editor.
            if (m_forwarding)
                return false;
            if (Event->type() == QEvent::KeyPress && pageKey(static_cast<QKeyEvent *>(Event)))
                return true;
            // Handed on whole (key hooks, shortcuts and all); this filter only holds the page.
            sendKeepingPage(m_editor, Event);
            // The editor has had the event already; letting it go on would type the key twice.
            return true;
        default:
            return false;
        }
    }
    if (Watched == &m_frame && Event->type() == QEvent::Resize) {
        FrameResized();
        return false;
    }
    if (Watched == m_frame.ScaleTB)
        return sliderMouse(Event);
    if (Watched == m_frame.ScalePercentLbl && Event->type() == QEvent::MouseButtonPress) {
        ScalePM->popup(m_frame.ScalePercentLbl->mapToGlobal(QPoint(0, 0)));
        return true;
    }
    if (auto *button = qobject_cast<QPushButton *>(Watched)) {
        // Push buttons with this filter are the zoom bar's minus and plus; they are coloured while
        // the mouse is over them, and an empty style sheet brings their usual look back.
        if (Event->type() == QEvent::Enter)
            button->setStyleSheet(QStringLiteral(
                "QPushButton { background: palette(highlight); color: palette(highlighted-text); }"));
        else if (Event->type() == QEvent::Leave)
            button->setStyleSheet(QString());
    }
    return false;
}

bool TPageView::pageKey(QKeyEvent *Event)
{
    // The editor would move the caret by its own unscaled page, two screens at 200 %: one screen
    // of the zoomed page is the viewport's height divided by the zoom.
    const int key = Event->key();
    // Shift extends the selection, and the keypad flag merely tells where the key sits.
    // Combinations with other modifiers keep the editor's meaning.
    if ((key != Qt::Key_PageDown && key != Qt::Key_PageUp) ||
        (Event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))
        return false;
    QTextEdit *e = editorOf(m_frame);
    const int sign = key == Qt::Key_PageDown ? 1 : -1;
    const QPointF scroll(e->horizontalScrollBar()->value(), e->verticalScrollBar()->value());
    const QPointF caret = QPointF(e->cursorRect().topLeft()) + scroll;
    // A view 600 high at 200 % shows 300 units of the document, so the caret moves by 300.
    const QPointF target(caret.x(), caret.y() + sign * e->viewport()->height() / Scale());
    // The fuzzy hit takes the nearest position when the target lies beside or beyond the text, so
    // the last page step still arrives at its end.
    const int position = e->document()->documentLayout()->hitTest(target, Qt::FuzzyHit);
    if (position < 0)
        return false;
    QTextCursor cursor = e->textCursor();
    cursor.setPosition(position, Event->modifiers() & Qt::ShiftModifier ? QTextCursor::KeepAnchor
                                                                        : QTextCursor::MoveAnchor);
    // The editor scrolls to the caret by its own reckoning here; the page then moves one screen.
    {
        // The page moves by the same screen as the caret, here in zoomed pixels, so the caret
        // keeps its height on the screen. The bar stops at the ends of its range.
        const TScrollKeeper kept(e, sign * e->viewport()->height());
        e->setTextCursor(cursor);
    }
    // Needed where the page could not move a full screen. It has to come after the block, because
    // the keeper sets the bars on leaving it.
    ensureCaretVisible();
    return true;
}

bool TPageView::wheelZoom(QWheelEvent *Event)
{
    // Without Ctrl, or with a purely sideways turn, the wheel is left to the editor for scrolling.
    if (!(Event->modifiers() & Qt::ControlModifier) || Event->angleDelta().y() == 0)
        return false;
    SetZoomPercent(WheelZoom(Zoom(), Event->angleDelta().y()));
    Event->accept();
    return true;
}

void TPageView::FrameResized()
{
    if (auto *tick = m_frame.ScalePnl->findChild<QFrame *>(QStringLiteral("ScaleTickPnl"))) {
        const QSlider *slider = m_frame.ScaleTB;
        tick->move(slider->x() + slider->width() / 2, 0);
    }
    // The first resize of a series fixes the scroll offset and the time of the new layout. Later
    // ones must not overwrite the offset, as the ranges have been changing since.
    if (ScaleUpdateTimer->isActive())
        return;
    QScrollBar *v = editorOf(m_frame)->verticalScrollBar();
    // Positive when the view is scrolled past the point where the text's end meets its lower edge.
    // With a maximum of 1100 and an additional scroll of 200, a value of 1050 gives 150 and a
    // value of 850 gives -50.
    m_resizeScrollOffset = v->maximum() > 0 ? v->value() - v->maximum() + m_additionalScroll : 0;
    ScaleUpdateTimer->start(2000);
}

void TPageView::ScaleUpdateTimerTimer()
{
    ScaleUpdateTimer->stop();
    // Starting the timer with 2000 also changed its interval, so the short one is set again for a
    // later plain start.
    ScaleUpdateTimer->setInterval(110);
    UpdatePageLayout();
    // Puts the view back at the same distance past the end of the text: an offset of 150 with a
    // new maximum of 1500 and an additional scroll of 200 gives 1450. Zero or less means the view
    // stood within the text, and the position is left alone.
    if (m_resizeScrollOffset > 0) {
        QScrollBar *v = editorOf(m_frame)->verticalScrollBar();
        v->setValue(v->maximum() - m_additionalScroll + m_resizeScrollOffset);
    }
    if (OnScrolled)
        OnScrolled();
}

// --- rulers --------------------------------------------------------------------------------------

void TPageView::RulerExecute()
{
    auto &n = Settings::Notes;
    n.ShowRuler = !n.ShowRuler;
    // Margins and tab type go back to zero with the ruler, so hiding it leads back to the plain
    // page at 100 % zoom.
    if (!n.ShowRuler) {
        n.MarginLeft = 0;
        n.MarginTop = 0;
        n.MarginRight = 0;
        n.TabType = 0;
    }
    // First, because showing or hiding the rulers changes the width of the viewport that the
    // layout measures. UpdatePageLayout then calls UpdateRulers again with the new page.
    UpdateRulers();
    UpdatePageLayout();
}

void TPageView::UpdateRulers()
{
    const bool shown = Settings::Notes.ShowRuler;
    // Asks whether the ruler would show if the frame did, so a frame that is itself hidden does
    // not look like a change.
    if (m_frame.RulerH->isVisibleTo(&m_frame) != shown) {
        m_frame.RulerH->setVisible(shown);
        m_frame.RulerV->setVisible(shown);
        // The rulers measure from where the editor lies once they take their room.
        for (QWidget *w : {static_cast<QWidget *>(&m_frame), m_frame.RVPanel})
            if (QLayout *layout = w->layout())
                layout->activate();
    }
    if (!shown)
        return;
    QTextEdit *e = editorOf(m_frame);
    const double z = Zoom() / 100.0;
    // The page's left edge as the ruler sees it: both points are taken to the frame and
    // subtracted. A viewport at 30 scrolled by 40 over a ruler at 20 gives -30, a page that starts
    // left of the scale.
    const QPoint pageLeft = e->viewport()->mapTo(&m_frame, QPoint(-e->horizontalScrollBar()->value(), 0)) -
                            m_rulerH->mapTo(&m_frame, QPoint(0, 0));
    m_rulerH->SetGeometryOfPage(m_layout.PageWidth, m_layout.LeftMargin, m_layout.RightMargin, z,
                                pageLeft.x());
    // Unscaled, like the margin beside it; the zoom is passed to the ruler separately.
    const double height = e->document()->documentLayout()->documentSize().height() + m_layout.TopMargin;
    const QPoint pageTop = e->viewport()->mapTo(&m_frame, QPoint(0, -e->verticalScrollBar()->value())) -
                           m_rulerV->mapTo(&m_frame, QPoint(0, 0));
    m_rulerV->SetGeometryOfPage(height, m_layout.TopMargin, 0, z, pageTop.y());
}

void TPageView::RulerHAfterMarginChanged()
{
    // Both rulers report here and are both read, whichever was moved, so the three margins are
    // stored together.
    const TRulerMargins m =
        MarginsFromRuler(m_rulerH->LeadMargin(), m_rulerV->LeadMargin(), m_rulerH->TrailMargin(),
                         m_layout.PageWidth, Zoom(), Settings::Notes.WordWrap, Settings::Notes.ShowRuler);
    Settings::Notes.MarginLeft = m.MarginLeft;
    Settings::Notes.MarginTop = m.MarginTop;
    Settings::Notes.MarginRight = m.MarginRight;
    // The layout may correct the margins and hands the result back to the rulers through
    // UpdateRulers.
    UpdatePageLayout();
}

// --- pictures ------------------------------------------------------------------------------------

QSize TPageView::naturalPictureSize(const QString &Name, const QByteArray &Data, const QByteArray &Format)
{
    // Sizes are cached by picture name, so the data is decoded once per name and a name has to go
    // on meaning the same picture. A picture that yields no size is remembered as well and not
    // tried again.
    auto it = m_naturalSizes.find(Name);
    if (it == m_naturalSizes.end())
        it = m_naturalSizes.insert(Name, PictureImage(Data, Format).size());
    return *it;
}

void TPageView::FitPicturesToWidth(bool Force)
{
    // With wrapping off, unforced calls such as those after a resize have nothing to fit; a forced
    // call gives the pictures their own size back.
    if (FInsertingPicture || !(Settings::Notes.WordWrap || Force))
        return;
    QTextEdit *e = editorOf(m_frame);
    QTextDocument *doc = e->document();
    const QList<TPictureRef> list = pictures(doc);
    if (list.isEmpty())
        return;
    const bool modified = doc->isModified();
    // A text width of 728 less a document margin of 4 on both sides leaves 720 for a picture. The
    // width is negative when the document has no fixed one, which the test for a positive value
    // below catches.
    const int maxTextWidth = int(doc->textWidth() - 2 * doc->documentMargin());
    bool changed = false;
    QTextCursor edit(doc);
    // Edit blocks count for the whole document, so the changes made through setPictureFormat's own
    // cursors join into one undo step and one new layout.
    edit.beginEditBlock();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        QTextImageFormat f = it->Format;
        bool formatChanged = false;
        // The set of resized pictures knows them by tag, so a picture that has come in without one
        // gets it here.
        if (f.property(rvpTag).toString().isEmpty()) {
            f.setProperty(rvpTag, randomPictureTag());
            formatChanged = true;
        }
        const qint64 tag = PictureTagNumber(f.property(rvpTag).toString());
        const QSize natural = naturalPictureSize(f.name(), f.property(rvpPictureData).toByteArray(),
                                                 f.property(rvpPictureFormat).toByteArray());
        // A picture sized by hand keeps its size, and one whose data gives no width offers nothing
        // to fit by.
        if (!FResizedImages.contains(tag) && natural.width() > 0) {
            if (!Settings::Notes.WordWrap) {
                if (int(f.width()) != natural.width() || int(f.height()) != natural.height()) {
                    f.setWidth(natural.width());
                    f.setHeight(natural.height());
                    formatChanged = true;
                }
            } else if (maxTextWidth > 0) {
                // 0 tells FitPicture that the picture is shown at its own width. Rounding absorbs
                // fractions: 639.7 for a picture 640 wide counts as its own size, while 500 is
                // passed as 500.
                const int current =
                    int(std::lround(f.width())) == natural.width() ? 0 : int(std::lround(f.width()));
                // An empty answer means the size can stay as it is.
                if (const auto size = FitPicture(natural.width(), natural.height(), current, maxTextWidth)) {
                    f.setWidth(size->width());
                    f.setHeight(size->height());
                    formatChanged = true;
                }
            }
        }
        // Unchanged pictures are not written, so a call that finds all of them fitting leaves no
        // undo step.
        if (formatChanged) {
            setPictureFormat(doc, it->Position, f);
            changed = true;
        }
    }
    edit.endEditBlock();
    // Fitting follows from the width of the view and is no edit of the page.
    doc->setModified(modified);
    if (changed)
        e->viewport()->update();
}

void TPageView::LoadResizedPictures(const QString &List)
{
    // Cleared before the early return, so a page without pictures does not inherit the marks of
    // the page shown before it.
    FResizedImages.clear();
    QTextDocument *doc = editorOf(m_frame)->document();
    const QSet<int> ordinals = ParseOrdinalList(List);
    const QList<TPictureRef> list = pictures(doc);
    if (list.isEmpty())
        return;
    const bool modified = doc->isModified();
    for (int i = 0; i < list.size(); ++i) {
        QTextImageFormat f = list[i].Format;
        qint64 tag = PictureTagNumber(f.property(rvpTag).toString());
        if (tag == 0) {
            const QString text = randomPictureTag();
            f.setProperty(rvpTag, text);
            setPictureFormat(doc, list[i].Position, f);
            tag = text.toLongLong();
        }
        // The stored list counts pictures from 0 in text order: "0,2" marks the first and the
        // third. The tags kept instead still fit when pictures are added or removed during
        // editing.
        if (ordinals.contains(i))
            FResizedImages.insert(tag);
    }
    doc->setModified(modified);
}

void TPageView::PictureResized(const QString &Tag)
{
    // A tag that gives 0 names no picture and is not entered, or untagged pictures would all count
    // as resized.
    if (const qint64 tag = PictureTagNumber(Tag))
        FResizedImages.insert(tag);
}

void TPageView::PictureFollowsWidth(const QString &Tag)
{
    // The picture keeps its present size until the next fitting, which no longer skips it.
    FResizedImages.remove(PictureTagNumber(Tag));
}

// The reverse of LoadResizedPictures: tags become ordinals in the present text order, so if a
// picture before a marked one was deleted, the marked one goes from 2 to 1. A document without
// pictures gives back the loaded text unchanged.
QString TPageView::ResizedImagesText(const QString &Loaded) const
{
    QStringList ordinals;
    const QList<TPictureRef> list = pictures(editorOf(m_frame)->document());
    if (list.isEmpty())
        return Loaded;
    for (int i = 0; i < list.size(); ++i)
        if (FResizedImages.contains(PictureTagNumber(list[i].Format.property(rvpTag).toString())))
            ordinals << QString::number(i);
    return ordinals.join(u',');
}
