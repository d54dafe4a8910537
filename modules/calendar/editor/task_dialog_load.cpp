#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/editor/location_box.h"

#include "modules/calendar/editor/calendar_container_source.h"
#include "modules/calendar/core/event_dates.h"
#include "modules/calendar/core/event_store_rules.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/select_combos.h"
#include "app/widgets/window_look.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/accounts.h"
#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "items/core/categories.h"
#include "items/core/database_params.h"
#include "items/core/item_services.h"
#include "items/core/undo_database.h"
#include "items/modules/calendar_list.h"
#include "items/modules/default_calendars.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/event_series.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "mail/model/mail_lookups.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/time_combo.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QUuid>

#include <utility>

// Loading the event into the controls on the first show.

namespace {

// Runs its action when the scope ends, also when a load step throws.
class TTaskLoadFinally
{
public:
    explicit TTaskLoadFinally(std::function<void()> Action) : m_action(std::move(Action)) {}
    ~TTaskLoadFinally() { m_action(); }

private:
    std::function<void()> m_action;
};

} // namespace

void TTaskDialog::FormShow()
{
    if (FLoaded)
        return;
    FLoaded = true;
    loadEvent();
}

void TTaskDialog::loadEvent()
{
    FPlacesSession = QUuid::createUuid().toString(QUuid::WithoutBraces);
    FUpdating = true;
    // The last step runs whatever the others did.
    TTaskLoadFinally last([this] {
        TitleEd->setFocus(Qt::OtherFocusReason);
        if (TitleEd->RichViewEdit) {
            QSignalBlocker block(TitleEd->RichViewEdit);
            TitleEd->RichViewEdit->selectAll();
        }
        FUpdating = false;
    });

    // Placement: the remembered rectangle, inside the desktop.
    if (!parentWidget()) {
        setGeometry(FitRectToDesktop(Settings::MainForm.TaskEd));
        if (Settings::MainForm.TaskEdMaximized)
            setWindowState(windowState() | Qt::WindowMaximized);
    }

    FDatabase = MainWindowServices().Database ? MainWindowServices().Database() : nullptr;
    if (!FDatabase)
        return;
    FCategories = std::make_unique<TCategoryList>(FDatabase);
    FCalendars = std::make_unique<TCalendarList>(FDatabase);
    FCalendars->LoadAll();
    FOwnAddresses = AllAccountAddresses(*FDatabase).toLower();

    KeepDurationBtn->setChecked(Settings::Tasks.KeepDuration);
    KeepDurationBtn->setToolTip(CalendarView::KeepDurationHint(Settings::Tasks.KeepDuration));

    FTaskList = std::make_unique<TTaskList>(FDatabase, FDeleted);
    FTaskList->SetCalendars(FCalendars.get());
    if (FHistory)
        FTaskList->LoadHistory(qint32(FidItem));
    else if (FidItem != 0)
        FTaskList->Load(QString::number(FidItem));
    FTaskList->OnTagsChange = [this](TQRVLItem *) { TaskListTagsChange(); };

    FRepeatInfo = nullptr;
    if (FTaskList->Count() > 0) {
        TTask *event = FTaskList->Get(0);
        if (FEditSeries && event->Repeating() > 0 && event->idParent() != event->idItem()) {
            FTaskList->Load(QString::number(event->idParent()));
            auto *head = static_cast<TTask *>(event->Parent());
            if (head && head->Repeating() != 1) {
                // The head is itself a changed occurrence: the occurrence stands for the series,
                // on the head's date with its own times.
                FStartTime = event->StartTime();
                FEndTime = event->EndTime();
                const TDateTime start = std::floor(head->StartTime()) + (FStartTime - std::floor(FStartTime));
                const TDateTime end = std::floor(head->EndTime()) + (FEndTime - std::floor(FEndTime));
                event->SetStartTime(start);
                event->SetEndTime(end);
                event->SetRepeating(1);
                FRepeatInfo = &head->RepeatInfo();
            } else if (FTaskList->Count() > 1) {
                FTaskList->Delete(0);
                FTaskList->Get(0)->SetCompletion(CalendarView::CompletionNone);
            }
        }
    } else {
        // Nothing stored under the id: a new event that keeps it.
        TTask *event = FTaskList->AddNew();
        FEditSeries = true;
        if (FidItem != 0)
            event->SetidItem(FidItem);
        event->SetAllDay(FAllDay);
        event->SetStartTime(FStartTime);
        event->SetEndTime(FEndTime);
        if (FidCalendar != 0)
            event->SetidCalendar(FidCalendar);
        if (auto *todo = dynamic_cast<TToDo *>(FSourceItem)) {
            if (todo->StartTime() != 0 || todo->EndTime() != 0)
                event->SetStartTime(todo->StartTime() != 0 ? todo->StartTime() : todo->EndTime());
            event->SetEndTime(todo->EndTime() != 0 ? todo->EndTime() : event->StartTime() + 1.0 / 24);
            event->SetLocation(todo->Location());
        }
        if (!FTitleHTML.isEmpty())
            event->SetTitleHTML(FTitleHTML);
        if (!FTextHTML.isEmpty())
            event->SetTextHTML(FTextHTML);
        if (FSourceAttachments) {
            if (FSourceAttachments->Count() == 0)
                LoadAttachments(*FSourceAttachments, false);
            for (int i = 0; i < FSourceAttachments->Count(); ++i) {
                TAttachment *source = FSourceAttachments->Get(i);
                if (!source->CID().isEmpty())
                    continue;
                TAttachment *copy = event->Attachments().AddNew();
                copy->SetFileName(source->FileName());
                StoreAttachmentDataTo(*source, *copy);
            }
        }
        event->RepeatInfo().SetRepeatEndType(TRepeatEndType(Settings::Tasks.RepeatEndType));
    }

    // The windows hand their item stacks to the editors; no other kind reaches here.
    if (FUndoStack)
        static_cast<TItemUndoStack *>(FUndoStack)->RegisterList(*FTaskList);
    FTask = FTaskList->Get(0);
    if (!FRepeatInfo)
        FRepeatInfo = &FTask->RepeatInfo();
    if (!FTask->Title().isEmpty())
        setWindowTitle(FTask->Title());

    ExpiresDTP->setDate(QDate::currentDate());
    RepeatCB->setEnabled(FEditSeries);
    RepeatCB->setChecked(FTask->Repeating() == 1);
    FRepeatInfo->Load(*FDatabase);

    // The period, with the handlers told that the editor moves the values itself.
    const CalendarView::TEventPeriod period = CalendarView::LoadedEventPeriod(
        FTask->StartTime(), FTask->EndTime(), FTask->AllDay(), KeepDurationBtn->isChecked(), NowDateTime());
    if (FTask->StartTime() == 0) {
        FTask->SetEndTime(CalendarView::StoredEndDateTime(period));
        FTask->SetStartTime(CalendarView::StartDateTime(period));
    }
    if (period.AllDay) {
        TimeDTP->ClearTime();
        EndTimeDTP->ClearTime();
    } else {
        TimeDTP->SetTime(period.Start);
        EndTimeDTP->SetTime(period.End);
    }
    DateDTP->setDate(qrvl::DateOf(period.Start));
    EndDateDTP->setDate(qrvl::DateOf(period.End));
    AllDayCB->setChecked(period.AllDay);
    DateDTPChange(nullptr);
    FillDurationList();

    TitleEd->LoadTagText(FTask->SubjectHTML());

    LocationCB->clear();
    LocationCB->addItems(TLocationBox::LoadHistory(*FDatabase));
    LocationCB->setEditText(FTask->Location());

    // Visibility: public, private, custom access (only once an access mask was remembered, or
    // when the event has it already), then the server's change-access entry.
    StatusCB->clear();
    for (int i = 0; i < 3; ++i)
        StatusCB->addItem(LangTextPart(239, i), i);
    const quint64 remembered = ItemUserRights().NewItemAccess;
    if ((remembered == 0 || remembered == ~quint64(0)) && FTask->Status() != isCustom)
        StatusCB->removeItem(isCustom);
    StatusCB->setCurrentIndex(StatusCB->findData(int(FTask->Status())));
    if (ItemUserRights().NetworkMode && !FTask->NetworkReadOnly())
        StatusCB->addItem(LangText(3464), 3);
    ReadOnlyCB->setChecked(FTask->StatusReadOnly());

    TextMem->LoadTagText(FTask->TextHTML());
    PriorityCB->setCurrentIndex(CalendarView::PriorityIndex(FTask->Priority()));
    ExclusiveCB->setChecked(FTask->Exclusive());
    CompletionTB->setValue(CalendarView::CompletionPosition(FTask->Completion()));

    CalendarsCB->clear();
    TCalendarContainerSource calendars(*FDatabase, *FCalendars);
    FillCalendarsCombo(calendars, CalendarsCB, FTask->idCalendar(), false);
    FidCategory = FTask->Category().idCategory();
    FillCategories(true);

    // The default reminder of a new event: its calendar's lead.
    if (!FTask->IsStored()) {
        int lead = -1;
        if (const TCalendar *calendar = FTask->Calendar())
            lead = calendar->ReminderMinutesBefore();
        else
            lead = FDatabase->ReadFieldAsInteger(
                QStringLiteral("select Reminder from CalendarFullView where idCalendar=:P0"),
                FTask->idCalendar());
        if (lead != -1)
            FTask->Reminders().AddNew()->SetTime(FTask->CalendarStartTime() - lead / 1440.0);
    }
    // A series member shows the series' main reminder.
    if (FTask->idParent() != 0 && FTask->Repeating() != 2) {
        TSQL *lead =
            FDatabase->PrepareReadSQL(QStringLiteral("select StartTime-ShowTime,idReminder from TaskFullView "
                                                     "where idParent=:P0 and ShowTime is not null"));
        lead->Params()[0].SetAsInt64(FTask->idParent());
        lead->ExecQuery();
        if (!lead->Eof()) {
            const double before = lead->Fields(0).AsDouble();
            const qint64 idReminder = lead->Fields(1).AsInt64();
            lead->Close();
            TReminder &main = FTask->Reminder();
            main.SetTime(FTask->StartTime() - before);
            TSQL *details = FDatabase->PrepareReadSQL(
                QStringLiteral("select SoundType,SoundFile,MessageType,MessageText,RunProgram from "
                               "ReminderEditView where idReminder=:P0"));
            details->Params()[0].SetAsInt64(idReminder);
            details->ExecQuery();
            if (!details->Eof()) {
                main.SetSoundType(qint8(details->Fields(0).AsInteger()));
                main.SetSoundFile(details->Fields(1).AsString());
                main.SetMessageType(qint8(details->Fields(2).AsInteger()));
                main.SetMessageText(details->Fields(3).AsUTF8String());
                main.SetRunProgram(details->Fields(4).AsString());
            }
            details->Close();
        } else {
            lead->Close();
            FTask->Reminder().SetTime(0);
        }
    }

    ReminderPan->setEnabled(!FDeleted);
    RebuildReminderRows(false, false);
    FOwnReplies.clear();
    if (FTask->IsStored())
        for (int i = 0; i < FTask->Participants().Count(); ++i) {
            const TParticipant *participant = FTask->Participants().Items(i);
            const QString address = participant->Email().toLower();
            if (!address.isEmpty() && FOwnAddresses.contains(address))
                FOwnReplies << address + QLatin1Char('=') + QString::number(int(participant->Status()));
        }

    if (FSourceItem)
        FTask->SetTags(FSourceItem->Tags());
    if (MainWindowServices().AddItemWindow)
        MainWindowServices().AddItemWindow(FTask->idItem(), this);
    {
        // The parts' own controls; their handlers must not count this as an edit.
        const bool updating = std::exchange(FUpdating, true);
        loadLocation();
        loadParticipants();
        loadOptions();
        loadPages();
        FUpdating = updating;
    }
    ReadOnlyCBClick();
    fitLeftColumn();
    FModified = false;
    FRemindersModified = false;
    FRepeatModified = false;
}
