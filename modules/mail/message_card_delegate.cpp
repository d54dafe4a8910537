/*
 * Paints one message of the list as a card and reports where each part landed. PaintMessageCard
 * works from the background inwards: picture, icons from the right edge leftwards, then the text
 * lines in the width the icons leave over. CardIconSlots and CardIconImage decide which icons a
 * row shows and how they look, while CardDateText and CardFindLines prepare values that reach the
 * painter through TCardRow and TCardState. CardRowHeight and the line offsets inside
 * PaintMessageCard are built on the same H, so a change to one needs a matching change to the
 * other. The functions keep no state between calls.
 */
#include "modules/mail/message_card_delegate.h"

#include "app/core/datetime_format.h"
#include "app/utils/tag_filter.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/tag_text_draw.h"
#include "modules/mail/core/mail_view_logic.h"
#include "modules/mail/core/message_fields.h"
#include "modules/mail/message_list_delegate.h"

#include <QApplication>
#include <QDate>
#include <QFontInfo>
#include <QPainter>
#include <QStyle>

#include <algorithm>

using namespace MailView;

namespace {

// By the Windows DrawText meaning of these flags, DT_NOPREFIX keeps an ampersand in a subject or
// name as a plain character. DT_RIGHT is added at the calls that draw the folder and the date.
constexpr int CardTextFormat = DT_SINGLELINE | DT_VCENTER | DT_END_ELLIPSIS | DT_NOPREFIX;
constexpr int PictureSide = 32;
// The conversation mark takes the indent beside the picture, clear of the unread bar.
constexpr int CardThreadMarkWidth = 9;
// The date sections of the current week show the weekday; the one after it adds the day.
constexpr int CardLastWeekdaySection = 6;
constexpr int CardMonthDaySection = 7;
// The colour-emoji font the subjects fall back to.
const QString CardEmojiFamily = QStringLiteral("Noto Color Emoji");

// Takes 0xRRGGBB with red in the high byte: 0x36ADF1 gives red 54, green 173, blue 241. TColor
// values go through ToQColor instead.
QColor cardRgb(int Rgb)
{
    return QColor((Rgb >> 16) & 0xFF, (Rgb >> 8) & 0xFF, Rgb & 0xFF);
}

// Unread lines are semibold where the font has that weight by name, bold otherwise.
void setCardWeight(QFont &Font, const TCardRow &Row)
{
    // An unread row gets the weight only, so it gains no underline even when UnreadBelow is set. A
    // read row has its underline set either way, which also clears one that came with the list
    // font.
    if (Row.Unread)
        Font.setWeight(Font.family() == QLatin1String("Segoe UI") ? QFont::DemiBold : QFont::Bold);
    else
        Font.setUnderline(Row.UnreadBelow);
}

// The subject: emoji in colour through the emoji font when no find term is marked in it.
void paintCardSubject(QPainter &Painter, const QString &Text, const QRect &Box, const QString &Term)
{
    if (Term.isEmpty() && qrvl::ContainsEmoji(Text)) {
        QFont font = Painter.font();
        // The family the list font resolved to goes first: an alias would leave even the blanks
        // to the emoji font.
        font.setFamilies({QFontInfo(font).family(), CardEmojiFamily});
        Painter.save();
        Painter.setFont(font);
        // Elided by hand because drawText with these flags would cut the text off without an
        // ellipsis. The metrics are read after setFont, so the width counts the emoji font as
        // well.
        const QString shown = Painter.fontMetrics().elidedText(Text, Qt::ElideRight, Box.width());
        Painter.drawText(Box, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, shown);
        Painter.restore();
        return;
    }
    PaintPlainText(Painter, Text, Box, CardTextFormat, Term);
}

bool disabledCardIcon(TCardIcon Icon, const TCardState &State)
{
    // Delete is placed on hot rows only and needs no Hot test. FollowUp also appears as a state
    // icon on rows not under the mouse, where it must not look disabled just because the command
    // is missing.
    return (Icon == TCardIcon::Delete && !State.DeleteEnabled) ||
           (Icon == TCardIcon::FollowUp && State.Hot && !State.FollowUpEnabled);
}

// The open/close mark of a conversation: pointing down while its replies show, right when closed.
void paintCardThreadMark(QPainter &Painter, const QRect &Box, bool Open, const QColor &Colour)
{
    // QRect::center gives the index of the middle pixel, hence 3.5 rather than 4: for a box over
    // pixels 9 to 17 the centre is 13 and the glyph runs from 9.5 to 17.5, evenly inside it.
    const QRectF glyph(Box.center().x() - 3.5, Box.center().y() - 3.5, 8, 8);
    QPolygonF shape;
    if (Open)
        shape << glyph.topLeft() << glyph.topRight() << QPointF(glyph.center().x(), glyph.bottom());
    else
        shape << glyph.topLeft() << QPointF(glyph.right(), glyph.center().y()) << glyph.bottomLeft();
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(Colour);
    Painter.drawPolygon(shape);
    Painter.restore();
}

int textWidth(QPainter &Painter, const QString &Text)
{
    return Painter.fontMetrics().horizontalAdvance(Text);
}

} // namespace

void DrawCardPlaceholder(QPainter &Painter, const QRect &Rect, const QString &EMail, const QString &Name)
{
    // A name of blanks counts as no name and the address supplies the letter. When both are empty
    // the disc is drawn without one.
    const QString source = Name.trimmed().isEmpty() ? EMail.trimmed() : Name.trimmed();
    const QString initial = source.isEmpty() ? QString() : source.left(1).toUpper();
    Painter.save();
    Painter.setRenderHint(QPainter::Antialiasing);
    Painter.setPen(Qt::NoPen);
    Painter.setBrush(QColor(0xB8, 0xC4, 0xD0));
    Painter.drawEllipse(Rect);
    QFont font = Painter.font();
    font.setBold(true);
    // The letter is half as high as the disc but at least 8 pixels: a 32 pixel picture gives 16.
    font.setPixelSize(std::max(8, Rect.height() / 2));
    font.setUnderline(false);
    Painter.setFont(font);
    Painter.setPen(Qt::white);
    Painter.drawText(Rect, Qt::AlignCenter, initial);
    Painter.restore();
}

int CardRowHeight(int H, bool ShowPreview, bool HasTags)
{
    // For H = 20 a card is 41 high, 56 with the preview, and tags add 17. ShowPreview and HasTags
    // must agree with what PaintMessageCard gets for the row, or its lower lines fall outside the
    // cell and are clipped.
    return (ShowPreview ? 3 * H - 4 : 2 * H + 1) + (HasTags ? H - 3 : 0);
}

// Flag is fixed to slot 2 and FollowUp to slot 3; the other icons fill the free slots in the order
// status, attachment, priority. A flagged row with an attachment and a priority but no follow-up
// gives Attachment, Flag, Priority. A row with nothing to show still gives two None entries, which
// keep their width.
std::vector<TCardIcon> CardIconSlots(const TCardRow &Row)
{
    std::vector<TCardIcon> others;
    if (Row.Status == 1 || Row.Status == 2)
        others.push_back(TCardIcon::Status);
    if (Row.Attachments)
        others.push_back(TCardIcon::Attachment);
    if (Row.Priority != 0)
        others.push_back(TCardIcon::Priority);
    size_t next = 0;
    const auto take = [&] { return next < others.size() ? others[next++] : TCardIcon::None; };
    std::vector<TCardIcon> placed;
    placed.push_back(take());
    placed.push_back(Row.Flagged ? TCardIcon::Flag : take());
    const TCardIcon third = Row.FollowUp != -2 ? TCardIcon::FollowUp : take();
    // The third icon has been taken before this list, and a braced list is evaluated left to
    // right, so the queue order holds. With all five icons present the two calls here yield
    // attachment and priority.
    for (TCardIcon icon : {third, take(), take()})
        if (icon != TCardIcon::None)
            placed.push_back(icon);
    return placed;
}

// The section decides first; the comparison with Now is reached only for sections outside 0 to 7.
QString CardDateText(TDateTime Date, int Section, TDateTime Now)
{
    const qrvl::TFormatSettings &formats = qrvl::GlobalFormatSettings();
    const QDate day = qrvl::DateOf(Date);
    // QDate counts days from Monday = 1, so index 0 is Monday. Qt's own name stands in when the
    // settings list is too short.
    const QString weekday =
        formats.ShortDayNames.value(day.dayOfWeek() - 1, day.toString(QStringLiteral("ddd")));
    if (Section >= 0 && Section <= CardLastWeekdaySection)
        return weekday + u' ' + qrvl::TimeOf(Date).toString(QStringLiteral("HH:mm"));
    if (Section == CardMonthDaySection) {
        const QString &picture = formats.ShortDateFormat;
        const QString month =
            formats.ShortMonthNames.value(day.month() - 1, day.toString(QStringLiteral("MMM")));
        const QString dayNumber = QString::number(day.day());
        const qsizetype m = picture.indexOf(u'M');
        const qsizetype d = picture.indexOf(u'd');
        // Whichever letter comes first in the short date format decides the order: "M/d/yyyy"
        // gives "Tue Mar-5", "dd.MM.yyyy" gives "Tue 5-Mar". A format without a month letter puts
        // the day first.
        const bool monthFirst = m >= 0 && (d < 0 || m < d);
        return weekday + u' ' + (monthFirst ? month + u'-' + dayNumber : dayNumber + u'-' + month);
    }
    if (day == qrvl::DateOf(Now))
        return qrvl::TimeOf(Date).toString(QStringLiteral("HH:mm:ss"));
    return qrvl::FormatDateText(day, formats);
}

std::array<bool, 4> CardFindLines(int FindField)
{
    // The find field menu's entries from the top, by their setting: the field each one searches.
    static constexpr std::array<qint32, 8> searched = {
        mfAnyHeader, -1, mfSubject, mfFromHeader, mfToHeader, mfAllRecipients, mfBody, mfTags};
    // The setting counts downwards, so its negative is the index: -2 reads entry 2, the subject,
    // and only the subject line keeps the term. Entry 1 is a filler, because -1 means all fields
    // and returns here, as do values outside the table.
    const int position = -FindField;
    if (FindField == -1 || position < 0 || position >= int(searched.size()))
        return {true, true, true, true};
    const qint32 n = searched[size_t(position)];
    const auto in = [n](std::initializer_list<qint32> Fields) {
        return std::find(Fields.begin(), Fields.end(), n) != Fields.end();
    };
    return {in({mfFrom, mfFromHeader, mfAnyHeader}), in({mfTo, mfToHeader, mfFollowUp, mfAnyHeader}),
            in({mfSubject, mfAnyHeader}), in({mfBody, mfMessageText})};
}

QIcon CardIconImage(TCardIcon Icon, const TCardRow &Row)
{
    switch (Icon) {
    case TCardIcon::Read:
        // The status pictures follow one another from giStatus: offset 0 is read, 4 unread, and
        // the Status case uses 1 and 2 for replied and forwarded.
        return MessageIconImage(giStatus + (Row.Unread ? 4 : 0));
    case TCardIcon::Flag:
        return MessageIconImage(Row.Flagged ? giFlagged : giNotFlagged);
    case TCardIcon::FollowUp:
        // A value other than 100 shows the open picture, including -2, so a hovered row without a
        // follow-up still offers the icon.
        return MessageIconImage(Row.FollowUp == 100 ? giFollowUpDone : giFollowUpOpen);
    case TCardIcon::Delete:
        return QApplication::style()->standardIcon(QStyle::SP_TrashIcon);
    case TCardIcon::Status:
        return MessageIconImage(giStatus + Row.Status);
    case TCardIcon::Attachment:
        return MessageIconImage(giAttachment);
    case TCardIcon::Priority:
        // giPriority is the middle of five pictures; clamping keeps an odd priority from reaching
        // into a neighbouring group.
        return MessageIconImage(giPriority + std::clamp(Row.Priority, -2, 2));
    case TCardIcon::None:
    case TCardIcon::Thread: // painted as a mark of its own
        break;
    }
    return {};
}

// Boxes for parts that are not drawn, such as the folder, preview or tags, stay null rectangles in
// the result. The painter's own state is restored at the end.
TCardPaint PaintMessageCard(QPainter &Painter, const QRect &Cell, const TCardRow &Row,
                            const TCardState &State, const QFont &ListFont, const QPalette &Palette, int H,
                            const TCardPictureDraw &DrawPicture)
{
    TCardPaint done;
    Painter.save();
    Painter.setClipRect(Cell);
    const bool highlighted = State.Selected;
    const bool focusedSelection = State.Selected && State.ListFocused;

    // Background: the selection, else the category colour, over the list's base.
    Painter.fillRect(Cell, Palette.color(QPalette::Base));
    const QRect inset = Cell.adjusted(3, 1, -2, -2);
    if (highlighted)
        Painter.fillRect(inset, Palette.color(State.ListFocused ? QPalette::Active : QPalette::Inactive,
                                              QPalette::Highlight));
    else if (Row.Category != clNone)
        Painter.fillRect(inset, ToQColor(Row.Category));

    QColor text = Palette.color(QPalette::Text);
    // Highlighted text colour is used only while the list has the focus. On a category colour the
    // text follows the luma: white on dark colours, black on light ones in dark mode, where the
    // palette's text would be too pale.
    if (focusedSelection)
        text = Palette.color(QPalette::HighlightedText);
    else if (!highlighted && Row.Category != clNone) {
        const bool light = ColorLuma(Row.Category) >= 0.5f;
        if (!light)
            text = Qt::white;
        else if (State.Dark)
            text = Qt::black;
    }

    if (Row.Unread)
        Painter.fillRect(
            QRect(QPoint(Cell.left() + 5, Cell.top() + 3), QPoint(Cell.left() + 8, Cell.bottom() - 4)),
            cardRgb(0x36ADF1));

    QRect r = Cell;
    r.setTop(r.top() + 3);
    // Cards sit one level in, under their section or not.
    r.setLeft(r.left() + State.Indent + 5);
    // This strip at the right edge is kept free on every card, hot or not, because the hover
    // Delete icon is drawn there.
    r.setRight(r.right() - CardIconSize - 2);

    done.Picture = QRect(r.left(), r.top() + 4, PictureSide, PictureSide);
    if (Row.HasReplies) {
        // The last step of the indent, beside the picture: as high as the picture for the mouse.
        const QRect mark(r.left() - CardThreadMarkWidth - 1, done.Picture.top(), CardThreadMarkWidth,
                         done.Picture.height());
        done.Icons.push_back({TCardIcon::Thread, mark});
        paintCardThreadMark(Painter, mark, Row.RepliesOpen,
                            focusedSelection ? Palette.color(QPalette::HighlightedText)
                                             : Palette.color(QPalette::Disabled, QPalette::Text));
    }
    if (DrawPicture)
        DrawPicture(Painter, done.Picture, Row.PictureEmail, Row.PictureName);
    else
        DrawCardPlaceholder(Painter, done.Picture, Row.PictureEmail, Row.PictureName);
    r.setLeft(done.Picture.right() + 1 + 5);

    QRect b1(QPoint(r.left() + 3, r.top() - 2), QPoint(r.right(), r.top() + H));
    const int lineCentre = b1.center().y();
    int e = r.right();
    // Empty slots are recorded too, so the entries keep their slot positions; they only paint
    // nothing.
    const auto place = [&](TCardIcon Icon, int X, int Y) {
        const QRect rect(X, Y, CardIconSize, CardIconSize);
        done.Icons.push_back({Icon, rect});
        if (Icon != TCardIcon::None)
            CardIconImage(Icon, Row).paint(&Painter, rect, Qt::AlignCenter,
                                           disabledCardIcon(Icon, State) ? QIcon::Disabled : QIcon::Normal);
    };
    const int iconTop = lineCentre - CardIconSize / 2;
    if (State.Hot) {
        place(TCardIcon::Read, e - CardIconSize - 5, iconTop);
        e -= CardIconSize + 8;
        place(TCardIcon::Flag, e - CardIconSize - 3, iconTop);
        e -= CardIconSize + 8;
        place(TCardIcon::FollowUp, e - CardIconSize - 1, iconTop);
        e -= CardIconSize + 8;
        place(TCardIcon::Delete, r.right() - 1, Cell.center().y() - CardIconSize / 2 - 1);
    } else {
        for (TCardIcon icon : CardIconSlots(Row)) {
            place(icon, e - CardIconSize - 3, iconTop);
            e -= CardIconSize + 8;
        }
    }
    // What the icons took from e narrows the lower lines as well, since the second line ends at e
    // - 6. Three hover icons take 72 pixels, two empty slots 48.
    b1.setRight(e);

    QFont first = ListFont;
    first.setPointSizeF(ListFont.pointSizeF() > 0 ? ListFont.pointSizeF() + 1 : ListFont.pointSizeF());
    // A font set in pixels reports a point size of -1, so it is enlarged through its pixel size.
    if (ListFont.pointSizeF() <= 0 && ListFont.pixelSize() > 0)
        first.setPixelSize(ListFont.pixelSize() + 1);
    setCardWeight(first, Row);
    Painter.setPen(text);
    if (!Row.FolderPath.isEmpty()) {
        // The folder takes the room of three icons at most; the sender gets the rest.
        QFont folderFont = ListFont;
        setCardWeight(folderFont, Row);
        first = folderFont;
        Painter.setFont(folderFont);
        b1.setRight(r.right() - 3 * CardIconSize - 32);
        // The path gets its own width but at most half the line: in a box 200 wide a path of 140
        // is cut to 100, and the sender keeps 92 after the gap of 8.
        const int width = std::min(textWidth(Painter, Row.FolderPath), std::max(0, b1.width() / 2));
        done.FolderBox = QRect(b1.right() - width + 1, b1.top(), width, b1.height());
        PaintPlainText(Painter, Row.FolderPath, done.FolderBox, CardTextFormat | DT_RIGHT);
        b1.setRight(b1.right() - width - 8);
    }
    Painter.setFont(first);
    PaintPlainText(Painter, Row.Line1, b1, CardTextFormat,
                   State.FindIn[Row.Line1IsRecipients ? 1 : 0] ? State.FindTerm : QString());
    done.FirstLine = b1;

    QFont second = ListFont;
    setCardWeight(second, Row);
    Painter.setFont(second);
    QRect b2(QPoint(r.left() + 3, Cell.top() + H - 3), QPoint(e - 6, Cell.top() + 2 * H - 4));
    // Kept before the date and subject shrink b2, because the preview and tag lines run on below
    // the date.
    const int b2Right = b2.right();
    Painter.setPen(Row.Unread && !focusedSelection ? cardRgb(0x369CE2) : text);
    // Measured as the text routine lays it out, which may take a pixel more than the font's advance.
    const int dateWidth = std::max(textWidth(Painter, Row.Date),
                                   MeasureTagText(Painter, Row.Date, b2, CardTextFormat | DT_CALCRECT));
    done.DateBox = QRect(b2.right() - dateWidth + 1, b2.top(), dateWidth, b2.height());
    PaintPlainText(Painter, Row.Date, done.DateBox, CardTextFormat | DT_RIGHT);
    b2.setRight(b2.right() - dateWidth - 6);
    // Without this the subject inherits the date's pen, so an unread row that is not new mail has
    // both in the same blue.
    if (Row.NewMail && !focusedSelection)
        Painter.setPen(State.Dark ? cardRgb(0xF4DD99) : cardRgb(0x268ECD));
    paintCardSubject(Painter, Row.Subject, b2, State.FindIn[2] ? State.FindTerm : QString());
    done.SecondLine = b2;

    Painter.setFont(ListFont);
    Painter.setPen(focusedSelection ? Palette.color(QPalette::HighlightedText)
                                    : (State.Dark ? cardRgb(0x999999) : cardRgb(0x616161)));
    if (State.ShowPreview) {
        done.PreviewLine =
            QRect(QPoint(b2.left(), Cell.top() + 2 * H - 8), QPoint(b2Right - 6, Cell.top() + 3 * H - 9));
        PaintPlainText(Painter, Row.Preview, done.PreviewLine, CardTextFormat,
                       State.FindIn[3] ? State.FindTerm : QString());
    }
    if (!Row.Tags.isEmpty()) {
        // Either way the tag line starts H + 1 pixels above the height CardRowHeight gives: for H
        // = 20 at 52 of 73 with the preview, at 37 of 58 without.
        const int top = Cell.top() + (State.ShowPreview ? 3 * H - 8 : 2 * H - 3);
        done.TagLine = QRect(b2.left(), top, b2Right - b2.left(), Painter.fontMetrics().height() + 3);
        PaintTagChips(Painter, done.TagLine, Row.Tags, false, State.FindTerm, false, State.Dark);
    }

    // From here the coordinates alone keep the drawing inside the cell. The focus frame ends one
    // pixel above the grid line.
    Painter.setClipping(false);
    // The light grid colour would glare between dark cards.
    Painter.setPen(State.Dark ? Palette.color(QPalette::Base).lighter(180) : ToQColor(State.GridLines));
    Painter.drawLine(Cell.left() + 3, Cell.bottom(), Cell.right() - 2, Cell.bottom());
    if (State.ListFocused && State.Current) {
        QPen focus(Palette.color(QPalette::Text));
        focus.setStyle(Qt::DotLine);
        Painter.setPen(focus);
        Painter.setBrush(Qt::NoBrush);
        Painter.drawRect(
            QRect(QPoint(Cell.left() + 3, Cell.top() + 1), QPoint(Cell.right() - 2, Cell.bottom() - 2)));
    }
    Painter.restore();
    return done;
}

QSize TMessageCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    // RowHeight may be unset, and calling an empty std::function throws. Zero or a negative height
    // leaves the base class's size as it is.
    if (const int height = RowHeight ? RowHeight(index) : 0; height > 0)
        size.setHeight(height);
    return size;
}
