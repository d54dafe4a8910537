#pragma once

// What the composer's formatting commands decide without a display: the font size list and its
// steps, and the format bar's items, fold-out menus and the order in which a narrow bar folds its
// items away. Plain data and functions, any thread.

#include <QList>
#include <QString>
#include <QStringList>

namespace ComposerFormat {

// The size box's entries; entry i stands for HTML font size i + 1.
QStringList FontSizeItems();

// The HTML size (1..7) a size step up or down gives. Current is the selection's HTML size, 0 when
// it has none (the text uses the default font of DefaultPoints points): then the step goes to the
// smallest listed size above the default (up) or the largest below it (down). 0: nothing to set.
int SteppedFontHTMLSize(int Current, bool Up, int DefaultPoints, const QStringList &Sizes = FontSizeItems());

// The usage event's value for a font choice: the font box text and the size box text.
QString FontEditUsageValue(const QString &FontText, const QString &SizeText);

// Layout classes of the bar's items (as the toolbar layout knows them): an ordinary item, one that
// in a single line lives only in the last fold-out menu, a fold-out menu, the last fold-out menu.
enum TBarClass { bcNormal = 0, bcLastMoreOnly = 98, bcFoldOut = 99, bcLastMore = 100 };

struct TBarItem
{
    QString Name; // the action's objectName, or the widget's for the font boxes and menus
    int Id = 0;   // the caption's text number (the tag negated); 0: not a command
    int Class = bcNormal;
};

// A named list of item names: a fold-out menu and the items it can hold, or a folding step and
// the menu its items go into.
struct TBarGroup
{
    QString Name;
    QStringList Items;
};

// The bar's items, left to right.
const QList<TBarItem> &FormatBarItems();
// The four fold-out menus with the copies they hold.
const QList<TBarGroup> &FormatBarMenus();
// The folding steps in their order (Name is the menu the items go into).
const QList<TBarGroup> &FormatBarFoldSteps();
// The item of that name, null when the bar has none.
const TBarItem *FormatBarItem(const QString &Name);

} // namespace ComposerFormat
