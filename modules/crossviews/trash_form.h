#pragma once

// The trash module window: the items this database user moved to the trash, of every kind, in one
// list grouped into collapsible sections (by the day of the sort date or by the sorted value),
// searched as one types and filtered by kind and by modification date; it restores them, removes
// them for good (also a whole section) or empties the trash.
//
// A filling runs in three steps queued on the event loop (read the trash, search and sort, build
// the rows), so keys and clicks are handled between them; a refill asked meanwhile only marks the
// filling to start over, it never runs inside it. itemsShown() tells when the list stands.
// UI thread only.

#include "app/core/datetime.h"
#include "app/widgets/base_forms.h"
#include "modules/crossviews/trash_services.h"

#include <QList>
#include <QStringList>

#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QToolBar;
class TDB;
class TDeletedItem;
class TListTreeView;
class TMySearchEdit;
class TTrashView;
class TTreeModel;
class TUndoStack;
struct TTreeNode;

// The trash module's undo stack, one per open database: made with the first trash window after the
// database opened, freed after it closed. The trash's own commands record nothing on it.
extern TUndoStack *TrashUndoStack;

class TTrashForm : public TSyncForm
{
    Q_OBJECT
public:
    explicit TTrashForm(TDB *DB, QWidget *Parent = nullptr);
    ~TTrashForm() override;

    QMenuBar *TBXToolbar1 = nullptr;
    QWidget *TopPan = nullptr;
    QToolBar *TopTB = nullptr;
    TMySearchEdit *FindCB = nullptr;
    QLabel *FindLbl = nullptr;
    TListTreeView *ItemsVT = nullptr;
    TTreeModel *ItemsModel = nullptr;
    QLabel *EmptyLbl = nullptr;
    QAction *Empty = nullptr;
    QAction *Restore = nullptr;
    QAction *Delete = nullptr;
    QAction *Undo = nullptr;
    QAction *Redo = nullptr;
    QAction *Cut = nullptr;
    QAction *Copy = nullptr;
    QAction *Paste = nullptr;
    QAction *SelectAll = nullptr;
    QAction *InGroups = nullptr;
    QAction *FilterTBSMI = nullptr;
    QAction *ClearFilterTBMI = nullptr;
    QMenu *FilterPM = nullptr;
    QMenu *TypeFilterPM = nullptr;
    QMenu *ModiFilterPM = nullptr;
    QMenu *LayoutPM = nullptr;
    QMenu *ItemPM = nullptr;
    QMenu *FieldsPM = nullptr;
    QMenu *FindFieldsPM = nullptr;
    QMenu *RecentSMI = nullptr;
    QMenu *CustToolbarPM = nullptr;
    QAction *RemoveTBItemMI = nullptr;
    QAction *CustToolbarMI = nullptr;

    TDB *DB() const { return FDB; }
    TTrashView &View() const { return *FView; }

    // TSyncForm
    void UpdateData() override;
    void SaveData() override;
    QString GetSelection(bool ForEdit) override;
    QString GetDisplayed() override;
    void LanguageChanged() override;
    TUndoStack *UndoStack() override { return TrashUndoStack; }

    static void FreeTrashUndoStack();

    // Refills the list; KeepSelected keeps the selected entries listed although the search rejects
    // them. Called while a filling runs, it marks that filling to start over and returns.
    void ShowItems(bool KeepSelected, bool RebuildColumns);

    void RestoreSBClick();
    // Removes the selection for good after asking; with Section (a section row), every entry of
    // that section goes too.
    void DeleteSBClick(TTreeNode *Section = nullptr);
    void EmptySBClick();
    void EditMIClick();
    void PropMIClick();

    // The kind filter numbers shown (empty: all) and the Modified range (both 0: none).
    const QList<int> &TypeFilter() const { return FTypeFilter; }
    void SetTypeFilter(const QList<int> &Filter);
    // A click on the kind item Number of the Type menu.
    void ShowTypeMIClick(int Number, bool Tick);
    void SetModifiedFilter(TDateTime From, TDateTime To);
    // A Modified menu item (1 today … 5 last year, 0 the custom range box).
    void ModiFilterClick(int Item);
    void ClearFilterClick();
    // The search column: 0 all, -1 created … -5 path.
    void FindPopupClick(int FindField);
    void SetSectionExpanded(TTreeNode *Section, bool Expanded);
    void GrCollapseMIClick();
    void GrExpandMIClick();
    void HeaderClick(int Column, Qt::KeyboardModifiers Modifiers);

    // The list's hint at a screen point (empty: hidden); unset, the shared pop-up hint shows it.
    std::function<void(QPoint Global, const QString &Text)> PopupHintHook;

    // The tool bar's menu as it opens over Pos: the remove entry only over a removable button.
    void CustToolbarPMPopup(QPoint Pos);
    void RemoveToolbarItemClick();
    void CustToolbarMIClick();
    // For tests: stands in for the tool bar customizer (true on OK).
    std::function<bool(QToolBar *Toolbar, const QString &DefaultLayout, bool &HideText)> CustomizeToolbarHook;

    // For tests: the day the sections count from (today when unset).
    std::function<TDateTime()> Today;

    // The rows and what they show.
    TDeletedItem *EntryOfNode(const TTreeNode *Node) const;
    QList<TTreeNode *> SectionNodes() const;
    QString SectionCaption(const TTreeNode *Node, bool WithoutCount) const;
    int SectionCount() const { return FSectionCount; }
    int ShownCount() const;
    QString StatusText() const { return FStatusText; }
    // The column ids in header order.
    const std::vector<qint32> &ColumnFields() const { return FColumnFields; }

signals:
    // A filling ended and the list stands.
    void itemsShown();

protected:
    void resizeEvent(QResizeEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void createControls();
    void createMenus();
    void createUndoStack();
    void createToolbarMenu();
    void createEditCommands(QMenu *Edit);
    void updateEditCommands();
    void createFilterMenus();
    void fillTypeMenu(QMenu *Menu);
    void fillModifiedMenu(QMenu *Menu);
    void fillFieldsMenu();
    void updateColumns();
    void updateFilterIndicator();
    void updateSortIndicator();
    void updateStatusBar();
    void updateFindPrompt();
    void updateActions();
    void startFilling();
    void fillStepSearchAndSort();
    void fillStepRows();
    void finishFilling();
    TTreeNode *sectionFor(TDeletedItem &Entry, int SortKind);
    bool sectionCollapsed(const TTreeNode *Node) const;
    void rememberSection(const TTreeNode *Node, bool Collapsed);
    QVariant cellData(const TTreeNode &Node, int Column, int Role) const;
    QList<TTreeNode *> selectedEntryNodes() const;
    void afterCommand();
    void itemsMouseMove(QPoint Pos);
    TDateTime today() const;

    TDB *FDB;
    std::unique_ptr<TTrashView> FView;
    QList<int> FTypeFilter;
    int FTypeCount = 0;
    TDateTime FModifiedFrom = 0;
    TDateTime FModifiedTo = 0;
    QStringList FValueSections;
    std::vector<TTreeNode *> FSectionNodes;
    std::array<int, 14> FSectionBounds{};
    int FSectionCount = 0;
    bool FReloadAgain = false;
    bool FKeepSelected = false;
    QStringList FTakenSelection;
    std::vector<TDeletedItem *> FShownEntries;
    std::unordered_map<const TTreeNode *, TDeletedItem *> FEntryOfNode;
    std::vector<qint32> FColumnFields;
    QString FStatusText;
    // The entry whose full text the hint holds, read once while the mouse stays on it.
    qint64 FHintID = 0;
    QString FHintText;
};
