#pragma once

// The attachment manager: one window over every file attached to any item of the database. Tab 1
// lists the items that own files (filtered by module and by a search in their subjects) with the
// files of the selected items beside them; tab 2 lists all files (filtered by name and extension)
// with the items that own the selected ones. Files are opened, saved, added, deleted and moved to
// another item by dragging them onto it; items are opened, shown in their module or deleted. The
// lists follow other connections through the database's "ATTACHMENT" alert and a background
// reload. One window at most; UI thread only.

#include "app/core/item_kind.h"
#include "app/widgets/base_forms.h"

#include <QIcon>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QSplitter;
class QStandardItemModel;
class QStatusBar;
class QTabWidget;
class QTimer;
class TAllItemsView;
class TAttachment;
class TAttachmentList;
class TAttachmentView;
class TView;
class TDB;
class TDeletedItem;
class TListTreeView;

// What the manager asks of the main window, which lies above it; filled at start-up.
struct TAttachmentManagerHooks
{
    // The main window's picture of an item kind, shown in the item lists' first column; empty:
    // the column shows no pictures.
    std::function<QIcon(TItemType Kind)> ItemKindPicture;
};
TAttachmentManagerHooks &AttachmentManagerHooks();

class TAttManForm : public TAppWindowForm
{
    Q_OBJECT
public:
    explicit TAttManForm(TDB *DB, QWidget *Owner = nullptr);
    ~TAttManForm() override;

    void LanguageChanged();
    // Reloads every attachment and both tabs, then focuses SelectItem (0: the focused one).
    void ReloadAttachments(qint64 SelectItem);
    void RefreshItems(bool Reload, bool RebuildColumns, qint64 SelectItem);
    void FillFilesList(qint64 SelectAttachment);
    void UpdateStatusBar();
    // Rebuilds the lower lists now (the selection timer's work).
    void ShowTimerTimer();

    // Commands.
    void DetailsClick();
    void GoToItemExecute();
    void DeleteExecute();
    void OpenExecute();
    void SaveAsExecute();
    // Save as with the ".pgp" files decrypted on the way.
    void DecrSaveAsExecute();
    void AddExecute();
    void AddFilesToItem(const QStringList &Paths);
    void AttDeleteExecute();
    // Moves the files to the item (a drop of FilesVT rows onto an ItemsVT row); false when the
    // move is refused.
    bool MoveFilesToItem(const std::vector<qint64> &AttachmentIds, qint64 idItem);
    void UpdateActions();
    // The header menu of a tree: one entry per column of its view, ticked when shown; a click
    // shows or hides the column and keeps the choice in the view.
    void BuildFieldsMenu(TListTreeView *Tree, QMenu *Menu);

    // The rows' data.
    TDeletedItem *ItemOfRow(const TListTreeView *Tree, int Row) const;
    TAttachment *AttachmentOfRow(const TListTreeView *Tree, int Row) const;
    std::vector<TDeletedItem *> SelectedItems(const TListTreeView *Tree) const;
    std::vector<TAttachment *> SelectedAttachments(const TListTreeView *Tree) const;
    TAttachmentList &Attachments() { return *FAttachments; }
    // The column of the file name (file trees) or the subject (item trees) in the user's layout.
    int NameColumn(const TListTreeView *Tree) const;
    // The column of the item kind (item trees), which carries the kind's picture.
    int KindColumn(const TListTreeView *Tree) const;
    TDB *DB() const { return FDB; }
    // The tree whose file commands run: FilesVT when it has the focus, else Files2VT.
    TListTreeView *FileTreeInUse() const;
    TListTreeView *ItemTreeInUse() const;

    // Components (public for tests).
    QTabWidget *AttManPC;
    QWidget *TabSheet1, *TabSheet2;
    TListTreeView *ItemsVT = nullptr, *FilesVT = nullptr, *Files2VT = nullptr, *Items2VT = nullptr;
    QStandardItemModel *ItemsModel, *FilesModel, *Files2Model, *Items2Model;
    QSplitter *Splitter1, *Splitter2;
    QLineEdit *FindCB, *Find2CB;
    QComboBox *ModulesCB, *ExtCB;
    QCheckBox *InclDeletedCB, *InclDeleted2CB;
    QStatusBar *StatusBar1;
    QMenu *ItemsPM, *FilesPM, *ModulesMI;
    QAction *Details, *GoToItem, *Delete, *Open, *SaveAs, *Add, *AttDelete, *DecrOpen, *DecrSaveAs;
    QTimer *ShowTimer;

protected:
    bool event(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void showEvent(QShowEvent *Event) override;
    void hideEvent(QHideEvent *Event) override;
    void closeEvent(QCloseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;

private:
    void SetupItemColumns(TListTreeView *Tree, TAllItemsView *View);
    void SetupFileColumns(TListTreeView *Tree, TAttachmentView *View);
    bool FillItemsList(bool Reload);
    void ShowItems(TListTreeView *Tree, TAllItemsView *View, const std::vector<TDeletedItem *> &Items,
                   qint64 Focus);
    void ShowFiles(TListTreeView *Tree, TAttachmentView *View, const std::vector<TAttachment *> &Files,
                   qint64 Focus);
    void ItemsVTChange();
    void WMDataChanged();
    void AfterFilesChanged();
    bool ItemsDragEvent(QEvent *Event);
    void HeaderClicked(TListTreeView *Tree, int Column);
    // The full text of the item under the pointer, as a hint beside it.
    void ItemHint(TListTreeView *Tree, const QPoint &Pos);
    TView *ViewOfTree(const TListTreeView *Tree) const;
    // The column of the view's field Number (1 for the first field), 0 when the view lacks it.
    int ColumnOfField(const TListTreeView *Tree, int Number) const;
    // Copies the trees' column widths into their views and stores them.
    void SaveHeaderLayouts();

    TDB *FDB;
    std::unique_ptr<TAllItemsView> FItemsView, FItems2View;
    std::unique_ptr<TAttachmentView> FFilesView, FFiles2View;
    std::unique_ptr<TAttachmentList> FAttachments;
    // The items of the all-items list that own a file, in list order.
    std::vector<TDeletedItem *> FItemsWithFiles;
    bool FBusy = false;
    bool FPainting = false;
    bool FRestart = false;
    qint64 m_hintItem = 0;
};

// Opens or raises the manager on the open database and selects Item (0: none); asks the database
// password first while a module is locked or private items are hidden somewhere.
void OpenAttachmentManager(qint64 Item);
void CloseAttachmentManager();
// The database's "ATTACHMENT" alert: the open manager reloads in the background.
void HandleAttachmentsDBEvent();
// The window, null while none is open.
TAttManForm *AttachmentManager();
