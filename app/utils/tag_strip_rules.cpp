/*
 * Lays chips out in up to two passes: first at full caption widths, then, when the end passes the
 * room, again with narrowed captions. The placing step derives the edges and the total width from
 * the chip widths, so it has to run after any change to them.
 */
#include "app/utils/tag_strip_rules.h"

#include "app/utils/text_utils.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr int tagStripChipPadding = 12;
constexpr int tagStripEndReadOnly = 15;
constexpr int tagStripEndWritable = 10;
constexpr int tagStripAddExtra = 5;

void tagStripPlace(TTagStripLayout &Strip, bool ReadOnly, int AddWidth)
{
    int x = 0;
    for (TTagStripChip &chip : Strip.Chips) {
        chip.Left = x;
        x += chip.Width;
    }
    if (Strip.HasAddButton) {
        Strip.AddLeft = x;
        Strip.AddWidth = AddWidth;
        x += AddWidth;
    }
    Strip.Width = x + (ReadOnly ? tagStripEndReadOnly : tagStripEndWritable);
}

} // namespace

QStringList TagStripTags(const QString &Tags, bool SortTags)
{
    QStringList tags;
    SplitCommaList(tags, Tags);
    // Tags that differ only in case compare equal and keep their typed order, as the sort is
    // stable.
    if (SortTags)
        std::stable_sort(tags.begin(), tags.end(), [](const QString &a, const QString &b) {
            return QString::compare(a, b, Qt::CaseInsensitive) < 0;
        });
    return tags;
}

TTagStripLayout LayTagStrip(const QStringList &Tags, bool ReadOnly, int AddButtonHeight, int Room,
                            const std::function<int(const QString &)> &CaptionWidth,
                            const std::function<QString(const QString &)> &Shorten)
{
    TTagStripLayout strip;
    if (ReadOnly && Tags.isEmpty())
        return strip;
    strip.Shown = true;
    strip.HasAddButton = !ReadOnly;
    const int chipFixed = tagStripChipPadding + (ReadOnly ? 0 : tagRemoveButtonWidth);
    const int addWidth = AddButtonHeight + tagStripAddExtra;

    std::vector<int> captionWidths;
    int totalCaption = 0;
    for (const QString &tag : Tags) {
        TTagStripChip chip;
        chip.Tag = tag;
        chip.Caption = Shorten(tag);
        chip.Removable = !ReadOnly;
        captionWidths.push_back(CaptionWidth(chip.Caption));
        totalCaption += captionWidths.back();
        chip.Width = captionWidths.back() + chipFixed;
        strip.Chips.push_back(chip);
    }
    tagStripPlace(strip, ReadOnly, addWidth);

    // The end padding is left out, so a strip whose padding alone passes the room is not narrowed.
    const int lastEnd = strip.HasAddButton
                            ? strip.AddLeft + strip.AddWidth
                            : (strip.Chips.empty() ? 0 : strip.Chips.back().Left + strip.Chips.back().Width);
    // Captions of 40 and 60 on a writable strip with a 25-wide add button make it 189 wide. For a
    // room of 150 the factor is (150 + 100 - 189) / 100 = 0.61, the captions become 24 and 36, and
    // the strip 149. The check on totalCaption prevents a division by zero.
    if (lastEnd > Room && totalCaption > 0) {
        // Every caption gives up the same share, so the strip ends up as wide as the room; when even
        // empty captions do not fit, the chips keep only their frames.
        const double factor = std::max(0.0, double(Room + totalCaption - strip.Width) / totalCaption);
        for (size_t i = 0; i < strip.Chips.size(); ++i)
            strip.Chips[i].Width = int(std::floor(factor * captionWidths[i])) + chipFixed;
        tagStripPlace(strip, ReadOnly, addWidth);
        strip.Shrunk = true;
    }
    return strip;
}
