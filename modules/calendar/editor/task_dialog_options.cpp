#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/editor/custom_field_page.h"

#include "modules/calendar/core/editor_option_rules.h"
#include "modules/calendar/editor/calendar_services.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/base_forms.h"
#include "app/widgets/clipboard.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/select_combos.h"
#include "app/widgets/window_look.h"
#include "items/core/item_services.h"
#include "items/core/templates.h"
#include "items/modules/event.h"
#include "items/modules/event_delete.h"
#include "items/modules/event_list.h"
#include "items/modules/meeting_notices.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/template_panel_frame.h"
#include "ui/common/time_combo.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QLabel>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <iterator>

// The read-only switch, the privacy combo, the more-options area with the templates panel, the
// online-meeting controls, to-do mode, delete, save-and-new and cancel.

namespace {

QString optionsPlain(const QString &Caption)
{
    return QString(Caption).remove(u'&');
}

int optionsTextWidth(const QWidget *Control, const QString &Caption)
{
    return Control->fontMetrics().horizontalAdvance(optionsPlain(Caption));
}

} // namespace

void TTaskDialog::createOptions()
{
    // The templates come between the button and the fields, under a line, as the tab order does.
    if (auto *moreLay = qobject_cast<QVBoxLayout *>(MoreOptPan->layout())) {
        if (MoreFieldsPan->layout())
            MoreFieldsPan->layout()->removeWidget(TemplatePanelFrame1);
        Shape6 = new QFrame(MoreOptPan);
        Shape6->setObjectName(QStringLiteral("Shape6"));
        Shape6->setFrameShape(QFrame::HLine);
        Shape6->setFrameShadow(QFrame::Sunken);
        Shape6->hide();
        moreLay->insertWidget(1, Shape6);
        moreLay->insertWidget(2, TemplatePanelFrame1);
    }
    // Every field of the area is reached by Tab before the read-only box, which hands on to the
    // title.
    QWidget *chain[] = {MoreOptBtn,
                        TemplatePanelFrame1->TemplatesCB,
                        TemplatePanelFrame1->SaveBtn,
                        PriorityCB,
                        StatusCB,
                        ExclusiveCB,
                        GoogleMeetCB,
                        GoogleMeetJoinBtn,
                        ReadOnlyCB};
    for (size_t i = 1; i < std::size(chain); ++i)
        setTabOrder(chain[i - 1], chain[i]);

    // Calendars in their colours under unindented account headings.
    CalendarsCB->setItemDelegate(new TColoredEntryDelegate(CalendarsCB, false, UseDarkTheme()));

    // Neither choosing a template nor its save button changes the event.
    TemplatePanelFrame1->OnChange = [](QObject *) {};

    connect(StatusCB, &QComboBox::activated, this, [this] { StatusCBChange(); });
    connect(GoogleMeetCB, &QCheckBox::clicked, this, [this] { GoogleMeetCBClick(); });
    connect(GoogleMeetCopyBtn, &QPushButton::clicked, this, [this] { GoogleMeetCopyBtnClick(); });
    connect(GoogleMeetJoinBtn, &QPushButton::clicked, this, [this] { GoogleMeetJoinBtnClick(); });
    connect(NewItemCB, &QComboBox::activated, this, [this] { NewItemCBChange(); });
    connect(DeleteBtn, &QPushButton::clicked, this,
            [this] { DeleteBtnClick(QGuiApplication::keyboardModifiers()); });
    connect(SaveAndNewBtn, &QPushButton::clicked, this, [this] { SaveAndNewBtnClick(); });
    connect(CalendarsCB, &QComboBox::activated, this, [this] { CalendarsCBSelect(); });
}

void TTaskDialog::optionsLanguageChanged()
{
    applyDeleteCaption();
    SaveAndNewBtn->setText(LangText(48));

    // Event or to-do; the to-do entry only while a to-do editor can be embedded.
    {
        const int selected = qMax(0, NewItemCB->currentIndex());
        QSignalBlocker block(NewItemCB);
        NewItemCB->clear();
        NewItemCB->addItem(LangText(CalendarView::NewItemEventText));
        if (CalendarServices().CreateEmbeddedToDoEditor)
            NewItemCB->addItem(LangText(CalendarView::NewItemToDoText));
        NewItemCB->setCurrentIndex(selected < NewItemCB->count() ? selected : 0);
        const int wide = qMax(optionsTextWidth(NewItemCB, LangText(CalendarView::NewItemEventText)),
                              optionsTextWidth(NewItemCB, LangText(CalendarView::NewItemToDoText)));
        NewItemCB->setMinimumWidth(wide + 30);
        NewItemCB->setAccessibleName(optionsPlain(NewItemCB->currentText()));
    }

    GoogleMeetCB->setText(LangText(975));
    GoogleMeetCopyBtn->setText(LangText(967));
    GoogleMeetJoinBtn->setText(LangText(968));
    GoogleMeetJoinBtn->setFixedWidth(optionsTextWidth(GoogleMeetJoinBtn, LangText(968)) + 20);
    if (FTask) {
        const CalendarView::TMeetingField field = CalendarView::MeetingFieldOf(FTask->GoogleMeeting());
        if (field.Text != 0)
            GoogleMeetEd->setText(LangText(field.Text));
    }
    TemplatePanelFrame1->Relocalize();
}

void TTaskDialog::loadOptions()
{
    NewItemCB->setEnabled(!FTask->IsStored());
    // A modal editor, and one made from another item, ends with its own store.
    if (windowModality() != Qt::NonModal || FSourceItem || FSourceAttachments || !FTitleHTML.isEmpty() ||
        !FTextHTML.isEmpty())
        SaveAndNewBtn->setEnabled(false);

    const CalendarView::TMeetingField field = CalendarView::MeetingFieldOf(FTask->GoogleMeeting());
    {
        QSignalBlocker block(GoogleMeetCB);
        GoogleMeetCB->setChecked(field.Ticked);
    }
    GoogleMeetEd->setText(field.Text != 0 ? LangText(field.Text) : FTask->GoogleMeeting());

    // The panel stays writable here: the read-only switch decides, and follows the box both ways.
    TemplatePanelFrame1->Setup(FDatabase, ttTask,
                               !FTask->IsStored() && FTitleHTML.isEmpty() && FTextHTML.isEmpty(), false);
    applyDeleteCaption();
}

void TTaskDialog::applyDeleteCaption()
{
    bool cancelled = false, invitees = false;
    const bool loaded = FTask && FTask->IsStored();
    if (loaded) {
        cancelled = FTask->OrganizerCancelled();
        invitees = HasActiveInvitees(FTask, true);
    }
    const QString caption =
        LangText(CalendarView::EditorDeleteCaption(FDeleted, loaded, cancelled, invitees));
    DeleteBtn->setText(caption);
    DeleteBtn->setAccessibleName(optionsPlain(caption));
    DeleteBtn->setMinimumWidth(optionsTextWidth(DeleteBtn, caption) + 20);
}

void TTaskDialog::UpdateMoreOptionsButton()
{
    const bool expanded = Settings::Tasks.MoreExpanded;
    const QString caption = LangTextPart(1967, expanded ? 1 : 0);
    MoreOptBtn->setToolTip(optionsPlain(caption));
    MoreOptBtn->setAccessibleName(optionsPlain(caption));
    MoreOptBtn->setText(caption + (expanded ? QStringLiteral(" -") : QStringLiteral(" +")));
    MoreFieldsPan->setVisible(expanded);
    TemplatePanelFrame1->setVisible(expanded);
    if (Shape6)
        Shape6->setVisible(expanded);
}

void TTaskDialog::MoreOptBtnClick()
{
    // The state is the program's: the next editor opens as this one was left.
    Settings::Tasks.MoreExpanded = !Settings::Tasks.MoreExpanded;
    UpdateMoreOptionsButton();
    if (Settings::Tasks.MoreExpanded)
        Panel1->ensureWidgetVisible(MoreFieldsPan);
}

bool TTaskDialog::EffectiveReadOnly() const
{
    CalendarView::TEditorLockInput in;
    in.NetworkReadOnly = FTask && FTask->NetworkReadOnly();
    in.ReadOnlyTicked = ReadOnlyCB->isChecked();
    in.MultiUser = ItemUserRights().NetworkMode;
    return CalendarView::EditorLockOf(in).ReadOnly;
}

void TTaskDialog::ReadOnlyCBClick()
{
    CalendarView::TEditorLockInput in;
    in.Stored = FTask && FTask->IsStored();
    in.NetworkReadOnly = FTask && FTask->NetworkReadOnly();
    in.ReadOnlyTicked = ReadOnlyCB->isChecked();
    in.MultiUser = ItemUserRights().NetworkMode;
    in.Deleted = FDeleted;
    const CalendarView::TEditorLock lock = CalendarView::EditorLockOf(in);
    const bool locked = lock.ReadOnly;

    DeleteBtn->setEnabled(lock.DeleteEnabled);

    // A series member shows the head's attachments, which the whole series shares.
    if (FTask && FDatabase) {
        if (FTask->IsStored() && FTask->idParent() != 0) {
            AttachmFilesFrame1->Load(FDatabase, FTask->idParent(), locked, false);
            AttachmFilesFrame2->Load(FDatabase, FTask->idParent(), locked, false);
        } else {
            AttachmFilesFrame1->Load(FTask, locked, false);
            AttachmFilesFrame2->Load(FTask, locked, false);
        }
    }

    // The left column's own controls; the panels that hold the more options stay usable so the
    // button and the read-only box can be reached.
    if (QWidget *column = Panel1->widget()) {
        SetControlsEnabled(column, !locked, 1);
        column->setEnabled(true);
    }
    MoreOptPan->setEnabled(true);
    MoreFieldsPan->setEnabled(true);
    for (QWidget *control : {static_cast<QWidget *>(PriorityCB), static_cast<QWidget *>(ExclusiveCB),
                             static_cast<QWidget *>(StatusCB), static_cast<QWidget *>(GoogleMeetCB),
                             static_cast<QWidget *>(PriorityLbl), static_cast<QWidget *>(StatusLbl)})
        control->setEnabled(!locked);
    ReadOnlyCB->setEnabled(lock.ReadOnlyBoxEnabled);

    GoogleMeetEd->setEnabled(!locked && GoogleMeetCB->isChecked());
    const bool opens = CalendarView::MeetingLinkOpens(GoogleMeetEd->text());
    GoogleMeetCopyBtn->setEnabled(opens);
    GoogleMeetJoinBtn->setVisible(opens);

    const bool haveTemplates =
        TemplatePanelFrame1->Templates() && TemplatePanelFrame1->Templates()->Count() > 0;
    TemplatePanelFrame1->setEnabled(true);
    TemplatePanelFrame1->TemplatesCB->setEnabled(!locked && haveTemplates);
    TemplatePanelFrame1->SaveBtn->setEnabled(!locked);

    SetControlsEnabled(ReminderPan, lock.RemindersEnabled, 2);
    if (locked)
        SetControlsEnabled(RepeatPan, false, 1);
    ParticPan->setEnabled(lock.ParticipantsEnabled);
    // The map needs a place, as when the location is typed.
    LocationBtn->setEnabled(!locked && !LocationCB->currentText().trimmed().isEmpty());

    for (TTagEditFrame *editor : {TitleEd, TextMem})
        if (editor->RichViewEdit)
            editor->RichViewEdit->setReadOnly(locked);
    FFieldPage->SetReadOnly(locked);

    if (!locked)
        UpdateRepeatPanel();
}

void TTaskDialog::StatusCBChange()
{
    if (!FTask)
        return;
    const CalendarView::TPrivacyChange change = CalendarView::PrivacyChangeOf(StatusCB->currentIndex());
    // The item refuses both for an event this user may not write.
    if (change.SetsAccess)
        FTask->SetAccess(ItemUserRights().NewItemAccess);
    else
        FTask->SetStatus(TItemStatus(change.Status));
    FModified = true;
}

void TTaskDialog::GoogleMeetCBClick()
{
    // Nothing is stored from the box: it only shows whether the event has a meeting.
    if (FUpdating)
        return;
}

void TTaskDialog::GoogleMeetCopyBtnClick()
{
    if (CalendarView::MeetingLinkOpens(GoogleMeetEd->text()))
        PutTextOnClipboard(GoogleMeetEd->text().trimmed(), true);
}

void TTaskDialog::GoogleMeetJoinBtnClick()
{
    if (CalendarView::MeetingLinkOpens(GoogleMeetEd->text()))
        OpenLinkTarget(GoogleMeetEd->text().trimmed());
}

void TTaskDialog::NewItemCBChange()
{
    if (NewItemCB->currentIndex() != CalendarView::NewItemToDoEntry)
        return;
    const auto backToEvent = [this] {
        QSignalBlocker block(NewItemCB);
        NewItemCB->setCurrentIndex(CalendarView::NewItemEventEntry);
    };
    const auto &create = CalendarServices().CreateEmbeddedToDoEditor;
    if (!create) {
        backToEvent();
        return;
    }
    const TDateTime start = StartDateTime();
    const TDateTime endDate = qrvl::QDateTimeToDateTime(QDateTime(EndDateDTP->date(), QTime(0, 0)));
    const TDateTime endTime = EndTimeDTP->Time();
    const TDateTime end = endDate + (endTime - std::floor(endTime));

    if (!parentWidget()) {
        // A window of its own: the to-do editor takes its place; a second switch shows the first.
        if (!FToDoDialog) {
            QWidget *todo = create(SecondPan, TitleEd->SaveTagText(), TextMem->SaveTagText(), start, end);
            if (!todo) {
                backToEvent();
                return;
            }
            todo->setParent(SecondPan);
            todo->setWindowFlags(Qt::Widget);
            if (SecondPan->layout())
                SecondPan->layout()->addWidget(todo);
            FToDoDialog = todo;
            connect(todo, &QObject::destroyed, this, [this] { FToDoDialog = nullptr; });
        }
        SecondPan->show();
        FToDoDialog->show();
        MainPan->hide();
        TopPan->hide();
        setWindowTitle(LangText(CalendarView::NewItemToDoText));
    } else {
        // Inside a to-do editor: the host shows its own to-do page again.
        QWidget *host = window();
        QWidget *hostMain = host->findChild<QWidget *>(QStringLiteral("MainPan"), Qt::FindDirectChildrenOnly);
        QWidget *hostSecond =
            host->findChild<QWidget *>(QStringLiteral("SecondPan"), Qt::FindDirectChildrenOnly);
        if (hostMain)
            hostMain->show();
        if (hostSecond)
            hostSecond->hide();
        host->setWindowTitle(LangText(CalendarView::NewItemToDoText));
        // The to-do goes on with what was typed here.
        if (FOnToDoChosen)
            FOnToDoChosen(*this);
    }
    backToEvent();
}

void TTaskDialog::DeleteBtnClick(Qt::KeyboardModifiers Shift)
{
    if (!FTask || !FTaskList || !FDatabase || !DeleteBtn->isEnabled())
        return;
    const CalendarView::TEditorDelete how =
        CalendarView::EditorDeleteOf(FDeleted, Shift & Qt::ShiftModifier, FEditSeries, FTask->Repeating());
    if (how.Restore) {
        RestoreTasks(*FDatabase, QString::number(FTask->idItem()), 0);
        // The trash's own window lists what is left; it is the module on show when the editor
        // was opened from it.
        if (MainWindowServices().CurrentModuleWindow)
            if (TSyncForm *module = MainWindowServices().CurrentModuleWindow())
                module->UpdateData();
    } else {
        if (!AskCancelMeeting(FTask, false, how.OccurrenceOnly))
            return;
        FTask->SetStatusReadOnly(ReadOnlyCB->isChecked());
        DeleteTaskOrSeries(FTask, how.WholeSeries, how.ToTrash, false);
    }
    // Gone or back: nothing is left to save, so the close asks nothing.
    FModalResult = mrOK;
    close();
}

void TTaskDialog::SaveAndNewBtnClick()
{
    FSaveAndNew = true;
    FModalResult = mrOK;
    OKBtnClick(SaveAndNewBtn);
    // A refused store keeps the window: no second editor may open when it goes later.
    if (FModalResult != mrOK)
        FSaveAndNew = false;
}

void TTaskDialog::CancelBtnClick()
{
    FModalResult = mrCancel;
    close();
}

bool TTaskDialog::IsModified() const
{
    return FModified || TitleEd->Modified() || TextMem->Modified() || FFieldPage->FieldsChanged() ||
           FFieldPage->FieldsMoved();
}

void TTaskDialog::CalendarsCBSelect()
{
    std::vector<bool> isCalendar;
    isCalendar.reserve(size_t(CalendarsCB->count()));
    for (int i = 0; i < CalendarsCB->count(); ++i)
        isCalendar.push_back(CalendarsCB->itemData(i).isValid());
    const int entry = CalendarView::CalendarChoiceEntry(isCalendar, CalendarsCB->currentIndex());
    if (entry >= 0 && entry != CalendarsCB->currentIndex())
        CalendarsCB->setCurrentIndex(entry);
}
