#pragma once

// The "+" button at the end of the program's tab strips, as the main window paints it for every
// tab control (their add-button paint event).

class QColor;
class QPainter;
class QRect;
class TQRVLCustomTabControl;

// Paints the button into rect on the strip's colour; row 0 gets a divider on its left; hot (the
// pointer is over it) draws the sign flat with a blue shadow.
void PaintAddButton(QPainter &painter, int row, const QRect &rect, const QColor &fill, bool hot);

// The tab controls' handler: sets handled and paints with the control's colour and hot state.
void TCPaintAddButton(TQRVLCustomTabControl *Sender, QPainter &Canvas, int Row, const QRect &Rect,
                      bool &Handled);
