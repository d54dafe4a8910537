/*
 * Paints and measures the rows of the calendar's table, for the main grid as well as for the
 * separate add-new tree lying over its top. paint looks up the node behind an index, sends it to
 * the section or the item painter, and then draws the row's lines over the result. The item
 * painter works inward from the background to marks and text, narrowing one content rectangle as
 * it goes. sizeHint uses the same first-row and add-new distinctions as the painting, so the two
 * have to change together. Recurrence pictures and user names are cached until the form rebuilds
 * its view, and the mouse position tracked by the event filter decides whether a section's arrow
 * is drawn hot.
 */
#include "modules/calendar/tasks_table_delegate.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/image_list.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "items/core/categories.h"
#include "items/core/item_readers.h"
#include "items/modules/base_task.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/item_icons.h"
#include "items/modules/item_texts.h"
#include "items/modules/todo.h"
#include "items/views/task_view.h"
#include "modules/calendar/core/table_paint_rules.h"
#include "modules/calendar/core/table_sections.h"
#include "modules/calendar/tasks_form.h"
#include "modules/calendar/tasks_table_view.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/search_edit.h"

#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>
#include <functional>
#include <memory>

using namespace CalendarView;
using namespace TablePicture;

namespace {

constexpr int paintModule = 1; // the calendar's digit in the per-module settings
constexpr int paintIconSize = 16;
constexpr int paintBoxSize = 13;
// Has no DT_VCENTER, unlike the plain flags below: whoever uses it centres the rectangle first.
constexpr int paintTextFlags = DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX; // 0x860
constexpr int paintPlainFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;   // 0x824
constexpr int paintPromptColor = 0x999999;
constexpr int paintUserText = 188; // "by"

// ---- cells

QColor paintTextColor(TTableTextColor Color, const QPalette &Palette, bool TreeFocused)
{
    // The highlight colour follows the tree's focus through the palette group. ttcWindowText
    // leaves the switch and takes the palette's ordinary text colour.
    switch (Color) {
    case ttcHighlightText:
        return Palette.color(TreeFocused ? QPalette::Active : QPalette::Inactive, QPalette::HighlightedText);
    case ttcGrey:
        return QColor(0x80, 0x80, 0x80);
    case ttcBlack:
        return Qt::black;
    case ttcWhite:
        return Qt::white;
    case ttcWindowText:
        break;
    }
    return Palette.color(QPalette::Text);
}

// Covers both states of the row: showing its prompt and being edited.
bool paintIsAddNew(const TTreeNode &Node)
{
    return Node.kind == rkNewEntry || Node.kind == rkNewEntryEditing;
}

// Row 0 inside a section does not count, because it has a valid parent.
bool paintIsFirstRow(const QModelIndex &Index)
{
    return Index.row() == 0 && !Index.parent().isValid();
}

} // namespace

// Gives the fields headed by a picture their icon; for other fields the icon is null.
QIcon TableHeaderImage(qint32 Field)
{
    int picture = -1;
    switch (Field) {
    case 201:
        picture = picEvent;
        break;
    case 202:
        picture = picPriorityHigh1;
        break;
    case 209:
        picture = picAttachment;
        break;
    case 210:
        picture = picPrivate;
        break;
    case 216:
        picture = picReminder;
        break;
    case 217:
        picture = picRepeating;
        break;
    default:
        return {};
    }
    return QIcon(TableIconPixmap(picture, UseDarkTheme()));
}

int TableNodeHeight(const QWidget *Tree)
{
    // A font 13 high gives 19, so an unscaled row takes the minimum of 20; a font 17 high gives
    // 23.
    return std::max(Tree->fontMetrics().height() + 6, ScaleToDPI(20));
}

TTasksTableDelegate::TTasksTableDelegate(TTasksForm *Form, TListTreeView *Tree)
    : TTreeRowDelegate(Tree), m_form(Form), m_tree(Tree), m_viewport(Tree->viewport())
{
    Tree->viewport()->installEventFilter(this);
    // The recurrence cache is keyed by task pointers, which must not be looked up once a rebuild
    // has replaced the tasks. Clearing the names as well lets them be read again.
    connect(Form, &TTasksForm::viewRebuilt, this, [this] {
        m_recurrenceIcons.clear();
        m_userNames.clear();
    });
}

bool TTasksTableDelegate::eventFilter(QObject *Watched, QEvent *Event)
{
    // The viewport kept apart: its last events come while the tree's own part is already gone.
    if (Watched == m_viewport) {
        if (Event->type() == QEvent::MouseMove) {
            // The row under the old position is looked up before m_mouse is overwritten. Both rows
            // are repainted, so an arrow that was left loses its hot look as the new one gains it;
            // if they are the same row, the mouse may still have crossed the arrow's edge.
            const QPoint pos = static_cast<QMouseEvent *>(Event)->position().toPoint();
            // Only a section row's arrow follows the mouse; other rows repaint with the hot row.
            const QModelIndex before = m_mouseInside ? m_tree->indexAt(m_mouse) : QModelIndex();
            m_mouse = pos;
            m_mouseInside = true;
            const QModelIndex now = m_tree->indexAt(pos);
            for (const QModelIndex &row : {before, now}) {
                const TTreeNode *node = row.isValid() ? m_form->NodeOf(m_tree, row) : nullptr;
                if (node && SectionKindOfRow(node->kind) != tskNone)
                    m_tree->viewport()->update(m_tree->visualRect(row));
            }
        } else if (Event->type() == QEvent::Leave) {
            // Also sent while the viewport goes with the tree, whose view part is gone by then.
            m_mouseInside = false;
            m_viewport->update();
        }
    }
    // Events are only observed here; whether one is consumed is left to the base class.
    return TTreeRowDelegate::eventFilter(Watched, Event);
}

// The row across the full width of the columns, in viewport coordinates. Scrolled by 120 with
// columns 900 wide in a viewport of 600, it starts at -120 and is 900 wide; columns narrower than
// the viewport are extended to its width.
QRect TTasksTableDelegate::wholeRow(const QStyleOptionViewItem &Option) const
{
    const QHeaderView *header = m_tree->header();
    return QRect(-header->offset(), Option.rect.top(),
                 std::max(header->length(), m_tree->viewport()->width()), Option.rect.height());
}

bool TTasksTableDelegate::SectionGlyphHot(const QModelIndex &Row) const
{
    // Row and parent are compared but not the column, so any cell of the hot row matches.
    const QModelIndex hot = m_tree->hotIndex();
    if (!m_mouseInside || !Row.isValid() || !hot.isValid() || hot.row() != Row.row() ||
        hot.parent() != Row.parent())
        return false;
    // Gives just the top and height. The horizontal extent comes from the header, as in wholeRow,
    // which needs a style option that is not at hand here.
    const QRect rect = m_tree->visualRect(Row.siblingAtColumn(0));
    const QHeaderView *header = m_tree->header();
    const QRect row(-header->offset(), rect.top(), std::max(header->length(), m_tree->viewport()->width()),
                    rect.height());
    const TSectionRowLayout layout =
        SectionRowLayout(row, m_tree->isExpanded(Row.siblingAtColumn(0)), false, 96);
    return SectionGlyphBoxHit(layout.GlyphBox, m_mouse);
}

void TTasksTableDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                                const QModelIndex &Index) const
{
    const TTreeNode *node = m_form->NodeOf(m_tree, Index);
    if (!node) {
        TTreeRowDelegate::paint(Painter, Option, Index);
        return;
    }
    // The cell painters return early in many places and leave pen, font and brush changed.
    // Restoring here covers every such exit, and the lines start from a fresh state and end up
    // above the cell's fill.
    Painter->save();
    if (SectionKindOfRow(node->kind) != tskNone)
        paintSectionRow(*Painter, Option, Index, *node);
    else
        paintItemCell(*Painter, Option, Index, *node);
    Painter->restore();
    Painter->save();
    paintRowLines(*Painter, Option, Index, *node);
    Painter->restore();
}

void TTasksTableDelegate::paintSectionRow(QPainter &Painter, const QStyleOptionViewItem &Option,
                                          const QModelIndex &Index, const TTreeNode &Node) const
{
    const bool dark = m_tree->darkTheme();
    const bool expanded = m_tree->isExpanded(Index.siblingAtColumn(0));
    Painter.fillRect(Option.rect, m_tree->palette().color(QPalette::Base));
    const QFont font = EmphasisedFont(m_tree->font());
    Painter.setFont(font);
    // Caption and arrow are placed within the whole row, not the cell, so they move with
    // horizontal scrolling and do not depend on which column is being painted.
    const QRect row = wholeRow(Option);
    const TSectionRowLayout layout =
        SectionRowLayout(row, expanded, font.family() == QLatin1String("Tahoma"), 96);
    const int kind = SectionKindOfRow(Node.kind);
    Painter.setPen(m_tree->palette().color(QPalette::Text));
    Painter.drawText(layout.Text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine,
                     SectionCaption(kind, !expanded, Node.childCount()));
    // The picture depends on two states: whether the section is open and whether the mouse is on
    // its arrow.
    const QPixmap glyph = SectionGlyphPixmap(SectionGlyphImage(expanded, SectionGlyphHot(Index)), dark);
    Painter.drawPixmap(layout.Glyph, glyph);
}

// Works in layers: background, item colour, add-new frame, check box, mark, text. From the check
// box on, rect is the space still free, and the steps that take room on the left move its left
// edge for those that follow.
void TTasksTableDelegate::paintItemCell(QPainter &Painter, const QStyleOptionViewItem &Option,
                                        const QModelIndex &Index, const TTreeNode &Node) const
{
    const bool addNew = paintIsAddNew(Node);
    // Tells the main grid from the add-new tree.
    const bool grid = m_tree == m_form->TasksVT;
    const QHeaderView *header = m_tree->header();
    const int column = Index.column();
    const qint32 field = m_form->ColumnField(column);
    const int titleColumn = m_form->ColumnOfField(206);

    TTableCellPlace place;
    place.FirstRow = paintIsFirstRow(Index);
    place.FirstColumn = column == FirstVisibleColumn(header);
    place.LastColumn = column == LastVisibleColumn(header);
    place.MainColumn = column == titleColumn;
    place.AddNew = addNew;

    // The gap under the add-new row is kept out of the background.
    QRect background = Option.rect;
    if (addNew)
        background.setBottom(background.bottom() - TableAddNewGap());
    PaintCellBackground(m_tree, Painter, Index, background,
                        Settings::Options.ShowAlternateLines[paintModule]);

    TBaseTask *task = m_form->NodeTask(&Node);
    const bool cellHighlighted = IsCellHighlighted(m_tree, Index);
    // The add-new row never shows an item colour, even if its task has one.
    const TColor itemColor = task && !addNew ? TColor(task->Color()) : clNone;
    const TTableCellFill fill =
        TableCellFill(addNew, itemColor, cellHighlighted, column == titleColumn, m_tree->hasFocus());
    const QRect fillRect = TableCellBackgroundRect(Option.rect, place);
    // An invalid backColor after these tests means that the background painted above stays. The
    // colour is then still worked out, because the text and pictures drawn later need to know what
    // they lie on.
    QColor backColor;
    if (fill == tcfWindow)
        backColor = m_tree->palette().color(QPalette::Base);
    else if (fill == tcfItemColor)
        backColor = ToQColor(itemColor);
    if (backColor.isValid())
        Painter.fillRect(fillRect, backColor);
    else if (cellHighlighted)
        backColor = m_tree->hasFocus() ? m_tree->palette().color(QPalette::Active, QPalette::Highlight)
                                       : m_tree->unfocusedSelectionColor();
    else
        backColor = m_tree->palette().color(QPalette::Base);
    // While the focus is elsewhere the add-new row still shows the cell an edit would open in.
    if (!grid && addNew && !m_tree->hasFocus() && !m_tree->IsEditing()) {
        // Compared by row, parent and column, so the frame appears in one cell.
        const QModelIndex current = m_tree->currentIndex();
        if (current.isValid() && current.row() == Index.row() && current.parent() == Index.parent() &&
            current.column() == column) {
            Painter.setPen(m_tree->palette().color(QPalette::Mid));
            Painter.setBrush(m_tree->palette().color(QPalette::Base));
            // drawRect with a one-pixel pen reaches one pixel past the rectangle's width and
            // height, hence the adjustment.
            Painter.drawRect(
                TableAddNewCellFrame(Option.rect, place.FirstRow, place.LastColumn, TableNodeHeight(m_tree))
                    .adjusted(0, 0, -1, -1));
        }
    }

    // The grid's add-new placeholder lies under the add-new tree, which paints that row.
    if (!task || (grid && addNew))
        return;
    // The resting row shows its prompt in the title column and nothing elsewhere; while being
    // edited it goes on to paint its other columns too.
    if (Node.kind == rkNewEntry && column != titleColumn)
        return;

    // Narrower than cellHighlighted: a selected cell in a tree without focus has the unfocused
    // selection colour behind it and is not styled as highlighted text.
    const bool highlighted = m_tree->hasFocus() && cellHighlighted;
    TTableTextInput in;
    in.Completed = Node.checked;
    in.AddNew = addNew;
    in.ToDo = task->ItemType() == itToDo;
    in.Highlighted = highlighted;
    in.DarkTheme = m_tree->darkTheme();
    in.Grid = grid;
    in.ColorShown = fill == tcfItemColor;
    // No colour counts as full brightness, like a white background.
    in.Luma = itemColor == clNone ? 1.f : ColorLuma(itemColor);
    const TTableTextStyle style = TableTextStyle(in, Settings::Tasks.DontStrike, Settings::ToDos.DontStrike);
    QFont font = m_tree->font();
    font.setStrikeOut(style.StruckOut);
    Painter.setFont(font);
    Painter.setPen(paintTextColor(style.Color, m_tree->palette(), m_tree->hasFocus()));
    const TColor backTColor = FromQColor(backColor);

    QRect rect = TableCellContentRect(Option.rect, place);
    const int nodeHeight = TableNodeHeight(m_tree);
    // Pictures in their light form on whatever dark background the cell got.
    const bool pictureDark = ColorLuma(backTColor) < 0.5f;

    // The completion box sits where the style puts it, so a click on it lands on it.
    const TTreeModel *model = TreeModelOf(m_tree);
    if (model && column == model->checkColumn()) {
        QStyleOptionViewItem opt = Option;
        initStyleOption(&opt, Index);
        // The indicator flag is forced on after its real value is saved. The style then reserves
        // the box's place even in a row without one, and the content lines up down the column. If
        // the box's right edge is 17, the content starts at 18 or further right.
        const bool hasBox = opt.features & QStyleOptionViewItem::HasCheckIndicator;
        opt.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QStyle *style = m_tree->style();
        const QRect box = style->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, m_tree);
        if (hasBox)
            PaintListCheckBox(Painter, box, opt.checkState == Qt::Checked ? Qt::Checked : Qt::Unchecked,
                              !task->ReadOnly(), m_tree->palette(), ColorLuma(backTColor) < 0.5f);
        rect.setLeft(std::max(rect.left(), box.right() + 1));
    }

    // The attachment names cost a query on first use: asked only where they show.
    const TTableCellFacts facts{in.ToDo,
                                addNew,
                                task->Category().idCategory(),
                                field == 209 && !task->AttachmentNames().isEmpty(),
                                task->Reminder().Time() != 0,
                                Settings::Tasks.DisplCat,
                                Settings::ToDos.DisplCat};
    const TTableCellMark mark = TableCellMark(field, facts);
    const QString findText = m_form->FindCB->text();
    const QString words = TableCellSearchWords(findText, Settings::Tasks.FindField, field);
    QString text;
    bool textSet = false;
    // Returns whether anything was drawn. A negative index and a missing pixmap both count as
    // nothing, so callers can pass on an icon lookup's result unchecked.
    auto drawPicture = [&](int Picture) {
        if (Picture < 0)
            return false;
        const QPixmap pixmap = TableIconPixmap(Picture, pictureDark);
        if (pixmap.isNull())
            return false;
        Painter.drawPixmap(TableMarkPosition(rect, nodeHeight, paintIconSize), pixmap);
        return true;
    };
    switch (mark) {
    case tcmTagChips: {
        const QRect chips = rect.translated(ScaleToDPI(4), -ScaleToDPI(1));
        // Struck-through chips would read as removed tags.
        font.setStrikeOut(false);
        Painter.setFont(font);
        PaintTagChips(Painter, chips, task->Tags(), false, words, false, m_tree->darkTheme());
        return;
    }
    case tcmCategoryBox:
    case tcmCalendarBox: {
        const TColor color =
            mark == tcmCategoryBox ? TColor(task->Category().Color()) : TColor(task->CalendarColor());
        // The box is 13 wide and the content moves by 16, both before scaling, which leaves 3 more
        // than the box itself needs. The break then leads on to the cell's text.
        const QPoint at = TableMarkPosition(rect, nodeHeight, ScaleToDPI(paintBoxSize));
        DrawCategoryBox(Painter, at.x(), at.y(), ScaleToDPI(paintBoxSize), color);
        rect.setLeft(rect.left() + ScaleToDPI(16));
        break;
    }
    case tcmIcon:
        switch (field) {
        case 201: {
            const TCalendar *calendar = task->Calendar();
            int picture;
            if (calendar && calendar->CalendarType() == ctSubscription)
                picture = picSubscription;
            else if (in.ToDo)
                picture = static_cast<TToDo *>(task)->IsRepeating() ? picToDoSeries : picToDo;
            else
                picture = static_cast<TTask *>(task)->Repeating() > 0 ? picEventSeries : picEvent;
            drawPicture(picture);
            break;
        }
        case 202:
            drawPicture(PriorityIconIndex(task->Priority()));
            break;
        case 209:
            drawPicture(picAttachment);
            break;
        case 217:
            drawPicture(recurrenceIcon(task));
            break;
        case 210: {
            const bool drawn = drawPicture(AccessIconIndex(task, true));
            // Unscaled, a cell of 26 pixels or less shows the icon without the readers' names. In
            // a wider one the names start 25 in beside an icon, or 6 in when none was drawn.
            if (rect.width() <= ScaleToDPI(10) + paintIconSize)
                return;
            text = ItemReadersText(task);
            if (text.isEmpty())
                return;
            rect.setLeft(rect.left() + ScaleToDPI(drawn ? 25 : 6));
            Painter.setBrush(Qt::NoBrush);
            rect.setRight(rect.right() - 1);
            PaintPlainText(Painter, text, rect, paintPlainFlags, QString(), backTColor);
            return;
        }
        case 216: {
            drawPicture(picReminder);
            rect.setLeft(rect.left() + ScaleToDPI(24));
            // The text is made from the times of all the reminders together with the item's start.
            QList<TDateTime> times;
            TReminderList &reminders = task->Reminders();
            for (int i = 0; i < reminders.Count(); ++i)
                times << reminders.Get(i)->Time();
            text = TableReminderText(times, task->StartTime());
            // Keeps the general lookup below from replacing this text, even when it is empty.
            textSet = true;
            break;
        }
        default:
            break;
        }
        break;
    case tcmNone:
        break;
    }

    // Such fields end with their mark, whether or not one was drawn.
    if (TableFieldIsPictureOnly(field))
        return;
    // Title and notes have their own sources. Other fields ask the view, except where an icon
    // stands for the value: their text stays empty and the cell ends at the next test.
    if (!textSet) {
        if (field == 206)
            text = Node.kind == rkNewEntry ? LangText(1830) : task->TitleHTML();
        else if (field == 299)
            text = TableNotesLine(task->TextHTML());
        else if (mark != tcmIcon)
            text = m_form->View().GetFieldText(static_cast<TQRVLItem *>(task), field, false);
    }
    // An empty title in the add-new row is let through; any other empty text has nothing to paint.
    if (text.isEmpty() && !(field == 206 && addNew))
        return;
    Painter.setBrush(Qt::NoBrush);
    rect.setRight(rect.right() - 1);
    const int textHeight = Painter.fontMetrics().height();
    switch (field) {
    case 206: {
        // Centres by hand, as the flags used here do not: a rectangle 20 high with text 13 high
        // moves down by 3.
        rect.setTop(rect.top() + (rect.height() - textHeight) / 2);
        rect.setLeft(rect.left() + ScaleToDPI(4));
        // The prompt is drawn as plain grey text without search words, whereas a title is drawn as
        // tagged text.
        if (Node.kind == rkNewEntry) {
            Painter.setPen(ToQColor(paintPromptColor));
            PaintPlainText(Painter, text, rect, paintTextFlags, QString(), backTColor);
        } else {
            PaintTagText(Painter, text, rect, paintTextFlags, words, false, 0, backTColor);
        }
        break;
    }
    case 299:
        rect.setTop(rect.top() + (rect.height() - textHeight) / 2);
        rect.setLeft(rect.left() + ScaleToDPI(4));
        PaintTagText(Painter, text, rect, paintTextFlags, words, false, 0, backTColor);
        break;
    case 213:
    case 214:
        // Adds the creator or editor after the field's text, so it reads "text by user". The width
        // test measures the text without the name: if it is 60 wide, the unscaled cell must be
        // wider than 65. The name itself may still be cut off.
        if (ItemStatusValues().MultiUserMode()) {
            const QString user = userNameOf(task, field);
            if (!user.isEmpty() &&
                rect.width() > Painter.fontMetrics().horizontalAdvance(text) + ScaleToDPI(5))
                text += u' ' + LangText(paintUserText) + u' ' + user;
        }
        [[fallthrough]];
    default:
        rect.setLeft(rect.left() + ScaleToDPI(4));
        PaintPlainText(Painter, text, rect, paintPlainFlags, words, backTColor);
        break;
    }
}

void TTasksTableDelegate::paintRowLines(QPainter &Painter, const QStyleOptionViewItem &Option,
                                        const QModelIndex &Index, const TTreeNode &Node) const
{
    // Each cell draws its share of the row's lines, so they stay whole however the row is cut by
    // scrolling.
    const bool grid = m_tree == m_form->TasksVT;
    const bool vertical = Settings::Options.ShowVertGridLines[paintModule];
    // The lines are computed for the whole row, and the clip confines them to this cell. The
    // caller's restore removes it.
    Painter.setClipRect(Option.rect);
    if (grid) {
        // Section rows and the add-new placeholder get no grid lines.
        if (Node.kind == rkItem)
            PaintItemGridLines(m_tree, Painter, Index, wholeRow(Option),
                               Settings::Options.ShowGridLines[paintModule], vertical, true);
        return;
    }
    if (!paintIsAddNew(Node))
        return;
    const QRect row = wholeRow(Option);
    // This line replaces the horizontal grid line, which is why the call below passes false for it
    // and asks for the vertical ones alone.
    Painter.fillRect(TableAddNewLine(row), ToQColor(m_tree->gridLinesColor()));
    PaintItemGridLines(m_tree, Painter, Index, row, false, vertical, true);
}

int TTasksTableDelegate::recurrenceIcon(TBaseTask *Task) const
{
    // The last date of a series is read from its rule: once per row between rebuilds.
    const auto found = m_recurrenceIcons.constFind(Task);
    if (found != m_recurrenceIcons.constEnd())
        return *found;
    // Whatever index comes back is stored, so a task without a picture is not worked out again
    // either.
    return *m_recurrenceIcons.insert(Task, RecurrenceIconIndex(Task));
}

QString TTasksTableDelegate::userNameOf(TBaseTask *Task, qint32 Field) const
{
    // The field is part of the key because one item has two names: item 42 keeps its creator under
    // (42, 213) and its editor under (42, 214).
    const QPair<qint64, qint32> key(Task->idItem(), Field);
    const auto found = m_userNames.constFind(key);
    if (found != m_userNames.constEnd())
        return *found;
    TDB *db = m_form->DB();
    QString name;
    if (db)
        name =
            Field == 213 ? ItemCreatorUserName(*db, Task->idItem()) : ItemEditorUserName(*db, Task->idItem());
    // An empty name is cached too, including one that is empty because there was no database, and
    // it stays until the next rebuild.
    return *m_userNames.insert(key, name);
}

QSize TTasksTableDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    const TTreeNode *node = m_form->NodeOf(m_tree, Index);
    const int height = TableNodeHeight(m_tree);
    if (!node)
        return QSize(TTreeRowDelegate::sizeHint(Option, Index).width(), height);
    // Width 0 keeps a section caption from widening the column. Whether the section is the first
    // row goes into its height.
    if (SectionKindOfRow(node->kind) != tskNone)
        return QSize(0, SectionRowHeight(height, node->row() == 0));
    // Rows are measured for every column as they are laid out: the cell text is made only where
    // the width depends on it.
    const bool addNew = paintIsAddNew(*node);
    // The grid's copy of the add-new row is covered by the add-new tree, so its text is not
    // measured.
    const bool placeholder = addNew && m_tree == m_form->TasksVT;
    const qint32 field = m_form->ColumnField(Index.column());
    const int textWidth =
        placeholder || TableFieldHasFixedWidth(field)
            ? 0
            : m_tree->fontMetrics().horizontalAdvance(Index.data(Qt::DisplayRole).toString());
    return QSize(TableAutoWidth(field, textWidth, placeholder),
                 TableRowHeight(height, paintIsFirstRow(Index), addNew));
}

void TTasksForm::TasksVTAfterPaint(QPainter &Painter)
{
    // An empty result means there is no message to show; the search text and the number of items
    // shown decide it.
    const QString text = TableEmptySearchText(FindCB->text(), ShownItemCount(false));
    if (text.isEmpty())
        return;
    // The add-new tree covers the top of the grid, so its height is passed on for placing the
    // message. It counts as 0 when the tree is absent or hidden.
    const int addNewHeight = TasksAddNewVT && !TasksAddNewVT->isHidden() ? TasksAddNewVT->height() : 0;
    Painter.setFont(TasksVT->font());
    Painter.setPen(TasksVT->palette().color(QPalette::Disabled, QPalette::Text));
    Painter.drawText(TableEmptySearchRect(TasksVT->viewport()->size(), addNewHeight),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}
