#pragma once

// The encodings submenu that the mail view, the message window and the composer share: one radio
// entry per charset of the table.

#include <QString>

#include <functional>

class QMenu;

// Fills Submenu anew (its former entries go): the entry of CurrentCharset checked, in any case; a
// click hands the entry's charset to Click.
void FillEncodingsSubmenu(QMenu *Submenu, const std::function<void(const QString &)> &Click,
                          const QString &CurrentCharset);
