/*
 * Gathers a burst of focus and clipboard signals into one run of Update, since starting a timer
 * that is already pending just restarts it.
 */
#include "app/widgets/command_update_timer.h"

#include <QApplication>
#include <QClipboard>
#include <QTimer>

QTimer *NewCommandUpdateTimer(QObject *Owner, const std::function<void()> &Update)
{
    auto *timer = new QTimer(Owner);
    timer->setObjectName(QStringLiteral("CommandUpdateTimer"));
    timer->setSingleShot(true);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, Owner, Update);
    const auto later = [timer] { timer->start(); };
    // With the timer as context object, both connections end with it and the captured pointer is
    // not used afterwards.
    QObject::connect(qApp, &QApplication::focusChanged, timer, later);
    QObject::connect(QApplication::clipboard(), &QClipboard::dataChanged, timer, later);
    return timer;
}
