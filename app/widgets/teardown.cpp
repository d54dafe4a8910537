#include "app/widgets/teardown.h"

#include <QCoreApplication>
#include <QList>
#include <QObject>

void DetachFromChildren(QObject *Owner)
{
    QList<QObject *> filters{Owner};
    for (QObject *child : Owner->children())
        if (!child->isWidgetType())
            filters.append(child);
    QList<QObject *> watched = Owner->findChildren<QObject *>();
    watched.append(Owner);
    if (QCoreApplication *app = QCoreApplication::instance())
        watched.append(app);
    for (QObject *object : std::as_const(watched)) {
        QObject::disconnect(object, nullptr, Owner, nullptr);
        for (QObject *filter : std::as_const(filters))
            object->removeEventFilter(filter);
    }
}
