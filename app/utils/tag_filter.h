#pragma once

// Small text tests shared by the module windows: the tag column filter, the list sort order of
// texts, the word count of editors and the emoji test that picks an editor's drawing path.

#include <QString>
#include <QStringList>

class QCollator;

namespace qrvl {

// Values of the filter list lines "<key>=~INCLUDE~" (show items with the chosen tags, instead of
// hiding them) and "<key>=~AND~" (an item must carry every chosen tag, instead of any one).
inline constexpr QLatin1String TagFilterInclude("~INCLUDE~");
inline constexpr QLatin1String TagFilterAll("~AND~");

// Whether an item with these tags (comma text: comma- or space-separated, double quotes group a
// name with spaces) passes the tag filter of one column. filterList holds "<key>=<tag>" lines,
// one per chosen tag, beside the flag lines above; lines of other keys are ignored.
// A single tag is compared exactly; within a list of tags case does not matter. In exclude mode
// an item is hidden only when every one of its tags is excluded.
bool ItemTagsPassFilter(const QString &itemTags, const QString &key, const QStringList &filterList);

// -1, 0 or 1: case-insensitive order of the user's locale with digit runs compared by value
// ("item 9" before "item 10"). Thread-safe.
int CompareTextNoCase(const QString &a, const QString &b);
// The collator behind CompareTextNoCase, one per thread: sort keys made with it order texts as
// CompareTextNoCase does, for sorts that compute each item's key once.
QCollator &TextNoCaseCollator();

// Runs of characters between tabs, line ends, spaces and no-break spaces.
int CountWords(const QString &text);

// Whether any character is a pictograph, dingbat, regional indicator (flags) or variation
// selector, which plain text drawing cannot show in colour.
bool ContainsEmoji(const QString &text);

} // namespace qrvl
