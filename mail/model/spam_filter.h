#pragma once

// The Bayesian spam filter: one process-wide naive Bayes classifier over word tokens of a few
// header fields and the plain body text. It scores incoming messages and learns from every message
// it is shown. Its tables live in three per-database parameters ("SpamFilterWords",
// "SpamFilterMessages", "SpamFilterOptimized"), so each database carries its own trained filter.
//
// Threads: receive workers call Score and AddMessage while the user-interface thread trains or
// stores. Each table changes its structure under its own lock; token counts change under the word
// table's count lock. SpamFilterInstance must be created by one thread at a time.

#include <QList>
#include <QHash>
#include <QMutex>
#include <QRecursiveMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDB;
class TMailAccount;
class TMessage;
class TSpamFilter;
class TSFWordList;

class TSFWord
{
public:
    explicit TSFWord(const QString &Text) : FText(Text) {}
    const QString &Text() const { return FText; }
    qint32 OKCount() const { return FOKCount; }
    qint32 SpamCount() const { return FSpamCount; }
    // Under the table's count lock.
    void AddCount(bool IsSpam);
    void MoveCount(int D);
    void SetCounts(qint32 OK, qint32 Spam);
    // "ok,spam" as stored; a missing or bad number reads 0.
    void SetCounts(const QString &Text);
    float Probability(const TSpamFilter &Filter) const;

private:
    QString FText;
    qint32 FOKCount = 0;
    qint32 FSpamCount = 0;
};

class TSFWordList
{
public:
    explicit TSFWordList(TSpamFilter *Owner) : FOwner(Owner) {}
    int Count() const { return int(m_items.size()); }
    TSFWord *Get(int Index) const { return m_items[size_t(Index)].get(); }
    // Binary search in ordinal order; with Create a missing token is inserted.
    TSFWord *Find(const QString &Text, bool Create);
    bool Search(const QString &Text, int &Index) const;
    void Clear();
    void Load(const QString &Text);
    QString Store(int TOK, int TSpam) const;

    QMutex &Lock() { return FLock; }
    QMutex &CountLock() { return FCountLock; }

private:
    TSpamFilter *FOwner;
    std::vector<std::unique_ptr<TSFWord>> m_items;
    // The same words by text, for the look-ups of every scored message; kept only while the list
    // is strictly ordered (as every list this class builds is), so it answers as the search would.
    QHash<QString, TSFWord *> m_index;
    bool m_indexed = true;
    mutable QMutex FLock;
    QMutex FCountLock;
};

class TSFMessage
{
public:
    TSFMessage(qint32 Serial, const QString &MessageID) : FSerial(Serial), FMessageID(MessageID) {}
    qint32 Serial() const { return FSerial; }
    void SetSerial(qint32 Value) { FSerial = Value; }
    const QString &MessageID() const { return FMessageID; }
    bool IsSpam() const { return FIsSpam; }
    void SetIsSpam(bool Value) { FIsSpam = Value; }
    // The entry's tokens, built from the loaded text on first use.
    QList<TSFWord *> &Words(TSFWordList &Table);
    bool WordsBuilt() const { return FWordsBuilt; }
    const QString &WordsText() const { return FWordsText; }
    // The class digit and the comma-separated tokens as stored. A class that is no digit raises.
    void SetData(const QString &Data);
    void ClearWords();

private:
    qint32 FSerial;
    QString FMessageID;
    bool FIsSpam = false;
    QList<TSFWord *> FWords;
    bool FWordsBuilt = false;
    QString FWordsText;
};

class TSFMessageList
{
public:
    explicit TSFMessageList(TSpamFilter *Owner) : FOwner(Owner) {}
    int Count() const { return int(m_items.size()); }
    TSFMessage *Get(int Index) const { return m_items[size_t(Index)].get(); }
    // With Create a missing id is inserted with the next serial.
    TSFMessage *Find(const QString &MessageID, bool Create, bool *Created = nullptr);
    bool Search(const QString &MessageID, int &Index) const;
    void Clear();
    void Load(const QString &Text);
    qint32 LastSerial() const { return FLastSerial; }

    QRecursiveMutex &Lock() { return FLock; }

private:
    TSpamFilter *FOwner;
    std::vector<std::unique_ptr<TSFMessage>> m_items;
    qint32 FLastSerial = 0;
    QRecursiveMutex FLock;
};

class TSpamFilter
{
public:
    TSpamFilter();
    ~TSpamFilter();

    // 0..1, the spam probability; 0 while the filter knows no spam or no good mail.
    float Score(TMessage &Message);
    void AddMessage(TMessage &Message, TMailAccount *Account, bool IsSpam);
    void ReclassifyMessage(const QString &MessageID, bool IsSpam);
    // Ids: comma-separated message ids on the account list's connection.
    void TrainMessages(TDB &DB, const QString &Ids, TMailAccount *Account, bool IsSpam);
    void SetMessageSpam(TSFMessage &Entry, bool IsSpam);

    void Load();
    void Store(bool Force);
    void Reset();

    bool Modified() const { return FModified; }
    qint32 OKCount() const { return FOKCount; }
    qint32 SpamCount() const { return FSpamCount; }
    TSFWordList &Words() { return FWords; }
    TSFMessageList &Messages() { return FMessages; }

    // Collects the known tokens of the message; with Trained each gets its class counted.
    void LoadMessageTokens(QList<TSFWord *> &Found, TMessage &Message, TSFMessage *Trained, bool Create);

private:
    friend class TSFMessageList;
    friend class TSFWordList;
    TSFMessageList FMessages{this};
    TSFWordList FWords{this};
    bool FModified = false;
    qint32 FOKCount = 0;
    qint32 FSpamCount = 0;
};

// The connection whose database holds the filter's tables (each read and write uses a clone of
// it). The program sets it when a database opens; null means no database.
extern std::function<TDB *()> SpamFilterConnection;

TSpamFilter *SpamFilterInstance();
void StoreSpamFilter();
void OptimizeSpamFilter();
void ResetSpamFilter();
void FreeSpamFilter();

// The header text the tokens are taken from, and the tokens of a text (lower-cased, 4 to 20
// characters, each once, at most 500, in sorted order).
QString SpamFilterHeaderText(TMessage &Message);
QStringList SpamFilterTokens(const QString &Text);
// The tokens of a message's header text and body text: those made ahead by
// PrepareSpamFilterTokens while that text is unchanged, else made now. PrepareSpamFilterTokens
// asks no database and may run on a helper thread while nothing else uses the message.
QStringList SpamFilterMessageTokens(TMessage &Message);
void PrepareSpamFilterTokens(TMessage &Message);

// A trained message's line in "SpamFilterMessages" and back. Ids holding the line's own separators
// are written escaped; lines written before that are read as they are.
QString SpamFilterMessageLine(qint32 Serial, const QString &MessageID, const QString &Data);
bool ParseSpamFilterMessageLine(const QString &Line, qint32 &Serial, QString &MessageID, QString &Data);
