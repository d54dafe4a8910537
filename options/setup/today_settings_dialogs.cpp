#include "options/setup/today_settings_dialogs.h"

#include "app/core/language.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_folders.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

enum : int {
    tsOK = 10,
    tsCancel = 11,
    tsAdd = 12,
    tsDelete = 13,
    tsFoldersCaption = 1489,
    tsKeywords = 6089
};

constexpr int tsImapAccountImage = 8, tsOtherAccountImage = 7, tsOrdinaryFolderImage = 5;
constexpr qint8 tsIMAPProtocol = 1;
constexpr int tsFolderRole = Qt::UserRole + 1;

QPushButton *tsButton(int Text, const char *Name, QWidget *Parent)
{
    auto *button = new QPushButton(LangText(Text), Parent);
    button->setObjectName(QString::fromLatin1(Name));
    return button;
}

// The pictures stand in for the main window's image list, which this layer cannot reach.
QIcon tsIcon(const QStyle *Style, int Image)
{
    switch (Image) {
    case tsImapAccountImage:
        return Style->standardIcon(QStyle::SP_DriveNetIcon);
    case tsOtherAccountImage:
        return Style->standardIcon(QStyle::SP_ComputerIcon);
    case tsOrdinaryFolderImage:
        return Style->standardIcon(QStyle::SP_DirIcon);
    default:
        return Style->standardIcon(QStyle::SP_DirOpenIcon);
    }
}

} // namespace

int TodayFolderImageIndex(bool IsAccount, qint8 InProtocol, int FolderType)
{
    if (IsAccount)
        return InProtocol == tsIMAPProtocol ? tsImapAccountImage : tsOtherAccountImage;
    return FolderType >= 0 && FolderType < MailFolderTypeCount ? FolderType : tsOrdinaryFolderImage;
}

TMailFoldersDialog::TMailFoldersDialog(TDB *Database, QWidget *parent) : QDialog(parent), FDatabase(Database)
{
    setObjectName(QStringLiteral("TMailFoldersDialog"));
    setWindowTitle(LangText(tsFoldersCaption));
    FoldersVT = new QTreeWidget(this);
    FoldersVT->setObjectName(QStringLiteral("FoldersVT"));
    FoldersVT->setAccessibleName(LangText(tsFoldersCaption));
    FoldersVT->setHeaderHidden(true);
    FoldersVT->setRootIsDecorated(true);
    OKBtn = tsButton(tsOK, "OKBtn", this);
    OKBtn->setDefault(true);
    CancelBtn = tsButton(tsCancel, "CancelBtn", this);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(OKBtn);
    buttons->addWidget(CancelBtn);
    auto *all = new QVBoxLayout(this);
    all->addWidget(FoldersVT, 1);
    all->addLayout(buttons);
    resize(380, 440);
    connect(OKBtn, &QPushButton::clicked, this, &TMailFoldersDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(FoldersVT, &QTreeWidget::itemChanged, this, &TMailFoldersDialog::FoldersVTChecked);
    FormShow();
}

TMailFoldersDialog::~TMailFoldersDialog() = default;

void TMailFoldersDialog::FormShow()
{
    FView = std::make_unique<TMailFolderView>(FDatabase);
    fillTree();
    FoldersVTChecked();
}

void TMailFoldersDialog::fillTree()
{
    const QSignalBlocker quiet(FoldersVT);
    FoldersVT->clear();
    TMailAccountList &accounts = FView->Accounts();
    accounts.LoadAll();
    accounts.LoadFolders();
    for (int a = 0; a < accounts.Count(); ++a) {
        TMailAccount *account = accounts.Get(a);
        if (account->UseGlobalFolders())
            continue;
        auto *accountNode = new QTreeWidgetItem(FoldersVT, QStringList{account->Name()});
        accountNode->setIcon(0, tsIcon(style(), TodayFolderImageIndex(true, account->InProtocol(), 0)));
        TMailFolderList &folderList = account->Folders();
        std::vector<TMailFolder *> folders;
        for (int f = 0; f < folderList.Count(); ++f)
            folders.push_back(folderList.Get(f));
        // Parents sort before their children, so a child always finds its parent's node.
        std::stable_sort(folders.begin(), folders.end(),
                         [](TMailFolder *x, TMailFolder *y) { return CompareMailFoldersByIndex(x, y) < 0; });
        std::vector<std::pair<TMailFolder *, QTreeWidgetItem *>> nodes;
        for (TMailFolder *folder : folders) {
            if (folder->SyncType() < 0 || folder->IsGmailFolder())
                continue;
            QTreeWidgetItem *parentNode = accountNode;
            if (TMailFolder *parent = folder->ParentFolder()) {
                const auto found = std::find_if(nodes.begin(), nodes.end(), [parent](const auto &entry) {
                    return entry.first == parent;
                });
                if (found != nodes.end()) {
                    parentNode = found->second;
                    parentNode->setExpanded(parent->Expanded());
                }
            }
            auto *node = new QTreeWidgetItem(parentNode, QStringList{folder->Name()});
            node->setData(0, tsFolderRole, QVariant::fromValue<quintptr>(quintptr(folder)));
            node->setFlags(node->flags() | Qt::ItemIsUserCheckable);
            node->setCheckState(0, folder->InToday() ? Qt::Checked : Qt::Unchecked);
            node->setIcon(0, tsIcon(style(), TodayFolderImageIndex(false, 0, folder->FolderType())));
            nodes.emplace_back(folder, node);
        }
        accountNode->setExpanded(account->Expanded());
    }
}

TMailFolder *TMailFoldersDialog::FolderOf(QTreeWidgetItem *Node) const
{
    return Node ? reinterpret_cast<TMailFolder *>(Node->data(0, tsFolderRole).value<quintptr>()) : nullptr;
}

void TMailFoldersDialog::FoldersVTChecked()
{
    bool any = false;
    for (QTreeWidgetItemIterator it(FoldersVT); *it && !any; ++it)
        any = FolderOf(*it) && (*it)->checkState(0) == Qt::Checked;
    OKBtn->setEnabled(any);
}

void TMailFoldersDialog::OKBtnClick()
{
    for (QTreeWidgetItemIterator it(FoldersVT); *it; ++it)
        if (TMailFolder *folder = FolderOf(*it))
            folder->SetInToday((*it)->checkState(0) == Qt::Checked);
    FView->Accounts().StoreFolders();
    accept();
}

TKeywordDialog::TKeywordDialog(QStringList &Keywords, QWidget *owner)
    : TParentModalForm(owner), FKeywords(Keywords)
{
    setObjectName(QStringLiteral("TKeywordDialog"));
    setWindowTitle(LangText(tsKeywords));
    KeywordSG = new QTableWidget(0, 1, this);
    KeywordSG->setObjectName(QStringLiteral("KeywordSG"));
    KeywordSG->setAccessibleName(LangText(tsKeywords));
    KeywordSG->horizontalHeader()->hide();
    KeywordSG->verticalHeader()->hide();
    KeywordSG->horizontalHeader()->setStretchLastSection(true);
    KeywordSG->verticalHeader()->setSectionsMovable(true);
    KeywordSG->setEditTriggers(QAbstractItemView::AllEditTriggers);
    KeywordSG->setSelectionMode(QAbstractItemView::SingleSelection);
    KeywordSG->setStyleSheet(QStringLiteral("QTableWidget { background: palette(base); }"
                                            "QTableWidget::item { padding-left: 2px; padding-top: 2px; }"));
    AddBtn = tsButton(tsAdd, "AddBtn", this);
    DeleteBtn = tsButton(tsDelete, "DeleteBtn", this);
    OKBtn = tsButton(tsOK, "OKBtn", this);
    OKBtn->setDefault(true);
    CancelBtn = tsButton(tsCancel, "CancelBtn", this);
    auto *side = new QVBoxLayout;
    side->addWidget(AddBtn);
    side->addWidget(DeleteBtn);
    side->addStretch();
    side->addWidget(OKBtn);
    side->addWidget(CancelBtn);
    auto *all = new QHBoxLayout(this);
    all->addWidget(KeywordSG, 1);
    all->addLayout(side);
    resize(360, 300);
    connect(AddBtn, &QPushButton::clicked, this, &TKeywordDialog::AddBtnClick);
    connect(DeleteBtn, &QPushButton::clicked, this, &TKeywordDialog::DeleteBtnClick);
    connect(OKBtn, &QPushButton::clicked, this, &TKeywordDialog::OKBtnClick);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(KeywordSG, &QTableWidget::currentCellChanged, this, &TKeywordDialog::UpdateDeleteBtn);
    connect(KeywordSG, &QTableWidget::cellChanged, this, &TKeywordDialog::UpdateDeleteBtn);
    FormShow();
}

void TKeywordDialog::showEvent(QShowEvent *event)
{
    TParentModalForm::showEvent(event);
    UpdateDeleteBtn();
}

QString TKeywordDialog::cell(int Row) const
{
    const QTableWidgetItem *item =
        Row >= 0 && Row < KeywordSG->rowCount() ? KeywordSG->item(Row, 0) : nullptr;
    return item ? item->text() : QString();
}

void TKeywordDialog::setCell(int Row, const QString &Text)
{
    if (QTableWidgetItem *item = KeywordSG->item(Row, 0))
        item->setText(Text);
    else
        KeywordSG->setItem(Row, 0, new QTableWidgetItem(Text));
}

void TKeywordDialog::FormShow()
{
    KeywordSG->verticalHeader()->setDefaultSectionSize(QFontMetrics(KeywordSG->font()).height() + 3);
    KeywordSG->setRowCount(std::max<int>(1, int(FKeywords.size())));
    for (int row = 0; row < KeywordSG->rowCount(); ++row)
        setCell(row, row < FKeywords.size() ? FKeywords[row] : QString());
    KeywordSG->setEnabled(!FKeywords.isEmpty());
    KeywordSG->setCurrentCell(0, 0);
    UpdateDeleteBtn();
}

void TKeywordDialog::UpdateDeleteBtn()
{
    DeleteBtn->setEnabled(!cell(KeywordSG->currentRow()).isEmpty());
}

void TKeywordDialog::AddBtnClick()
{
    if (!cell(0).isEmpty())
        KeywordSG->setRowCount(KeywordSG->rowCount() + 1);
    const int last = KeywordSG->rowCount() - 1;
    setCell(last, QString());
    KeywordSG->setEnabled(true);
    KeywordSG->setCurrentCell(last, 0);
    KeywordSG->setFocus();
    UpdateDeleteBtn();
}

void TKeywordDialog::DeleteBtnClick()
{
    const int current = KeywordSG->currentRow();
    if (current < 0)
        return;
    for (int row = current; row + 1 < KeywordSG->rowCount(); ++row)
        setCell(row, cell(row + 1));
    if (KeywordSG->rowCount() == 1)
        setCell(0, QString());
    else
        KeywordSG->setRowCount(KeywordSG->rowCount() - 1);
    KeywordSG->setEnabled(!cell(0).isEmpty());
    if (KeywordSG->isEnabled())
        KeywordSG->setFocus();
    UpdateDeleteBtn();
}

void TKeywordDialog::OKBtnClick()
{
    // A cell still being edited holds its text in the editor until it is committed.
    KeywordSG->setCurrentItem(nullptr);
    FKeywords.clear();
    if (KeywordSG->isEnabled()) {
        // Row order as the user sees it: rows may have been moved.
        for (int visual = 0; visual < KeywordSG->rowCount(); ++visual) {
            const QString text = cell(KeywordSG->verticalHeader()->logicalIndex(visual));
            if (!text.isEmpty())
                FKeywords << text;
        }
    }
    accept();
}

bool SetTodayMailFolders(TDB *Database, QWidget *Parent)
{
    TMailFoldersDialog dialog(Database, Parent);
    return dialog.exec() == QDialog::Accepted;
}

bool EditKeywords(QWidget *OptionsDialog, QStringList &Keywords)
{
    TKeywordDialog dialog(Keywords, OptionsDialog);
    return dialog.ShowParentModal() == QDialog::Accepted;
}
