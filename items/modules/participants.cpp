#include "items/modules/participants.h"

#include <QRandomGenerator>
#include <QStringList>

namespace {

qint64 NewParticipantId()
{
    return qint64(QRandomGenerator::global()->generate64() & 0x7FFFFFFFFFFFFFFFull);
}

// Line breaks inside one value would split it over several lines.
QString OneLine(QString Text)
{
    Text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Text.replace(u'\r', u' ');
    Text.replace(u'\n', u' ');
    return Text;
}

} // namespace

QString ParticipantRecipientName(const QString &Name)
{
    QString result = OneLine(Name);
    result.remove(u',');
    result.remove(u'<');
    result.remove(u'>');
    return result;
}

TParticipant::TParticipant(TParticipantOwner *ParentItem)
    : FidParticipant(NewParticipantId()), FParentItem(ParentItem)
{
}

void TParticipant::RenewID()
{
    FidParticipant = NewParticipantId();
    FModified = true;
}

void TParticipant::Changed()
{
    FModified = true;
    if (FParentItem)
        FParentItem->ParticipantChanged();
}

#define QRVL_PARTICIPANT_SETTER(Name, Type, Field)                                                           \
    void TParticipant::Set##Name(Type Value)                                                                 \
    {                                                                                                        \
        if (Value == Field)                                                                                  \
            return;                                                                                          \
        Field = Value;                                                                                       \
        Changed();                                                                                           \
    }

QRVL_PARTICIPANT_SETTER(Name, const QString &, FName)
QRVL_PARTICIPANT_SETTER(Email, const QString &, FEmail)
QRVL_PARTICIPANT_SETTER(idContact, qint64, FidContact)
QRVL_PARTICIPANT_SETTER(Status, TParticipantStatus, FStatus)
QRVL_PARTICIPANT_SETTER(Optional, bool, FOptional)
QRVL_PARTICIPANT_SETTER(InviteAsked, bool, FInviteAsked)
QRVL_PARTICIPANT_SETTER(InviteSent, bool, FInviteSent)
#undef QRVL_PARTICIPANT_SETTER

void TParticipant::Assign(const TParticipant &Source, bool FullCopy)
{
    SetName(Source.FName);
    SetEmail(Source.FEmail);
    SetidContact(Source.FidContact);
    SetStatus(Source.FStatus);
    SetOptional(Source.FOptional);
    SetInviteAsked(Source.FInviteAsked);
    SetInviteSent(Source.FInviteSent);
    if (FullCopy) {
        FidParticipant = Source.FidParticipant;
        FModified = Source.FModified;
    }
}

void TParticipant::LoadFields(qint64 idParticipant, const QString &Name, const QString &Email,
                              qint64 idContact, int Status, bool Optional, bool InviteAsked, bool InviteSent)
{
    FidParticipant = idParticipant;
    FName = Name;
    FEmail = Email;
    FidContact = idContact;
    FStatus = TParticipantStatus(Status);
    FOptional = Optional;
    FInviteAsked = InviteAsked;
    FInviteSent = InviteSent;
    FModified = false;
}

TParticipant *TParticipantList::AddNew()
{
    FItems.push_back(std::make_unique<TParticipant>(FParentItem));
    FModified = true;
    return FItems.back().get();
}

void TParticipantList::Assign(const TParticipantList &Source, bool FullCopy)
{
    Clear();
    for (const auto &p : Source.FItems)
        AddNew()->Assign(*p, FullCopy);
    if (FullCopy)
        FModified = Source.FModified;
}

void TParticipantList::Clear()
{
    if (!FItems.empty())
        FModified = true;
    FItems.clear();
}

void TParticipantList::Delete(int Index)
{
    FItems.erase(FItems.begin() + Index);
    FModified = true;
}

TParticipant *TParticipantList::FindByAddress(const QString &EMail) const
{
    const QString wanted = EMail.toLower();
    for (auto it = FItems.rbegin(); it != FItems.rend(); ++it)
        if ((*it)->Email().toLower() == wanted)
            return it->get();
    return nullptr;
}

QString TParticipantList::AsText() const
{
    QStringList parts;
    for (const auto &p : FItems) {
        // An address with a line break would add a header line to the mail.
        const QString email = OneLine(p->Email());
        if (!p->Name().trimmed().isEmpty())
            parts << ParticipantRecipientName(p->Name()) + QStringLiteral(" <") + email + u'>';
        else
            parts << email;
    }
    return parts.join(u',');
}

QString TParticipantList::AsTextList(bool NamesOnly) const
{
    QStringList lines;
    for (const auto &p : FItems) {
        const QString name = OneLine(p->Name());
        if (NamesOnly)
            lines << name;
        else if (!name.trimmed().isEmpty())
            lines << name + QStringLiteral(" <") + OneLine(p->Email()) + u'>';
        else
            lines << OneLine(p->Email());
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool TParticipantList::ExtractOrganizer(TOrganizer &Organizer)
{
    bool found = false;
    // From the last to the first, so that the first organizer row is the one that stays.
    for (int i = Count() - 1; i >= 0; --i) {
        const TParticipant *p = Items(i);
        if (p->Status() != tpsOrganizer && p->Status() != tpsOrganizerCancelled)
            continue;
        Organizer.Name = p->Name();
        Organizer.Email = p->Email();
        Organizer.Cancelled = p->Status() == tpsOrganizerCancelled;
        Delete(i);
        found = true;
    }
    FModified = false;
    return found;
}
