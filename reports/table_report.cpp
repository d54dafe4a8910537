// The table report: any list control printed as it shows, its visible columns in their screen
// order and widths (scaled down together when they are wider than the page), the captions and
// header pictures repeated on every page, one row per node of the tree in tree order, collapsed
// children included. The data sets TableCaptions and TableItems ask the tree and the caller's
// cell-text event for every value.

#include "app/core/colors.h"
#include "app/core/program_folders.h"
#include "reports/calendar_report.h"
#include "reports/engine/report.h"
#include "reports/layout_tags.h"
#include "reports/page_setup.h"
#include "reports/report_cells.h"
#include "reports/reports_dm.h"

#include <QDir>
#include <QHeaderView>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QTreeView>

#include <cmath>

namespace {

// The caption cells' colour, RGB 236, 233, 216.
const QColor kTableCaptionColor(236, 233, 216);

// The next node in tree order (children first, expanded or not); invalid after the last one.
QModelIndex tableNextNode(const QAbstractItemModel &model, const QModelIndex &node)
{
    if (model.rowCount(node) > 0)
        return model.index(0, 0, node);
    for (QModelIndex at = node; at.isValid(); at = at.parent()) {
        const QModelIndex parent = at.parent();
        if (at.row() + 1 < model.rowCount(parent))
            return model.index(at.row() + 1, 0, parent);
    }
    return {};
}

QImage tableHeaderImage(const QVariant &decoration)
{
    if (decoration.canConvert<QImage>() && decoration.typeId() == QMetaType::QImage)
        return decoration.value<QImage>();
    if (decoration.typeId() == QMetaType::QPixmap)
        return decoration.value<QPixmap>().toImage();
    if (decoration.typeId() == QMetaType::QIcon)
        return decoration.value<QIcon>().pixmap(16, 16).toImage();
    return {};
}

// Lets go of the printed tree when the report that prints it is freed, so the data sets never
// read a tree that may be gone by then.
struct TablePrintedTreeRelease
{
    QTreeView *tree = nullptr;
    ~TablePrintedTreeRelease()
    {
        if (PrintedTree == tree)
            PrintedTree = nullptr;
    }
};

} // namespace

void TReportsDM::SetUpTableDataSets()
{
    TableCaptions.RangeEndCount = 1;
    TableCaptions.OnGetValue = [this](const QString &name) { return TableCaptionsGetValue(name); };
    TableItems.OnFirst = [this] {
        FTableRow = -1;
        FTableNode = QPersistentModelIndex();
    };
    TableItems.OnGetValue = [this](const QString &name) { return TableItemsGetValue(name); };
}

QVariant TReportsDM::TableCaptionsGetValue(const QString &VarName) const
{
    if (!PrintedTree || !PrintedTree->model())
        return QString();
    QAbstractItemModel &model = *PrintedTree->model();
    if (VarName.endsWith(QLatin1String(".Img"))) {
        const int column = VarName.chopped(4).toInt();
        QImage picture = tableHeaderImage(model.headerData(column, Qt::Horizontal, Qt::DecorationRole));
        if (picture.isNull())
            return QString();
        // A bitmap file holds no transparency: the picture sits on the caption colour.
        QImage opaque(picture.size(), QImage::Format_RGB32);
        opaque.fill(kTableCaptionColor);
        QPainter(&opaque).drawImage(0, 0, picture);
        QDir().mkpath(TempFolder);
        const QString name = TempFolder + QString::asprintf("img04%d.bmp", column);
        opaque.save(name, "BMP");
        return name;
    }
    bool number = false;
    const int position = VarName.toInt(&number);
    const int column = number ? TableColumnAtPosition(position) : -1;
    if (column < 0)
        return QString();
    return model.headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

QModelIndex TReportsDM::TableNode()
{
    if (!PrintedTree || !PrintedTree->model())
        return {};
    const QAbstractItemModel &model = *PrintedTree->model();
    const int row = TableItems.RecNo();
    // Rows are asked in order: step on from the node of the row before instead of walking from the
    // first node for every value.
    if (row != FTableRow) {
        QModelIndex node;
        int at = 0;
        if (FTableRow >= 0 && row > FTableRow && FTableNode.isValid()) {
            node = FTableNode;
            at = FTableRow;
        } else {
            node = model.rowCount() > 0 ? model.index(0, 0) : QModelIndex();
        }
        for (; at < row && node.isValid(); ++at)
            node = tableNextNode(model, node);
        FTableRow = row;
        FTableNode = node;
    }
    return FTableNode;
}

QVariant TReportsDM::TableItemsGetValue(const QString &VarName)
{
    if (!PrintedTree || !FGetCellText)
        return QString();
    const QModelIndex node = TableNode();
    if (!node.isValid())
        return QString();
    bool number = false;
    const int position = VarName.toInt(&number);
    const int column = number ? TableColumnAtPosition(position) : -1;
    QString text;
    FGetCellText(node, column, text);
    return text;
}

void TReportsDM::BuildListReport(TReport &Report, QTreeView *Tree, TGetCellText GetCellText)
{
    if (!Tree || !Tree->model() || !GetCellText)
        return;
    PrintedTree = Tree;
    FGetCellText = std::move(GetCellText);
    FTableRow = -1;
    FTableNode = QPersistentModelIndex();
    auto release = std::make_shared<TablePrintedTreeRelease>();
    release->tree = Tree;
    Report.SetCallback(QStringLiteral("TableReportRelease"), [release](TReportCallbackArgs &) {});

    // The events of an earlier printout may be gone: this one prints none.
    FTaskView = nullptr;
    PrepareReport(Report);
    RegisterTasksScript(Report, *this);
    QAbstractItemModel &model = *Tree->model();
    int nodes = 0;
    for (QModelIndex node = model.rowCount() > 0 ? model.index(0, 0) : QModelIndex(); node.isValid();
         node = tableNextNode(model, node))
        ++nodes;
    TableItems.RangeEndCount = nodes;

    TReportPage *page = Report.AddPage();
    ApplyPageSettings(*page, 0);
    // Without rows the data band prints nothing, its header neither: the captions then head the
    // page on their own.
    TReportBand *header = page->AddBand(nodes > 0 ? TBandKind::Header : TBandKind::PageHeader);
    header->Height = 20;
    header->ReprintOnNewPage = true;
    header->Stretched = true;
    header->Events.OnAfterCalcHeight = QStringLiteral("HeaderOnAfterCalcHeight");
    TReportBand *data = page->AddBand(TBandKind::MasterData);
    data->DataSet = &TableItems;
    data->HeaderBand = nodes > 0 ? header : nullptr;
    data->Height = 18;
    data->Stretched = true;

    QHeaderView *head = Tree->header();
    double fixed = 0;
    for (int position = 0; position < head->count(); ++position) {
        const int column = head->logicalIndex(position);
        if (!head->isSectionHidden(column))
            fixed += head->sectionSize(column);
    }
    const double width = page->PrintableWidth();
    float scale = 1;
    if (fixed > width)
        scale = float(width / fixed);

    int left = 0;
    bool first = true;
    for (int position = 0; position < head->count(); ++position) {
        const int column = head->logicalIndex(position);
        if (column < 0 || head->isSectionHidden(column) || head->sectionSize(column) <= 0)
            continue;
        const int w = int(std::nearbyint(head->sectionSize(column) * double(scale)));
        const QString tag = first ? QString() : QStringLiteral("L=") + QString::number(left);
        first = false;
        left += w;
        const QString field = QString::number(position);
        const bool picture =
            !tableHeaderImage(model.headerData(column, Qt::Horizontal, Qt::DecorationRole)).isNull();
        if (!picture) {
            AddTableCaptionMemo(*header, w, tag, field)->Font.setBold(true);
            AddCellMemo(*data, w, tag, field)->StretchToText = true;
        } else {
            AddTableCaptionPicture(*header, w, tag, QStringLiteral("[TableCaptions.\"%1.Img\"]").arg(column));
            AddTableCellPicture(*data, w, tag, QStringLiteral("[TableItems.\"%1\"]").arg(position));
        }
    }
}
