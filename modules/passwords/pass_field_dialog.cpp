#include "modules/passwords/pass_field_dialog.h"

#include "modules/passwords/core/pass_dialog_rules.h"

#include "app/core/language.h"
#include "items/modules/pass_entries.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int pfTxtNew = 650;
constexpr int pfTxtEdit = 651;
constexpr int pfTxtName = 652;
constexpr int pfTxtType = 654;
constexpr int pfTxtKinds = 6814;
constexpr int pfTxtOK = 10;
constexpr int pfTxtCancel = 11;

} // namespace

TPassFieldDialog::TPassFieldDialog(TPassEntryFieldList &FieldDefs, int Index, QWidget *Owner)
    : TParentModalForm(Owner), FFieldDefs(FieldDefs), FEditIndex(Index)
{
    setObjectName(QStringLiteral("PassFieldDialog"));
    setSizeGripEnabled(false);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    // The name box and the name edit share one place: only one of them shows.
    auto *names = new QWidget(this);
    auto *namesLayout = new QVBoxLayout(names);
    namesLayout->setContentsMargins(0, 0, 0, 0);
    NameCB = new QComboBox(names);
    NameCB->setObjectName(QStringLiteral("NameCB"));
    NameCB->setEditable(true);
    NameCB->setInsertPolicy(QComboBox::NoInsert);
    NameCB->setAccessibleName(LangText(pfTxtName).remove(u':'));
    NameEd = new QLineEdit(names);
    NameEd->setObjectName(QStringLiteral("NameEd"));
    NameEd->setAccessibleName(LangText(pfTxtName).remove(u':'));
    NameEd->setMinimumWidth(260);
    namesLayout->addWidget(NameCB);
    namesLayout->addWidget(NameEd);
    form->addRow(LangText(pfTxtName), names);

    TypeCB = new QComboBox(this);
    TypeCB->setObjectName(QStringLiteral("TypeCB"));
    TypeCB->setAccessibleName(LangText(pfTxtType).remove(u'&').remove(u':'));
    for (const int kind : {0, 1}) // plain, masked: the definition's field type
        TypeCB->addItem(LangTextPart(pfTxtKinds, kind));
    form->addRow(LangText(pfTxtType), TypeCB);

    auto *buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton(LangText(pfTxtOK), QDialogButtonBox::AcceptRole);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    CancelBtn = buttons->addButton(LangText(pfTxtCancel), QDialogButtonBox::RejectRole);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    layout->addWidget(buttons);

    connect(NameCB, &QComboBox::editTextChanged, this, [this] { NameCBChange(); });
    connect(NameCB, &QComboBox::activated, this, [this](int Row) {
        // Choosing a hidden definition brings its kind along.
        if (Row >= 0 && Row < int(FHidden.size()))
            TypeCB->setCurrentIndex(FFieldDefs.Get(FHidden[size_t(Row)])->Masked() ? 1 : 0);
        NameCBChange();
    });
    connect(NameEd, &QLineEdit::textChanged, this, [this] { NameCBChange(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] {
        OKBtnClick();
        accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    FormShow();
}

void TPassFieldDialog::FormShow()
{
    const bool isNew = FEditIndex < 0 || FEditIndex >= FFieldDefs.Count();
    setWindowTitle(LangText(isNew ? pfTxtNew : pfTxtEdit));
    FHidden = Passwords::HiddenFieldDefinitions(FFieldDefs);
    NameCB->clear();
    for (const int index : FHidden)
        NameCB->addItem(FFieldDefs.Get(index)->Name());
    NameCB->setCurrentIndex(-1);
    NameCB->setEditText(QString());
    const bool listShown = isNew && !FHidden.empty();
    NameCB->setVisible(listShown);
    NameEd->setVisible(!listShown);
    if (isNew) {
        TypeCB->setCurrentIndex(0);
    } else {
        NameEd->setText(FFieldDefs.Get(FEditIndex)->Name());
        TypeCB->setCurrentIndex(FFieldDefs.Get(FEditIndex)->Masked() ? 1 : 0);
    }
    (listShown ? static_cast<QWidget *>(NameCB) : NameEd)->setFocus();
    NameCBChange();
}

void TPassFieldDialog::NameCBChange()
{
    const QString name = NameCB->isVisibleTo(this) ? NameCB->currentText() : NameEd->text();
    OKBtn->setEnabled(!name.trimmed().isEmpty());
}

void TPassFieldDialog::OKBtnClick()
{
    Passwords::TPassFieldChoice choice;
    const bool isNew = FEditIndex < 0 || FEditIndex >= FFieldDefs.Count();
    choice.EditIndex = isNew ? -1 : FEditIndex;
    choice.Masked = TypeCB->currentIndex() == 1;
    if (NameCB->isVisibleTo(this)) {
        choice.Name = NameCB->currentText();
        // A chosen entry counts only while its text stands unchanged in the box.
        const int row = NameCB->findText(choice.Name, Qt::MatchExactly);
        if (row >= 0 && row < int(FHidden.size()))
            choice.HiddenIndex = FHidden[size_t(row)];
    } else {
        choice.Name = NameEd->text();
    }
    FEditIndex = Passwords::ApplyPassFieldChoice(FFieldDefs, choice);
}

bool ShowPassFieldDialog(QWidget *Owner, TPassEntryFieldList &FieldDefs, int &Index)
{
    TPassFieldDialog dialog(FieldDefs, Index, Owner);
    if (dialog.ShowParentModal() != QDialog::Accepted || dialog.EditIndex() < 0)
        return false;
    Index = dialog.EditIndex();
    return true;
}
