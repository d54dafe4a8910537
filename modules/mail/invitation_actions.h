#pragma once

// The invitation panel's part that both the mail window and the message window play: the panel
// laid out from the state of the shown message (with the meeting's details in place of an empty
// body), and a click on one of its controls carried out. The windows only refresh what they show
// and start the send run afterwards. UI thread only.

#include "modules/mail/core/invitation_logic.h"

#include <QString>

class QWidget;
class TDB;
class TInvitationPanel;
class TMailAccountList;
class TMessage;
class TMessageBodyView;

namespace MailInvitation {

// Reads the message's state (a calendar file that cannot be read leaves it without a panel) and
// shows it as ShowPanelState does.
TPanelState UpdatePanel(TInvitationPanel &Panel, TDB &DB, TMessage &Message, TMailAccountList &Accounts,
                        TMessageBodyView *Body);

// Shows or hides the panel as the state says; the buttons that need the calendar functions or the
// editor are enabled only with them. A message without a body of its own (Body may be null) shows
// the meeting's details as text.
void ShowPanelState(TInvitationPanel &Panel, const TPanelState &State, TMessage &Message,
                    TMessageBodyView *Body);

enum class TPanelAction {
    Nothing,  // nothing was written
    Edited,   // the invitation was opened in the calendar's editor and kept there
    Applied,  // a received answer or cancellation changed the stored item
    Answered, // the reply waits in the Outbox of SendAccount
};
struct TPanelOutcome
{
    TPanelAction Action = TPanelAction::Nothing;
    TReceivedResult Received = TReceivedResult::Nothing;
    // Answered: the account that sends the reply, the invitation's folder and that account's Outbox.
    qint32 SendAccount = 0;
    qint64 idFolder = 0, idOutbox = 0;
};

// The panel's control (AcceptEventBtn, TentEventBtn, RejectEventBtn, InviteEditMI) clicked for
// the message the state was read for. MenuFrom: the button the drop-down was opened from (1
// accept, 0 tentative); Owner: the window the editor opens over. Storage errors propagate.
TPanelOutcome RunPanelClick(TDB &DB, TMailAccountList &Accounts, TMessage &Message, const TPanelState &State,
                            const QString &Control, int MenuFrom, QWidget *Owner);

} // namespace MailInvitation
