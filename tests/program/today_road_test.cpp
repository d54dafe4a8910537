// The Today slot in the main window on a fresh database, as start-up installs it: the navigation
// panel's Today button shows the Today window with the calendar's agenda pane listing today's
// event and the to-do module's pane listing what the Today filter lets through (due today, not
// next week), both on the one undo stack of the Today panes.

#include "tests/program/today_program_fixture.h"

#include "tests/common/modal_drive.h"
#include "tests/common/screenshot.h"
#include "tests/common/wait_until.h"

#include "app/widgets/tree_view.h"
#include "items/core/database_params.h"
#include "items/views/task_view.h"
#include "program/reports_setup.h"
#include "reports/engine/prepared_pages.h"
#include "reports/engine/report_engine.h"
#include "reports/preview/preview_form.h"
#include "reports/preview/report_preview.h"

#include <QAction>
#include <QDate>
#include <QTextDocument>
#include <QTest>

namespace {

class TodayRoadTest : public TodayProgramTest
{
protected:
    qint64 storeToDo(qint64 List, const QString &Title, TDateTime Due, qint64 Parent = 0)
    {
        TToDoList list(&form->Database(), false);
        TToDo *toDo = list.AddNew();
        toDo->SetTitle(Title);
        toDo->SetidList(qint32(List));
        toDo->SetEndTime(Due);
        if (Parent != 0)
            toDo->SetidParent(Parent);
        toDo->Store(false);
        return toDo->idItem();
    }
    // A to-do the calendar shows too: it starts and is due today.
    qint64 storeScheduledToDo(qint64 List, const QString &Title)
    {
        TToDoList list(&form->Database(), false);
        TToDo *toDo = list.AddNew();
        toDo->SetTitle(Title);
        toDo->SetidList(qint32(List));
        toDo->SetStartTime(today() + 0.5);
        toDo->SetEndTime(today() + 0.6);
        toDo->SetShowInSchedule(true);
        toDo->Store(false);
        return toDo->idItem();
    }
    // What File > Print preview of the Today slot shows: each printed text with where it stands.
    // Empty when the preview did not come.
    std::vector<std::pair<QString, QRectF>> previewTexts()
    {
        std::vector<std::pair<QString, QRectF>> texts;
        QAction *preview = form->Action(QStringLiteral("FilePrintPreview"));
        EXPECT_TRUE(preview && preview->isEnabled()) << "the Today slot prints";
        if (!preview || !preview->isEnabled())
            return texts;
        const bool opened = qrvltest::driveModal<TPreviewForm>(
            [&](TPreviewForm &window) {
                EXPECT_TRUE(qrvltest::waitUntil([&] { return !window.Preview->Running(); }));
                for (const TPreparedPage &page : window.Preview->Engine()->Pages())
                    for (const TPreparedItem &item : page.Items) {
                        QString text = item.Lines.join(u' ');
                        if (item.Document)
                            text += u' ' + item.Document->toPlainText();
                        if (!text.trimmed().isEmpty())
                            texts.emplace_back(text.trimmed(), item.Rect);
                    }
                window.reject();
            },
            [&] { preview->trigger(); });
        EXPECT_TRUE(opened) << "the preview came";
        return texts;
    }
    static QString joined(const std::vector<std::pair<QString, QRectF>> &Texts)
    {
        QStringList all;
        for (const auto &text : Texts)
            all << text.first;
        return all.join(u' ');
    }
    // The printed items that hold the text.
    static std::vector<QRectF> printedAt(const std::vector<std::pair<QString, QRectF>> &Texts,
                                         const QString &Text)
    {
        std::vector<QRectF> at;
        for (const auto &text : Texts)
            if (text.first.contains(Text))
                at.push_back(text.second);
        return at;
    }
    // The Today slot shown by its navigation button and refreshed; null when another window came.
    TTodayForm *showToday()
    {
        TNavButton *button = navigationButton(0);
        if (!button)
            return nullptr;
        QTest::mouseClick(button, Qt::LeftButton);
        auto *today = qobject_cast<TTodayForm *>(form->ActiveForm());
        if (today)
            today->UpdateData();
        return today;
    }
    void openDatabase()
    {
        form->resize(1200, 720);
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    // Waits for the agenda to list the event.
    static bool waitListed(TTasksSubForm *Events, qint64 ID)
    {
        return qrvltest::waitUntil([&] {
            for (const Agenda::TAgendaRow &row : Events->Rows().Rows)
                if (row.Kind == Agenda::arkItem && row.id == ID)
                    return true;
            return false;
        });
    }
    // The Today slot's agenda once it lists the event; null when it does not.
    TTasksSubForm *agendaListing(qint64 ID)
    {
        TTodayForm *today = showToday();
        auto *events = today ? qobject_cast<TTasksSubForm *>(today->TasksSubForm()) : nullptr;
        return events && waitListed(events, ID) ? events : nullptr;
    }
    // Gives the list the keyboard, as a click into it would.
    static bool focusList(QWidget *List)
    {
        QApplication::setActiveWindow(List->window());
        List->setFocus();
        return qrvltest::waitUntil([&] { return List->hasFocus(); });
    }
    static QStringList paneTitles(TToDosSubForm *Pane)
    {
        QStringList titles;
        for (const TTreeNode *node : Pane->ToDosModel->allNodes())
            if (TToDo *toDo = TToDosForm::NodeToDo(node))
                titles << toDo->Title();
        return titles;
    }
};

TEST_F(TodayRoadTest, TheTodayButtonShowsTheAgendaAndTheFilteredToDoPane)
{
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    const qint64 dentist = storeEvent(QStringLiteral("Dentist"), today() + 0.4);
    const qint64 list = makeList(QStringLiteral("Errands"));
    storeToDo(list, QStringLiteral("Pay the rent"), today() + 0.75);
    storeToDo(list, QStringLiteral("Renew the passport"), today() + 10);

    TTodayForm *todayForm = showToday();
    ASSERT_NE(todayForm, nullptr) << "the Today slot shows the Today window";

    auto *events = qobject_cast<TTasksSubForm *>(todayForm->TasksSubForm());
    ASSERT_NE(events, nullptr) << "the events pane is the calendar's agenda";
    EXPECT_TRUE(waitListed(events, dentist)) << "the agenda lists today's event";

    auto *toDos = qobject_cast<TToDosSubForm *>(todayForm->ToDosSubForm());
    ASSERT_NE(toDos, nullptr) << "the to-do pane is the to-do module's";
    EXPECT_EQ(toDos->Kind(), ToDos::TToDoPaneKind::Today);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return paneTitles(toDos).contains(QStringLiteral("Pay the rent"));
    })) << paneTitles(toDos).join(u',').toStdString();
    EXPECT_FALSE(paneTitles(toDos).contains(QStringLiteral("Renew the passport")))
        << "a to-do due in ten days lies beyond the Today preview";
    EXPECT_EQ(toDos->UndoStack(), events->UndoStack()) << "both panes record on one undo stack";
    // A screen reader tells the two lists apart by their modules' names.
    EXPECT_EQ(events->TasksVT->accessibleName(), QStringLiteral("Calendar"));
    EXPECT_EQ(toDos->ToDosVT->accessibleName(), QStringLiteral("To-dos"));
    EXPECT_NE(toDos->UndoStack(), nullptr);
    qrvltest::saveScreenshot(form.get(), QStringLiteral("today_main_window"));
}

TEST_F(TodayRoadTest, CtrlZInThePaneUndoesItsRename)
{
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    const qint64 dentist = storeEvent(QStringLiteral("Dentist"), today() + 0.4);
    TTasksSubForm *events = agendaListing(dentist);
    ASSERT_NE(events, nullptr) << "the Today agenda lists the event";
    // Read on a connection of its own: what the database holds, not what one connection saw.
    auto title = [&] {
        std::unique_ptr<TDB> other = CloneDBConnection(form->Database());
        return other->ReadFieldAsString(QStringLiteral("select Title from Tasks where idTask=?"), dentist);
    };

    ASSERT_TRUE(focusList(events->TasksVT));
    events->SelectRecords(QString::number(dentist));
    QTest::keyClick(events->TasksVT, Qt::Key_O, Qt::ShiftModifier);
    ASSERT_TRUE(events->TasksVT->IsEditing()) << "typing opens the title's editor";
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("rthodontist"));
    ASSERT_TRUE(events->TasksVT->EndEditNode());
    ASSERT_EQ(title(), QStringLiteral("Orthodontist"));

    ASSERT_TRUE(qrvltest::waitUntil([&] { return events->TasksVT->hasFocus(); }));
    QTest::keyClick(events->TasksVT, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(title(), QStringLiteral("Dentist")) << "Ctrl+Z in the pane undoes the rename";
    QTest::keyClick(events->TasksVT, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(title(), QStringLiteral("Orthodontist")) << "Ctrl+Y does it again";
}

TEST_F(TodayRoadTest, ATagFromTheMainWindowGoesToTheFocusedPane)
{
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    const qint64 dentist = storeEvent(QStringLiteral("Dentist"), today() + 0.4);
    TTasksSubForm *events = agendaListing(dentist);
    ASSERT_NE(events, nullptr) << "the Today agenda lists the event";
    auto *todayForm = qobject_cast<TTodayForm *>(form->ActiveForm());
    auto tags = [&] {
        TTaskList list(&form->Database(), false);
        list.Load(QString::number(dentist));
        return list.Count() == 1 ? list.Get(0)->Tags() : QStringLiteral("(not loaded)");
    };

    // Nothing of the page has the focus: the tag goes nowhere.
    todayForm->AddTag(QStringLiteral("Health"));
    EXPECT_EQ(tags(), QString());

    ASSERT_TRUE(focusList(events->TasksVT));
    events->SelectRecords(QString::number(dentist));
    todayForm->AddTag(QStringLiteral("Health"));
    EXPECT_EQ(tags(), QStringLiteral("Health"));
}

TEST_F(TodayRoadTest, CtrlAInTheToDoPaneSelectsAllItsToDos)
{
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    const qint64 list = makeList(QStringLiteral("Errands"));
    storeToDo(list, QStringLiteral("Pay the rent"), today() + 0.75);
    storeToDo(list, QStringLiteral("Post the letter"), today() + 0.8);
    TTodayForm *todayForm = showToday();
    ASSERT_NE(todayForm, nullptr);
    auto *toDos = qobject_cast<TToDosSubForm *>(todayForm->ToDosSubForm());
    ASSERT_NE(toDos, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneTitles(toDos).size() == 2; }))
        << paneTitles(toDos).join(u',').toStdString();

    ASSERT_TRUE(focusList(toDos->ToDosVT));
    QTest::keyClick(toDos->ToDosVT, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(toDos->GetSelection(false).split(u',', Qt::SkipEmptyParts).size(), 2)
        << toDos->GetSelection(false).toStdString();
}

TEST_F(TodayRoadTest, ACategoryLimitOfTheEventsPaneShowsInTheBarAfterItsReload)
{
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    storeEvent(QStringLiteral("Dentist"), today() + 0.4);
    TTodayForm *todayForm = showToday();
    ASSERT_NE(todayForm, nullptr);
    auto *events = qobject_cast<TTasksSubForm *>(todayForm->TasksSubForm());
    ASSERT_NE(events, nullptr);
    auto *bar = todayForm->findChild<QWidget *>(QStringLiteral("CustomizedPnl"));
    ASSERT_NE(bar, nullptr);
    ASSERT_FALSE(bar->isVisible());

    // A category limit stored for the pane shows once the pane reloads; the page learns of it then.
    WriteDatabaseParam(form->Database(), QString::fromLatin1(TodayTasksShowCategoriesParam),
                       QStringLiteral("1"));
    events->UpdateData();
    ASSERT_TRUE(qrvltest::waitUntil([&] { return bar->isVisible(); }))
        << "the bar names the events' category limit";
    EXPECT_TRUE(todayForm->ViewIsCustomized());

    // The bar's entry lifts the limit for good.
    ASSERT_TRUE(TodayServices().ClearTasksPaneCategories);
    TodayServices().ClearTasksPaneCategories(events);
    todayForm->UpdateData();
    EXPECT_TRUE(qrvltest::waitUntil([&] { return !bar->isVisible(); }));
    EXPECT_EQ(ReadDatabaseParam(form->Database(), QString::fromLatin1(TodayTasksShowCategoriesParam)),
              QString());
}

} // namespace

// File > Print preview in the Today slot prints what the Today window lists: today's event and the
// to-do due today, not the one the Today filter leaves out.
TEST_F(TodayRoadTest, PrintPreviewShowsWhatTheTodayWindowLists)
{
    InstallReportServices();
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    const qint64 dentist = storeEvent(QStringLiteral("Dentist"), today() + 0.4);
    const qint64 list = makeList(QStringLiteral("Errands"));
    storeToDo(list, QStringLiteral("Pay the rent"), today() + 0.75);
    storeToDo(list, QStringLiteral("Renew the passport"), today() + 10);
    ASSERT_NE(agendaListing(dentist), nullptr);
    auto *todayForm = qobject_cast<TTodayForm *>(form->ActiveForm());
    ASSERT_NE(todayForm, nullptr);
    auto *toDos = qobject_cast<TToDosSubForm *>(todayForm->ToDosSubForm());
    ASSERT_NE(toDos, nullptr);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return paneTitles(toDos).contains(QStringLiteral("Pay the rent")); }));
    const QString shown = joined(previewTexts());
    EXPECT_TRUE(shown.contains(QLatin1String("Dentist"))) << shown.toStdString();
    EXPECT_TRUE(shown.contains(QLatin1String("Pay the rent"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QLatin1String("Renew the passport"))) << "left out by the Today filter";
}

// An event over midnight has a row on each of its two days: the printout lists it once a day, as
// the pane does, not once a day for every row.
TEST_F(TodayRoadTest, PrintPreviewListsAnEventOverTwoDaysOnceADay)
{
    InstallReportServices();
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    const qint64 night = storeEvent(QStringLiteral("Night ferry"), today() + 22.0 / 24);
    {
        TTaskList list(&form->Database(), false);
        list.Load(QString::number(night));
        ASSERT_EQ(list.Count(), 1);
        list.Get(0)->SetEndTime(today() + 1 + 3.0 / 24);
        list.Get(0)->Store(false);
    }
    TTasksSubForm *events = agendaListing(night);
    ASSERT_NE(events, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        return events->GetDisplayed().split(u',').count(QString::number(night)) == 2;
    })) << "the agenda shows the event on both days: "
        << events->GetDisplayed().toStdString();

    const auto texts = previewTexts();
    EXPECT_EQ(printedAt(texts, QStringLiteral("Night ferry")).size(), 2u) << joined(texts).toStdString();
}

// The to-dos print as the Today to-do pane shows them, as a tree or a flat list, whatever the to-do
// window's own view is: in a tree a sub-to-do stands indented under its parent.
TEST_F(TodayRoadTest, PrintPreviewIndentsSubToDosAsTheToDoPaneShowsThem)
{
    InstallReportServices();
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    const qint64 list = makeList(QStringLiteral("Errands"));
    const qint64 parent = storeToDo(list, QStringLiteral("Move house"), today() + 0.7);
    storeToDo(list, QStringLiteral("Book the van"), today() + 0.75, parent);
    const struct
    {
        const char *Name;
        int PaneMode, WindowMode;
        bool Indented;
    } cases[] = {
        {"a tree in the pane, a flat list in the to-do window", 1, 0, true},
        {"a flat list in the pane, a tree in the to-do window", 0, 1, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        Settings::Today.ToDosViewMode = c.PaneMode;
        WriteDatabaseParam(form->Database(), QStringLiteral("ToDosViewMode"), QString::number(c.WindowMode));
        TTodayForm *todayForm = showToday();
        ASSERT_NE(todayForm, nullptr);
        auto *toDos = qobject_cast<TToDosSubForm *>(todayForm->ToDosSubForm());
        ASSERT_NE(toDos, nullptr);
        toDos->UpdateData();
        ASSERT_TRUE(qrvltest::waitUntil([&] { return paneTitles(toDos).size() == 2; }))
            << paneTitles(toDos).join(u',').toStdString();

        const auto texts = previewTexts();
        const std::vector<QRectF> parentAt = printedAt(texts, QStringLiteral("Move house"));
        const std::vector<QRectF> childAt = printedAt(texts, QStringLiteral("Book the van"));
        ASSERT_EQ(parentAt.size(), 1u) << joined(texts).toStdString();
        ASSERT_EQ(childAt.size(), 1u) << joined(texts).toStdString();
        if (c.Indented)
            EXPECT_NEAR(childAt[0].left() - parentAt[0].left(), 10, 0.5);
        else
            EXPECT_NEAR(childAt[0].left(), parentAt[0].left(), 0.5);
    }
}

// Choosing a row in the Today agenda chooses the same to-do in the to-do pane beside it.
TEST_F(TodayRoadTest, AToDoChosenInTheAgendaIsChosenInTheToDoPane)
{
    ASSERT_NO_FATAL_FAILURE(openDatabase());
    const qint64 list = makeList(QStringLiteral("Errands"));
    const qint64 scheduled = storeScheduledToDo(list, QStringLiteral("Collect the parcel"));
    storeToDo(list, QStringLiteral("Pay the rent"), today() + 0.75);
    TTasksSubForm *events = agendaListing(scheduled);
    ASSERT_NE(events, nullptr) << "the agenda lists the scheduled to-do";
    auto *todayForm = qobject_cast<TTodayForm *>(form->ActiveForm());
    auto *toDos = qobject_cast<TToDosSubForm *>(todayForm->ToDosSubForm());
    ASSERT_NE(toDos, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return paneTitles(toDos).size() == 2; }))
        << paneTitles(toDos).join(u',').toStdString();
    ASSERT_EQ(toDos->GetSelection(false), QString()) << "nothing chosen in the pane yet";

    ASSERT_TRUE(clickAgendaRow(events, scheduled));
    EXPECT_TRUE(qrvltest::waitUntil([&] { return toDos->GetSelection(false) == QString::number(scheduled); }))
        << toDos->GetSelection(false).toStdString();
}
