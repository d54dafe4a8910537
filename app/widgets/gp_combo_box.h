#pragma once

// The combo box of the location fields (the weather place, an event's or a to-do's location).
// A box whose object name contains "LocationCB" shows its suggestions in rows of their own height:
// a place suggestion may run over two lines, and each row asks OnMeasureItem for its height.

#include <QComboBox>
#include <QIcon>

#include <functional>

class QKeyEvent;
class QLineEdit;

class TGPComboBox : public QComboBox
{
public:
    explicit TGPComboBox(QWidget *Parent = nullptr);

    // The height of the row Index; empty or 0: what the row's text needs. Asked only for
    // "LocationCB" boxes; the others keep rows of one height.
    std::function<int(int Index)> OnMeasureItem;

    // Gives every item its own text again, so each row is measured anew (the dialogs call it as the
    // list drops down, after the suggestions changed).
    void Remeasure();

    // Whether the rows have heights of their own.
    bool VariableRows() const;
    // The height the row Index gets.
    int ItemHeightOf(int Index) const;
};

// What the location fields share around their combo: the caret or selection of the edit kept
// across writes that reset it, the entries as texts, the keys the open list keeps for itself
// (the rest go on into the edit while suggestions are shown), and the map pin picture.
struct TComboEditSelection
{
    int Start = 0;
    int Length = 0;
};
TComboEditSelection ComboEditSelection(const QLineEdit *Edit);
void RestoreComboEditSelection(QLineEdit *Edit, TComboEditSelection Selection);
QStringList ComboEntries(const QComboBox *Combo);
bool ComboListKeepsKey(const QKeyEvent *Key);
// A map pin in Color, 32 pixels square.
QIcon PlacePinIcon(const QColor &Color);
