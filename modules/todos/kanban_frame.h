#pragma once

// The board of the to-do window (view mode 3): the loaded to-dos as cards in three columns, To do,
// In progress and Completed, each a flat list tree whose rows are the cards. The frame lays out
// and paints the cards and keeps one selection across the columns; the window fills it, binds its
// clicks, checks and drags, and runs its commands on the board's selection. UI thread only.

#include "modules/todos/core/kanban_rules.h"

#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QItemSelection;

class QLabel;
class QToolButton;
class TListTreeView;
class TToDo;
class TToDoList;
class TTreeItem;
class TTreeModel;
struct TTreeNode;

class TKanbanFrame : public QWidget
{
    Q_OBJECT
public:
    explicit TKanbanFrame(QWidget *Owner = nullptr);
    ~TKanbanFrame() override;

    // The panel the three columns share out.
    QWidget *KanbanPnl = nullptr;
    // The column panels, their captions, "+" buttons and card trees, To do first.
    QWidget *ToDoPnl = nullptr;
    QWidget *InProgressPnl = nullptr;
    QWidget *CompletedPnl = nullptr;
    QLabel *ToDoLbl = nullptr;
    QLabel *InProgressLbl = nullptr;
    QLabel *CompletedLbl = nullptr;
    QToolButton *ToDoBtn = nullptr;
    QToolButton *InProgressBtn = nullptr;
    QToolButton *CompletedBtn = nullptr;
    TListTreeView *ToDoVT = nullptr;
    TListTreeView *InProgressVT = nullptr;
    TListTreeView *CompletedVT = nullptr;

    // The card tree that last had the focus (null before any), the focused card's to-do id (0 for
    // none) and the words highlighted in the cards' titles and tags.
    TListTreeView *FActiveColumn = nullptr;
    qint64 FFocusedID = 0;
    QString FHighlightText;

    // The three card trees in column order, and the column (0..2) of a tree, -1 for another widget.
    std::vector<TListTreeView *> Columns() const;
    int ColumnOf(const QObject *Tree) const;
    TTreeModel *ColumnModel(int Column) const;

    void BeginUpdate();
    void EndUpdate();
    void Clear();
    // A card at the end of the to-do's column (checked in Completed).
    TTreeNode *AddToDo(TToDo *ToDo);
    // Deletes every card of the to-do but those in Keep.
    void RemoveToDo(qint64 ID, const std::vector<TTreeNode *> &Keep = {});
    // The same for many to-dos at once: a column losing many cards is rebuilt in one go.
    void RemoveToDos(const QSet<qint64> &IDs, const std::vector<TTreeNode *> &Keep);
    void DeleteNodes(const QStringList &IDs);
    // Orders every column by the compare the window gave the column models.
    void SortCards();
    void SelectToDos(const QStringList &IDs);
    void ClearSelection();
    void SelectAll();
    void ScrollToToDo(qint64 ID);
    void ShowToDo(qint64 ID) { ScrollToToDo(ID); }
    void RemeasureCards();
    void ApplyLanguage();
    bool ColumnFocused() const;
    int SelectedCount() const;
    int CardCount() const;
    QString AllIDsText() const;
    QString SelectedIDsText(bool WritableOnly) const;
    // Mode 0: the selected cards with every sub-to-do in Items; 2: only what may be changed.
    QString SelectedIDsWithChildren(const std::vector<TTreeItem *> &Items, int Mode) const;
    // The same over the loaded to-dos of a list.
    QString SelectedIDsWithChildren(TToDoList &ToDos, int Mode) const;
    QString SelectedCategoryIDs() const;
    // Days spent on the cards (only the selected ones when asked).
    double TotalDuration(bool SelectedOnly) const;
    void CopyLinks();
    // The to-do a card shows; null for none.
    static TToDo *CardToDo(const TTreeNode *Node);
    // What places a to-do's card.
    static ToDos::TBoardFacts BoardFacts(TToDo &ToDo);
    // A card in Column: after the card After, else first (First) or last; checked in Completed.
    TTreeNode *InsertCard(int Column, TToDo *ToDo, TTreeNode *After, bool First);
    // The captions again (after adds, removes, a drag's end).
    void RefreshCaptions();
    // Which to-dos repeat and which have attachments, read by the window for all cards at once;
    // unset, each to-do asks the database itself.
    std::optional<QSet<qint64>> FRepeatingIDs;
    std::optional<QSet<qint64>> FAttachmentIDs;
    bool CardRepeats(TToDo *ToDo) const;
    bool CardHasAttachments(TToDo *ToDo) const;
    // Whether a point of a card tree's viewport lies on a card's check box.
    bool PointOnCheckBox(TListTreeView *Tree, QPoint Pos) const;
    // The clock that places cards; unset: the local now.
    std::function<TDateTime()> Clock;
    TDateTime now() const;

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void changeEvent(QEvent *Event) override;

private:
    void columnSelectionAdded(TListTreeView *Tree, const QItemSelection &Added);
    std::vector<TToDo *> selectedToDos() const;
    void layoutColumns();
    // The columns' face and the captions' grey, from the current palette.
    void applyLook();

    // The cards' row items (the trees' rows point at them).
    std::vector<std::unique_ptr<TTreeItem>> FCards;
    int FUpdateCount = 0;
    // The card trees' viewports, compared only: their events come also while they are destroyed.
    const QObject *FViewports[3] = {};
    // While set, a selection in one column leaves the others alone.
    bool FSelecting = false;

signals:
    // The "+" button of a column was pressed (Sender: the button).
    void addClicked(QObject *Sender);
    // The captions counted the cards again: after every card that came or went outside an update,
    // at the end of an update, and after a clear. Whatever else counts the cards follows this.
    void cardsCounted();
};
