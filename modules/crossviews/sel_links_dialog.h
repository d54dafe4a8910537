#pragma once

// The link picker: stored items of any module chosen as link targets. The look-in tree on the
// left narrows the list to a module or one of its containers (groups, lists, trees, accounts,
// folders); the list on the right shows the module's items in the columns the user chose for the
// picker, filtered by the find box, an event series under its first occurrence and a note with its
// pages and anchors. A contact group, note or to-do chosen in the look-in tree is itself a target.
//
// The list fills a slice at a time from the event loop; typing or choosing another container
// meanwhile starts the filling over instead of nesting it. UI thread only.

#include "modules/crossviews/core/crossmodule_columns.h"

#include "app/widgets/base_forms.h"

#include <QHash>
#include <QString>

#include <memory>

class QComboBox;
class QLabel;
class QMenu;
class QPushButton;
class QSplitter;
class QTimer;
class QWidget;
class TCrossModuleItemList;
class TDB;
class TLinkPickerData;
class TLinkPickerWalk;
class TListTreeView;
class TMailAccount;
class TQRVLItem;
class TTreeModel;
struct TTreeNode;

class TSelLinksDialog : public TParentModalForm
{
    Q_OBJECT
public:
    TSelLinksDialog(QWidget *Owner, TDB &DB);
    ~TSelLinksDialog() override;

    QWidget *Panel2 = nullptr;
    QLabel *Label3 = nullptr;
    TListTreeView *LookInVT = nullptr;
    QSplitter *Splitter1 = nullptr;
    QLabel *Label2 = nullptr;
    QComboBox *FindCB = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *DateRangeCB = nullptr;
    TCrossModuleItemList *ItemsVT = nullptr;
    QPushButton *DetailsBtn = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;
    QMenu *ItemsPM = nullptr;
    QMenu *ModulesMI = nullptr;
    QTimer *ShowItemsTimer = nullptr;

    bool MultiSelect = false;
    bool LimitToTen = false;
    int StartModule = 0;
    qint64 PreselectedID = 0;
    // The container chosen by OK from the look-in tree, or the single row chosen.
    TQRVLItem *Result = nullptr;
    bool LookInEnteredLast = false;

    CrossModuleColumns &Columns() const { return *m_columns; }
    TLinkPickerData &Data() const { return *m_data; }
    // A filling is under way (it runs from the event loop).
    bool Busy() const { return m_busy; }
    TTreeModel *LookInModel() const { return m_lookIn; }

    // The module (0: all items) and the container of a look-in node.
    int SelectedModule(const TTreeNode *Node) const;
    qint64 SelectedContainerID() const;
    TTreeNode *ModuleNode(int Module) const;
    // The last list node in tree order showing the item.
    TTreeNode *FindItemNode(qint64 ID) const;
    // The selected list rows in tree order, each with the row above it (null at the top level).
    std::vector<std::pair<TQRVLItem *, TQRVLItem *>> SelectedRows() const;
    // The look-in row's children, made once when it is first expanded.
    void ExpandLookIn(TTreeNode *Node);

    void BuildLookInTree();
    void ShowItems(bool KeepFocused, bool RebuildColumns);
    void ShowItemsTimerTimer();
    void LookInVTFocusChanged();
    void UpdateOKButton();
    void OKBtnClick();
    void DetailsBtnClick();
    void FindCBChange();
    void DateRangeCBChange();
    void ModulesMIPopup();

signals:
    // A filling ended with every row shown.
    void ItemsShown();

protected:
    void showEvent(QShowEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;

private:
    struct TLookInEntry
    {
        int Level = 0;
        int Module = 0;
        TQRVLItem *Item = nullptr;
        TMailAccount *Account = nullptr;
        bool Expanded = false;
    };

    void createControls();
    void formShow();
    void formActivate();
    TTreeNode *addLookIn(TTreeNode *Parent, const TLookInEntry &Entry, bool HasChildren);
    const TLookInEntry *entryOf(const TTreeNode *Node) const;
    QVariant lookInData(const TTreeNode &Node, int Role) const;
    TTreeNode *focusedLookIn() const;
    void setFocusedLookIn(TTreeNode *Node);
    void fillStep();
    void startFilling();
    void finishFilling();
    void buildColumns();
    void storeLayout();
    void storeColumnLayout();
    void clearRows();
    void setModule(int Module);
    TTreeNode *currentListNode() const;

    TDB &m_db;
    std::unique_ptr<CrossModuleColumns> m_columns;
    std::unique_ptr<TLinkPickerData> m_data;
    std::unique_ptr<TLinkPickerWalk> m_walk;
    TTreeModel *m_lookIn = nullptr;
    QHash<const TTreeNode *, TLookInEntry> m_entries;
    std::vector<TTreeNode *> m_rowNodes;
    size_t m_rowsShown = 0;
    bool m_activated = false;
    bool m_busy = false;
    bool m_restart = false;
    bool m_keepFocused = false;
    bool m_dateRangePending = false;
    qint64 m_focusedID = 0;
    qint64 m_containerID = 0;
    int m_module = -1;
    bool m_layoutStored = false;
};

// Links: the caller's current link on entry (cut at its first comma, also on Cancel); on OK the
// chosen items' URLs, one a line, and Names their names as a comma list. MultiSelect lets several
// rows be chosen; LimitToTen keeps at most ten. StartModule: the look-in node chosen first. False
// for Cancel and when the database password, asked while a module is locked or private items are
// hidden somewhere, is refused.
bool ChooseLinkedItems(QWidget *Owner, TDB &DB, QString &Names, QString &Links, bool MultiSelect,
                       bool LimitToTen, int StartModule);
