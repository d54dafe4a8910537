/*
 * Looks up controls and the database for the page behaviours and keeps a check box and its number
 * in step. BoxClick() changes the number, then hands over to NumberChange(), which sets the box
 * from the number and reports the change. Both do nothing while the pair is busy or the dialog is
 * updating.
 */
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

// Null also when the main window has not supplied its Database service, so callers need a single
// test.
TDB *TPageControls::database() const
{
    if (!m_ctx.DatabaseOpen || !MainWindowServices().Database)
        return nullptr;
    return MainWindowServices().Database();
}

TBoxNumberPair::TBoxNumberPair(QObject *owner, const TPageControls &controls, const char *boxName,
                               const char *numberBase, int offValue)
    : QObject(owner), m_c(controls), m_box(controls.find<QAbstractButton>(boxName)),
      m_number(controls.spin(numberBase)), m_off(offValue)
{
    if (!m_box || !m_number)
        return;
    // The off value is the lowest the number takes: it shows as an empty edit.
    if (m_number->minimum() == m_off)
        m_number->setSpecialValueText(QStringLiteral(" "));
    connect(m_box, &QAbstractButton::clicked, this, &TBoxNumberPair::BoxClick);
    connect(m_number, &QSpinBox::valueChanged, this, &TBoxNumberPair::NumberChange);
}

void TBoxNumberPair::BoxClick()
{
    if (m_busy || m_c.updating())
        return;
    {
        // Keeps setValue() from running NumberChange() halfway; it is called once at the end. With
        // -1 as off value, checking turns -1 into 1 but leaves 5 alone.
        const TBusyFlag busy(m_busy);
        if (m_box->isChecked() && m_number->value() == m_off)
            m_number->setValue(1);
        else if (!m_box->isChecked())
            m_number->setValue(m_off);
    }
    NumberChange();
}

void TBoxNumberPair::NumberChange()
{
    if (m_busy || m_c.updating())
        return;
    {
        const TBusyFlag busy(m_busy);
        m_box->setChecked(m_number->value() != m_off);
    }
    m_c.changed();
}

int SyncDirectionIndex(const QWidget *dialog)
{
    for (const auto &[name, index] : {std::pair{"Direction1RB", 0}, std::pair{"Direction2RB", 1}}) {
        const auto *radio = dialog->findChild<QAbstractButton *>(QLatin1String(name));
        if (radio && radio->isChecked())
            return index;
    }
    // Missing radio buttons end up here too.
    return 2;
}
