// The contacts window's panes and bars: the split modes, the quick-filter bar with the quick sort,
// the customized-view bar with its links and saved views, and the column filters (the pop-up of a
// column's values and the lines each group keeps).

#include "modules/contacts/contacts_form.h"
#include "modules/contacts/contacts_form_fill.h"

#include "modules/contacts/contact_tree_rows.h"
#include "modules/contacts/contacts_services.h"
#include "modules/contacts/core/contact_filter_rules.h"
#include "modules/contacts/core/contact_view_rules.h"
#include "modules/contacts/core/contacts_layout_rules.h"

#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "app/widgets/list_header.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "items/core/templates.h"
#include "items/modules/contact_fields.h"
#include "items/views/contact_views.h"
#include "ui/common/customized_view_bar.h"
#include "ui/common/filter_form.h"
#include "ui/common/filter_lines.h"
#include "ui/common/search_edit.h"
#include "ui/common/templates_dialog.h"
#include "ui/common/view_header_layout.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QComboBox>
#include <QCursor>
#include <QDateTime>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>

namespace {

enum : int {
    barTxtNoView = 1308,
    barTxtManageViews = 1309,
    barTxtShowPrivate = 1526,
    barTxtClearFilter = 2016,
    barTxtEmptyValue = 1981,
    barTxtPin = 6079,
    barTxtTags = 225,
    barTxtAttachments = 2304,
    barTxtPhone = 331,
    barTxtEMail = 255,
    barTxtAddress = 619,
    barTxtSortBy = 2310,
};

// The entry of the saved views' list that opens their manager.
constexpr int manageViewsEntry = -3;

} // namespace

// Builds the bars without captions and with the quick-filter bar hidden. barsLanguageChanged()
// gives the buttons their texts, ApplySplitMode() decides whether the bar shows, and the menu
// entries get their texts only when the menu opens.
void TContactsForm::createBars()
{
    MakeCustomizedViewBar(this, ContactsModule, this);
    CustomizedPnl->setObjectName(QStringLiteral("CustomizedPnl"));
    CustomizedPM = new QMenu(this);
    CustomizedPM->setObjectName(QStringLiteral("CustomizedPM"));
    // Left without text here: CustomizedLblLinkClick sets the captions and chooses which entry is
    // visible each time before the menu pops up.
    CustomizedShowMI = CustomizedPM->addAction(QString());
    CustomizedShowMI->setObjectName(QStringLiteral("CustomizedShowMI"));
    // The main window shows the module again once the private items show.
    connect(CustomizedShowMI, &QAction::triggered, this, [] {
        if (ContactsServices().ShowPrivateItems)
            ContactsServices().ShowPrivateItems();
    });
    CustomizedClearFilterMI = CustomizedPM->addAction(QString());
    CustomizedClearFilterMI->setObjectName(QStringLiteral("CustomizedClearFilterMI"));
    connect(CustomizedClearFilterMI, &QAction::triggered, this, [this] {
        // Every group's filter goes; filtering stays on, with nothing filtered.
        if (FFilterTemplates)
            FFilterTemplates->DeleteAllTemplates();
        if (FFilter)
            FFilter->clear();
        ContactsVT->header()->viewport()->update();
        RefreshContacts(GetSelectionOrCurrent(false));
    });

    QuickFilterPan = new QWidget(this);
    QuickFilterPan->setObjectName(QStringLiteral("QuickFilterPan"));
    auto *bar = new QHBoxLayout(QuickFilterPan);
    bar->setContentsMargins(ScaleToDPI(2), 0, ScaleToDPI(2), 0);
    bar->setSpacing(0);
    QuickFilterTB = new QToolBar(QuickFilterPan);
    QuickFilterTB->setObjectName(QStringLiteral("QuickFilterTB"));
    QuickFilterTB->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Makes one checkable text button and ties it to QuickFilterClick. The button itself is passed
    // along, because that method picks the flag to flip by comparing pointers.
    auto addFilter = [this](const char *Name) {
        auto *button = new QToolButton(QuickFilterTB);
        button->setObjectName(QString::fromLatin1(Name));
        button->setCheckable(true);
        button->setAutoRaise(true);
        QuickFilterTB->addWidget(button);
        // clicked comes from the user and not from setChecked(), so UpdateQuickFilterButtons can
        // set the check marks without flipping the filters again.
        connect(button, &QToolButton::clicked, this, [this, button] { QuickFilterClick(button); });
        return button;
    };
    QFPinBtn = addFilter("QFPinBtn");
    QFTagsBtn = addFilter("QFTagsBtn");
    QFAttachmentBtn = addFilter("QFAttachmentBtn");
    QFPhonesBtn = addFilter("QFPhonesBtn");
    QFEMailsBtn = addFilter("QFEMailsBtn");
    QFAddressesBtn = addFilter("QFAddressesBtn");
    bar->addWidget(QuickFilterTB, 1);
    GroupByTB = new QToolBar(QuickFilterPan);
    GroupByTB->setObjectName(QStringLiteral("GroupByTB"));
    QSortBtn = new QToolButton(GroupByTB);
    QSortBtn->setObjectName(QStringLiteral("QSortBtn"));
    QSortBtn->setPopupMode(QToolButton::InstantPopup);
    QSortBtn->setAutoRaise(true);
    QSortPM = new QMenu(QSortBtn);
    QSortPM->setObjectName(QStringLiteral("QSortPM"));
    QSortBtn->setMenu(QSortPM);
    // The entries are built each time the menu is about to show, so they follow the columns and
    // the sort field of that moment.
    connect(QSortPM, &QMenu::aboutToShow, this, [this] { QSortBtnPopup(); });
    GroupByTB->addWidget(QSortBtn);
    bar->addWidget(GroupByTB);
    QuickFilterPan->hide();
}

void TContactsForm::barsLanguageChanged()
{
    const std::pair<QToolButton *, int> buttons[] = {
        {QFPinBtn, barTxtPin},      {QFTagsBtn, barTxtTags},    {QFAttachmentBtn, barTxtAttachments},
        {QFPhonesBtn, barTxtPhone}, {QFEMailsBtn, barTxtEMail}, {QFAddressesBtn, barTxtAddress},
    };
    for (const auto &[button, text] : buttons) {
        button->setText(LangText(text));
        button->setAccessibleName(button->text());
    }
    UpdateSortCaption();
    // While FindFieldsPM is still null, only the captions of the buttons and of the sort are set;
    // the search and view texts wait for a later call.
    if (FindFieldsPM) {
        searchLanguageChanged();
        viewsLanguageChanged();
        QuickFilterTBResize();
    }
}

void TContactsForm::ApplySplitMode()
{
    const Contacts::TSplitLayout layout =
        Contacts::SplitLayout(Settings::Contacts.VerticalSplit2, Settings::Contacts.ShowQFBar);
    // Runs when the method is left, by an exception too, so the panes are repainted only after all
    // the changes below.
    const auto repaint = qScopeGuard([this] {
        Splitter1->update();
        Splitter2->update();
        ContactsPan->update();
    });
    QuickFilterPan->setVisible(layout.QuickFilterBar);
    Splitter1->setOrientation(layout.PreviewBeside ? Qt::Horizontal : Qt::Vertical);
    // Below the lists the preview may be dragged down to a collapsed line.
    PreviewPnl->setMinimumSize(ScaleToDPI(60), layout.PreviewBeside ? ScaleToDPI(60) : 1);
    // A list above the preview keeps a line between them.
    ListsPan->layout()->setContentsMargins(0, 0, 0, layout.PreviewBeside ? 0 : 1);
    (layout.TagsInCardHeader ? ContNewPnl : ContTabBtnsPnl)->layout()->addWidget(TagsPnl);
    // TagsPnl is a single widget that moves between two panels: adding it to one layout takes it
    // out of the other. The card's header panel is shown only while it holds the tags.
    ContNewPnl->setVisible(layout.TagsInCardHeader);
    GroupsVT->setVisible(!Settings::Contacts.HideGroups);
    applyPaneSizes();
    // The list's columns follow the layout at the next refresh.
    FieldsChanged = true;
    UpdateTabButtons();
    UpdateViewCommands();
}

// Copies the shared quick filters into the check marks. The flags are the truth and the buttons
// only show them, so any code that changes a flag has to get this called afterwards.
void TContactsForm::UpdateQuickFilterButtons()
{
    const Contacts::TQuickFilters &filters = Contacts::QuickFilters();
    QFPinBtn->setChecked(filters.Pinned);
    QFTagsBtn->setChecked(filters.Tags);
    QFAttachmentBtn->setChecked(filters.Attachment);
    QFPhonesBtn->setChecked(filters.Phones);
    QFEMailsBtn->setChecked(filters.EMails);
    QFAddressesBtn->setChecked(filters.Addresses);
}

void TContactsForm::QuickFilterClick(QToolButton *Button)
{
    Contacts::TQuickFilters &filters = Contacts::QuickFilters();
    // The chain ends in Pinned, so a new button that is not added here would flip the pin. The
    // flag itself is flipped and the button's check mark is not read: a click on the tags button
    // with Tags false makes it true, then refreshes the list.
    bool *flag = Button == QFTagsBtn         ? &filters.Tags
                 : Button == QFAttachmentBtn ? &filters.Attachment
                 : Button == QFPhonesBtn     ? &filters.Phones
                 : Button == QFEMailsBtn     ? &filters.EMails
                 : Button == QFAddressesBtn  ? &filters.Addresses
                                             : &filters.Pinned;
    *flag = !*flag;
    // The pin only keeps the filters when another group is chosen.
    if (Button == QFPinBtn)
        UpdateQuickFilterButtons();
    else
        RefreshContacts(GetSelectionOrCurrent(false));
}

void TContactsForm::UpdateSortCaption()
{
    const QString caption = Contacts::SortCaption(
        FContactView->SortField(),
        [this](qint32 Field) -> std::optional<QString> {
            // A sort field that is not among the view's columns has no name to show; nullopt tells
            // SortCaption so.
            if (const TField *field = FContactView->Fields().FindField(Field))
                return field->Name();
            return std::nullopt;
        },
        QSortBtn->text().isEmpty() ? LangText(barTxtSortBy) : QSortBtn->text().section(u' ', 0, -2));
    QSortBtn->setText(caption);
    QSortBtn->setAccessibleName(LangText(barTxtSortBy) + QStringLiteral(": ") + caption);
}

void TContactsForm::QSortBtnPopup()
{
    // Clearing deletes the actions the menu owns, and their connections go with them, so entries
    // of an earlier opening cannot fire twice.
    QSortPM->clear();
    QList<Contacts::TViewColumn> columns;
    const TFieldList &fields = FContactView->Fields();
    for (int i = 0; i < fields.Count(); ++i)
        columns.append({fields.Get(i)->idField(), fields.Get(i)->Name()});
    for (const Contacts::TSortEntry &sort : Contacts::QuickSortEntries(columns, FContactView->SortField())) {
        QAction *entry = QSortPM->addAction(sort.Caption);
        entry->setCheckable(true);
        entry->setChecked(sort.Checked);
        // Copied out because the handler runs long after the loop's sort entry is gone.
        const int tag = sort.Tag;
        connect(entry, &QAction::triggered, this, [this, tag] {
            FContactView->SetSortField(tag);
            try {
                FContactView->Store();
            } catch (const EViewError &) {
                // More sort fields than the stored view holds: the list still sorts by them.
            }
            UpdateSortCaption();
            RefreshContacts(GetSelectionOrCurrent(false));
        });
    }
}

// A view counts as customized for any of three things: filter lines that are not empty, hidden
// private items, or an applied saved view. A filter that is on but has no lines does not count by
// itself.
bool TContactsForm::ViewIsCustomized()
{
    return Contacts::ViewIsCustomized(FFilter && !FFilter->isEmpty(), PrivateHiddenInModule[ContactsModule],
                                      FViewTemplateID);
}

// Brings the bar in line with the present state and fills the list of saved views anew. The order
// matters: the template id is settled first, because the selection in the list is made from it.
void TContactsForm::UpdateCustomizedPnl()
{
    TCustomizedViewBar *bar = TCustomizedViewBar::Of(CustomizedPnl);
    if (!bar)
        return;
    bar->Refresh(palette());
    const bool customized = ViewIsCustomized();
    FViewTemplateID = Contacts::ViewTemplateIDAfter(FViewTemplateID, customized);
    // isHidden() tells the panel's own state, whereas isVisible() would also be false while the
    // window around it is not on screen. FKeepCustomBar is set while the user works in the bar's
    // own list.
    CustomizedPnl->setVisible(Contacts::CustomizedBarShown(
        !CustomizedPnl->isHidden(), FKeepCustomBar, Settings::Options.HideCustomViewBar[ContactsModule],
        bar->Pinned(), customized));
    bar->SetLabelHtml(
        Contacts::CustomizedBarText(FFilter && !FFilter->isEmpty(), PrivateHiddenInModule[ContactsModule]));

    // Clearing and filling the list changes its index, and ViewTemplatesCBChange ignores those
    // changes while this is set. The rollback restores the old value on the early return too.
    const QScopedValueRollback<bool> filling(FFillingTemplates, true);
    if (!FViewTemplates && FDB)
        FViewTemplates = std::make_unique<TTemplateList>(FDB);
    ViewTemplatesCB->clear();
    // The entry for no view always takes index 0, so the saved view n of FViewTemplates stands at
    // index n + 1. ViewTemplatesCBChange relies on that shift.
    ViewTemplatesCB->addItem(LangText(barTxtNoView), 0);
    ViewTemplatesCB->setCurrentIndex(0);
    if (!FViewTemplates || !FDB->Connected())
        return;
    FViewTemplates->Load(ttContactsView);
    for (int i = 0; i < FViewTemplates->Count(); ++i) {
        const TTemplate *view = FViewTemplates->Get(i);
        ViewTemplatesCB->addItem(view->Name(), view->idTemplate());
        if (view->idTemplate() == FViewTemplateID)
            ViewTemplatesCB->setCurrentIndex(ViewTemplatesCB->count() - 1);
    }
    // Offered last and only when there are views to manage. With three views the indexes are 0 for
    // none, 1 to 3 for the views and 4 for this entry, which is known by its negative data.
    if (FViewTemplates->Count() > 0)
        ViewTemplatesCB->addItem(LangText(barTxtManageViews), manageViewsEntry);
}

void TContactsForm::CustomizedPinBtnClick()
{
    TCustomizedViewBar::Of(CustomizedPnl)->TogglePinned();
    // Pinning is one of the things that decide whether the bar shows, so that is worked out again
    // at once.
    UpdateCustomizedPnl();
}

void TContactsForm::CustHideBtnClick()
{
    TCustomizedViewBar::Of(CustomizedPnl)->HideForGood();
}

// Link is the word behind the clicked part of the bar's text. The menu shows the one entry that
// belongs to it; popup() returns without waiting for a choice.
void TContactsForm::CustomizedLblLinkClick(const QString &Link)
{
    CustomizedShowMI->setText(LangText(barTxtShowPrivate));
    CustomizedClearFilterMI->setText(LangText(barTxtClearFilter));
    CustomizedShowMI->setVisible(Link == QLatin1String("private"));
    // Private items show only through the main window, which asks the password.
    CustomizedShowMI->setEnabled(bool(ContactsServices().ShowPrivateItems));
    CustomizedClearFilterMI->setVisible(Link == QLatin1String("filtered"));
    CustomizedPM->popup(QCursor::pos());
}

void TContactsForm::ViewTemplatesCBChange(int Index)
{
    // Leaves out the changes made while the list is being filled, and an emptied list, whose index
    // is -1.
    if (FFillingTemplates || Index < 0 || !FDB || !FDB->Connected())
        return;
    if (ViewTemplatesCB->itemData(Index).toInt() == manageViewsEntry) {
        const QScopedValueRollback<bool> keep(FKeepCustomBar, true);
        if (ManageViewTemplatesHook)
            ManageViewTemplatesHook();
        else
            ManageViewTemplates(this, ttContactsView);
        // Fills the list again, which takes up views changed in the manager and moves the
        // selection from the manager's entry back to the view in use.
        UpdateCustomizedPnl();
        return;
    }
    const QScopedValueRollback<bool> keep(FKeepCustomBar, true);
    if (Index == 0) {
        // Back to the columns shown before a saved view was applied, nothing narrowed.
        if (QStringList *widths = FContactView->PersistentWidths())
            widths->clear();
        // The plain columns are kept under parent -1. For a view of container 12 the parent goes
        // to -1 for the load and back to 12 before the store, so they are written as that
        // container's columns and the kept set stays as it was.
        const qint64 container = FContactView->idParent();
        FContactView->SetidParent(-1);
        FContactView->Fields().Load();
        FContactView->SetidParent(container);
        FContactView->Fields().Store();
        FieldsChanged = true;
        // reset() turns column filtering off altogether, after which ShowColumnFilter does
        // nothing. That differs from the menu's clear entry, which empties the filter but leaves
        // it on.
        FFilter.reset();
        PrivateHiddenInModule[ContactsModule] = false;
        FViewTemplateID = 0;
        RefreshContacts(GetSelectionOrCurrent(false));
        return;
    }
    // Read anew, so the row number is applied to the stored list as it is now; the bounds test
    // covers a list that has become shorter since the entries were filled.
    FViewTemplates->Load(ttContactsView);
    const int chosen = Index - 1;
    if (chosen >= FViewTemplates->Count())
        return;
    const TTemplate *view = FViewTemplates->Get(chosen);
    // The columns as shown now are kept for going back to them.
    const qint64 container = FContactView->idParent();
    FContactView->SetidParent(-1);
    // Once columns are on show, the header is what holds their layout, so it is saved from there;
    // with none shown, the view is stored as it stands. Either way this happens under parent -1,
    // before the template replaces the fields.
    if (!FColumnFields.empty()) {
        TViewHeaderLayout layout(*FContactView);
        SaveHeaderLayout(ContactsVT->header(), &layout);
    } else {
        FContactView->Store();
    }
    // Must be put back before the stores below, or the template's columns would overwrite the set
    // just kept for going back.
    FContactView->SetidParent(container);
    FViewTemplateID = view->idTemplate();
    const Contacts::TContactViewTemplate saved = Contacts::ParseContactViewTemplate(view->Text());
    PrivateHiddenInModule[ContactsModule] = saved.HidePrivate;
    // The sort fields are a comma-separated list, and empty parts are skipped: "5,,7" gives 5 and
    // 7.
    FContactView->SortFields() = saved.SortFields.split(u',', Qt::SkipEmptyParts);
    try {
        FContactView->Fields().LoadFromStr(saved.Fields);
    } catch (const EConvertError &) {
        // A column list that is no list: the columns stay as far as it was read.
    }
    // These fields came from text and not from the stored view, so they and the view are marked as
    // modified ahead of the store.
    FContactView->Fields().SetAllModified(true);
    FContactView->SetModified(true);
    try {
        FContactView->Store();
    } catch (const EViewError &) {
        // More sort fields than the stored view holds: the list still sorts by them.
    }
    FieldsChanged = true;
    // The template's filter lines become the focused group's filter; without any, no group keeps one.
    FFilter.reset();
    if (FFilterTemplates) {
        if (saved.FilterLines.isEmpty()) {
            FFilterTemplates->DeleteAllTemplates();
        } else {
            // FFilter has to be set before the call, as storeFilterTemplate does nothing while it
            // is empty of a value. The lines are kept for the focused group only.
            FFilter = saved.FilterLines;
            storeFilterTemplate();
        }
    }
    ContactsVT->header()->viewport()->update();
    RefreshContacts(GetSelectionOrCurrent(false));
    SaveData();
    if (ContactsServices().PostUsageEvent)
        ContactsServices().PostUsageEvent(QStringLiteral("CustomizedViewLoad"));
}

QString TContactsForm::GetContactFieldText(TContact &Item, qint32 idField)
{
    return Contacts::ColumnFilterText(idField, FContactView->GetFieldText(&Item, idField, false),
                                      int(Item.Status()));
}

void TContactsForm::storeFilterTemplate()
{
    if (!FFilterTemplates || !FFilter)
        return;
    // Each group keeps its lines in one template named by its id, so group 42 uses the template
    // "42". The result is used without a null test, so the lookup must be asked to give one even
    // for a new group.
    TTemplate *stored = FFilterTemplates->FindTemplate(QString::number(FocusedGroupID()), true);
    stored->SetTemplateType(ttContactsFilter);
    stored->SetText(*FFilter);
    stored->Store(false);
}

// Opens the value pop-up under a column, and does nothing while filtering is off. It returns at
// once; the choice arrives later in FilterPopupClose.
void TContactsForm::ShowColumnFilter(qint32 idField)
{
    if (!FFilter)
        return;
    // Only one pop-up may be open, so an earlier one is closed as cancelled and its lines are not
    // taken over.
    if (FFilterPopup)
        FFilterPopup->CancelBtnClick();
    auto *popup = new TFilterForm(this);
    popup->setWindowFlag(Qt::WindowStaysOnTopHint);
    FFilterPopup = popup;
    // The callback may run while the form is being destroyed or after it, so it goes through a
    // QPointer, which turns null, and not through this.
    QPointer<TContactsForm> self(this);
    popup->OnClose = [self](TFilterForm *Closing) {
        if (self)
            self->FilterPopupClose(Closing);
    };
    popup->PlaceUnderColumn(ContactsVT->header(), ColumnOfField(idField), ContactsVT);

    // Created and LastChanged count as dates whatever the field list says; any other column does
    // so only if its field has the date type.
    bool dates = idField == ContactField::Created || idField == ContactField::LastChanged;
    if (const TBaseField *field = ContactList().Fields().FindField(idField))
        dates = dates || field->FieldType() == ftDate;
    popup->FFieldID = idField;
    popup->FDates = dates;
    popup->Variants.FShowLogic = idField == ContactField::Tags;

    // The values of the contacts every other filter lets through (the collected addresses aside).
    const QString empty = LangText(barTxtEmptyValue);
    const std::unique_ptr<TPassContext> pass = makePassContext(FocusedGroup(), 0, FindCB->text());
    TContactList &contacts = ContactList();
    for (int i = 0; i < contacts.Count(); ++i) {
        TContact &contact = *contacts.Get(i);
        // Passing idField leaves this column's own filter out of the test. Otherwise values that
        // it hides now would be missing from the list and could not be chosen again.
        if (!passes(*pass, contact, idField))
            continue;
        if (idField == ContactField::Tags) {
            // A contact's tags are offered one by one: "work, home" gives "work" and "home", each
            // without its outer spaces. A contact with no tags counts under the entry for the
            // empty value.
            const QStringList tags = contact.Tags().split(u',', Qt::SkipEmptyParts);
            if (tags.isEmpty())
                popup->Variants.AddValue(empty);
            for (const QString &tag : tags)
                popup->Variants.AddValue(tag.trimmed());
        } else {
            const QString text = GetContactFieldText(contact, idField);
            popup->Variants.AddValue(text.isEmpty() ? empty : text);
        }
    }
    // The caption of the empty value goes along, and FilterPopupClose passes the same text when it
    // writes the lines, so the entry can be recognised on both ways.
    popup->ShowWithLines(*FFilter, idField, empty);
}

void TContactsForm::FilterPopupClose(TFilterForm *Popup)
{
    FFilterClosedField = Popup->FFieldID;
    // FFilter is tested again because it may have been reset while the pop-up was open. The lines
    // are stored before the refresh, so the group's kept filter already matches what the list
    // shows.
    if (Popup->ModalResult == QDialog::Accepted && FFilter) {
        SetFilterColumnLines(*FFilter, Popup->FFieldID, Popup->Result(), LangText(barTxtEmptyValue));
        storeFilterTemplate();
        ContactsVT->header()->viewport()->update();
        RefreshContacts(GetSelectionOrCurrent(false));
    }
    // The pop-up frees itself once closed.
    if (FFilterPopup == Popup)
        FFilterPopup = nullptr;
    // Set last, after any refresh, so the time counts from when the closing was finished.
    // Cancelling sets it too, along with the field the pop-up belonged to.
    FFilterClosedTick = QDateTime::currentMSecsSinceEpoch();
}
