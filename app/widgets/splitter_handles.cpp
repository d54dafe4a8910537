/*
 * Two kinds of event filter work together here: one replaces the paint event of a handle with the
 * callback, the other watches the splitter for new children and gives later handles the same
 * filter. All handles share the one painting filter.
 */
#include "app/widgets/splitter_handles.h"

#include "app/widgets/event_filter_function.h"

#include <QChildEvent>
#include <QSplitter>
#include <QVariant>

void PaintSplitterHandles(QSplitter *Splitter, QObject *Owner,
                          std::function<void(QPainter &, QSplitterHandle *)> Paint)
{
    auto painter = new TEventFilterFunction(Owner, [Paint](QObject *Watched, QEvent *Event) {
        if (Event->type() != QEvent::Paint)
            return false;
        auto *handle = static_cast<QSplitterHandle *>(Watched);
        QPainter p(handle);
        Paint(p, handle);
        // Returning true ends the event here, so the handle's own style drawing does not run over
        // the callback's picture.
        return true;
    });
    auto watch = [painter](QSplitterHandle *Handle) {
        // The property keeps a handle from being taken twice, as child events can report it more
        // than once. Panes arrive as null from the cast and are passed over.
        if (Handle && !Handle->property("painted").toBool()) {
            Handle->setProperty("painted", true);
            Handle->installEventFilter(painter);
        }
    };
    for (int i = 0; i < Splitter->count(); ++i)
        watch(Splitter->handle(i));
    Splitter->installEventFilter(new TEventFilterFunction(Owner, [watch](QObject *, QEvent *Event) {
        // A handle is still being made when it is added; by its polish it is one.
        if (Event->type() == QEvent::ChildAdded || Event->type() == QEvent::ChildPolished)
            watch(qobject_cast<QSplitterHandle *>(static_cast<QChildEvent *>(Event)->child()));
        return false;
    }));
}
