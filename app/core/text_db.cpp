#include "app/core/text_db.h"

#include "app/core/ansi.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>
#include <QLocale>
#include <QStringDecoder>
#include <QtEndian>

#include <limits>

namespace {

struct SplitValue
{
    QString value;
    QString raw; // as written: a quoted value with its quotes and doubled quotes
};

struct SplitResult
{
    std::vector<SplitValue> values;
    bool openQuote = false; // the line ended inside a quoted value
};

SplitResult splitRecord(const QString &line, QChar delimiter)
{
    SplitResult result;
    const qsizetype n = line.size();
    qsizetype pos = 0;
    while (pos < n) {
        const qsizetype start = pos;
        if (line.at(pos) != u'"') {
            qsizetype end = line.indexOf(delimiter, pos);
            if (end < 0)
                end = n;
            const QString v = line.mid(pos, end - pos);
            result.values.push_back({v, v});
            pos = end + 1;
            continue;
        }
        QString value;
        qsizetype i = pos + 1;
        qsizetype close = -1;
        for (;;) {
            const qsizetype q = line.indexOf(u'"', i);
            if (q < 0)
                break;
            if (q + 1 < n && line.at(q + 1) == u'"') {
                value += QStringView(line).mid(i, q - i);
                value += u'"';
                i = q + 2;
                continue;
            }
            value += QStringView(line).mid(i, q - i);
            close = q;
            break;
        }
        if (close < 0) {
            const QString rest = line.mid(start);
            result.values.push_back({rest, rest});
            result.openQuote = true;
            break;
        }
        result.values.push_back({value, line.mid(start, close + 1 - start)});
        // Characters between the closing quote and the next delimiter are dropped.
        const qsizetype d = line.indexOf(delimiter, close + 1);
        pos = d < 0 ? n : d + 1;
    }
    return result;
}

// Whether a record is still inside a quoted value, carried over its physical lines by the rules of
// splitRecord: a quote opens a value only at its start, a doubled quote inside stands for one.
struct QuoteState
{
    bool inQuote = false;
    bool valueStart = true;
};

void scanQuotes(QStringView line, QChar delimiter, QuoteState &state)
{
    const qsizetype n = line.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = line.at(i);
        if (state.inQuote) {
            if (c == u'"') {
                if (i + 1 < n && line.at(i + 1) == u'"')
                    ++i;
                else
                    state.inQuote = false;
            }
        } else if (c == delimiter) {
            state.valueStart = true;
        } else {
            state.inQuote = state.valueStart && c == u'"';
            state.valueStart = false;
        }
    }
}

QString quoteValue(const QString &value, QChar delimiter)
{
    if (!value.contains(u'"') && !value.contains(delimiter) && !value.contains(u'\r') &&
        !value.contains(u'\n'))
        return value;
    QString quoted = value;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

template <typename T> T parseInteger(QString text)
{
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.startsWith(u'-');
        text.remove(0, 1);
    }
    int base = 10;
    if (text.startsWith(u'$')) {
        base = 16;
        text.remove(0, 1);
    } else if (text.startsWith(QLatin1StringView("0x"), Qt::CaseInsensitive)) {
        base = 16;
        text.remove(0, 2);
    }
    if (text.isEmpty() || !text.at(0).isLetterOrNumber())
        return 0;
    bool ok = false;
    const qint64 magnitude = text.toLongLong(&ok, base);
    if (!ok)
        return 0;
    const qint64 v = negative ? -magnitude : magnitude;
    if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max())
        return 0;
    return T(v);
}

// Regions that write decimals with a comma separate lists with a semicolon.
QChar regionalListSeparator()
{
    return QLocale().decimalPoint() == QStringLiteral(",") ? u';' : u',';
}

} // namespace

QStringList SplitTextLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c == u'\r' || c == u'\n') {
            lines.append(text.mid(start, i - start));
            if (c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

namespace TextDB {

void TField::SetValue(const QString &text)
{
    if (text == m_value)
        return;
    m_value = text;
    if (OnChange)
        OnChange(this);
}

int TField::GetAsInteger() const
{
    return parseInteger<int>(m_value);
}

qint64 TField::GetAsInt64() const
{
    return parseInteger<qint64>(m_value);
}

} // namespace TextDB

TTextDB::TTextDB() : Delimiter(regionalListSeparator()), m_lines{QString()}
{
}

TTextDB::~TTextDB() = default;

void TTextDB::ReadFromStream(QIODevice &stream)
{
    // The fields are new, so no record is loaded into them yet: keeping the old record number
    // would make loading that number again a no-op that leaves the new fields empty.
    m_fields.clear();
    m_recNo = -1;
    const QByteArray bytes = stream.readAll();
    QString text;
    if (auto encoding = QStringConverter::encodingForData(bytes))
        text = QStringDecoder(*encoding).decode(bytes);
    else
        text = FromAnsi(bytes);
    m_lines = SplitTextLines(text);
    if (m_lines.isEmpty())
        return;

    const QString header = m_lines.at(0);
    if (!header.isEmpty() && !header.contains(Delimiter)) {
        if (header.contains(u','))
            Delimiter = u',';
        else if (header.contains(u';'))
            Delimiter = u';';
        else if (header.contains(u'\t'))
            Delimiter = u'\t';
    }
    if (!header.isEmpty()) {
        for (const QString &name : header.split(Delimiter)) {
            auto field = std::make_unique<TextDB::TField>(name);
            field->OnChange = [this](TextDB::TField *) { writeBack(); };
            m_fields.push_back(std::move(field));
            Modified = true;
        }
    }

    if (m_lines.size() < 2 || !text.contains(u'"'))
        return;
    // Join quoted values that run over several physical lines, so that every record is one entry.
    int out = 1;
    for (int in = 1; in < m_lines.size(); ++in, ++out) {
        QString line = m_lines.at(in);
        if (line.contains(u'"')) {
            // Each physical line is scanned once and the record split once: a quote left open
            // must not cost a new split of the joined text for every line it swallows.
            QuoteState state;
            scanQuotes(line, Delimiter, state);
            while (state.inQuote && in + 1 < m_lines.size()) {
                const QString &next = m_lines.at(++in);
                line += QStringLiteral("\r\n");
                line += next;
                scanQuotes(next, Delimiter, state);
            }
            const SplitResult split = splitRecord(line, Delimiter);
            line.clear();
            for (const SplitValue &v : split.values)
                line += v.raw + Delimiter;
        }
        m_lines[out] = line;
    }
    m_lines.erase(m_lines.begin() + out, m_lines.end());
}

void TTextDB::LoadFromResource(int resId, bool compressed)
{
    QFile resource(QStringLiteral(":/rcdata/%1").arg(resId));
    if (!resource.open(QIODevice::ReadOnly))
        throw ETextDBError(QStringLiteral("Resource %1 not found").arg(resId));
    QByteArray bytes = resource.readAll();
    if (compressed) {
        // qUncompress wants a size hint in front of the zlib stream; it grows its buffer as needed.
        QByteArray framed(4, Qt::Uninitialized);
        qToBigEndian<quint32>(quint32(qMin<qsizetype>(bytes.size() * 4, 1 << 24)), framed.data());
        framed += bytes;
        bytes = qUncompress(framed);
        if (bytes.isEmpty())
            throw ETextDBError(QStringLiteral("Resource %1 is not a zlib stream").arg(resId));
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    ReadFromStream(buffer);
}

void TTextDB::SetRecNo(int recNo)
{
    if (recNo == m_recNo)
        return;
    if (recNo < 0 || recNo >= GetRecordCount())
        throw ETextDBError(QStringLiteral("Invalid record number"));
    const SplitResult split = splitRecord(m_lines.at(recNo + 1), Delimiter);
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_value = i < split.values.size() ? split.values[i].value : QString();
    if (split.values.size() > m_fields.size())
        throw ETextDBError(QStringLiteral("Record %1 has more values than the table has fields").arg(recNo));
    m_recNo = recNo;
}

TextDB::TField *TTextDB::GetField(int index) const
{
    if (index < 0 || index >= FieldCount())
        throw std::out_of_range("List index out of bounds");
    return m_fields[size_t(index)].get();
}

int TTextDB::IndexOfField(const QString &name) const
{
    for (int i = FieldCount() - 1; i >= 0; --i)
        if (m_fields[size_t(i)]->Name == name)
            return i;
    return -1;
}

TextDB::TField *TTextDB::FieldByName(const QString &name) const
{
    const int index = IndexOfField(name);
    return index < 0 ? nullptr : m_fields[size_t(index)].get();
}

int TTextDB::FindRecord(int fieldIndex, const QString &value) const
{
    const QString cell = value + Delimiter;
    const QString key = fieldIndex > 0 ? Delimiter + cell : cell;
    for (int r = 0; r < GetRecordCount(); ++r) {
        const QString &line = m_lines.at(r + 1);
        if (!line.contains(key))
            continue;
        qsizetype start = 0;
        for (int k = 0; k < fieldIndex && start >= 0; ++k) {
            start = line.indexOf(Delimiter, start);
            if (start >= 0)
                ++start;
        }
        if (start >= 0 && QStringView(line).mid(start).startsWith(cell))
            return r;
    }
    return -1;
}

void TTextDB::writeBack()
{
    // A value set while no record is loaded has no line to go to; the header must stay intact.
    if (m_recNo < 0 || m_recNo + 1 >= m_lines.size())
        return;
    QString line;
    for (const auto &field : m_fields)
        line += quoteValue(field->m_value, Delimiter) + Delimiter;
    m_lines[m_recNo + 1] = line;
    Modified = true;
}
