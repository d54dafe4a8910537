#pragma once

// The assignees of one to-do as a strip along the bottom of a notes area: an add button, then one
// chip per assigned contact (icon, name and, on a writable to-do, a delete button), wrapping onto
// more rows with the frame growing to fit them. The to-do editor binds its edited to-do and
// stores it with the rest; the to-do window's preview binds the focused to-do and lets the frame
// store each change at once. The frame does not own the to-do: the host loads another one (or
// null) before freeing it, and calls Done when its window goes. In a layout of its host the frame
// fixes its own height; without one it spans its host's width along the bottom edge. Hidden while
// the to-do has no assignee with a chip. User-interface thread only.

#include <QAbstractButton>
#include <QColor>
#include <QFrame>
#include <QPointer>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QToolButton;
class TContactList;
class TDB;
class TToDo;

// One panel of the strip, the add button or a chip: filled with its own colour, which the frame
// lights while the mouse is over it.
class TAssigneePanel : public QAbstractButton
{
    Q_OBJECT
public:
    explicit TAssigneePanel(QWidget *Parent);
    QColor Color() const { return m_color; }
    void SetColor(const QColor &Value);

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QColor m_color;
};

class TAssigneeFrame2 : public QFrame
{
    Q_OBJECT
public:
    explicit TAssigneeFrame2(QWidget *Parent);
    ~TAssigneeFrame2() override;

    // Binds a to-do (null: none, no chips) and shows its assignees. StoreOnChange: every add and
    // delete stores the to-do at once; otherwise the host stores it.
    void Load(TToDo *ToDo, bool StoreOnChange);
    void SetReadOnly(bool Value);
    void LanguageChanged();
    // Frees the contacts; the host calls it when its window is destroyed.
    void Done();
    // The contact picker; on OK the to-do's assignees are what it returned. Also run by the host's
    // assignee button. Ignored while no to-do is bound or the program has no picker.
    void AddBtnClick();
    // The program has a contact picker to add through.
    bool AddAvailable() const;
    // Removes the contact of that chip, and only its id, from the to-do's assignees.
    void DeleteExecute(int Index);
    // Opens the contact the chip menu was opened for in its own editor.
    void OpenMIClick();
    // Called after every change of the assignees.
    std::function<void(TAssigneeFrame2 *Frame)> FOnChange;

    // ---- read access
    bool ReadOnly() const { return FReadOnly; }
    TToDo *ToDo() const { return FToDo; }
    int ChipCount() const { return static_cast<int>(m_chips.size()); }
    TAssigneePanel *Chip(int Index) const;
    QLabel *ChipLabel(int Index) const;
    QToolButton *ChipDeleteButton(int Index) const; // null on a read-only to-do
    qint64 ChipContact(int Index) const;
    bool MenuOpen() const { return FMenuOpen; }

    // ---- handlers of the strip's parts (also for tests: Sender is a panel or a part of one)
    void PanelMouseEnter(QWidget *Sender);
    void PanelMouseLeave(QWidget *Sender);
    // Only the right button opens the chip menu, at GlobalPos.
    void ChipMouseDown(QWidget *Sender, Qt::MouseButton Button, const QPoint &GlobalPos);
    void ChipDblClick(QWidget *Sender);
    void RebuildChips();
    void ArrangeChips();
    void DockToBottom();

    QWidget *Shape1 = nullptr; // the line along the top edge
    QWidget *AssigneePan = nullptr;
    TAssigneePanel *AddBtn = nullptr;
    QWidget *AddIMG = nullptr;
    QLabel *AddLBL = nullptr;
    QMenu *AssigneePM = nullptr;
    QAction *OpenMI = nullptr;
    QAction *AddMI = nullptr;
    QAction *DeleteMI = nullptr;

protected:
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Prepare();
    TDB *database() const;
    TAssigneePanel *panelOf(QWidget *Sender) const;
    int chipIndex(const QWidget *Panel) const;
    void buildChip(int Index);
    void deleteContact(qint64 idContact);
    // Stored assignees of the to-do that it did not read (their contacts are in the trash, are
    // collected addresses or are gone).
    QStringList unreadAssignees();
    void changed();
    bool inParentLayout() const;

    std::unique_ptr<TContactList> FContacts;
    TToDo *FToDo = nullptr;
    bool FReadOnly = false;
    bool FStoreOnChange = false;
    bool FMenuOpen = false;
    int FMenuTag = -1; // the chip the menu was opened for
    QPointer<TAssigneePanel> m_menuChip;
    std::vector<TAssigneePanel *> m_chips; // children of AssigneePan after AddBtn, in contact order
    QPointer<QWidget> m_watchedParent;
};
