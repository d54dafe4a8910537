#include "reports/printed_rich_text.h"

#include "ui/richtext/document/html_import.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextFrame>
#include <QTextDocument>

#include <algorithm>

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
        found = m_shapes.insert(key, makeShape(skeleton, runs.size(), FontName, FontSize));
    }
    if (!found->Document)
        return ThroughRtf(HTML, FontName, FontSize);

    // A new document as the copy of the shape's would be, each stand-in replaced by its run.
    const QTextDocument &shape = *found->Document;
    auto document = std::make_shared<QTextDocument>();
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(shape.defaultFont());
    document->setDefaultTextOption(shape.defaultTextOption());
    document->setIndentWidth(shape.indentWidth());
    document->setPageSize(shape.pageSize());
    // Setting a style sheet parses it, even an empty one: a new document has none already.
    if (!shape.defaultStyleSheet().isEmpty())
        document->setDefaultStyleSheet(shape.defaultStyleSheet());
    document->rootFrame()->setFrameFormat(shape.rootFrame()->frameFormat());
    QTextCursor cursor(document.get());
    cursor.beginEditBlock();
    bool first = true;
    QString text;
    for (const ShapeBlock &block : found->Blocks) {
        if (first) {
            cursor.setBlockFormat(block.Format);
            cursor.setBlockCharFormat(block.CharFormat);
            first = false;
        } else {
            cursor.insertBlock(block.Format, block.CharFormat);
        }
        for (const ShapeFragment &fragment : block.Fragments) {
            text.clear();
            for (QChar c : fragment.Text) {
                const char16_t u = c.unicode();
                if (u >= kRichStandIn && u < kRichStandIn + runs.size())
                    text += runs[u - kRichStandIn];
                else
                    text += c;
            }
            cursor.insertText(text, fragment.Format);
        }
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(true);
    return document;
}

TPrintedRichTexts::Shape TPrintedRichTexts::makeShape(const QString &Skeleton, size_t Runs,
                                                      const QString &FontName, int FontSize)
{
    Shape shape;
    std::shared_ptr<QTextDocument> document = ThroughRtf(Skeleton, FontName, FontSize);
    if (!document)
        return shape;
    // Only blocks of text in the page's frame, and each stand-in back once as one character: then
    // the runs can be written in its place. Anything else (a table, a list, a picture) takes the
    // round trip.
    if (!document->rootFrame()->childFrames().isEmpty())
        return shape;
    std::vector<int> seen(Runs, 0);
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        if (block.textList())
            return shape;
        ShapeBlock out{block.blockFormat(), block.charFormat(), {}};
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QString text = fragment.text();
            for (QChar c : text) {
                const char16_t u = c.unicode();
                if (c == QChar::ObjectReplacementCharacter)
                    return shape;
                if (u >= kRichStandIn && u < kRichStandIn + kRichMostRuns) {
                    if (u - kRichStandIn >= int(Runs))
                        return shape;
                    ++seen[u - kRichStandIn];
                }
            }
            out.Fragments.push_back({fragment.charFormat(), text});
        }
        shape.Blocks.push_back(std::move(out));
    }
    if (std::any_of(seen.begin(), seen.end(), [](int n) { return n != 1; }))
        return shape;
    shape.Document = std::move(document);
    return shape;
}
