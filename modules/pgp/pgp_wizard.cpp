/*
 * Runs the set-up wizard that gives the database a first key pair or imports existing keys. The
 * radio buttons on the choose page select one of two paths through a single stack of pages, and
 * the step list, Next and Back all follow that choice. A generated pair stays in m_newKey and
 * imported keys in m_importKeyring; the database is not written until Finish, so cancelling leaves
 * it unchanged. UpdateBtn derives the button states from the page, the input and the running
 * generator, and has to be called after each change to one of them.
 */
#include "modules/pgp/pgp_wizard.h"

#include "app/core/language.h"
#include "app/utils/file_utils.h"
#include "app/widgets/colors.h"
#include "app/widgets/wizard_frame.h"
#include "app/widgets/control_routines.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_identities.h"
#include "mail/pgp/pgp_keyring.h"
#include "mail/pgp/pgp_store.h"
#include "modules/pgp/pgp_keys_form.h"
#include "modules/pgp/pgp_new_key.h"
#include "modules/pgp/pgp_services.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

constexpr int txtCaption = 4500;
constexpr int txtBack = 14;
constexpr int txtNext = 15;
constexpr int txtFinish = 16;
constexpr int txtCancel = 11;
constexpr int txtAdvanced = 39;
constexpr int txtBrowse = 40;
constexpr int txtPassword = 91;
constexpr int txtConfirm = 92;
constexpr int txtIdentity = 4458;
constexpr int txtBadKeyFile = 4415;
constexpr int txtGenerating = 4460;
constexpr int txtError = 80;
constexpr int txtInformation = 83;
constexpr int txtNoAccount = 6515;
// Caption text of each page, which is also its entry in the step list.
constexpr int PageCaptions[pwpCount] = {4501, 4503, 4504, 4508, 4509, 4510};

// Draws the step list's entries: done and current steps emphasised, the current one with an arrow.
class TStepDelegate : public QStyledItemDelegate
{
public:
    // The list becomes the delegate's parent and frees it. Current is a callback instead of a
    // number, so each paint sees the page active at that moment. The arrow is drawn once here and
    // reused.
    TStepDelegate(QListWidget *List, const std::function<int()> &Current)
        : QStyledItemDelegate(List), m_list(List), m_current(Current)
    {
        m_arrow = QImage(16, 16, QImage::Format_ARGB32_Premultiplied);
        m_arrow.fill(Qt::transparent);
        QPainter p(&m_arrow);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0x30, 0x70, 0xC0));
        p.drawPolygon(QPolygon({QPoint(5, 2), QPoint(12, 7), QPoint(5, 12)}));
    }
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The steps go by page number, kept in each entry; the current page decides the look.
        const int current = m_current();
        const bool here = m_list->item(index.row())->data(Qt::UserRole).toInt() == current;
        DrawWizardStepItem(m_list, *painter, index.row(), current, option.rect, here ? &m_arrow : nullptr);
    }
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return QSize(option.rect.width(), option.fontMetrics.height() + 13);
    }

private:
    QListWidget *m_list;
    std::function<int()> m_current;
    QImage m_arrow;
};

// The label is created without a parent; it gets one when makePage puts the finished layout on a
// page.
QLabel *explanation(int Text)
{
    auto *l = new QLabel(LangText(Text));
    l->setWordWrap(true);
    return l;
}

} // namespace

// The pages of one path, as shown in the step list. It must agree with PGPWizardNextPage and
// PGPWizardPrevPage, otherwise the list would show steps the buttons never reach.
QList<int> PGPWizardSteps(bool Import)
{
    if (Import)
        return {pwpWelcome, pwpChoose, pwpImport, pwpDone};
    return {pwpWelcome, pwpChoose, pwpGenerate, pwpExport, pwpDone};
}

int PGPWizardNextPage(int Page, bool Import)
{
    // The pages of both paths lie one after another in the same stack, so each path jumps over the
    // other's pages. Generating goes from export over import to done; importing goes from choose
    // over generate and export to import. The remaining moves are one page forward and stop at
    // done.
    if (!Import && Page == pwpExport)
        return pwpDone;
    if (Import && Page == pwpChoose)
        return pwpImport;
    return qMin(Page + 1, int(pwpDone));
}

// The mirror of PGPWizardNextPage, with the same two jumps taken backwards. Importing, done leads
// back to import by the plain step and import to choose by the jump; the first page has no
// predecessor and returns itself.
int PGPWizardPrevPage(int Page, bool Import)
{
    if (!Import && Page == pwpDone)
        return pwpExport;
    if (Import && Page == pwpImport)
        return pwpChoose;
    return qMax(Page - 1, 0);
}

TPGPWizardDialog::TPGPWizardDialog(TDB *Database, const QStringList &Identities, QWidget *parent)
    : QDialog(parent), m_db(Database), m_importKeyring(std::make_unique<TPGPKeyring>())
{
    setObjectName(QStringLiteral("TPGPWizardDialog"));
    setWindowTitle(LangText(txtCaption));

    StepsLB = NewWizardStepList(this, 170);
    // The callback reads PageControl, which is assigned just below. That works because it is
    // called from painting, which starts after the constructor.
    StepsLB->setItemDelegate(new TStepDelegate(StepsLB, [this] { return ActivePage(); }));

    // Pages must be added in the order of the page constants: ActivePage and setPage use the stack
    // index as the page number.
    PageControl = new QStackedWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));

    auto *welcome = new QVBoxLayout;
    welcome->addWidget(explanation(4502));
    PageControl->addWidget(makePage(PageCaptions[pwpWelcome], welcome));

    GenerateRB = new QRadioButton(LangText(4504));
    GenerateRB->setObjectName(QStringLiteral("GenerateRB"));
    // Generating is the default path. Both buttons end up on the same page widget, so Qt keeps
    // them exclusive.
    GenerateRB->setChecked(true);
    ImportRB = new QRadioButton(LangText(4506));
    ImportRB->setObjectName(QStringLiteral("ImportRB"));
    auto *choose = new QVBoxLayout;
    choose->addWidget(GenerateRB);
    choose->addWidget(explanation(4505));
    choose->addSpacing(10);
    choose->addWidget(ImportRB);
    choose->addWidget(explanation(4507));
    PageControl->addWidget(makePage(PageCaptions[pwpChoose], choose));

    PassEd = new QLineEdit;
    PassEd->setObjectName(QStringLiteral("PassEd"));
    ConfPassEd = new QLineEdit;
    ConfPassEd->setObjectName(QStringLiteral("ConfPassEd"));
    for (QLineEdit *ed : {PassEd, ConfPassEd}) {
        ed->setEchoMode(QLineEdit::Password);
        ed->setMaxLength(100);
    }
    IdentCB = new QComboBox;
    IdentCB->setObjectName(QStringLiteral("IdentCB"));
    // Qt selects the first entry when an empty combo box is filled. Without identities the index
    // stays -1, which keeps Next disabled on the generate page.
    IdentCB->addItems(Identities);
    AdvancedBtn = new QPushButton(LangText(txtAdvanced));
    AdvancedBtn->setObjectName(QStringLiteral("AdvancedBtn"));
    GenerateStatus = new QLabel(LangText(txtGenerating));
    GenerateStatus->setObjectName(QStringLiteral("GenerateStatus"));
    GenerateStatus->setWordWrap(true);
    GenerateBar = new QProgressBar;
    // Equal limits make Qt show a moving busy bar, as no percentage is available during
    // generation.
    GenerateBar->setRange(0, 0);
    GenerateStatus->hide();
    GenerateBar->hide();
    auto *generate = new QVBoxLayout;
    auto *form = new QFormLayout;
    form->addRow(LangText(txtPassword), PassEd);
    form->addRow(LangText(txtConfirm), ConfPassEd);
    form->addRow(LangText(txtIdentity), IdentCB);
    generate->addLayout(form);
    auto *advRow = new QHBoxLayout;
    advRow->addStretch();
    advRow->addWidget(AdvancedBtn);
    generate->addLayout(advRow);
    generate->addWidget(GenerateStatus);
    generate->addWidget(GenerateBar);
    PageControl->addWidget(makePage(PageCaptions[pwpGenerate], generate));

    ExportBtn = new QPushButton(LangText(4512));
    ExportBtn->setObjectName(QStringLiteral("ExportBtn"));
    auto *exportPage = new QVBoxLayout;
    exportPage->addWidget(explanation(4511));
    auto *exportRow = new QHBoxLayout;
    exportRow->addWidget(ExportBtn);
    exportRow->addStretch();
    exportPage->addLayout(exportRow);
    PageControl->addWidget(makePage(PageCaptions[pwpExport], exportPage));

    BrowseBtn = new QPushButton(LangText(txtBrowse));
    BrowseBtn->setObjectName(QStringLiteral("BrowseBtn"));
    KeysLB = new QListWidget;
    KeysLB->setObjectName(QStringLiteral("KeysLB"));
    auto *importPage = new QVBoxLayout;
    auto *browseRow = new QHBoxLayout;
    browseRow->addWidget(explanation(4514), 1);
    browseRow->addWidget(BrowseBtn, 0, Qt::AlignTop);
    importPage->addLayout(browseRow);
    importPage->addWidget(KeysLB, 1);
    PageControl->addWidget(makePage(PageCaptions[pwpImport], importPage));

    auto *done = new QVBoxLayout;
    done->addWidget(explanation(4513));
    PageControl->addWidget(makePage(PageCaptions[pwpDone], done));

    PrevBtn = new QPushButton(LangText(txtBack), this);
    PrevBtn->setObjectName(QStringLiteral("PrevBtn"));
    NextBtn = new QPushButton(LangText(txtNext), this);
    NextBtn->setObjectName(QStringLiteral("NextBtn"));
    NextBtn->setDefault(true);
    CancelBtn = new QPushButton(LangText(txtCancel), this);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(StepsLB);
    top->addWidget(PageControl, 1);
    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(10, 8, 10, 10);
    buttons->addStretch();
    buttons->addWidget(PrevBtn);
    buttons->addWidget(NextBtn);
    buttons->addSpacing(8);
    buttons->addWidget(CancelBtn);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    ApplyWizardFonts(this);

    connect(PassEd, &QLineEdit::textChanged, this, &TPGPWizardDialog::UpdateBtn);
    connect(ConfPassEd, &QLineEdit::textChanged, this, &TPGPWizardDialog::UpdateBtn);
    // One connection is enough: the buttons exclude each other, so choosing ImportRB also toggles
    // GenerateRB.
    connect(GenerateRB, &QRadioButton::toggled, this, &TPGPWizardDialog::UpdateSteps);
    connect(PrevBtn, &QPushButton::clicked, this, &TPGPWizardDialog::PrevBtnClick);
    connect(NextBtn, &QPushButton::clicked, this, &TPGPWizardDialog::NextBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(AdvancedBtn, &QPushButton::clicked, this, &TPGPWizardDialog::AdvancedBtnClick);
    connect(ExportBtn, &QPushButton::clicked, this, &TPGPWizardDialog::ExportBtnClick);
    connect(BrowseBtn, &QPushButton::clicked, this, &TPGPWizardDialog::BrowseBtnClick);
    // Generation ends through this signal; NextBtnClick only starts it and returns.
    connect(&m_generator, &TPGPKeyGenerator::Finished, this, &TPGPWizardDialog::generationFinished);
    resize(600, 380);
    // Sets the first button states and, through UpdateSteps, fills the step list.
    UpdateBtn();
}

TPGPWizardDialog::~TPGPWizardDialog() = default;

// Wraps Content in a page with a bold heading 1.4 times the normal size, so 10 points become 14.
// The page takes over the layout and its widgets, so Content must be passed without a parent.
QWidget *TPGPWizardDialog::makePage(int Caption, QLayout *Content)
{
    auto *page = new QWidget;
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 14, 16, 8);
    auto *heading = new QLabel(LangText(Caption));
    QFont f = heading->font();
    f.setPointSizeF(f.pointSizeF() * 1.4);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
    layout->addSpacing(8);
    layout->addLayout(Content);
    layout->addStretch();
    return page;
}

int TPGPWizardDialog::ActivePage() const
{
    return PageControl->currentIndex();
}

// Page changes go through here, because switching the stack alone would leave the buttons and the
// step list on the old page.
void TPGPWizardDialog::setPage(int Page)
{
    PageControl->setCurrentIndex(Page);
    UpdateBtn();
}

void TPGPWizardDialog::UpdateBtn()
{
    const int page = ActivePage();
    const bool busy = m_generator.Running();
    // Back is locked while a pair is being generated, so the generate page stays up until
    // generationFinished decides where to go.
    PrevBtn->setEnabled(page > 0 && !busy);
    // Reset first, so that going back from the last page turns Finish into Next again.
    NextBtn->setText(LangText(txtNext));
    switch (page) {
    case pwpGenerate:
        // Needs matching passphrases and an identity. A running generation blocks it as well,
        // which prevents a second start.
        NextBtn->setEnabled(!busy && PGPPassphraseOK(PassEd->text(), ConfPassEd->text()) &&
                            IdentCB->currentIndex() >= 0);
        break;
    case pwpImport:
        NextBtn->setEnabled(KeysLB->count() > 0);
        break;
    case pwpDone:
        // The enabled state is left as it was: this page is reached by a click on Next, which had
        // to be enabled for that.
        NextBtn->setText(LangText(txtFinish));
        break;
    default:
        NextBtn->setEnabled(page < pwpCount - 1);
    }
    AdvancedBtn->setEnabled(!busy);
    UpdateSteps();
}

void TPGPWizardDialog::UpdateSteps()
{
    // The list is rebuilt, not adjusted, since the two paths differ in length. Each entry carries
    // its page number because the row does not tell it: when importing, the third row is
    // pwpImport, with generate and export left out.
    StepsLB->clear();
    for (int page : PGPWizardSteps(ImportRB->isChecked())) {
        auto *item = new QListWidgetItem(LangText(PageCaptions[page]), StepsLB);
        item->setData(Qt::UserRole, page);
    }
}

void TPGPWizardDialog::NextBtnClick()
{
    const int page = ActivePage();
    const bool import = ImportRB->isChecked();
    // Here Next starts the generator and stays on the page; generationFinished moves on once the
    // pair exists.
    if (page == pwpGenerate) {
        TPGPKeyParams p;
        p.UserName = IdentCB->currentText();
        p.Passphrase = PassEd->text();
        p.KeyType = KeyType;
        p.KeySizeIndex = KeySizeIndex;
        p.Expires = Expires;
        if (!m_generator.Start(p)) {
            // A refused start may come without a message. The page then simply stays as it is,
            // with the input kept.
            if (!m_generator.Error().isEmpty())
                ShowWindowMessageBox(this, m_generator.Error(), LangText(txtError), MB_OK | MB_ICONERROR);
            return;
        }
        GenerateStatus->show();
        GenerateBar->show();
        // Has to follow Start, because it reads Running() to lock the buttons.
        UpdateBtn();
        return;
    }
    if (page == pwpDone) {
        Finish();
        return;
    }
    setPage(PGPWizardNextPage(page, import));
}

// Success moves on to the export page; failure stays here with the input intact so the user can
// try again. Both ways end in UpdateBtn, which relies on Running() being false by the time
// Finished is sent.
void TPGPWizardDialog::generationFinished(bool Ok)
{
    GenerateStatus->hide();
    GenerateBar->hide();
    if (!Ok) {
        ShowWindowMessageBox(this, m_generator.Error(), LangText(txtError), MB_OK | MB_ICONERROR);
        UpdateBtn();
        return;
    }
    // Going back and forward again makes a new pair, which replaces this one.
    m_newKey = m_generator.Result();
    setPage(pwpExport);
}

void TPGPWizardDialog::PrevBtnClick()
{
    setPage(PGPWizardPrevPage(ActivePage(), ImportRB->isChecked()));
}

void TPGPWizardDialog::AdvancedBtnClick()
{
    // Works directly on the wizard's fields, which NextBtnClick later copies into the parameters.
    // After Cancel they are unchanged, so the result needs no check.
    EditPGPKeyAdvanced(this, KeyType, KeySizeIndex, Expires);
}

// Writes the public block alone, replacing an existing file; the secret part never goes to this
// file. A failed open or a short write throws EPGPError with the file name and the system's
// message.
void TPGPWizardDialog::ExportNewKey(const QString &FileName) const
{
    QFile file(FileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(m_newKey.PublicData) != m_newKey.PublicData.size())
        throw EPGPError(QStringLiteral("%1: %2").arg(FileName, file.errorString()));
}

void TPGPWizardDialog::ExportBtnClick()
{
    if (m_newKey.IsEmpty())
        return;
    // The new pair is not in any keyring yet. A temporary one is loaded just to read the display
    // name, which is cleaned because it may hold characters that file names do not allow.
    TPGPKeyring ring;
    ring.Load(m_newKey.PublicData);
    const QString proposed = SanitizeFileName(PGPKeyDisplayName(&ring.Key(0))) + QStringLiteral(".pgp");
    const QString name = PGPWindowServices().GetSaveFileName(this, proposed, QStringLiteral("*.pgp (*.pgp)"));
    if (!name.isEmpty())
        ExportNewKey(name);
}

// Loads the files into the keyring that Finish stores later. The first failure ends the loop: if
// the second of three files is bad, the third is not read. The list is then rebuilt from what the
// keyring holds, so it matches what would be imported, and Next is enabled when at least one key
// is there.
void TPGPWizardDialog::ImportFiles(const QStringList &Files)
{
    try {
        for (const QString &file : Files)
            m_importKeyring->LoadFile(file);
    } catch (const Exception &) {
        ShowWindowMessageBox(this, LangText(txtBadKeyFile), LangText(txtError), MB_OK | MB_ICONERROR);
    }
    KeysLB->clear();
    for (int i = 0; i < m_importKeyring->Count(); ++i)
        KeysLB->addItem(PGPKeyListText(m_importKeyring->Key(i)));
    UpdateBtn();
}

void TPGPWizardDialog::BrowseBtnClick()
{
    const QStringList files = PGPWindowServices().GetOpenFileNames(this, PGPKeyFilesFilter());
    if (!files.isEmpty())
        ImportFiles(files);
    UpdateBtn();
}

// The path chosen at this moment decides what is stored. A pair generated before the user went
// back and switched to import is not added, nor are loaded files after a switch to generating.
void TPGPWizardDialog::Finish()
{
    TPGPKeyList keys(m_db);
    // Reads the stored keys first, so the new ones are added to the existing list.
    keys.LoadAll();
    if (ImportRB->isChecked())
        keys.ImportKeyring(*m_importKeyring);
    else if (!m_newKey.IsEmpty()) {
        TPGPKeyring ring;
        // Both blocks go into a ring of their own, so that Key(0) is sure to be the new pair.
        ring.Load(m_newKey.PublicData + m_newKey.SecretData);
        keys.Add()->AssignPublicKey(ring, ring.Key(0));
    }
    keys.StoreAll(false);
    accept();
    // Has to come after StoreAll, as an open key manager reloads its keys from the database.
    UpdatePGPKeyManager();
}

// Returns true when the wizard was finished, since Finish is what accepts the dialog.
bool ShowPGPWizard(TDB *Database, QWidget *Owner)
{
    // The key's user name is taken from a mail identity, so an account is required first. Even if
    // the user agrees to set one up, the result is false and this wizard has to be opened again.
    if (!HasMailAccount(Database, false)) {
        if (ShowWindowMessageBox(Owner, LangText(txtNoAccount), LangText(txtInformation),
                                 MB_YESNO | MB_ICONQUESTION) == IDYES)
            PGPWindowServices().RunNewAccountWizard();
        return false;
    }
    TMailIdentityList identities(Database, 0);
    identities.LoadAll();
    QStringList texts;
    // These texts fill the identity box, and the selected one becomes the user name of the
    // generated key.
    for (int i = 0; i < identities.Count(); ++i)
        texts.append(identities.Get(i)->FromText());
    TPGPWizardDialog wizard(Database, texts, Owner);
    return wizard.exec() == QDialog::Accepted;
}
