#pragma once

// The navigation panel: the column of large module buttons on the left edge of the main window.
// It switches modules, shows today's day on the calendar button and the unread count on the mail
// button, takes drags onto the trash button, and has three widths: collapsed (icons only), pinned
// open (beside the module area, with a splitter) and floating open (over the module area). Buttons
// that do not fit a collapsed panel move into an overflow menu; the panel's context menu switches
// modules on and off. The arithmetic lives in navigation_panel_layout.h.
//
// The main window puts the panel at the left of the module area, in the same row and with the
// same height. This widget keeps the room the panel takes there (the collapsed width while it
// floats); the floating panel itself (LeftPan) is laid over the module area as a child of the
// window, at this widget's place. The settings it reads and writes: ModuleOrder, ModuleEnabled, "PinLeftPan",
// "PinnedLeftPanWidth" and "InvMessage" of the trash. On the accessibility bus the buttons carry
// their captions (the glyph-only ones a text of their own), come top to bottom as they stand, and
// the mail button's description tells the unread count. User-interface thread only.

#include "ui/main/navigation_panel_layout.h"

#include <QAbstractButton>
#include <QDate>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;
class QScrollArea;
class TNavigationPanel;

// A button of the panel, painted by the panel: a module button (module = its view mode), the
// drop-down part of the overflow button, the cloud and options buttons, and the resize button.
class TNavButton : public QAbstractButton
{
    Q_OBJECT
public:
    enum TKind { Module, More, Cloud, Options, Resize };
    TNavButton(TKind kind, int module, TNavigationPanel *panel, QWidget *parent);

    TKind kind() const { return m_kind; }
    int module() const { return m_module; }
    // Under the mouse or held down.
    bool highlighted() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TKind m_kind;
    int m_module;
    TNavigationPanel *m_panel;
    bool m_hot = false;
};

class TNavigationPanel : public QWidget
{
    Q_OBJECT
public:
    explicit TNavigationPanel(QWidget *parent = nullptr);
    ~TNavigationPanel() override;

    // What the panel asks of the main window; an empty hook does nothing.
    // Reopens the database after a module was switched on or off, so that windows and buttons are
    // built again (the panel lays itself out again at the end).
    std::function<void()> ReopenDatabase;
    // The shown module deletes its selected items to the trash (a drop on the trash button).
    std::function<void()> DropToTrash;

    // Whether the passwords module is in use: its entry of the context menu shows only then.
    bool PasswordsInUse = true;
    // Overrides of the program's dark look and of the date on the calendar button.
    std::optional<bool> DarkTheme;
    std::optional<QDate> Today;
    bool darkTheme() const;
    QDate today() const;

    // The module shown now (-1: none); its button is drawn as pressed.
    void setViewMode(int viewMode);
    int viewMode() const { return m_viewMode; }
    // The unread count: the badge on the mail button, and its accessible description.
    void setMailUnreadCount(int count);
    int mailUnreadCount() const { return m_mailUnreadCount; }
    // Whether the options dialog can be opened: without it the options button and the menu's
    // "Modules..." are disabled, with a hint saying so. Asked again each time the panel is laid out
    // and its menu shows; empty: available.
    std::function<bool()> OptionsAvailable;
    void setOptionsEnabled(bool enabled);
    // The trash button shows a full bin while the trash holds items.
    void setTrashFull(bool full);
    bool trashFull() const { return m_trashFull; }

    // Lays the buttons out; Resizing false also sets the width of the panel's state first. Runs when
    // LeftPan resizes; the main window calls it after a database opens, after the options and when
    // the modules change.
    void LayoutNavPanel(bool resizing);
    // The resize button's handler; the main window runs it with no sender on its own resize, on
    // activation (TNavSender::Application) and before work that a floating panel would cover.
    void NavPanResizeBtnClick(TNavSender sender);
    // Texts again after a language change; colours again after a theme switch.
    void UpdateLanguage();
    void UpdateColors();

    const TNavPanelState &state() const { return m_state; }
    TNavPanelMode mode() const { return m_state.Mode; }
    const TNavLayout &layout() const { return m_layout; }
    // True while the panel floats open over the module area. Meanwhile a left or right button press
    // elsewhere in the window closes it again.
    bool floatingOpen() const;

    // The background of the panel and of a highlighted or current button.
    QColor panelColor() const;
    QColor highlightColor() const;

    // The controls, named as the main window knows them.
    QWidget *LeftPan;
    QWidget *LeftPanSpl;
    QScrollArea *NavPanel;
    std::array<TNavButton *, ModuleCount> NavGroup{};
    QWidget *NavMoreBtn;
    TNavButton *NavMoreBtnX;
    QWidget *NavTopPan;
    TNavButton *NavPanResizeBtn;
    TNavButton *CloudBtn;
    TNavButton *OptionsBtn;
    QMenu *NavMorePM;
    QMenu *NavPanelPM;
    QAction *NavPanOptMI;

    // Painting shared by the buttons: background, icon and caption; then the calendar's day and
    // the mail button's unread badge over the icon.
    void NavGroupPaintBackground(TNavButton *button, QPainter &painter);
    void NavHeaderDrawText(TNavButton *button, QPainter &painter, const QRect &iconRect);
    // Where a button draws its icon.
    QRect iconRect(const TNavButton *button) const;

signals:
    // The user picked a module (a button, the overflow menu).
    void moduleChosen(int viewMode);
    // The options dialog is asked for; Page is "ModulesTS" from the panel's own menu, else empty.
    void optionsRequested(const QString &page);
    // The cloud button wants the cloud menu at this point of the screen.
    void cloudMenuRequested(const QPoint &globalPos);
    void modeChanged(TNavPanelMode mode);

public slots:
    void NavMorePMPopup();
    void NavPanelPMPopup();
    void NavPanelMIClick(int module);
    void CloudBtnClick();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TNavButton;
    void buildMenus();
    void applyState(const TNavPanelState &state);
    void placeLeftPan();
    void placeRows();
    void placeRowsOnce();
    void fillMoreMenu();
    void updateResizeButton();
    void updateMailDescription();
    void updateOptionsAvailable();
    void splitterDragged(int globalX, bool finished);
    bool closesOnPress(QObject *watched, QEvent *event) const;
    void NavGroupMouseDown(TNavButton *button, Qt::MouseButton mouseButton);

    TNavPanelState m_state;
    TNavLayout m_layout;
    int m_viewMode = -1;
    int m_mailUnreadCount = 0;
    bool m_trashFull = false;
    bool m_laying = false;
    bool m_placing = false;
    bool m_placeAgain = false;
    int m_dragStartX = 0;
    int m_dragStartWidth = 0;
};
