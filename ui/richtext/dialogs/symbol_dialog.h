#pragma once

// The symbol dialog: one character of a font picked from a grid of 28 columns, narrowed by a
// Unicode block, with an enlarged view over the selected cell. User-interface thread.

#include "app/widgets/base_forms.h"

#include <QAbstractScrollArea>

#include <functional>

class QCheckBox;
class QFontComboBox;
class QLabel;
class QListWidget;
class QPushButton;

struct TUnicodeBlock
{
    char16_t First;
    char16_t Last;
    const char *Name;
};
// The blocks by index; the list shows text 3670 + index for each.
extern const TUnicodeBlock UnicodeBlockTable[20];

// The character grid: Columns cells a row over the codes First..Last; only the rows in view are
// painted. A double click reports OnAccept.
class TSymbolGrid : public QAbstractScrollArea
{
public:
    static constexpr int Columns = 28;
    explicit TSymbolGrid(QWidget *Parent = nullptr);
    void SetRange(int First, int Last);
    void SetSymbolFont(const QString &Family);
    int First() const { return m_first; }
    int Last() const { return m_last; }
    int RowCount() const;
    // The selected cell, -1 when none; SelectCell(-1, -1) clears it.
    void SelectCell(int Row, int Column);
    int SelectedRow() const { return m_row; }
    int SelectedColumn() const { return m_col; }
    // The selected code, -1 without a selection or past the range's end.
    int SelectedCode() const;
    bool Entered() const { return m_entered; }
    QRect CellRect(int Row, int Column) const; // viewport coordinates
    QSize CellSize() const;
    // Cells drawn by the last paint (for checking that only the rows in view are painted).
    int LastPaintedCells() const { return m_painted; }
    int FontPixelSize() const { return m_pixelSize; }
    std::function<void()> OnSelectionChanged;
    std::function<void()> OnAccept;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseDoubleClickEvent(QMouseEvent *Event) override;
    void keyPressEvent(QKeyEvent *Event) override;
    void focusInEvent(QFocusEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void scrollContentsBy(int Dx, int Dy) override;

private:
    void updateScrollBar();
    void fitFont();
    QString m_family;
    int m_first = 0x20, m_last = 0xFFFF;
    int m_row = -1, m_col = -1;
    bool m_entered = false;
    int m_painted = 0;
    int m_pixelSize = 12;
};

// The enlarged character over the selected cell; mouse input passes through it to the grid.
class TZoomPanel : public QWidget
{
public:
    explicit TZoomPanel(QWidget *Parent);
    void SetSymbol(const QString &Family, const QString &Text);
    QString Text() const { return m_text; }

protected:
    void paintEvent(QPaintEvent *Event) override;

private:
    QString m_family;
    QString m_text;
};

class TfrmRVInsertSymbol : public TParentModalForm
{
public:
    explicit TfrmRVInsertSymbol(QWidget *Owner = nullptr);
    // Selects the font (the first one when the name is not listed) and applies it.
    void SelectSymbolFont(const QString &Family);
    // Applies the selected block to the grid.
    void ApplyBlock();
    // Selects the block of the table by its index.
    void SelectBlock(int Index);
    void UpdateSelection();

    QFontComboBox *cmbFont;
    QCheckBox *AlwaysFontCB;
    QListWidget *cmbBlock;
    TSymbolGrid *dg;
    TZoomPanel *Zoom;
    QLabel *Label1;
    QPushButton *btnOk, *btnCancel;
};

// On OK Char is the chosen code and FontName its font; OkCaption puts text 10 on the default
// button instead of 23. The "always this font" box is remembered however the dialog closes.
bool ShowInsertSymbolDialog(QWidget *Owner, QString &FontName, char16_t &Char, bool OkCaption = false);
