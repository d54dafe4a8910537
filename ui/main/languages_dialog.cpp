/*
 * Asks for the program language in a small fixed-size window and activates the choice.
 * AskProgramLanguage fills the box that the constructor leaves empty, and each entry carries its
 * index in Languages, so the sorted position never has to be mapped back.
 */
#include "ui/main/languages_dialog.h"

#include "app/core/language.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <numeric>

namespace {

constexpr int DesignWidth = 193;
constexpr int DesignHeight = 89;

} // namespace

TLanguagesDialog::TLanguagesDialog(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("TLanguagesDialog"));
    Label1 = new QLabel(QStringLiteral("Please choose program language:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    // The designed width, or the prompt's own where the font needs more.
    const int width = std::max(DesignWidth, Label1->sizeHint().width() + 16);
    setFixedSize(width, DesignHeight);
    Label1->setGeometry(8, 6, width - 16, 16);
    LanguagesCB = new QComboBox(this);
    LanguagesCB->setObjectName(QStringLiteral("LanguagesCB"));
    LanguagesCB->setMaxVisibleItems(12);
    LanguagesCB->setGeometry(8, 26, width - 16, 23);
    Label1->setBuddy(LanguagesCB);
    OKBtn = new QPushButton(QStringLiteral("OK"), this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setDefault(true);
    // At the designed size the button starts at (193 - 75) / 2 = 59 and 89 - 25 - 8 = 56.
    OKBtn->setGeometry((width - 75) / 2, DesignHeight - 25 - 8, 75, 25);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
}

bool AskProgramLanguage(QWidget *Owner)
{
    if (Languages.size() < 2)
        return false;
    TLanguagesDialog dialog(Owner);
    dialog.setWindowTitle(QApplication::applicationName() + QStringLiteral(" language"));
    std::vector<int> order(Languages.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts indexes rather than Languages itself, because CurrentLanguage is an index into it.
    // Names that differ only in case keep their order.
    std::stable_sort(order.begin(), order.end(), [](int a, int b) {
        return Languages[a].Name.compare(Languages[b].Name, Qt::CaseInsensitive) < 0;
    });
    for (int index : order) {
        dialog.LanguagesCB->addItem(Languages[index].Name, index);
        // The entry just added is the last one, hence count() - 1.
        if (index == CurrentLanguage)
            dialog.LanguagesCB->setCurrentIndex(dialog.LanguagesCB->count() - 1);
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const int chosen = dialog.LanguagesCB->currentData().toInt();
    // Confirming the current language activates nothing but still returns true.
    if (chosen != CurrentLanguage)
        ActivateLanguage(chosen);
    return true;
}
