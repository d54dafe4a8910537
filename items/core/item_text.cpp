#include "items/core/item_text.h"

#include "app/tagtext/url_scan.h"

#include <algorithm>

namespace {

// Spaced markers keep an address in angle brackets apart from its brackets while links are made.
const QString LtMarker = QStringLiteral(" ^ &lt; ^ ");
const QString GtMarker = QStringLiteral(" ^ &gt; ^ ");

} // namespace

bool PlainTextNeedsTagMarkup(QStringView Text)
{
    // Without "<", ">" or "&" there is nothing to escape and without "." no address to link, so
    // such a text (most names, numbers, notes) is its own tag text.
    return std::any_of(Text.cbegin(), Text.cend(),
                       [](QChar c) { return c == u'<' || c == u'>' || c == u'&' || c == u'.'; });
}

QString PlainTextToItemTagText(const QString &Text)
{
    if (!PlainTextNeedsTagMarkup(Text))
        return Text;
    QString marked;
    marked.reserve(Text.size() + 8);
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'<') {
            marked += LtMarker;
        } else if (c == u'>') {
            marked += GtMarker;
        } else {
            marked += c;
            // A literal "&lt;" or "&gt;" would read back as "<" or ">": an empty closing tag after
            // the "&" keeps it (and keeps a typed marker from being taken for one of ours).
            if (c == u'&' &&
                (QStringView(Text).mid(i + 1, 3) == u"lt;" || QStringView(Text).mid(i + 1, 3) == u"gt;"))
                marked += QLatin1String("</m>");
        }
    }
    QString tagText = WrapURLsInLinks(marked);
    tagText.replace(LtMarker, QStringLiteral("&lt;"));
    tagText.replace(GtMarker, QStringLiteral("&gt;"));
    return tagText;
}
