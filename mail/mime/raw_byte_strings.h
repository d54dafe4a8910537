#pragma once

// The lines of a message source (or of its header block) kept as the bytes that came from the
// server or the file: no character-set conversion ever happens here.
//
// Text set by SetText is kept whole with the places of its lines: most sources are only read
// (joined again, or a few lines looked at), so the lines become strings of their own only when
// Items() is asked for or a line changes. The list belongs to one thread at a time, like its
// message: reading it may build those strings.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QIODevice;

// Where the line starting at Pos ends: the first CR or LF from Pos on, or Size. The LF is found by
// one search, a CR before it by a second search of that stretch only (both run over whole words
// at a time), which is what reading a large source line by line spends its time on.
qsizetype RawLineEnd(const char *Data, qsizetype Pos, qsizetype Size);

class TRawByteStringList
{
public:
    using TNotifyEvent = std::function<void(TRawByteStringList &)>;

    TRawByteStringList() = default;
    TRawByteStringList(const TRawByteStringList &) = delete;
    TRawByteStringList &operator=(const TRawByteStringList &) = delete;
    // Clears both handlers first, so freeing a list fires nothing.
    virtual ~TRawByteStringList();

    qsizetype Count() const { return m_source.isNull() ? m_items.size() : qsizetype(m_lines.size()); }
    bool IsEmpty() const { return Count() == 0; }
    const QList<QByteArray> &Items() const;
    QByteArray operator[](qsizetype Index) const { return Get(Index); }
    // Line Index without a copy; valid until the list changes or Items() is asked for (which
    // turns the lines into strings of their own and may free the text the view points into).
    QByteArrayView LineView(qsizetype Index) const;

    void Add(const QByteArray &S);
    void Insert(qsizetype Index, const QByteArray &S);
    virtual QByteArray Get(qsizetype Index) const;
    virtual void Put(qsizetype Index, const QByteArray &S);
    void Delete(qsizetype Index);
    void Clear();

    // Counted: only the outermost pair fires OnChanging (begin) and OnChange (end).
    void BeginUpdate();
    void EndUpdate();

    // Every line followed by CR LF. Text set in just that form is handed back as it was given
    // (shared, not joined again) until a line changes.
    QByteArray Text() const;
    // Splits at CR LF, a lone CR or a lone LF; a NUL byte is kept as a space.
    void SetText(const QByteArray &Value);
    // The bytes SetText was given, exactly (lone CR and LF, NUL bytes), until a line changes; null
    // after that or when the lines were made otherwise. Binary content survives here only.
    QByteArray GivenText() const { return m_given; }
    // The byte length of Text().
    qint64 Size() const;

    // Reads from the stream's position to its end; ClearStream empties the stream afterwards.
    void LoadFromStream(QIODevice &Stream, bool ClearStream = false);
    // Fails with an Exception when the file cannot be read.
    void LoadFromFile(const QString &FileName);
    void SaveToStream(QIODevice &Stream) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    virtual void Changed();
    virtual void Changing();
    virtual void SetUpdateState(bool Updating);

private:
    struct Line
    {
        qsizetype Start;
        qsizetype Length;
    };
    // Turns the kept text's lines into m_items (the form every change works on).
    void makeItems() const;

    // The lines as strings; empty while m_source holds them.
    mutable QList<QByteArray> m_items;
    // The text SetText was given and its lines' places, until makeItems; else null and empty.
    mutable QByteArray m_source;
    mutable std::vector<Line> m_lines;
    // Text() while the lines are still those SetText made of text already in that form; else null.
    QByteArray m_text;
    QByteArray m_given;
    int FUpdateCount = 0;
};
