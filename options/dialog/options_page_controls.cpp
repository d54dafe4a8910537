#include "options/dialog/options_page_controls.h"

#include "ui/common/main_window_services.h"

#include <QAbstractButton>
#include <QSpinBox>

QSpinBox *TPageControls::spin(const char *base) const
{
    for (const char *suffix : {"UD", "Ed", "ED"}) {
        const QByteArray name = QByteArray(base) + suffix;
        if (QSpinBox *box = find<QSpinBox>(name.constData()))
            return box;
    }
    return nullptr;
}

TDB *TPageControls::database() const
{
    if (!m_ctx.DatabaseOpen || !MainWindowServices().Database)
        return nullptr;
    return MainWindowServices().Database();
}

void PairBoxClicked(QAbstractButton *box, QSpinBox *number, int offValue)
{
    if (!box || !number)
        return;
    if (box->isChecked() && number->value() == offValue)
        number->setValue(1);
    else if (!box->isChecked())
        number->setValue(offValue);
}

void PairNumberChanged(QAbstractButton *box, const QSpinBox *number, int offValue)
{
    if (box && number)
        box->setChecked(number->value() != offValue);
}
