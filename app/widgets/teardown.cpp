#include "app/widgets/teardown.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

void DetachFromChildren(QObject *Owner, std::initializer_list<QObject *> Elsewhere)
{
    // The helper objects stay connected: they live on while the children go and may follow them
    // (a destroyed signal), but they no longer filter anything.
    QList<QObject *> filters{Owner};
    for (QObject *child : Owner->children())
        if (!child->isWidgetType())
            filters.append(child);
    QList<QObject *> watched = Owner->findChildren<QObject *>();
    watched.append(Owner);
    for (QObject *part : Elsewhere)
        if (part) {
            watched.append(part);
            watched.append(part->findChildren<QObject *>());
        }
    if (QCoreApplication *app = QCoreApplication::instance())
        watched.append(app);
    for (QObject *object : std::as_const(watched)) {
        QObject::disconnect(object, nullptr, Owner, nullptr);
        for (QObject *filter : std::as_const(filters))
            object->removeEventFilter(filter);
    }
}
