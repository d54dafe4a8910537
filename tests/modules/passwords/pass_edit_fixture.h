#pragma once

// The password entry editor on a fresh database: the main window's part (its database and the
// list of open item windows), opening an editor as the entry functions do, reading back what was
// stored, and answering the next modal dialog from a timer as a user would.

#include "tests/modules/contacts/item_windows_fixture.h"
#include "tests/modules/passwords/passwords_form_fixture.h"

#include "modules/passwords/pass_edit_dialog.h"

#include <QAbstractButton>
#include <QMessageBox>
#include <QPointer>
#include <QTableWidget>
#include <QTimer>

#include <functional>
#include <vector>

class PassEditTest : public PasswordsFormTest
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(PasswordsFormTest::SetUp());
        windows.Install(db.get());
        Settings::Passwords.AutoGenerate = false;
        Settings::Passwords.ShowPassword = false;
    }
    void TearDown() override
    {
        // Editors still open go without their closing question; deleting one takes its own
        // top-level children along, so they are collected first.
        QList<QPointer<TPassEditDialog>> open;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *editor = qobject_cast<TPassEditDialog *>(w))
                open << editor;
        for (const QPointer<TPassEditDialog> &editor : open)
            delete editor.data();
        m_waiting.clear();
        PasswordsFormTest::TearDown();
    }

    // Opens the editor of the entry (0: a new one in Group) and waits until it is loaded.
    TPassEditDialog *openEditor(qint64 ID, qint64 Group = 0, bool Deleted = false)
    {
        const QSet<QWidget *> before = cardtest::ShownEditors<TPassEditDialog>();
        ShowPassEntryEditor(ID, Group, nullptr, Deleted, nullptr);
        return cardtest::WaitForNewEditor<TPassEditDialog>(before,
                                                           [](TPassEditDialog *E) { return E->Entry(); });
    }
    // The row of the field in the editor's grid, -1 without one.
    static int rowOf(TPassEditDialog *Editor, qint32 Field)
    {
        for (int r = 0; r < Editor->PersonalSG->rowCount(); ++r)
            if (TPassEntryField *def = Editor->RowDefinition(r); def && def->idField() == Field)
                return r;
        return -1;
    }
    // The stored entry's value of the field; "<no entry>" when it is not there.
    QString storedValue(qint64 Entry, qint32 Field, bool Deleted = false)
    {
        TPassEntryList list(db.get(), Deleted);
        list.Load(QString::number(Entry));
        return list.Count() == 1 ? list.Get(0)->GetFieldByID(Field) : QStringLiteral("<no entry>");
    }
    int entriesIn(bool Deleted, qint64 Entry)
    {
        TPassEntryList list(db.get(), Deleted);
        list.Load(QString::number(Entry));
        return list.Count();
    }
    int membershipRows(qint64 Entry)
    {
        return db->ReadFieldAsInteger(QStringLiteral("select count(*) from Assignees where idContact=:P0"),
                                      Entry);
    }
    qint32 addDefinition(const QString &Name, bool Masked = false)
    {
        TPassEntryFieldList defs(db.get());
        defs.LoadAll();
        const int index = defs.AddField(Name, 0);
        EXPECT_GE(index, 0);
        defs.Get(index)->SetMasked(Masked);
        defs.Store(false);
        return defs.Get(index)->idField();
    }
    void setValue(qint64 Entry, qint32 Field, const QString &Value)
    {
        TPassEntryList list(db.get(), false);
        list.Load(QString::number(Entry));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetFieldByID(Field, Value);
        list.Get(0)->Store(false);
    }

    // Act answers the next modal dialog of TDialog (and must close it); answered() tells whether
    // it came.
    template <class TDialog> void onNextDialog(std::function<void(TDialog *)> Act)
    {
        m_waiting.push_back(std::make_unique<QTimer>());
        QTimer *timer = m_waiting.back().get();
        QObject::connect(timer, &QTimer::timeout, [timer, Act = std::move(Act)] {
            if (auto *dialog = qobject_cast<TDialog *>(QApplication::activeModalWidget());
                dialog && dialog->isVisible()) {
                timer->stop();
                Act(dialog);
            }
        });
        timer->start(5);
    }
    // The next message box: its text is kept in asked, Button pressed.
    void answerNextBox(QMessageBox::StandardButton Button)
    {
        onNextDialog<QMessageBox>([this, Button](QMessageBox *Box) {
            asked << Box->text();
            if (QAbstractButton *button = Box->button(Button))
                button->click();
        });
    }
    bool allAnswered() const
    {
        for (const auto &timer : m_waiting)
            if (timer->isActive())
                return false;
        return true;
    }

    cardtest::ItemWindows windows;
    QStringList asked;
    std::vector<std::unique_ptr<QTimer>> m_waiting;
};
