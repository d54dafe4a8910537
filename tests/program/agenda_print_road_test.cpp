// The agenda pane's Print as start-up installs it, in the Today slot and in the side bar beside the
// to-do window: it is offered once an event is chosen and prints the chosen event, here into a PDF
// that is read back, whatever the module window beside the pane has chosen itself.

#include "tests/program/today_program_fixture.h"

#include "modules/calendar/agenda/sub_cal_frame.h"
#include "modules/calendar/editor/calendar_services.h"
#include "program/quick_print_setup.h"
#include "program/reports_setup.h"
#include "tests/common/wait_until.h"
#include "tests/reports/engine/pdf_words.h"
#include "ui/main/main_command_hooks.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QDate>
#include <QFile>
#include <QPrinter>
#include <QTemporaryDir>

namespace {

class AgendaPrintRoadTest : public TodayProgramTest
{
protected:
    void SetUp() override
    {
        TodayProgramTest::SetUp();
        InstallReportServices();
        InstallQuickPrintServices();
        QuickPrintPrinter().setOutputFormat(QPrinter::PdfFormat);
        form->resize(1200, 900);
        form->show();
        ASSERT_TRUE(form->DBOpen(file, true, 0));
    }
    void TearDown() override
    {
        QuickPrintPrinter().setOutputFileName(QString());
        TodayProgramTest::TearDown();
        CalendarServices() = {};
        MainCommandHooks().PrintItems = nullptr;
    }
    // A right click on the item's row opens the row menu, whose Quick print is clicked once the
    // menu shows; the words of the PDF it writes, empty when it wrote none.
    QString printed(TTasksSubForm *Pane, qint64 ID, const QString &Name)
    {
        const QString pdf = m_dir.filePath(Name);
        QuickPrintPrinter().setOutputFileName(pdf);
        const QModelIndex index = Pane->IndexOfRow(agendaRow(Pane, ID), 1);
        const QPoint at = Pane->TasksVT->visualRect(index).center();
        QTest::mouseClick(Pane->TasksVT->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at, Pane->TasksVT->viewport()->mapToGlobal(at));
        QApplication::sendEvent(Pane->TasksVT->viewport(), &menuEvent);
        QMenu *menu = Pane->TaskPM;
        if (!qrvltest::waitUntil([&] { return menu->isVisible(); })) {
            ADD_FAILURE() << "the row menu";
            return {};
        }
        const bool offered = Pane->Print->isEnabled();
        EXPECT_TRUE(offered) << "Quick print is offered in the open menu";
        if (!offered) {
            menu->close();
            return {};
        }
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(Pane->Print).center());
        return QFile::exists(pdf) ? qrvltest::pdfText(pdf) : QString();
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(AgendaPrintRoadTest, TheTodayAgendasPrintPrintsTheChosenEvent)
{
    const qint64 dentist = storeEvent(QStringLiteral("Dentist"), today() + 0.4);
    storeEvent(QStringLiteral("Haircut"), today() + 0.6);
    TNavButton *button = navigationButton(0);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    auto *today = qobject_cast<TTodayForm *>(form->ActiveForm());
    ASSERT_NE(today, nullptr);
    today->UpdateData();
    auto *agenda = qobject_cast<TTasksSubForm *>(today->TasksSubForm());
    ASSERT_NE(agenda, nullptr);
    ASSERT_TRUE(qrvltest::waitUntil([&] { return agendaRow(agenda, dentist) >= 0; }));

    agenda->UpdateActions();
    EXPECT_FALSE(agenda->Print->isEnabled()) << "nothing chosen, nothing to print";
    ASSERT_TRUE(clickAgendaRow(agenda, dentist));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return agenda->Print->isEnabled(); })) << "a chosen event prints";

    const QString words = printed(agenda, dentist, QStringLiteral("today-agenda.pdf"));
    EXPECT_TRUE(words.contains(QStringLiteral("Dentist"))) << words.toStdString();
    EXPECT_FALSE(words.contains(QStringLiteral("Haircut")))
        << "only the chosen event: " << words.toStdString();
}

// Beside the to-do window the main window's own selection is a to-do: the pane prints its event.
// The side bar leaves out what has ended: the events are tomorrow's.
TEST_F(AgendaPrintRoadTest, TheSideBarAgendaPrintsItsOwnChoiceBesideAnotherModule)
{
    const qint64 dentist = storeEvent(QStringLiteral("Dentist"), today() + 1.4);
    storeEvent(QStringLiteral("Haircut"), today() + 1.6);
    const qint64 list = makeList(QStringLiteral("Errands"));
    qint64 plants = 0;
    {
        TToDoList toDos(&form->Database(), false);
        TToDo *toDo = toDos.AddNew();
        toDo->SetTitle(QStringLiteral("Water the plants"));
        toDo->SetidList(qint32(list));
        toDo->Store(false);
        plants = toDo->idItem();
    }
    Settings::MainForm.ShowSubFormCalendar[2] = true;
    TToDosForm *toDos = openToDos();
    ASSERT_NE(toDos, nullptr);
    ASSERT_TRUE(
        qrvltest::waitUntil([&] { return shownTitles(toDos).contains(QStringLiteral("Water the plants")); }));
    toDos->SelectRecord(plants, QString());
    ASSERT_EQ(toDos->GetSelection(false), QString::number(plants)) << "the to-do window has its own choice";
    TSubCalFrame *frame = nullptr;
    ASSERT_TRUE(qrvltest::waitUntil([&] {
        frame = form->findChild<TSubCalFrame *>();
        return frame && frame->isVisible() && frame->TasksSubFrm();
    })) << "the side bar shows its calendar with the agenda";
    TTasksSubForm *agenda = frame->TasksSubFrm();
    agenda->SetSideBarDate(today());
    agenda->UpdateData();
    ASSERT_TRUE(clickAgendaRow(agenda, dentist));
    ASSERT_TRUE(qrvltest::waitUntil([&] { return agenda->Print->isEnabled(); }));

    const QString words = printed(agenda, dentist, QStringLiteral("side-bar-agenda.pdf"));
    EXPECT_TRUE(words.contains(QStringLiteral("Dentist"))) << words.toStdString();
    EXPECT_FALSE(words.contains(QStringLiteral("Haircut"))) << words.toStdString();
    EXPECT_FALSE(words.contains(QStringLiteral("plants")))
        << "not the to-do window's choice: " << words.toStdString();
}
