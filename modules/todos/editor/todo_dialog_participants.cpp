// The to-do editor's participants: the box with its completion, the rows, and the invitations
// decided before the store and sent after it. The box and the invitation round are the event
// editor's; what differs for a to-do is wired here.

#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/editor/calendar_services.h"
#include "modules/todos/core/todo_editor_people.h"
#include "modules/todos/editor/todo_editor_services.h"

#include "app/start/settings.h"
#include "app/widgets/event_filter_function.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "ui/common/ac_edit.h"

#include <QEvent>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

void TToDoDialog::createParticipants(QVBoxLayout *Column)
{
    if (!FNewParticipants)
        FNewParticipants = std::make_unique<TParticipantList>(nullptr);
    ParticPan = new QWidget(Column->parentWidget());
    ParticPan->setObjectName(QStringLiteral("ParticPan"));
    Column->addWidget(ParticPan);
    FParticipantBox = new TParticipantBox(this, ParticPan);
    ParticEd = FParticipantBox->Edit;
    ParticBtn = FParticipantBox->PickBtn;
    ParticSB = FParticipantBox->Rows;
    FParticipantBox->Item = [this]() -> TBaseTask * { return FToDo; };
    FParticipantBox->Database = [this] { return FDB.get(); };
    FParticipantBox->OnModified = [this] { FModified = true; };
    FParticipantBox->OnAdded = [] {
        if (ToDoEditorServices().PostUsageEvent)
            ToDoEditorServices().PostUsageEvent(QStringLiteral("ToDoDlg"), QStringLiteral("Participants"));
    };
    FParticipantBox->OwesNotice = [](const TParticipant &Participant, bool Stored) {
        return ToDoEditor::RemovalOwesNotice(Stored, Participant.InviteSent());
    };
    FParticipantBox->Removed = FNewParticipants.get();
    ParticBtn->setEnabled(bool(CalendarServices().ChooseRecipientsFromContacts));
    ParticBtn->setVisible(true);
    // Without the picker the button stays off, whoever enables the controls around it.
    // Both filters hold what they need and go with it: the window's own part is gone while its
    // controls are destroyed, and their last events still pass through a filter.
    QToolButton *button = ParticBtn;
    ParticBtn->installEventFilter(new TEventFilterFunction(button, [button](QObject *, QEvent *Event) {
        if (Event->type() == QEvent::EnabledChange && button->isEnabled() &&
            !CalendarServices().ChooseRecipientsFromContacts)
            button->setEnabled(false);
        return false;
    }));
    // Enter, Tab and Esc belong to the box while it has the focus.
    TParticipantBox *box = FParticipantBox;
    ParticEd->installEventFilter(new TEventFilterFunction(
        box, [box](QObject *Watched, QEvent *Event) { return box->KeyFilter(Watched, Event); }));
}

void TToDoDialog::peopleLanguageChanged()
{
    if (FParticipantBox)
        FParticipantBox->LanguageChanged();
    if (FLocationBox)
        locationLanguageChanged();
}

void TToDoDialog::loadParticipants()
{
    FParticipantBox->Load(!FDeleted);
    // The picker is a window of the contacts module: without it the button is shown disabled.
    ParticBtn->setVisible(true);
    ParticBtn->setEnabled(bool(CalendarServices().ChooseRecipientsFromContacts) && !FDeleted);
    // The references list and the page buttons follow the filled to-do.
    UpdateTabButtons();
}

bool TToDoDialog::participantsOwnKey() const
{
    return FParticipantBox && FParticipantBox->OwnsKey();
}

int TToDoDialog::ParticipantRowCount() const
{
    return FParticipantBox->RowCount();
}

const TParticipantBox::TRow &TToDoDialog::ParticipantRow(int Index) const
{
    return FParticipantBox->Row(Index);
}

void TToDoDialog::RebuildParticipantRows()
{
    FParticipantBox->RebuildRows();
}

void TToDoDialog::AddParticipant(QObject *Sender, int Index, const QString &Text)
{
    FParticipantBox->Add(Sender, Index, Text);
}

void TToDoDialog::ParticLabClick()
{
    FParticipantBox->PickClicked();
}

void TToDoDialog::ParticRemoveBtnClick(int Index)
{
    FParticipantBox->Remove(Index);
}

void TToDoDialog::ParticStatusItemClick(int Index, int Status)
{
    FParticipantBox->SetStatus(Index, Status);
    FModified = true;
}

void TToDoDialog::ParticReqMIClick(int Index, bool Optional)
{
    FParticipantBox->SetOptional(Index, Optional);
    FModified = true;
}

QStringList TToDoDialog::ParticEdGetStrings(const QString &Typed)
{
    return FParticipantBox->Completions(Typed);
}

bool TToDoDialog::invitationStep()
{
    if (!FToDo || !FDB)
        return true;
    TInvitationRound::TInput input;
    input.Window = this;
    input.DB = FDB.get();
    input.Item = FToDo;
    input.Modified = IsModified();
    input.CanSend = FParticipantBox->CanSendMail();
    input.OwnLoaded = FMyStatuses;
    input.Silent = FSendReply;
    input.HaveRemoved = FNewParticipants->Count() > 0;
    input.Remembered = &Settings::ToDos.DontAskForPartItems;
    const TInvitationRound::TResult result = FInvitations.Prepare(input);
    if (result == TInvitationRound::irCancel)
        return false;
    // The organizer hears the answers at once, from the to-do as it is stored.
    FInvitations.SendReplies(FToDo->idItem(), false);
    if (result == TInvitationRound::irDeleteItem) {
        FToDo->Participants().Clear();
        DeleteBtnClick(Qt::NoModifier);
        return false;
    }
    return true;
}

void TToDoDialog::sendingStep()
{
    FInvitations.Stored();
    if (!FToDo || !FInvitations.Send)
        return;
    if (!MeetingMailOnline(this)) {
        FInvitations.Send = false;
        return;
    }
    FInvitations.SendAll(FToDo->idItem(), *FNewParticipants, false);
}
