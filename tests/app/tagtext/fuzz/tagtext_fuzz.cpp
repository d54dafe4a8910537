// Arbitrary bytes as tag text: parsing and writing must not fail, written text must read back with
// the same formats, and wrapping addresses must not change the plain text.

#include "app/tagtext/text_tags.h"
#include "app/tagtext/url_scan.h"

#include "../tag_format.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &text, const QString &detail)
{
    std::fprintf(stderr, "%s\ninput: %s\n%s\n", what, text.toUtf8().constData(), detail.toUtf8().constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));

    NormalizeTagText(text, true, true);
    // A tab can complete a list item prefix, whose background depends on where the item starts;
    // line breaks, which carry no format of their own, may move that start.
    if (!text.contains(u'\t')) {
        const QString difference = roundTripDifference(text);
        if (!difference.isEmpty())
            fail("formats changed by writing", text, difference);
    }

    LooksLikeEmailWithName(text);
    AddressToURL(text);
    const QString wrapped = WrapURLsInLinks(text);
    if (!text.contains(u'<') && !text.contains(u'>') && !text.contains(u'&') &&
        TagTextToPlainText(wrapped) != text)
        fail("wrapping links changed the text", text, wrapped);
    return 0;
}
