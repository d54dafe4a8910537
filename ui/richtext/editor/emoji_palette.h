#pragma once

// The emoji palette of the note editor's toolbar (EmojiSMI): the shared emoji set five to a row;
// a click inserts that emoji as a 21 × 21 picture at the caret. The set is loaded in the
// background when a page is first shown; the button is enabled once it is in.
// User-interface thread.

#include <QWidget>

#include <functional>

class TEmojiDialog;
class TRichEditFrame;

class TEmojiPalette : public QWidget
{
public:
    static constexpr int ColCount = 5;
    TEmojiPalette(TEmojiDialog &Emoji, QWidget *Parent = nullptr);
    // Cell side in pixels; pictures are drawn at PictureSize() centred in their cell.
    static int CellSize();
    static int PictureSize();
    // The cell rectangle of emoji Index.
    static QRect CellRect(int Index);
    int RowCount() const;
    QSize sizeHint() const override;
    std::function<void(int Index)> OnCellClick;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    void leaveEvent(QEvent *Event) override;

private:
    int indexAt(const QPoint &Pos) const;
    TEmojiDialog &m_emoji;
    int m_hover = -1;
};

// Inserts emoji Index of the shared set at the caret as one undo step; the picture keeps its
// 21 × 21 size and carries a random tag of its own. Nothing happens on a read-only page or while
// the set is not loaded.
void InsertEmoji(TRichEditFrame &Frame, int Index);
void AttachEmojiPalette(TRichEditFrame &Frame);
