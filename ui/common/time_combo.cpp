/*
 * Connects Qt's key, mouse and focus events to a TTimeComboState and shows what that state holds.
 * The combo passes events in, and the state answers through three callbacks that refresh the line
 * edit, open or close the drop-down and emit OnChange. The drop-down keeps no time of its own: it
 * paints from the combo's state and applies clicks to it. NoneString is a plain field of the
 * combo, so it is copied into the state before calls that depend on it.
 */
#include "ui/common/time_combo.h"

#include "app/widgets/colors.h"

#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTime>

namespace {

// Keys outside the table, digits among them, become Other and are left for KeyChar, which gets
// their text.
TTimeKey timeKeyOf(int key)
{
    static const std::pair<int, TTimeKey> keys[] = {{Qt::Key_Backspace, TTimeKey::Backspace},
                                                    {Qt::Key_Delete, TTimeKey::Delete},
                                                    {Qt::Key_Return, TTimeKey::Enter},
                                                    {Qt::Key_Enter, TTimeKey::Enter},
                                                    {Qt::Key_Escape, TTimeKey::Escape},
                                                    {Qt::Key_Home, TTimeKey::Home},
                                                    {Qt::Key_End, TTimeKey::End},
                                                    {Qt::Key_Left, TTimeKey::Left},
                                                    {Qt::Key_Right, TTimeKey::Right},
                                                    {Qt::Key_Up, TTimeKey::Up},
                                                    {Qt::Key_Down, TTimeKey::Down},
                                                    {Qt::Key_A, TTimeKey::A},
                                                    {Qt::Key_P, TTimeKey::P}};
    for (const auto &[k, t] : keys)
        if (k == key)
            return t;
    return TTimeKey::Other;
}

bool isDark(const QColor &c)
{
    return ColorLuma(FromQColor(c)) < 0.5f;
}

} // namespace

TTimeSelector::TTimeSelector(TMyTimeCombo *combo)
    : QWidget(combo,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      m_combo(combo)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setMouseTracking(true);
    hide();
}

void TTimeSelector::SetHour(int value)
{
    m_combo->m_state.SetHour(value);
    update();
}

void TTimeSelector::SetMinute(int value)
{
    m_combo->m_state.SetMinute(value);
    update();
}

int TTimeSelector::Hour() const
{
    return m_combo->m_state.Hour();
}

int TTimeSelector::Minute() const
{
    return m_combo->m_state.Minute();
}

QFont TTimeSelector::captionFont() const
{
    QFont f = font();
    f.setPixelSize(ScaleToDPI(13));
    return f;
}

// UpdateSize and paintEvent both offset by this width, so labels and cells agree as long as
// UpdateSize runs after a caption or font change.
int TTimeSelector::labelWidth() const
{
    const QFontMetrics fm(captionFont());
    return std::max(fm.horizontalAdvance(HoursText), fm.horizontalAdvance(MinutesText)) + 18;
}

void TTimeSelector::UpdateSize()
{
    QFont bf = font();
    bf.setPixelSize(ScaleToDPI(13));
    const QFontMetrics fm(bf);
    // A width of 0 tells LayoutTimeSelector to leave the button out, so a caption that is present
    // counts as at least 1.
    auto w = [&](const QString &s) { return s.isEmpty() ? 0 : std::max(1, fm.horizontalAdvance(s)); };
    m_layout = LayoutTimeSelector(labelWidth(), m_combo->m_state.TimeFormat.TwelveHour, w(NoneCaption),
                                  w(NowCaption), w(OKCaption));
    setFixedSize(m_layout.Width, m_layout.Height);
}

void TTimeSelector::paintEvent(QPaintEvent *)
{
    const TTimeComboState &st = m_combo->m_state;
    const bool twelve = st.TimeFormat.TwelveHour;
    const int L = labelWidth();
    const QPalette pal = palette();
    QPainter p(this);
    p.fillRect(rect(), pal.color(QPalette::Base));
    p.setPen(pal.color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));

    p.setFont(captionFont());
    p.setPen(pal.color(QPalette::Text));
    p.drawText(QRect(QPoint(20, 0), QPoint(L + 20, (twelve ? 67 : 38) - 5)), Qt::AlignLeft | Qt::AlignBottom,
               HoursText);
    p.drawText(QRect(QPoint(20, 65), QPoint(L + 20, 99 - 5)), Qt::AlignLeft | Qt::AlignBottom, MinutesText);

    if (twelve) {
        // With a blank time and None on offer neither half is marked; without None the half of the
        // stored hour is.
        const bool shown = st.HasTime() || NoneCaption.isEmpty();
        auto radio = [&](int x, int textX, const QString &text, bool checked) {
            QStyleOptionButton o;
            o.initFrom(this);
            o.rect = QRect(x, 18, 13, 13);
            o.state = QStyle::State_Enabled | (checked ? QStyle::State_On : QStyle::State_Off);
            style()->drawPrimitive(QStyle::PE_IndicatorRadioButton, &o, &p, this);
            p.setPen(pal.color(QPalette::Text));
            p.drawText(QRect(textX, 14, 60, 20), Qt::AlignLeft | Qt::AlignVCenter, text);
        };
        radio(L + 22, L + 38, st.TimeFormat.AMString, shown && st.Hour() < 12);
        radio(L + 85, L + 101, st.TimeFormat.PMString, shown && st.Hour() >= 12);
    }

    QFont cellFont = font();
    cellFont.setPixelSize(ScaleToDPI(15));
    p.setFont(cellFont);
    auto cell = [&](const QRect &r, const QString &text, bool selected) {
        p.fillRect(r, pal.color(selected ? QPalette::Highlight : QPalette::Base));
        p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
        p.drawText(r.adjusted(0, 0, 0, -1), Qt::AlignHCenter | Qt::AlignBottom, text);
    };
    for (int i = 0; i < m_layout.HourCells.size(); ++i) {
        // Hours 0 and 12 share cell 0, labelled 12, and 15 lights cell 3; the radio marks tell the
        // halves apart.
        const int selectedCell = twelve ? st.Hour() % 12 : st.Hour();
        cell(m_layout.HourCells[i], HourCellLabel(i, twelve), st.HasTime() && selectedCell == i);
    }
    // Only a multiple of five lights a cell: 10:15 marks cell 3, 10:17 none.
    for (int i = 0; i < m_layout.MinuteCells.size(); ++i)
        cell(m_layout.MinuteCells[i], QStringLiteral("%1").arg(5 * i, 2, 10, QChar(u'0')),
             st.HasTime() && st.Minute() == 5 * i);

    QFont buttonFont = font();
    buttonFont.setPixelSize(ScaleToDPI(13));
    p.setFont(buttonFont);
    const bool darkWindow = isDark(pal.color(QPalette::Base));
    auto button = [&](const QRect &r, const QString &caption, TSelectorHitKind kind) {
        if (r.isEmpty())
            return;
        const bool hot = m_hover == kind;
        p.fillRect(r, hot ? (darkWindow ? pal.color(QPalette::Highlight) : QColor(49, 157, 213))
                          : pal.color(QPalette::Button));
        p.setPen(pal.color(QPalette::Mid));
        p.drawRect(r);
        p.setPen(hot ? QColor(Qt::white) : pal.color(QPalette::ButtonText));
        p.drawText(r, Qt::AlignCenter, caption);
    };
    button(m_layout.OKButton, OKCaption, TSelectorHitKind::OKButton);
    button(m_layout.NoneButton, NoneCaption, TSelectorHitKind::NoneButton);
    button(m_layout.NowButton, NowCaption, TSelectorHitKind::NowButton);
}

void TTimeSelector::mousePressEvent(QMouseEvent *event)
{
    FClicked = true;
    const TSelectorHit hit = HitTestTimeSelector(m_layout, event->position().toPoint());
    if (hit.Kind == TSelectorHitKind::Nothing) {
        FClicked = false;
        return;
    }
    const QTime now = QTime::currentTime();
    // True comes back for None, Now and OK; a cell or a half of the day leaves the drop-down open,
    // so hour and minute can both be chosen.
    const bool close = ApplySelectorHit(m_combo->m_state, hit, now.hour(), now.minute());
    update();
    if (close)
        m_combo->HideSelector();
}

void TTimeSelector::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The first click of the pair already chose; the second closes, but only over a cell.
    mousePressEvent(event);
    if (FClicked)
        m_combo->HideSelector();
}

void TTimeSelector::mouseMoveEvent(QMouseEvent *event)
{
    TSelectorHitKind kind = HitTestTimeSelector(m_layout, event->position().toPoint()).Kind;
    // Cells and AM/PM count as Nothing here, so moving from one to the next causes no repaint.
    if (kind != TSelectorHitKind::NoneButton && kind != TSelectorHitKind::NowButton &&
        kind != TSelectorHitKind::OKButton)
        kind = TSelectorHitKind::Nothing;
    if (kind != m_hover) {
        m_hover = kind;
        update();
    }
}

void TTimeSelector::leaveEvent(QEvent *)
{
    if (m_hover != TSelectorHitKind::Nothing) {
        m_hover = TSelectorHitKind::Nothing;
        update();
    }
}

void TTimeSelector::keyPressEvent(QKeyEvent *event)
{
    m_combo->keyPressEvent(event);
}

TMyTimeCombo::TMyTimeCombo(QWidget *parent) : QComboBox(parent)
{
    setEditable(true);
    lineEdit()->setReadOnly(true);
    lineEdit()->installEventFilter(this);
    // Needed before UpdateFormat below: that call reaches showState through OnTextChanged, and
    // showState updates the drop-down.
    FSelector = new TTimeSelector(this);
    m_state.OnShowSelector = [this](bool show) { show ? ShowSelector() : HideSelector(); };
    m_state.OnChange = [this] { emit OnChange(); };
    m_state.OnTextChanged = [this] { showState(); };
    UpdateFormat();
}

TMyTimeCombo::~TMyTimeCombo()
{
    // The callbacks capture this, so they are dropped before the members and the base class with
    // its child widgets are torn down.
    m_state.OnShowSelector = nullptr;
    m_state.OnTextChanged = nullptr;
    m_state.OnChange = nullptr;
}

void TMyTimeCombo::SetNewLook(bool on)
{
    FSelector->NewLook = on;
    // A window does not take its parent's font by default, so the drop-down is given the combo's.
    FSelector->setFont(font());
}

void TMyTimeCombo::UpdateFormat()
{
    m_state.TimeFormat = ProgramTimeFieldFormat();
    m_state.UpdateFormat();
}

void TMyTimeCombo::showState()
{
    QLineEdit *e = lineEdit();
    // Setting equal text again would still move the cursor and drop the selection.
    if (e->text() != m_state.Text())
        e->setText(m_state.Text());
    if (m_state.AllSelected())
        e->selectAll();
    else if (m_state.SelLength() > 0 && m_state.Section() != 0)
        e->setSelection(m_state.SelStart(), m_state.SelLength());
    else
        e->deselect();
    FSelector->update();
}

void TMyTimeCombo::ShowSelector()
{
    if (FSelector->isVisible())
        return;
    // Copied at each opening, so changed strings show up the next time. UpdateSize has to follow
    // them and precede the placement, which uses the new width and height.
    FSelector->NoneCaption = NoneString;
    FSelector->OKCaption = OKString;
    FSelector->NowCaption = NowString;
    m_state.NoneString = NoneString;
    FSelector->UpdateSize();
    const QRect avail = screen() ? screen()->availableGeometry() : QRect(0, 0, 1 << 20, 1 << 20);
    const QPoint below = mapToGlobal(QPoint(0, height()));
    QPoint pos = below;
    // bottom() is the last row inside the screen, hence the + 1. With rows 0 to 1079 available, a
    // drop-down 161 high starting at 930 would end at 1091, so it goes above the field.
    if (below.y() + FSelector->height() > avail.bottom() + 1)
        pos.setY(mapToGlobal(QPoint(0, 0)).y() - FSelector->height());
    if (pos.x() + FSelector->width() > avail.right() + 1)
        pos.setX(mapToGlobal(QPoint(width(), 0)).x() - FSelector->width());
    FSelector->move(pos);
    FSelector->show();
    // Presses in other widgets are seen through the application object; this filter runs for all
    // its events, so it is installed just while the drop-down is open.
    qApp->installEventFilter(this);
    m_state.SetSelectorShown(true);
}

void TMyTimeCombo::HideSelector()
{
    // May run when already closed: visibility and the state's flag are tested separately, and
    // removing a filter that is not installed does nothing.
    qApp->removeEventFilter(this);
    if (FSelector->isVisible())
        FSelector->hide();
    if (m_state.SelectorShown())
        m_state.SetSelectorShown(false);
}

void TMyTimeCombo::showPopup()
{
    // Takes the place of QComboBox's own list, so F4, the arrow and Alt+Down all toggle this
    // drop-down.
    FSelector->isVisible() ? HideSelector() : ShowSelector();
}

void TMyTimeCombo::hidePopup()
{
    HideSelector();
}

void TMyTimeCombo::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F4) {
        QComboBox::keyPressEvent(event);
        return;
    }
    m_state.NoneString = NoneString;
    // GetSection chooses the section from this position when none is active yet.
    m_state.Caret = lineEdit()->cursorPosition();
    // Tested before the modifiers, because the branch below would swallow Ctrl+A.
    if (event->matches(QKeySequence::SelectAll)) {
        m_state.SelectAll();
        event->accept();
        return;
    }
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))
            showPopup();
        event->accept();
        return;
    }
    // A selection of the whole text made with the mouse is replaced by what is typed, as after Ctrl+A.
    QLineEdit *e = lineEdit();
    if (!m_state.AllSelected() && !e->text().isEmpty() && e->selectedText() == e->text())
        m_state.SelectAll();
    // Arrows, A, P and the like act in KeyDown; a digit arrives there as Other, which settles the
    // section, and is then entered by KeyChar. Backspace, Enter and Escape carry control
    // characters, which isPrint turns away.
    m_state.KeyDown(timeKeyOf(event->key()));
    const QString text = event->text();
    if (text.size() == 1 && text[0].isPrint())
        m_state.KeyChar(text[0]);
    event->accept();
}

void TMyTimeCombo::focusInEvent(QFocusEvent *event)
{
    QComboBox::focusInEvent(event);
    m_state.Focused = true;
    // After a mouse press the section comes from ClickedAt once the button is released.
    if (event->reason() != Qt::MouseFocusReason)
        m_state.FocusGained();
}

void TMyTimeCombo::focusOutEvent(QFocusEvent *event)
{
    QComboBox::focusOutEvent(event);
    // A platform that activates the drop-down anyway: give the activation back and keep the focus.
    if (event->reason() == Qt::PopupFocusReason ||
        (FSelector->isVisible() && qApp->activeWindow() == FSelector)) {
        window()->activateWindow();
        return;
    }
    m_state.NoneString = NoneString;
    // Closing the drop-down in here may select the old section once more, hence the deselect that
    // follows.
    m_state.FocusLost();
    lineEdit()->deselect();
}

bool TMyTimeCombo::eventFilter(QObject *watched, QEvent *event)
{
    QLineEdit *e = lineEdit();
    if (watched == e) {
        switch (event->type()) {
        case QEvent::MouseButtonDblClick:
            // The line edit would select a word; the first click of the pair has already chosen
            // the section.
            return true;
        case QEvent::MouseButtonPress:
            m_leftPressed = static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
            break;
        case QEvent::MouseButtonRelease:
            if (m_leftPressed) {
                // With the drop-down open this filter sees the line edit's events twice, through
                // qApp and through the line edit; clearing the flag lets one release count once.
                m_leftPressed = false;
                // Queued because the line edit handles the release after this filter; when the
                // call runs, cursor and selection are final.
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        QLineEdit *e = lineEdit();
                        // A mouse selection of the whole text is left for keyPressEvent to take
                        // up; in an empty field hasSelectedText is false, so the click still
                        // counts.
                        if (!(e->hasSelectedText() && e->selectedText() == e->text()))
                            m_state.ClickedAt(e->cursorPosition());
                    },
                    Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }
    if (!FSelector->isVisible())
        return false;
    // While the drop-down shows, a press elsewhere or a move of the window closes it.
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        QWidget *w = qobject_cast<QWidget *>(watched);
        if (w && w->isWindow() && w != FSelector && w != window()) {
            HideSelector();
        } else if (w && w != FSelector && !isAncestorOf(w) && w != this && w->window() == window()) {
            // A press the combo ignores travels on to its parents with a position still inside the
            // field, and must not close the drop-down.
            const QPoint g = static_cast<QMouseEvent *>(event)->globalPosition().toPoint();
            if (!rect().contains(mapFromGlobal(g)))
                HideSelector();
        }
        break;
    }
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowDeactivate:
        // Activation going to the drop-down itself is no reason to close it.
        if (watched == window() && qApp->activeWindow() != FSelector)
            HideSelector();
        break;
    default:
        break;
    }
    // Events are watched, not consumed: the press that closes the drop-down still reaches its
    // target.
    return false;
}
