/*
 * Lets the user choose and edit date formats, and gives the text to insert. PickDateTimeText reads
 * the list from the database, has FormShow fill the dialog, takes the selected row with or without
 * showing the window, and writes the list back. The formats in m_formats are in stored syntax, and
 * row i of FormatsLB is the sample of m_formats[i]; the methods depend on that match. CustomEd
 * shows the selected format in display syntax, and typing there rewrites the entry and its sample
 * at once.
 */
#include "ui/richtext/dialogs/date_format_dialog.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "ui/richtext/dialogs/style_dialog.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "items/core/database_params.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char ParamName[] = "NotesDTFormats";
// Commands of the two date inserts in the user's shortcut table.
constexpr int QuickInsertCommand = 199;
constexpr int DialogInsertCommand = 198;

// Comma text with strict delimiters: entries holding a comma or a quote are quoted.
QString commaText(const QStringList &List)
{
    QStringList parts;
    for (const QString &s : List)
        parts << (s.contains(u',') || s.contains(u'"') ? u'"' + QString(s).replace(u'"', QStringLiteral("\"\"")) + u'"' : s);
    return parts.join(u',');
}

// Reads back what commaText writes: "a,b",c gives the entries a,b and c, and a doubled quote
// inside quotes gives one quote. Empty text gives one empty entry, so FormShow has to test for it
// first.
QStringList fromCommaText(const QString &Text)
{
    QStringList out;
    QString cur;
    bool quoted = false;
    for (int i = 0; i < Text.size(); ++i) {
        const QChar ch = Text[i];
        if (quoted) {
            if (ch == u'"' && i + 1 < Text.size() && Text[i + 1] == u'"') {
                cur += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                cur += ch;
            }
        } else if (ch == u'"' && cur.isEmpty()) {
            quoted = true;
        } else if (ch == u',') {
            out << cur;
            cur.clear();
        } else {
            cur += ch;
        }
    }
    out << cur;
    return out;
}

QString defaultLabel()
{
    return QStringLiteral(" (") + LangText(6429) + u')';
}

} // namespace

TDateTimeDialog::TDateTimeDialog(QWidget *Owner, const TDateFormatLocale &Locale)
    : TParentModalForm(Owner), m_locale(Locale)
{
    setObjectName(QStringLiteral("DateTimeDialog"));
    SetTag(this, -2507);
    auto *root = new QGridLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    SetTag(Label1, -3651);
    FormatsLB = new QListWidget(this);
    FormatsLB->setObjectName(QStringLiteral("FormatsLB"));
    FormatsLB->setContextMenuPolicy(Qt::CustomContextMenu);
    Label1->setBuddy(FormatsLB);
    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    SetTag(Label2, -3652);
    CustomEd = new QLineEdit(this);
    CustomEd->setObjectName(QStringLiteral("CustomEd"));
    Label2->setBuddy(CustomEd);
    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    SetDefaultBtn = new QPushButton(this);
    SetDefaultBtn->setObjectName(QStringLiteral("SetDefaultBtn"));
    SetTag(SetDefaultBtn, -65);
    ResetPM = new QMenu(FormatsLB);
    ResetPM->setObjectName(QStringLiteral("ResetPM"));
    ResetMI = ResetPM->addAction(QString());
    ResetMI->setObjectName(QStringLiteral("ResetMI"));
    SetTag(ResetMI, -57);

    root->addWidget(Label1, 0, 0, 1, 3);
    root->addWidget(FormatsLB, 1, 0, 1, 3);
    root->addWidget(Label2, 2, 0);
    root->addWidget(CustomEd, 2, 1, 1, 2);
    root->setColumnMinimumWidth(0, 0);
    root->addWidget(Label3, 3, 0, 1, 3);
    root->addWidget(SetDefaultBtn, 4, 0);
    root->addWidget(AddOkCancelButtons(*this, OKBtn, CancelBtn), 4, 1, 1, 2);
    root->setHorizontalSpacing(7);
    root->setColumnStretch(1, 1);

    connect(FormatsLB, &QListWidget::currentRowChanged, this, [this] { FormatsLBClick(); });
    connect(FormatsLB, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(FormatsLB, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { ResetPM->popup(FormatsLB->viewport()->mapToGlobal(p)); });
    // This signal also fires when code sets the text, so FormatsLBClick has to block it.
    connect(CustomEd, &QLineEdit::textChanged, this, [this] { CustomEdChange(); });
    connect(SetDefaultBtn, &QPushButton::clicked, this, [this] { SetDefaultBtnClick(); });
    connect(ResetMI, &QAction::triggered, this, [this] { ResetMIClick(); });
    resize(420, 440);
}

void TDateTimeDialog::FormShow(const QDateTime &Moment, const QString &StoredList)
{
    m_moment = Moment;
    TranslateComponent(this);
    QString hint = LangText(3655);
    // Each pass fills the first %s still left, so the quick insert's shortcut comes first and the
    // dialog's second; a text with fewer marks leaves out the rest.
    for (int command : {QuickInsertCommand, DialogInsertCommand}) {
        const int at = hint.indexOf(QLatin1String("%s"));
        if (at >= 0)
            hint.replace(at, 2, ShortcutCaption(LookupShortcut(command, true)));
    }
    Label3->setText(hint);
    m_formats = StoredList.isEmpty() ? DefaultDateTimeFormats() : fromCommaText(StoredList);
    RefreshFormatList();
}

void TDateTimeDialog::RefreshFormatList()
{
    // Replaces the shorthands in m_formats itself, so StoredList later returns the explicit
    // formats.
    ExpandDateTimeShorthands(m_formats, m_locale);
    // Clearing the list and setting the row can emit currentRowChanged in the middle of the
    // rebuild; the flag silences these, and a single FormatsLBClick follows at the end.
    m_filling = true;
    FormatsLB->clear();
    for (const QString &f : m_formats)
        FormatsLB->addItem(FormatDateTimeStored(f, m_moment, m_locale));
    // A default beyond the list takes the last row: index 20 with 13 formats selects row 12. An
    // empty list or a negative default selects nothing.
    int selected = std::min(Settings::Formats.LastDateTimeFormat, int(m_formats.size()) - 1);
    if (selected < 0)
        selected = -1;
    FormatsLB->setCurrentRow(selected);
    if (selected >= 0)
        FormatsLB->item(selected)->setText(FormatsLB->item(selected)->text() + defaultLabel());
    m_filling = false;
    FormatsLBClick();
}

void TDateTimeDialog::FormatsLBClick()
{
    if (m_filling)
        return;
    // Without the block, setting the text would run CustomEdChange and rewrite the entry: merely
    // selecting dd/mm/yyyy could turn it into dd'/'mm'/'yyyy with fixed separators.
    const QSignalBlocker detach(CustomEd);
    const int row = FormatsLB->currentRow();
    CustomEd->setText(row >= 0 && row < m_formats.size() ? DateFormatToDisplay(m_formats[row], m_locale) : QString());
}

void TDateTimeDialog::showSample(int Row)
{
    QString text = m_formats[Row].trimmed().isEmpty() ? QString() : FormatDateTimeStored(m_formats[Row], m_moment, m_locale);
    if (Row == Settings::Formats.LastDateTimeFormat)
        text += defaultLabel();
    FormatsLB->item(Row)->setText(text);
}

void TDateTimeDialog::CustomEdChange()
{
    const int row = FormatsLB->currentRow();
    if (row < 0 || row >= m_formats.size())
        return;
    const QString text = CustomEd->text();
    // A blank field leaves an empty entry in place, so the rows below keep their indexes;
    // StoredList drops it later.
    m_formats[row] = text.trimmed().isEmpty() ? QString() : DateFormatFromDisplay(text);
    showSample(row);
}

void TDateTimeDialog::SetDefaultBtnClick()
{
    // The default changes at once, and cancelling the dialog does not restore the former one.
    // Without a selection it becomes -1.
    Settings::Formats.LastDateTimeFormat = std::clamp(FormatsLB->currentRow(), -1, int(m_formats.size()) - 1);
    RefreshFormatList();
}

void TDateTimeDialog::ResetMIClick()
{
    // This replaces the list in memory; the database keeps the old one until PickDateTimeText
    // writes.
    m_formats = DefaultDateTimeFormats();
    RefreshFormatList();
}

QString TDateTimeDialog::SelectedFormat() const
{
    const int row = FormatsLB->currentRow();
    return row >= 0 && row < m_formats.size() ? m_formats[row] : QString();
}

QString TDateTimeDialog::StoredList() const
{
    QStringList kept;
    // Clearing an entry's field thus deletes it. If no entry is left, the text is empty and the
    // next FormShow given it starts from the defaults.
    for (const QString &f : m_formats)
        if (!f.trimmed().isEmpty())
            kept << f;
    return commaText(kept);
}

QString PickDateTimeText(QWidget *Owner, TDB *DB, bool ShowDialog)
{
    // The dialog object serves the quick insert too: FormShow selects the default row, and
    // SelectedFormat returns its format. Without a default the result is empty.
    TDateTimeDialog d(Owner);
    d.FormShow(QDateTime::currentDateTime(), DB ? ReadDatabaseParam(*DB, QLatin1String(ParamName)) : QString());
    // A cancel leaves before the write below, so edits to the list are discarded.
    if (ShowDialog && ShowRichDialog(d) != QDialog::Accepted)
        return {};
    const QString format = d.SelectedFormat();
    const QString result = format.trimmed().isEmpty()
                               ? QString()
                               : FormatDateTimeStored(format, d.Moment(), DateFormatLocale());
    // The quick insert writes as well, which saves the list with its shorthands expanded.
    if (DB)
        WriteDatabaseParam(*DB, QLatin1String(ParamName), d.StoredList());
    return result;
}
