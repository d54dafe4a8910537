#pragma once

// What the follow-up tests of the mail window and the message window share: the follow-up dialog
// answered by a test (what it was asked, and the answer it gives) and a user's click on an item of
// an open menu.

#include "app/core/datetime.h"
#include "items/modules/reminders.h"
#include "tests/common/wait_until.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QTest>

#include <functional>

namespace followuptest {

struct TFollowUpDialogAnswer
{
    int Asked = 0;
    QString AskedFlag;
    TDateTime AskedStart = -1;
    TDateTime AskedDue = -1;
    TDateTime AskedReminder = -1;
    // OK (true) or Cancel, and the values OK gives back.
    bool Accept = false;
    QString Flag;
    TDateTime Start = 0;
    TDateTime Due = 0;
    TDateTime Reminder = 0;

    // The window's question; the answer lives as long as the test that set it.
    std::function<bool(QString &, TDateTime &, TDateTime &, TReminder &)> Hook()
    {
        return [this](QString &FlagText, TDateTime &StartDate, TDateTime &DueDate, TReminder &Time) {
            ++Asked;
            AskedFlag = FlagText;
            AskedStart = StartDate;
            AskedDue = DueDate;
            AskedReminder = Time.Time();
            FlagText = Flag;
            StartDate = Start;
            DueDate = Due;
            Time.SetTime(Reminder);
            return Accept;
        };
    }
};

// Clicks an item of an open menu as a user does: the pointer rests on it first, until the menu
// marks it, then the click. A click that reached a menu still being placed on a loaded machine
// went nowhere.
inline bool ClickMenuItem(QMenu *Menu, QAction *Item)
{
    const bool marked = qrvltest::waitUntil([&] {
        if (Menu->activeAction() != Item)
            QTest::mouseMove(Menu, Menu->actionGeometry(Item).center());
        return Menu->activeAction() == Item;
    });
    if (!marked)
        return false;
    QTest::mouseClick(Menu, Qt::LeftButton, {}, Menu->actionGeometry(Item).center());
    return true;
}

} // namespace followuptest
