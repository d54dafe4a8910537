/*
 * Runs the dialog that moves columns between a hidden and a shown list and orders the shown ones.
 * The two list widgets are the working state: the move buttons read them into entry lists, let the
 * logic functions change those copies, write them back and refresh the enabled states.
 * ChooseVisibleFields fills the lists from the caller's columns and changes those columns only
 * after OK. A reset loads a view with the default layout, refills the lists from it and keeps it
 * until the dialog ends, because the OK step takes column widths from it.
 */
#include "ui/common/column_chooser.h"

#include "app/widgets/language_form.h"
#include "items/views/contact_views.h"
#include "items/views/task_view.h"
#include "items/views/todo_view.h"
#include "items/views/trash_views.h"
#include "items/views/view.h"
#include "ui/common/dialog_buttons.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {

constexpr int txtCaption = 350;
constexpr int txtHidden = 352;
constexpr int txtShown = 353;
constexpr int txtReset = 57;

// Holds the column id on each list item; the item's text is only the caption, and the id is what
// OK matches columns by.
constexpr int IdRole = Qt::UserRole;

// The views whose reset reads the defaults of their view number under another container.
constexpr int ToDoDefaultsView = 3;
constexpr int TrashDefaultsView = 4;

TColumnEntries entriesOf(const QListWidget *List)
{
    TColumnEntries out;
    for (int i = 0; i < List->count(); ++i) {
        const QListWidgetItem *item = List->item(i);
        out.append({item->text(), item->data(IdRole).toInt(), item->isSelected()});
    }
    return out;
}

// Rebuilds the widget from the entries, selection included, since clearing it drops the old
// selection.
void fill(QListWidget *List, const TColumnEntries &Entries)
{
    List->clear();
    for (const TColumnEntry &entry : Entries) {
        // Passing the list adds the item at its end at once, which has to come before setSelected:
        // selection belongs to the list, not to a loose item.
        auto *item = new QListWidgetItem(entry.Name, List);
        item->setData(IdRole, entry.Id);
        item->setSelected(entry.Selected);
        // The first selected entry becomes the current item, so keyboard movement continues from
        // there. NoUpdate keeps the selection; the plain call would reduce it to this one item.
        if (entry.Selected && !List->currentItem())
            List->setCurrentItem(item, QItemSelectionModel::NoUpdate);
    }
}

QPushButton *button(QWidget *parent, const char *name, const QString &text, int x, int y, int w = 33)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setGeometry(x, y, w, 25);
    return b;
}

} // namespace

std::function<std::unique_ptr<TView>(TView &View)> DefaultViewMaker;

// The first matching cast wins, so a class derived from another one tested here has to be tested
// before its base.
std::unique_ptr<TView> MakeDefaultView(TView &View)
{
    TDB *db = View.DB();
    if (dynamic_cast<TTaskView *>(&View))
        return std::make_unique<TTaskView>(db);
    if (dynamic_cast<TContactView *>(&View))
        return std::make_unique<TContactView>(db, false, false);
    if (dynamic_cast<TToDoView *>(&View))
        return std::make_unique<TToDoView>(db, ToDoDefaultsView);
    if (dynamic_cast<TTrashView *>(&View))
        return std::make_unique<TTrashView>(db, TrashDefaultsView);
    if (dynamic_cast<TPassEntryView *>(&View))
        return std::make_unique<TPassEntryView>(db);
    if (dynamic_cast<TSearchView *>(&View))
        return std::make_unique<TSearchView>(db);
    // DefaultViewMaker is asked only for kinds not matched above. When it is empty the result is
    // null, and a reset then leaves the lists as they are.
    return DefaultViewMaker ? DefaultViewMaker(View) : nullptr;
}

TCustomizeDialog::TCustomizeDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TCustomizeDialog"));
    SetTag(this, -txtCaption);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -txtHidden);
    Label1->setGeometry(8, 8, 150, 16);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetTag(Label2, -txtShown);
    Label2->setGeometry(180, 8, 150, 16);
    DisabledFieldsLB = new QListWidget(this);
    DisabledFieldsLB->setObjectName(QStringLiteral("DisabledFieldsLB"));
    DisabledFieldsLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DisabledFieldsLB->setGeometry(8, 26, 150, 272);
    EnabledFieldsLB = new QListWidget(this);
    EnabledFieldsLB->setObjectName(QStringLiteral("EnabledFieldsLB"));
    EnabledFieldsLB->setSelectionMode(QAbstractItemView::ExtendedSelection);
    EnabledFieldsLB->setGeometry(180, 26, 150, 272);
    Label1->setBuddy(DisabledFieldsLB);
    Label2->setBuddy(EnabledFieldsLB);
    IncludeBtn = button(this, "IncludeBtn", QStringLiteral(">"), 162, 60, 14);
    IncAllBtn = button(this, "IncAllBtn", QStringLiteral(">>"), 162, 90, 14);
    ExcludeBtn = button(this, "ExcludeBtn", QStringLiteral("<"), 162, 130, 14);
    ExAllBtn = button(this, "ExAllBtn", QStringLiteral("<<"), 162, 160, 14);
    UpBtn = button(this, "UpBtn", QString(u'\u02C4'), 337, 110);
    DownBtn = button(this, "DownBtn", QString(u'\u02C5'), 337, 140);
    ResetToDefBtn = button(this, "ResetToDefBtn", QString(), 8, 312, 110);
    SetTag(ResetToDefBtn, -txtReset);
    CreateOKCancel(this, OKBtn, CancelBtn);
    OKBtn->setGeometry(212, 312, 75, 25);
    CancelBtn->setGeometry(295, 312, 75, 25);
    setFixedSize(378, 347);

    connect(IncludeBtn, &QPushButton::clicked, this, &TCustomizeDialog::IncludeBtnClick);
    connect(IncAllBtn, &QPushButton::clicked, this, &TCustomizeDialog::IncAllBtnClick);
    connect(ExcludeBtn, &QPushButton::clicked, this, &TCustomizeDialog::ExcludeBtnClick);
    connect(ExAllBtn, &QPushButton::clicked, this, &TCustomizeDialog::ExAllBtnClick);
    connect(UpBtn, &QPushButton::clicked, this, &TCustomizeDialog::UpBtnClick);
    connect(DownBtn, &QPushButton::clicked, this, &TCustomizeDialog::DownBtnClick);
    connect(ResetToDefBtn, &QPushButton::clicked, this, &TCustomizeDialog::ResetToDefBtnClick);
    // Only the shown list needs this: Up and Down depend on its selection, while the hidden list
    // affects the buttons only by being empty or not.
    connect(EnabledFieldsLB, &QListWidget::itemSelectionChanged, this, &TCustomizeDialog::UpdateButtons);
    TranslateComponent(this);
}

// Defined here, where TView is a complete type; the header only declares it, and the unique_ptr
// member needs the full type to delete it.
TCustomizeDialog::~TCustomizeDialog() = default;

TColumnEntries TCustomizeDialog::Shown() const
{
    return entriesOf(EnabledFieldsLB);
}

TColumnEntries TCustomizeDialog::Hidden() const
{
    return entriesOf(DisabledFieldsLB);
}

void TCustomizeDialog::SetEntries(const TColumnEntries &ShownEntries, const TColumnEntries &HiddenEntries)
{
    // Without the block, filling the shown list would run UpdateButtons while the hidden list
    // still has its old rows. The move methods therefore call UpdateButtons themselves afterwards.
    const QSignalBlocker block(EnabledFieldsLB);
    fill(EnabledFieldsLB, ShownEntries);
    fill(DisabledFieldsLB, HiddenEntries);
}

// SetEntries sends no selection signal, so the button states for the first filling are set here.
void TCustomizeDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    UpdateButtons();
}

// Include moves from hidden to shown, otherwise the other way. Focus goes to the list the entries
// left, where the next entry is now selected, so repeated clicks move one column after another.
void TCustomizeDialog::moveEntries(bool Include, bool All)
{
    TColumnEntries shown = Shown();
    TColumnEntries hidden = Hidden();
    if (Include)
        MoveColumnEntries(hidden, shown, All);
    else
        MoveColumnEntries(shown, hidden, All);
    SetEntries(shown, hidden);
    (Include ? DisabledFieldsLB : EnabledFieldsLB)->setFocus();
    UpdateButtons();
}

void TCustomizeDialog::IncludeBtnClick()
{
    moveEntries(true, false);
}

void TCustomizeDialog::IncAllBtnClick()
{
    moveEntries(true, true);
}

void TCustomizeDialog::ExcludeBtnClick()
{
    moveEntries(false, false);
}

void TCustomizeDialog::ExAllBtnClick()
{
    moveEntries(false, true);
}

void TCustomizeDialog::moveShown(void (*Move)(TColumnEntries &))
{
    TColumnEntries shown = Shown();
    Move(shown);
    // Hidden() returns a copy made before SetEntries clears the widgets, so the hidden list comes
    // back unchanged.
    SetEntries(shown, Hidden());
    EnabledFieldsLB->setFocus();
    UpdateButtons();
}

void TCustomizeDialog::UpBtnClick()
{
    moveShown(MoveColumnEntriesUp);
}

void TCustomizeDialog::DownBtnClick()
{
    moveShown(MoveColumnEntriesDown);
}

void TCustomizeDialog::ResetToDefBtnClick()
{
    if (!FView) {
        if (FOnReset)
            FOnReset(this);
        return;
    }
    // The default view is built on the first reset and reused by later ones. It stays set even if
    // the user rearranges columns afterwards, so OK still applies its widths.
    if (!FDefaultView) {
        FDefaultView = MakeDefaultView(*FView);
        if (!FDefaultView)
            return;
        // The variant is added to the layout number: 0 loads DefaultLayout itself, 1 the number
        // after it.
        FDefaultView->Load(DefaultLayout + FDefaultsVariant);
    }
    TColumnEntries shown, hidden;
    FillColumnEntries(FDefaultView->Fields(), shown, hidden);
    SetEntries(shown, hidden);
}

void TCustomizeDialog::UpdateButtons()
{
    const TColumnButtons b = ColumnButtonStates(Shown(), Hidden());
    IncludeBtn->setEnabled(b.Include);
    IncAllBtn->setEnabled(b.IncludeAll);
    ExcludeBtn->setEnabled(b.Exclude);
    ExAllBtn->setEnabled(b.ExcludeAll);
    UpBtn->setEnabled(b.Up);
    DownBtn->setEnabled(b.Down);
    OKBtn->setEnabled(b.OK);
}

bool ChooseVisibleFields(QWidget *Owner, TFieldList &Fields, TView *View, int DefaultsVariant)
{
    TCustomizeDialog dialog(Owner);
    dialog.FDefaultsVariant = DefaultsVariant;
    dialog.FView = View;
    dialog.FFields = &Fields;
    TColumnEntries shown, hidden;
    FillColumnEntries(Fields, shown, hidden);
    dialog.SetEntries(shown, hidden);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    // Without a reset FDefaultView is null and the columns keep their widths. Only the shown
    // entries are passed, as every column not among them is hidden.
    ApplyColumnChoice(Fields, dialog.Shown(), dialog.FDefaultView ? &dialog.FDefaultView->Fields() : nullptr);
    if (View)
        View->Store();
    return true;
}
