// The contacts window's find box: the menu of its button (the recent searches, the field searched,
// the advanced search), a recent search chosen again, and the column filter's command.

#include "modules/contacts/contacts_form.h"

#include "modules/contacts/core/contact_view_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/widgets/language_form.h"
#include "app/widgets/list_header.h"
#include "app/widgets/window_utils.h"
#include "items/core/templates.h"
#include "items/views/contact_views.h"
#include "modules/contacts/field_grid.h"
#include "ui/common/search_edit.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QHeaderView>
#include <QMenu>
#include <QToolButton>

namespace {

// Runs the contacts window's find box and its column filter switch. The menu's fixed part is built
// once, while its field entries are rebuilt from the view's columns at each pop-up. A click is
// turned back into a field by the entry's position in the menu, so the pop-up and the click must
// derive the same entry list from the view. The chosen field is kept in
// Settings::Contacts.FindField and the recent searches in Settings::ContFind; changing the field
// while text is entered, or switching the filter, reloads the contacts with the selection handed
// along.
enum : int {
    srchTxtRecent = 10487,
    srchTxtNoHistory = 899,
    srchTxtAllFields = 208,
    srchTxtAdvanced = 3214,
    srchTxtOptions = 8569,
    srchTxtFilter = 1924,
};

// The field entries carry this property; the fixed entries do not.
const char srchFieldEntry[] = "findFieldEntry";

QList<Contacts::TViewColumn> srchViewColumns(const TContactView &View)
{
    QList<Contacts::TViewColumn> columns;
    for (int i = 0; i < View.Fields().Count(); ++i) {
        const TField *field = View.Fields().Get(i);
        columns.append({field->idField(), field->Name()});
    }
    return columns;
}

} // namespace

// Must run before the other methods here: they use RecentSMI, MenuItem1, FindFieldsPM and
// FilterAction without a null test.
void TContactsForm::setupSearch()
{
    FindFieldsPM = MakeFindFieldsMenu(this, RecentSMI, [this] { RecentSMIPopup(); });
    MenuItem1 =
        AddAllFieldsEntries(FindFieldsPM, *FindCB, AdvSearchMI, this, [this] { FindPopupClick(MenuItem1); });
    SetTag(MenuItem1, -srchTxtAllFields);
    connect(FindFieldsPM, &QMenu::aboutToShow, this, [this] { FindFieldsPMPopup(); });
    // The signal covers the whole application, so the new focus widget is compared with the box;
    // it is null when focus leaves the application.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *Now) {
        if (Now && Now == FindCB)
            FindCBEnter();
    });
    // Typing narrows at once: the box's button opens the menu, its list the recent searches.
    FindCB->SetListItems(Settings::ContFind);

    FilterAction = new QAction(this);
    FilterAction->setObjectName(QStringLiteral("Filter"));
    FilterAction->setCheckable(true);
    // The toolbar's layouts know the command by its caption's text number.
    SetTag(FilterAction, -srchTxtFilter);
    addAction(FilterAction);
    connect(FilterAction, &QAction::triggered, this, [this] { FilterExecute(); });
}

// The "no history" text is absent here because RecentSMIPopup fetches it afresh at each pop-up.
void TContactsForm::searchLanguageChanged()
{
    RecentSMI->setTitle(LangText(srchTxtRecent));
    MenuItem1->setText(LangText(srchTxtAllFields));
    AdvSearchMI->setText(LangText(srchTxtAdvanced));
    FindFieldsPM->setAccessibleName(LangText(srchTxtOptions));
    FindCB->SetButtonHintText(LangText(srchTxtOptions));
    if (FindCB->SearchButton())
        FindCB->SearchButton()->setAccessibleName(LangText(srchTxtOptions));
    FilterAction->setText(LangText(srchTxtFilter));
}

void TContactsForm::FindCBChange()
{
    findTextChanged();
}

void TContactsForm::FindCBEnter()
{
    if (AllSG)
        SetGridEditing(AllSG, false, true);
}

void TContactsForm::FindFieldsPMPopup()
{
    // The field entries of the last pop-up go; the view's columns may have changed since.
    QActionGroup *group = MenuItem1->actionGroup();
    RemoveFindFieldEntries(FindFieldsPM, group, srchFieldEntry);
    // Taken after the old entries are gone, so that the last two actions stay below the fields:
    // with 6 actions left, new ones go in before index 4. Inserting before one fixed action keeps
    // the entries in list order.
    QAction *before = FindFieldsPM->actions().value(FindFieldsPM->actions().size() - 2);
    const QList<Contacts::TFindFieldEntry> entries =
        Contacts::FindFieldEntries(srchViewColumns(*FContactView));
    for (const Contacts::TFindFieldEntry &field : entries) {
        auto *entry = new QAction(field.Name, FindFieldsPM);
        entry->setObjectName(QStringLiteral("FindField%1").arg(field.Field));
        entry->setCheckable(true);
        entry->setData(field.Field);
        entry->setProperty(srchFieldEntry, field.Column);
        group->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { FindPopupClick(entry); });
        FindFieldsPM->insertAction(before, entry);
    }
    // Positions count every action of the menu, separators included, so they are worked out only
    // once the new entries are in place. setChecked does not emit triggered, so ticking here never
    // reaches FindPopupClick.
    const QList<int> checked = Contacts::CheckedFindMenuPositions(Settings::Contacts.FindField, entries);
    const QList<QAction *> all = FindFieldsPM->actions();
    for (int i = 0; i < all.size(); ++i)
        if (all.at(i)->isCheckable())
            all.at(i)->setChecked(checked.contains(i));
}

void TContactsForm::FindPopupClick(QAction *Entry)
{
    const QList<Contacts::TFindFieldEntry> entries =
        Contacts::FindFieldEntries(srchViewColumns(*FContactView));
    const int field = Contacts::FindFieldOfMenuPosition(int(FindFieldsPM->actions().indexOf(Entry)), entries);
    // A negative result means the position stands for no field; the stored choice then stays as it
    // was.
    if (field < 0)
        return;
    Settings::Contacts.FindField = field;
    updateFindPrompt();
    // With an empty box the field makes no difference to the list, so no reload is needed.
    if (!FindCB->text().isEmpty())
        RefreshContacts(GetSelectionOrCurrent(false));
}

void TContactsForm::RecentSMIPopup()
{
    // The index handed back is used directly on Settings::ContFind, so the entries must keep that
    // list's order.
    FillRecentSearchesMenu(RecentSMI, Contacts::RecentSearchEntries(Settings::ContFind),
                           LangText(srchTxtNoHistory), this, [this](int Index, const QString &) {
                               // Queued: the entry's menu closes before the list is rebuilt.
                               QMetaObject::invokeMethod(
                                   this, [this, Index] { RecentSearchClick(Index); }, Qt::QueuedConnection);
                           });
}

void TContactsForm::RecentSearchClick(int Index)
{
    // The call arrives queued, so the list is checked again: with 3 searches only 0 to 2 pass.
    if (Index < 0 || Index >= Settings::ContFind.size())
        return;
    ChooseRecentSearch(*FindCB, Settings::ContFind, Settings::ContFind.at(Index), [this] { FindCBChange(); });
}

void TContactsForm::FilterUpdate()
{
    // The two-line list has no header to filter by.
    const bool enabled = Settings::Contacts.VerticalSplit2 != 3;
    FilterAction->setEnabled(enabled);
    // In layout 3 the tick is cleared but FFilter is kept, so the tick returns with another
    // layout.
    FilterAction->setChecked(enabled && FFilter.has_value());
}

// FFilter, not the action's tick, decides the direction of the switch.
void TContactsForm::FilterExecute()
{
    StoreOpenEdits();
    if (!FColumnFields.empty()) {
        TViewHeaderLayout layout(*FContactView);
        SaveHeaderLayout(ContactsVT->header(), &layout);
    }
    if (FFilter) {
        // Off: every group's stored filter goes, not only the focused one's.
        FFilter.reset();
        if (FFilterTemplates)
            FFilterTemplates->DeleteAllTemplates();
    } else {
        // Present but empty: the filter is on with no conditions yet, which differs from an
        // FFilter without a value.
        FFilter = QStringList();
        storeFilterTemplate();
    }
    FViewTemplateID = 0;
    ContactsVT->header()->viewport()->update();
    RefreshContacts(GetSelectionOrCurrent(false));
    UpdateViewCommands();
}
