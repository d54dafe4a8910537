#include "modules/todos/core/todo_paint_rules.h"

#include "modules/todos/core/todo_tree_rules.h"

#include <algorithm>

namespace ToDos {

namespace {

constexpr int paintOuterMargin = 3;
constexpr int paintFirstRowDrop = 2;
constexpr int paintQuickAddGap = 4 + 1;
constexpr int paintPictureLeft = 4;
constexpr int paintGlyphSize = 16;
constexpr int paintCaptionBottom = 5;

} // namespace

QRect ToDoCellContentRect(const QRect &Cell, const TToDoCellPlace &Place)
{
    QRect r = Cell;
    if (Place.FirstRow)
        r.setTop(r.top() + paintFirstRowDrop);
    if (Place.FirstColumn && !Place.MainColumn)
        r.setLeft(r.left() + paintOuterMargin);
    if (Place.LastColumn)
        r.setRight(r.right() - paintOuterMargin);
    if (Place.AddNew)
        r.setBottom(r.bottom() - paintQuickAddGap);
    return r;
}

int ToDoQuickAddBottomGap()
{
    return paintQuickAddGap;
}

int ToDoCellPicture(qint32 Field, const TToDoPictureFacts &Facts)
{
    switch (Field) {
    case tfPriority:
        return Facts.PriorityPicture;
    case tfAttachments:
        return Facts.HasAttachments ? tpAttachment : tpNone;
    case tfAccess:
        return Facts.AccessPicture;
    case tfReminder:
        return Facts.HasReminder ? tpReminder : tpNone;
    case tfRecurrence:
        return Facts.RecurrencePicture;
    case tfFollowUp:
        return Facts.FollowsUp ? ToDoFollowUpImage(Facts.Completed) : tpNone;
    default:
        return tpNone;
    }
}

bool ToDoCellShowsCategoryBox(bool HasCategory, bool DisplCat, bool AddNew)
{
    return AddNew || (HasCategory && DisplCat);
}

QPoint ToDoPicturePosition(const QRect &Content, int RowHeight, int PictureSize)
{
    return QPoint(Content.left() + paintPictureLeft, Content.top() + (RowHeight - PictureSize) / 2);
}

TToDoBadgeLayout ToDoBadgeLayout(const QRect &Cell, const QSize &CompletedText, const QSize &DescendantText)
{
    TToDoBadgeLayout layout;
    int right = Cell.left() + Cell.width(); // exclusive
    const auto place = [&](const QSize &Text) {
        const int width = std::max(Text.width() + 6, Text.height()) + 3;
        const int badgeRight = right - 6;
        const QRect badge(badgeRight - width, Cell.top() + 1, width, Text.height() + 4);
        right = badge.left();
        return badge;
    };
    if (CompletedText.isValid())
        layout.Completed = place(CompletedText);
    layout.Descendants = place(DescendantText);
    layout.TextRight = right - 4;
    return layout;
}

TToDoCaptionFont ToDoSectionCaptionFont(const QString &Family)
{
    if (Family == QLatin1String("Segoe UI"))
        return {QStringLiteral("Segoe UI Semibold"), false};
    return {Family, true};
}

TToDoSectionLayout ToDoSectionLayout(const QRect &Row, bool Expanded, bool TahomaFont)
{
    const int scale = 1;                         // one pixel at 96 dpi on this screen
    const int bottom = Row.top() + Row.height(); // exclusive
    TToDoSectionLayout layout;
    layout.Text =
        QRect(QPoint(Row.left() + 10 + 14, Row.top()), QPoint(Row.right(), bottom - paintCaptionBottom - 1));
    int glyphTop = bottom - paintCaptionBottom - 15 - scale + (Expanded ? 2 : 1);
    if (TahomaFont)
        glyphTop += scale - 1;
    layout.Glyph = QRect(Row.left() + 10 - 8 + 4, glyphTop, paintGlyphSize, paintGlyphSize);
    const int hitLeft = Row.left() + 15 - 8;
    const int hitBottom = bottom - paintCaptionBottom;
    // Both edges belong to the box.
    layout.HitBox =
        QRect(QPoint(hitLeft, hitBottom - paintGlyphSize), QPoint(hitLeft + paintGlyphSize, hitBottom));
    return layout;
}

int ToDoSectionGlyph(bool Expanded, bool Hot)
{
    return (Expanded ? 2 : 0) + (Hot ? 1 : 0);
}

TToDoQuickAddLines ToDoQuickAddLines(const QRect &Row)
{
    const int bottom = Row.top() + Row.height() - 2; // exclusive, after the first move
    TToDoQuickAddLines lines;
    lines.Line = QRect(QPoint(Row.left() + 3, bottom), QPoint(Row.right() - 3, bottom));
    lines.GridRow = QRect(Row.left(), Row.top(), Row.width(), std::max(0, bottom - 3 - Row.top()));
    return lines;
}

} // namespace ToDos
