#pragma once

// The combo box of the location fields (the weather place, an event's or a to-do's location).
// A box whose object name contains "LocationCB" shows its suggestions in rows of their own height:
// a place suggestion may run over two lines, and each row asks OnMeasureItem for its height.

#include <QComboBox>

#include <functional>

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
