#pragma once

// The panels of the main window's status bar: a row of captions with optional images, each panel
// as wide as the window sets it, the content inset from its left edge. Reports clicks and pointer
// moves by panel number; what they mean is the main window's business. On the accessibility bus
// each shown panel is a child of its own (status_panels_accessible.cpp): a picture panel is a
// button named for what it shows, a caption panel a text named by its caption; both are pressed by
// their press action as by a click. User-interface thread only.

#include <QWidget>

#include <vector>

class TStatusPanels : public QWidget
{
    Q_OBJECT
public:
    enum TImage { NoImage, ReminderImage, OnlineImage, OfflineImage };
    struct TPanel
    {
        QString Caption;
        QString Hint;
        int Tag = 0;
        int Width = 0;
        int Inset = 0;
        TImage Image = NoImage;
        bool Enabled = true;
        // False while the command behind the panel is missing: the panel is greyed and a click on
        // it does nothing (the hint should say so).
        bool Available = true;
        // Greyed; a click does nothing.
        bool disabled() const { return !Enabled || !Available; }
    };

    explicit TStatusPanels(QWidget *parent = nullptr);

    int count() const { return int(m_panels.size()); }
    TPanel &panel(int index) { return m_panels.at(index); }
    const TPanel &panel(int index) const { return m_panels.at(index); }
    void insertPanel(int index, const TPanel &panel);
    void removePanel(int index);
    std::vector<int> widths() const;
    int panelAt(int x) const;
    // The rectangle of a panel in this widget's coordinates.
    QRect panelRect(int index) const;
    // Whether the panel shows: it has a width and a caption or a picture.
    bool panelShown(int index) const;
    // What a click on the panel does: panelClicked unless the panel is disabled.
    void clickPanel(int index);
    // Changes whenever panels are inserted or removed.
    int structureVersion() const { return m_structureVersion; }

    QSize sizeHint() const override;

signals:
    void panelClicked(int panel);
    void pointerMoved(int panel, QPoint globalPos);
    void contextMenuRequested(QPoint globalPos);
    void resized();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    std::vector<TPanel> m_panels;
    int m_structureVersion = 0;
};

// Puts the panels' children on the accessibility bus (once; TStatusPanels does it when made).
void InstallStatusPanelsAccessible();

// The small pictures of the status bar, drawn as lines in the given colour.
void DrawStatusImage(QPainter &painter, const QRectF &rect, TStatusPanels::TImage image, const QColor &color);
