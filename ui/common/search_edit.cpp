/*
 * Runs a search line with its drop-down of earlier searches, and builds the menus its owners
 * attach to it. A text change goes through textChangedStep, which flattens the text, lays the
 * parts out again, emits Change and then opens or refilters the list. While the list is open an
 * application-wide event filter watches for presses and window changes that should close it;
 * HideList ends both the list and the filter. FSelected links the two paths, so that a text picked
 * from the list does not open the list again.
 */
#include "ui/common/search_edit.h"

#include "app/core/language.h"
#include "app/utils/text_utils.h"
#include "app/widgets/colors.h"
#include "ui/common/popup_hints.h"
#include "ui/common/search_edit_logic.h"

#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>

namespace searchedit {

TDropDownListBox::TDropDownListBox(TMySearchEdit *owner) : TDropDownListBase(owner), m_owner(owner)
{
}

void TDropDownListBox::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A release below the last row finds no item and leaves the current row alone. The Enter then
    // applies that row, or goes to the owner as a plain key when no row is current.
    if (QListWidgetItem *item = itemAt(event->position().toPoint()))
        setCurrentItem(item);
    // The owner applies on Enter; posted, because applying frees this list.
    QKeyEvent *enter = new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // The event queue takes over a posted event and deletes it, so it has to come from new.
    QCoreApplication::postEvent(m_owner, enter);
}

} // namespace searchedit

namespace {

// The search button's name for a screen reader, while its owner gives it no tip of its own.
constexpr int txtSearchOptions = 8569;

// The pictures are drawn for 192 dots per inch; the program's logical pixels are 96.
QPixmap loadPicture(const QString &name)
{
    const QPixmap p(QStringLiteral(":/controls/") + name);
    // A picture that cannot be loaded is handed on as a null pixmap with width 0; scaling it would
    // only raise a warning.
    if (p.isNull())
        return p;
    return p.scaled(p.size() / 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

TMySearchEdit::TMySearchEdit(QWidget *parent) : QLineEdit(parent)
{
    FSearch1 = loadPicture(QStringLiteral("search1.png"));
    FCancel1 = loadPicture(QStringLiteral("cross1.png"));
    FCancel2 = loadPicture(QStringLiteral("cross2.png"));
    // The box is still hidden, so Qt holds the resize event back until it is shown; AdjustRects
    // needs the button made below.
    resize(sizeHint());
    // Without tracking, moves arrive only while a button is held, and the cross could not change
    // under the pointer.
    setMouseTracking(true);
    FSearchBtn = new QToolButton(this);
    FSearchBtn->setAutoRaise(true);
    FSearchBtn->setIcon(QIcon(FSearch1));
    FSearchBtn->setIconSize(FSearch1.size());
    // A press on the button must leave the focus in the edit, as losing it runs focusOutEvent,
    // which closes the list.
    FSearchBtn->setFocusPolicy(Qt::NoFocus);
    FSearchBtn->setCursor(Qt::ArrowCursor);
    FSearchBtn->setAccessibleName(LangText(txtSearchOptions));
    connect(FSearchBtn, &QToolButton::clicked, this, &TMySearchEdit::SearchBtnClick);
    // textChanged also fires for setText and clear, so a text set by code takes the same path as a
    // typed one.
    connect(this, &QLineEdit::textChanged, this, &TMySearchEdit::textChangedStep);
    AdjustRects();
}

TMySearchEdit::~TMySearchEdit()
{
    HideList(false);
}

QMenu *TMySearchEdit::Popup() const
{
    return FPopup;
}

void TMySearchEdit::SetPopup(QMenu *menu)
{
    // The menu is not owned here: FPopup turns null by itself when the menu is destroyed. The
    // layout depends on whether there is a menu, so it is redone.
    FPopup = menu;
    AdjustRects();
}

void TMySearchEdit::SetGrayText(const QString &text)
{
    if (text == FGrayText)
        return;
    FGrayText = text;
    update();
}

void TMySearchEdit::SetButtonHintText(const QString &text)
{
    FSearchBtn->setToolTip(text);
    FSearchBtn->setAccessibleName(text.isEmpty() ? LangText(txtSearchOptions) : text);
}

void TMySearchEdit::SetAdditionalWidth(int width)
{
    if (width == FAdditionalWidth)
        return;
    FAdditionalWidth = width;
    AdjustRects();
    update();
}

void TMySearchEdit::SetButtonToTheRight(bool right)
{
    FButtonToTheRight = right;
    AdjustRects();
    update();
}

void TMySearchEdit::SetHasTextBorderColor(TColor color)
{
    if (color == FHasTextBorderColor)
        return;
    FHasTextBorderColor = color;
    update();
}

void TMySearchEdit::SetCancelWidth(int width)
{
    if (width == FCancelWidth)
        return;
    FCancelWidth = width;
    AdjustRects();
    update();
}

int TMySearchEdit::effectiveCancelWidth() const
{
    // A width of 0, the default, or less means the width of the cross picture.
    return FCancelWidth > 0 ? FCancelWidth : FCancel1.width();
}

// Has to run after every change of its inputs: the size, the menu, the additional and cancel
// widths, the button's side and whether there is text. QRect::right() is the last pixel inside, so
// in a box 186 wide with the text ending at 165 the right margin is 186 - 165 - 1 = 20.
void TMySearchEdit::AdjustRects()
{
    const int zeroHeight = fontMetrics().height();
    // A box 26 high with a font 16 high gives 5 - 2 = 3, or 2 with PixelCorrect. A font 24 high
    // gives -1, which is raised to 0 below.
    const int textTop = (height() - zeroHeight) / 2 - (PixelCorrect ? 1 : 0) - 2;
    const TSearchEditRects r =
        AdjustSearchEditRects(width(), height(), std::max(0, textTop), FSearch1.width(), FAdditionalWidth,
                              effectiveCancelWidth(), !FPopup.isNull(), FButtonToTheRight, !text().isEmpty());
    FCBtnRect = r.Cancel;
    FAdditionalRect = r.Additional;
    m_textRect = r.Text;
    // The text margins stand in for the edit's formatting rectangle.
    setTextMargins(r.Text.left(), 0, std::max(0, width() - r.Text.right() - 1), 0);
    FSearchBtn->setGeometry(r.Button);
    FSearchBtn->setVisible(!r.Button.isEmpty());
}

QSize TMySearchEdit::sizeHint() const
{
    const int h =
        std::max(fontMetrics().boundingRect(QStringLiteral("0")).height() + ScaleToDPI(9), ScaleToDPI(26));
    return QSize(186, h);
}

void TMySearchEdit::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    AdjustRects();
}

void TMySearchEdit::paintEvent(QPaintEvent *event)
{
    // The edit paints itself first, so that the cross, the prompt and the border end up on top of
    // it.
    QLineEdit::paintEvent(event);
    QPainter p(this);
    if (!text().isEmpty()) {
        const QRect cancel(FCBtnRect.left() + 2, 0, effectiveCancelWidth(), height());
        if (OnCancelDraw) {
            OnCancelDraw(this, p, cancel);
        } else {
            const QPixmap &pic = FCancelActive ? FCancel2 : FCancel1;
            p.drawPixmap(cancel.left(), (height() - pic.height()) / 2, pic);
        }
    } else if (!FGrayText.isEmpty()) {
        QRect r(m_textRect.left() + 2, 0, m_textRect.width() - 2, height() - (PixelCorrect ? 1 : 0));
        p.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        p.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, FGrayText);
    }
    // Called on every paint, with or without text, with the rectangle of the last layout.
    if (OnAdditionalDraw)
        OnAdditionalDraw(this, p, FAdditionalRect);
    if (FHasTextBorderColor != clNone && !text().isEmpty()) {
        p.setPen(ToQColor(FHasTextBorderColor));
        p.setBrush(Qt::NoBrush);
        // drawRect puts the right edge at x + width. In a box 186 wide the rectangle is therefore
        // made 185 wide, which draws that edge in column 185, the last visible one.
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void TMySearchEdit::textChangedStep()
{
    const QString flat = FlattenSearchText(text());
    // setText runs this method again before it returns, and the outer pass then stops, so owners
    // never hear of the unflattened text.
    if (flat != text()) {
        setText(flat); // raises the change again, with the flattened text
        return;
    }
    // Done before Change, so that an owner asking for the rectangles in its handler gets those of
    // the new text.
    AdjustRects();
    emit Change();
    // HideList sets the flag before it puts the picked text in; it is used up here, and the next
    // edit opens the list again.
    if (FSelected)
        FSelected = false;
    else
        ShowList();
    update();
}

// The list must exist, and ShowList creates it before the call. ShowList then counts the rows, so
// an override has to leave its matches in the list. Painting is off meanwhile to avoid flicker.
void TMySearchEdit::FilterList(const QString &text)
{
    FDropDown->setUpdatesEnabled(false);
    FDropDown->clear();
    FDropDown->addItems(FilterSearchEntries(FListItems, text));
    FDropDown->setUpdatesEnabled(true);
}

void TMySearchEdit::ShowList()
{
    FSelected = false;
    if (text().isEmpty()) {
        HideList(false);
        return;
    }
    if (!FDropDown)
        FDropDown = new searchedit::TDropDownListBox(this);
    FilterList(text());
    const int matches = FDropDown->count();
    // The list had to be created to be filled; without a match it is freed again, even if it was
    // never shown.
    if (matches == 0) {
        HideList(false);
        return;
    }
    // Needs a first row to measure, hence the check for no matches above. Five visible rows, each
    // 18 high, make a list 5 * 18 + 2 = 92 high.
    const int itemHeight = FDropDown->sizeHintForRow(0);
    FDropDown->setGeometry(QRect(mapToGlobal(QPoint(0, height() - 1)),
                                 QSize(width(), SearchListRows(matches) * itemHeight + 2)));
    // m_hooked also tells that the list is already on screen; further typing then only refills and
    // resizes it.
    if (!m_hooked) {
        FDropDown->show();
        hookParentForm(true);
    }
}

void TMySearchEdit::HideList(bool ApplySelection)
{
    if (FDropDown) {
        if (ApplySelection) {
            // Set before setText, which runs textChangedStep at once and would otherwise open the
            // list again.
            FSelected = true;
            if (QListWidgetItem *item = FDropDown->currentItem()) {
                const QString chosen = item->text();
                setText(chosen);
                selectAll();
            }
        }
        // Detached first: hiding may move the focus, which asks for the list to close again.
        searchedit::TDropDownListBox *list = FDropDown.data();
        FDropDown = nullptr;
        list->hide();
        list->deleteLater();
    }
    hookParentForm(false);
}

void TMySearchEdit::hookParentForm(bool on)
{
    if (on == m_hooked)
        return;
    // The filter sits on the application because a press that closes the list can land in any
    // widget. HideList also calls this with no list open, so a repeated call does nothing.
    m_hooked = on;
    if (on)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
}

// Returns false on every path: it only watches, so a press that closes the list still reaches the
// widget it was meant for.
bool TMySearchEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (!m_hooked)
        return false;
    QWidget *form = window();
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        // A press in the list applies on release; any other press closes the list.
        QWidget *w = qobject_cast<QWidget *>(watched);
        // A press usually lands on the list's viewport or scroll bar, hence the ancestor test.
        // Objects that are not widgets give a null w and are ignored.
        if (w && FDropDown && (w == FDropDown || FDropDown->isAncestorOf(w)))
            break;
        if (w && (w == this || isAncestorOf(w)))
            break;
        if (w && w->window() == form)
            HideList(false);
        else if (w && w->isWindow())
            HideList(false);
        break;
    }
    case QEvent::WindowDeactivate:
        // A platform that activates the list on a click: the form takes the activation back.
        if (watched == form && FDropDown && QApplication::activeWindow() == FDropDown) {
            form->activateWindow();
            break;
        }
        [[fallthrough]];
    case QEvent::Move:
    case QEvent::Resize:
        // The list is placed in screen coordinates and would stay behind when the form moves.
        if (watched == form)
            HideList(false);
        break;
    default:
        break;
    }
    return false;
}

// The keys depend on the list. While it is open, Enter applies the current row and Escape only
// closes the list; once it is closed, Enter goes to the owner and Escape clears the text. Two
// presses of Escape thus close the list and then empty the box.
void TMySearchEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (!FDropDown) {
        if (key == Qt::Key_Escape) {
            clear();
            event->accept();
            return;
        }
        if (key == Qt::Key_A && event->modifiers() == Qt::ControlModifier) {
            selectAll();
            event->accept();
            return;
        }
        if (enter) {
            // Never a line break; the owner still hears the key.
            emit KeyDown(event);
            event->accept();
            return;
        }
        QLineEdit::keyPressEvent(event);
        // Reported after the edit has handled the key, so the owner already sees the resulting
        // text.
        emit KeyDown(event);
        return;
    }
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FDropDown->currentItem())
            HideList(true);
        else
            emit KeyDown(event);
        event->accept();
        return;
    case Qt::Key_Escape:
        HideList(false);
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        // The focus stays in the edit, so keys that move through the rows are passed on. sendEvent
        // delivers at once and takes no ownership, so a copy on the stack will do.
        QKeyEvent copy(event->type(), key, event->modifiers());
        QCoreApplication::sendEvent(FDropDown, &copy);
        event->accept();
        return;
    }
    default:
        // With the list open these keys are not reported through KeyDown; a text change they cause
        // refilters the list.
        QLineEdit::keyPressEvent(event);
    }
}

void TMySearchEdit::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && !text().isEmpty() &&
        FCBtnRect.contains(event->position().toPoint())) {
        // Clearing raises textChanged, so the owner hears Change with an empty text. The press is
        // not passed to the edit, which would start a selection.
        clear();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TMySearchEdit::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pt = event->position().toPoint();
    const bool additional = FAdditionalRect.contains(pt);
    // Repaints only when the pointer enters or leaves a part, not on every move.
    if (additional != FAdditionalActive) {
        FAdditionalActive = additional;
        update();
    } else {
        const bool cancel = !text().isEmpty() && FCBtnRect.contains(pt);
        if (cancel != FCancelActive) {
            FCancelActive = cancel;
            update();
        }
    }
    if (!additional)
        HidePopupHint(); // the owners' hints belong to the additional area
    setCursor(additional || (!text().isEmpty() && FCBtnRect.contains(pt)) ? Qt::ArrowCursor
                                                                          : Qt::IBeamCursor);
    QLineEdit::mouseMoveEvent(event);
}

void TMySearchEdit::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // The first click after the focus arrives selects the whole text. This waits for the release
    // because the press places the caret and would undo an earlier selection; a part selected by
    // dragging is kept.
    if (FJustEntered && !hasSelectedText())
        selectAll();
    FJustEntered = false;
}

void TMySearchEdit::leaveEvent(QEvent *event)
{
    if (FCancelActive || FAdditionalActive) {
        // No move event follows once the pointer is outside, so the highlights have to be reset
        // here.
        FCancelActive = FAdditionalActive = false;
        update();
    }
    QLineEdit::leaveEvent(event);
}

void TMySearchEdit::focusInEvent(QFocusEvent *event)
{
    FJustEntered = true;
    QLineEdit::focusInEvent(event);
}

void TMySearchEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // When a click has activated the list, closing it now would remove it before the release could
    // pick a row; the window takes the activation back instead.
    if (FDropDown && QApplication::activeWindow() == FDropDown) {
        window()->activateWindow();
        return;
    }
    HideList(false);
    update();
}

void TMySearchEdit::SearchBtnClick()
{
    if (!FPopup)
        return;
    const QPoint at = FButtonToTheRight ? QPoint(width(), height()) : QPoint(1, height());
    FPopup->popup(mapToGlobal(at));
}

QMenu *MakeFindFieldsMenu(QWidget *Owner, QMenu *&Recent, const std::function<void()> &RecentPopup)
{
    auto *menu = new QMenu(Owner);
    menu->setObjectName(QStringLiteral("FindFieldsPM"));
    Recent = menu->addMenu(QString());
    Recent->setObjectName(QStringLiteral("RecentSMI"));
    // Owner is the context object, so the connection ends when it is destroyed.
    QObject::connect(Recent, &QMenu::aboutToShow, Owner, RecentPopup);
    menu->addSeparator();
    return menu;
}

TSearchEditServices &SearchEditServices()
{
    // Created on first use, so it can be filled at any point of start-up; all menus share this one
    // instance.
    static TSearchEditServices services;
    return services;
}

QAction *AddAdvancedSearchEntry(QMenu *Menu)
{
    QAction *entry = Menu->addAction(QString());
    entry->setObjectName(QStringLiteral("AdvSearchMI"));
    // Read once, when the menu is built: a search installed later leaves this entry disabled. The
    // handler looks the function up again on each click.
    entry->setEnabled(bool(SearchEditServices().AdvancedSearch));
    QObject::connect(entry, &QAction::triggered, entry, [] {
        if (SearchEditServices().AdvancedSearch)
            SearchEditServices().AdvancedSearch();
    });
    return entry;
}

QAction *AddAllFieldsEntries(QMenu *Menu, TMySearchEdit &Box, QAction *&AdvSearch, QObject *Context,
                             const std::function<void()> &Clicked)
{
    QAction *all = Menu->addAction(QString());
    all->setObjectName(QStringLiteral("MenuItem1"));
    all->setCheckable(true);
    QObject::connect(all, &QAction::triggered, Context, Clicked);
    // One field is searched; a field the menu does not list leaves every entry unchecked.
    auto *group = new QActionGroup(Menu);
    group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    // The group is not returned; callers can reach it through actionGroup() of the returned entry.
    group->addAction(all);
    Menu->addSeparator();
    AdvSearch = AddAdvancedSearchEntry(Menu);
    Box.SetPopup(Menu);
    return all;
}

void RemoveFindFieldEntries(QMenu *Menu, QActionGroup *Group, const char *Property)
{
    // actions() returns a copy of the list, so entries can be removed during the loop. A property
    // set to 0 or false is still valid and counts as present; only an unset one is skipped.
    for (QAction *entry : Menu->actions())
        if (entry->property(Property).isValid()) {
            Menu->removeAction(entry);
            if (Group)
                Group->removeAction(entry);
            entry->deleteLater();
        }
}

void ChooseRecentSearch(TMySearchEdit &Box, QStringList &History, const QString &Text,
                        const std::function<void()> &Search)
{
    // Text may be an entry of History, which the push moves.
    const QString chosen = Text;
    PushHistoryItem(History, chosen);
    Box.SetListItems(History);
    // Setting an equal text raises no change, so Search has to be called directly. In the other
    // branch Change does the searching, and a call there would search twice.
    if (Box.text() == chosen) {
        Search();
    } else {
        Box.setText(chosen);
        // setText has just opened the list as if the text had been typed, so it is closed again.
        Box.HideList(false);
    }
}

void FillRecentSearchesMenu(QMenu *Menu, const QStringList &Recent, const QString &NoneText, QObject *Context,
                            const std::function<void(int Index, const QString &Text)> &Chosen)
{
    // The menu is refilled on later openings, so the old entries go first or they would pile up.
    Menu->clear();
    if (Recent.isEmpty()) {
        Menu->addAction(NoneText)->setEnabled(false);
        return;
    }
    for (int i = 0; i < Recent.size(); ++i) {
        const QString text = Recent.at(i);
        QAction *entry = Menu->addAction(text);
        entry->setData(i);
        // The index and text are captured by value, so the entry does not depend on Recent staying
        // alive.
        QObject::connect(entry, &QAction::triggered, Context, [Chosen, i, text] { Chosen(i, text); });
    }
}
