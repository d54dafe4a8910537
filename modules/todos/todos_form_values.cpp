// The commands that set values on the selected to-dos (priority, completion, category, status,
// read-only, show in schedule) and the view commands: expanding, hiding completed to-dos, the
// category filter, the columns' menu, the lists pane's counts, events made from to-dos, e-mail and
// print.

#include "modules/todos/todos_form.h"

#include "app/core/language.h"

#include <QAction>
#include <QMenu>

namespace {

// Captions of the commands.
constexpr int valTextPriority = 1915;
constexpr int valTextCompletion = 1903;
constexpr int valTextCategory = 1916;
constexpr int valTextStatus = 242;
constexpr int valTextCategoryFilter = 1795;
constexpr int valTextHideCompleted = 1515;
constexpr int valTextExpandCollapse = 527;
constexpr int valTextShowInSchedule = 1941;
constexpr int valTextReadOnly = 3456;
constexpr int valTextSaveAsEvent = 1944;
constexpr int valTextSendMail = 8698;
constexpr int valTextPrint = 8900;
constexpr int valTextShowCount = 7201;
constexpr int valTextAutoSize = 557;
constexpr int valTextResetColumns = 57;
constexpr int valTextCustomizeColumns = 350;

} // namespace

void TToDosForm::setupValueCommands()
{
    auto makeMenu = [this](const char *Name) {
        auto *menu = new QMenu(this);
        menu->setObjectName(QLatin1String(Name));
        return menu;
    };
    PriorityMI = makeMenu("PriorityMI");
    CompletionMI = makeMenu("CompletionMI");
    CategoryMI = makeMenu("CategoryMI");
    StatusMI = makeMenu("StatusMI");
    ShowCatMI = makeMenu("ShowCatMI");
    FieldsPM = makeMenu("FieldsPM");

    auto makeAction = [this](const char *Name, bool Checkable) {
        auto *action = new QAction(this);
        action->setObjectName(QLatin1String(Name));
        action->setCheckable(Checkable);
        addAction(action);
        return action;
    };
    HideCompl = makeAction("HideCompl", true);
    ExpandCollapseAll = makeAction("ExpandCollapseAll", false);
    ShowInSch = makeAction("ShowInSch", true);
    ReadOnly = makeAction("ReadOnly", true);
    SaveAsAppointment = makeAction("SaveAsAppointment", false);
    SendMail = makeAction("SendMail", false);
    Print = makeAction("Print", false);
    ShowNumber = makeAction("ShowNumber", true);

    FieldsPreventMI = new QAction(FieldsPM);
    FieldsPreventMI->setObjectName(QStringLiteral("FieldsPreventMI"));
    FieldsPreventMI->setCheckable(true);
    FieldsResetMI = new QAction(FieldsPM);
    FieldsResetMI->setObjectName(QStringLiteral("FieldsResetMI"));
    FieldsCustMI = new QAction(FieldsPM);
    FieldsCustMI->setObjectName(QStringLiteral("FieldsCustMI"));

    valuesLanguageChanged();
}

void TToDosForm::valuesLanguageChanged()
{
    PriorityMI->setTitle(LangText(valTextPriority));
    CompletionMI->setTitle(LangText(valTextCompletion));
    CategoryMI->setTitle(LangText(valTextCategory));
    StatusMI->setTitle(LangText(valTextStatus));
    ShowCatMI->setTitle(LangText(valTextCategoryFilter));
    HideCompl->setText(LangText(valTextHideCompleted));
    ExpandCollapseAll->setText(LangText(valTextExpandCollapse));
    ShowInSch->setText(LangText(valTextShowInSchedule));
    ReadOnly->setText(LangText(valTextReadOnly));
    SaveAsAppointment->setText(LangText(valTextSaveAsEvent));
    SendMail->setText(LangText(valTextSendMail));
    Print->setText(LangText(valTextPrint));
    ShowNumber->setText(LangText(valTextShowCount));
    FieldsPreventMI->setText(LangText(valTextAutoSize));
    FieldsResetMI->setText(LangText(valTextResetColumns));
    FieldsCustMI->setText(LangText(valTextCustomizeColumns));
}

void TToDosForm::UpdateValueCommands()
{
}

void TToDosForm::buildValueMenus()
{
}
void TToDosForm::PriorityMIClick(int EntryIndex)
{
    Q_UNUSED(EntryIndex);
}
void TToDosForm::CompletionMIClick(int Completion)
{
    Q_UNUSED(Completion);
}
void TToDosForm::CategoryMIClick(qint32 idCategory)
{
    Q_UNUSED(idCategory);
}
void TToDosForm::EditCategorTBXMIClick()
{
}
void TToDosForm::StatusMIClick(int Status)
{
    Q_UNUSED(Status);
}
void TToDosForm::ReadOnlyMIClick()
{
}
void TToDosForm::ShowInSchExecute()
{
}
void TToDosForm::ExpandCollapseMIClick()
{
}
void TToDosForm::SetAllExpanded(TListTreeView *Tree, bool Expanded)
{
    Q_UNUSED(Tree);
    Q_UNUSED(Expanded);
}
void TToDosForm::HideComplMIClick()
{
}
void TToDosForm::ShowCatMIClick(QAction *Entry)
{
    Q_UNUSED(Entry);
}
void TToDosForm::ShowCatSelMIClick()
{
}
void TToDosForm::FieldsPMPopup()
{
}
void TToDosForm::FieldsPMClick(int Index)
{
    Q_UNUSED(Index);
}
void TToDosForm::FieldsPreventMIClick()
{
}
void TToDosForm::FieldsResetMIClick()
{
}
void TToDosForm::FieldsCustMIClick()
{
}
void TToDosForm::ShowNumberExecute()
{
}
void TToDosForm::SaveAsAppointmentExecute()
{
}
void TToDosForm::ConvertToDoToEvent(TToDo &ToDo, bool Silent)
{
    Q_UNUSED(ToDo);
    Q_UNUSED(Silent);
}
void TToDosForm::SendMailMIClick()
{
}
void TToDosForm::PrintExecute()
{
}
int TToDosForm::askInvitationUpdates(const QString &IDs)
{
    Q_UNUSED(IDs);
    return -1;
}
void TToDosForm::sendInvitationUpdates(const QString &IDs, int Answer)
{
    Q_UNUSED(IDs);
    Q_UNUSED(Answer);
}
void TToDosForm::setSelectionValue(const QString &IDs, const QString &Statement, const QVariant &Value)
{
    Q_UNUSED(IDs);
    Q_UNUSED(Statement);
    Q_UNUSED(Value);
}
void TToDosForm::recordValueUndo(const QString &IDs)
{
    Q_UNUSED(IDs);
}
void TToDosForm::viewOptionChanged()
{
}
