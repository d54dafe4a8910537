// The manager window: its controls, loading every attachment, the two tabs' lists and filters, the
// status line and the background reload.

#include "modules/message/att_man_form.h"

#include "modules/message/att_man_form_parts.h"
#include "modules/message/att_man_logic.h"
#include "ui/common/attachments_frame_parts.h"
#include "ui/common/main_window_services.h"
#include "ui/common/view_load_threads.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/file_utils.h"
#include "app/widgets/menu_builders.h"
#include "app/widgets/select_combos.h"
#include "app/widgets/tree_view.h"
#include "db/database.h"
#include "db/db_events.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/item.h"
#include "items/core/item_rows_by_id.h"
#include "items/core/trash.h"
#include "items/views/item_view_texts.h"
#include "items/views/trash_views.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// A view's number is also the base of its field ids: field 5 of view 13 has id 1305, and id % 100
// gives the 5 back.
constexpr int ItemsViewID = 13, Items2ViewID = 14, FilesViewID = 15, Files2ViewID = 16;
constexpr int RowRole = AttManRowRole;
constexpr int txtCaption = 7200;
constexpr int txtColumnHint = 2320;
// The lists' names, as a screen reader says them.
constexpr int txtItemsList = 7212, txtFilesList = 7213, txtFiles2List = 7214, txtItems2List = 7215;

// Holds the one manager window, null while there is none. The address of this static pointer does
// not change from window to window, so it also serves as the key for the event registrations.
QPointer<TAttManForm> &Manager()
{
    static QPointer<TAttManForm> manager;
    return manager;
}

TListTreeView *MakeTree(QWidget *Parent, const char *Name, QStandardItemModel *&Model, int NameText)
{
    auto *tree = new TListTreeView(Parent);
    tree->setObjectName(QString::fromLatin1(Name));
    tree->setProperty("textId", NameText);
    tree->setAccessibleName(LangText(NameText));
    Model = new QStandardItemModel(tree);
    tree->setModel(Model);
    tree->setRootIsDecorated(false);
    tree->setSelectionMode(QAbstractItemView::ExtendedSelection);
    tree->setSelectionBehavior(QAbstractItemView::SelectRows);
    tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tree->setItemDelegate(new TTreeRowDelegate(tree));
    tree->setUniformRowHeights(true);
    tree->setMouseTracking(true);
    tree->header()->setSectionsClickable(true);
    tree->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    tree->setContextMenuPolicy(Qt::CustomContextMenu);
    return tree;
}

// Default columns of a view that has none stored: the first Count fields.
void EnsureFields(TView &View, int ViewID, int Count)
{
    // The stored layout is loaded first and kept if it has even one field. With none, view 15 and
    // a Count of 4 get the fields 1501 to 1504.
    View.Load(0);
    TFieldList &fields = View.Fields();
    if (fields.Count() == 0)
        for (int i = 1; i <= Count; ++i)
            fields.AddNew()->SetidField(ViewID * 100 + i);
}

} // namespace

// True while the loaded attachments may be out of date. It is raised even when the window is
// hidden or absent, and showEvent acts on it.
bool AttachmentsReloadNeeded = false;

TAttachmentManagerHooks &AttachmentManagerHooks()
{
    static TAttachmentManagerHooks hooks;
    return hooks;
}

TAttManForm *AttachmentManager()
{
    return Manager();
}

TAttManForm::TAttManForm(TDB *DB, QWidget *Owner) : TAppWindowForm(Owner), FDB(DB)
{
    setObjectName(QStringLiteral("AttManForm"));
    // Closing destroys the window, so sizes and column widths are saved in the destructor, not in
    // closeEvent.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(LangText(txtCaption));
    setAccessibleName(LangText(txtCaption));
    FItemsView = std::make_unique<TAllItemsView>(DB, ItemsViewID);
    FItems2View = std::make_unique<TAllItemsView>(DB, Items2ViewID);
    FFilesView = std::make_unique<TAttachmentView>(DB, FilesViewID);
    FFiles2View = std::make_unique<TAttachmentView>(DB, Files2ViewID);
    FAttachments = std::make_unique<TAttachmentList>(DB, 0);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    AttManPC = new QTabWidget(this);
    AttManPC->setObjectName(QStringLiteral("AttManPC"));
    AttManPC->setAccessibleName(LangText(txtCaption));
    layout->addWidget(AttManPC);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    StatusBar1->setAccessibleName(QStringLiteral("Status"));
    StatusBar1->setSizeGripEnabled(false);
    layout->addWidget(StatusBar1);

    // Tab 1: items, their files.
    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    auto *tab1 = new QVBoxLayout(TabSheet1);
    auto *panel1 = new QHBoxLayout;
    FindCB = new QLineEdit(TabSheet1);
    FindCB->setObjectName(QStringLiteral("FindCB"));
    FindCB->setAccessibleName(QStringLiteral("Search items"));
    FindCB->setClearButtonEnabled(true);
    ModulesCB = new QComboBox(TabSheet1);
    ModulesCB->setObjectName(QStringLiteral("ModulesCB"));
    ModulesCB->setAccessibleName(QStringLiteral("Module"));
    InclDeletedCB = new QCheckBox(LangText(7210), TabSheet1);
    InclDeletedCB->setObjectName(QStringLiteral("InclDeletedCB"));
    InclDeletedCB->setAccessibleName(InclDeletedCB->text());
    panel1->addWidget(FindCB, 1);
    panel1->addWidget(ModulesCB);
    panel1->addWidget(InclDeletedCB);
    tab1->addLayout(panel1);
    Splitter1 = new QSplitter(Qt::Horizontal, TabSheet1);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    ItemsVT = MakeTree(Splitter1, "ItemsVT", ItemsModel, txtItemsList);
    FilesVT = MakeTree(Splitter1, "FilesVT", FilesModel, txtFilesList);
    FilesVT->setDragEnabled(true);
    FilesVT->setDragDropMode(QAbstractItemView::DragOnly);
    ItemsVT->setAcceptDrops(true);
    // Drag and drop events arrive at the viewport of an item view, not at the tree, so the
    // viewport needs the accept flag and the event filter as well.
    ItemsVT->viewport()->setAcceptDrops(true);
    ItemsVT->viewport()->installEventFilter(this);
    tab1->addWidget(Splitter1, 1);
    AttManPC->addTab(TabSheet1, LangText(7202));

    // Tab 2: files, their items.
    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    auto *tab2 = new QVBoxLayout(TabSheet2);
    auto *panel2 = new QHBoxLayout;
    Find2CB = new QLineEdit(TabSheet2);
    Find2CB->setObjectName(QStringLiteral("Find2CB"));
    Find2CB->setAccessibleName(QStringLiteral("Search files"));
    Find2CB->setClearButtonEnabled(true);
    auto *typeLabel = new QLabel(LangText(7204), TabSheet2);
    ExtCB = new QComboBox(TabSheet2);
    ExtCB->setObjectName(QStringLiteral("ExtCB"));
    ExtCB->setAccessibleName(LangText(7203));
    typeLabel->setBuddy(ExtCB);
    InclDeleted2CB = new QCheckBox(LangText(7210), TabSheet2);
    InclDeleted2CB->setObjectName(QStringLiteral("InclDeleted2CB"));
    InclDeleted2CB->setAccessibleName(InclDeleted2CB->text());
    panel2->addWidget(Find2CB, 1);
    panel2->addWidget(typeLabel);
    panel2->addWidget(ExtCB);
    panel2->addWidget(InclDeleted2CB);
    tab2->addLayout(panel2);
    Splitter2 = new QSplitter(Qt::Horizontal, TabSheet2);
    Splitter2->setObjectName(QStringLiteral("Splitter2"));
    Files2VT = MakeTree(Splitter2, "Files2VT", Files2Model, txtFiles2List);
    Items2VT = MakeTree(Splitter2, "Items2VT", Items2Model, txtItems2List);
    // Pointer moves over the item rows show the item's text.
    Items2VT->viewport()->installEventFilter(this);
    tab2->addWidget(Splitter2, 1);
    AttManPC->addTab(TabSheet2, LangText(7206));

    auto action = [this](const char *name, int text, auto slot) {
        auto *a = new QAction(LangText(text), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setProperty("textId", text);
        connect(a, &QAction::triggered, this, slot);
        // Adding the action to the window makes it show up in actions(), which LanguageChanged
        // walks to renew the texts by textId.
        addAction(a);
        return a;
    };
    Details = action("Details", 7211, &TAttManForm::DetailsClick);
    GoToItem = action("GoToItem", 440, &TAttManForm::GoToItemExecute);
    Delete = action("Delete", 13, &TAttManForm::DeleteExecute);
    Open = action("Open", 45, &TAttManForm::OpenExecute);
    SaveAs = action("SaveAs", 104, &TAttManForm::SaveAsExecute);
    Add = action("Add", 46, &TAttManForm::AddExecute);
    AttDelete = action("AttDelete", 34, &TAttManForm::AttDeleteExecute);
    DecrOpen = action("DecrOpen", 2313, &TAttManForm::OpenExecute);
    DecrSaveAs = action("DecrSaveAs", 2314, &TAttManForm::DecrSaveAsExecute);
    ItemsPM = new QMenu(this);
    ItemsPM->setObjectName(QStringLiteral("ItemsPM"));
    ItemsPM->addActions({Details, GoToItem, Delete});
    ItemsPM->addSeparator();
    ModulesMI = ItemsPM->addMenu(LangText(7209));
    ModulesMI->setObjectName(QStringLiteral("ModulesMI"));
    FilesPM = new QMenu(this);
    FilesPM->setObjectName(QStringLiteral("FilesPM"));
    FilesPM->addActions({Open, DecrOpen, SaveAs, DecrSaveAs, Add, AttDelete});
    FilesPM->setDefaultAction(Open);
    for (TListTreeView *tree : {ItemsVT, Items2VT})
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &pos) {
            UpdateActions();
            ModulesMI->menuAction()->setVisible(tree == ItemsVT);
            // The submenu is made anew at each opening and steers ModulesCB, whose change signal
            // refilters the list. A module missing from the combo falls back to row 0.
            ModulesMI->clear();
            BuildModulesMenu(ModulesMI, [this](QAction *a) {
                const int at = ModulesCB->findData(int(MenuItemTag(a)));
                ModulesCB->setCurrentIndex(at >= 0 ? at : 0);
            });
            for (QAction *a : ModulesMI->actions())
                a->setChecked(MenuItemTag(a) == ModulesCB->currentData().toInt());
            ItemsPM->popup(tree->viewport()->mapToGlobal(pos));
        });
    for (TListTreeView *tree : {FilesVT, Files2VT}) {
        connect(tree, &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &pos) {
            // The tree takes the focus first, so that UpdateActions and the chosen command run
            // with it as the focused list.
            tree->setFocus();
            UpdateActions();
            FilesPM->popup(tree->viewport()->mapToGlobal(pos));
        });
        connect(tree, &QAbstractItemView::doubleClicked, this, [this, tree] {
            tree->setFocus();
            OpenExecute();
        });
    }
    for (TListTreeView *tree : {ItemsVT, Items2VT})
        connect(tree, &QAbstractItemView::doubleClicked, this, [this, tree] {
            tree->setFocus();
            DetailsClick();
        });
    for (TListTreeView *tree : {ItemsVT, Items2VT, FilesVT, Files2VT}) {
        connect(tree->header(), &QHeaderView::sectionClicked, this,
                [this, tree](int column) { HeaderClicked(tree, column); });
        connect(tree->header(), &QWidget::customContextMenuRequested, this, [this, tree](const QPoint &pos) {
            QMenu menu;
            BuildFieldsMenu(tree, &menu);
            menu.exec(tree->header()->mapToGlobal(pos));
        });
    }

    ShowTimer = new QTimer(this);
    ShowTimer->setObjectName(QStringLiteral("ShowTimer"));
    ShowTimer->setSingleShot(true);
    ShowTimer->setInterval(100);
    connect(ShowTimer, &QTimer::timeout, this, &TAttManForm::ShowTimerTimer);
    // These connections hang on the selection model that setModel() made in MakeTree. A tree given
    // another model would get a new selection model and lose them without notice, so columns have
    // to be rebuilt by clearing the model in place, as SetupItemColumns does.
    connect(ItemsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TAttManForm::ItemsVTChange);
    connect(Files2VT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TAttManForm::ItemsVTChange);
    connect(FilesVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TAttManForm::UpdateStatusBar);
    connect(AttManPC, &QTabWidget::currentChanged, this, [this] {
        UpdateStatusBar();
        ShowTimerTimer();
    });
    connect(FindCB, &QLineEdit::textChanged, this, [this] { RefreshItems(false, false, 0); });
    connect(ModulesCB, &QComboBox::currentIndexChanged, this, [this] { RefreshItems(false, false, 0); });
    connect(Find2CB, &QLineEdit::textChanged, this, [this] { FillFilesList(0); });
    connect(ExtCB, &QComboBox::currentIndexChanged, this, [this] { FillFilesList(0); });
    connect(InclDeletedCB, &QCheckBox::toggled, this, [this] { ReloadAttachments(0); });
    // The second tab's box has no reload of its own. It hands its state to the first box, whose
    // toggled signal starts a single reload; when both already agree, nothing is emitted. While
    // FBusy is set, the state is not handed on.
    connect(InclDeleted2CB, &QCheckBox::toggled, this, [this](bool on) {
        if (!FBusy)
            InclDeletedCB->setChecked(on);
    });
    connect(qApp, &QApplication::focusChanged, this, &TAttManForm::UpdateActions);

    FillModulesCombo(ModulesCB);
    for (auto [tree, view] : {std::pair{ItemsVT, FItemsView.get()}, std::pair{Items2VT, FItems2View.get()}})
        SetupItemColumns(tree, view);
    SetupFileColumns(FilesVT, FFilesView.get());
    SetupFileColumns(Files2VT, FFiles2View.get());
    // Change notices come from a TDatabase; with another kind of TDB the window is opened without
    // them. The handler finds the window through Manager(), so a notice that arrives with no
    // window just raises the flag.
    if (auto *database = dynamic_cast<TDatabase *>(DB))
        database->AddEventAlert(QStringLiteral("ATTACHMENT"), &Manager(),
                                TOnEventAlertP2(HandleAttachmentsDBEvent));
    AttachmentsReloadNeeded = true;

    const QRect rect = Settings::MainForm.AttMan;
    resize(rect.width() > 0 ? rect.width() : 960, rect.height() > 0 ? rect.height() : 600);
    // The old position is taken only if its top left corner lies in the free area of the window's
    // screen; otherwise a window saved on a monitor since removed would open out of sight.
    if (rect.width() > 0 && screen() && screen()->availableGeometry().contains(rect.topLeft()))
        move(rect.topLeft());
    const int left1 = Settings::MainForm.AttManTab1Left > 0 ? Settings::MainForm.AttManTab1Left : 385;
    const int left2 = Settings::MainForm.AttManTab2Left > 0 ? Settings::MainForm.AttManTab2Left : 385;
    // setSizes() shares out the space a splitter already has, and the layouts have not run yet, so
    // both splitters get the window's size first. With 960 pixels and no stored split, the left
    // list gets 385 and the right one 575; the right one is asked for at least 100.
    Splitter1->resize(width(), height());
    Splitter2->resize(width(), height());
    Splitter1->setSizes({left1, std::max(100, width() - left1)});
    Splitter2->setSizes({left2, std::max(100, width() - left2)});
    UpdateActions();
}

TAttManForm::~TAttManForm()
{
    // Hiding during destruction moves the focus; the lists are gone by then.
    disconnect(qApp, nullptr, this, nullptr);
    // The loading thread works on FAttachments, so it has to be stopped before the list is freed
    // with the members.
    CancelViewLoadThread(FAttachments.get());
    Settings::MainForm.AttManMaximized = isMaximized();
    // The geometry of a maximized or minimized window is not its normal one; the last normal
    // rectangle stays stored instead.
    if (!isMaximized() && !isMinimized())
        Settings::MainForm.AttMan = geometry();
    Settings::MainForm.AttManTab1Left = Splitter1->sizes().value(0);
    Settings::MainForm.AttManTab2Left = Splitter2->sizes().value(0);
    SaveHeaderLayouts();
    // The guarded pointer would clear itself only in a base class destructor, after the members
    // are gone; clearing it here keeps callers from reaching a window half taken apart.
    if (Manager() == this)
        Manager() = nullptr;
    // Removes what was registered under this key, so a later closing of the database does not call
    // back for a window that is gone.
    TDBEvents::UnregisterEvents(&Manager());
}

// Makes one model column for each field of the view, so column c and field c stay the same number;
// ColumnOfField, the fields menu and SaveHeaderLayouts rely on that.
void TAttManForm::SetupItemColumns(TListTreeView *Tree, TAllItemsView *View)
{
    EnsureFields(*View, View == FItemsView.get() ? ItemsViewID : Items2ViewID, 5);
    auto *model = static_cast<QStandardItemModel *>(Tree->model());
    // Clearing drops the rows along with the headers, so the list has to be filled again
    // afterwards.
    model->clear();
    TFieldList &fields = View->Fields();
    model->setColumnCount(fields.Count());
    for (int c = 0; c < fields.Count(); ++c) {
        const TField *field = fields.Get(c);
        // Field 1 (id 1301 or 1401) is the narrow kind column: its header stays blank, the name is
        // left to the tooltip, and without a stored width it gets 28 pixels instead of 110.
        auto *header = new QStandardItem(field->idField() % 100 == 1 ? QString() : field->Name());
        header->setToolTip(FormatLangText(LangText(txtColumnHint), {field->Name()}));
        model->setHorizontalHeaderItem(c, header);
        Tree->setColumnHidden(c, !field->Visible());
        Tree->setColumnWidth(c,
                             field->Width() > 0 ? field->Width() : (field->idField() % 100 == 1 ? 28 : 110));
    }
    const int subject = NameColumn(Tree);
    // Moving a section changes only its place on screen; the logical column keeps its number. The
    // name goes to the second place, and a stored width of 120 is raised to 180.
    Tree->header()->moveSection(Tree->header()->visualIndex(subject), 1);
    Tree->setColumnWidth(subject, std::max(Tree->columnWidth(subject), 180));
}

void TAttManForm::SetupFileColumns(TListTreeView *Tree, TAttachmentView *View)
{
    EnsureFields(*View, View == FFilesView.get() ? FilesViewID : Files2ViewID, 4);
    auto *model = static_cast<QStandardItemModel *>(Tree->model());
    model->clear();
    TFieldList &fields = View->Fields();
    model->setColumnCount(fields.Count());
    for (int c = 0; c < fields.Count(); ++c) {
        const TField *field = fields.Get(c);
        auto *header = new QStandardItem(field->Name());
        header->setToolTip(FormatLangText(LangText(txtColumnHint), {field->Name()}));
        model->setHorizontalHeaderItem(c, header);
        Tree->setColumnHidden(c, !field->Visible());
        Tree->setColumnWidth(c, field->Width() > 0 ? field->Width() : 90);
    }
    // The name leads, with room for a long one.
    const int name = NameColumn(Tree);
    Tree->header()->moveSection(Tree->header()->visualIndex(name), 0);
    Tree->setColumnWidth(name, std::max(Tree->columnWidth(name), 220));
}

void TAttManForm::LanguageChanged()
{
    setWindowTitle(LangText(txtCaption));
    for (QAction *a : actions())
        if (a->property("textId").isValid())
            a->setText(LangText(a->property("textId").toInt()));
    for (TListTreeView *tree : {ItemsVT, FilesVT, Files2VT, Items2VT})
        tree->setAccessibleName(LangText(tree->property("textId").toInt()));
    const int module = ModulesCB->currentData().toInt();
    {
        // Without the blocker, emptying and refilling the combo would refresh the item list for
        // each change of index on the way.
        const QSignalBlocker block(ModulesCB);
        FillModulesCombo(ModulesCB);
        const int at = ModulesCB->findData(module);
        ModulesCB->setCurrentIndex(at >= 0 ? at : 0);
    }
    if (isVisible())
        RefreshItems(false, true, 0);
    SetupItemColumns(Items2VT, FItems2View.get());
    SetupFileColumns(FilesVT, FFilesView.get());
    SetupFileColumns(Files2VT, FFiles2View.get());
}

TView *TAttManForm::ViewOfTree(const TListTreeView *Tree) const
{
    return Tree == ItemsVT    ? static_cast<TView *>(FItemsView.get())
           : Tree == Items2VT ? static_cast<TView *>(FItems2View.get())
           : Tree == FilesVT  ? static_cast<TView *>(FFilesView.get())
                              : static_cast<TView *>(FFiles2View.get());
}

void TAttManForm::BuildFieldsMenu(TListTreeView *Tree, QMenu *Menu)
{
    TView *view = ViewOfTree(Tree);
    TFieldList &fields = view->Fields();
    for (int c = 0; c < fields.Count(); ++c) {
        TField *field = fields.Get(c);
        QAction *a =
            Menu->addAction(field->Name().isEmpty() ? QString::number(field->idField()) : field->Name());
        a->setCheckable(true);
        a->setChecked(field->Visible());
        // Connected after setChecked(), so showing the present state does not count as a change
        // and store the view.
        connect(a, &QAction::toggled, this, [Tree, view, field, c](bool on) {
            field->SetVisible(on);
            Tree->setColumnHidden(c, !on);
            try {
                view->Store();
            } catch (const Exception &) {
                // Only the remembered layout is lost.
            }
        });
    }
}

void TAttManForm::SaveHeaderLayouts()
{
    for (TListTreeView *tree : {ItemsVT, Items2VT, FilesVT, Files2VT}) {
        TView *view = ViewOfTree(tree);
        TFieldList &fields = view->Fields();
        // A hidden column reports a width of 0; storing that would lose the width it had when last
        // shown.
        for (int c = 0; c < fields.Count() && c < tree->model()->columnCount(); ++c)
            if (!tree->isColumnHidden(c))
                fields.Get(c)->SetWidth(tree->columnWidth(c));
        // Caught for each view by itself, so one that cannot be stored does not keep the others
        // from it.
        try {
            view->Store();
        } catch (const Exception &) {
            // Only the remembered widths are lost.
        }
    }
}

// Finds the column by the last two digits of the field id, so 5 matches 1305 in one item list and
// 1405 in the other. A view without that field gives column 0, which a caller cannot tell from a
// real match at 0.
int TAttManForm::ColumnOfField(const TListTreeView *Tree, int Number) const
{
    TFieldList &fields = ViewOfTree(Tree)->Fields();
    for (int c = 0; c < fields.Count(); ++c)
        if (fields.Get(c)->idField() % 100 == Number)
            return c;
    return 0;
}

// The name is field 1 in the file views and field 5 in the item views.
int TAttManForm::NameColumn(const TListTreeView *Tree) const
{
    return ColumnOfField(Tree, Tree == FilesVT || Tree == Files2VT ? 1 : 5);
}

int TAttManForm::KindColumn(const TListTreeView *Tree) const
{
    return ColumnOfField(Tree, 1);
}

// Item rows carry the item's address itself, not an id. It holds just as long as the item lives,
// so rows must not be read once their items are freed. An invalid row gives null.
TDeletedItem *TAttManForm::ItemOfRow(const TListTreeView *Tree, int Row) const
{
    const QModelIndex index = Tree->model()->index(Row, 0);
    return reinterpret_cast<TDeletedItem *>(index.data(RowRole).value<quintptr>());
}

// File rows carry an id that is looked up at each call, so a reload that replaces the TAttachment
// objects does not leave a row with a stale pointer.
TAttachment *TAttManForm::AttachmentOfRow(const TListTreeView *Tree, int Row) const
{
    const QModelIndex index = Tree->model()->index(Row, 0);
    return index.isValid() ? FAttachments->FindItem(index.data(RowRole).toLongLong()) : nullptr;
}

namespace {

// The selected rows in order; a row counts when any of its cells is selected (the keys select the
// shown columns only).
std::vector<int> SelectedRowNumbers(const TListTreeView *Tree)
{
    // The set removes repeats and sorts: three selected cells in row 4 and one in row 2 give 2, 4.
    std::set<int> rows;
    for (const QModelIndex &index : Tree->selectionModel()->selectedIndexes())
        rows.insert(index.row());
    return {rows.begin(), rows.end()};
}

} // namespace

std::vector<TDeletedItem *> TAttManForm::SelectedItems(const TListTreeView *Tree) const
{
    std::vector<TDeletedItem *> items;
    for (int row : SelectedRowNumbers(Tree))
        if (TDeletedItem *item = ItemOfRow(Tree, row))
            items.push_back(item);
    return items;
}

std::vector<TAttachment *> TAttManForm::SelectedAttachments(const TListTreeView *Tree) const
{
    std::vector<TAttachment *> files;
    for (int row : SelectedRowNumbers(Tree))
        if (TAttachment *a = AttachmentOfRow(Tree, row))
            files.push_back(a);
    return files;
}

void TAttManForm::showEvent(QShowEvent *Event)
{
    TAppWindowForm::showEvent(Event);
    // A new window has the flag set but an empty list, and its first load comes from
    // ReloadAttachments in OpenAttachmentManager. The background reload is for a window shown
    // again with data already in it.
    if (AttachmentsReloadNeeded && FAttachments->Count() > 0)
        StartViewLoadThread(FAttachments.get(), this);
}

void TAttManForm::hideEvent(QHideEvent *Event)
{
    CancelViewLoadThread(FAttachments.get());
    TAppWindowForm::hideEvent(Event);
}

void TAttManForm::closeEvent(QCloseEvent *Event)
{
    TAppWindowForm::closeEvent(Event);
}

void TAttManForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TAppWindowForm::keyPressEvent(Event);
}

void HandleAttachmentsDBEvent()
{
    // The flag comes first, so a hidden window catches up when it is next shown; a visible one
    // reloads at once in the background.
    AttachmentsReloadNeeded = true;
    if (TAttManForm *manager = Manager(); manager && manager->isVisible())
        StartViewLoadThread(&manager->Attachments(), manager);
}

void CloseAttachmentManager()
{
    // Deleted directly rather than through close(), which would put the deletion off to the event
    // loop: the views and lists must be gone when the database closes. With no window this does
    // nothing.
    delete Manager().data();
    Manager() = nullptr;
}

void OpenAttachmentManager(qint64 Item)
{
    TDB *db = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!db)
        return;
    QPointer<TAttManForm> &manager = Manager();
    if (!manager) {
        // The password is checked when a window is made, not when an open one is brought up again;
        // a refusal leaves Manager() null.
        if (!PasswordAllowsEveryModule())
            return;
        manager = new TAttManForm(db);
        // Registered anew for each window, since the destructor removes the registrations.
        TDBEvents::RegisterEvent(dbeBeforeClose, &Manager(), CloseAttachmentManager);
    }
    if (manager->isMinimized())
        manager->showNormal();
    else
        manager->Show();
    if (Settings::MainForm.AttManMaximized)
        manager->showMaximized();
    if (Item != 0 && ItemIsInTrash(*db, Item)) {
        // The box has to be on before the load for an item in the trash to be included. Its signal
        // is blocked because toggled would start a reload of its own, without Item, ahead of the
        // one below.
        const QSignalBlocker block(manager->InclDeletedCB);
        manager->InclDeletedCB->setChecked(true);
    }
    manager->ReloadAttachments(Item);
}
