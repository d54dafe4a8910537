#pragma once

// The to-do window's column filters, apart from the window: the values a column's drop-down
// offers for one to-do, and the name of a list's stored filter. QtCore only.

#include "app/core/datetime.h"

#include <QList>
#include <QString>

namespace ToDos {

// A value the drop-down offers: its text and, for the duration, its length in minutes (by which
// those values sort).
struct TColumnFilterOffer
{
    QString Text;
    qint32 Number = 0;
    bool operator==(const TColumnFilterOffer &) const = default;
};
// The values one to-do adds to a column's drop-down: each of its tags for the tags column (the
// whole tag text when it holds no comma), the duration's text with its minutes when both start
// and due are set, else the column text.
QList<TColumnFilterOffer> ColumnFilterOffers(qint32 FieldID, const QString &ColumnText, const QString &Tags,
                                             TDateTime Start, TDateTime Due);

// The stored filter of a list is named by its id; "0" without a focused list (all lists).
QString ColumnFilterTemplateName(qint64 FocusedListID);

} // namespace ToDos
