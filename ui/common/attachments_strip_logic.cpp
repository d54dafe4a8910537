#include "ui/common/attachments_strip_logic.h"

#include "app/utils/file_utils.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>

QString ShortenFileName(const QString &Name, const std::function<int(const QString &)> &Width, int MaxWidth)
{
    const int dot = Name.lastIndexOf(u'.');
    // A leading dot names a hidden file, not an extension.
    const QString stem = dot > 0 ? Name.left(dot) : Name;
    const QString ext = dot > 0 ? Name.mid(dot) : QString();
    if (stem.size() <= 5 || Width(Name) <= MaxWidth)
        return Name;
    QString tail = stem.right(stem.size() / 2 - 1);
    QString head = stem.left(stem.size() - tail.size() - 3);
    QString result = head + QStringLiteral("...") + tail + ext;
    while (Width(result) > MaxWidth && (head.size() > 1 || tail.size() > 1)) {
        if ((tail.size() < head.size() && head.size() > 1) || tail.size() <= 1)
            head.chop(1);
        else
            tail.remove(0, 1);
        result = head + QStringLiteral("...") + tail + ext;
    }
    return result;
}

namespace {

// Widens the buttons of one row by equal shares of the room up to Limit and puts them edge to
// edge again (overlapping by a pixel).
void FinishRow(TStripLayout &Layout, const std::vector<TStripButtonWidths> &Buttons, size_t First, size_t End,
               int Limit)
{
    if (First >= End)
        return;
    const TStripButtonPlace &last = Layout.Buttons[End - 1];
    const int room = Limit - (last.Left + last.Width);
    const int share = room > 0 ? room / int(End - First) : 0;
    int x = Layout.Buttons[First].Left;
    for (size_t i = First; i < End; ++i) {
        TStripButtonPlace &place = Layout.Buttons[i];
        place.Width = std::max(Buttons[i].MinWidth, std::min(place.Width + share, Buttons[i].MaxWidth));
        place.Left = x;
        x += place.Width - 1;
    }
}

} // namespace

TStripLayout LayoutStripButtons(const std::vector<TStripButtonWidths> &Buttons, int FirstRowLeft,
                                int FirstRowLimit, int RowLimit)
{
    TStripLayout layout;
    layout.Buttons.resize(Buttons.size());
    int x = FirstRowLeft;
    int limit = FirstRowLimit;
    size_t rowStart = 0;
    for (size_t i = 0; i < Buttons.size(); ++i) {
        const int width = Buttons[i].MinWidth;
        // A button never starts a row alone off its end: one too wide still gets its own row.
        if (x + width > limit && i > rowStart) {
            FinishRow(layout, Buttons, rowStart, i, limit);
            ++layout.Rows;
            x = 0;
            limit = RowLimit;
            rowStart = i;
        } else if (x + width > limit && i == rowStart && x > 0) {
            // Not even the first button fits beside the add button: it opens the next row.
            ++layout.Rows;
            x = 0;
            limit = RowLimit;
        }
        layout.Buttons[i] = {layout.Rows - 1, x, width};
        x += width - 1;
    }
    FinishRow(layout, Buttons, rowStart, Buttons.size(), limit);
    return layout;
}

int StripRowsForHeight(int NewHeight, int Margins, int RowHeight)
{
    if (RowHeight <= 0)
        return 1;
    const int rows = int(std::lround(double(NewHeight - Margins) / RowHeight));
    return std::clamp(rows, 1, 5);
}

QString SaveAllTargetName(const QString &Folder, const QString &StoredName)
{
    // Senders name parts as they like ("../x", "a/b", "C:\\x"): the last part alone is the name.
    QString name = StoredName;
    name.replace(u'\\', u'/');
    name = name.section(u'/', -1);
    name = SanitizeFileName(name).trimmed();
    if (name.isEmpty() || name.count(u'.') == name.size())
        name = QStringLiteral("attachment");
    QString folder = Folder;
    if (!folder.endsWith(u'/'))
        folder += u'/';
    return folder + name;
}
