#pragma once

// Bringing a database file of an older schema version up to the current one, in one pass through a
// fixed ladder of versioned steps. A version is major × 16 + minor; the file records it with a
// sub-version counter of the steps applied inside one version.
//
// Only the database's first user (user id 1) upgrades; anybody else opens only a current file. A
// file newer than the program is refused. Before any change the ladder checks that every named
// script its steps need is part of the program: a file that would need a script the program lacks
// is refused as it is, so that no step is ever recorded as done without having run.
//
// Threading: the thread that owns the connection.

#include "app/core/exception.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class TIBDatabase;
class TIBSQL;

inline constexpr int DBVersionCurrent = 193;

// A named upgrade script this program does not carry.
class EUpgradeScriptMissing : public Exception
{
public:
    explicit EUpgradeScriptMissing(const QString &ScriptName);
    QString ScriptName() const { return FScriptName; }

private:
    QString FScriptName;
};

// What the ladder needs of the connection it upgrades.
class TUpgradeTarget
{
public:
    virtual ~TUpgradeTarget() = default;
    // The connected user's id (1 = the database's first user).
    virtual int UserID() = 0;
    // Runs a script in its own write transaction; "COMMIT" statements commit on the way. With
    // NoShowError a failing statement is skipped, otherwise it raises after rolling back.
    virtual void ExecSQLStrings(const QString &Script, bool NoShowError) = 0;
    // Rows of a select, each column as text.
    virtual QList<QStringList> ReadRows(const QString &Select) = 0;
    // Gives UserName the rights of a database user (and the three optional edit rights).
    virtual void Grant(const QString &UserName, bool EditCategory, bool EditContField, bool EditNoteIcon) = 0;
    // Texts of a row's update, in parameter order (nullopt: null); nullopt for the whole: left as it is.
    using TRowTexts = std::optional<std::vector<std::optional<QString>>>;
    // Every row of Select (an id, then a blob) given to Texts, and Update run with the texts it
    // returns followed by the id, all in one write transaction that commits at the end.
    virtual void RewriteRows(const QString &Select, const QString &Update,
                             const std::function<TRowTexts(const QByteArray &Blob, bool IsNull)> &Texts) = 0;
};

// A message's address texts as its row keeps them beside the header lines (Sender, Recipients);
// each nullopt when it does not fit its column.
struct TMessageAddressTexts
{
    std::optional<QString> Sender;
    std::optional<QString> Recipients;
};
// What the steps need of higher layers. MessageAddressTexts: the texts of a row's stored header
// block, from the mail model (this layer cannot read mail); left empty, the step that adds the
// columns leaves them null and the message list reads those messages' header lines instead.
struct TUpgradeHooks
{
    std::function<TMessageAddressTexts(const QByteArray &StoredHeaders)> MessageAddressTexts;
};
extern TUpgradeHooks UpgradeHooks;

// The text of a named upgrade script; empty when the program does not carry it.
QString UpgradeScriptText(const QString &Name);
// The named scripts the ladder runs for a file at Version (in ladder order).
QStringList UpgradeScriptsNeeded(int Version);

// True when the database is usable by this program (current, or upgraded now). Version receives
// the version found before any step. Raises when a step that must succeed fails (the file keeps
// what its last successful step recorded) or when a needed script is missing (nothing changed).
bool UpgradeDatabase(TUpgradeTarget &Target, int &Version);

// RewriteRows' update parameters: the texts (null for nullopt), then the row's id.
void SetRewriteParams(TIBSQL &Update, const std::vector<std::optional<QString>> &Texts, qint64 Id);

// The ladder on an engine connection: its own transaction per script, statements split as
// SplitSQLScript splits them (SET TERM for procedure and trigger bodies), sent without a
// parameter scan.
class TEngineUpgradeTarget : public TUpgradeTarget
{
public:
    TEngineUpgradeTarget(TIBDatabase &Database, int UserID) : FDatabase(Database), FUserID(UserID) {}
    int UserID() override { return FUserID; }
    void ExecSQLStrings(const QString &Script, bool NoShowError) override;
    QList<QStringList> ReadRows(const QString &Select) override;
    void Grant(const QString &UserName, bool EditCategory, bool EditContField, bool EditNoteIcon) override;
    void RewriteRows(const QString &Select, const QString &Update,
                     const std::function<TRowTexts(const QByteArray &Blob, bool IsNull)> &Texts) override;

private:
    TIBDatabase &FDatabase;
    int FUserID;
};
