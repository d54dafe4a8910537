#include "modules/calendar/editor/tag_strip_buttons.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"

#include <QPainter>
#include <QPixmap>
#include <QToolButton>

namespace {

const int tagStripTextRemoveTag = 3279;

QIcon tagStripCross(const QColor &Colour)
{
    QPixmap pixmap(10, 10);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Colour, 1.5));
    painter.drawLine(QPointF(2, 2), QPointF(8, 8));
    painter.drawLine(QPointF(8, 2), QPointF(2, 8));
    return QIcon(pixmap);
}

} // namespace

TTagButton *MakeTagStripChip(QWidget *Parent, const QString &Name, int Index, const QFont &Font,
                             const QRect &Rect)
{
    auto *chip = new TTagButton(Name, Parent);
    chip->setObjectName(QStringLiteral("TagBtn%1").arg(Index));
    chip->setFont(Font);
    chip->setFocusPolicy(Qt::NoFocus);
    chip->setToolTip(Name);
    chip->setAccessibleName(Name);
    chip->DarkTheme = UseDarkTheme();
    chip->BorderSize = ScaleToDPI(3);
    chip->setGeometry(Rect);
    return chip;
}

QToolButton *MakeTagStripRemoveButton(TTagButton *Chip, const QString &Name, int Index, int Width)
{
    auto *remove = new QToolButton(Chip);
    remove->setObjectName(QStringLiteral("TagDelBtn%1").arg(Index));
    remove->setAutoRaise(true);
    remove->setFocusPolicy(Qt::NoFocus);
    remove->setToolTip(LangText(tagStripTextRemoveTag));
    remove->setAccessibleName(LangText(tagStripTextRemoveTag) + QLatin1Char(' ') + Name);
    const TColor colour = TagColorHook ? TagColorHook(Name) : clNone;
    QPalette palette = remove->palette();
    palette.setColor(QPalette::Button, ToQColor(colour == clNone ? clBtnFace : colour));
    remove->setPalette(palette);
    // A dark tag colour takes a white cross.
    const bool darkTag = colour != clNone && ColorLuma(colour) < 0.5f;
    remove->setIcon(tagStripCross(darkTag ? QColor(Qt::white) : palette.color(QPalette::ButtonText)));
    const int margin = ScaleToDPI(3);
    remove->setGeometry(Chip->width() - Width - margin, margin, Width, qMax(0, Chip->height() - 2 * margin));
    return remove;
}
