#include "mail/mime/flowed_text.h"

#include "mail/mime/header_list.h"

#include <QStringList>

namespace {

struct FlowedLine
{
    int Depth = 0;
    QString Text;
    bool Soft = false;
    bool Separator = false;
};

FlowedLine readLine(QStringView Line, bool DelSp)
{
    FlowedLine line;
    qsizetype at = 0;
    while (at < Line.size() && Line[at] == u'>')
        ++at;
    line.Depth = int(at);
    if (at < Line.size() && Line[at] == u' ')
        ++at;
    line.Text = Line.mid(at).toString();
    // The separator keeps its space and stands on a line of its own.
    line.Separator = line.Text == QLatin1String("-- ");
    if (line.Separator)
        return line;
    line.Soft = line.Text.endsWith(u' ');
    if (line.Soft && DelSp)
        line.Text.chop(1);
    return line;
}

QString quoted(int Depth, const QString &Text)
{
    if (Depth == 0)
        return Text;
    return QString(Depth, u'>') + (Text.isEmpty() ? QString() : u' ' + Text);
}

} // namespace

QString DecodeFlowedText(const QString &AText, bool ADelSp)
{
    QString text = AText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    const QStringList lines = text.split(u'\n');
    QStringList out;
    QString paragraph;
    int depth = -1;
    for (const QString &raw : lines) {
        const FlowedLine line = readLine(raw, ADelSp);
        if (depth >= 0 && (line.Depth != depth || line.Separator)) {
            // A soft break before another quote depth or the separator is none: that paragraph
            // ends here.
            out.append(quoted(depth, paragraph));
            depth = -1;
        }
        if (depth < 0) {
            paragraph = line.Text;
            depth = line.Depth;
        } else {
            paragraph += line.Text;
        }
        if (!line.Soft) {
            out.append(quoted(depth, paragraph));
            depth = -1;
        }
    }
    if (depth >= 0)
        out.append(quoted(depth, paragraph));
    return out.join(QLatin1String("\r\n"));
}

bool IsFlowedContentType(const QString &AContentType, bool &ADelSp)
{
    ADelSp = false;
    if (ExtractHeaderItem(AContentType).compare(QLatin1String("text/plain"), Qt::CaseInsensitive) != 0)
        return false;
    if (ExtractHeaderSubItem(AContentType, QStringLiteral("format"), QuoteMIME)
            .compare(QLatin1String("flowed"), Qt::CaseInsensitive) != 0)
        return false;
    ADelSp = ExtractHeaderSubItem(AContentType, QStringLiteral("delsp"), QuoteMIME)
                 .compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0;
    return true;
}
