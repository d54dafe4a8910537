#pragma once

// The one-line layout of the note editor's toolbar: when the toolbar is too narrow, buttons move
// group by group, in a fixed order, into four overflow submenus, and come back when there is room
// (each layout starts afresh). A submenu left with one button is hidden and the button stays on
// the toolbar; a button the user hid never comes back through the overflow. What does not fit
// even then stands behind the "››" button at the line's end, never past the edge. In multi-line
// mode nothing overflows and the toolbar wraps: what does not fit on its line goes on to further
// rows below it. The decisions are plain data (TToolbarModel) so they can be checked without a
// display; TToolbarLayouter applies them to the frame's toolbar. User-interface thread.

#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QMenu;
class QObject;
class QPoint;
class QToolBar;
class QToolButton;
class TRichEditFrame;

// Layout classes: a button shown only in the last overflow submenu in one-line mode, an overflow
// submenu shown by need, the last overflow submenu (and its copies of the first class).
enum TToolbarLayoutClass { tlcNormal = 0, tlcLastMoreOnly = 98, tlcOverflow = 99, tlcLastMore = 100 };

struct TToolbarModelItem
{
    QString Name;
    int Id = 0; // the caption's text number; what the user's hidden list holds
    int Class = tlcNormal;
    int Width = 0;
    bool Visible = true;
};

struct TToolbarModelMenu
{
    QString Name;
    // Copies of toolbar items by name, with their ids and classes.
    QList<TToolbarModelItem> Children;
};

struct TToolbarModel
{
    QList<TToolbarModelItem> Items; // the toolbar's top-level items in order, submenus included
    QList<TToolbarModelMenu> Menus; // AlignSMI, FontMoreSMI, ParaMoreSMI, LastMoreSMI
    int NeededWidth() const;
    TToolbarModelItem *Item(const QString &Name);
    TToolbarModelMenu *Menu(const QString &Name);
    bool ChildVisible(const QString &Menu, const QString &Name) const;
};

// One folding step of a one-line layout: the items that move (by name) and the submenu they go to.
struct TToolbarFoldStep
{
    QStringList Names;
    QString Menu;
};

// The model of the editor's toolbar: its items (Widths by name, 0 for unknown) and the four
// submenus with their copies.
TToolbarModel EditorToolbarModel(const QHash<QString, int> &Widths);
// The editor toolbar's folding steps in their order.
const QList<TToolbarFoldStep> &EditorToolbarSteps();
// Lays the model out for Available pixels; Hidden: the ids the user hid. While the visible items
// need more than Available, the steps fold them away one after the other.
void LayoutToolbarModel(TToolbarModel &Model, const QSet<int> &Hidden, bool MultiLine, int Available,
                        const QList<TToolbarFoldStep> &Steps);
// The same with the editor toolbar's steps.
void LayoutToolbarModel(TToolbarModel &Model, const QSet<int> &Hidden, bool MultiLine, int Available);
// The row each item stands on when the shown items wrap at Available pixels (-1: not shown). A row
// takes items in order while they fit; an item wider than a whole row stands alone on its row.
QList<int> WrapToolbarRows(const TToolbarModel &Model, int Available);

// The shown items that do not fit on one line of Available pixels, in order: from the first one
// that does not fit on, they all stand behind the button at the line's end, which takes MoreWidth
// of the line. Empty when all fit.
QStringList ToolbarOverflowItems(const TToolbarModel &Model, int Available, int MoreWidth);

// Keeps the frame's toolbar laid out by the model: the four submenus are added to it, and
// every layout puts on the toolbar exactly the items the model shows.
class TToolbarLayouter
{
public:
    explicit TToolbarLayouter(TRichEditFrame &Frame);
    void LayoutToolbar();
    const TToolbarModel &Model() const { return m_model; }
    QToolButton *Submenu(const QString &Name) const { return m_menus.value(Name); }
    // The "››" button at the line's end and the items it holds because they do not fit (one-line
    // mode only); its menu offers their commands.
    QToolButton *MoreButton() const { return m_more; }
    QStringList OverflowItems() const;
    // The toolbars that hold the items: the frame's toolbar first, then the wrapped rows in use.
    QList<QToolBar *> Rows() const;
    // The toolbar that holds the item of that name, null when it is on none.
    QToolBar *HolderOf(const QString &Name) const;
    // The wrapped rows take the toolbar's enabled state.
    void FollowEnabled();
    // Watches the wrapped rows as it watches the toolbar (a right click opens the chooser).
    void SetRowFilter(QObject *Filter) { m_rowFilter = Filter; }

private:
    QToolBar *holder(QAction *A) const;
    QToolBar *row(int Index);
    void fillMoreMenu();
    void addMoreEntry(QMenu *Menu, const QString &Name, QAction *Action);
    TRichEditFrame &F;
    QObject *m_rowFilter = nullptr;
    QList<QToolBar *> m_rows; // the wrapped rows below the frame's toolbar, made when first needed
    QList<QPair<QString, QAction *>> m_items; // the toolbar's actions by model name, in order
    QHash<QString, QToolButton *> m_menus;
    QHash<QString, QList<QPair<QString, QAction *>>> m_copies;
    QHash<QString, int> m_widths;
    QToolButton *m_more = nullptr;
    QAction *m_moreAction = nullptr;
    QList<QPair<QString, QAction *>> m_overflow;
    TToolbarModel m_model;
    bool m_busy = false;
};

void AttachToolbarLayout(TRichEditFrame &Frame);
TToolbarLayouter *ToolbarLayouter(TRichEditFrame &Frame);
