#include "modules/calendar/core/tags_strip_rules.h"

#include "app/utils/text_utils.h"

#include <algorithm>
#include <numeric>

namespace CalendarView {

namespace {

// Lefts from the widths, each after its gap; returns the last button's right edge.
int tagsStripPlace(const TTagsStripInput &Input, TTagsStripLayout &Layout)
{
    Layout.Left.clear();
    int right = 0;
    for (int width : Layout.Width) {
        Layout.Left.push_back(right + Input.Gap);
        right += Input.Gap + width;
    }
    return right;
}

} // namespace

QStringList TagsStripNames(const QString &Tags, bool Sort)
{
    QStringList names;
    SplitCommaList(names, Tags);
    if (Sort)
        std::stable_sort(names.begin(), names.end(), [](const QString &A, const QString &B) {
            return A.compare(B, Qt::CaseInsensitive) < 0;
        });
    return names;
}

QString TagsForExplorer(const QString &Tags)
{
    return QString(Tags).replace(QLatin1String(", "), QLatin1String(","));
}

TTagsStripLayout LayoutTagsStrip(const TTagsStripInput &Input)
{
    TTagsStripLayout layout;
    const int fixedPart = Input.Padding + Input.DeleteWidth;
    for (int text : Input.TextWidths)
        layout.Width.push_back(text + fixedPart);
    int right = tagsStripPlace(Input, layout);

    const int half = Input.ClientWidth / 2;
    const int titleLeaves = Input.ClientWidth - Input.TitleWidth - Input.TitleMargins - Input.TitleGap;
    layout.Room = Input.TitleKeepsHalf ? std::min(half, titleLeaves) : std::max(half, titleLeaves);
    if (!layout.Width.empty() && right > layout.Room) {
        const qint64 textSum = std::accumulate(Input.TextWidths.begin(), Input.TextWidths.end(), qint64(0));
        if (textSum > 0) {
            // Each text part takes its share of what the fixed parts leave; in whole numbers, so
            // a share that comes out exact is not lost to rounding.
            const qint64 left = layout.Room - (right - textSum);
            for (size_t i = 0; i < layout.Width.size(); ++i)
                layout.Width[i] = (left > 0 ? int(left * Input.TextWidths[i] / textSum) : 0) + fixedPart;
            right = tagsStripPlace(Input, layout);
            layout.Shrunk = true;
        }
    }

    layout.StripWidth = right + Input.EndMargin;
    layout.StripLeft = Input.ClientWidth - layout.StripWidth;
    layout.TitleRightMargin = Input.TitleGap + layout.StripWidth;
    return layout;
}

} // namespace CalendarView
