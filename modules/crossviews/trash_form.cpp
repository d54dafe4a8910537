// The trash window's frame: its controls, tool bar and menus, the slot's operations the main
// window drives (update, save, selection, language) and the filters, search column and sections
// the menus change.

#include "modules/crossviews/trash_form.h"

#include "modules/crossviews/core/trash_form_rules.h"
#include "modules/crossviews/trash_pickers.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/utils/list_find_texts.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/trash.h"
#include "items/modules/item_texts.h"
#include "items/views/trash_views.h"
#include "ui/common/find_row.h"
#include "ui/common/popup_hints.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace {

// Text numbers for LangText. tfTxtKinds differs: it is one text read in parts through
// LangTextPart, one part for each kind of item.
enum : int {
    tfTxtEdit = 20,
    tfTxtSelectAll = 116,
    tfTxtView = 120,
    tfTxtAllColumns = 208,
    tfTxtRestore = 180,
    tfTxtProperties = 184,
    tfTxtCollapseAll = 356,
    tfTxtExpandAll = 357,
    tfTxtFieldsPrevent = 355,
    tfTxtModified = 406,
    tfTxtToday = 803,
    tfTxtLast7 = 750,
    tfTxtLast30 = 751,
    tfTxtThisYear = 752,
    tfTxtLastYear = 753,
    tfTxtCustom = 754,
    tfTxtKinds = 2409,
    tfTxtOpen = 2802,
    tfTxtCreated = 2801,
    tfTxtDeleted = 2803,
    tfTxtDeleteForGood = 2805,
    tfTxtEmpty = 2806,
    tfTxtSubject = 1902,
    tfTxtPath = 2810,
    tfTxtFilter = 1924,
    tfTxtClearFilter = 1162,
    tfTxtLayout = 6042,
    tfTxtInGroups = 6262,
    tfTxtTypeFilter = 7203,
    tfTxtColumnHint = 2320,
    tfTxtNone = 899,
};
// Used to look up the shortcut that updateFindPrompt shows in the empty search box.
constexpr int tfFindCommand = 701;
// The arrow left of a section's caption, with its margins.
constexpr int tfGlyphRoom = 24;
// The main window merges a module's menus by group: (module + 1) × 256 + the menu's position.
constexpr int tfTrashModule = 7;
// Works out to (7 + 1) × 256 + 4 = 2052, and the view group below to 2050.
constexpr int tfEditGroup = (tfTrashModule + 1) * 256 + 4;
constexpr int tfViewGroup = (tfTrashModule + 1) * 256 + 2;

// The kind items of the Type menu: the item type and the part of the kinds text naming it.
struct TfKindItem
{
    TItemType Type;
    int Part;
};
// The order here does not set the menu's order: fillTypeMenu walks ModuleOrder and picks the
// entries whose module matches. A kind whose module is not reached there gets no menu item.
constexpr TfKindItem tfKindItems[] = {
    {itContact, 3}, {itNote, 2}, {itTask, 0}, {itToDo, 1}, {itPassEntry, 5},
};

// The search-column items: the setting and the caption.
struct TfFindItem
{
    int FindField;
    int Text;
};
// The first number is what Settings::Trash.FindField stores. A stored value not found here is
// shown as all columns by updateFindPrompt.
constexpr TfFindItem tfFindItems[] = {
    {0, tfTxtAllColumns}, {-1, tfTxtCreated}, {-2, tfTxtModified},
    {-3, tfTxtDeleted},   {-4, tfTxtSubject}, {-5, tfTxtPath},
};

// The caption is set at once, and LanguageChanged later reads it again through the action's tag,
// which it expects to be the negated text number.
QAction *tfCommand(QWidget *Owner, const char *Name, int Text)
{
    QAction *action = AddWindowCommand(Owner, Name, Text);
    action->setText(LangText(Text));
    return action;
}

} // namespace

TTrashServices &TrashServices()
{
    // One shared object, created on the first call, so whatever is handed in through it is seen by
    // all trash windows.
    static TTrashServices services;
    return services;
}

// The order matters: the menus connect to the tree, tool bar and search box made by
// createControls, and LanguageChanged comes last because it sets texts on actions that must exist
// by then.
TTrashForm::TTrashForm(TDB *DB, QWidget *Parent) : TSyncForm(Parent), FDB(DB)
{
    setObjectName(QStringLiteral("TrashForm"));
    FView = std::make_unique<TTrashView>(FDB, 4);
    // The sign carries the direction: -404 is the Deleted column with the newest first, and
    // HeaderClick reverses a sort by negating the number.
    FView->SetDefSortField(-404);
    createControls();
    createMenus();
    createToolbarMenu();
    createUndoStack();
    LanguageChanged();
}

TTrashForm::~TTrashForm()
{
    // The rows name entries of the view's list, which goes before the tree does.
    FEntryOfNode.clear();
    ItemsModel->clear();
}

void TTrashForm::createControls()
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const TFindRow findRow = CreateFindRow(this, Settings::TrashFind);
    TopPan = findRow.Pan;
    TopTB = findRow.TB;
    FindLbl = findRow.Lbl;
    FindCB = findRow.Edit;
    FindCB->setAccessibleName(LangText(tfTxtAllColumns));
    // Each change of the text filters the list again. UpdateData therefore blocks the box's
    // signals while it clears the text.
    connect(FindCB, &TMySearchEdit::Change, this, [this] { ShowItems(false, false); });
    layout->addWidget(TopPan);

    ItemsVT = new TListTreeView(this);
    ItemsVT->setObjectName(QStringLiteral("ItemsVT"));
    ItemsVT->setAccessibleName(LangText(126));
    ItemsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ItemsVT->setContextMenuPolicy(Qt::CustomContextMenu);
    ItemsModel = new TTreeModel(1, ItemsVT);
    // The model asks for cell contents when it needs them, so the lambda's this and the entries
    // behind the nodes must stay valid as long as the nodes are in the model.
    ItemsModel->setCellData(
        [this](const TTreeNode &Node, int Column, int Role) { return cellData(Node, Column, Role); });
    // A section can never be selected or focused, so commands never receive one as an entry.
    ItemsModel->setRowFlags([](const TTreeNode &Node, Qt::ItemFlags Flags) {
        return TrashRules::IsSectionKind(Node.kind) ? Qt::ItemFlags(Qt::ItemIsEnabled) : Flags;
    });
    ItemsVT->setModel(ItemsModel);
    ItemsVT->header()->setSectionsClickable(true);
    ItemsVT->header()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ItemsVT->header(), &QHeaderView::sectionClicked, this,
            [this](int Column) { HeaderClick(Column, QApplication::keyboardModifiers()); });
    connect(ItemsVT, &QTreeView::expanded, this, [this](const QModelIndex &Index) {
        // Folding done while the list is being filled is not the user's choice and must not
        // overwrite the remembered state. Folding through the menu or SetSectionExpanded sends the
        // same signals and is remembered; the second argument is true for a folded section.
        if (!Loading())
            rememberSection(ItemsModel->nodeOf(Index), false);
    });
    connect(ItemsVT, &QTreeView::collapsed, this, [this](const QModelIndex &Index) {
        if (!Loading())
            rememberSection(ItemsModel->nodeOf(Index), true);
    });
    connect(ItemsVT, &QTreeView::doubleClicked, this, [this](const QModelIndex &Index) {
        TTreeNode *node = ItemsModel->nodeOf(Index);
        // A section folds or unfolds, an entry opens. A node that is neither does nothing.
        if (node && TrashRules::IsSectionKind(node->kind))
            SetSectionExpanded(node, !ItemsVT->isExpanded(ItemsModel->indexOf(node)));
        else if (EntryOfNode(node))
            EditMIClick();
    });
    connect(ItemsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        // Filling the list can change the selection many times, so the status bar is left alone
        // until loading is over.
        if (!Loading())
            updateStatusBar();
    });
    ItemsVT->setRootIsDecorated(false);
    ItemsVT->setIndentation(12);
    ItemsVT->installEventFilter(this);
    // Key presses reach the tree itself but mouse events reach its viewport, so eventFilter has to
    // be installed on both.
    ItemsVT->viewport()->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held, and the hints over entries would
    // not appear.
    ItemsVT->viewport()->setMouseTracking(true);
    layout->addWidget(ItemsVT, 1);

    EmptyLbl = new QLabel(ItemsVT->viewport());
    EmptyLbl->setObjectName(QStringLiteral("EmptyLbl"));
    EmptyLbl->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The label lies over the list's viewport; clicks and context menu requests have to pass
    // through it to the list.
    EmptyLbl->setAttribute(Qt::WA_TransparentForMouseEvents);
    EmptyLbl->setTextFormat(Qt::PlainText);
    EmptyLbl->hide();
}

void TTrashForm::createMenus()
{
    Empty = tfCommand(this, "Empty", tfTxtEmpty);
    Restore = tfCommand(this, "Restore", tfTxtRestore);
    Delete = tfCommand(this, "Delete", tfTxtDeleteForGood);
    Delete->setShortcut(QKeySequence::Delete);
    // Limits the key to focus inside this window, so that it does not delete trash entries while
    // another part of the main window has the focus. SelectAll is limited in the same way.
    Delete->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    SelectAll = tfCommand(this, "SelectAll", tfTxtSelectAll);
    SelectAll->setShortcut(QKeySequence::SelectAll);
    SelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // In the search box the keys select its text; elsewhere every entry row.
    connect(SelectAll, &QAction::triggered, this, [this] {
        if (FindCB->hasFocus())
            FindCB->selectAll();
        else
            ItemsVT->selectAll();
    });
    InGroups = tfCommand(this, "InGroups", tfTxtInGroups);
    InGroups->setCheckable(true);
    connect(Empty, &QAction::triggered, this, [this] { EmptySBClick(); });
    connect(Restore, &QAction::triggered, this, [this] { RestoreSBClick(); });
    connect(Delete, &QAction::triggered, this, [this] { DeleteSBClick(); });
    connect(InGroups, &QAction::triggered, this, [this](bool On) {
        // The setting is written first, because the menu's tick is read back from it each time the
        // layout menu opens.
        Settings::Trash.InGroups = On;
        ShowItems(false, false);
    });

    // Puts Empty in front of whatever CreateFindRow placed on the bar. On an empty bar value(0) is
    // null, and insertAction then appends.
    TopTB->insertAction(TopTB->actions().value(0), Empty);
    TopTB->addSeparator();
    TopTB->addAction(Restore);
    TopTB->addAction(Delete);
    TopTB->addSeparator();
    // Has to follow the creation of InGroups, which goes into the layout menu, and precede the
    // view menu below, which takes in LayoutPM and FilterPM.
    createFilterMenus();

    ItemPM = new QMenu(this);
    ItemPM->setObjectName(QStringLiteral("ItemPM"));
    connect(ItemsVT, &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        TTreeNode *under = ItemsModel->nodeOf(ItemsVT->indexAt(Pos));
        TTreeNode *section = under && TrashRules::IsSectionKind(under->kind) ? under : nullptr;
        // The menu is built anew for each request. Clearing deletes the actions it owns, while
        // Restore and Empty belong to the form and are only taken out.
        ItemPM->clear();
        const int selected = int(selectedEntryNodes().size());
        const bool focused = EntryOfNode(ItemsModel->nodeOf(ItemsVT->currentIndex())) != nullptr;
        if (section) {
            ItemPM->addAction(LangText(tfTxtCollapseAll), this, [this] { GrCollapseMIClick(); });
            ItemPM->addAction(LangText(tfTxtExpandAll), this, [this] { GrExpandMIClick(); });
            ItemPM->addSeparator();
        }
        QAction *edit = ItemPM->addAction(LangText(tfTxtOpen), this, [this] { EditMIClick(); });
        // Open works on the focused entry, so it needs exactly one selected row and the focus on
        // an entry. With three rows selected, or the focus on a section, it is greyed.
        edit->setEnabled(selected == 1 && focused);
        ItemPM->setDefaultAction(edit);
        ItemPM->addAction(Restore);
        // A separate action rather than the Delete command, since it passes on the section under
        // the pointer. That is also why it is enabled over a section when no entry is selected.
        QAction *del = ItemPM->addAction(LangText(tfTxtDeleteForGood), this,
                                         [this, section] { DeleteSBClick(section); });
        del->setEnabled(Delete->isEnabled() || section);
        ItemPM->addAction(Empty);
        if (selected == 1 && focused)
            ItemPM->addAction(LangText(tfTxtProperties), this, [this] { PropMIClick(); });
        ItemPM->popup(ItemsVT->viewport()->mapToGlobal(Pos));
    });

    FieldsPM = new QMenu(this);
    FieldsPM->setObjectName(QStringLiteral("FieldsPM"));
    connect(ItemsVT->header(), &QWidget::customContextMenuRequested, this, [this](const QPoint &Pos) {
        fillFieldsMenu();
        FieldsPM->popup(ItemsVT->header()->mapToGlobal(Pos));
    });

    // The callback fills the submenu of recent searches from the stored list, so searches added by
    // SaveData turn up without rebuilding the whole menu.
    FindFieldsPM = MakeFindFieldsMenu(this, RecentSMI, [this] {
        FillRecentSearchesMenu(
            RecentSMI, Settings::TrashFind, LangText(tfTxtNone), this, [this](int, const QString &Text) {
                ChooseRecentSearch(*FindCB, Settings::TrashFind, Text, [this] { ShowItems(false, false); });
            });
    });
    FindFieldsPM->setObjectName(QStringLiteral("FindFieldsPM"));
    // The group is exclusive, so at most one search column is ticked at a time.
    auto *fields = new QActionGroup(FindFieldsPM);
    for (const TfFindItem &item : tfFindItems) {
        QAction *action = FindFieldsPM->addAction(LangText(item.Text));
        action->setCheckable(true);
        action->setData(item.FindField);
        fields->addAction(action);
        connect(action, &QAction::triggered, this, [this, f = item.FindField] { FindPopupClick(f); });
    }
    FindFieldsPM->addSeparator();
    AddAdvancedSearchEntry(FindFieldsPM);
    // Sets the tick from the setting each time the menu opens. setChecked does not emit triggered,
    // so this starts no search; entries that are not checkable, such as recent searches, are
    // passed over.
    connect(FindFieldsPM, &QMenu::aboutToShow, this, [this] {
        for (QAction *action : FindFieldsPM->actions())
            if (action->isCheckable())
                action->setChecked(action->data().toInt() == Settings::Trash.FindField);
    });
    FindCB->SetPopup(FindFieldsPM);

    // Never shown here: the bar only holds the menus that the main window merges, so it is hidden
    // and kept out of the platform's native menu bar.
    TBXToolbar1 = new QMenuBar(this);
    TBXToolbar1->setObjectName(QStringLiteral("TrashTBX"));
    TBXToolbar1->setNativeMenuBar(false);
    TBXToolbar1->hide();
    QMenu *edit = TBXToolbar1->addMenu(LangText(tfTxtEdit));
    edit->setObjectName(QStringLiteral("TrashEditMI"));
    SetTag(edit->menuAction(), -tfTxtEdit);
    createEditCommands(edit);
    edit->addAction(SelectAll);
    edit->addAction(Delete);
    edit->addAction(Restore);
    QMenu *view = TBXToolbar1->addMenu(LangText(tfTxtView));
    view->setObjectName(QStringLiteral("TrashViewMI"));
    SetTag(view->menuAction(), -tfTxtView);
    view->addSeparator();
    view->addMenu(LayoutPM);
    view->addMenu(FilterPM);
    // Runs after both menus are filled, because it marks just the actions present now. An action
    // added to either menu further down would carry no group.
    for (auto [menu, group] : {std::pair{edit, tfEditGroup}, std::pair{view, tfViewGroup}}) {
        menu->menuAction()->setProperty("groupIndex", group);
        for (QAction *action : menu->actions())
            action->setProperty("groupIndex", group);
    }
    // The commands' enabled states are brought up to date as the menu opens, so they match the
    // current selection.
    connect(edit, &QMenu::aboutToShow, this, [this] {
        updateActions();
        updateEditCommands();
    });
}

void TTrashForm::createFilterMenus()
{
    FilterPM = new QMenu(LangText(tfTxtFilter), this);
    FilterPM->setObjectName(QStringLiteral("FilterTBSMI"));
    ClearFilterTBMI = FilterPM->addAction(LangText(tfTxtClearFilter), this, [this] { ClearFilterClick(); });
    FilterPM->addSeparator();
    TypeFilterPM = FilterPM->addMenu(LangText(tfTxtTypeFilter));
    TypeFilterPM->setObjectName(QStringLiteral("TypeFilterTBSMI"));
    // Filled on each opening, so the ticks follow the current filter and the captions the current
    // language and module order.
    connect(TypeFilterPM, &QMenu::aboutToShow, this, [this] { fillTypeMenu(TypeFilterPM); });
    ModiFilterPM = FilterPM->addMenu(LangText(tfTxtModified));
    ModiFilterPM->setObjectName(QStringLiteral("ModiFilterTBSMI"));
    connect(ModiFilterPM, &QMenu::aboutToShow, this, [this] { fillModifiedMenu(ModiFilterPM); });
    FilterTBSMI = FilterPM->menuAction();
    FilterTBSMI->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    TopTB->addAction(FilterTBSMI);

    LayoutPM = new QMenu(LangText(tfTxtLayout), this);
    LayoutPM->setObjectName(QStringLiteral("LayoutTBSMI"));
    LayoutPM->addAction(InGroups);
    connect(LayoutPM, &QMenu::aboutToShow, this, [this] { InGroups->setChecked(Settings::Trash.InGroups); });
    LayoutPM->menuAction()->setIcon(style()->standardIcon(QStyle::SP_FileDialogDetailedView));
    TopTB->addAction(LayoutPM->menuAction());
    // The two buttons stand for menus without a command of their own, so a plain click must open
    // the menu. widgetForAction can return null, hence the test.
    for (QAction *menu : {FilterTBSMI, LayoutPM->menuAction()})
        if (auto *button = qobject_cast<QToolButton *>(TopTB->widgetForAction(menu)))
            button->setPopupMode(QToolButton::InstantPopup);
}

void TTrashForm::fillTypeMenu(QMenu *Menu)
{
    Menu->clear();
    // Counts the kinds offered by this filling; it starts from zero because the loop adds one for
    // each item.
    FTypeCount = 0;
    // The kinds in the user's module order; position 0 (Today) lists nothing.
    for (int position = 1; position < ModuleCount; ++position)
        for (const TfKindItem &kind : tfKindItems) {
            if (ModuleOfItemType(kind.Type) != ModuleOrder[size_t(position)])
                continue;
            QAction *item = Menu->addAction(LangTextPart(tfTxtKinds, kind.Part));
            item->setCheckable(true);
            // An empty filter means that all kinds are shown, so every item is ticked. With a
            // filter holding just itNote, only that item is.
            item->setChecked(FTypeFilter.isEmpty() || FTypeFilter.contains(int(kind.Type)));
            item->setData(int(kind.Type));
            connect(item, &QAction::triggered, this,
                    [this, number = int(kind.Type)](bool Tick) { ShowTypeMIClick(number, Tick); });
            ++FTypeCount;
        }
}

void TTrashForm::fillModifiedMenu(QMenu *Menu)
{
    Menu->clear();
    const int year = qrvl::DateOf(today()).year();
    // Works out which item matches the stored range, so the tick is derived from the two dates and
    // no menu choice has to be stored.
    const int ticked = TrashRules::ModifiedMenuItemOf(FModifiedFrom, FModifiedTo, today());
    // The numbers are those ModiFilterClick passes on to ModifiedMenuRange, with 0 for the custom
    // range. The year replaces the %d in the text: in 2025 the two year items name 2025 and 2024.
    const struct
    {
        int Item;
        QString Caption;
    } items[] = {
        {1, LangText(tfTxtToday)},
        {2, LangText(tfTxtLast7)},
        {3, LangText(tfTxtLast30)},
        {4, LangText(tfTxtThisYear).replace(QLatin1String("%d"), QString::number(year))},
        {5, LangText(tfTxtLastYear).replace(QLatin1String("%d"), QString::number(year - 1))},
        {0, LangText(tfTxtCustom)},
    };
    for (const auto &item : items) {
        QAction *action = Menu->addAction(item.Caption, this, [this, i = item.Item] { ModiFilterClick(i); });
        action->setCheckable(true);
        action->setChecked(item.Item == ticked);
    }
}

void TTrashForm::fillFieldsMenu()
{
    FieldsPM->clear();
    TFieldList &fields = FView->Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        TField *field = fields.Get(i);
        QAction *action = FieldsPM->addAction(field->Name());
        action->setCheckable(true);
        action->setChecked(field->Visible());
        // The lambda keeps a pointer to the view's field, so the field must live until the menu is
        // filled again.
        connect(action, &QAction::triggered, this, [this, field](bool On) {
            field->SetVisible(On);
            ShowItems(false, true);
        });
    }
    FieldsPM->addSeparator();
    QAction *prevent = FieldsPM->addAction(LangText(tfTxtFieldsPrevent));
    prevent->setCheckable(true);
    // The caption states the opposite of the setting: a tick means AutoResizeColumns is off, so
    // the value is negated both when read and when written.
    prevent->setChecked(!Settings::Options.AutoResizeColumns);
    connect(prevent, &QAction::triggered, this, [](bool On) { Settings::Options.AutoResizeColumns = !On; });
}

void TTrashForm::LanguageChanged()
{
    TSyncForm::LanguageChanged();
    // The caption's number comes from the negated tag, so an action added to this list must have
    // been given such a tag, or it would get a wrong text.
    for (QAction *action : {Undo, Redo, Cut, Copy, Paste, Empty, Restore, Delete, SelectAll, InGroups,
                            RemoveTBItemMI, CustToolbarMI})
        action->setText(LangText(-Tag(action)));
    // The filter button's caption tells whether a filter is on, whatever its tag says.
    updateFilterIndicator();
    // The prompt is put together from a column name and a shortcut, and has no tag to be read
    // from, so it is built again.
    updateFindPrompt();
    updateColumns();
}

void TTrashForm::updateFindPrompt()
{
    // Starts with all columns, which stays if no item matches the setting. A setting of -4 gives
    // the Subject caption.
    int text = tfTxtAllColumns;
    for (const TfFindItem &item : tfFindItems)
        if (item.FindField == Settings::Trash.FindField)
            text = item.Text;
    // A result of 0 means that no shortcut is set, and the prompt is then built with an empty key
    // text.
    const int shortcut = LookupShortcut(tfFindCommand, true);
    FindCB->SetGrayText(FindPrompt(
        LangText(text),
        shortcut ? ShortCutToKeySequence(shortcut).toString(QKeySequence::NativeText) : QString()));
    FindCB->setAccessibleDescription(FindCB->GrayText());
}

void TTrashForm::UpdateData()
{
    // Clearing the box would otherwise run ShowItems on the old list just before Load replaces it.
    // The type and date filters are not touched and stay in force.
    FindCB->blockSignals(true);
    FindCB->clear();
    FindCB->blockSignals(false);
    FView->Load(0);
    ShowItems(false, true);
}

void TTrashForm::SaveData()
{
    const TDeletedItem *focused = EntryOfNode(ItemsModel->nodeOf(ItemsVT->currentIndex()));
    // Stores 0 when the focus is on a section or nowhere. GetSelection falls back on this id when
    // no row is selected.
    FView->SetSelectedID(focused ? focused->idItem() : 0);
    const QString text = FindCB->text().trimmed();
    if (!text.isEmpty()) {
        // Removing the text before putting it in front keeps each search once, the latest first: b
        // searched again in a, b, c gives b, a, c.
        Settings::TrashFind.removeAll(text);
        Settings::TrashFind.prepend(text);
        FindCB->SetListItems(Settings::TrashFind);
    }
    TFieldList &fields = FView->Fields();
    for (int column = 0; column < int(FColumnFields.size()); ++column)
        for (int i = 0; i < fields.Count(); ++i)
            if (fields.Get(i)->idField() == FColumnFields[size_t(column)]) {
                fields.Get(i)->SetWidth(ItemsVT->header()->sectionSize(column));
                fields.Get(i)->SetIndex(ItemsVT->header()->visualIndex(column));
            }
    // Comes last, after the selected id, widths and positions have been put into the view.
    FView->Store();
}

// Gives the ids in one comma list with the focused entry first, provided it is selected. If the
// selected nodes are 5, 8 and 9 and the focus is on 8, the result is 8,5,9.
QString TTrashForm::GetSelection(bool ForEdit)
{
    QStringList ids;
    const TDeletedItem *focused = EntryOfNode(ItemsModel->nodeOf(ItemsVT->currentIndex()));
    if (focused && ItemsVT->selectionModel()->isSelected(ItemsVT->currentIndex()))
        ids << QString::number(focused->idItem());
    for (TTreeNode *node : selectedEntryNodes())
        if (EntryOfNode(node) != focused)
            ids << QString::number(EntryOfNode(node)->idItem());
    // With nothing selected the stored id stands in, but not when ForEdit is set, so an editing
    // command does not act on a row the user has not selected. The result may be empty.
    if (ids.isEmpty() && !ForEdit && FView->SelectedID() != 0)
        ids << QString::number(FView->SelectedID());
    return ids.join(u',');
}

// Reads the entries kept in FShownEntries rather than the tree's selection. The result is empty
// when nothing is shown.
QString TTrashForm::GetDisplayed()
{
    QStringList ids;
    for (const TDeletedItem *entry : FShownEntries)
        ids << QString::number(entry->idItem());
    return ids.join(u',');
}

void TTrashForm::SetTypeFilter(const QList<int> &Filter)
{
    // An empty list lifts the filter. The numbers are item types, as the Type menu's items carry
    // them.
    FTypeFilter = Filter;
    ShowItems(false, false);
}

void TTrashForm::ShowTypeMIClick(int Number, bool Tick)
{
    // Collects the kinds that were ticked before this click, since FTypeFilter is still the old
    // one. With no filter, all kinds on offer go in and ticked.size() equals count;
    // KindFilterAfterClick works out the new filter from this.
    QList<int> ticked;
    int count = 0;
    for (int position = 1; position < ModuleCount; ++position)
        for (const TfKindItem &kind : tfKindItems)
            if (ModuleOfItemType(kind.Type) == ModuleOrder[size_t(position)]) {
                ++count;
                if (FTypeFilter.isEmpty() || FTypeFilter.contains(int(kind.Type)))
                    ticked << int(kind.Type);
            }
    SetTypeFilter(TrashRules::KindFilterAfterClick(FTypeFilter, Number, Tick, ticked, count));
}

void TTrashForm::SetModifiedFilter(TDateTime From, TDateTime To)
{
    // A 0 stands for a bound that is not set, which ModiFilterClick and ClearFilterClick rely on.
    FModifiedFrom = From;
    FModifiedTo = To;
    ShowItems(false, false);
}

void TTrashForm::ModiFilterClick(int Item)
{
    if (Item != 0) {
        const TrashRules::TDayRange range = TrashRules::ModifiedMenuRange(Item, today());
        SetModifiedFilter(range.From, range.To);
        return;
    }
    // Dates count in days, and floor drops the time of day. If today() is 46000.6, the dialog
    // starts from 45993 to 46001. Each bound falls back by itself, so one already set is kept.
    TDateTime from = FModifiedFrom != 0 ? FModifiedFrom : std::floor(today()) - 7;
    TDateTime to = FModifiedTo != 0 ? FModifiedTo : std::floor(today()) + 1;
    // Cancel leaves the filter as it was.
    if (AskDateRange(from, to))
        SetModifiedFilter(from, to);
}

// Lifts the type and date filters with a single refresh. The search text and its column are left
// as they are.
void TTrashForm::ClearFilterClick()
{
    FTypeFilter.clear();
    FModifiedFrom = 0;
    FModifiedTo = 0;
    ShowItems(false, false);
}

void TTrashForm::FindPopupClick(int FindField)
{
    Settings::Trash.FindField = FindField;
    updateFindPrompt();
    // With an empty search box the column makes no difference to the list, so only the prompt
    // changes.
    if (!FindCB->text().isEmpty())
        ShowItems(false, false);
}

// Ignores null and entry nodes, so callers may pass whatever nodeOf returned.
void TTrashForm::SetSectionExpanded(TTreeNode *Section, bool Expanded)
{
    if (Section && TrashRules::IsSectionKind(Section->kind))
        ItemsVT->setExpanded(ItemsModel->indexOf(Section), Expanded);
}

void TTrashForm::GrCollapseMIClick()
{
    const QList<TTreeNode *> sections = SectionNodes();
    // Goes from the last section to the first, so that sections listed after the one that contains
    // them are folded before it; unfolding goes the other way round.
    for (auto it = sections.rbegin(); it != sections.rend(); ++it)
        SetSectionExpanded(*it, false);
}

void TTrashForm::GrExpandMIClick()
{
    for (TTreeNode *section : SectionNodes())
        SetSectionExpanded(section, true);
}

void TTrashForm::HeaderClick(int Column, Qt::KeyboardModifiers Modifiers)
{
    // The header may report a section that has no field behind it, and FColumnFields must not be
    // read outside its range.
    if (Column < 0 || Column >= int(FColumnFields.size()))
        return;
    const qint32 field = FColumnFields[size_t(Column)];
    // With Ctrl the column joins the present sort instead of replacing it.
    if (Modifiers & Qt::ControlModifier) {
        FView->AddSortFiled(field);
    } else {
        // A click on the column already sorted by reverses it: -404 becomes 404, and the next
        // click gives -404 again. Another column, say 406, starts as 406.
        const int current = FView->SortField();
        // The default sort (Deleted, newest first) is kept as no stored sort field at all.
        FView->SetSortField(std::abs(current) == field ? -current : field);
    }
    FView->SetModified(true);
    ShowItems(false, false);
}

bool TTrashForm::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == ItemsVT->viewport() && Event->type() == QEvent::MouseButtonRelease) {
        const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
        // The distance is measured from the row's own left edge, so it moves with the indentation.
        // For a section starting at 12, a click at 30 is 18 pixels in and toggles it, while one at
        // 40 is 28 in and does not. The event still goes on to the tree.
        TTreeNode *node = ItemsModel->nodeOf(ItemsVT->indexAt(pos));
        // A click on a section's arrow folds or unfolds it.
        if (node && TrashRules::IsSectionKind(node->kind) &&
            pos.x() - ItemsVT->visualRect(ItemsModel->indexOf(node)).left() < tfGlyphRoom)
            SetSectionExpanded(node, !ItemsVT->isExpanded(ItemsModel->indexOf(node)));
    } else if (Watched == ItemsVT->viewport() && Event->type() == QEvent::MouseMove) {
        itemsMouseMove(static_cast<QMouseEvent *>(Event)->position().toPoint());
    } else if (Watched == ItemsVT->viewport() && Event->type() == QEvent::Leave) {
        // No more moves arrive once the pointer has left, so the hint has to be taken down here.
        ShowOrHidePopupHint(PopupHintHook, QPoint(), QString());
    } else if (Watched == ItemsVT && Event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(Event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            EntryOfNode(ItemsModel->nodeOf(ItemsVT->currentIndex()))) {
            EditMIClick();
            // Keeps the tree from handling the key as well. With the focus on a section the key is
            // not taken and goes to the tree as usual.
            return true;
        }
    }
    return TSyncForm::eventFilter(Watched, Event);
}

void TTrashForm::itemsMouseMove(QPoint Pos)
{
    const TDeletedItem *entry = EntryOfNode(ItemsModel->nodeOf(ItemsVT->indexAt(Pos)));
    // Over a section or empty space, and with hints switched off, nothing shows.
    if (!entry || Settings::Options.DisableTooltips) {
        ShowOrHidePopupHint(PopupHintHook, QPoint(), QString());
        return;
    }
    // The text is fetched from the database only when the pointer reaches another entry. Moves
    // within one row, or back to the same row, use the stored text.
    if (entry->idItem() != FHintID) {
        FHintID = entry->idItem();
        FHintText = ItemFullTextByID(*FDB, FHintID, -1, 0, true);
    }
    // The shift of 8 and 16 pixels keeps the hint from lying right under the pointer.
    ShowOrHidePopupHint(PopupHintHook, ItemsVT->viewport()->mapToGlobal(Pos) + QPoint(8, 16), FHintText);
}

void TTrashForm::resizeEvent(QResizeEvent *Event)
{
    TSyncForm::resizeEvent(Event);
    // The label is in no layout, so it is placed by hand with 10 pixels free on either side: a
    // viewport 400 wide gives it 380. For one narrower than 20 the width stays at 0.
    EmptyLbl->setGeometry(10, 20, std::max(0, ItemsVT->viewport()->width() - 20),
                          ItemsVT->viewport()->height() - 20);
}

TDateTime TTrashForm::today() const
{
    // A supplied Today replaces the clock. The clock's value includes the time of day, so a caller
    // that needs the start of the day takes the floor, as ModiFilterClick does.
    return Today ? Today() : qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}
