#pragma once

// The colour combos of the options pages: what each entry shows (a swatch, a text or both) and
// the painting of the entries in the list and in the closed box. Entries carry their colour as
// item data (ComboColorRole, else Qt::UserRole); the last entry is the custom-colour slot.
// User-interface thread only.

#include "app/core/colors.h"

#include <QObject>
#include <QString>

class QComboBox;
class QPainter;
class QRect;

// The colour tables the combos are filled from; the custom slot follows them in each combo.
inline constexpr TColor StandardColors[] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080,
                                            0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                            0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0C0C0, 0x808080, 0xFFFFFF,
                                            0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0xE3E3E3, 0x626262};
inline constexpr TColor LineColors[] = {0x808000, 0x808080, 0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF,
                                        0xFF0000, 0xFF00FF, 0xFFFF00, 0xC0C0C0, 0x808080, 0xFFFFFF,
                                        0xC0DCC0, 0xF0CAA6, 0xF0FBFF, 0xA4A0A0, 0x383838, 0xFFEEEE};

// How one entry is drawn.
struct TColorEntryLook
{
    enum TSwatch { swNone, swSquare, swFull };
    TSwatch Swatch = swFull;
    // Filled into the swatch (its frame is drawn in the text colour).
    TColor SwatchColor = 0;
    // The swatch is only a square of room: nothing is painted in it.
    bool EmptySquare = false;
    QString Text;
    // The text starts at the entry's left edge instead of right of the square.
    bool TextAtLeft = false;
};

// The look of entry index of count entries of colour color in the combo named comboName.
TColorEntryLook ColorEntryLook(const QString &comboName, int index, int count, TColor color, bool dark);

// The colour held by an entry; clNone when it holds none.
TColor ComboEntryColor(const QComboBox *combo, int index);
void SetComboEntryColor(QComboBox *combo, int index, TColor color);

// Paints an entry into rect over the background already filled, text in the painter's pen colour.
void PaintColorEntry(QPainter &painter, const QRect &rect, const TColorEntryLook &look);

// Makes combo draw its entries (the list and the closed box) as the options pages do.
void InstallColorComboPainting(QComboBox *combo);
