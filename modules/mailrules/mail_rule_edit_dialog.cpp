#include "modules/mailrules/mail_rule_edit_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/select_combos.h"
#include "items/core/database_params.h"
#include "mail/model/mail_account.h"
#include "mail/model/mail_account_list.h"
#include "mail/model/mail_rules.h"
#include "modules/mailrules/mail_rule_action_frame.h"
#include "modules/mailrules/mail_rule_run.h"
#include "modules/mailrules/mail_rules_logic.h"
#include "modules/mailrules/window_rect.h"
#include "ui/common/category_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The field list: code order with Subject and Cc exchanged.
struct TFieldEntry
{
    int Code;
    int Text;
};
constexpr TFieldEntry FieldEntries[] = {{rfFrom, 6001},       {rfTo, 6002},      {rfCC, 6006},
                                        {rfBody, 6010},       {rfAccount, 6402}, {rfSubject, 1902},
                                        {rfAttachments, 2304}};
// The value of the entry that opens the header-name list.
constexpr int HeaderListValue = -rfHeader;
const QString HeaderBlanks = QStringLiteral("   ");

QStringList Lines(int Text)
{
    return LangText(Text).split(u'\r');
}

bool IsAddressField(int Field)
{
    return Field == rfFrom || Field == rfTo || Field == rfCC;
}

QStringList StoredHeaderNames(TDB &DB)
{
    QStringList names = ReadDatabaseParam(DB, QStringLiteral("MailHeaders")).split(u'\n', Qt::SkipEmptyParts);
    for (QString &name : names)
        name = name.trimmed();
    names.removeAll(QString());
    return names;
}

QScrollArea *RowBox(QWidget *Parent, QVBoxLayout *&Layout)
{
    auto *box = new QScrollArea(Parent);
    box->setWidgetResizable(true);
    box->setBackgroundRole(QPalette::Base);
    auto *inner = new QWidget(box);
    inner->setBackgroundRole(QPalette::Base);
    inner->setAutoFillBackground(true);
    Layout = new QVBoxLayout(inner);
    Layout->setContentsMargins(0, 0, 0, 0);
    Layout->setSpacing(0);
    Layout->addStretch(1);
    box->setWidget(inner);
    return box;
}

} // namespace

std::function<void(QWidget *, const QString &)> TMailRuleEditDialog::ShowError =
    [](QWidget *Parent, const QString &Text) { QMessageBox::critical(Parent, LangText(80), Text); };
std::function<bool(QWidget *, QStringList &, int &)> TMailRuleEditDialog::EditHeaderNames =
    ShowMailHeadersDialog;

TMailRuleEditDialog::TMailRuleEditDialog(QWidget *Owner, TDB &DB, TMailRule *Rule, bool ConditionsInMemory,
                                         qint32 RunFolder, std::unique_ptr<TMailRuleList> OwnedList)
    : QDialog(Owner), FDB(DB), FRule(Rule), FConditionsInMemory(ConditionsInMemory),
      FOwnedList(std::move(OwnedList)), FAccounts(std::make_unique<TMailAccountList>(&DB))
{
    setWindowTitle(LangText(6600));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint);
    setMinimumSize(530, 390);
    resize(730, 550);

    auto *top = new QWidget(this);
    auto *topLayout = new QVBoxLayout(top);
    topLayout->setContentsMargins(0, 0, 0, 0);
    auto *nameLine = new QHBoxLayout;
    NameEd = new QLineEdit(top);
    nameLine->addWidget(new QLabel(LangText(6601), top));
    nameLine->addSpacing(10);
    nameLine->addWidget(NameEd, 1);
    nameLine->addWidget(new QLabel(LangText(6612), top));
    ApplyToCB = new QComboBox(top);
    ApplyToCB->addItems(Lines(6614));
    nameLine->addWidget(ApplyToCB);
    topLayout->addLayout(nameLine);
    topLayout->addWidget(new QLabel(LangText(6613), top));
    ConditionsSB = RowBox(top, FConditionsLayout);
    topLayout->addWidget(ConditionsSB, 1);

    Panel1 = new QWidget(this);
    Panel1->setMinimumHeight(200);
    auto *lower = new QVBoxLayout(Panel1);
    lower->setContentsMargins(0, 0, 0, 0);
    auto *group = new QGroupBox(LangText(6606), Panel1);
    auto *groupLayout = new QHBoxLayout(group);
    ApplyAllRB = new QRadioButton(Lines(6607).value(0), group);
    ApplyAnyRB = new QRadioButton(Lines(6607).value(1), group);
    groupLayout->addWidget(ApplyAllRB);
    groupLayout->addWidget(ApplyAnyRB);
    groupLayout->addStretch(1);
    lower->addWidget(group);
    lower->addWidget(new QLabel(LangText(6604), Panel1));
    ActionsSB = RowBox(Panel1, FActionsLayout);
    lower->addWidget(ActionsSB, 1);
    NotApplySpamFilterCB = new QCheckBox(LangText(6611), Panel1);
    lower->addWidget(NotApplySpamFilterCB);
    auto *runLine = new QHBoxLayout;
    RunNowCB = new QCheckBox(LangText(6617), Panel1);
    FoldersCB = new QComboBox(Panel1);
    FoldersCB->setMaxVisibleItems(20);
    runLine->addWidget(RunNowCB);
    runLine->addSpacing(25);
    runLine->addWidget(FoldersCB, 1);
    lower->addLayout(runLine);

    Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->addWidget(top);
    Splitter1->addWidget(Panel1);
    Splitter1->setChildrenCollapsible(false);
    Splitter1->setStretchFactor(0, 1);
    RestoreWindowRect(this, Settings::MainForm.MailRuleEdit, Settings::MainForm.MailRuleEditMaximized);
    const int split = std::max(200, Settings::MainForm.MailRuleEditSplit);
    Splitter1->setSizes({std::max(120, height() - split), split});

    auto *buttons = new QDialogButtonBox(this);
    OKBtn = buttons->addButton(LangText(10), QDialogButtonBox::AcceptRole);
    CancelBtn = buttons->addButton(LangText(11), QDialogButtonBox::RejectRole);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(Splitter1, 1);
    layout->addWidget(buttons);

    connect(OKBtn, &QPushButton::clicked, this, [this] {
        if (OKBtnClick())
            accept();
    });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(NameEd, &QLineEdit::textEdited, this, [this] { FNameTyped = true; });
    connect(NameEd, &QLineEdit::textChanged, this, [this] { OnChange(); });
    connect(RunNowCB, &QCheckBox::toggled, FoldersCB, &QWidget::setEnabled);
    connect(FoldersCB, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && FoldersCB->itemData(index).toLongLong() == 0)
            FoldersCB->setCurrentIndex(-1);
    });

    const bool run = RunFolder != 0;
    RunNowCB->setVisible(run);
    FoldersCB->setVisible(run);
    FoldersCB->setEnabled(false);
    FormShow();
    if (run)
        FillFoldersCombo(RunFolder == -1 ? ProposedRunFolder(*FAccounts, nullptr) : RunFolder);
}

TMailRuleEditDialog::~TMailRuleEditDialog()
{
    Settings::MainForm.MailRuleEditSplit = Panel1->height();
    RememberWindowRect(this, Settings::MainForm.MailRuleEdit, Settings::MainForm.MailRuleEditMaximized);
}

void TMailRuleEditDialog::FillFoldersCombo(qint32 Selected)
{
    FillMailFoldersCombo(FoldersCB, MailFolderChoices(*FAccounts), Selected);
}

void TMailRuleEditDialog::FormShow()
{
    FLoading = true;
    FAccounts->LoadAll();
    FAccounts->LoadFolders();
    NameEd->setText(FRule->Name());
    ApplyToCB->setCurrentIndex(FRule->ApplyToOutMessages() ? 1 : 0);
    FNameTyped = !FRule->Name().isEmpty();
    (FRule->ApplyAll() ? ApplyAllRB : ApplyAnyRB)->setChecked(true);
    NotApplySpamFilterCB->setChecked(!FRule->ApplySpamFilter());
    if (!FConditionsInMemory)
        FRule->LoadCondActions();
    if (FRule->ConditionsCount() == 0)
        FRule->AddNewCondition();
    for (int i = 0; i < FRule->ConditionsCount(); ++i)
        AddConditionRow(*FRule->GetCondition(i));
    if (FRule->ActionsCount() == 0)
        FRule->AddNewAction()->Action = raMove;
    for (int i = 0; i < FRule->ActionsCount(); ++i)
        AddActionRow(*FRule->GetAction(i));
    FLoading = false;
    OnChange();
    const TConditionRow &first = FConditionRows.front();
    (first.Text->isVisibleTo(this) ? static_cast<QWidget *>(first.Text) : first.Account)->setFocus();
}

void TMailRuleEditDialog::FillFieldList(QComboBox *Field, int FieldCode, const QString &Header)
{
    const bool loading = FLoading;
    FLoading = true;
    Field->clear();
    for (const TFieldEntry &entry : FieldEntries)
        Field->addItem(LangText(entry.Text), entry.Code);
    Field->addItem(LangText(6462), HeaderListValue);
    QStringList names = StoredHeaderNames(FDB);
    if (!Header.isEmpty() && !names.contains(Header))
        names.append(Header);
    for (const QString &name : names)
        Field->addItem(HeaderBlanks + name, rfHeader);
    int at = Field->findData(FieldCode);
    if (FieldCode == rfHeader)
        at = Field->findText(HeaderBlanks + Header);
    Field->setCurrentIndex(at < 0 ? 0 : at);
    FLoading = loading;
}

void TMailRuleEditDialog::FillCheckList(TConditionRow &Row, int Check)
{
    const bool loading = FLoading;
    FLoading = true;
    const int field = Row.Field->currentData().toInt();
    QStringList entries = Lines(6603);
    if (IsAddressField(field))
        entries << LangTextPart(6615, 0) << LangTextPart(6615, 1);
    else if (field == rfAccount)
        entries = entries.mid(2, 2);
    else if (field == rfAttachments)
        entries = entries.mid(0, 2) << LangTextPart(6626, 0) << LangTextPart(6626, 1);
    Row.Check->clear();
    Row.Check->addItems(entries);
    Row.Check->setCurrentIndex(Check >= 0 && Check < entries.size() ? Check : 0);
    Row.Account->setVisible(field == rfAccount);
    const int check = Row.Check->currentIndex();
    Row.Text->setVisible(field != rfAccount && !(IsAddressField(field) && (check == 4 || check == 5)));
    Row.Filler->setVisible(Row.Text->isHidden() && Row.Account->isHidden());
    FLoading = loading;
}

void TMailRuleEditDialog::AddConditionRow(const TMailRuleCondition &Condition)
{
    TConditionRow row;
    row.Panel = new QWidget(ConditionsSB->widget());
    auto *layout = new QHBoxLayout(row.Panel);
    layout->setContentsMargins(2, 1, 2, 1);
    row.Field = new QComboBox(row.Panel);
    row.Field->setFixedWidth(157);
    row.Check = new QComboBox(row.Panel);
    row.Check->setFixedWidth(150);
    row.Text = new QLineEdit(row.Panel);
    row.Account = new QComboBox(row.Panel);
    row.Filler = new QWidget(row.Panel);
    row.Filler->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    row.Add = new QToolButton(row.Panel);
    row.Add->setText(QStringLiteral("+"));
    row.Delete = new QToolButton(row.Panel);
    row.Delete->setText(QStringLiteral("-"));
    const int side = NameEd->sizeHint().height();
    row.Add->setFixedSize(side, side);
    row.Delete->setFixedSize(side, side);
    layout->addWidget(row.Field);
    layout->addWidget(row.Check);
    layout->addWidget(row.Text, 1);
    layout->addWidget(row.Account, 1);
    layout->addWidget(row.Filler, 1);
    layout->addWidget(row.Add);
    layout->addWidget(row.Delete);

    for (int a = 0; a < FAccounts->Count(); ++a) {
        TMailAccount *account = FAccounts->Get(a);
        if (account->idAccount() > 2)
            row.Account->addItem(account->Name(), account->idAccount());
    }
    const bool header = Condition.Field == rfHeader;
    FillFieldList(row.Field, Condition.Field, header ? Condition.GetCustomHeaderName() : QString());
    FillCheckList(row, Condition.Check);
    row.Field->setProperty("current", row.Field->currentText().trimmed());
    if (Condition.Field == rfAccount) {
        const int at = row.Account->findData(Condition.Text.toInt());
        row.Account->setCurrentIndex(at < 0 ? 0 : at);
    } else {
        row.Text->setText(header ? Condition.GetCustomHeaderText() : Condition.Text);
    }
    FConditionsLayout->insertWidget(FConditionsLayout->count() - 1, row.Panel);
    FConditionRows.push_back(row);

    QComboBox *field = row.Field, *check = row.Check;
    connect(field, &QComboBox::currentIndexChanged, this,
            [this, field] { ConditionComboChange(field, true); });
    connect(check, &QComboBox::currentIndexChanged, this,
            [this, check] { ConditionComboChange(check, false); });
    connect(row.Text, &QLineEdit::textChanged, this, [this] { OnChange(); });
    connect(row.Account, &QComboBox::currentIndexChanged, this, [this] { OnChange(); });
    connect(row.Add, &QToolButton::clicked, this, [this] { AddConditionClick(); });
    QWidget *panel = row.Panel;
    connect(row.Delete, &QToolButton::clicked, this, [this, panel] {
        for (size_t i = 0; i < FConditionRows.size(); ++i)
            if (FConditionRows[i].Panel == panel)
                return DeleteConditionRow(int(i));
    });
}

void TMailRuleEditDialog::ConditionComboChange(QComboBox *Sender, bool FieldChanged)
{
    if (FLoading)
        return;
    for (TConditionRow &row : FConditionRows) {
        if (row.Field != Sender && row.Check != Sender)
            continue;
        if (FieldChanged && row.Field->currentData().toInt() == HeaderListValue)
            return HeaderListChosen(row);
        int check = row.Check->currentIndex();
        if (FieldChanged) {
            const int field = row.Field->currentData().toInt();
            row.Field->setProperty("current", row.Field->currentText().trimmed());
            if (field == rfAccount && check > 1)
                check -= 2;
        }
        FillCheckList(row, check);
        break;
    }
    OnChange();
}

void TMailRuleEditDialog::HeaderListChosen(TConditionRow &Row)
{
    QStringList names = StoredHeaderNames(FDB);
    int index = -1;
    QString header = Row.Field->property("current").toString();
    int fallbackField = rfHeader;
    if (EditHeaderNames(this, names, index)) {
        if (!names.isEmpty())
            header = names.value(index >= 0 ? index : names.size() - 1);
    }
    // The list is written back whether or not the editor was cancelled.
    WriteDatabaseParam(FDB, QStringLiteral("MailHeaders"), names.join(u'\n'));
    bool known = false;
    for (const TFieldEntry &entry : FieldEntries)
        if (LangText(entry.Text) == header) {
            fallbackField = entry.Code;
            known = true;
        }
    if (header.isEmpty()) {
        fallbackField = rfFrom;
        known = true;
    }
    FillFieldList(Row.Field, fallbackField, known ? QString() : header);
    Row.Field->setProperty("current", Row.Field->currentText().trimmed());
    FillCheckList(Row, Row.Check->currentIndex());
    OnChange();
}

void TMailRuleEditDialog::AddActionRow(const TMailRuleAction &Action)
{
    auto *frame = new TMailRuleActionFrame(ActionsSB->widget(), FDB, *FAccounts);
    frame->ActionUnused = [this](int kind, const TMailRuleActionFrame *asking) {
        return ActionUnused(kind, asking);
    };
    FActionRows.push_back(frame);
    FActionsLayout->insertWidget(FActionsLayout->count() - 1, frame);
    connect(frame->AddBtn, &QToolButton::clicked, this, [this] { AddActionClick(); });
    connect(frame->DeleteBtn, &QToolButton::clicked, this, [this, frame] {
        for (size_t i = 0; i < FActionRows.size(); ++i)
            if (FActionRows[i] == frame)
                return DeleteActionRow(int(i));
    });
    frame->LoadAction(Action);
    frame->OnChanged = [this] { OnChange(); };
}

bool TMailRuleEditDialog::ActionUnused(int Kind, const TMailRuleActionFrame *Asking) const
{
    for (const TMailRuleActionFrame *row : FActionRows)
        if (row != Asking && row->Kind() == Kind)
            return false;
    return true;
}

int TMailRuleEditDialog::FirstUnusedAction() const
{
    if (FActionRows.empty())
        return -1;
    std::vector<int> used;
    for (const TMailRuleActionFrame *row : FActionRows)
        used.push_back(row->Kind());
    return FirstUnusedActionKind(used);
}

bool TMailRuleEditDialog::AnyConditionFilled() const
{
    for (const TConditionRow &row : FConditionRows) {
        const int check = row.Check->currentIndex();
        if (!row.Text->isVisibleTo(row.Panel) || !row.Text->text().isEmpty() || check == 2 || check == 3)
            return true;
    }
    return false;
}

bool TMailRuleEditDialog::AnyActionValid() const
{
    for (const TMailRuleActionFrame *row : FActionRows)
        if (row->IsActionValid())
            return true;
    return false;
}

void TMailRuleEditDialog::OnChange()
{
    if (FLoading)
        return;
    for (TConditionRow &row : FConditionRows)
        row.Delete->setEnabled(FConditionRows.size() > 1);
    const bool free = FirstUnusedAction() != -1;
    for (TMailRuleActionFrame *row : FActionRows) {
        row->UpdateActionList();
        row->DeleteBtn->setEnabled(FActionRows.size() > 1);
        row->AddBtn->setEnabled(free);
    }
    OKBtn->setEnabled(!NameEd->text().isEmpty() && AnyConditionFilled() && AnyActionValid());
    if (!FNameTyped && !FConditionRows.empty()) {
        const TConditionRow &row = FConditionRows.front();
        QString name = row.Field->currentText().trimmed() + u' ' + row.Check->currentText() + u' ';
        if (row.Text->isVisibleTo(row.Panel))
            name += row.Text->text();
        else if (row.Field->currentData().toInt() == rfAccount)
            name += row.Account->currentText();
        const QSignalBlocker block(NameEd);
        NameEd->setText(name.trimmed());
        OKBtn->setEnabled(!NameEd->text().isEmpty() && AnyConditionFilled() && AnyActionValid());
    }
}

void TMailRuleEditDialog::AddConditionClick()
{
    TMailRuleCondition condition;
    AddConditionRow(condition);
    OnChange();
}

void TMailRuleEditDialog::AddActionClick()
{
    const int kind = FirstUnusedAction();
    if (kind == -1)
        return;
    TMailRuleAction action;
    action.Action = kind;
    AddActionRow(action);
    OnChange();
}

void TMailRuleEditDialog::DeleteConditionRow(int Row)
{
    if (Row < 0 || Row >= int(FConditionRows.size()) || FConditionRows.size() < 2)
        return;
    FConditionRows[size_t(Row)].Panel->deleteLater();
    FConditionRows[size_t(Row)].Panel->hide();
    FConditionRows.erase(FConditionRows.begin() + Row);
    OnChange();
}

void TMailRuleEditDialog::DeleteActionRow(int Row)
{
    if (Row < 0 || Row >= int(FActionRows.size()) || FActionRows.size() < 2)
        return;
    FActionRows[size_t(Row)]->deleteLater();
    FActionRows[size_t(Row)]->hide();
    FActionRows.erase(FActionRows.begin() + Row);
    OnChange();
}

bool TMailRuleEditDialog::OKBtnClick()
{
    // The sizes are checked before the rule changes, so a refused OK leaves it as it was.
    for (const TConditionRow &row : FConditionRows) {
        const int check = row.Check->currentIndex();
        if (row.Field->currentData().toInt() == rfAttachments && (check == 2 || check == 3)) {
            bool ok = false;
            const int size = row.Text->text().toInt(&ok);
            if (!ok || size < 0) {
                ShowError(this, LangText(6627));
                return false;
            }
        }
    }
    FRule->SetName(NameEd->text());
    FRule->SetApplyToOutMessages(ApplyToCB->currentIndex() == 1);
    FRule->SetApplyAll(ApplyAllRB->isChecked());
    FRule->SetApplySpamFilter(!NotApplySpamFilterCB->isChecked());
    FRule->ConditionsClear();
    for (const TConditionRow &row : FConditionRows) {
        TMailRuleCondition *condition = FRule->AddNewCondition();
        condition->Field = row.Field->currentData().toInt();
        condition->Check = row.Check->currentIndex();
        if (condition->Field == rfHeader)
            condition->Text = row.Field->currentText().mid(HeaderBlanks.size()) +
                              QString::fromUtf16(MailRuleHeaderSeparator) + row.Text->text();
        else if (condition->Field == rfAccount)
            condition->Text = QString::number(row.Account->currentData().toInt());
        else
            condition->Text = row.Text->text();
    }
    FRule->ActionsClear();
    for (const TMailRuleActionFrame *row : FActionRows)
        if (row->IsActionValid())
            row->SaveAction(*FRule->AddNewAction());
    FRule->Store(false);
    FRule->StoreCondActions(false);
    if (RunNowCB->isVisibleTo(this) && RunNowCB->isChecked() && FoldersCB->currentData().toLongLong() != 0)
        RunOnFolder(qint32(FoldersCB->currentData().toLongLong()), FRule->idRule());
    return true;
}

int TMailRuleEditDialog::RunOnFolder(qint32 idFolder, qint32 idRule)
{
    return RunMailRuleOnFolder(FDB, *FAccounts, idFolder, idRule);
}

bool ShowMailRuleEditorModal(TMailRule *Rule, QWidget *Owner, bool ConditionsInMemory, qint32 RunFolder)
{
    TMailRuleEditDialog dialog(Owner, *Rule->List()->DB(), Rule, ConditionsInMemory, RunFolder);
    return dialog.exec() == QDialog::Accepted;
}

TMailRuleEditDialog *ShowMailRuleEditor(TMailRule *Rule, std::unique_ptr<TMailRuleList> List,
                                        qint32 RunFolder)
{
    TDB &db = *Rule->List()->DB();
    auto *dialog = new TMailRuleEditDialog(nullptr, db, Rule, true, RunFolder, std::move(List));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setModal(false);
    dialog->show();
    return dialog;
}
