/*
 * Builds one modal form that serves three purposes and turns its buttons into the export's
 * parameters. The constructor creates every widget with the file and naming parts hidden; one of
 * the Make methods then shapes the form before it is shown. SelectedRBClick keeps the dependent
 * check boxes enabled or greyed to match the radio buttons. The two Choose functions at the end
 * create the form on the stack, run it and read the widgets after it has closed, hidden ones
 * included. Only the full form exchanges its state with Settings::Notes.
 */
#include "exchange/importexport/dialogs/notes_select_dialog.h"

#include "exchange/importexport/dialogs/import_logic.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/language_form.h"
#include "ui/common/dialog_buttons.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 1769;
constexpr int txtContactsCaption = 1756;
constexpr int txtWhich = 1778;
constexpr int txtFiles = 1779;
constexpr int txtAllAll = 1791;
constexpr int txtAll = 1751;
constexpr int txtSelected = 1752;
constexpr int txtAllLeafs = 1763;
constexpr int txtAsOne = 1776;
constexpr int txtAsSingle = 1777;
constexpr int txtSepLeafs = 1749;
constexpr int txtHeaders = 1770;
constexpr int txtNaming = 8820;
constexpr int txtNamings = 8821;
constexpr int txtContactScope = 1773;
constexpr int txtGroups = 1774;

// The text number is stored negated as the widget's tag, and TranslateComponent puts the texts in
// later. A widget whose tag changes afterwards needs another TranslateComponent, as in
// MakeContacts.
template <class Widget> Widget *make(QWidget *Parent, const char *Name, int Text)
{
    auto *widget = new Widget(Parent);
    widget->setObjectName(QLatin1String(Name));
    SetTag(widget, -Text);
    return widget;
}

// A check box that belongs to the radio button above it.
QWidget *indented(QWidget *Parent, QWidget *Child)
{
    auto *row = new QWidget(Parent);
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 0, 0, 0);
    // Adding Child to the layout makes row its parent, so MakeShort can hide the whole indented
    // line through parentWidget().
    layout->addWidget(Child);
    return row;
}

// AllRB stands for the current tree and AllAllRB for all trees. The latter is the fallback and is
// not tested itself.
TNotesScopeChoice scopeOf(const TNotesSelectDialog &Dialog)
{
    return Dialog.SelectedRB->isChecked() ? nscSelected
           : Dialog.AllRB->isChecked()    ? nscCurrentTree
                                          : nscAllTrees;
}

} // namespace

TNotesSelectDialog::TNotesSelectDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TNotesSelectDialog"));
    SetTag(this, -txtCaption);
    auto *layout = new QVBoxLayout(this);
    // Ties the window to its size hint, so it shrinks or grows when a Make method hides or shows
    // parts.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    GroupBox1 = make<QGroupBox>(this, "GroupBox1", txtWhich);
    auto *scope = new QVBoxLayout(GroupBox1);
    AllAllRB = make<QRadioButton>(GroupBox1, "AllAllRB", txtAllAll);
    AllRB = make<QRadioButton>(GroupBox1, "AllRB", txtAll);
    SelectedRB = make<QRadioButton>(GroupBox1, "SelectedRB", txtSelected);
    AllLeafsCB = make<QCheckBox>(GroupBox1, "AllLeafsCB", txtAllLeafs);
    AllAllRB->setChecked(true);
    AllLeafsCB->setChecked(true);
    scope->addWidget(AllAllRB);
    scope->addWidget(AllRB);
    scope->addWidget(SelectedRB);
    scope->addWidget(indented(GroupBox1, AllLeafsCB));
    layout->addWidget(GroupBox1);

    GroupBox2 = make<QGroupBox>(this, "GroupBox2", txtFiles);
    auto *files = new QVBoxLayout(GroupBox2);
    AsOneRB = make<QRadioButton>(GroupBox2, "AsOneRB", txtAsOne);
    AsSingleRB = make<QRadioButton>(GroupBox2, "AsSingleRB", txtAsSingle);
    SepLeafsCB = make<QCheckBox>(GroupBox2, "SepLeafsCB", txtSepLeafs);
    AsOneRB->setChecked(true);
    // Matches AsOneRB being the initial choice; SelectedRBClick applies the same rule from then
    // on.
    SepLeafsCB->setEnabled(false);
    files->addWidget(AsOneRB);
    files->addWidget(AsSingleRB);
    files->addWidget(indented(GroupBox2, SepLeafsCB));
    layout->addWidget(GroupBox2);
    // Hidden here, as are the naming widgets below, so that only MakeFull has to bring them up.
    GroupBox2->hide();

    HeadersCB = make<QCheckBox>(this, "HeadersCB", txtHeaders);
    layout->addWidget(HeadersCB);
    auto *naming = new QHBoxLayout;
    Label1 = make<QLabel>(this, "Label1", txtNaming);
    NamingCB = new QComboBox(this);
    NamingCB->setObjectName(QStringLiteral("NamingCB"));
    LabelField(Label1, NamingCB);
    naming->addWidget(Label1);
    naming->addWidget(NamingCB, 1);
    layout->addLayout(naming);
    Label1->hide();
    NamingCB->hide();

    CreateOKCancel(this, OKBtn, CancelBtn);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);

    // The signal is clicked, which setChecked does not emit. Code that changes the buttons must
    // therefore call SelectedRBClick itself, as the Make methods do at their end.
    for (QAbstractButton *button :
         {static_cast<QAbstractButton *>(AllAllRB), static_cast<QAbstractButton *>(AllRB),
          static_cast<QAbstractButton *>(SelectedRB), static_cast<QAbstractButton *>(AllLeafsCB),
          static_cast<QAbstractButton *>(AsOneRB), static_cast<QAbstractButton *>(AsSingleRB),
          static_cast<QAbstractButton *>(HeadersCB)})
        connect(button, &QAbstractButton::clicked, this, &TNotesSelectDialog::SelectedRBClick);
    TranslateComponent(this);
    // The language tables keep the lines of a text apart with "|", which LangText gives as CR.
    NamingCB->addItems(LangText(txtNamings).split(QChar(13)));
}

// The boxes are ticked before they are hidden because ChooseNotesForExport still reads them: a
// hidden box keeps its state, so AllPages and Headers come out true.
void TNotesSelectDialog::MakeShort()
{
    AllLeafsCB->setChecked(true);
    HeadersCB->setChecked(true);
    AllLeafsCB->parentWidget()->hide();
    HeadersCB->hide();
    SepLeafsCB->setChecked(false);
    SelectedRBClick();
}

void TNotesSelectDialog::MakeFull()
{
    GroupBox2->show();
    Label1->show();
    NamingCB->show();
    switch (NotesScopeOfSetting(Settings::Notes.ExpScope)) {
    case nscCurrentTree:
        AllRB->setChecked(true);
        break;
    case nscSelected:
        SelectedRB->setChecked(true);
        break;
    default:
        AllAllRB->setChecked(true);
        break;
    }
    AllLeafsCB->setChecked(Settings::Notes.ExpInclLeafs);
    (Settings::Notes.ExpSepFiles ? AsSingleRB : AsOneRB)->setChecked(true);
    SepLeafsCB->setChecked(Settings::Notes.ExpSplitLeafs);
    HeadersCB->setChecked(Settings::Notes.ExpInclHeaders);
    // A stored index outside the list is pulled to its nearest end: with three entries, 7 becomes
    // 2 and -1 becomes 0.
    NamingCB->setCurrentIndex(qBound(0, Settings::Notes.ExpNaming, NamingCB->count() - 1));
    SelectedRBClick();
}

// Reuses the form for contacts: AllLeafsCB becomes the box for the groups, SelectedRB the selected
// contacts and AllRB all of them. GroupBox2 and the naming widgets stay hidden from the
// constructor.
void TNotesSelectDialog::MakeContacts(bool MultipleSelected)
{
    // Must be set before SelectedRBClick runs below, which otherwise would grey the groups box
    // whenever AllRB is checked.
    m_contacts = true;
    SetTag(this, -txtContactsCaption);
    SetTag(AllLeafsCB, -txtGroups);
    disconnect(AllLeafsCB, &QAbstractButton::clicked, this, &TNotesSelectDialog::SelectedRBClick);
    AllLeafsCB->setChecked(true);
    // AllAllRB is still checked at this point; checking one of its sibling radio buttons below
    // unchecks it, so the hidden button does not remain the choice.
    AllAllRB->hide();
    HeadersCB->hide();
    (MultipleSelected ? SelectedRB : AllRB)->setChecked(true);
    TranslateComponent(this);
    // Has to follow TranslateComponent, which would put the text of AllRB's own tag back.
    AllRB->setText(LangTextPart(txtContactScope, 0));
    SelectedRBClick();
}

void TNotesSelectDialog::SelectedRBClick()
{
    // Greying a box leaves its tick alone, so the choice is there again when the box is enabled.
    AllLeafsCB->setEnabled(SelectedRB->isChecked() || m_contacts);
    SepLeafsCB->setEnabled(AsSingleRB->isChecked());
}

bool ChooseNotesForExport(int &Scope, bool &AllPages, bool &Headers, bool &AsOne, bool &SplitPages,
                          int &Naming, bool Short)
{
    TNotesSelectDialog dialog(QApplication::activeWindow());
    if (Short)
        dialog.MakeShort();
    else
        dialog.MakeFull();
    const bool ok = dialog.ShowParentModal() == QDialog::Accepted;
    const TNotesScopeChoice scope = scopeOf(dialog);
    // Cancel leaves the settings untouched, and so does the short form, whose fixed ticks would
    // otherwise overwrite the user's choices for the full one.
    if (ok && !Short) {
        Settings::Notes.ExpScope = NotesSettingOfScope(scope);
        Settings::Notes.ExpInclLeafs = dialog.AllLeafsCB->isChecked();
        Settings::Notes.ExpSepFiles = dialog.AsSingleRB->isChecked();
        // Stores the tick itself, even while it is greyed under AsOneRB, so it is remembered for
        // the next time single files are chosen.
        Settings::Notes.ExpSplitLeafs = dialog.SepLeafsCB->isChecked();
        Settings::Notes.ExpInclHeaders = dialog.HeadersCB->isChecked();
        Settings::Notes.ExpNaming = dialog.NamingCB->currentIndex();
    }
    Scope = NotesResultOfScope(scope);
    AllPages = dialog.AllLeafsCB->isChecked();
    Headers = dialog.HeadersCB->isChecked();
    AsOne = dialog.AsOneRB->isChecked();
    // The tick may be left over from an earlier choice of single files; with one common file it
    // must not count.
    SplitPages = !AsOne && dialog.SepLeafsCB->isChecked();
    Naming = dialog.NamingCB->currentIndex();
    return ok;
}

bool ChooseExportContacts(int &Flags, bool MultipleSelected)
{
    TNotesSelectDialog dialog(QApplication::activeWindow());
    dialog.MakeContacts(MultipleSelected);
    const bool ok = dialog.ShowParentModal() == QDialog::Accepted;
    // Filled on Cancel too, so callers have to look at the result first. The selected contacts
    // with groups give 4 + 8 = 12, all contacts without groups give 1.
    Flags = ContactExportFlags(dialog.SelectedRB->isChecked(), dialog.AllLeafsCB->isChecked());
    return ok;
}
