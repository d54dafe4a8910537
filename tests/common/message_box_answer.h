#pragma once

// Runs a command that may show message boxes and closes each box as it shows, as Escape would,
// recording its caption and text: the command's modal loop ends and the test sees what was said.

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <vector>

namespace qrvltest {

struct TShownBox
{
    QString Caption;
    QString Text;
    QStringList Buttons; // the texts of its buttons
};

// With Click set, each box is answered by its button with that text instead (as Escape when it
// has none).
inline std::vector<TShownBox> AnswerMessageBoxes(const std::function<void()> &Command,
                                                 const QString &Click = QString())
{
    std::vector<TShownBox> shown;
    QTimer answerer;
    QObject::connect(&answerer, &QTimer::timeout, [&shown, &Click] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        TShownBox seen{box->windowTitle(), box->text(), {}};
        QAbstractButton *chosen = nullptr;
        for (QAbstractButton *button : box->buttons()) {
            seen.Buttons << button->text();
            if (!Click.isEmpty() && button->text() == Click)
                chosen = button;
        }
        shown.push_back(seen);
        if (chosen)
            chosen->click();
        else
            box->reject();
    });
    answerer.start(5);
    Command();
    answerer.stop();
    return shown;
}

} // namespace qrvltest
