#pragma once

// A fresh database that the shared windows find as the main window's open database; the main
// window's services are put back after each test. Plus the wait for an in-place editor.

#include "tests/items/fresh_database.h"
#include "ui/common/main_window_services.h"

#include <QLineEdit>
#include <QTest>

class MainWindowDatabaseTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        m_services = MainWindowServices();
        MainWindowServices().Database = [this] { return fresh.get(); };
    }
    void TearDown() override
    {
        MainWindowServices() = m_services;
        FreshDatabaseTest::TearDown();
    }

private:
    TMainWindowServices m_services;
};

namespace qrvltest {

// The visible in-place editor under the view once one shows; null when none opens.
inline QLineEdit *waitForInPlaceEditor(QWidget *view)
{
    QLineEdit *editor = nullptr;
    (void)QTest::qWaitFor([&] {
        for (QLineEdit *e : view->findChildren<QLineEdit *>())
            if (e->isVisible())
                editor = e;
        return editor != nullptr;
    });
    return editor;
}

} // namespace qrvltest
