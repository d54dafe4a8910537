/*
 * Draws and measures the rows of the password list and of its new-entry line, either as table
 * cells or as cards, depending on the form's CardMode. paint finds the node behind an index and
 * hands it to paintNewEntryCell, paintCard or paintCell; a new-entry line in use comes back to
 * paintCell with its template entry. The painters take off the same extra pixels that sizeHint
 * adds for the first row and the new-entry line, so the two sides have to change together.
 * CellText supplies a cell's text and replaces masked values, while CardLayout works out a card's
 * rectangles from the row.
 */
#include "modules/passwords/pass_entry_delegate.h"

#include "modules/passwords/pass_tree_rows.h"
#include "modules/passwords/passwords_form.h"
#include "modules/passwords/passwords_services.h"

#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/row_metrics.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tag_text_draw.h"
#include "items/core/item_readers.h"
#include "items/modules/item_icons.h"
#include "items/modules/pass_entries.h"
#include "items/views/contact_views.h"
#include "modules/passwords/core/pass_list_rules.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/note_icon_images.h"
#include "ui/common/search_edit.h"
#include "ui/common/table_pictures.h"

#include <QHeaderView>
#include <QPainter>
#include <QPainterPath>

using namespace Passwords;

namespace {

// Unscaled; it goes through ScaleToDPI wherever it is used.
constexpr int dlgIconSize = 16;
// Without DT_VCENTER: whoever draws with these flags moves the top of the rectangle to centre the
// line.
constexpr int dlgTagTextFlags = DT_SINGLELINE | DT_NOPREFIX;
constexpr int dlgPlainFlags = DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX;
// Cards shorten long text with an ellipsis, whereas table cells simply clip it.
constexpr int dlgCardFlags = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOPREFIX;

// A child row can also have row number 0, so the parent is checked too.
bool dlgFirstRow(const QModelIndex &Index)
{
    return Index.row() == 0 && !Index.parent().isValid();
}

// The key drawn on a card whose entry has no icon of its own.
void dlgPaintKey(QPainter &Painter, const QRect &Box, const QColor &Color)
{
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    // The key scales with its box. For a box 16 wide the pen is 1.6, the ring's radius 3.52 and
    // its centre 5.02 from the left and top edges.
    QPen pen(Color, std::max(1.5, Box.width() / 10.0));
    Painter.setPen(pen);
    Painter.setBrush(Qt::NoBrush);
    const qreal r = Box.width() * 0.22;
    const QPointF ring(Box.left() + r + 1.5, Box.top() + r + 1.5);
    Painter.drawEllipse(ring, r, r);
    // 0.7 is close to the cosine of 45 degrees, so the shaft begins on the ring's lower right edge
    // and not at its centre.
    const QPointF shaftStart(ring.x() + r * 0.7, ring.y() + r * 0.7);
    const QPointF shaftEnd(Box.right() - 1.0, Box.bottom() - 1.0);
    Painter.drawLine(shaftStart, shaftEnd);
    const QPointF toothBase(shaftEnd.x() - Box.width() * 0.18, shaftEnd.y() - Box.height() * 0.18);
    Painter.drawLine(toothBase,
                     QPointF(toothBase.x() + Box.width() * 0.16, toothBase.y() - Box.height() * 0.02 - 2));
    Painter.restore();
}

} // namespace

TPassEntryDelegate::TPassEntryDelegate(TPasswordsForm *Form, TListTreeView *Tree)
    : TTreeRowDelegate(Tree), m_form(Form), m_tree(Tree)
{
}

// The mask is checked before the view is asked, so a masked value leaves here only when ShowMasked
// is set. An empty masked value stays empty, so the placeholder also tells that something is
// stored.
QString TPassEntryDelegate::CellText(TPassEntry &Entry, qint32 Field, bool ShowMasked, TPassEntryView &View)
{
    const TPassEntryFieldList &fields = Entry.Fields();
    const int index = fields.IndexOfField(Field, false);
    if (index >= 0 && fields.Get(index)->Masked()) {
        const QString value = Entry.GetField(index);
        if (value.isEmpty())
            return QString();
        return ShowMasked ? value : MaskedListText();
    }
    // paintCell draws these two columns itself, with pictures and the readers' names.
    if (Field == pfAccess || Field == pfAttachments)
        return QString();
    QString text = View.GetFieldText(&Entry, Field, false);
    // The pair is replaced before the single line feed; the other way round a carriage return
    // would be left over. "a\r\nb" becomes "a b" with one space.
    if (Field == pfNotes)
        text.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
    return text;
}

QColor TPassEntryDelegate::LinkColor()
{
    return QColor(0x00, 0x00, 0xFF);
}

// Traced at 100% scale for a row at 0,0 that is 300 wide and 41 high, not the first, with
// RowHeight 20: the icon is 16 square at 14,12, Text runs from 44,4 to 289,40, and Title starts at
// 47,2 with its bottom at 22, or at 37 when there is no second line.
TPassEntryDelegate::TCardLayout TPassEntryDelegate::CardLayout(const QRect &Row, bool FirstRow,
                                                               bool HasSecondLine, int RowHeight)
{
    TCardLayout layout;
    QRect text = Row;
    text.setTop(text.top() + (FirstRow ? 3 : 0) + 4);
    text.setLeft(text.left() + 10);
    text.setRight(text.right() - 10);
    const int icon = ScaleToDPI(dlgIconSize);
    layout.Icon = QRect(text.left() + 4, Row.top() + text.height() / 2 - icon / 2 + 2, icon, icon);
    // QRect's right() is the last pixel inside, hence the 1 added before the gap.
    text.setLeft(layout.Icon.right() + 1 + ScaleToDPI(10) + 4);
    layout.Text = text;
    QRect title = text;
    title.setLeft(title.left() + 3);
    title.setTop(title.top() - 2);
    title.setBottom(HasSecondLine ? title.top() + RowHeight : text.bottom() - ScaleToDPI(3));
    layout.Title = title;
    // Only the left and right edges are final here; paintCard still sets the line's vertical
    // extent.
    QRect second = text;
    second.setLeft(second.left() + 3);
    layout.Second = second;
    return layout;
}

QFont TPassEntryDelegate::CardTitleFont(const QFont &ListFont)
{
    QFont font = ListFont;
    // pointSizeF is -1 for a font sized in pixels, so that font grows by a pixel instead of a
    // point.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() + 1);
    else
        font.setPixelSize(font.pixelSize() + 1);
    return font;
}

QSize TPassEntryDelegate::sizeHint(const QStyleOptionViewItem &Option, const QModelIndex &Index) const
{
    // Only the height counts (the columns have their widths): no text is laid out to measure a
    // row, since a long list measures many of them whenever it is rebuilt.
    QSize size(std::max(0, Option.rect.width()), 0);
    const TTreeModel *model = TreeModelOf(m_tree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    // Either the node's kind or the tree itself marks a new-entry row, so the placeholder in the
    // list and the line lying over it get the same height.
    const bool newEntry = (node && IsNewEntryKind(node->kind)) || m_tree == m_form->PassEntriesAddNewVT;
    const int row = ListRowHeight;
    int height;
    if (m_form->CardMode())
        height = newEntry ? row + ScaleToDPI(4) + 3 : 2 * row + 1;
    else
        height = row + (newEntry ? ScaleToDPI(4) + 1 : 0);
    // The first row keeps a little room from the header, except the card layout's new-entry line.
    if (dlgFirstRow(Index) && !(newEntry && m_form->CardMode()))
        height += 2;
    size.setHeight(height);
    return size;
}

void TPassEntryDelegate::paint(QPainter *Painter, const QStyleOptionViewItem &Option,
                               const QModelIndex &Index) const
{
    const TTreeModel *model = TreeModelOf(m_tree);
    const TTreeNode *node = model ? model->nodeOf(Index) : nullptr;
    // An index without a node is left to the base class.
    if (!node) {
        TTreeRowDelegate::paint(Painter, Option, Index);
        return;
    }
    // The painters change clip, font and pen and return from many places, so the state is saved
    // and restored around them here.
    Painter->save();
    if (IsNewEntryKind(node->kind)) {
        paintNewEntryCell(*Painter, Option, Index, node->kind);
    } else if (TPassEntry *entry = RowEntry(node)) {
        if (m_form->CardMode())
            paintCard(*Painter, Option, Index, *entry);
        else
            paintCell(*Painter, Option, Index, *entry);
    }
    Painter->restore();
}

void TPassEntryDelegate::paintNewEntryCell(QPainter &Painter, const QStyleOptionViewItem &Option,
                                           const QModelIndex &Index, quint8 Kind) const
{
    const QColor window = m_tree->palette().color(QPalette::Base);
    // The list's own placeholder lies under the new-entry line, which paints the row.
    if (m_tree != m_form->PassEntriesAddNewVT) {
        Painter.fillRect(Option.rect, window);
        return;
    }
    const bool card = m_form->CardMode();
    QRect cell = Option.rect;
    // Takes off the strip that sizeHint added under the line: 25 pixels leave a cell of 20 at 100%
    // scale.
    cell.setBottom(cell.bottom() - ScaleToDPI(4) - 1);
    const QHeaderView *header = m_tree->header();
    // At rest only the first column is filled: the prompt runs on over the columns after it.
    if (Kind != prNewEntry || Index.column() == FirstVisibleColumn(header))
        Painter.fillRect(Option.rect, window);
    if (!card && Kind == prNewEntry && !m_tree->hasFocus() && !m_tree->IsEditing() &&
        m_tree->currentIndex().isValid() && m_tree->currentIndex().column() == Index.column()) {
        // The column the line would edit first carries an input frame.
        QRect frame = cell;
        frame.setHeight(ListRowHeight);
        // The last column ends 3 pixels earlier, matching the inset paintCell gives it.
        frame.setRight(frame.right() - 1 - (Index.column() == LastVisibleColumn(header) ? 3 : 0));
        Painter.setPen(m_tree->palette().color(QPalette::Mid));
        Painter.setBrush(window);
        // A one pixel pen draws the right and bottom edges just outside the rectangle, so it is
        // made one smaller each way.
        Painter.drawRect(frame.adjusted(0, 0, -1, -1));
    }
    // The line's bottom edge.
    Painter.setPen(ToQColor(m_tree->gridLinesColor()));
    // Lies inside the strip below the cell: in a 25 pixel high line the cell ends at 19 and the
    // edge is drawn at 22.
    const int y = Option.rect.bottom() - ScaleToDPI(2);
    Painter.drawLine(Option.rect.left() + (Index.column() == FirstVisibleColumn(header) ? 3 : 0), y,
                     Option.rect.right() - (Index.column() == LastVisibleColumn(header) ? 3 : 0), y);

    const TTreeModel *model = TreeModelOf(m_tree);
    TPassEntry *entry = RowEntry(model->nodeOf(Index));
    if (Kind == prNewEntry) {
        const QString prompt = Index.data(Qt::AccessibleTextRole).toString();
        if (prompt.isEmpty())
            return;
        QRect text = cell;
        text.setLeft(text.left() + ScaleToDPI(7));
        Painter.setFont(m_tree->font());
        Painter.setPen(QColor(0x99, 0x99, 0x99));
        // The prompt runs on over the next columns when its own is narrow.
        text.setRight(m_tree->viewport()->width());
        Painter.setClipRect(text);
        // BaseTextHeight may still be 0, and then the painter's font gives the line height. With a
        // height of 14 in a 20 pixel row the text moves down by (20 - 14) / 2 = 3.
        const int line = BaseTextHeight > 0 ? BaseTextHeight : Painter.fontMetrics().height();
        text.setTop(text.top() + (std::min(text.height(), ListRowHeight) - line) / 2);
        PaintPlainText(Painter, prompt, text, dlgTagTextFlags, QString(), FromQColor(window));
        return;
    }
    // In card mode a line in use gets no cell text from here.
    if (!entry || card)
        return;
    // In use: the template's values as an entry's.
    QStyleOptionViewItem option = Option;
    // The copy ends above the bottom strip, so paintCell neither centres into it nor draws over
    // the edge.
    option.rect = cell;
    paintCell(Painter, option, Index, *entry);
}

void TPassEntryDelegate::paintCell(QPainter &Painter, const QStyleOptionViewItem &Option,
                                   const QModelIndex &Index, TPassEntry &Entry) const
{
    const QHeaderView *header = m_tree->header();
    const int column = Index.column();
    const qint32 field = m_form->ColumnField(column);
    // The new-entry line shares this painter but goes without row background, first-row offset,
    // highlight and entry icon.
    const bool newEntry = m_tree == m_form->PassEntriesAddNewVT;
    // Painted over the full cell before rect is narrowed, so the insets below are filled as well.
    if (!newEntry)
        PaintCellBackground(m_tree, Painter, Index, Option.rect,
                            Settings::Options.ShowAlternateLines[PasswordsModule]);
    QRect rect = Option.rect;
    // The 2 pixels that sizeHint adds to the first row.
    if (dlgFirstRow(Index) && !newEntry)
        rect.setTop(rect.top() + 2);
    if (column == FirstVisibleColumn(header))
        rect.setLeft(rect.left() + 3);
    if (column == LastVisibleColumn(header))
        rect.setRight(rect.right() - 3);
    rect.setHeight(std::min(rect.height(), ListRowHeight));

    const bool focused = m_tree->hasFocus();
    const bool highlighted = !newEntry && IsCellHighlighted(m_tree, Index);
    QColor background = m_tree->palette().color(QPalette::Base);
    // A highlighted cell in a list without focus gets the paler selection colour and keeps the
    // normal text colour, so both conditions are tested again for the pen.
    if (highlighted)
        background = focused ? m_tree->palette().color(QPalette::Active, QPalette::Highlight)
                             : m_tree->unfocusedSelectionColor();
    const TColor back = FromQColor(background);
    // Judged by the colour behind this cell and not by the theme: a dark highlight in a light
    // theme also gets the pictures meant for dark ground.
    const bool dark = ColorLuma(back) < 0.5f;
    const TPassEntryFieldList &fields = Entry.Fields();
    const int index = fields.IndexOfField(field, false);
    // Stays true when ShowPassField reveals the value. A revealed password is therefore still
    // drawn as plain text, without link colour, search marks or markup.
    const bool masked = index >= 0 && fields.Get(index)->Masked();
    const QString plain = CellText(Entry, field, Settings::Passwords.ShowPassField, m_form->EntryView());

    QFont font = m_tree->font();
    font.setUnderline(false);
    QColor pen = highlighted && focused ? m_tree->palette().color(QPalette::Active, QPalette::HighlightedText)
                                        : m_tree->palette().color(QPalette::Text);
    if (!masked && (LooksLikeEmail(plain.trimmed()) || LooksLikeURL(plain.trimmed()))) {
        font.setUnderline(true);
        pen = highlighted && focused ? pen : LinkColor();
    }
    Painter.setFont(font);
    Painter.setPen(pen);
    Painter.setClipRect(Option.rect);

    // Tells whether something was drawn, which the access column uses to indent its text.
    const auto pictureAt = [&](int Picture, int Left) {
        const QPixmap pixmap = TableIconPixmap(Picture, dark);
        if (pixmap.isNull())
            return false;
        const int size = ScaleToDPI(dlgIconSize);
        Painter.drawPixmap(QRect(Left, rect.top() + (rect.height() - size) / 2, size, size), pixmap);
        return true;
    };

    switch (field) {
    case pfAccess: {
        const bool drawn = pictureAt(AccessIconIndex(&Entry, true), rect.left() + 4);
        // The names need several users and room beside the picture: at 100% scale the cell must be
        // wider than 10 + 16 = 26 pixels.
        if (!ItemStatusValues().MultiUserMode() || rect.width() <= ScaleToDPI(10) + ScaleToDPI(dlgIconSize))
            return;
        const QString readers = ItemReadersText(&Entry);
        if (readers.isEmpty())
            return;
        QRect text = rect;
        text.setLeft(rect.left() + ScaleToDPI(drawn ? 25 : 6));
        PaintPlainText(Painter, readers, text, dlgPlainFlags, QString(), back);
        return;
    }
    case pfAttachments:
        if (!Entry.AttachmentNames().isEmpty())
            pictureAt(TablePicture::picAttachment, rect.left() + 4);
        return;
    default:
        break;
    }

    const QString search = m_form->FindCB->text().trimmed();
    // Search words are marked only in columns the form names; elsewhere the empty string marks
    // nothing.
    const QString words = m_form->HighlightsField(field) ? search : QString();
    QRect text = rect;
    text.setLeft(text.left() + 4);
    text.setRight(text.right() - 1);
    if (field == pfTitle) {
        const qint32 icon = Entry.IconIndex();
        const int size = ScaleToDPI(dlgIconSize);
        if (icon != -1 && !newEntry) {
            const QPixmap pixmap = TNoteIconImages::Shared().Pixmap(icon, size, dark);
            if (!pixmap.isNull())
                Painter.drawPixmap(
                    QRect(rect.left() + ScaleToDPI(4), rect.top() + (rect.height() - size) / 2, size, size),
                    pixmap);
        }
        // Titles line up whether or not their entry has an icon.
        if (m_form->HasEntryIcons() && !newEntry)
            text.setLeft(rect.left() + ScaleToDPI(4) + size + ScaleToDPI(6));
    }
    // Comes after the icon, so an entry without a title still shows it.
    if (plain.isEmpty())
        return;
    if (field == pfTags) {
        // The chips are drawn from the tag list; the cell's text only decided whether there is
        // anything to draw.
        QRect chips = text;
        chips.translate(0, -ScaleToDPI(1));
        PaintTagChips(Painter, chips, Entry.Tags(), false, words, false, m_tree->darkTheme());
        return;
    }
    // The title and the notes carry markup and links; every other value is plain text.
    if (masked || index < 0 || (field != pfTitle && field != pfNotes)) {
        PaintPlainText(Painter, plain, text, dlgPlainFlags, masked ? QString() : words, back);
        return;
    }
    // Read from the entry and not from CellText, so the line breaks of notes have to be folded
    // again.
    QString html = Entry.GetFieldByIDHTML(field);
    if (field == pfNotes)
        html.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\n', u' ');
    const int line = BaseTextHeight > 0 ? BaseTextHeight : Painter.fontMetrics().height();
    text.setTop(text.top() + (text.height() - line) / 2);
    // With no markup stored the plain text is escaped first, or a "<" in it would be read as a
    // tag.
    PaintTagText(Painter, html.isEmpty() ? plain.toHtmlEscaped() : html, text, dlgTagTextFlags, words, false,
                 1, back);
}

void TPassEntryDelegate::paintCard(QPainter &Painter, const QStyleOptionViewItem &Option,
                                   const QModelIndex &Index, TPassEntry &Entry) const
{
    const bool first = dlgFirstRow(Index);
    QRect inset = Option.rect;
    // The inset leaves a gap between neighbouring cards. A 41 pixel high row at 0 gets a
    // background from 1 to 38, and the first row starts 2 lower.
    inset.adjust(3, 1 + (first ? 2 : 0), -4, -2);
    PaintCellBackground(m_tree, Painter, Index, inset, false);
    const bool selected = m_tree->selectionModel() && m_tree->selectionModel()->isSelected(Index);
    const bool focused = m_tree->hasFocus();
    const bool lit = selected && focused;
    QColor background = m_tree->palette().color(QPalette::Base);
    if (selected)
        background = focused ? m_tree->palette().color(QPalette::Active, QPalette::Highlight)
                             : m_tree->unfocusedSelectionColor();
    const TColor back = FromQColor(background);
    const QColor textColor = lit ? m_tree->palette().color(QPalette::Active, QPalette::HighlightedText)
                                 : m_tree->palette().color(QPalette::Text);
    const QString title = Entry.GetFieldByIDHTML(pfTitle).trimmed();
    const QString second = CardSecondLine(Entry.GetFieldByID(pfURL), Entry.GetFieldByID(pfUserName));
    // Given the full row and not the inset, since CardLayout applies its own margins.
    const TCardLayout layout = CardLayout(Option.rect, first, !second.isEmpty(), ListRowHeight);
    Painter.setClipRect(inset);

    const qint32 icon = Entry.IconIndex();
    const bool dark = ColorLuma(back) < 0.5f;
    if (icon == -1) {
        dlgPaintKey(Painter, layout.Icon,
                    lit ? textColor : QColor(dark ? 0xBB : 0x70, dark ? 0xBB : 0x70, dark ? 0xBB : 0x70));
    } else {
        const QPixmap pixmap = TNoteIconImages::Shared().Pixmap(icon, layout.Icon.width(), dark);
        // An icon number without a picture leaves the space blank; the key stands only for -1.
        if (!pixmap.isNull())
            Painter.drawPixmap(layout.Icon, pixmap);
    }

    // Cards mark the words in the title, the chips and the second line alike, without asking
    // HighlightsField as paintCell does.
    const QString search = m_form->FindCB->text().trimmed();
    Painter.setPen(textColor);
    if (!title.isEmpty()) {
        Painter.setFont(CardTitleFont(m_tree->font()));
        PaintTagText(Painter, title, layout.Title, dlgCardFlags, search, false, 1, back);
        if (!Entry.Tags().isEmpty()) {
            // Measured while the larger title font is still set, because the chips switch back to
            // the list's font.
            const int width = MeasureTagText(Painter, title, layout.Title, dlgCardFlags | DT_CALCRECT);
            QRect chips = layout.Title;
            // A title starting at 47 and 100 wide puts the chips at 157 at 100% scale. A title
            // that fills the line pushes them to its right edge, never beyond it.
            chips.setLeft(std::min(layout.Title.right(), layout.Title.left() + width + ScaleToDPI(10)));
            Painter.setFont(m_tree->font());
            PaintTagChips(Painter, chips, Entry.Tags(), false, search, false, m_tree->darkTheme());
        }
    }
    if (second.isEmpty())
        return;
    QRect line = layout.Second;
    if (!title.isEmpty()) {
        // In the 41 pixel high row with ListRowHeight 20 the second line runs from 4 + 20 - 6 = 18
        // to 37. It overlaps the title's box a little, but both texts are centred in their own
        // boxes.
        line.setTop(layout.Text.top() + ListRowHeight - 6);
        line.setHeight(ListRowHeight);
    } else {
        // Without a title the line keeps the top of Text and is centred over nearly the whole
        // card.
        line.setBottom(layout.Text.bottom() - ScaleToDPI(6));
    }
    Painter.setFont(m_tree->font());
    Painter.setPen(lit ? textColor
                       : (m_tree->darkTheme() ? QColor(0x99, 0x99, 0x99) : QColor(0x61, 0x61, 0x61)));
    PaintPlainText(Painter, second, line, dlgCardFlags, search, back);
    // The chips follow the title when there is one and move to this line otherwise, so they are
    // drawn once.
    if (title.isEmpty() && !Entry.Tags().isEmpty()) {
        const int width = Painter.fontMetrics().horizontalAdvance(second);
        QRect chips = line;
        chips.setLeft(std::min(line.right(), line.left() + width + ScaleToDPI(10)));
        PaintTagChips(Painter, chips, Entry.Tags(), false, search, false, m_tree->darkTheme());
    }
}
