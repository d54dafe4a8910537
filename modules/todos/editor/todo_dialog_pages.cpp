// The to-do editor's tag bar over the title's right end and the page buttons of the top bar. The
// strip and the buttons are the event editor's; the to-do's title keeps at least half the panel.

#include "modules/todos/editor/todo_dialog.h"

#include "modules/calendar/core/tags_strip_rules.h"
#include "modules/calendar/editor/calendar_services.h"
#include "modules/calendar/editor/tag_strip_buttons.h"

#include "app/start/settings.h"
#include "items/modules/todo.h"
#include "items/modules/todo_lists.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLayout>
#include <QStackedWidget>
#include <QToolBar>
#include <QToolButton>

namespace {

constexpr int pagesTxtHome = 19425, pagesTxtCustomFields = 19427, pagesTxtAttachments = 2300,
              pagesTxtReferences = 243;
constexpr int pagesToDoModule = 2;

// Icon and text stay unset here. With no focus policy, a click on a page button leaves the
// keyboard focus in the field being edited.
QToolButton *pagesButton(QWidget *Parent, const char *Name)
{
    auto *button = new QToolButton(Parent);
    button->setObjectName(QLatin1String(Name));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

// The strip gets its data through callbacks that look at FToDo on each call, so it can be built
// before a to-do is loaded; until then it sees an empty tag string.
void TToDoDialog::createTagBar()
{
    TagsPnl = new QWidget(ToDoNotesPan);
    TagsPnl->setObjectName(QStringLiteral("TagsPnl"));
    TagsPnl->hide();
    FTagsStrip = new TTagsStrip(ToDoNotesPan, TagsPnl, TitleEd);
    FTagsStrip->TitleKeepsHalf = true;
    FTagsStrip->Tags = [this] { return FToDo ? FToDo->Tags() : QString(); };
    // A network read-only to-do keeps its tags whatever the box says.
    FTagsStrip->ReadOnly = [this] { return ReadOnlyCB->isChecked() || (FToDo && FToDo->NetworkReadOnly()); };
    FTagsStrip->OnTagClick = [this](const QString &Tag) {
        // Opening the explorer is an optional service: when it isn't set, a click on a tag does
        // nothing. It receives the to-do's whole tag list along with the clicked tag.
        if (FToDo && CalendarServices().OpenTagExplorer)
            CalendarServices().OpenTagExplorer(CalendarView::TagsForExplorer(FToDo->Tags()), Tag);
    };
    // The list's tag change marks the edit and rebuilds the bar.
    FTagsStrip->OnTagRemove = [this](const QString &Tag) {
        if (FToDo)
            FToDo->RemoveTag(Tag);
    };
}

void TToDoDialog::createPages(QToolBar *Bar)
{
    auto *holder = new QWidget(Bar);
    holder->setObjectName(QStringLiteral("PageButtonsPan"));
    auto *lay = new QHBoxLayout(holder);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);
    // The stretch comes first and takes the spare width, which pushes the buttons to the right end
    // of the holder.
    lay->addStretch(1);
    HomeBtn = pagesButton(holder, "HomeBtn");
    CustomBtn = pagesButton(holder, "CustomBtn");
    AttachmentsBtn = pagesButton(holder, "AttachmentsBtn");
    RelatedBtn = pagesButton(holder, "RelatedBtn");
    for (QToolButton *button : {HomeBtn, CustomBtn, AttachmentsBtn, RelatedBtn})
        lay->addWidget(button);
    // Expanding lets the holder claim the bar's free width; without that the stretch inside it
    // would have nothing to fill.
    holder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    Bar->addWidget(holder);

    FPageButtons = new TPageButtons(PageControl1, ToDoTS, TopPan);
    FPageButtons->Add(HomeBtn, pagesTxtHome, ToDoTS);
    FPageButtons->Add(CustomBtn, pagesTxtCustomFields, UserFieldsTS);
    FPageButtons->Add(AttachmentsBtn, pagesTxtAttachments, AttachmTS);
    FPageButtons->Add(RelatedBtn, pagesTxtReferences, ReferencesTS);
    connect(HomeBtn, &QToolButton::clicked, this, [this] { HomeBtnClick(); });
    connect(CustomBtn, &QToolButton::clicked, this, [this] { CustomBtnClick(); });
    connect(AttachmentsBtn, &QToolButton::clicked, this, [this] { AttachmentsBtnClick(); });
    connect(RelatedBtn, &QToolButton::clicked, this, [this] { RelatedBtnClick(); });
    // Catches page changes from whatever source, not just the buttons, so the button states and
    // the tag bar follow the page actually shown.
    connect(PageControl1, &QStackedWidget::currentChanged, this, [this] {
        UpdateTabButtons();
        UpdateTagBar();
    });
    // The crosses follow the read-only box.
    connect(ReadOnlyCB, &QCheckBox::toggled, this, [this] { UpdateTagBar(); });
    // Stays hidden until UpdateTabButtons finds or creates a links frame to show on that page.
    RelatedBtn->hide();
}

// May be called before createTagBar; it then does nothing.
void TToDoDialog::UpdateTagBar()
{
    if (FTagsStrip)
        FTagsStrip->Update();
}

// Needs createTagBar to have run, as do the two accessors below.
int TToDoDialog::TagButtonCount() const
{
    return FTagsStrip->ButtonCount();
}

QAbstractButton *TToDoDialog::TagButton(int Index) const
{
    return FTagsStrip->Button(Index);
}

QToolButton *TToDoDialog::TagDeleteButton(int Index) const
{
    return FTagsStrip->DeleteButton(Index);
}

// Besides refreshing the buttons, this creates the references list on demand, so it has to run
// again once FToDo and FDB are set.
void TToDoDialog::UpdateTabButtons()
{
    if (!FPageButtons)
        return;
    // The references list comes with the first fill, on the to-do's own connection.
    if (!LinksFrame1 && FDB && FToDo && CalendarServices().CreateLinksFrame) {
        // Made once and then kept. If the service returns null, the next call tries again.
        LinksFrame1 = CalendarServices().CreateLinksFrame(ReferencesTS, *FDB, FToDo);
        if (LinksFrame1) {
            LinksFrame1->setObjectName(QStringLiteral("LinksFrame1"));
            ReferencesTS->layout()->addWidget(LinksFrame1);
        }
    }
    // The setting is read on every call, so a change to it shows at the next refresh.
    AttachmentsBtn->setVisible(Settings::MainForm.AttFullMode[pagesToDoModule]);
    RelatedBtn->setVisible(LinksFrame1 != nullptr);
    FPageButtons->Update();
}

// Goes straight to the main page instead of through Toggle. The explicit refresh matters when that
// page is already current, because the stacked widget then emits no currentChanged.
void TToDoDialog::HomeBtnClick()
{
    PageControl1->setCurrentWidget(ToDoTS);
    UpdateTabButtons();
}

void TToDoDialog::AttachmentsBtnClick()
{
    FPageButtons->Toggle(AttachmTS);
    UpdateTabButtons();
}

void TToDoDialog::RelatedBtnClick()
{
    FPageButtons->Toggle(ReferencesTS);
    UpdateTabButtons();
}

void TToDoDialog::CustomBtnClick()
{
    FPageButtons->Toggle(UserFieldsTS);
    UpdateTabButtons();
}
