/*
 * Ties the top bar's page buttons to the stacked pages, hosts the custom-field page and keeps the
 * tags strip in step with the event. createPages builds the three helpers once; loadPages then
 * fills them from FTask and FTaskList, so it has to come second. Page clicks change the stack and
 * refresh the buttons through UpdateTabButtons. A removed tag goes to the event first, and the
 * strip is redrawn from the list's tag notification, so the strip holds no tag state that this
 * code must keep in sync.
 */
#include "modules/calendar/editor/task_dialog.h"

#include "modules/calendar/core/tags_strip_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/custom_field_grid.h"
#include "modules/calendar/editor/custom_field_page.h"
#include "modules/calendar/editor/tag_strip_buttons.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/tag_chips.h"
#include "app/widgets/event_filter_function.h"
#include "items/modules/event.h"
#include "items/modules/event_list.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QCheckBox>
#include <QEvent>
#include <QLayout>
#include <QPainter>
#include <QStackedWidget>
#include <QTextBlock>
#include <QTextDocument>
#include <QToolButton>

#include <cmath>
#include <functional>

// The page buttons of the top bar (main, custom fields, attachments, references), the custom-field
// page and the tags strip beside the title.

namespace {

constexpr int pagesTxtHome = 19425, pagesTxtCustomFields = 19427, pagesTxtAttachments = 2300,
              pagesTxtReferences = 243;
// Index of the calendar's entry in Settings::MainForm.AttFullMode, which decides whether the
// attachments button shows.
constexpr int pagesCalendarModule = 1;

} // namespace

void TTaskDialog::createPages()
{
    FPageButtons = new TPageButtons(PageControl1, TaskTS, TopPan);
    FPageButtons->Add(HomeBtn, pagesTxtHome, TaskTS);
    FPageButtons->Add(CustomBtn, pagesTxtCustomFields, UserFieldsTS);
    FPageButtons->Add(AttachmentsBtn, pagesTxtAttachments, AttachmTS);
    FPageButtons->Add(RelatedBtn, pagesTxtReferences, ReferencesTS);
    connect(HomeBtn, &QToolButton::clicked, this, [this] { HomeBtnClick(); });
    connect(CustomBtn, &QToolButton::clicked, this, [this] { CustomBtnClick(); });
    connect(AttachmentsBtn, &QToolButton::clicked, this, [this] { AttachmentsBtnClick(); });
    connect(RelatedBtn, &QToolButton::clicked, this, [this] { RelatedBtnClick(); });
    // Catches page changes that come from elsewhere than the buttons too. The signal fires only
    // when the current page really changes, which is why the click handlers also refresh the
    // buttons themselves.
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this] {
        UpdateTabButtons();
        UpdateTagsStrip();
    });
    FTagsStrip = new TTagsStrip(TaskNotesPan, TagsPnl, TitleEd);
    // The strip asks for the tags at each use instead of holding a copy. FTask is read only while
    // its list still has an item; otherwise the strip gets an empty string.
    FTagsStrip->Tags = [this] {
        return FTask && FTaskList && FTaskList->Count() > 0 ? FTask->Tags() : QString();
    };
    // Another user's event this user may not write keeps its tags whatever the box says.
    FTagsStrip->ReadOnly = [this] { return ReadOnlyCB->isChecked() || (FTask && FTask->NetworkReadOnly()); };
    FTagsStrip->OnTagClick = [this](const QString &Tag) { tagBtnClick(Tag); };
    FTagsStrip->OnTagRemove = [this](const QString &Tag) { tagDelBtnClick(Tag); };
    // The delete buttons follow the read-only box.
    connect(ReadOnlyCB, &QCheckBox::toggled, this, [this] { UpdateTagsStrip(); });
    // Stays hidden until UpdateTabButtons finds a links frame to show on its page.
    RelatedBtn->hide();

    FFieldPage = new TCustomFieldPage(itTask, UserFieldsTS);
    UserFieldsTS->layout()->addWidget(FFieldPage);
    UserFieldsSG = FFieldPage->Grid;
    // Changes that arrive while FUpdating is set come from the program filling the page and must
    // not mark the event as edited.
    connect(FFieldPage, &TCustomFieldPage::valueChanged, this, [this] {
        if (!FUpdating)
            FModified = true;
    });
}

void TTaskDialog::loadFields()
{
    FFieldPage->LoadDefinitions(FDatabase);
    FFieldPage->SetItemList(FTaskList.get());
    FFieldPage->Fill(FTask);
}

// Needs a loaded event, since both calls dereference FTask. It changes the item in memory from the
// page's definitions and values.
void TTaskDialog::storeFields()
{
    FFieldPage->StoreDefinitions(*FTask);
    FFieldPage->StoreValues(*FTask);
}

void TTaskDialog::CustomBtnClick()
{
    FPageButtons->Toggle(UserFieldsTS);
    UpdateTabButtons();
}

void TTaskDialog::pagesLanguageChanged()
{
    FFieldPage->LanguageChanged();
    UpdateTabButtons();
}

void TTaskDialog::loadPages()
{
    loadFields();
    // Tags typed, chosen or removed show at once.
    if (FTaskList) {
        // The handler already on the list is kept and called first, so whoever set it still hears
        // of tag changes. It is copied into the lambda because the next line overwrites the list's
        // own.
        auto previous = FTaskList->OnTagsChange;
        FTaskList->OnTagsChange = [this, previous](TQRVLItem *Item) {
            if (previous)
                previous(Item);
            UpdateTagsStrip();
        };
    }
    // Made at most once: a later load keeps the first frame. Without the service, or when it
    // returns null, LinksFrame1 stays null and the references button stays hidden.
    if (!LinksFrame1 && FDatabase && FTask && CalendarServices().CreateLinksFrame) {
        LinksFrame1 = CalendarServices().CreateLinksFrame(ReferencesTS, *FDatabase, FTask);
        if (LinksFrame1) {
            LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
            ReferencesTS->layout()->addWidget(LinksFrame1);
        }
    }
    UpdateTabButtons();
    UpdateTagsStrip();
}

// May be called before createPages has built the button group; it then does nothing.
void TTaskDialog::UpdateTabButtons()
{
    if (!FPageButtons)
        return;
    AttachmentsBtn->setVisible(Settings::MainForm.AttFullMode[pagesCalendarModule]);
    RelatedBtn->setVisible(LinksFrame1 != nullptr);
    FPageButtons->Update();
}

void TTaskDialog::HomeBtnClick()
{
    // With the main page already showing, this emits no currentChanged, so the call below is what
    // refreshes the buttons.
    PageControl1->setCurrentWidget(TaskTS);
    UpdateTabButtons();
}

void TTaskDialog::AttachmentsBtnClick()
{
    FPageButtons->Toggle(AttachmTS);
    UpdateTabButtons();
}

void TTaskDialog::RelatedBtnClick()
{
    FPageButtons->Toggle(ReferencesTS);
    UpdateTabButtons();
}

void TTaskDialog::UpdateTagsStrip()
{
    if (FTagsStrip)
        FTagsStrip->Update();
}

int TTaskDialog::TagButtonCount() const
{
    return FTagsStrip->ButtonCount();
}

QAbstractButton *TTaskDialog::TagButton(int Index) const
{
    return FTagsStrip->Button(Index);
}

QToolButton *TTaskDialog::TagDeleteButton(int Index) const
{
    return FTagsStrip->DeleteButton(Index);
}

// Does nothing when no tag explorer is installed. The explorer gets the event's whole tag set,
// converted by TagsForExplorer, along with the clicked tag.
void TTaskDialog::tagBtnClick(const QString &Tag)
{
    if (FTask && CalendarServices().OpenTagExplorer)
        CalendarServices().OpenTagExplorer(CalendarView::TagsForExplorer(FTask->Tags()), Tag);
}

void TTaskDialog::tagDelBtnClick(const QString &Tag)
{
    // The list's tags change marks the edit and rebuilds the strip.
    if (FTask)
        FTask->RemoveTag(Tag);
}
