// The to-do window's smaller commands: the properties box, notes made from to-dos, the private
// toggle, floating, moving dates, and calendar files dropped on the tree. Their states are set
// with the window's other commands (UpdateCommands, the rows' menu's popup).

#include "modules/todos/todos_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/menu_shortcuts.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item.h"
#include "items/core/undo_database.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "modules/todos/core/todo_more_rules.h"
#include "modules/todos/core/todo_value_rules.h"
#include "modules/todos/kanban_frame.h"
#include "modules/todos/todos_services.h"
#include "ui/common/properties_dialog.h"

#include <QAction>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QSet>
#include <QTimer>

namespace {

constexpr int moreTextProperties = 184;
constexpr int moreTextSaveNote = 401;
constexpr int moreTextAccess = 242;
constexpr int moreTextAdjustDates = 986;
constexpr int moreTextFloat = 1971;
constexpr int moreCalendarModule = 1;
constexpr int moreNotesModule = 3;

// The command rows: name, caption, the user's short-cut command (0: none), checkable.
const struct TMoreRow
{
    const char *Name;
    QAction *TToDosForm::*Member;
    int Text;
    int Shortcut;
    bool Checkable;
    void (TToDosForm::*Run)();
} moreRows[] = {
    {"SaveNote", &TToDosForm::SaveNote, moreTextSaveNote, 0, false, &TToDosForm::SaveNoteExecute},
    {"AccessToggle", &TToDosForm::AccessToggle, moreTextAccess, 707, true, &TToDosForm::AccessToggleExecute},
    {"AdjustDates", &TToDosForm::AdjustDates, moreTextAdjustDates, 711, false,
     &TToDosForm::AdjustDatesExecute},
    {"Float", &TToDosForm::Float, moreTextFloat, 0, true, &TToDosForm::FloatExecute},
};

// Only to-dos with a due date float; ":P2" is the empty date.
const QString floatStatement =
    QStringLiteral("update ToDoEditView set LastChanged=current_timestamp,Floating=:P1 where idToDo=:P0 and "
                   "EndTime<>:P2 and Floating<>:P1");

// Files dragged from outside over the tree's rows. Drags of the tree's own rows and drags without
// local files pass on to the tree's other handlers.
class TToDosFileDropInput : public QObject
{
public:
    explicit TToDosFileDropInput(TToDosForm *Form) : QObject(Form->ToDosVT->viewport()), m_form(Form) {}

    bool eventFilter(QObject *, QEvent *Event) override
    {
        switch (Event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *drag = static_cast<QDragMoveEvent *>(Event);
            if (!fileDrag(drag))
                return false;
            answer(drag, m_form->ToDosVTFileDragOver(drag->mimeData()));
            return true;
        }
        case QEvent::DragLeave:
            // The drag went elsewhere: its file is forgotten.
            m_form->ToDosVTFileDragOver(nullptr);
            return false;
        case QEvent::Drop: {
            auto *drop = static_cast<QDropEvent *>(Event);
            if (!fileDrag(drop))
                return false;
            answer(drop, m_form->ToDosVTFileDrop(drop->mimeData()));
            return true;
        }
        default:
            return false;
        }
    }

private:
    bool fileDrag(const QDropEvent *Event) const
    {
        if (Event->source() == m_form->ToDosVT || !Event->mimeData() || !Event->mimeData()->hasUrls())
            return false;
        for (const QUrl &url : Event->mimeData()->urls())
            if (!url.isLocalFile())
                return false;
        return true;
    }
    static void answer(QDropEvent *Event, bool Accepted)
    {
        if (Accepted) {
            Event->setDropAction(Qt::CopyAction);
            Event->accept();
        } else {
            Event->setDropAction(Qt::IgnoreAction);
            Event->ignore();
        }
    }

    TToDosForm *m_form;
};

} // namespace

void TToDosForm::setupMore()
{
    for (const TMoreRow &row : moreRows) {
        QAction *action = AddWindowCommand(this, row.Name, row.Text);
        action->setCheckable(row.Checkable);
        this->*row.Member = action;
        connect(action, &QAction::triggered, this, [this, Run = row.Run] {
            (this->*Run)();
            UpdateMoreCommands();
        });
    }
    if (ConvertToSMI)
        ConvertToSMI->addAction(SaveNote);
    // Floating and the move-dates dialog stand with the other date switches of the rows' menu, as
    // in the to-do pane; without a place there they could be reached by no mouse.
    if (ToDoPM && ShowInSch && ToDoPM->actions().contains(ShowInSch)) {
        const QList<QAction *> entries = ToDoPM->actions();
        const qsizetype after = entries.indexOf(ShowInSch) + 1;
        ToDoPM->insertActions(after < entries.size() ? entries.at(after) : nullptr, {Float, AdjustDates});
    }
    ToDosVT->viewport()->installEventFilter(new TToDosFileDropInput(this));
    ToDosVT->viewport()->setAcceptDrops(true);
    UpdateMoreCommands();
}

void TToDosForm::UpdateMoreCommands()
{
    if (!SaveNote || !FView)
        return;
    for (const TMoreRow &row : moreRows) {
        QAction *action = this->*row.Member;
        if (const QString text = LangText(row.Text); action->text() != text)
            action->setText(text);
        if (row.Shortcut != 0)
            if (const QKeySequence keys = ShortCutToKeySequence(LookupShortcut(row.Shortcut, true));
                action->shortcut() != keys)
                action->setShortcut(keys);
    }
    TToDo *focused = commandFocusedToDo();
    ToDos::TMoreCommandsInput in;
    in.SomethingSelected = SomethingSelected();
    in.Selected = selectedCount();
    in.HasFocused = focused != nullptr;
    if (focused) {
        in.FocusedReadOnly = focused->ReadOnly();
        in.FocusedPrivate = focused->Status() == isPrivate;
        in.FocusedFloating = focused->Floating();
        in.FocusedHasDue = focused->EndTime() != 0;
    }
    in.CalendarEnabled = ModuleEnabled[moreCalendarModule];
    in.NotesEnabled = ModuleEnabled[moreNotesModule];
    in.CanCreateNote = bool(ToDosServices().CreateNoteFromItem);
    in.CanMoveDates = bool(ToDosServices().MoveItemsDates);
    const ToDos::TMoreCommandsState state = ToDos::MoreCommandsState(in);
    SaveNote->setVisible(state.SaveNoteVisible);
    SaveNote->setEnabled(state.SaveNoteEnabled);
    AccessToggle->setEnabled(state.AccessToggleEnabled);
    AccessToggle->setChecked(state.AccessToggleChecked);
    Float->setEnabled(state.FloatEnabled);
    Float->setChecked(state.FloatChecked);
    AdjustDates->setEnabled(state.AdjustDatesEnabled);
    if (PropMI) {
        PropMI->setText(LangText(moreTextProperties));
        PropMI->setEnabled(focused != nullptr);
    }
    if (ConvertToSMI) {
        ConvertToSMI->menuAction()->setVisible(state.ConvertVisible);
        ConvertToSMI->menuAction()->setEnabled(state.ConvertEnabled);
    }
}

void TToDosForm::PropMIClick()
{
    TToDo *focused = commandFocusedToDo();
    if (!focused)
        return;
    NotesMemExit(this);
    if (ItemPropertiesHook)
        ItemPropertiesHook(focused);
    else
        ShowItemProperties(this, focused);
}

void TToDosForm::SaveNoteExecute()
{
    const auto &create = ToDosServices().CreateNoteFromItem;
    if (!create || !FDB)
        return;
    convertSelectedToDos([this, &create](TToDo &ToDo, bool Silent) {
        // The same linked title as an event made from the to-do: neither the address nor the
        // title can add markup of its own.
        create(*FDB, ToDos::EventTitleLinkingTo(ToDo.Link(), ToDo.Subject()), ToDo.TextHTML(),
               &ToDo.Attachments(), &ToDo, Silent);
    });
}

void TToDosForm::AccessToggleExecute()
{
    TToDo *focused = commandFocusedToDo();
    if (!focused || focused->ReadOnly() || !SomethingSelected())
        return;
    const bool makePrivate = focused->Status() != isPrivate;
    StatusMIClick(makePrivate ? isPrivate : isPublic);
    // The loaded to-do learns of it with the database's events; the key's state shows it now.
    AccessToggle->setChecked(makePrivate);
}

void TToDosForm::AdjustDatesExecute()
{
    const auto &move = ToDosServices().MoveItemsDates;
    if (!move || !SomethingSelected())
        return;
    SaveData();
    const QString ids = valueSelection(true);
    if (ids.isEmpty())
        return;
    if (!move(&ToDos(), ids, this))
        return;
    ToDos().Store(false);
    UpdateData();
}

void TToDosForm::FloatExecute()
{
    TToDo *focused = commandFocusedToDo();
    if (!FDB || !focused || focused->EndTime() == 0 || focused->ReadOnly())
        return;
    const int value = focused->Floating() ? 0 : 1;
    const QStringList ids = valueSelection(true).split(u',', Qt::SkipEmptyParts);
    QStringList changed;
    {
        TWriteTransaction transaction(*FDB, 1);
        TSQL *sql = FDB->PrepareWriteSQL(1, floatStatement);
        for (const QString &id : ids) {
            TIBXSQLDA &params = sql->Params();
            params.ByName(QStringLiteral("P0"))->SetAsInt64(id.toLongLong());
            params.ByName(QStringLiteral("P1"))->SetAsInteger(value);
            params.ByName(QStringLiteral("P2"))->SetAsDateTime(0);
            sql->ExecQuery();
            if (sql->RowsAffected() != 0)
                changed << id;
        }
        transaction.Commit();
    }
    if (changed.isEmpty())
        return;
    // A to-do floating now whose due date has passed moves to today at once.
    AdvanceFloatingToDos(FDB);
    recordValueUndo(changed.join(u','));
}

bool TToDosForm::ToDosVTFileDragOver(const QMimeData *Data)
{
    FDropFileName.clear();
    if (!Data || !ToDosServices().ImportiCalendarSource)
        return false;
    FDropFileName = ToDos::CalendarDropFile(Data->urls());
    return !FDropFileName.isEmpty();
}

bool TToDosForm::ToDosVTFileDrop(const QMimeData *Data)
{
    if (!ToDosVTFileDragOver(Data))
        return false;
    const QString file = FDropFileName;
    FDropFileName.clear();
    const qint64 list = ListForNewItem();
    window()->raise();
    window()->activateWindow();
    // The import asks in a dialog of its own: it opens once the drag has ended.
    QTimer::singleShot(0, this, [this, file, list] {
        const auto &import = ToDosServices().ImportiCalendarSource;
        if (!import || !FDB)
            return;
        const bool imported = import(*FDB, file, false, list);
        if (imported)
            RebuildTree(true, QString());
        emit calendarFileImported(imported);
    });
    return true;
}
