#pragma once

// What the new-style card decides without widgets: which section a field's row goes to, how the
// sections share two columns, the address text of one address on the card, and a row edit's width. Pixels are
// those of the screen (the caller scales). QtCore only.

#include <QString>
#include <QStringList>

#include <vector>

namespace Contacts {

// The card's sections in their order from the top.
enum class TNewCardSection { Names, Phones, Internet, Addresses, Additional, None };

// The section of a field's row: the names (first and last name, the fields shown beside them and
// text fields marked to show at the bottom), phones, internet, the parts of addresses, and every
// other field except the notes, which have their own editor. FieldType is a TFieldType value.
TNewCardSection NewCardSectionOf(qint32 idField, int FieldType, bool ShowAtBottom);

// How many sections at the end of the first column move to the second one, whose top holds the
// notes section of NotesHeight. First the sections that start below half of all sections' and the
// notes' height move; then, while the first column's last section still ends below the box's
// visible height, it moves too, unless it is at least as tall as the room left below the notes
// and the sections moved so far. Heights are in the first column's order.
int NewCardSecondColumnCount(const std::vector<int> &Heights, int NotesHeight, int BoxHeight);

// The text of one address: its parts' texts in order, a comma put before a text only when the
// text so far is not empty (leading empty parts vanish, inner ones leave two commas).
QString JoinNewCardAddress(const QStringList &Parts);

// A row's edit box is as wide as its text and a margin, but leaves the row's button and a right
// margin their room, and is at least Minimum wide.
int NewCardEditWidth(int TextWidth, int RowWidth, int EditLeft, int ButtonWidth, int Minimum = 0);

// The height of a card row for the list's font size in points.
int NewCardRowHeight(int FontSize, int ScaledMinimum);

} // namespace Contacts
