/*
 * Runs a modal list editor whose tree rows are the working copy until OK. For locations and header
 * names, runListEditor sets FSelected, fills the rows with SetList, shows the box and turns Rows()
 * into the result; categories and to-do lists branch off to methods of their own. The handlers
 * share FLoading, which mutes the tree's signals while code changes rows, and a copy of each tick
 * under Qt::UserRole, which tells a new tick from a new text. Handlers that change rows set
 * FLoading and finish through afterRowChange, which clears it.
 */
#include "ui/common/category_dialog.h"

#include "app/widgets/language_form.h"
#include "items/core/accounts.h"
#include "items/core/categories.h"
#include "items/modules/todo_lists.h"
#include "ui/common/dialog_buttons.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

constexpr int txtAdd = 12;
constexpr int txtDelete = 13;
constexpr int txtMoveUp = 43;
constexpr int txtMoveDown = 44;
constexpr int txtColor = 2002;
constexpr int txtCategories = 2000;
constexpr int txtToDoLists = 3960;
constexpr int txtLocations = 2013;
constexpr int txtHeaderNames = 6463;

// The columns add up: the list spans 8 to 244, a gap of 8 gives 252, and 252 + 75 + 8 is the box
// width of 335.
constexpr int ButtonLeft = 252;
constexpr int ButtonWidth = 75;

QPushButton *sideButton(QWidget *parent, const char *name, int text, int top)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    // No text is set here; the button carries its text number, negated, as its tag.
    SetTag(b, -text);
    b->setGeometry(ButtonLeft, top, ButtonWidth, 25);
    return b;
}

} // namespace

TCategoryDialog::TCategoryDialog(TListEditorMode Mode, QWidget *owner) : TParentModalForm(owner), m_mode(Mode)
{
    setObjectName(QStringLiteral("TCategoryDialog"));
    SetTag(this, Mode == TListEditorMode::HeaderNames  ? -txtHeaderNames
                 : Mode == TListEditorMode::Locations  ? -txtLocations
                 : Mode == TListEditorMode::Categories ? -txtCategories
                                                       : -txtToDoLists);
    CategoriesVT = new QTreeWidget(this);
    CategoriesVT->setObjectName(QStringLiteral("CategoriesVT"));
    CategoriesVT->setHeaderHidden(true);
    CategoriesVT->setRootIsDecorated(false);
    CategoriesVT->setColumnCount(1);
    CategoriesVT->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    CategoriesVT->setGeometry(8, 8, 236, 281);
    AddBtn = sideButton(this, "AddBtn", txtAdd, 8);
    DeleteBtn = sideButton(this, "DeleteBtn", txtDelete, 39);
    MoveUpBtn = sideButton(this, "MoveUpBtn", txtMoveUp, 80);
    MoveDownBtn = sideButton(this, "MoveDownBtn", txtMoveDown, 111);
    ColorBtn = sideButton(this, "ColorBtn", txtColor, 152);
    // Only categories have colours; header names keep no order.
    if (Mode != TListEditorMode::Categories && Mode != TListEditorMode::ToDoLists)
        ColorBtn->hide();
    if (Mode == TListEditorMode::HeaderNames) {
        MoveUpBtn->hide();
        MoveDownBtn->hide();
    }
    // Fills in OKBtn and CancelBtn, so it has to come before their geometry is set.
    CreateOKCancel(this, OKBtn, CancelBtn);
    OKBtn->setGeometry(ButtonLeft, 233, ButtonWidth, 25);
    CancelBtn->setGeometry(ButtonLeft, 264, ButtonWidth, 25);
    setFixedSize(335, 297);
    connect(AddBtn, &QPushButton::clicked, this, &TCategoryDialog::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TCategoryDialog::DeleteBtnClick);
    connect(MoveUpBtn, &QPushButton::clicked, this, &TCategoryDialog::MoveBtnClick);
    connect(MoveDownBtn, &QPushButton::clicked, this, &TCategoryDialog::MoveBtnClick);
    connect(ColorBtn, &QPushButton::clicked, this, &TCategoryDialog::ColorBtnClick);
    connect(CategoriesVT, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem *item) { itemChanged(item); });
    connect(CategoriesVT, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current, QTreeWidgetItem *previous) {
                // Account rows are headings: the focus stays where it was.
                if (isAccountRow(current) && !FLoading) {
                    // Putting the focus back raises this signal again; with FLoading on, that
                    // nested call ends in focusChanged without opening an editor.
                    FLoading = true;
                    CategoriesVT->setCurrentItem(previous);
                    FLoading = false;
                    return;
                }
                focusChanged();
            });
    // Comes last, when all the tagged buttons exist.
    TranslateComponent(this);
}

// Defined here because the unique_ptr members need their complete types to be destroyed, and the
// header only declares them.
TCategoryDialog::~TCategoryDialog() = default;

QTreeWidgetItem *TCategoryDialog::newRow(const QString &Text, int At)
{
    // Created without a parent, so the flags, tick and data set below raise no itemChanged; only
    // the insertion touches the tree.
    auto *item = new QTreeWidgetItem(QStringList{Text});
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    item->setCheckState(0, Qt::Unchecked);
    // The tick as last seen, so that a change of text is not taken for a change of tick.
    item->setData(0, Qt::UserRole, false);
    CategoriesVT->insertTopLevelItem(At, item);
    return item;
}

void TCategoryDialog::SetList(const QStringList &List)
{
    // The rows are already in the tree when one is ticked and focused below, so without this the
    // preselection would count as a tick made by the user. FSelected must be set before the call;
    // -1 ticks nothing.
    FLoading = true;
    CategoriesVT->clear();
    for (int i = 0; i < List.size(); ++i) {
        QTreeWidgetItem *item = newRow(List[i], i);
        if (i == FSelected) {
            item->setCheckState(0, Qt::Checked);
            item->setData(0, Qt::UserRole, true);
            CategoriesVT->setCurrentItem(item);
        }
    }
    FLoading = false;
}

TListEditorRows TCategoryDialog::Rows() const
{
    TListEditorRows rows;
    for (int i = 0; i < CategoriesVT->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = CategoriesVT->topLevelItem(i);
        rows.append({item->text(0), item->checkState(0) == Qt::Checked});
    }
    return rows;
}

void TCategoryDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    // An empty header list opens with one blank, ticked row ready for typing.
    if (m_mode == TListEditorMode::HeaderNames && CategoriesVT->topLevelItemCount() == 0)
        AddBtnClick();
    if (!CategoriesVT->currentItem() && CategoriesVT->topLevelItemCount() > 0 &&
        m_mode != TListEditorMode::ToDoLists) {
        // Muted because focusChanged ticks the focused row in header names mode; just opening the
        // box must not choose the first name.
        FLoading = true;
        CategoriesVT->setCurrentItem(CategoriesVT->topLevelItem(0));
        FLoading = false;
    }
    editFocused();
    UpdateControls();
    // The index has served its purpose in SetList. From here -1 means that no tick has changed,
    // and itemChanged or AddBtnClick sets 0 once one has. This must follow AddBtnClick above,
    // which also sets 0.
    FSelected = -1;
}

void TCategoryDialog::afterRowChange()
{
    // Must be cleared before the editor opens, or itemChanged would ignore what the user types.
    FLoading = false;
    CategoriesVT->setFocus();
    editFocused();
    UpdateControls();
}

void TCategoryDialog::editFocused()
{
    QTreeWidgetItem *item = CategoriesVT->currentItem();
    // Account rows and read-only lists keep their names.
    if (item && !isAccountRow(item) && !rowReadOnly(item))
        CategoriesVT->editItem(item, 0);
}

void TCategoryDialog::itemChanged(QTreeWidgetItem *item)
{
    if (FLoading)
        return;
    // To-do lists have no ticks; a new name is read on OK.
    if (m_mode == TListEditorMode::ToDoLists)
        return;
    // The setText, setData and setCheckState calls below each raise itemChanged again; the flag
    // stops that recursion.
    FLoading = true;
    if (m_mode == TListEditorMode::HeaderNames) {
        const QString clean = CleanHeaderName(item->text(0));
        if (clean != item->text(0))
            item->setText(0, clean);
    }
    const bool ticked = item->checkState(0) == Qt::Checked;
    // Renaming a ticked row finds true stored and true now, so FSelected keeps its value.
    // Unticking that row finds true against false and counts as a change.
    const bool tickChanged = item->data(0, Qt::UserRole).toBool() != ticked;
    item->setData(0, Qt::UserRole, ticked);
    if (tickChanged) {
        FSelected = 0;
        // One choice at most.
        if (ticked)
            for (int i = 0; i < CategoriesVT->topLevelItemCount(); ++i)
                if (CategoriesVT->topLevelItem(i) != item)
                    CategoriesVT->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    }
    // Rows unticked by the loop above still store their old tick; left so, their next rename would
    // look like a tick change.
    for (int i = 0; i < CategoriesVT->topLevelItemCount(); ++i)
        CategoriesVT->topLevelItem(i)->setData(0, Qt::UserRole,
                                               CategoriesVT->topLevelItem(i)->checkState(0) == Qt::Checked);
    FLoading = false;
    UpdateControls();
}

void TCategoryDialog::focusChanged()
{
    if (FLoading)
        return;
    QTreeWidgetItem *item = CategoriesVT->currentItem();
    // In header names mode the focused row is the chosen one. This call is not muted, so
    // itemChanged runs at once, unticks the other rows and sets FSelected to 0.
    if (item && m_mode == TListEditorMode::HeaderNames && item->checkState(0) != Qt::Checked)
        item->setCheckState(0, Qt::Checked);
    editFocused();
    UpdateControls();
}

void TCategoryDialog::AddBtnClick()
{
    if (m_mode == TListEditorMode::Categories) {
        addCategory();
        return;
    }
    if (m_mode == TListEditorMode::ToDoLists) {
        addToDoList();
        return;
    }
    // itemChanged is muted here, so this block does its work by hand: it unticks the other rows,
    // stores the ticks and sets FSelected.
    FLoading = true;
    QTreeWidgetItem *item = newRow(QString(), 0);
    for (int i = 1; i < CategoriesVT->topLevelItemCount(); ++i)
        CategoriesVT->topLevelItem(i)->setCheckState(0, Qt::Unchecked);
    item->setCheckState(0, Qt::Checked);
    CategoriesVT->setCurrentItem(item);
    // The new row is at 0, so that row alone is stored as ticked, and typing its name later is not
    // taken for a tick.
    for (int i = 0; i < CategoriesVT->topLevelItemCount(); ++i)
        CategoriesVT->topLevelItem(i)->setData(0, Qt::UserRole, i == 0);
    FSelected = 0;
    afterRowChange();
}

void TCategoryDialog::DeleteBtnClick()
{
    QTreeWidgetItem *item = CategoriesVT->currentItem();
    if (!item)
        return;
    // Asked before anything is touched, so a cancelled question leaves the rows as they were.
    if (m_mode == TListEditorMode::Categories && !askDeleteCategory(item))
        return;
    // Parent and row are read before the delete, since the item cannot be asked afterwards. Rows
    // may sit at the top level or under a parent, and both cases are handled.
    QTreeWidgetItem *parent = item->parent();
    const int row = parent ? parent->indexOfChild(item) : CategoriesVT->indexOfTopLevelItem(item);
    // Deleting the current row makes the tree choose another one by itself; muted, that choice
    // opens no editor.
    FLoading = true;
    delete item;
    // The next row of the same level, else the one before.
    const int count = parent ? parent->childCount() : CategoriesVT->topLevelItemCount();
    // Deleting row 2 of 3 leaves 2 rows, so min(2, 1) focuses row 1; deleting row 0 focuses the
    // row that moved up into its place. With no rows left this is -1 and is not used.
    const int next = std::min(row, count - 1);
    CategoriesVT->setCurrentItem(count == 0 ? nullptr
                                 : parent   ? parent->child(next)
                                            : CategoriesVT->topLevelItem(next));
    afterRowChange();
}

void TCategoryDialog::MoveBtnClick()
{
    QTreeWidgetItem *item = CategoriesVT->currentItem();
    if (!item)
        return;
    QTreeWidgetItem *parent = item->parent();
    const int row = parent ? parent->indexOfChild(item) : CategoriesVT->indexOfTopLevelItem(item);
    // Both move buttons share this slot and are told apart by sender(), so it has to be reached
    // through their signals; a direct call from outside a slot would move the row down.
    const int to = sender() == MoveUpBtn ? row - 1 : row + 1;
    const int count = parent ? parent->childCount() : CategoriesVT->topLevelItemCount();
    // A row stays within its own level: the first cannot go up, the last cannot go down, and a
    // child never leaves its parent.
    if (to < 0 || to >= count)
        return;
    FLoading = true;
    if (parent) {
        // Taking the row out does not delete it, so item stays valid. The target index needs no
        // correction: moving row 1 of 3 down takes it out, leaves 2 rows and inserts at 2, the
        // end.
        parent->takeChild(row);
        parent->insertChild(to, item);
    } else {
        CategoriesVT->takeTopLevelItem(row);
        CategoriesVT->insertTopLevelItem(to, item);
    }
    CategoriesVT->setCurrentItem(item);
    afterRowChange();
}

void TCategoryDialog::UpdateControls()
{
    if (m_mode == TListEditorMode::ToDoLists) {
        updateToDoControls();
        return;
    }
    QTreeWidgetItem *item = CategoriesVT->currentItem();
    // The states are worked out from a fresh copy of the rows, so this has to be called again
    // after each change of rows, ticks or focus. With nothing focused the index passed is -1.
    const TListEditorButtons b =
        ListEditorButtonStates(m_mode, Rows(), item ? CategoriesVT->indexOfTopLevelItem(item) : -1);
    ColorBtn->setEnabled(item != nullptr);
    AddBtn->setEnabled(b.Add);
    DeleteBtn->setEnabled(b.Delete);
    MoveUpBtn->setEnabled(b.MoveUp);
    MoveDownBtn->setEnabled(b.MoveDown);
    OKBtn->setEnabled(b.OK);
}

namespace {

bool runListEditor(TListEditorMode Mode, QWidget *Owner, QStringList &List, int &Index)
{
    TCategoryDialog dialog(Mode, Owner);
    // The order matters: SetList reads FSelected to preselect a row, and showing the box then
    // resets it to -1.
    dialog.FSelected = Index;
    dialog.SetList(List);
    // On cancel List and Index keep the caller's values, because the edits live in the dialog's
    // rows.
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    // An edit still open counts as typed.
    dialog.CategoriesVT->setCurrentItem(nullptr);
    // For locations this is -1 when no tick changed and 0 when one did. Header names pass -1 in
    // either case, since moving the focus alone already ticks a row there.
    const int before = Mode == TListEditorMode::HeaderNames ? -1 : dialog.FSelected;
    const TListEditorResult result = ListEditorResult(dialog.Rows(), before);
    List = result.List;
    Index = result.Selected;
    return true;
}

} // namespace

bool ShowLocationsDialog(QWidget *Owner, QStringList &Locations, int &Index)
{
    return runListEditor(TListEditorMode::Locations, Owner, Locations, Index);
}

bool ShowMailHeadersDialog(QWidget *Owner, QStringList &HeaderNames, int &Index)
{
    return runListEditor(TListEditorMode::HeaderNames, Owner, HeaderNames, Index);
}
