// Arbitrary bytes as a received HTML body: preparing must not fail, and neither the first result
// nor a second preparation of it may hold an element that runs or embeds anything, or a web
// picture while blocking.

#include "modules/mail/core/message_html.h"

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace {

void check(const QString &html, bool block, const QString &input)
{
    static const char *const forbidden[] = {"<script", "<iframe", "<object", "<embed",
                                            "<frame",  "<svg",    "<base"};
    // Attribute by attribute, as the preparation writes them (name="value", quotes escaped): a
    // value that reads like "src=" is no source.
    static const QRegularExpression webImage(
        QStringLiteral("<img(?:\\s+[^\\s=>]+=\"[^\"]*\")*?\\s+src=\"\\s*(http|//)"),
        QRegularExpression::CaseInsensitiveOption);
    // A style sheet is raw text up to its end tag ("</style" and a blank, "/" or ">"; any other
    // "</style" is text): an element written inside it is CSS text that neither runs nor loads
    // (web addresses in CSS are the view's to refuse).
    static const QRegularExpression styleText(
        QStringLiteral("(<style(?:\\s+[^\\s=>]+=\"[^\"]*\")*\\s*>).*?(?=</style[\\s/>]|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    const QString markup = QString(html).replace(styleText, QStringLiteral("\\1"));
    for (const char *word : forbidden)
        if (markup.contains(QLatin1String(word), Qt::CaseInsensitive)) {
            std::fprintf(stderr, "%s left in\ninput: %s\n", word, input.toUtf8().constData());
            std::abort();
        }
    if (block && webImage.match(markup).hasMatch()) {
        std::fprintf(stderr, "web picture left unblocked\ninput: %s\n", input.toUtf8().constData());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (const bool block : {false, true}) {
        const QString once = PrepareMessageHtml(input, block).Html;
        check(once, block, input);
        check(PrepareMessageHtml(once, block).Html, block, input);
    }
    check(PrepareMessageHtmlNoStyles(input), false, input);
    return 0;
}
