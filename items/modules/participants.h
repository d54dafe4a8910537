#pragma once

// Meeting participants of an event or to-do: e-mail address, name, contact link and reply status
// of each. The organizer is stored as one more participant row with an organizer status, but in
// memory it lives in the item's organizer fields, so the list never holds it.
//
// Names and addresses come from invitations, replies, clipboard streams and synced items, and
// later go into the recipient lines of invitation mails: the recipient text keeps them to one line
// and one address each.
//
// Used by one thread at a time, like the owning item.

#include <QString>

#include <memory>
#include <vector>

class QIODevice;
class TDB;
class TIBSQL;

enum TParticipantStatus : quint8 {
    tpsNeedsAction,
    tpsAccepted,
    tpsDeclined,
    tpsTentative,
    tpsOrganizer,
    tpsOrganizerCancelled
};

// What a participant needs of its item: a change of a participant is a change of the item (its
// LastChanged becomes now and it is modified).
class TParticipantOwner
{
public:
    virtual ~TParticipantOwner() = default;
    virtual void ParticipantChanged() = 0;
};

class TParticipant
{
public:
    // A new participant with a new random id; not modified. ParentItem may be null.
    explicit TParticipant(TParticipantOwner *ParentItem);

    qint64 idParticipant() const { return FidParticipant; }
    // A copy that becomes a participant of another item needs a row of its own.
    void RenewID();
    const QString &Name() const { return FName; }
    void SetName(const QString &Value);
    const QString &Email() const { return FEmail; }
    void SetEmail(const QString &Value);
    qint64 idContact() const { return FidContact; }
    void SetidContact(qint64 Value);
    TParticipantStatus Status() const { return FStatus; }
    void SetStatus(TParticipantStatus Value);
    bool Optional() const { return FOptional; }
    void SetOptional(bool Value);
    bool InviteAsked() const { return FInviteAsked; }
    void SetInviteAsked(bool Value);
    bool InviteSent() const { return FInviteSent; }
    void SetInviteSent(bool Value);
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // Takes the data through the setters (so a difference marks this participant and its item);
    // FullCopy also takes the id and the modified flag.
    void Assign(const TParticipant &Source, bool FullCopy);

    // The row as loaded: sets the fields directly; the participant is not modified afterwards.
    void LoadFields(qint64 idParticipant, const QString &Name, const QString &Email, qint64 idContact,
                    int Status, bool Optional, bool InviteAsked, bool InviteSent);

    // Update, else insert, of this user's row of the participant (write transaction 1, its own
    // unless InTransaction); nothing when not modified.
    void Store(TDB &DB, qint64 idItem, bool InTransaction);

    // The record inside event and to-do stream records. Reading counts as a change of the item.
    void StoreToStream(QIODevice &Stream) const;
    void LoadFromStream(QIODevice &Stream);

private:
    void Changed();

    qint64 FidParticipant;
    TParticipantOwner *FParentItem;
    bool FModified = false;
    QString FEmail;
    QString FName;
    qint64 FidContact = 0;
    bool FOptional = false;
    TParticipantStatus FStatus = tpsNeedsAction;
    bool FInviteAsked = false;
    bool FInviteSent = false;
};

class TParticipantList
{
public:
    explicit TParticipantList(TParticipantOwner *ParentItem) : FParentItem(ParentItem) {}

    int Count() const { return int(FItems.size()); }
    TParticipant *Items(int Index) const { return FItems.at(size_t(Index)).get(); }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    TParticipant *AddNew();
    void Assign(const TParticipantList &Source, bool FullCopy);
    void Clear();
    void Delete(int Index);
    // The last participant whose address equals EMail regardless of case, or null.
    TParticipant *FindByAddress(const QString &EMail) const;

    // "Name <address>" per participant (the address alone without a name), joined by ",".
    QString AsText() const;
    // One line per participant, joined by CR LF: the names alone, or "Name <address>".
    QString AsTextList(bool NamesOnly) const;

    struct TOrganizer
    {
        QString Name;
        QString Email;
        bool Cancelled = false;
    };
    // After loading: moves the organizer rows out of the list. With several, the first row's
    // values win. Returns false when there was none. The list is not modified afterwards.
    bool ExtractOrganizer(TOrganizer &Organizer);

    // This user's rows of the item; the organizer row goes to Organizer (left alone when there is
    // none). Not modified afterwards.
    bool Load(TDB &DB, qint64 idItem, TOrganizer &Organizer);
    // The participant columns of the current row of Query (ParticipantColumns, from column First
    // on) appended as loaded; for readers of many items' rows at once, who extract the organizer
    // when the item's rows are all in.
    void AddLoadedRow(TIBSQL &Query, int First);
    static const char ParticipantColumns[];
    // A modified list rewrites every row of the item. The organizer (when it has an address) is
    // stored as one more row with an organizer status and never stays in the list, even when a
    // row fails.
    void Store(TDB &DB, qint64 idItem, const TOrganizer &Organizer, bool InTransaction);

    void StoreToStream(QIODevice &Stream) const;
    // Replaces the list; raises EItemStreamError on damaged data.
    void LoadFromStream(QIODevice &Stream);

private:
    TParticipantOwner *FParentItem;
    bool FModified = false;
    std::vector<std::unique_ptr<TParticipant>> FItems;
};

// A display name as it may stand in a recipient line: no line breaks, no angle brackets (they
// would start another address) and no commas (they would separate recipients).
QString ParticipantRecipientName(const QString &Name);
