/*
 * Runs the strip of module buttons beside the module area, with its overflow menu, resize button
 * and the cloud and options buttons. A TNavPanelState fixes mode and width: applyState stores it,
 * writes the settings, places LeftPan and then has LayoutNavPanel choose the buttons and placeRows
 * position them. Choosing a module only emits moduleChosen; the marked button changes when
 * setViewMode is called. While the panel floats, LeftPan is a child of the window instead of this
 * widget, so several handlers test its parent before they move, hide or delete it.
 */
#include "ui/main/navigation_panel.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"
#include "app/widgets/message_dialog.h"
#include "ui/main/navigation_panel_glyphs.h"

#include <QAction>
#include <QApplication>
#include <QDragEnterEvent>
#include <QEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>

using namespace Nav;

namespace {

constexpr int TopPanHeight = 30;       // the row of the resize button
constexpr int BottomButtonHeight = 40; // the cloud and the options button
constexpr int ResizeButtonSize = 28;
constexpr int ContentPadding = 2; // right padding of the scroll box while not pinned
constexpr int PanelMargin = 1;    // right margin of the scroll box while not pinned
constexpr char CloudCaption[] = "QRVL Cloud";

enum : int { txtMore = 1437, txtUnread = 19490, txtNotAvailable = 19491 };

} // namespace

TNavButton::TNavButton(TKind kind, int module, TNavigationPanel *panel, QWidget *parent)
    : QAbstractButton(parent), m_kind(kind), m_module(module), m_panel(panel)
{
    setFocusPolicy(Qt::NoFocus);
    // Only the trash button takes drops, so the drag handlers below need not test which button
    // they belong to.
    setAcceptDrops(kind == Module && module == TrashModule);
}

bool TNavButton::highlighted() const
{
    // A disabled button shows no highlight, even with the mouse still over it.
    return isEnabled() && (m_hot || isDown());
}

void TNavButton::enterEvent(QEnterEvent *event)
{
    m_hot = true;
    update();
    QAbstractButton::enterEvent(event);
}

void TNavButton::leaveEvent(QEvent *event)
{
    m_hot = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void TNavButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton) {
        event->ignore(); // the panel's context menu
        return;
    }
    // Module buttons act on the press and skip the base class. The button therefore never goes
    // down and the release sends no clicked signal, which would emit moduleChosen a second time.
    if (m_kind == Module) {
        m_panel->NavGroupMouseDown(this, event->button());
        event->accept();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}

void TNavButton::dragEnterEvent(QDragEnterEvent *event)
{
    dragMoveEvent(event);
}

void TNavButton::dragMoveEvent(QDragMoveEvent *event)
{
    // source() is null for a drag that started in another application, so the second argument
    // tells inside drags from outside ones.
    if (TrashAcceptsDrop(m_panel->viewMode(), event->source() != nullptr))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TNavButton::dropEvent(QDropEvent *event)
{
    // Repeats the test made during the drag, so that the hook runs only for a drop the current
    // view mode allows.
    if (!TrashAcceptsDrop(m_panel->viewMode(), event->source() != nullptr)) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    if (m_panel->DropToTrash)
        m_panel->DropToTrash();
}

TNavigationPanel::TNavigationPanel(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("NavigationPanel"));
    LeftPan = new QWidget(this);
    LeftPan->setObjectName(QStringLiteral("LeftPan"));
    LeftPanSpl = new QWidget(this);
    LeftPanSpl->setObjectName(QStringLiteral("LeftPanSpl"));
    LeftPanSpl->setCursor(Qt::SplitHCursor);
    LeftPanSpl->hide();

    NavPanel = new QScrollArea(LeftPan);
    NavPanel->setObjectName(QStringLiteral("NavPanel"));
    NavPanel->setFrameShape(QFrame::NoFrame);
    NavPanel->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // placeRowsOnce sizes the content itself. A resizable scroll area would override that size on
    // its own.
    NavPanel->setWidgetResizable(false);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("NavPanelContent"));
    content->setAutoFillBackground(true);
    NavPanel->setWidget(content);

    for (int module = 0; module < ModuleCount; ++module) {
        auto *button = new TNavButton(TNavButton::Module, module, this, content);
        button->setObjectName(QStringLiteral("NavGroup%1").arg(module));
        // Tags hold the negated number of the caption text, as with -1400 for text 1400 on the
        // options button.
        SetTag(button, -ModuleCaptionText[module]);
        NavGroup[module] = button;
        // The mouse chooses on the press (NavGroupMouseDown); a click comes from the keyboard or the
        // accessibility bus.
        connect(button, &QAbstractButton::clicked, this, [this, module] { emit moduleChosen(module); });
    }
    NavMoreBtn = new QWidget(content);
    NavMoreBtn->setObjectName(QStringLiteral("NavMoreBtn"));
    NavMoreBtn->hide();
    NavMoreBtnX = new TNavButton(TNavButton::More, -1, this, NavMoreBtn);
    NavMoreBtnX->setObjectName(QStringLiteral("NavMoreBtnX"));
    SetTag(NavMoreBtnX, -txtMore);
    NavTopPan = new QWidget(content);
    NavTopPan->setObjectName(QStringLiteral("NavTopPan"));
    NavPanResizeBtn = new TNavButton(TNavButton::Resize, -1, this, NavTopPan);
    NavPanResizeBtn->setObjectName(QStringLiteral("NavPanResizeBtn"));
    CloudBtn = new TNavButton(TNavButton::Cloud, -1, this, content);
    CloudBtn->setObjectName(QStringLiteral("CloudBtn"));
    OptionsBtn = new TNavButton(TNavButton::Options, -1, this, content);
    OptionsBtn->setObjectName(QStringLiteral("OptionsBtn"));
    SetTag(OptionsBtn, -1400);

    // The menus must exist before UpdateLanguage runs further down, as it sets the text of
    // NavPanOptMI and fills NavMorePM.
    buildMenus();

    connect(NavPanResizeBtn, &QAbstractButton::clicked, this,
            [this] { NavPanResizeBtnClick(TNavSender::Control); });
    // Opens on the press, as a menu button does. popup() returns at once and the open menu gets
    // the release, so the button is raised by hand or it would stay pressed.
    connect(NavMoreBtnX, &QAbstractButton::pressed, this, [this] {
        NavMorePM->popup(NavMoreBtn->mapToGlobal(QPoint(NavMoreBtn->width(), 0)));
        NavMoreBtnX->setDown(false);
    });
    connect(CloudBtn, &QAbstractButton::clicked, this, &TNavigationPanel::CloudBtnClick);
    connect(OptionsBtn, &QAbstractButton::clicked, this, [this] { emit optionsRequested(QString()); });
    content->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(content, &QWidget::customContextMenuRequested, this,
            [this, content](const QPoint &pos) { NavPanelPM->popup(content->mapToGlobal(pos)); });

    LeftPan->installEventFilter(this);
    LeftPanSpl->installEventFilter(this);
    NavPanel->viewport()->installEventFilter(this);

    // Only the start values are set here. UpdateLanguage already reads the tag of m_state, and
    // applyState then brings the widgets in line. The mode is compared with itself there, so no
    // modeChanged goes out during construction.
    m_state.Pin = Settings::MainForm.PinLeftPan;
    m_state.PinnedWidth = Settings::MainForm.PinnedLeftPanWidth;
    m_state.Width = CollapsedNavWidth();
    UpdateColors();
    UpdateLanguage();
    applyState(m_state);
}

TNavigationPanel::~TNavigationPanel()
{
    qApp->removeEventFilter(this);
    // The panel's parts go below or after this body and send their last events as they go: they
    // must not reach a panel that is half gone.
    LeftPan->removeEventFilter(this);
    LeftPanSpl->removeEventFilter(this);
    NavPanel->viewport()->removeEventFilter(this);
    // A floating LeftPan belongs to the parent for the time being; it goes with the panel.
    if (LeftPan->parentWidget() != this)
        delete LeftPan;
}

void TNavigationPanel::buildMenus()
{
    NavMorePM = new QMenu(this);
    NavMorePM->setObjectName(QStringLiteral("NavMorePM"));
    connect(NavMorePM, &QMenu::aboutToShow, this, &TNavigationPanel::NavMorePMPopup);

    NavPanelPM = new QMenu(this);
    NavPanelPM->setObjectName(QStringLiteral("NavPanelPM"));
    // Marks the border between the module items, which NavPanelPMPopup builds anew above it, and
    // the fixed options item below. It must stay the first separator in the menu.
    NavPanelPM->addSeparator();
    NavPanOptMI = NavPanelPM->addAction(QString());
    NavPanOptMI->setObjectName(QStringLiteral("NavPanOptMI"));
    SetTag(NavPanOptMI, -3213);
    connect(NavPanOptMI, &QAction::triggered, this,
            [this] { emit optionsRequested(QStringLiteral("ModulesTS")); });
    connect(NavPanelPM, &QMenu::aboutToShow, this, &TNavigationPanel::NavPanelPMPopup);
}

bool TNavigationPanel::darkTheme() const
{
    // The look that is applied, not the setting: the two differ while the look is being switched,
    // and a light panel beside dark windows shows its light glyphs on white.
    if (DarkTheme)
        return *DarkTheme;
    return QApplication::palette().color(QPalette::Window).lightness() < 128;
}

// The panel's scroll area keeps a palette of its own (the panel colour), so a new look reaches
// it only through here.
bool TNavigationPanel::event(QEvent *event)
{
    const bool handled = QWidget::event(event);
    // The base class goes first so that UpdateColors works with the new palette. The palettes set
    // there belong to child widgets and send no palette change back to this one, so the call does
    // not loop.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange)
        UpdateColors();
    return handled;
}

QDate TNavigationPanel::today() const
{
    return Today.value_or(QDate::currentDate());
}

void TNavigationPanel::setViewMode(int viewMode)
{
    if (viewMode == m_viewMode)
        return;
    const int previous = m_viewMode;
    m_viewMode = viewMode;
    // Only the button that loses the mark and the one that gains it need painting. The range test
    // skips -1, the mode while no module is shown.
    for (int module : {previous, viewMode})
        if (module >= 0 && module < ModuleCount)
            NavGroup[module]->update();
}

void TNavigationPanel::setMailUnreadCount(int count)
{
    if (count == m_mailUnreadCount)
        return;
    m_mailUnreadCount = count;
    updateMailDescription();
    NavGroup[MailModule]->update();
}

void TNavigationPanel::updateMailDescription()
{
    // The badge is painted: a screen reader reads the count here, the button keeps its caption.
    NavGroup[MailModule]->setAccessibleDescription(
        LangText(txtUnread).replace(QLatin1String("%d"), QString::number(m_mailUnreadCount)));
}

void TNavigationPanel::setOptionsEnabled(bool enabled)
{
    OptionsBtn->setEnabled(enabled);
    NavPanOptMI->setEnabled(enabled);
    // The description stays when the window's texts are applied again, which clears the hint.
    const QString why = enabled ? QString() : LangText(txtNotAvailable);
    OptionsBtn->setToolTip(why);
    OptionsBtn->setAccessibleDescription(why);
}

void TNavigationPanel::updateOptionsAvailable()
{
    // Without a hook the options count as available.
    setOptionsEnabled(!OptionsAvailable || OptionsAvailable());
}

void TNavigationPanel::setTrashFull(bool full)
{
    if (full == m_trashFull)
        return;
    m_trashFull = full;
    NavGroup[TrashModule]->update();
}

bool TNavigationPanel::floatingOpen() const
{
    // The mode alone is not enough: hideEvent hides a floating LeftPan but leaves the mode as it
    // was.
    return m_state.Mode == TNavPanelMode::Floating && LeftPan->isVisible();
}

void TNavigationPanel::UpdateLanguage()
{
    for (int module = 0; module < ModuleCount; ++module)
        NavGroup[module]->setText(LangText(ModuleCaptionText[module]));
    OptionsBtn->setText(LangText(1400));
    CloudBtn->setText(QString::fromLatin1(CloudCaption));
    NavPanOptMI->setText(LangText(3213));
    NavMoreBtnX->setText(LangText(txtMore));
    updateMailDescription();
    updateOptionsAvailable();
    updateResizeButton();
    // The entries carry their captions, so they are built again in the new language. The module
    // items of NavPanelPM need no such step, since they are made each time that menu opens.
    fillMoreMenu();
}

void TNavigationPanel::UpdateColors()
{
    for (QWidget *w : {NavPanel->viewport(), NavPanel->widget()}) {
        QPalette palette = w->palette();
        palette.setColor(QPalette::Window, panelColor());
        w->setPalette(palette);
    }
    update();
    // A floating LeftPan is not a child of this widget, so the update() above does not reach it.
    LeftPan->update();
    NavPanel->widget()->update();
}

void TNavigationPanel::NavGroupMouseDown(TNavButton *button, Qt::MouseButton mouseButton)
{
    if (mouseButton != Qt::RightButton)
        emit moduleChosen(button->module());
}

void TNavigationPanel::NavPanResizeBtnClick(TNavSender sender)
{
    if (isHidden())
        return;
    // The options dialog may have changed the settings since.
    TNavPanelState state = m_state;
    state.Pin = Settings::MainForm.PinLeftPan;
    state.PinnedWidth = Settings::MainForm.PinnedLeftPanWidth;
    QWidget *window = this->window();
    // A change of mode can give LeftPan another parent and alter the width left for the modules.
    // With painting off for the whole window the steps in between do not show.
    window->setUpdatesEnabled(false);
    applyState(NavPanResize(state, sender));
    window->setUpdatesEnabled(true);
    window->update();
}

void TNavigationPanel::LayoutNavPanel(bool resizing)
{
    // m_laying stops a second layout from starting inside this one, for example from a resize
    // event caused by moving the parts.
    if (isHidden() || m_laying)
        return;
    updateOptionsAvailable();
    if (!resizing) {
        // The width first (the options may have changed the settings); that lays the buttons out.
        TNavPanelState state = m_state;
        state.Pin = Settings::MainForm.PinLeftPan;
        state.PinnedWidth = Settings::MainForm.PinnedLeftPanWidth;
        // applyState calls this method again with resizing set to true, so the rows are laid out
        // there, against the new width.
        applyState(NavLayoutWidth(state));
        return;
    }
    m_laying = true;
    LeftPan->setUpdatesEnabled(false);
    TNavLayoutInput input;
    input.Order = ModuleOrder;
    input.Enabled = ModuleEnabled;
    input.PanelWidth = LeftPan->width();
    input.PanelHeight = NavPanel->height();
    input.ButtonHeight = ScaleToDPI(Nav::ButtonHeight);
    input.TopPanHeight = ScaleToDPI(TopPanHeight);
    // isHidden() asks for the button's own state, so the cloud row is counted even while the
    // window around it is not shown yet. Before scaling, the bottom takes 80 px with the cloud
    // button and 40 without.
    input.BottomHeight = ScaleToDPI(BottomButtonHeight) * (CloudBtn->isHidden() ? 1 : 2);
    m_layout = LayoutNavButtons(input);
    // Set before the rows are placed, because a scroll bar narrows the viewport from which they
    // take their width.
    NavPanel->setVerticalScrollBarPolicy(m_layout.Scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Uses m_layout.Overflow, so it has to follow the new layout.
    fillMoreMenu();
    placeRows();
    LeftPan->setUpdatesEnabled(true);
    LeftPan->update();
    m_laying = false;
}

void TNavigationPanel::applyState(const TNavPanelState &state)
{
    // Kept from before the assignment, for the comparison at the end.
    const TNavPanelMode before = m_state.Mode;
    m_state = state;
    Settings::MainForm.PinLeftPan = state.Pin;
    Settings::MainForm.PinnedLeftPanWidth = state.PinnedWidth;
    LeftPanSpl->setVisible(state.Mode == TNavPanelMode::Pinned);
    // While it floats, a press anywhere else in the window closes the panel.
    if (state.Mode == TNavPanelMode::Floating)
        qApp->installEventFilter(this);
    else
        qApp->removeEventFilter(this);
    updateResizeButton();
    // Must come before the layout, which reads the width of LeftPan. Resizing LeftPan already
    // starts a layout through eventFilter; the explicit call below covers a state that leaves its
    // size unchanged.
    placeLeftPan();
    LayoutNavPanel(true);
    // Sent last, so that a receiver finds the panel with its new geometry and settings.
    if (state.Mode != before)
        emit modeChanged(state.Mode);
}

void TNavigationPanel::placeLeftPan()
{
    const bool pinned = m_state.Mode == TNavPanelMode::Pinned;
    const int margin = pinned ? 0 : PanelMargin;
    QWidget *over = window();
    // Without a parent the panel is its own window and has nothing to float over; it is then
    // placed like a collapsed or pinned one.
    if (m_state.Mode == TNavPanelMode::Floating && over != this) {
        // Over the module area, which keeps the collapsed width as its left margin (this widget).
        // A child of the window itself, so that no panel in between clips it.
        setFixedWidth(CollapsedNavWidth());
        if (LeftPan->parentWidget() != over)
            LeftPan->setParent(over);
        LeftPan->setGeometry(QRect(mapTo(over, QPoint(0, 0)), QSize(m_state.Width, height())));
        // setParent hides a widget, so it must be shown again here. isVisibleTo leaves LeftPan
        // hidden when this panel, or a part of the window that holds it, is hidden.
        LeftPan->setVisible(isVisibleTo(over));
        LeftPan->raise();
    } else {
        // Only a real return from the window changes the parent; doing it each time would hide and
        // show LeftPan on every resize.
        if (LeftPan->parentWidget() != this) {
            LeftPan->setParent(this);
            LeftPan->show();
        }
        const int splitter = pinned ? Nav::SplitterWidth : 0;
        // A pinned panel is wider than LeftPan by the splitter: a state width of 200 gives 200 +
        // SplitterWidth. In the other modes LeftPan fills the widget.
        setFixedWidth(m_state.Width + splitter);
        LeftPan->setGeometry(0, 0, m_state.Width, height());
        LeftPanSpl->setGeometry(m_state.Width, 0, splitter, height());
    }
    // Leaves a strip at the right of LeftPan uncovered while not pinned; eventFilter paints the
    // border line there.
    NavPanel->setGeometry(0, 0, std::max(0, LeftPan->width() - margin), LeftPan->height());
}

void TNavigationPanel::placeRows()
{
    // Resizing the content may show or hide the scroll bar, which resizes the viewport and asks
    // for the rows again from inside this call: that request runs as a further pass here.
    if (m_placing) {
        m_placeAgain = true;
        return;
    }
    m_placing = true;
    int passes = 0;
    do {
        // Cleared before each pass, so that it reports only requests made during that pass. If the
        // first pass makes the scroll bar appear, the second uses the narrower viewport; there are
        // at most three passes, which rules out an endless switch between two states.
        m_placeAgain = false;
        placeRowsOnce();
    } while (m_placeAgain && ++passes < 3); // the bar's state settles after one change
    m_placing = false;
}

void TNavigationPanel::placeRowsOnce()
{
    QWidget *content = NavPanel->widget();
    const int padding = m_state.Mode == TNavPanelMode::Pinned ? 0 : ContentPadding;
    const int buttonHeight = ScaleToDPI(Nav::ButtonHeight);
    const int width = std::max(0, NavPanel->viewport()->width() - padding);
    // The content is never lower than the viewport, so the buttons placed from its bottom edge
    // stand at the bottom of the panel. When the rows need more height, it grows and scrolls.
    const int height = std::max(NavPanel->viewport()->height(), m_layout.ContentHeight);
    content->resize(width, height);
    const TNavRowTops tops = NavRowTops(m_layout, buttonHeight);
    // Everything is hidden first, so a module that moved to the overflow or was disabled does not
    // keep its old place.
    for (int module = 0; module < ModuleCount; ++module)
        NavGroup[module]->hide();
    for (size_t i = 0; i < m_layout.Buttons.size(); ++i) {
        TNavButton *button = NavGroup[m_layout.Buttons[i]];
        button->setGeometry(0, tops.Buttons[i], width, buttonHeight);
        button->show();
    }
    NavMoreBtn->setGeometry(0, tops.More, width, tops.MoreHeight);
    NavMoreBtn->setVisible(m_layout.MoreShown);
    NavMoreBtnX->setGeometry(0, 0, ScaleToDPI(MoreButtonXWidth), buttonHeight);
    NavTopPan->setGeometry(0, tops.TopPan, width, ScaleToDPI(TopPanHeight));
    const int size = ScaleToDPI(ResizeButtonSize);
    // With captions the button stands at the right: before scaling, a width of 200 gives 200 - 28
    // - 6 = 166. Without them it is centred on the module icons.
    const int left = NavPanelShowsCaptions(LeftPan->width())
                         ? width - size - ScaleToDPI(6)
                         : iconRect(NavGroup[0]).center().x() - size / 2 + 1;
    NavPanResizeBtn->setGeometry(left, (NavTopPan->height() - size) / 2, size, size);
    const int bottom = ScaleToDPI(BottomButtonHeight);
    OptionsBtn->setGeometry(0, height - bottom, width, bottom);
    CloudBtn->setGeometry(0, height - 2 * bottom, width, bottom);

    // The accessibility bus lists a widget's children in their stacking order: top to bottom as
    // they stand, the hidden module buttons last.
    for (int module : m_layout.Buttons)
        NavGroup[module]->raise();
    for (QWidget *row : std::initializer_list<QWidget *>{NavMoreBtn, NavTopPan, CloudBtn, OptionsBtn})
        row->raise();
    for (TNavButton *button : NavGroup)
        if (button->isHidden())
            button->raise();
}

void TNavigationPanel::updateResizeButton()
{
    SetTag(NavPanResizeBtn, m_state.Tag);
    // The tag is a negated text number, and the hint stands 10000 above the caption: a tag of -500
    // would read texts 500 and 10500.
    NavPanResizeBtn->setText(LangText(-m_state.Tag)); // drawn as a glyph; the text names it
    NavPanResizeBtn->setToolTip(LangText(10000 - m_state.Tag));
    NavPanResizeBtn->update();
}

void TNavigationPanel::fillMoreMenu()
{
    NavMorePM->clear();
    const QColor color = palette().color(QPalette::WindowText);
    for (int module : m_layout.Overflow) {
        const int glyph = module == TrashModule && m_trashFull ? ngTrashFull : module;
        QAction *item =
            NavMorePM->addAction(NavGlyphIcon(glyph, color), LangText(ModuleCaptionText[module]).toUpper());
        // The module number travels with the item; NavMorePMPopup compares it with the view mode.
        item->setData(module);
        item->setCheckable(true);
        connect(item, &QAction::triggered, this, [this, module] { emit moduleChosen(module); });
    }
}

void TNavigationPanel::NavMorePMPopup()
{
    // The marks are set at each opening, because the view mode may have changed since the menu was
    // filled and a chosen checkable item switches its own mark.
    for (QAction *item : NavMorePM->actions())
        item->setChecked(item->data().toInt() == m_viewMode);
}

void TNavigationPanel::NavPanelPMPopup()
{
    updateOptionsAvailable();
    // Takes a copy of the list, since the loop removes actions from the menu while it runs.
    const QList<QAction *> items = NavPanelPM->actions();
    QAction *separator = nullptr;
    for (QAction *item : items) {
        if (item->isSeparator()) {
            separator = item;
            break;
        }
        NavPanelPM->removeAction(item);
        // Deletion waits for the event loop, so an action is not destroyed in the middle of a
        // signal it may still be sending.
        item->deleteLater();
    }
    for (int module : NavPanelMenuModules(ModuleOrder, PasswordsInUse)) {
        auto *item = new QAction(LangText(ModuleCaptionText[module]), NavPanelPM);
        item->setCheckable(true);
        item->setChecked(ModuleEnabled[module]);
        item->setData(module);
        connect(item, &QAction::triggered, this, [this, module] { NavPanelMIClick(module); });
        // Inserting each item before the separator keeps the order in which NavPanelMenuModules
        // gives the modules.
        NavPanelPM->insertAction(separator, item);
    }
}

void TNavigationPanel::NavPanelMIClick(int module)
{
    if (module < 0 || module >= ModuleCount)
        return;
    // The switch is made before the hook runs, so that the reopening sees the new set of modules;
    // the layout afterwards shows it in the panel.
    ModuleEnabled[module] = !ModuleEnabled[module];
    if (ReopenDatabase)
        ReopenDatabase();
    LayoutNavPanel(true);
    // The notice comes only when the trash has just been switched off and InvMessage is set. The
    // value of show after the dialog is stored there, and false keeps the notice away next time.
    if (module == TrashModule && !ModuleEnabled[module] && Settings::Trash.InvMessage) {
        bool show = true;
        ShowMessageDialogCheck(LangText(1561), show, false, 0);
        Settings::Trash.InvMessage = show;
    }
}

void TNavigationPanel::CloudBtnClick()
{
    emit cloudMenuRequested(CloudBtn->mapToGlobal(QPoint(CloudBtn->width(), 1)));
}

void TNavigationPanel::splitterDragged(int globalX, bool finished)
{
    TNavPanelState state = m_state;
    // Measured from the start of the drag, not from the last move, so that snapping does not add
    // up. A drag from 200 px that moves the mouse from x 300 to 340 asks for 240 before snapping.
    state.Width = SnapSplitterWidth(m_dragStartWidth + globalX - m_dragStartX, Nav::SplitterWidth);
    // The release starts again from the unsnapped width and lets NavSplitterMoved set the final
    // state. Until then PinnedWidth stays as it was, so moves alone do not change the stored
    // width.
    if (finished)
        state = NavSplitterMoved(m_state, m_dragStartWidth + globalX - m_dragStartX);
    if (state == m_state)
        return;
    m_state = state;
    Settings::MainForm.PinnedLeftPanWidth = state.PinnedWidth;
    // The new size of LeftPan reaches eventFilter as a resize, and that lays out the buttons.
    placeLeftPan();
}

void TNavigationPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeLeftPan();
}

void TNavigationPanel::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A floating LeftPan is placed in window coordinates and does not follow this widget by
    // itself.
    if (LeftPan->parentWidget() != this)
        placeLeftPan();
}

void TNavigationPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The window may have changed size while the panel was hidden.
    placeLeftPan();
    // Chooses the buttons again for the height just set, as LayoutNavPanel does nothing while the
    // panel is hidden.
    LayoutNavPanel(true);
}

void TNavigationPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden by itself or with the part of the window that holds it.
    if (LeftPan->parentWidget() != this)
        LeftPan->hide();
}

bool TNavigationPanel::closesOnPress(QObject *watched, QEvent *event) const
{
    // While the panel floats, the filter sees the events of the whole application, so the cheap
    // tests come first. A floating panel no wider than WideWidth stays open.
    if (event->type() != QEvent::MouseButtonPress || !floatingOpen() ||
        LeftPan->width() <= ScaleToDPI(WideWidth))
        return false;
    const auto button = static_cast<QMouseEvent *>(event)->button();
    if (button != Qt::LeftButton && button != Qt::RightButton)
        return false;
    // The filter also receives events for objects that are not widgets; the cast gives null for
    // them and the press is passed over.
    auto *target = qobject_cast<QWidget *>(watched);
    // Menus and dialogs are windows of their own: a press there leaves the panel open.
    return target && target->window() == window() && target != LeftPan && !LeftPan->isAncestorOf(target);
}

bool TNavigationPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Tested before the cases below, which deal only with the panel's own parts. TNavSender::None
    // tells NavPanResize that no control of the panel asked.
    if (closesOnPress(watched, event)) {
        NavPanResizeBtnClick(TNavSender::None);
        return false; // the press still goes where it was aimed
    }
    // A floating LeftPan is watched both directly and through the application, so one resize may
    // arrive twice. Laying out again with the same size gives the same rows.
    if (watched == LeftPan && event->type() == QEvent::Resize) {
        const int margin = m_state.Mode == TNavPanelMode::Pinned ? 0 : PanelMargin;
        NavPanel->setGeometry(0, 0, std::max(0, LeftPan->width() - margin), LeftPan->height());
        LayoutNavPanel(true); // LeftPanResize
    } else if (watched == NavPanel->viewport() && event->type() == QEvent::Resize) {
        // Only the positions are renewed here. The choice of buttons depends on the sizes of
        // LeftPan and NavPanel, which a scroll bar does not change.
        placeRows();
    } else if (watched == LeftPan && event->type() == QEvent::Paint) {
        // Only the margin at the right shows: the border line of a panel without splitter.
        QPainter painter(LeftPan);
        painter.fillRect(LeftPan->rect(), palette().color(QPalette::Mid));
        return true;
    } else if (watched == LeftPanSpl) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(LeftPanSpl);
            painter.fillRect(LeftPanSpl->rect(), panelColor());
            // The last pixel column of the splitter is the border line towards the modules.
            painter.fillRect(QRect(LeftPanSpl->width() - 1, 0, 1, LeftPanSpl->height()),
                             palette().color(QPalette::Mid));
            return true;
        }
        case QEvent::MouseButtonPress: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton) {
                m_dragStartX = mouse->globalPosition().toPoint().x();
                // Both start values are needed by splitterDragged, which works out every later
                // width from them.
                m_dragStartWidth = m_state.Width;
            }
            return true;
        }
        case QEvent::MouseMove: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // A move event has no button of its own, so the held buttons are asked; moves without
            // the left one are swallowed without effect.
            if (mouse->buttons() & Qt::LeftButton)
                splitterDragged(mouse->globalPosition().toPoint().x(), false);
            return true;
        }
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            if (mouse->button() == Qt::LeftButton)
                splitterDragged(mouse->globalPosition().toPoint().x(), true);
            return true;
        }
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}
