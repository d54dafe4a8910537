/*
 * Decides how an entry of a colour combo looks and paints it alike in the open list and in the
 * closed box. ColorEntryLook turns the combo's object name, the entry's position and its colour
 * into a description, and PaintColorEntry draws that description without knowing the combo. The
 * delegate and the event filter prepare background and pen, then both go through these two
 * functions. Colours are read from the item data at each paint, so a changed entry needs no more
 * than a repaint.
 */
#include "options/dialog/options_color_combos.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/select_combos.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

namespace {

constexpr TColor ccNoColor = 0xFFFFFFFF; // the "no colour" entry of the sticky-note colours
constexpr TColor ccDarkDefault = 0x262626;

bool ccIsNotesBackCombo(const QString &name)
{
    return name == QLatin1String("NotesBackColorCB") || name == QLatin1String("NotesTreeBackColorCB");
}

class TColorEntryDelegate : public QStyledItemDelegate
{
public:
    explicit TColorEntryDelegate(QComboBox *combo) : QStyledItemDelegate(combo), m_combo(combo) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool selected = option.state & QStyle::State_Selected;
        // The view uses the same painter for its other rows, so pen and font must be put back.
        painter->save();
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter->setFont(option.font);
        PaintColorEntry(*painter, option.rect,
                        ColorEntryLook(m_combo->objectName(), index.row(), m_combo->count(),
                                       ComboEntryColor(m_combo, index.row()), UseDarkTheme()));
        painter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        // The swatch takes its side from the row height, so this also keeps it large enough: a
        // font height of 16 gives a row of at least 20.
        size.setHeight(std::max(size.height(), option.fontMetrics.height() + 4));
        return size;
    }

private:
    QComboBox *m_combo;
};

// Paints the closed box: its frame and button as the style draws them, the chosen entry inside.
class TColorBoxPainter : public QObject
{
public:
    explicit TColorBoxPainter(QComboBox *combo) : QObject(combo), m_combo(combo) {}

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_combo || event->type() != QEvent::Paint)
            return false;
        QStylePainter painter(m_combo);
        QStyleOptionComboBox option;
        // initFrom fills only the general widget state, so the combo's own fields are set by hand
        // below.
        option.initFrom(m_combo);
        option.editable = false;
        option.frame = true;
        option.subControls = QStyle::SC_All;
        option.currentText.clear();
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        const QRect field = m_combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                             QStyle::SC_ComboBoxEditField, m_combo);
        const int index = m_combo->currentIndex();
        // With no current entry the index is -1 and the box stays empty inside its frame.
        if (index >= 0) {
            painter.setPen(m_combo->palette().color(
                m_combo->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
            PaintColorEntry(painter, field.adjusted(0, 1, 0, -1),
                            ColorEntryLook(m_combo->objectName(), index, m_combo->count(),
                                           ComboEntryColor(m_combo, index), UseDarkTheme()));
        }
        // True ends the event here; otherwise the combo's own painting would follow and cover this
        // one.
        return true;
    }

private:
    QComboBox *m_combo;
};

} // namespace

TColorEntryLook ColorEntryLook(const QString &comboName, int index, int count, TColor color, bool dark)
{
    TColorEntryLook look;
    look.SwatchColor = color;
    const bool last = index == count - 1;
    // Comes before the test for the last entry, so these two colours show as plain text wherever
    // they stand in the list.
    if (comboName == QLatin1String("ToDosOverdueColorCB") && (color == clNone || color == clDefault)) {
        look.Swatch = TColorEntryLook::swNone;
        look.Text = LangText(color == clNone ? 899 : 6429);
        look.TextAtLeft = true;
        return look;
    }
    const bool anchorDefault = comboName == QLatin1String("NotesAnchorLineColorCB") && index == 0;
    // The last entry of a background combo is left out here and gets the custom-colour text
    // further down. A colour without a name of its own keeps its square and no text.
    if ((ccIsNotesBackCombo(comboName) && !last) || anchorDefault) {
        look.Swatch = TColorEntryLook::swSquare;
        if (color == clNone) {
            look.Text = LangText(6429);
            look.SwatchColor = dark ? ccDarkDefault : clWhite;
            if (anchorDefault) {
                look.Swatch = TColorEntryLook::swNone;
                look.TextAtLeft = true;
            }
        } else if (color == ccDarkDefault) {
            look.Text = LangTextPart(1620, 0);
        } else if (color == clBlack) {
            look.Text = LangTextPart(1620, 1);
        } else if (color == clWhite) {
            look.Text = LangTextPart(1620, 2);
        }
        return look;
    }
    // The position is tested before the colour, so the custom slot keeps its text even while it
    // holds ccNoColor. An ordinary entry passes both tests and stays a full-width swatch without
    // text.
    if (last) {
        look.Swatch = TColorEntryLook::swSquare;
        look.Text = LangText(1437);
    } else if (color == ccNoColor) {
        look.Swatch = TColorEntryLook::swSquare;
        look.EmptySquare = true;
        look.Text = LangText(1436);
    }
    return look;
}

TColor ComboEntryColor(const QComboBox *combo, int index)
{
    QVariant value = combo->itemData(index, ComboColorRole);
    if (!value.isValid())
        value = combo->itemData(index, Qt::UserRole);
    return value.isValid() ? TColor(value.toLongLong()) : clNone;
}

void SetComboEntryColor(QComboBox *combo, int index, TColor color)
{
    // Both roles are written because ComboEntryColor prefers one and falls back to the other; they
    // must not disagree.
    combo->setItemData(index, qint64(color), Qt::UserRole);
    combo->setItemData(index, qint64(color), ComboColorRole);
    combo->update();
}

void PaintColorEntry(QPainter &painter, const QRect &rect, const TColorEntryLook &look)
{
    const QRect square(rect.left(), rect.top(), rect.height(), rect.height());
    if (look.Swatch != TColorEntryLook::swNone && !look.EmptySquare) {
        const QRect swatch = (look.Swatch == TColorEntryLook::swFull ? rect : square).adjusted(1, 1, -1, -1);
        painter.fillRect(swatch, ToQColor(look.SwatchColor));
        painter.save();
        painter.setBrush(Qt::NoBrush);
        // A one-pixel pen draws one pixel beyond the rectangle's width and height. In a row 20
        // high the swatch is 18 by 18, and the frame is drawn as 17 by 17 to end on its edge.
        painter.drawRect(swatch.adjusted(0, 0, -1, -1));
        painter.restore();
    }
    if (look.Text.isEmpty())
        return;
    // Room for the square is kept even when it is empty, so texts line up: in a row 20 high they
    // start 22 pixels from the left, or 2 with TextAtLeft.
    const int left = look.TextAtLeft ? rect.left() + 2 : rect.left() + rect.height() + 2;
    painter.drawText(QRect(left, rect.top() + 1, rect.right() - left, rect.height() - 1),
                     Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, look.Text);
}

void InstallColorComboPainting(QComboBox *combo)
{
    // Both helpers are children of the combo and are deleted with it. Call this once per combo, as
    // a second call would leave two filters installed.
    combo->setItemDelegate(new TColorEntryDelegate(combo));
    combo->installEventFilter(new TColorBoxPainter(combo));
}
