#pragma once

// A splitter's handles painted by a function of the window's own, without subclassing the
// splitter: also the handles it makes later, when a pane is moved in. UI thread only.

#include <QPainter>
#include <QSplitterHandle>

#include <functional>

class QObject;
class QSplitter;

// The filters are owned by Owner.
void PaintSplitterHandles(QSplitter *Splitter, QObject *Owner,
                          std::function<void(QPainter &, QSplitterHandle *)> Paint);
