#pragma once

// The References tab's module tabs, stacked down its left side: each a picture with its caption
// written across beside it, or the picture only while the frame is narrow. Every tab is painted in
// the bar's own colour; the current one is set apart by a line in the window-frame colour along
// its bottom and, below the first tab, along its top, so it reads as the open one without a
// raised look. UI thread only.

#include <QTabBar>

class TLinksTabBar : public QTabBar
{
public:
    static constexpr int TabHeight = 36;
    // The room a tab keeps beside its picture; a picture-only tab is the picture, this and 6 px.
    static constexpr int ImageMargin = 16;

    explicit TLinksTabBar(QWidget *Parent = nullptr);

    bool IconsOnly() const { return m_iconsOnly; }
    void SetIconsOnly(bool Value);
    // The width every tab takes in the picture-only look.
    int IconsOnlyWidth() const { return iconSize().width() + ImageMargin + 6; }
    // The colour of every tab, and of the lines that mark the current one.
    QColor TabColor() const;
    QColor FrameColor() const;

protected:
    QSize tabSizeHint(int Index) const override;
    QSize minimumTabSizeHint(int Index) const override;
    void paintEvent(QPaintEvent *Event) override;

private:
    bool m_iconsOnly = false;
};
