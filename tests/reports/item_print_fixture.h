#pragma once

// To-dos, contacts and notes in a database of their own, printed through the data module's
// builders to a PDF read back with poppler's tools; the module settings the reports read are
// restored afterwards, and the to-do views keep their display options in the fixture.

#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "items/views/todo_view.h"
#include "reports/engine/prepared_pages.h"
#include "tests/reports/calendar_print_fixture.h"

#include <functional>

class ItemPrintTest : public CalendarPrintTest
{
protected:
    void SetUp() override
    {
        CalendarPrintTest::SetUp();
        m_todos = Settings::ToDos;
        m_contacts = Settings::Contacts;
        m_notes = Settings::Notes;
        m_options = ToDoViewOptions();
        ToDoViewOptions() = {&m_viewOptionsList, &m_todosDateMode, &m_calendarDateMode, &m_todayDateMode,
                             &m_todayHideCompleted};
        Settings::ToDos.PrintEmptyFields = true;
        Settings::ToDos.DisplCat = 1;
        Settings::ToDos.DontStrike = false;
        Settings::ToDos.PrintDate = Settings::ToDos.PrintPageNum = false;
        Settings::Contacts.PrintEmptyFields = true;
        Settings::Contacts.PrintDate = Settings::Contacts.PrintPageNum = false;
        Settings::Notes.PrintDate = Settings::Notes.PrintPageNum = false;
        dm = std::make_unique<TReportsDM>();
    }
    void TearDown() override
    {
        ToDoViewOptions() = m_options;
        Settings::ToDos = m_todos;
        Settings::Contacts = m_contacts;
        Settings::Notes = m_notes;
        CalendarPrintTest::TearDown();
    }
    // Builds with Build, prepares, writes the PDF; its path, empty when it was not written. The
    // prepared pages stay in `prepared` for checks of what was drawn.
    QString printWith(const std::function<void(TReport &)> &Build, const QString &name)
    {
        report = std::make_unique<TReport>();
        Build(*report);
        engine = std::make_unique<TReportEngine>(*report);
        engine->Prepare();
        const QString pdf = m_itemDir.filePath(name + QStringLiteral(".pdf"));
        return ExportPreparedPagesToPdf(engine->Pages(), pdf) ? pdf : QString();
    }
    // The drawn memo items whose text holds Text.
    std::vector<const TPreparedItem *> memosWith(const QString &Text) const
    {
        std::vector<const TPreparedItem *> out;
        for (size_t p = 0; p < engine->Pages().size(); ++p)
            for (const TPreparedItem &item : engine->Pages()[p].Items)
                if (item.Kind == TObjectKind::Memo && item.Lines.join(QLatin1Char(' ')).contains(Text))
                    out.push_back(&item);
        return out;
    }
    static int pageCount(const QString &pdf)
    {
        return qrvltest::pdfInfo(pdf, QStringLiteral("Pages")).toInt();
    }
    // A to-do titled Title at the end of View's list, under Parent when one is given.
    static TToDo *addToDo(TToDoView &View, const QString &Title, TToDo *Parent = nullptr)
    {
        TToDo *todo = View.ToDos().AddNew();
        todo->SetTitle(Title);
        if (Parent)
            todo->SetidParent(Parent->idItem());
        return todo;
    }
    static void addColumns(TView &view, std::initializer_list<int> ids)
    {
        for (const int id : ids)
            view.Fields().AddNew()->SetidField(id);
    }

    std::unique_ptr<TReport> report;
    std::unique_ptr<TReportEngine> engine;

private:
    QTemporaryDir m_itemDir;
    Settings::TToDosSection m_todos;
    Settings::TContactsSection m_contacts;
    Settings::TNotesSection m_notes;
    TToDoViewOptions m_options{};
    int m_viewOptionsList = 0, m_todosDateMode = 0, m_calendarDateMode = 0, m_todayDateMode = 0;
    bool m_todayHideCompleted = false;
};
