/*
 * Lets the user choose the columns of the all-items view across modules, in a dialog and in a
 * header menu. The dialog's shown list is the choice itself, while its hidden list is rebuilt for
 * the module in the box, so a column of another module is kept only while it is shown.
 * CustomizeAllItemsColumns loads the view, fills the dialog and stores the result after OK. The
 * menu flips fields directly in the view and leaves the follow-up to its callbacks.
 */
#include "modules/crossviews/crossmodule_column_dialog.h"

#include "modules/crossviews/core/crossmodule_columns.h"

#include "app/core/language.h"
#include "items/views/trash_views.h"
#include "items/views/view.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

namespace {

constexpr int cmdModuleLabel = 8524;
// "Customize columns", as in every other list's header menu (223 is the contacts' "Write e-mail").
constexpr int cmdCustomize = 350;
// The module box's entries, in the numbering of the modules: general columns, events, to-dos,
// notes, contacts, mail, passwords.
constexpr int cmdModuleTexts[] = {8528, 8529, 8530, 8531, 8534, 8535, 8536};
// Room the module box takes above the chooser's own controls.
constexpr int cmdExtraHeight = 40;

bool cmdIsGeneral(int ID)
{
    return ID >= 1001 && ID <= 1010;
}

} // namespace

TCrossModuleColumnDialog::TCrossModuleColumnDialog(QWidget *Owner, CrossModuleColumns &Columns)
    : TCustomizeDialog(Owner), m_columns(Columns)
{
    // Done before the label and the box exist, as the loop moves every direct child and would push
    // these two down as well.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->move(child->x(), child->y() + cmdExtraHeight);
    setFixedSize(width(), height() + cmdExtraHeight);

    ModuleLbl = new QLabel(LangText(cmdModuleLabel), this);
    ModuleLbl->setObjectName(QStringLiteral("ModuleLbl"));
    ModuleLbl->setGeometry(12, 10, 200, 16);
    ModuleCB = new QComboBox(this);
    ModuleCB->setObjectName(QStringLiteral("ModuleCB"));
    ModuleCB->setGeometry(12, 26, 200, 22);
    for (int text : cmdModuleTexts)
        ModuleCB->addItem(LangText(text));
    ModuleCB->setAccessibleName(ModuleLbl->text());
    ModuleLbl->setBuddy(ModuleCB);
    // Set before the connect below, so no fill runs while the dialog has no entries yet; the
    // caller fills it after SetEntries.
    ModuleCB->setCurrentIndex(0);

    FOnReset = [this](TCustomizeDialog *) { ResetColumnsClick(); };
    connect(ModuleCB, &QComboBox::currentIndexChanged, this, &TCrossModuleColumnDialog::FillModuleFields);
    // Runs after the chooser's own exclude step: an excluded column of another module leaves the
    // hidden list again.
    connect(ExcludeBtn, &QPushButton::clicked, this, &TCrossModuleColumnDialog::FillModuleFields);
    connect(ExAllBtn, &QPushButton::clicked, this, &TCrossModuleColumnDialog::FillModuleFields);
}

void TCrossModuleColumnDialog::FillModuleFields()
{
    const TColumnEntries shown = Shown();
    auto isShown = [&](int id) {
        return std::any_of(shown.begin(), shown.end(), [id](const TColumnEntry &e) { return e.Id == id; });
    };
    TColumnEntries hidden;
    auto offer = [&](int id, const QString &name) {
        if (!isShown(id))
            hidden.append({name, id, false});
    };
    // The index of the box serves directly as the module number, so the order of cmdModuleTexts
    // must follow that numbering. With no line selected it is -1 and nothing is offered.
    const int module = ModuleCB->currentIndex();
    if (module == cmGeneral) {
        for (int id : GeneralColumns())
            offer(id, m_columns.ColumnCaption(id));
    } else if (module == cmNotes) {
        for (int id : {2699, 2610})
            offer(id, m_columns.ColumnCaption(id));
    } else if (module > 0) {
        TFieldList &fields = m_columns.ModuleView(module).Fields();
        for (int i = 0; i < fields.Count(); ++i) {
            const TField *field = fields.Get(i);
            // Field ids of a module are moved up by 2100 to make column ids: field 709 is offered
            // as column 2809.
            if (IsOfferedModuleField(module, field->idField()))
                offer(field->idField() + 2100, field->Name());
        }
    }
    SetEntries(shown, hidden);
    UpdateButtons();
}

void TCrossModuleColumnDialog::ResetColumnsClick()
{
    TColumnEntries shown;
    for (int id : DefaultAllItemsColumns())
        shown.append({m_columns.ColumnCaption(id), id, false});
    // The old hidden list is passed only for the moment: the fill below replaces it, which takes
    // out the defaults that are now shown. The flag merely records the reset, so Cancel leaves the
    // stored layout alone.
    SetEntries(shown, Hidden());
    FillModuleFields();
    ResetColumns = true;
}

bool CustomizeAllItemsColumns(QWidget *Owner, CrossModuleColumns &Columns)
{
    TCrossModuleColumnDialog dialog(Owner, Columns);
    TSearchView &view = Columns.AllItemsView();
    view.Load(Columns.Traits().LayoutParent);
    TColumnEntries shown;
    for (int i = 0; i < view.Fields().Count(); ++i) {
        const TField *field = view.Fields().Get(i);
        // A general column that is not visible is left out of the shown list, while a column of
        // another module is taken as shown whether or not it is visible.
        if (cmdIsGeneral(field->idField()) && !field->Visible())
            continue;
        shown.append({Columns.ColumnCaption(field->idField()), field->idField(), false});
    }
    dialog.SetEntries(shown, {});
    dialog.FillModuleFields();
    dialog.ResetColumns = false;
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    // The old layout must go before Store, or the reset would delete the new one. The choice is
    // read from the dialog, so the reset does not touch it.
    if (dialog.ResetColumns)
        Columns.ResetAllItemsLayout();
    QList<int> chosen;
    for (const TColumnEntry &entry : dialog.Shown())
        chosen << entry.Id;
    ApplyChosenColumns(view.Fields(), chosen);
    view.Store();
    return true;
}

void BuildCrossModuleColumnsMenu(QMenu &Menu, CrossModuleColumns &Columns, TView &View,
                                 const std::function<void()> &Changed, const std::function<void()> &Customize)
{
    Menu.clear();
    const bool allItems = dynamic_cast<TSearchView *>(&View) != nullptr;
    TFieldList &fields = View.Fields();
    for (int i = 0; i < fields.Count(); ++i) {
        TField *field = fields.Get(i);
        const QString caption = allItems ? Columns.ColumnCaption(field->idField()) : field->Name();
        QAction *action = Menu.addAction(caption);
        action->setCheckable(true);
        action->setChecked(field->Visible());
        action->setEnabled(CanToggleField(fields, i));
        // The entry holds a reference to the fields and an index, so the view must outlive the
        // entry. Index and right to toggle are tested again at the click, since the fields can
        // have changed after the menu was built.
        QObject::connect(action, &QAction::triggered, &Menu, [&fields, i, Changed] {
            if (i >= fields.Count() || !CanToggleField(fields, i))
                return;
            fields.Get(i)->SetVisible(!fields.Get(i)->Visible());
            if (Changed)
                Changed();
        });
    }
    Menu.addSeparator();
    QAction *customize = Menu.addAction(LangText(cmdCustomize));
    customize->setObjectName(QStringLiteral("CustomizeColumnsMI"));
    QObject::connect(customize, &QAction::triggered, &Menu, [Customize] {
        if (Customize)
            Customize();
    });
}
