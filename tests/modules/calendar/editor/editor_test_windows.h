#pragma once

// What the event and to-do editor tests share about windows: the main window's item-window registry
// kept in a map (so the entry functions find open editors), a key pressed as a person would, and
// the close question of a changed editor answered.

#include "tests/common/wait_until.h"
#include "tests/ui/common/modal_helper.h"

#include "ui/common/main_window_services.h"
#include "ui/common/repeat_task_dialog.h"

#include <QApplication>
#include <QAbstractButton>
#include <QCheckBox>
#include <QMap>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QWidget>

#include <iterator>
#include <memory>

#include <gtest/gtest.h>

namespace editortest {

// The registry's three calls over Windows, which the test owns and outlives them with.
inline void InstallItemWindowRegistry(QMap<qint64, QPointer<QWidget>> &Windows)
{
    MainWindowServices().AddItemWindow = [&Windows](qint64 id, QWidget *form) { Windows.insert(id, form); };
    MainWindowServices().DeleteItemWindow = [&Windows](QWidget *form) {
        for (auto it = Windows.begin(); it != Windows.end();)
            it = it.value() == form ? Windows.erase(it) : std::next(it);
    };
    MainWindowServices().FindItemWindow = [&Windows](qint64 id) -> QWidget * { return Windows.value(id); };
}

// A key pressed on a control of an active editor, as a person would: the window made active and the
// control focused first.
inline void PressKeyAt(QWidget *Target, Qt::Key Key, Qt::KeyboardModifiers Mods = Qt::NoModifier)
{
    Target->window()->activateWindow();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return QApplication::activeWindow() == Target->window(); }, 5000));
    Target->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), Target) << Target->objectName().toStdString();
    QTest::keyClick(Target, Key, Mods);
}

// The next full recurrence box is answered with weekly on the Day-th weekday alone; Shown counts it.
inline void AnswerWeeklyOn(int Day, int *Shown)
{
    qrvltest::onNextModal<TRepeatTaskDialog>(
        [Day](TRepeatTaskDialog *box) {
            box->WeekRB->click();
            for (QCheckBox *day : box->WeekDayCB)
                day->setChecked(false);
            box->WeekDayCB[Day]->setChecked(true);
            box->OKBtn->click();
        },
        Shown);
}

// The answers to a changed editor's close question: whether the window goes and the item is stored.
struct TCloseCase
{
    QMessageBox::StandardButton Answer;
    bool Closes;
    bool Stored;
};
inline constexpr TCloseCase CloseCases[] = {
    {QMessageBox::Cancel, false, false}, {QMessageBox::No, true, false}, {QMessageBox::Yes, true, true}};

// The question closing Window asked (none: Shown 0), answered with Answer.
struct TCloseQuestion
{
    QString Text;
    QString Caption;
    int Shown = 0;
};
inline TCloseQuestion CloseAnswering(QWidget *Window, QMessageBox::StandardButton Answer)
{
    // Shared with the waiting answer, which outlives this call when no question comes.
    auto asked = std::make_shared<TCloseQuestion>();
    qrvltest::onNextModal<QMessageBox>(
        [asked, Answer](QMessageBox *box) {
            asked->Text = box->text();
            asked->Caption = box->windowTitle();
            box->button(Answer)->click();
        },
        &asked->Shown);
    Window->close();
    return *asked;
}

} // namespace editortest
