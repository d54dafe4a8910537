/*
 * Joins the tab layout to a Qt widget: Qt events feed size, font and colours into TabStripLayout,
 * and the layout calls back through virtual methods to create child controls, request repaints and
 * fire the public handlers. A paint first brings the off-screen image up to date, then copies it
 * to the screen and draws the drop indicator on top. Text is measured through functions handed to
 * the layout, so these must be replaced whenever the text font changes. Both scrolling children
 * are made on first need and kept until the strip is destroyed.
 */
#include "ui/tabs/tab_control.h"

#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"
#include "ui/tabs/tab_colors.h"

#include <QApplication>
#include <QEvent>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPaintEvent>
#include <QStyle>

#include <memory>

TQRVLTabsScrollBar::TQRVLTabsScrollBar(QWidget *parent) : QScrollBar(Qt::Vertical, parent)
{
    setMinimum(0);
}

TQRVLCustomTabControl::TQRVLCustomTabControl(QWidget *parent) : QWidget(parent)
{
    // The whole strip comes from the back buffer, so the window system need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus); // TabStop
    FTextFont = font();
    installFontMetrics();
    resize(300, 100);
    // A widget that has not been shown gets its resize event only later, so the layout is told its
    // size directly.
    SetSize(300, 100);
    SetSystemScrollBarWidth(style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this));
    takeParentColor();
    SetCalcNeeded(true);
}

TQRVLCustomTabControl::~TQRVLCustomTabControl()
{
    // The children call back into the strip, whose layout part goes before QWidget frees them.
    QObject::disconnect(m_imagesFreed);
    delete FVScrollbar;
    delete FScroller;
}

// Hands the layout functions that measure with the current FTextFont. They hold their own copies
// of the metrics, so a later change of FTextFont has no effect until this runs again.
void TQRVLCustomTabControl::installFontMetrics()
{
    // Shared pointers keep the metrics alive after this method returns, and let the function
    // object that holds them be copied.
    auto regular = std::make_shared<QFontMetrics>(FTextFont);
    QFont boldFont = FTextFont;
    boldFont.setBold(true);
    auto bold = std::make_shared<QFontMetrics>(boldFont);
    // QFontInfo reports the size of the font really in use; QFont::pixelSize would give -1 for a
    // font set in points.
    const int pixelHeight = QFontInfo(FTextFont).pixelSize();
    TabTextMetrics metrics;
    metrics.lineSize = [regular, bold](const QString &line, bool isBold) {
        const QFontMetrics &fm = isBold ? *bold : *regular;
        return QSize(fm.horizontalAdvance(line), fm.height());
    };
    metrics.fontHeight = [pixelHeight] { return pixelHeight; };
    SetTextMetrics(std::move(metrics));
}

void TQRVLCustomTabControl::SetOnPaintAddButton(
    std::function<void(Sender, QPainter &, int, const QRect &, bool &)> handler)
{
    m_onPaintAddButton = std::move(handler);
    // Having a handler is what makes HasAddButton true, so setting or clearing it changes the room
    // the tabs get.
    RequestLayout();
}

void TQRVLCustomTabControl::RequestLayout()
{
    TabStripLayout::RequestLayout();
}

void TQRVLCustomTabControl::Repaint()
{
    update();
}

void TQRVLCustomTabControl::Loaded()
{
    FOriginalHint = toolTip();
    // SetTextOrientation skips this check while loading, so it is made up for here, before the
    // layout finishes its own loading.
    useOutlineFontForVerticalText();
    TabStripLayout::Loaded();
}

void TQRVLCustomTabControl::SetTextOrientation(TOrientation value)
{
    TabStripLayout::SetTextOrientation(value);
    if (!IsLoading())
        useOutlineFontForVerticalText();
}

// Rotated text needs an outline font; a bitmap font gives way to "Verdana".
void TQRVLCustomTabControl::useOutlineFontForVerticalText()
{
    if (TextOrientation() != orVertical || QFontDatabase::isSmoothlyScalable(font().family()))
        return;
    QFont f = font();
    f.setFamily(QStringLiteral("Verdana"));
    // Qt answers with a FontChange event, which reaches fontChanged and renews the text metrics.
    setFont(f);
}

void TQRVLCustomTabControl::SetTransparent(bool value)
{
    // A transparent strip lets its parent show through the pixels it leaves unpainted.
    setAttribute(Qt::WA_OpaquePaintEvent, !value);
    TabStripLayout::SetTransparent(value);
}

void TQRVLCustomTabControl::SetImages(const TImageList *value)
{
    // The old list must be let go first, or freeing it later would clear the images of the new
    // one.
    QObject::disconnect(m_imagesFreed);
    if (value)
        m_imagesFreed = QObject::connect(value, &QObject::destroyed, this, [this] { SetImages(nullptr); });
    TabStripLayout::SetImages(value);
}

void TQRVLCustomTabControl::SetParentBackgroundColor(bool value)
{
    TabStripLayout::SetParentBackgroundColor(value);
    if (value)
        takeParentColor();
}

void TQRVLCustomTabControl::takeParentColor()
{
    if (!ParentBackgroundColor() || !parentWidget())
        return;
    // The base-class setter is called on the next line because the override would call
    // takeParentColor again without end. Setting the flag after the colour leaves parent colouring
    // on, whatever SetBackgroundColor does to it.
    SetBackgroundColor(FromQColor(parentWidget()->palette().color(QPalette::Window)));
    TabStripLayout::SetParentBackgroundColor(true);
}

void TQRVLCustomTabControl::NewLookChanged()
{
    fontChanged();
}

// Rebuilds the tab font from the widget's font. The new look keeps the family and style but takes
// the size of the menu font.
void TQRVLCustomTabControl::fontChanged()
{
    FTextFont = font();
    if (NewLook()) {
        const QFont menu = QApplication::font("QMenu");
        // A font set in points reports a pixel size of -1, so the size is copied in whichever unit
        // the menu font uses.
        if (menu.pixelSize() > 0)
            FTextFont.setPixelSize(menu.pixelSize());
        else
            FTextFont.setPointSizeF(menu.pointSizeF());
    }
    installFontMetrics();
}

void TQRVLCustomTabControl::changeEvent(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        fontChanged();
        break;
    case QEvent::ParentChange:
    case QEvent::PaletteChange:
        takeParentColor();
        // Done even when the parent's colour is not followed, since a new palette can also change
        // the system colours the tabs are drawn with.
        InvalidateTabs();
        break;
    default:
        break;
    }
    QWidget::changeEvent(event);
}

void TQRVLCustomTabControl::resizeEvent(QResizeEvent *event)
{
    SetSize(width(), height());
    QWidget::resizeEvent(event);
}

// Without a handler allowChange keeps the value the caller gave it. The paint hooks below treat
// handled the same way.
void TQRVLCustomTabControl::DoChanging(int newIndex, bool &allowChange)
{
    if (OnChanging)
        OnChanging(this, newIndex, allowChange);
}

void TQRVLCustomTabControl::Change()
{
    if (OnChange)
        OnChange(this);
}

void TQRVLCustomTabControl::PageChange()
{
    if (OnPageChange)
        OnPageChange(this);
}

void TQRVLCustomTabControl::DoTabClick()
{
    if (OnTabClick)
        OnTabClick(this);
}

void TQRVLCustomTabControl::DoScrolledTabs()
{
    if (OnScrolledTabs)
        OnScrolledTabs(this);
}

// Brings the real scroll bar into line with the layout's state. It is created once, when the
// layout first reports one, and afterwards only shown or hidden.
void TQRVLCustomTabControl::RowScrollBarChanged()
{
    const RowScrollBarState &state = RowScrollBar();
    if (state.exists && !FVScrollbar) {
        FVScrollbar = new TQRVLTabsScrollBar(this);
        QObject::connect(FVScrollbar, &QScrollBar::valueChanged, this,
                         [this](int position) { SetVScrollBarPos(position); });
    }
    if (!FVScrollbar)
        return;
    FVScrollbar->setVisible(state.visible);
    if (state.visible) {
        FVScrollbar->setGeometry(state.geometry);
        // Without the block, setMaximum and setValue would report back through valueChanged into
        // SetVScrollBarPos. Lowering the maximum from 5 to 3 at value 5, for example, would send a
        // 3 that no user chose.
        const QSignalBlocker block(FVScrollbar);
        // The maximum goes first, because setValue clamps to the range in force at that moment.
        FVScrollbar->setMaximum(state.maximum);
        FVScrollbar->setValue(VScrollBarPos());
    }
}

void TQRVLCustomTabControl::placeScroller()
{
    if (!ScrollerNeeded()) {
        // An unneeded scroller is parked just outside the strip instead of being hidden: one of 30
        // by 15 pixels moves to (-31, -16).
        if (FScroller)
            FScroller->move(-FScroller->width() - 1, -FScroller->height() - 1);
        return;
    }
    if (!FScroller) {
        FScroller = new TQRVLTabScroller(this, this);
        FScroller->SetFrameColor(AdjustedColor(FlatColor(), FlatColorAdjustment()));
        // True when the up/right button scrolls forward. Standard tabs on top give true == true,
        // so it does; standard tabs on the right give false == true, so the down/left button does.
        const bool forwardIsUpRight = (TabOrientation() != toRight) == IsStandard();
        FScroller->OnUpRightClick = [this, forwardIsUpRight] { ScrollTabs(forwardIsUpRight); };
        FScroller->OnDownLeftClick = [this, forwardIsUpRight] { ScrollTabs(!forwardIsUpRight); };
        FScroller->show();
    }
    FScroller->SetFrameColor(AdjustedColor(FlatColor(), FlatColorAdjustment()));
    FScroller->SetOrientation(IsHorizontalTabs() ? orHorizontal : orVertical);
    FScroller->setGeometry(ScrollerGeometry());
    FScroller->update();
}

// An assigned handler decides alone, even if it leaves handled false. Otherwise only the new look
// picks a colour here, and the classic look leaves both arguments untouched.
void TQRVLCustomTabControl::DoGetTextColor(int tabIndex, TQRVLTextStyle style, TColor &color, bool &handled)
{
    if (OnGetTextColor) {
        OnGetTextColor(this, tabIndex, style, color, handled);
        return;
    }
    if (!NewLook())
        return;
    if (style == tsHotTrack) {
        color = ColorFromRGB(49, 157, 213);
    } else {
        const TColor face = Tabs().Items(tabIndex)->Color;
        // The button text colour is kept unless it would be hard to read on the tab. With dark
        // text, a tab of RGB(0, 0, 128) has luminance 0.06 and gets white; with light text, a
        // bright tab gets black.
        if (Luminance(clBtnText) <= 0.5)
            color = Luminance(face) < 0.5 ? clWhite : clBtnText;
        else
            color = Luminance(face) > 0.5 ? clBlack : clBtnText;
    }
    handled = true;
}

void TQRVLCustomTabControl::DoPaintBackground(QPainter &canvas, const QRect &rect, bool &handled)
{
    if (OnPaintBackground)
        OnPaintBackground(this, canvas, rect, handled);
}

void TQRVLCustomTabControl::DoPaintCardBackground(QPainter &canvas, int row, const QRect &rect, bool &handled)
{
    if (OnPaintCardBackground)
        OnPaintCardBackground(this, canvas, row, rect, handled);
}

void TQRVLCustomTabControl::DoPaintTabBackground(QPainter &canvas, int tabIndex, const QRect &rect,
                                                 bool &handled)
{
    if (OnPaintTabBackground)
        OnPaintTabBackground(this, canvas, tabIndex, rect, handled);
}

QRect TQRVLCustomTabControl::DragIndicatorRect()
{
    const int pos = DragIndicatorPos();
    if (pos < 0 || Count() == 0)
        return QRect();
    EdgeRect r;
    if (pos < Count()) {
        r = TabClientRect(pos);
    } else {
        // Past the last tab: a 20-pixel slot starting at the last tab's right edge.
        r = TabClientRect(Count() - 1);
        r.Left = r.Right;
        r.Right = r.Left + 20;
    }
    EdgeRect e;
    // The box straddles the edge where the tab would go in: the left edge for top and bottom tabs,
    // the bottom edge for tabs on the left and the top edge for tabs on the right. A top tab with
    // Left 100 and Top 4 gives edges 92, 2, 108 and 10.
    switch (TabOrientation()) {
    case toTop:
        e = {r.Left - 8, r.Top - 2, r.Left + 8, r.Top + 6};
        break;
    case toLeft:
        e = {r.Left - 2, r.Bottom - 8, r.Left + 6, r.Bottom + 8};
        break;
    case toBottom:
        e = {r.Left - 8, r.Bottom - 6, r.Left + 8, r.Bottom + 2};
        break;
    case toRight:
        e = {r.Right - 5, r.Top - 8, r.Right + 3, r.Top + 8};
        break;
    }
    return e.ToQRect();
}

void TQRVLCustomTabControl::DrawDragIndicator(QPainter &screen, const QRect &rect)
{
    if (rect.isEmpty())
        return;
    const int w = rect.width(), h = rect.height();
    QPolygon triangle;
    // The corners are relative to the box, and the tip points from the strip's outer side towards
    // the card.
    switch (TabOrientation()) {
    case toTop:
        triangle << QPoint(0, 0) << QPoint(w / 2, h) << QPoint(w, 0);
        break;
    case toLeft:
        triangle << QPoint(0, 0) << QPoint(w, h / 2) << QPoint(0, h);
        break;
    case toBottom:
        triangle << QPoint(0, h) << QPoint(w / 2, 0) << QPoint(w, h);
        break;
    case toRight:
        triangle << QPoint(w, 0) << QPoint(0, h / 2) << QPoint(w, h);
        break;
    }
    const bool dark = Luminance(clWindow) < 0.5;
    const QColor nearWhite(254, 255, 255);
    screen.save();
    screen.translate(rect.topLeft());
    // Corners at w and h lie one pixel past the box, so the clip keeps the outline from spilling
    // over.
    screen.setClipRect(QRect(0, 0, w, h));
    screen.setBrush(dark ? nearWhite : QColor(Qt::black));
    screen.setPen(dark ? QColor(Qt::black) : nearWhite);
    screen.drawPolygon(triangle);
    screen.restore();
}

void TQRVLCustomTabControl::paintEvent(QPaintEvent *event)
{
    // This comes first because it may lay the strip out, and the indicator and the row scroll bar
    // below depend on that layout.
    const QImage &buffer = PaintBuffer(event->rect());
    QPainter screen(this);
    screen.drawImage(QPoint(0, 0), buffer);
    // Drawn on the screen and not into the buffer, so moving the indicator leaves no trace in the
    // stored image.
    if (DragIndicatorPos() >= 0)
        DrawDragIndicator(screen, DragIndicatorRect());
    UpdateRowScrollBar();
}
