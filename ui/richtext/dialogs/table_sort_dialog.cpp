/*
 * Builds the sort dialog and carries the user's answers into a TTableSortChoice. The constructor
 * creates the widgets with text numbers as tags and then translates them in one go; AskTableSort
 * adds what depends on the table, shows the dialog and writes to Choice only after OK.
 */
#include "ui/richtext/dialogs/table_sort_dialog.h"

#include "ui/richtext/dialogs/dialog_show.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tagged_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *caption(QWidget *parent, int textNo)
{
    auto *l = new QLabel(parent);
    SetTag(l, -textNo);
    return l;
}

} // namespace

TTableSortDialog::TTableSortDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("TableSortDialog"));
    SetTag(this, -19700);
    auto *root = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    // Tag 0 goes to the widgets whose text comes from the caller's data: this list and RowsLbl.
    ColumnCB = MakeTaggedWidget<QComboBox>(this, "ColumnCB", 0);
    OrderCB = MakeTaggedWidget<QComboBox>(this, "OrderCB", 19702);
    DataTypeCB = MakeTaggedWidget<QComboBox>(this, "DataTypeCB", 19704);
    form->addRow(caption(this, 19701), ColumnCB);
    form->addRow(caption(this, 19703), OrderCB);
    form->addRow(caption(this, 19705), DataTypeCB);
    root->addLayout(form);
    CaseCB = MakeTaggedWidget<QCheckBox>(this, "CaseCB", 19706);
    HeadingCB = MakeTaggedWidget<QCheckBox>(this, "HeadingCB", 19707);
    RowsLbl = MakeTaggedWidget<QLabel>(this, "RowsLbl", 0);
    root->addWidget(CaseCB);
    root->addWidget(HeadingCB);
    root->addWidget(RowsLbl);
    root->addStretch(1);
    root->addWidget(AddOkCancelButtons(*this, OKBtn, CancelBtn));
    TranslateComponent(this);
    // The constructor adds no lines to these two lists itself, so the first one is selected only
    // after TranslateComponent has run.
    OrderCB->setCurrentIndex(0);
    DataTypeCB->setCurrentIndex(0);
    // Case matters only for text.
    connect(DataTypeCB, &QComboBox::currentIndexChanged, this,
            [this](int type) { CaseCB->setEnabled(type == 0); });
}

void TTableSortDialog::SetRows(int FirstRow, int LastRow)
{
    QString text = LangText(19708);
    // Each pass fills the first "%d" still left, so the numbers land in order: rows 1 and 4 show
    // as 2 and 5. A text with fewer places simply takes fewer numbers.
    for (int row : {FirstRow + 1, LastRow + 1})
        if (const qsizetype at = text.indexOf(QLatin1String("%d")); at >= 0)
            text.replace(at, 2, QString::number(row));
    RowsLbl->setText(text);
}

bool AskTableSort(QWidget *Owner, const QStringList &Columns, int FirstRow, int LastRow, bool HeadingLocked,
                  TTableSortChoice &Choice)
{
    TTableSortDialog d(Owner);
    d.ColumnCB->addItems(Columns);
    // A remembered column beyond the list falls back to the last one: 5 with three columns gives
    // 2.
    d.ColumnCB->setCurrentIndex(qBound(0, Choice.Column, Columns.size() - 1));
    if (HeadingLocked) {
        d.HeadingCB->setChecked(true);
        d.HeadingCB->setEnabled(false);
    }
    d.SetRows(FirstRow, LastRow);
    if (ShowRichDialog(d) != QDialog::Accepted)
        return false;
    Choice.Column = d.ColumnCB->currentIndex();
    Choice.Ascending = d.OrderCB->currentIndex() == 0;
    // The list index is used as the data type, so its lines must stay in the order text, numbers.
    Choice.DataType = d.DataTypeCB->currentIndex();
    Choice.CaseSensitive = d.CaseCB->isChecked();
    Choice.Heading = d.HeadingCB->isChecked();
    return true;
}
