#pragma once

// TTagToolBarFrame: the formatting toolbar above the tag-text editors of an item editor. Its
// buttons run the commands of whichever TTagEditFrame of its window is in use: it follows the
// focus on its own (BindEditor binds one directly). Buttons that do not fit move, rightmost
// first, into the overflow submenu at the bar's end, and come back when the bar widens. Owners
// add their own items with AddItem, show SelectTagsBtn and handle its click, and give the
// assignee button a handler. What it decides without widgets is in tag_toolbar_logic.h.
// User-interface thread only; the frame is owned by its parent.

#include <QPointer>
#include <QVector>
#include <QWidget>

#include <functional>

class QAction;
class QMenu;
class QToolBar;
class TTagEditFrame;

class TTagToolBarFrame : public QWidget
{
public:
    explicit TTagToolBarFrame(QWidget *Parent = nullptr);
    ~TTagToolBarFrame() override;

    // Binds the toolbar to Editor (or to none: every item but the tags button is disabled).
    void BindEditor(TTagEditFrame *Editor);
    TTagEditFrame *BoundEditor() const { return FEditor.data(); }
    // Binds the editor its form (nearest form, dialog or window) is using: the focused one, else
    // the first; none while the frame or its form is hidden or disabled.
    void FollowFocus();
    // Moves the items that do not fit at the current width into the overflow submenu.
    void RelayoutToolbar();
    void FrameResize() { RelayoutToolbar(); }

    // An owner's item at the end of the bar (before the overflow button); it overflows like the
    // others but keeps the enabled state its owner gives it. The frame does not take ownership.
    void AddItem(QAction *Item);
    // The name a screen reader gives an item's button, kept when the bar makes the button again
    // (after an overflow); without one the button is named by the item's caption.
    void SetItemAccessibleName(QAction *Item, const QString &Name);
    // The assignee button shows exactly while it has a handler.
    void SetAssigneeHandler(std::function<void()> Handler);
    // Captions and hints again in the current language.
    void LanguageChanged();

    void FontColorBtnPopup();
    void FontBackColorBtnPopup();
    void LastMoreSMIPopup();
    void AttachFileBtnClick();
    // Redraws the colour bars under both colour buttons from the bound editor's caret.
    void UpdateColorBars();

    QToolBar *TBXToolbar1 = nullptr;
    QAction *BoldBtn = nullptr;
    QAction *ItalicBtn = nullptr;
    QAction *UnderlineBtn = nullptr;
    QAction *StrikeBtn = nullptr;
    QAction *FontColorBtn = nullptr;
    QAction *FontBackColorBtn = nullptr;
    QAction *BulletsBtn = nullptr;
    QAction *NumberingBtn = nullptr;
    QAction *SelectTagsBtn = nullptr;
    QAction *HyperlinkBtn = nullptr;
    QAction *InsDateTimeBtn = nullptr;
    QAction *AttachFileBtn = nullptr;
    QAction *AssigneeBtn = nullptr;
    QMenu *LastMoreMenu = nullptr;
    QAction *LastMoreSMI = nullptr;
    QMenu *FontColorMenu = nullptr;
    QMenu *FontBackColorMenu = nullptr;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void changeEvent(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    struct TItem
    {
        QAction *Action;
        const char *EditorAction; // the bound editor's command it runs; null for none
    };
    void createItems();
    QAction *addItem(const char *Name, int TextNo, const char *EditorAction);
    void syncItem(const TItem &Item);
    void applyState();
    void runEditorAction(const char *Name);
    void buildColorMenu(QMenu *Menu, bool Background);
    void captionItem(QAction *Item, bool InSubmenu);
    void nameButton(QAction *Item);
    // Every overflowed item back on the bar, in order; the overflow button hidden.
    void restoreOverflow();
    // The form the frame belongs to: its nearest form or dialog, else its window.
    QWidget *ownerForm() const;

    QVector<TItem> FItems;
    QVector<QMetaObject::Connection> FEditorLinks;
    QPointer<TTagEditFrame> FEditor;
    std::function<void()> FAssigneeHandler;
};

// The editor a window is using: depth first in child order, the first TTagEditFrame whose editor
// has the focus, else the first one; null when the window has none.
TTagEditFrame *FindTagEditFrame(QWidget *Form);
