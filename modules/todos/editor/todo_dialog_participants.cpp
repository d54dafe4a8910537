// The to-do editor's participants: the box with its completion, the rows, the invitations.

#include "modules/todos/editor/todo_dialog.h"

#include <QVBoxLayout>

void TToDoDialog::createParticipants(QVBoxLayout *Column)
{
    Q_UNUSED(Column);
}

void TToDoDialog::peopleLanguageChanged()
{
}

void TToDoDialog::loadParticipants()
{
}

bool TToDoDialog::invitationStep()
{
    return true;
}

void TToDoDialog::sendingStep()
{
}

bool TToDoDialog::participantsOwnKey() const
{
    return false;
}

void TToDoDialog::RebuildParticipantRows()
{
}

void TToDoDialog::AddParticipant(QObject *Sender, int Index, const QString &Text)
{
    Q_UNUSED(Sender);
    Q_UNUSED(Index);
    Q_UNUSED(Text);
}

void TToDoDialog::ParticLabClick()
{
}

void TToDoDialog::ParticRemoveBtnClick(int Index)
{
    Q_UNUSED(Index);
}

void TToDoDialog::ParticStatusItemClick(int Index, int Status)
{
    Q_UNUSED(Index);
    Q_UNUSED(Status);
}

void TToDoDialog::ParticReqMIClick(int Index, bool Optional)
{
    Q_UNUSED(Index);
    Q_UNUSED(Optional);
}

QStringList TToDoDialog::ParticEdGetStrings(const QString &Typed)
{
    Q_UNUSED(Typed);
    return {};
}
