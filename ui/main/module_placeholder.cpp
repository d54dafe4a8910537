/*
 * Shows one enlarged, centred label with the module's caption, standing in for a module window.
 */
#include "ui/main/module_placeholder.h"

#include "app/core/language.h"
#include "ui/main/main_window_logic.h"

#include <QLabel>
#include <QVBoxLayout>

TModulePlaceholderForm::TModulePlaceholderForm(int viewMode, QWidget *parent)
    : TSyncForm(parent), m_viewMode(viewMode)
{
    // viewMode must be a valid module number, since the array is read unchecked: 0 gives
    // "TodayForm", and -1 would read outside it.
    setObjectName(QStringLiteral("%1Form").arg(QLatin1String(ModuleNames[viewMode])));
    auto *layout = new QVBoxLayout(this);
    auto *name = new QLabel(LangText(ModuleCaptionText(viewMode)), this);
    name->setObjectName(QStringLiteral("ModuleNameLab"));
    name->setAlignment(Qt::AlignCenter);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 2);
    name->setFont(big);
    layout->addWidget(name);
}
