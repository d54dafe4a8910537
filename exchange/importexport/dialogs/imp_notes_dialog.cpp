/*
 * Asks how text files should become notes and returns the choice as a number from 0 to 2.
 * AskNoteImportMode builds the dialog, shows it and reads Mode only after OK. The caller says
 * beforehand whether there is a current note, which decides the options that can be picked.
 */
#include "exchange/importexport/dialogs/imp_notes_dialog.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 1722;
constexpr int txtGroup = 1723;
constexpr int txtOK = 10;
constexpr int txtCancel = 11;

} // namespace

TImpNotesDialog::TImpNotesDialog(bool HasCurrentNote, QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TImpNotesDialog"));
    setWindowTitle(LangText(txtCaption));
    auto *layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    SetTag(GroupBox1, -txtGroup);
    auto *options = new QVBoxLayout(GroupBox1);
    struct Option
    {
        QRadioButton *TImpNotesDialog::*Button;
        const char *Name;
        int Text;
        // True for the options that put the text into the current note and so cannot work without
        // one.
        bool NeedsNote;
    };
    const Option table[] = {{&TImpNotesDialog::ImpOpt1, "ImpOpt1", 1729, false},
                            {&TImpNotesDialog::ImpOpt2, "ImpOpt2", 1730, true},
                            {&TImpNotesDialog::ImpOpt3, "ImpOpt3", 1731, true}};
    for (const Option &o : table) {
        auto *button = new QRadioButton(GroupBox1);
        button->setObjectName(QLatin1String(o.Name));
        SetTag(button, -o.Text);
        // Without a current note only the first option stays enabled; the other two are still
        // visible but grey.
        button->setEnabled(!o.NeedsNote || HasCurrentNote);
        options->addWidget(button);
        this->*o.Button = button;
    }
    // The first option needs no current note, so the preselected choice can always be carried out.
    ImpOpt1->setChecked(true);
    layout->addWidget(GroupBox1);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    SetTag(OKBtn, -txtOK);
    OKBtn->setDefault(true);
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    CancelBtn = new QPushButton(this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    SetTag(CancelBtn, -txtCancel);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    TranslateComponent(this);
}

// The three radio buttons share a parent, so Qt keeps at most one checked. With ImpOpt2 checked
// the first test fails and the second returns 1; 0 is what remains.
int TImpNotesDialog::Mode() const
{
    if (ImpOpt3->isChecked())
        return 2;
    if (ImpOpt2->isChecked())
        return 1;
    return 0;
}

// On Cancel Mode is left untouched, so the caller must test the result before using it.
bool AskNoteImportMode(bool HasCurrentNote, int &Mode)
{
    TImpNotesDialog dialog(HasCurrentNote, QApplication::activeWindow());
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    Mode = dialog.Mode();
    return true;
}
