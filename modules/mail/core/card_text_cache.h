#pragma once

// The start of each message's plain body text, as the card rows of the message list show it under
// the subject. The list's load leaves the compressed body text out, so the rows about to be painted
// are read together in one query (up to BatchSize ids) and only the first KeptChars characters of
// each are kept, ready to draw: trimmed, line breaks turned into blanks. An entry belongs to one
// stored state of its message (id and LastChanged), so a changed message is read again. The same
// query hands each message its header lines, which the load leaves out as well: the card's sender
// line and icons need them, and a message would read them with a query of its own. Grid rows need
// only the header lines (priority, sender): they are read alone, as cheaply, one query per screen.
// QtCore only; UI thread (the list's connection).

#include <QHash>
#include <QString>

#include <vector>

class TDB;
class TMessage;

class TCardTextCache
{
public:
    static constexpr int KeptChars = 1000;
    // Ids asked in one query; shorter batches are padded by repeating an id.
    static constexpr int BatchSize = 64;
    // More entries than this and the cache starts over: a screen holds a few dozen cards, and a
    // text kept for every row scrolled past would grow with the folder (2 KB a row).
    static constexpr int MaxEntries = 512;

    explicit TCardTextCache(TDB *DB) : m_db(DB) {}

    // Reads the texts of the messages not held yet, and the header lines of those without them,
    // BatchSize per query.
    void Prefetch(const std::vector<TMessage *> &Messages);
    // Reads only the header lines of the messages without them, BatchSize per query.
    void PrefetchHeaders(const std::vector<TMessage *> &Messages);
    // Whether the text of the message's stored state is held.
    bool Has(const TMessage &Message) const;
    // The held text; empty when the message has none or it was not read yet.
    QString Text(const TMessage &Message) const;
    void Clear() { m_texts.clear(); }
    int Count() const { return int(m_texts.size()); }
    int QueryCount() const { return m_queries; }
    // Card rows that had to read their own header lines (a query each): the window notes them.
    void NoteOwnHeaderRead() { ++m_ownHeaderReads; }
    int OwnHeaderReads() const { return m_ownHeaderReads; }

    // The card's text from a body text: its first KeptChars characters, trimmed, each CR LF (and
    // any lone CR or LF) a blank.
    static QString CardText(const QString &BodyText);

private:
    struct Entry
    {
        double LastChanged = 0;
        QString Text;
    };
    void read(const std::vector<TMessage *> &Messages, bool Texts);
    void query(const std::vector<TMessage *> &Batch, bool Texts);

    TDB *m_db;
    QHash<qint64, Entry> m_texts;
    int m_queries = 0;
    int m_ownHeaderReads = 0;
};
