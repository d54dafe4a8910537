// TEMPORARY STAND-IN, owned by the window's engineer and REPLACED WHOLE at the merge: only enough
// of the window (its pages, loading the contact and its layout at the first show) for the personal
// page's tests to make and fill the window. No logic of the personal page lives here.

#include "modules/contacts/contact_edit_dialog.h"

#include "items/modules/contacts.h"
#include "items/views/contact_views.h"
#include "ui/common/tagedit/tag_edit_frame.h"

#include <QBoxLayout>
#include <QShowEvent>
#include <QStackedWidget>

TContEditDialog::TContEditDialog(QWidget *Owner) : TAppWindowForm(Owner)
{
    setObjectName(QStringLiteral("ContEditDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    ContactEditPC = new QStackedWidget(this);
    ContactEditPC->setObjectName(QStringLiteral("ContactEditPC"));
    layout->addWidget(ContactEditPC);
    PersonalTS = new QWidget(ContactEditPC);
    PersonalTS->setObjectName(QStringLiteral("PersonalTS"));
    AllFieldsTS = new QWidget(ContactEditPC);
    AllFieldsTS->setObjectName(QStringLiteral("AllFieldsTS"));
    ContactEditPC->addWidget(PersonalTS);
    ContactEditPC->addWidget(AllFieldsTS);
    CreatePersonalPage();
    CreateGrid();
}

TContEditDialog::~TContEditDialog() = default;

void TContEditDialog::FormShow()
{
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
    BuildPersonalPage();
    NotesMem->LoadTagText(FContact->NotesHTML());
    FModified = false;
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

void TContEditDialog::AddTag(const QString &TagName)
{
    Q_UNUSED(TagName);
}

void TContEditDialog::LanguageChanged()
{
}

void TContEditDialog::MembershBtnClick(bool FromGrid)
{
    Q_UNUSED(FromGrid);
}

void TContEditDialog::TagTyped(const QString &TagName)
{
    Q_UNUSED(TagName);
}
