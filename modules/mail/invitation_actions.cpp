/*
 * Links the invitation panel with the stored message, its calendar lines and the mail accounts.
 * UpdatePanel reads a state from the message and ShowPanelState turns it into captions and enabled
 * buttons; the state it returns is what RunPanelClick needs later. A click takes one of three
 * paths: opening the editor, applying a received answer, or writing the user's own reply. The
 * outcome tells the caller which of them took effect and, for a reply, which account and Outbox to
 * send from.
 */
#include "modules/mail/invitation_actions.h"

#include "app/core/exception.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/data/attachment_files.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "modules/mail/invitation_panel.h"
#include "modules/mail/mail_form.h"
#include "modules/mail/message_body_view.h"
#include "ui/common/attachments_frame.h"

namespace MailInvitation {

namespace {

// The body is empty: the meeting's details stand in its place.
bool invitationBodyIsEmpty(TMessage &Message, TMessageBodyView &Body)
{
    // Before the message is fully loaded, a blank body says nothing about the real one.
    if (!Message.FullLoaded())
        return false;
    const bool htmlBlank = Message.BodyHTML().trimmed().isEmpty();
    if (htmlBlank && Message.BodyText().trimmed().isEmpty())
        return true;
    // Reached with at least one part filled. Plain text without HTML still counts as empty while
    // the view shows something other than the text; a filled HTML part does not.
    return Body.Shown() != TMessageBodyView::TShown::Text && htmlBlank;
}

// The invitation opened in the calendar's editor with the user's answer written in; true when the
// editor kept it.
bool invitationEdit(TDB &DB, TMessage &Message, const TPanelState &State, int MenuFrom, QWidget *Owner)
{
    if (!AttachmentsFrameHooks.ImportIcs || State.Received)
        return false;
    // Held for the rest of the function, since invite is looked up in this list and used until the
    // launch.
    std::unique_ptr<TAttachmentList> files = LoadMessageFiles(DB, Message);
    TAttachment *invite = InvitationAttachment(*files, State.Address);
    if (!invite)
        return false;
    // The editor shows the user's own answer: accepted from the accept button's menu, tentative
    // from the other's.
    const QString status = MenuFrom == 1 ? QStringLiteral("ACCEPTED") : QStringLiteral("TENTATIVE");
    const QStringList answered = AnswerInvitationLines(UnfoldCalendarLines(AttachmentData(*invite)), status,
                                                       State.Address, State.Name, false);
    // Without answered lines the attachment keeps its data and the editor gets the invitation as
    // it came. Otherwise each line ends in CRLF, the last one too: A and B become "A\r\nB\r\n".
    if (!answered.isEmpty())
        invite->SetData((answered.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
    if (!LaunchAttachment(*invite, true, Owner))
        return false;
    // Marked and stored only once the launch succeeded, so an edit given up leaves the message as
    // it was.
    Message.SetHasProcessedInvite(true);
    Message.Store(false);
    return true;
}

} // namespace

TPanelState UpdatePanel(TInvitationPanel &Panel, TDB &DB, TMessage &Message, TMailAccountList &Accounts,
                        TMessageBodyView *Body)
{
    TPanelState state;
    TMailAccount *account = Accounts.FindAccount(Message.idAccount());
    try {
        // An account missing from the list gives folder type 0, the same answer
        // FolderHighTypeInAccount has for a folder it cannot find.
        const int folderType = account ? TMailForm::FolderHighTypeInAccount(account, Message.idFolder()) : 0;
        state = ReadPanelState(DB, Message, Accounts, folderType);
    } catch (const Exception &) {
        state = TPanelState();
    }
    ShowPanelState(Panel, state, Message, Body);
    return state;
}

void ShowPanelState(TInvitationPanel &Panel, const TPanelState &State, TMessage &Message,
                    TMessageBodyView *Body)
{
    if (!State.Shown) {
        Panel.hide();
        return;
    }
    const TMailCompanionHooks &hooks = MailCompanionHooks();
    TInvitationPanel::TView view;
    view.Label = State.Label;
    view.AnswerButtons = State.AnswerButtons;
    view.RejectButton = State.RejectButton;
    view.RejectCaption = State.RejectCaption;
    view.AnswersEnabled = hooks.ReplaceiCalParam && hooks.FoldiCalLines;
    // Declining writes a reply too; applying a received answer does not.
    view.RejectEnabled = State.Received || view.AnswersEnabled;
    view.EditEnabled = bool(AttachmentsFrameHooks.ImportIcs);
    Panel.SetView(view);
    Panel.show();

    TInvitationMeeting meeting;
    if (Body && hooks.ReadMeeting && invitationBodyIsEmpty(Message, *Body) &&
        hooks.ReadMeeting(UnfoldCalendarLines(State.Calendar), meeting))
        Body->ShowTextLines(MeetingTextLines(State.State, meeting));
}

TPanelOutcome RunPanelClick(TDB &DB, TMailAccountList &Accounts, TMessage &Message, const TPanelState &State,
                            const QString &Control, int MenuFrom, QWidget *Owner)
{
    TPanelOutcome outcome;
    // Tested ahead of State.Received; invitationEdit itself refuses a received answer, and the
    // outcome then stays Nothing.
    if (Control == QLatin1String("InviteEditMI")) {
        if (invitationEdit(DB, Message, State, MenuFrom, Owner))
            outcome.Action = TPanelAction::Edited;
        return outcome;
    }
    // From here the control's name no longer matters for a received answer: whatever was clicked
    // applies it.
    if (State.Received) {
        outcome.Received = ApplyReceivedAnswer(DB, Accounts, Message, State);
        if (outcome.Received != TReceivedResult::Nothing)
            outcome.Action = TPanelAction::Applied;
        return outcome;
    }
    const int status = Control == QLatin1String("AcceptEventBtn")   ? 1
                       : Control == QLatin1String("TentEventBtn")   ? 2
                       : Control == QLatin1String("RejectEventBtn") ? 3
                                                                    : 0;
    if (status == 0)
        return outcome;
    // Taken before AnswerInvitation gets the message, so the outcome names the folder the
    // invitation was in at the click.
    const qint64 idFolder = Message.idFolder();
    const qint32 idAccount = AnswerInvitation(DB, Accounts, Message, State, status);
    TMailAccount *account = idAccount ? Accounts.FindAccount(idAccount) : nullptr;
    // Answered is reported only for an account found in the list, because the Outbox id below is
    // read from it.
    if (!account)
        return outcome;
    outcome.Action = TPanelAction::Answered;
    outcome.SendAccount = idAccount;
    outcome.idFolder = idFolder;
    outcome.idOutbox = account->GetSpecialFolders(mftOutbox);
    return outcome;
}

} // namespace MailInvitation
