#pragma once

// A to-do field list on a database of its own, with the shipped texts active (every caption of the
// custom-field dialogs among them), and helpers that store definitions and to-dos the way the to-do editor does.

#include "tests/common/test_support.h"
#include "tests/items/fresh_database.h"

#include "app/core/language.h"
#include "app/widgets/window_look.h"
#include "db/database.h"
#include "items/core/task_fields.h"
#include "items/modules/item_containers.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// The shipped texts, in which the dialogs' captions must all be found.
inline void activateCustomFieldTexts()
{
    ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    for (const int id : {605, 607, 614, 615, 621, 624, 650, 651, 653, 654, 660, 662, 663, 664, 665, 666, 7012})
        ASSERT_FALSE(LangText(id).isEmpty()) << id;
    ASSERT_FALSE(LangTextPart(658, 7).isEmpty());
    ASSERT_FALSE(LangTextPart(661, 2).isEmpty());
}

class CustomFieldDbTest : public FreshDatabaseTest
{
protected:
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(activateCustomFieldTexts());
    }
    void TearDown() override
    {
        // A dialog a test waited for that never came: its answer must not act on a later test's.
        for (const std::unique_ptr<QTimer> &waiting : m_waiting)
            EXPECT_FALSE(waiting->isActive()) << "an awaited dialog never opened";
        m_waiting.clear();
        ApplyProgramLook(false);
        FreshDatabaseTest::TearDown();
        ActivateLanguage(RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    }

    // Act runs inside the next dialog of TDialogClass that becomes the active modal window, and
    // must close it; the wait ends with the test.
    template <class TDialogClass> void onNextDialog(std::function<void(TDialogClass *)> Act)
    {
        auto poll = std::make_unique<QTimer>();
        QTimer *timer = poll.get();
        timer->setInterval(5);
        QObject::connect(timer, &QTimer::timeout, [timer, Act] {
            auto *dialog = qobject_cast<TDialogClass *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            timer->stop();
            Act(dialog);
        });
        timer->start();
        m_waiting.push_back(std::move(poll));
    }

    // A stored to-do field definition; its id.
    qint32 storeField(const QString &Name, TFieldType Type, const QStringList &Values = {},
                      TItemType Kind = itToDo)
    {
        TTaskFieldList definitions(fresh.get(), Kind);
        TBaseField *field = definitions.AddNew();
        field->SetName(Name);
        field->SetFieldType(Type);
        if (!Values.isEmpty())
            field->SetValues(Values);
        // Loads come in display order: the new field goes last.
        field->SetIndex(definitions.Count() - 1);
        definitions.Store(false);
        return field->idField();
    }
    // A to-do stored in a list of its own with Value in the field idField.
    void storeToDoWithValue(qint32 idField, const QString &Value)
    {
        TToDoListInfoList lists(fresh.get());
        TTreeInfo *list = lists.AddNew();
        list->SetName(QStringLiteral("Home"));
        list->SetidAccount(1);
        list->Store(false);
        TToDoList toDos(fresh.get(), false);
        TToDo *toDo = toDos.AddNew();
        toDo->SetTitle(QStringLiteral("paint the hall"));
        toDo->SetidList(qint32(list->idTree()));
        toDo->SetFieldByID(idField, Value);
        toDo->Store(false);
    }
    // The to-do field list as the to-do editor loads it.
    std::unique_ptr<TTaskFieldList> loadFields() const
    {
        return std::make_unique<TTaskFieldList>(fresh.get(), itToDo);
    }
    static QStringList names(const TBaseFieldList &Fields, bool EnabledOnly = true)
    {
        QStringList result;
        const int count = EnabledOnly ? Fields.EnabledCount() : Fields.Count();
        for (int i = 0; i < count; ++i)
            result << Fields.Get(i)->Name();
        return result;
    }

private:
    std::vector<std::unique_ptr<QTimer>> m_waiting;
};

// Answers every question box that opens while it lives with Answer, keeping the questions' texts:
// also for checks that no question is asked.
class QuestionAnswerer
{
public:
    explicit QuestionAnswerer(QMessageBox::StandardButton Answer)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this, Answer] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            m_asked << box->text();
            if (QAbstractButton *button = box->button(Answer))
                button->click();
            else
                box->reject();
        });
        m_timer.start(5);
    }
    const QStringList &asked() const { return m_asked; }

private:
    QTimer m_timer;
    QStringList m_asked;
};
