#pragma once

// The attachment strip: the compact stand-in for the attachments list frame that every item window
// can show under its content. One button per file (icon, name, size, delete cross) flowing in
// rows, an add button at the left, a save-all (received messages) or manager button and a
// switch-to-list button at the right, and a splitter above it that resizes it in whole rows. It
// implements TAttachmentsFrame, so hosts treat it and TAttachmFilesFrame alike; the module's
// setting decides which one shows (SelectAttachmentsView). UI thread only.

#include "ui/common/attachments_frame.h"

#include <QList>
#include <QPair>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;

// What the strip asks of the note editor it serves (the rich-text frame sits above ui/common).
// Posted to a strip to rebuild its buttons (after a deletion that is not stored at once).
inline constexpr int WM_ATTACHMENTSREFRESH = 1000 + 202; // QEvent::User + 202

// Posts WM_ATTACHMENTSCHANGED to every strip (the database's "ATTACHMENT" alert).
void BroadcastToAttachmentStrips();

class TAttachmentStripNoteHost
{
public:
    virtual ~TAttachmentStripNoteHost() = default;
    // The note's pages: id and caption, in tab order.
    virtual QList<QPair<qint64, QString>> NotePages() = 0;
    // Reloads the page shown, after one of its files was bound to another page or deleted.
    virtual void ReloadPage() = 0;
    // Whether PDF files can be shown as pages.
    virtual bool PdfPreviewAvailable() = 0;
};

class TAttachmFrame2 : public QWidget, public TAttachmentsFrame
{
    Q_OBJECT
public:
    explicit TAttachmFrame2(QWidget *Owner = nullptr);
    ~TAttachmFrame2() override;

    // TAttachmentsFrame
    TAttachmentList &GetAttachments() override;
    bool IsReadOnly() const override { return FReadOnly; }
    void AddBtnClick() override;
    void LanguageChanged() override;
    void Load(TDB *DB, qint64 idParent, bool ReadOnly, bool DisableAdd) override;
    void Load(TQRVLItem *Item, bool ReadOnly, bool DisableAdd) override;
    void Done() override;
    void AddFiles(const QString &Files, bool Focus) override;
    void AddFiles(const QStringList &Names, int ForceLink, bool Focus) override;
    void UpdateAttachments() override;
    void RegisterDragDropTargets() override;
    void RevokeDragDropTargets() override;
    void DropTargetEvent(QEvent *Event) override;
    QWidget *FrameWidget() override { return this; }
    void SetNoDrops(bool Value) override { FNoOwnerDropTarget = Value; }
    // The splitter above the strip shows and hides with it.
    void setVisible(bool Visible) override;

    // The comma text of the attachments' file names.
    QString FileNamesText();
    // The parent's change time becomes now (in memory, or in the database for a stored parent).
    void TouchParentItem();
    void LayoutFileButtons();
    void FitFileButton(QWidget *Button);
    // The note page served: new files get its content id; 0 for none.
    void SetPage(qint64 PageId, TAttachmentStripNoteHost *Host);

    std::function<void()> OnChange;
    std::function<void()> OnDelete;
    // Deletes without asking (while an opener asks for the removal itself).
    bool FNoDeleteConfirm = false;
    std::vector<QPointer<QWidget>> FExtraDropTargets;

    // Commands.
    void OpenMIClick(int Index);
    void SaveAsMIClick(int Index);
    void DeleteExecute(int Index);
    void SortMIClick(int Position);
    void SaveBtnClick();
    void AttManBtnClick();
    void HideBtnClick();
    void ShowPDFExecute(int Index, qint64 PageId);
    // Right button on a file button (Index >= 0) or the empty strip (-1).
    void PopupFilesMenu(int Index, const QPoint &GlobalPos);
    // The files of a drag-out of the attachment at Index: stored ones written to the temporary
    // folder first.
    QStringList DropperGetFiles(int Index);

    // Components (public for hosts and tests).
    QWidget *Splitter;
    QScrollArea *FilesSB;
    QWidget *AllFilesPan;
    QWidget *FilesPan;
    QFrame *AddBtn, *SaveBtn, *AttManBtn;
    QLabel *AddIMG, *AttachFilesLab, *SaveLab, *AttManLab;
    QToolButton *HideBtn;
    QMenu *FilesPM;
    QAction *OpenMI, *SaveAsMI, *AddMI, *DeleteMI, *SortByMI, *SortNameMI, *SortDateMI, *SortSizeMI;
    QMenu *ShowPDFMI;
    QAction *Add;
    // The file buttons in list order and the attachment index each stands for.
    const std::vector<QFrame *> &FileButtons() const { return m_buttons; }
    int AttachmentIndexOf(const QWidget *Button) const;
    int RowCount() const { return FRowCount; }
    int RowHeight() const;
    int Margins() const;
    bool StoreDirectly() const { return FStoreDirectly; }
    qint64 idParent() const { return FidParent; }
    // The splitter was dragged to make the strip NewHeight high: snaps and stores the rows.
    void SplitterMovedTo(int NewHeight);

protected:
    bool event(QEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;

private:
    void Prepare();
    int Module() const;
    bool ModuleShowsStrip() const;
    bool ParentIsMessage() const;
    bool HideInline() const;
    void AddStoredFile(const QString &FileName);
    void DeleteWithoutQuestion(int Index);
    QFrame *MakeFileButton(int Index, int RealCount);
    void SetHover(QWidget *Button, bool On);
    // The add, save-all or manager button's command; false for other widgets.
    bool ClickFixedButton(QWidget *Button);
    void StartDragOut(int Index, QWidget *Source);
    void DropperDragEnd();
    void PlaceSplitter();
    void ApplyStripHeight();
    void FinishDelete();

    TDB *FDB = nullptr;
    qint64 FidParent = 0;
    std::unique_ptr<TAttachmentList> FOwnAttachments;
    std::unique_ptr<TAttachmentView> FView;
    TQRVLItem *FItem = nullptr;
    bool FStoreDirectly = false;
    bool FReadOnly = true;
    bool FNoAdd = false;
    bool FMenuShowing = false;
    bool FDraggingFiles = false;
    std::unique_ptr<TDropper> FDropper;
    QStringList FDragFiles;
    int FDragIndex = -1;
    int FRowCount = 1;
    std::unique_ptr<TAttachmentDropTargets> FDropTargets;
    bool FNoOwnerDropTarget = false;
    qint64 FPageId = 0;
    TAttachmentStripNoteHost *FRichEditFrame = nullptr;
    std::vector<QFrame *> m_buttons;
    QPoint m_pressPos;
    int m_pressIndex = -1;
    QPointer<QWidget> m_splitterGuard;
};
