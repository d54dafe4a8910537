#include "exchange/importexport/csv_mailfiles/csv_reader.h"

#include "exchange/importexport/contacts/contact_exchange.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr char16_t DelimiterCandidates[] = {u',', u';', u'\t', u'.',  u':', u'&', u'+',
                                            u'-', u'|', u'/',  u'\\', u'*', u' '};

bool hasByteOrderMark(const QByteArray &Bytes)
{
    return Bytes.startsWith("\xEF\xBB\xBF") || Bytes.startsWith("\xFF\xFE") || Bytes.startsWith("\xFE\xFF");
}

// Whether the bytes end within a UTF-8 sequence that they started (a lead byte not followed by
// all its continuation bytes).
bool endsInsideSequence(const QByteArray &Tail)
{
    for (qsizetype back = 1; back <= Tail.size(); ++back) {
        const auto byte = quint8(Tail[Tail.size() - back]);
        if ((byte & 0xC0) == 0x80)
            continue; // a continuation byte: its lead comes before
        const int length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        return length > back;
    }
    return false;
}

// A cell of a row that lives in the row's own memory (the line it was split from): a file of
// 100,000 rows has over a million cells, and a string of its own for each would be an allocation
// of fresh memory. Qt's shared string data allows a string to begin and end anywhere within its
// block, and each cell counts as one more user of the block, so copy-on-write keeps every cell
// and the line apart once any of them changes. The character after the cell becomes the null
// that every string ends with; the splitter has read past it by then. Making such a string uses
// Qt 6's data pointer (a block, a start and a size), which QString takes as it is.
class TLineCells
{
public:
    // Takes the line for its own: shared with the caller's list it is copied first, since the
    // terminating nulls are written into it.
    explicit TLineCells(QString &Line) : m_line(Line) { own(); }

    // After the line has grown (a quoted value that goes on over the next line) it is a block of
    // its own again: cells made before keep the old one.
    void own()
    {
        m_line.detach();
        m_data = m_line.data_ptr().data();
    }

    QString Cell(qsizetype From, qsizetype Size)
    {
        if (Size <= 0)
            return QString();
        QTypedArrayData<char16_t> *block = m_line.data_ptr().d_ptr();
        if (!block)
            return m_line.mid(From, Size);
        m_data[From + Size] = u'\0';
        block->ref();
        return QString(QString::DataPointer(block, m_data + From, Size));
    }

    // The field from its opening quote to its closing quote, outer quotes removed and doubled
    // quotes made single, written over the field itself (the text only shrinks).
    QString Dequoted(qsizetype Open, qsizetype Close)
    {
        qsizetype to = Open;
        for (qsizetype from = Open + 1; from < Close; ++from) {
            m_data[to++] = m_data[from];
            if (m_data[from] == u'"' && from + 1 < Close && m_data[from + 1] == u'"')
                ++from; // the second quote of a pair
        }
        return Cell(Open, to - Open);
    }

private:
    QString &m_line;
    char16_t *m_data = nullptr;
};

} // namespace

QString TCSVTable::GetCell(int Row, int Column) const
{
    const QStringList &row = Rows[size_t(Row)];
    return Column < row.size() ? row[Column] : QString();
}

void TCSVTable::SetCell(int Row, int Column, QString Value)
{
    if (Value.isEmpty())
        return;
    QStringList &row = Rows[size_t(Row)];
    if (Column < row.size()) {
        row[Column] = std::move(Value);
        return;
    }
    row.resize(Column);
    row.append(std::move(Value));
}

namespace {

// Lines of a text that arrives in pieces: CR LF, LF and CR each end a line, also when a piece
// ends between the CR and the LF.
class TLineSplitter
{
public:
    void Add(QStringView Piece)
    {
        const QChar *data = Piece.data();
        const qsizetype size = Piece.size();
        qsizetype start = 0;
        if (m_afterCR && size > 0) {
            m_afterCR = false;
            if (data[0] == u'\n')
                start = 1;
        }
        for (qsizetype i = start; i < size; ++i) {
            const char16_t c = data[i].unicode();
            if (c != u'\n' && c != u'\r')
                continue;
            const QStringView line = Piece.mid(start, i - start);
            if (m_pending.isEmpty()) {
                m_lines.append(line.toString());
            } else {
                m_pending += line;
                m_lines.append(m_pending);
                m_pending.clear();
            }
            if (c == u'\r') {
                if (i + 1 == size)
                    m_afterCR = true;
                else if (data[i + 1] == u'\n')
                    ++i;
            }
            start = i + 1;
        }
        m_pending += Piece.mid(start);
    }
    // The lines; the text after the last line end is a line unless it is empty.
    QStringList Finish()
    {
        if (!m_pending.isEmpty())
            m_lines.append(m_pending);
        return std::move(m_lines);
    }

private:
    QStringList m_lines;
    QString m_pending;
    bool m_afterCR = false;
};

} // namespace

QStringList SplitCSVText(const QString &Text)
{
    TLineSplitter lines;
    lines.Add(Text);
    return lines.Finish();
}

QStringList ReadCSVLines(const QString &FileName)
{
    // UTF-8 is decoded and split piece by piece: a whole-file buffer and its whole-file text
    // would each be memory written for the first time, which costs more than the decoding.
    constexpr qint64 PieceSize = 256 * 1024;
    TImportFileReader file(FileName);
    QByteArray bytes = file.Read(PieceSize);
    if (hasByteOrderMark(bytes) && !bytes.startsWith("\xEF\xBB\xBF"))
        return SplitCSVText(DecodeImportText(bytes + file.Read(MaxImportFileSize + 1), false));
    // The decoder drops a UTF-8 byte-order mark.
    QStringDecoder utf8(QStringDecoder::Utf8);
    TLineSplitter lines;
    QString text(utf8.requiredSpace(PieceSize), Qt::Uninitialized);
    QByteArray last;
    while (!bytes.isEmpty()) {
        QChar *end = utf8.appendToBuffer(text.data(), bytes);
        // Bytes that are no UTF-8 come from a program that wrote the ANSI code page.
        if (utf8.hasError())
            return SplitCSVText(DecodeImportText(ReadImportFile(FileName), true));
        lines.Add(QStringView(text.constData(), end - text.constData()));
        last = (last + bytes).right(4);
        bytes = file.Read(PieceSize);
    }
    // The decoder keeps a sequence that the end of the file cut off for a next piece, without an
    // error: such a file is no UTF-8 either (an ANSI text whose last character is not ASCII).
    if (endsInsideSequence(last))
        return SplitCSVText(DecodeImportText(ReadImportFile(FileName), true));
    return lines.Finish();
}

int CountUnquoted(const QString &Line, QChar Ch)
{
    int count = 0;
    bool quoted = false;
    for (QChar c : Line) {
        if (c == u'"')
            quoted = !quoted;
        else if (c == Ch && !quoted)
            ++count;
    }
    return count;
}

QChar DetectDelimiter(const QStringList &Lines, QChar ListSeparator)
{
    // All candidates are counted in one walk over the text: more than one of them often goes on to
    // the end of the file (the comma and the dash of phone numbers), and the winner always does.
    constexpr int Candidates = int(std::size(DelimiterCandidates));
    constexpr qint8 Quote = Candidates;
    // Each ASCII character's candidate, Quote for the double quote, -1 for the others. A candidate
    // beyond ASCII, twice in the list or a quote would make building it fail to compile.
    constexpr std::array<qint8, 128> slot = [] {
        std::array<qint8, 128> table{};
        table.fill(-1);
        table[u'"'] = Quote;
        for (int k = 0; k < Candidates; ++k) {
            if (table.at(DelimiterCandidates[k]) != -1)
                throw "a delimiter candidate twice, or the quote";
            table[DelimiterCandidates[k]] = qint8(k);
        }
        return table;
    }();
    // Per candidate: the count every record so far had (-1 before the first record), the count
    // of the record being read, and whether every record had the same count above 0.
    std::array<int, Candidates> steady;
    steady.fill(-1);
    std::array<int, Candidates> current{};
    std::array<bool, Candidates> alive;
    alive.fill(true);
    int living = Candidates;
    // A record goes on over the next line while a quote is open.
    bool quoted = false;
    for (qsizetype i = 0; i < Lines.size() && living > 0; ++i) {
        for (const QChar c : Lines[i]) {
            const char16_t u = c.unicode();
            if (u >= slot.size() || slot[u] < 0)
                continue;
            if (slot[u] == Quote)
                quoted = !quoted;
            else if (!quoted)
                ++current[size_t(slot[u])];
        }
        if (quoted && i + 1 < Lines.size())
            continue;
        for (size_t k = 0; k < size_t(Candidates); ++k) {
            if (alive[k]) {
                if (steady[k] < 0)
                    steady[k] = current[k];
                if (current[k] != steady[k] || steady[k] == 0) {
                    alive[k] = false;
                    --living;
                }
            }
            current[k] = 0;
        }
    }
    // The highest steady count wins; on a tie the earlier candidate stays.
    QChar result = ListSeparator;
    int best = 0;
    for (size_t k = 0; k < size_t(Candidates); ++k)
        if (alive[k] && steady[k] > best) {
            best = steady[k];
            result = DelimiterCandidates[k];
        }
    return result;
}

bool FirstLineNamesField(const QStringList &Lines, QChar Delimiter, const QStringList &FieldNames)
{
    if (Lines.isEmpty())
        return false;
    const TCSVTable first = ParseCSVLines({Lines[0]}, Delimiter, false);
    for (const QString &cell : first.Rows.empty() ? QStringList() : first.Rows[0])
        if (!cell.isEmpty() && FieldNames.contains(cell, Qt::CaseInsensitive))
            return true;
    return false;
}

TCSVTable ParseCSVLines(QStringList Lines, QChar Delimiter, bool FirstRowCaptions)
{
    TCSVTable table;
    const auto blank = [](const QString &line) {
        return std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); });
    };
    table.Rows.reserve(size_t(Lines.size()));
    for (qsizetype i = 0; i < Lines.size(); ++i) {
        // A blank line makes no row; inside a quoted value it is part of the text (a note's
        // paragraphs) and is taken below with the value.
        if (blank(Lines[i]))
            continue;
        // Room for as many cells as the rows before had columns, so a row is not moved while it fills.
        table.Rows.emplace_back().reserve(table.ColumnCount());
        const int r = int(table.Rows.size()) - 1;
        QString &line = Lines[i];
        TLineCells cells(line);
        // The first line not yet taken into a row: a quoted value that goes on takes lines from
        // here, and the outer loop resumes after them, so no line is ever moved.
        qsizetype following = i + 1;
        qsizetype p = 0;
        int c = 0;
        while (p < line.size()) {
            if (c >= table.ColumnCount())
                table.Captions.append(QString());
            if (line.at(p) != u'"') {
                qsizetype d = line.indexOf(Delimiter, p);
                if (d < 0)
                    d = line.size();
                table.SetCell(r, c, cells.Cell(p, d - p));
                p = d + 1;
                ++c;
                continue;
            }
            qsizetype q = p + 1;
            qsizetype end = -1;  // the closing quote
            qsizetype next = -1; // where the following field starts; set once the line is whole
            for (;;) {
                const qsizetype k = line.indexOf(u'"', q);
                if (k < 0) {
                    if (following < Lines.size()) {
                        q = line.size();
                        line += QStringLiteral("\r\n") + Lines[following++];
                        cells.own();
                        continue;
                    }
                    next = line.size();
                    break;
                }
                if (k == line.size() - 1) {
                    // The value ends the row, which may have grown by the lines joined above.
                    end = k;
                    next = line.size();
                    break;
                }
                if (line.at(k + 1) == u'"') {
                    q = k + 2;
                    continue;
                }
                end = k;
                if (line.at(k + 1) == Delimiter) {
                    next = k + 2;
                } else {
                    // Text between a closing quote and the next delimiter is dropped.
                    const qsizetype d = line.indexOf(Delimiter, k + 1);
                    next = d < 0 ? line.size() : d + 1;
                }
                break;
            }
            // A field without its closing quote stays as it is, its opening quote too.
            table.SetCell(r, c, end < 0 ? cells.Cell(p, line.size() - p) : cells.Dequoted(p, end));
            p = next;
            ++c;
        }
        i = following - 1;
    }
    if (FirstRowCaptions && !table.Rows.empty()) {
        for (int c = 0; c < table.ColumnCount(); ++c)
            table.Captions[c] = table.GetCell(0, c);
        table.Rows.erase(table.Rows.begin());
    }
    for (int c = table.ColumnCount() - 1; c >= 0; --c) {
        bool used = false;
        for (const QStringList &row : table.Rows)
            if (c < row.size() && !row[c].isEmpty()) {
                used = true;
                break;
            }
        if (used)
            continue;
        table.Captions.removeAt(c);
        for (QStringList &row : table.Rows)
            if (c < row.size())
                row.removeAt(c);
    }
    return table;
}
