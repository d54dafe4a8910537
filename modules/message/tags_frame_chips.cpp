#include "modules/message/tags_frame.h"

#include "app/start/settings.h"
#include "app/tagtext/url_scan.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "modules/message/chip_edit.h"
#include "modules/message/tags_text.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The unselected chip of e-mail mode and the selected one of the light look.
const QColor ChipMailFill(0xEB, 0xEB, 0xEB), ChipMailFillDark(0x33, 0x33, 0x33);
const QColor ChipLitFill(0x36, 0x9C, 0xE2);
const QColor ChipBorder(0xE0, 0xE0, 0xE0), ChipMailBorderDark(0xC8, 0xC8, 0xC8);
const QColor ChipInvalidText(0xFF, 0x00, 0x00), ChipInvalidTextDark(0xFF, 0x8E, 0x8E);
constexpr int ChipCorner = 7;
constexpr int ChipBorderSize = 1;
// A drag starts once the mouse has moved farther than the square root of this from where it was
// pressed.
constexpr int ChipDragDistanceSquared = 10;

// A position before another: earlier item, or the same item at a smaller offset.
bool ChipPosBefore(TChipPos A, TChipPos B)
{
    return A.Item < B.Item || (A.Item == B.Item && A.Offset < B.Offset);
}

} // namespace

bool TTagsFrame::IsChipSelected(int Item) const
{
    return TagEd->IsChipInSelection(Item);
}

void TTagsFrame::ChipPaint(QPainter &Canvas, int Item, const QRect &Rect, bool Hot)
{
    const bool email = EMailMode();
    const bool dark = UseDarkTheme();
    const QString name = TagEd->ItemText(Item);
    QRect r = Rect;
    Canvas.fillRect(r, ToQColor(clWindow));
    if (!email)
        r.adjust(0, 1, 0, -1);

    const TColor tagColor = !email && TagColorHook ? TagColorHook(name) : clNone;
    QColor fill, text;
    const bool lit = Hot || (email && IsChipSelected(Item));
    if (lit) {
        fill = dark ? ToQColor(clHighlight) : ChipLitFill;
        text = ToQColor(clHighlightText);
    } else if (email) {
        fill = dark ? ChipMailFillDark : ChipMailFill;
        text = TagEd->palette().color(QPalette::Text);
    } else if (tagColor == clNone) {
        fill = ToQColor(clBtnFace);
        text = QApplication::palette().color(QPalette::ButtonText);
    } else {
        fill = ToQColor(tagColor);
        text = ColorLuma(tagColor) < 0.5f ? Qt::white : Qt::black;
    }

    QColor border = email && dark ? ChipMailBorderDark : ChipBorder;
    // Only a lit chip keeps the plain border: a tag's own white text does not make it lit.
    if (!email && !lit) {
        // A tag without a colour stands on the window colour; its border is drawn from white.
        const TColor lumaOf = tagColor == clNone ? ColorToRGB(clWindow) : tagColor;
        const TColor base = tagColor == clNone ? clWhite : tagColor;
        border = ToQColor(AdjustColorLuminance(base, ColorLuma(lumaOf) < 0.5f ? 30 : -30));
    }

    Canvas.save();
    Canvas.setRenderHint(QPainter::Antialiasing);
    Canvas.setPen(border);
    Canvas.setBrush(fill);
    Canvas.drawRoundedRect(QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5), ScaleToDPI(ChipCorner),
                           ScaleToDPI(ChipCorner));
    Canvas.restore();

    QRect textRect = r.adjusted(ChipBorderSize, ChipBorderSize, -ChipBorderSize, -ChipBorderSize);
    textRect.translate(0, -2);
    textRect.setHeight(textRect.height() + 3);
    if (email) {
        textRect.translate(0, -ScaleToDPI(2));
        textRect.setHeight(textRect.height() + ScaleToDPI(4));
        if (!LooksLikeEmailWithName(name))
            text = dark ? ChipInvalidTextDark : ChipInvalidText;
    }
    Canvas.save();
    Canvas.setFont(TagEd->ChipFont());
    Canvas.setPen(text);
    // Without Qt::TextShowMnemonic an ampersand is drawn as it stands.
    Canvas.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, name);
    Canvas.restore();
}

void TTagsFrame::ChipClick(int Item)
{
    const QString tag = TagEd->ItemText(Item);
    // Commits typed text but keeps the selection the mouse has just made (a Shift+click extension).
    TagEdExit(nullptr);
    if (!EMailMode() && TagsFrameHooks().OpenTagExplorer)
        TagsFrameHooks().OpenTagExplorer(Text(), tag);
}

void TTagsFrame::ChipDblClick(int Item)
{
    FMenuChip = Item;
    EMEditMIClick();
}

void TTagsFrame::ChipMouseDown(int Item, QMouseEvent *Event)
{
    if (EMailMode()) {
        const bool shiftLeft = Event->button() == Qt::LeftButton && (Event->modifiers() & Qt::ShiftModifier);
        if (shiftLeft || IsChipSelected(Item))
            return;
    } else if (Event->button() != Qt::LeftButton) {
        return;
    }
    TagEd->SelectChip(Item);
    FDownChip = Item;
    FDownPoint = Event->position().toPoint();
}

void TTagsFrame::ChipMouseMove(int Item, QMouseEvent *Event)
{
    if (!(Event->buttons() & Qt::LeftButton) || FDownChip < 0)
        return;
    if (Item != FDownChip && !(EMailMode() && IsChipSelected(Item)))
        return;
    const QPoint d = Event->position().toPoint() - FDownPoint;
    if (d.x() * d.x() + d.y() * d.y() <= ChipDragDistanceSquared)
        return;
    FDownChip = -1;
    TagEd->StartDrag();
}

void TTagsFrame::ChipMouseUp(int Item, QMouseEvent *Event)
{
    TagEd->setFocus(Qt::MouseFocusReason);
    if (!EMailMode() || Event->button() != Qt::LeftButton)
        return;
    if (Event->modifiers() & Qt::ShiftModifier) {
        TChipPos anchor = TagEd->Anchor();
        TChipPos caret = TagEd->Caret();
        const TChipPos before{Item, 0}, after{Item, 1};
        if (!ChipPosBefore(caret, anchor)) {
            // Made forwards: the anchor is the start, the caret the end.
            if (Item <= anchor.Item)
                anchor = before;
            else if (Item >= caret.Item)
                caret = after;
        } else if (Item >= anchor.Item) {
            anchor = after;
        } else if (Item <= caret.Item) {
            caret = before;
        }
        TagEd->SetSelection(anchor, caret);
        FDownChip = Item;
        FDownPoint = Event->position().toPoint();
    } else if (IsChipSelected(Item)) {
        TagEd->SelectChip(Item);
    }
}

void TTagsFrame::TagEdCopy()
{
    const QString text = TagsCommaText(TagEd->SelectedParts());
    PutTextOnClipboard(EMailMode() ? text : QString(text).replace(u',', u' '), true);
}
