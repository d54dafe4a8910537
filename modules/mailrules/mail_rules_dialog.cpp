/*
 * Three views of the same rules are kept in step here: FRules owns the rule objects, FOrder holds
 * pointers to them in working order, and the tree shows the filtered, sorted rows, each tied to
 * its rule by id. User actions change the rules or FOrder and then refresh the tree, which in turn
 * decides which buttons are enabled. OKBtnClick turns the rows shown back into the order and the
 * ticks and stores them; import and export call it first, so they start from a stored state.
 * FFilling is set while code changes the tree, so that the tree's signals are not taken for user
 * input.
 */
#include "modules/mailrules/mail_rules_dialog.h"

#include "app/core/datetime.h"
#include "app/core/exception.h"
#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/select_combos.h"
#include "items/core/database_params.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_rules.h"
#include "modules/mailrules/mail_rule_edit_dialog.h"
#include "modules/mailrules/mail_rule_run.h"
#include "modules/mailrules/mail_rules_logic.h"
#include "modules/mailrules/window_rect.h"
#include "ui/common/search_edit.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The numbers matter beyond the tree: a sort code is the column plus one, CompareRulesForSort
// switches on them, and the code is kept in the database as MailRulesSort. Renumbering would
// change the meaning of stored settings.
enum { ColNumber = 0, ColName = 1, ColEnabled = 2, ColChanged = 3 };
// Rows carry the rule's id in column 0 instead of a pointer, so a row is always resolved through
// FRules.
constexpr int RuleIdRole = Qt::UserRole;

// Puts Count in place of "%d" in the language text with number Text. A text without "%d" gets the
// number appended: with 3, "Rules: %d" becomes "Rules: 3" and "Rules" becomes "Rules 3".
QString FormatCount(int Text, int Count)
{
    QString text = LangText(Text);
    return text.contains(QStringLiteral("%d")) ? text.replace(QStringLiteral("%d"), QString::number(Count))
                                               : text + u' ' + QString::number(Count);
}

// Qt takes the file pattern from the parentheses, so the translated part before them can be any
// wording.
QString RuleFileFilter()
{
    return LangText(6159) + QStringLiteral(" (*.qmr)");
}

} // namespace

// True means the rule is to be kept. editNewRule relies on this: after false it deletes the rule
// it had just created.
std::function<bool(TMailRule *, QWidget *, bool)> TMailRulesDialog::EditRule =
    [](TMailRule *Rule, QWidget *Owner, bool ConditionsInMemory) {
        return ShowMailRuleEditorModal(Rule, Owner, ConditionsInMemory, 0);
    };
std::function<QString(QWidget *, bool)> TMailRulesDialog::ChooseRuleFile = [](QWidget *Parent, bool Save) {
    QFileDialog dialog(Parent);
    // A name typed without an extension gets one: "work" is returned as "work.qmr".
    dialog.setDefaultSuffix(QStringLiteral("qmr"));
    dialog.setNameFilter(RuleFileFilter());
    dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    // Cancelling gives an empty path, which import and export both take as the sign to do nothing.
    return dialog.exec() == QDialog::Accepted ? dialog.selectedFiles().value(0) : QString();
};
std::function<void(QWidget *, const QString &, bool)> TMailRulesDialog::ShowMessage =
    [](QWidget *Parent, const QString &Text, bool Error) {
        if (Error)
            QMessageBox::critical(Parent, LangText(80), Text);
        else
            QMessageBox::information(Parent, LangText(83), Text);
    };

// Builds the widgets, reads the view settings, connects the signals and then loads the data. DB is
// kept as a reference and must outlive the window, because the destructor may still write settings
// to it.
TMailRulesDialog::TMailRulesDialog(QWidget *Owner, TDB &DB)
    : QDialog(Owner), FDB(DB), FRules(std::make_unique<TMailRuleList>(&DB)),
      FAccounts(std::make_unique<TMailAccountList>(&DB))
{
    setWindowTitle(LangText(6650));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setMinimumSize(400, 400);
    resize(540, 540);
    RestoreWindowRect(this, Settings::MainForm.MailRules, Settings::MainForm.MailRulesMaximized);

    FindCB = new TMySearchEdit(this);
    FindCB->SetGrayText(LangText(6622));
    FindCB->setMaximumHeight(std::max(23, FindCB->sizeHint().height()));
    MailRulesVT = new QTreeWidget(this);
    MailRulesVT->setColumnCount(4);
    MailRulesVT->setRootIsDecorated(false);
    MailRulesVT->setUniformRowHeights(true);
    MailRulesVT->setSelectionBehavior(QAbstractItemView::SelectRows);
    MailRulesVT->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QTreeWidgetItem *header = MailRulesVT->headerItem();
    header->setText(ColNumber, QStringLiteral("#"));
    header->setToolTip(ColNumber, LangText(2320).replace(QStringLiteral("%s"), LangText(6623)));
    // Indexed by column. The 0 only fills the place of ColNumber, whose header is set above; the
    // loop starts at ColName.
    const int tags[] = {0, 6618, 6619, 406};
    for (int c = ColName; c <= ColChanged; ++c) {
        header->setText(c, LangText(tags[c]).toUpper());
        header->setToolTip(c, LangText(2320).replace(QStringLiteral("%s"), LangText(tags[c]).toUpper()));
    }
    MailRulesVT->header()->setSectionsClickable(true);
    MailRulesVT->header()->setStretchLastSection(false);
    MailRulesVT->header()->setMinimumSectionSize(20);
    MailRulesVT->header()->setContextMenuPolicy(Qt::CustomContextMenu);

    AddBtn = new QPushButton(LangText(46), this);
    EditBtn = new QPushButton(LangText(21), this);
    CopyBtn = new QPushButton(LangText(6608), this);
    DeleteBtn = new QPushButton(LangText(13), this);
    MoveUpBtn = new QPushButton(LangText(43), this);
    MoveDownBtn = new QPushButton(LangText(44), this);
    Label2 = new QLabel(LangText(6609), this);
    FoldersCB = new QComboBox(this);
    FoldersCB->setMaxVisibleItems(20);
    RunBtn = new QPushButton(LangText(6610), this);
    ExportBtn = new QPushButton(LangText(6157), this);
    ImportBtn = new QPushButton(LangText(6158), this);
    OKBtn = new QPushButton(LangText(10), this);
    CancelBtn = new QPushButton(LangText(11), this);
    FieldsPM = new QMenu(this);
    QAction *lastChanged = FieldsPM->addAction(LangText(406));
    lastChanged->setCheckable(true);

    auto *grid = new QGridLayout(this);
    auto *findLine = new QHBoxLayout;
    findLine->addWidget(new QLabel(LangText(6623), this));
    findLine->addWidget(FindCB, 1);
    grid->addLayout(findLine, 0, 0);
    grid->addWidget(MailRulesVT, 1, 0);
    auto *side = new QVBoxLayout;
    for (QPushButton *b : {AddBtn, EditBtn, CopyBtn, DeleteBtn, MoveUpBtn, MoveDownBtn})
        side->addWidget(b);
    side->addStretch(1);
    side->addWidget(ExportBtn);
    side->addWidget(ImportBtn);
    grid->addLayout(side, 1, 1);
    auto *runLine = new QHBoxLayout;
    runLine->addWidget(Label2);
    runLine->addSpacing(10);
    runLine->addWidget(FoldersCB, 1);
    grid->addLayout(runLine, 2, 0);
    grid->addWidget(RunBtn, 2, 1);
    auto *okLine = new QHBoxLayout;
    okLine->addStretch(1);
    okLine->addWidget(OKBtn);
    okLine->addWidget(CancelBtn);
    grid->addLayout(okLine, 3, 0, 1, 2);

    // The view settings of this database.
    const QString shown = ReadDatabaseParam(DB, QStringLiteral("MailRulesShowLastChanged"));
    // Reads a stored column width. A missing, non-numeric, zero or negative value gives the
    // fallback, so a column can't come up with no width.
    auto width = [&](const char *name, int fallback) {
        bool ok = false;
        const int value = ReadDatabaseParam(DB, QString::fromLatin1(name)).toInt(&ok);
        return ok && value > 0 ? value : fallback;
    };
    MailRulesVT->setColumnWidth(ColNumber, width("MailRulesNumWidth", 40));
    MailRulesVT->setColumnWidth(ColEnabled, width("MailRulesEnabledWidth", 70));
    // Remembered apart from the tree, since a hidden column reports a width of 0.
    FDateWidth = width("MailRulesLastChangedWidth", 110);
    MailRulesVT->setColumnWidth(ColChanged, FDateWidth);
    MailRulesVT->setColumnWidth(ColName, width("MailRulesNameWidth", 317));
    MailRulesVT->setColumnHidden(ColChanged, shown != u"1");
    // One column takes up the spare width: the date column when it is shown, otherwise the name
    // column. LastChangedMIClick hands this role over when the date column is switched.
    MailRulesVT->header()->setSectionResizeMode(shown == u"1" ? ColChanged : ColName, QHeaderView::Stretch);
    // A missing value reads as 0, which means no column was chosen: rows then follow the rules'
    // Index and the header shows no arrow.
    FSortCode = ReadDatabaseParam(DB, QStringLiteral("MailRulesSort")).toInt();

    connect(MailRulesVT->header(), &QHeaderView::sectionClicked, this,
            [this](int c) { MailRulesVTHeaderClick(c); });
    connect(MailRulesVT->header(), &QHeaderView::sectionResized, this, [this] {
        if (!FFilling)
            FWidthsChanged = true;
    });
    connect(MailRulesVT->header(), &QWidget::customContextMenuRequested, this,
            [this, lastChanged](const QPoint &at) {
                lastChanged->setChecked(DateColumnShown());
                FieldsPM->popup(MailRulesVT->header()->mapToGlobal(at));
            });
    connect(lastChanged, &QAction::triggered, this, [this] { LastChangedMIClick(); });
    // Rebuilding the tree moves the current row several times; the guard skips those, and the
    // rebuilding code calls MailRulesVTFocusChanged itself at the end.
    connect(MailRulesVT, &QTreeWidget::currentItemChanged, this, [this] {
        if (!FFilling)
            MailRulesVTFocusChanged();
    });
    // Qt sends itemChanged for text, icon and colour changes as well as for ticks. Only a tick in
    // the enabled column, made outside filling code, reaches the rule; the repaint then greys or
    // restores the row's text.
    connect(MailRulesVT, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem *item, int column) {
        if (FFilling || column != ColEnabled)
            return;
        if (TMailRule *rule = FRules->FindRule(item->data(0, RuleIdRole).toInt())) {
            rule->SetEnabled(item->checkState(ColEnabled) == Qt::Checked);
            paintItem(item);
        }
    });
    connect(MailRulesVT, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FocusedRule())
            EditBtnClick();
    });
    connect(FindCB, &TMySearchEdit::Change, this, [this] { FillRuleTree(); });
    // Data of 0 stands for no folder. An empty list gives the same result, since its invalid data
    // also converts to 0.
    connect(FoldersCB, &QComboBox::currentIndexChanged, this,
            [this] { RunBtn->setEnabled(FocusedRule() && FoldersCB->currentData().toLongLong() != 0); });
    connect(AddBtn, &QPushButton::clicked, this, [this] { AddBtnClick(); });
    connect(EditBtn, &QPushButton::clicked, this, [this] { EditBtnClick(); });
    connect(CopyBtn, &QPushButton::clicked, this, [this] { CopyBtnClick(); });
    connect(DeleteBtn, &QPushButton::clicked, this, [this] { DeleteBtnClick(); });
    connect(MoveUpBtn, &QPushButton::clicked, this, [this] { MoveUpBtnClick(); });
    connect(MoveDownBtn, &QPushButton::clicked, this, [this] { MoveDownBtnClick(); });
    connect(RunBtn, &QPushButton::clicked, this, [this] { RunBtnClick(); });
    connect(ExportBtn, &QPushButton::clicked, this, [this] { ExportBtnClick(); });
    connect(ImportBtn, &QPushButton::clicked, this, [this] { ImportBtnClick(); });
    connect(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(true); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

    // Accounts and folders come first, because filling the tree already asks ProposedRunFolder for
    // the focused rule's folder.
    FAccounts->LoadAll();
    FAccounts->LoadFolders();
    loadRules();
    FillRuleTree();
    ApplySort();
    FillMailFoldersCombo(FoldersCB, MailFolderChoices(*FAccounts), ProposedRunFolder(*FAccounts, nullptr));
    // FillRuleTree made this call too, but the folder list was still empty then; this call selects
    // the folder for the focused rule.
    MailRulesVTFocusChanged();
    // Column changes made while setting up are not the user's, so they must not cause the widths
    // to be written.
    FWidthsChanged = false;
}

// Writes the settings for a closing that delivered no close event. The child widgets still exist
// here, since the base class deletes them later, so the column widths can still be read.
TMailRulesDialog::~TMailRulesDialog()
{
    writeViewSettings();
}

void TMailRulesDialog::closeEvent(QCloseEvent *Event)
{
    writeViewSettings();
    QDialog::closeEvent(Event);
}

// Runs its body once per window: closeEvent and the destructor both call it, and FSettingsWritten
// turns the second call into a no-op.
void TMailRulesDialog::writeViewSettings()
{
    if (FSettingsWritten)
        return;
    FSettingsWritten = true;
    RememberWindowRect(this, Settings::MainForm.MailRules, Settings::MainForm.MailRulesMaximized);
    // Hidden is stored as an empty text; the constructor shows the column only for exactly "1".
    WriteDatabaseParam(FDB, QStringLiteral("MailRulesShowLastChanged"),
                       DateColumnShown() ? QStringLiteral("1") : QString());
    WriteDatabaseParam(FDB, QStringLiteral("MailRulesSort"), QString::number(FSortCode));
    if (!FWidthsChanged)
        return;
    WriteDatabaseParam(FDB, QStringLiteral("MailRulesNumWidth"),
                       QString::number(MailRulesVT->columnWidth(ColNumber)));
    WriteDatabaseParam(FDB, QStringLiteral("MailRulesEnabledWidth"),
                       QString::number(MailRulesVT->columnWidth(ColEnabled)));
    WriteDatabaseParam(FDB, QStringLiteral("MailRulesNameWidth"),
                       QString::number(MailRulesVT->columnWidth(ColName)));
    // For a hidden column the remembered width is written. Its reported width of 0 would be
    // rejected at the next opening and replaced by the default of 110.
    WriteDatabaseParam(
        FDB, QStringLiteral("MailRulesLastChangedWidth"),
        QString::number(DateColumnShown() ? MailRulesVT->columnWidth(ColChanged) : FDateWidth));
}

bool TMailRulesDialog::DateColumnShown() const
{
    return !MailRulesVT->isColumnHidden(ColChanged);
}

// Returns null for a null rule and for one without a row, which is the case when the filter hides
// it or its name is empty.
QTreeWidgetItem *TMailRulesDialog::itemOf(const TMailRule *Rule) const
{
    for (int i = 0; Rule && i < MailRulesVT->topLevelItemCount(); ++i)
        if (MailRulesVT->topLevelItem(i)->data(0, RuleIdRole).toInt() == Rule->idRule())
            return MailRulesVT->topLevelItem(i);
    return nullptr;
}

TMailRule *TMailRulesDialog::FocusedRule() const
{
    QTreeWidgetItem *item = MailRulesVT->currentItem();
    return item ? FRules->FindRule(item->data(0, RuleIdRole).toInt()) : nullptr;
}

// Reads the row, not the rule, so a rule without a row counts as not ticked. The tick can also
// differ from Enabled: FillRuleTree leaves an enabled but invalid rule unticked.
bool TMailRulesDialog::IsTicked(const TMailRule *Rule) const
{
    QTreeWidgetItem *item = itemOf(Rule);
    return item && item->checkState(ColEnabled) == Qt::Checked;
}

// Outside filling code the change passes through itemChanged, so it also updates the rule and the
// row's colour, just as a click does.
void TMailRulesDialog::SetTicked(const TMailRule *Rule, bool Ticked)
{
    if (QTreeWidgetItem *item = itemOf(Rule))
        item->setCheckState(ColEnabled, Ticked ? Qt::Checked : Qt::Unchecked);
}

void TMailRulesDialog::Focus(const TMailRule *Rule)
{
    if (QTreeWidgetItem *item = itemOf(Rule))
        MailRulesVT->setCurrentItem(item);
}

// Writes the rule's data into its row. The colour follows the row's tick, so callers must set the
// tick before calling this.
void TMailRulesDialog::paintItem(QTreeWidgetItem *Item)
{
    TMailRule *rule = FRules->FindRule(Item->data(0, RuleIdRole).toInt());
    if (!rule)
        return;
    // The former value is put back at the end instead of false, because FillRuleTree calls this in
    // the middle of its own filling.
    const bool filling = FFilling;
    FFilling = true;
    // Index counts from 0 and the column from 1, so the rule with Index 0 shows "1".
    Item->setText(ColNumber, QString::number(rule->Index() + 1));
    Item->setTextAlignment(ColNumber, Qt::AlignRight | Qt::AlignVCenter);
    Item->setText(ColName, rule->Name());
    Item->setIcon(ColName, style()->standardIcon(rule->ApplyToOutMessages() ? QStyle::SP_ArrowUp
                                                                            : QStyle::SP_ArrowDown));
    Item->setText(ColChanged,
                  QLocale().toString(qrvl::DateTimeToQDateTime(rule->LastChanged()), QLocale::ShortFormat));
    const QBrush text =
        Item->checkState(ColEnabled) == Qt::Checked ? palette().text() : QBrush(QColor(0x80, 0x80, 0x80));
    Item->setForeground(ColName, text);
    Item->setForeground(ColChanged, text);
    FFilling = filling;
}

// Rebuilds the rows from FOrder and keeps the focus on the same rule where it still has a row.
void TMailRulesDialog::FillRuleTree()
{
    const TMailRule *focused = FocusedRule();
    // The id is taken before the tree is cleared, as clearing destroys the current row. 0 stands
    // for no focused rule.
    const qint32 focusedId = focused ? focused->idRule() : 0;
    FFilling = true;
    MailRulesVT->clear();
    const QString search = FindCB->text().trimmed().toUpper();
    QTreeWidgetItem *focusItem = nullptr;
    for (TMailRule *rule : FOrder) {
        // A rule marked for deletion has an empty name and gets no row, though it stays in FOrder
        // until OK. The search ignores case and finds the text anywhere in the name: "bill" finds
        // "Old Bills".
        if (rule->Name().isEmpty() || (!search.isEmpty() && !rule->Name().toUpper().contains(search)))
            continue;
        // Must come before IsValid is asked for the tick, since the check concerns the rule's
        // conditions and actions.
        rule->LoadCondActions();
        auto *item = new QTreeWidgetItem(MailRulesVT);
        item->setData(0, RuleIdRole, rule->idRule());
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(ColEnabled, rule->Enabled() && rule->IsValid() ? Qt::Checked : Qt::Unchecked);
        paintItem(item);
        if (rule->idRule() == focusedId)
            focusItem = item;
    }
    FFilling = false;
    ApplySort();
    // If the focused rule has no row any more, the first row takes over; in an empty tree this
    // stays null.
    if (!focusItem)
        focusItem = MailRulesVT->topLevelItem(0);
    if (focusItem) {
        FFilling = true;
        MailRulesVT->setCurrentItem(focusItem);
        FFilling = false;
        MailRulesVT->scrollToItem(focusItem);
    }
    // Needed even when no row was selected: the selection above was made under the guard, and an
    // empty tree must disable the buttons.
    MailRulesVTFocusChanged();
}

// Reorders the existing rows without recreating them, so ticks and texts survive. Each row must
// belong to a rule in FRules, because the comparison dereferences the lookup.
void TMailRulesDialog::ApplySort()
{
    const bool filling = FFilling;
    FFilling = true;
    QTreeWidgetItem *current = MailRulesVT->currentItem();
    QList<QTreeWidgetItem *> items;
    // Taken rows belong to this function until addTopLevelItems gives them back to the tree.
    while (MailRulesVT->topLevelItemCount() > 0)
        items.append(MailRulesVT->takeTopLevelItem(0));
    auto ruleOf = [this](QTreeWidgetItem *item) {
        return FRules->FindRule(item->data(0, RuleIdRole).toInt());
    };
    std::stable_sort(items.begin(), items.end(), [&](QTreeWidgetItem *a, QTreeWidgetItem *b) {
        return CompareRulesForSort(*ruleOf(a), a->checkState(ColEnabled) == Qt::Checked, *ruleOf(b),
                                   b->checkState(ColEnabled) == Qt::Checked, FSortCode) < 0;
    });
    MailRulesVT->addTopLevelItems(items);
    // The sign gives the direction and the rest the column: 3 is column 2 ascending, -2 is column
    // 1 descending.
    if (FSortCode != 0)
        MailRulesVT->header()->setSortIndicator(std::abs(FSortCode) - 1,
                                                FSortCode > 0 ? Qt::AscendingOrder : Qt::DescendingOrder);
    MailRulesVT->header()->setSortIndicatorShown(FSortCode != 0);
    // Taking the rows out lost the current one, so it is set again.
    if (current) {
        MailRulesVT->setCurrentItem(current);
        MailRulesVT->scrollToItem(current);
    }
    FFilling = filling;
    // When called from other filling code, the refresh is left to that caller.
    if (!FFilling)
        MailRulesVTFocusChanged();
}

void TMailRulesDialog::MailRulesVTHeaderClick(int Column)
{
    FSortCode = SortCodeAfterHeaderClick(FSortCode, Column);
    ApplySort();
}

// Brings the buttons and the proposed folder in line with the focused row. Moving is blocked while
// there is search text, because a neighbour in FOrder may then have no visible row.
void TMailRulesDialog::MailRulesVTFocusChanged()
{
    TMailRule *rule = FocusedRule();
    const bool searching = !FindCB->text().isEmpty();
    EditBtn->setEnabled(rule);
    DeleteBtn->setEnabled(rule);
    CopyBtn->setEnabled(rule);
    MoveUpBtn->setEnabled(rule && rule->Index() > 0 && !searching);
    MoveDownBtn->setEnabled(rule && rule->Index() < FRules->Count() - 1 && !searching);
    ExportBtn->setEnabled(MailRulesVT->topLevelItemCount() > 0);
    Label2->setEnabled(rule);
    FoldersCB->setEnabled(rule);
    selectRunFolder();
}

// Selects the folder proposed for the focused rule, replacing one picked by hand. If the proposal
// is not in the list, the selection stays.
void TMailRulesDialog::selectRunFolder()
{
    const int at = FoldersCB->findData(qint64(ProposedRunFolder(*FAccounts, FocusedRule())));
    if (at >= 0)
        FoldersCB->setCurrentIndex(at);
    // Set here as well as in the combo's signal, which doesn't come when the index stays the same
    // while the focused rule changes.
    RunBtn->setEnabled(FocusedRule() && FoldersCB->currentData().toLongLong() != 0);
}

// Restores the rule that a rule's Index equals its position in FOrder; call it after each change
// of that order.
void TMailRulesDialog::renumberRules()
{
    for (size_t i = 0; i < FOrder.size(); ++i)
        FOrder[i]->SetIndex(int(i));
}

// Swaps the focused rule with its neighbour in FOrder: with Step -1, position 2 changes places
// with position 1. Steps past either end do nothing.
void TMailRulesDialog::moveFocused(int Step)
{
    TMailRule *rule = FocusedRule();
    if (!rule || !FindCB->text().isEmpty())
        return;
    const int from = int(std::find(FOrder.begin(), FOrder.end(), rule) - FOrder.begin());
    const int to = from + Step;
    if (to < 0 || to >= int(FOrder.size()))
        return;
    // The rule list owns its rules and has no way to reorder them; the window keeps the order.
    std::swap(FOrder[size_t(from)], FOrder[size_t(to)]);
    renumberRules();
    // Redraws the numbers and sorts again. When sorted by name, the row can stay in place with
    // only its number changed.
    FillRuleTree();
}

// FOrder points into FRules, so it is rebuilt right after each load and must not be used across
// one.
void TMailRulesDialog::loadRules()
{
    FRules->LoadAll();
    FOrder.clear();
    for (int i = 0; i < FRules->Count(); ++i)
        FOrder.push_back(FRules->Get(i));
}

// The rule joins FRules at once but not FOrder, so it has no row until editNewRule accepts it.
// With four rules present it gets Index 4, shown as 5.
TMailRule *TMailRulesDialog::newRule()
{
    TMailRule *rule = FRules->AddNew();
    rule->SetIndex(int(FOrder.size()));
    return rule;
}

void TMailRulesDialog::editNewRule(TMailRule *Rule, bool ConditionsInMemory)
{
    if (EditRule(Rule, this, ConditionsInMemory)) {
        FOrder.push_back(Rule);
        FillRuleTree();
        // The refill kept the focus on the previously focused rule, so the new one is focused
        // afterwards.
        Focus(Rule);
    } else {
        // The editor was cancelled: the rule is taken out of FRules again, where newRule had put
        // it.
        FRules->DeleteRule(Rule->idRule(), false);
    }
    MailRulesVTFocusChanged();
}

void TMailRulesDialog::AddBtnClick()
{
    editNewRule(newRule(), false);
}

void TMailRulesDialog::EditBtnClick()
{
    TMailRule *rule = FocusedRule();
    if (rule && EditRule(rule, this, false)) {
        if (QTreeWidgetItem *item = itemOf(rule)) {
            // Without the guard, itemChanged would write the tick back into the rule, and an
            // enabled but invalid rule would be switched off by merely showing it. The row also
            // keeps its place here, even if the new name no longer fits the filter or the sort.
            FFilling = true;
            item->setCheckState(ColEnabled, rule->Enabled() && rule->IsValid() ? Qt::Checked : Qt::Unchecked);
            FFilling = false;
            paintItem(item);
        }
    }
}

void TMailRulesDialog::CopyBtnClick()
{
    TMailRule *source = FocusedRule();
    if (!source)
        return;
    const QString name = CopyRuleName(*FRules, source->Name());
    TMailRule *rule = newRule();
    rule->Assign(*source);
    // The free name is set after Assign, so it prevails over whatever name the source brought
    // along.
    rule->SetName(name);
    // True tells the editor that the conditions to edit are those just copied in memory.
    editNewRule(rule, true);
}

void TMailRulesDialog::DeleteBtnClick()
{
    TMailRule *rule = FocusedRule();
    QTreeWidgetItem *item = itemOf(rule);
    if (!rule || !item)
        return;
    // An empty name marks the rule; OK deletes its row.
    rule->SetName(QString());
    const int row = MailRulesVT->indexOfTopLevelItem(item);
    FFilling = true;
    delete MailRulesVT->takeTopLevelItem(row);
    // Focuses the row that moved up into the gap, or the new last row: deleting row 3 of rows 0 to
    // 3 selects row 2. After the last remaining row is deleted the index is -1 and the result
    // null.
    QTreeWidgetItem *next = MailRulesVT->topLevelItem(std::min(row, MailRulesVT->topLevelItemCount() - 1));
    if (next)
        MailRulesVT->setCurrentItem(next);
    FFilling = false;
    MailRulesVTFocusChanged();
}

void TMailRulesDialog::OKBtnClick(bool Close)
{
    // Only rows shown enter the new order, so the filter must go first; rules it hides would
    // otherwise drop out of FOrder.
    if (!FindCB->text().isEmpty()) {
        FindCB->clear();
        FillRuleTree();
    }
    // Goes backwards so that erasing an entry doesn't shift those still to be visited. The id is
    // read before the entry is erased.
    for (int i = int(FOrder.size()) - 1; i >= 0; --i)
        if (FOrder[size_t(i)]->Name().isEmpty()) {
            FRules->DeleteRule(FOrder[size_t(i)]->idRule(), false);
            FOrder.erase(FOrder.begin() + i);
        }
    // The stored order is the order shown, whatever column the list is sorted by.
    std::vector<TMailRule *> shown;
    for (int p = 0; p < MailRulesVT->topLevelItemCount(); ++p) {
        QTreeWidgetItem *item = MailRulesVT->topLevelItem(p);
        TMailRule *rule = FRules->FindRule(item->data(0, RuleIdRole).toInt());
        // The tick decides, so an invalid rule, which is shown unticked, is stored as disabled.
        rule->SetEnabled(item->checkState(ColEnabled) == Qt::Checked);
        rule->SetIndex(p);
        shown.push_back(rule);
    }
    FOrder = shown;
    FRules->Store(false);
    if (Close)
        accept();
    else
        FillRuleTree();
}

// Asks only for a focused rule and a folder, so an unticked rule can be run too.
int TMailRulesDialog::RunBtnClick()
{
    TMailRule *rule = FocusedRule();
    const qint32 folder = qint32(FoldersCB->currentData().toLongLong());
    if (!rule || folder == 0)
        return -1;
    return RunMailRuleOnFolder(FDB, *FAccounts, folder, rule->idRule());
}

void TMailRulesDialog::ImportBtnClick()
{
    const QString path = ChooseRuleFile(this, false);
    if (path.isEmpty())
        return;
    // Once a file is chosen, pending ticks, order and deletions are stored, and Cancel no longer
    // takes them back. Reloading then gives FRules and FOrder the same order.
    OKBtnClick(false);
    loadRules();
    FRules->LoadCondActions();
    // Imported rules are appended, so this count separates them from the old ones: with 5 rules
    // before and 3 read, the new ones are at 5 to 7.
    const int before = FRules->Count();
    QFile file(path);
    try {
        // Thrown so that a failed opening shares the error path below; no rule was added then, so
        // its loop has nothing to undo.
        if (!file.open(QIODevice::ReadOnly))
            throw Exception(file.errorString());
        FRules->LoadFromStream(file, true);
    } catch (const Exception &e) {
        // The rules read before the fault have their conditions and actions stored already: take
        // them away again, so the stored rules stay exactly as they were.
        for (int i = before; i < FRules->Count(); ++i) {
            FRules->Get(i)->ConditionsClear();
            FRules->Get(i)->ActionsClear();
            FRules->Get(i)->StoreCondActions(false);
        }
        loadRules();
        FillRuleTree();
        ShowMessage(this, e.message(), true);
        return;
    }
    // A rule file from elsewhere must not start forwarding the user's mail unasked: imported
    // forwarding rules arrive switched off.
    int forwarding = 0;
    for (int i = before; i < FRules->Count(); ++i) {
        TMailRule *rule = FRules->Get(i);
        // FOrder holds exactly the old rules at the start of this loop, so the position in FRules
        // is also the position in FOrder.
        rule->SetIndex(i);
        FOrder.push_back(rule);
        for (int a = 0; a < rule->ActionsCount(); ++a)
            if (rule->GetAction(a)->Action == raForward) {
                rule->SetEnabled(false);
                ++forwarding;
                // One forwarding action is enough, so the message counts rules and not actions.
                break;
            }
    }
    // OKBtnClick takes the ticks from the rows, so the imported rules need rows before it stores
    // them.
    FillRuleTree();
    OKBtnClick(false);
    QString text = FormatCount(6156, FRules->Count() - before);
    if (forwarding > 0)
        text += u'\n' + FormatCount(6630, forwarding);
    ShowMessage(this, text, false);
}

void TMailRulesDialog::ExportBtnClick()
{
    const QString path = ChooseRuleFile(this, true);
    if (path.isEmpty())
        return;
    // Stores the pending changes and reorders first, so the file matches what the window shows.
    OKBtnClick(false);
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        ShowMessage(this, file.errorString(), true);
        return;
    }
    FRules->LoadCondActions();
    FRules->StoreToStream(file);
    // Closing writes out buffered data before the message reports the count.
    file.close();
    ShowMessage(this, FormatCount(6155, FRules->Count()), false);
}

void TMailRulesDialog::LastChangedMIClick()
{
    QHeaderView *header = MailRulesVT->header();
    if (DateColumnShown()) {
        // Must be read before hiding, after which the width would be 0.
        FDateWidth = MailRulesVT->columnWidth(ColChanged);
        header->setSectionResizeMode(ColChanged, QHeaderView::Interactive);
        MailRulesVT->setColumnHidden(ColChanged, true);
        header->setSectionResizeMode(ColName, QHeaderView::Stretch);
    } else {
        // A stretched column ignores a set width, so the name column is made adjustable before it
        // gives up room for the date: 317 less 110 leaves 207, while 150 less 110 is raised to
        // 100.
        header->setSectionResizeMode(ColName, QHeaderView::Interactive);
        MailRulesVT->setColumnWidth(ColName, std::max(100, MailRulesVT->columnWidth(ColName) - FDateWidth));
        MailRulesVT->setColumnHidden(ColChanged, false);
        header->setSectionResizeMode(ColChanged, QHeaderView::Stretch);
    }
    FWidthsChanged = true;
}

// Returns at once with the window open and without an owner. The pointer is valid only until the
// window is closed, and DB must live at least that long.
TMailRulesDialog *ShowMailRulesDialog(TDB &DB)
{
    auto *dialog = new TMailRulesDialog(nullptr, DB);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->show();
    return dialog;
}
