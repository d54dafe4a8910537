#pragma once

// TPdfPageView: the viewer inside a PDF preview pane. It shows a document's pages one below the
// other at 72 points per inch scaled to the screen and the zoom, with page navigation, rotation of
// all pages, a text-selection mode and printing. It owns its QPdfDocument.
//
// User-interface thread only.

#include <QAbstractScrollArea>
#include <QHash>
#include <QImage>
#include <QPdfSelection>
#include <QSizeF>

#include <functional>
#include <memory>

class QBuffer;
class QPdfDocument;

class TPdfPageView : public QAbstractScrollArea
{
public:
    explicit TPdfPageView(QWidget *Parent = nullptr);
    ~TPdfPageView() override;

    // Opening: true when the document is ready. A document that asks for a password runs
    // OnNeedPassword and stays closed.
    bool OpenFile(const QString &FileName);
    bool OpenData(const QByteArray &Data);
    void Close();
    std::function<void()> OnNeedPassword;
    // After the current page, the mouse mode or the selection changed.
    std::function<void()> OnChangeViewPage;

    int PageCount() const;
    // 1-based; 0 without a document.
    int CurrentPage() const;
    void ShowPage(int Page);
    // A page's size in points as shown (its own rotation and the view's rotation applied).
    QSizeF PageSizePoints(int Index) const;

    double Zoom() const { return m_zoom; }
    void ZoomIn();
    void ZoomOut();
    // Turns every page by Degrees clockwise (a multiple of 90).
    void RotatePages(int Degrees);
    int Rotation() const { return m_rotation; }
    // 0: the mouse scrolls, 1: the mouse selects text.
    int MouseMode() const { return m_mouseMode; }
    void SetMouseMode(int Mode);
    bool HasSelection() const;
    QString SelectedText() const;
    void CopySelection();
    void Print();
    void SetBackground(const QColor &Color);

protected:
    void paintEvent(QPaintEvent *Event) override;
    void resizeEvent(QResizeEvent *Event) override;
    void scrollContentsBy(int Dx, int Dy) override;
    void mousePressEvent(QMouseEvent *Event) override;
    void mouseMoveEvent(QMouseEvent *Event) override;

private:
    bool finishOpen();
    void relayout();
    double scale() const;
    QRect pageRect(int Index) const;
    int pageAt(QPoint ViewportPos) const;
    QPointF toPagePoints(int Index, QPoint ViewportPos) const;
    QImage pageImage(int Index, QSize Size);
    void notifyChange();

    std::unique_ptr<QPdfDocument> m_doc;
    QByteArray m_data;
    QBuffer *m_device = nullptr; // the reader over m_data while a document opened from bytes is open
    QList<int> m_pageTops;
    int m_contentWidth = 0;
    int m_contentHeight = 0;
    double m_zoom = 1.0;
    int m_rotation = 0;
    int m_mouseMode = 0;
    int m_lastPage = 0;
    bool m_passwordAsked = false;
    int m_selPage = -1;
    QPointF m_selStart;
    QPdfSelection *m_selection = nullptr;
    QHash<int, QImage> m_cache;
};
