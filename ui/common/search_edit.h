#pragma once

// The one-line search box of the module windows: a text box with a search button that drops down
// the owner's menu, a cancel cross while it holds text, a grey prompt while it is empty, a list of
// earlier searches that begin with the typed text, and an optional owner-drawn area at the left.

#include "app/core/colors.h"

#include <QLineEdit>
#include "ui/common/drop_down_closer.h"

#include <QListWidget>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QMenu;
class QActionGroup;
class QToolButton;
class TMySearchEdit;

namespace searchedit {

// The drop-down of earlier searches: a frameless top-most tool window that never takes the focus.
// It selects the row under the mouse; releasing the left button applies it.
class TDropDownListBox : public TDropDownListBase
{
public:
    explicit TDropDownListBox(TMySearchEdit *owner);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TMySearchEdit *m_owner;
};

} // namespace searchedit

class TMySearchEdit : public QLineEdit
{
    Q_OBJECT
public:
    using TMSEOnAdditionalDraw =
        std::function<void(TMySearchEdit *sender, QPainter &painter, const QRect &rect)>;

    explicit TMySearchEdit(QWidget *parent = nullptr);
    ~TMySearchEdit() override;

    QMenu *Popup() const;
    void SetPopup(QMenu *menu);
    QString GrayText() const { return FGrayText; }
    void SetGrayText(const QString &text);
    void SetButtonHintText(const QString &text);
    QStringList ListItems() const { return FListItems; }
    void SetListItems(const QStringList &items) { FListItems = items; }
    int AdditionalWidth() const { return FAdditionalWidth; }
    void SetAdditionalWidth(int width);
    bool ButtonToTheRight() const { return FButtonToTheRight; }
    void SetButtonToTheRight(bool right);
    TColor HasTextBorderColor() const { return FHasTextBorderColor; }
    void SetHasTextBorderColor(TColor color);
    int CancelWidth() const { return FCancelWidth; }
    void SetCancelWidth(int width);
    bool PixelCorrect = false;
    QRect AdditionalRect() const { return FAdditionalRect; }
    TMSEOnAdditionalDraw OnAdditionalDraw;
    TMSEOnAdditionalDraw OnCancelDraw;

    // The height the box asks for: the text height plus 9, at least 26.
    QSize sizeHint() const override;
    void ShowList();
    void HideList(bool ApplySelection);
    // Refills the drop-down with the entries that match the text.
    virtual void FilterList(const QString &text);

    // For tests and owners: the drop-down while shown, else null; the parts' current rectangles.
    QListWidget *DropDown() const { return FDropDown; }
    QToolButton *SearchButton() const { return FSearchBtn; }
    QRect CancelRect() const { return FCBtnRect; }
    QRect TextRect() const { return m_textRect; }

signals:
    // The text changed (after line breaks were flattened); the owners search on it.
    void Change();
    // A key the box did not use itself.
    void KeyDown(QKeyEvent *event);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void AdjustRects();
    void textChangedStep();
    void SearchBtnClick();
    int effectiveCancelWidth() const;
    void hookParentForm(bool on);

    bool FSelected = false;
    QStringList FListItems;
    QPixmap FSearch1, FCancel1, FCancel2;
    bool FCancelActive = false;
    bool FAdditionalActive = false;
    QPointer<QMenu> FPopup;
    QRect FCBtnRect;
    QToolButton *FSearchBtn;
    QString FGrayText;
    bool FJustEntered = false;
    int FAdditionalWidth = 0;
    QRect FAdditionalRect;
    bool FButtonToTheRight = false;
    TColor FHasTextBorderColor = clNone;
    int FCancelWidth = 0;
    bool m_hooked = false;
    QRect m_textRect;
    QPointer<searchedit::TDropDownListBox> FDropDown;
};

// Fills a search box's "recent searches" submenu: one entry per text in Recent (Chosen gets its
// position and text when picked), or one disabled entry NoneText when there is none. The entries'
// handlers live as long as Context.
void FillRecentSearchesMenu(QMenu *Menu, const QStringList &Recent, const QString &NoneText, QObject *Context,
                            const std::function<void(int Index, const QString &Text)> &Chosen);
// The find box's menu (FindFieldsPM), owned by Owner, starting with the recent searches' submenu
// (Recent, RecentSMI), which RecentPopup fills each time it opens, and a separator.
QMenu *MakeFindFieldsMenu(QWidget *Owner, QMenu *&Recent, const std::function<void()> &RecentPopup);
// What the find menus need of the program: the advanced search, which program/ fills with the
// global search window.
struct TSearchEditServices
{
    std::function<void()> AdvancedSearch;
};
TSearchEditServices &SearchEditServices();
// The menu's last entry, the main window's advanced search (AdvSearchMI); disabled while no advanced
// search is installed.
QAction *AddAdvancedSearchEntry(QMenu *Menu);
// The find menu's all-fields entry (MenuItem1, checkable, the first of the menu's exclusive
// group, which the field entries join), a separator and the advanced search (AdvSearch); the menu
// becomes Box's pop-up. Clicked runs when the all-fields entry is picked.
QAction *AddAllFieldsEntries(QMenu *Menu, TMySearchEdit &Box, QAction *&AdvSearch, QObject *Context,
                             const std::function<void()> &Clicked);
// Takes the entries that carry Property out of the menu and of its exclusive group; they go later,
// as one of them may be the entry whose click runs.
void RemoveFindFieldEntries(QMenu *Menu, QActionGroup *Group, const char *Property);
// A recent search chosen again: it moves to the top of History, which the box then offers, and the
// box shows it; the box's change searches, or Search runs when the box holds the text already.
void ChooseRecentSearch(TMySearchEdit &Box, QStringList &History, const QString &Text,
                        const std::function<void()> &Search);
