#pragma once

// The commands a module window's pane of accounts and their containers (to-do lists, notebooks)
// runs alike: the mouse, the Del key and the drags over the pane, the name editor of its rows, the
// add row that never keeps the focus, its menu of rows with the entries' texts and states, folds
// and double clicks. What a module decides itself (which rows take a name, what a drop does, what
// adding, deleting and editing do) it answers through TContainersPaneHost, which each window
// implements beside its own commands. UI thread only.

#include <QList>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class IVTEditLink;
class QAction;
class QColor;
class QHelpEvent;
class QIcon;
class QMenu;
class QModelIndex;
class QRect;
class QWidget;
class TListTreeView;
class TTreeModel;
struct TTreeNode;

// Where a drag over the pane comes from: the pane's own rows, the window's item tree, elsewhere.
enum class TPaneDragSource { PaneRows, Items, Other };
// Where rows dropped on a row land; the same order as the modules' own drop positions.
enum class TPaneDropAt { Above, On, Below };

struct TPaneDropPlan
{
    bool Accept = false;
    bool Copy = false;
    bool ShowPosition = false; // pane rows show where they land; items land on a container
    TPaneDropAt At = TPaneDropAt::On;
};

// What a double click on the pane does, as the module decides; the modules' own answers keep this
// order.
enum class TPaneDblClick { Ignore, Add, Edit, Nothing };

struct TPaneMenuStates
{
    bool Edit = false;
    bool Color = false;
    bool Rename = false;
    bool MoveUp = false;
    bool MoveDown = false;
    bool Delete = false;
};

class TContainersPaneHost
{
public:
    virtual ~TContainersPaneHost() = default;

    // The pane is being refilled: its focus and fold handlers do nothing.
    virtual bool Filling() const = 0;
    virtual bool Renamable(const TTreeNode *Node) const = 0;
    virtual QString RowText(const TTreeNode *Node) const = 0;
    virtual void NewText(TTreeNode *Node, const QString &Text) = 0;
    // The add row's own name editor, for a module whose add row names a new container in place.
    virtual IVTEditLink *AddRowEditor(const QModelIndex &Node) = 0;
    // The add row's menu at Global (a left click on it, or a right click); nothing for a module
    // without one.
    virtual void PopupAddRowMenu(QPoint Global) = 0;
    // The rows' menu's entries made ready before it shows.
    virtual void UpdateRowsMenu() = 0;
    virtual void CountHint(QHelpEvent *Event) = 0;
    // Row: the row under the mouse, invalid over empty space.
    virtual TPaneDropPlan PlanDrop(TPaneDragSource Source, TTreeNode *Target, int Y, const QRect &Row,
                                   bool Ctrl) const = 0;
    virtual void DropRows(TTreeNode *Target, TPaneDropAt At, bool Copy) = 0;
    virtual void DropItems(TTreeNode *Target, bool Copy) = 0;
    // The window's item tree, which drags of items come from.
    virtual const QObject *ItemsTree() const = 0;
    // The widget a drag comes from, given the drag's own source.
    virtual const QObject *DragSource(const QObject *EventSource) const = 0;
    virtual bool DeleteKey(int Key, Qt::KeyboardModifiers Modifiers, bool Editing) const = 0;
    // Shift held deletes for good.
    virtual void Delete(bool Shift) = 0;
    virtual void Add() = 0;
    virtual void Rename() = 0;
    virtual void Move(int Step) = 0;
    virtual void Edit() = 0;
    virtual void FillColorMenu(QMenu *Menu) = 0;
    virtual TPaneDblClick DblClickAction(qint64 NowMs, qint64 LastMs, bool OnRow) const = 0;
    // An account row folded or unfolded by the user: true when it was stored.
    virtual bool StoreFolded(const TTreeNode *Node, bool Folded) = 0;
};

// The pane's fixed shape in one module.
struct TContainersPaneSetup
{
    quint8 AddRowKind = 0; // the tree node kind of the add row
    // The add row names a new container in place (a click edits it); otherwise a click opens its menu.
    bool AddRowEditedInPlace = false;
    int PaneNameText = 0; // the accessible name of the rows' menu
    // The menu's object names: the menu, add, rename, delete, colour, up, down, properties.
    const char *Names[8] = {};
    // The window's clock member for spacing double clicks from folds, read at each use so a test may
    // set it later; it lives as long as the window. Unset: the system clock.
    const std::function<qint64()> *Clock = nullptr;
};

class TContainersPaneCommands : public QObject
{
public:
    // Wires the pane's tree and builds the rows' menu, owned by Window. The host lives as long as
    // this object, a child of Tree.
    TContainersPaneCommands(TListTreeView *Tree, TTreeModel *Model, QWidget *Window,
                            std::unique_ptr<TContainersPaneHost> Host, const TContainersPaneSetup &Setup);
    ~TContainersPaneCommands() override;

    QMenu *Menu = nullptr;
    QAction *AddMI = nullptr;
    QAction *RenameMI = nullptr;
    QAction *DeleteMI = nullptr;
    QMenu *ColorMI = nullptr;
    QAction *MoveUpMI = nullptr;
    QAction *MoveDownMI = nullptr;
    QAction *EditMI = nullptr;

    // The menu entries' texts in the current language.
    void MenuTexts();
    void ApplyMenuStates(const TPaneMenuStates &States);
    // Starts the add row's name editor; an edit that adds nothing gives the focus back.
    void EditAddRow();
    bool IsAddRow(const TTreeNode *Node) const;
    TTreeNode *NodeAt(QPoint Pos) const;

    // The ids of a comma list, and ids as the texts a refill of the pane chooses by.
    static QList<qint64> IDsOf(const QString &Text);
    static QStringList IDTexts(const QList<qint64> &IDs);
    // The colour of a colour menu's entry that asks for any colour: from Hook where a test answers,
    // else from the colour dialog over Window. False when the user cancelled.
    static bool PickColor(QWidget *Window, const std::function<bool(qint32 &Color)> &Hook, qint32 &Color);
    // The swatch of a colour menu's entry; Fill null: the menu's window colour.
    static QIcon ColorSwatch(const QWidget *Menu, const QColor *Fill);

    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void buildMenu(QWidget *Window);
    void focusRule(const QModelIndex &Current, const QModelIndex &Previous);
    void dblClick(QPoint Pos);
    void folded(const QModelIndex &Row, bool Expanded);
    qint64 now() const;
    TPaneDragSource sourceOf(const class QDropEvent *Event) const;
    TPaneDropPlan planAt(const class QDropEvent *Event, QPoint Pos) const;
    bool viewportEvent(QEvent *Event);
    bool treeEvent(QEvent *Event);

    TListTreeView *m_tree;
    TTreeModel *m_model;
    std::unique_ptr<TContainersPaneHost> m_host;
    TContainersPaneSetup m_setup;
    qint64 m_toggleMs = -1;
    // Set while the add row's editor is being opened: the row may take the focus then.
    bool m_addRowEditing = false;
};
