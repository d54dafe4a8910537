/*
 * Asks where an iCalendar import comes from and returns the chosen file name or web address.
 * InputImportSource fills the two history boxes, empties their edit fields and runs the dialog.
 * While it is open, CBChange keeps the radio buttons in step with the box being typed in, and
 * BrowseBtnClick puts a picked file into the local box. After OK the checked radio button decides
 * which text is the source and which history receives it.
 */
#include "exchange/importexport/dialogs/file_name_dialog.h"

#include "exchange/importexport/dialogs/import_logic.h"

#include "app/start/settings.h"
#include "app/widgets/accessibility.h"
#include "app/widgets/language_form.h"
#include "ui/common/dialog_buttons.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 1100;
constexpr int txtSource = 1150;
constexpr int txtLocal = 1151;
constexpr int txtWeb = 1152;
constexpr int txtBrowse = 40;

// NoInsert keeps typed text out of the drop-down list when Enter is pressed; the histories grow
// only through AddToHistory after OK.
QComboBox *historyBox(QWidget *Parent, const char *Name)
{
    auto *box = new QComboBox(Parent);
    box->setObjectName(QLatin1String(Name));
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(320);
    return box;
}

} // namespace

// Returns a reference to one static function, so assigning to the result replaces the chooser for
// all later calls.
std::function<QString(QWidget *, const QString &)> &ImportFileChooser()
{
    static std::function<QString(QWidget *, const QString &)> chooser = [](QWidget *Parent,
                                                                           const QString &Folder) {
        QFileDialog dialog(Parent, QString(), Folder, QStringLiteral("*.ics"));
        dialog.setDefaultSuffix(QStringLiteral("ics"));
        dialog.setFileMode(QFileDialog::ExistingFile);
        return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()
                   ? dialog.selectedFiles().first()
                   : QString();
    };
    return chooser;
}

TFileNameDialog::TFileNameDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("TFileNameDialog"));
    SetTag(this, -txtCaption);
    auto *layout = new QVBoxLayout(this);
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    SetTag(GroupBox1, -txtSource);
    auto *grid = new QGridLayout(GroupBox1);
    LocalRB = new QRadioButton(GroupBox1);
    LocalRB->setObjectName(QStringLiteral("LocalRB"));
    SetTag(LocalRB, -txtLocal);
    LocalRB->setChecked(true);
    LocalCB = historyBox(GroupBox1, "LocalCB");
    BrowseBtn = new QPushButton(GroupBox1);
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    SetTag(BrowseBtn, -txtBrowse);
    WebRB = new QRadioButton(GroupBox1);
    WebRB->setObjectName(QStringLiteral("WebRB"));
    SetTag(WebRB, -txtWeb);
    WebCB = historyBox(GroupBox1, "WebCB");
    grid->addWidget(LocalRB, 0, 0, 1, 2);
    grid->addWidget(LocalCB, 1, 0);
    grid->addWidget(BrowseBtn, 1, 1);
    grid->addWidget(WebRB, 2, 0, 1, 2);
    grid->addWidget(WebCB, 3, 0, 1, 2);
    layout->addWidget(GroupBox1);
    CreateOKCancel(this, OKBtn, CancelBtn);
    // Both boxes start empty, so OK waits until CBChange sees some text.
    OKBtn->setEnabled(false);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    layout->addLayout(buttons);
    connect(LocalCB, &QComboBox::editTextChanged, this, &TFileNameDialog::CBChange);
    connect(WebCB, &QComboBox::editTextChanged, this, &TFileNameDialog::CBChange);
    connect(BrowseBtn, &QPushButton::clicked, this, &TFileNameDialog::BrowseBtnClick);
    TranslateComponent(this);
    // Each box is picked by the radio button above it, which is its label.
    NameAfter(LocalCB, LocalRB);
    NameAfter(WebCB, WebRB);
}

// Runs for typing and for text set by code. Focus tells the two apart: only the box the user is in
// moves the radio choice, while a change made by code with the focus elsewhere leaves it alone.
void TFileNameDialog::CBChange()
{
    if (LocalCB->hasFocus())
        LocalRB->setChecked(true);
    else if (WebCB->hasFocus())
        WebRB->setChecked(true);
    OKBtn->setEnabled(!LocalCB->currentText().isEmpty() || !WebCB->currentText().isEmpty());
}

void TFileNameDialog::BrowseBtnClick()
{
    const QString file = ImportFileChooser()(this, Settings::Files.LastImportDir);
    if (file.isEmpty())
        return;
    // Keeps only the folder, so /data/cal/work.ics makes the next browse start in /data/cal.
    Settings::Files.LastImportDir = QFileInfo(file).absolutePath();
    LocalCB->setEditText(file);
    CBChange();
    // Has to come after CBChange: the focus may still be in the web box, in which case CBChange
    // has just checked WebRB although a local file was picked.
    LocalRB->setChecked(true);
}

// On Cancel, Source and both histories stay as they were.
bool InputImportSource(QStringList &LocalHistory, QStringList &WebHistory, QString &Source)
{
    TFileNameDialog dialog(QApplication::activeWindow());
    dialog.LocalCB->addItems(LocalHistory);
    dialog.WebCB->addItems(WebHistory);
    // Adding items to an empty combo box selects the first one and copies it into the edit field.
    // Clearing the text afterwards leaves the history in the list without offering an old source
    // as the current choice.
    dialog.LocalCB->setEditText(QString());
    dialog.WebCB->setEditText(QString());
    dialog.OKBtn->setEnabled(false);
    if (dialog.ShowParentModal() != QDialog::Accepted)
        return false;
    const bool local = dialog.LocalRB->isChecked();
    Source = (local ? dialog.LocalCB : dialog.WebCB)->currentText();
    // Source goes only into the history of its own kind, so file names and addresses never mix.
    AddToHistory(local ? LocalHistory : WebHistory, Source);
    return true;
}
