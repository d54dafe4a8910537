#pragma once

// The participant box of the event and to-do editors: the address field with completion from the
// contacts and the collected addresses (Enter adds a typed address, Tab takes the completion, Esc
// empties the field or closes the window), the contact picker button, and one row per participant
// (name and address, answer status menu, attendance menu, remove). The window owns the panel; the
// box builds into it and works on the edited item's participants. UI thread only.

#include "modules/calendar/core/participant_rules.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

class QEvent;
class QLabel;
class QScrollArea;
class QToolButton;
class QWidget;
class TACEdit;
class TBaseTask;
class TDB;
class TParticipant;
class TParticipantList;

namespace CalendarView {
class TParticipantAddressBook;
}

class TParticipantBox : public QObject
{
public:
    struct TRow
    {
        QWidget *Row = nullptr;
        QLabel *NameLbl = nullptr;
        QToolButton *StatusBtn = nullptr;
        QToolButton *AttendBtn = nullptr;
        QToolButton *DelBtn = nullptr;
    };

    // Builds the field, the picker button and the rows area into Panel.
    TParticipantBox(QWidget *Window, QWidget *Panel);
    ~TParticipantBox() override;

    TACEdit *Edit = nullptr;
    QToolButton *PickBtn = nullptr;
    QScrollArea *Rows = nullptr;

    // The edited item; null while there is none.
    std::function<TBaseTask *()> Item;
    std::function<TDB *()> Database;
    // A mail account can send invitations; unset: the meeting hooks, else the database's accounts.
    std::function<bool()> CanSend;
    // The user changed the participants.
    std::function<void()> OnModified;
    // A participant was added by the user (the usage event).
    std::function<void()> OnAdded;
    // The rows were laid out again.
    std::function<void()> OnRowsRebuilt;
    // Whether a removed participant is owed a notice; such participants go into Removed.
    std::function<bool(const TParticipant &Participant, bool ItemStored)> OwesNotice;
    // Removed participants waiting for their notice; not owned. An address added again leaves it.
    TParticipantList *Removed = nullptr;

    bool CanSendMail() const;
    void LanguageChanged();
    // A new fill: the picker is offered when the program has one.
    void Load(bool Enabled);
    bool OwnsKey() const; // the field or its completion list takes the key
    // The field's own keys; true when consumed.
    bool KeyFilter(QObject *Watched, QEvent *Event);

    void RebuildRows();
    // Sender null: added by the picker (no warning about a missing mail account). Index: the
    // completion entry chosen, -1 when typed.
    void Add(QObject *Sender, int Index, const QString &Text);
    void PickClicked();
    void Remove(int Index);
    void SetStatus(int Index, int Status);
    void SetOptional(int Index, bool Optional);
    QStringList Completions(const QString &Typed);

    int RowCount() const { return int(FRows.size()); }
    const TRow &Row(int Index) const { return FRows.at(size_t(Index)); }

private:
    TParticipantList *list() const;
    void warnWithoutAccount();

    QWidget *FWindow;
    std::vector<TRow> FRows;
    std::unique_ptr<CalendarView::TParticipantAddressBook> FBook; // on the first completion
    std::vector<qint64> FCompletionIDs;
};

// Recipient entries as a header writes them: names quoted where needed, so a comma, a quote or an
// angle bracket in a name never splits an entry or adds a recipient. Pairs of (name, address).
QString ParticipantRecipientText(const std::vector<std::pair<QString, QString>> &People);

// Whether meeting mail may go now: the main window's check (which may offer to go online), else
// the program's offline state.
bool MeetingMailOnline(QWidget *Window);

// Every participant whose address belongs to a contact gets a link to that contact, unless the
// item links it already.
void LinkParticipantContacts(TDB &DB, TBaseTask &Item);

// The organizer's invitation question for the participants not asked yet (or, with HaveRemoved,
// for notices owed): answered by Remembered (1 yes unless offline, -1 no), else asked with its
// ask-again box, an unticked box remembering the answer. Yes: every participant neither asked nor
// invited goes into Recipients and counts as invited. Either way every participant counts as
// asked. Returns whether the answer was yes.
bool AskParticipantInvitations(TParticipantList &List, bool HaveRemoved, bool ItemStored, bool Modified,
                               const QString &Title, int &Remembered, QString &Recipients);

// The invitation step of a store: before the store it decides who is invited or answered, after
// the store the window sends what it decided. Works on the item's participants; the window deletes
// the item when every own address declined.
class TInvitationRound
{
public:
    enum TResult { irStore, irCancel, irDeleteItem };
    struct TInput
    {
        QWidget *Window = nullptr;
        TDB *DB = nullptr;
        TBaseTask *Item = nullptr;
        bool Modified = false;     // the editor's values changed
        bool CanSend = false;      // a mail account can send
        QStringList OwnLoaded;     // "address=status" of the own participants as loaded
        bool Silent = false;       // answer the organizer without asking
        bool HaveRemoved = false;  // removed participants wait for a notice
        int *Remembered = nullptr; // the remembered answer of the invitation question
    };
    TResult Prepare(const TInput &Input);
    // The store happened: the decided flags stay.
    void Stored() { FPending = false; }
    // Something to send after the store.
    bool HasMail() const { return Send || !Replies.empty(); }
    // The answers to the organizer, once. SingleOccurrence: about that occurrence only.
    void SendReplies(qint64 idItem, bool SingleOccurrence);
    // After the store, online: the answers, then the notices to Removed (emptied, so they go once)
    // and the invitations.
    void SendAll(qint64 idItem, TParticipantList &Removed, bool SingleOccurrence);

    bool Send = false;                                  // invitations (and notices) go
    QString Recipients;                                 // invitees as header text
    std::vector<CalendarView::TOwnParticipant> Replies; // answers to the organizer

private:
    struct TFlags
    {
        QString Address;
        bool Asked = false;
        bool Sent = false;
    };
    std::vector<TFlags> FFlagsBefore; // restored when the store did not happen
    bool FPending = false;
};
