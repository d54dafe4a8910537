/*
 * Maps mail priorities to the program's scale and decides whether an HTML body is more than empty
 * markup. The second check narrows the text step by step, looks for elements that count without
 * any text, and converts what is left to plain text only if none is found.
 */
#include "modules/message/core/message_options.h"

#include "app/utils/html_text.h"

#include <QRegularExpression>

namespace ComposerOptions {

int PriorityScaleValue(int MessagePriority)
{
    static constexpr int scale[] = {3, 2, 0, -1, -2};
    return MessagePriority >= 0 && MessagePriority < 5 ? scale[MessagePriority] : 0;
}

bool HTMLBodyHasContent(const QString &Html)
{
    static const QRegularExpression comments(QStringLiteral("<!--.*?-->"),
                                             QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression bodyStart(QStringLiteral("<body\\b[^>]*>"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bodyEnd(QStringLiteral("</body\\s*>"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression hidden(QStringLiteral("<(style|script|title)\\b.*?</\\1\\s*>"),
                                           QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression objects(
        QStringLiteral("<(img|table|hr|object|embed|video|svg|iframe)\\b"),
        QRegularExpression::CaseInsensitiveOption);
    QString body = Html;
    // Comments go before the search for the body tag, so that a body tag or a picture inside a
    // comment is not found.
    body.remove(comments);
    // A fragment without a body tag is judged whole; a missing end tag leaves everything after the
    // start tag.
    if (const QRegularExpressionMatch start = bodyStart.match(body); start.hasMatch()) {
        body = body.mid(start.capturedEnd());
        if (const QRegularExpressionMatch end = bodyEnd.match(body); end.hasMatch())
            body.truncate(end.capturedStart());
    }
    // Must come before the search for objects: a script that merely contains the text of an image
    // tag would otherwise count as content.
    body.remove(hidden);
    if (objects.match(body).hasMatch())
        return true;
    QString text = ConvertHTMLToPlainText(body);
    text.replace(QChar(0xA0), u' ');
    return !text.trimmed().isEmpty();
}

} // namespace ComposerOptions
