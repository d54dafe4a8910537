#pragma once

// The line-number gutter of the page editor: a strip in the editor's left viewport margin that
// numbers each paragraph and each line begun by a line break inside one (lines made by word wrap
// get no number; a table counts as one line), at the height of those lines, following scrolling.
// Pressing and dragging in it selects whole paragraphs; dragging above or below it scrolls the
// text and the selection follows. The frame's "LineNumbers" command shows and hides it.
// User-interface thread only.

#include <QFont>
#include <QList>
#include <QRect>
#include <QWidget>

#include <functional>

class QTextDocument;
class QTimer;
class TRichEditFrame;
class TRVEditor;

struct TGutterNumber
{
    int Number = 0;
    // Top and height of the numbered line in document coordinates.
    qreal Top = 0;
    qreal Height = 0;
};

// The numbered lines of Doc whose area meets Top..Bottom (document coordinates), numbered from the
// start of the document.
QList<TGutterNumber> GutterNumbers(const QTextDocument &Doc, qreal Top, qreal Bottom);

class TLineGutter : public QWidget
{
public:
    explicit TLineGutter(TRVEditor &Editor);
    ~TLineGutter() override;

    void SetShown(bool Shown);
    // The numbers shown now, each with its rectangle in gutter coordinates.
    struct TShownNumber
    {
        int Number = 0;
        QRect Rect;
    };
    QList<TShownNumber> ShownNumbers() const;
    // A document y in gutter coordinates; the page view replaces it with its own mapping (zoom,
    // page margins). Default: the editor's scroll offset.
    std::function<int(qreal DocumentY)> DocumentToGutterY;
    int GutterToDocumentY(int Y) const;

protected:
    void paintEvent(QPaintEvent *Event) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;
    void mouseReleaseEvent(QMouseEvent *Event) override;
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    void place();
    // The paragraph under gutter row Y (the last one below the text): its first position.
    int paragraphAt(int Y) const;
    void selectParagraphs(int Found);
    void NumScrollTimerTimer();

    TRVEditor &m_editor;
    QTimer *NumScrollTimer = nullptr;
    int FGutterDragFirst = -1; // block positions of the paragraph where the drag began
    int m_lastY = 0;
};

// Makes the gutter of the frame's editor and binds it to the "LineNumbers" command.
TLineGutter &AttachLineGutter(TRichEditFrame &Frame);
TLineGutter *LineGutterOf(const TRichEditFrame &Frame);
