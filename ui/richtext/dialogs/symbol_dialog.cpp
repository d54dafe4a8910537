/*
 * Lets the user pick one character from a scrolling grid and hands its code and font name back to
 * the caller. The block list sets the grid's code range, the font box its font. A cell's code
 * follows from its row and column and the first code of the range, so the selection has to be
 * cleared before the range changes. Selecting, scrolling, resizing and focus come back through
 * OnSelectionChanged to UpdateSelection, which sets the label, the OK button and the zoom panel
 * together.
 */
#include "ui/richtext/dialogs/symbol_dialog.h"

#include "app/widgets/font_families.h"
#include "ui/richtext/dialogs/dialog_show.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFontMetrics>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>

#include <algorithm>

// An entry's position is its identity: the constructor captions entry i with text 3670 + i and
// stores i in the list item, and ApplyBlock finds the range by it. Moving or inserting an entry
// shifts captions against ranges. Entry 0 is also the fallback when the list has no current item.
const TUnicodeBlock UnicodeBlockTable[20] = {
    {0x0020, 0xFFFF, "All"},
    {0x0020, 0x007F, "Basic Latin"},
    {0x1D00, 0x1D7F, "Phonetic Extensions"},
    {0x2000, 0x206F, "General Punctuation"},
    {0x2070, 0x209F, "Superscripts and Subscripts"},
    {0x20A0, 0x20CF, "Currency Symbols"},
    {0x2100, 0x214F, "Letterlike Symbols"},
    {0x2150, 0x218F, "Number Forms"},
    {0x2190, 0x21FF, "Arrows"},
    {0x2200, 0x22FF, "Mathematical Operators"},
    {0x2300, 0x23FF, "Miscellaneous Technical"},
    {0x2460, 0x24FF, "Enclosed Alphanumerics"},
    {0x2500, 0x257F, "Box Drawing"},
    {0x2580, 0x259F, "Block Elements"},
    {0x25A0, 0x25FF, "Geometric Shapes"},
    {0x2600, 0x26FF, "Miscellaneous Symbols"},
    {0x2700, 0x27BF, "Dingbats"},
    {0x2800, 0x28FF, "Braille Patterns"},
    {0x2B00, 0x2BFF, "Miscellaneous Symbols and Arrows"},
    {0x2FF0, 0x2FFF, "Ideographic Description Characters"},
};

namespace {

constexpr int VisibleRows = 8;

// The text's %d and %s places filled in order.
QString fillIn(QString Text, const QStringList &Values)
{
    int from = 0;
    for (const QString &v : Values) {
        const qsizetype d = Text.indexOf(QLatin1String("%d"), from), s = Text.indexOf(QLatin1String("%s"), from);
        // Takes whichever place comes first, or -1 when neither is left, which drops the remaining
        // values.
        const qsizetype at = d < 0 ? s : s < 0 ? d : std::min(d, s);
        if (at < 0)
            break;
        Text.replace(at, 2, v);
        // Searching on behind the inserted value keeps a "%d" inside a value from being filled
        // again. "%d (%s)" with 65 and 0x0041 becomes "65 (%s)", the search resumes at 2, and the
        // result is "65 (0x0041)".
        from = int(at + v.size());
    }
    return Text;
}

} // namespace

TSymbolGrid::TSymbolGrid(QWidget *Parent) : QAbstractScrollArea(Parent)
{
    setObjectName(QStringLiteral("dg"));
    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A bar that is always there keeps the viewport width, and with it the cell width, the same
    // for short and long ranges.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    viewport()->setMinimumSize(ScaleToDPI(16) * Columns + 1, ScaleToDPI(20) * VisibleRows + 1);
    resize(ScaleToDPI(32) * Columns + 20, ScaleToDPI(20) * VisibleRows + 4);
}

// 32 × 20 at full width; narrower when the dialog is, so that the 28 columns always show.
QSize TSymbolGrid::CellSize() const
{
    return {std::clamp(viewport()->width() / Columns, 8, ScaleToDPI(32)), ScaleToDPI(20)};
}

int TSymbolGrid::RowCount() const
{
    // Rounds up so that a partly filled last row counts. 0x20..0x7F holds 96 codes: (96 + 27) / 28
    // gives 4 rows, the last with 12 codes.
    return (m_last - m_first + 1 + Columns - 1) / Columns;
}

// Keeps the selected cell, which then stands for another code; the block list and SelectSymbolFont
// clear it before they get here.
void TSymbolGrid::SetRange(int First, int Last)
{
    m_first = First;
    m_last = Last;
    updateScrollBar();
    verticalScrollBar()->setValue(0);
    // setValue(0) causes no scroll when the bar is already at 0, so the repaint is asked for here.
    viewport()->update();
}

void TSymbolGrid::SetSymbolFont(const QString &Family)
{
    m_family = Family;
    fitFont();
    viewport()->update();
}

void TSymbolGrid::fitFont()
{
    // The largest height at which the widest letters still fit a cell.
    const int cellWidth = viewport()->width() / Columns - 2;
    // Starts from an eighth of the viewport height less 4 pixels, 16 for a height of 160, and
    // shrinks from there. At 4 the search ends even if the letters are still too wide.
    int height = std::max(4, viewport()->height() / VisibleRows - 4);
    for (; height > 4; --height) {
        QFont f(m_family);
        f.setPixelSize(height);
        const QFontMetrics m(f);
        if (m.horizontalAdvance(u'@') < cellWidth && m.horizontalAdvance(u'R') < cellWidth &&
            m.horizontalAdvance(u'W') < cellWidth)
            break;
    }
    m_pixelSize = height;
}

void TSymbolGrid::updateScrollBar()
{
    // Scroll values are rows, not pixels. The whole range 0x20..0xFFFF has 2340 rows; with 8 in
    // view the bar ends at 2332, which puts the last row at the bottom.
    const int rowsInView = std::max(1, viewport()->height() / CellSize().height());
    verticalScrollBar()->setRange(0, std::max(0, RowCount() - rowsInView));
    verticalScrollBar()->setPageStep(rowsInView);
}

QRect TSymbolGrid::CellRect(int Row, int Column) const
{
    const QSize s = CellSize();
    return {Column * s.width(), (Row - verticalScrollBar()->value()) * s.height(), s.width(), s.height()};
}

void TSymbolGrid::SelectCell(int Row, int Column)
{
    // A cell outside the grid clears the selection, as a negative one does. Row and column become
    // -1 together, so testing m_row alone is enough elsewhere. Blank cells behind the last code
    // can be selected.
    if (Row >= RowCount() || Column >= Columns)
        Row = Column = -1;
    m_row = Row < 0 || Column < 0 ? -1 : Row;
    m_col = m_row < 0 ? -1 : Column;
    if (m_row >= 0) {
        // Scrolls no further than needed to show the row: from top 0 with a page of 8, row 10 sets
        // the bar to 3, so rows 3 to 10 are in view.
        const int top = verticalScrollBar()->value();
        if (m_row < top)
            verticalScrollBar()->setValue(m_row);
        else if (m_row >= top + verticalScrollBar()->pageStep())
            verticalScrollBar()->setValue(m_row - verticalScrollBar()->pageStep() + 1);
    }
    viewport()->update();
    if (OnSelectionChanged)
        OnSelectionChanged();
}

int TSymbolGrid::SelectedCode() const
{
    if (m_row < 0)
        return -1;
    // With First at 0x20, row 1 and column 5 give 28 + 32 + 5 = 65, the letter A. In the range up
    // to 0x7F, row 3 and column 12 give 128, past the end, hence -1.
    const int code = m_row * Columns + m_first + m_col;
    return code <= m_last ? code : -1;
}

void TSymbolGrid::paintEvent(QPaintEvent *)
{
    QPainter p(viewport());
    const QPalette &pal = palette();
    p.fillRect(viewport()->rect(), pal.color(QPalette::Base));
    QFont f(m_family);
    f.setPixelSize(m_pixelSize);
    p.setFont(f);
    const QSize s = CellSize();
    const int top = verticalScrollBar()->value();
    // One row more than fits whole, for the row cut off at the bottom edge.
    const int rowsInView = viewport()->height() / s.height() + 1;
    m_painted = 0;
    for (int r = top; r < std::min(RowCount(), top + rowsInView); ++r)
        for (int c = 0; c < Columns; ++c) {
            const QRect cell = CellRect(r, c);
            const bool selected = r == m_row && c == m_col;
            if (selected)
                p.fillRect(cell, pal.color(QPalette::Highlight));
            p.setPen(pal.color(QPalette::Mid));
            p.drawRect(cell.adjusted(0, 0, -1, -1));
            // Counted before the check for the range's end, so blank cells of the last row are
            // included.
            ++m_painted;
            const int code = r * Columns + m_first + c;
            if (code > m_last)
                continue;
            p.setPen(pal.color(selected ? QPalette::HighlightedText : QPalette::Text));
            p.drawText(cell, Qt::AlignCenter, QString(QChar(char16_t(code))));
        }
}

void TSymbolGrid::mousePressEvent(QMouseEvent *Event)
{
    // Set before SelectCell, because its callback reads Entered() to decide whether OK is enabled.
    m_entered = true;
    const QSize s = CellSize();
    const QPoint pos = Event->position().toPoint();
    const int col = pos.x() / s.width();
    const int row = pos.y() / s.height() + verticalScrollBar()->value();
    // Cells stop growing at ScaleToDPI(32), so a wide viewport has a strip right of the last
    // column; a click there leaves the selection alone. A click below the last row clears it
    // through SelectCell.
    if (col < Columns)
        SelectCell(row, col);
}

void TSymbolGrid::mouseDoubleClickEvent(QMouseEvent *Event)
{
    // Qt sends this event in place of the second press, so the cell under the pointer is selected
    // here first.
    mousePressEvent(Event);
    if (m_row >= 0 && OnAccept)
        OnAccept();
}

void TSymbolGrid::keyPressEvent(QKeyEvent *Event)
{
    // Without a selection the keys count from cell 0, 0: Right then selects column 1, while Left
    // selects column 0. Columns stop at the edges and do not wrap into the next row.
    int row = std::max(m_row, 0), col = std::max(m_col, 0);
    switch (Event->key()) {
    case Qt::Key_Left: col = std::max(0, col - 1); break;
    case Qt::Key_Right: col = std::min(Columns - 1, col + 1); break;
    case Qt::Key_Up: row = std::max(0, row - 1); break;
    case Qt::Key_Down: row = std::min(RowCount() - 1, row + 1); break;
    case Qt::Key_PageUp: row = std::max(0, row - VisibleRows); break;
    case Qt::Key_PageDown: row = std::min(RowCount() - 1, row + VisibleRows); break;
    default: QAbstractScrollArea::keyPressEvent(Event); return;
    }
    m_entered = true;
    SelectCell(row, col);
}

void TSymbolGrid::focusInEvent(QFocusEvent *Event)
{
    QAbstractScrollArea::focusInEvent(Event);
    m_entered = true;
    if (OnSelectionChanged)
        OnSelectionChanged();
}

void TSymbolGrid::resizeEvent(QResizeEvent *Event)
{
    // The scroll range, the font height and the zoom panel's place all depend on the viewport
    // size, so each is worked out again.
    QAbstractScrollArea::resizeEvent(Event);
    updateScrollBar();
    fitFont();
    if (OnSelectionChanged)
        OnSelectionChanged();
}

void TSymbolGrid::scrollContentsBy(int, int)
{
    // The deltas count rows, so nothing is shifted by pixels; the view is repainted and the
    // callback moves the zoom panel along with its cell.
    viewport()->update();
    if (OnSelectionChanged)
        OnSelectionChanged();
}

TZoomPanel::TZoomPanel(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("ZoomPanel"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
}

void TZoomPanel::SetSymbol(const QString &Family, const QString &Text)
{
    m_family = Family;
    m_text = Text;
    update();
}

void TZoomPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QPalette &pal = palette();
    p.fillRect(rect(), pal.color(QPalette::Highlight));
    p.setPen(pal.color(QPalette::Dark));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
    QFont f(m_family);
    f.setPixelSize(std::max(4, height() - 10));
    p.setFont(f);
    const int width = QFontMetrics(f).horizontalAdvance(m_text);
    // Widens the panel for a character broader than the cell. UpdateSelection sets the geometry
    // anew from the cell, so the extra width does not carry over to the next selection.
    if (width > this->width())
        resize(width, height());
    p.setPen(pal.color(QPalette::HighlightedText));
    p.drawText(rect(), Qt::AlignCenter, m_text);
}

TfrmRVInsertSymbol::TfrmRVInsertSymbol(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("frmRVInsertSymbol"));
    SetTag(this, -10477);
    setMinimumSize(630, 300);
    resize(ScaleToDPI(32) * TSymbolGrid::Columns + ScaleToDPI(260), 400);
    auto *root = new QGridLayout(this);
    auto *lblFont = new QLabel(this);
    SetTag(lblFont, -3661);
    cmbFont = new QFontComboBox(this);
    cmbFont->setObjectName(QStringLiteral("cmbFont"));
    cmbFont->setMaxVisibleItems(20);
    lblFont->setBuddy(cmbFont);
    AlwaysFontCB = new QCheckBox(this);
    AlwaysFontCB->setObjectName(QStringLiteral("AlwaysFontCB"));
    SetTag(AlwaysFontCB, -3665);
    cmbBlock = new QListWidget(this);
    cmbBlock->setObjectName(QStringLiteral("cmbBlock"));
    dg = new TSymbolGrid(this);
    // A child of the viewport, so the rectangles from CellRect place it without conversion.
    Zoom = new TZoomPanel(dg->viewport());
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    auto *buttons = AddOkCancelButtons(*this, btnOk, btnCancel);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    SetTag(btnOk, -23);

    root->addWidget(lblFont, 0, 0);
    root->addWidget(cmbFont, 0, 1);
    root->addWidget(AlwaysFontCB, 0, 2);
    root->addWidget(cmbBlock, 1, 0, 1, 2);
    root->addWidget(dg, 1, 2);
    root->addWidget(Label1, 2, 0, 1, 2);
    root->addWidget(buttons, 2, 2);
    root->setHorizontalSpacing(ScaleToDPI(11));
    root->setColumnStretch(2, 1);
    root->setRowStretch(1, 1);
    cmbBlock->setMaximumWidth(ScaleToDPI(200));

    TranslateComponent(this);
    // The whole range first, then the blocks by their translated names.
    QList<QPair<QString, int>> blocks;
    for (int i = 1; i < 20; ++i)
        blocks.append({LangText(3670 + i), i});
    std::sort(blocks.begin(), blocks.end(),
              [](const auto &a, const auto &b) { return a.first.localeAwareCompare(b.first) < 0; });
    blocks.prepend({LangText(3670), 0});
    for (const auto &[name, index] : blocks) {
        auto *item = new QListWidgetItem(name, cmbBlock);
        // Sorting by translated name separates list rows from table indexes, so the index travels
        // with the item.
        item->setData(Qt::UserRole, index);
    }
    // Set before the signal is connected; the first range comes from the ApplyBlock call at the
    // end.
    cmbBlock->setCurrentRow(0);
    connect(cmbBlock, &QListWidget::currentRowChanged, this, [this] {
        dg->SelectCell(-1, -1);
        ApplyBlock();
    });
    connect(cmbFont, &QFontComboBox::currentFontChanged, this, [this](const QFont &f) {
        dg->SetSymbolFont(f.family());
        UpdateSelection();
    });
    dg->OnSelectionChanged = [this] { UpdateSelection(); };
    dg->OnAccept = [this] {
        if (btnOk->isEnabled())
            accept();
    };
    ApplyBlock();
}

void TfrmRVInsertSymbol::SelectSymbolFont(const QString &Family)
{
    // Stored names are bare; the box may list the family with its foundry.
    int i = cmbFont->findText(Family);
    // Runs only when the exact name was not found, and stops at the first match.
    for (int j = 0; i < 0 && j < cmbFont->count(); ++j)
        if (PlainFontFamily(cmbFont->itemText(j)) == Family)
            i = j;
    cmbFont->setCurrentIndex(i >= 0 ? i : 0);
    dg->SelectCell(-1, -1);
    // Called directly because currentFontChanged stays silent when the box already shows this
    // font.
    dg->SetSymbolFont(cmbFont->currentFont().family());
    ApplyBlock();
}

void TfrmRVInsertSymbol::ApplyBlock()
{
    const QListWidgetItem *item = cmbBlock->currentItem();
    const TUnicodeBlock &b = UnicodeBlockTable[item ? item->data(Qt::UserRole).toInt() : 0];
    dg->SetRange(b.First, b.Last);
    UpdateSelection();
}

void TfrmRVInsertSymbol::SelectBlock(int Index)
{
    // Compares the stored index, not the row. Changing the row applies the block through the
    // signal; an unknown index changes nothing.
    for (int i = 0; i < cmbBlock->count(); ++i)
        if (cmbBlock->item(i)->data(Qt::UserRole).toInt() == Index)
            cmbBlock->setCurrentRow(i);
}

void TfrmRVInsertSymbol::UpdateSelection()
{
    Label1->setText(LangText(3664));
    // Both are needed: a selected cell, and a grid that has had focus, a click or a navigation
    // key.
    const bool selected = dg->SelectedRow() >= 0 && dg->Entered();
    btnOk->setEnabled(selected);
    Zoom->setVisible(selected);
    if (!selected)
        return;
    const int code = dg->SelectedCode();
    if (code >= 0) {
        // The upper-casing covers the digits but not the prefix: code 8364 shows as 8364 and
        // 0x20AC.
        Label1->setText(fillIn(LangText(3663), {QString::number(code), QStringLiteral("0x") +
                                                    QStringLiteral("%1").arg(code, 4, 16, QLatin1Char('0')).toUpper()}));
        Zoom->SetSymbol(cmbFont->currentFont().family(), QString(QChar(char16_t(code))));
    } else {
        // On a blank cell the panel stays visible but empty and OK stays enabled;
        // ShowInsertSymbolDialog turns such a choice down.
        Zoom->SetSymbol(QString(), QString());
    }
    Zoom->setGeometry(dg->CellRect(dg->SelectedRow(), dg->SelectedColumn()).adjusted(-10, -10, 10, 10));
    Zoom->raise();
}

bool ShowInsertSymbolDialog(QWidget *Owner, QString &FontName, char16_t &Char, bool OkCaption)
{
    TfrmRVInsertSymbol d(Owner);
    QString font = FontName;
    // A remembered font takes precedence over the caller's; an empty setting means none is
    // remembered.
    if (!Settings::Notes.SymbolFont.isEmpty()) {
        font = Settings::Notes.SymbolFont;
        d.AlwaysFontCB->setChecked(true);
    }
    d.SelectSymbolFont(font);
    if (OkCaption)
        d.btnOk->setText(LangText(10));
    const int result = ShowRichDialog(d);
    Settings::Notes.SymbolFont = d.AlwaysFontCB->isChecked() ? PlainFontFamily(d.cmbFont->currentText()) : QString();
    // Char and FontName keep the caller's values on cancel and when OK was pressed on a blank
    // cell.
    if (result != QDialog::Accepted || d.dg->SelectedCode() < 0)
        return false;
    Char = char16_t(d.dg->SelectedCode());
    FontName = PlainFontFamily(d.cmbFont->currentText());
    return true;
}
