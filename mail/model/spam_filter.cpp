/*
 * Learns from mail already sorted into spam and wanted, and scores a message by the words it
 * shares with both. Chosen headers and the body are cut into distinct tokens; a word entry counts
 * the spam and wanted messages that held it, and a message entry remembers its words, so that a
 * changed verdict can move the counts. Message entries point straight into the word table, so a
 * word must stay at its address while they refer to it. Both tables are kept as text in database
 * parameters, read when the filter is first asked for and written back by Store.
 */
#include "mail/model/spam_filter.h"

#include "app/core/exception.h"
#include "app/start/settings.h"
#include "app/utils/log_files.h"
#include "db/db_connection.h"
#include "db/db_events.h"
#include "items/core/database_params.h"
#include "mail/mime/header_coder.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_folders.h"
#include "mail/model/message.h"
#include "mail/model/message_list.h"

#include <QElapsedTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <mutex>
#include <string_view>

// Gives the open database's connection. While it is unset or returns null, parameters read as
// empty and writes do nothing, so the filter works from memory alone.
std::function<TDB *()> SpamFilterConnection;

namespace {

const QString WordsParam = QStringLiteral("SpamFilterWords");
const QString MessagesParam = QStringLiteral("SpamFilterMessages");
const QString OptimizedParam = QStringLiteral("SpamFilterOptimized");
constexpr int MaxTokens = 500;
constexpr qint32 KeptMessages = 60000;
// Marks a stored Message-ID that was written escaped; no header value holds this character.
constexpr QChar EscapedIdMark = QChar(0x0001);

std::mutex logLock;
std::unique_ptr<TLog> spamLogFile;

void SpamFilterLog(const QString &Text)
{
    if (!Settings::Sync.FullLogs)
        return;
    std::lock_guard guard(logLock);
    if (!spamLogFile)
        spamLogFile = std::make_unique<TLog>(QStringLiteral("SpamFilter"));
    spamLogFile->Add(Text);
}

QString readSpamFilterParam(const QString &Name)
{
    TDB *main = SpamFilterConnection ? SpamFilterConnection() : nullptr;
    if (!main)
        return QString();
    std::unique_ptr<TDB> clone = CloneDBConnection(*main);
    return ReadDatabaseParam(*clone, Name);
}

void writeSpamFilterParam(const QString &Name, const QString &Value)
{
    TDB *main = SpamFilterConnection ? SpamFilterConnection() : nullptr;
    if (!main)
        return;
    std::unique_ptr<TDB> clone = CloneDBConnection(*main);
    WriteDatabaseParam(*clone, Name, Value);
}

// Of this list only the characters from 0x80 up decide anything for tokens; the ones below are
// answered by AsciiSeparators, so a change among them has to be made there too. The semicolon,
// comma, equals sign and line ends must stay separators: the stored tables use them between words
// and counts.
bool isSeparator(char16_t c)
{
    switch (c) {
    case u'\t':
    case u'\n':
    case u'\r':
    case u' ':
    case u';':
    case u',':
    case u':':
    case u'(':
    case u')':
    case u'{':
    case u'}':
    case u'"':
    case u'/':
    case u'\\':
    case u'<':
    case u'>':
    case u'!':
    case u'?':
    case u'[':
    case u']':
    case u'|':
    case 0x2018:
    case 0x2019:
    case 0x201C:
    case 0x201D:
    case u'+':
    case u'*':
    case u'=':
    case 0x201E:
    case 0x00AB:
    case 0x00BB:
    case 0x2026:
        return true;
    default:
        return false;
    }
}

// Dropped only at the ends of a token, so "--free.offer..." becomes "free.offer".
bool isTrimmed(char16_t c)
{
    return c == u'.' || c == u'\'' || c == u'_' || c == u'-';
}

// Header names in any letter case. The names are ASCII, and no other byte lowers to an ASCII
// letter, so comparing the raw name's ASCII letters case-insensitively is the whole test.
bool isOneOf(QByteArrayView Name, std::initializer_list<const char *> Names)
{
    for (const char *name : Names)
        if (Name.compare(QByteArrayView(name), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isDecodedHeader(QByteArrayView Name)
{
    return isOneOf(Name, {"subject", "from", "to", "cc", "bcc"});
}

bool isKeptHeader(QByteArrayView Name)
{
    return isOneOf(Name, {"received", "delivered-to", "x-received", "return-path", "x-mailer",
                          "x-originating-ip", "list-id", "user-agent"});
}

// The characters that would break a message line: its two separators, line ends and the escape.
QString escapeId(const QString &ID)
{
    static const QString special = QStringLiteral(";,\r\n");
    // An id that starts with the mark by itself has to be escaped too, or unescapeId would take it
    // for an escaped one.
    bool needed = ID.startsWith(EscapedIdMark);
    for (QChar c : ID)
        needed = needed || special.contains(c);
    if (!needed)
        return ID;
    QString out(EscapedIdMark);
    for (QChar c : ID) {
        // Once an id is escaped, the percent sign must be as well, or unescaping would read it as
        // a code: "a;b%c" becomes the mark and "a%3Bb%25c".
        if (special.contains(c) || c == u'%' || c == EscapedIdMark)
            out += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QChar(u'0')).toUpper();
        else
            out += c;
    }
    return out;
}

QString unescapeId(const QString &Stored)
{
    if (!Stored.startsWith(EscapedIdMark))
        return Stored;
    QString out;
    for (qsizetype i = 1; i < Stored.size(); ++i) {
        bool ok = false;
        const ushort code =
            Stored[i] == u'%' && i + 2 < Stored.size() ? Stored.mid(i + 1, 2).toUShort(&ok, 16) : 0;
        if (ok) {
            out += QChar(code);
            i += 2;
        } else
            out += Stored[i];
    }
    return out;
}

} // namespace

// --- lines of the message table ---

QString SpamFilterMessageLine(qint32 Serial, const QString &MessageID, const QString &Data)
{
    // For example "7;id1;1,cash,offer": the serial, the id, then 1 for spam and the words.
    return QString::number(Serial) + u';' + escapeId(MessageID) + u';' + Data;
}

bool ParseSpamFilterMessageLine(const QString &Line, qint32 &Serial, QString &MessageID, QString &Data)
{
    const qsizetype first = Line.indexOf(u';');
    if (first < 0)
        return false;
    // Token texts never hold ";", so the last one ends the id even in a line written with an
    // unescaped id.
    const qsizetype last = Line.lastIndexOf(u';');
    bool serialOk = false;
    // A qint32 has at most ten digits, so a longer first field is part of an id. "7;id1;1,cash"
    // gives serial 7 and id1; in "id1;1,cash" the first and last semicolon are the same one, so
    // the older form is assumed, with serial 0.
    if (first <= 10 && first != last)
        Serial = Line.left(first).toInt(&serialOk);
    if (serialOk)
        MessageID = Line.mid(first + 1, last - first - 1);
    else {
        Serial = 0;
        MessageID = Line.left(last);
    }
    MessageID = unescapeId(MessageID);
    Data = Line.mid(last + 1);
    return true;
}

// --- tokens ---

QString SpamFilterHeaderText(TMessage &Message)
{
    const QList<QByteArray> lines = Message.Headers().Items();
    const QString charset = Message.CharSet();
    QString result;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QByteArray &line = lines[i];
        if (line.isEmpty() || line.startsWith(' ') || line.startsWith('\t'))
            continue;
        const qsizetype colon = line.indexOf(": ");
        if (colon <= 0)
            continue;
        const QByteArrayView name(line.constData(), colon);
        const bool decoded = isDecodedHeader(name);
        if (!decoded && !isKeptHeader(name))
            continue;
        QString value = QString::fromLatin1(line.mid(colon + 2));
        // Folded lines are joined with one space before decoding, so the decoder gets the whole
        // value at once. Moving i here keeps the outer loop from meeting them again.
        while (i + 1 < lines.size() && (lines[i + 1].startsWith(' ') || lines[i + 1].startsWith('\t'))) {
            ++i;
            const QString more = QString::fromLatin1(lines[i]).trimmed();
            value += value.isEmpty() ? more : u' ' + more;
        }
        if (decoded)
            value = DecodeEncodedWords(value, charset);
        // The line end is a separator, so the last word of one value cannot run into the first of
        // the next, or of the body that messageTokens appends.
        result += value + QStringLiteral("\r\n");
    }
    return result;
}

namespace {

// Separators below 0x80 by table: every character of every message is asked.
constexpr auto AsciiSeparators = [] {
    std::array<bool, 128> table{};
    for (const char c : {'\t', '\n', '\r', ' ', ';', ',', ':', '(', ')', '{', '}', '"',
                         '/',  '\\', '<',  '>', '!', '?', '[', ']', '|', '+', '*', '='})
        table[size_t(c)] = true;
    return table;
}();

bool isTokenSeparator(char16_t c)
{
    return c < 0x80 ? AsciiSeparators[c] : isSeparator(c);
}

} // namespace

QStringList SpamFilterTokens(const QString &Text)
{
    // Most tokens repeat: a token of plain ASCII is lowered into a buffer on the stack and looked
    // up as a view, so only a new token becomes a string. A token holding any other character goes
    // whole through the general conversion, whose rules (a letter that lowers to two, a final
    // sigma) stay the only ones. The tokens seen are found through a small open-addressed table of
    // their places in the list (at most a quarter full, as the list is capped).
    constexpr size_t Slots = 2048;
    static_assert(Slots >= 4 * MaxTokens);
    std::array<qint16, Slots> seen;
    seen.fill(-1);
    QStringList tokens;
    tokens.reserve(MaxTokens);
    const QChar *data = Text.constData();
    const qsizetype n = Text.size();
    qsizetype i = 0;
    char16_t lowered[20];
    // Adds a token that is already in lower case unless it was seen before. The hash is FNV-1a
    // over the UTF-16 units, cut by a mask, which needs Slots to be a power of two; on a clash the
    // next slot is tried, and free slots always remain to end the search.
    const auto take = [&](QStringView token, auto makeString) {
        quint32 hash = 2166136261u;
        for (const QChar c : token)
            hash = (hash ^ c.unicode()) * 16777619u;
        size_t slot = hash & (Slots - 1);
        for (; seen[slot] >= 0; slot = (slot + 1) & (Slots - 1))
            if (tokens[seen[slot]] == token)
                return;
        seen[slot] = qint16(tokens.size());
        tokens << makeString();
    };
    // Stops at 500 distinct tokens, so in a long message the text behind them has no say.
    while (i < n && tokens.size() < MaxTokens) {
        while (i < n && isTokenSeparator(data[i].unicode()))
            ++i;
        while (i < n && isTrimmed(data[i].unicode()))
            ++i;
        const qsizetype start = i;
        while (i < n && !isTokenSeparator(data[i].unicode()))
            ++i;
        qsizetype end = i;
        while (end > start && isTrimmed(data[end - 1].unicode()))
            --end;
        const qsizetype length = end - start;
        // Keeps lengths from 4 to 20 and so bounds the writes into lowered, which has 20 places:
        // "win" is left out, "free" is kept.
        if (length < 4 || length > 20)
            continue;
        bool ascii = true;
        for (qsizetype k = 0; k < length && ascii; ++k) {
            const char16_t c = data[start + k].unicode();
            ascii = c < 0x80;
            lowered[k] = c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
        }
        if (ascii) {
            const QStringView token(lowered, length);
            take(token, [&] { return token.toString(); });
        } else {
            const QString token = QString(data + start, length).toLower();
            take(token, [&] { return token; });
        }
    }
    // QString's order is that of the UTF-16 code units, which a plain comparison of the units
    // gives without a call per comparison (tokens are short).
    std::sort(tokens.begin(), tokens.end(), [](const QString &a, const QString &b) {
        return std::u16string_view(reinterpret_cast<const char16_t *>(a.constData()), size_t(a.size())) <
               std::u16string_view(reinterpret_cast<const char16_t *>(b.constData()), size_t(b.size()));
    });
    return tokens;
}

// --- TSFWord ---

void TSFWord::AddCount(bool IsSpam)
{
    if (IsSpam)
        ++FSpamCount;
    else
        ++FOKCount;
}

void TSFWord::MoveCount(int D)
{
    FSpamCount += D;
    FOKCount -= D;
}

void TSFWord::SetCounts(qint32 OK, qint32 Spam)
{
    FOKCount = OK;
    FSpamCount = Spam;
}

void TSFWord::SetCounts(const QString &Text)
{
    const qsizetype comma = Text.indexOf(u',');
    FOKCount = Text.left(comma < 0 ? Text.size() : comma).toInt();
    FSpamCount = comma < 0 ? 0 : Text.mid(comma + 1).toInt();
}

float TSFWord::Probability(const TSpamFilter &Filter) const
{
    // Fixed values stand in where one side has no count. A word with both counts 0 also ends here,
    // at 0.1.
    if (FSpamCount == 0)
        return 0.1f;
    if (FOKCount == 0)
        return 0.9f;
    // Too few on both sides to tell: 0.5 is the neutral value, which Score ranks last.
    if (FSpamCount < 10 && FOKCount < 10)
        return 0.5f;
    // Shares of the messages, not bare counts, so an uneven number of learned messages does not
    // tilt the result. With 20 of 100 spam and 10 of 200 wanted messages it is 0.2 / (0.05 + 0.2)
    // = 0.8. Both totals must be above 0, which Score checks first.
    const float s = float(FSpamCount) / float(Filter.SpamCount());
    return s / (float(FOKCount) / float(Filter.OKCount()) + s);
}

// --- TSFWordList ---

bool TSFWordList::Search(const QString &Text, int &Index) const
{
    // Needs m_items in ascending order of the text. When the text is missing, Index is the place
    // where it has to be inserted to keep that order.
    auto it =
        std::lower_bound(m_items.begin(), m_items.end(), Text,
                         [](const std::unique_ptr<TSFWord> &w, const QString &t) { return w->Text() < t; });
    Index = int(it - m_items.begin());
    return it != m_items.end() && (*it)->Text() == Text;
}

TSFWord *TSFWordList::Find(const QString &Text, bool Create)
{
    QMutexLocker guard(&FLock);
    // With a complete index a miss is final, so a mere lookup ends here. Creating a word still
    // needs the binary search below for its place.
    if (m_indexed) {
        if (TSFWord *word = m_index.value(Text))
            return word;
        if (!Create)
            return nullptr;
    }
    int index = 0;
    if (Search(Text, index))
        return m_items[size_t(index)].get();
    if (!Create)
        return nullptr;
    // Inserting shifts the owning pointers but not the words themselves, so the pointers in
    // m_index and in the message entries stay valid.
    m_items.insert(m_items.begin() + index, std::make_unique<TSFWord>(Text));
    if (m_indexed)
        m_index.insert(Text, m_items[size_t(index)].get());
    FOwner->FModified = true;
    return m_items[size_t(index)].get();
}

void TSFWordList::Clear()
{
    QMutexLocker guard(&FLock);
    m_items.clear();
    m_index.clear();
    m_indexed = true;
}

void TSFWordList::Load(const QString &Text)
{
    QElapsedTimer timer;
    timer.start();
    QMutexLocker guard(&FLock);
    m_items.clear();
    m_index.clear();
    m_indexed = true;
    for (const QString &line : Text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        const qsizetype eq = line.indexOf(u'=');
        auto word = std::make_unique<TSFWord>(eq < 0 ? line : line.left(eq));
        word->SetCounts(eq < 0 ? QString() : line.mid(eq + 1));
        // Stored lists are ordered; one that is not is searched as before, without the index.
        if (!m_items.empty() && !(m_items.back()->Text() < word->Text()))
            m_indexed = false;
        m_items.push_back(std::move(word));
    }
    // The order test is strict, so a repeated word switches the index off as well; Find then goes
    // by binary search alone.
    if (m_indexed) {
        m_index.reserve(qsizetype(m_items.size()));
        for (const auto &word : m_items)
            m_index.insert(word->Text(), word.get());
    } else {
        m_index.clear();
    }
    SpamFilterLog(QStringLiteral("TSFWordList.Load  %1").arg(timer.elapsed()));
}

QString TSFWordList::Store(int TOK, int TSpam) const
{
    QMutexLocker guard(&FLock);
    QString out;
    for (const auto &w : m_items)
        if (w->OKCount() > TOK || w->SpamCount() > TSpam)
            out += w->Text() + u'=' + QString::number(w->OKCount()) + u',' + QString::number(w->SpamCount()) +
                   QStringLiteral("\r\n");
    return out;
}

// --- TSFMessage ---

QList<TSFWord *> &TSFMessage::Words(TSFWordList &Table)
{
    // The stored words are looked up only when first needed, which spares Load the work for each
    // message. Words that the table no longer has are dropped from the list.
    if (!FWordsBuilt) {
        for (const QString &token : FWordsText.split(u',', Qt::SkipEmptyParts))
            if (TSFWord *w = Table.Find(token, false))
                FWords << w;
        FWordsText.clear();
        FWordsBuilt = true;
    }
    return FWords;
}

void TSFMessage::SetData(const QString &Data)
{
    // isDigit also accepts the digits of other scripts, hence the second test. "1,cash,offer"
    // means spam with the words "cash,offer"; a digit other than 0 counts as spam.
    if (Data.isEmpty() || !Data[0].isDigit() || Data[0].unicode() > u'9')
        throw Exception(QStringLiteral("'%1' is not a valid integer value").arg(Data.left(1)));
    FIsSpam = Data[0] != u'0';
    FWordsText = Data.mid(2);
    FWords.clear();
    FWordsBuilt = false;
}

void TSFMessage::ClearWords()
{
    FWords.clear();
    FWordsText.clear();
    FWordsBuilt = true;
}

// --- TSFMessageList ---

bool TSFMessageList::Search(const QString &MessageID, int &Index) const
{
    auto it = std::lower_bound(
        m_items.begin(), m_items.end(), MessageID,
        [](const std::unique_ptr<TSFMessage> &m, const QString &id) { return m->MessageID() < id; });
    Index = int(it - m_items.begin());
    return it != m_items.end() && (*it)->MessageID() == MessageID;
}

TSFMessage *TSFMessageList::Find(const QString &MessageID, bool Create, bool *Created)
{
    QMutexLocker guard(&FLock);
    if (Created)
        *Created = false;
    int index = 0;
    if (Search(MessageID, index))
        return m_items[size_t(index)].get();
    if (!Create)
        return nullptr;
    m_items.insert(m_items.begin() + index, std::make_unique<TSFMessage>(++FLastSerial, MessageID));
    FOwner->FModified = true;
    if (Created)
        *Created = true;
    return m_items[size_t(index)].get();
}

void TSFMessageList::Clear()
{
    QMutexLocker guard(&FLock);
    m_items.clear();
    FLastSerial = 0;
}

void TSFMessageList::Load(const QString &Text)
{
    QElapsedTimer timer;
    timer.start();
    QMutexLocker guard(&FLock);
    m_items.clear();
    FLastSerial = 0;
    // Their serials must wait until the highest one in the text is known. The pointers stay valid
    // while m_items grows, as the entries are allocated singly.
    std::vector<TSFMessage *> unnumbered;
    for (const QString &line : Text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts)) {
        qint32 serial = 0;
        QString id, data;
        if (!ParseSpamFilterMessageLine(line, serial, id, data))
            continue;
        auto entry = std::make_unique<TSFMessage>(serial, id);
        entry->SetData(data);
        FLastSerial = std::max(FLastSerial, serial);
        if (serial == 0)
            unnumbered.push_back(entry.get());
        m_items.push_back(std::move(entry));
    }
    // Lines of the older form carry no serial: they get the next free ones.
    for (TSFMessage *entry : unnumbered)
        entry->SetSerial(++FLastSerial);
    SpamFilterLog(QStringLiteral("TSFMessageList.Load  %1").arg(timer.elapsed()));
}

namespace {

QStringList messageTokens(TMessage &Message)
{
    return SpamFilterTokens(SpamFilterHeaderText(Message) + Message.BodyText());
}

} // namespace

QStringList SpamFilterMessageTokens(TMessage &Message)
{
    // The header text is made from the header lines and the character set alone: comparing
    // those is far cheaper than making it again.
    const TMessage::TSpamFilterTokens *made = Message.SpamFilterTokensMadeAhead();
    // Checks what the tokens were made from; if the body, character set or headers changed since,
    // they are made again.
    if (made && made->BodyText == Message.BodyText() && made->CharSet == Message.CharSet() &&
        made->HeaderLines == Message.Headers().Items())
        return made->Tokens;
    return messageTokens(Message);
}

void PrepareSpamFilterTokens(TMessage &Message)
{
    auto made = std::make_unique<TMessage::TSpamFilterTokens>();
    made->Tokens = messageTokens(Message);
    made->HeaderLines = Message.Headers().Items();
    made->CharSet = Message.CharSet();
    made->BodyText = Message.BodyText();
    Message.SetSpamFilterTokens(std::move(made));
}

// --- TSpamFilter ---

TSpamFilter::TSpamFilter() = default;

TSpamFilter::~TSpamFilter() = default;

// Appends the known words of the message to Found; with Create, new ones too. With Trained each
// word is counted once for that entry's verdict, as the tokens are distinct, so the verdict must
// be set before the call.
void TSpamFilter::LoadMessageTokens(QList<TSFWord *> &Found, TMessage &Message, TSFMessage *Trained,
                                    bool Create)
{
    const QStringList tokens = SpamFilterMessageTokens(Message);
    for (const QString &token : tokens) {
        TSFWord *w = FWords.Find(token, Create);
        if (!w)
            continue;
        Found << w;
        if (Trained) {
            QMutexLocker guard(&FWords.CountLock());
            w->AddCount(Trained->IsSpam());
        }
    }
}

float TSpamFilter::Score(TMessage &Message)
{
    // Without learned messages on both sides there is nothing to compare, and Probability could
    // divide by 0. The result 0 differs from the 0.5 given below when no word is known.
    if (FSpamCount <= 0 || FOKCount <= 0 || FWords.Count() == 0 || Message.BodyText().isEmpty())
        return 0;
    QList<TSFWord *> found;
    LoadMessageTokens(found, Message, nullptr, false);
    struct Ranked
    {
        TSFWord *Word;
        float P;
        qint64 Distance; // |0.5 - p| in units of 0.00001, as formatted with five decimals
    };
    std::vector<Ranked> ranked;
    ranked.reserve(size_t(found.size()));
    {
        QMutexLocker guard(&FWords.CountLock());
        for (TSFWord *w : found) {
            const float p = w->Probability(*this);
            // 0.9 and 0.1 both give 40000: certainty counts in either direction. Rounding lets
            // nearly equal words tie, and the stable sort leaves these in token order.
            ranked.push_back({w, p, std::llround(std::fabs(0.5 - double(p)) * 100000.0)});
        }
    }
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const Ranked &a, const Ranked &b) { return a.Distance > b.Distance; });
    if (ranked.size() > 15)
        ranked.resize(15);
    if (ranked.empty())
        return 0.5f;
    // P multiplies the chances for spam and Q those against it. Two words of 0.9 give 0.81 and
    // 0.01, so 0.81 / 0.82 = 0.988; 0.9 with 0.1 gives 0.5.
    float P = 1, Q = 1;
    for (const Ranked &r : ranked) {
        P = float(double(P) * double(r.P));
        Q = float(double(Q) * (1.0 - double(r.P)));
        if (Settings::Sync.FullLogs)
            SpamFilterLog(QString::asprintf("%.5f %s %d %d", double(r.P), qPrintable(r.Word->Text()),
                                            r.Word->OKCount(), r.Word->SpamCount()));
    }
    const float score = float(double(P) / (double(P) + double(Q)));
    if (Settings::Sync.FullLogs)
        SpamFilterLog(QStringLiteral("Test  ") + Message.Subject() +
                      QString::asprintf("  %.4f", double(score)));
    return score;
}

void TSpamFilter::AddMessage(TMessage &Message, TMailAccount *Account, bool IsSpam)
{
    // A message lying in the deleted items is not learned as wanted, but it can still be learned
    // as spam.
    if (!IsSpam && Account && Message.idFolder() == Account->GetSpecialFolders(mftDeletedItems))
        return;
    const QString id = Message.MessageID();
    if (id.isEmpty() || Message.BodyText().isEmpty())
        return;
    bool created = false;
    TSFMessage *entry = FMessages.Find(id, true, &created);
    if (!created) {
        SetMessageSpam(*entry, IsSpam);
        return;
    }
    // A new message that lies in the spam folder counts as spam even if the caller says otherwise.
    // This has to precede LoadMessageTokens, which reads the verdict from the entry.
    entry->SetIsSpam(IsSpam || (Account && Message.idFolder() == Account->GetSpecialFolders(mftSpam)));
    // The entry's own list is filled, so it later holds the very words whose counts were raised.
    QList<TSFWord *> &words = entry->Words(FWords);
    LoadMessageTokens(words, Message, entry, true);
    {
        QMutexLocker guard(&FWords.CountLock());
        if (entry->IsSpam())
            ++FSpamCount;
        else
            ++FOKCount;
    }
    FModified = true;
    if (Settings::Sync.FullLogs)
        SpamFilterLog(QStringLiteral("Add%1  %2  %3")
                          .arg(entry->IsSpam() ? 1 : 0)
                          .arg(Message.Subject())
                          .arg(FWords.Count()));
}

void TSpamFilter::SetMessageSpam(TSFMessage &Entry, bool IsSpam)
{
    // Without this test, a repeated verdict would move the counts twice.
    if (Entry.IsSpam() == IsSpam)
        return;
    SpamFilterLog(QStringLiteral("Move%1  %2").arg(IsSpam ? 1 : 0).arg(Entry.MessageID()));
    Entry.SetIsSpam(IsSpam);
    const int d = IsSpam ? 1 : -1;
    QList<TSFWord *> &words = Entry.Words(FWords);
    QMutexLocker guard(&FWords.CountLock());
    FSpamCount += d;
    FOKCount -= d;
    for (TSFWord *w : words)
        w->MoveCount(d);
    FModified = true;
}

void TSpamFilter::ReclassifyMessage(const QString &MessageID, bool IsSpam)
{
    if (MessageID.isEmpty())
        return;
    if (TSFMessage *entry = FMessages.Find(MessageID, false))
        SetMessageSpam(*entry, IsSpam);
}

void TSpamFilter::TrainMessages(TDB &DB, const QString &Ids, TMailAccount *Account, bool IsSpam)
{
    QStringList ids;
    // Only parts that read as whole numbers go on, rewritten from the number: "12, x, 7" becomes
    // 12 and 7.
    for (const QString &part : Ids.split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const qint64 id = part.trimmed().toLongLong(&ok);
        if (ok)
            ids << QString::number(id);
    }
    // Spam is learned from the full messages, so these are loaded. The other way needs just the
    // Message-ID and affects only messages learned before.
    if (IsSpam) {
        TMessageList list(&DB);
        list.Load(ids.join(u','));
        for (int i = 0; i < list.Count(); ++i)
            AddMessage(*list.Get(i), Account, true);
        return;
    }
    for (const QString &id : ids)
        ReclassifyMessage(
            DB.ReadFieldAsString(QStringLiteral("select idMessageStr from MessageView where idMessage=:P0"),
                                 id.toLongLong()),
            false);
}

void TSpamFilter::Load()
{
    FWords.Load(readSpamFilterParam(WordsParam));
    FMessages.Load(readSpamFilterParam(MessagesParam));
    // The totals are not stored but counted from the entries, so messages that Store left out no
    // longer weigh in.
    FOKCount = FSpamCount = 0;
    for (int i = 0; i < FMessages.Count(); ++i)
        (FMessages.Get(i)->IsSpam() ? FSpamCount : FOKCount)++;
    FModified = false;
    SpamFilterLog(QStringLiteral("OKCount  %1").arg(FOKCount));
    SpamFilterLog(QStringLiteral("SpamCount  %1").arg(FSpamCount));
    SpamFilterLog(QStringLiteral("WordsCount  %1").arg(FWords.Count()));
}

void TSpamFilter::Store(bool Force)
{
    if (!FModified && !Force)
        return;
    const qint32 total = FOKCount + FSpamCount;
    // Without force this waits for more than 2000 messages beyond the total noted at the last
    // optimisation; an empty parameter reads as 0.
    const bool optimize = Force || total - readSpamFilterParam(OptimizedParam).toInt() > 2000;
    int tOK = -1, tSpam = -1;
    QRecursiveMutex &messagesLock = FMessages.Lock();
    QMutexLocker messagesGuard(&messagesLock);
    if (optimize) {
        SpamFilterLog(QStringLiteral("Optimization"));
        QMutexLocker guard(&FWords.CountLock());
        // The counts are set to 0 and built up again from the entries, so the share of messages
        // that have lost their words goes away.
        for (int i = 0; i < FWords.Count(); ++i)
            FWords.Get(i)->SetCounts(0, 0);
        for (int i = 0; i < FMessages.Count(); ++i) {
            TSFMessage &m = *FMessages.Get(i);
            for (TSFWord *w : m.Words(FWords))
                w->AddCount(m.IsSpam());
        }
        // Whole-number division: below 3000 messages the limit is 0 and one occurrence is enough,
        // at 6000 it is 2 and a word needs at least three.
        tOK = FOKCount / 3000;
        tSpam = FSpamCount / 3000;
    }
    QElapsedTimer timer;
    timer.start();
    // With a last serial of 60500 the floor is 500, so serials 1 to 500 are not written. Up to
    // 60000 it is not above 0 and no message is dropped for its age.
    const qint32 floor = FMessages.LastSerial() - KeptMessages;
    QString messages;
    for (int i = 0; i < FMessages.Count(); ++i) {
        TSFMessage &m = *FMessages.Get(i);
        if (m.Serial() <= floor) {
            m.ClearWords();
            continue;
        }
        QString data(m.IsSpam() ? u'1' : u'0');
        // Words never looked up are written back as they were read, which saves building them when
        // no limits apply.
        if (!m.WordsBuilt() && tOK == -1 && tSpam == -1)
            data += u',' + m.WordsText();
        else {
            int written = 0;
            for (TSFWord *w : m.Words(FWords)) {
                if (written == MaxTokens)
                    break;
                // The same test as in TSFWordList::Store, so a message line built here names only
                // words that the word table will hold too.
                if (w->OKCount() > tOK || w->SpamCount() > tSpam) {
                    data += u',' + w->Text();
                    ++written;
                }
            }
        }
        // Longer than two characters means that at least one word follows the digit and comma; an
        // entry without words is not stored.
        if (data.size() > 2)
            messages += SpamFilterMessageLine(m.Serial(), m.MessageID(), data) + QStringLiteral("\r\n");
    }
    writeSpamFilterParam(MessagesParam, messages);
    SpamFilterLog(QStringLiteral("TSFMessageList.Store  %1").arg(timer.restart()));
    writeSpamFilterParam(WordsParam, FWords.Store(tOK, tSpam));
    SpamFilterLog(QStringLiteral("TSFWordList.Store  %1").arg(timer.elapsed()));
    if (optimize)
        writeSpamFilterParam(OptimizedParam, QString::number(total));
    FModified = false;
    SpamFilterLog(QStringLiteral("OKCount  %1").arg(FOKCount));
    SpamFilterLog(QStringLiteral("SpamCount  %1").arg(FSpamCount));
    SpamFilterLog(QStringLiteral("WordsCount  %1").arg(FWords.Count()));
}

void TSpamFilter::Reset()
{
    // Messages go before words, because they point to them.
    FMessages.Clear();
    FWords.Clear();
    FOKCount = FSpamCount = 0;
    writeSpamFilterParam(WordsParam, QString());
    writeSpamFilterParam(MessagesParam, QString());
    writeSpamFilterParam(OptimizedParam, QString());
    FModified = false;
}

// --- the instance ---

namespace {

std::unique_ptr<TSpamFilter> instance;

// The filter belongs to the open database: it goes with the background threads.
const bool registered = [] {
    TDBEvents::RegisterEvent(dbeStopThreads, &instance, [] { FreeSpamFilter(); });
    return true;
}();

} // namespace

TSpamFilter *SpamFilterInstance()
{
    if (!instance) {
        auto filter = std::make_unique<TSpamFilter>();
        filter->Load();
        // Handed over only after Load has succeeded: if a stored line makes it throw, instance
        // stays empty and the next call tries again.
        instance = std::move(filter);
    }
    return instance.get();
}

void StoreSpamFilter()
{
    if (instance)
        instance->Store(false);
}

void OptimizeSpamFilter()
{
    SpamFilterInstance()->Store(true);
}

void ResetSpamFilter()
{
    SpamFilterInstance()->Reset();
}

void FreeSpamFilter()
{
    // Taken out of instance first, so the filter is destroyed even if Store throws, and the next
    // SpamFilterInstance loads afresh.
    std::unique_ptr<TSpamFilter> filter = std::move(instance);
    if (filter)
        filter->Store(false);
}
