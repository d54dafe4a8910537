#pragma once

// A label that shows its caption as tag text: formatted, word-wrapped, with clickable links. The
// text is drawn by the shared tag-text drawing, so it looks like the same text in a list cell.
// A click on a link goes to OnURLClick when something is connected to it, else it is opened the
// careful way (OpenLinkTarget asks before anything but web and mail addresses).

#include "app/core/colors.h"

#include <QWidget>

class QPainter;

class TTagText : public QWidget
{
    Q_OBJECT
public:
    explicit TTagText(QWidget *parent = nullptr);

    QString TagText() const { return m_tagText; }
    void setTagText(const QString &tagText);
    TColor URLColor() const { return m_urlColor; }
    // A new value repaints at once; the same value does nothing.
    void setURLColor(TColor color);
    int LineSpacing() const { return m_lineSpacing; }
    void setLineSpacing(int spacing);
    // The cursor over a link (a pointing hand by default).
    Qt::CursorShape JumpCursor() const { return m_jumpCursor; }
    void setJumpCursor(Qt::CursorShape cursor) { m_jumpCursor = cursor; }

    // The link under a point of the label, empty when none.
    QString LinkAt(const QPoint &pos) const;
    // Height the text takes at a width.
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

signals:
    // The user clicked a link; the URL is the link's target as written in the tag text.
    void OnURLClick(QObject *sender, const QString &url);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void preparePainter(QPainter &painter) const;
    int drawFormat() const;
    QString m_tagText;
    TColor m_urlColor = clBlue;
    int m_lineSpacing = 2;
    Qt::CursorShape m_jumpCursor = Qt::PointingHandCursor;
};

// Rich text (Qt's HTML subset) of a tag text: styles, colours, backgrounds and links, with every
// character of the text escaped.
QString TagTextToRichText(const QString &tagText, TColor urlColor);
