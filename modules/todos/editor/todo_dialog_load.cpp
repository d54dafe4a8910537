/*
 * Fills the window once, on its first show, from a database connection of its own. FormShow loads
 * the stored to-do or history version, or lets loadNewToDo build one from the caller's values,
 * then copies entry 0 of FToDos into the controls. FLoading and FFirstShow mark the fill for the
 * change handlers, and the change flags are cleared at the very end so that an untouched window
 * counts as unmodified. The undo stack gets the list only after the to-do has been filled in.
 */
#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/editor/custom_field_grid.h"

#include "modules/calendar/core/editor_option_rules.h"
#include "modules/todos/core/todo_editor_rules.h"
#include "modules/todos/editor/assignee_frame.h"
#include "modules/todos/editor/todo_editor_services.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/select_combos.h"
#include "app/widgets/window_look.h"
#include "db/db_connection.h"
#include "items/core/accounts.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/item_services.h"
#include "items/core/task_fields.h"
#include "items/core/undo_database.h"
#include "items/modules/event.h"
#include "items/modules/item_containers.h"
#include "items/modules/meeting_notices.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/item_view_texts.h"
#include "mail/model/mail_lookups.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/template_panel_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QUuid>

// The first fill: the to-do (stored, new, from the trash or a history version) into the controls.

namespace {

// The to-do lists under their accounts, as the list box's filler reads them.
class TToDoListsSource : public TContainerSource
{
public:
    explicit TToDoListsSource(TDB &DB) : m_db(DB) {}

    std::vector<TAccountInfo> accounts() override
    {
        std::vector<TAccountInfo> result;
        TAccountList accounts(&m_db, itToDo);
        accounts.Load();
        for (int i = 0; i < accounts.Count(); ++i)
            result.push_back({accounts.Get(i)->idAccount(), accounts.Get(i)->Name()});
        return result;
    }
    std::vector<TContainerInfo> containers() override
    {
        std::vector<TContainerInfo> result;
        for (const TAccountInfo &account : accounts()) {
            TToDoListInfoList lists(&m_db);
            // Set before LoadAccount, which is when the choice to leave out private lists has to
            // be known.
            lists.SetLoadPrivate(!PrivateHiddenForType(itToDo));
            lists.LoadAccount(qint32(account.idAccount));
            for (int i = 0; i < lists.Count(); ++i)
                result.push_back(infoOf(*lists.Items(i)));
        }
        return result;
    }
    // Gives the filler a list to offer when it needs one: the new list goes to the local account
    // and is stored at once, before its id is read.
    TContainerInfo addNewStored() override
    {
        TToDoListInfoList lists(&m_db);
        lists.LoadAccount(LocalAccountID);
        TTreeInfo *list = lists.AddNew();
        list->SetidAccount(LocalAccountID);
        list->Store(false);
        return infoOf(*list);
    }

private:
    static TContainerInfo infoOf(TTreeInfo &List)
    {
        TContainerInfo info;
        info.id = List.idTree();
        info.Name = List.Name();
        info.Color = TColor(List.Color());
        info.ReadOnly = List.NetworkReadOnly();
        info.idAccount = List.idAccount();
        return info;
    }

    TDB &m_db;
};

} // namespace

std::unique_ptr<TContainerSource> TToDoDialog::makeListsSource(TDB &DB)
{
    return std::make_unique<TToDoListsSource>(DB);
}

void TToDoDialog::FormShow()
{
    // FDB doubles as the mark that the fill is done: hiding and showing the window again must not
    // overwrite the user's edits.
    if (FDB)
        return;
    // Without a main database FDB stays null and the window empty, so a later show tries again.
    TDB *main = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!main)
        return;
    FFirstShow = true;
    FPlacesSessionID = QUuid::createUuid().toString(QUuid::WithoutBraces);
    // An embedded editor is sized by its host's layout; a window of its own takes the remembered
    // place, or 920 by 640 when none is stored, fitted to the desktop.
    if (!parentWidget()) {
        const QRect remembered =
            Settings::MainForm.ToDoEd.isValid() ? Settings::MainForm.ToDoEd : QRect(0, 0, 920, 640);
        setGeometry(FitRectToDesktop(remembered));
        if (Settings::MainForm.ToDoEdMaximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }

    FDB = CloneDBConnection(*main);
    FCategories = std::make_unique<TCategoryList>(FDB.get());
    // Lower case here and for the participants' addresses below, so that the comparison ignores
    // case.
    FMyAddresses = AllAccountAddresses(*FDB).toLower();
    FFieldPage->LoadDefinitions(FDB.get());
    FToDos = std::make_unique<TToDoList>(FDB.get(), FDeleted);
    if (FHistory)
        FToDos->LoadHistory(qint32(FEditID));
    else if (FEditID != 0)
        FToDos->Load(QString::number(FEditID));
    FToDos->OnTagsChange = [this](TQRVLItem *Item) { ItemTagsChanged(Item); };
    // An empty list means a new to-do, and this also covers an id that was given but not found:
    // loadNewToDo then gives the new to-do that id.
    const bool isNew = FToDos->Count() == 0;
    NewItemCB->setEnabled(isNew);
    QuickPrintTBI->setVisible(!isNew && bool(ToDoEditorServices().QuickPrint));
    QuickPrintTBI->setEnabled(!isNew && bool(ToDoEditorServices().QuickPrint));
    if (isNew)
        loadNewToDo();

    FToDo = FToDos->Get(0);
    // The rules that reach sub-to-dos (completion passed down) act on them when the list is stored.
    if (!isNew && !FHistory)
        FToDos->LoadChilds(FToDo->idItem(), 0, true);

    applyDeleteCaption();
    if (!FToDo->Title().isEmpty())
        setWindowTitle(FToDo->Title());
    // Raised while the controls are filled, so that handlers such as CategoryCBChange do not write
    // half-loaded values back into the to-do.
    FLoading = true;
    loadRepeat();
    TitleEd->LoadTagText(FToDo->SubjectHTML());
    loadLocation();
    fillStatusItems();
    TextMem->LoadTagText(FToDo->TextHTML());
    FDuration = -1;
    loadDates();

    {
        QSignalBlocker block(ReadOnlyCB);
        ReadOnlyCB->setChecked(FToDo->StatusReadOnly());
    }
    // The rows run from high to low: priority 3 is row 0, priority 1 is row 2 and priority 0 is
    // row 3. Values outside the list are clamped to its ends.
    PriorityCB->setCurrentIndex(qBound(0, 3 - FToDo->Priority(), PriorityCB->count() - 1));
    {
        QSignalBlocker block(CompletionCB);
        CompletionCB->setEditText(ToDoEditor::CompletionTextOf(FToDo->Completion(), LangText(899)));
    }
    FillCategories();

    for (QWidget *panel : {ParticPan, static_cast<QWidget *>(ParticSB), ReminderPan})
        if (panel)
            panel->setEnabled(!FDeleted);
    // Keeps the user's own participant status as it was on opening, one "address=number" entry for
    // each participant whose address is among the accounts' addresses.
    FMyStatuses.clear();
    if (FToDo->HasParticipants()) {
        TParticipantList &participants = FToDo->Participants();
        for (int i = 0; i < participants.Count(); ++i) {
            const QString address = participants.Items(i)->Email().toLower();
            if (!address.isEmpty() && FMyAddresses.split(QLatin1Char(',')).contains(address))
                FMyStatuses << address + QLatin1Char('=') +
                                   QString::number(int(participants.Items(i)->Status()));
        }
    }
    loadParticipants();
    if (AssigneeFrame2)
        AssigneeFrame2->Load(FToDo, false);
    // The lists, parent, fields and lock follow with FLoading off; FFirstShow still marks them as
    // part of the fill.
    FLoading = false;

    FToDoLists = makeListsSource(*FDB);
    FillToDoListsCombo(*FToDoLists, ListCB, FToDo->idList(), false);
    // A history version shows no list name; the row and its data stay selected.
    if (FHistory && ListCB->currentIndex() >= 0)
        ListCB->setItemText(ListCB->currentIndex(), QString());
    FidParent = FToDo->idParent();
    UpdateParentCaption();
    loadFields();

    // Tags come from a source item of whatever type, while times and place are taken in
    // loadNewToDo from an event alone.
    if (FSourceItem)
        FToDo->SetTags(FSourceItem->Tags());

    // The third argument is true only for an unstored to-do that came without title and text, so
    // values given by the caller can be told apart from an empty start.
    TemplatePanelFrame1->Setup(FDB.get(), ttToDo,
                               !FToDo->IsStored() && FInitTitleHTML.isEmpty() && FInitTextHTML.isEmpty(),
                               FToDo->NetworkReadOnly());
    // The caller's undo stack records the user's edits from here on, not the fill's.
    if (auto *stack = static_cast<TItemUndoStack *>(FUndoStack))
        stack->RegisterList(*FToDos);
    if (MainWindowServices().AddItemWindow)
        MainWindowServices().AddItemWindow(FToDo->idItem(), this);
    // Applies the lock to the filled controls. FFirstShow is still set, so this call does not mark
    // the to-do as modified.
    ReadOnlyCBClick();
    FRepeatChanged = false;
    updateMoreOptions();

    // The map needs a place; the page buttons and the references list follow the filled to-do.
    if (LocationBtn && LocationCB)
        LocationBtn->setEnabled(!effectiveReadOnly() && !LocationCB->currentText().trimmed().isEmpty());
    UpdateTabButtons();
    UpdateTagBar();
    TitleEd->setFocus(Qt::OtherFocusReason);
    if (TitleEd->RichViewEdit) {
        QSignalBlocker block(TitleEd->RichViewEdit);
        TitleEd->RichViewEdit->selectAll();
    }
    // Last of all, since the steps above may have set these flags through the change handlers.
    FFirstShow = false;
    FModified = false;
    FRemindersChanged = false;
    FFieldPage->ResetChanges();
    FDatesChanged = false;
}

void TToDoDialog::loadNewToDo()
{
    // Added before the parent is loaded into the same list, because FormShow takes entry 0 as the
    // to-do to edit.
    TToDo *todo = FToDos->AddNew();
    if (FEditID != 0)
        todo->SetidItem(FEditID);
    if (auto *event = dynamic_cast<TTask *>(FSourceItem)) {
        todo->SetStartTime(event->StartTime());
        todo->SetEndTime(event->EndTime());
        todo->SetLocation(event->Location());
    }
    bool underParent = false;
    if (FidParent != 0) {
        FToDos->Load(QString::number(FidParent));
        // The new to-do is already one entry, so more than one means the parent was found. If it
        // is gone, the to-do becomes a top-level one in a list chosen below.
        if (FToDos->Count() > 1) {
            underParent = true;
            FToDos->LoadChilds(FidParent, todo->idItem(), false);
            todo->SetidParent(FidParent);
            // A sub-to-do starts with its parent's category.
            if (auto *parent = dynamic_cast<TToDo *>(FToDos->FindItem(FidParent)))
                todo->Category().Assign(&parent->Category(), false);
        }
    }
    if (!underParent)
        todo->SetidList(FidList != 0 ? FidList : EnsureDefaultToDoList(FDB.get(), 0, false));

    // The one position number can stand for an index, a completion or neither, so each is applied
    // only when its flag is set.
    const ToDoEditor::TNewPosition position = ToDoEditor::NewPositionOf(FNewPosition);
    if (position.SetsIndex)
        todo->SetIndex(position.Index);
    if (position.SetsCompletion)
        todo->SetCompletion(position.Completion);
    if (!FInitTitleHTML.isEmpty())
        todo->SetTitleHTML(FInitTitleHTML);
    if (!FInitTextHTML.isEmpty())
        todo->SetTextHTML(FInitTextHTML);
    if (FInitAttachments) {
        // The list may arrive without its entries loaded. The leading :: picks the global
        // function, not the member of the same name, which fills the attachment frames.
        if (FInitAttachments->Count() == 0)
            ::LoadAttachments(*FInitAttachments, false);
        for (int i = 0; i < FInitAttachments->Count(); ++i) {
            TAttachment *source = FInitAttachments->Get(i);
            // Entries whose file name has a folder part are left out of the copy.
            if (HasFolderPart(source->FileName()))
                continue;
            // The data goes into an attachment of the new to-do's own, so the source item keeps
            // its files.
            TAttachment *copy = todo->Attachments().AddNew();
            copy->SetFileName(source->FileName());
            StoreAttachmentDataTo(*source, *copy);
        }
    }
    todo->RepeatInfo().SetRepeatEndType(TRepeatEndType(Settings::ToDos.RepeatEndType));
}

void TToDoDialog::LoadAttachments(bool ReadOnly)
{
    if (!FToDo)
        return;
    AttachmFilesFrame1->Load(FToDo, ReadOnly, false);
    AttachmFilesFrame2->Load(FToDo, ReadOnly, false);
}

void TToDoDialog::fillStatusItems()
{
    // Read before clear() drops it. Without a loaded to-do, as when only the texts are refreshed,
    // the same row is selected again if it still exists.
    const int selected = StatusCB->currentIndex();
    QSignalBlocker block(StatusCB);
    StatusCB->clear();
    StatusCB->addItem(LangTextPart(239, ToDoEditor::StatusPublic), ToDoEditor::StatusPublic);
    StatusCB->addItem(LangTextPart(239, ToDoEditor::StatusPrivate), ToDoEditor::StatusPrivate);
    if (!FToDo || !FDB) {
        StatusCB->setCurrentIndex(selected < StatusCB->count() ? selected : 0);
        return;
    }
    const TItemUserRights &rights = ItemUserRights();
    const bool server = !GetDBServerName(FDB->DatabaseName()).isEmpty();
    const ToDoEditor::TStatusEntries entries = ToDoEditor::StatusEntriesOf(
        rights.NewItemAccess, rights.NetworkMode ? 2 : 1, FToDo->Status() == isCustom,
        server && rights.NetworkMode, FToDo->NetworkReadOnly());
    if (entries.Custom)
        StatusCB->addItem(LangTextPart(239, ToDoEditor::StatusCustom), ToDoEditor::StatusCustom);
    // This entry carries 3 as its data; StatusCBChange passes the entry's data on to
    // StatusChoiceOf.
    if (entries.ChangeAccess)
        StatusCB->addItem(LangText(3464), 3);
    const int status = int(FToDo->Status());
    // findData gives -1 for a status with no entry; the first row is shown then.
    StatusCB->setCurrentIndex(qMax(0, StatusCB->findData(status)));
}
