#pragma once

// TPageView: the page around the frame's inner editor. It shows the document at the program-wide
// zoom (NotesScalePercent) with input mapped back, lays out the page width and margins from the
// window, the zoom and the ruler settings (page pixels at 100 %), keeps AdditionalScroll room below
// the text for the PDF previews, fits wide pictures into the text width, and runs the zoom bar and
// the rulers. One zoom change reaches every open editor frame.
//
// At 100 % with the default margins the editor paints and handles input itself, so typing costs
// nothing extra; layout passes and picture fitting run on zoom, ruler and size changes only.
// Elsewhere the view repaints only what the editor names as changed (mapped through the zoom),
// blinks the caret itself, and keeps the page still while keys and clicks reach the editor.
//
// User-interface thread only.

#include "ui/richtext/editor/zoom_logic.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSet>

#include <functional>

class QEvent;
class QKeyEvent;
class QMenu;
class QPaintEvent;
class QTimer;
class QWheelEvent;
class TRichEditFrame;
class TRuler;
class TRulerSelector;

class TPageView : public QObject
{
    Q_OBJECT
public:
    explicit TPageView(TRichEditFrame &Frame);
    ~TPageView() override;
    // The frame is going: the editor, its parts and its document stop reaching the view, whose
    // every step asks the frame, while the widget base destroys them.
    void ReleaseEditor();

    // The program-wide zoom, 10 to 500.
    static int Zoom();
    void ZoomIn();
    void ZoomOut();
    void ResetZoom();
    // Sets the zoom and applies it everywhere (presets, the wheel).
    void SetZoomPercent(int Percent);
    // Applies the zoom setting to this frame, and unless FromOtherEditor to every other open frame.
    void SetZoom(bool SliderIsSource, bool FromOtherEditor);

    void UpdatePageLayout();
    const TPageLayout &Layout() const { return m_layout; }
    // Whether the editor is drawn through the page transform (zoom or margins differ from plain).
    bool Transformed() const { return m_transformed; }
    double Scale() const;
    // A point of the document (layout coordinates) in the editor's viewport, and back.
    QPointF DocumentToViewport(QPointF Point) const;
    QPointF ViewportToDocument(QPointF Point) const;

    // Whether the caret is drawn now; away from the plain page the view blinks it itself.
    bool CaretShown() const { return m_caretOn; }
    // An area of the document (layout coordinates) as the viewport shows it, rounded out to whole
    // pixels with room for antialiasing.
    QRect DocumentRectToViewport(const QRectF &Rect) const;

    // Room below the end of the text, in screen pixels.
    int AdditionalScroll() const { return m_additionalScroll; }
    void SetAdditionalScroll(int Value);
    // The end of the text in viewport coordinates.
    int TextBottom() const;
    std::function<void()> OnScrolled;

    void FitPicturesToWidth(bool Force);
    void LoadResizedPictures(const QString &List);
    // A picture the user resized keeps its size (its tag joins the resized set); one set back to
    // its own size follows the text width again.
    void PictureResized(const QString &Tag);
    void PictureFollowsWidth(const QString &Tag);
    // The ordinals of the resized pictures, as the page stores them ("0,3"). A page without
    // pictures has nothing to number and keeps the list it was loaded with (Loaded).
    QString ResizedImagesText(const QString &Loaded = {}) const;
    const QSet<qint64> &ResizedImages() const { return FResizedImages; }
    bool FInsertingPicture = false;

    // Rulers.
    void RulerExecute();
    void UpdateRulers();
    void RulerHAfterMarginChanged();
    TRuler *RulerHWidget() const { return m_rulerH; }
    TRuler *RulerVWidget() const { return m_rulerV; }
    TRulerSelector *RulerSel() const { return m_rulerSel; }

    QMenu *ScalePM = nullptr;
    QTimer *ScaleTimer = nullptr;
    QTimer *ScaleUpdateTimer = nullptr;
    void ScaleTimerTimer();
    void ScaleUpdateTimerTimer();
    // The frame's resize: the layout follows 2000 ms after the last one.
    void FrameResized();

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private Q_SLOTS:
    // An area the editor wants repainted, in document terms (invalid: all of it).
    void editorDamage(const QRectF &Rect);

private:
    // The caret blinks again from shown (a key, a move, focus); Stop leaves it hidden.
    void restartCaret(bool Stop = false);
    void blinkCaret();
    void updateCaretArea();
    void createZoomBar();
    void applyEditorGeometry();
    void fixScrollRange();
    bool paintPage(QPaintEvent *Event);
    bool forwardMouse(QEvent *Event);
    // Sends Event to Target with the scroll position kept as it was.
    void sendKeepingPage(QObject *Target, QEvent *Event);
    bool sliderMouse(QEvent *Event);
    // Ctrl + wheel over the page zooms every editor.
    bool wheelZoom(QWheelEvent *Event);
    bool pageKey(QKeyEvent *Event);
    void ensureCaretVisible();
    QSize naturalPictureSize(const QString &Name, const QByteArray &Data, const QByteArray &Format);

    TRichEditFrame &m_frame;
    QWidget *m_editor = nullptr;
    QWidget *m_viewport = nullptr;
    TPageLayout m_layout;
    bool m_transformed = false;
    bool m_forwarding = false;
    bool m_fixingRange = false;
    bool m_sliderSnapped = false;
    bool m_caretOn = true;
    QTimer *m_caretTimer = nullptr;
    // Where the caret was last drawn, in document terms.
    QRectF m_caretRect;
    // What the editor asked to repaint while an event was handed on to it.
    QList<QRectF> m_heldDamage;
    int m_additionalScroll = 0;
    int m_resizeScrollOffset = 0;
    QSet<qint64> FResizedImages;
    QHash<QString, QSize> m_naturalSizes;
    TRuler *m_rulerH = nullptr;
    TRuler *m_rulerV = nullptr;
    TRulerSelector *m_rulerSel = nullptr;
};

// The page view of a frame (made by AttachPageView), or null.
TPageView *PageViewOf(const TRichEditFrame &Frame);
TPageView &AttachPageView(TRichEditFrame &Frame);
