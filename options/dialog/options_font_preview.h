#pragma once

// The font preview of the appearance page: four rows of three columns of sample text in the
// chosen list font size, painted with the grid-line and alternate-line colours the page's two
// line-colour combos hold right now, so a new colour shows before OK. The third row is selected.
// User-interface thread only.

#include <QObject>

class QAbstractItemView;
class QComboBox;

class TFontPreview : public QObject
{
public:
    // view: the preview list (its model is replaced, or its items for a tree widget); gridCombo
    // and alternateCombo: the line-colour combos read at each paint (either may be null).
    TFontPreview(QAbstractItemView *view, QComboBox *gridCombo, QComboBox *alternateCombo);

    // The point size of the rows; the row height follows the text height of "0".
    void SetFontSize(int pointSize);
    // The row height of the current font: text height of "0" + 5 below 10 points, + 7 from 10 on.
    int RowHeight() const { return m_rowHeight; }
    void Repaint();

private:
    QAbstractItemView *m_view;
    int m_rowHeight = 0;
};
