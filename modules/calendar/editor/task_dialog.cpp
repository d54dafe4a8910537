#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/editor/custom_field_grid.h"
#include "modules/calendar/editor/custom_field_page.h"

#include "modules/calendar/editor/editor_parts.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/teardown.h"
#include "items/core/categories.h"
#include "items/modules/calendar_list.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "items/modules/participants.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/category_dialog.h"
#include "ui/common/main_window_services.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/time_combo.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>
#include <QWidget>

// Window life cycle: closing with its question, bounds, language, tags, category combo.

namespace {

constexpr int taskDlgTxtNone = 877, taskDlgTxtEditCategories = 2003, taskDlgTxtNewEvent = 2220,
              taskDlgTxtCloseQuestion = 19419;

// A caption as plain text: the first "&" (the accelerator mark) removed, "&&" kept as one "&".
QString taskDlgPlain(const QString &Caption)
{
    QString result;
    result.reserve(Caption.size());
    for (int i = 0; i < Caption.size(); ++i) {
        if (Caption[i] == QLatin1Char('&') && i + 1 < Caption.size()) {
            ++i;
        }
        result += Caption[i];
    }
    return result;
}

// Entries of a combo from the "|" pieces of a text, keeping the chosen entry.
void taskDlgFillLines(QComboBox *Combo, int Text)
{
    const int selected = Combo->currentIndex();
    QSignalBlocker block(Combo);
    Combo->clear();
    for (int i = 0;; ++i) {
        const QString piece = LangTextPart(Text, i);
        if (piece.isEmpty())
            break;
        Combo->addItem(taskDlgPlain(piece));
    }
    Combo->setCurrentIndex(selected < Combo->count() ? selected : -1);
}

// A square of the category's colour for its combo entry.
QIcon taskDlgCategoryBox(qint32 Color, int Side)
{
    QPixmap box(Side, Side);
    box.fill(Qt::transparent);
    QPainter painter(&box);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.setBrush(ToQColor(TColor(Color)));
    painter.drawRect(0, 0, Side - 1, Side - 1);
    return QIcon(box);
}

} // namespace

TTaskDialog::~TTaskDialog()
{
    FormDestroy();
    DetachFromChildren(this);
}

void TTaskDialog::AddTag(const QString &TagName)
{
    if (!MainPan->isVisible()) {
        if (auto *todo = qobject_cast<TAppWindowForm *>(ToDoDialog()))
            todo->AddTag(TagName);
        return;
    }
    if (ReadOnlyCB->isChecked())
        return;
    AddTypedTag(TagName);
}

void TTaskDialog::UpdateColors()
{
    UpdateTabButtons();
    update();
}

void TTaskDialog::LanguageChanged()
{
    TAppWindowForm::LanguageChanged();
    setWindowTitle(FTask && !FTask->Title().isEmpty() ? FTask->Title() : LangText(taskDlgTxtNewEvent));

    for (TMyTimeCombo *combo : {TimeDTP, EndTimeDTP}) {
        combo->SetHoursText(LangText(902));
        combo->SetMinutesText(LangText(903));
        combo->OKString = LangText(10);
        combo->NowString = LangText(63);
    }
    TitleEd->SetPromptText(LangText(863));
    TextMem->SetPromptText(LangText(926));

    // Labels and the controls they name; the name without its accelerator is what a screen
    // reader announces and what an assistive journey looks the control up by.
    const struct
    {
        QLabel *Label;
        int Text;
        QWidget *Control;
    } labelled[] = {{Label1, 878, DateDTP},          {Label2, 879, EndDateDTP},
                    {Label3, 839, DurationCB},       {CalendarsLbl, 121, CalendarsCB},
                    {CategoryLbl, 1916, CategoryCB}, {LocationLbl, 1974, LocationCB},
                    {Label6, 1927, CompletionTB},    {Label12, 866, nullptr},
                    {PriorityLbl, 1915, PriorityCB}, {StatusLbl, 19420, StatusCB}};
    for (const auto &row : labelled) {
        row.Label->setText(LangText(row.Text));
        if (row.Control)
            row.Control->setAccessibleName(taskDlgPlain(LangText(row.Text)));
    }
    TimeDTP->setAccessibleName(LangText(19422));
    EndTimeDTP->setAccessibleName(LangText(19423));
    LocationCB->setToolTip(LangText(1938));
    if (LocationCB->lineEdit())
        LocationCB->lineEdit()->setPlaceholderText(LangText(1938));
    TitleEd->setAccessibleName(LangText(863));
    TextMem->setAccessibleName(LangText(926));

    const struct
    {
        QAbstractButton *Button;
        int Text;
    } buttons[] = {{AllDayCB, 887},    {ReminderAddBtn, 894}, {RepeatCB, 893}, {ExclusiveCB, 888},
                   {ReadOnlyCB, 3456}, {OKBtn, 10},           {CancelBtn, 11}};
    for (const auto &row : buttons) {
        row.Button->setText(LangText(row.Text));
        row.Button->setAccessibleName(taskDlgPlain(LangText(row.Text)));
    }
    OccurLbl->setText(LangText(1819));
    OccurEd->setAccessibleName(LangText(1819));
    RepeatEd->setAccessibleName(taskDlgPlain(LangText(893)));

    // The completion scale under the slider: none, then the quarters.
    Label10->setText(QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                                    "<td>%1</td><td align=\"center\">0%</td><td align=\"center\">25%</td>"
                                    "<td align=\"center\">50%</td><td align=\"center\">75%</td>"
                                    "<td align=\"right\">100%</td></tr></table>")
                         .arg(LangText(899).toHtmlEscaped()));

    taskDlgFillLines(RepeatTypeCB, 872);
    RepeatTypeCB->setAccessibleName(LangTextPart(872, 0));
    taskDlgFillLines(NeverOnAfterCB, 966);
    NeverOnAfterCB->setAccessibleName(LangTextPart(966, 0));
    RepeatAdvBtn->setToolTip(LangText(1123));
    RepeatAdvBtn->setAccessibleName(LangText(1123));

    const int priority = PriorityCB->currentIndex();
    taskDlgFillLines(PriorityCB, 865);
    if (PriorityCB->count() > 3)
        PriorityCB->setItemText(3, taskDlgPlain(LangText(861)));
    PriorityCB->setCurrentIndex(priority);

    for (int i = 0; i < StatusCB->count(); ++i) {
        const int role = StatusCB->itemData(i).toInt();
        StatusCB->setItemText(i, role < 3 ? LangTextPart(239, role) : LangText(3464));
    }

    if (FTask)
        FillCategories(false);
    UpdateMoreOptionsButton();
    KeepDurationBtn->setToolTip(LangTextPart(847, KeepDurationBtn->isChecked() ? 1 : 0));
    KeepDurationBtn->setAccessibleName(LangTextPart(847, KeepDurationBtn->isChecked() ? 1 : 0));

    // Check boxes as wide as their text: a click beside them does nothing, and none stretches
    // the column.
    for (QCheckBox *box : {AllDayCB, RepeatCB, ExclusiveCB, ReadOnlyCB})
        box->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    locationLanguageChanged();
    participantsLanguageChanged();
    optionsLanguageChanged();
    pagesLanguageChanged();
    fitLeftColumn();
}

void TTaskDialog::fitLeftColumn()
{
    QWidget *column = Panel1 ? Panel1->widget() : nullptr;
    if (!column)
        return;
    // The reminders and the repeat row are panels of their own (enabled as a whole); their first
    // column takes the width of the labels above so every field starts on one line.
    int labels = 0;
    for (QWidget *label :
         {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label2), static_cast<QWidget *>(Label3),
          static_cast<QWidget *>(CalendarsLbl), static_cast<QWidget *>(CategoryLbl),
          static_cast<QWidget *>(LocationLbl), static_cast<QWidget *>(Label6),
          static_cast<QWidget *>(Label12), static_cast<QWidget *>(RepeatCB)})
        labels = qMax(labels, label->sizeHint().width());
    for (QWidget *label :
         {static_cast<QWidget *>(Label1), static_cast<QWidget *>(Label12), static_cast<QWidget *>(RepeatCB),
          static_cast<QWidget *>(PriorityLbl), static_cast<QWidget *>(StatusLbl)})
        label->setMinimumWidth(labels);
    EditorParts::FitColumnWidth(Panel1);
}

void TTaskDialog::showEvent(QShowEvent *Event)
{
    // The window sees its controls' keys first (task_dialog_keys.cpp).
    qApp->installEventFilter(this);
    if (!FLoaded)
        FormShow();
    TAppWindowForm::showEvent(Event);
}

void TTaskDialog::closeEvent(QCloseEvent *Event)
{
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    FormClose();
    TAppWindowForm::closeEvent(Event);
}

void TTaskDialog::resizeEvent(QResizeEvent *Event)
{
    TAppWindowForm::resizeEvent(Event);
    FormCanResize(Event->size().width(), Event->size().height());
}

bool TTaskDialog::FormCloseQuery()
{
    // In to-do mode the embedded to-do editor asks its own question and stores the to-do.
    if (!MainPan->isVisible() && ToDoDialog())
        return ToDoDialog()->close();
    if (FModalResult != mrNone && FModalResult != mrCancel)
        return true;
    // A value still in a field's editor counts, and so do fields added, dropped or moved here.
    FFieldPage->Grid->CommitEditors();
    const bool changed = FModified || FRemindersModified || TitleEd->Modified() || TextMem->Modified() ||
                         FFieldPage->FieldsChanged() || FFieldPage->FieldsMoved();
    if (!changed)
        return true;
    return EditorParts::MayCloseChanged(this, taskDlgTxtCloseQuestion, [this] {
        FModalResult = mrOK;
        OKBtnClick(this);
        // A refused store leaves the result at none: the window stays with the edits, as
        // closing would lose them after the user asked to keep them.
        return FModalResult == mrOK;
    });
}

void TTaskDialog::FormClose()
{
    Settings::Tasks.KeepDuration = KeepDurationBtn->isChecked();
}

void TTaskDialog::FormDestroy()
{
    if (FModalResultTarget)
        *FModalResultTarget = FModalResult;
    if (MainWindowServices().DeleteItemWindow)
        MainWindowServices().DeleteItemWindow(this);
    // Only a window that was on screen says how the next one opens (the silent one never was).
    if (FLoaded && !parentWidget() && windowHandle())
        Settings::MainForm.TaskEdMaximized = isMaximized();
    if (AttachmFilesFrame1)
        AttachmFilesFrame1->Done();
    // Rows point at reminders of the list: they go first.
    FReminderRows.clear();
    FFieldPage->Clear();
    FTask = nullptr;
    FRepeatInfo = nullptr;
    if (FTaskList)
        FTaskList->SetCalendars(nullptr);
    FTaskList.reset();
    FCalendars.reset();
    FCategories.reset();
    FRemovedParticipants.reset();
    FOwnReplies.clear();
    if (FSaveAndNew) {
        FSaveAndNew = false;
        ShowTaskEditor(0, FUndoStack, true, false, 0);
    }
}

void TTaskDialog::FormCanResize(int NewWidth, int NewHeight)
{
    if (windowTitle().isEmpty() || FUpdating || !FLoaded || parentWidget())
        return;
    if (const std::optional<QRect> rect = EditorParts::RememberedRect(this, NewWidth, NewHeight))
        Settings::MainForm.TaskEd = *rect;
}

void TTaskDialog::CategoryCBClick()
{
    if (!FCategories || CategoryCB->currentIndex() != FCategories->Count() + 1)
        return;
    qint32 chosen = FidCategory;
    if (ShowCategoriesDialog(this, chosen, QString::number(FidCategory), false)) {
        if (chosen >= 0)
            FidCategory = chosen;
        FModified = true;
    }
    FillCategories(true);
}

void TTaskDialog::CategoryCBChange()
{
    // The edit entry was answered by the click handler, which selected the chosen category.
    const int index = CategoryCB->currentIndex();
    FidCategory = index > 0 ? CategoryCB->itemData(index).toInt() : 0;
    if (!FUpdating)
        FModified = true;
}

void TTaskDialog::FillCategories(bool WithEditEntry)
{
    if (!FCategories)
        return;
    FCategories->Load();
    QSignalBlocker block(CategoryCB);
    CategoryCB->clear();
    CategoryCB->addItem(taskDlgPlain(LangText(taskDlgTxtNone)), 0);
    const int side = qMax(10, CategoryCB->fontMetrics().height() - 4);
    CategoryCB->setIconSize(QSize(side, side));
    int selected = 0;
    for (int i = 0; i < FCategories->Count(); ++i) {
        const TCategory *category = FCategories->Get(i);
        CategoryCB->addItem(taskDlgCategoryBox(category->Color(), side), category->Name(),
                            category->idCategory());
        if (category->idCategory() == FidCategory)
            selected = i + 1;
    }
    if (WithEditEntry && CanEditCategories())
        CategoryCB->addItem(LangText(taskDlgTxtEditCategories), -1);
    CategoryCB->setCurrentIndex(selected);
}

void TTaskDialog::AddTypedTag(const QString &TagName)
{
    if (FTaskList)
        FTaskList->AddTag(TagName, QString());
}

void TTaskDialog::TaskListTagsChange()
{
    if (!FUpdating)
        FModified = true;
}

void TTaskDialog::TaskChange()
{
    if (!FUpdating)
        FModified = true;
}
