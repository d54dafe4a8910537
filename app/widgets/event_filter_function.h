#pragma once

// An event filter that hands the events of the objects it is installed on to a function: for a
// window that watches controls it does not subclass while its own eventFilter does other work.
// The function returns true to stop an event. Owned by its parent; UI thread only.

#include <QObject>

#include <functional>
#include <utility>

class TEventFilterFunction : public QObject
{
public:
    TEventFilterFunction(QObject *Parent, std::function<bool(QObject *Watched, QEvent *Event)> Handler)
        : QObject(Parent), m_handler(std::move(Handler))
    {
    }

protected:
    bool eventFilter(QObject *Watched, QEvent *Event) override { return m_handler(Watched, Event); }

private:
    std::function<bool(QObject *, QEvent *)> m_handler;
};
