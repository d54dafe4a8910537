#include "modules/todos/kanban_card_delegate.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/categories.h"
#include "items/modules/item_icons.h"
#include "items/modules/item_texts.h"
#include "items/modules/reminders.h"
#include "items/modules/todo.h"
#include "modules/todos/core/kanban_rules.h"
#include "modules/todos/core/todo_paint_rules.h"
#include "modules/todos/kanban_frame.h"
#include "ui/common/table_pictures.h"

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

using namespace ToDos;

namespace {

constexpr int cardIconSize = 16;
constexpr int cardBoxSize = 13;
constexpr int cardTitleFlags = DT_WORDBREAK | DT_NOPREFIX | DT_END_ELLIPSIS;
constexpr int cardTitleLines = 3;
// The check box's centre below the card's top.
constexpr int cardCheckCentre = 15;

QRect toQRect(const TBoardRect &R)
{
    return QRect(QPoint(R.Left, R.Top), QPoint(R.Right - 1, R.Bottom - 1));
}

TBoardRect toBoardRect(const QRect &R)
{
    return {R.left(), R.top(), R.right() + 1, R.bottom() + 1};
}

} // namespace

TKanbanCardDelegate::TKanbanCardDelegate(TKanbanFrame *Frame, TListTreeView *Tree)
    : QStyledItemDelegate(Tree), FFrame(Frame), FTree(Tree)
{
}

int TKanbanCardDelegate::scaled(int Pixels) const
{
    return ScaleToDPI(Pixels);
}

QString TKanbanCardDelegate::titleText(TToDo *ToDo) const
{
    return ToDo->TitleHTML() + BoardCompletionSuffix(ToDo->Completion());
}

QStyleOptionViewItem TKanbanCardDelegate::checkOption(const QStyleOptionViewItem &Option,
                                                      const QModelIndex &Index) const
{
    // The style centres the box in the rectangle it is given: a band around the box's place.
    QStyleOptionViewItem opt = Option;
    initStyleOption(&opt, Index);
    const int centre = Option.rect.top() + scaled(cardCheckCentre);
    opt.rect = QRect(Option.rect.left() + 8, centre - 10, std::max(0, Option.rect.width() - 8), 20);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    return opt;
}

QRect TKanbanCardDelegate::CheckBoxRect(const QRect &Row) const
{
    QStyleOptionViewItem opt;
    opt.initFrom(FTree);
    opt.rect = Row;
    const int centre = Row.top() + scaled(cardCheckCentre);
    opt.rect = QRect(Row.left() + 8, centre - 10, std::max(0, Row.width() - 8), 20);
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    return FTree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, FTree);
}

QRect TKanbanCardDelegate::titleRect(const QRect &Row, TToDo *ToDo) const
{
    QRect r = toQRect(BoardCardRect(toBoardRect(Row), FTree->viewport()->width(), false));
    r.setLeft(std::max(r.left(), CheckBoxRect(Row).right() + 5));
    if (ToDo->Priority() != 0)
        r.setLeft(r.left() + cardIconSize + 4);
    return r;
}

bool TKanbanCardDelegate::hasBottomLine(TToDo *ToDo) const
{
    TBoardBottomFacts facts;
    facts.HasStart = ToDo->StartTime() != 0;
    facts.HasEnd = ToDo->EndTime() != 0;
    facts.HasCategory = ToDo->Category().idCategory() != 0;
    facts.DisplCat = Settings::ToDos.DisplCat;
    facts.ReadOnlyCategory = facts.HasCategory && ToDo->Category().ReadOnly();
    facts.HasAccessPicture = AccessIconIndex(ToDo, true) != -1;
    facts.HasTags = !ToDo->Tags().trimmed().isEmpty();
    facts.ReminderHasTime = ToDo->Reminder().Time() != 0;
    // The costly facts last: each may ask the database once.
    if (BoardCardHasBottomLine(facts))
        return true;
    facts.Repeats = FFrame->CardRepeats(ToDo);
    facts.HasAttachments = FFrame->CardHasAttachments(ToDo);
    return BoardCardHasBottomLine(facts);
}

QSize TKanbanCardDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    const TTreeModel *model = TreeModelOf(FTree);
    TToDo *toDo = model ? TKanbanFrame::CardToDo(model->nodeOf(Index)) : nullptr;
    const int width = FTree->viewport()->width();
    if (!toDo)
        return QSize(width, BoardCardHeight(0, false, 0, 96));
    // Measured with the painter the title is drawn with, on a scratch image.
    static QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    painter.setFont(FTree->font());
    const QRect row(Option.rect.left(), 0, width, 200);
    const QRect r = titleRect(row, toDo);
    const int titleHeight = PaintTagText(painter, titleText(toDo), r, cardTitleFlags | DT_CALCRECT, QString(),
                                         false, cardTitleLines);
    const bool bottom = hasBottomLine(toDo);
    const int lineHeight = bottom ? painter.fontMetrics().boundingRect(QStringLiteral("Aj")).height() : 0;
    return QSize(width, BoardCardHeight(titleHeight, bottom, lineHeight, 96));
}

bool TKanbanCardDelegate::editorEvent(QEvent *Event, QAbstractItemModel *Model,
                                      const QStyleOptionViewItem &Option, const QModelIndex &Index)
{
    return QStyledItemDelegate::editorEvent(Event, Model, checkOption(Option, Index), Index);
}

void TKanbanCardDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                                const QModelIndex &Index) const
{
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    TToDo *toDo = TKanbanFrame::CardToDo(node);
    QPainter &p = *Painter;
    p.save();
    QRect cell = Option.rect;
    cell.setRight(cell.left() + FTree->viewport()->width() - 1);
    const QPalette &palette = FTree->palette();
    p.fillRect(cell, palette.color(QPalette::Button));
    if (!toDo) {
        p.restore();
        return;
    }
    const bool dark = FTree->darkTheme();
    const bool selected = Option.state & QStyle::State_Selected;
    const bool focused = FTree->hasFocus() && FTree->currentIndex() == Index;
    const bool hasCategory = toDo->Category().idCategory() != 0;
    const int displCat = Settings::ToDos.DisplCat;
    const bool categoryFill = hasCategory && BoardCategoryFill(displCat);
    const TColor categoryColor = TColor(toDo->Category().Color());

    // The card.
    const QRect shape = toQRect(BoardCardShape(toBoardRect(cell)));
    QColor fill = categoryFill ? ToQColor(categoryColor) : palette.color(QPalette::Base);
    QColor outline(0x80, 0x80, 0x80);
    if (selected || focused) {
        fill = palette.color(QPalette::Active, QPalette::Highlight);
        outline = fill;
    }
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(outline);
    p.setBrush(fill);
    p.drawRoundedRect(QRectF(shape).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    p.setRenderHint(QPainter::Antialiasing, false);
    const TColor back = FromQColor(fill);
    const bool pictureDark = ColorLuma(back) < 0.5f;

    // The check box.
    const QStyleOptionViewItem check = checkOption(Option, Index);
    const QRect box = FTree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &check, FTree);
    PaintListCheckBox(p, box, node->checkState(), !node->checkDisabled, palette, pictureDark);

    // The title.
    TBoardTitleInput in;
    in.Checked = node->checked;
    in.Selected = selected;
    in.Overdue = toDo->EndTime() != 0 && FFrame->now() > toDo->EndTime();
    in.OverdueColor = TColor(Settings::ToDos.OverdueColor);
    in.DarkTheme = dark;
    in.CategoryFill = categoryFill;
    in.CategoryLuma = ColorLuma(categoryColor);
    const TToDoTextLook look = BoardTitleLook(in, Settings::ToDos.DontStrike);
    QFont font = FTree->font();
    font.setStrikeOut(look.StruckOut);
    p.setFont(font);
    QColor textColor = palette.color(QPalette::Text);
    if (look.Kind == ttcHighlightText)
        textColor = palette.color(QPalette::Active, QPalette::HighlightedText);
    else if (look.Kind == ttcFixed)
        textColor = ToQColor(look.Color);
    p.setPen(textColor);
    QRect r = toQRect(BoardCardRect(toBoardRect(cell), FTree->viewport()->width(), false));
    r.setLeft(std::max(r.left(), box.right() + 5));
    if (toDo->Priority() != 0) {
        const QPixmap pixmap = TableIconPixmap(PriorityIconIndex(toDo->Priority()), pictureDark);
        if (!pixmap.isNull())
            p.drawPixmap(r.left() - 1, r.top() + 1, pixmap);
        r.setLeft(r.left() + cardIconSize + 4);
    }
    const int titleHeight = PaintTagText(p, titleText(toDo), r, cardTitleFlags, FFrame->FHighlightText, false,
                                         cardTitleLines, back);
    r.setTop(r.top() + titleHeight + 4);

    // The bottom line.
    font.setStrikeOut(false);
    p.setFont(font);
    const int lineHeight = p.fontMetrics().boundingRect(QStringLiteral("Ay")).height();
    r.setTop(r.bottom() - lineHeight);
    r.setLeft(cell.left() + 12);
    p.setPen(selected ? palette.color(QPalette::Active, QPalette::HighlightedText)
                      : palette.color(QPalette::PlaceholderText));
    if (toDo->StartTime() != 0 || toDo->EndTime() != 0) {
        const QString dates = BoardDateText(toDo->StartTime(), toDo->EndTime(), ProgramBoardDateFormat());
        const int width = p.fontMetrics().horizontalAdvance(dates);
        p.drawText(r, Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, dates);
        r.setRight(r.right() - width);
    }
    if (r.width() >= 16 && hasCategory && BoardCategoryBox(displCat)) {
        DrawCategoryBox(p, r.left(), r.top() + 2, cardBoxSize, categoryColor);
        p.setBrush(Qt::NoBrush);
        r.setLeft(r.left() + 16);
    }
    const auto picture = [&](int Index, int Shift = 0) {
        if (Index < 0 || r.width() < cardIconSize + 1)
            return;
        const QPixmap pixmap = TableIconPixmap(Index, pictureDark);
        if (!pixmap.isNull())
            p.drawPixmap(r.left() - Shift, r.top(), pixmap);
        r.setLeft(r.left() + cardIconSize + 1);
    };
    if (hasCategory && toDo->Category().ReadOnly())
        picture(tpReadOnlyCategory);
    else
        picture(AccessIconIndex(toDo, true));
    if (FFrame->CardRepeats(toDo))
        picture(RecurrenceIconIndex(toDo));
    if (toDo->Reminder().Time() != 0)
        picture(tpReminder);
    if (FFrame->CardHasAttachments(toDo))
        picture(tpAttachment, 1);
    const QString tags = toDo->Tags();
    if (!tags.trimmed().isEmpty()) {
        r.setLeft(std::max(r.left(), cell.left() + 32));
        r.adjust(0, -3, -5, 1);
        PaintTagChips(p, r, tags, false, FFrame->FHighlightText, false, dark);
    }
    p.restore();
}
