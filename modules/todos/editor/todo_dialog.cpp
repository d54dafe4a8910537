#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/editor/custom_field_grid.h"
#include "modules/calendar/editor/custom_field_page.h"

#include "modules/calendar/editor/editor_parts.h"

#include "modules/calendar/editor/task_dialog.h"
#include "modules/todos/editor/assignee_frame.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "db/db_connection.h"
#include "items/core/categories.h"
#include "items/core/task_fields.h"
#include "items/modules/event.h"
#include "items/modules/participants.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"
#include "app/widgets/menu_sources.h"
#include "app/widgets/image_list.h"
#include "items/modules/item_texts.h"
#include "ui/common/attachments_frame.h"
#include "ui/common/inplace_editors.h"
#include "ui/common/inplace_logic.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/main_window_services.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/common/template_panel_frame.h"
#include "ui/common/tree_form.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QToolBar>

// Window life cycle: the close question, bounds, destruction, language, tags.

namespace {

constexpr int todoTxtCloseQuestion = 19431, todoTxtTitlePrompt = 1983, todoTxtNotesPrompt = 926,
              todoTxtNewToDo = 2221;

QString todoPlain(const QString &Caption)
{
    QString result = Caption;
    const int at = result.indexOf(QLatin1Char('&'));
    if (at >= 0 && at + 1 < result.size())
        result.remove(at, 1);
    return result;
}

} // namespace

TToDoDialog::~TToDoDialog()
{
    FormDestroy();
}

void TToDoDialog::AddTag(const QString &TagName)
{
    if (ReadOnlyCB->isChecked())
        return;
    if (!MainPan->isVisible() && FEventEditor) {
        static_cast<TAppWindowForm *>(FEventEditor)->AddTag(TagName);
        return;
    }
    TagAdded(TagName);
}

void TToDoDialog::UpdateColors()
{
    UpdateTabButtons();
    update();
}

void TToDoDialog::LanguageChanged()
{
    TAppWindowForm::LanguageChanged();
    setWindowTitle(FToDo && !FToDo->Title().isEmpty() ? FToDo->Title() : LangText(todoTxtNewToDo));
    applyDeleteCaption();

    TitleEd->SetPromptText(LangText(todoTxtTitlePrompt));
    TextMem->SetPromptText(LangText(todoTxtNotesPrompt));
    TitleEd->setAccessibleName(LangText(todoTxtTitlePrompt));
    TextMem->setAccessibleName(LangText(todoTxtNotesPrompt));

    // Labels and the controls they name: the name without its accelerator is what a screen reader
    // announces and what an assistive journey looks the control up by.
    const struct
    {
        QLabel *Label;
        int Text;
        QWidget *Control;
    } labelled[] = {{PriorityLbl, 1915, PriorityCB},
                    {CategoryLbl, 1916, CategoryCB},
                    {Label6, 1927, CompletionCB},
                    {ListLbl, 1948, ListCB},
                    {StatusLbl, 19420, StatusCB}};
    for (const auto &row : labelled) {
        row.Label->setText(LangText(row.Text));
        row.Control->setAccessibleName(todoPlain(LangText(row.Text)));
    }
    ParentLbl->hide(); // the button's caption says what it is
    ReadOnlyCB->setText(LangText(3456));
    ReadOnlyCB->setAccessibleName(todoPlain(LangText(3456)));
    for (const auto &[button, text] :
         {std::pair<QPushButton *, int>{OKBtn, 10}, {CancelBtn, 11}, {SaveAndNewBtn, 48}}) {
        button->setText(LangText(text));
        button->setAccessibleName(todoPlain(LangText(text)));
    }

    {
        // Priority: entry i is priority 3 - i, with the main window's picture of that priority
        // (normal has none and its own text).
        const int priority = PriorityCB->currentIndex();
        const TImageList *images = PriorityImagesHook ? PriorityImagesHook() : nullptr;
        QSignalBlocker block(PriorityCB);
        PriorityCB->clear();
        for (int i = 0; !LangTextPart(865, i).isEmpty(); ++i) {
            const int todoPriority = PriorityOfItem(i);
            const int image = PriorityIconIndex(todoPriority);
            const QString text = todoPlain(todoPriority == 0 ? LangText(861) : LangTextPart(865, i));
            if (images && image >= 0 && image < images->Count())
                PriorityCB->addItem(QIcon(QPixmap::fromImage(images->Image(image))), text);
            else
                PriorityCB->addItem(text);
        }
        PriorityCB->setCurrentIndex(priority);
    }
    {
        const QString text = CompletionCB->currentText();
        QSignalBlocker block(CompletionCB);
        const bool wasNone = CompletionCB->count() == 0 || text == CompletionCB->itemText(0);
        CompletionCB->clear();
        CompletionCB->addItem(LangText(899));
        CompletionCB->addItems(CompletionStepTexts());
        CompletionCB->setEditText(wasNone ? LangText(899) : text);
    }
    fillStatusItems();
    if (FCategories)
        FillCategories();

    QuickPrintTBI->setText(LangText(3514));
    QuickPrintTBI->setToolTip(LangText(3514));
    SelectTagsAC->setText(LangText(225));
    SelectTagsAC->setToolTip(LangText(8606));
    AssigneeBtn->setText(LangText(1984));
    AssigneeBtn->setToolTip(LangText(1986));

    {
        // The kind of the new item: event or to-do, as wide as the wider text.
        QSignalBlocker block(NewItemCB);
        NewItemCB->clear();
        NewItemCB->addItem(LangText(2220));
        NewItemCB->addItem(LangText(2221));
        NewItemCB->setCurrentIndex(1);
        const QFontMetrics metrics(NewItemCB->font());
        NewItemCB->setMinimumWidth(
            qMax(metrics.horizontalAdvance(LangText(2220)), metrics.horizontalAdvance(LangText(2221))) + 30);
        NewItemCB->setAccessibleName(todoPlain(LangText(2221)));
    }
    if (TemplatePanelFrame1->SaveBtn)
        TemplatePanelFrame1->SaveBtn->setToolTip(LangText(1300));
    TemplatePanelFrame1->Relocalize();
    TemplatePanelFrame1->TemplatesCB->setAccessibleName(LangText(19691));
    AttachmFilesFrame1->LanguageChanged();
    AttachmFilesFrame2->LanguageChanged();
    if (AssigneeFrame2)
        AssigneeFrame2->LanguageChanged();
    UpdateParentCaption();
    updateMoreOptions();
    datesLanguageChanged();
    peopleLanguageChanged();
    fieldsLanguageChanged();
    UpdateTabButtons();
    fitLeftColumn();
}

void TToDoDialog::fitLeftColumn()
{
    QWidget *column = Panel1 ? Panel1->widget() : nullptr;
    if (!column)
        return;
    EditorParts::FitColumnWidth(Panel1);
}

void TToDoDialog::showEvent(QShowEvent *Event)
{
    // The window sees its controls' keys first (todo_dialog_keys.cpp).
    qApp->installEventFilter(this);
    if (!FDB)
        FormShow();
    TAppWindowForm::showEvent(Event);
}

void TToDoDialog::closeEvent(QCloseEvent *Event)
{
    if (!FormCloseQuery()) {
        Event->ignore();
        return;
    }
    TAppWindowForm::closeEvent(Event);
    // Embedded in an event editor: its window goes with the to-do.
    if (parentWidget())
        if (QWidget *host = window(); host && host != this)
            QTimer::singleShot(0, host, [host] { host->close(); });
}

void TToDoDialog::resizeEvent(QResizeEvent *Event)
{
    TAppWindowForm::resizeEvent(Event);
    FormCanResize(Event->size().width(), Event->size().height());
}

bool TToDoDialog::FormCloseQuery()
{
    // The embedded event editor decides while it shows.
    if (!MainPan->isVisible() && FEventEditor) {
        auto *event = static_cast<TTaskDialog *>(FEventEditor);
        if (event->ModalResult() == TTaskDialog::mrNone && FModalResult != mrNone)
            event->SetModalResult(FModalResult == mrOK ? TTaskDialog::mrOK : TTaskDialog::mrCancel);
        QPointer<TTaskDialog> guard(event);
        const bool closes = event->close();
        if (closes)
            FModalResult = mrOK; // the event editor stored or dropped its event
        return closes;
    }
    if (FModalResult != mrNone && FModalResult != mrCancel && FModalResult != mrNo)
        return true;
    if (FModalResult == mrNo)
        return true;
    // A value still in a field's editor counts, and so do fields added, dropped or moved here.
    if (UserFieldsSG)
        UserFieldsSG->CommitEditors();
    if (!(FModified || FRemindersChanged || FieldsChanged() || FieldsMoved() || TitleEd->Modified() ||
          TextMem->Modified()))
        return true;
    bool asked = false;
    const bool closes = EditorParts::MayCloseChanged(this, todoTxtCloseQuestion, [this, &asked] {
        asked = true;
        FModalResult = mrOK;
        OKBtnClick(this);
        // A refused store leaves the result at none: the window stays with the edits.
        return FModalResult == mrOK;
    });
    // Cancelled: the window stays, and a later close asks again.
    if (!closes && !asked)
        FModalResult = mrNone;
    return closes;
}

void TToDoDialog::FormDestroy()
{
    if (FModalResultTarget)
        *FModalResultTarget = FModalResult;
    if (MainWindowServices().DeleteItemWindow)
        MainWindowServices().DeleteItemWindow(this);
    // Only a window of its own that was on screen says how the next one opens.
    if (FDB && MainPan->isVisible() && !parentWidget() && windowHandle())
        Settings::MainForm.ToDoEdMaximized = isMaximized();
    // The embedded event editor goes with this window's children, after this part of it: it must
    // not call back into it.
    if (FEventEditor) {
        disconnect(FEventEditor, nullptr, this, nullptr);
        FEventEditor = nullptr;
    }
    if (FParentPicker) {
        FParentPicker->OnClose = nullptr;
        delete FParentPicker;
        FParentPicker = nullptr;
    }
    AttachmFilesFrame1->Done();
    AttachmFilesFrame2->Done();
    if (AssigneeFrame2)
        AssigneeFrame2->Done();
    TemplatePanelFrame1->FreeTemplates();
    FFieldPage->Clear();
    FToDo = nullptr;
    FToDos.reset();
    FToDoLists.reset();
    FCategories.reset();
    FNewParticipants.reset();
    FMyStatuses.clear();
    FDB.reset();
    if (FSaveAndNew) {
        FSaveAndNew = false;
        ShowNewToDoEditor(FidParent, FidList, FUndoStack, -1);
    }
}

void TToDoDialog::FormCanResize(int NewWidth, int NewHeight)
{
    if (windowTitle().isEmpty() || FFirstShow || !FDB || parentWidget())
        return;
    const std::optional<QRect> rect = EditorParts::RememberedRect(this, NewWidth, NewHeight);
    if (!rect)
        return;
    if (MainPan->isVisible())
        Settings::MainForm.ToDoEd = *rect;
    else
        Settings::MainForm.TaskEd = *rect;
}

void TToDoDialog::ToDoChange()
{
    if (FLoading || FFirstShow)
        return;
    FModified = true;
}

bool TToDoDialog::IsModified() const
{
    return FModified || TitleEd->Modified() || TextMem->Modified();
}

void TToDoDialog::TagAdded(const QString &TagName)
{
    // Every writable to-do of the list takes it: the edited one and the sub-to-dos loaded with it.
    if (FToDos)
        FToDos->AddTag(TagName, QString());
}

void TToDoDialog::ItemTagsChanged(TQRVLItem *Item)
{
    if (!MainPan->isVisible() && FEventEditor) {
        auto *event = static_cast<TTaskDialog *>(FEventEditor);
        if (Item && event->Task())
            event->Task()->SetTags(Item->Tags());
        return;
    }
    if (!FLoading && !FFirstShow)
        FModified = true;
    UpdateTagBar();
}
