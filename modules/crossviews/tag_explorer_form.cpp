/*
 * Runs a window with a filterable tag list on the left and, on the right, the items that go with
 * the selected tags. One window exists at a time: OpenTagExplorer creates or reuses it, hands it a
 * tag context through Bind and shows it, and the tags and items are read when it becomes visible.
 * Tag rows hold no data of their own; row i stands for m_tags[i], so the list and the rows have to
 * be rebuilt together. Every selection change goes through a short timer before the items are
 * filled again, while a change of the module or search place fills them at once. Sizes and the
 * splitter position go back to the settings when the window is destroyed.
 */
#include "modules/crossviews/tag_explorer_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/db_events.h"
#include "items/core/item.h"
#include "modules/crossviews/core/crossmodule_columns.h"
#include "modules/crossviews/crossmodule_item_list.h"
#include "modules/crossviews/tag_prop_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Numbers of the texts passed to LangText and LangTextPart. tefColorEntries and tefSearchIn are
// read in parts 0 and 1, one text holding the captions of two combo entries.
enum : int {
    tefCaption = 8600,
    tefColorEntries = 1622,
    tefAdd = 46,
    tefEdit = 21,
    tefDelete = 34,
    tefLoading = 4370,
    tefSearchIn = 8605,
    tefTagColumn = 8602,
    tefCountColumn = 8603,
    tefNothingMatches = 8840,
    tefAllModules = 582,
    tefConfirm = 82,
    tefDeleteTag = 1591,
    tefSearchHint = 1982,
};

// Module captions by module number 1..6.
constexpr int tefModuleCaptions[] = {121, 122, 123, 124, 127, 128};

// Besides holding the window, the address of this static pointer is the key under which the
// database event is registered and unregistered, so it has to stay the same for the whole run. The
// QPointer turns null by itself when the window is deleted.
QPointer<TTagExplorerForm> &tefWindow()
{
    static QPointer<TTagExplorerForm> window;
    return window;
}

QPixmap tefSwatch(int Color)
{
    QPixmap swatch(24, 12);
    swatch.fill(ToQColor(TColor(Color)));
    return swatch;
}

// One side of the splitter: a filter box above whatever the caller adds.
QVBoxLayout *tefPane(QSplitter *Splitter, int MinimumWidth, QComboBox *&Filter, const char *Name)
{
    // Giving the splitter as parent already puts the pane into it. The layout is returned so that
    // the caller can append its tree below the filter box, and its parentWidget() is the pane.
    auto *pane = new QWidget(Splitter);
    pane->setMinimumWidth(MinimumWidth);
    auto *layout = new QVBoxLayout(pane);
    layout->setContentsMargins(0, 0, 0, 0);
    Filter = new QComboBox(pane);
    Filter->setObjectName(QLatin1String(Name));
    layout->addWidget(Filter);
    return layout;
}

// "Nothing matches" in gray near the top of an empty tree.
QLabel *tefNothingLabel(QWidget *Viewport, const char *Name)
{
    auto *label = new QLabel(Viewport);
    label->setObjectName(QLatin1String(Name));
    label->setStyleSheet(QStringLiteral("color: gray"));
    label->move(10, 20);
    label->hide();
    return label;
}

} // namespace

TTagExplorerForm::TTagExplorerForm(TDB &DB)
    : m_db(DB), m_columns(std::make_unique<CrossModuleColumns>(&DB, TCrossModuleHost::TagExplorer)),
      m_items(DB)
{
    setObjectName(QStringLiteral("TagExplorerForm"));
    // Closing destroys the window rather than hiding it, so the destructor is where the settings
    // are saved, and the next OpenTagExplorer builds a new window.
    setAttribute(Qt::WA_DeleteOnClose);
    setMinimumSize(760, 281);
    buildLayout();
    buildMenus();
    // Needs the widgets of buildLayout to exist, since it sets their texts and fills the module
    // box.
    LanguageChanged();
    const QRect stored = Settings::MainForm.TagExplorer;
    // Just the size is taken from the stored rectangle here, not its position; with no valid
    // rectangle the window starts at 832 by 480.
    resize(stored.isValid() ? stored.size() : QSize(832, 480));
}

TTagExplorerForm::~TTagExplorerForm()
{
    // The rows point into the item lists and the tag counts, which go before the child widgets
    // do; closing the window still lays the trees out.
    ItemsVT->ClearRows();
    // The cell callback reads m_tags, which is destroyed before the base class deletes the tree,
    // so it is detached first.
    m_tagModel->setCellData(nullptr);
    if (Splitter1->sizes().size() == 2)
        Settings::MainForm.TagExplorerLeftWidth = Splitter1->sizes().first();
    // A maximized window leaves the stored rectangle alone, so the last normal size survives and
    // only the flag records the maximized state.
    Settings::MainForm.TagExplorerMaximized = isMaximized();
    if (!isMaximized())
        Settings::MainForm.TagExplorer = geometry();
    // Same key as in OpenTagExplorer. Without this the database event would stay registered after
    // the window is gone, and the next window would register it a second time.
    TDBEvents::UnregisterEvents(&tefWindow());
}

void TTagExplorerForm::buildLayout()
{
    auto *top = new QVBoxLayout(this);
    auto *filterRow = new QHBoxLayout;
    TagFilterEd = new QLineEdit(this);
    TagFilterEd->setObjectName(QStringLiteral("TagFilterEd"));
    TagFilterEd->setClearButtonEnabled(true);
    SearchInCB = new QComboBox(this);
    SearchInCB->setObjectName(QStringLiteral("SearchInCB"));
    filterRow->addWidget(TagFilterEd, 1);
    filterRow->addWidget(SearchInCB);
    top->addLayout(filterRow);

    Splitter1 = new QSplitter(Qt::Horizontal, this);
    Splitter1->setChildrenCollapsible(false);
    QVBoxLayout *left = tefPane(Splitter1, 140, ByColorCB, "ByColorCB");
    QWidget *panel1 = left->parentWidget();
    TagsVT = new TListTreeView(panel1);
    TagsVT->setObjectName(QStringLiteral("TagsVT"));
    TagsVT->setAccessibleName(LangText(225));
    TagsVT->setRootIsDecorated(false);
    TagsVT->setUniformRowHeights(true);
    TagsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TagsVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    TagsVT->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tagModel = new TTreeModel(2, TagsVT);
    // Cells are looked up by row position in m_tags at the moment they are drawn. FillTags
    // replaces m_tags before the old rows are cleared, so a row can briefly lie beyond the new
    // list; the range check answers such a row with an empty value.
    m_tagModel->setCellData([this](const TTreeNode &Node, int Column, int Role) -> QVariant {
        const int row = Node.row();
        if (row < 0 || row >= m_tags.size())
            return {};
        const TTagCount &tag = m_tags[row];
        switch (Role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return Column == 0 ? tag.Tag : QString::number(tag.Count);
        case Qt::DecorationRole:
            // The swatch belongs to column 0 only; a tag without a colour of its own gets no icon.
            if (const int color = LookupTagColor(tag.Tag); Column == 0 && color != TagExplorerNoColor)
                return tefSwatch(color);
            return {};
        case Qt::TextAlignmentRole:
            return Column == 1 ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter)) : QVariant();
        default:
            return {};
        }
    });
    TagsVT->setModel(m_tagModel);
    TagsVT->setItemDelegate(new TTreeRowDelegate(TagsVT));
    TagsVT->header()->setSectionsClickable(true);
    TagsVT->header()->setStretchLastSection(false);
    TagsVT->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    NothingLbl = tefNothingLabel(TagsVT->viewport(), "NothingLbl");
    auto *buttons = new QHBoxLayout;
    AddBtn = new QPushButton(panel1);
    EditBtn = new QPushButton(panel1);
    DelBtn = new QPushButton(panel1);
    AddBtn->setObjectName(QStringLiteral("AddBtn"));
    EditBtn->setObjectName(QStringLiteral("EditBtn"));
    DelBtn->setObjectName(QStringLiteral("DelBtn"));
    buttons->addWidget(AddBtn);
    buttons->addWidget(EditBtn);
    buttons->addWidget(DelBtn);
    left->addWidget(TagsVT, 1);
    left->addLayout(buttons);

    QVBoxLayout *right = tefPane(Splitter1, 130, ModulesCB, "ModulesCB");
    QWidget *panel2 = right->parentWidget();
    ItemsVT = new TCrossModuleItemList(*m_columns, panel2);
    ItemsVT->setObjectName(QStringLiteral("ItemsVT"));
    ItemsVT->setAccessibleName(LangText(577).remove(u':'));
    ItemsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ItemsVT->setContextMenuPolicy(Qt::CustomContextMenu);
    ItemsVT->setIndentation(0);
    LoadingLbl = new QLabel(ItemsVT->viewport());
    LoadingLbl->setObjectName(QStringLiteral("LoadingLbl"));
    LoadingLbl->hide();
    ItemsNothingLbl = tefNothingLabel(ItemsVT->viewport(), "ItemsNothingLbl");
    right->addWidget(ItemsVT, 1);
    // Adding the panes explicitly fixes their order: tags at index 0, items at index 1. The
    // stretch factor, setSizes and the saved left width all rely on that order.
    Splitter1->addWidget(panel1);
    Splitter1->addWidget(panel2);
    Splitter1->setStretchFactor(1, 1);
    top->addWidget(Splitter1, 1);
    // A stored width of 0 or less counts as not set and gives 260. The rest of 832 goes to the
    // items: 260 leaves 572, a stored 300 leaves 532.
    const int leftWidth =
        Settings::MainForm.TagExplorerLeftWidth > 0 ? Settings::MainForm.TagExplorerLeftWidth : 260;
    Splitter1->setSizes({leftWidth, 832 - leftWidth});

    UpdateTimer = new QTimer(this);
    // Each start() while the timer is running begins the 100 ms anew, so a burst of selection
    // changes fills the items once. Changes at 0, 40 and 90 ms lead to a single fill at about 190
    // ms.
    UpdateTimer->setSingleShot(true);
    UpdateTimer->setInterval(100);
    connect(UpdateTimer, &QTimer::timeout, this, [this] {
        // A value of 1 in m_updateTag asks for the item columns to be set up before the fill. It
        // is reset before the work starts, so a request made during that work is not wiped out.
        const bool setup = m_updateTag == 1;
        m_updateTag = 0;
        if (setup)
            setupItemColumns();
        FillItems(true, false);
    });

    // The selection model comes into being with setModel, so this connection has to follow it;
    // setting another model later would leave it tied to the old selection model.
    connect(TagsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TTagExplorerForm::tagSelectionChanged);
    connect(TagsVT, &QWidget::customContextMenuRequested, this, &TTagExplorerForm::showTagsMenu);
    connect(TagsVT, &QAbstractItemView::doubleClicked, this, [this] { TagPropMIClick(); });
    connect(TagsVT->header(), &QHeaderView::sectionClicked, this, [this](int Section) {
        // The setting holds the column number plus 1, negative for descending, and 0 for no
        // sorting. Clicking column 1 from 0 gives 2, the next click -2, then 2 again; clicking
        // column 0 after that gives 1.
        int &sortBy = Settings::TagExplorer.SortBy;
        sortBy = (qAbs(sortBy) == Section + 1) ? -sortBy : Section + 1;
        FillTags();
    });
    connect(AddBtn, &QPushButton::clicked, this, &TTagExplorerForm::TagAddMIClick);
    connect(EditBtn, &QPushButton::clicked, this, &TTagExplorerForm::TagPropMIClick);
    connect(DelBtn, &QPushButton::clicked, this, &TTagExplorerForm::TagDeleteMIClick);
    // The text always narrows the tag rows through applyTagFilter, but the items are filled again
    // only in search place 1; in place 0 they change just when hiding a row alters the selection.
    connect(TagFilterEd, &QLineEdit::textChanged, this, [this] {
        applyTagFilter();
        if (m_searchIn == 1)
            FillItems(false, true);
    });
    connect(SearchInCB, &QComboBox::currentIndexChanged, this, [this](int Index) {
        // A combo box reports -1 when it has no current entry; that is treated as entry 0.
        m_searchIn = Index < 0 ? 0 : Index;
        applyTagFilter();
        FillItems(false, true);
    });
    connect(ByColorCB, &QComboBox::currentIndexChanged, this, &TTagExplorerForm::applyTagFilter);
    connect(ModulesCB, &QComboBox::currentIndexChanged, this, [this] { FillItems(true, true); });
    connect(ItemsVT, &QTreeView::doubleClicked, this, &TTagExplorerForm::DetailsMIClick);
    connect(ItemsVT, &QTreeView::customContextMenuRequested, this, &TTagExplorerForm::showItemsMenu);
}

// Runs once from the constructor and can run again on a live window, so it keeps the current
// choices while it replaces the texts.
void TTagExplorerForm::LanguageChanged()
{
    setWindowTitle(LangText(tefCaption));
    TagFilterEd->setPlaceholderText(LangText(tefSearchHint));
    TagFilterEd->setToolTip(LangText(tefSearchHint));
    {
        // Clearing and refilling the box would otherwise report index changes, which would
        // overwrite m_searchIn before it is restored below and fill the items needlessly.
        const QSignalBlocker block(SearchInCB);
        SearchInCB->clear();
        SearchInCB->addItems({LangTextPart(tefSearchIn, 0), LangTextPart(tefSearchIn, 1)});
        SearchInCB->setCurrentIndex(m_searchIn);
    }
    m_tagModel->setHeaderTexts({LangText(tefTagColumn), LangText(tefCountColumn)});
    m_tagModel->setHeaderToolTips({LangText(tefTagColumn), QString()});
    AddBtn->setText(LangText(tefAdd));
    EditBtn->setText(LangText(tefEdit));
    DelBtn->setText(LangText(tefDelete));
    LoadingLbl->setText(LangText(tefLoading));
    // The colour box is still empty during the constructor's call; updateColorFilter adds its
    // entries later, already in the current language. Entries from 2 on are swatches without text
    // and need no change.
    if (ByColorCB->count() >= 2) {
        ByColorCB->setItemText(0, LangTextPart(tefColorEntries, 0));
        ByColorCB->setItemText(1, LangTextPart(tefColorEntries, 1));
    }
    fillModulesCombo();
}

void TTagExplorerForm::fillModulesCombo()
{
    // The module number is remembered, not the index, because modules without an enabled item type
    // are left out. With module 2 missing, module 3 sits at index 2.
    const int module = ModulesCB->currentIndex() >= 0 ? ModulesCB->currentData().toInt() : 0;
    const QSignalBlocker block(ModulesCB);
    ModulesCB->clear();
    ModulesCB->addItem(LangText(tefAllModules), 0);
    for (int m = 1; m <= 6; ++m) {
        const TItemTypes kinds = ModuleItemTypes(m);
        bool enabled = false;
        // A module is offered as soon as one of its item types is enabled. When the
        // ItemTypeEnabled service is not set, every type counts as enabled.
        for (int kind = 0; kind < ItemTypeCount; ++kind)
            enabled = enabled ||
                      (kinds.contains(TItemType(kind)) &&
                       (!TagServices().ItemTypeEnabled || TagServices().ItemTypeEnabled(TItemType(kind))));
        if (enabled)
            ModulesCB->addItem(LangText(tefModuleCaptions[m - 1]), m);
    }
    // If the remembered module is no longer offered, the choice falls back to all modules. Signals
    // are blocked here, so the items are not filled again by this method.
    const int at = ModulesCB->findData(module);
    ModulesCB->setCurrentIndex(at < 0 ? 0 : at);
}

// Stores what the window is opened for. A hidden window loads later in showEvent, which is why
// m_activated is cleared; a visible one gets no new show event and loads right here. Item is kept
// as a plain pointer and used by later renames and deletions, so it has to outlive the window or
// be replaced by another Bind.
void TTagExplorerForm::Bind(TQRVLItem *Item, const QString &ItemTags, const QString &PendingTag)
{
    m_item = Item;
    m_itemTags = ItemTags;
    m_pendingTag = PendingTag;
    m_activated = false;
    if (isVisible()) {
        m_activated = true;
        FillTags();
        setupItemColumns();
        FillItems(true, false);
    }
}

void TTagExplorerForm::showEvent(QShowEvent *Event)
{
    TAppWindowForm::showEvent(Event);
    // A further show event without a hide in between must not read everything again and lose the
    // user's state.
    if (m_activated)
        return;
    // The order matters: FillTags sets the selection and applies the row filters, and FillItems
    // then works from the result.
    m_activated = true;
    FillTags();
    setupItemColumns();
    FillItems(true, false);
}

// Shown again later, the window reads tags and items anew.
void TTagExplorerForm::hideEvent(QHideEvent *Event)
{
    m_activated = false;
    TAppWindowForm::hideEvent(Event);
}

void TTagExplorerForm::keyPressEvent(QKeyEvent *Event)
{
    if (Event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    TAppWindowForm::keyPressEvent(Event);
}

// Reads the tags anew and restores selection and focus by name, since positions change with
// sorting. With NewTag the rows selected before stay selected, and the new tag joins them and
// becomes the current one. A pending tag from Bind instead replaces the old selection entirely.
// Either way the pending tag is used once and then cleared.
void TTagExplorerForm::FillTags(const QString &NewTag)
{
    // Has to happen before m_tags is replaced, because SelectedTags and tagOfRow translate the old
    // rows through the old list.
    QStringList selected = m_pendingTag.isEmpty() ? SelectedTags() : QStringList();
    QString focused;
    if (m_pendingTag.isEmpty() && TagsVT->currentIndex().isValid())
        focused = tagOfRow(TagsVT->currentIndex().row());
    if (!NewTag.isEmpty()) {
        m_pendingTag = NewTag;
        focused.clear();
    }
    m_tags = TagExplorerTags(m_db, m_itemTags);
    SortTagCounts(m_tags, Settings::TagExplorer.SortBy);
    fillTagRows(selected, focused);
    m_pendingTag.clear();
    // Also hides rows again: the rows just built are all visible until applyTagFilter runs at the
    // end of updateColorFilter.
    updateColorFilter();
    updateButtons();
}

QString TTagExplorerForm::tagOfRow(int Row) const
{
    return Row >= 0 && Row < m_tags.size() ? m_tags[Row].Tag : QString();
}

// Builds one row for each entry of m_tags in the same order, which is what ties row numbers to
// entries. Names are compared without regard to case.
void TTagExplorerForm::fillTagRows(const QStringList &Selected, const QString &Focused)
{
    // Rebuilding sends no selectionChanged, so neither the buttons nor the items follow by
    // themselves; the callers have to update them.
    const QSignalBlocker block(TagsVT->selectionModel());
    TagsVT->selectionModel()->clear();
    m_tagModel->clear();
    QItemSelection selection;
    QModelIndex current;
    for (const TTagCount &tag : m_tags) {
        const QModelIndex index = m_tagModel->indexOf(m_tagModel->addRow(m_tagModel->root(), rkItem));
        const bool pending = tag.Tag.compare(m_pendingTag, Qt::CaseInsensitive) == 0;
        // Both columns are selected, as isRowSelected, on which SelectedTags relies, is true only
        // for a fully selected row.
        if (pending || Selected.contains(tag.Tag, Qt::CaseInsensitive))
            selection.select(index, index.siblingAtColumn(1));
        if (pending || (!Focused.isEmpty() && tag.Tag.compare(Focused, Qt::CaseInsensitive) == 0))
            current = index;
    }
    // NoUpdate moves the focus without touching the selection, which is set separately from the
    // collected ranges.
    if (current.isValid())
        TagsVT->selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
    TagsVT->selectionModel()->select(selection, QItemSelectionModel::Select);
    const int sortBy = Settings::TagExplorer.SortBy;
    // With sorting off, 0 gives section -1 and the arrow is hidden; -2 shows a descending arrow
    // over column 1.
    TagsVT->header()->setSortIndicatorShown(sortBy != 0);
    TagsVT->header()->setSortIndicator(qAbs(sortBy) - 1,
                                       sortBy < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (current.isValid())
        TagsVT->scrollTo(current);
}

void TTagExplorerForm::updateColorFilter()
{
    // Entries 0 and 1 carry the same data value, so they can be told apart only by index. Swatch
    // entries are remembered by colour, because their positions depend on the tags present.
    const int entry = ByColorCB->currentIndex();
    const int remembered = entry >= 0 ? ByColorCB->itemData(entry).toInt() : TagExplorerNoColor;
    const QSignalBlocker block(ByColorCB);
    ByColorCB->clear();
    ByColorCB->addItem(LangTextPart(tefColorEntries, 0), TagExplorerNoColor);
    ByColorCB->addItem(LangTextPart(tefColorEntries, 1), TagExplorerNoColor);
    // The colour table has to be loaded before the lookups below, and before applyTagFilter
    // compares colours.
    LoadTagColorTable(m_db);
    for (const TTagCount &tag : m_tags) {
        const int color = LookupTagColor(tag.Tag);
        // The findData check gives each colour one entry, however many tags share it.
        if (color != TagExplorerNoColor && ByColorCB->findData(color) < 0)
            ByColorCB->addItem(QIcon(tefSwatch(color)), QString(), color);
    }
    int next = -1;
    // Searching by data makes sense only for swatches; for entry 1 it would find entry 0. If entry
    // 3 was chosen and no tag has its colour any more, next stays -1 and becomes 0, while entry 1
    // is kept.
    if (entry > 1)
        next = ByColorCB->findData(remembered);
    if (next < 0)
        next = entry == 1 ? 1 : 0;
    ByColorCB->setCurrentIndex(next);
    // Called directly because the signal that would normally trigger it is blocked.
    applyTagFilter();
}

// Decides for each row whether it is shown, from the text, the search place and the colour entry.
// Deselecting a hidden row sends selectionChanged, so the items follow through UpdateTimer;
// several rows hidden in one pass still cause a single fill.
void TTagExplorerForm::applyTagFilter()
{
    TTagRowFilter filter;
    filter.Text = TagFilterEd->text();
    filter.SearchIn = m_searchIn;
    filter.ColorEntry = ByColorCB->currentIndex();
    filter.EntryColor = ByColorCB->currentData().toInt();
    bool anyShown = false;
    for (int i = 0; i < m_tags.size(); ++i) {
        const bool shown = TagRowShown(m_tags[i].Tag, LookupTagColor(m_tags[i].Tag), filter);
        TagsVT->setRowHidden(i, QModelIndex(), !shown);
        // A hidden row cannot stay selected: the items would list a tag the user cannot see.
        if (!shown && TagsVT->selectionModel()->isRowSelected(i, QModelIndex()))
            TagsVT->selectionModel()->select(m_tagModel->index(i, 0),
                                             QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        anyShown = anyShown || shown;
    }
    // The label appears only in search place 0 and with a text that is not blank; rows hidden by
    // colour alone do not bring it up.
    const bool nothing = !anyShown && m_searchIn == 0 && !filter.Text.trimmed().isEmpty();
    NothingLbl->setText(LangText(tefNothingMatches).replace(QStringLiteral("%s"), filter.Text));
    NothingLbl->adjustSize();
    NothingLbl->setVisible(nothing);
}

// The names come in row order, not in the order the user selected them.
QStringList TTagExplorerForm::SelectedTags() const
{
    QStringList tags;
    for (int i = 0; i < m_tags.size(); ++i)
        if (TagsVT->selectionModel()->isRowSelected(i, QModelIndex()))
            tags << m_tags[i].Tag;
    return tags;
}

// Selects the given tags in place of the current selection. Unknown and hidden tags are skipped,
// so the rule that no hidden row is selected holds here too.
void TTagExplorerForm::SelectTags(const QStringList &Tags)
{
    {
        const QSignalBlocker block(TagsVT->selectionModel());
        QItemSelection selection;
        for (int i = 0; i < m_tags.size(); ++i)
            if (!TagsVT->isRowHidden(i, QModelIndex()) && Tags.contains(m_tags[i].Tag, Qt::CaseInsensitive))
                selection.select(m_tagModel->index(i, 0), m_tagModel->index(i, 1));
        TagsVT->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    }
    // Signals were blocked during the change, so the follow-up is started once by hand; the items
    // change only after the timer fires.
    tagSelectionChanged();
}

QStringList TTagExplorerForm::ShownTags() const
{
    QStringList tags;
    for (int i = 0; i < m_tags.size(); ++i)
        if (!TagsVT->isRowHidden(i, QModelIndex()))
            tags << m_tags[i].Tag;
    return tags;
}

int TTagExplorerForm::TagCount(const QString &Tag) const
{
    for (const TTagCount &tag : m_tags)
        if (tag.Tag.compare(Tag, Qt::CaseInsensitive) == 0)
            return tag.Count;
    // -1 tells a tag that is not listed from one listed with a count of 0.
    return -1;
}

// The buttons follow at once, the items after the delay. FillTags does not pass through here,
// which lets its callers fill the items directly.
void TTagExplorerForm::tagSelectionChanged()
{
    m_again = true;
    updateButtons();
    UpdateTimer->start();
}

void TTagExplorerForm::updateButtons()
{
    const bool any = !SelectedTags().isEmpty();
    EditBtn->setEnabled(any);
    DelBtn->setEnabled(any);
}

void TTagExplorerForm::showTagsMenu(const QPoint &At)
{
    const int selected = int(SelectedTags().size());
    // Actions are addressed by position, so the first three entries of the menu must keep their
    // order where it is built.
    const QList<QAction *> actions = m_tagsMenu->actions();
    actions[1]->setEnabled(selected == 1);
    actions[2]->setEnabled(selected >= 1);
    QFont bold = m_tagsMenu->font();
    bold.setBold(true);
    // Bold marks what fits the selection: the first action with nothing selected, the second
    // otherwise, even when several rows leave it disabled.
    actions[0]->setFont(selected == 0 ? bold : m_tagsMenu->font());
    actions[1]->setFont(selected > 0 ? bold : m_tagsMenu->font());
    m_tagsMenu->popup(TagsVT->viewport()->mapToGlobal(At));
}

void TTagExplorerForm::TagAddMIClick()
{
    QString name;
    if (EditTagProperties(this, m_db, name)) {
        // Back to the entry without a colour, since a swatch filter could hide the tag just added.
        // The text filter stays in force.
        ByColorCB->setCurrentIndex(0);
        FillTags(name);
    }
    TagsVT->setFocus();
}

void TTagExplorerForm::TagPropMIClick()
{
    const QStringList selected = SelectedTags();
    // With nothing selected this turns into adding a tag; with several tags selected it does
    // nothing, as the property box edits one tag.
    if (selected.size() != 1) {
        if (selected.isEmpty())
            TagAddMIClick();
        return;
    }
    const QString old = selected.first();
    QString name = old;
    if (EditTagProperties(this, m_db, name)) {
        // A change of other properties with the name kept skips the renaming but still refills the
        // list, so a new colour shows up.
        if (name != old) {
            if (m_item) {
                // The bound item is an object in memory and is renamed here as well, after which
                // m_itemTags is taken from it again.
                m_item->RenameTag(old, name);
                m_itemTags = m_item->Tags();
            }
            // Takes the old name out of the list that FillTags hands to TagExplorerTags. With old
            // "work", "home,work,car" becomes "home,car".
            QStringList tags = m_itemTags.split(u',', Qt::SkipEmptyParts);
            tags.removeIf([&](const QString &Tag) { return Tag.compare(old, Qt::CaseInsensitive) == 0; });
            m_itemTags = tags.join(u',');
        }
        FillTags(name);
    }
    TagsVT->setFocus();
}

void TTagExplorerForm::TagDeleteMIClick()
{
    const QStringList selected = SelectedTags();
    if (selected.isEmpty())
        return;
    if (QMessageBox::question(this, LangText(tefConfirm), LangText(tefDeleteTag),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    for (const QString &tag : selected) {
        RenameTagEverywhere(m_db, tag, QString());
        StoreTagColorTable(m_db);
        // Keeps the bound item in step with the deletion, as it holds its own tags in memory.
        if (m_item)
            m_item->RemoveTag(tag);
    }
    // The deleted entries are dropped from the list in memory instead of reading the tags again,
    // so the order and counts of the others stay as they were.
    m_tags.removeIf([&](const TTagCount &Tag) { return selected.contains(Tag.Tag, Qt::CaseInsensitive); });
    // The rows stand for the list's entries by position: rebuilt without the deleted ones.
    fillTagRows({}, QString());
    updateColorFilter();
    // fillTagRows has cleared the selection silently; this disables the buttons and lets the timer
    // refresh the items.
    tagSelectionChanged();
}

TTagExplorerForm *TagExplorer()
{
    return tefWindow().data();
}

void CloseTagExplorer()
{
    // Deletes at once, without a close event or a delayed deletion, so the window is gone when
    // this returns. Deleting a null pointer does nothing, so the call is harmless with no window
    // open.
    delete tefWindow().data();
    tefWindow() = nullptr;
}

void OpenTagExplorer(TDB &DB, const QString &ItemTags, const QString &ClickedTag, TQRVLItem *Item)
{
    QPointer<TTagExplorerForm> &window = tefWindow();
    if (!window) {
        window = new TTagExplorerForm(DB);
        // The window keeps a reference to the database and must not outlive it, so it is deleted
        // before the database closes. Registered once per window, and undone in its destructor.
        TDBEvents::RegisterEvent(dbeBeforeClose, &tefWindow(), CloseTagExplorer);
        if (Settings::MainForm.TagExplorerMaximized)
            window->setWindowState(Qt::WindowMaximized);
    }
    // Comes before showing, so that the first show event already finds the item, its tags and the
    // clicked tag.
    window->Bind(Item, ItemTags, ClickedTag);
    if (window->isMinimized())
        window->showNormal();
    else
        window->Show();
}
