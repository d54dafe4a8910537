/*
 * Supplies the strip's timers, either from a replaceable factory or as a wrapper around QTimer.
 * The factory is shared by the whole process and consulted at each creation, so timers already
 * made are unaffected by a change.
 */
#include "ui/tabs/tab_timer.h"

#include "app/widgets/exception_report.h"

#include <QTimer>

#include <exception>

namespace {

class QtTabTimer : public TabTimer
{
public:
    QtTabTimer()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Nothing may unwind into the event loop: a failing tick goes to the program's report.
            try {
                // Calling an empty std::function would throw, so a tick without a handler is
                // skipped.
                if (OnTimer)
                    OnTimer();
            } catch (...) {
                ApplicationExceptionHandler(std::current_exception());
            }
        });
    }
    void Start(int intervalMs) override { m_timer.start(intervalMs); }
    void Stop() override { m_timer.stop(); }
    bool Active() const override { return m_timer.isActive(); }
    int Interval() const override { return m_timer.interval(); }
    void SetInterval(int intervalMs) override { m_timer.setInterval(intervalMs); }

private:
    QTimer m_timer;
};

TabTimerFactory &factory()
{
    // A function-local static is constructed on first use, whatever the order of static
    // initialisation elsewhere.
    static TabTimerFactory f;
    return f;
}

} // namespace

std::unique_ptr<TabTimer> MakeTabTimer()
{
    if (factory())
        return factory()();
    return std::make_unique<QtTabTimer>();
}

void SetTabTimerFactory(TabTimerFactory f)
{
    factory() = std::move(f);
}
