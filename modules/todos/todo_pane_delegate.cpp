/*
 * Measures and paints the rows of the to-do pane's trees: section captions, the typing row and the
 * to-dos. Painting branches on the row's kind and then lays the separating line and the focus
 * frame over the result. Heights, text rectangles and badge counts are asked of the pane, so
 * measuring and painting start from the same figures. The viewport's events are watched to repaint
 * a section's glyph under the mouse and to measure the rows again when the width changes.
 */
#include "modules/todos/todo_pane_delegate.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/tagtext/text_tags.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "items/core/categories.h"
#include "items/modules/item_icons.h"
#include "items/modules/item_texts.h"
#include "items/modules/todo.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_paint_rules.h"
#include "modules/todos/core/todo_pane_rows.h"
#include "modules/todos/todos_sub_form.h"
#include "ui/common/table_pictures.h"

#include <QCursor>
#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <algorithm>

using namespace ToDos;

namespace {

constexpr int delegateAddNewPrompt = 1900;
constexpr int delegateImage = 16;
constexpr int delegateBoxSize = 13;
// The gap between the check box's room and the content. The to-do rows and the typing row's prompt
// both use it, which keeps their left edges in line.
constexpr int delegateMargin = 4;

TDateTime delegateNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

// Takes 0xRRGGBB and adds full opacity: 0x336699 becomes 0xFF336699.
QColor rgbColor(quint32 Rgb)
{
    return QColor::fromRgb(QRgb(0xFF000000u | Rgb));
}

} // namespace

TToDoPaneDelegate::TToDoPaneDelegate(TToDosSubForm *Pane, TListTreeView *Tree)
    : TTreeRowDelegate(Tree), FPane(Pane), FTree(Tree), FViewport(Tree->viewport())
{
    Tree->viewport()->installEventFilter(this);
}

bool TToDoPaneDelegate::eventFilter(QObject *Watched, QEvent *Event)
{
    // The viewport kept apart: its last events come while the tree's own part is already gone.
    if (Watched != FViewport)
        return TTreeRowDelegate::eventFilter(Watched, Event);
    if (Event->type() == QEvent::MouseMove) {
        // A section's glyph lights up within its row, so the row repaints as the mouse moves.
        const QModelIndex now = FTree->indexAt(static_cast<QMouseEvent *>(Event)->position().toPoint());
        const TTreeModel *model = TreeModelOf(FTree);
        const TTreeNode *node = model ? model->nodeOf(now) : nullptr;
        if (node && ToDos::ToDoRowIsSection(node->kind)) {
            const QRect rect = FTree->visualRect(now);
            FTree->viewport()->update(QRect(0, rect.top(), FTree->viewport()->width(), rect.height()));
        }
    } else if (Event->type() == QEvent::Resize) {
        // Wrapped rows grow and shrink with the width; the tree measures again once the resize
        // is over (a scroll bar coming or going resizes again, and settles).
        const int width = FTree->viewport()->width();
        // A change of height alone wraps no text differently, so only a new width asks for
        // measuring.
        if (width != FLastWidth) {
            FLastWidth = width;
            const QPointer<TListTreeView> tree(FTree);
            // Run from the event loop, after the resize has been handled. The tree is the timer's
            // context, so the call is dropped if the tree goes away first.
            QTimer::singleShot(0, FTree, [tree] {
                if (tree)
                    RecalcNodeHeights(tree);
            });
        }
    }
    // Both events still go on to the base filter; nothing is swallowed here.
    return TTreeRowDelegate::eventFilter(Watched, Event);
}

// Presses, releases, double clicks and keys are reported as not handled, so none of them changes a
// row through the delegate, a check box included.
bool TToDoPaneDelegate::editorEvent(QEvent *Event, QAbstractItemModel *Model,
                                    const QStyleOptionViewItem &Option, const QModelIndex &Index)
{
    switch (Event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
        return false;
    default:
        return TTreeRowDelegate::editorEvent(Event, Model, Option, Index);
    }
}

// A cell of the tree starts after its indent; the row's painting needs the full width from the
// viewport's left edge.
QRect TToDoPaneDelegate::wholeRow(const QRect &Cell) const
{
    return QRect(0, Cell.top(), FTree->viewport()->width(), Cell.height());
}

// The height is the pane's figure for this row. The width is that of the text room, for which a
// rectangle one pixel high is enough; sections ask for no width.
QSize TToDoPaneDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    Q_UNUSED(Option);
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    const TPaneRowHeight height = FPane->RowHeight(node, FTree);
    int width = 0;
    if (node && !ToDos::ToDoRowIsSection(node->kind))
        width = std::max(
            0, FPane->RowTextRectIn(node, FTree, QRect(0, 0, FTree->viewport()->width(), 1)).width() -
                   delegateMargin);
    return QSize(width, height.Height);
}

// Empty for a row without a check box, which the painting code takes as nothing to draw. The box
// is found through the tree's style, so it sits where that style puts it.
QRect TToDoPaneDelegate::CheckBoxRect(const TToDosSubForm *Pane, const TListTreeView *Tree,
                                      const QModelIndex &Index)
{
    if (!Index.isValid() || !(Index.flags() & Qt::ItemIsUserCheckable) ||
        !Index.data(Qt::CheckStateRole).isValid())
        return QRect();
    const TTreeModel *model = TreeModelOf(Tree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    // On the first text line, where the icons are.
    QStyleOptionViewItem opt;
    opt.initFrom(Tree);
    QRect cell = Tree->visualRect(Index.siblingAtColumn(0));
    if (TToDosSubForm::RowIsFirst(node))
        cell.setTop(cell.top() + 2);
    // A wrapped row 60 pixels high with a default height of 22 offers the style only its first 22
    // pixels, so the box stays beside the first line instead of the row's middle.
    cell.setHeight(std::min(cell.height(), Pane->DefaultRowHeight()));
    // Set after initFrom(), which fills in the tree's own rectangle.
    opt.rect = cell;
    opt.features |= QStyleOptionViewItem::HasCheckIndicator;
    return Tree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, Tree);
}

// Lays the badges out from the right: the done count outermost, the total to its left. Only the
// right and bottom edges of the given room matter. Both boxes stay null when there is nothing to
// count.
TToDoPaneDelegate::TBadgeBoxes TToDoPaneDelegate::BadgeBoxes(const TToDosSubForm *Pane,
                                                             const TListTreeView *Tree, const TTreeNode *Node,
                                                             const QRect &Right)
{
    TBadgeBoxes boxes;
    // Stays -1 unless the pane reports a done count, and then only the total gets a box.
    int done = -1;
    const int count = Pane->BadgeCounts(Node, Tree, done);
    if (count <= 0)
        return boxes;
    const QFontMetrics metrics(Pane->BadgeFont(Tree));
    int right = Right.right() + 1; // the first pixel right of the room
    const int bottom = Right.bottom() + 1 - 4;
    // Each call moves the right edge on, so the order of the calls is the order on screen. With
    // the edge at 200, a text 14 wide and 15 high gives a left of 200 - 3 - 20 - 3 = 174 and a box
    // over pixels 174 to 196; the next box ends at 170. The text height as least width keeps a
    // single digit from getting a narrow sliver.
    const auto box = [&](const QString &Text) {
        const int textHeight = metrics.height();
        const int left = right - 3 - std::max(metrics.horizontalAdvance(Text) + 6, textHeight) - 3;
        const QRect r(QPoint(left, bottom - textHeight - 4), QPoint(right - 3 - 1, bottom - 1));
        right = left;
        return r;
    };
    if (done >= 0)
        boxes.Done = box(QString::number(done));
    boxes.Count = box(QString::number(count));
    return boxes;
}

// Works out the room for the badges and leaves the boxes to BadgeBoxes. The room ends as far right
// of the text as the badges are wide, so they begin where the text's rectangle stops.
TToDoPaneDelegate::TBadgeBoxes
TToDoPaneDelegate::RowBadgeBoxes(const TToDosSubForm *Pane, const TListTreeView *Tree, const TTreeNode *Node)
{
    int done = -1;
    const int count = Pane->BadgeCounts(Node, Tree, done);
    if (count <= 0)
        return {};
    // The badges take the room right of the text, down to the chips' line when it has one.
    const QFontMetrics metrics(Pane->BadgeFont(Tree));
    TPaneBadgeInput in;
    in.Descendants = count;
    in.Done = done;
    in.DoneTextWidth = done >= 0 ? metrics.horizontalAdvance(QString::number(done)) : 0;
    in.CountTextWidth = metrics.horizontalAdvance(QString::number(count));
    in.TextHeight = metrics.height();
    const QRect text = Pane->RowTextRect(Node, Tree);
    QRect row = Pane->RowRect(Node, Tree);
    if (TToDosSubForm::RowIsFirst(Node))
        row.setTop(row.top() + 2);
    // The chips' line at the bottom is left out, so the badges stand above it: with a font 15 high
    // the room ends 22 pixels earlier. paintToDo cuts the title's rectangle by the same amount,
    // and the two must change together.
    if (Pane->RowHeight(Node, Tree).ChipsOwnLine)
        row.setBottom(row.bottom() - (QFontMetrics(Tree->font()).height() + 7));
    const QRect room(QPoint(text.left(), row.top()),
                     QPoint(text.right() + PaneBadgesWidth(in), row.bottom()));
    return BadgeBoxes(Pane, Tree, Node, room);
}

// True while the mouse is over the fold glyph's box of this row. It reads the cursor's position at
// paint time, so the glyph follows the mouse only because eventFilter repaints the section row on
// each move.
bool TToDoPaneDelegate::SectionGlyphHot(const QModelIndex &Row) const
{
    const QModelIndex hot = FTree->hotIndex();
    // Row and parent are compared, not the whole index, so any column of the hot row counts.
    if (!Row.isValid() || !hot.isValid() || hot.row() != Row.row() || hot.parent() != Row.parent())
        return false;
    const QRect row = wholeRow(FTree->visualRect(Row.siblingAtColumn(0)));
    return PaneFoldBox(row, 96).contains(FTree->viewport()->mapFromGlobal(QCursor::pos()));
}

void TToDoPaneDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                              const QModelIndex &Index) const
{
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    if (!node) {
        TTreeRowDelegate::paint(Painter, Option, Index);
        return;
    }
    // The painting in between changes fonts, pens and brushes and may return early; the save and
    // restore around it give paintAfter the painter as it came.
    Painter->save();
    if (ToDos::ToDoRowIsSection(node->kind))
        paintSection(*Painter, Option, Index, *node);
    else if (ToDos::ToDoRowIsAddNew(node->kind))
        paintAddNew(*Painter, Option, Index, *node);
    else if (TToDo *toDo = TToDosSubForm::NodeToDo(node))
        paintToDo(*Painter, Option, Index, *node, *toDo);
    Painter->restore();
    Painter->save();
    paintAfter(*Painter, Option, Index, *node);
    Painter->restore();
}

void TToDoPaneDelegate::paintSection(QPainter &P, const QStyleOptionViewItem &Option,
                                     const QModelIndex &Index, const TTreeNode &Node) const
{
    // The caption covers the tree's own fold button: the glyph is the row's.
    const QRect row = wholeRow(Option.rect);
    P.fillRect(row, FTree->palette().color(QPalette::Base));
    QFont font = FTree->font();
    const TToDoCaptionFont captionFont = ToDoSectionCaptionFont(font.family());
    font.setFamily(captionFont.Family);
    font.setBold(captionFont.Bold);
    P.setFont(font);
    QRect text = row;
    text.setBottom(text.bottom() - 5);
    // The 32 pixels at the left are the glyph's room: it is drawn 18 pixels before the caption, at
    // x 14.
    text.setLeft(text.left() + 32);
    P.setPen(FTree->palette().color(QPalette::Text));
    P.drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, FPane->RowText(&Node, FTree));

    const bool expanded = FTree->isExpanded(Index.siblingAtColumn(0));
    const bool hot = SectionGlyphHot(Index);
    const int y = text.bottom() + 1 - 15;
    const int x = text.left() - 8 - 10;
    // Picture 0 is folded, 1 folded under the mouse, 2 open, 3 open under the mouse. The open one
    // is drawn a pixel lower.
    const QPixmap glyph = SectionGlyphPixmap(expanded ? (hot ? 3 : 2) : (hot ? 1 : 0), FTree->darkTheme());
    P.drawPixmap(x, y - 1 + (expanded ? 2 : 1), glyph);
}

void TToDoPaneDelegate::paintAddNew(QPainter &P, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                                    const TTreeNode &Node) const
{
    // The tree's own row stands for the typing row above it and shows nothing.
    if (FTree != FPane->ToDosAddNewVT || Option.rect.height() <= 0)
        return;
    const QRect row = wholeRow(Option.rect);
    P.fillRect(row.adjusted(4, 0, -4, 0), FTree->palette().color(QPalette::Base));
    const QRect box = CheckBoxRect(FPane, FTree, Index);
    if (!box.isEmpty())
        PaintListCheckBox(P, box, Node.checkState(), !Node.checkDisabled, FTree->palette(),
                          FTree->darkTheme());
    // The check box is drawn for either kind of typing row, the prompt only while the row is idle.
    if (Node.kind != rkAddNewIdle)
        return;
    QRect r = row;
    r.setRight(r.right() - 6);
    if (TToDosSubForm::RowIsFirst(&Node))
        r.setTop(r.top() + 2);
    // The indent comes from the to-do tree and not from the typing row's own tree, because the
    // prompt has to line up with the to-dos below. The flat view has no indent.
    const int indent = FPane->ViewModeSetting() == tpvFlat ? 0 : FPane->ToDosVT->indentation();
    r.setLeft(r.left() + 16 + indent + 5 + delegateMargin);
    r.setTop(r.top() + FPane->TextTop() - 1);
    // Half of the height left over goes above the prompt, which centres a single line.
    r.setTop(r.top() + (r.height() - QFontMetrics(FTree->font()).height()) / 2 - 1);
    P.setFont(FTree->font());
    P.setPen(FTree->palette().color(QPalette::Text));
    RenderTagText(P, LangText(delegateAddNewPrompt), r, DT_NOPREFIX | DT_WORDBREAK, false, 0,
                  FromQColor(FTree->palette().color(QPalette::Base)));
}

// Paints from the back to the front: background, fold button and check box, icons at the left,
// marks at the right, badges, title, tags. The title's rectangle comes from the pane and not from
// the room left over here, so a change to an icon's width does not move the title; the pane's
// layout has to change with it.
void TToDoPaneDelegate::paintToDo(QPainter &P, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                                  const TTreeNode &Node, TToDo &ToDo) const
{
    const QRect row = wholeRow(Option.rect);
    const bool first = TToDosSubForm::RowIsFirst(&Node);
    const bool dark = FTree->darkTheme();
    const int rowHeight = FPane->DefaultRowHeight();
    // 0 fills the row with the category's colour, 1 and 3 draw a small box at the right; any other
    // value shows no category here.
    const int displCat = Settings::ToDos.DisplCat;
    const bool hasCategory = ToDo.Category().idCategory() != 0;
    const TColor categoryColor = hasCategory ? TColor(ToDo.Category().Color()) : clNone;

    // Background: the row less 4 pixels at either end, the selection, or the category's colour.
    QRect back = row.adjusted(4, 0, -4, 0);
    // The tree's own fold button, drawn in the row's middle, gives way to the row's one.
    // (The shared background keeps 3 more pixels clear at either end.)
    P.fillRect(QRect(row.left(), row.top(), 7, row.height()), FTree->palette().color(QPalette::Base));
    P.fillRect(QRect(row.right() - 6, row.top(), 7, row.height()), FTree->palette().color(QPalette::Base));
    PaintCellBackground(FTree, P, Index, back, FPane->AlternateLinesSetting());
    const bool highlighted = IsCellHighlighted(FTree, Index);
    // Follows what really lies behind the text: the selection wins over the category's colour, and
    // the plain base colour is left when neither applies. The icons and the title are both drawn
    // to suit it.
    QColor backColor = FTree->palette().color(QPalette::Base);
    if (highlighted)
        backColor = FTree->hasFocus() ? FTree->palette().color(QPalette::Active, QPalette::Highlight)
                                      : FTree->unfocusedSelectionColor();
    else if (hasCategory && displCat == 0 && categoryColor != clNone) {
        backColor = ToQColor(categoryColor);
        // One pixel stays free above and below, so that filled neighbours do not run together; the
        // first row keeps its two extra pixels at the top as well.
        P.fillRect(back.adjusted(0, first ? 3 : 1, 0, -1), backColor);
    }
    // Judged by the row and not by the theme: a dark category in a light theme still gets the
    // icons and check box meant for a dark ground. Badges and chips go by the theme instead.
    const bool darkBack = backColor.lightnessF() < 0.5;

    // The tree's fold button of a to-do with sub-to-dos, on the first line like the check box.
    if (Node.childCount() > 0) {
        const int indent = FPane->RowTreeIndent(&Node, FTree);
        // The button takes the indent step just before the content: with a step of 20 and an
        // indent of 40 it covers 20 to 39. A row indented by less than one step has no room for
        // it.
        if (indent >= FTree->indentation()) {
            QStyleOption branch;
            branch.initFrom(FTree);
            branch.rect = QRect(indent - FTree->indentation(), row.top() + (first ? 2 : 0),
                                FTree->indentation(), std::min(row.height(), rowHeight));
            branch.state = QStyle::State_Enabled | QStyle::State_Children | QStyle::State_Item;
            if (FTree->isExpanded(Index.siblingAtColumn(0)))
                branch.state |= QStyle::State_Open;
            FTree->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &branch, &P, FTree);
        }
    }

    const QRect box = CheckBoxRect(FPane, FTree, Index);
    if (!box.isEmpty())
        PaintListCheckBox(P, box, Node.checkState(), !Node.checkDisabled, FTree->palette(), darkBack);

    TPaneRowColourInput in;
    in.Completed = Node.checked;
    in.DontStrike = Settings::ToDos.DontStrike;
    in.SelectedAndFocused = highlighted && FTree->hasFocus();
    // No due date is 0 and never overdue. A whole-day due date is the midnight that ends its day,
    // so one for the 5th is stored as the 6th at 0:00 and turns overdue only after that moment.
    in.Overdue = ToDo.EndTime() != 0 && delegateNow() > ToDo.EndTime();
    const TColor overdue = TColor(Settings::ToDos.OverdueColor);
    // "None" and "default" are markers rather than colours, so they travel as flags and the RGB
    // value is filled in only for a real colour, without its alpha byte.
    in.OverdueColourNone = overdue == clNone;
    in.OverdueColourDefault = overdue == clDefault;
    if (!in.OverdueColourNone && !in.OverdueColourDefault)
        in.OverdueRgb = ToQColor(overdue).rgb() & 0xFFFFFF;
    in.DarkTheme = dark;
    in.CategoryFillsRow = hasCategory && displCat == 0 && categoryColor != clNone;
    in.CategoryBrightness = in.CategoryFillsRow ? ColorBrightness(categoryColor) : 0;
    const TPaneRowColour colour = PaneRowColour(in);
    QFont font = FTree->font();
    font.setStrikeOut(colour.StruckOut);
    P.setFont(font);
    QColor pen;
    switch (colour.Kind) {
    case TPaneTextColour::HighlightText:
        pen = FTree->palette().color(QPalette::Active, QPalette::HighlightedText);
        break;
    case TPaneTextColour::WindowText:
        pen = FTree->palette().color(QPalette::Text);
        break;
    default:
        pen = rgbColor(colour.Rgb);
        break;
    }
    P.setPen(pen);
    P.setBrush(Qt::NoBrush);

    // The row's content: the check box's room after the tree's indent.
    QRect r = row;
    r.setRight(r.right() - 6);
    if (first)
        r.setTop(r.top() + 2);
    // The content starts 25 pixels after the indent: 16 and 5 for the check box and its gap, then
    // the margin. An indent of 20 puts it at 45.
    r.setLeft(r.left() + FPane->RowTreeIndent(&Node, FTree) + 16 + 5 + delegateMargin);
    // Centred on the first line, not in the whole row: with a default height of 22 the icons start
    // 3 pixels down.
    const int iconTop = r.top() + (rowHeight - delegateImage) / 2;
    int x = r.left() - 2;
    const auto icon = [&](int Picture, int Advance) {
        const QPixmap pixmap = TableIconPixmap(Picture, darkBack);
        if (!pixmap.isNull())
            P.drawPixmap(x, iconTop, pixmap);
        // Moves on even when the picture is missing, so the icons after it keep their places.
        x += Advance;
    };
    if (ToDo.FollowUpID() != 0)
        icon(ToDo.Completion() == 100 ? TablePicture::picFollowUpDone : TablePicture::picFollowUp,
             delegateImage + 1);
    if (ToDo.Priority() != 0)
        icon(PriorityIconIndex(ToDo.Priority()), delegateImage + 1);
    if (const int access = AccessIconIndex(&ToDo, true); access >= 0)
        icon(access, delegateImage);
    // The marks at the right are placed from the edge inwards, each one shortening the room for
    // the next. With a right edge of 293 the category box covers 279 to 291, the edge moves to
    // 277, and the repeat icon starts at 260.
    if (hasCategory && (displCat == 1 || displCat == 3)) {
        DrawCategoryBox(P, r.right() + 1 - 15, r.top() + (rowHeight - delegateBoxSize) / 2, delegateBoxSize,
                        categoryColor);
        r.setRight(r.right() - 16);
    }
    if (ToDo.IsRepeating()) {
        const QPixmap repeat = TableIconPixmap(TablePicture::picRepeating, darkBack);
        if (!repeat.isNull())
            P.drawPixmap(r.right() + 1 - delegateImage - 2, iconTop, repeat);
        r.setRight(r.right() - delegateImage - 4);
    }

    // The count badges, green when every sub-row is done.
    const TBadgeBoxes badges = RowBadgeBoxes(FPane, FTree, &Node);
    if (!badges.Count.isNull()) {
        int done = -1;
        // Asked again for the numbers, since the boxes hold only positions.
        const int count = FPane->BadgeCounts(&Node, FTree, done);
        // The title below still needs the row's font and pen, which the badges replace.
        P.save();
        P.setFont(FPane->BadgeFont(FTree));
        P.setRenderHint(QPainter::Antialiasing);
        // Without a done count the value is -1, which never equals a positive total, so the badge
        // does not turn green by mistake.
        const QColor fill = rgbColor(PaneBadgeRgb(done == count, dark));
        const auto badge = [&](const QRect &Box, int Number) {
            P.setPen(Qt::NoPen);
            P.setBrush(fill);
            P.drawRoundedRect(Box, 3, 3);
            P.setPen(Qt::white);
            P.drawText(Box, Qt::AlignCenter | Qt::TextSingleLine, QString::number(Number));
        };
        if (!badges.Done.isNull())
            badge(badges.Done, done);
        badge(badges.Count, count);
        P.restore();
    }

    const TPaneRowHeight height = FPane->RowHeight(&Node, FTree);
    const QRect text = FPane->RowTextRect(&Node, FTree);
    const QString rowText = FPane->RowText(&Node, FTree);
    QRect textRect = text;
    if (height.ChipsOwnLine)
        textRect.setBottom(textRect.bottom() - (QFontMetrics(FTree->font()).height() + 7));
    // Empty outside a search, so nothing is highlighted; otherwise the same words are marked in
    // the title and in the chips.
    const QString words = FPane->SearchActive() ? FPane->SearchText().trimmed() : QString();
    PaintTagText(P, rowText, textRect, DT_NOPREFIX | DT_WORDBREAK, words, false, 0, FromQColor(backColor));

    const QString tags = ToDo.Tags();
    if (tags.trimmed().isEmpty())
        return;
    // Struck-out chips would read as removed tags.
    font.setStrikeOut(false);
    P.setFont(font);
    const int zeroHeight = QFontMetrics(FTree->font()).height();
    if (height.ChipsOwnLine) {
        QRect chips = row;
        chips.setBottom(row.bottom() - 2);
        // The line is the font's height plus 8: in a row whose last pixel is 59, a font 15 high
        // gives chips from 35 to 57, starting below the title's left edge.
        chips.setTop(chips.bottom() + 1 - zeroHeight - 8);
        chips.setLeft(text.left());
        chips.setRight(row.right() - 6);
        PaintTagChips(P, chips, tags, false, words, false, dark);
    } else {
        QRect chips = textRect;
        // The chips follow the title on its line, so its width is measured as a single line and
        // added to the left edge.
        chips.setLeft(chips.left() +
                      MeasureTagText(P, rowText, textRect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX));
        chips.setTop(r.top());
        chips.setBottom(r.top() + rowHeight - 1);
        chips.adjust(0, 1, 0, -1);
        PaintTagChips(P, chips, tags, false, words, false, dark);
    }
}

// Runs after the content, so the line and the focus frame lie on top of it. Sections get no grid
// line and no inset; the typing row gets only its line.
void TToDoPaneDelegate::paintAfter(QPainter &P, const QStyleOptionViewItem &Option, const QModelIndex &Index,
                                   const TTreeNode &Node) const
{
    const QRect row = wholeRow(Option.rect);
    // A row folded to no height would otherwise still leave a line behind.
    if (row.height() <= 0)
        return;
    const bool section = ToDos::ToDoRowIsSection(Node.kind);
    QRect r = row;
    if (!section) {
        r.adjust(4, TToDosSubForm::RowIsFirst(&Node) ? 2 : 0, -4, 0);
        if (ToDos::ToDoRowIsAddNew(Node.kind)) {
            // The line under the typing row, just above the tree.
            const int y = std::min(FTree->viewport()->height(), row.bottom() + 1) - 3;
            P.fillRect(QRect(r.left(), y, r.width(), 1), ToQColor(FTree->gridLinesColor()));
            return;
        }
        if (FPane->GridLinesSetting()) {
            P.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), ToQColor(FTree->gridLinesColor()));
            // Takes the grid line out of the rectangle, so that the focus frame does not run over
            // it.
            r.setBottom(r.bottom() - 1);
        }
    }
    const QModelIndex current = FTree->currentIndex();
    // Only the to-do tree shows a focus frame, and only while it has the focus. Comparing row and
    // parent lets the frame appear whichever column is current.
    if (FTree == FPane->ToDosVT && FTree->hasFocus() && current.isValid() && current.row() == Index.row() &&
        current.parent() == Index.parent()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(FTree);
        focus.rect = r;
        FTree->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &P, FTree);
    }
}
