#include "app/utils/tag_filter.h"

#include <QCollator>
#include <QLocale>

#include <memory>

namespace qrvl {

namespace {

// Names of a comma text: separated by commas or whitespace, a name in double quotes may hold
// both (a doubled quote inside stands for one). Empty names are dropped: a trailing comma is no tag.
QStringList readCommaText(const QString &text)
{
    QStringList names;
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skipSpace = [&] {
        while (i < n && text.at(i) <= u' ')
            ++i;
    };
    skipSpace();
    while (i < n) {
        QString name;
        if (text.at(i) == u'"') {
            for (++i; i < n; ++i) {
                if (text.at(i) == u'"') {
                    if (i + 1 < n && text.at(i + 1) == u'"') {
                        name += u'"';
                        ++i;
                        continue;
                    }
                    ++i;
                    break;
                }
                name += text.at(i);
            }
        } else {
            const qsizetype start = i;
            while (i < n && text.at(i) > u' ' && text.at(i) != u',')
                ++i;
            name = text.mid(start, i - start);
        }
        if (!name.isEmpty())
            names << name;
        skipSpace();
        if (i < n && text.at(i) == u',') {
            ++i;
            skipSpace();
        }
    }
    return names;
}

// A set of tag names in which case does not matter.
class TagSet
{
public:
    explicit TagSet(const QString &commaText)
    {
        for (const QString &name : readCommaText(commaText)) {
            if (!contains(name))
                m_names << name;
        }
    }
    bool contains(const QString &name) const { return m_names.contains(name, Qt::CaseInsensitive); }
    void remove(const QString &name)
    {
        m_names.removeIf([&](const QString &n) { return sameTag(n, name); });
    }
    bool isEmpty() const { return m_names.isEmpty(); }

private:
    static bool sameTag(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
    QStringList m_names;
};

bool isWordSeparator(QChar c)
{
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ' || c == QChar(0x00A0);
}

struct CodePointRange
{
    char32_t first, last;
};

constexpr CodePointRange EmojiRanges[] = {
    {0x2600, 0x27BF},   // miscellaneous symbols, dingbats
    {0xFE00, 0xFE0F},   // variation selectors (emoji presentation)
    {0x1F1E6, 0x1F1FF}, // regional indicators: pairs of them are flags
    {0x1F300, 0x1F64F}, // pictographs, emoticons
    {0x1F680, 0x1F6FF}, // transport and map symbols
    {0x1F900, 0x1F9FF}, // supplemental symbols and pictographs
};

} // namespace

bool ItemTagsPassFilter(const QString &itemTags, const QString &key, const QStringList &filterList)
{
    const QString prefix = key + u'=';
    const bool include = filterList.contains(prefix + TagFilterInclude, Qt::CaseInsensitive);
    QStringList chosen;
    for (const QString &line : filterList) {
        if (!line.startsWith(prefix))
            continue;
        const QString value = line.mid(prefix.size());
        if (value != TagFilterInclude && value != TagFilterAll)
            chosen << value;
    }

    if (filterList.contains(prefix + TagFilterAll, Qt::CaseInsensitive)) {
        const TagSet tags(itemTags);
        for (const QString &tag : chosen) {
            if (!tags.contains(tag))
                return false;
        }
        return true;
    }

    const bool oneTag = !itemTags.contains(u',');
    std::unique_ptr<TagSet> tags;
    for (const QString &tag : chosen) {
        if (oneTag) {
            if (itemTags == tag)
                return include;
            continue;
        }
        if (!tags)
            tags = std::make_unique<TagSet>(itemTags);
        if (include) {
            if (tags->contains(tag))
                return true;
        } else {
            tags->remove(tag);
            if (tags->isEmpty())
                return false;
        }
    }
    return !include;
}

QCollator &TextNoCaseCollator()
{
    // Renewed when the default locale changes (compared as locales: sorts ask for every key, and a
    // locale's name is built anew each time). The "C" locale has no collation rules (plain code
    // units, no numbers), so it sorts as English does.
    struct Cached
    {
        QLocale defaultLocale;
        std::unique_ptr<QCollator> collator;
    };
    thread_local Cached cached;
    const QLocale current;
    if (!cached.collator || cached.defaultLocale != current) {
        QLocale locale = current;
        if (locale.language() == QLocale::C)
            locale = QLocale(QLocale::English, QLocale::UnitedStates);
        cached.collator = std::make_unique<QCollator>(locale);
        cached.collator->setCaseSensitivity(Qt::CaseInsensitive);
        cached.collator->setNumericMode(true);
        cached.defaultLocale = current;
    }
    return *cached.collator;
}

int CompareTextNoCase(const QString &a, const QString &b)
{
    const int order = TextNoCaseCollator().compare(a, b);
    return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int CountWords(const QString &text)
{
    int count = 0;
    bool inSeparators = true;
    for (QChar c : text) {
        const bool separator = isWordSeparator(c);
        if (inSeparators && !separator)
            ++count;
        inSeparators = separator;
    }
    return count;
}

bool ContainsEmoji(const QString &text)
{
    for (const char32_t cp : text.toUcs4()) {
        for (const CodePointRange &range : EmojiRanges) {
            if (cp >= range.first && cp <= range.last)
                return true;
        }
    }
    return false;
}

} // namespace qrvl
