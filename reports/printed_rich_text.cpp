#include "reports/printed_rich_text.h"

#include "ui/richtext/document/html_import.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <numeric>

namespace {

constexpr char16_t kRichStandIn = 0xE000;
constexpr int kRichMostRuns = 0x100;
// More shapes than the event cells ever make: past it the texts are odd, and the cache starts over.
constexpr int kRichMostShapes = 512;

const QLatin1String kRichTags[] = {
    QLatin1String("<b>"),           QLatin1String("</b>"),        QLatin1String("<i>"),
    QLatin1String("</i>"),          QLatin1String("<br>"),        QLatin1String("<center>"),
    QLatin1String("</center>"),     QLatin1String("<!--done-->"), QLatin1String("<!--dontstrike-->"),
    QLatin1String("<!--overdue-->")};

const struct
{
    QLatin1String name;
    char16_t character;
} kRichEntities[] = {{QLatin1String("&amp;"), u'&'},
                     {QLatin1String("&lt;"), u'<'},
                     {QLatin1String("&gt;"), u'>'},
                     {QLatin1String("&quot;"), u'"'},
                     {QLatin1String("&#39;"), u'\''}};

// A character printed as itself whatever its neighbours: no white space but the plain space, no
// control or format character, nothing a stand-in could be confused with.
bool richPlainCharacter(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || c.isSurrogate() || (u >= 0xE000 && u <= 0xF8FF) || u >= 0xFFF0)
        return false;
    if (c.isSpace() && u != u' ')
        return false;
    return c.category() != QChar::Other_Format && c.category() != QChar::Other_Control;
}

// The printed text of a run of HTML text, or false when it is not plain: an entity other than the
// escapes, a '>', two spaces in a row.
bool richDecodeRun(QStringView raw, QString &out)
{
    out.clear();
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const QChar c = raw[i];
        if (c == u'&') {
            bool known = false;
            for (const auto &entity : kRichEntities)
                if (raw.mid(i).startsWith(entity.name)) {
                    out += QChar(entity.character);
                    i += entity.name.size() - 1;
                    known = true;
                    break;
                }
            if (!known)
                return false;
            continue;
        }
        if (c == u'>' || !richPlainCharacter(c))
            return false;
        if (c == u' ' && i > 0 && raw[i - 1] == u' ')
            return false;
        out += c;
    }
    return true;
}

} // namespace

bool SplitSimpleReportHtml(const QString &HTML, QString &Skeleton, std::vector<QString> &Runs)
{
    Skeleton.clear();
    Runs.clear();
    const QStringView html(HTML);
    qsizetype i = 0;
    while (i < html.size()) {
        if (html[i] == u'<') {
            bool known = false;
            for (const QLatin1String &tag : kRichTags)
                if (html.mid(i).startsWith(tag)) {
                    Skeleton += tag;
                    i += tag.size();
                    known = true;
                    break;
                }
            if (!known)
                return false;
            continue;
        }
        qsizetype end = html.indexOf(u'<', i);
        if (end < 0)
            end = html.size();
        QStringView raw = html.mid(i, end - i);
        i = end;
        // One space may lead or trail a run: the HTML keeps it or drops it by the neighbours, the
        // same for the stand-in as for the text.
        const bool lead = raw.startsWith(u' '), trail = raw.size() > 1 && raw.endsWith(u' ');
        if (raw == u" ") {
            Skeleton += u' ';
            continue;
        }
        raw = raw.mid(lead ? 1 : 0, raw.size() - (lead ? 1 : 0) - (trail ? 1 : 0));
        if (raw.isEmpty() || raw.startsWith(u' ') || raw.endsWith(u' ') || Runs.size() >= kRichMostRuns)
            return false;
        QString text;
        if (!richDecodeRun(raw, text))
            return false;
        if (lead)
            Skeleton += u' ';
        Skeleton += QChar(char16_t(kRichStandIn + Runs.size()));
        if (trail)
            Skeleton += u' ';
        Runs.push_back(std::move(text));
    }
    return true;
}

std::shared_ptr<QTextDocument> TPrintedRichTexts::ThroughRtf(const QString &HTML, const QString &FontName,
                                                             int FontSize)
{
    QByteArray rtf;
    ConvertHtmlFragmentToRtf(HTML, rtf, FontName, FontSize);
    return LoadReportRichText(rtf);
}

std::shared_ptr<QTextDocument> TPrintedRichTexts::Document(const QString &HTML, const QString &FontName,
                                                           int FontSize)
{
    QString skeleton;
    std::vector<QString> runs;
    if (!SplitSimpleReportHtml(HTML, skeleton, runs) || runs.empty())
        return ThroughRtf(HTML, FontName, FontSize);
    const QString key = skeleton + QChar(1) + FontName + QChar(1) + QString::number(FontSize);
    auto found = m_shapes.find(key);
    if (found == m_shapes.end()) {
        if (m_shapes.size() >= kRichMostShapes)
            m_shapes.clear();
        Shape shape;
        shape.Document = ThroughRtf(skeleton, FontName, FontSize);
        // Each stand-in must come back once, as one character, or the shape is not filled in.
        std::vector<int> positions(runs.size(), -1);
        bool usable = shape.Document != nullptr;
        for (int pos = 0; usable && shape.Document && pos < shape.Document->characterCount(); ++pos) {
            const char16_t u = shape.Document->characterAt(pos).unicode();
            if (u < kRichStandIn || u >= kRichStandIn + kRichMostRuns)
                continue;
            const size_t run = u - kRichStandIn;
            usable = run < runs.size() && positions[run] < 0;
            if (usable)
                positions[run] = pos;
        }
        usable = usable && std::find(positions.begin(), positions.end(), -1) == positions.end();
        if (!usable)
            shape.Document.reset();
        shape.Positions = std::move(positions);
        found = m_shapes.insert(key, std::move(shape));
    }
    if (!found->Document)
        return ThroughRtf(HTML, FontName, FontSize);

    std::shared_ptr<QTextDocument> document(found->Document->clone());
    // From the last stand-in back, so the positions before stay where they are.
    std::vector<size_t> order(runs.size());
    std::iota(order.begin(), order.end(), size_t(0));
    std::sort(order.begin(), order.end(),
              [&](size_t a, size_t b) { return found->Positions[a] > found->Positions[b]; });
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document.get());
    cursor.beginEditBlock();
    for (size_t run : order) {
        const int pos = found->Positions[run];
        cursor.setPosition(pos);
        cursor.setPosition(pos + 1, QTextCursor::KeepAnchor);
        const QTextCharFormat format = cursor.charFormat();
        cursor.insertText(runs[run], format);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
    return document;
}
