/*
 * Draws the rows of the notes tree and answers where their parts lie. sizeHint chooses the row
 * height, with a second line when the tag chips do not fit beside the title; RowLayout later
 * recognises that line from the height and yields the rectangles that painting and TitleLinkAt
 * share. MeasureStaticTextWidth sets the width of the right-hand text column, which moves
 * everything left of it, and drops the remembered access pictures, so it has to run again when
 * either may have changed. Painting the row under the mouse also leaves its star's place in the
 * form.
 */
#include "modules/notes/note_row_delegate.h"

#include "app/core/datetime.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tag_text_draw.h"
#include "app/widgets/tree_model.h"
#include "items/modules/item_icons.h"
#include "items/modules/notes.h"
#include "modules/notes/core/note_header_rules.h"
#include "modules/notes/core/note_tree_input.h"
#include "modules/notes/core/note_tree_rules.h"
#include "modules/notes/note_tree_rows.h"
#include "modules/notes/notes_form.h"
#include "ui/common/note_icon_images.h"
#include "ui/common/search_edit.h"
#include "ui/common/table_pictures.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCursor>
#include <QDateTime>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

constexpr int noteRowIconSize = 16;
constexpr int noteRowTitleFlags = DT_SINGLELINE | DT_EXPANDTABS | DT_NOPREFIX; // 0x860
constexpr int noteRowRightGap = 10;
constexpr int noteRowStaticGap = 15;
constexpr int noteRowChipsGap = 5;
// 22 pixels from the line's left edge. The icon starts 2 pixels in and is 16 wide, so 4 pixels
// stay free between it and the title.
constexpr int noteRowTextLeft = noteRowIconSize + 6;
constexpr int noteRowCaptionLeft = 32;
constexpr int noteRowNewNoteTitle = 410;

// Compares row and parent but not the column, so indexes of different cells in one row count as
// equal. Two invalid indexes do not match, which keeps "no hot row" from matching anything.
bool noteRowSame(const QModelIndex &A, const QModelIndex &B)
{
    return A.isValid() && B.isValid() && A.row() == B.row() && A.parent() == B.parent();
}

QFont noteRowStaticFont(const QFont &TreeFont)
{
    QFont font = TreeFont;
    font.setBold(false);
    font.setItalic(false);
    // Two points smaller than the tree's font, but at least 1, because Qt accepts only point sizes
    // above zero.
    font.setPointSizeF(std::max(1.0, font.pointSizeF() - 2));
    return font;
}

// The star of the favourites: filled for a favourite, an outline to click on otherwise.
void noteRowPaintStar(QPainter &Painter, const QRect &Slot, bool Filled, bool Dark)
{
    const QPointF centre(Slot.left() + Slot.width() / 2.0, Slot.top() + Slot.height() / 2.0);
    const double outer = noteRowIconSize / 2.0 - 1;
    const double inner = outer * 0.45;
    QPainterPath star;
    // Ten corners, 36 degrees apart, alternate between the outer radius of 7 and the inner one of
    // 3.15. The start at -90 degrees puts the first tip at the top.
    for (int i = 0; i < 10; ++i) {
        const double radius = i % 2 == 0 ? outer : inner;
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const QPointF point(centre.x() + radius * std::cos(angle), centre.y() + radius * std::sin(angle));
        if (i == 0)
            star.moveTo(point);
        else
            star.lineTo(point);
    }
    star.closeSubpath();
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    const QColor amber = Dark ? QColor(0xF0, 0xB4, 0x40) : QColor(0xE0, 0x9A, 0x10);
    if (Filled) {
        Painter.setPen(QPen(amber.darker(115), 1));
        Painter.setBrush(amber);
    } else {
        Painter.setPen(QPen(Dark ? QColor(0xA0, 0xA0, 0xA0) : QColor(0x80, 0x80, 0x80), 1.2));
        Painter.setBrush(Qt::NoBrush);
    }
    Painter.drawPath(star);
    Painter.restore();
}

// Counts the ancestors: 0 for a top-level row, 1 for its children.
int noteRowDepth(const QModelIndex &Index)
{
    int depth = 0;
    for (QModelIndex p = Index.parent(); p.isValid(); p = p.parent())
        ++depth;
    return depth;
}

} // namespace

// The tree needs its model before this constructor runs; without one the connections that clear
// the picture cache are not made.
TNoteRowDelegate::TNoteRowDelegate(TNotesForm *Form, TListTreeView *Tree)
    : TTreeRowDelegate(Tree), FForm(Form), FTree(Tree)
{
    // Notes may go with their rows, and a new note may take a gone one's address.
    if (QAbstractItemModel *model = Tree->model()) {
        connect(model, &QAbstractItemModel::modelAboutToBeReset, this, [this] { FAccessPictures.clear(); });
        connect(model, &QAbstractItemModel::rowsAboutToBeRemoved, this, [this] { FAccessPictures.clear(); });
    }
    // An icon added, deleted or read again in the picker shows at once.
    connect(&TNoteIconImages::Shared(), &TNoteIconImages::Changed, this,
            [this] { FTree->viewport()->update(); });
}

int TNoteRowDelegate::DefaultRowHeight() const
{
    return FTree->fontMetrics().height() + 6;
}

QString TNoteRowDelegate::searchWords() const
{
    const QString text = FForm->FindCB->text().trimmed();
    const int field = Settings::Notes.FindField;
    // Words to mark are returned only for the field values 0 and -1. With another field the result
    // is empty, and neither titles nor chips get marks from the search box.
    return field == 0 || field == -1 ? text : QString();
}

// Gives the title markup that painting, width measuring and link finding all use, so that they
// agree on where the text lies. The editor's note is recognised by id, not by address, since the
// editor may hold another object for the same note.
QString TNoteRowDelegate::RowTitleHTML(const TTreeNode &Node) const
{
    TNote *note = TNotesForm::NodeNote(&Node);
    if (!note)
        return QString();
    const bool inEditor =
        FForm->RichEditFrame1->Note() && FForm->RichEditFrame1->Note()->idItem() == note->idItem();
    // Only a note still called by the default title asks the editor for its first line.
    QString firstLine;
    // The editor's text is plain, while the result is drawn as markup, so its first line is
    // escaped; a typed "<b>" then shows as characters.
    if (inEditor && note->Title() == LangText(noteRowNewNoteTitle))
        firstLine = Notes::NoteFirstLineCaption(FForm->RichEditFrame1->PlainText()).toHtmlEscaped();
    return Notes::NoteRowTitle(note->Title(), note->TitleHTML(), inEditor, firstLine);
}

QRect TNoteRowDelegate::wholeRow(const QRect &Cell) const
{
    // Starts at the viewport's left edge and spans its width, so indentation and column widths do
    // not matter; top and height come from the cell.
    return QRect(0, Cell.top(), FTree->viewport()->width(), Cell.height());
}

int TNoteRowDelegate::accessPicture(TNote &Note) const
{
    // Finding a read-only sub-note walks the loaded notes: once per note and paint is enough.
    const auto found = FAccessPictures.constFind(&Note);
    if (found != FAccessPictures.constEnd())
        return *found;
    // -1 is remembered too and means that no picture is drawn. An entry keeps the result for the
    // expanded state of the moment it was made, until the cache is cleared.
    return *FAccessPictures.insert(&Note, AccessIconIndex(&Note, Note.Expanded()));
}

// Finds one width for the whole text column, so that the pictures left of it line up from row to
// row. Only rows in view are measured, which keeps the cost independent of the length of the list
// but lets the width change with scrolling. With the setting off the width is 0 and the column
// takes no room.
void TNoteRowDelegate::MeasureStaticTextWidth()
{
    FAccessPictures.clear();
    int widest = 0;
    if (Settings::Notes.ShowSubCount) {
        // Must be the font that paintNoteRow uses for this text, or the measured column would not
        // fit it.
        const QFontMetrics metrics(noteRowStaticFont(FTree->font()));
        const TTreeModel *model = TreeModelOf(FTree);
        const int bottom = FTree->viewport()->height();
        for (QModelIndex i = FTree->indexAt(QPoint(1, 1)); i.isValid(); i = FTree->indexBelow(i)) {
            if (FTree->visualRect(i).top() > bottom)
                break;
            if (const TTreeNode *node = model->nodeOf(i))
                widest = std::max(widest, metrics.horizontalAdvance(FForm->NoteRowStaticText(*node)));
        }
    }
    FStaticTextWidth = widest;
}

// Left edge of the star's slot, worked out without a laid-out row so that ChipsOnSecondLine can
// use it. It takes the same steps as RowLayout and has to change together with it. With a viewport
// of 400, a static width of 20, an access picture and no attachments: 400 - 10 - 35 - 16 - 16 =
// 323.
int TNoteRowDelegate::iconsLeft(TNote &Note, int StaticWidth) const
{
    int right = FTree->viewport()->width() - noteRowRightGap;
    if (StaticWidth > 0)
        right -= StaticWidth + noteRowStaticGap;
    if (accessPicture(Note) != -1)
        right -= noteRowIconSize;
    if (!Note.AttachmentNames().isEmpty())
        right -= noteRowIconSize;
    return right - noteRowIconSize; // the star's slot, always kept
}

TNoteRowDelegate::TNoteRowLayout TNoteRowDelegate::RowLayout(const QModelIndex &Index) const
{
    TNoteRowLayout layout;
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    TNote *note = TNotesForm::NodeNote(node);
    const QRect cell = FTree->visualRect(Index.siblingAtColumn(0));
    // Row is filled in before the note is checked, so a row without a note still returns its full
    // rectangle and leaves the other parts as they were constructed.
    layout.Row = wholeRow(cell);
    if (!note)
        return layout;
    const int lineHeight = DefaultRowHeight();
    QRect line(cell.left(), cell.top(), FTree->viewport()->width() - cell.left(), lineHeight);
    // The number of lines is read from the height that sizeHint gave. With a line height of 22 a
    // single row is 22 high, or 24 as the first one, and a double row 44 or 46; the allowance of 4
    // keeps the first row's 2 extra pixels from counting as a second line.
    layout.TwoLines = cell.height() > lineHeight + 4;
    // The first row's extra pixels lie above its lines.
    const int extra = cell.height() - (layout.TwoLines ? 2 : 1) * lineHeight;
    // For a first row of 24 pixels and a line height of 22 the extra is 2, and everything placed
    // from the line moves down by 2.
    if (extra > 0)
        line.translate(0, extra);
    layout.Icon = QRect(line.left() + 2, line.top() + (lineHeight - noteRowIconSize) / 2, noteRowIconSize,
                        noteRowIconSize);

    int right = FTree->viewport()->width() - noteRowRightGap;
    // The rectangle is set only for rows with a text of their own, but the room below is taken off
    // for every note row, so the pictures stay in columns.
    if (FStaticTextWidth > 0 && !FForm->NoteRowStaticText(*node).isEmpty())
        layout.StaticText = QRect(right - FStaticTextWidth, line.top(), FStaticTextWidth, lineHeight);
    if (FStaticTextWidth > 0)
        right -= FStaticTextWidth + noteRowStaticGap;
    if (accessPicture(*note) != -1)
        right -= noteRowIconSize;
    if (!note->AttachmentNames().isEmpty())
        right -= noteRowIconSize;
    const int textHeight = FTree->fontMetrics().height();
    // The slot is reserved whether or not the note is a favourite. The title therefore keeps its
    // width when the mouse brings up the outline star.
    layout.Star = QRect(right - noteRowIconSize, line.top() + (lineHeight - textHeight) / 2, noteRowIconSize,
                        textHeight);
    layout.IconsLeft = right - noteRowIconSize;

    // The title ends 2 pixels before the star's slot. With the line at 20 and IconsLeft at 323 it
    // starts at 42 and is 279 wide; in a narrow window the width stops at 0.
    layout.Text = QRect(line.left() + noteRowTextLeft, line.top() + (lineHeight - textHeight) / 2,
                        std::max(0, layout.IconsLeft - 2 - (line.left() + noteRowTextLeft)), textHeight);
    if (layout.TwoLines)
        layout.Chips = QRect(line.left() + 7 + noteRowIconSize, line.top() + lineHeight,
                             std::max(0, FTree->viewport()->width() - (line.left() + 7 + noteRowIconSize)),
                             lineHeight - 3);
    else
        layout.Chips = tagChipsRect(Index, layout.Text, QRect(layout.IconsLeft, line.top(), 0, lineHeight));
    // On one line the chips take what the title leaves. The zero-width rectangle passed to
    // tagChipsRect only marks where the pictures begin, as just its left edge is read there.
    return layout;
}

QRect TNoteRowDelegate::tagChipsRect(const QModelIndex &Index, const QRect &Text,
                                     const QRect &IconsArea) const
{
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    if (!node)
        return {};
    // Measuring needs a painter with the tree's font, and this also runs outside paint events, so
    // a one-pixel image serves as its device.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    painter.setFont(FTree->font());
    // The width of 100000 keeps a long title from being cut while it is measured. With text at 42
    // and a title of 120 the chips start at 42 + 120 + 5 = 167; if that lies beyond the pictures,
    // the area has width 0.
    const int titleWidth =
        MeasureTagText(painter, RowTitleHTML(*node), QRect(Text.left(), Text.top(), 100000, Text.height()),
                       noteRowTitleFlags | DT_CALCRECT);
    const int left = Text.left() + titleWidth + noteRowChipsGap;
    return QRect(left, Text.top(), std::max(0, IconsArea.left() - left), Text.height());
}

bool TNoteRowDelegate::ChipsOnSecondLine(const QModelIndex &Index) const
{
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    TNote *note = TNotesForm::NodeNote(node);
    if (!note || note->Tags().trimmed().isEmpty())
        return false;
    // Laid out as on one line: the row's left edge comes from its depth, not from a laid-out row.
    const int indent = FTree->indentation();
    // At depth 1 with an indentation of 20 and a decorated root this gives 20 + 20 = 40, less the
    // header's scroll offset. It has to match the cell edge that RowLayout reads from the tree, or
    // the choice of lines would not fit what is painted.
    const int left =
        noteRowDepth(Index) * indent + (FTree->rootIsDecorated() ? indent : 0) - FTree->header()->offset();
    const int textHeight = FTree->fontMetrics().height();
    const QRect text(left + noteRowTextLeft, 0, 0, textHeight);
    // The answer depends on the static column's width, so a new width can change row heights as
    // well.
    const int icons = iconsLeft(*note, FStaticTextWidth);
    const QRect chips = tagChipsRect(Index, text, QRect(icons, 0, 0, textHeight));
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    painter.setFont(FTree->font());
    const int width =
        PaintTagChips(painter, QRect(0, 0, 100000, textHeight), note->Tags(), false, QString(), true);
    // Chips exactly as wide as the free area already move down, and so do chips with no free area
    // at all.
    return width >= chips.width();
}

QSize TNoteRowDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    Q_UNUSED(Option);
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    if (!node)
        return QSize(-1, DefaultRowHeight());
    if (node->kind == Notes::nrkAddNewIdle)
        return QSize(-1, 0); // only catches the keyboard focus
    int height = DefaultRowHeight();
    // The first row on screen keeps two pixels clear of the tree's top edge; the hidden quick-add
    // row above it does not count.
    const bool first =
        !Index.parent().isValid() &&
        (Index.row() == 0 || (Index.row() == 1 && Notes::NoteRowIsAddNew(model->root()->child(0)->kind)));
    if (first)
        height += 2;
    // The second line adds a full line height, which is how RowLayout tells such a row from a
    // single one.
    if (ChipsOnSecondLine(Index))
        height += DefaultRowHeight();
    return QSize(-1, height);
}

// Repeats the title's drawing conditions (same markup, rectangle, flags and font), so a link is
// found where it was painted. Point is in viewport coordinates, like the layout; outside the
// title's rectangle the answer is empty.
QString TNoteRowDelegate::TitleLinkAt(const QModelIndex &Index, const QPoint &Point) const
{
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    if (!TNotesForm::NodeNote(node))
        return QString();
    const TNoteRowLayout layout = RowLayout(Index);
    if (!layout.Text.contains(Point))
        return QString();
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    painter.setFont(FTree->font());
    return FindTagTextLink(painter, RowTitleHTML(*node), layout.Text, noteRowTitleFlags, Point.x(),
                           Point.y());
}

void TNoteRowDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                             const QModelIndex &Index) const
{
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    if (!node || node->kind == Notes::nrkAddNewIdle)
        return;
    // The row painters change clip, font and pen; saving and restoring here keeps that from
    // reaching the next row. A row that is neither a section nor a note draws nothing.
    Painter->save();
    if (Notes::NoteRowIsSection(node->kind))
        paintSectionRow(*Painter, Option, Index, *node);
    else if (TNote *note = TNotesForm::NodeNote(node))
        paintNoteRow(*Painter, Option, Index, *note);
    Painter->restore();
}

void TNoteRowDelegate::paintSectionRow(QPainter &Painter, const QStyleOptionViewItem &Option,
                                       const QModelIndex &Index, const TTreeNode &Node) const
{
    // The row paints over the tree's own expand button: the glyph left of the caption replaces it.
    const QRect row = wholeRow(Option.rect);
    Painter.setClipRect(row);
    Painter.fillRect(row, FTree->palette().color(QPalette::Base));
    QFont font = FTree->font();
    font.setBold(true);
    Painter.setFont(font);
    Painter.setPen(FTree->palette().color(QPalette::Text));
    const QRect text(row.left() + noteRowCaptionLeft, row.top(),
                     std::max(0, row.width() - noteRowCaptionLeft), row.height() - 5);
    Painter.drawText(text, Qt::AlignLeft | Qt::AlignBottom | Qt::TextSingleLine, FForm->NoteRowText(Node));
    const bool expanded = FTree->isExpanded(Index.siblingAtColumn(0));
    const QRect glyph = Notes::NoteSectionGlyphRect(row);
    // The mouse position is asked for at paint time, so the hot glyph shows only if the tree
    // repaints the row when the mouse moves onto or off it.
    const bool hot = noteRowSame(FTree->hotIndex(), Index) &&
                     glyph.contains(FTree->viewport()->mapFromGlobal(QCursor::pos()));
    // The picture number joins both states: 0 collapsed, 1 collapsed and hot, 2 expanded, 3
    // expanded and hot.
    const QPixmap pixmap = SectionGlyphPixmap((expanded ? 2 : 0) + (hot ? 1 : 0), FTree->darkTheme());
    Painter.drawPixmap(glyph.topLeft(), pixmap);
}

void TNoteRowDelegate::paintNoteRow(QPainter &Painter, const QStyleOptionViewItem &Option,
                                    const QModelIndex &Index, TNote &Note) const
{
    // The node is used without a check because paint has already found it and its note.
    const TTreeModel *model = TreeModelOf(FTree);
    const TTreeNode &node = *model->nodeOf(Index);
    // The second line of a two-line row holds the tag chips only: the row's colour stays above it.
    const TNoteRowLayout layout = RowLayout(Index);
    QRect background = wholeRow(Option.rect);
    if (layout.TwoLines) {
        background.setBottom(layout.Chips.top() - 1);
        Painter.fillRect(QRect(layout.Row.left(), layout.Chips.top(), layout.Row.width(),
                               layout.Row.bottom() - layout.Chips.top() + 1),
                         FTree->palette().color(QPalette::Base));
    }
    PaintCellBackground(FTree, Painter, Index, background, false);
    const bool highlighted = IsCellHighlighted(FTree, Index);
    // The background colour is worked out here as well because the title drawing, the cleared
    // strip and the choice of picture variants need it as a value.
    const QColor back =
        highlighted ? (FTree->hasFocus() ? FTree->palette().color(QPalette::Active, QPalette::Highlight)
                                         : FTree->unfocusedSelectionColor())
                    : FTree->palette().color(QPalette::Base);
    const TColor backTColor = FromQColor(back);
    // Pictures and stars follow the row's own background, not the theme: a dark selection in a
    // light theme gets the variants for dark. The title's grey and the chips go by the theme
    // instead.
    const bool darkBack = ColorLuma(backTColor) < 0.5f;
    const bool dark = FTree->darkTheme();
    Painter.setClipRect(layout.Row);

    // The note's icon by its id: a picture of the user's, else the built-in sheet of its number.
    TNoteIconImages &images = TNoteIconImages::Shared();
    // The user's pictures must be loaded from the form's database before one is asked for by id.
    images.EnsureLoaded(FForm->DB());
    Painter.drawPixmap(layout.Icon.topLeft(), images.Pixmap(Note.IconIndex(), noteRowIconSize, darkBack));

    // The title as tag text; a note shown only as the context of a search hit reads grey.
    QColor textColor = FTree->palette().color(QPalette::Text);
    // Tested before the selection, so a search parent stays grey even when its row is highlighted
    // and focused.
    if (FForm->IsSearchParent(Note.idItem()))
        textColor = dark ? QColor(128, 128, 128) : QColor(192, 192, 192);
    else if (highlighted && FTree->hasFocus())
        textColor = FTree->palette().color(QPalette::Active, QPalette::HighlightedText);
    Painter.setFont(FTree->font());
    Painter.setPen(textColor);
    // The find dialog's current match in this title: dark on yellow, so that it reads on the row's
    // selection as well; else the search box's words.
    const QString findMatch = FForm->PendingTitleMatch(Note.idItem());
    if (findMatch.isEmpty()) {
        PaintTagText(Painter, RowTitleHTML(node), layout.Text, noteRowTitleFlags, searchWords(), false, 0,
                     backTColor);
    } else {
        // The <m> marks become explicit colours, and the call passes empty search words, so only
        // the find dialog's match stands out in this title.
        QString title = HighlightSearchWords(RowTitleHTML(node), findMatch);
        title.replace(QLatin1String("<m>"), QLatin1String("<fb color=#FFEE80><font color=#000000>"));
        title.replace(QLatin1String("</m>"), QLatin1String("</font></fb>"));
        PaintTagText(Painter, title, layout.Text, noteRowTitleFlags, QString(), false, 0, backTColor);
    }

    // The right-hand pictures from right to left, on a clear strip so a long title ends before them.
    const QString subCount = FForm->NoteRowStaticText(node);
    const bool hasAccess = accessPicture(Note) != -1;
    const bool hasAttachments = !Note.AttachmentNames().isEmpty();
    if (hasAccess || hasAttachments || Note.Favorite() || !subCount.isEmpty())
        Painter.fillRect(QRect(layout.IconsLeft, layout.Text.top(), layout.Row.right() - layout.IconsLeft + 1,
                               layout.Text.height()),
                         back);
    if (!subCount.isEmpty()) {
        Painter.save();
        Painter.setFont(noteRowStaticFont(FTree->font()));
        Painter.setPen(highlighted ? FTree->palette().color(QPalette::HighlightedText)
                                   : QColor(128, 128, 128));
        Painter.drawText(layout.StaticText, Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine, subCount);
        Painter.restore();
    }
    // Walks leftwards as RowLayout did: static column, access picture, attachment, star. A changed
    // width or order here must be made there and in iconsLeft too, or the pictures would run into
    // the star's slot.
    int right = layout.Row.width() - noteRowRightGap;
    if (FStaticTextWidth > 0)
        right -= FStaticTextWidth + noteRowStaticGap;
    const auto iconTop = [&](int Height) { return layout.Text.top() + (layout.Text.height() - Height) / 2; };
    if (hasAccess) {
        right -= noteRowIconSize;
        Painter.drawPixmap(right, iconTop(noteRowIconSize), TableIconPixmap(accessPicture(Note), darkBack));
    }
    if (hasAttachments) {
        right -= noteRowIconSize;
        Painter.drawPixmap(right, iconTop(noteRowIconSize),
                           TableIconPixmap(TablePicture::picAttachment, darkBack));
    }
    if (Note.Favorite())
        noteRowPaintStar(Painter, layout.Star, true, darkBack);
    // The row under the mouse offers its star; the window reads where it lies for clicks and hints.
    const QModelIndex hot = FTree->hotIndex();
    // While a row is being dragged or a drop target is shown, no star is offered and the form's
    // rectangle is left alone. A favourite's place is noted as well, though its filled star is
    // already drawn.
    if (noteRowSame(hot, Index) && !FTree->isMoveDrag() && !FTree->dropTarget().isValid()) {
        if (!Note.Favorite())
            noteRowPaintStar(Painter, layout.Star, false, darkBack);
        FForm->FFavoriteStarRect = layout.Star;
    }

    // The tags: beside the title, or on their own line when they do not fit there.
    if (!Note.Tags().trimmed().isEmpty() && layout.Chips.width() > 0) {
        Painter.setFont(FTree->font());
        PaintTagChips(Painter, layout.Chips, Note.Tags(), false, searchWords(), false, dark);
    }
}
