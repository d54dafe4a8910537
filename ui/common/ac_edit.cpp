/*
 * Adds word completion and automatic height to a plain text box that holds one logical line. Each
 * text change runs changeStep, which joins line breaks, fits the height and emits Change, and then
 * UpdateList, which finds the word at the caret, asks OnGetStrings for entries and shows them in
 * FDropDown. While that list is open, some keys and the wheel go to it, and ApplyCompletion closes
 * it with or without taking the current row. FWordStart carries the start of the word from
 * UpdateList to ApplyCompletion, and FChanging stops changeStep from running inside itself.
 */
#include "ui/common/ac_edit.h"

#include "app/widgets/colors.h"
#include "ui/common/ac_edit_logic.h"
#include "ui/common/drop_down_closer.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMimeData>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextLayout>

namespace acedit {

TDropDownListBox::TDropDownListBox(TACEdit *owner) : TDropDownListBase(owner), m_owner(owner)
{
}

void TDropDownListBox::mouseReleaseEvent(QMouseEvent *event)
{
    // m_owner is also the context of the queued call, so Qt drops the call if the edit is
    // destroyed first. The lambda holds no pointer to this list.
    if (event->button() != Qt::LeftButton || !currentItem())
        return;
    // Applying frees this list: run it after this event.
    QMetaObject::invokeMethod(
        m_owner, [owner = m_owner] { owner->ApplyCompletion(true); }, Qt::QueuedConnection);
}

} // namespace acedit

TACEdit::TACEdit(QWidget *parent) : QPlainTextEdit(parent)
{
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setTabChangesFocus(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(this, &QPlainTextEdit::textChanged, this, [this] {
        changeStep();
        UpdateList();
    });
    AdjustHeight();
}

TACEdit::~TACEdit()
{
    // Closes an open list while FDropDown and m_closer still exist; with false, OnSelect is not
    // called.
    ApplyCompletion(false);
}

void TACEdit::SetAutoVSize(bool on)
{
    if (on == FAutoVSize)
        return;
    FAutoVSize = on;
    if (on)
        AdjustHeight();
}

void TACEdit::SetMaxLines(int lines)
{
    if (lines == FMaxLines)
        return;
    FMaxLines = lines;
    if (FAutoVSize)
        AdjustHeight();
}

int TACEdit::LineCount() const
{
    int lines = 0;
    // A block that has no line layout yet reports 0 lines and counts as 1.
    for (QTextBlock b = document()->begin(); b.isValid(); b = b.next())
        lines += b.layout() && b.layout()->lineCount() > 0 ? b.layout()->lineCount() : 1;
    return lines;
}

int TACEdit::HeightForLines(int lines) const
{
    const int margins = 2 * (frameWidth() + int(document()->documentMargin()));
    return lines * fontMetrics().lineSpacing() + margins;
}

void TACEdit::AdjustHeight()
{
    // With FMaxLines 4, a text of 6 wrapped lines gets the height of 4. The comparison with
    // height() ends the chain of resizeEvent and queued AdjustHeight as soon as the height fits.
    const int h = HeightForLines(ACVisibleLines(LineCount(), FMaxLines));
    if (h != height()) {
        setFixedHeight(h);
        emit OnResize();
    }
}

void TACEdit::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // A new width can change the number of wrapped lines. Queuing keeps the widget from resizing
    // itself inside its own resize event; changeStep fits the height itself, so nothing is queued
    // during it.
    if (FAutoVSize && !FChanging)
        QMetaObject::invokeMethod(
            this, [this] { AdjustHeight(); }, Qt::QueuedConnection);
}

void TACEdit::changeStep()
{
    if (FChanging)
        return;
    FChanging = true;
    const QString text = toPlainText();
    const QString flat = ACRemoveLineBreaks(text);
    if (flat != text) {
        // setPlainText puts the caret at the start, so its position is saved and then limited to
        // the shorter text: with "ab\ncd" and the caret at 5, the text becomes "abcd" and the
        // caret 4.
        const int caret = textCursor().position();
        setPlainText(flat);
        QTextCursor c = textCursor();
        c.setPosition(std::min(caret, int(flat.size())));
        setTextCursor(c);
    }
    if (FAutoVSize)
        AdjustHeight();
    // Must follow AdjustHeight: the bar is needed when the height just set is still less than all
    // wrapped lines take.
    const bool scroll = height() < HeightForLines(LineCount());
    const Qt::ScrollBarPolicy policy = scroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff;
    if (verticalScrollBarPolicy() != policy) {
        setVerticalScrollBarPolicy(policy);
        ensureCursorVisible();
    }
    // Emitted with FChanging still set, so a slot that edits the text does not cause a second
    // Change.
    emit Change();
    FChanging = false;
}

void TACEdit::UpdateList()
{
    const std::optional<TACWord> word = ACWordAt(toPlainText(), textCursor().position(), FSeparator);
    // No word means that the caret stands right after a separator. This return leaves an open list
    // alone; for a typed separator keyPressEvent has closed it already.
    if (!word)
        return;
    FWordStart = word->Start;
    if (word->Word.isEmpty()) {
        ApplyCompletion(false);
        return;
    }
    if (!FDropDown)
        FDropDown = new acedit::TDropDownListBox(this);
    if (OnGetStrings) {
        QStringList strings;
        OnGetStrings(this, word->Word, strings);
        FDropDown->clear();
        FDropDown->addItems(strings);
    }
    const int count = FDropDown->count();
    if (count == 0) {
        ApplyCompletion(false);
        return;
    }
    const QFontMetrics fm(FDropDown->font());
    // The rows' own width: the text with the style's item margins.
    const int widest = FDropDown->sizeHintForColumn(0);
    const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QSize size = ACListSize(widest, count, FDropDown->sizeHintForRow(0), scrollBar);
    // Takes back what ACListSize added around the rows: with 8 entries, a row width of 104 and a
    // scroll bar of 16, the size is 124 wide and w is 104 again.
    const int w = size.width() - 4 - (count > ACListMaxRows ? scrollBar : 0);
    QPoint anchor = cursorRect().topLeft() + QPoint(0, fm.boundingRect(QStringLiteral("8")).height() + 3);
    anchor = viewport()->mapTo(this, anchor);
    if (!UseScreenBounds) {
        // Moves the list left so that it ends inside the edit: with a width of 300, w 104 and a
        // scroll bar of 16, the anchor goes no further right than 172. A list wider than the edit
        // starts at its left edge.
        const int right = width() - w - scrollBar - 8;
        if (right < anchor.x())
            anchor.setX(std::max(0, right));
        anchor = mapToGlobal(anchor);
    } else {
        anchor = mapToGlobal(anchor);
        // QRect::right() is the last pixel inside, hence the + 1. Without a screen the limit is
        // too large to matter.
        const int screenWidth = screen() ? screen()->geometry().right() + 1 : 1 << 20;
        if (screenWidth < anchor.x() + w + scrollBar + 8)
            anchor.setX(screenWidth - w - scrollBar - 8);
    }
    FDropDown->setGeometry(QRect(anchor, size));
    FDropDown->setVerticalScrollBarPolicy(count > ACListMaxRows ? Qt::ScrollBarAlwaysOn
                                                                : Qt::ScrollBarAlwaysOff);
    FDropDown->setCurrentRow(0);
    if (!FDropDown->isVisible()) {
        FDropDown->show();
        m_closer = std::make_unique<TDropDownCloser>(this, FDropDown, [this] { ApplyCompletion(false); });
    }
}

void TACEdit::ApplyCompletion(bool apply)
{
    if (!FDropDown)
        return;
    const int index = FDropDown->currentRow();
    const QString chosen = index >= 0 ? FDropDown->item(index)->text() : QString();
    if (apply && !OnSelect && index >= 0) {
        // The whole text at once, so that the change step sees one change.
        const QString text = ACInsertCompletion(toPlainText(), FWordStart, chosen, FSeparator);
        acedit::TDropDownListBox *list = FDropDown;
        FDropDown = nullptr; // the change below must not fill this list again
        setPlainText(text);
        FDropDown = list;
        moveCursor(QTextCursor::End);
        ensureCursorVisible();
    }
    acedit::TDropDownListBox *list = FDropDown.data();
    // Cleared before hide(), so that a focus change caused by hiding, which calls ApplyCompletion
    // again, finds no list and returns.
    FDropDown = nullptr;
    m_closer.reset();
    list->hide();
    list->deleteLater();
    // Called last, when the old list is already detached, so a handler may change the text and
    // open a new one. The index is -1 and the string empty when no row was current.
    if (apply && OnSelect)
        OnSelect(this, index, chosen);
}

void TACEdit::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool ctrlA = key == Qt::Key_A && (event->modifiers() & Qt::ControlModifier);
    if (FDropDown) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            ApplyCompletion(true);
            return;
        case Qt::Key_Escape:
        case Qt::Key_Home:
        case Qt::Key_Left:
            ApplyCompletion(false);
            return;
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
        case Qt::Key_Up:
        case Qt::Key_Down: {
            QKeyEvent copy(event->type(), key, event->modifiers());
            QCoreApplication::sendEvent(FDropDown, &copy);
            return;
        }
        default:
            break;
        }
        if (ctrlA) {
            ApplyCompletion(false);
            selectAll();
            return;
        }
    } else if (ctrlA) {
        selectAll();
        return;
    }
    // One logical line: Enter and Escape type nothing.
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
        event->accept();
        return;
    }
    const QString t = event->text();
    // The list closes before the key reaches the text. After a separator UpdateList would not
    // close it; after a blank the text change can open a new one.
    if (t == QStringLiteral(" ") || t == QString(FSeparator))
        ApplyCompletion(false);
    QPlainTextEdit::keyPressEvent(event);
}

void TACEdit::focusOutEvent(QFocusEvent *event)
{
    if (FDropDown && event->reason() == Qt::ActiveWindowFocusReason) {
        // A platform that activates the list when it shows: once the activation settled, the
        // form takes it back; another program taking it closes the list.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!FDropDown)
                    return;
                if (QApplication::activeWindow() == FDropDown)
                    window()->activateWindow();
                else if (QApplication::activeWindow() != window())
                    ApplyCompletion(false);
            },
            Qt::QueuedConnection);
        QPlainTextEdit::focusOutEvent(event);
        return;
    }
    ApplyCompletion(false);
    QPlainTextEdit::focusOutEvent(event);
}

void TACEdit::wheelEvent(QWheelEvent *event)
{
    if (FDropDown)
        QCoreApplication::sendEvent(FDropDown->viewport(), event);
    else
        event->ignore();
}

void TACEdit::insertFromMimeData(const QMimeData *source)
{
    // Pasted line breaks are joined in the change step; plain text only.
    if (source->hasText())
        insertPlainText(source->text());
}
