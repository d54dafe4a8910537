#include "db/sql_script.h"

#include <QRegularExpression>

namespace {

// The position of the first character at or after From that is neither blank nor inside a comment.
qsizetype skipBlanksAndComments(QStringView Text, qsizetype From)
{
    const qsizetype n = Text.size();
    qsizetype i = From;
    while (i < n) {
        if (Text[i].isSpace()) {
            ++i;
        } else if (Text.mid(i, 2) == u"--") {
            while (i < n && Text[i] != '\n')
                ++i;
        } else if (Text.mid(i, 2) == u"/*") {
            const qsizetype end = Text.indexOf(u"*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return i;
}

// The new terminator when Code is "SET TERM <new> ..."; empty otherwise.
QString setTermTerminator(QStringView Code)
{
    static const QRegularExpression setTerm(QStringLiteral("^SET\\s+TERM\\s+(\\S+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = setTerm.match(Code.toString());
    return match.hasMatch() ? match.captured(1) : QString();
}

} // namespace

QStringList SplitSQLScript(const QString &Script)
{
    QStringList statements;
    QString terminator = QStringLiteral(";");
    const QStringView text(Script);
    const qsizetype n = text.size();
    qsizetype start = 0;
    auto finishPiece = [&](qsizetype end) {
        const qsizetype code = skipBlanksAndComments(text.first(end), start);
        if (code >= end)
            return;
        const QString newTerminator = setTermTerminator(text.mid(code, end - code));
        if (!newTerminator.isEmpty())
            terminator = newTerminator;
        else
            statements.append(text.mid(start, end - start).trimmed().toString());
    };
    qsizetype i = 0;
    while (i < n) {
        const QChar c = text[i];
        if (c == '\'' || c == '"') {
            // A doubled quote inside a literal reads as its end and a new start: the scan goes on.
            const qsizetype end = text.indexOf(c, i + 1);
            i = end < 0 ? n : end + 1;
        } else if ((c == '-' && text.mid(i, 2) == u"--") || (c == '/' && text.mid(i, 2) == u"/*")) {
            i = skipBlanksAndComments(text, i);
        } else if (text.mid(i, terminator.size()) == terminator) {
            const qsizetype ended = terminator.size(); // a SET TERM piece changes it
            finishPiece(i);
            i += ended;
            start = i;
        } else {
            ++i;
        }
    }
    finishPiece(n);
    return statements;
}
