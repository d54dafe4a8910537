/*
 * Builds the child buttons of a tag panel from a strip layout worked out beforehand. Horizontal
 * places and slot widths come from the strip, while the gaps, margins and glyphs are settled here.
 * The click handlers hold their own copies of the tag and of the caller's functions, so neither
 * the strip nor the actions have to outlive the call. A removable chip carries its cross as a
 * child button, and both glyphs come from one small drawing helper.
 */
#include "modules/notes/note_tag_chips.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/start/settings.h"
#include "app/widgets/tag_chips.h"

#include <QFont>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>

#include <algorithm>

namespace Notes {

namespace {

enum : int { chipTextRemoveTag = 3279, chipTextAddTags = 13229 };
// Taken from the left of a slot, so the right edge stays put: a chip with Left 10 and Width 50
// becomes a button from 14, 46 wide, still ending at 60.
constexpr int chipGap = 4;
constexpr int chipRemoveMargin = 3;

QIcon chipGlyph(const QColor &Colour, const std::function<void(QPainter &)> &Draw)
{
    // Draw works in this 12 by 12 square, whose middle is at 6,6; the fill is needed because a new
    // pixmap starts with undefined contents.
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Colour, 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    Draw(painter);
    return QIcon(pixmap);
}

QIcon crossGlyph(const QColor &Colour)
{
    return chipGlyph(Colour, [](QPainter &P) {
        P.drawLine(QPointF(3, 3), QPointF(9, 9));
        P.drawLine(QPointF(9, 3), QPointF(3, 9));
    });
}

QIcon plusGlyph(const QColor &Colour)
{
    return chipGlyph(Colour, [](QPainter &P) {
        P.drawLine(QPointF(6, 2), QPointF(6, 10));
        P.drawLine(QPointF(2, 6), QPointF(10, 6));
    });
}

} // namespace

void FillTagChips(QWidget *Panel, const TTagStripLayout &Strip, const QFont &Font, int ButtonHeight,
                  const TTagChipActions &Actions)
{
    const bool dark = UseDarkTheme();
    const QColor text = Panel->palette().color(QPalette::ButtonText);
    for (size_t i = 0; i < Strip.Chips.size(); ++i) {
        const TTagChip &chip = Strip.Chips[i];
        auto *button = new TTagButton(chip.Tag, Panel);
        // The chip's index in the strip numbers its button, and its cross takes the same number.
        button->setObjectName(QStringLiteral("TagBtn%1").arg(i));
        button->setFont(Font);
        button->setFocusPolicy(Qt::NoFocus);
        button->setToolTip(chip.Tag);
        button->setAccessibleName(chip.Tag);
        button->DarkTheme = dark;
        button->BorderSize = ScaleToDPI(3);
        button->setGeometry(chip.Left + chipGap, 2, chip.Width - chipGap, ButtonHeight);
        if (!Actions.Click)
            button->setCursor(Qt::ArrowCursor);
        const QString tag = chip.Tag;
        QObject::connect(button, &QAbstractButton::clicked, Panel, [click = Actions.Click, tag] {
            if (click)
                click(tag);
        });
        if (!chip.Removable)
            continue;
        auto *remove = new QToolButton(button);
        remove->setObjectName(QStringLiteral("TagDelBtn%1").arg(i));
        remove->setAutoRaise(true);
        remove->setFocusPolicy(Qt::NoFocus);
        remove->setToolTip(LangText(chipTextRemoveTag));
        // The tag is added because the tooltip is the same on all crosses and would not tell them
        // apart.
        remove->setAccessibleName(LangText(chipTextRemoveTag) + u' ' + chip.Tag);
        // The cross stays readable on a dark tag colour.
        const TColor colour = TagColorHook ? TagColorHook(chip.Tag) : clNone;
        // With no hook, or no colour for the tag, the cross keeps the panel's button text colour.
        const bool darkTag = colour != clNone && ColorLuma(colour) < 0.5f;
        remove->setIcon(crossGlyph(darkTag ? QColor(Qt::white) : text));
        const int width = ScaleToDPI(tagRemoveButtonWidth);
        // Coordinates are those of the chip, the cross's parent. The height cannot go negative: a
        // ButtonHeight of 5 gives 5 - 6 = -1, taken as 0.
        remove->setGeometry(button->width() - width - chipRemoveMargin, chipRemoveMargin, width,
                            std::max(0, ButtonHeight - 2 * chipRemoveMargin));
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
        add->setIcon(plusGlyph(text));
        add->setToolTip(LangText(chipTextAddTags));
        add->setAccessibleName(LangText(chipTextAddTags));
        add->setGeometry(Strip.AddLeft + chipGap, 2, Strip.AddWidth - chipGap, ButtonHeight);
        QObject::connect(add, &QToolButton::clicked, Panel, [addTag = Actions.Add] {
            if (addTag)
                addTag();
        });
    }
    // Widgets added to a panel already on screen stay hidden until shown. Direct children are
    // enough, since the crosses appear with their chips.
    for (QWidget *child : Panel->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->show();
    Panel->setFixedWidth(Strip.Width);
}

} // namespace Notes
