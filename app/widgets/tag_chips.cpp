/*
 * Draws an item's tags as rounded chips, either painted straight into a list cell or as real
 * buttons placed in a panel. Both ways ask TagColorHook for a tag's colour, take clNone as having
 * none, and set white text on colours with a luma under 0.5 and black on the others. The list
 * delegate uses PaintTagChips for measuring as well as painting, so a column's width hint agrees
 * with what is drawn. For a panel, FillTagChips follows a layout worked out beforehand, and its
 * tag buttons paint themselves through PaintTagButtonBack.
 */
#include "app/widgets/tag_chips.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/utils/tag_strip_rules.h"
#include "app/utils/text_utils.h"
#include "app/widgets/window_look.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>
#include <QRegularExpression>
#include <QToolButton>

#include <algorithm>

// Until a colour source is assigned, all tags count as colourless. The callers also test for an
// empty function, since calling one would throw.
std::function<TColor(const QString &tag)> TagColorHook = [](const QString &) { return clNone; };

namespace {

constexpr int ChipRadius = 7;
constexpr int ChipGap = 3;
constexpr int ChipFontPixels = 11;
constexpr TColor ChipBorder = 0xE0E0E0;
constexpr TColor TaglessFill = 0xF2F2F2;
constexpr TColor HotButtonFill = 0xE29C36; // a clear blue under the mouse

QColor buttonTextColor()
{
    return QApplication::palette().color(QPalette::ButtonText);
}

QColor textColorOn(TColor fill)
{
    return ColorLuma(fill) < 0.5f ? Qt::white : Qt::black;
}

// Fills the stretches of text that match a search term, then draws the text centred on one line.
void drawHighlightedText(QPainter &painter, const QRect &rect, const QString &text,
                         const QString &searchTerms)
{
    const QFontMetrics fm(painter.font());
    const int width = fm.horizontalAdvance(text);
    // The same centring as the drawText call below, so the fills lie under their letters: a text
    // 40 wide in a rectangle 60 wide starts 10 in.
    const int x0 = rect.left() + (rect.width() - width) / 2;
    // Empty parts must be dropped: an empty term matches at every position and has no length, so
    // the search loop below would never move on.
    const QStringList terms =
        searchTerms.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    for (const QString &term : terms) {
        // The search resumes behind each hit, so hits of one term do not overlap: "aa" in "aaaa"
        // is found at 0 and 2.
        for (int at = text.indexOf(term, 0, Qt::CaseInsensitive); at >= 0;
             at = text.indexOf(term, at + term.size(), Qt::CaseInsensitive)) {
            const int left = x0 + fm.horizontalAdvance(text.left(at));
            const int w = fm.horizontalAdvance(text.mid(at, term.size()));
            painter.fillRect(QRect(left, rect.top() + (rect.height() - fm.height()) / 2, w, fm.height()),
                             QColor(255, 235, 59));
        }
    }
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, text);
}

enum : int { tagChipsTextRemoveTag = 3279, tagChipsTextAddTags = 13229 };
constexpr int tagChipsGap = 4;
constexpr int tagChipsRemoveMargin = 3;

QIcon tagChipsCrossGlyph(const QColor &Colour)
{
    return StrokeGlyph(Colour, [](QPainter &P) {
        P.drawLine(QPointF(3, 3), QPointF(9, 9));
        P.drawLine(QPointF(9, 3), QPointF(3, 9));
    });
}

QIcon tagChipsPlusGlyph(const QColor &Colour)
{
    return StrokeGlyph(Colour, [](QPainter &P) {
        P.drawLine(QPointF(6, 2), QPointF(6, 10));
        P.drawLine(QPointF(2, 6), QPointF(10, 6));
    });
}

} // namespace

// The pixel size replaces whatever size the font came with, so the height depends on its family
// and style but not on its point size.
int TagChipHeight(const QFont &font)
{
    QFont chipFont = font;
    chipFont.setPixelSize(ScaleToDPI(ChipFontPixels));
    return QFontMetrics(chipFont).height() + ScaleToDPI(7);
}

QString ShortenTagName(const QString &name)
{
    // A name of 18 characters is kept; one of 19 becomes 15 plus three dots, so the result is
    // never longer than 18. Different long names can look alike afterwards, so the full name has
    // to be used for colours and clicks.
    return name.size() <= 18 ? name : name.left(15) + QStringLiteral("...");
}

// Returns the width of all chips with a gap after each, the last one included, or 0 when there are
// no tags or the cell has no width. Unscaled, captions 20 and 30 wide give chips of 32 and 42 and
// a total of 80. The total is not limited to the cell.
int PaintTagChips(QPainter &painter, const QRect &cell, const QString &tags, bool rightAligned,
                  const QString &searchTerms, bool measureOnly, bool darkTheme)
{
    if (tags.isEmpty() || cell.width() <= 0)
        return 0;
    QStringList list;
    SplitCommaList(list, tags);
    if (list.isEmpty())
        return 0;

    QFont font = painter.font();
    font.setPixelSize(ScaleToDPI(ChipFontPixels));
    const QFontMetrics fm(font);
    const int chipHeight = TagChipHeight(painter.font());
    std::vector<int> widths;
    widths.reserve(size_t(list.size()));
    int total = 0;
    for (const QString &tag : list) {
        widths.push_back(fm.horizontalAdvance(ShortenTagName(tag)) + ScaleToDPI(12));
        total += widths.back() + ScaleToDPI(ChipGap);
    }
    // Measuring ends before the painter's state is touched; only its font has been read.
    if (measureOnly)
        return total;

    // Centres the row, then takes a pixel off every side. In a cell 24 high with a chip height of
    // 20, the row starts at 3 and the chip is drawn from 4, 18 pixels high.
    QRect row(cell.left(), cell.top() + (cell.height() - chipHeight) / 2 + 1, cell.width(), chipHeight);
    row.adjust(1, 1, -1, -1);
    painter.save();
    // Intersecting keeps a clip the painter already has; chips that do not fit are cut off at the
    // cell's edge.
    painter.setClipRect(cell, Qt::IntersectClip);
    painter.setFont(font);
    painter.setRenderHint(QPainter::Antialiasing);
    // The side at which the next chip is placed. For right alignment it is one past the last
    // pixel, which QRect::right() would not give.
    int edge = rightAligned ? row.left() + row.width() : row.left();
    for (int n = 0; n < list.size(); ++n) {
        // Right-aligned chips are laid from the right edge inwards, so the list is walked
        // backwards, three tags as 2, 1, 0. They still read in list order from left to right.
        const int i = rightAligned ? int(list.size()) - 1 - n : n;
        const int w = widths[size_t(i)];
        const QRect chip(rightAligned ? edge - w : edge, row.top(), w, row.height());
        const TColor color = TagColorHook ? TagColorHook(list.at(i)) : clNone;
        TColor border = ChipBorder;
        QColor fill, text;
        if (color == clNone) {
            fill = darkTheme ? ToQColor(clBtnFace) : ToQColor(TaglessFill);
            text = darkTheme ? buttonTextColor() : QColor(Qt::black);
        } else {
            fill = ToQColor(color);
            const bool dark = ColorLuma(color) < 0.5f;
            text = dark ? Qt::white : Qt::black;
            border = AdjustColorLuminance(color, dark ? 30 : -30);
        }
        painter.setBrush(fill);
        PaintRoundedRect(painter, chip, ChipRadius, border);
        painter.setPen(text);
        drawHighlightedText(painter, chip.adjusted(2, 2, -2, -2), ShortenTagName(list.at(i)), searchTerms);
        // Moves past the chip and one gap: right-aligned with the edge at 100 and an unscaled chip
        // of 32, the chip starts at 68 and the next edge is 65.
        edge = rightAligned ? chip.left() - ScaleToDPI(ChipGap) : chip.left() + w + ScaleToDPI(ChipGap);
    }
    painter.restore();
    return total;
}

void PaintTagButtonBack(QAbstractButton *button, QPainter &painter, bool hovered, const QRect &rect,
                        int borderSize, bool darkTheme)
{
    const QWidget *parent = button->parentWidget();
    painter.save();
    // The corners outside the rounded shape must show the surface behind the button, so the whole
    // rectangle first takes the parent's window colour.
    painter.fillRect(rect, (parent ? parent : button)->palette().color(QPalette::Window));
    QRect r = rect.adjusted(0, 1, 0, -1);
    painter.setFont(button->font());
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill, text;
    TColor border = ChipBorder;
    // Hovering overrides the tag's own colour, so all tags look the same under the mouse.
    if (hovered) {
        fill = darkTheme ? ToQColor(clHighlight) : ToQColor(HotButtonFill);
        text = ToQColor(clHighlightText);
    } else {
        const TColor color = TagColorHook ? TagColorHook(button->text()) : clNone;
        if (color == clNone) {
            fill = ToQColor(clBtnFace);
            text = buttonTextColor();
        } else {
            fill = ToQColor(color);
            text = textColorOn(color);
        }
        // A colourless tag's border follows the window colour, which clNone stands for.
        border = AdjustColorLuminance(color, ColorLuma(color) < 0.5f ? 30 : -30);
    }
    painter.setBrush(fill);
    PaintRoundedRect(painter, r, ChipRadius, border);

    QRect textRect = r.adjusted(borderSize, borderSize, -borderSize, -borderSize);
    // The text area moves up 2 pixels and grows by 3, which lifts the centre of the caption by
    // half a pixel and leaves more height for the letters.
    textRect.translate(0, -2);
    textRect.setHeight(textRect.height() + 3);
    // The first child widget that is not hidden, in a strip the remove button, takes its width
    // from the caption. isHidden() is used because isVisible() would also be false while a parent
    // is not shown yet.
    for (const QObject *child : button->children())
        if (const auto *w = qobject_cast<const QWidget *>(child); w && !w->isHidden()) {
            textRect.setWidth(textRect.width() - w->width());
            break;
        }
    const QFontMetrics fm(button->font());
    QString caption = button->text();
    // Shortens the caption one character at a time until it fits with its dots: "Holiday" is tried
    // as "Holida...", "Holid..." and so on. When nothing fits, the dots alone remain and are drawn
    // anyway.
    if (fm.horizontalAdvance(caption) > textRect.width() && !caption.isEmpty()) {
        QString kept = caption.left(caption.size() - 1);
        caption = kept + QStringLiteral("...");
        while (!kept.isEmpty() && fm.horizontalAdvance(caption) > textRect.width()) {
            kept.chop(1);
            caption = kept + QStringLiteral("...");
        }
    }
    painter.setPen(text);
    painter.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, caption);
    painter.restore();
}

TTagButton::TTagButton(const QString &tag, QWidget *parent) : QAbstractButton(parent)
{
    setText(tag);
    // Makes Qt repaint the button as the mouse enters and leaves, which paintEvent relies on
    // because it reads underMouse() afresh each time.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
}

QSize TTagButton::sizeHint() const
{
    const QFontMetrics fm(font());
    // The border counts on both sides, and 12 more pixels keep the caption off the rounded ends.
    // FillTagChips sets the geometry outright and does not ask for this size.
    return {fm.horizontalAdvance(text()) + 2 * BorderSize + 12, fm.height() + 2 * BorderSize};
}

void TTagButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    PaintTagButtonBack(this, painter, underMouse(), rect(), BorderSize, DarkTheme);
}

TTagChipsDelegate::TTagChipsDelegate(QObject *parent, bool rightAligned)
    : TTreeRowDelegate(parent), m_rightAligned(rightAligned)
{
}

void TTagChipsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const auto *tree = qobject_cast<const TListTreeView *>(option.widget);
    // Only a TListTreeView gets its row background painted here; in another view the chips go onto
    // whatever is already there.
    if (tree)
        PaintCellBackground(tree, *painter, index, option.rect, tree->AlternateRows);
    painter->save();
    // PaintTagChips derives its chip font from the painter's, so the cell's font has to be set
    // first.
    painter->setFont(option.font);
    PaintTagChips(*painter, option.rect, index.data(Qt::DisplayRole).toString(), m_rightAligned, SearchTerms,
                  false, DarkTheme);
    painter->restore();
}

QSize TTagChipsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    QSize size = TTreeRowDelegate::sizeHint(option, index);
    // Measuring needs a painter to carry the font, so a one-pixel image provides one; nothing is
    // drawn on it.
    QImage scratch(1, 1, QImage::Format_ARGB32);
    QPainter painter(&scratch);
    painter.setFont(option.font);
    // The cell is 1 wide, not 0, because PaintTagChips returns 0 for a cell without width.
    // Alignment and search terms do not affect the total.
    size.setWidth(PaintTagChips(painter, QRect(0, 0, 1, size.height()),
                                index.data(Qt::DisplayRole).toString(), false, QString(), true));
    // Room for the chip and the pixel it keeps free above and below.
    size.setHeight(std::max(size.height(), TagChipHeight(option.font) + 2));
    return size;
}

// Only adds buttons and removes none, so a panel that is filled again must be emptied by the
// caller beforehand.
void FillTagChips(QWidget *Panel, const TTagStripLayout &Strip, const QFont &Font, int ButtonHeight,
                  const TTagChipActions &Actions)
{
    const bool dark = UseDarkTheme();
    const QColor text = Panel->palette().color(QPalette::ButtonText);
    for (size_t i = 0; i < Strip.Chips.size(); ++i) {
        const TTagStripChip &chip = Strip.Chips[i];
        auto *button = new TTagButton(chip.Tag, Panel);
        // The number is the tag's place in the strip, shared with its remove button. A tag that
        // cannot be removed therefore leaves a gap in the TagDelBtn numbers.
        button->setObjectName(QStringLiteral("TagBtn%1").arg(i));
        button->setFont(Font);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(chip.Tag);
        button->setAccessibleName(chip.Tag);
        button->DarkTheme = dark;
        button->BorderSize = ScaleToDPI(3);
        // The gap is taken out of the chip's own slot: Left 0 and Width 60 give a button from 4
        // that is 56 wide and still ends at 60.
        button->setGeometry(chip.Left + tagChipsGap, 2, chip.Width - tagChipsGap, ButtonHeight);
        if (!Actions.Click)
            button->setCursor(Qt::ArrowCursor);
        const QString tag = chip.Tag;
        // The action and the tag are captured by value, since Strip and Actions are only borrowed
        // for this call. With Panel as the context, the connection also ends when the panel goes.
        QObject::connect(button, &QAbstractButton::clicked, Panel, [click = Actions.Click, tag] {
            if (click)
                click(tag);
        });
        if (!chip.Removable)
            continue;
        // As a child of the tag button it receives its own clicks, so removing a tag does not also
        // trigger the tag's click action.
        auto *remove = new QToolButton(button);
        remove->setObjectName(QStringLiteral("TagDelBtn%1").arg(i));
        remove->setAutoRaise(true);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setToolTip(LangText(tagChipsTextRemoveTag));
        remove->setAccessibleName(LangText(tagChipsTextRemoveTag) + u' ' + chip.Tag);
        // The cross stays readable on a dark tag colour.
        const TColor colour = TagColorHook ? TagColorHook(chip.Tag) : clNone;
        // clNone is tested first because its number is no real colour and its luma would mean
        // nothing.
        const bool darkTag = colour != clNone && ColorLuma(colour) < 0.5f;
        remove->setIcon(tagChipsCrossGlyph(darkTag ? QColor(Qt::white) : text));
        const int width = ScaleToDPI(tagRemoveButtonWidth);
        // Uses the tag button's width, so that button's geometry must be set before. In a button
        // 56 wide, a cross 16 wide starts at 56 - 16 - 3 = 37. The height is kept from going
        // negative for buttons lower than 6.
        remove->setGeometry(button->width() - width - tagChipsRemoveMargin, tagChipsRemoveMargin, width,
                            std::max(0, ButtonHeight - 2 * tagChipsRemoveMargin));
        // Without a remove action the cross stays in place but disabled, so the caption keeps the
        // same room.
        remove->setEnabled(bool(Actions.Remove));
        QObject::connect(remove, &QToolButton::clicked, Panel, [removeTag = Actions.Remove, tag] {
            if (removeTag)
                removeTag(tag);
        });
    }
    if (Strip.HasAddButton) {
        auto *add = new QToolButton(Panel);
        add->setObjectName(QStringLiteral("AddTagBtn"));
        add->setAutoRaise(true);
        add->setFocusPolicy(Qt::NoFocus);
        add->setIcon(tagChipsPlusGlyph(text));
        add->setToolTip(LangText(tagChipsTextAddTags));
        add->setAccessibleName(LangText(tagChipsTextAddTags));
        add->setGeometry(Strip.AddLeft + tagChipsGap, 2, Strip.AddWidth - tagChipsGap, ButtonHeight);
        QObject::connect(add, &QToolButton::clicked, Panel, [addTag = Actions.Add] {
            if (addTag)
                addTag();
        });
    }
    // Children added to a panel that is already on screen stay hidden until shown. The remove
    // buttons need no call of their own: they appear with the tag button that holds them.
    for (QWidget *child : Panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
    Panel->setFixedWidth(Strip.Width);
}
