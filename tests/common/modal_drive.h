#pragma once

// Drives a modal dialog as a user would: runs a command that shows the dialog; once a dialog of
// type T is the modal window, Step runs on it (once), and a step that left it open closes it so
// the command always ends. Every message box that comes up meanwhile is answered with Answer and
// its text kept in Boxes.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace qrvltest {

// True when the step ran.
template <class T>
bool driveModal(const std::function<void(T &)> &Step, const std::function<void()> &Command,
                QMessageBox::StandardButton Answer = QMessageBox::Yes, QStringList *Boxes = nullptr)
{
    bool stepped = false;
    QTimer boxes;
    QObject::connect(&boxes, &QTimer::timeout, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        if (Boxes)
            Boxes->append(box->text());
        box->button(Answer)->click();
    });
    QTimer steps;
    QObject::connect(&steps, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<T *>(QApplication::activeModalWidget());
        if (stepped || !dialog || !dialog->isVisible())
            return;
        stepped = true;
        Step(*dialog);
        if (QPointer<T> open = dialog; open && open->isVisible())
            open->reject();
    });
    boxes.start(5);
    steps.start(5);
    Command();
    steps.stop();
    boxes.stop();
    return stepped;
}

} // namespace qrvltest
