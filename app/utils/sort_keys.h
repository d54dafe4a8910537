#pragma once

// The sort keys of a list as its stored view and its header keep them: decimal column ids in order
// of precedence, a negative id sorting that column descending.

#include <QStringList>

// The first key, or Default when there is none or it is not a number.
int PrimarySortKey(const QStringList &Keys, int Default);
// Makes Value the only key (Default: no key). False when Value was already the primary key.
bool SetPrimarySortKey(QStringList &Keys, int Value, int Default);
// Flips the direction of the key of column Id where there is one (precedence kept), else appends
// it ascending as the last key.
void ToggleSortKey(QStringList &Keys, int Id);
