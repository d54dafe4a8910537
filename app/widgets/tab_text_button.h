#pragma once

// A flat button standing in for a page tab: checked while its page shows, its caption drawn in the
// module header's hover and theme colours (DrawTabButtonText). The preview panes use it for the
// pages whose own tabs they hide.

#include "app/start/settings.h"
#include "app/widgets/colors.h"

#include <QEnterEvent>
#include <QPainter>
#include <QToolButton>

class TTabTextButton : public QToolButton
{
public:
    using QToolButton::QToolButton;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        DrawTabButtonText(this, painter, rect(), UseDarkTheme());
    }
    // The caption takes its hover colour as the mouse comes and goes.
    void enterEvent(QEnterEvent *Event) override
    {
        QToolButton::enterEvent(Event);
        update();
    }
    void leaveEvent(QEvent *Event) override
    {
        QToolButton::leaveEvent(Event);
        update();
    }
};

// A preview pane's page button named Name, added to Row of the pane's button bar Bar: checkable,
// flat, never taking the focus, as high as the bar's other buttons. The caller connects its click.
TTabTextButton *AddPreviewPageButton(QWidget *Bar, class QBoxLayout *Row, const char *Name);
