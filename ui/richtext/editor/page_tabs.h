#pragma once

// The page tab strip of the rich-text editor frame: the program's tab strip with the frame's
// answers to a right click, a double click and a tab dragged with Ctrl (a copy of the page). A
// drag without Ctrl is the strip's own move, which the frame follows through OnTabOrderChange.

#include "ui/tabs/collection_tab_control.h"

class TRichEditFrame;

class TRichEditTabs : public TQRVLTabControl
{
public:
    TRichEditTabs(TRichEditFrame *Frame, QWidget *Parent);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    TRichEditFrame *m_frame;
};
