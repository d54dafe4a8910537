// The pane's rows as text and geometry: a row's tag text (the section caption, or the title with
// its period and completion), where the text goes, how high a row is, the count badges, and
// what paints the trees (the row delegate, the empty-search text over the tree).

#include "modules/todos/todos_sub_form.h"

#include "app/widgets/viewport_overlay.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/date_texts.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_operations.h"
#include "app/widgets/tree_view.h"
#include "items/core/categories.h"
#include "items/modules/item_icons.h"
#include "items/modules/todo.h"
#include "items/views/todo_view.h"
#include "modules/todos/core/todo_date_sections.h"
#include "modules/todos/core/todo_pane_rows.h"
#include "modules/todos/todo_pane_delegate.h"

#include <QDateTime>
#include <QEvent>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPointer>

#include <cmath>

namespace {

constexpr int paintEmptySearchText = 8843;
constexpr int paintTreeMargin = 4; // the room between a row's check box part and its text
constexpr int paintImageWidth = 16;
// Word breaking lets a long title wrap inside its row, and DT_NOPREFIX keeps an ampersand in a
// title as a plain character instead of an underline mark.
constexpr int paintTagTextFlags = DT_NOPREFIX | DT_WORDBREAK;
constexpr int paintLineSpacing = 2; // what the tag text puts under every line

// Says over the rows that the search found nothing.
void paintEmptySearch(TToDosSubForm *Pane, QWidget *Layer)
{
    // Blank search text counts as no search, so an empty pane without a search stays empty. Pane
    // is null once the form behind the overlay's QPointer is gone.
    if (!Pane || Pane->SearchText().trimmed().isEmpty() || !Pane->GetDisplayed().isEmpty())
        return;
    QPainter p(Layer);
    const QRect r(10, 20, Layer->width() - 20, Layer->height() - 20);
    const QString text = LangText(paintEmptySearchText);
    // The text is measured first so that the background covers only the words, with 2 pixels more
    // on either side. Drawing must use the same rectangle and flags as measuring, or the fill and
    // the words would no longer line up.
    const QRect used = p.fontMetrics().boundingRect(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
    p.fillRect(used.adjusted(-2, 0, 2, 0), Layer->palette().color(QPalette::Base));
    p.setPen(Layer->palette().color(QPalette::Disabled, QPalette::Text));
    p.drawText(r, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
}

// Text is measured on a scratch image with the tree's font, as it is painted.
struct TMeasureCanvas
{
    // One pixel is enough, because the canvas only carries a font and its metrics. Image must stay
    // declared before Painter: members are built in this order and destroyed in reverse, so the
    // painter ends before the image it paints on goes away.
    QImage Image{1, 1, QImage::Format_ARGB32_Premultiplied};
    QPainter Painter;
    explicit TMeasureCanvas(const QFont &Font) : Painter(&Image) { Painter.setFont(Font); }
};

} // namespace

void TToDosSubForm::setupPaint()
{
    for (TListTreeView *tree : {ToDosVT, ToDosAddNewVT}) {
        if (!tree)
            continue;
        // The delegate draws the focus rectangle and the grid lines of the pane's own setting.
        tree->NoFocusRect = true;
        tree->HorizontalGridLines = false;
        tree->VerticalGridLines = false;
        // Row heights differ with wrapped titles, sections and tag chips. With uniform heights Qt
        // would measure one row and use its height for the whole tree.
        tree->setUniformRowHeights(false);
        tree->setItemDelegate(new TToDoPaneDelegate(this, tree));
    }
    if (ToDosVT) {
        // The overlay's callback can outlive the form, so it holds a guarded pointer that turns
        // null instead of dangling.
        QPointer<TToDosSubForm> self(this);
        FEmptyTextOverlay =
            new TViewportOverlay(ToDosVT->viewport(), [self](QWidget *Layer) { paintEmptySearch(self, Layer); });
        FEmptyTextOverlay->setObjectName(QStringLiteral("ToDosEmptyText"));
    }
    // A rebuild can change both the displayed rows and the line setting, so the setting is read
    // again and the overlay decides anew whether its text applies.
    connect(this, &TToDosSubForm::treeRebuilt, this, [this] {
        if (ToDosVT)
            ToDosVT->AlternateRows = AlternateLinesSetting();
        if (FEmptyTextOverlay)
            FEmptyTextOverlay->update();
    });
}

void TToDosSubForm::paintLanguageChanged()
{
    // The overlay fetches its text by LangText on each paint, so a repaint is enough to show the
    // new language.
    if (FEmptyTextOverlay)
        FEmptyTextOverlay->update();
}

// Gives an empty string for no node or a row without a to-do. RowHeight measures this same text,
// so a change here also changes row heights.
QString TToDosSubForm::RowText(const TTreeNode *Node, const TListTreeView *Tree) const
{
    if (!Node)
        return QString();
    if (ToDos::ToDoRowIsSection(Node->kind)) {
        const TTreeModel *model = TreeModelOf(Tree);
        // Without a model the section counts as collapsed.
        const bool expanded = model && Tree->isExpanded(model->indexOf(Node));
        const TDateTime now = qrvl::QDateTimeToDateTime(QDateTime::currentDateTime());
        // The whole part of a TDateTime is the day and the fraction is the time, so floor turns
        // 45000.75 into 45000, the start of today.
        if (Node->kind == ToDos::rkDateSection)
            return ToDos::ToDoDateSectionCaption(SectionDay(Node), std::floor(now), !expanded,
                                                 Node->childCount());
        return ToDos::ToDoSectionCaption(ToDos::ToDoSectionKindOfRow(Node->kind),
                                         ToDos::DateModeByStart(FView->DateMode()), !expanded,
                                         Node->childCount());
    }
    TToDo *toDo = NodeToDo(Node);
    if (!toDo)
        return QString();
    // With the setting off, the completion is left out together with the period, and nothing needs
    // measuring.
    if (!ShowDateTimeSetting())
        return toDo->TitleHTML();
    const QString period = ToDos::PaneRowPeriod(toDo->StartTime(), toDo->EndTime(),
                                                ProgramShortDateFormat() + u' ' + ProgramShortTimeFormat());
    const QString title = ToDos::PaneRowTitle(toDo->TitleHTML(), toDo->Completion());
    if (period.trimmed().isEmpty())
        return title;
    // The period goes above the title when the two do not fit on one line.
    const QString oneLine = ToDos::PaneRowOneLine(period, title);
    TMeasureCanvas canvas(Tree ? Tree->font() : font());
    // Only the width counts here; the tree asks for the text while it lays its rows out.
    const QRect rect =
        RowTextRectIn(Node, Tree, QRect(0, 0, Tree ? Tree->viewport()->width() : width(), FDefaultRowHeight));
    const int flags = paintTagTextFlags | DT_CALCRECT;
    // DT_CALCRECT only measures. The joined text is wrapped at the row's text width, so it grows
    // taller than one line when it does not fit: with a bold line of 18, a result of 36 means that
    // it wrapped. PaneRowText gets both heights to choose the layout.
    const int oneLineHeight = RenderTagText(canvas.Painter, oneLine, rect, flags);
    const int boldHeight = RenderTagText(canvas.Painter, QStringLiteral("<b>0</b>"), rect, flags);
    return ToDos::PaneRowText(period, title, oneLineHeight, boldHeight);
}

// True only for the first child of the root, whatever the scroll position. The root itself and a
// null node give false.
bool TToDosSubForm::RowIsFirst(const TTreeNode *Node)
{
    return Node && Node->parent && !Node->parent->parent && Node->row() == 0;
}

int TToDosSubForm::RowTreeIndent(const TTreeNode *Node, const TListTreeView *Tree) const
{
    // Counts the ancestors below the root, adds one step when the root level is decorated, and
    // takes off the horizontal scroll. At depth 2 with decoration, an indentation of 20 and a
    // scroll of 15, this gives 3 * 20 - 15 = 45. A tree scrolled far to the right can give a
    // negative value.
    if (!Node || !Tree)
        return 0;
    int depth = 0;
    for (const TTreeNode *p = Node->parent; p && p->parent; p = p->parent)
        ++depth;
    return (depth + (Tree->rootIsDecorated() ? 1 : 0)) * Tree->indentation() - Tree->header()->offset();
}

QRect TToDosSubForm::RowRect(const TTreeNode *Node, const TListTreeView *Tree) const
{
    const TTreeModel *model = TreeModelOf(Tree);
    const int width = Tree ? Tree->viewport()->width() : 0;
    if (!model || !Node)
        return QRect(0, 0, width, FDefaultRowHeight);
    // Only the top and height come from the cell; the row spans the viewport's full width. A node
    // under a collapsed parent has no valid cell and gets a default row at the top.
    const QRect cell = Tree->visualRect(model->indexOf(Node));
    if (!cell.isValid())
        return QRect(0, 0, width, FDefaultRowHeight);
    return QRect(0, cell.top(), width, cell.height());
}

// For rows already laid out. Code that runs during layout passes its own row to RowTextRectIn
// instead, because the tree's geometry is not settled then.
QRect TToDosSubForm::RowTextRect(const TTreeNode *Node, const TListTreeView *Tree) const
{
    return RowTextRectIn(Node, Tree, RowRect(Node, Tree));
}

QFont TToDosSubForm::BadgeFont(const TListTreeView *Tree) const
{
    QFont badge = Tree ? Tree->font() : font();
    badge.setBold(false);
    badge.setItalic(false);
    badge.setUnderline(false);
    badge.setStrikeOut(false);
    // Two points below the tree's font, but at least 1: 9 becomes 7, and 2.5 becomes 1.
    badge.setPointSizeF(std::max(1.0, badge.pointSizeF() - 2));
    return badge;
}

// Returns the number of nodes in the branch, or 0 when no badge applies. Done is always set, and
// -1 means that there is no done count to show.
int TToDosSubForm::BadgeCounts(const TTreeNode *Node, const TListTreeView *Tree, int &Done) const
{
    Done = -1;
    if (!Node || !Tree || !Settings::ToDos.ShowSubCount || !NodeToDo(Node))
        return 0;
    // The cast is needed because CountBranchNodes takes a non-const tree.
    auto *tree = const_cast<TListTreeView *>(Tree);
    const int count = CountBranchNodes(tree, Node, false);
    if (count > 0)
        Done = ToDos::PaneBadgeDoneCount(CountBranchNodes(tree, Node, true),
                                         FView->DateMode() != ToDos::dmNone, FView->HideCompleted());
    return count;
}

// Collects what takes up room in the row and leaves the arithmetic to PaneRowTextRect. It takes
// the row as an argument, so it works for a painted row as well as for one whose height is still
// unknown.
QRect TToDosSubForm::RowTextRectIn(const TTreeNode *Node, const TListTreeView *Tree, const QRect &Row) const
{
    TToDo *toDo = NodeToDo(Node);
    ToDos::TPaneTextRectInput in;
    // The tree indents the row itself; the rules' flat-list indent is the check box's room.
    in.RowRect = Row.adjusted(RowTreeIndent(Node, Tree), 0, 0, 0);
    in.ClientWidth = Tree ? Tree->viewport()->width() : Row.width();
    in.FirstVisibleRow = RowIsFirst(Node);
    in.ViewMode = ToDos::tpvFlat;
    in.Margin = paintTreeMargin;
    in.ButtonsImageWidth = paintImageWidth;
    in.TableImageWidth = paintImageWidth;
    in.TextTop = FTextTop;
    in.AddNewRow = Node && ToDos::ToDoRowIsAddNew(Node->kind);
    // Sections and the add-new row keep the defaults, with no icons or badges taking room.
    if (toDo && !in.AddNewRow) {
        in.FollowUp = toDo->FollowUpID() != 0;
        in.Priority = toDo->Priority() != 0;
        in.AccessIcon = AccessIconIndex(toDo, true) >= 0;
        in.CategoryBox = toDo->Category().idCategory() != 0 &&
                         (Settings::ToDos.DisplCat == 1 || Settings::ToDos.DisplCat == 3);
        in.Repeating = toDo->IsRepeating();
        int done = -1;
        const int count = BadgeCounts(Node, Tree, done);
        if (count > 0) {
            // The digits are measured in the smaller badge font; the tree's font would reserve too
            // much width.
            const QFontMetrics metrics(BadgeFont(Tree));
            ToDos::TPaneBadgeInput badges;
            badges.Descendants = count;
            badges.Done = done;
            badges.DoneTextWidth = done >= 0 ? metrics.horizontalAdvance(QString::number(done)) : 0;
            badges.CountTextWidth = metrics.horizontalAdvance(QString::number(count));
            badges.TextHeight = metrics.height();
            in.BadgesWidth = ToDos::PaneBadgesWidth(badges);
        }
    }
    return ToDos::PaneRowTextRect(in);
}

// Sections and add-new rows follow their own rules and are settled before any text is measured. A
// missing node or to-do gets the default height with half of it as the second value.
ToDos::TPaneRowHeight TToDosSubForm::RowHeight(const TTreeNode *Node, const TListTreeView *Tree) const
{
    if (!Node)
        return {FDefaultRowHeight, FDefaultRowHeight / 2, false};
    if (ToDos::ToDoRowIsSection(Node->kind))
        return ToDos::PaneSectionRowHeight(NormalRowHeight(), Node->row());
    if (ToDos::ToDoRowIsAddNew(Node->kind))
        return ToDos::PaneAddNewRowHeight(Tree == ToDosAddNewVT, FDefaultRowHeight, 96);
    TToDo *toDo = NodeToDo(Node);
    if (!toDo)
        return {FDefaultRowHeight, FDefaultRowHeight / 2, false};
    const QFont treeFont = Tree ? Tree->font() : font();
    TMeasureCanvas canvas(treeFont);
    const QRect row(0, 0, Tree ? Tree->viewport()->width() : width(), FDefaultRowHeight);
    const QRect rect = RowTextRectIn(Node, Tree, row);
    QString text = RowText(Node, Tree);
    // A blank title would measure as no text at all, so one digit stands in to keep the row a line
    // high.
    if (text.trimmed().isEmpty())
        text = QStringLiteral("0");
    ToDos::TPaneToDoHeightInput in;
    in.Kind = FKind;
    // The spacing after the last line is no part of the text's height.
    in.TextHeight =
        RenderTagText(canvas.Painter, text, rect, paintTagTextFlags | DT_CALCRECT) - paintLineSpacing;
    in.TextTop = FTextTop;
    in.DefaultRowHeight = FDefaultRowHeight;
    const QString tags = toDo->Tags();
    in.HasTags = !tags.trimmed().isEmpty();
    if (in.HasTags) {
        const bool dark = Tree ? Tree->darkTheme() : false;
        // Painting on the scratch canvas yields the chips' width without touching the screen.
        in.ChipsWidth = PaintTagChips(canvas.Painter, rect, tags, false, QString(), true, dark);
        // Measured without word breaking, this is the width the text wants on one line, to be
        // weighed against the width the row offers and the chips' width.
        in.SingleLineTextWidth =
            MeasureTagText(canvas.Painter, text, rect, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
        in.TextRectWidth = rect.width();
    }
    in.ZeroHeight = QFontMetrics(treeFont).height();
    in.FirstVisibleRow = RowIsFirst(Node);
    return ToDos::PaneToDoRowHeight(in);
}
