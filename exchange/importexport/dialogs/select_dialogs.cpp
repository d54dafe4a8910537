/*
 * Runs two modal choices and writes the answers back to the caller. The column dialog lives for
 * one call: it fills its list from the Visible flags when shown and writes them back when
 * accepted. The range dialog is a single window shared by all callers through SelectDialog, so
 * ChooseWithSelectDialog sets it up completely before each showing and detaches the caller's lists
 * afterwards. Its radio buttons carry their line number as button id, which is also the index
 * callers receive.
 */
#include "exchange/importexport/dialogs/select_dialogs.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tagged_widget.h"
#include "items/views/view.h"
#include "ui/common/category_picker.h"
#include "ui/common/dialog_buttons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <memory>

namespace {

constexpr int txtFieldsCaption = 1764;
constexpr int txtSelectCaption = 1750;
constexpr int txtWhich = 1778;
constexpr int txtFields = 1762;
constexpr int txtCategories = 1794;

// Made over the main window, the window is the main window's child and goes with it; made without
// an owner (tests), it is held here until FreeSelectDialog.
struct TSelectDialogHolder
{
    // Becomes null by itself when the main window deletes its child, so the next SelectDialog call
    // makes a new window instead of returning a dead one.
    QPointer<TSelectDialog> dialog;
    std::unique_ptr<TSelectDialog> orphan;
};

TSelectDialogHolder &selectDialog()
{
    static TSelectDialogHolder holder;
    return holder;
}

} // namespace

// --- the column choice ---

TSelectFieldsDialog::TSelectFieldsDialog(TFieldList &Fields, QWidget *owner)
    : TParentModalForm(owner), FFields(Fields)
{
    setObjectName(QStringLiteral("TSelectFieldsDialog"));
    SetTag(this, -txtFieldsCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FieldsLB = MakeTaggedWidget<QListWidget>(this, "FieldsLB", 0);
    FieldsLB->setSelectionMode(QAbstractItemView::MultiSelection);
    // Two columns: the lines flow down, then into the next column.
    FieldsLB->setFlow(QListView::TopToBottom);
    FieldsLB->setWrapping(true);
    FieldsLB->setResizeMode(QListView::Adjust);
    FieldsLB->setUniformItemSizes(true);
    FieldsLB->setFixedSize(360, 240);
    // Cells 170 wide make two columns: 2 * 170 = 340 fits into the 360 of the list, a third would
    // need 510.
    FieldsLB->setGridSize(QSize(170, FieldsLB->fontMetrics().height() + 6));
    layout->addWidget(FieldsLB);
    auto *row = new QHBoxLayout;
    CreateOKCancel(this, OKBtn, CancelBtn);
    row->addStretch();
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    layout->addLayout(row);
    connect(FieldsLB, &QListWidget::itemSelectionChanged, this, &TSelectFieldsDialog::FieldsLBClick);
}

// The flags are written before the dialog closes with Accepted. Rejecting it does not come through
// here, so the columns then stay as they were.
void TSelectFieldsDialog::accept()
{
    OKBtnClick();
    TParentModalForm::accept();
}

void TSelectFieldsDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    FormShow();
}

void TSelectFieldsDialog::FormShow()
{
    TranslateComponent(this);
    FieldsLB->clear();
    // Row i stands for column i, and OKBtnClick relies on it: the list must not be sorted or
    // filtered. Each item is constructed into the list, which owns it, and has to be there before
    // it can be selected.
    for (int i = 0; i < FFields.Count(); ++i) {
        auto *line = new QListWidgetItem(FFields.Get(i)->Name(), FieldsLB);
        line->setSelected(FFields.Get(i)->Visible());
    }
    // Called directly because no selection signal need arrive when no column is visible; OK must
    // be disabled then as well.
    FieldsLBClick();
}

void TSelectFieldsDialog::FieldsLBClick()
{
    // At least one column has to stay selected.
    OKBtn->setEnabled(!FieldsLB->selectedItems().isEmpty());
}

void TSelectFieldsDialog::OKBtnClick()
{
    for (int i = 0; i < FFields.Count() && i < FieldsLB->count(); ++i)
        FFields.Get(i)->SetVisible(FieldsLB->item(i)->isSelected());
}

bool ChooseFieldsDialog(TFieldList &FieldList, QWidget *owner)
{
    TSelectFieldsDialog dialog(FieldList, owner);
    return dialog.ShowParentModal() == QDialog::Accepted;
}

// --- the range choice ---

TSelectDialog::TSelectDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TSelectDialog"));
    SetTag(this, -txtSelectCaption);
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    ItemsRG = MakeTaggedWidget<QGroupBox>(this, "ItemsRG", txtWhich);
    ItemsButtons = new QButtonGroup(this);
    m_lines = new QVBoxLayout(ItemsRG);
    layout->addWidget(ItemsRG);
    auto *row = new QHBoxLayout;
    FieldsBtn = MakeTaggedWidget<QPushButton>(this, "FieldsBtn", txtFields);
    CategoriesBtn = MakeTaggedWidget<QPushButton>(this, "CategoriesBtn", txtCategories);
    CreateOKCancel(this, OKBtn, CancelBtn);
    row->addWidget(FieldsBtn);
    row->addWidget(CategoriesBtn);
    row->addStretch();
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    layout->addLayout(row);
    connect(FieldsBtn, &QPushButton::clicked, this, &TSelectDialog::FieldsBtnClick);
    connect(CategoriesBtn, &QPushButton::clicked, this, &TSelectDialog::CategoriesBtnClick);
}

// Replaces the radio buttons of the previous caller. "\r\n" comes first in the pattern so that it
// counts as one break: "A\r\nB|C" gives the lines A, B and C with the ids 0, 1 and 2. An empty
// text still gives one line, without a label.
void TSelectDialog::SetLines(const QString &Lines)
{
    const QStringList lines = Lines.split(QRegularExpression(QStringLiteral("\r\n|\r|\n|\\|")));
    // buttons() returns a list of its own, so the group can be changed inside the loop. Deleting a
    // button also takes it out of the layout.
    for (QAbstractButton *button : ItemsButtons->buttons()) {
        ItemsButtons->removeButton(button);
        delete button;
    }
    for (int i = 0; i < lines.size(); ++i) {
        auto *button = new QRadioButton(lines[i], ItemsRG);
        button->setObjectName(QStringLiteral("ItemsRB%1").arg(i));
        ItemsButtons->addButton(button, i);
        m_lines->addWidget(button);
    }
    // Makes sure one line is checked, as new radio buttons start unchecked.
    SetItemIndex(0);
}

QStringList TSelectDialog::Lines() const
{
    QStringList lines;
    for (QAbstractButton *button : ItemsButtons->buttons())
        lines << button->text();
    return lines;
}

int TSelectDialog::ItemIndex() const
{
    // -1 when no button is checked.
    return ItemsButtons->checkedId();
}

void TSelectDialog::SetItemIndex(int Index)
{
    // An index without a button is ignored and the current choice stays.
    if (QAbstractButton *button = ItemsButtons->button(Index))
        button->setChecked(true);
}

void TSelectDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    FormShow();
}

void TSelectDialog::FormShow()
{
    // The window is reused, so without this the choice from the last showing would still be
    // checked.
    if (!KeepItemIndex)
        SetItemIndex(0);
    FieldsBtn->setVisible(FieldList != nullptr);
    CategoriesBtn->setVisible(CategoryList != nullptr);
    OKBtn->setFocus();
}

void TSelectDialog::FieldsBtnClick()
{
    // The columns change as soon as the inner dialog is accepted; cancelling this window
    // afterwards does not take that back.
    if (FieldList)
        ChooseFieldsDialog(*FieldList, this);
}

void TSelectDialog::CategoriesBtnClick()
{
    if (CategoryList)
        PickCategories(Database, *CategoryList);
}

// The owner counts only for the call that creates the window; later calls get the existing one,
// whatever they pass.
TSelectDialog &SelectDialog(QWidget *MainWindow)
{
    TSelectDialogHolder &holder = selectDialog();
    if (!holder.dialog) {
        auto dialog = std::make_unique<TSelectDialog>(MainWindow);
        TranslateComponent(dialog.get());
        // Has to come before release(), after which dialog.get() would be null. Until then the
        // unique_ptr frees the window if the translation throws.
        holder.dialog = dialog.get();
        if (MainWindow)
            dialog.release();
        else
            holder.orphan = std::move(dialog);
    }
    return *holder.dialog;
}

// Either way the QPointer turns null, and deleting a null pointer does nothing, so a call without
// a window is harmless. References obtained from SelectDialog are dead afterwards.
void FreeSelectDialog()
{
    TSelectDialogHolder &holder = selectDialog();
    if (holder.orphan)
        holder.orphan.reset();
    else
        delete holder.dialog.data();
}

bool ChooseWithSelectDialog(QWidget *Owner, TDB *Database, const QString &Caption, const QString &Lines,
                            int &Index, bool KeepIndex, TFieldList *Fields, QStringList *Categories)
{
    TSelectDialog &dialog = SelectDialog(Owner);
    dialog.setWindowTitle(Caption);
    dialog.SetLines(Lines);
    dialog.FieldList = Fields;
    dialog.CategoryList = Categories;
    dialog.Database = Database;
    dialog.KeepItemIndex = KeepIndex;
    // Only works after SetLines, which creates the buttons and checks the first one. With three
    // lines and an Index of 2 the third is checked, and FormShow leaves it because KeepItemIndex
    // is set; an Index of 5 finds no button and the first line stays.
    if (KeepIndex)
        dialog.SetItemIndex(Index);
    const bool ok = dialog.ShowParentModal() == QDialog::Accepted;
    // After Cancel, Index keeps the value the caller passed in.
    if (ok)
        Index = dialog.ItemIndex();
    // The window outlives the command: nothing of this caller may stay in it.
    dialog.FieldList = nullptr;
    dialog.CategoryList = nullptr;
    dialog.KeepItemIndex = false;
    return ok;
}
