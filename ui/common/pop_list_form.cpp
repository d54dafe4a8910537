/*
 * Shows the choice list as a borderless window that leaves the focus with the editor. The rules
 * live in TPopListState: keys and text go to it, and it calls back through OnShow and OnHide, upon
 * which the form rebuilds its rows at the given geometry or hides. The selection exists twice, in
 * the state and in the list widget, and the code here keeps the two equal. While visible, the form
 * also filters the whole application's events to notice clicks elsewhere.
 */
#include "ui/common/pop_list_form.h"

#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyledItemDelegate>

QPointer<TPopListForm> ShownPopList;

namespace {

constexpr int PictureRole = Qt::UserRole + 1;

// Entries in their tag colours (for tag and field completion), with their pictures.
class PopListDelegate : public QStyledItemDelegate
{
public:
    // Keeps the address of the form's picture vector, so pictures set later are drawn without a
    // new delegate.
    PopListDelegate(TPopListForm *form, const QVector<QImage> *pictures)
        : QStyledItemDelegate(form), m_form(form), m_pictures(pictures)
    {
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // Takes the row height from the state, which sized the window with the same number;
        // another height would cut off rows or leave a gap below the last one.
        return QSize(QStyledItemDelegate::sizeHint(option, index).width(), m_form->State().ItemHeight());
    }

    void paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        const QPalette &pal = option.palette;
        QColor back = pal.color(selected ? QPalette::Highlight : QPalette::Base);
        QColor fore = pal.color(selected ? QPalette::HighlightedText : QPalette::Text);
        const char16_t trigger = m_form->State().FTrigger;
        const QString text = index.data().toString();
        // Tag colours give way to the highlight on the selected row. The hook may be unset, and
        // clNone keeps the palette's colours.
        if (!selected && (trigger == u'#' || trigger == 1 || trigger == 2) && TagColorHook) {
            const TColor c = TagColorHook(text);
            if (c != clNone) {
                back = ToQColor(c);
                // A luma of 0.3 gets white text, 0.5 or more gets black.
                fore = ColorLuma(c) < 0.5f ? Qt::white : Qt::black;
            }
        }
        const QRect r = option.rect;
        p->fillRect(r, back);
        int textLeft = r.left() + 3;
        const int picture = index.data(PictureRole).toInt();
        if (!m_pictures->isEmpty()) {
            if (picture >= 0 && picture < m_pictures->size()) {
                QImage img = (*m_pictures)[picture];
                p->drawImage(r.left() + 3, r.top() + 3, img);
                if (selected)
                    p->fillRect(QRect(QPoint(r.left() + 3, r.top() + 3), img.size()),
                                QColor(back.red(), back.green(), back.blue(), 80));
            }
            // Indents entries without a picture too, so that the texts line up: pictures 16 wide
            // put the text 3 + 16 + 6 = 25 pixels in.
            textLeft += m_pictures->first().width() + 6;
        }
        p->setPen(fore);
        p->setFont(option.font);
        p->drawText(QRect(textLeft, r.top(), r.right() - textLeft, r.height()),
                    Qt::AlignLeft | Qt::AlignVCenter, text);
    }

private:
    TPopListForm *m_form;
    const QVector<QImage> *m_pictures;
};

} // namespace

TPopListForm::TPopListForm(QWidget *owner, QWidget *focusControl)
    : QWidget(owner,
              Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus),
      FFocusControl(focusControl)
{
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    m_list = new QListWidget(this);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    // Without tracking, moves arrive only while a button is held, and the selection would not
    // follow the pointer.
    m_list->setMouseTracking(true);
    m_list->setUniformItemSizes(true);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setItemDelegate(new PopListDelegate(this, &FPictures));
    m_list->viewport()->installEventFilter(this);
    m_state.OnShow = [this](const QRect &g) { showAt(g); };
    m_state.OnHide = [this] { hideList(); };
    updateMetrics();
}

TPopListForm::~TPopListForm()
{
    // The callbacks capture this, so they are cut first; hideList then runs directly to take the
    // filter off the application and clear ShownPopList.
    m_state.OnShow = nullptr;
    m_state.OnHide = nullptr;
    hideList();
}

QStringList TPopListForm::Candidates() const
{
    QStringList out;
    for (const TPopListState::Entry &e : m_state.FCandidates)
        out.append(e.Text);
    return out;
}

void TPopListForm::SetCandidates(const QStringList &texts, const QVector<int> &pictures)
{
    m_state.FCandidates.clear();
    // Entries beyond the end of pictures get -1: three texts with pictures {4} get 4, -1 and -1. A
    // visible list changes at the next RefreshList.
    for (int i = 0; i < texts.size(); ++i)
        m_state.FCandidates.append({texts[i], i < pictures.size() ? pictures[i] : -1});
}

void TPopListForm::SetPictures(const QVector<QImage> &pictures)
{
    FPictures = pictures;
    updateMetrics();
}

void TPopListForm::updateMetrics()
{
    const QFontMetrics fm(m_list->font());
    // Captures the font metrics by value, because the state calls this after updateMetrics has
    // returned.
    m_state.Metrics.TextWidth = [fm](const QString &s) { return fm.horizontalAdvance(s); };
    m_state.Metrics.ZeroTextHeight = fm.boundingRect(QStringLiteral("0")).height();
    m_state.Metrics.ScrollBarWidth = m_list->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // The first picture stands for all; an empty size tells RefreshList to leave out the picture
    // column.
    m_state.Metrics.Picture = FPictures.isEmpty() ? QSize() : FPictures.first().size();
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    // bottom() is the last usable row, so a work area of rows 0 to 1039 gives 1040.
    if (s)
        m_state.Metrics.DesktopHeight = s->availableGeometry().bottom() + 1;
}

TPopKey TPopListForm::PopKeyOf(int qtKey)
{
    static const std::pair<int, TPopKey> keys[] = {
        {Qt::Key_Down, TPopKey::Down},   {Qt::Key_Up, TPopKey::Up},         {Qt::Key_Tab, TPopKey::Tab},
        {Qt::Key_Backtab, TPopKey::Tab}, {Qt::Key_Return, TPopKey::Enter},  {Qt::Key_Enter, TPopKey::Enter},
        {Qt::Key_Alt, TPopKey::Alt},     {Qt::Key_Escape, TPopKey::Escape}, {Qt::Key_Left, TPopKey::Left},
        {Qt::Key_Right, TPopKey::Right}, {Qt::Key_Delete, TPopKey::Delete}, {Qt::Key_Comma, TPopKey::Comma},
        {Qt::Key_Space, TPopKey::Space}};
    for (const auto &[k, p] : keys)
        if (k == qtKey)
            return p;
    return TPopKey::Other;
}

bool TPopListForm::ProcessKey(int qtKey)
{
    const bool consumed = m_state.ProcessKey(PopKeyOf(qtKey));
    if (m_state.Shown() && m_state.Selected() >= 0) {
        m_list->setCurrentRow(m_state.Selected());
        m_list->scrollToItem(m_list->currentItem());
    }
    return consumed;
}

// Runs at each refresh that finds entries, so also while the user types. The rows are rebuilt from
// the state, whose items and selection are already set when it calls OnShow.
void TPopListForm::showAt(const QRect &geometry)
{
    m_list->setUpdatesEnabled(false);
    m_list->clear();
    for (const TPopListState::Entry &e : m_state.Items()) {
        auto *item = new QListWidgetItem(e.Text, m_list);
        item->setData(PictureRole, e.Picture);
    }
    m_list->setCurrentRow(m_state.Selected());
    m_list->setUpdatesEnabled(true);
    m_list->setGeometry(rect().adjusted(3, 3, -3, -3));
    setGeometry(geometry);
    m_list->setGeometry(QRect(3, 3, geometry.width() - 6, geometry.height() - 6));
    if (!isVisible()) {
        show();
        raise();
        // Put in when the window becomes visible, so that clicks in other widgets of the program
        // are seen; hideList takes it out.
        qApp->installEventFilter(this);
    }
    ShownPopList = this;
}

void TPopListForm::hideList()
{
    qApp->removeEventFilter(this);
    if (isVisible())
        hide();
    // Another list may have taken the pointer meanwhile, and that one must stay.
    if (ShownPopList == this)
        ShownPopList = nullptr;
}

void TPopListForm::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

bool TPopListForm::eventFilter(QObject *watched, QEvent *event)
{
    // While the list shows, this filter sits on both the application and the viewport. The
    // application's turn comes first, and returning true ends the delivery, so one click is
    // handled once.
    if (watched == m_list->viewport()) {
        if (event->type() == QEvent::MouseMove) {
            const QPoint pt = static_cast<QMouseEvent *>(event)->position().toPoint();
            if (QListWidgetItem *item = m_list->itemAt(pt)) {
                m_list->setCurrentItem(item);
                m_state.SetSelected(m_list->row(item));
            }
            return true;
        }
        if (event->type() == QEvent::MouseButtonPress) {
            const QPoint pt = static_cast<QMouseEvent *>(event)->position().toPoint();
            if (QListWidgetItem *item = m_list->itemAt(pt))
                m_state.SetSelected(m_list->row(item));
            if (FFocusControl)
                FFocusControl->setFocus(Qt::OtherFocusReason);
            return true;
        }
        if (event->type() == QEvent::MouseButtonRelease) {
            // A click chooses like Enter.
            ProcessKey(Qt::Key_Return);
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick)
            return true;
    }
    if (!m_state.Shown())
        return false;
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // Application filters also see events sent to objects that are no widgets, such as a
        // QWindow; the cast gives null for those. Clicks on the form's own border are ignored as
        // well.
        QWidget *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() != this)
            m_state.CheckClickOutside(static_cast<QMouseEvent *>(event)->globalPosition().toPoint());
        break;
    }
    case QEvent::WindowDeactivate:
        // A platform that activates the list on a click: the editor's window takes it back.
        if (QApplication::activeWindow() == this && FFocusControl)
            FFocusControl->window()->activateWindow();
        break;
    default:
        break;
    }
    // Passes the event on, so a click that closes the list still reaches the widget under it.
    return false;
}

void TPopListForm::Dismiss()
{
    m_state.OnSelect = nullptr;
    m_state.OnGetItems = nullptr;
    hide();
    deleteLater();
}
