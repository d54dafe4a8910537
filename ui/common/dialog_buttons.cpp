#include "ui/common/dialog_buttons.h"

#include "app/widgets/language_form.h"

#include <QDialog>
#include <QPushButton>

namespace {

constexpr int txtOK = 10;
constexpr int txtCancel = 11;

} // namespace

void CreateOKCancel(QDialog *Dialog, QPushButton *&OKBtn, QPushButton *&CancelBtn)
{
    OKBtn = new QPushButton(Dialog);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetTag(OKBtn, -txtOK);
    OKBtn->setDefault(true);
    CancelBtn = new QPushButton(Dialog);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(CancelBtn, -txtCancel);
    QObject::connect(OKBtn, &QPushButton::clicked, Dialog, &QDialog::accept);
    QObject::connect(CancelBtn, &QPushButton::clicked, Dialog, &QDialog::reject);
}
