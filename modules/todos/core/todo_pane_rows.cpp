/*
 * Works out how a pane row looks from plain measurements and flags, keeping no state between
 * calls. PaneRowOneLine joins period and title for the caller to measure, and PaneRowText uses
 * that height to choose between one line and two. PaneBadgeDoneCount supplies the done count for
 * PaneBadgesWidth, whose result narrows the rectangle of PaneRowTextRect. The first visible row's
 * content sits 2 pixels lower, so text rectangle, icon box and row height must add the same 2.
 */
#include "modules/todos/core/todo_pane_rows.h"

#include "app/utils/date_texts.h"

#include <cmath>

namespace ToDos {

int PaneScaled(int Pixels96, int Dpi)
{
    // Halves round up here: 5 pixels at 144 dpi are 7.5 and give 8.
    return qRound(double(Pixels96) * Dpi / 96.0);
}

TDateTime PaneShownDue(TDateTime Due)
{
    // Zero stands for no date and is whole too, so it is kept out or it would become -1. 45000.0
    // shows as 44999.0, while 45000.5 carries a time and stays.
    if (Due != 0 && Due == std::floor(Due))
        return Due - 1;
    return Due;
}

QString PaneRowPeriod(TDateTime Start, TDateTime Due, const QString &DateTimeFormat)
{
    return FormatPeriod(Start, PaneShownDue(Due), DateTimeFormat);
}

QString PaneRowTitle(const QString &TitleTagText, int Completion)
{
    if (Completion < 0 || Completion > 99)
        return TitleTagText;
    // Only the suffix goes through arg, so a %1 typed in the title survives.
    return TitleTagText + QStringLiteral("  <font color=\"#888888\">%1%</font>").arg(Completion);
}

QString PaneRowOneLine(const QString &Period, const QString &Title)
{
    return (Period + u' ' + Title).trimmed();
}

QString PaneRowText(const QString &Period, const QString &Title, int OneLineHeight, int BoldLineHeight)
{
    if (Period.trimmed().isEmpty())
        return Title;
    if (OneLineHeight > BoldLineHeight)
        return (Period + QStringLiteral("\r\n") + Title).trimmed();
    return PaneRowOneLine(Period, Title);
}

int PaneBadgeDoneCount(int CheckedDescendants, bool DateMode, bool HideCompleted)
{
    // -1 is not the same as 0: with 0 done, PaneBadgesWidth still makes room for a badge.
    return DateMode || HideCompleted ? -1 : CheckedDescendants;
}

int PaneBadgesWidth(const TPaneBadgeInput &In)
{
    if (!In.ShowSubCount || In.Descendants <= 0)
        return 0;
    int width = 0;
    if (In.Done >= 0)
        width += qMax(In.DoneTextWidth + 6, In.TextHeight) + 6;
    return width + qMax(In.CountTextWidth + 6, In.TextHeight) + 6 + 4;
}

TPaneRowColour PaneRowColour(const TPaneRowColourInput &In)
{
    using K = TPaneTextColour;
    // The order of the tests is the priority: a completed row stays grey even when selected or
    // overdue, and the focused selection wins over the overdue colour.
    if (In.Completed)
        return {K::Done, 0x808080, !In.DontStrike};
    if (In.SelectedAndFocused)
        return {K::HighlightText, 0, false};
    if (In.Overdue && !In.OverdueColourNone) {
        const quint32 rgb = In.OverdueColourDefault ? (In.DarkTheme ? 0xFF8E8E : 0xFF0000) : In.OverdueRgb;
        return {K::Overdue, rgb, false};
    }
    if (In.CategoryFillsRow && In.CategoryBrightness >= 0.5 && In.DarkTheme)
        return {K::Black, 0x000000, false};
    if (In.CategoryFillsRow && In.CategoryBrightness < 0.5)
        return {K::White, 0xFFFFFF, false};
    return {K::WindowText, 0, false};
}

quint32 PaneBadgeRgb(bool AllDone, bool DarkTheme)
{
    if (AllDone)
        return DarkTheme ? 0x4D8D50 : 0x358F4B;
    return DarkTheme ? 0x505050 : 0x797774;
}

int PaneRowIndent(int ViewMode, bool DateMode, int Level, int Indent, int Dpi)
{
    const int w16 = PaneScaled(16, Dpi);
    if (ViewMode == tpvFlat)
        return w16;
    // With an indent of 15 at 96 dpi, level 1 starts at 16 + 2 * 15 = 46, or at 31 in a date mode.
    return w16 + (DateMode ? Level : Level + 1) * Indent;
}

QRect PaneRowTextRect(const TPaneTextRectInput &In)
{
    QRect r = In.RowRect;
    r.setRight(In.ClientWidth - 6 - 1); // QRect's right is inclusive
    if (In.FirstVisibleRow)
        r.setTop(r.top() + 2);
    // setLeft and setRight move one edge and leave the other in place, so each icon takes its room
    // from the text's width.
    r.setLeft(r.left() + PaneRowIndent(In.ViewMode, In.DateMode, In.Level, In.Indent, In.Dpi) + 5 +
              In.Margin);
    if (In.FollowUp)
        r.setLeft(r.left() + In.ButtonsImageWidth + 1);
    if (In.Priority)
        r.setLeft(r.left() + In.TableImageWidth + 1);
    if (In.AccessIcon)
        r.setLeft(r.left() + In.TableImageWidth);
    if (In.CategoryBox)
        r.setRight(r.right() - PaneScaled(16, In.Dpi));
    if (In.Repeating)
        r.setRight(r.right() - In.TableImageWidth - 4);
    r.setTop(r.top() + In.TextTop - 1);
    if (In.AddNewRow)
        r.setBottom(r.bottom() + PaneScaled(2, In.Dpi));
    r.setRight(r.right() - In.BadgesWidth);
    return r;
}

QRect PaneFoldBox(const QRect &RowRect, int Dpi)
{
    const int w16 = PaneScaled(16, Dpi);
    const int bottom = RowRect.bottom() + 1 - PaneScaled(5, Dpi); // the first line below the box
    return QRect(RowRect.left() + 25 - PaneScaled(10, Dpi), bottom - w16, w16, w16);
}

QRect PaneFollowUpIconBox(const QRect &RowRect, int RowIndent, int Margin, int TextTop, bool FirstVisibleRow,
                          QSize ImageSize)
{
    // Follows the top edge of PaneRowTextRect, one pixel lower; a change to either offset has to
    // be made in both.
    const int top = RowRect.top() + TextTop - 1 + (FirstVisibleRow ? 2 : 0) + 1;
    return QRect(QPoint(RowRect.left() + RowIndent + Margin + 3, top), ImageSize);
}

TPaneRowHeight PaneToDoRowHeight(const TPaneToDoHeightInput &In)
{
    TPaneRowHeight out;
    // TextTop is measured in screen pixels already; scaling it again would grow the rows at
    // every dpi but 96.
    int h = qMax(In.TextHeight + 2 * In.TextTop, In.DefaultRowHeight);
    if (ToDoPaneSettings(In.Kind).ExtraSpaceOnWrap && h > In.DefaultRowHeight)
        h += PaneScaled(3, In.Dpi);
    if (In.HasTags) {
        // A row above the default height has wrapped text, so the chips cannot share its line.
        out.ChipsOwnLine =
            h > In.DefaultRowHeight || In.ChipsWidth + In.SingleLineTextWidth > In.TextRectWidth;
        // Text 15 high with TextTop 3 and a default row of 21 gives h = 21; chips on their own
        // line with ZeroHeight 15 at 96 dpi make it 21 + 15 + 7 = 43.
        if (out.ChipsOwnLine)
            h += In.ZeroHeight + PaneScaled(7, In.Dpi);
    }
    out.Height = h;
    // Taken from the default height rather than h, which keeps the tree line near the first text
    // line of a tall row.
    out.Alignment = In.DefaultRowHeight / 2;
    if (In.FirstVisibleRow) {
        out.Height += 2;
        out.Alignment += 2;
    }
    return out;
}

TPaneRowHeight PaneSectionRowHeight(int NormalRowHeight, int IndexInLevel)
{
    return {NormalRowHeight + (IndexInLevel == 0 ? 4 : 2), 255, false};
}

TPaneRowHeight PaneAddNewRowHeight(bool InAddNewTree, int DefaultRowHeight, int Dpi)
{
    // The hidden twin stays at 0 even as the tree's first row: 2 pixels of it would show.
    if (!InAddNewTree)
        return {0, 0, false};
    // The typing row is always its own tree's first visible row.
    return {DefaultRowHeight + PaneScaled(4, Dpi) + 3 + 2, DefaultRowHeight / 2 + 1 + 2, false};
}

} // namespace ToDos
