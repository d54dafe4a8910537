// Arbitrary bytes as HTML: converting must not fail, and the tag text it gives must parse and
// normalise without losing its plain text.

#include "app/tagtext/html_to_tag_text.h"
#include "app/tagtext/text_tags.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString html = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    for (bool noColors : {false, true}) {
        const QString tagText = HtmlDomToTagText(html, noColors);
        const QString plain = TagTextToPlainText(tagText);
        if (TagTextToPlainText(NormalizeTagText(tagText)) != plain) {
            std::fprintf(stderr, "plain text changed by normalising\ninput: %s\n", html.toUtf8().constData());
            std::abort();
        }
    }
    return 0;
}
