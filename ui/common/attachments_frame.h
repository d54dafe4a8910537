#pragma once

// The attachments frame: the files an item carries (a note page, an event, a to-do, a contact, a
// password entry, a message, a template) as a list, icons or a detail table, with commands to add,
// open, save and delete them, drag them out and drop files in. TAttachmentsFrame is what hosts
// see of it and of the icon strip that can stand in its place; a per-module setting decides which
// of the two a host shows (SelectAttachmentsView).
//
// Stored attachments keep their bytes in the database; links name a file or folder on disk.
// Opening writes a temporary copy into the user's private folder (attachments_logic.h) and starts
// it through TFileRunThread, which offers edits back. Files that run code are started only after a
// question. UI thread only.

#include "app/start/settings.h"

#include <QPointer>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QEvent;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QModelIndex;
class QStandardItemModel;
class QToolBar;
class QToolButton;
class TAttachment;
class TAttachmentDropTargets;
class TAttachmentList;
class TAttachmentView;
class TDB;
class TDatabase;
class TDropper;
class TListTreeView;
class TQRVLItem;
struct TAttachmentCommandStates;

// Posted to a frame when the attachments in the database changed (the "ATTACHMENT" alert).
inline constexpr int WM_ATTACHMENTSCHANGED = 1000 + 201; // QEvent::User + 201

class TAttachmentsFrame
{
public:
    virtual ~TAttachmentsFrame();
    virtual TAttachmentList &GetAttachments() = 0;
    virtual bool IsReadOnly() const = 0;
    virtual void AddBtnClick() = 0;
    virtual void LanguageChanged() = 0;
    virtual void Load(TDB *DB, qint64 idParent, bool ReadOnly, bool DisableAdd) = 0;
    virtual void Load(TQRVLItem *Parent, bool ReadOnly, bool DisableAdd) = 0;
    virtual void Done() = 0;
    virtual void AddFiles(const QString &Files, bool Focus) = 0;
    virtual void AddFiles(const QStringList &Files, int ForceLink, bool Focus) = 0;
    virtual void UpdateAttachments() = 0;
    virtual void RegisterDragDropTargets() = 0;
    virtual void RevokeDragDropTargets() = 0;
    // The drop-target side: drag enter, move, leave and drop events that reach one of the frame's
    // registered windows or are handed over from a hidden twin.
    virtual void DropTargetEvent(QEvent *Event) = 0;
    // The widget that is the frame.
    virtual QWidget *FrameWidget() = 0;
    virtual void SetNoDrops(bool Value) = 0;

    // Held by a command that keeps attachments of the list across a dialog (open, save as): a
    // change alert meanwhile would reload the list and free them, so the reload waits until the
    // last hold ends.
    class THold
    {
    public:
        explicit THold(TAttachmentsFrame &Frame) : FFrame(Frame) { ++FFrame.FHolds; }
        ~THold();
        THold(const THold &) = delete;
        THold &operator=(const THold &) = delete;

    private:
        TAttachmentsFrame &FFrame;
    };

protected:
    // True while a hold is on; the reload is then done when it ends.
    bool PutOffReload();

private:
    int FHolds = 0;
    bool FReloadPutOff = false;
};

// Program-wide settings of the frames.
extern int AttachmentViewMode; // 0 list, 1 icons, 2 details ("AttachmIconView")
// Per module: this frame instead of the icon strip. It is the stored setting itself, so the choice
// lasts beyond the program run.
inline TModuleFlags &AttachmentFilesViewModules = Settings::MainForm.AttFullMode;
// The parent item whose attachments are being dragged out, 0 when none.
extern qint64 AttachmentDragSourceID;
// Temporary copies made for drag-outs; deleted by DeleteTempFilesToDelete at program end.
extern QStringList TempFilesToDelete;
void DeleteTempFilesToDelete();

// What the frame needs of windows above it; each holds the least behaviour until installed.
struct TAttachmentsFrameHooks
{
    // The main window's save dialog: the chosen name, empty on cancel.
    std::function<QString(QWidget *owner, const QString &proposal, const QString &defaultExtension)>
        AskSaveFileName;
    // The folder dialog of the strip's save-all: the chosen folder, empty on cancel.
    std::function<QString(QWidget *owner, const QString &caption, const QString &start)> AskFolder;
    // The open dialog of the add command: the chosen names, empty on cancel.
    std::function<QStringList(QWidget *owner, const QString &preset)> AskOpenFileNames;
    // OpenPGP decryption of an attachment into a file; false on failure or cancel. Unset: fails.
    std::function<bool(TAttachment &attachment, const QString &fileName, QWidget *control)> Decrypt;
    // Calendar import of an attachment of a message; unset: the file is opened like others.
    std::function<bool(TAttachment &attachment)> ImportIcs;
    // A stored mail shown in a message window; unset: the file is opened like others.
    std::function<bool(TAttachment &attachment)> ShowMessageWindow;
    // Saves the current module window's pending edits before files are stored at once.
    std::function<void()> SaveCurrentModuleData;
    // The attachment manager for a parent item.
    std::function<void(qint64 idParent)> OpenAttachmentManager;
    // A message composer's own drop zones: true when it took the event.
    std::function<bool(QWidget *frame, QEvent *event)> ComposerDropEvent;
};
extern TAttachmentsFrameHooks AttachmentsFrameHooks;

// Starts an attachment: a link in place, anything else as a temporary copy that is watched for
// edits. False when nothing was started (a declined question, a missing link, a failed copy).
bool LaunchAttachment(TAttachment &Attachment, bool ReadOnly, QWidget *Control);
// Saves an attachment to a file the user chooses; links outside the temporary folder are not saved.
void ExportAttachment(TAttachment &Attachment, bool Decrypt, QWidget *Frame);
bool DecryptAttachmentToFile(TAttachment &Attachment, const QString &FileName, QWidget *Control);

class TAttachmFilesFrame : public QWidget, public TAttachmentsFrame
{
    Q_OBJECT
public:
    explicit TAttachmFilesFrame(QWidget *Owner = nullptr);
    ~TAttachmFilesFrame() override;

    // TAttachmentsFrame
    TAttachmentList &GetAttachments() override { return Attachments(); }
    bool IsReadOnly() const override { return FReadOnly; }
    void AddBtnClick() override;
    void LanguageChanged() override;
    void Load(TDB *DB, qint64 idParent, bool ReadOnly, bool DisableAdd) override;
    void Load(TQRVLItem *Parent, bool ReadOnly, bool DisableAdd) override;
    void Done() override;
    void AddFiles(const QString &Files, bool Focus) override;
    void AddFiles(const QStringList &Files, int ForceLink, bool Focus) override;
    void UpdateAttachments() override;
    void RegisterDragDropTargets() override;
    void RevokeDragDropTargets() override;
    void DropTargetEvent(QEvent *Event) override;
    QWidget *FrameWidget() override { return this; }
    void SetNoDrops(bool Value) override { FNoDrops = Value; }

    TAttachmentList &Attachments();
    bool StoreInDB() const { return FStoreInDB; }
    qint64 idParent() const { return FidParent; }
    bool NoDrops() const { return FNoDrops; }
    bool ForTemplate() const { return FForTemplate; }
    void SetForTemplate(bool Value) { FForTemplate = Value; }
    QWidget *TextDropTarget() const { return FTextDropTarget; }
    void SetTextDropTarget(QWidget *Value) { FTextDropTarget = Value; }
    std::vector<QPointer<QWidget>> &AdditionalDropTargets() { return FAdditionalDropTargets; }
    std::function<void()> OnDataChange;
    std::function<void()> OnDelete;
    qint64 NoteTabID = 0;

    // The attachments as shown, in view order, and the selected ones in selection order.
    std::vector<TAttachment *> ShownAttachments() const;
    std::vector<TAttachment *> SelectedAttachments() const;
    void SelectAttachment(TAttachment *Attachment, bool Select = true);
    // The caption of the attachment's row in the list and icon views.
    static QString ListCaption(const TAttachment &Attachment);
    // A link whose file and folder are both gone: drawn in red.
    static bool IsMissingLink(const TAttachment &Attachment);
    TAttachmentCommandStates CommandStates() const;
    void UpdateActions();
    void SetViewMode(int Mode);
    void SortBy(int Index);

    // Commands.
    void OpenBtnClick();
    void DecrOpenClick();
    void SaveAsBtnClick();
    void DecrSaveAsClick();
    void SaveAsAll();
    void DeleteBtnClick();
    void ViewModeBtnClick();
    void HideBtnClick();
    // Deletes a link whose file is gone, without a question.
    void DeleteMissingLink(TAttachment *Attachment);
    void AttManagerClick();

    // Controls (public for the host and tests).
    QToolBar *TBXToolbar1;
    QListWidget *FilesLV;
    TListTreeView *FilesVT;
    QStandardItemModel *FilesModel;
    QToolButton *ViewModeBtn;
    QToolButton *HideBtn;
    QMenu *FilesPM;
    QAction *Open, *SaveAs, *AddAttachm, *Delete, *AttManager, *DecrOpen, *DecrSaveAs;
    QAction *VMListMI, *VMIconsMI, *VMDetMI, *SortNameMI, *SortDateMI, *SortSizeMI;
    QMenu *SortByMI;
    TDropper *Dropper() const { return FDropper.get(); }

protected:
    bool event(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void Prepare();
    void StoreViewQuietly();
    void ShowFieldsMenu(const QPoint &GlobalPos);
    bool ParentIsMessage() const;
    void TouchParent();
    void UpdateCountCaption();
    void BuildDetailColumns();
    void AddStoredFile(const QString &FileName);
    void FillDetailRow(TAttachment *Attachment);
    void ShowContextMenu(QWidget *View, const QPoint &Pos);
    void ViewDoubleClicked(bool OnItem);
    void BeginDragOut();
    void DropperDropUp(QStringList &Files);
    void DropperEndDrag();
    void KeepDropFilesForDeletion();
    int ShownCount() const;

    TDB *FDB = nullptr;
    std::unique_ptr<TAttachmentList> FAttachments;
    qint64 FidParent = 0;
    TQRVLItem *FParent = nullptr;
    bool FStoreInDB = false;
    std::unique_ptr<TAttachmentView> FView;
    bool FReadOnly = true;
    bool FDisableAdd = false;
    std::unique_ptr<TDropper> FDropper;
    QStringList FDropFiles;
    bool FLoading = false;
    QPointer<QWidget> FTextDropTarget;
    bool FDragIsHDrop = false;
    std::unique_ptr<TAttachmentDropTargets> FDropTargets;
    bool FNoDrops = false;
    bool FForTemplate = false;
    bool FDeleteNotConfirm = false;
    std::vector<QPointer<QWidget>> FAdditionalDropTargets;
    struct TPressState;
    std::unique_ptr<TPressState> FPress;
};

// The files frame of Owner when it shows, else the first other attachments frame (the icon
// strip) among Owner's children; null when there is none.
TAttachmentsFrame *LocateAttachmentsFrame(QWidget *Owner);
// Shows the frame kind the module's setting asks for on Owner and registers its drop targets;
// null unless Owner has both kinds.
TAttachmentsFrame *SelectAttachmentsView(QWidget *Owner, int Module, bool NoDrops);
// Posts WM_ATTACHMENTSCHANGED to every files frame; ListenForAttachmentAlerts has the database's
// "ATTACHMENT" alert do it.
void BroadcastAttachmentsChanged();
void ListenForAttachmentAlerts(TDatabase &DB);
