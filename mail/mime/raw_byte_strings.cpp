/*
 * Splits a byte text into lines and joins them again, holding the lines in one of two forms:
 * places in the shared source text, or strings of their own. A null m_source marks the second
 * form, and the readers branch on it. Insert, Put and Delete first switch to strings, then
 * announce the change, drop both kept texts, edit the list and announce the end. The update
 * counter silences the handlers while it is above zero, which lets SetText do its many steps as
 * one change.
 */
#include "mail/mime/raw_byte_strings.h"

#include "app/core/exception.h"

#include <QBuffer>
#include <QFile>

#include <cstring>

qsizetype RawLineEnd(const char *Data, qsizetype Pos, qsizetype Size)
{
    const void *lf = std::memchr(Data + Pos, '\n', size_t(Size - Pos));
    // Without an LF the CR search covers everything up to Size. For "a\rb\n" the LF is at 3, so
    // the second search looks at bytes 0 to 2 and gives 1.
    const qsizetype lfAt = lf ? static_cast<const char *>(lf) - Data : Size;
    const void *cr = std::memchr(Data + Pos, '\r', size_t(lfAt - Pos));
    return cr ? static_cast<const char *>(cr) - Data : lfAt;
}

TRawByteStringList::~TRawByteStringList()
{
    OnChange = nullptr;
    OnChanging = nullptr;
}

void TRawByteStringList::Changed()
{
    if (FUpdateCount == 0 && OnChange)
        OnChange(*this);
}

void TRawByteStringList::Changing()
{
    if (FUpdateCount == 0 && OnChanging)
        OnChanging(*this);
}

void TRawByteStringList::SetUpdateState(bool Updating)
{
    if (Updating)
        Changing();
    else
        Changed();
}

void TRawByteStringList::makeItems() const
{
    if (m_source.isNull())
        return;
    // The strings are built in a local list, so an exception on the way leaves the source and its
    // places as they were.
    QList<QByteArray> items;
    items.reserve(qsizetype(m_lines.size()));
    for (const Line &line : m_lines)
        items.append(m_source.mid(line.Start, line.Length));
    m_items = std::move(items);
    m_source = QByteArray();
    m_lines = {};
}

const QList<QByteArray> &TRawByteStringList::Items() const
{
    makeItems();
    return m_items;
}

QByteArrayView TRawByteStringList::LineView(qsizetype Index) const
{
    if (m_source.isNull())
        return m_items.at(Index);
    const Line &line = m_lines.at(size_t(Index));
    return QByteArrayView(m_source.constData() + line.Start, line.Length);
}

void TRawByteStringList::Add(const QByteArray &S)
{
    Insert(Count(), S);
}

void TRawByteStringList::Insert(qsizetype Index, const QByteArray &S)
{
    makeItems();
    Changing();
    // Both kept texts describe the lines before the insert; a stale m_text would be handed out by
    // Text() and measured by Size().
    m_text.clear();
    m_given = QByteArray();
    m_items.insert(Index, S);
    Changed();
}

QByteArray TRawByteStringList::Get(qsizetype Index) const
{
    if (m_source.isNull())
        return m_items.at(Index);
    const Line &line = m_lines.at(size_t(Index));
    return m_source.mid(line.Start, line.Length);
}

void TRawByteStringList::Put(qsizetype Index, const QByteArray &S)
{
    makeItems();
    Changing();
    m_text.clear();
    m_given = QByteArray();
    m_items[Index] = S;
    Changed();
}

void TRawByteStringList::Delete(qsizetype Index)
{
    makeItems();
    Changing();
    m_text.clear();
    m_given = QByteArray();
    m_items.removeAt(Index);
    Changed();
}

void TRawByteStringList::Clear()
{
    if (IsEmpty())
        return;
    Changing();
    m_text.clear();
    m_given = QByteArray();
    m_items.clear();
    m_source = QByteArray();
    m_lines = {};
    Changed();
}

void TRawByteStringList::BeginUpdate()
{
    // This has to come before the increment, because Changing() stays silent unless the counter is
    // 0.
    if (FUpdateCount == 0)
        SetUpdateState(true);
    ++FUpdateCount;
}

void TRawByteStringList::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, so the counter never drops below zero and
    // later pairs still balance.
    if (FUpdateCount <= 0)
        return;
    --FUpdateCount;
    if (FUpdateCount == 0)
        SetUpdateState(false);
}

QByteArray TRawByteStringList::Text() const
{
    if (!m_text.isNull())
        return m_text;
    QByteArray out;
    out.reserve(Size());
    for (qsizetype i = 0, n = Count(); i < n; ++i) {
        out += LineView(i);
        out += "\r\n";
    }
    return out;
}

void TRawByteStringList::SetText(const QByteArray &Value)
{
    BeginUpdate();
    m_items.clear();
    m_source = QByteArray();
    m_lines = {};
    m_text.clear();
    m_given = QByteArray();
    const qsizetype n = Value.size();
    // A NUL has to be replaced inside its line, so such text goes straight into m_items and
    // m_source stays null.
    const bool hasNul = Value.contains('\0');
    // Whether Value is already what Text() gives: every line ended by CR LF, no NUL to replace.
    bool joinedForm = !hasNul;
    const char *data = Value.constData();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype end = RawLineEnd(data, pos, n);
        if (hasNul)
            m_items.append(Value.mid(pos, end - pos).replace('\0', ' '));
        else
            m_lines.push_back({pos, end - pos});
        pos = end;
        // One line that ends otherwise is enough to rule out reuse: "a\r\nb" joins to
        // "a\r\nb\r\n", which is not what was given.
        const bool crlf = pos + 1 < n && Value[pos] == '\r' && Value[pos + 1] == '\n';
        joinedForm = joinedForm && crlf;
        // The two steps take CR LF as one break and a lone CR or LF as one too. "a\n\rb" therefore
        // gives three lines: "a", an empty one and "b".
        if (pos < n && Value[pos] == '\r')
            ++pos;
        if (pos < n && Value[pos] == '\n')
            ++pos;
    }
    // The lines stay places in Value (shared, not copied) until something asks for them whole.
    if (!m_lines.empty())
        m_source = Value;
    if (joinedForm && n > 0)
        m_text = Value;
    m_given = Value;
    EndUpdate();
}

qint64 TRawByteStringList::Size() const
{
    if (!m_text.isNull())
        return m_text.size();
    qint64 size = 0;
    if (m_source.isNull())
        for (const QByteArray &line : m_items)
            size += line.size() + 2;
    else
        for (const Line &line : m_lines)
            size += line.Length + 2;
    return size;
}

void TRawByteStringList::LoadFromStream(QIODevice &Stream, bool ClearStream)
{
    const QByteArray bytes = Stream.readAll();
    // Only a memory buffer or a file device is emptied; the bytes are already read by then, and
    // another kind of device keeps its content.
    if (ClearStream) {
        if (auto *buffer = qobject_cast<QBuffer *>(&Stream)) {
            buffer->buffer().clear();
            buffer->seek(0);
        } else if (auto *file = qobject_cast<QFileDevice *>(&Stream)) {
            file->resize(0);
        }
    }
    SetText(bytes);
}

void TRawByteStringList::LoadFromFile(const QString &FileName)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw Exception(QStringLiteral("Cannot open file \"%1\". %2").arg(FileName, file.errorString()));
    LoadFromStream(file);
}

void TRawByteStringList::SaveToStream(QIODevice &Stream) const
{
    Stream.write(Text());
}
