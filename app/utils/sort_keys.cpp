/*
 * Edits the key list in place, with ids held as text and the sign as the direction.
 */
#include "app/utils/sort_keys.h"

int PrimarySortKey(const QStringList &Keys, int Default)
{
    if (Keys.isEmpty())
        return Default;
    bool ok = false;
    const int key = Keys.first().trimmed().toInt(&ok);
    return ok ? key : Default;
}

bool SetPrimarySortKey(QStringList &Keys, int Value, int Default)
{
    if (Value == PrimarySortKey(Keys, Default))
        return false;
    Keys.clear();
    if (Value != Default)
        Keys << QString::number(Value);
    return true;
}

void ToggleSortKey(QStringList &Keys, int Id)
{
    qsizetype i = Keys.indexOf(QString::number(Id));
    // The key may be stored descending: with "3" and "-5", toggling 5 finds "-5" and makes it "5"
    // in place.
    if (i < 0)
        i = Keys.indexOf(QString::number(-Id));
    if (i >= 0)
        Keys[i] = QString::number(-Keys[i].toInt());
    else
        Keys << QString::number(Id);
}
