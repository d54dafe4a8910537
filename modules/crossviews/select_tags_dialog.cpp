/*
 * Lets the user tick, add, rename and delete tags in a modal picker, and carries the outcome back
 * to a text, one item or a set of items. TagList holds the state of each tag and is the one source
 * of truth; the rows are rebuilt from it by FillTagTree, and m_rows maps each visible row to its
 * entry. Ticks are written back to TagList at once, so filtering loses none. Without ItemIDs the
 * dialog works on TagsText; with them it counts the tags in use on first showing and stores the
 * result on OK. The functions at the end run the dialog and then apply deletions, whichever way it
 * was closed.
 */
#include "modules/crossviews/select_tags_dialog.h"

#include "modules/crossviews/tag_prop_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "app/widgets/window_look.h"
#include "items/core/item.h"
#include "items/core/tags.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum : int {
    stdCaptionText = 3229,
    stdAddText = 3230,
    stdEditText = 3231,
    stdDeleteText = 3232,
    stdAddMenuText = 46,
    stdPropMenuText = 21,
    stdDeleteMenuText = 34,
    stdOKText = 10,
    stdCancelText = 11,
    stdFilterHint = 1982,
    stdDeleteQuestion = 1591,
    stdConfirmCaption = 82,
};

// Unscaled distance from the row's left edge to the chip. paint and sizeHint both scale it, and
// they have to agree or the chip would not fit its row.
constexpr int stdChipLeft = 16 + 3;
constexpr QRgb stdSelectedChip = qRgb(54, 156, 226);
constexpr QRgb stdChipFrame = qRgb(224, 224, 224);
constexpr QRgb stdPlainChip = qRgb(242, 242, 242);

// A tag row: the check box, then the tag as a chip in its colour.
class StdChipDelegate : public QStyledItemDelegate
{
public:
    // ChipHeight is read through the dialog at paint time instead of being copied here, because
    // the dialog's constructor computes it only after creating this delegate.
    StdChipDelegate(TSelectTagsDialog *Dialog) : QStyledItemDelegate(Dialog), m_dialog(Dialog) {}

    // Draws the whole row without calling the base class, so selection shows in the chip alone and
    // not as a bar across the row.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const QWidget *view = option.widget;
        const QPalette &palette = option.palette;
        painter->fillRect(option.rect, palette.color(QPalette::Base));

        QStyleOptionViewItem box = option;
        // Fills box from the index, including its text and check state, so the clearing below has
        // to come after it.
        initStyleOption(&box, index);
        box.text.clear();
        box.state &= ~(QStyle::State_Selected | QStyle::State_HasFocus | QStyle::State_MouseOver);
        box.backgroundBrush = Qt::NoBrush;
        QStyle *style = view ? view->style() : QApplication::style();
        // checkOption narrows box.rect from the row to the check box itself; the outline drawn for
        // the dark theme below relies on that.
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &checkOption(box, style), painter, view);
        const bool dark = UseDarkTheme();
        if (dark) {
            // The style's box outline all but vanishes on the dark window colour.
            painter->setPen(palette.color(QPalette::Mid).lighter(150));
            painter->drawRect(box.rect.adjusted(0, 0, -1, -1));
        }

        const QString name = index.data(Qt::DisplayRole).toString();
        QFont font = option.font;
        // The same pixel size is set in sizeHint and for ChipHeight in the dialog's constructor;
        // change all three together.
        font.setPixelSize(11);
        painter->setFont(font);
        const int chipHeight = m_dialog->ChipHeight;
        // ChipHeight is already scaled, unlike the other measures here. With no scaling, a name 40
        // pixels wide gives a chip 52 wide starting at 19, and sizeHint asks for 19 + 40 + 37 =
        // 96, which leaves 25 free on the right.
        const QRect chip(option.rect.left() + ScaleToDPI(stdChipLeft), option.rect.top() + ScaleToDPI(3),
                         painter->fontMetrics().horizontalAdvance(name) + ScaleToDPI(12), chipHeight);
        const bool selected = option.state & QStyle::State_Selected;
        // Selection wins over the tag's own colour, and clNone means the tag has none, which gives
        // a plain chip.
        const TColor tagColor = TColor(LookupTagColor(name));
        QColor frame, fill, text;
        if (selected) {
            frame = fill = QColor(stdSelectedChip);
            text = Qt::white;
        } else if (tagColor != clNone) {
            fill = ToQColor(tagColor);
            frame = dark ? palette.color(QPalette::Mid) : QColor(stdChipFrame);
            // The text turns white on a tag colour with a luma below 0.5 and black otherwise, to
            // stay readable in both themes.
            text = ColorLuma(tagColor) < 0.5f ? Qt::white : Qt::black;
        } else {
            fill = dark ? palette.color(QPalette::Button) : QColor(stdPlainChip);
            frame = dark ? palette.color(QPalette::Mid) : QColor(stdChipFrame);
            text = dark ? palette.color(QPalette::ButtonText) : QColor(Qt::black);
        }
        // The frame is a full rectangle painted over with a fill one pixel smaller on each side,
        // which leaves a one-pixel border.
        painter->fillRect(chip, frame);
        painter->fillRect(chip.adjusted(1, 1, -1, -1), fill);
        painter->setPen(text);
        painter->drawText(chip.translated(0, 1), Qt::AlignCenter, name);
        // The focus mark is drawn only while the view itself has the keyboard focus, not while the
        // user types in the filter.
        if ((option.state & QStyle::State_HasFocus) && view && view->hasFocus()) {
            QStyleOptionFocusRect focus;
            focus.initFrom(view);
            focus.rect = chip.adjusted(-2, -2, 2, 2);
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, view);
        }
    }

    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QFont font = option.font;
        font.setPixelSize(11);
        const int width = QFontMetrics(font).horizontalAdvance(index.data(Qt::DisplayRole).toString());
        return {ScaleToDPI(stdChipLeft) + width + ScaleToDPI(12 + 25),
                m_dialog->ChipHeight + ScaleToDPI(3 + 3)};
    }

private:
    // The box stands where the style puts it, which is where a click toggles it.
    static QStyleOptionViewItem &checkOption(QStyleOptionViewItem &box, const QStyle *style)
    {
        // The style works out the box from the full row rectangle, so box.rect must still be the
        // row's when this runs. box is changed in place and the same object returned.
        box.rect = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &box, box.widget);
        box.state |= box.checkState == Qt::Checked            ? QStyle::State_On
                     : box.checkState == Qt::PartiallyChecked ? QStyle::State_NoChange
                                                              : QStyle::State_Off;
        return box;
    }

    TSelectTagsDialog *m_dialog;
};

} // namespace

// Builds the controls only. The tags are loaded on first showing, because callers set TagsText and
// AnchorPoint after construction.
TSelectTagsDialog::TSelectTagsDialog(QWidget *Owner, TDB &DB, const QString &ItemIDs)
    : TParentModalForm(Owner), ItemIDs(ItemIDs), m_db(DB)
{
    setObjectName(QStringLiteral("SelectTagsDialog"));
    setWindowTitle(LangText(stdCaptionText));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    setMinimumSize(ScaleToDPI(236), ScaleToDPI(300));

    FilterEd = new QLineEdit(this);
    FilterEd->setObjectName(QStringLiteral("FilterEd"));
    FilterEd->setPlaceholderText(LangText(stdFilterHint));
    FilterEd->setAccessibleName(LangText(stdFilterHint));
    FilterEd->setClearButtonEnabled(true);

    TagsVT = new TListTreeView(this);
    TagsVT->setObjectName(QStringLiteral("TagsVT"));
    TagsVT->setAccessibleName(LangText(stdCaptionText));
    TagsVT->setRootIsDecorated(false);
    TagsVT->setHeaderHidden(true);
    TagsVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    TagsVT->setContextMenuPolicy(Qt::CustomContextMenu);
    m_model = new TTreeModel(1, TagsVT);
    m_model->setCheckable(true);
    // The nodes hold no tag name of their own: each request goes through EntryOf to TagList, and a
    // node without an entry shows nothing.
    m_model->setCellData([this](const TTreeNode &Node, int, int Role) -> QVariant {
        const int entry = EntryOf(&Node);
        if (entry < 0)
            return {};
        if (Role == Qt::DisplayRole || Role == Qt::AccessibleTextRole)
            return TagList[entry].Name;
        return {};
    });
    TagsVT->setModel(m_model);
    TagsVT->setItemDelegate(new StdChipDelegate(this));

    AddBtn = new QPushButton(LangText(stdAddText), this);
    EditBtn = new QPushButton(LangText(stdEditText), this);
    DeleteBtn = new QPushButton(LangText(stdDeleteText), this);
    OKBtn = new QPushButton(LangText(stdOKText), this);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(LangText(stdCancelText), this);

    TagsPM = new QMenu(this);
    QAction *addMI = TagsPM->addAction(LangText(stdAddMenuText), this, &TSelectTagsDialog::AddBtnClick);
    addMI->setObjectName(QStringLiteral("TagAddMI"));
    QAction *propMI = TagsPM->addAction(LangText(stdPropMenuText), this, &TSelectTagsDialog::EditBtnClick);
    propMI->setObjectName(QStringLiteral("TagPropMI"));
    // Bold marks the menu's default entry, the one a double click on a row also runs.
    QFont bold = propMI->font();
    bold.setBold(true);
    propMI->setFont(bold);
    QAction *deleteMI =
        TagsPM->addAction(LangText(stdDeleteMenuText), this, &TSelectTagsDialog::DeleteBtnClick);
    deleteMI->setObjectName(QStringLiteral("TagDeleteMI"));
    deleteMI->setShortcut(QKeySequence::Delete);
    // Together with adding the action to TagsVT, this limits the Delete key to the tree, so that
    // pressing it in the filter box edits the text and deletes no tag.
    deleteMI->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    TagsVT->addAction(deleteMI);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(FilterEd);
    layout->addWidget(TagsVT, 1);
    auto *tagButtons = new QHBoxLayout;
    tagButtons->addWidget(AddBtn);
    tagButtons->addWidget(EditBtn);
    tagButtons->addWidget(DeleteBtn);
    layout->addLayout(tagButtons);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    connect(FilterEd, &QLineEdit::textChanged, this, &TSelectTagsDialog::FilterEdChange);
    connect(m_model, &TTreeModel::nodeChecked, this, &TSelectTagsDialog::tagChecked);
    connect(TagsVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TSelectTagsDialog::UpdateButtons);
    // Both signals are needed: Edit depends on the current row and Delete on the selection, and
    // either can change without the other.
    connect(TagsVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TSelectTagsDialog::UpdateButtons);
    connect(TagsVT, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &Index) {
        // A double click that leaves the row deselected, as one with Ctrl held may, opens nothing.
        if (Index == TagsVT->currentIndex() && TagsVT->selectionModel()->isSelected(Index))
            EditBtnClick();
    });
    connect(TagsVT, &QWidget::customContextMenuRequested, this, [this, propMI, deleteMI](const QPoint &At) {
        propMI->setEnabled(TagsVT->currentIndex().isValid());
        deleteMI->setEnabled(TagsVT->selectionModel()->hasSelection());
        TagsPM->popup(TagsVT->viewport()->mapToGlobal(At));
    });
    connect(AddBtn, &QPushButton::clicked, this, &TSelectTagsDialog::AddBtnClick);
    connect(EditBtn, &QPushButton::clicked, this, &TSelectTagsDialog::EditBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TSelectTagsDialog::DeleteBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TSelectTagsDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    QFont chipFont = font();
    chipFont.setPixelSize(11);
    // Measured once from a digit in the chip font, so that chips are equally high whatever letters
    // their names contain.
    ChipHeight = QFontMetrics(chipFont).boundingRect(QStringLiteral("0")).height() + ScaleToDPI(7);
    resize(Settings::MainForm.SelTagsWidth, Settings::MainForm.SelTagsHeight);
}

// Index in TagList of the tag a node shows, or -1 for null, for a node not directly under the root
// and for a row m_rows does not cover. Callers must check for -1 before indexing.
int TSelectTagsDialog::EntryOf(const TTreeNode *Node) const
{
    if (!Node || Node->parent != m_model->root())
        return -1;
    const int row = Node->row();
    return row >= 0 && row < m_rows.size() ? m_rows[row] : -1;
}

void TSelectTagsDialog::showEvent(QShowEvent *event)
{
    // The setup runs only on the first showing; a later show event would otherwise reload the list
    // and lose the user's changes.
    if (!m_shown) {
        m_shown = true;
        formShow();
    }
    TParentModalForm::showEvent(event);
}

void TSelectTagsDialog::changeEvent(QEvent *event)
{
    TParentModalForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // The size is remembered when the window loses activation while still visible, which includes
    // opening a box on top of it.
    if (!isActiveWindow() && isVisible()) {
        Settings::MainForm.SelTagsWidth = width();
        Settings::MainForm.SelTagsHeight = height();
    }
}

void TSelectTagsDialog::formShow()
{
    const QSize stored(Settings::MainForm.SelTagsWidth, Settings::MainForm.SelTagsHeight);
    // An x of -1 means no anchor. Otherwise the picker goes to the left of the point: unscaled, an
    // anchor at x 500 and a stored width of 240 give a left edge at 250 and a gap of 10, before
    // the fit to the desktop.
    if (AnchorPoint.x() != -1) {
        const QRect wanted(QPoint(AnchorPoint.x() - stored.width() - ScaleToDPI(10), AnchorPoint.y()),
                           stored);
        setGeometry(FitRectToDesktop(wanted));
    } else {
        // Centring fitted the picker to its contents; it keeps the size the user left it at.
        const QPoint centre = geometry().center();
        resize(stored);
        move(centre - QPoint(width() / 2, height() / 2));
    }
    // TagsText has to be read here, before FillTagTree, which clears it.
    TagList = StartPickerTags(TagTables().KnownTags, TagsText);
    FillTagTree();
    // Counted once, as the picker first shows: counting again later (back from the property box)
    // would throw away the boxes the user has set since.
    if (!ItemIDs.isEmpty())
        CountItemTags();
    UpdateButtons();
}

void TSelectTagsDialog::CountItemTags()
{
    // One counter for each entry of TagList, in the same order and starting at 0, for CountTagUse
    // to fill.
    TTagCountList counts;
    for (const TPickerTag &tag : TagList)
        counts.append({tag.Name, 0});
    const int found = CountTagUse(m_db, ItemIDs, counts);
    // With nothing found the states from StartPickerTags stay as they are.
    if (found <= 0)
        return;
    ApplyTagCounts(TagList, counts, found);
    // The rows exist already, so only their boxes are brought up to date, and selection and scroll
    // position are left alone.
    for (TTreeNode *node : m_model->allNodes()) {
        const int entry = EntryOf(node);
        if (entry < 0)
            continue;
        const int state = TagList[entry].State;
        m_model->setNodeCheckState(node, state == ptsChecked ? Qt::Checked
                                         : state == ptsMixed ? Qt::PartiallyChecked
                                                             : Qt::Unchecked);
    }
}

// Rebuilds the visible rows from TagList and the filter. Without FocusTag the earlier selection is
// restored by name; with it, the earlier selection is dropped and only that tag is selected and
// focused.
void TSelectTagsDialog::FillTagTree(const QString &FocusTag)
{
    QStringList selected;
    // Place of the current row among the selected ones, or -1 if it isn't selected. With A, C and
    // D selected and C current it is 1, so the second reselected row gets the focus; -1 matches no
    // row.
    int focusPosition = -1;
    if (FocusTag.isEmpty()) {
        const QModelIndex current = TagsVT->currentIndex();
        for (TTreeNode *node : m_model->allNodes()) {
            const int entry = EntryOf(node);
            if (entry < 0 || !TagsVT->selectionModel()->isSelected(m_model->indexOf(node)))
                continue;
            if (m_model->indexOf(node) == current)
                focusPosition = int(selected.size());
            selected.append(TagList[entry].Name);
        }
    }
    // The names were copied above because the nodes and indexes they came from end here.
    TagsVT->selectionModel()->clear();
    m_model->clear();
    m_rows.clear();
    QModelIndex focus;
    QItemSelection selection;
    int selectedSeen = 0;
    for (int entry : VisiblePickerTags(TagList, FilterEd->text())) {
        // Appended before the row is added, so that EntryOf already finds the entry if the model
        // asks for the new row's data.
        m_rows.append(entry);
        TTreeNode *node = m_model->addRow(m_model->root(), rkItem);
        // Any state other than checked or mixed shows as an empty box.
        const int state = TagList[entry].State;
        m_model->setNodeCheckState(node, state == ptsChecked ? Qt::Checked
                                         : state == ptsMixed ? Qt::PartiallyChecked
                                                             : Qt::Unchecked);
        const QString &name = TagList[entry].Name;
        const QModelIndex index = m_model->indexOf(node);
        const bool isFocusTag = !FocusTag.isEmpty() && name.compare(FocusTag, Qt::CaseInsensitive) == 0;
        if (selected.contains(name, Qt::CaseInsensitive) || isFocusTag) {
            selection.select(index, index);
            if (selectedSeen++ == focusPosition || isFocusTag)
                focus = index;
        }
    }
    // NoUpdate moves the focus without touching the selection, which is then set in one go for all
    // rows.
    if (focus.isValid())
        TagsVT->selectionModel()->setCurrentIndex(focus, QItemSelectionModel::NoUpdate);
    TagsVT->selectionModel()->select(selection, QItemSelectionModel::Select);
    if (focus.isValid())
        TagsVT->scrollTo(focus);
    // The text has gone into TagList by now. OKBtnClick writes its result after its last call to
    // this method, as it would be wiped here.
    TagsText.clear();
    UpdateButtons();
}

void TSelectTagsDialog::FilterEdChange()
{
    FillTagTree();
    QPalette palette = FilterEd->palette();
    // The text turns red when no tag matches. The normal colour comes from the application
    // palette, since the box's own may still be red from the previous text.
    palette.setColor(QPalette::Text,
                     m_rows.isEmpty() ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text));
    FilterEd->setPalette(palette);
}

void TSelectTagsDialog::tagChecked(TTreeNode *Node)
{
    const int entry = EntryOf(Node);
    if (entry < 0)
        return;
    // The state is kept in TagList and not just in the node, because the next change of the filter
    // discards all nodes.
    const Qt::CheckState state = Node->checkState();
    TagList[entry].State = state == Qt::Checked            ? ptsChecked
                           : state == Qt::PartiallyChecked ? ptsMixed
                                                           : ptsUnchecked;
}

void TSelectTagsDialog::UpdateButtons()
{
    EditBtn->setEnabled(TagsVT->currentIndex().isValid());
    DeleteBtn->setEnabled(TagsVT->selectionModel()->hasSelection());
}

void TSelectTagsDialog::AddBtnClick()
{
    QString name;
    if (!EditTagProperties(this, m_db, name))
        return;
    TagsVT->selectionModel()->clear();
    // A name the list already holds is not added twice: its entry is reused. Either way the tag
    // ends up checked and focused.
    int entry = FindPickerTag(TagList, name);
    if (entry < 0) {
        TagList.append({name, ptsUnchecked});
        entry = int(TagList.size()) - 1;
    }
    TagList[entry].State = ptsChecked;
    FillTagTree(name);
}

void TSelectTagsDialog::EditBtnClick()
{
    // Edits the current row alone, however many rows are selected.
    const int entry = EntryOf(m_model->nodeOf(TagsVT->currentIndex()));
    if (entry < 0)
        return;
    const QString oldName = TagList[entry].Name;
    const int oldState = TagList[entry].State;
    QString name = oldName;
    if (!EditTagProperties(this, m_db, name))
        return;
    // A renamed tag is not changed in place. Renaming a checked "home" to "house" marks the old
    // entry as replaced and appends "house" as checked. If the name stayed the same, only the rows
    // are rebuilt.
    if (name != oldName) {
        TagList[entry].State = ptsReplaced;
        // A merge onto a tag the list holds already keeps that one entry.
        const int existing = FindPickerTag(TagList, name);
        if (existing >= 0)
            TagList[existing].State = std::max(TagList[existing].State, oldState);
        else
            TagList.append({name, oldState});
    }
    FillTagTree(name);
}

void TSelectTagsDialog::DeleteBtnClick()
{
    if (!TagsVT->selectionModel()->hasSelection())
        return;
    if (ShowWindowMessageBox(this, LangText(stdDeleteQuestion), LangText(stdConfirmCaption),
                             MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // Entries are only marked, not removed. Removing them would shift the indexes in m_rows during
    // the loop, and stdFinishTags needs the names once the dialog has closed.
    for (const QModelIndex &index : TagsVT->selectionModel()->selectedRows()) {
        const int entry = EntryOf(m_model->nodeOf(index));
        if (entry >= 0)
            TagList[entry].State = ptsDeleted;
    }
    FillTagTree();
}

void TSelectTagsDialog::OKBtnClick()
{
    FilterEd->clear();
    // Clearing an already empty filter sends no change signal, so the rebuild is also called
    // directly. It must come before TagsText is set below.
    FillTagTree();
    // With items given, the result goes straight to them, mixed tags in a list of their own
    // instead of counting as checked or unchecked. Otherwise the checked tags become the text the
    // caller reads.
    if (!ItemIDs.isEmpty())
        StoreItemsTags(m_db, ItemIDs, PickerTagsInState(TagList, ptsChecked),
                       PickerTagsInState(TagList, ptsMixed));
    else
        TagsText = CheckedTagsText(TagList);
    accept();
}

namespace {

// OK or Cancel: deleted tags leave every item, and the known tags become the picker's list.
void stdFinishTags(TDB &DB, const TPickerTagList &Tags)
{
    // Runs after the dialog has closed, so tags that OK has just stored on items are covered too.
    for (const QString &name : DroppedPickerTags(Tags))
        RenameTagEverywhere(DB, name, QString());
    TagTables().KnownTags = KeptPickerTags(Tags);
}

} // namespace

// Tags is both the starting choice and the result, and stays unchanged on Cancel. An x of -1 in At
// asks for a centred picker.
bool ChooseTags(QWidget *Owner, TDB &DB, QPoint At, QString &Tags)
{
    TSelectTagsDialog dialog(Owner, DB);
    dialog.TagsText = Tags;
    dialog.AnchorPoint = At;
    const bool ok = dialog.ShowParentModal(At.x() != -1) == QDialog::Accepted;
    stdFinishTags(DB, dialog.TagList);
    if (ok)
        Tags = dialog.TagsText;
    return ok;
}

// True only if the item's tags really changed: Cancel, or OK with the same tags as before, returns
// false and leaves the item alone. Without StoreNow the caller has to store it.
bool ChooseItemTags(QWidget *Owner, TDB &DB, TQRVLItem &Item, bool StoreNow)
{
    QString tags = ItemTagsToPickerText(Item.Tags());
    if (!ChooseTags(Owner, DB, QCursor::pos(), tags))
        return false;
    const QString chosen = PickerTextToItemTags(tags);
    if (chosen == Item.Tags())
        return false;
    Item.SetTags(chosen);
    if (StoreNow)
        Item.Store(false);
    return true;
}

bool AssignTagsToItems(TDB &DB, const QString &ItemIDs)
{
    // The item IDs make the dialog count and store the tags itself, so there is no text to pass in
    // or fetch afterwards.
    TSelectTagsDialog dialog(nullptr, DB, ItemIDs);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame = dialog.frameGeometry();
        // Centres the window on the part of the primary screen that is free of system bars.
        // Without an anchor, formShow keeps this centre when it applies the stored size.
        frame.moveCenter(screen->availableGeometry().center());
        dialog.move(frame.topLeft());
    }
    const bool ok = dialog.exec() == QDialog::Accepted;
    stdFinishTags(DB, dialog.TagList);
    return ok;
}
