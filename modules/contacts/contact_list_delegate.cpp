/*
 * Sizes and paints the contact rows of a tree, either as table cells or as two-line entries with
 * avatar, name, info and tag chips. The form's TwoLineList chooses the layout for both the row
 * height and the painting, so the two have to agree. Painting first turns the index into a contact
 * through the tree's model, then draws the background and the content over it. The table layout
 * leaves the photo cell empty, and PaintPhoto fills it in a later pass. In that layout the height
 * can also depend on focus and the current row, so a change of either calls for RowHeightsChanged.
 */
#include "modules/contacts/contact_list_delegate.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_list_rules.h"

#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/colors.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tag_chips.h"
#include "items/modules/contacts.h"
#include "items/modules/item_icons.h"
#include "items/views/contact_views.h"
#include "ui/common/search_edit.h"
#include "ui/common/table_pictures.h"

#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionFocusRect>

#include <cstdlib>

using namespace Contacts;

namespace {

// The column is left out, as the current index may lie in another cell of the row. An invalid
// index matches nothing, so without a current row no row counts as current.
bool cldSameRow(const QModelIndex &A, const QModelIndex &B)
{
    return A.isValid() && B.isValid() && A.row() == B.row() && A.parent() == B.parent();
}

// The photo column's picture for a contact without a photo: a head and shoulders on a disc.
void cldPaintPhotoPlaceholder(QPainter &Painter, const QRect &Square, bool Dark)
{
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    const QRectF disc(Square);
    QPainterPath clip;
    clip.addEllipse(disc);
    // Intersecting keeps the clip the caller has set: PaintPhoto limits drawing to the cell, and
    // replacing that would let the disc spill into the rows below.
    Painter.setClipPath(clip, Qt::IntersectClip);
    Painter.fillPath(clip, Dark ? QColor(0x4A, 0x4D, 0x52) : QColor(0xD9, 0xDC, 0xE1));
    const QColor figure = Dark ? QColor(0x8A, 0x8E, 0x94) : QColor(0xF7, 0xF8, 0xFA);
    const qreal side = disc.width();
    QPainterPath person;
    // For a side of 100 the head spans 20 to 54 from the top. The shoulders are centred 12 below
    // the disc with a half height of 42, so they start at 70 and the clip cuts them off at the
    // disc's edge.
    person.addEllipse(QPointF(disc.center().x(), disc.top() + side * 0.37), side * 0.17, side * 0.17);
    person.addEllipse(QPointF(disc.center().x(), disc.bottom() + side * 0.12), side * 0.36, side * 0.42);
    Painter.fillPath(person, figure);
    Painter.restore();
}

} // namespace

TContactListDelegate::TContactListDelegate(TContactsForm *Form, TListTreeView *Tree)
    : TTreeRowDelegate(Tree), m_form(Form), m_tree(Tree)
{
}

QColor TContactListDelegate::LinkColor(bool Dark)
{
    return Dark ? QColor(0x6C, 0xB4, 0xFF) : QColor(0x00, 0x00, 0xFF);
}

QFont TContactListDelegate::NameFont(const QFont &ListFont)
{
    return FontOfSize(ListFont, ListFont.pointSize() + 1);
}

// Two-line entries are never tall. The Contacts:: prefix is needed, because inside the class the
// plain name finds this method instead of the shared rule.
bool TContactListDelegate::IsTallRow(const QModelIndex &Index) const
{
    return !m_form->TwoLineList() && Contacts::IsTallRow(m_form->PhotoColumnShown(), m_tree->hasFocus(),
                                                         cldSameRow(Index, m_tree->currentIndex()));
}

// The invalid index names no single row: when the current row moves, the old one and the new one
// may both change height.
void TContactListDelegate::RowHeightsChanged()
{
    // The view lays its rows out again once (requests coalesce until then).
    emit sizeHintChanged(QModelIndex());
}

QSize TContactListDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    // Only the height counts (the columns have their widths): no text is measured, since a long
    // list measures many rows whenever it is laid out.
    const TTreeModel *model = TreeModelOf(m_tree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    // Rows that are not contacts, and all rows of a tree other than ContactsVT, take the quick-add
    // height and are never asked whether they are tall.
    const bool quickAdd = (node && node->kind != rkItem) || m_tree != m_form->ContactsVT;
    const int height =
        ContactRowHeight(m_form->TwoLineList(), quickAdd, !quickAdd && IsTallRow(Index), ListRowHeight);
    return QSize(std::max(0, Option.rect.width()), height);
}

// The place where paintCell draws formatted text. The side margins of 4 and 1 match the ones it
// uses for plain text, so both kinds line up.
QRect TContactListDelegate::CellTextRect(const QModelIndex &Index, const QRect &Cell) const
{
    const QHeaderView *header = m_tree->header();
    QRect text = TableTextRect(Cell, Index.column() == FirstVisibleColumn(header),
                               Index.column() == LastVisibleColumn(header), IsTallRow(Index), ListRowHeight);
    text.setLeft(text.left() + 4);
    text.setRight(text.right() - 1);
    const int line = BaseTextHeight > 0 ? BaseTextHeight : m_tree->fontMetrics().height();
    // Only the top edge moves: in a rectangle 24 high with a line of 16 it goes down by 4, and the
    // remaining height is 20.
    text.setTop(text.top() + (text.height() - line) / 2);
    return text;
}

void TContactListDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                                 const QModelIndex &Index) const
{
    const TTreeModel *model = TreeModelOf(m_tree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    // Rows of another kind have no contact and get nothing painted here.
    TContact *contact = node && node->kind == rkItem ? RowContact(node) : nullptr;
    if (!contact)
        return;
    // Both layouts change clip, font and pen and return from several places, so the painter's
    // state is saved and restored here for all of them.
    Painter->save();
    if (m_form->TwoLineList())
        paintEntry(*Painter, Option, Index, *contact);
    else
        paintCell(*Painter, Option, Index, *contact);
    Painter->restore();
}

// The colour the text is taken to lie on. It fills nothing; the painting methods pass it to the
// text routines, and paintCell also judges from it whether the ground is dark.
TColor TContactListDelegate::backgroundOf(bool Selected) const
{
    if (!Selected)
        return FromQColor(m_tree->palette().color(QPalette::Base));
    return FromQColor(m_tree->hasFocus() ? m_tree->palette().color(QPalette::Active, QPalette::Highlight)
                                         : m_tree->unfocusedSelectionColor());
}

// PaintCellBackground gets a rectangle widened at the list's outer sides, while the clip stays at
// the given one, so whatever it draws along those sides is cut off. A first cell at x 0 arrives
// from paintCell starting at 3: the background is laid out from 0 but shows from 3.
void TContactListDelegate::paintBackground(QPainter &Painter, const QModelIndex &Index, const QRect &Rect,
                                           bool Alternate) const
{
    QRect undone = Rect;
    const QHeaderView *header = m_tree->header();
    if (Index.row() == 0 && !Index.parent().isValid())
        undone.setTop(undone.top() - 2);
    if (Index.column() == FirstVisibleColumn(header))
        undone.setLeft(undone.left() - 3);
    if (Index.column() == LastVisibleColumn(header))
        undone.setRight(undone.right() + 3);
    Painter.save();
    Painter.setClipRect(Rect);
    PaintCellBackground(m_tree, Painter, Index, undone, Alternate);
    Painter.restore();
}

void TContactListDelegate::paintCell(QPainter &Painter, const QStyleOptionViewItem &Option,
                                     const QModelIndex &Index, TContact &Contact) const
{
    const QRect cell = Option.rect;
    const QHeaderView *header = m_tree->header();
    const bool firstColumn = Index.column() == FirstVisibleColumn(header);
    // The outer columns keep 3 pixels of the list's colour at the list's edges.
    QRect back = cell;
    if (firstColumn)
        back.setLeft(back.left() + 3);
    if (Index.column() == LastVisibleColumn(header))
        back.setRight(back.right() - 3);
    paintBackground(Painter, Index, back, Settings::Options.ShowAlternateLines[ContactsModule]);
    const qint32 field = m_form->ColumnField(Index.column());
    // The photo comes after the row (ContactsVTAfterPaint).
    if (field == 0 || field == ContactField::Photo)
        return;
    const bool focused = m_tree->hasFocus();
    const bool highlighted = IsCellHighlighted(m_tree, Index);
    const TColor backColor = backgroundOf(highlighted);
    // Judged by the colour behind this cell, not by the theme: a dark selection in a light list
    // counts as dark for the icons.
    const bool dark = ColorLuma(backColor) < 0.5f;
    Painter.setClipRect(cell);

    const QRect line = TableTextRect(cell, firstColumn, Index.column() == LastVisibleColumn(header),
                                     IsTallRow(Index), ListRowHeight);
    const int iconSize = ScaleToDPI(CellIconSize);
    const QRect icon(line.left() + 4, line.top() + (line.height() - iconSize) / 2, iconSize, iconSize);
    const int type = m_form->ColumnFieldType(Index.column());
    Painter.setFont(m_tree->font());
    // A selection without focus keeps the normal text colour, as its background is a different one
    // too.
    const QColor text = highlighted && focused
                            ? m_tree->palette().color(QPalette::Active, QPalette::HighlightedText)
                            : m_tree->palette().color(QPalette::Text);
    Painter.setPen(text);
    switch (field) {
    case ContactField::Access: {
        const QPixmap picture = TableIconPixmap(AccessIconIndex(&Contact, true), dark);
        if (!picture.isNull())
            Painter.drawPixmap(icon, picture);
        const QString readers = m_form->ListCellText(Contact, field, cell.width());
        if (readers.isEmpty())
            return;
        QRect rect = line;
        // The names start further right when there is an icon to clear.
        rect.setLeft(rect.left() + ScaleToDPI(picture.isNull() ? 6 : 25));
        PaintPlainText(Painter, readers, rect, CellPlainFlags, QString(), backColor);
        return;
    }
    case ContactField::Attachments:
        if (!Contact.AttachmentNames().isEmpty())
            Painter.drawPixmap(icon, TableIconPixmap(TablePicture::picAttachment, dark));
        return;
    default:
        break;
    }
    // Comes before the test for empty text, because an empty field still shows its unticked box.
    // Any non-empty value counts as ticked.
    if (type == ftCheckBox) {
        const bool ticked = !Contact.GetFieldByID(field).isEmpty();
        PaintListCheckBox(Painter, icon, ticked ? Qt::Checked : Qt::Unchecked, true, m_tree->palette(), dark);
        return;
    }

    const QString plain = m_form->ListCellText(Contact, field, cell.width());
    if (plain.isEmpty())
        return;
    // Fields the search does not highlight get an empty search text, so no match is marked in
    // them.
    const QString search = m_form->HighlightsField(field) ? m_form->FindCB->text().trimmed() : QString();
    QRect rect = line;
    rect.setLeft(rect.left() + 4);
    rect.setRight(rect.right() - 1);
    // The cell's text has only served to tell that there are tags; the chips are built from the
    // contact's own list.
    if (field == ContactField::Tags) {
        rect.translate(0, -ScaleToDPI(1));
        PaintTagChips(Painter, rect, Contact.Tags(), false, search, false, m_tree->darkTheme());
        return;
    }
    const QString address = plain.trimmed();
    // The whole trimmed text has to look like an address, not just a part of it. On a focused
    // selection only the underline marks it, since the link colour would replace the highlighted
    // text colour.
    if (LooksLikeEmail(address) || LooksLikeURL(address)) {
        QFont font = m_tree->font();
        font.setUnderline(true);
        Painter.setFont(font);
        if (!(highlighted && focused))
            Painter.setPen(LinkColor(m_tree->darkTheme()));
    }
    // Both dates are kept out of this branch and drawn as plain text below, whatever their column
    // type.
    if ((type == ftText || type == ftInternet) && field != ContactField::Created &&
        field != ContactField::LastChanged) {
        QString html = Contact.GetFieldByIDHTML(field);
        // Notes are drawn on one line. The pair is replaced first, so a Windows line break turns
        // into one space and leaves no stray carriage return.
        if (field == ContactNotesFieldID)
            html.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
        // Without formatted text the plain text is escaped, so that a "<" typed by the user shows
        // as a character and is not read as a tag.
        PaintTagText(Painter, html.isEmpty() ? plain.toHtmlEscaped() : html, CellTextRect(Index, cell),
                     CellTagTextFlags, search, false, 1, backColor);
        return;
    }
    PaintPlainText(Painter, plain, rect, CellPlainFlags, search, backColor);
}

// Called after the row is painted, so it looks up the contact and the cell's place again from the
// index. An empty rectangle means the cell is not visible, and nothing is drawn.
void TContactListDelegate::PaintPhoto(QPainter &Painter, const QModelIndex &Cell) const
{
    const TTreeModel *model = TreeModelOf(m_tree);
    const TTreeNode *node = model ? model->nodeOf(Cell) : nullptr;
    TContact *contact = node && node->kind == rkItem ? RowContact(node) : nullptr;
    const QRect cell = m_tree->visualRect(Cell);
    if (!contact || cell.isEmpty())
        return;
    Painter.save();
    // Rows one list row high show the upper part of the photo; the tall row shows all of it.
    Painter.setClipRect(cell);
    const QRect square = TablePhotoRect(cell, Cell.column() == FirstVisibleColumn(m_tree->header()));
    if (contact->HasPicture())
        m_form->DrawAvatar(contact, Painter, square, false, false);
    else
        cldPaintPhotoPlaceholder(Painter, square, m_tree->darkTheme());
    Painter.restore();
}

// Draws the whole contact in one go: background, avatar, name, info, chips and lastly the focus
// frame, which has to lie over the rest.
void TContactListDelegate::paintEntry(QPainter &Painter, const QStyleOptionViewItem &Option,
                                      const QModelIndex &Index, TContact &Contact) const
{
    const TTreeModel *model = TreeModelOf(m_tree);
    // The model needs no null check here: paint has already found this row's contact through it.
    const TTreeNode *node = model->nodeOf(Index);
    const QString name = m_form->GetNodeName(node);
    const QString info = m_form->GetNodeInfo(node);
    const int clientWidth = m_tree->viewport()->width();
    const TTwoLineEntry entry =
        TwoLineEntryLayout(Option.rect, clientWidth, !name.isEmpty(), !info.isEmpty(), ListRowHeight);
    paintBackground(Painter, Index, entry.Background, false);

    const bool selected = m_tree->selectionModel() && m_tree->selectionModel()->isSelected(Index);
    const bool focused = m_tree->hasFocus();
    const bool lit = selected && focused;
    const TColor backColor = backgroundOf(selected);
    const bool darkTheme = m_tree->darkTheme();
    // Set after the background, whose own clip ended with its restore.
    Painter.setClipRect(Option.rect);
    m_form->DrawAvatar(&Contact, Painter, entry.Avatar, false,
                       std::abs(m_form->ContactView().SortField()) == 2);

    const QString search = m_form->FindCB->text().trimmed();
    const QColor ink = lit ? m_tree->palette().color(QPalette::Active, QPalette::HighlightedText)
                           : m_tree->palette().color(QPalette::Text);
    // Places the chips behind a text on its line. Unscaled, a line starting at 60 with a text 120
    // wide puts them at 190; in a view 400 wide they end at 389, which leaves 10 pixels free. With
    // no room left they are skipped.
    const auto chipsAfter = [&](const QRect &Line, int TextWidth) {
        if (Contact.Tags().isEmpty())
            return;
        QRect chips = Line;
        chips.setLeft(Line.left() + TextWidth + ScaleToDPI(10));
        chips.setRight(clientWidth - ScaleToDPI(10) - 1);
        if (chips.width() <= 0)
            return;
        // The name is drawn in a larger font, so the list's own font is set again for the chips.
        Painter.setFont(m_tree->font());
        PaintTagChips(Painter, chips, Contact.Tags(), false, search, false, darkTheme);
    };
    Painter.setPen(ink);
    if (!name.isEmpty()) {
        Painter.setFont(NameFont(m_tree->font()));
        PaintTagText(Painter, name, entry.Name, EntryFlags, search, false, 1, backColor);
        // DT_CALCRECT measures without drawing. The width is taken while the name's font is still
        // set, before the chips change it.
        chipsAfter(entry.Name, MeasureTagText(Painter, name, entry.Name, EntryFlags | DT_CALCRECT));
    }
    if (!info.isEmpty()) {
        // Set again, because the name's font may still be active when there were no chips.
        Painter.setFont(m_tree->font());
        Painter.setPen(lit ? ink : (darkTheme ? QColor(153, 153, 153) : QColor(97, 97, 97)));
        PaintPlainText(Painter, info, entry.Info, EntryFlags, search, backColor);
        // The chips follow the info only when there is no name, so they appear once. The width is
        // capped, as a long info is cut at its rectangle.
        if (name.isEmpty())
            chipsAfter(entry.Info,
                       std::min(entry.Info.width(), Painter.fontMetrics().horizontalAdvance(info)));
    }

    if (!focused || !cldSameRow(Index, m_tree->currentIndex()))
        return;
    // The frame lies on a border of the list's colour, so it reads on any selection colour.
    const QRect frame = entry.Focus;
    const QColor window = m_tree->palette().color(QPalette::Base);
    const int border = 1;
    // The clip is widened so that a frame reaching past the row's rectangle is still drawn whole.
    Painter.setClipRect(Option.rect.united(frame));
    Painter.fillRect(QRect(frame.left(), frame.top(), frame.width(), border), window);
    // QRect's bottom is the last row inside: a frame from 10 with height 48 ends at 57, and a
    // border of 1 fills just that row. The right side works the same way.
    Painter.fillRect(QRect(frame.left(), frame.bottom() - border + 1, frame.width(), border), window);
    Painter.fillRect(QRect(frame.left(), frame.top(), border, frame.height()), window);
    Painter.fillRect(QRect(frame.right() - border + 1, frame.top(), border, frame.height()), window);
    QStyleOptionFocusRect option;
    option.initFrom(m_tree);
    // Has to follow initFrom, which sets the rectangle to the whole widget.
    option.rect = frame;
    option.backgroundColor = window;
    m_tree->style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &Painter, m_tree);
}
