#pragma once

// Runs a command that may show message boxes and closes each box as it shows, as Escape would,
// recording its caption and text: the command's modal loop ends and the test sees what was said.

#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QTimer>

#include <functional>
#include <vector>

namespace qrvltest {

struct TShownBox
{
    QString Caption;
    QString Text;
};

inline std::vector<TShownBox> AnswerMessageBoxes(const std::function<void()> &Command)
{
    std::vector<TShownBox> shown;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&shown] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        shown.push_back({box->windowTitle(), box->text()});
        box->reject();
    });
    answerer.start(5);
    Command();
    answerer.stop();
    return shown;
}

} // namespace qrvltest
