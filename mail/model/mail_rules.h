#pragma once

// Mail rules: when a message meets a rule's conditions (all of them, or any one), its actions run.
// Rules are ordered, stored per user in the database (MailRuleView with its condition and action
// rows) and written to and read from rule-set streams (".qmr" files). Applying a rule to a message
// lives in mail_rule_exec.cpp; the actions that the caller must carry out in its own context (move,
// copy, delete, forward, refresh) reach it through the list's events, set before processing.
//
// A list and its rules belong to the thread of its connection; the events run on that thread.

#include "app/core/datetime.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class TBaseTask;
class TBaseTaskList;
class TDB;
class TMailRuleList;
class TMessage;
class TParticipant;

// Condition fields.
enum : int {
    rfFrom = 0,
    rfTo = 1,
    rfSubject = 2,
    rfBody = 3,
    rfAccount = 4,
    rfCC = 5,
    rfAttachments = 6,
    rfHeader = 7,
};
// Checks of the text fields; the attachment field uses 0..3 as name contains, no name contains,
// larger than, smaller than (kilobytes).
enum : int {
    rcContains = 0,
    rcNotContains = 1,
    rcEquals = 2,
    rcNotEquals = 3,
    rcInContacts = 4,
    rcNotInContacts = 5,
};
// Actions.
enum : int {
    raMove = 0,
    raCopy = 1,
    raDelete = 2,
    raMarkRead = 3,
    raAddTags = 4,
    raSubjectPrefix = 5,
    raPriority = 6,
    raMarkUnread = 7,
    raFlag = 8,
    raForward = 9,
    raSaveAttachments = 10,
    raNoNotice = 11,
    raCategory = 12,
};

// Separates the header name from the tested value in the text of a header condition.
inline constexpr char16_t MailRuleHeaderSeparator[] = u"&!&!&";

class TMailRuleCondition
{
public:
    qint32 idCondition = 0;
    qint32 Field = 0;
    qint32 Check = 0;
    QString Text;

    void Assign(const TMailRuleCondition &Other) { *this = Other; }
    // The parts of Text before and after the first "&!&!&"; both empty without one.
    QString GetCustomHeaderName() const;
    QString GetCustomHeaderText() const;
};

class TMailRuleAction
{
public:
    qint32 Action = 0;
    qint32 idFolder = 0;
    QString Text;

    void Assign(const TMailRuleAction &Other) { *this = Other; }
};

using TOnCopyMessageEvent = std::function<void(TMessage *Message, qint32 FromFolder, qint32 ToFolder)>;
using TOnRuleMessageEvent = std::function<void(TMessage *Message)>;
using TOnForwardMessageEvent = std::function<void(TMessage *Message, const QString &Recipients)>;

class TMailRule
{
public:
    // A new rule has a random id of at least 100, is enabled, runs after the spam filter, and is not
    // modified until a setter changes it.
    explicit TMailRule(TMailRuleList *List);
    ~TMailRule();

    TMailRuleList *List() const { return FList; }
    qint32 idRule() const { return FidRule; }
    TDateTime LastChanged() const { return FLastChanged; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    const QString &Name() const { return FName; }
    void SetName(const QString &Value);
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    bool ApplyAll() const { return FApplyAll; }
    void SetApplyAll(bool Value);
    int Index() const { return FIndex; }
    void SetIndex(int Value);
    bool ApplyToOutMessages() const { return FApplyToOut; }
    void SetApplyToOutMessages(bool Value);
    bool ApplySpamFilter() const { return FApplySpamFilter; }
    void SetApplySpamFilter(bool Value);

    TMailRuleCondition *GetCondition(int I) const { return FConditions[size_t(I)].get(); }
    TMailRuleAction *GetAction(int I) const { return FActions[size_t(I)].get(); }
    int ConditionsCount() const { return int(FConditions.size()); }
    int ActionsCount() const { return int(FActions.size()); }
    void ConditionsClear() { FConditions.clear(); }
    void ActionsClear() { FActions.clear(); }
    TMailRuleCondition *AddNewCondition();
    TMailRuleAction *AddNewAction();
    bool HasAttachmentsAction() const;
    // Has actions, and every move or copy target exists and does not lie directly in its account's
    // Deleted Items.
    bool IsValid() const;

    // Flags and name through the setters (not Index); conditions and actions reloaded from the
    // other rule's stored rows.
    void Assign(TMailRule &Other);

    // Write transaction 1 of its own unless InTransaction.
    void Store(bool InTransaction);
    void LoadCondActions();
    void StoreCondActions(bool InTransaction);
    // One rule record of the rule-set stream. NewIDs gives the rule and its conditions fresh ids.
    // A stream that ends early raises EMailRuleStream.
    void LoadFromStream(QIODevice &Stream, bool NewIDs);
    void StoreToStream(QIODevice &Stream) const;

    // Runs the rule on the message: true when it matched (its actions have then run).
    bool Apply(TMessage &Message, bool SaveAttachmentsOnly);
    // Whether one of the addresses of the text is a value of a contact, a group or a collected
    // address (compared upper-cased).
    bool IsInContacts(const QString &Text);

    // Row values for the list's load (name with its flag prefixes).
    void LoadRow(qint32 idRule, TDateTime LastChanged, const QString &StoredName, bool Enabled, bool ApplyAll,
                 int Index);

private:
    void touch();
    bool ensureMessageLoaded(TMessage &Message);
    std::optional<bool> checkCondition(TMailRuleCondition &Condition, TMessage &Message);
    bool checkAttachments(TMailRuleCondition &Condition, TMessage &Message);
    void copyMessage(TMessage &Message, qint32 idFolder);
    void addTags(TMessage &Message, const QString &Text);
    void saveAttachments(TMessage &Message, const QString &Folder);

    TMailRuleList *FList;
    qint32 FidRule;
    TDateTime FLastChanged = 0;
    QString FName;
    bool FEnabled = true;
    bool FApplyAll = false;
    int FIndex = 0;
    bool FModified = false;
    bool FApplyToOut = false;
    bool FApplySpamFilter = true;
    std::vector<std::unique_ptr<TMailRuleCondition>> FConditions;
    std::vector<std::unique_ptr<TMailRuleAction>> FActions;
};

class TMailRuleList
{
public:
    explicit TMailRuleList(TDB *DB);
    ~TMailRuleList();

    TDB *DB() const { return FDB; }
    int Count() const { return int(m_items.size()); }
    TMailRule *Get(int Index) const { return m_items[size_t(Index)].get(); }
    // Searched from the last entry down; -1 (null) when absent.
    int IndexOfRule(qint32 idRule) const;
    TMailRule *FindRule(qint32 idRule) const;
    // A new rule whose Index is the current count, appended.
    TMailRule *AddNew();
    void Clear() { m_items.clear(); }
    // Deletes the row (the schema takes its conditions and actions) and the entry.
    void DeleteRule(qint32 idRule, bool InTransaction);

    // By RuleIndex; conditions and actions are not loaded by these. Load takes a comma list of ids
    // (nothing for an empty text; entries that are no numbers are skipped).
    void LoadAll();
    void LoadEnabled();
    void Load(const QString &IDs);
    void LoadCondActions();
    void Store(bool InTransaction);
    void StoreCondActions(bool InTransaction);

    void StoreToStream(QIODevice &Stream) const;
    // Appends the stream's rules, stores their conditions and actions at once and marks them
    // modified, so that a later Store writes their rows.
    void LoadFromStream(QIODevice &Stream, bool NewIDs);

    // The receive passes: before the spam filter (AApplySpamFilter false; meeting replies are
    // applied first) and after it. SaveAttachmentsOnly tries only the rules with a save-attachments
    // action and runs no other action of theirs, but their move, delete or store still follow. The
    // first matching rule ends processing with true.
    bool ProcessMessage(TMessage &Message, bool AApplySpamFilter, bool SaveAttachmentsOnly);
    // The rules for outgoing mail.
    bool ProcessOutMessage(TMessage &Message);
    // Every rule, whatever its direction and pass.
    bool ProcessInOutMessage(TMessage &Message);

    TOnCopyMessageEvent OnCopyMessage;
    TOnCopyMessageEvent OnMoveMessage;
    TOnRuleMessageEvent OnMarkRead;
    TOnRuleMessageEvent OnDeleteMessage;
    TOnRuleMessageEvent OnTagMessage;
    TOnRuleMessageEvent OnMarkUnRead;
    TOnRuleMessageEvent OnChangedMessage;
    TOnRuleMessageEvent OnFlagMessage;
    TOnForwardMessageEvent OnForwardMessage;
    TOnRuleMessageEvent OnLoadMessage;

    // The upper-cased contact values of one processing run (loaded on first need).
    const QSet<QString> &ContactValues();

private:
    void loadRules(const QString &Where);
    template <class Pick> bool processWith(TMessage &Message, bool SaveAttachmentsOnly, Pick &&Use);

    TDB *FDB;
    std::vector<std::unique_ptr<TMailRule>> m_items;
    std::optional<QSet<QString>> FContactValues;
};

// Meeting replies and cancellations that arrive by mail change the stored event or to-do.
void ApplyInvitationReply(TMessage &Message);
// 0 nothing, 1 accepted, 2 tentative, 3 declined (the answer of Sender's own attendee line),
// 4 cancelled; Key receives the event key (the RECURRENCE-ID value in front when there is one).
// Values are read after a line's parameters.
int InvitationReplyValue(const QByteArray &Data, const QString &Sender, QString &Key);
// Calendar content lines: whether the line is the property Name (any case; its parameters or its
// value follow), and where its value starts: after the first ':' outside a quoted parameter value
// (-1 when there is none).
bool CalendarLineIsProperty(const QString &Line, QLatin1String Name);
qsizetype CalendarLineValueStart(const QString &Line);
// The stored event or to-do an invitation key names: the calendar import's record of it, else
// the key read as an item id; 0 when it is neither.
qint64 InvitationItemOfKey(TDB &DB, const QString &Key);
// The event or to-do of that id in a list of its kind; null when it is not stored.
std::unique_ptr<TBaseTaskList> LoadInvitationItem(TDB &DB, qint64 idItem);
// Whether a received answer may change the item. Anyone can send mail that looks like one: a
// reply (State 1..3) counts only when its attendee is the sender (From) and the meeting is the
// user's own (no organizer, or one of OwnAddresses, lower-cased); a cancellation (4) only when it
// comes from the item's organizer.
bool InvitationAnswerAllowed(TBaseTask &Item, int State, const QString &From, const QString &Attendee,
                             const QStringList &OwnAddresses);
// Writes the answer into the item (not stored): a cancellation marks it cancelled with the title
// mark in front once; a reply sets Address's status, adding a new attendee as optional. The
// participant answered; null for a cancellation.
TParticipant *ApplyInvitationAnswer(TBaseTask &Item, int State, const QString &Address);

// Whether the text is an e-mail address that, lower-cased, is among the contacts' e-mail values.
bool IsAddressInContacts(TDB &DB, const QString &Address);
