/*
 * Holds the format bar's tables and the rule for stepping the font size. The tables are tied
 * together by item names alone: menus and folding steps refer to entries of FormatBarItems by
 * their exact spelling, and FormatBarItem resolves such a name by a linear search. A renamed item
 * therefore has to change in all three lists. Each table is a function-local static, built on the
 * first call and handed out by reference from then on.
 */
#include "modules/message/core/format_logic.h"

#include <climits>

namespace ComposerFormat {

QStringList FontSizeItems()
{
    return {QStringLiteral("8"),  QStringLiteral("10"), QStringLiteral("12"), QStringLiteral("14"),
            QStringLiteral("18"), QStringLiteral("24"), QStringLiteral("36")};
}

// Works in two ways: a selection with a size of its own moves by one and ignores the list, one
// without is placed by comparing the list's points with the default font. With the standard list
// and a default of 11, up finds 12 at index 2 and gives 3, down finds 10 at index 1 and gives 2.
int SteppedFontHTMLSize(int Current, bool Up, int DefaultPoints, const QStringList &Sizes)
{
    // The bounds make the ends stick: up from 7 stays 7, down from 1 stays 1.
    if (Current > 0)
        return qBound(1, Up ? Current + 1 : Current - 1, 7);
    // Entries that are no number never win: they count as the smallest size going up and as the
    // largest going down.
    const auto points = [&Sizes, Up](qsizetype Index) {
        bool ok = false;
        const int value = Sizes[Index].trimmed().toInt(&ok);
        return ok ? value : (Up ? 0 : INT_MAX);
    };
    // The first hit from the small end is the nearest larger size only if Sizes ascends. HTML
    // sizes stop at 7, so entries past the seventh are left out in both directions.
    if (Up) {
        for (qsizetype i = 0; i < Sizes.size() && i < 7; ++i)
            if (points(i) > DefaultPoints)
                return int(i) + 1;
    } else {
        // Walks from the large end, so the first smaller entry is the nearest one. The index must
        // be signed: it reaches -1 to end the loop, and starts there for an empty list.
        for (qsizetype i = qMin<qsizetype>(Sizes.size(), 7) - 1; i >= 0; --i)
            if (points(i) < DefaultPoints)
                return int(i) + 1;
    }
    // Reached when the default already lies at or beyond the end of the list, such as 36 going up
    // or 8 going down.
    return 0;
}

QString FontEditUsageValue(const QString &FontText, const QString &SizeText)
{
    return FontText + QLatin1Char(' ') + SizeText;
}

// The order of the entries is the order on the bar, with each fold-out menu standing directly
// after the run of items it belongs to.
const QList<TBarItem> &FormatBarItems()
{
    static const QList<TBarItem> items = {
        {QStringLiteral("FirstSMI"), 115, bcNormal},
        {QStringLiteral("FontsCB"), 0, bcNormal},
        {QStringLiteral("FontSizeCB"), 0, bcNormal},
        {QStringLiteral("FontSizeUp"), 489, bcNormal},
        {QStringLiteral("FontSizeDown"), 490, bcNormal},
        {QStringLiteral("Bold"), 450, bcNormal},
        {QStringLiteral("Italic"), 451, bcNormal},
        {QStringLiteral("Underline"), 452, bcNormal},
        {QStringLiteral("Strike"), 475, bcNormal},
        {QStringLiteral("FontColorMI"), 455, bcNormal},
        {QStringLiteral("BackColorMI"), 456, bcNormal},
        {QStringLiteral("FontMoreSMI"), 536, bcFoldOut},
        {QStringLiteral("Numbering"), 465, bcNormal},
        {QStringLiteral("Bullets"), 466, bcNormal},
        {QStringLiteral("DecIndent"), 463, bcNormal},
        {QStringLiteral("IncIndent"), 464, bcNormal},
        {QStringLiteral("AlignSMI"), 549, bcFoldOut},
        {QStringLiteral("Left"), 459, bcNormal},
        {QStringLiteral("Right"), 461, bcNormal},
        {QStringLiteral("Center"), 460, bcNormal},
        {QStringLiteral("Justify"), 462, bcNormal},
        {QStringLiteral("ParaMoreSMI"), 537, bcFoldOut},
        {QStringLiteral("InsTable"), 468, bcNormal},
        {QStringLiteral("InsImage"), 467, bcNormal},
        {QStringLiteral("InsHyperlink"), 470, bcNormal},
        {QStringLiteral("InsDateTimeDialog"), 476, bcLastMoreOnly},
        {QStringLiteral("InsSymbol"), 477, bcLastMoreOnly},
        {QStringLiteral("LastMoreSMI"), 548, bcLastMore},
        {QStringLiteral("Find"), 513, bcNormal},
    };
    return items;
}

// The four alignment commands are listed under both AlignSMI and ParaMoreSMI, because the folding
// steps can move them into either. A command that gains a folding step needs its copy here in the
// menu which that step names.
const QList<TBarGroup> &FormatBarMenus()
{
    static const QList<TBarGroup> menus = {
        {QStringLiteral("FontMoreSMI"),
         {QStringLiteral("FontSizeUp"), QStringLiteral("FontSizeDown"), QStringLiteral("Bold"),
          QStringLiteral("Italic"), QStringLiteral("Underline"), QStringLiteral("Strike"),
          QStringLiteral("FontColorMI"), QStringLiteral("BackColorMI")}},
        {QStringLiteral("AlignSMI"),
         {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Center"),
          QStringLiteral("Justify")}},
        {QStringLiteral("ParaMoreSMI"),
         {QStringLiteral("Numbering"), QStringLiteral("Bullets"), QStringLiteral("DecIndent"),
          QStringLiteral("IncIndent"), QStringLiteral("Left"), QStringLiteral("Right"),
          QStringLiteral("Center"), QStringLiteral("Justify")}},
        {QStringLiteral("LastMoreSMI"),
         {QStringLiteral("InsTable"), QStringLiteral("InsImage"), QStringLiteral("InsHyperlink"),
          QStringLiteral("InsDateTimeDialog"), QStringLiteral("InsSymbol")}},
    };
    return menus;
}

// A menu's name can occur in several steps, so a step is identified by its position, not by its
// name. The alignment commands fold twice: first into AlignSMI, and later, when AlignSMI itself
// gives way, into ParaMoreSMI; that later step lists the menu together with its four commands. The
// font boxes and Find are in no step.
const QList<TBarGroup> &FormatBarFoldSteps()
{
    // The paragraph and insert groups give way first; the font group's commands go last, the
    // character formats of all.
    static const QList<TBarGroup> steps = {
        {QStringLiteral("AlignSMI"),
         {QStringLiteral("Justify"), QStringLiteral("Center"), QStringLiteral("Right"),
          QStringLiteral("Left")}},
        {QStringLiteral("ParaMoreSMI"), {QStringLiteral("DecIndent"), QStringLiteral("IncIndent")}},
        {QStringLiteral("LastMoreSMI"), {QStringLiteral("InsHyperlink")}},
        {QStringLiteral("LastMoreSMI"), {QStringLiteral("InsImage")}},
        {QStringLiteral("FontMoreSMI"),
         {QStringLiteral("Strike"), QStringLiteral("FontSizeUp"), QStringLiteral("FontSizeDown")}},
        {QStringLiteral("ParaMoreSMI"),
         {QStringLiteral("AlignSMI"), QStringLiteral("Justify"), QStringLiteral("Center"),
          QStringLiteral("Right"), QStringLiteral("Left")}},
        {QStringLiteral("ParaMoreSMI"), {QStringLiteral("Bullets"), QStringLiteral("Numbering")}},
        {QStringLiteral("LastMoreSMI"), {QStringLiteral("InsTable")}},
        {QStringLiteral("FontMoreSMI"), {QStringLiteral("BackColorMI")}},
        {QStringLiteral("FontMoreSMI"), {QStringLiteral("FontColorMI")}},
        {QStringLiteral("FontMoreSMI"),
         {QStringLiteral("Bold"), QStringLiteral("Italic"), QStringLiteral("Underline")}},
    };
    return steps;
}

// The pointer refers into the static list, so it stays valid until the program ends and must not
// be deleted. Names are matched with regard to case.
const TBarItem *FormatBarItem(const QString &Name)
{
    for (const TBarItem &item : FormatBarItems())
        if (item.Name == Name)
            return &item;
    return nullptr;
}

} // namespace ComposerFormat
