#pragma once

// The page view of the preview window: the prepared pages of an engine one under the other at a
// zoom, with an optional pane of page thumbnails. It shows pages while the engine still makes
// them, pages and zooms as the window asks, and prints what is prepared.

#include <QPointer>
#include <QWidget>

class QListWidget;
class QScrollArea;
#include "reports/engine/report_engine.h"

enum class TZoomMode { zmDefault, zmPageWidth, zmWholePage };

class TReportPreview : public QWidget
{
    Q_OBJECT
public:
    explicit TReportPreview(QWidget *parent = nullptr);
    ~TReportPreview() override;

    void SetEngine(TReportEngine *Engine);
    TReportEngine *Engine() const { return m_engine; }
    bool Running() const;
    void Cancel();

    int PageNo() const { return m_pageNo; }
    int PageCount() const;
    void SetPageNo(int Page); // kept within 1 and the page count
    void First();
    void Prior();
    void Next();
    void Last();

    double Zoom() const { return m_zoom; }
    void SetZoom(double Factor); // at least 0.25; back to the default zoom mode
    TZoomMode ZoomMode() const { return m_zoomMode; }
    void SetZoomMode(TZoomMode Mode);

    bool ThumbnailVisible() const;
    void SetThumbnailVisible(bool Visible);

    // Prints the prepared pages through the print dialog; nothing while preparing.
    void Print();

    // Ctrl with the wheel zooms, else the pages scroll.
    void WheelStep(int Delta, bool Zoom);

    QScrollArea *ScrollArea() const { return m_scroll; }
    QListWidget *Thumbnails() const { return m_thumbnails; }

signals:
    void PageChanged(int Page);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    class Canvas;
    void pagesChanged();
    void relayout();
    void scrolled();
    void updateThumbnails();
    double scale() const;
    int pageTop(int index) const;

    QPointer<TReportEngine> m_engine;
    QScrollArea *m_scroll = nullptr;
    Canvas *m_canvas = nullptr;
    QListWidget *m_thumbnails = nullptr;
    double m_zoom = 1.0;
    TZoomMode m_zoomMode = TZoomMode::zmDefault;
    int m_pageNo = 1;
    int m_thumbnailsMade = 0;
    bool m_settingPage = false;
};
