#pragma once

// Drives the next modal dialog a test opens: Act runs inside the dialog's event loop once the
// dialog is the active modal widget, and must close it.

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include <functional>

namespace qrvltest {

template <class TDialogClass> void onNextModal(std::function<void(TDialogClass *)> Act, int *Shown = nullptr)
{
    auto *poll = new QTimer(qApp);
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, qApp, [poll, Act, Shown] {
        auto *dialog = qobject_cast<TDialogClass *>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (Shown)
            ++*Shown;
        Act(dialog);
    });
    poll->start();
}

// Cancels any modal dialog that opens while it lives, counting them: for checks that no dialog
// is shown (a shown one would otherwise block the test).
class ModalCounter
{
public:
    ModalCounter()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                ++m_count;
                dialog->reject();
            }
        });
        m_timer.start(5);
    }
    int count() const { return m_count; }

private:
    QTimer m_timer;
    int m_count = 0;
};

} // namespace qrvltest
