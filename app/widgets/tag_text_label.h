#pragma once

// A label that shows tag text (formatted text with links) and reports clicks on its links.
// The full owner-drawn tag-text control comes with the shared list controls; dialogs of the
// foundation only need this reading of the format.

#include "app/core/colors.h"

#include <QLabel>

class TTagText : public QLabel
{
    Q_OBJECT
public:
    explicit TTagText(QWidget *parent = nullptr);

    QString TagText() const { return m_tagText; }
    void setTagText(const QString &tagText);
    TColor URLColor() const { return m_urlColor; }
    void setURLColor(TColor color);

signals:
    // The user clicked a link; the URL is the link's target as written in the tag text.
    void OnURLClick(QObject *sender, const QString &url);

private:
    void render();
    QString m_tagText;
    TColor m_urlColor = clBlue;
};

// Rich text (Qt's HTML subset) of a tag text: styles, colours, backgrounds and links, with every
// character of the text escaped.
QString TagTextToRichText(const QString &tagText, TColor urlColor);
