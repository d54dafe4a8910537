// Arbitrary bytes as the formatted text of a note page (pasted or read from a damaged row): the link
// conversions and the anchor rewrites must neither crash nor read outside the text, and converting
// must never change the text outside the hyperlink fields.

#include "items/core/rtf_links.h"

#include <QMap>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), qsizetype(size));
    QMap<qint64, QString> links;
    const auto add = [&](const QString &link) {
        for (auto it = links.cbegin(); it != links.cend(); ++it)
            if (it.value() == link)
                return it.key();
        const qint64 id = 1000 + links.size();
        links.insert(id, link);
        return id;
    };
    const auto get = [&](qint64 id) { return links.value(id); };

    QByteArray stored = input;
    RTFURLsToLinkIDs(stored, add);
    QByteArray loaded = stored;
    RTFLinkIDsToURLs(loaded, get);
    // What comes before the first field is never touched.
    const qsizetype first = input.indexOf(RTFHyperlinkStart);
    const qsizetype head = first < 0 ? input.size() : first;
    if (stored.left(head) != input.left(head) || loaded.left(head) != input.left(head))
        std::abort();

    QByteArray rewritten = input;
    ReplaceAnchorLinkTextsRTF(rewritten, QStringLiteral("qrvl:///a.qrvl/notes/1/2/3"), QStringLiteral("A"),
                              QStringLiteral("B"));
    QString html = QString::fromLatin1(input);
    ReplaceAnchorLinkTextsHTML(html, QStringLiteral("qrvl:///a.qrvl/notes/1/2/3"), QStringLiteral("A"),
                               QStringLiteral("B"));
    return 0;
}
