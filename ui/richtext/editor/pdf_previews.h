#pragma once

// The PDF attachments of a note page, shown as preview panes below the page's text. The frame's
// page loader lays them out (LayoutPdfPreviews) after each page load; the page view places them
// while it scrolls (ArrangePdfPreviews) and keeps room for them below the text.
//
// User-interface thread only.

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TFramePdf;
class TRichEditFrame;
class TPageView;

// Whether attachments may be previewed with the PDF viewer.
bool PdfPreviewAvailable();

class TPdfPreviews : public QObject
{
    Q_OBJECT
public:
    TPdfPreviews(TRichEditFrame &Frame, TPageView &View);
    ~TPdfPreviews() override;

    // The pool grows to at least Count panes.
    void EnsurePdfPreviewPanes(int Count);
    // Unbinds every pane; ClearKeys also forgets which attachment each showed.
    void HidePdfPreviews(bool ClearKeys);
    bool PdfPreviewsInUse() const;
    // Loads the page's PDF attachments into the pool's panes, sizes them and reserves their room.
    void LayoutPdfPreviews();
    // Places the separator and the panes below the text as the editor is scrolled now.
    void ArrangePdfPreviews();
    // The page loader's step: the pool for this page's count, then the layout.
    void PageLoaded();

    int Count() const { return int(m_panes.size()); }
    TFramePdf *Pane(int Index) const;
    // The attachment id a pane shows (decimal), empty for a free pane.
    QString Key(int Index) const { return m_keys.value(Index); }
    // How many documents the panes opened (a page loaded again reuses its panes).
    int DocumentsOpened() const { return m_opened; }
    // The viewer's password request, recorded for the layout.
    void PdfViewerNotice() { m_needPassword = true; }

protected:
    // A frame without a page (its page panel disabled by the control state) shows no previews.
    bool eventFilter(QObject *Watched, QEvent *Event) override;

private:
    TRichEditFrame &m_frame;
    TPageView &m_view;
    // The panes belong to the editor's viewport, which they lie in.
    std::vector<QPointer<TFramePdf>> m_panes;
    QStringList m_keys;
    bool m_needPassword = false;
    int m_opened = 0;
};

// Builds the previews of the frame's pages and binds them to its page loads and the page view.
TPdfPreviews &AttachPdfPreviews(TRichEditFrame &Frame, TPageView &View);
