#include "exchange/importexport/dialogs/contact_select_dialog.h"

#include "exchange/importexport/dialogs/select_dialogs.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/window_look.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"
#include "items/core/id_lists.h"
#include "items/core/item_rows_by_id.h"
#include "ui/common/dialog_buttons.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 1756;
constexpr int txtContacts = 124;
constexpr int txtGroups = 233;
constexpr int txtAll = 1791;
constexpr int txtOfGroups = 1772;
constexpr int txtSelected = 1752;
constexpr int txtFields = 1762;

const QString noneMark = QStringLiteral(" (0)");

template <class Widget> Widget *make(QWidget *Parent, const char *Name, int Text)
{
    auto *widget = new Widget(Parent);
    widget->setObjectName(QLatin1String(Name));
    widget->setText(LangText(Text));
    return widget;
}

void appendCount(QAbstractButton *Option, int Count)
{
    Option->setText(Option->text() + QStringLiteral("  (%1)").arg(Count));
}

bool hasItems(const QAbstractButton *Option)
{
    return !Option->text().contains(noneMark);
}

bool usable(const QAbstractButton *Option)
{
    return Option->isChecked() && hasItems(Option);
}

} // namespace

int CountContactsOfSelectedGroups(TDB &Database, const QString &Selection)
{
    const QString groups = ValidatedIDList(FilterCommaIDsByType(Selection, itContGroup));
    if (groups.isEmpty())
        return 0;
    return Database.ReadFieldAsInteger(
        QStringLiteral("select count(C.idContact) from ContactEditView C left join Assignees A on "
                       "A.idContact=C.idContact where Status=0 and CollAdr=0 and idTask in(%1)")
            .arg(groups));
}

QString ContactIDsOfSelectedGroups(TDB &Database, const QString &Selection)
{
    const QString groups = ValidatedIDList(FilterCommaIDsByType(Selection, itContGroup));
    if (groups.isEmpty())
        return QString();
    TSQL *sql = Database.PrepareReadSQL(
        QStringLiteral("select distinct C.idContact from ContactEditView C join Assignees A on "
                       "A.idContact=C.idContact where Status=0 and CollAdr=0 and idTask in(%1)")
            .arg(groups));
    sql->ExecQuery();
    QStringList ids;
    for (; !sql->Eof(); sql->Next())
        ids << QString::number(sql->Fields(0).AsInt64());
    sql->Close();
    return ids.join(u',');
}

TContSelectDialog::TContSelectDialog(TDB &Database, const QString &Selection, TFieldList *ContactFields,
                                     TFieldList *GroupFields, bool OneKind, QWidget *owner)
    : TParentModalForm(owner), FContactFields(ContactFields), FGroupFields(GroupFields)
{
    setObjectName(QStringLiteral("TContSelectDialog"));
    setWindowTitle(LangText(txtCaption));
    auto *layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    auto *grid = new QGridLayout;
    layout->addLayout(grid);

    ContactsCB = make<QCheckBox>(this, "ContactsCB", txtContacts);
    ContactsRB = make<QRadioButton>(this, "ContactsRB", txtContacts);
    ContPan = new QGroupBox(this);
    ContPan->setObjectName(QStringLiteral("ContPan"));
    auto *cont = new QVBoxLayout(ContPan);
    ContAllRB = make<QRadioButton>(ContPan, "ContAllRB", txtAll);
    ContGroupRB = make<QRadioButton>(ContPan, "ContGroupRB", txtOfGroups);
    ContSelRB = make<QRadioButton>(ContPan, "ContSelRB", txtSelected);
    ContFieldsBtn = make<QPushButton>(ContPan, "ContFieldsBtn", txtFields);
    for (QWidget *w : {static_cast<QWidget *>(ContAllRB), static_cast<QWidget *>(ContGroupRB),
                       static_cast<QWidget *>(ContSelRB), static_cast<QWidget *>(ContFieldsBtn)})
        cont->addWidget(w);

    GroupsCB = make<QCheckBox>(this, "GroupsCB", txtGroups);
    GroupsRB = make<QRadioButton>(this, "GroupsRB", txtGroups);
    GroupsPan = new QGroupBox(this);
    GroupsPan->setObjectName(QStringLiteral("GroupsPan"));
    auto *groups = new QVBoxLayout(GroupsPan);
    GroupAllRB = make<QRadioButton>(GroupsPan, "GroupAllRB", txtAll);
    GroupSelRB = make<QRadioButton>(GroupsPan, "GroupSelRB", txtSelected);
    GrFieldsBtn = make<QPushButton>(GroupsPan, "GrFieldsBtn", txtFields);
    groups->addWidget(GroupAllRB);
    groups->addWidget(GroupSelRB);
    groups->addStretch();
    groups->addWidget(GrFieldsBtn);

    grid->addWidget(ContactsCB, 0, 0);
    grid->addWidget(ContactsRB, 1, 0);
    grid->addWidget(ContPan, 2, 0);
    grid->addWidget(GroupsCB, 0, 1);
    grid->addWidget(GroupsRB, 1, 1);
    grid->addWidget(GroupsPan, 2, 1);

    // The two kind radio buttons are one choice, apart from the options inside the panels.
    ContactsCB->setChecked(true);
    GroupsCB->setChecked(true);
    ContactsRB->setAutoExclusive(false);
    GroupsRB->setAutoExclusive(false);
    ContactsRB->setChecked(true);
    ContAllRB->setChecked(true);
    GroupAllRB->setChecked(true);

    auto *row = new QHBoxLayout;
    CreateOKCancel(this, OKBtn, CancelBtn);
    OKBtn->setText(LangText(10));
    CancelBtn->setText(LangText(11));
    row->addStretch();
    row->addWidget(OKBtn);
    row->addWidget(CancelBtn);
    layout->addLayout(row);

    const QString selection = Selection == u"0" ? QString() : Selection;
    appendCount(ContAllRB, CountLiveItems(Database, itContact));
    appendCount(ContGroupRB, CountContactsOfSelectedGroups(Database, selection));
    appendCount(ContSelRB, CountIDsOfType(selection, itContact));
    appendCount(GroupAllRB, CountLiveItems(Database, itContGroup));
    appendCount(GroupSelRB, CountIDsOfType(selection, itContGroup));

    ContactsRB->setVisible(OneKind);
    GroupsRB->setVisible(OneKind);
    ContactsCB->setVisible(!OneKind);
    GroupsCB->setVisible(!OneKind);

    for (QAbstractButton *b : {static_cast<QAbstractButton *>(ContactsCB), static_cast<QAbstractButton *>(GroupsCB),
                               static_cast<QAbstractButton *>(ContAllRB), static_cast<QAbstractButton *>(ContGroupRB),
                               static_cast<QAbstractButton *>(ContSelRB), static_cast<QAbstractButton *>(GroupAllRB),
                               static_cast<QAbstractButton *>(GroupSelRB)})
        connect(b, &QAbstractButton::clicked, this, &TContSelectDialog::CBClick);
    connect(ContactsRB, &QAbstractButton::clicked, this, [this] {
        ContactsRB->setChecked(true);
        GroupsRB->setChecked(false);
        CBClick();
    });
    connect(GroupsRB, &QAbstractButton::clicked, this, [this] {
        GroupsRB->setChecked(true);
        ContactsRB->setChecked(false);
        CBClick();
    });
    connect(ContFieldsBtn, &QPushButton::clicked, this, &TContSelectDialog::ContFieldsBtnClick);
    connect(GrFieldsBtn, &QPushButton::clicked, this, &TContSelectDialog::GrFieldsBtnClick);
    CBClick();
}

bool TContSelectDialog::contactsChosen() const
{
    return ContactsRB->isVisibleTo(this) ? ContactsRB->isChecked() : ContactsCB->isChecked();
}

bool TContSelectDialog::groupsChosen() const
{
    return GroupsRB->isVisibleTo(this) ? GroupsRB->isChecked() : GroupsCB->isChecked();
}

void TContSelectDialog::CBClick()
{
    const bool contacts = contactsChosen();
    SetControlsEnabled(ContPan, contacts, 1);
    ContGroupRB->setEnabled(contacts && hasItems(ContGroupRB));
    ContFieldsBtn->setEnabled(contacts && FContactFields);
    const bool groups = groupsChosen();
    SetControlsEnabled(GroupsPan, groups, 1);
    GrFieldsBtn->setEnabled(groups && FGroupFields);
    OKBtn->setEnabled((contacts && (usable(ContAllRB) || usable(ContGroupRB) || usable(ContSelRB))) ||
                      (groups && (usable(GroupAllRB) || usable(GroupSelRB))));
}

int TContSelectDialog::Flags() const
{
    int flags = 0;
    if (contactsChosen())
        flags = ContAllRB->isChecked() ? 1 : ContGroupRB->isChecked() ? 2 : 4;
    if (groupsChosen())
        flags += GroupAllRB->isChecked() ? 8 : 16;
    return flags;
}

void TContSelectDialog::ContFieldsBtnClick()
{
    if (FContactFields)
        ChooseFieldsDialog(*FContactFields, this);
}

void TContSelectDialog::GrFieldsBtnClick()
{
    if (FGroupFields)
        ChooseFieldsDialog(*FGroupFields, this);
}

bool ChooseContactsForExport(TDB &Database, const QString &Selection, int &Flags, TFieldList *ContactFields,
                             TFieldList *GroupFields, bool OneKind, QWidget *owner)
{
    TContSelectDialog dialog(Database, Selection, ContactFields, GroupFields, OneKind, owner);
    const bool ok = dialog.ShowParentModal() == QDialog::Accepted;
    Flags = dialog.Flags();
    return ok;
}
