#include "ui/richtext/dialogs/table_props_dialog.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tagged_widget.h"
#include "app/widgets/language_form.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTextTableFormat>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

constexpr int MaxPixels = 10000;

} // namespace

TTableProps TableProps(const QTextTableFormat &Format)
{
    TTableProps p;
    const QTextLength w = Format.width();
    if (w.type() == QTextLength::PercentageLength) {
        p.WidthKind = twkPercent;
        p.Width = std::clamp(int(std::lround(w.rawValue())), 1, 100);
    } else if (w.type() == QTextLength::FixedLength) {
        p.WidthKind = twkPixels;
        p.Width = std::clamp(int(std::lround(w.rawValue())), 1, MaxPixels);
    }
    p.Border = int(std::lround(Format.border()));
    p.Padding = int(std::lround(Format.cellPadding()));
    p.Spacing = int(std::lround(Format.cellSpacing()));
    const Qt::Alignment h = Format.alignment() & Qt::AlignHorizontal_Mask;
    p.Align = h & Qt::AlignHCenter ? taCenter : h & Qt::AlignRight ? taRight : taLeft;
    return p;
}

void ApplyTableProps(QTextTableFormat &Format, const TTableProps &Props)
{
    if (Props.WidthKind == twkPercent)
        Format.setWidth(QTextLength(QTextLength::PercentageLength, std::clamp(Props.Width, 1, 100)));
    else if (Props.WidthKind == twkPixels)
        Format.setWidth(QTextLength(QTextLength::FixedLength, std::clamp(Props.Width, 1, MaxPixels)));
    else
        Format.clearProperty(QTextFormat::FrameWidth);
    Format.setBorder(std::max(0, Props.Border));
    Format.setCellPadding(std::max(0, Props.Padding));
    Format.setCellSpacing(std::max(0, Props.Spacing));
    const Qt::Alignment h = Props.Align == taCenter ? Qt::AlignHCenter
                            : Props.Align == taRight ? Qt::AlignRight
                                                     : Qt::AlignLeft;
    Format.setAlignment((Format.alignment() & ~Qt::AlignHorizontal_Mask) | h);
}

TTablePropsDialog::TTablePropsDialog(QWidget *Owner) : TParentModalForm(Owner)
{
    setObjectName(QStringLiteral("TablePropsDialog"));
    SetTag(this, -19760);
    auto *root = new QVBoxLayout(this);
    auto *grid = new QGridLayout;
    WidthKindCB = MakeTaggedWidget<QComboBox>(this, "WidthKindCB", 19762);
    WidthUD = MakeTaggedWidget<QSpinBox>(this, "WidthUD", 0);
    WidthUD->setGroupSeparatorShown(false);
    const auto spin = [this](const char *name, int hi) {
        auto *b = MakeTaggedWidget<QSpinBox>(this, name, 0);
        b->setRange(0, hi);
        return b;
    };
    BorderUD = spin("BorderUD", 20);
    PaddingUD = spin("PaddingUD", 100);
    SpacingUD = spin("SpacingUD", 100);
    AlignCB = MakeTaggedWidget<QComboBox>(this, "AlignCB", 19767);
    auto *width = new QHBoxLayout;
    width->addWidget(WidthKindCB, 1);
    width->addWidget(WidthUD);
    const std::pair<const char *, int> labels[] = {
        {"WidthLbl", 19761}, {"BorderLbl", 19763}, {"PaddingLbl", 19764}, {"SpacingLbl", 19765}, {"AlignLbl", 19766}};
    for (int row = 0; row < 5; ++row)
        grid->addWidget(MakeTaggedWidget<QLabel>(this, labels[row].first, labels[row].second), row, 0);
    grid->addLayout(width, 0, 1);
    grid->addWidget(BorderUD, 1, 1);
    grid->addWidget(PaddingUD, 2, 1);
    grid->addWidget(SpacingUD, 3, 1);
    grid->addWidget(AlignCB, 4, 1);
    root->addLayout(grid);
    root->addStretch(1);
    root->addWidget(AddOkCancelButtons(*this, OKBtn, CancelBtn));

    TranslateComponent(this);
    connect(WidthKindCB, &QComboBox::currentIndexChanged, this, [this] { UpdateWidth(); });
    SetProps(TTableProps());
}

void TTablePropsDialog::UpdateWidth()
{
    const int kind = WidthKindCB->currentIndex();
    WidthUD->setEnabled(kind == twkPercent || kind == twkPixels);
    WidthUD->setRange(1, kind == twkPixels ? MaxPixels : 100);
    WidthUD->setSuffix(kind == twkPercent ? QStringLiteral(" %") : QString());
}

void TTablePropsDialog::SetProps(const TTableProps &Props)
{
    WidthKindCB->setCurrentIndex(Props.WidthKind);
    UpdateWidth();
    WidthUD->setValue(Props.Width);
    BorderUD->setValue(Props.Border);
    PaddingUD->setValue(Props.Padding);
    SpacingUD->setValue(Props.Spacing);
    AlignCB->setCurrentIndex(Props.Align);
}

TTableProps TTablePropsDialog::Props() const
{
    TTableProps p;
    p.WidthKind = std::max(0, WidthKindCB->currentIndex());
    p.Width = WidthUD->value();
    p.Border = BorderUD->value();
    p.Padding = PaddingUD->value();
    p.Spacing = SpacingUD->value();
    p.Align = std::max(0, AlignCB->currentIndex());
    return p;
}

bool AskTableProps(QWidget *Owner, TTableProps &Props)
{
    TTablePropsDialog dialog(Owner);
    dialog.SetProps(Props);
    if (ShowRichDialog(dialog) != QDialog::Accepted)
        return false;
    Props = dialog.Props();
    return true;
}
