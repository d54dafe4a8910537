#include "modules/todos/todos_form.h"

#include "modules/todos/core/kanban_rules.h"
#include "modules/todos/kanban_frame.h"

#include "app/core/colors.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/text_utils.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_search_rules.h"
#include "ui/common/search_edit.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

namespace {

const int searchTextLead = 209;
const int searchTextOptions = 8569;
const int searchTextRecent = 10487;
const int searchTextNoHistory = 899;
const int searchTextWithParents = 1957;
const int searchTextAdvanced = 3214;
const int searchTextFound = 1747;
const int searchCmdFind = 701;
// The property that numbers a search-field entry (0 all fields).
const char *const searchEntryIndex = "searchEntry";

// Reads the view anew on each call and keeps its field order. The entry rules take this list, so
// index i in the menu stands for the same entry only while the view's fields stay unchanged.
QList<ToDos::TToDoViewField> searchViewFields(TToDoView &View)
{
    QList<ToDos::TToDoViewField> fields;
    for (int i = 0; i < View.Fields().Count(); ++i) {
        const qint32 id = View.Fields().Get(i)->idField();
        fields.append({id, View.GetFieldName(id)});
    }
    return fields;
}

} // namespace

void TToDosForm::setupSearch()
{
    FindCB->SetButtonToTheRight(true);
    FindCB->SetHasTextBorderColor(clHighlight);
    FindCB->SetListItems(Settings::ToDoFind);
    FindCB->setMinimumWidth(ScaleToDPI(200));

    FindFieldsPM = MakeFindFieldsMenu(this, RecentSMI, [this] { RecentSMIPopup(); });
    // Field entries are inserted in front of this separator, so it has to exist before
    // fillSearchFieldEntries runs for the first time.
    FSearchFieldsEnd = FindFieldsPM->addSeparator();
    WithParentsMI = FindFieldsPM->addAction(QString());
    WithParentsMI->setObjectName(QStringLiteral("WithParentsMI"));
    WithParentsMI->setCheckable(true);
    connect(WithParentsMI, &QAction::triggered, this, [this] { WithParentsMIClick(); });
    FindFieldsPM->addSeparator();
    // The main window offers no advanced search to module windows yet.
    AdvSearchMI = AddAdvancedSearchEntry(FindFieldsPM);
    // Only the field entries get their captions here. WithParentsMI was added with an empty text
    // and stays so until searchLanguageChanged sets it.
    fillSearchFieldEntries();
    connect(FindFieldsPM, &QMenu::aboutToShow, this, [this] { FindFieldsPMPopup(); });
    FindCB->SetPopup(FindFieldsPM);

    connect(FindCB, &TMySearchEdit::Change, this, [this] { FindCBChange(); });
    connect(FindCB, &QLineEdit::editingFinished, this, [this] { FindCBExit(); });
    // Enter never reaches the line edit's own handling: the history hears of it here.
    connect(FindCB, &TMySearchEdit::KeyDown, this, [this](QKeyEvent *Key) {
        if (Key->key() == Qt::Key_Return || Key->key() == Qt::Key_Enter)
            FindCBExit();
    });
}

// The entries between the first separator and FSearchFieldsEnd, made again when the view's fields
// of the user changed.
void TToDosForm::fillSearchFieldEntries()
{
    const QList<ToDos::TToDoSearchEntry> entries = ToDos::ToDoSearchEntries(searchViewFields(*FView));
    QList<QAction *> present;
    // The index property tells field entries from the separators and the fixed commands. Menu
    // order is also entry order, because the entries were inserted one after another before the
    // same separator.
    for (QAction *action : FindFieldsPM->actions())
        if (action->property(searchEntryIndex).isValid())
            present << action;
    // Compares field numbers by position: fields 0, 3, 5 against 0, 5, 3 stop at index 1 and force
    // a rebuild. A field that was merely renamed counts as the same and gets its new caption in
    // the last loop.
    bool same = present.size() == entries.size();
    for (int i = 0; same && i < entries.size(); ++i)
        same = present.at(i)->data().toInt() == entries.at(i).Field;
    if (!same) {
        for (QAction *action : present) {
            // Later: the entry may be the one whose click is running.
            FindFieldsPM->removeAction(action);
            // Until the deferred delete runs, the action is still a child of the menu. Without its
            // name and index, it can't be mistaken for the new entry that takes the same name.
            action->setObjectName(QString());
            action->setProperty(searchEntryIndex, QVariant());
            action->deleteLater();
        }
        present.clear();
        for (int i = 0; i < entries.size(); ++i) {
            auto *entry = new QAction(FindFieldsPM);
            entry->setObjectName(QStringLiteral("SearchField%1").arg(entries.at(i).Field));
            entry->setCheckable(true);
            entry->setData(entries.at(i).Field);
            entry->setProperty(searchEntryIndex, i);
            connect(entry, &QAction::triggered, this, [this, entry] { FindPopupClick(entry); });
            FindFieldsPM->insertAction(FSearchFieldsEnd, entry);
            present << entry;
        }
    }
    // Runs on both paths. By now present holds exactly one action per entry, in the same order, so
    // the shared index is valid.
    for (int i = 0; i < entries.size(); ++i)
        present.at(i)->setText(ToDos::ToDoSearchEntryCaption(entries.at(i)));
}

QString TToDosForm::searchShortcutText() const
{
    return ShortCutToKeySequence(LookupShortcut(searchCmdFind, true)).toString(QKeySequence::NativeText);
}

void TToDosForm::searchLanguageChanged()
{
    const QList<ToDos::TToDoViewField> viewFields = searchViewFields(*FView);
    // Has to come before the prompt is made below, since the stored field may no longer fit the
    // view's fields and the prompt is built from the setting.
    Settings::ToDos.FindField = ToDos::ToDoFindFieldKept(Settings::ToDos.FindField, viewFields);
    fillSearchFieldEntries();
    RecentSMI->setTitle(LangText(searchTextRecent));
    WithParentsMI->setText(LangText(searchTextWithParents));
    AdvSearchMI->setText(LangText(searchTextAdvanced));
    FindCB->SetGrayText(ToDos::ToDoSearchPrompt(ToDos::ToDoSearchEntries(viewFields),
                                                Settings::ToDos.FindField, searchShortcutText()));
    FindCB->SetButtonHintText(LangText(searchTextOptions));
    FindCB->setAccessibleName(LangText(searchTextLead));
    FindCB->SearchButton()->setAccessibleName(LangText(searchTextOptions));
    FindFieldsPM->setAccessibleName(LangText(searchTextOptions));
    FindLbl->setAccessibleName(LangText(searchTextFound));
}

void TToDosForm::searchSaveData()
{
    // Takes the text into the history even while the box still has the focus and editingFinished
    // has not been emitted.
    FindCBExit();
}

void TToDosForm::FindCBChange()
{
    {
        const int findField = Settings::ToDos.FindField;
        qint32 menuField = 0;
        // A negative setting is resolved through the menu entries. If it stands for exactly one
        // field, that field is passed on: searched fields {7} give 7, while {2, 7} or an empty
        // list give 0.
        if (findField < 0) {
            const QList<qint32> searched =
                ToDos::ToDoSearchedFields(ToDos::ToDoSearchEntries(searchViewFields(*FView)), findField);
            menuField = searched.size() == 1 ? searched.front() : 0;
        }
        KanbanFrame1->FHighlightText = ToDos::BoardMarksSearch(findField, menuField, BoardShown())
                                           ? FindCB->text().trimmed()
                                           : QString();
    }
    // An emptied box ends the search: the lists remember their focused to-dos first.
    if (FindCB->text().trimmed().isEmpty())
        FLists->Store(false);
    // The highlight text is already set at this point, so whatever the reload redraws can use it.
    LoadListsPane(QString());
    if (ToDosVT->currentIndex().isValid())
        ToDosVT->scrollTo(ToDosVT->currentIndex());
}

// Reached when editing finishes, on Enter and when the window saves its data. The box gets the
// list again afterwards, because the push may have changed it.
void TToDosForm::FindCBExit()
{
    PushHistoryItem(Settings::ToDoFind, FindCB->text());
    FindCB->SetListItems(Settings::ToDoFind);
}

void TToDosForm::FindFieldsPMPopup()
{
    // Comes first so that the index property of each action agrees with the entries computed on
    // the next line.
    fillSearchFieldEntries();
    const QList<ToDos::TToDoSearchEntry> entries = ToDos::ToDoSearchEntries(searchViewFields(*FView));
    const QList<int> checked = ToDos::ToDoCheckedSearchEntries(entries, Settings::ToDos.FindField);
    // Qt flips a checkable action by itself when it is clicked, so the checks are set again from
    // the stored field. One stored value may check several entries.
    for (QAction *action : FindFieldsPM->actions())
        if (action->property(searchEntryIndex).isValid())
            action->setChecked(checked.contains(action->property(searchEntryIndex).toInt()));
    WithParentsMI->setVisible(ToDos::ToDoWithParentsEntryShown(FView->ViewMode()));
    WithParentsMI->setChecked(Settings::ToDos.FindWithParents);
}

void TToDosForm::FindPopupClick(QAction *Entry)
{
    const QList<ToDos::TToDoSearchEntry> entries = ToDos::ToDoSearchEntries(searchViewFields(*FView));
    const int index = Entry->property(searchEntryIndex).toInt();
    // The entries are computed anew at the click, so an index from an earlier fill could lie past
    // the end: with 5 entries, only 0 to 4 pass.
    if (index < 0 || index >= entries.size())
        return;
    Settings::ToDos.FindField = ToDos::ToDoFindFieldOfEntry(entries, index);
    // Called directly, although the menu is not opening, to replace the check Qt has just flipped
    // with the checks that belong to the new setting.
    FindFieldsPMPopup();
    FindCB->SetGrayText(ToDos::ToDoSearchPrompt(entries, Settings::ToDos.FindField, searchShortcutText()));
    // With an empty box there is no search whose result could change with the field, so the tree
    // is left alone.
    if (!FindCB->text().isEmpty())
        RebuildTree(false, QString());
}

void TToDosForm::WithParentsMIClick()
{
    // Flips the setting instead of reading the action's check. The next popup sets the check from
    // the setting, which keeps the two in agreement.
    Settings::ToDos.FindWithParents = !Settings::ToDos.FindWithParents;
    FindCBChange();
}

void TToDosForm::RecentSMIPopup()
{
    FillRecentSearchesMenu(RecentSMI, ToDos::ToDoRecentSearches(Settings::ToDoFind),
                           LangText(searchTextNoHistory), this,
                           [this](int, const QString &Text) { RecentFindClick(Text); });
}

void TToDosForm::RecentFindClick(const QString &Text)
{
    ChooseRecentSearch(*FindCB, Settings::ToDoFind, Text, [this] { FindCBChange(); });
}

// Compares one to-do with the search text, which is passed on as received, without any case
// conversion here. The list of searched fields is kept in members between calls and made again
// only when the chosen field or the view's field ids differ.
bool TToDosForm::ToDoMatchesFind(TToDo &ToDo, const QString &UpperText) const
{
    QList<qint32> viewFields;
    viewFields.reserve(FView->Fields().Count());
    for (int i = 0; i < FView->Fields().Count(); ++i)
        viewFields.append(FView->Fields().Get(i)->idField());
    // The flag is needed for the first call: a view without fields would otherwise equal the still
    // empty remembered list, and the searched fields would never be made.
    if (!FSearchedFieldsMade || FSearchedFindField != Settings::ToDos.FindField ||
        FSearchedViewFields != viewFields) {
        QList<ToDos::TToDoViewField> fields;
        // Names stay empty because the result is a list of field ids.
        for (qint32 id : viewFields)
            fields.append({id, QString()});
        FSearchedFields =
            ToDos::ToDoSearchedFields(ToDos::ToDoSearchEntries(fields), Settings::ToDos.FindField);
        FSearchedViewFields = viewFields;
        FSearchedFindField = Settings::ToDos.FindField;
        FSearchedFieldsMade = true;
    }
    auto *item = static_cast<TQRVLItem *>(&ToDo);
    // The field text is handed over through a callback, so it is fetched from the view for the
    // fields the rule asks about.
    return ToDos::ToDoMatchesSearchTerm(
        FSearchedFields, [&](qint32 Field) { return FView->GetFieldText(item, Field, false); }, UpperText);
}
