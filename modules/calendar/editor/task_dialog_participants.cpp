/*
 * Passes the participant work of the dialog to the participant box and runs the invitation mail
 * around the store. invitationStep comes before the store and decides whether it goes ahead;
 * sendingStep comes after it and sends what was prepared. FInvitations carries the replies from
 * one to the other, and FRemovedParticipants, handed to the box, is what the sending step reads
 * for people taken off the event.
 */
#include "modules/calendar/editor/task_dialog.h"

#include "app/start/settings.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/participants.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QTimer>

// Participants and invitations: the rows, adding by address or from contacts, attendance and
// status, and the invitation and sending steps around the store.

void TTaskDialog::createParticipants()
{
    // Owned by the dialog; the box gets only the raw pointer below, so the list must not be
    // replaced while the box is in use.
    FRemovedParticipants = std::make_unique<TParticipantList>(nullptr);
    FParticipantBox = new TParticipantBox(this, ParticPan);
    ParticEd = FParticipantBox->Edit;
    ParticBtn = FParticipantBox->PickBtn;
    ParticSB = FParticipantBox->Rows;
    // Asked through a callback, so the box works with the event held at that moment, not the one
    // (or none) held when the box was made.
    FParticipantBox->Item = [this]() -> TBaseTask * { return FTask; };
    FParticipantBox->Database = [this] { return FDatabase; };
    FParticipantBox->OnModified = [this] { FModified = true; };
    // The usage hook is optional, so it is tested before each call.
    FParticipantBox->OnAdded = [] {
        if (UsageEvent())
            UsageEvent()(QStringLiteral("TaskDlg"), QStringLiteral("Participants"));
    };
    FParticipantBox->OwesNotice = [](const TParticipant &Participant, bool Stored) {
        return CalendarView::ParticipantNeedsCancellation(Stored, Participant.Status(),
                                                          Participant.InviteSent());
    };
    FParticipantBox->Removed = FRemovedParticipants.get();
}

void TTaskDialog::participantsLanguageChanged()
{
    FParticipantBox->LanguageChanged();
}

void TTaskDialog::loadParticipants()
{
    FParticipantBox->Load(!FDeleted);
}

// Also answers false before the box exists. participantsKeyFilter has no such test and needs the
// box built.
bool TTaskDialog::participantsOwnKey() const
{
    return FParticipantBox && FParticipantBox->OwnsKey();
}

bool TTaskDialog::participantsKeyFilter(QObject *Watched, QEvent *Event)
{
    return FParticipantBox->KeyFilter(Watched, Event);
}

int TTaskDialog::ParticipantRowCount() const
{
    return FParticipantBox->RowCount();
}

const TTaskDialog::TParticipantRowWidgets &TTaskDialog::ParticipantRow(int Index) const
{
    return FParticipantBox->Row(Index);
}

void TTaskDialog::RebuildParticipantRows()
{
    FParticipantBox->RebuildRows();
}

void TTaskDialog::AddParticipant(QObject *Sender, int Index, const QString &Text)
{
    FParticipantBox->Add(Sender, Index, Text);
}

QStringList TTaskDialog::ParticEdGetStrings(const QString &Typed)
{
    return FParticipantBox->Completions(Typed);
}

void TTaskDialog::ParticLabClick()
{
    FParticipantBox->PickClicked();
}

void TTaskDialog::ParticDelBtnClick(int Index)
{
    FParticipantBox->Remove(Index);
}

void TTaskDialog::ParticStatusItemClick(int Index, int Status)
{
    FParticipantBox->SetStatus(Index, Status);
}

void TTaskDialog::ParticReqMIClick(int Index, bool Optional)
{
    FParticipantBox->SetOptional(Index, Optional);
}

bool TTaskDialog::participantsCanSend() const
{
    return FParticipantBox->CanSendMail();
}

bool TTaskDialog::participantsOnline()
{
    return MeetingMailOnline(this);
}

void TTaskDialog::participantsLinkContacts()
{
    LinkParticipantContacts(*FDatabase, *FTask);
}

void TTaskDialog::participantsSendReplies()
{
    FInvitations.SendReplies(FTask->idItem(), !FEditSeries);
}

// Ends a declined event: replies go out if mail can be sent, then the event is deleted and the
// dialog closes. Offline, the replies are dropped and the deletion still goes on.
void TTaskDialog::participantsDeleteDeclined()
{
    // Answered first: the answer is written from the stored event.
    if (participantsOnline())
        participantsSendReplies();
    FInvitations.Replies.clear();
    FTask->Participants().Clear();
    if (FTask->IsStored()) {
        FTask->SetStatusReadOnly(false);
        // The whole series goes only when the series is being edited and Repeating() is 1; with
        // FEditSeries false, just this entry is deleted. The third argument is the one
        // DeleteBtnClick fills from ToTrash.
        DeleteTaskOrSeries(FTask, FEditSeries && FTask->Repeating() == 1, true, false);
    }
    // Closed once OK has returned; nothing is left to store, so nothing is asked.
    QTimer::singleShot(0, this, [this] {
        FModalResult = mrOK;
        close();
    });
}

// Returns true when the store may go ahead, false when it must stop, either because the round was
// cancelled or because the event is being deleted instead. Without an event there is nothing to
// ask, so the answer is true.
bool TTaskDialog::invitationStep()
{
    if (!FTask)
        return true;
    TInvitationRound::TInput input;
    input.Window = this;
    input.DB = FDatabase;
    input.Item = FTask;
    input.Modified = FModified || TitleEd->Modified() || TextMem->Modified();
    input.CanSend = participantsCanSend();
    input.OwnLoaded = FOwnReplies;
    input.Silent = FReplySilently;
    input.HaveRemoved = FRemovedParticipants->Count() > 0;
    // Given by address, so the round works on the program-wide setting itself and not on a copy.
    input.Remembered = &Settings::Tasks.DontAskForPartItems;
    switch (FInvitations.Prepare(input)) {
    case TInvitationRound::irStore:
        return true;
    case TInvitationRound::irCancel:
        return false;
    case TInvitationRound::irDeleteItem:
        participantsDeleteDeclined();
        return false;
    }
    return true;
}

void TTaskDialog::sendingStep()
{
    // Told of the store in every case, before the tests below can return early.
    FInvitations.Stored();
    if (!FTask || !FInvitations.HasMail())
        return;
    if (!participantsOnline()) {
        // Offline the event stays stored and only the mail is given up; clearing the replies keeps
        // them from going out with a later store.
        FInvitations.Replies.clear();
        return;
    }
    FInvitations.SendAll(FTask->idItem(), *FRemovedParticipants, !FEditSeries);
}
