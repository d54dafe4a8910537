/*
 * Edits the properties of a text table through a plain TTableProps value. TableProps reads that
 * value from a Qt table format, AskTableProps lets the user change it and ApplyTableProps writes
 * it back. The cell colour passes through the dialog alone; neither conversion touches it. In the
 * dialog the combo box indexes are the kind and alignment constants themselves, so the entries
 * must keep their order.
 */
#include "ui/richtext/dialogs/table_props_dialog.h"

#include "ui/richtext/dialogs/dialog_show.h"
#include "app/widgets/control_routines.h"
#include "app/widgets/tagged_widget.h"
#include "app/widgets/language_form.h"

#include "app/core/language.h"
#include "app/widgets/colors.h"

#include <QColorDialog>
#include <QComboBox>
#include <QMenu>
#include <QPainter>
#include <QToolButton>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QSpinBox>
#include <QTextTableFormat>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// Upper limit of a pixel width when reading, when writing and in the dialog's field.
constexpr int MaxPixels = 10000;

} // namespace

TTableProps TableProps(const QTextTableFormat &Format)
{
    TTableProps p;
    const QTextLength w = Format.width();
    // Lengths become whole numbers of at least 1: 33.4 percent reads as 33 and 0.3 as 1. A
    // variable length matches neither branch and keeps the initial values of TTableProps.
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
    // The colour every table format starts with counts as none chosen.
    if (Format.borderBrush().style() != Qt::NoBrush &&
        Format.borderBrush().color() != QTextTableFormat().borderBrush().color())
        p.BorderColor = Format.borderBrush().color();
    // Anything that is neither centred nor right, justified text included, reads as left.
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
    // Columns fixed in pixels would not follow the new table width, so they become shares of their
    // own sum: 100 and 300 pixels turn into 25 and 75 percent. Columns of other types stay as they
    // are, and a sum of 0 skips the step, which also avoids dividing by it.
    if (Props.WidthKind != twkAuto) {
        QList<QTextLength> columns = Format.columnWidthConstraints();
        qreal fixed = 0;
        for (const QTextLength &c : columns)
            if (c.type() == QTextLength::FixedLength)
                fixed += c.rawValue();
        if (fixed > 0) {
            for (QTextLength &c : columns)
                if (c.type() == QTextLength::FixedLength)
                    c = QTextLength(QTextLength::PercentageLength, 100 * c.rawValue() / fixed);
            Format.setColumnWidthConstraints(columns);
        }
    }
    // An invalid colour means none chosen and keeps the present brush. As TableProps reports Qt's
    // default colour that way, an untouched default is not written back.
    if (Props.BorderColor.isValid())
        Format.setBorderBrush(Props.BorderColor);
    Format.setBorder(std::max(0, Props.Border));
    Format.setCellPadding(std::max(0, Props.Padding));
    Format.setCellSpacing(std::max(0, Props.Spacing));
    const Qt::Alignment h = Props.Align == taCenter ? Qt::AlignHCenter
                            : Props.Align == taRight ? Qt::AlignRight
                                                     : Qt::AlignLeft;
    // Replaces the horizontal bits and keeps the vertical ones.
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
    const auto colorButton = [this](const char *name, bool allowNone) {
        auto *b = MakeTaggedWidget<QToolButton>(this, name, 0);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        auto *menu = new QMenu(b);
        // The entry for no colour exists for the cell button only; for the border an invalid
        // colour would just make ApplyTableProps keep the old one.
        if (allowNone)
            connect(menu->addAction(LangText(19773)), &QAction::triggered, b, [this, b] { SetColor(b, QColor()); });
        connect(menu->addAction(LangText(19774)), &QAction::triggered, b, [this, b] {
            // Opens on the present colour, or on white if there is none. Cancelling returns an
            // invalid colour, which leaves the button unchanged.
            const QColor c = QColorDialog::getColor(Color(b).isValid() ? Color(b) : QColor(Qt::white), this);
            if (c.isValid())
                SetColor(b, c);
        });
        b->setMenu(menu);
        return b;
    };
    BorderColorBtn = colorButton("BorderColorBtn", false);
    CellColorBtn = colorButton("CellColorBtn", true);
    auto *width = new QHBoxLayout;
    width->addWidget(WidthKindCB, 1);
    width->addWidget(WidthUD);
    // The order gives the grid row and must match the fields added below.
    const std::pair<const char *, int> labels[] = {
        {"WidthLbl", 19761}, {"BorderLbl", 19763},    {"PaddingLbl", 19764},  {"SpacingLbl", 19765},
        {"AlignLbl", 19766}, {"BorderColorLbl", 19771}, {"CellColorLbl", 19772}};
    for (int row = 0; row < 7; ++row)
        grid->addWidget(MakeTaggedWidget<QLabel>(this, labels[row].first, labels[row].second), row, 0);
    grid->addLayout(width, 0, 1);
    grid->addWidget(BorderUD, 1, 1);
    grid->addWidget(PaddingUD, 2, 1);
    grid->addWidget(SpacingUD, 3, 1);
    grid->addWidget(AlignCB, 4, 1);
    grid->addWidget(BorderColorBtn, 5, 1, Qt::AlignLeft);
    grid->addWidget(CellColorBtn, 6, 1, Qt::AlignLeft);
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
    // Narrowing the range clamps the number: 600 pixels switched to percent becomes 100, and stays
    // 100 after switching back.
    WidthUD->setRange(1, kind == twkPixels ? MaxPixels : 100);
    WidthUD->setSuffix(kind == twkPercent ? QStringLiteral(" %") : QString());
}

void TTablePropsDialog::SetProps(const TTableProps &Props)
{
    WidthKindCB->setCurrentIndex(Props.WidthKind);
    // Called directly because the signal is silent when the index does not change. It must precede
    // the value, or a width of 600 would be cut to the limit of the previous kind.
    UpdateWidth();
    WidthUD->setValue(Props.Width);
    BorderUD->setValue(Props.Border);
    PaddingUD->setValue(Props.Padding);
    SpacingUD->setValue(Props.Spacing);
    AlignCB->setCurrentIndex(Props.Align);
    SetColor(BorderColorBtn, Props.BorderColor);
    SetColor(CellColorBtn, Props.CellColor);
}

void TTablePropsDialog::SetColor(QToolButton *Button, const QColor &Color)
{
    // The button itself stores the choice, under the name that Color() reads; icon and caption are
    // just its display.
    Button->setProperty("chosenColor", Color);
    QPixmap swatch(ScaleToDPI(24), ScaleToDPI(14));
    swatch.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixmap is made into an icon.
        QPainter p(&swatch);
        p.setPen(palette().color(QPalette::WindowText));
        p.setBrush(Color.isValid() ? QBrush(Color) : QBrush(Qt::NoBrush));
        p.drawRect(swatch.rect().adjusted(0, 0, -1, -1));
        // A diagonal line through the empty frame marks that no colour is chosen.
        if (!Color.isValid())
            p.drawLine(swatch.rect().bottomLeft(), swatch.rect().topRight());
    }
    Button->setIcon(swatch);
    Button->setText(Color.isValid() ? Color.name() : LangText(19773));
}

QColor TTablePropsDialog::Color(const QToolButton *Button) const
{
    // A button without the property yields an invalid colour, the same as none chosen.
    return Button->property("chosenColor").value<QColor>();
}

TTableProps TTablePropsDialog::Props() const
{
    TTableProps p;
    // A combo box without a current entry reports -1, which is taken as the first constant.
    p.WidthKind = std::max(0, WidthKindCB->currentIndex());
    p.Width = WidthUD->value();
    p.Border = BorderUD->value();
    p.Padding = PaddingUD->value();
    p.Spacing = SpacingUD->value();
    p.Align = std::max(0, AlignCB->currentIndex());
    p.BorderColor = Color(BorderColorBtn);
    p.CellColor = Color(CellColorBtn);
    return p;
}

bool AskTableProps(QWidget *Owner, TTableProps &Props)
{
    TTablePropsDialog dialog(Owner);
    dialog.SetProps(Props);
    if (ShowRichDialog(dialog) != QDialog::Accepted)
        return false;
    // Reached only on OK, so cancelling keeps the caller's values. Numbers come back as the fields
    // hold them: a border of 25 returns as 20, the field's limit.
    Props = dialog.Props();
    return true;
}
