// The frame itself: its controls, binding to a parent, showing the list in its three views, the
// command states and the reload on attachment changes.

#include "ui/common/attachments_frame.h"

#include "ui/common/attachments_frame_parts.h"
#include "ui/common/attachments_logic.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/dropper.h"
#include "ui/tabs/page_control.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/utils/file_utils.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/teardown.h"
#include "db/database.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/item_types.h"
#include "items/views/item_view_texts.h"
#include "items/views/trash_views.h"
#include "items/views/view.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

// 0 is the list, 1 the icons and 2 the detail table. All frames share the value, and it decides
// whether FilesLV or FilesModel is read for rows and selection, so a change has to be followed by
// UpdateAttachments.
int AttachmentViewMode = 1;
qint64 AttachmentDragSourceID = 0;
QStringList TempFilesToDelete;
TAttachmentsFrameHooks AttachmentsFrameHooks;

TAttachmentsFrame::~TAttachmentsFrame() = default;

// When the last hold ends, however many change events came in meanwhile, one event is posted for
// all of them. Posting lets the code that held the frame finish before the list is loaded again.
TAttachmentsFrame::THold::~THold()
{
    if (--FFrame.FHolds == 0 && FFrame.FReloadPutOff) {
        FFrame.FReloadPutOff = false;
        QCoreApplication::postEvent(FFrame.FrameWidget(), new QEvent(QEvent::Type(WM_ATTACHMENTSCHANGED)));
    }
}

// True tells the caller to leave the list alone now; the flag makes the last THold post the change
// event again.
bool TAttachmentsFrame::PutOffReload()
{
    if (FHolds == 0)
        return false;
    FReloadPutOff = true;
    return true;
}

namespace {

constexpr int AttachmentViewID = 12;
// First of the consecutive field ids. SortBy adds 0, 1 or 2 to it for name, date and size,
// UpdateAttachments subtracts it again, and BuildDetailColumns counts up from it for the default
// columns, so the ids must stay in this order.
constexpr int NameField = 1201;

// Every living files frame, for the change broadcast.
std::set<TAttachmFilesFrame *> &Frames()
{
    // Built at the first call. The constructor of a frame enters it and the destructor takes it
    // out, so the pointers here belong to living frames.
    static std::set<TAttachmFilesFrame *> frames;
    return frames;
}

} // namespace

void DeleteTempFilesToDelete()
{
    // Each path gets one attempt; the list is emptied whatever remove() returns.
    for (const QString &file : std::as_const(TempFilesToDelete))
        QFile::remove(file);
    TempFilesToDelete.clear();
}

// A file that exists under an absolute path gets its own system icon. For other names, such as
// those of attachments kept in the database, the extension alone decides: first the theme's icon
// for the type, then the one for its general kind, then the plain file icon.
QIcon FileTypeIcon(const QString &FileName)
{
    static QFileIconProvider provider;
    const QFileInfo info(FileName);
    if (info.isAbsolute() && info.exists())
        return provider.icon(info);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(FileName, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    return icon.isNull() ? provider.icon(QFileIconProvider::File) : icon;
}

TAttachmFilesFrame::TAttachmFilesFrame(QWidget *Owner)
    : QWidget(Owner), FDropTargets(std::make_unique<TAttachmentDropTargets>(this)),
      FPress(std::make_unique<TPressState>())
{
    setObjectName(QStringLiteral("AttachmFilesFrame"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    TBXToolbar1 = new QToolBar(this);
    TBXToolbar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    TBXToolbar1->setIconSize(QSize(16, 16));
    layout->addWidget(TBXToolbar1);

    // The property keeps the text number so that LanguageChanged can set the text again. The frame
    // has to be the parent, since that method searches the frame's children.
    auto action = [this](const char *name, int text) {
        auto *a = new QAction(LangText(text), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("textId", text);
        addAction(a);
        return a;
    };
    Open = action("Open", 45);
    SaveAs = action("SaveAs", 104);
    AddAttachm = action("AddAttachm", 46);
    Delete = action("Delete", 13);
    AttManager = action("AttManager", 3216);
    DecrOpen = action("DecrOpen", 2313);
    DecrSaveAs = action("DecrSaveAs", 2314);
    AddAttachm->setShortcut(QKeySequence(Qt::Key_Insert));
    Delete->setShortcut(QKeySequence(Qt::Key_Delete));
    // Insert and Delete act only while the focus is inside this frame; with the default
    // window-wide context they would also take these keys from other controls of the window.
    for (QAction *a : {AddAttachm, Delete})
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    const QStyle *style = QApplication::style();
    Open->setIcon(style->standardIcon(QStyle::SP_DialogOpenButton));
    SaveAs->setIcon(style->standardIcon(QStyle::SP_DialogSaveButton));
    AddAttachm->setIcon(style->standardIcon(QStyle::SP_FileDialogNewFolder));
    Delete->setIcon(style->standardIcon(QStyle::SP_TrashIcon));
    connect(Open, &QAction::triggered, this, &TAttachmFilesFrame::OpenBtnClick);
    connect(DecrOpen, &QAction::triggered, this, &TAttachmFilesFrame::DecrOpenClick);
    connect(SaveAs, &QAction::triggered, this, &TAttachmFilesFrame::SaveAsBtnClick);
    connect(DecrSaveAs, &QAction::triggered, this, &TAttachmFilesFrame::DecrSaveAsClick);
    connect(AddAttachm, &QAction::triggered, this, &TAttachmFilesFrame::AddBtnClick);
    connect(Delete, &QAction::triggered, this, &TAttachmFilesFrame::DeleteBtnClick);
    connect(AttManager, &QAction::triggered, this, &TAttachmFilesFrame::AttManagerClick);

    auto *viewMenu = new QMenu(this);
    VMListMI = viewMenu->addAction(LangText(2308), this, [this] { SetViewMode(0); });
    VMIconsMI = viewMenu->addAction(LangText(2307), this, [this] { SetViewMode(1); });
    VMDetMI = viewMenu->addAction(LangText(2311), this, [this] { SetViewMode(2); });
    VMListMI->setProperty("textId", 2308);
    VMIconsMI->setProperty("textId", 2307);
    VMDetMI->setProperty("textId", 2311);
    for (QAction *a : {VMListMI, VMIconsMI, VMDetMI})
        a->setCheckable(true);
    ViewModeBtn = new QToolButton(this);
    ViewModeBtn->setObjectName(QStringLiteral("ViewModeBtn"));
    ViewModeBtn->setText(LangText(2312));
    ViewModeBtn->setProperty("textId", 2312);
    ViewModeBtn->setMenu(viewMenu);
    // A click on the button itself goes to the next view, while its arrow opens the menu with the
    // three views.
    ViewModeBtn->setPopupMode(QToolButton::MenuButtonPopup);
    ViewModeBtn->setToolButtonStyle(Qt::ToolButtonTextOnly);
    connect(ViewModeBtn, &QToolButton::clicked, this, &TAttachmFilesFrame::ViewModeBtnClick);

    TBXToolbar1->addAction(Open);
    TBXToolbar1->addAction(DecrOpen);
    TBXToolbar1->addAction(SaveAs);
    TBXToolbar1->addAction(AddAttachm);
    TBXToolbar1->addAction(Delete);
    TBXToolbar1->addWidget(ViewModeBtn);
    TBXToolbar1->addAction(AttManager);
    auto *spacer = new QWidget(TBXToolbar1);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    TBXToolbar1->addWidget(spacer);
    HideBtn = new QToolButton(this);
    HideBtn->setObjectName(QStringLiteral("HideBtn"));
    HideBtn->setText(LangText(2319));
    HideBtn->setProperty("textId", 2319);
    HideBtn->setAutoRaise(true);
    connect(HideBtn, &QToolButton::clicked, this, &TAttachmFilesFrame::HideBtnClick);
    TBXToolbar1->addWidget(HideBtn);

    FilesLV = new QListWidget(this);
    FilesLV->setObjectName(QStringLiteral("FilesLV"));
    FilesLV->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FilesLV->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FilesLV->setResizeMode(QListView::Adjust);
    FilesLV->setMovement(QListView::Static);
    FilesLV->setDragDropMode(QAbstractItemView::NoDragDrop);
    FilesLV->setContextMenuPolicy(Qt::CustomContextMenu);
    // An item view gets its mouse events through its viewport, so the filter sits there and not on
    // the view.
    FilesLV->viewport()->installEventFilter(this);
    layout->addWidget(FilesLV);

    FilesModel = new QStandardItemModel(this);
    FilesVT = new TListTreeView(this);
    FilesVT->setObjectName(QStringLiteral("FilesVT"));
    FilesVT->setModel(FilesModel);
    FilesVT->setRootIsDecorated(false);
    FilesVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FilesVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    FilesVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FilesVT->setItemDelegate(new TTreeRowDelegate(FilesVT));
    FilesVT->setContextMenuPolicy(Qt::CustomContextMenu);
    FilesVT->header()->setSectionsMovable(true);
    FilesVT->header()->setSectionsClickable(true);
    FilesVT->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    FilesVT->HorizontalGridLines = true;
    FilesVT->VerticalGridLines = true;
    FilesVT->GridLinesColor = TColor(0xC0C0C0); // silver
    FilesVT->viewport()->installEventFilter(this);
    FilesVT->hide();
    layout->addWidget(FilesVT);
    connect(FilesVT->header(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (!FView)
            return;
        const qint32 id = FView->GetFieldID(column);
        // A plain click sorts by the column and a second one reverses it through the sign: 1201
        // becomes -1201, and a third click makes it 1201 again. With Ctrl the column is added to
        // the sort instead.
        if (QApplication::keyboardModifiers() & Qt::ControlModifier)
            FView->AddSortFiled(id);
        else
            FView->SetSortField(FView->SortField() == id ? -id : id);
        StoreViewQuietly();
        UpdateAttachments();
    });
    // The user's widths and column order are kept in the view.
    connect(FilesVT->header(), &QHeaderView::sectionResized, this, [this](int column, int, int width) {
        // FLoading is set while UpdateAttachments sizes the columns itself. Without this check
        // those widths would be stored as the user's, and the columns would no longer be fitted to
        // their texts.
        if (FLoading || !FView || column >= FView->Fields().Count())
            return;
        FView->Fields().Get(column)->SetWidth(width);
        StoreViewQuietly();
    });
    connect(FilesVT->header(), &QHeaderView::sectionMoved, this, [this] {
        if (FLoading || !FView)
            return;
        // One move shifts several columns, so all positions are written: dragging the first of
        // three columns to the end gives the indexes 2, 0 and 1.
        for (int c = 0; c < FView->Fields().Count(); ++c)
            FView->Fields().Get(c)->SetIndex(FilesVT->header()->visualIndex(c));
        StoreViewQuietly();
    });
    connect(FilesVT->header(), &QHeaderView::customContextMenuRequested, this,
            [this](const QPoint &pos) { ShowFieldsMenu(FilesVT->header()->mapToGlobal(pos)); });

    // The menu holds the same QAction objects as the toolbar, so UpdateActions sets the state of
    // both at once.
    FilesPM = new QMenu(this);
    FilesPM->addAction(Open);
    FilesPM->setDefaultAction(Open);
    FilesPM->addAction(DecrOpen);
    FilesPM->addAction(SaveAs);
    FilesPM->addAction(DecrSaveAs);
    FilesPM->addAction(AddAttachm);
    FilesPM->addSeparator();
    // An entry of its own, because its text differs from the toolbar's; it triggers the same
    // Delete action.
    QAction *deleteMI = FilesPM->addAction(LangText(34), Delete, &QAction::trigger);
    deleteMI->setProperty("textId", 34);
    FilesPM->addSeparator();
    QMenu *viewModeMI = FilesPM->addMenu(LangText(2306));
    viewModeMI->menuAction()->setProperty("textId", 2306);
    viewModeMI->addActions({VMListMI, VMIconsMI, VMDetMI});
    SortByMI = FilesPM->addMenu(LangText(2310));
    SortByMI->menuAction()->setProperty("textId", 2310);
    SortNameMI = SortByMI->addAction(LangText(405), this, [this] { SortBy(0); });
    SortDateMI = SortByMI->addAction(LangText(2505), this, [this] { SortBy(1); });
    SortSizeMI = SortByMI->addAction(LangText(6005), this, [this] { SortBy(2); });
    int sortText[] = {405, 2505, 6005};
    int i = 0;
    for (QAction *a : {SortNameMI, SortDateMI, SortSizeMI}) {
        a->setCheckable(true);
        a->setProperty("textId", sortText[i++]);
    }
    connect(FilesPM, &QMenu::aboutToShow, this, [this] {
        UpdateActions();
        VMListMI->setChecked(AttachmentViewMode == 0);
        VMIconsMI->setChecked(AttachmentViewMode == 1);
        VMDetMI->setChecked(AttachmentViewMode == 2);
        // In the detail table the column headers do the sorting, so the submenu is hidden there.
        SortByMI->menuAction()->setVisible(AttachmentViewMode != 2);
    });
    connect(FilesLV, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FilesPM->popup(FilesLV->viewport()->mapToGlobal(pos)); });
    connect(FilesVT, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &pos) { FilesPM->popup(FilesVT->viewport()->mapToGlobal(pos)); });
    connect(FilesLV, &QListWidget::itemSelectionChanged, this, &TAttachmFilesFrame::UpdateActions);
    // The connection belongs to the selection model of the present FilesModel. BuildDetailColumns
    // therefore clears that model and does not set another, which would bring a new selection
    // model without this connection.
    connect(FilesVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TAttachmFilesFrame::UpdateActions);
    // The focus decides the delete command's state.
    connect(qApp, &QApplication::focusChanged, this, &TAttachmFilesFrame::UpdateActions);
    Frames().insert(this);
    UpdateActions();
}

// The child widgets die later, in the QWidget destructor, when the members of this class are gone.
// The frame therefore leaves the broadcast set and empties its views here, while the members that
// UpdateActions reads still exist.
TAttachmFilesFrame::~TAttachmFilesFrame()
{
    Frames().erase(this);
    Done();
    DetachFromChildren(this);
}

// A bound item's list comes first, so changes made here are made to the item itself. Otherwise the
// frame has its own list, created at the first call for the database in FDB; FDB must be set
// before that.
TAttachmentList &TAttachmFilesFrame::Attachments()
{
    if (FParent)
        return FParent->Attachments();
    if (!FAttachments)
        FAttachments = std::make_unique<TAttachmentList>(FDB, 0);
    return *FAttachments;
}

bool TAttachmFilesFrame::ParentIsMessage() const
{
    return FidParent > 0 && ItemTypeOfID(FidParent) == itMessage;
}

// Binds the frame to a parent by id, with a list of the frame's own. The parent id 0 means nothing
// is bound: the frame is read-only, its controls are disabled and the rows are emptied.
void TAttachmFilesFrame::Load(TDB *DB, qint64 idParent, bool ReadOnly, bool DisableAdd)
{
    // The frame's own list was created for the old database, so it is dropped and Attachments()
    // makes a new one.
    if (FDB != DB)
        FAttachments.reset();
    FDB = DB;
    FParent = nullptr;
    FidParent = idParent;
    FReadOnly = ReadOnly || idParent == 0;
    FDisableAdd = DisableAdd;
    // Needs FDB, FParent and FidParent set, and must come before UpdateAttachments, which uses the
    // view made here for columns and sorting.
    Prepare();
    if (idParent != 0) {
        Attachments().SetidParent(idParent);
        LoadAttachments(Attachments(), false);
    } else if (FAttachments) {
        FAttachments->Clear();
    }
    UpdateAttachments();
}

// Shows the list that belongs to the item. The frame does not own Parent but reads it at each
// later update, so the item must live as long as it is bound.
void TAttachmFilesFrame::Load(TQRVLItem *Parent, bool ReadOnly, bool DisableAdd)
{
    FParent = Parent;
    FDB = Parent->Attachments().DB();
    FidParent = Parent->idItem();
    FReadOnly = ReadOnly;
    FDisableAdd = DisableAdd;
    Prepare();
    // A list that already has entries is shown as it is, so attachments added but not yet stored
    // are not replaced by a load.
    if (Parent->Attachments().Count() == 0)
        LoadAttachments(Parent->Attachments(), false);
    UpdateAttachments();
}

// Runs at each Load. The drop helper is made once and again after Done; the view is also made anew
// when the database changes.
void TAttachmFilesFrame::Prepare()
{
    if (!FDropper) {
        FDropper = std::make_unique<TDropper>();
        FDropper->OnDropUp = [this](QStringList &files) { DropperDropUp(files); };
        FDropper->OnEndDrag = [this] { DropperEndDrag(); };
    }
    // The layout is stored per database: a frame bound to another one reads that one's.
    if (FDB && (!FView || FView->DB() != FDB))
        FView = std::make_unique<TAttachmentView>(FDB, AttachmentViewID);
    TBXToolbar1->setEnabled(FidParent != 0);
    FilesLV->setEnabled(FidParent != 0);
    FilesVT->setEnabled(FidParent != 0);
    // False for templates, for items not stored yet and for messages. event() then ignores change
    // notices, so the list in memory is not loaded over.
    FStoreInDB = !(FForTemplate || (FParent && !FParent->IsStored()) || ParentIsMessage());
    RegisterDragDropTargets();
}

// Gives up the drop targets, the own list and the view, and clears the rows, which hold plain
// pointers to attachments. A later Load builds the helpers again through Prepare.
void TAttachmFilesFrame::Done()
{
    FTextDropTarget = nullptr;
    RevokeDragDropTargets();
    FAttachments.reset();
    FDropper.reset();
    FView.reset();
    if (FilesLV)
        FilesLV->clear();
    if (FilesModel)
        FilesModel->clear();
}

// A name with a folder part stands for a file on disk and is looked up there; a plain name never
// counts as missing. This asks the file system for each linked row at each rebuild.
bool TAttachmFilesFrame::IsMissingLink(const TAttachment &Attachment)
{
    const QString &name = Attachment.FileName();
    return HasFolderPart(name) && !QFileInfo::exists(name);
}

QString TAttachmFilesFrame::ListCaption(const TAttachment &Attachment)
{
    if (HasFolderPart(Attachment.FileName()))
        return Attachment.FileName();
    return Attachment.FileName() + QStringLiteral(" (") + FormatByteSize(Attachment.Size()) + u')';
}

// Gives the attachments in the order of the rows on screen, after sorting and without the hidden
// ones, so it can differ from Attachments() in both order and count.
std::vector<TAttachment *> TAttachmFilesFrame::ShownAttachments() const
{
    std::vector<TAttachment *> shown;
    if (AttachmentViewMode == 2) {
        for (int row = 0; row < FilesModel->rowCount(); ++row)
            shown.push_back(AttachmentOfIndex(FilesModel->index(row, 0)));
    } else {
        for (int row = 0; row < FilesLV->count(); ++row)
            shown.push_back(AttachmentOfItem(FilesLV->item(row)));
    }
    return shown;
}

int TAttachmFilesFrame::ShownCount() const
{
    return AttachmentViewMode == 2 ? FilesModel->rowCount() : FilesLV->count();
}

std::vector<TAttachment *> TAttachmFilesFrame::SelectedAttachments() const
{
    std::vector<TAttachment *> selected;
    if (AttachmentViewMode == 2) {
        // selectedRows() gives one index per row, so an attachment appears once although all its
        // cells are selected. The order is that of the selection, not necessarily that of the
        // rows.
        for (const QModelIndex &index : FilesVT->selectionModel()->selectedRows())
            selected.push_back(AttachmentOfIndex(index));
    } else {
        for (QListWidgetItem *item : FilesLV->selectedItems())
            selected.push_back(AttachmentOfItem(item));
    }
    return selected;
}

// Finds the row by the pointer, not by the name, so two attachments with equal names stay apart.
// In the table the Rows flag is needed because selectedRows() reports only rows selected in full.
void TAttachmFilesFrame::SelectAttachment(TAttachment *Attachment, bool Select)
{
    if (AttachmentViewMode == 2) {
        for (int row = 0; row < FilesModel->rowCount(); ++row)
            if (AttachmentOfIndex(FilesModel->index(row, 0)) == Attachment)
                FilesVT->selectionModel()->select(
                    FilesModel->index(row, 0),
                    (Select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                        QItemSelectionModel::Rows);
    } else {
        for (int row = 0; row < FilesLV->count(); ++row)
            if (AttachmentOfItem(FilesLV->item(row)) == Attachment)
                FilesLV->item(row)->setSelected(Select);
    }
}

// FView must be set; the callers check it before they change the layout.
void TAttachmFilesFrame::StoreViewQuietly()
{
    try {
        FView->Store();
    } catch (const Exception &) {
        // A layout that cannot be stored only costs the user the remembered sort.
    }
}

// Reads the stored layout and builds the headers again. It runs inside UpdateAttachments with
// FLoading set, because setting widths here emits sectionResized. FillDetailRow has to fill its
// cells in this same field order.
void TAttachmFilesFrame::BuildDetailColumns()
{
    FilesModel->clear();
    if (!FView)
        return;
    FView->Load(0);
    TFieldList &fields = FView->Fields();
    // With no stored columns the table starts with the four fields 1201 to 1204.
    if (fields.Count() == 0)
        for (int id = NameField; id <= NameField + 3; ++id)
            fields.AddNew()->SetidField(id);
    // The view reads its columns in their stored order.
    FilesModel->setColumnCount(fields.Count());
    for (int c = 0; c < fields.Count(); ++c) {
        const TField *field = fields.Get(c);
        auto *header = new QStandardItem(field->Name().toUpper());
        header->setToolTip(LangText(2320).replace(QStringLiteral("%s"), field->Name()));
        FilesModel->setHorizontalHeaderItem(c, header);
    }
    for (int c = 0; c < fields.Count(); ++c) {
        const TField *field = fields.Get(c);
        FilesVT->setColumnHidden(c, !field->Visible());
        if (field->Width() > 0)
            FilesVT->setColumnWidth(c, field->Width());
    }

    // The sign is the direction and the absolute value the field: -1202 with the default columns
    // puts a descending arrow on column 1. Without a matching column no arrow is shown.
    const int sort = FView->SortField();
    const int column = fields.IndexOfField(qAbs(sort));
    FilesVT->header()->setSortIndicatorShown(column >= 0);
    if (column >= 0)
        FilesVT->header()->setSortIndicator(column, sort < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void TAttachmFilesFrame::ShowFieldsMenu(const QPoint &GlobalPos)
{
    if (!FView)
        return;
    QMenu menu;
    TFieldList &fields = FView->Fields();
    for (int c = 0; c < fields.Count(); ++c) {
        TField *field = fields.Get(c);
        QAction *a = menu.addAction(field->Name());
        a->setCheckable(true);
        a->setChecked(field->Visible());
        // Hiding a column needs no rebuild, because FillDetailRow fills the cells of hidden fields
        // too.
        connect(a, &QAction::toggled, this, [this, field, c](bool on) {
            field->SetVisible(on);
            FilesVT->setColumnHidden(c, !on);
            StoreViewQuietly();
        });
    }
    menu.exec(GlobalPos);
}

void TAttachmFilesFrame::FillDetailRow(TAttachment *Attachment)
{
    QList<QStandardItem *> row;
    const bool missing = IsMissingLink(*Attachment);
    TFieldList &fields = FView->Fields();
    for (int c = 0; c < fields.Count(); ++c) {
        const qint32 id = fields.Get(c)->idField();
        auto *cell = new QStandardItem(FView->GetFieldText(Attachment, id, false));
        if (id == NameField)
            cell->setIcon(FileTypeIcon(Attachment->FileName()));
        if (missing)
            cell->setForeground(QColor(Qt::red));
        // Each cell carries the pointer, so an index from any column leads to the attachment.
        cell->setData(QVariant::fromValue(quintptr(Attachment)), AttachmentRole);
        row << cell;
    }
    FilesModel->appendRow(row);
}

// Rebuilds the rows of the current view from the list in memory and loads nothing from the
// database itself. Since the old rows hold plain pointers, it has to run after each change to the
// list, before the rows are used again.
void TAttachmFilesFrame::UpdateAttachments()
{
    FLoading = true;
    // Clears FLoading at each way out, an exception included; left set, it would stop the user's
    // column changes from being stored.
    struct Done
    {
        bool &flag;
        ~Done() { flag = false; }
    } done{FLoading};
    FilesLV->clear();
    // Both views are emptied, the hidden one too, so that no row with an old pointer stays behind
    // when the mode changes.
    FilesModel->removeRows(0, FilesModel->rowCount());
    FilesVT->setVisible(AttachmentViewMode == 2);
    FilesLV->setVisible(AttachmentViewMode != 2);
    FilesLV->setViewMode(AttachmentViewMode == 0 ? QListView::ListMode : QListView::IconMode);
    FilesLV->setFlow(AttachmentViewMode == 0 ? QListView::TopToBottom : QListView::LeftToRight);
    FilesLV->setWrapping(true);
    FilesLV->setIconSize(AttachmentViewMode == 0 ? QSize(16, 16) : QSize(32, 32));
    // An invalid QSize switches the grid off, so list rows take their natural size.
    FilesLV->setGridSize(AttachmentViewMode == 0 ? QSize() : QSize(120, 72));
    FilesLV->setWordWrap(AttachmentViewMode != 0);
    if (AttachmentViewMode == 2)
        BuildDetailColumns();

    // The pointers are sorted in a vector of their own, so the attachment list keeps its order.
    // The sort is stable: entries that compare equal stay in the order of the list.
    std::vector<TAttachment *> shown;
    if (FDB) {
        TAttachmentList &list = Attachments();
        // For messages and templates, entries with a CID are left out while NoteTabID is 0. They
        // are then missing from the count in the tab caption as well.
        const bool hideInline = (ParentIsMessage() || FForTemplate) && NoteTabID == 0;
        for (int i = 0; i < list.Count(); ++i) {
            TAttachment *attachment = list.Get(i);
            if (hideInline && !attachment->CID().isEmpty())
                continue;
            shown.push_back(attachment);
        }
    }
    // The detail table is always sorted (by name when no sort is stored); the lists only by a
    // stored sort.
    if (FView && (AttachmentViewMode == 2 || FView->SortField() != 0))
        std::stable_sort(shown.begin(), shown.end(),
                         [this](TAttachment *a, TAttachment *b) { return FView->CompareItem(a, b) < 0; });
    for (TAttachment *attachment : shown) {
        if (AttachmentViewMode == 2) {
            FillDetailRow(attachment);
            continue;
        }
        auto *item = new QListWidgetItem(FileTypeIcon(attachment->FileName()), ListCaption(*attachment));
        item->setData(AttachmentRole, QVariant::fromValue(quintptr(attachment)));
        if (IsMissingLink(*attachment))
            item->setForeground(QColor(Qt::red));
        item->setToolTip(attachment->FileName());
        FilesLV->addItem(item);
    }
    if (AttachmentViewMode == 2) {
        // Columns never sized by the user fit their texts.
        for (int c = 0; c < FilesModel->columnCount(); ++c)
            if (FView && FView->Fields().Get(c)->Width() <= 0)
                FilesVT->resizeColumnToContents(c);
    }
    if (FView) {
        // The absolute value drops the direction: -1203 gives 2 and checks the size entry. With no
        // sort stored the index is -1201 and no entry is checked.
        const int index = qAbs(FView->SortField()) - NameField;
        SortNameMI->setChecked(index == 0);
        SortDateMI->setChecked(index == 1);
        SortSizeMI->setChecked(index == 2);
    }
    UpdateCountCaption();
    UpdateActions();
}

void TAttachmFilesFrame::UpdateCountCaption()
{
    // The old count is cut off before the new one is added: "Files (3)" becomes "Files (5)" with
    // five rows and "Files" with none. A caption must not end in such a number of its own, since
    // it would be cut off too.
    static const QRegularExpression count(QStringLiteral(" \\(\\d+\\)$"));
    const int n = ShownCount();
    auto caption = [n](QString text) {
        text.remove(count);
        return n > 0 ? text + QStringLiteral(" (%1)").arg(n) : text;
    };
    if (auto *page = dynamic_cast<TQRVLTabSheet *>(parentWidget())) {
        page->SetCaption(caption(page->Caption()));
        return;
    }
    // In a QTabWidget the pages sit in an inner stacked widget, so the tab widget is two levels
    // above the page that holds this frame.
    if (QWidget *stack = parentWidget() ? parentWidget()->parentWidget() : nullptr)
        if (auto *tabs = qobject_cast<QTabWidget *>(stack->parentWidget())) {
            const int index = tabs->indexOf(parentWidget());
            if (index >= 0)
                tabs->setTabText(index, caption(tabs->tabText(index)));
        }
}

// Collects what the command rules need from the widgets and leaves the decision to
// AttachmentCommandStates. The result depends on selection, focus and binding, so UpdateActions
// has to run after a change to any of them.
TAttachmentCommandStates TAttachmFilesFrame::CommandStates() const
{
    TAttachmentCommandInput in;
    in.idParent = FidParent;
    const std::vector<TAttachment *> selected = SelectedAttachments();
    in.SelectedCount = int(selected.size());
    // all_of is true for an empty range, so an empty selection is ruled out first. "a.pgp" with
    // "b.PGP" passes; "a.pgp" with "b.txt" does not.
    in.AllSelectedArePGP =
        !selected.empty() && std::all_of(selected.begin(), selected.end(), [](TAttachment *a) {
            return a->FileName().endsWith(QStringLiteral(".pgp"), Qt::CaseInsensitive);
        });
    // One suitable entry is enough: a name without a folder part, or a linked file in the
    // temporary folder.
    in.SelectionCanBeSaved = std::any_of(selected.begin(), selected.end(), [](TAttachment *a) {
        return !HasFolderPart(a->FileName()) || IsInTempFolder(a->FileName());
    });
    in.ReadOnly = FReadOnly;
    in.DisableAdd = FDisableAdd;
    if (FidParent > 0) {
        const int module = ModuleOfItemType(ItemTypeOfID(FidParent));
        // A host without the icon strip always shows this frame.
        auto *self = const_cast<TAttachmFilesFrame *>(this);
        // True when the window has an attachments frame and it is not this one. Then the parent's
        // module decides whether this frame counts as shown, and the range check keeps the array
        // index within 0 to 7.
        const bool twin = window() && LocateAttachmentsFrame(window()) != self &&
                          LocateAttachmentsFrame(window()) != nullptr;
        in.ParentModuleShowsFrame =
            !twin || (module >= 0 && module < 8 && AttachmentFilesViewModules[module]);
    }
    const QWidget *focus = QApplication::focusWidget();
    const QWidget *view = AttachmentViewMode == 2 ? static_cast<QWidget *>(FilesVT) : FilesLV;
    // The focus may also be on a child of the view, so descendants count as well.
    in.ViewHasFocus = focus && (focus == view || view->isAncestorOf(focus));
    in.ForTemplate = FForTemplate;
    return AttachmentCommandStates(in);
}

void TAttachmFilesFrame::UpdateActions()
{
    const TAttachmentCommandStates s = CommandStates();
    auto apply = [](QAction *a, const TActionState &state) {
        a->setVisible(state.Visible);
        a->setEnabled(state.Enabled);
    };
    apply(Open, s.Open);
    apply(DecrOpen, s.DecrOpen);
    apply(DecrSaveAs, s.DecrSaveAs);
    apply(SaveAs, s.SaveAs);
    apply(AddAttachm, s.AddAttachm);
    apply(Delete, s.Delete);
    apply(AttManager, s.AttManager);
}

void TAttachmFilesFrame::SetViewMode(int Mode)
{
    AttachmentViewMode = Mode;
    UpdateAttachments();
}

void TAttachmFilesFrame::ViewModeBtnClick()
{
    // Goes from 0 to 1 to 2 and back to 0.
    SetViewMode((AttachmentViewMode + 1) % 3);
}

// The menu sorts upwards each time, 2 giving field 1203; choosing the same entry again does not
// reverse it as a header click does.
void TAttachmFilesFrame::SortBy(int Index)
{
    if (!FView)
        return;
    FView->SetSortField(NameField + Index);
    StoreViewQuietly();
    UpdateAttachments();
}

// Sets the texts of all actions and tool buttons below the frame that carry a textId; other
// children are passed over. The count is then put back, in case the tab has been given a new text.
void TAttachmFilesFrame::LanguageChanged()
{
    const auto retranslate = [](QObject *object) {
        const QVariant id = object->property("textId");
        if (!id.isValid())
            return;
        if (auto *a = qobject_cast<QAction *>(object))
            a->setText(LangText(id.toInt()));
        else if (auto *b = qobject_cast<QToolButton *>(object))
            b->setText(LangText(id.toInt()));
    };
    for (QObject *child : findChildren<QObject *>())
        retranslate(child);
    UpdateCountCaption();
}

void TAttachmFilesFrame::AttManagerClick()
{
    if (AttachmentsFrameHooks.OpenAttachmentManager)
        AttachmentsFrameHooks.OpenAttachmentManager(FidParent);
}

bool TAttachmFilesFrame::event(QEvent *Event)
{
    if (int(Event->type()) == WM_ATTACHMENTSCHANGED) {
        // While a hold exists the event is used up, and ~THold posts a new one later.
        if (PutOffReload())
            return true;
        // Only a visible frame whose attachments are kept in the database loads again. The rows
        // are rebuilt right after the load, as they would otherwise point to entries of the list
        // before it.
        if (FDB && FidParent != 0 && FStoreInDB && isVisible()) {
            LoadAttachments(Attachments(), false);
            UpdateAttachments();
        }
        return true;
    }
    return QWidget::event(Event);
}

// Events are posted, not sent, so the caller goes on at once and the frames load later from the
// event loop. Qt removes the pending events of a frame that is destroyed before then.
void BroadcastAttachmentsChanged()
{
    for (TAttachmFilesFrame *frame : Frames())
        QCoreApplication::postEvent(frame, new QEvent(QEvent::Type(WM_ATTACHMENTSCHANGED)));
    BroadcastToAttachmentStrips();
}

void ListenForAttachmentAlerts(TDatabase &DB)
{
    // Static, so that its address stays valid after the return and is the same for each call and
    // each database.
    static const char key = 0;
    DB.AddEventAlert(QStringLiteral("ATTACHMENT"), &key, TOnEventAlertP2(BroadcastAttachmentsChanged));
}
