// The window engineer's, replaced at the merge: the least window the all-fields grid and the field
// commands need to build and to be tested (pages, the two field actions, the first show's load).

#include "modules/contacts/contact_edit_dialog.h"

#include "items/modules/contacts.h"
#include "items/views/contact_views.h"

#include <QAction>
#include <QBoxLayout>
#include <QCheckBox>
#include <QShowEvent>
#include <QStackedWidget>
#include <QToolBar>

TContEditDialog::TContEditDialog(QWidget *Owner) : TAppWindowForm(Owner)
{
    auto *layout = new QVBoxLayout(this);
    TagToolBar = new QToolBar(this);
    layout->addWidget(TagToolBar);
    ContactEditPC = new QStackedWidget(this);
    PersonalTS = new QWidget;
    AllFieldsTS = new QWidget;
    ContactEditPC->addWidget(PersonalTS);
    ContactEditPC->addWidget(AllFieldsTS);
    layout->addWidget(ContactEditPC);
    AddField = TagToolBar->addAction(QStringLiteral("Add Field"));
    EditFields = TagToolBar->addAction(QStringLiteral("Edit Field"));
    ReadOnlyCB = new QCheckBox(QStringLiteral("Read-only"), this);
    TagToolBar->addWidget(ReadOnlyCB);
    connect(AddField, &QAction::triggered, this, [this] { AddFieldBtnClick(); });
    connect(EditFields, &QAction::triggered, this, [this] { EditFieldsBtnClick(); });
    CreateGrid();
}

TContEditDialog::~TContEditDialog() = default;

void TContEditDialog::FormShow()
{
    if (FLayout)
        return;
    FLayout = std::make_unique<TContactView>(FDB, FCollectedAdr, false);
    FLayout->Load(1);
    FContacts = std::make_unique<TContactList>(FDB, false, FCollectedAdr, FDeleted);
    FContacts->Load(QString::number(FidContact));
    if (FContacts->Count() == 0) {
        TContact *contact = FContacts->AddNew();
        if (FidContact != 0)
            contact->SetidItem(FidContact);
        else
            FidContact = contact->idItem();
        if (FidAccount > 0)
            contact->SetidAccount(FidAccount);
    }
    FContact = FContacts->Get(FContacts->Count() - 1);
    FillFieldGrid();
    FCreating = false;
}

void TContEditDialog::showEvent(QShowEvent *Event)
{
    TAppWindowForm::showEvent(Event);
    if (FFirstShown)
        return;
    FFirstShown = true;
    FormShow();
    emit shown();
}

void TContEditDialog::ShowPage(QWidget *Page)
{
    ContactEditPC->setCurrentWidget(Page);
    UpdateFieldActions();
}

void TContEditDialog::AddTag(const QString &TagName)
{
    Q_UNUSED(TagName);
}

void TContEditDialog::LanguageChanged()
{
    TAppWindowForm::LanguageChanged();
    FillFieldGrid();
}

void TContEditDialog::MembershBtnClick(bool FromGrid)
{
    Q_UNUSED(FromGrid);
}

void TContEditDialog::TagTyped(const QString &TagName)
{
    Q_UNUSED(TagName);
}

void TContEditDialog::closeEvent(QCloseEvent *Event)
{
    TAppWindowForm::closeEvent(Event);
}

void TContEditDialog::keyPressEvent(QKeyEvent *Event)
{
    TAppWindowForm::keyPressEvent(Event);
}

bool TContEditDialog::eventFilter(QObject *Watched, QEvent *Event)
{
    return TAppWindowForm::eventFilter(Watched, Event);
}

void TContEditDialog::resizeEvent(QResizeEvent *Event)
{
    TAppWindowForm::resizeEvent(Event);
}
