/*
 * Asks for the size of a new table or for the way to split a cell, in modal dialogs built in code.
 * Each Ask function creates its dialog on the stack, fills the fields from the caller's values,
 * shows it through ShowRichDialog and copies the fields back after OK. AskRichTableParams and
 * AskTableParams share one dialog class and hide the parts they do not use. The spin boxes clamp
 * what they are given, so a value outside their range comes back changed after OK.
 */
#include "ui/richtext/dialogs/table_dialogs.h"

#include "ui/richtext/dialogs/dialog_show.h"

#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/language_form.h"
#include "app/widgets/tagged_widget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cstdlib>

namespace {

QSpinBox *spin(QWidget *parent, const char *name, int lo, int hi, int value)
{
    auto *b = MakeTaggedWidget<QSpinBox>(parent, name, 0);
    // The range has to come before the value: a new QSpinBox ends at 99 and would cut a start
    // value of 100 down to 99.
    b->setRange(lo, hi);
    b->setValue(value);
    return b;
}

} // namespace

TTableParamDialog::TTableParamDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("TableParamDialog"));
    SetTag(this, -550);
    auto *root = new QVBoxLayout(this);

    GroupBox1 = MakeTaggedWidget<QGroupBox>(this, "GroupBox1", 551);
    auto *size = new QGridLayout(GroupBox1);
    ColCountUD = spin(GroupBox1, "ColCountUD", 1, 100, 1);
    RowCountUD = spin(GroupBox1, "RowCountUD", 1, 1000, 1);
    WidthUD = spin(GroupBox1, "WidthUD", 0, 10000, 100);
    WidthUD->setGroupSeparatorShown(false);
    // This box and TLWidthCB carry the same text number, and the Ask functions read both alike:
    // index 0 is percent, index 1 is pixels.
    WidthCB = MakeTaggedWidget<QComboBox>(GroupBox1, "WidthCB", 3703);
    Label3 = MakeTaggedWidget<QLabel>(GroupBox1, "Label3", 3702);
    size->addWidget(MakeTaggedWidget<QLabel>(GroupBox1, "Label1", 552), 0, 0);
    size->addWidget(ColCountUD, 0, 1);
    size->addWidget(MakeTaggedWidget<QLabel>(GroupBox1, "Label2", 553), 1, 0);
    size->addWidget(RowCountUD, 1, 1);
    size->addWidget(Label3, 2, 0);
    size->addWidget(WidthUD, 2, 1);
    size->addWidget(WidthCB, 2, 2);
    root->addWidget(GroupBox1);

    GroupBox2 = MakeTaggedWidget<QGroupBox>(this, "GroupBox2", 556);
    auto *layout = new QGridLayout(GroupBox2);
    TLAutosizeRB = MakeTaggedWidget<QRadioButton>(GroupBox2, "TLAutosizeRB", 557);
    TLFitWindowRB = MakeTaggedWidget<QRadioButton>(GroupBox2, "TLFitWindowRB", 558);
    TLCustomSizeRB = MakeTaggedWidget<QRadioButton>(GroupBox2, "TLCustomSizeRB", 559);
    TLAutosizeRB->setChecked(true);
    TLWidthUD = spin(GroupBox2, "TLWidthUD", 1, 10000, 100);
    TLWidthUD->setGroupSeparatorShown(false);
    TLWidthCB = MakeTaggedWidget<QComboBox>(GroupBox2, "TLWidthCB", 3703);
    layout->addWidget(TLAutosizeRB, 0, 0, 1, 3);
    layout->addWidget(TLFitWindowRB, 1, 0, 1, 3);
    layout->addWidget(TLCustomSizeRB, 2, 0);
    layout->addWidget(TLWidthUD, 2, 1);
    layout->addWidget(TLWidthCB, 2, 2);
    root->addWidget(GroupBox2);

    RememberCB = MakeTaggedWidget<QCheckBox>(this, "RememberCB", 560);
    root->addWidget(RememberCB);
    root->addStretch(1);
    root->addWidget(AddOkCancelButtons(*this, OKBtn, CancelBtn));

    TranslateComponent(this);
    for (QRadioButton *rb : {TLAutosizeRB, TLFitWindowRB, TLCustomSizeRB})
        connect(rb, &QRadioButton::toggled, this, [this] { UpdateCustomWidth(); });
    // The first radio button was checked before the signals were connected, so the starting state
    // of the width fields is set here.
    UpdateCustomWidth();
}

void TTableParamDialog::UpdateCustomWidth()
{
    const bool custom = TLCustomSizeRB->isChecked();
    TLWidthUD->setEnabled(custom);
    TLWidthCB->setEnabled(custom);
}

bool AskRichTableParams(QWidget *Owner, const QString &Caption, const QString &GroupCaption, int &Rows,
                        int &Cols, int &Mode, int &Width)
{
    TTableParamDialog d(Owner);
    d.setWindowTitle(Caption);
    d.GroupBox1->setTitle(GroupCaption);
    // These fields hold the cell width, which belongs to AskTableParams; here the width comes from
    // the second group.
    for (QWidget *w : std::initializer_list<QWidget *>{d.Label3, d.WidthUD, d.WidthCB})
        w->hide();
    d.GroupBox1->setFixedHeight(ScaleToDPI(80));
    d.ColCountUD->setValue(Cols);
    d.RowCountUD->setValue(Rows);
    // The order must follow TTableWidthMode, since the mode is used as the index. A value outside
    // the enum falls back to automatic size.
    QRadioButton *const modes[] = {d.TLAutosizeRB, d.TLFitWindowRB, d.TLCustomSizeRB};
    modes[Mode == twmFitWindow || Mode == twmCustom ? Mode : twmAutosize]->setChecked(true);
    // The sign of Width carries the unit: -50 shows as 50 with the percent entry, 300 as 300 with
    // the pixel entry. A width of 0 counts as percent and is raised to 1 by the spin box, so OK
    // returns -1.
    d.TLWidthCB->setCurrentIndex(Width > 0 ? 1 : 0);
    d.TLWidthUD->setValue(std::abs(Width));
    if (ShowRichDialog(d) != QDialog::Accepted)
        return false;
    Cols = d.ColCountUD->value();
    Rows = d.RowCountUD->value();
    Mode = d.TLCustomSizeRB->isChecked() ? twmCustom : d.TLFitWindowRB->isChecked() ? twmFitWindow : twmAutosize;
    // Written in all three modes, so the number in the disabled fields survives a choice of
    // automatic or window size.
    Width = d.TLWidthCB->currentIndex() == 1 ? d.TLWidthUD->value() : -d.TLWidthUD->value();
    // Reached only after OK. An unchecked box leaves the stored defaults as they were.
    if (d.RememberCB->isChecked()) {
        Settings::Notes.TableDefCols = Cols;
        Settings::Notes.TableDefRows = Rows;
        Settings::Notes.TableDefSizeMode = Mode;
        Settings::Notes.TableDefSizeValue = Width;
    }
    return true;
}

bool AskTableParams(QWidget *Owner, const QString &Caption, const QString &GroupCaption, int &Rows, int &Cols,
                    int &CellWidth, bool &Percent)
{
    TTableParamDialog d(Owner);
    d.setWindowTitle(Caption);
    d.GroupBox1->setTitle(GroupCaption);
    // The width modes and the remember box have no counterpart among this function's parameters.
    d.GroupBox2->hide();
    d.RememberCB->hide();
    d.setFixedHeight(ScaleToDPI(150));
    d.ColCountUD->setValue(Cols);
    d.RowCountUD->setValue(Rows);
    d.WidthUD->setValue(CellWidth);
    // Here the unit is a flag of its own and CellWidth stays unsigned in meaning; 0 is within the
    // field's range.
    d.WidthCB->setCurrentIndex(Percent ? 0 : 1);
    if (ShowRichDialog(d) != QDialog::Accepted)
        return false;
    Cols = d.ColCountUD->value();
    Rows = d.RowCountUD->value();
    CellWidth = d.WidthUD->value();
    Percent = d.WidthCB->currentIndex() == 0;
    return true;
}

TTableSplitDialog::TTableSplitDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("TableSplitDialog"));
    SetTag(this, -554);
    auto *root = new QVBoxLayout(this);
    SplitToGB = MakeTaggedWidget<QGroupBox>(this, "SplitToGB", 555);
    auto *choice = new QVBoxLayout(SplitToGB);
    SpecRB = MakeTaggedWidget<QRadioButton>(SplitToGB, "SpecRB", 8650);
    OrigRB = MakeTaggedWidget<QRadioButton>(SplitToGB, "OrigRB", 8651);
    SpecRB->setChecked(true);
    // Disabled until AskCellSplit finds a merged cell, so for a plain cell the second group cannot
    // be reached.
    OrigRB->setEnabled(false);
    choice->addWidget(SpecRB);
    choice->addWidget(OrigRB);
    root->addWidget(SplitToGB);

    SpecGB = MakeTaggedWidget<QGroupBox>(this, "SpecGB", 0);
    auto *split = new QGridLayout(SpecGB);
    ColCountUD = spin(SpecGB, "ColCountUD", 1, 100, 1);
    RowCountUD = spin(SpecGB, "RowCountUD", 1, 1000, 1);
    split->addWidget(MakeTaggedWidget<QLabel>(SpecGB, "Label1", 552), 0, 0);
    split->addWidget(ColCountUD, 0, 1);
    split->addWidget(MakeTaggedWidget<QLabel>(SpecGB, "Label2", 553), 1, 0);
    split->addWidget(RowCountUD, 1, 1);
    root->addWidget(SpecGB);

    OrigGB = MakeTaggedWidget<QGroupBox>(this, "OrigGB", 0);
    auto *orig = new QVBoxLayout(OrigGB);
    ColsCB = MakeTaggedWidget<QCheckBox>(OrigGB, "ColsCB", 8652);
    RowsCB = MakeTaggedWidget<QCheckBox>(OrigGB, "RowsCB", 8653);
    orig->addWidget(ColsCB);
    orig->addWidget(RowsCB);
    root->addWidget(OrigGB);
    // Matches the first radio button being checked. The clicked signal connected below reports
    // user clicks, not setChecked, so the starting view is set by hand.
    OrigGB->hide();
    root->addStretch(1);
    root->addWidget(AddOkCancelButtons(*this, OKBtn, CancelBtn));

    TranslateComponent(this);
    for (QRadioButton *rb : {SpecRB, OrigRB})
        connect(rb, &QRadioButton::clicked, this, [this] { UpdateGroups(); });
}

void TTableSplitDialog::UpdateGroups()
{
    // The two radio buttons share a parent and exclude each other, so one group shows at a time.
    SpecGB->setVisible(SpecRB->isChecked());
    OrigGB->setVisible(OrigRB->isChecked());
}

bool AskCellSplit(QWidget *Owner, int CellRowSpan, int CellColSpan, int &Cols, int &Rows)
{
    TTableSplitDialog d(Owner);
    d.ColCountUD->setValue(Cols);
    d.RowCountUD->setValue(Rows);
    const bool merged = CellRowSpan > 1 || CellColSpan > 1;
    d.OrigRB->setEnabled(merged);
    if (merged) {
        // A direction with a span of 1 has nothing to split and is switched off. For a cell of 1
        // row by 3 columns the column box is on and checked, the row box off and unchecked, and OK
        // gives Cols 3 and Rows 1.
        d.ColsCB->setEnabled(CellColSpan > 1);
        d.ColsCB->setChecked(CellColSpan > 1);
        d.RowsCB->setEnabled(CellRowSpan > 1);
        d.RowsCB->setChecked(CellRowSpan > 1);
    }
    if (ShowRichDialog(d) != QDialog::Accepted)
        return false;
    if (d.OrigRB->isChecked()) {
        // An unchecked direction counts as one piece, so it stays merged while the other is split.
        Cols = d.ColsCB->isChecked() ? CellColSpan : 1;
        Rows = d.RowsCB->isChecked() ? CellRowSpan : 1;
    } else {
        Cols = d.ColCountUD->value();
        Rows = d.RowCountUD->value();
    }
    return true;
}
