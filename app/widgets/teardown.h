#pragma once

// For the destructor of a window or control: the widget base destroys the children only after
// the class's own part is gone, and as they go the focus moves and they still signal and send
// events. DetachFromChildren, called at the end of such a destructor, cuts what would reach the
// half-destroyed object: the connections from the application (focus changes), from the object
// itself and from every descendant to it, and the event filters it or one of its helper objects
// (its children that are no widgets) set on any of them. Elsewhere names parts of its own that
// another window holds (a panel placed in the main window's status bar): they and their children
// are cut loose the same way. UI thread only.

#include <initializer_list>

class QObject;

void DetachFromChildren(QObject *Owner, std::initializer_list<QObject *> Elsewhere = {});
