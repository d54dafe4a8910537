// How the strip answers the user: keys and accelerators, mouse presses, hot tracking with tab
// hints, the wheel, reordering tabs by dragging and changing the row limit by dragging.

#include "ui/tabs/tab_control.h"
#include "ui/tabs/tab_edit.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <QWheelEvent>

namespace {

// The accelerator character of a caption: the character after the first single ampersand.
QChar accelerator(const QString &caption)
{
    // The bound leaves out a trailing ampersand, which has no character after it. "A&&B&C" gives
    // C: the doubled pair at 1 and 2 is stepped over as a whole, and the single ampersand at 4
    // names the next character.
    for (int i = 0; i + 1 < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            continue;
        if (caption[i + 1] == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return caption[i + 1];
    }
    return QChar();
}

} // namespace

// --- keyboard -----------------------------------------------------------------------------------

bool TQRVLCustomTabControl::NavigateKey(int key)
{
    if (key != Qt::Key_Home && key != Qt::Key_End && key != Qt::Key_Left && key != Qt::Key_Right &&
        key != Qt::Key_Up && key != Qt::Key_Down)
        return false;
    const int n = Count();
    // An empty strip still reports the navigation key as handled, so keyPressEvent does not hand
    // it on to QWidget.
    if (n == 0)
        return true;
    const int t = TabIndex();
    int result = t;
    if (key == Qt::Key_Home || key == Qt::Key_End) {
        // Home aims at the left or top end as seen on screen. Left tabs in standard sequence run
        // upwards from index 0 at the bottom, so there Home has to search down from index n - 1. A
        // reversed top strip needs the same swap.
        const bool swap = TabOrientation() == toLeft ? IsStandard() : !IsStandard();
        const bool fromStart = (key == Qt::Key_Home) != swap;
        if (fromStart) {
            // The search ends at the selected tab. If no tab before it can be taken, result stays
            // t and nothing is changed or clicked.
            for (int i = 0; i < n && i != t; ++i)
                if (CanChange(i)) {
                    result = i;
                    break;
                }
        } else {
            for (int i = n - 1; i >= 0 && i != t; --i)
                if (CanChange(i)) {
                    result = i;
                    break;
                }
        }
    } else {
        bool forward = key == Qt::Key_Right || key == Qt::Key_Down;
        // Two reversals cancel out: on the left side in reverse sequence Down is forward again,
        // while in standard sequence Up is, since the next index lies above.
        if (!IsStandard())
            forward = !forward;
        if (TabOrientation() == toLeft)
            forward = !forward;
        int i = t;
        // With no selection the walk starts outside the strip; n steps visit every tab once.
        for (int steps = 0; steps < n; ++steps) {
            // The walk wraps at both ends. From -1 a forward step gives 0, and a backward step
            // gives -2 and so n - 1.
            i = forward ? (i + 1 >= n ? 0 : i + 1) : (i - 1 < 0 ? n - 1 : i - 1);
            if (i == t)
                break;
            if (CanChange(i)) {
                result = i;
                break;
            }
        }
    }
    if (result != t) {
        // The search has asked OnChanging already.
        FChangingDone = true;
        SetTabIndex(result);
        FChangingDone = false;
        DoTabClick();
    }
    return true;
}

// Alt with a character typed in another control of our window, which did not take it, is an
// accelerator the strip may carry.
bool TQRVLCustomTabControl::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && watched != this && watched->isWidgetType() && isVisible()) {
        auto *key = static_cast<QKeyEvent *>(event);
        auto *widget = static_cast<QWidget *>(watched);
        // The window comparison keeps keys typed in another top-level window from selecting a tab
        // here. Returning true ends the delivery of the key, so the control it was meant for does
        // not see it.
        if ((key->modifiers() & Qt::AltModifier) && !key->text().isEmpty() && widget->window() == window() &&
            DialogChar(key->text()[0]))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

bool TQRVLCustomTabControl::DialogChar(QChar ch)
{
    // A strip that cannot take the focus carries no accelerators, because the focus is moved here
    // before the tab is selected.
    if (!CaptionsUsePrefix() || !isEnabled() || focusPolicy() == Qt::NoFocus)
        return false;
    for (int i = 0; i < Count(); ++i) {
        const TQRVLTabData *tab = Tabs().Items(i);
        if (!tab->Enabled || !tab->Visible)
            continue;
        const QChar a = accelerator(tab->Caption);
        // Case does not matter. Where two tabs share a character, the lower index wins, as the
        // loop returns at the first match.
        if (a.isNull() || a.toUpper() != ch.toUpper())
            continue;
        setFocus(Qt::ShortcutFocusReason);
        // Moving the focus can run handlers elsewhere, so the selection goes on only if the focus
        // really arrived. The key counts as used either way.
        if (hasFocus()) {
            SetTabIndex(i);
            if (TabIndex() == i)
                DoTabClick();
        }
        return true;
    }
    return false;
}

void TQRVLCustomTabControl::keyPressEvent(QKeyEvent *event)
{
    if (event->modifiers() & Qt::AltModifier && !event->text().isEmpty() && DialogChar(event->text()[0]))
        return;
    // Navigation is refused with Ctrl or Alt held, which leaves those combinations to QWidget and
    // its parents. Shift does not matter.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && NavigateKey(event->key()))
        return;
    QWidget::keyPressEvent(event);
}

void TQRVLCustomTabControl::focusInEvent(QFocusEvent *event)
{
    FreeChangeMaxLineControl();
    InvalidateTabs();
    QWidget::focusInEvent(event);
}

void TQRVLCustomTabControl::focusOutEvent(QFocusEvent *event)
{
    InvalidateTabs();
    QWidget::focusOutEvent(event);
}

// --- mouse --------------------------------------------------------------------------------------

void TQRVLCustomTabControl::MouseDown(Qt::MouseButton button, QPoint p)
{
    Q_UNUSED(button) // any button selects
    m_pressPos = p;
    // The row limit zone lies over the top pixels of the strip, so it is tested ahead of the tabs:
    // a press there starts the limit drag and selects nothing.
    if (FChangeMaxLineArea) {
        if (!FChangeMaxLineControl) {
            QWidget *parent = ParentForDragMax ? ParentForDragMax : this;
            FChangeMaxLineControl = new TChangeMaxLineControl(this, parent);
        }
        QWidget *parent = FChangeMaxLineControl->parentWidget();
        FChangeMaxLineControl->setGeometry(parent->rect());
        FChangeMaxLineControl->show();
        FChangeMaxLineControl->raise();
        // The press went to the strip, so without the grab the moves and the release that follow
        // would go there too, and the overlay would not learn when the drag ends.
        FChangeMaxLineControl->grabMouse(Qt::SplitVCursor);
        return;
    }
    if (!isEnabled())
        return;
    if (PointInAddButton(p)) {
        // Forgets the tab of an earlier press, or moving on from the add button with the left
        // button down could start dragging that tab.
        FRawDragTabIndex = -1;
        if (OnAddButtonClick)
            OnAddButtonClick(this);
        return;
    }
    const int i = TabAtPos(p.x(), p.y());
    // Stored even when it is -1 or names a disabled tab; mouseMoveEvent checks the range and
    // Enabled before it starts a drag.
    FRawDragTabIndex = i;
    if (i < 0 || !Tabs().Items(i)->Enabled)
        return;
    // A press on the tab that is already selected also takes the focus. If another control holds
    // on to it, the press ends here without a click.
    if ((focusPolicy() & Qt::TabFocus) && i == TabIndex()) {
        setFocus(Qt::MouseFocusReason);
        if (!hasFocus())
            return;
    }
    SetTabIndex(i);
    // SetTabIndex may leave the selection where it was, so the click is reported only when the
    // pressed tab is the selected one afterwards.
    if (TabIndex() == i)
        DoTabClick();
}

void TQRVLCustomTabControl::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    MouseDown(event->button(), event->position().toPoint());
}

void TQRVLCustomTabControl::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
    const QPoint p = event->position().toPoint();
    // A drag needs a minimum way from the press point, measured as the sum of both axes. With a
    // start distance of 10, a move by 6 across and 4 down is enough. The index is checked against
    // Count() again because tabs may have gone since the press.
    if ((event->buttons() & Qt::LeftButton) && AllowTabDragging() && !FChangeMaxLineArea &&
        FRawDragTabIndex >= 0 && FRawDragTabIndex < Count() && Tabs().Items(FRawDragTabIndex)->Enabled &&
        (p - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        StartTabDrag();
        return;
    }
    MouseMoveAt(p);
}

void TQRVLCustomTabControl::leaveEvent(QEvent *event)
{
    // FOriginalCursor is filled only on entering the row limit zone, so it is put back only while
    // the flag says that this has happened.
    if (FChangeMaxLineArea) {
        setCursor(FOriginalCursor);
        FChangeMaxLineArea = false;
    }
    QWidget::leaveEvent(event);
}

bool TQRVLCustomTabControl::hintsWanted() const
{
    return TabHints() || !AddButtonHint.isEmpty();
}

void TQRVLCustomTabControl::MouseMoveAt(QPoint p)
{
    if (MaxLinesActive()) {
        const bool zone = InChangeMaxLineZone(p) && (RowCount() > 1 || ShowVScrollbar());
        // Only the change of state acts. Saving the cursor on each move inside the zone would
        // store the split cursor as the original one.
        if (zone && !FChangeMaxLineArea) {
            FOriginalCursor = cursor();
            setCursor(Qt::SplitVCursor);
            FChangeMaxLineArea = true;
        } else if (!zone && FChangeMaxLineArea) {
            setCursor(FOriginalCursor);
            FChangeMaxLineArea = false;
        }
    }
    if (!HotTrack() && !hintsWanted())
        return;
    // The add button takes part in hot tracking as index Count(), one past the last tab; code that
    // uses this index has to test for it before it asks for a tab.
    const int i = PointInAddButton(p) ? Count() : TabAtPos(p.x(), p.y());
    if (i < 0 || FChangeMaxLineArea) {
        const bool inArea = TabAreaRect().Contains(p.x(), p.y());
        QString setAside = FOriginalHint;
        if (hintsWanted()) {
            if (FHotTrackIndex >= 0 || inArea)
                QToolTip::hideText();
            // Empty strip space shows no hint; the control's own hint comes back outside the strip.
            if (inArea)
                FOriginalHint.clear();
        }
        // EndHotTrack installs FOriginalHint as the tooltip. That is why the hint is emptied
        // before this call over empty strip space and put back after it.
        EndHotTrack();
        FOriginalHint = setAside;
        return;
    }
    if (i == FHotTrackIndex)
        return;
    FHotTrackIndex = i;
    if (HotTrack()) {
        FHotTracking = true;
        update(TabAreaRect().ToQRect().adjusted(0, 0, 1, 1));
    }
    if (hintsWanted()) {
        QToolTip::hideText();
        if (i == Count())
            setToolTip(AddButtonHint);
        else
            setToolTip(TabHints() ? Tabs().Items(i)->Hint : QString());
    }
    if (!FTimerHandle) {
        FTimerHandle = MakeTabTimer();
        FTimerHandle->OnTimer = [this] { hotTrackTick(); };
    }
    // A running timer is left alone, so moving from tab to tab does not put off its next tick.
    if (!FTimerHandle->Active())
        FTimerHandle->Start(60);
}

void TQRVLCustomTabControl::hotTrackTick()
{
    // Asks for the real pointer position, since no move event arrives once the pointer is outside
    // and leaveEvent does not end the hot state.
    const QPoint p = CursorClientPos();
    if (!PointInAddButton(p) && TabAtPos(p.x(), p.y()) < 0)
        EndHotTrack();
}

void TQRVLCustomTabControl::EndHotTrack()
{
    if (FTimerHandle)
        FTimerHandle->Stop();
    FHotTrackIndex = -1;
    update(TabAreaRect().ToQRect().adjusted(0, 0, 1, 1));
    setToolTip(FOriginalHint);
}

QPoint TQRVLCustomTabControl::CursorClientPos() const
{
    return mapFromGlobal(QCursor::pos());
}

void TQRVLCustomTabControl::WheelStep(int step)
{
    if (!ShowVScrollbar() || !RowScrollBar().visible)
        return;
    SetVScrollBarPos(VScrollBarPos() + step);
    if (FVScrollbar) {
        // The position is set already; with the signals blocked the bar only follows it and does
        // not report the value as a new scroll.
        const QSignalBlocker block(FVScrollbar);
        FVScrollbar->setValue(VScrollBarPos());
    }
}

void TQRVLCustomTabControl::wheelEvent(QWheelEvent *event)
{
    // One event is one row, however large its delta: -120 and -240 both scroll by +1. A purely
    // horizontal turn is accepted without a step.
    const int dy = event->angleDelta().y();
    if (dy != 0)
        WheelStep(dy < 0 ? 1 : -1);
    event->accept();
}

void TQRVLTabsScrollBar::wheelEvent(QWheelEvent *event)
{
    if (auto *owner = dynamic_cast<TQRVLCustomTabControl *>(parentWidget())) {
        const int dy = event->angleDelta().y();
        if (dy != 0)
            owner->WheelStep(dy < 0 ? 1 : -1);
        event->accept();
        return;
    }
    QScrollBar::wheelEvent(event);
}

// --- scroll buttons -----------------------------------------------------------------------------

// Forward runs along the sequence; right tabs run downwards, against the up/right button.
void TQRVLCustomTabControl::ScrollerUpRightClick()
{
    // For top tabs in standard sequence both sides are true and the strip scrolls forward; for
    // right tabs in standard sequence they differ and it scrolls back. The other button uses the
    // negated test.
    ScrollTabs((TabOrientation() != toRight) == IsStandard());
}

void TQRVLCustomTabControl::ScrollerDownLeftClick()
{
    ScrollTabs((TabOrientation() != toRight) != IsStandard());
}

// --- dragging tabs ------------------------------------------------------------------------------

void TQRVLCustomTabControl::StartTabDrag()
{
    auto *drag = new QDrag(this);
    auto *mime = new QMimeData;
    mime->setData(QString::fromLatin1(TabDragMimeType), QByteArray::number(FRawDragTabIndex));
    drag->setMimeData(mime);
    // Cleared before the drag runs, so that one press cannot start a second one.
    FRawDragTabIndex = -1;
    m_dragging = true;
    // Blocks until the drag is over while events are still delivered, so the drag handlers and the
    // scroll timer run inside this call with m_dragging set.
    drag->exec(Qt::MoveAction);
    m_dragging = false;
    // TabDragLeave lets the timer run on, because scrolling happens just while the pointer is
    // beyond the ends of the strip. The end of the drag has to stop it.
    if (FScrollTimer)
        FScrollTimer->Stop();
}

QRect TQRVLCustomTabControl::MoveIndicatorRect(int i)
{
    const EdgeRect r = TabClientRect(i);
    // The mark goes to the far edge of a tab behind the selected one and to the near edge of a tab
    // before it. In reverse sequence higher indexes lie further left, so the comparison turns
    // round.
    const bool after = IsStandard() ? i >= TabIndex() : i <= TabIndex();
    EdgeRect e;
    switch (TabOrientation()) {
    case toTop:
    case toBottom:
        if (TabOrientation() == toTop) {
            e.Top = r.Top - 2;
            e.Bottom = r.Top + 6;
        } else {
            e.Top = r.Bottom - 6;
            e.Bottom = r.Bottom + 2;
        }
        if (after) {
            // The mark is 15 wide and straddles the edge: a right edge at 160 gives 154 to 169,
            // and a left edge at 100 gives 92 to 107.
            e.Left = r.Right - 7 + 1;
            e.Right = r.Right + 8 + 1;
        } else {
            e.Left = r.Left - 8;
            e.Right = r.Left + 7;
        }
        break;
    case toLeft:
        e.Left = r.Left - 2;
        e.Right = r.Left + 6;
        if (after) {
            e.Top = r.Top - 8;
            e.Bottom = r.Top + 7;
        } else {
            e.Top = r.Bottom - 7 + 1;
            e.Bottom = r.Bottom + 8 + 1;
        }
        break;
    case toRight:
        e.Left = r.Right - 5;
        e.Right = r.Right + 3;
        if (after) {
            e.Top = r.Bottom - 7 + 1;
            e.Bottom = r.Bottom + 8 + 1;
        } else {
            e.Top = r.Top - 8;
            e.Bottom = r.Top + 7;
        }
        break;
    }
    return e.ToQRect();
}

bool TQRVLCustomTabControl::TabDragOver(QPoint p)
{
    const int i = TabAtPos(p.x(), p.y());
    const bool accept = i != -1;
    if (!MultiLine() && !accept) {
        if (!FScrollTimer) {
            FScrollTimer = MakeTabTimer();
            FScrollTimer->OnTimer = [this] { DragScrollTimer(); };
        }
        FScrollTimer->Start(400);
    }
    // Repaints only when the target changes. TabDragLeave resets the index to -1, so coming back
    // to the same tab shows the mark again.
    if (i != FLastMoveTabIndex) {
        FLastMoveTabIndex = i;
        if (accept) {
            FLastDragOverRect = MoveIndicatorRect(i);
            FMoveTabIndicatorVisible = true;
            update();
        } else if (FMoveTabIndicatorVisible) {
            removeMoveIndicator();
        }
    }
    return accept;
}

void TQRVLCustomTabControl::removeMoveIndicator()
{
    FMoveTabIndicatorVisible = false;
    update();
}

void TQRVLCustomTabControl::TabDragLeave()
{
    if (FMoveTabIndicatorVisible)
        removeMoveIndicator();
    FLastMoveTabIndex = -1;
}

int TQRVLCustomTabControl::DragScrollDirection(QPoint p) const
{
    int direction = 0;
    switch (TabOrientation()) {
    case toTop:
    case toBottom:
        // Zero as long as the pointer is within the width. With a width of 300, x = -5 gives -1
        // and x = 300 gives 1.
        direction = p.x() < 0 ? -1 : p.x() >= width() ? 1 : 0;
        break;
    case toLeft:
        direction = p.y() < 0 ? 1 : p.y() >= height() ? -1 : 0;
        break;
    case toRight:
        direction = p.y() < 0 ? -1 : p.y() >= height() ? 1 : 0;
        break;
    }
    return IsStandard() ? direction : -direction;
}

void TQRVLCustomTabControl::DragScrollTimer()
{
    // The first scroll waits for the 400 set in TabDragOver; from then on the shorter interval
    // applies.
    if (FScrollTimer && FScrollTimer->Interval() != 300)
        FScrollTimer->SetInterval(300);
    if (!m_dragging)
        return;
    const int direction = DragScrollDirection(CursorClientPos());
    if (direction != 0)
        ScrollTabs(direction == 1);
}

void TQRVLCustomTabControl::TabDrop(QPoint p)
{
    if (FScrollTimer)
        FScrollTimer->Stop();
    if (FMoveTabIndicatorVisible)
        removeMoveIndicator();
    FLastMoveTabIndex = -1;
    // The target is looked up afresh from the drop point. A drop beside the tabs moves nothing.
    const int i = TabAtPos(p.x(), p.y());
    if (i >= 0)
        MoveSelectedTab(i);
}

void TQRVLCustomTabControl::dragEnterEvent(QDragEnterEvent *event)
{
    // Only a drag that began in this very strip is taken; one from another strip has the same
    // format but a different source.
    if (event->source() == this && event->mimeData()->hasFormat(QString::fromLatin1(TabDragMimeType))) {
        m_dragging = true;
        event->acceptProposedAction();
        return;
    }
    QWidget::dragEnterEvent(event);
}

void TQRVLCustomTabControl::dragMoveEvent(QDragMoveEvent *event)
{
    if (event->source() != this)
        return QWidget::dragMoveEvent(event);
    if (TabDragOver(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TQRVLCustomTabControl::dragLeaveEvent(QDragLeaveEvent *event)
{
    TabDragLeave();
    QWidget::dragLeaveEvent(event);
}

void TQRVLCustomTabControl::dropEvent(QDropEvent *event)
{
    if (event->source() != this)
        return QWidget::dropEvent(event);
    TabDrop(event->position().toPoint());
    event->acceptProposedAction();
}

// --- row limit by dragging ----------------------------------------------------------------------

bool TQRVLCustomTabControl::InChangeMaxLineZone(QPoint p) const
{
    const EdgeRect r = TabAreaRect();
    return p.x() >= r.Left && p.x() < r.Right && p.y() >= r.Top && p.y() < r.Top + 3;
}

void TQRVLCustomTabControl::ChangeMaxLineDragOver(int clientHeight, int y)
{
    const int fd = FixedDimension();
    // The division below needs a positive row depth, which is missing until a layout has measured
    // the tabs.
    if (fd <= 0)
        return;
    // Rounds the distance from the bottom to whole rows. With a height of 100, rows of 20 and y =
    // 45 it is (100 + 10 - 45) / 20 = 3. A pointer below the bottom would give zero or less, so 1
    // is the floor.
    const int m = std::max(1, (clientHeight + fd / 2 - y) / fd);
    if (m == MaxLines())
        return;
    SetMaxLines(m);
    if (OnMaxLinesChanged)
        OnMaxLinesChanged(this);
}

void TQRVLCustomTabControl::FreeChangeMaxLineControl()
{
    if (!FChangeMaxLineControl)
        return;
    FChangeMaxLineControl->releaseMouse();
    FChangeMaxLineControl->hide();
    // This is called from the overlay's own mouse handlers, so the object has to outlive the call.
    // The pointer is cleared at once, which makes a second call return early and the next press
    // create a new overlay.
    FChangeMaxLineControl->deleteLater();
    FChangeMaxLineControl = nullptr;
}

TChangeMaxLineControl::TChangeMaxLineControl(TQRVLCustomTabControl *owner, QWidget *parent)
    : QWidget(parent), m_owner(owner)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::SplitVCursor);
    setMouseTracking(true);
}

void TChangeMaxLineControl::DragOverAt(int y)
{
    m_owner->ChangeMaxLineDragOver(height(), y);
}

void TChangeMaxLineControl::mouseMoveEvent(QMouseEvent *event)
{
    // A move without the left button means the drag is over though no release came, and the
    // overlay must not go on holding the mouse.
    if (event->buttons() & Qt::LeftButton)
        DragOverAt(event->position().toPoint().y());
    else
        m_owner->FreeChangeMaxLineControl();
}

void TChangeMaxLineControl::mouseReleaseEvent(QMouseEvent *event)
{
    DragOverAt(event->position().toPoint().y());
    m_owner->FreeChangeMaxLineControl();
}
