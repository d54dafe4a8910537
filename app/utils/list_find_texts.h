#pragma once

// The texts a module window's list shows about its find box: the label beside the box, the main
// status bar's count, the box's grey prompt, and the field a stored find setting searches. The
// module lists of contacts and password entries share them.

#include <QList>
#include <QString>

// The label beside the find box: shown while the box has text, unless a refresh still runs and
// nothing shows yet; red "not found" or green with the count.
struct TFindLabel
{
    bool Visible = false;
    bool NotFound = false;
    QString Text;
    bool operator==(const TFindLabel &) const = default;
};
TFindLabel FindLabel(const QString &FindText, bool Loading, int ItemCount);

// The main status bar's text: the shown items, then the selected ones when more than one is.
QString ListStatusText(int ItemCount, int SelectedCount, bool ItemsInViewShow, bool SelectedInViewShow);

// The find box's grey prompt: "Search", the searched target, and the find command's shortcut.
QString FindPrompt(const QString &Target, const QString &ShortcutText);

// The field a find setting searches: 0 all fields; a positive value is the field's id; a value of 0
// or less names the entry 2 - value of the field menu, whose entries after the first three are the
// columns of MenuFields in order (so -1 is the first column).
qint32 SearchedField(int FindField, const QList<qint32> &MenuFields);
