/*
 * Turns the arrangement of a toolbar into the comma text and back. ToolbarLayoutText reads the
 * items behind the first separator. ApplyToolbarLayout builds the named order from that same
 * point, with an insert position that moves right past each gap or button it places. A hidden
 * button stays in the toolbar with 999 as the magnitude of its group, and by that the writer knows
 * to leave it out.
 */
#include "app/utils/toolbar_layout_text.h"

#include <QStringList>

#include <cstdlib>

namespace {

constexpr int HiddenGroup = 999;

// Commands 825 to 827 are drop-down parts that travel with the button tagged with their negative.
bool isCompanionTag(int tag)
{
    return tag >= 825 && tag <= 827;
}

int firstSeparator(const TToolbarItems &toolbar)
{
    for (int i = 0; i < toolbar.count(); ++i)
        if (toolbar.isSeparator(i))
            return i;
    return -1;
}

bool isHidden(const TToolbarItems &toolbar, int index)
{
    return std::abs(toolbar.groupIndex(index)) == HiddenGroup;
}

int withSign(int oldGroup, int magnitude)
{
    return oldGroup < 0 ? -magnitude : magnitude;
}

int findTag(const TToolbarItems &toolbar, int tag)
{
    for (int i = 0; i < toolbar.count(); ++i)
        if (!toolbar.isSeparator(i) && toolbar.tag(i) == tag)
            return i;
    return -1;
}

// Moves the item to the insert position and returns the position after it.
int place(TToolbarItems &toolbar, int index, int position, int mode)
{
    toolbar.setGroupIndex(index, withSign(toolbar.groupIndex(index), mode));
    toolbar.setVisible(index, true);
    toolbar.move(index, position);
    // An item taken from before the position shifts the others left: from index 2 to position 4 it
    // lands at 3, so 4 is returned. From index 6 to position 4 it lands at 4, so 5 is returned.
    return (index < position ? position - 1 : position) + 1;
}

} // namespace

void TToolbarItemList::insertSeparator(int index, bool blankGap)
{
    TToolbarItem item;
    item.separator = true;
    item.blankGap = blankGap;
    item.group = 0;
    items.insert(items.begin() + index, item);
}

void TToolbarItemList::move(int from, int to)
{
    if (from == to)
        return;
    const TToolbarItem item = items[size_t(from)];
    items.erase(items.begin() + from);
    items.insert(items.begin() + (from < to ? to - 1 : to), item);
}

QString ToolbarLayoutText(const TToolbarItems &toolbar)
{
    QString text;
    const int start = firstSeparator(toolbar);
    if (start >= 0) {
        int mode = 3;
        const int n = toolbar.count();
        for (int i = start + 1; i < n; ++i) {
            if (toolbar.isSeparator(i)) {
                // This also leaves out the closing separator set by ApplyToolbarLayout, which is
                // last or has a hidden button behind it.
                if (i == n - 1 || isHidden(toolbar, i + 1))
                    continue;
                // Buttons 10 (group 3), 20 and 30 (both group 2) with separators between them give
                // "10,2,20,0,30": only the first change to group 2 is written as 2.
                if (mode == 3 && !toolbar.isSeparator(i + 1) && std::abs(toolbar.groupIndex(i + 1)) != 3) {
                    text += QStringLiteral(",2");
                    mode = 2;
                } else {
                    text += QStringLiteral(",0");
                }
                continue;
            }
            if (isCompanionTag(toolbar.tag(i)) || isHidden(toolbar, i))
                continue;
            text += u',' + QString::number(toolbar.tag(i));
        }
    }
    if (text.startsWith(u','))
        text.remove(0, 1);
    return text.trimmed().isEmpty() ? QStringLiteral("empty") : text;
}

void ApplyToolbarLayout(TToolbarItems &toolbar, const QString &layout, bool insideUpdate)
{
    struct Update
    {
        TToolbarItems &toolbar;
        bool own;
        ~Update()
        {
            if (own)
                toolbar.endUpdate();
        }
    } update{toolbar, !insideUpdate};
    if (update.own)
        toolbar.beginUpdate();

    // Without a separator the search gives -1, so arranging starts at item 0.
    int position = firstSeparator(toolbar) + 1;
    int mode = 3;
    for (const QString &token : layout.split(u',')) {
        bool ok = false;
        int n = token.trimmed().toInt(&ok);
        if (!ok)
            n = -1;
        if (n == 0 || n == 1 || n == 2) {
            toolbar.insertSeparator(position++, true);
            if (n == 1)
                mode = 3;
            else if (n == 2)
                mode = 2;
            continue;
        }
        // Companions are placed only through their button: -825 puts that button down and then 825
        // right behind it, while 825 on its own is skipped.
        if (isCompanionTag(n))
            continue;
        const int index = findTag(toolbar, n);
        if (index < 0)
            continue;
        position = place(toolbar, index, position, mode);
        if (isCompanionTag(std::abs(n)))
            if (const int companion = findTag(toolbar, std::abs(n)); companion >= 0)
                position = place(toolbar, companion, position, mode);
    }
    toolbar.insertSeparator(position++, false);
    // Whatever the layout did not name ends up behind the end: gaps go, buttons are hidden.
    for (int i = toolbar.count() - 1; i >= position; --i) {
        // Running from the end keeps the indices still to be visited valid when a gap is removed.
        if (toolbar.isSeparator(i)) {
            toolbar.remove(i);
        } else {
            toolbar.setGroupIndex(i, withSign(toolbar.groupIndex(i), HiddenGroup));
            toolbar.setVisible(i, false);
        }
    }
}
