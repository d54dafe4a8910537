#include "modules/crossviews/global_search_form.h"

#include "app/core/language.h"
#include "app/start/environment.h"
#include "app/start/settings.h"
#include "db/database.h"
#include "db/db_events.h"
#include "items/core/item.h"
#include "mail/engine/mail_engine.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_services.h"
#include "modules/crossviews/core/crossmodule_columns.h"
#include "modules/crossviews/core/global_search_engine.h"
#include "modules/crossviews/crossmodule_item_list.h"
#include "items/views/trash_views.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

enum : int {
    gsfCaption = 8500,
    gsfLookIn = 581,
    gsfAllModules = 582,
    gsfInclDeleted = 8502,
    gsfInclPrivate = 5006,
    gsfGeneralPage = 1404,
    gsfAdvancedPage = 8568,
    gsfReplacePage = 8564,
    gsfSearchFor = 8544,
    gsfSearchIn = 8545,
    gsfSearchInEntries = 8543,
    gsfReplaceInEntries = 8546,
    gsfMatchCase = 523,
    gsfMatchWord = 522,
    gsfTime = 8513,
    gsfTimeFields = 8516,
    gsfFrom = 1754,
    gsfTo = 1755,
    gsfMatchAll = 8511,
    gsfMatchAny = 8512,
    gsfReplaceTo = 504,
    gsfFind = 8503,
    gsfStop = 8504,
    gsfNew = 8505,
    gsfReplaceSel = 510,
    gsfReplaceAll = 511,
    gsfResults = 8506,
    gsfDetails = 37,
    gsfGoTo = 8508,
    gsfSearching = 8507,
    gsfFound = 8542,
};

// Module captions by module number 1..6.
constexpr int gsfModuleCaptions[] = {121, 122, 123, 124, 127, 128};

QPointer<TGlobalSearchFrm> &gsfWindow()
{
    static QPointer<TGlobalSearchFrm> window;
    return window;
}

QLabel *gsfLabel(QWidget *Parent, const char *Name)
{
    auto *label = new QLabel(Parent);
    label->setObjectName(QLatin1String(Name));
    return label;
}

QPushButton *gsfButton(QWidget *Parent, const char *Name)
{
    auto *button = new QPushButton(Parent);
    button->setObjectName(QLatin1String(Name));
    return button;
}

QCheckBox *gsfCheck(QWidget *Parent, const char *Name)
{
    auto *box = new QCheckBox(Parent);
    box->setObjectName(QLatin1String(Name));
    return box;
}

} // namespace

TGlobalSearchFrm::TGlobalSearchFrm(TDB &DB)
    : m_db(DB), m_columns(std::make_unique<CrossModuleColumns>(&DB, TCrossModuleHost::SearchAll)),
      m_moduleColumns(std::make_unique<CrossModuleColumns>(&DB, TCrossModuleHost::SearchModule))
{
    setObjectName(QStringLiteral("GlobalSearchFrm"));
    setAttribute(Qt::WA_DeleteOnClose);
    m_history = Settings::SearchHistory;
    buildLayout();
    m_slices = new QTimer(this);
    m_slices->setInterval(0);
    connect(m_slices, &QTimer::timeout, this, &TGlobalSearchFrm::runSlice);
    WaitTMR = new QTimer(this);
    WaitTMR->setInterval(500);
    connect(WaitTMR, &QTimer::timeout, this, [this] {
        ResultSB->setText(LangText(gsfSearching) + QString(m_dots, u'.'));
        m_dots = (m_dots + 1) % 4;
    });
    LanguageChanged();
    const QRect stored = Settings::MainForm.AdvSearch;
    resize(stored.isValid() ? stored.size() : QSize(800, 600));
    ResetQuery();
}

TGlobalSearchFrm::~TGlobalSearchFrm()
{
    m_slices->stop();
    if (MailServices::OfflineMode == false && m_run)
        CancelIMAPActions(iaSearch);
    // The rows point into the run's lists, which go before the child widgets do.
    ResultVT->ClearRows();
    Settings::MainForm.AdvSearch = geometry();
    Settings::SearchHistory = m_history.mid(0, 10);
    TDBEvents::UnregisterEvents(&gsfWindow());
}

void TGlobalSearchFrm::buildLayout()
{
    auto *outer = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *lookLbl = gsfLabel(this, "LookLbl");
    ModulesCB = new QComboBox(this);
    ModulesCB->setObjectName(QStringLiteral("ModulesCB"));
    lookLbl->setBuddy(ModulesCB);
    InclDeletedCB = gsfCheck(this, "InclDeletedCB");
    InclPrivateCB = gsfCheck(this, "InclPrivateCB");
    // Private items are never listed: every list loads without them.
    InclPrivateCB->hide();
    top->addWidget(lookLbl);
    top->addWidget(ModulesCB);
    top->addSpacing(20);
    top->addWidget(InclDeletedCB);
    top->addWidget(InclPrivateCB);
    top->addStretch();
    outer->addLayout(top);
    connect(ModulesCB, &QComboBox::currentIndexChanged, this, [this] { ModulesCBChange(); });

    auto *middle = new QHBoxLayout;
    SearchPC = new QTabWidget(this);
    SearchPC->setObjectName(QStringLiteral("SearchPC"));
    GeneralTS = new QWidget(SearchPC);
    GeneralTS->setObjectName(QStringLiteral("GeneralTS"));
    auto *general = new QVBoxLayout(GeneralTS);
    m_textGroup = buildTextGroup();
    general->addWidget(m_textGroup);
    general->addStretch();
    SearchPC->addTab(GeneralTS, QString());
    buildAdvancedPage();
    ReplaceTS = new QWidget(SearchPC);
    ReplaceTS->setObjectName(QStringLiteral("ReplaceTS"));
    auto *replace = new QVBoxLayout(ReplaceTS);
    auto *replaceRow = new QHBoxLayout;
    auto *replaceLbl = gsfLabel(ReplaceTS, "ReplaceToLbl");
    ReplaceToCB = new QComboBox(ReplaceTS);
    ReplaceToCB->setObjectName(QStringLiteral("ReplaceToCB"));
    ReplaceToCB->setEditable(true);
    ReplaceToCB->setMinimumWidth(260);
    replaceLbl->setBuddy(ReplaceToCB);
    replaceRow->addWidget(replaceLbl);
    replaceRow->addWidget(ReplaceToCB, 1);
    replace->addLayout(replaceRow);
    replace->addStretch();
    SearchPC->addTab(ReplaceTS, QString());
    connect(SearchPC, &QTabWidget::currentChanged, this, &TGlobalSearchFrm::pageChanged);
    middle->addWidget(SearchPC, 1);

    auto *buttons = new QVBoxLayout;
    FindBtn = gsfButton(this, "FindBtn");
    FindBtn->setDefault(true);
    StopBtn = gsfButton(this, "StopBtn");
    StopBtn->setEnabled(false);
    NewBtn = gsfButton(this, "NewBtn");
    ReplaceBtn = gsfButton(this, "ReplaceBtn");
    ReplaceSelBtn = gsfButton(this, "ReplaceSelBtn");
    ReplaceAllBtn = gsfButton(this, "ReplaceAllBtn");
    for (QPushButton *b : {FindBtn, ReplaceBtn, StopBtn, NewBtn, ReplaceSelBtn, ReplaceAllBtn})
        buttons->addWidget(b);
    buttons->addStretch();
    for (QPushButton *b : {ReplaceBtn, ReplaceSelBtn, ReplaceAllBtn}) {
        b->hide();
        b->setEnabled(false);
    }
    middle->addLayout(buttons);
    outer->addLayout(middle);
    connect(FindBtn, &QPushButton::clicked, this, [this] { FindBtnClick(false); });
    connect(ReplaceBtn, &QPushButton::clicked, this, [this] { FindBtnClick(true); });
    connect(StopBtn, &QPushButton::clicked, this, &TGlobalSearchFrm::StopBtnClick);
    connect(NewBtn, &QPushButton::clicked, this, &TGlobalSearchFrm::NewBtnClick);
    connect(ReplaceSelBtn, &QPushButton::clicked, this, [this] { CommitChangesBtnClick(true); });
    connect(ReplaceAllBtn, &QPushButton::clicked, this, [this] { CommitChangesBtnClick(false); });

    buildResults();
    outer->addWidget(ResultPnl, 1);
}

QWidget *TGlobalSearchFrm::buildTextGroup()
{
    auto *group = new QWidget(GeneralTS);
    auto *grid = new QGridLayout(group);
    grid->setContentsMargins(0, 0, 0, 0);
    auto *forLbl = gsfLabel(group, "SearchForLbl");
    SearchForCB = new QComboBox(group);
    SearchForCB->setObjectName(QStringLiteral("SearchForCB"));
    SearchForCB->setEditable(true);
    SearchForCB->setInsertPolicy(QComboBox::NoInsert);
    SearchForCB->setMinimumWidth(300);
    forLbl->setBuddy(SearchForCB);
    auto *inLbl = gsfLabel(group, "SearchInLbl");
    SearchInCB = new QComboBox(group);
    SearchInCB->setObjectName(QStringLiteral("SearchInCB"));
    inLbl->setBuddy(SearchInCB);
    MatchCaseCB = gsfCheck(group, "MatchCaseCB");
    MatchWordCB = gsfCheck(group, "MatchWordCB");
    TimeCB = gsfCheck(group, "TimeCB");
    TimeFieldCB = new QComboBox(group);
    TimeFieldCB->setObjectName(QStringLiteral("TimeFieldCB"));
    auto *fromLbl = gsfLabel(group, "FromLbl");
    FromDTP = new QDateEdit(group);
    FromDTP->setObjectName(QStringLiteral("FromDTP"));
    FromDTP->setCalendarPopup(true);
    fromLbl->setBuddy(FromDTP);
    auto *toLbl = gsfLabel(group, "ToLbl");
    ToDTP = new QDateEdit(group);
    ToDTP->setObjectName(QStringLiteral("ToDTP"));
    ToDTP->setCalendarPopup(true);
    toLbl->setBuddy(ToDTP);
    grid->addWidget(forLbl, 0, 0);
    grid->addWidget(SearchForCB, 0, 1, 1, 4);
    grid->addWidget(inLbl, 1, 0);
    grid->addWidget(SearchInCB, 1, 1, 1, 4);
    grid->addWidget(MatchCaseCB, 2, 1);
    grid->addWidget(MatchWordCB, 2, 2, 1, 3);
    auto *time = new QHBoxLayout;
    time->addWidget(TimeCB);
    time->addWidget(TimeFieldCB);
    time->addWidget(fromLbl);
    time->addWidget(FromDTP);
    time->addWidget(toLbl);
    time->addWidget(ToDTP);
    time->addStretch();
    grid->addLayout(time, 3, 0, 1, 5);
    grid->setColumnStretch(4, 1);
    connect(SearchForCB, &QComboBox::editTextChanged, this,
            [this](const QString &Text) { ReplaceBtn->setEnabled(!Text.isEmpty() && !Searching()); });
    connect(TimeCB, &QCheckBox::toggled, this, [this] { TimeCBClick(); });
    connect(TimeFieldCB, &QComboBox::currentIndexChanged, this, [this] { updateTimeField(); });
    connect(FromDTP, &QDateEdit::dateChanged, this, [this](const QDate &Date) {
        if (Date > ToDTP->date())
            ToDTP->setDate(Date);
    });
    connect(ToDTP, &QDateEdit::dateChanged, this, [this](const QDate &Date) {
        if (Date < FromDTP->date())
            FromDTP->setDate(Date);
    });
    return group;
}

void TGlobalSearchFrm::buildResults()
{
    ResultPnl = new QWidget(this);
    ResultPnl->setObjectName(QStringLiteral("ResultPnl"));
    auto *layout = new QVBoxLayout(ResultPnl);
    layout->setContentsMargins(0, 0, 0, 0);
    ResultLbl = gsfLabel(ResultPnl, "ResultLbl");
    ResultVT = new TCrossModuleItemList(*m_columns, ResultPnl);
    ResultVT->setObjectName(QStringLiteral("ResultVT"));
    ResultVT->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ResultVT->setContextMenuPolicy(Qt::CustomContextMenu);
    ResultLbl->setBuddy(ResultVT);
    layout->addWidget(ResultLbl);
    layout->addWidget(ResultVT, 1);
    auto *bottom = new QHBoxLayout;
    ResultSB = gsfLabel(ResultPnl, "ResultSB");
    DetailsBtn = gsfButton(ResultPnl, "DetailsBtn");
    GoToItemBtn = gsfButton(ResultPnl, "GoToItemBtn");
    bottom->addWidget(ResultSB, 1);
    bottom->addWidget(DetailsBtn);
    bottom->addWidget(GoToItemBtn);
    layout->addLayout(bottom);
    connect(DetailsBtn, &QPushButton::clicked, this, &TGlobalSearchFrm::DetailsBtnClick);
    connect(GoToItemBtn, &QPushButton::clicked, this, &TGlobalSearchFrm::GoToItemBtnClick);
    connect(ResultVT, &QAbstractItemView::doubleClicked, this, [this] { DetailsBtnClick(); });
    connect(ResultVT, &QWidget::customContextMenuRequested, this, &TGlobalSearchFrm::showResultsMenu);
    connect(ResultVT->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateCommandStates(); });
    connect(ResultVT->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateCommandStates(); });
    ResultPnl->hide();
}

void TGlobalSearchFrm::LanguageChanged()
{
    m_translating = true;
    setWindowTitle(LangText(gsfCaption));
    const auto text = [this](const char *Name, int ID) {
        if (auto *label = findChild<QLabel *>(QLatin1String(Name)))
            label->setText(LangText(ID));
    };
    text("LookLbl", gsfLookIn);
    text("SearchForLbl", gsfSearchFor);
    text("SearchInLbl", gsfSearchIn);
    text("FromLbl", gsfFrom);
    text("ToLbl", gsfTo);
    text("ReplaceToLbl", gsfReplaceTo);
    text("ResultLbl", gsfResults);
    InclDeletedCB->setText(LangText(gsfInclDeleted));
    InclPrivateCB->setText(LangText(gsfInclPrivate));
    SearchPC->setTabText(0, LangText(gsfGeneralPage));
    SearchPC->setTabText(1, LangText(gsfAdvancedPage));
    SearchPC->setTabText(2, LangText(gsfReplacePage));
    MatchCaseCB->setText(LangText(gsfMatchCase));
    MatchWordCB->setText(LangText(gsfMatchWord));
    TimeCB->setText(LangText(gsfTime));
    {
        const int index = std::max(0, TimeFieldCB->currentIndex());
        const QSignalBlocker block(TimeFieldCB);
        TimeFieldCB->clear();
        TimeFieldCB->addItems(LangText(gsfTimeFields).split(QChar(13)));
        TimeFieldCB->setCurrentIndex(index);
    }
    fillSearchInList(std::max(0, SearchInCB->currentIndex()));
    MatchAllRB->setText(LangText(gsfMatchAll));
    MatchAnyRB->setText(LangText(gsfMatchAny));
    FindBtn->setText(LangText(gsfFind));
    ReplaceBtn->setText(LangText(gsfFind));
    StopBtn->setText(LangText(gsfStop));
    NewBtn->setText(LangText(gsfNew));
    ReplaceSelBtn->setText(LangText(gsfReplaceSel));
    ReplaceAllBtn->setText(LangText(gsfReplaceAll));
    DetailsBtn->setText(LangText(gsfDetails));
    GoToItemBtn->setText(LangText(gsfGoTo));
    // Labels give the lists their accessible names; the result list names itself.
    ResultVT->setAccessibleName(LangText(gsfResults).remove(u':'));
    fillModulesCombo();
    buildFieldsMenu();
    for (TSearchConditionRow *row : Rows())
        if (row->Field() != 0)
            row->SetField(row->Field(), row->FieldBtn->text(), m_hasIMAPAccounts);
        else
            row->FieldBtn->setText(LangText(8541));
    if (ResultPnl->isVisible() && !Searching())
        showResultCount();
    m_translating = false;
}

void TGlobalSearchFrm::fillModulesCombo()
{
    const int module = ModulesCB->currentIndex() >= 0 ? ModulesCB->currentData().toInt() : 0;
    const QSignalBlocker block(ModulesCB);
    ModulesCB->clear();
    ModulesCB->addItem(LangText(gsfAllModules), 0);
    static constexpr TItemType kinds[] = {itTask, itToDo, itNote, itContact, itMessage, itPassEntry};
    for (int m = 1; m <= 6; ++m)
        if (IsItemTypeEnabled(kinds[m - 1]))
            ModulesCB->addItem(LangText(gsfModuleCaptions[m - 1]), m);
    const int at = ModulesCB->findData(module);
    ModulesCB->setCurrentIndex(at < 0 ? 0 : at);
}

void TGlobalSearchFrm::fillSearchInList(int Index)
{
    const QSignalBlocker block(SearchInCB);
    SearchInCB->clear();
    if (SearchPC->currentWidget() == ReplaceTS) {
        // Attachment names cannot be replaced: the Replace page offers the first three only.
        SearchInCB->addItems(LangText(gsfReplaceInEntries).split(QChar(13)).mid(0, 3));
        if (Index > 2)
            Index = 0;
    } else
        SearchInCB->addItems(LangText(gsfSearchInEntries).split(QChar(13)));
    SearchInCB->setCurrentIndex(std::min(Index, SearchInCB->count() - 1));
}

// The General page's text, places and options serve the Replace page too: they move into the page
// shown, and the Replace page's buttons take Find's place.
void TGlobalSearchFrm::pageChanged(int Page)
{
    QWidget *page = SearchPC->widget(Page);
    const bool replacing = page == ReplaceTS;
    if (page == GeneralTS || replacing) {
        auto *layout = static_cast<QVBoxLayout *>(page->layout());
        m_textGroup->setParent(page);
        layout->insertWidget(replacing ? 1 : 0, m_textGroup);
        m_textGroup->show();
    }
    FindBtn->setVisible(!replacing);
    for (QPushButton *b : {ReplaceBtn, ReplaceSelBtn, ReplaceAllBtn})
        b->setVisible(replacing);
    (replacing ? ReplaceBtn : FindBtn)->setDefault(true);
    fillSearchInList(SearchInCB->currentIndex());
    UpdateCommandStates();
}

void TGlobalSearchFrm::ResetQuery()
{
    clearResults();
    SearchPC->setEnabled(true);
    SearchForCB->clear();
    SearchForCB->addItems(m_history);
    SearchForCB->setEditText(QString());
    SearchInCB->setCurrentIndex(0);
    ModulesCB->setEnabled(true);
    ModulesCB->setCurrentIndex(0);
    InclDeletedCB->setChecked(false);
    MatchAllRB->setChecked(true);
    TimeCB->setChecked(false);
    TimeFieldCB->setCurrentIndex(0);
    FromDTP->setDate(QDate::currentDate());
    ToDTP->setDate(QDate::currentDate());
    TimeCBClick();
    for (int i = int(Rows().size()) - 1; i >= 0; --i)
        delete Rows()[size_t(i)];
    AddConditionRow(0);
    m_hasIMAPAccounts = false;
    TMailAccountList accounts(&m_db);
    accounts.LoadAll();
    for (int i = 0; i < accounts.Count(); ++i)
        m_hasIMAPAccounts = m_hasIMAPAccounts || accounts.Get(i)->InProtocol() == 1;
    ModulesCBChange();
}

void TGlobalSearchFrm::TimeCBClick()
{
    for (QWidget *w : std::initializer_list<QWidget *>{TimeFieldCB, FromDTP, ToDTP})
        w->setEnabled(TimeCB->isChecked());
    updateTimeField();
}

// A row on the date the time filter already limits says nothing more: it goes.
void TGlobalSearchFrm::updateTimeField()
{
    if (m_translating || !TimeCB->isChecked())
        return;
    const int field = TimeFieldCB->currentIndex() == 0 ? 1003 : 1008;
    const std::vector<TSearchConditionRow *> rows = Rows();
    for (int i = int(rows.size()) - 1; i >= 0; --i)
        if (rows[size_t(i)]->Field() == field)
            RemoveConditionRow(i);
    if (Rows().empty())
        AddConditionRow(0);
}

void TGlobalSearchFrm::ModulesCBChange()
{
    if (m_translating)
        return;
    const int module = ModulesCB->currentData().toInt();
    const std::vector<TSearchConditionRow *> rows = Rows();
    for (int i = int(rows.size()) - 1; i >= 0; --i) {
        const int field = rows[size_t(i)]->Field();
        const bool common = field >= 1000 && field <= 1999;
        const bool keep =
            field == 0 || module == 0 || common || (module == 1 && field >= 200 && field <= 299);
        if (!keep)
            RemoveConditionRow(i);
    }
    if (Rows().empty())
        AddConditionRow(0);
    buildFieldsMenu();
}

bool TGlobalSearchFrm::Searching() const
{
    return StopBtn->isEnabled();
}

void TGlobalSearchFrm::setSearching(bool On)
{
    for (QWidget *w : std::initializer_list<QWidget *>{ModulesCB, InclDeletedCB, InclPrivateCB, SearchPC})
        w->setEnabled(!On);
    StopBtn->setEnabled(On);
    FindBtn->setEnabled(!On);
    NewBtn->setEnabled(!On);
    ReplaceBtn->setEnabled(!On && !SearchForCB->currentText().isEmpty());
    UpdateCommandStates();
}

void TGlobalSearchFrm::pushHistory(const QString &Text)
{
    if (Text.isEmpty())
        return;
    m_history.removeAll(Text);
    m_history.prepend(Text);
    const QSignalBlocker block(SearchForCB);
    SearchForCB->clear();
    SearchForCB->addItems(m_history);
    SearchForCB->setEditText(Text);
}

GlobalSearchQuery TGlobalSearchFrm::ReadOptions()
{
    GlobalSearchQuery q;
    const QWidget *page = SearchPC->currentWidget();
    q.Page = page == GeneralTS ? 0 : page == AdvancedTS ? 1 : 2;
    q.MatchCase = MatchCaseCB->isChecked();
    q.WholeWord = MatchWordCB->isChecked();
    q.Module = ModulesCB->currentData().toInt();
    q.InclDeleted = InclDeletedCB->isChecked();
    q.MatchAll = MatchAllRB->isChecked();
    q.TimeFilter = TimeCB->isChecked();
    q.TimeField = TimeFieldCB->currentIndex();
    q.From = qrvl::DateToDateTime(FromDTP->date());
    q.To = qrvl::DateToDateTime(ToDTP->date());
    if (q.Page != 1) {
        q.SearchText = SearchForCB->currentText();
        q.SearchIn = SearchInCB->currentIndex();
        pushHistory(q.SearchText);
    } else
        for (TSearchConditionRow *row : Rows())
            if (row->Field() != 0)
                q.Rows.push_back(row->Row());
    if (q.Page == 2)
        q.ReplaceText = ReplaceToCB->currentText();
    return q;
}

void TGlobalSearchFrm::clearResults()
{
    m_slices->stop();
    ResultVT->ClearRows();
    m_nodes.clear();
    m_run.reset();
    if (ResultPnl->isVisible()) {
        ResultPnl->hide();
        adjustSize();
    }
}

void TGlobalSearchFrm::showResultPanel()
{
    const int module = ModulesCB->currentData().toInt();
    if (module == 0)
        ResultVT->SetupColumns(m_columns->AllItemsView(), cmGeneral);
    else
        ResultVT->SetupColumns(m_columns->ModuleView(module), module);
    if (!ResultPnl->isVisible()) {
        ResultPnl->show();
        if (height() < 500)
            resize(width(), std::max(height() * 2, 500));
    }
}

void TGlobalSearchFrm::FindBtnClick(bool Replacing)
{
    if (Searching())
        return;
    if (SearchPC->currentWidget() == AdvancedTS) {
        const std::vector<TSearchConditionRow *> rows = Rows();
        for (int i = int(rows.size()) - 1; i >= 0; --i)
            if (rows[size_t(i)]->Field() == 0)
                RemoveConditionRow(i);
        if (Rows().empty()) {
            // Nothing to look for: an empty row to start from, and no search.
            AddConditionRow(0);
            return;
        }
    }
    if (Replacing && SearchForCB->currentText().isEmpty())
        return;
    m_replacing = Replacing;
    if (Replacing)
        m_committedIDs.clear();
    ResultVT->ClearRows();
    m_nodes.clear();
    m_run.reset();
    const GlobalSearchQuery query = ReadOptions();
    showResultPanel();
    setSearching(true);
    ResultSB->setText(LangText(gsfSearching));
    m_dots = 1;
    WaitTMR->start();
    QPointer<TGlobalSearchFrm> self(this);
    const TGlobalSearchServer server = MailEngineSearchServer(this, [self] {
        if (self)
            self->addHits();
    });
    m_run = std::make_unique<TGlobalSearchRun>(m_db, query, server);
    m_slices->start();
}

void TGlobalSearchFrm::runSlice()
{
    if (!m_run) {
        m_slices->stop();
        return;
    }
    if (!m_run->Finished()) {
        m_run->RunSearch(20);
        addHits();
        if (!m_run->Finished())
            return;
        if (m_closeRequested) {
            m_slices->stop();
            close();
            return;
        }
        ResultVT->SortRows();
    }
    // Find waits while the servers are still asked.
    if (!m_run->Stopped() && IsIMAPActionPending(iaSearch))
        return;
    finishSearch();
}

void TGlobalSearchFrm::addHits()
{
    if (!m_run)
        return;
    for (const GlobalSearchHit &hit : m_run->TakeNewHits()) {
        TTreeNode *parent = hit.Parent ? m_nodes.value(hit.Parent) : nullptr;
        m_nodes.insert(hit.Item, ResultVT->AddRow(hit.Item, parent));
    }
    if (!Searching()) {
        ResultVT->SortRows();
        showResultCount();
    }
}

void TGlobalSearchFrm::finishSearch()
{
    m_slices->stop();
    WaitTMR->stop();
    setSearching(false);
    ResultVT->SortRows();
    if (ResultVT->Model().rowCount() > 0) {
        const QModelIndex first = ResultVT->Model().index(0, 0);
        ResultVT->setCurrentIndex(first);
        ResultVT->selectionModel()->select(first,
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    showResultCount();
    if (isVisible() && !m_replacing) {
        if (ResultVT->Model().rowCount() > 0)
            ResultVT->setFocus();
        else
            SearchForCB->setFocus();
    }
    UpdateCommandStates();
    emit SearchFinished();
}

void TGlobalSearchFrm::StopBtnClick()
{
    StopBtn->setEnabled(false);
    if (m_run)
        m_run->Stop();
    CancelIMAPActions(iaSearch);
}

void TGlobalSearchFrm::showResultCount()
{
    ResultSB->setText(LangText(gsfFound).arg(ResultCount()));
}

int TGlobalSearchFrm::ResultCount() const
{
    return int(ResultVT->Model().allNodes().size());
}

void TGlobalSearchFrm::keyPressEvent(QKeyEvent *Event)
{
    const bool enter = Event->key() == Qt::Key_Return || Event->key() == Qt::Key_Enter;
    if (enter && !Searching() && Event->modifiers() == Qt::NoModifier) {
        FindBtnClick(SearchPC->currentWidget() == ReplaceTS);
        return;
    }
    if (Event->key() == Qt::Key_Escape) {
        if (Searching())
            StopBtnClick();
        else
            close();
        return;
    }
    TAppWindowForm::keyPressEvent(Event);
}

// Closing while the walk runs stops it and only hides the window; the walk's last slice closes
// it again.
void TGlobalSearchFrm::closeEvent(QCloseEvent *Event)
{
    if (Searching() && m_run && !m_run->Finished()) {
        StopBtnClick();
        m_closeRequested = true;
        hide();
        Event->ignore();
        return;
    }
    TAppWindowForm::closeEvent(Event);
}

TGlobalSearchFrm *GlobalSearchWindow()
{
    return gsfWindow().data();
}

void CloseGlobalSearch()
{
    delete gsfWindow().data();
    gsfWindow() = nullptr;
}

void OpenGlobalSearch(TDB &DB)
{
    QPointer<TGlobalSearchFrm> &window = gsfWindow();
    if (!window) {
        window = new TGlobalSearchFrm(DB);
        TDBEvents::RegisterEvent(dbeBeforeClose, &gsfWindow(), CloseGlobalSearch);
    }
    if (window->isMinimized())
        window->showNormal();
    else {
        window->Show();
        window->SearchForCB->setFocus();
    }
}
