// The history page of the item properties box: the stored earlier versions of the item, sorted
// by a header click, previewed in the kind's editor and restored.

#include "ui/common/properties_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tree_model.h"
#include "app/widgets/tree_view.h"
#include "db/db_connection.h"
#include "items/core/item_history.h"
#include "items/core/trash.h"
#include "items/modules/item_texts.h"
#include "ui/common/calendar_logic.h"
#include "ui/common/properties_history_row.h"
#include "ui/common/properties_logic.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include <map>

namespace {

constexpr int txtHistory = 8597, txtNoHistory = 8598;
constexpr int txtName = 405, txtDate = 406, txtUser = 6852;
constexpr int txtRestore = 180, txtPreview = 2906, txtSettings = 47;
constexpr int UserColumn = 2;

} // namespace

void TPropertiesDialog::buildHistoryPage()
{
    HistoryTS = new QWidget;
    HistoryTS->setObjectName(QStringLiteral("HistoryTS"));
    PageControl1->addTab(HistoryTS, LangText(txtHistory));
    HistoryVT = new TListTreeView(HistoryTS);
    HistoryVT->setObjectName(QStringLiteral("HistoryVT"));
    FHistoryModel = new TTreeModel(3, HistoryVT);
    FHistoryModel->setHeaderTexts({LangText(txtName), LangText(txtDate), LangText(txtUser)});
    HistoryVT->setModel(FHistoryModel);
    HistoryVT->setRootIsDecorated(false);
    HistoryVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    HistoryVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QHeaderView *header = HistoryVT->header();
    header->setSectionsClickable(true);
    header->setSortIndicatorShown(true);
    header->setStretchLastSection(true);
    HistoryVT->setColumnWidth(0, 114);
    HistoryVT->setColumnWidth(1, 120);
    HistoryVT->setColumnWidth(2, 87);
    NoHistLab = new QLabel(LangText(txtNoHistory), HistoryVT->viewport());
    NoHistLab->setObjectName(QStringLiteral("NoHistLab"));
    auto *inside = new QVBoxLayout(HistoryVT->viewport());
    inside->setContentsMargins(0, 30, 0, 0);
    inside->addWidget(NoHistLab, 0, Qt::AlignHCenter | Qt::AlignTop);
    inside->addStretch(1);

    RestoreBtn = new QPushButton(LangText(txtRestore), HistoryTS);
    RestoreBtn->setObjectName(QStringLiteral("RestoreBtn"));
    PreviewBtn = new QPushButton(LangText(txtPreview), HistoryTS);
    PreviewBtn->setObjectName(QStringLiteral("PreviewBtn"));
    SettingsBtn = new QPushButton(LangText(txtSettings), HistoryTS);
    SettingsBtn->setObjectName(QStringLiteral("SettingsBtn"));
    for (QPushButton *b : {RestoreBtn, PreviewBtn, SettingsBtn})
        b->setAutoDefault(false);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(RestoreBtn);
    buttons->addWidget(PreviewBtn);
    buttons->addStretch(1);
    buttons->addWidget(SettingsBtn);
    auto *page = new QVBoxLayout(HistoryTS);
    page->addWidget(HistoryVT, 1);
    page->addLayout(buttons);

    FHistoryModel->setCellData([](const TTreeNode &node, int column, int role) -> QVariant {
        const auto *row = static_cast<const THistoryTreeRow *>(node.item);
        if (!row || role != Qt::DisplayRole)
            return {};
        switch (column) {
        case 0:
            return row->Keys().Name;
        case 1:
            return PropertiesDateTimeText(row->Keys().Changed);
        default:
            return row->Keys().User;
        }
    });
    FHistoryModel->setCompare([this](const TTreeNode &a, const TTreeNode &b) {
        return CompareHistoryRows(static_cast<const THistoryTreeRow *>(a.item)->Keys(),
                                  static_cast<const THistoryTreeRow *>(b.item)->Keys(), FHistorySort);
    });
    // Only a left click reports a section click.
    connect(header, &QHeaderView::sectionClicked, this, &TPropertiesDialog::HistoryVTHeaderClick);
    connect(HistoryVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TPropertiesDialog::UpdateHistoryButtons);
    connect(HistoryVT, &QTreeView::doubleClicked, this, &TPropertiesDialog::PreviewBtnClick);
    connect(PreviewBtn, &QPushButton::clicked, this, &TPropertiesDialog::PreviewBtnClick);
    connect(RestoreBtn, &QPushButton::clicked, this, &TPropertiesDialog::RestoreBtnClick);
    connect(SettingsBtn, &QPushButton::clicked, this, &TPropertiesDialog::SettingsBtnClick);
}

void TPropertiesDialog::prepareHistory(qint64 idItem, TDB *DB)
{
    if (!DB || !KindShowsHistory(ItemTypeOfID(idItem)))
        return;
    FHistoryDB = DB;
    PruneItemHistory(DB, Settings::Options.PrevVersionsDays, Settings::Options.PrevVersionsSteps);
    FHistorySort = HistorySortDefault;
    FHistory = std::make_unique<THistoryList>(DB);
    FHistory->Load(idItem);
    HistoryVT->setColumnHidden(UserColumn, !ItemStatusValues().MultiUserMode());
    FillHistory();
    ApplyHistorySort();
    PageControl1->setTabVisible(PageControl1->indexOf(HistoryTS), true);
    NoHistLab->setVisible(FHistoryModel->rowCount() == 0);
}

void TPropertiesDialog::FillHistory()
{
    FHistoryModel->clear();
    FHistoryRows.clear();
    std::map<qint32, QString> users;
    for (int i = 0; i < FHistory->Count(); ++i) {
        THistoryItem *version = FHistory->Get(i);
        auto user = users.find(version->idEditor);
        if (user == users.end())
            user = users.emplace(version->idEditor, UserDisplayName(*FHistoryDB, version->idEditor)).first;
        FHistoryRows.push_back(std::make_unique<THistoryTreeRow>(
            version, THistoryRowKeys{version->Name(), version->LastChanged, user->second}));
        FHistoryModel->addItem(FHistoryModel->root(), FHistoryRows.back().get());
    }
    UpdateHistoryButtons();
}

void TPropertiesDialog::UpdateHistoryButtons()
{
    const bool focused = focusedVersion() >= 0;
    RestoreBtn->setEnabled(focused);
    PreviewBtn->setEnabled(focused);
}

int TPropertiesDialog::focusedVersion() const
{
    const TTreeNode *node = FHistoryModel->nodeOf(HistoryVT->currentIndex());
    if (!node || !node->item)
        return -1;
    const THistoryItem *version = static_cast<const THistoryTreeRow *>(node->item)->Version();
    for (int i = 0; i < (FHistory ? FHistory->Count() : 0); ++i)
        if (FHistory->Get(i) == version)
            return i;
    return -1;
}

void TPropertiesDialog::HistoryVTHeaderClick(int Column)
{
    FHistorySort = NextHistorySort(FHistorySort, Column);
    ApplyHistorySort();
}

void TPropertiesDialog::ApplyHistorySort()
{
    // The comparison carries the direction already; the header's arrow only shows it. Sorting in
    // the descending direction as well would turn it back, and a fresh list (-2) would show the
    // oldest version first, just as after a click on the date header (+2).
    HistoryVT->header()->setSortIndicator(std::abs(FHistorySort) - 1,
                                          FHistorySort < 0 ? Qt::DescendingOrder : Qt::AscendingOrder);
    FHistoryModel->sortChildren(FHistoryModel->root(), false);
    if (HistoryVT->currentIndex().isValid())
        HistoryVT->scrollTo(HistoryVT->currentIndex());
}

void TPropertiesDialog::PreviewBtnClick()
{
    const int index = focusedVersion();
    if (index < 0)
        return;
    const TItemType kind = ItemTypeOfID(FidItem);
    // Password entries keep versions but have no editor that shows one.
    if (kind == itPassEntry || !PropertiesDialogHooks().ShowVersion)
        return;
    PropertiesDialogHooks().ShowVersion(this, kind, FidItem, FHistory->Get(index)->idHistory);
}

void TPropertiesDialog::RestoreBtnClick()
{
    const int index = focusedVersion();
    if (index < 0)
        return;
    try {
        FHistory->Get(index)->Restore(FidItem);
    } catch (const std::exception &e) {
        // A refused write leaves the item as it was and the box open.
        if (FHistoryDB->InTransaction(1))
            FHistoryDB->RollbackTransaction(1);
        ShowWindowMessageBox(this, QString::fromUtf8(e.what()), windowTitle(), MB_ICONERROR);
        return;
    }
    accept();
}

void TPropertiesDialog::SettingsBtnClick()
{
    // The options window opens once this box is closed.
    setProperty("openOptions", true);
    accept();
}
