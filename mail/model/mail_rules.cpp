/*
 * Holds mail rules in memory and moves them between the database, a binary stream and the code
 * that applies them. A rule's own row and its conditions and actions are loaded and stored by
 * separate calls, so after loading the rules, LoadCondActions must follow before they can match
 * anything. Setters mark a rule as modified and Store writes just the marked ones, whereas
 * StoreCondActions replaces the stored conditions and actions regardless of that mark. The list
 * owns its rules, and each rule reaches the connection through its list.
 */
#include "mail/model/mail_rules.h"

#include "app/core/exception.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/item_types.h"
#include "items/core/row_store.h"
#include "mail/model/mail_folders.h"
#include "mail/model/mail_lookups.h"

#include <QIODevice>
#include <QtEndian>

namespace {

// The stored name carries the two direction flags in front of the rule's own name.
const QString OutPrefix = QStringLiteral("^^^^^");
const QString BeforeSpamPrefix = QStringLiteral("~~~~~");
// The order matters: loadRules reads these columns by position.
const QString RuleLoadFields = QStringLiteral("idRule,LastChanged,Name,Enabled,ApplyAll,RuleIndex");

// Thrown when the stream ends early or holds an impossible length or count.
class EMailRuleStream : public Exception
{
public:
    using Exception::Exception;
};

// Runs the body in the caller's open transaction, or in one of its own that is rolled back if the
// body throws. With the caller's transaction an exception passes straight through, and the
// rollback is left to the caller.
void runInTransaction(TDB &DB, bool InTransaction, const std::function<void()> &Body)
{
    if (InTransaction) {
        Body();
        return;
    }
    DB.StartTransaction(1);
    try {
        Body();
    } catch (...) {
        DB.RollbackTransaction(1);
        throw;
    }
    DB.CommitTransaction(1);
}

// The rule-set stream: little-endian 32-bit integers, single bytes for flags, strings as a count of
// UTF-16 code units and the units.
void writeInt(QIODevice &Stream, qint32 Value)
{
    // Fixing the byte order makes the stream readable on machines of either kind; readInt turns it
    // back.
    const qint32 le = qToLittleEndian(Value);
    Stream.write(reinterpret_cast<const char *>(&le), 4);
}
void writeBool(QIODevice &Stream, bool Value)
{
    const char b = Value ? 1 : 0;
    Stream.write(&b, 1);
}
void writeString(QIODevice &Stream, const QString &Value)
{
    writeInt(Stream, qint32(Value.size()));
    for (QChar c : Value) {
        const quint16 le = qToLittleEndian(c.unicode());
        Stream.write(reinterpret_cast<const char *>(&le), 2);
    }
}
// A short read throws here, so the readers built on this need no checks of their own for the end
// of the data.
QByteArray readExactly(QIODevice &Stream, qint64 Size)
{
    const QByteArray data = Stream.read(Size);
    if (data.size() != Size)
        throw EMailRuleStream(QStringLiteral("The rule file ends too early."));
    return data;
}
qint32 readInt(QIODevice &Stream)
{
    return qFromLittleEndian<qint32>(readExactly(Stream, 4).constData());
}
bool readBool(QIODevice &Stream)
{
    return readExactly(Stream, 1).at(0) != 0;
}
QString readString(QIODevice &Stream)
{
    // The count is in code units of two bytes, so 5 needs 10 bytes; it is widened to 64 bits
    // before doubling so that a huge count cannot wrap round.
    const qint32 count = readInt(Stream);
    // A count beyond what is left cannot be honest: refuse it before allocating.
    if (count < 0 || qint64(count) * 2 > Stream.bytesAvailable())
        throw EMailRuleStream(QStringLiteral("The rule file holds a damaged text."));
    const QByteArray data = readExactly(Stream, qint64(count) * 2);
    QString out(count, Qt::Uninitialized);
    for (qint32 i = 0; i < count; ++i)
        out[i] = QChar(qFromLittleEndian<quint16>(data.constData() + 2 * i));
    return out;
}
// Refuses negative counts only. A count that is too large is caught later: the loops create one
// entry at a time, and readExactly throws as soon as the data runs out.
qint32 readCount(QIODevice &Stream)
{
    const qint32 count = readInt(Stream);
    if (count < 0)
        throw EMailRuleStream(QStringLiteral("The rule file holds a damaged count."));
    return count;
}

} // namespace

// --- TMailRuleCondition ---

QString TMailRuleCondition::GetCustomHeaderName() const
{
    // Text without the separator gives an empty name here and an empty text in
    // GetCustomHeaderText.
    const qsizetype p = Text.indexOf(QStringView(MailRuleHeaderSeparator));
    return p < 0 ? QString() : Text.left(p);
}

QString TMailRuleCondition::GetCustomHeaderText() const
{
    const QStringView separator(MailRuleHeaderSeparator);
    // Splits at the first separator, so later ones belong to the wanted text.
    const qsizetype p = Text.indexOf(separator);
    return p < 0 ? QString() : Text.mid(p + separator.size());
}

// --- TMailRule ---

TMailRule::TMailRule(TMailRuleList *List) : FList(List), FidRule(RandomIntNotBelow(100))
{
}

TMailRule::~TMailRule() = default;

// Called by the setters after a real change. Store skips a rule without the modified mark, so a
// change made past the setters is not written unless the mark is set too.
void TMailRule::touch()
{
    FLastChanged = NowDateTime();
    FModified = true;
}

// Setting the value a field already has does nothing, which keeps LastChanged and avoids a
// needless write.
#define QRVL_RULE_SETTER(Setter, Type, Field)                                                                \
    void TMailRule::Setter(Type Value)                                                                       \
    {                                                                                                        \
        if (Field == Value)                                                                                  \
            return;                                                                                          \
        Field = Value;                                                                                       \
        touch();                                                                                             \
    }
QRVL_RULE_SETTER(SetName, const QString &, FName)
QRVL_RULE_SETTER(SetEnabled, bool, FEnabled)
QRVL_RULE_SETTER(SetApplyAll, bool, FApplyAll)
QRVL_RULE_SETTER(SetIndex, int, FIndex)
QRVL_RULE_SETTER(SetApplyToOutMessages, bool, FApplyToOut)
QRVL_RULE_SETTER(SetApplySpamFilter, bool, FApplySpamFilter)
#undef QRVL_RULE_SETTER

TMailRuleCondition *TMailRule::AddNewCondition()
{
    auto condition = std::make_unique<TMailRuleCondition>();
    condition->idCondition = RandomPositiveInt();
    // The list holds pointers to separately allocated objects, so the returned pointer stays good
    // while more conditions are added. Changes made through it do not mark the rule as modified;
    // StoreCondActions writes them.
    FConditions.push_back(std::move(condition));
    return FConditions.back().get();
}

TMailRuleAction *TMailRule::AddNewAction()
{
    FActions.push_back(std::make_unique<TMailRuleAction>());
    return FActions.back().get();
}

bool TMailRule::HasAttachmentsAction() const
{
    for (const auto &action : FActions)
        if (action->Action == raSaveAttachments)
            return true;
    return false;
}

// Tells whether the rule can run: it needs at least one action, and the target folder of each move
// or copy must exist and not lie directly in its account's Deleted Items folder. The database is
// asked on every call, so a folder deleted after the rule was made stops the rule.
bool TMailRule::IsValid() const
{
    if (FActions.empty())
        return false;
    TDB &db = *FList->DB();
    for (const auto &action : FActions) {
        if (action->Action != raMove && action->Action != raCopy)
            continue;
        TSQL *sql =
            db.PrepareReadSQL(QStringLiteral("select idParent from MailFolderView where idFolder=:P0"));
        sql->Params()[0].SetAsInteger(action->idFolder);
        sql->ExecQuery();
        const bool found = !sql->Eof();
        const qint32 parent = found ? sql->Fields(0).AsInteger() : 0;
        // The parent has been copied out, so the statement can be closed before the look-ups below
        // use the connection.
        sql->Close();
        if (!found)
            return false;
        // A top-level folder has parent 0. Without this test it would equal the 0 that
        // SpecialFolderIdOfAccount returns when it finds no folder, and a good rule would be
        // refused.
        if (parent != 0) {
            const qint32 account = AccountIdOfFolder(db, action->idFolder);
            if (parent == SpecialFolderIdOfAccount(db, account, mftDeletedItems))
                return false;
        }
    }
    return true;
}

// Takes over the settings, conditions and actions of another rule, but keeps this rule's own id
// and index. The setters are used on purpose of the mark: it is set only if a setting differs.
void TMailRule::Assign(TMailRule &Other)
{
    SetName(Other.FName);
    SetEnabled(Other.FEnabled);
    SetApplyAll(Other.FApplyAll);
    SetApplyToOutMessages(Other.FApplyToOut);
    SetApplySpamFilter(Other.FApplySpamFilter);
    // Reads the other rule's conditions and actions from the database, replacing what it held in
    // memory, so edits there that were not stored are not copied.
    Other.LoadCondActions();
    ConditionsClear();
    ActionsClear();
    // Copies the objects themselves, so the two rules share nothing afterwards; a copied condition
    // keeps its idCondition.
    for (const auto &condition : Other.FConditions)
        FConditions.push_back(std::make_unique<TMailRuleCondition>(*condition));
    for (const auto &action : Other.FActions)
        FActions.push_back(std::make_unique<TMailRuleAction>(*action));
}

// Fills the rule from a stored row. The fields are set directly rather than through the setters,
// so the loaded LastChanged survives and the rule counts as unmodified.
void TMailRule::LoadRow(qint32 idRule, TDateTime LastChanged, const QString &StoredName, bool Enabled,
                        bool ApplyAll, int Index)
{
    FidRule = idRule;
    FLastChanged = LastChanged;
    QString name = StoredName;
    // The prefixes come off in the order in which Store put them in front: "^^^^^~~~~~News" gives
    // a rule for outgoing mail, with the spam setting off, named "News". The second prefix is
    // found only once the first is gone.
    FApplyToOut = name.startsWith(OutPrefix);
    if (FApplyToOut)
        name.remove(0, OutPrefix.size());
    // The prefix stands for the setting being off, so a name without it means on.
    FApplySpamFilter = !name.startsWith(BeforeSpamPrefix);
    if (!FApplySpamFilter)
        name.remove(0, BeforeSpamPrefix.size());
    FName = name;
    FEnabled = Enabled;
    FApplyAll = ApplyAll;
    FIndex = Index;
    FModified = false;
}

void TMailRule::Store(bool InTransaction)
{
    if (!FModified)
        return;
    TDB &db = *FList->DB();
    QString stored = FName;
    // The outgoing prefix is put on last so that it stands first, where LoadRow looks for it.
    if (!FApplySpamFilter)
        stored.prepend(BeforeSpamPrefix);
    if (FApplyToOut)
        stored.prepend(OutPrefix);
    runInTransaction(db, InTransaction, [&] {
        // Both statements number their parameters alike, with idRule last, so one function can
        // bind the values for either.
        UpdateElseInsert(
            db,
            QStringLiteral("update MailRuleView set LastChanged=:P0,Name=:P1,Enabled=:P2,ApplyAll=:P3,"
                           "RuleIndex=:P4 where idRule=:P5"),
            QStringLiteral("insert into MailRuleView (LastChanged,Name,Enabled,ApplyAll,RuleIndex,idRule) "
                           "values(:P0,:P1,:P2,:P3,:P4,:P5)"),
            [&](TSQL &Query) {
                TIBXSQLDA &p = Query.Params();
                p[0].SetAsDateTime(FLastChanged);
                p[1].SetAsUTF8String(stored);
                p[2].SetAsShort(FEnabled ? 1 : 0);
                p[3].SetAsShort(FApplyAll ? 1 : 0);
                p[4].SetAsShort(short(FIndex));
                p[5].SetAsInteger(FidRule);
            });
    });
    // Reached only when the write did not throw, so a rule that failed to store stays marked and
    // is tried again by the next Store.
    FModified = false;
}

// Replaces the conditions and actions in memory with the stored ones; changes not yet stored are
// lost.
void TMailRule::LoadCondActions()
{
    ConditionsClear();
    ActionsClear();
    TDB &db = *FList->DB();
    TSQL *sql = db.PrepareReadSQL(
        QStringLiteral("select idCondition,Field,NCheck,Text from MailRuleConditionView where idRule=:P0"));
    sql->Params()[0].SetAsInteger(FidRule);
    sql->ExecQuery();
    while (!sql->Eof()) {
        auto condition = std::make_unique<TMailRuleCondition>();
        condition->idCondition = sql->Fields(0).AsInteger();
        condition->Field = sql->Fields(1).AsInteger();
        condition->Check = sql->Fields(2).AsInteger();
        condition->Text = sql->Fields(3).AsUTF8String();
        FConditions.push_back(std::move(condition));
        sql->Next();
    }
    // The same pointer is used for the second query, so the first one is closed before that.
    sql->Close();
    sql = db.PrepareReadSQL(
        QStringLiteral("select NAction,idFolder,Text from MailRuleActionView where idRule=:P0"));
    sql->Params()[0].SetAsInteger(FidRule);
    sql->ExecQuery();
    while (!sql->Eof()) {
        auto action = std::make_unique<TMailRuleAction>();
        action->Action = sql->Fields(0).AsInteger();
        action->idFolder = sql->Fields(1).AsInteger();
        action->Text = sql->Fields(2).AsUTF8String();
        FActions.push_back(std::move(action));
        sql->Next();
    }
    sql->Close();
}

// Deletes the stored rows and inserts the present ones, which covers added, changed and removed
// entries alike. Both halves must share one transaction, or a failure between them would leave the
// rule without its conditions.
void TMailRule::StoreCondActions(bool InTransaction)
{
    TDB &db = *FList->DB();
    runInTransaction(db, InTransaction, [&] {
        // One arg call fills both places, since it replaces each occurrence of %1.
        db.ExecSQLStrings(1,
                          QStringLiteral("delete from MailRuleConditionView where idRule=%1;"
                                         "delete from MailRuleActionView where idRule=%1")
                              .arg(FidRule),
                          true, false);
        for (const auto &condition : FConditions) {
            TSQL *sql =
                db.PrepareWriteSQL(1, QStringLiteral("insert into MailRuleConditionView (idRule,idCondition,"
                                                     "Field,NCheck,Text) values(:P0,:P1,:P2,:P3,:P4)"));
            TIBXSQLDA &p = sql->Params();
            p[0].SetAsInteger(FidRule);
            p[1].SetAsInteger(condition->idCondition);
            p[2].SetAsShort(short(condition->Field));
            p[3].SetAsShort(short(condition->Check));
            p[4].SetAsUTF8String(condition->Text);
            sql->ExecQuery();
        }
        for (const auto &action : FActions) {
            TSQL *sql = db.PrepareWriteSQL(
                1,
                QStringLiteral(
                    "insert into MailRuleActionView (idRule,NAction,idFolder,Text) values(:P0,:P1,:P2,:P3)"));
            TIBXSQLDA &p = sql->Params();
            p[0].SetAsInteger(FidRule);
            p[1].SetAsShort(short(action->Action));
            p[2].SetAsInteger(action->idFolder);
            p[3].SetAsUTF8String(action->Text);
            sql->ExecQuery();
        }
    });
}

// Writes the fields in exactly the order LoadFromStream reads them; there are no field names or
// lengths to resynchronise by, so the two must change together. A rule named "Ads" without
// conditions or actions takes 30 bytes, 10 of them for the name. LastChanged is not written.
void TMailRule::StoreToStream(QIODevice &Stream) const
{
    writeInt(Stream, FidRule);
    writeString(Stream, FName);
    writeBool(Stream, FEnabled);
    writeBool(Stream, FApplyAll);
    writeInt(Stream, FIndex);
    writeBool(Stream, FApplyToOut);
    writeBool(Stream, FApplySpamFilter);
    writeInt(Stream, qint32(FConditions.size()));
    for (const auto &condition : FConditions) {
        writeInt(Stream, condition->idCondition);
        writeInt(Stream, condition->Field);
        writeInt(Stream, condition->Check);
        writeString(Stream, condition->Text);
    }
    writeInt(Stream, qint32(FActions.size()));
    for (const auto &action : FActions) {
        writeInt(Stream, action->Action);
        writeInt(Stream, action->idFolder);
        writeString(Stream, action->Text);
    }
}

void TMailRule::LoadFromStream(QIODevice &Stream, bool NewIDs)
{
    // The stored id is read even when a new one is wanted, to keep the stream in step; the same
    // holds for the condition ids below.
    const qint32 id = readInt(Stream);
    FidRule = NewIDs ? RandomIntNotBelow(100) : id;
    FName = readString(Stream);
    FEnabled = readBool(Stream);
    FApplyAll = readBool(Stream);
    FIndex = readInt(Stream);
    FApplyToOut = readBool(Stream);
    FApplySpamFilter = readBool(Stream);
    ConditionsClear();
    ActionsClear();
    for (qint32 i = readCount(Stream); i > 0; --i) {
        auto condition = std::make_unique<TMailRuleCondition>();
        condition->idCondition = readInt(Stream);
        if (NewIDs)
            condition->idCondition = RandomPositiveInt();
        condition->Field = readInt(Stream);
        condition->Check = readInt(Stream);
        condition->Text = readString(Stream);
        FConditions.push_back(std::move(condition));
    }
    for (qint32 i = readCount(Stream); i > 0; --i) {
        auto action = std::make_unique<TMailRuleAction>();
        action->Action = readInt(Stream);
        // Folder ids are taken as they stand, also with NewIDs; IsValid later refuses a move or
        // copy whose folder does not exist.
        action->idFolder = readInt(Stream);
        action->Text = readString(Stream);
        FActions.push_back(std::move(action));
    }
}

// --- TMailRuleList ---

TMailRuleList::TMailRuleList(TDB *DB) : FDB(DB)
{
}

TMailRuleList::~TMailRuleList() = default;

int TMailRuleList::IndexOfRule(qint32 idRule) const
{
    // Searches from the end, so of two rules with the same id the one added later is found.
    for (int i = Count() - 1; i >= 0; --i)
        if (m_items[size_t(i)]->idRule() == idRule)
            return i;
    return -1;
}

TMailRule *TMailRuleList::FindRule(qint32 idRule) const
{
    const int i = IndexOfRule(idRule);
    // The list keeps ownership: the pointer is good until the rule is deleted or the list is
    // cleared or loaded again.
    return i < 0 ? nullptr : Get(i);
}

TMailRule *TMailRuleList::AddNew()
{
    auto rule = std::make_unique<TMailRule>(this);
    // Keeps the random id from the constructor and takes the present count as index, so the fourth
    // rule gets index 3. The rule starts enabled, for incoming mail, and unmodified: Store passes
    // over it until a setter changes something.
    rule->LoadRow(rule->idRule(), 0, QString(), true, false, Count());
    m_items.push_back(std::move(rule));
    return m_items.back().get();
}

void TMailRuleList::DeleteRule(qint32 idRule, bool InTransaction)
{
    FDB->ExecWriteSQL(1, QStringLiteral("delete from MailRuleView where idRule=:P0"), idRule, InTransaction);
    // The rule may not be in this list; the row is deleted all the same.
    const int i = IndexOfRule(idRule);
    if (i >= 0)
        m_items.erase(m_items.begin() + i);
}

// Replaces the list with the rows that Where selects, in running order. Where is pasted into the
// statement text, so callers must build it from fixed text or numbers.
void TMailRuleList::loadRules(const QString &Where)
{
    Clear();
    TSQL *sql = FDB->PrepareReadSQL(
        QStringLiteral("select %1 from MailRuleView %2 order by RuleIndex").arg(RuleLoadFields, Where));
    sql->ExecQuery();
    while (!sql->Eof()) {
        auto rule = std::make_unique<TMailRule>(this);
        rule->LoadRow(sql->Fields(0).AsInteger(), sql->Fields(1).AsDateTime(), sql->Fields(2).AsUTF8String(),
                      sql->Fields(3).AsInteger() == 1, sql->Fields(4).AsInteger() == 1,
                      sql->Fields(5).AsInteger());
        m_items.push_back(std::move(rule));
        sql->Next();
    }
    sql->Close();
}

void TMailRuleList::LoadAll()
{
    loadRules(QString());
}

void TMailRuleList::LoadEnabled()
{
    loadRules(QStringLiteral("where Enabled>0"));
}

void TMailRuleList::Load(const QString &IDs)
{
    // Only numbers reach the statement text.
    QStringList ids;
    for (const QString &part : IDs.split(u',', Qt::SkipEmptyParts)) {
        // Parts that are no numbers are dropped: "12, x,7" becomes "12,7".
        bool ok = false;
        const qint32 id = part.trimmed().toInt(&ok);
        if (ok)
            ids << QString::number(id);
    }
    Clear();
    // An empty "in()" is not valid SQL, so without a usable id the list just stays empty.
    if (ids.isEmpty())
        return;
    loadRules(QStringLiteral("where idRule in(%1)").arg(ids.join(u',')));
}

void TMailRuleList::LoadCondActions()
{
    for (const auto &rule : m_items)
        rule->LoadCondActions();
}

void TMailRuleList::Store(bool InTransaction)
{
    // Returning early avoids opening a transaction with nothing to write.
    if (m_items.empty())
        return;
    runInTransaction(*FDB, InTransaction, [this] {
        // One transaction spans all rules, so each is told that it is already open; one failure
        // then undoes the whole batch when the transaction was begun here.
        for (const auto &rule : m_items)
            rule->Store(true);
    });
}

void TMailRuleList::StoreCondActions(bool InTransaction)
{
    if (m_items.empty())
        return;
    runInTransaction(*FDB, InTransaction, [this] {
        for (const auto &rule : m_items)
            rule->StoreCondActions(true);
    });
}

void TMailRuleList::StoreToStream(QIODevice &Stream) const
{
    writeInt(Stream, qint32(m_items.size()));
    for (const auto &rule : m_items)
        rule->StoreToStream(Stream);
}

// Adds the rules of a stream to those already in the list.
void TMailRuleList::LoadFromStream(QIODevice &Stream, bool NewIDs)
{
    for (qint32 i = readCount(Stream); i > 0; --i) {
        TMailRule *rule = AddNew();
        try {
            rule->LoadFromStream(Stream, NewIDs);
        } catch (...) {
            // The half-read rule is the last entry, as AddNew appends, so removing the last one is
            // right. Rules read before it stay in the list.
            m_items.pop_back();
            throw;
        }
        // Conditions and actions are written at once, in a transaction per rule, while the rule's
        // own row waits for Store. Reading the stream does not set the modified mark, so it is set
        // here; without it Store would skip the rule.
        rule->StoreCondActions(false);
        rule->SetModified(true);
    }
}
