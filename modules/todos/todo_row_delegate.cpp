#include "modules/todos/todo_row_delegate.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "items/core/categories.h"
#include "items/core/item_readers.h"
#include "items/core/task_fields.h"
#include "items/modules/item_icons.h"
#include "items/modules/base_task_list.h"
#include "items/modules/item_texts.h"
#include "items/modules/todo.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_paint_rules.h"
#include "modules/todos/core/todo_search_rules.h"
#include "modules/todos/core/todo_tree_rules.h"
#include "modules/todos/todo_tree_rows.h"
#include "modules/todos/todos_form.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/search_edit.h"
#include "ui/common/table_pictures.h"

#include <QCursor>
#include <QDateTime>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cmath>
#include <functional>

using namespace ToDos;

namespace {

constexpr int rowPaintModule = 2; // the to-do module's digit in the per-module settings
constexpr int rowIconSize = 16;
constexpr int rowBoxSize = 13;
// There is no DT_VCENTER here, so text drawn with these flags starts at the top of its rectangle
// and the callers shift that top themselves; rowPlainFlags leaves the centring to the flag.
constexpr int rowTagTextFlags = DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX;
constexpr int rowPlainFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;

// The parent test matters because the first child of every branch also has row 0.
bool rowIsFirst(const QModelIndex &Index)
{
    return Index.row() == 0 && !Index.parent().isValid();
}

// Highlighted text follows the focus through the palette's colour group, and ttcWindowText leaves
// the switch to take the normal text colour.
QColor rowTextColor(const TToDoTextLook &Look, const QPalette &Palette, bool TreeFocused)
{
    switch (Look.Kind) {
    case ttcHighlightText:
        return Palette.color(TreeFocused ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
    case ttcFixed:
        return ToQColor(Look.Color);
    case ttcWindowText:
        break;
    }
    return Palette.color(QPalette::Text);
}

// Current local time as a TDateTime, which counts days, so its floor is today's date as the
// section captions need it.
TDateTime rowNow()
{
    return qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
}

} // namespace

TToDoRowDelegate::TToDoRowDelegate(TToDosForm *Form, TListTreeView *Tree)
    : TTreeRowDelegate(Tree), FForm(Form), FTree(Tree), FViewport(Tree->viewport())
{
    // Both caches hold good for one build of the tree only: one is keyed by to-do pointers, which
    // must not outlive the to-dos. Passing this as the context ends the connection together with
    // the delegate.
    connect(Form, &TToDosForm::treeRebuilt, this, [this] {
        FRecurrencePictures.clear();
        FUserNames.clear();
    });
    // Mouse moves over an item view arrive at its viewport, not at the view itself, so the filter
    // has to sit there.
    Tree->viewport()->installEventFilter(this);
}

bool TToDoRowDelegate::eventFilter(QObject *Watched, QEvent *Event)
{
    // Only a section row's glyph follows the mouse within its row; other rows repaint as the hot
    // row changes.
    // The viewport kept apart: its last events come while the tree's own part is already gone.
    if (Watched == FViewport && Event->type() == QEvent::MouseMove) {
        const QModelIndex now = FTree->indexAt(static_cast<QMouseEvent *>(Event)->position().toPoint());
        const TTreeModel *model = TreeModelOf(FTree);
        const TTreeNode *node = model ? model->nodeOf(now) : nullptr;
        if (node && ToDos::ToDoRowIsSection(node->kind)) {
            const QRect rect = FTree->visualRect(now);
            // The update spans the viewport's full width because a section row is painted across
            // all columns and its glyph need not lie in the cell under the mouse.
            FTree->viewport()->update(QRect(0, rect.top(), FTree->viewport()->width(), rect.height()));
        }
    }
    // The event is passed on in every case, so the base class keeps its own handling of the mouse.
    return TTreeRowDelegate::eventFilter(Watched, Event);
}

// Widens a cell to its whole row in viewport coordinates. The left edge goes negative when
// scrolled: with the header 600 wide, scrolled by 40 in a viewport of 500, the row starts at -40
// and is 600 wide. A header shorter than the viewport gives a row as wide as the viewport.
QRect TToDoRowDelegate::wholeRow(const QRect &Cell) const
{
    const QHeaderView *header = FTree->header();
    return QRect(-header->offset(), Cell.top(), std::max(header->length(), FTree->viewport()->width()),
                 Cell.height());
}

// The hot index only tells which row the mouse is on, and it may name any column, so row and
// parent are compared instead of the indexes. The cursor is then tested against the same layout
// that places the glyph, and eventFilter supplies the repaints as the mouse moves within the row.
bool TToDoRowDelegate::SectionGlyphHot(const QModelIndex &Row) const
{
    const QModelIndex hot = FTree->hotIndex();
    if (!Row.isValid() || !hot.isValid() || hot.row() != Row.row() || hot.parent() != Row.parent())
        return false;
    const QRect rect = FTree->visualRect(Row.siblingAtColumn(0));
    const TToDoSectionLayout layout =
        ToDoSectionLayout(wholeRow(rect), FTree->isExpanded(Row.siblingAtColumn(0)), false);
    return layout.HitBox.contains(FTree->viewport()->mapFromGlobal(QCursor::pos()));
}

void TToDoRowDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                             const QModelIndex &Index) const
{
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    // An index without a node, or a tree without this model, falls back to the base class's
    // painting.
    if (!node) {
        TTreeRowDelegate::paint(Painter, Option, Index);
        return;
    }
    // Each step gets its own save and restore, since the painters change clip, font, pen and brush
    // and return early in many places; without this their state would leak into the lines and the
    // next cell.
    Painter->save();
    if (ToDos::ToDoRowIsSection(node->kind))
        paintSectionRow(*Painter, Option, Index, *node);
    else
        paintToDoCell(*Painter, Option, Index, *node);
    Painter->restore();
    Painter->save();
    // The lines come last so that the cell's fills cannot cover them.
    paintRowLines(*Painter, Option, Index, *node);
    Painter->restore();
}

void TToDoRowDelegate::paintSectionRow(QPainter &Painter, const QStyleOptionViewItem &Option,
                                       const QModelIndex &Index, const TTreeNode &Node) const
{
    // Every cell draws its share of the caption, so a column painted later cannot cover it; the
    // tree's column also takes the indent left of it.
    const QRect row = wholeRow(Option.rect);
    // The caption and glyph are laid out on the whole row while the clip lets only this cell's
    // part through, so the parts join up without a seam.
    QRect share = Option.rect;
    if (Index.column() == 0)
        share.setLeft(row.left());
    Painter.setClipRect(share);
    Painter.fillRect(share, FTree->palette().color(QPalette::Base));
    const TToDoCaptionFont captionFont = ToDoSectionCaptionFont(FTree->font().family());
    QFont font = FTree->font();
    font.setFamily(captionFont.Family);
    font.setBold(captionFont.Bold);
    Painter.setFont(font);
    // Qt keeps the expanded state on the index of column 0, so the other columns must ask through
    // their sibling there.
    const bool expanded = FTree->isExpanded(Index.siblingAtColumn(0));
    const TToDoSectionLayout layout =
        ToDoSectionLayout(row, expanded, font.family() == QLatin1String("Tahoma"));
    const int count = Node.childCount();
    const QString caption =
        Node.kind == rkDateSection
            ? ToDoDateSectionCaption(FForm->SectionDay(&Node), std::floor(rowNow()), !expanded, count)
            : ToDoSectionCaption(ToDoSectionKindOfRow(Node.kind), DateModeByStart(FForm->View().DateMode()),
                                 !expanded, count);
    Painter.setPen(FTree->palette().color(QPalette::Text));
    Painter.drawText(layout.Text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, caption);

    // The fold glyph: the style's own branch arrow, lit while the mouse rests on its box.
    QStyleOption glyph;
    glyph.initFrom(FTree);
    glyph.rect = layout.Glyph;
    // State_Children makes the style draw an arrow at all, and State_Open, added below, turns it
    // to the expanded form.
    glyph.state = QStyle::State_Enabled | QStyle::State_Children | QStyle::State_Item;
    if (expanded)
        glyph.state |= QStyle::State_Open;
    if (SectionGlyphHot(Index))
        glyph.state |= QStyle::State_MouseOver;
    FTree->style()->drawPrimitive(QStyle::PE_IndicatorBranch, &glyph, &Painter, FTree);

    // The current index may lie in any column, so row and parent are compared. Each cell then
    // draws the same frame, laid out on the whole row, and its clip keeps only its own piece.
    const QModelIndex current = FTree->currentIndex();
    if (FTree->hasFocus() && current.isValid() && current.row() == Index.row() &&
        current.parent() == Index.parent()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(FTree);
        focus.rect = row.adjusted(3, 0, -3, -1);
        FTree->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &Painter, FTree);
    }
}

// Works in layers: background, colour fill, check box, then the content for the column's field.
// The content rectangle shrinks from the left as the box and pictures take their room, so the
// order of these steps decides where the text starts.
void TToDoRowDelegate::paintToDoCell(QPainter &Painter, const QStyleOptionViewItem &Option,
                                     const QModelIndex &Index, const TTreeNode &Node) const
{
    const bool addNew = ToDoRowIsAddNew(Node.kind);
    const bool pinned = FTree == FForm->ToDosAddNewVT;
    const QHeaderView *header = FTree->header();
    const int column = Index.column();
    const qint32 field = FForm->ColumnField(column);
    const int titleColumn = FForm->ColumnOfField(tfTitle);
    const bool dark = FTree->darkTheme();

    TToDoCellPlace place;
    place.FirstRow = rowIsFirst(Index);
    // First and last go by what the header shows, as columns can be moved or hidden, whereas the
    // tree's own column is always logical column 0.
    place.FirstColumn = column == FirstVisibleColumn(header);
    place.MainColumn = column == 0; // the column that carries the tree
    place.LastColumn = column == LastVisibleColumn(header);
    place.AddNew = addNew;

    QRect background = Option.rect;
    // The bottom gap of a quick-add row stays outside both the background and the fill, which
    // starts from this rectangle.
    if (addNew)
        background.setBottom(background.bottom() - ToDoQuickAddBottomGap());
    PaintCellBackground(FTree, Painter, Index, background,
                        Settings::Options.ShowAlternateLines[rowPaintModule]);

    // The quick-add rows show the blank to-do being typed.
    TToDo *toDo = Node.item ? static_cast<TToDoRowItem *>(Node.item)->Item : nullptr;
    const bool cellHighlighted = IsCellHighlighted(FTree, Index);
    // Quick-add rows pass clNone, so a colour on the to-do being typed does not tint the row.
    const TColor itemColor = toDo && !addNew ? TColor(toDo->Color()) : clNone;
    const TToDoCellFill fill =
        ToDoCellFill(addNew, itemColor, cellHighlighted, column == titleColumn, FTree->hasFocus());
    QRect fillRect = background;
    // The fill keeps clear of the tree's outer edge: a first visible cell spanning 0 to 99 is
    // filled from 3, and one in the top row starts 2 pixels lower.
    if (place.FirstRow)
        fillRect.setTop(fillRect.top() + 2);
    if (place.FirstColumn)
        fillRect.setLeft(fillRect.left() + 3);
    if (place.LastColumn)
        fillRect.setRight(fillRect.right() - 3);
    // Stays invalid unless the rules ask for a window or item fill. In the other cases nothing is
    // filled here, but the colour is still set below, because text, pictures and badges are
    // matched to what lies behind them.
    QColor backColor;
    if (fill == tcfWindow)
        backColor = FTree->palette().color(QPalette::Base);
    else if (fill == tcfItemColor)
        backColor = ToQColor(itemColor);
    if (backColor.isValid())
        Painter.fillRect(fillRect, backColor);
    else if (cellHighlighted)
        backColor = FTree->hasFocus() ? FTree->palette().color(QPalette::Active, QPalette::Highlight)
                                      : FTree->unfocusedSelectionColor();
    else
        backColor = FTree->palette().color(QPalette::Base);

    // The tree's own quick-add row lies under the pinned one, which paints it.
    if (addNew && !pinned)
        return;
    if (!toDo)
        return;
    // While nothing is being typed, the quick-add row shows only its prompt, which paintTitle
    // draws.
    if (Node.kind == rkAddNewIdle && field != tfTitle)
        return;

    const bool treeFocused = FTree->hasFocus();
    TToDoTextLookInput in;
    // Ticking the box of the quick-add row must not give the title being typed the look of a
    // completed one; its other cells still take it.
    in.Completed = Node.checked && !(addNew && column == titleColumn);
    // Highlighted needs the focus and CellSelected does not, so the rules can tell an active
    // selection from one in an unfocused tree.
    in.Highlighted = treeFocused && cellHighlighted;
    in.CellSelected = cellHighlighted;
    // An end time of 0 means there is none; without that test every to-do lacking a date would
    // count as overdue, as the current time is greater than 0.
    in.Overdue = toDo->EndTime() != 0 && rowNow() > toDo->EndTime();
    in.OverdueColor = TColor(Settings::ToDos.OverdueColor);
    in.DarkTheme = dark;
    in.Luma = ColorLuma(itemColor == clNone ? FromQColor(FTree->palette().color(QPalette::Base)) : itemColor);
    const TToDoTextLook look = ToDoTextLook(in, Settings::ToDos.DontStrike);
    QFont font = FTree->font();
    font.setStrikeOut(look.StruckOut);
    Painter.setFont(font);
    Painter.setPen(rowTextColor(look, FTree->palette(), treeFocused));
    const TColor backTColor = FromQColor(backColor);
    // Pictures are chosen by the colour actually behind them and not by the theme, so a to-do with
    // a dark colour gets the dark-background pictures in a light theme too.
    const bool pictureDark = ColorLuma(backTColor) < 0.5f;
    const int rowHeight = FForm->DefaultRowHeight();

    QRect rect = ToDoCellContentRect(Option.rect, place);

    // The check box sits where the style puts it, so a click on it lands on it.
    const TTreeModel *model = TreeModelOf(FTree);
    if (model && column == model->checkColumn()) {
        QStyleOptionViewItem opt = Option;
        initStyleOption(&opt, Index);
        const bool hasBox = opt.features & QStyleOptionViewItem::HasCheckIndicator;
        // The style returns a box rectangle only with this feature set. It is forced on after
        // hasBox was read, so a row without a box reserves the same room and its text lines up
        // with the others.
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = FTree->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, FTree);
        if (hasBox)
            PaintListCheckBox(Painter, box, Node.checkState(), !Node.checkDisabled, FTree->palette(),
                              pictureDark);
        // The left edge can only move right: with the content at 20 and a box ending at 32, the
        // text area starts at 33.
        rect.setLeft(std::max(rect.left(), box.right() + 1));
    }

    const QString findText = FForm->FindCB->text().trimmed();
    const qint32 menuField = findText.isEmpty() ? 0 : searchMenuField();
    // Stays empty when this column is not among those searched, and then nothing is marked in the
    // cell.
    const QString words =
        ToDoCellMarksSearch(Settings::ToDos.FindField, field, menuField) ? findText : QString();
    // Reads rect when called, so the picture lands after whatever has already been taken from the
    // left. A negative index means no picture; the result tells the access column whether to leave
    // room for one.
    const auto drawPicture = [&](int Picture) {
        if (Picture < 0)
            return false;
        const QPixmap pixmap = TableIconPixmap(Picture, pictureDark);
        if (pixmap.isNull())
            return false;
        Painter.drawPixmap(ToDoPicturePosition(rect, rowHeight, rowIconSize), pixmap);
        return true;
    };

    if (field == tfTitle) {
        paintTitle(Painter, rect, Node, toDo, words, backColor);
        return;
    }

    QString text;
    bool textSet = false;
    bool customTagText = false;
    switch (field) {
    case tfPriority:
    case tfAttachments:
    case tfRecurrence:
    case tfFollowUp: {
        TToDoPictureFacts facts;
        facts.PriorityPicture = PriorityIconIndex(toDo->Priority());
        // The attachment names cost a query on first use: asked only where they show.
        facts.HasAttachments = field == tfAttachments && !toDo->AttachmentNames().isEmpty();
        facts.RecurrencePicture = field == tfRecurrence ? recurrencePicture(toDo) : -1;
        facts.FollowsUp = toDo->FollowUpID() != 0;
        facts.Completed = toDo->Completion() == 100;
        drawPicture(ToDoCellPicture(field, facts));
        return;
    }
    case tfAccess: {
        const bool drawn = drawPicture(AccessIconIndex(toDo, true));
        // Reader names appear beside the icon only in multi-user mode and when the column is wide
        // enough; otherwise the icon stands alone.
        if (!ToDoAccessShowsReaders(ItemStatusValues().MultiUserMode(), rect.width(), rowIconSize))
            return;
        text = ItemReadersText(toDo);
        if (text.isEmpty())
            return;
        rect.setLeft(rect.left() + ToDoAccessReadersLeft(drawn));
        rect.setRight(rect.right() - 1);
        PaintPlainText(Painter, text, rect, rowPlainFlags, QString(), backTColor);
        return;
    }
    case tfReminder: {
        if (toDo->Reminder().Time() == 0)
            return;
        drawPicture(tpReminder);
        rect.setLeft(rect.left() + 24);
        std::vector<TDateTime> times;
        TReminderList &reminders = toDo->Reminders();
        for (int i = 0; i < reminders.Count(); ++i)
            times.push_back(reminders.Get(i)->Time());
        text = ToDoReminderTimesText(times);
        // Marks the text as final, even if empty, so that the general field lookup further down
        // does not replace it.
        textSet = true;
        break;
    }
    case tfCategory:
        if (ToDoCellShowsCategoryBox(toDo->Category().idCategory() != 0, Settings::ToDos.DisplCat != 0,
                                     addNew)) {
            const QPoint at = ToDoPicturePosition(rect, rowHeight, rowBoxSize);
            DrawCategoryBox(Painter, at.x(), at.y(), rowBoxSize, TColor(toDo->Category().Color()));
            // Makes room for the 13-pixel box plus a 3-pixel gap; the category's name then comes
            // from the general lookup below.
            rect.setLeft(rect.left() + 16);
        }
        break;
    case tfTags: {
        // Struck-out chips would read as removed tags.
        font.setStrikeOut(false);
        Painter.setFont(font);
        PaintTagChips(Painter, rect.translated(4, -1), toDo->Tags(), false, words, false, dark);
        return;
    }
    default:
        break;
    }
    if (field >= tfFirstCustom) {
        // A custom field shows as its kind reads: a tick for a check box, a text field as tag text.
        const TBaseTaskList *list = toDo->TaskList();
        // A to-do without a list, or a field its list does not know, is treated as a text field.
        const int index = list ? list->Fields().IndexOfField(field, false) : -1;
        const TFieldType type = index >= 0 ? list->Fields().Get(index)->FieldType() : ftText;
        if (type == ftCheckBox) {
            QStyleOptionViewItem opt = Option;
            // The height is capped at one default row, so in a row of 60 with a default of 20 the
            // tick stays within the top 20 pixels.
            opt.rect = QRect(rect.left() + 6, rect.top(), rowIconSize, std::min(rect.height(), rowHeight));
            PaintListCheckBox(Painter, opt.rect,
                              toDo->GetFieldByID(field).isEmpty() ? Qt::Unchecked : Qt::Checked, true,
                              FTree->palette(), pictureDark);
            return;
        }
        text = type == ftText ? toDo->GetFieldByIDHTML(field) : toDo->GetFieldByID(field);
        customTagText = type == ftText;
        textSet = true;
    }
    if (!textSet) {
        if (field == tfNotes)
            text = ToDoNotesCellText(toDo->TextHTML());
        else if (field == tfCompletion)
            text = ToDoCompletionText(toDo->Completion());
        else
            text = FForm->View().GetFieldText(toDo, field, false);
    }
    if (text.isEmpty())
        return;
    Painter.setBrush(Qt::NoBrush);
    rect.setRight(rect.right() - 1);
    if (ToDoCellIsTagText(field, customTagText)) {
        // Centres by hand, as the tag text flags do not: a cell 20 high with a font 14 high starts
        // the text 3 pixels down.
        rect.setTop(rect.top() + (rect.height() - Painter.fontMetrics().height()) / 2);
        rect.setLeft(rect.left() + 4);
        PaintTagText(Painter, text, rect, rowTagTextFlags & ~DT_EXPANDTABS, words, false, 0, backTColor);
        return;
    }
    // In multi-user mode the stamp may carry the user's name, and the cell's width and the stamp's
    // own width are passed along to judge the room. The names come from the database, so they are
    // looked up only for these two columns.
    if ((field == tfCreated || field == tfChanged) && ItemStatusValues().MultiUserMode())
        text = ToDoStampCellText(text, userNameOf(toDo, field), true, rect.width(),
                                 Painter.fontMetrics().horizontalAdvance(text));
    rect.setLeft(rect.left() + 4);
    PaintPlainText(Painter, text, rect, rowPlainFlags, words, backTColor);
}

void TToDoRowDelegate::paintTitle(QPainter &Painter, const QRect &Content, const TTreeNode &Node, TToDo *ToDo,
                                  const QString &Words, const QColor &Back) const
{
    QRect rect = Content;
    rect.setRight(rect.right() - 1);
    const TColor back = FromQColor(Back);
    const int textHeight = Painter.fontMetrics().height();
    // Centres on the first default row height, not on the full cell. With a row of 60, a default
    // of 20 and text 16 high the title starts 2 pixels down; without the minimum it would start 22
    // down.
    rect.setTop(rect.top() + (std::min(rect.height(), FForm->DefaultRowHeight()) - textHeight) / 2);
    rect.setLeft(rect.left() + 4);
    // The prompt needs no to-do, so it is handled before the null test.
    if (Node.kind == rkAddNewIdle) {
        Painter.setPen(ToQColor(ToDoQuickAddPromptColor));
        PaintPlainText(Painter, ToDoQuickAddPrompt(), rect, rowTagTextFlags, QString(), back);
        return;
    }
    if (!ToDo)
        return;
    if (ToDo->Category().idCategory() != 0 && ToDo->Category().ReadOnly()) {
        const QPixmap pixmap = TableIconPixmap(tpReadOnlyCategory, ColorLuma(back) < 0.5f);
        Painter.drawPixmap(rect.left(), rect.top() + textHeight / 2 - rowIconSize / 2 - 3, pixmap);
        rect.setLeft(rect.left() + 20);
    }
    // The counts cover the node's whole branch, first all its rows and then the checked ones, and
    // the rules decide from both whether badges show and which.
    if (Settings::ToDos.ShowSubCount) {
        const int descendants = CountBranchNodes(FTree, &Node, false);
        const int checked = CountBranchNodes(FTree, &Node, true);
        const TToDoBadges badges =
            ToDoTitleBadges(true, descendants, checked, FForm->View().DateMode() != dmNone,
                            FForm->CompletedHidden(), FTree->darkTheme());
        if (badges.Shown) {
            Painter.save();
            // Starts from the tree's font and not the painter's, which may be struck out for a
            // completed to-do.
            QFont badgeFont = FTree->font();
            badgeFont.setStrikeOut(false);
            badgeFont.setBold(false);
            badgeFont.setItalic(false);
            badgeFont.setUnderline(false);
            // Two points smaller than the rows, so 9 becomes 7; the lower bound is there because
            // Qt refuses a size of 0 or less.
            badgeFont.setPointSizeF(std::max(1.0, badgeFont.pointSizeF() - 2));
            Painter.setFont(badgeFont);
            const QFontMetrics metrics(badgeFont);
            const QString completedText =
                badges.Completed >= 0 ? QString::number(badges.Completed) : QString();
            const QString descendantText = QString::number(badges.Descendants);
            // A default QSize is invalid and stands for no completed badge; the layout then
            // returns a null box, which is tested before drawing.
            const QSize completedSize =
                badges.Completed >= 0 ? QSize(metrics.horizontalAdvance(completedText), metrics.height())
                                      : QSize();
            // Laid out on the full content area, not on rect, so the read-only picture and the
            // text margins do not shift the badges.
            const TToDoBadgeLayout layout = ToDoBadgeLayout(
                Content, completedSize, QSize(metrics.horizontalAdvance(descendantText), metrics.height()));
            Painter.setRenderHint(QPainter::Antialiasing);
            Painter.setPen(Qt::NoPen);
            Painter.setBrush(ToQColor(badges.Color));
            const auto badge = [&](const QRect &Box, const QString &Text) {
                // The pen must be cleared on each call, as the text of the badge before leaves it
                // white and would outline the next box.
                Painter.setPen(Qt::NoPen);
                Painter.drawRoundedRect(Box, 3, 3);
                Painter.setPen(Qt::white);
                Painter.drawText(Box, Qt::AlignCenter, Text);
            };
            if (!layout.Completed.isNull())
                badge(layout.Completed, completedText);
            badge(layout.Descendants, descendantText);
            Painter.restore();
            // The title ends where the badges begin, and the minimum keeps the badges from ever
            // widening it.
            rect.setRight(std::min(rect.right(), layout.TextRight));
        }
    }
    // Replaces the pen chosen by paintToDoCell, for a to-do the form holds as search context. It
    // has to follow the badge block, whose own pen is undone by the restore.
    if (FForm->IsSearchContextToDo(ToDo))
        Painter.setPen(ToQColor(ToDoSearchContextTitleColor(FTree->darkTheme())));
    PaintTagText(Painter, ToDo->TitleHTML(), rect, rowTagTextFlags, Words, false, 0, back);
}

void TToDoRowDelegate::paintRowLines(QPainter &Painter, const QStyleOptionViewItem &Option,
                                     const QModelIndex &Index, const TTreeNode &Node) const
{
    // Each cell draws its share of the row's lines, so they stay whole however scrolling cuts it.
    const bool vertical = Settings::Options.ShowVertGridLines[rowPaintModule];
    const QRect row = wholeRow(Option.rect);
    Painter.setClipRect(Option.rect);
    if (ToDoRowIsAddNew(Node.kind)) {
        // Like its content, the lines of the quick-add row belong to the pinned tree alone.
        if (FTree != FForm->ToDosAddNewVT)
            return;
        // The quick-add row draws its separating line whatever the grid setting says; only the
        // vertical lines follow the settings.
        const TToDoQuickAddLines lines = ToDoQuickAddLines(row);
        Painter.fillRect(lines.Line, ToQColor(FTree->gridLinesColor()));
        PaintItemGridLines(FTree, Painter, Index, lines.GridRow, false, vertical, true);
        return;
    }
    if (ToDos::ToDoRowIsSection(Node.kind))
        return;
    PaintItemGridLines(FTree, Painter, Index, row, Settings::Options.ShowGridLines[rowPaintModule], vertical,
                       false);
}

// Returns the one field that a menu entry searches, or 0 when the setting names a field directly
// or the entry covers several or none. An entry for the title alone gives tfTitle, and one for two
// fields gives 0.
qint32 TToDoRowDelegate::searchMenuField() const
{
    // A negative setting names an entry of the search-field menu rather than a field.
    const int findField = Settings::ToDos.FindField;
    if (findField >= 0)
        return 0;
    QList<TToDoViewField> fields;
    const TFieldList &viewFields = FForm->View().Fields();
    // Only the ids matter for finding the searched fields, so the names are left blank.
    for (int i = 0; i < viewFields.Count(); ++i)
        fields.append({viewFields.Get(i)->idField(), QString()});
    const QList<qint32> searched = ToDoSearchedFields(ToDoSearchEntries(fields), findField);
    return searched.size() == 1 ? searched.front() : 0;
}

// Cells repaint often, so the picture is worked out once per to-do. A result of no picture is kept
// as well, and a change in the recurrence shows only after the next treeRebuilt.
int TToDoRowDelegate::recurrencePicture(TToDo *ToDo) const
{
    const auto found = FRecurrencePictures.constFind(ToDo);
    if (found != FRecurrencePictures.constEnd())
        return *found;
    return *FRecurrencePictures.insert(ToDo, RecurrenceIconIndex(ToDo));
}

QString TToDoRowDelegate::userNameOf(TToDo *ToDo, qint32 Field) const
{
    // The field is part of the key because one to-do has both a creator and a last editor, shown
    // in different columns.
    const QPair<qint64, qint32> key(ToDo->idItem(), Field);
    const auto found = FUserNames.constFind(key);
    if (found != FUserNames.constEnd())
        return *found;
    TDB *db = FForm->DB();
    QString name;
    if (db)
        name = Field == tfCreated ? ItemCreatorUserName(*db, ToDo->idItem())
                                  : ItemEditorUserName(*db, ToDo->idItem());
    // An empty name is stored like any other, so a lookup that found nothing is not repeated at
    // every paint.
    return *FUserNames.insert(key, name);
}
