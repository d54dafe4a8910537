#pragma once

// A to-do field list on a database of its own, with the texts of the custom-field dialogs active
// (the shipped file's, plus the dialogs' own where the shipped file lacks them, so no caption is
// blank), and helpers that store definitions and to-dos the way the to-do editor does.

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
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

// The shipped texts, with the custom-field dialogs' own added where the shipped file lacks them.
inline void activateCustomFieldTexts()
{
    static QTemporaryDir langDir;
    QFile english(qrvltest::sourceDir() + "/resources/languages/English.lng");
    ASSERT_TRUE(english.open(QIODevice::ReadOnly));
    QByteArray text = english.readAll();
    const std::pair<int, const char *> wanted[] = {
        {605, "&Edit..."},
        {607, "&Delete"},
        {614, "The database is on a server: other users' items may hold values of these fields, and "
              "the values are lost with the fields. Delete the selected fields?"},
        {615, "Some items hold values of the selected fields, and the values are lost with the fields. "
              "Delete the selected fields?"},
        {621, "Internet"},
        {624, "Custom Fields"},
        {650, "New Field"},
        {651, "Edit Field"},
        {653, "Options"},
        {654, "&Type:"},
        {658, "Text|Phone|Address|Date|Drop-down list|Yes/No|Check box|Check list"},
        {660, "&Values:"},
        {661, "Yes/No|On/Off|True/False"},
        {662, "Add Value"},
        {663, "&Value:"},
        {664, "Yes/No Texts"},
        {665, "&Yes text:"},
        {666, "&No text:"},
        {7012, "&Format:"},
    };
    for (const auto &[id, wording] : wanted)
        if (LangText(id).isEmpty())
            text += "\n" + QByteArray::number(id) + "=" + wording;
    const QString path = langDir.filePath(QStringLiteral("English.lng"));
    QFile copy(path);
    ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
    copy.write(text + "\n");
    copy.close();
    ActivateLanguage(RegisterLanguageFile(path));
    ASSERT_FALSE(LangTextPart(658, 7).isEmpty());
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
