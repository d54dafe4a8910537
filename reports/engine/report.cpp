/*
 * Keeps a report's pages, bands, data sets and callbacks, and answers the lookups made while it is
 * printed. A page gets its bands' names from its report, so its report pointer must be valid
 * before bands are added. Rows are read by First, then Next until Eof, with the owner's handlers
 * called along the way. Pages and bands are held by pointer, so those handed out stay valid as
 * more are added.
 */
#include "reports/engine/report.h"

#include <QFile>
#include <QTextDocument>

void TUserDataSet::First()
{
    // The number changes before the handler runs, so a handler reading RecNo sees the new row.
    m_recNo = 0;
    if (OnFirst)
        OnFirst();
}

void TUserDataSet::Next()
{
    ++m_recNo;
    if (OnNext)
        OnNext();
}

bool TUserDataSet::Eof() const
{
    if (OnCheckEOF)
        return OnCheckEOF();
    // Rows count from 0: with RangeEndCount 2, rows 0 and 1 print and record 2 is the end; 0
    // prints none.
    return m_recNo >= RangeEndCount;
}

QVariant TUserDataSet::GetValue(const QString &VarName) const
{
    return OnGetValue ? OnGetValue(VarName) : QVariant();
}

TReportBand::~TReportBand() = default;

QSizeF TReportPage::PaperMm() const
{
    QSizeF mm = PaperSize.size(QPageSize::Millimeter);
    if (Orientation == QPageLayout::Landscape)
        mm.transpose();
    return mm;
}

double TReportPage::PrintableWidth() const
{
    // A4 portrait with 10 mm margins gives (210 - 20) * 3.77953, about 718 units.
    return (PaperMm().width() - LeftMargin - RightMargin) * ReportUnitsPerMm;
}

double TReportPage::PrintableHeight() const
{
    return (PaperMm().height() - TopMargin - BottomMargin) * ReportUnitsPerMm;
}

void TReportPage::ResetToDefaults()
{
    // Columns, font, name and bands stay as they are.
    PaperSize = QPageSize(QPageSize::A4);
    Orientation = QPageLayout::Portrait;
    LeftMargin = TopMargin = RightMargin = BottomMargin = 10;
}

TReportBand *TReportPage::AddBand(TBandKind Kind)
{
    auto band = std::make_unique<TReportBand>(Kind);
    band->Page = this;
    band->Name = Report->UniqueName(QStringLiteral("Band"));
    m_bands.push_back(std::move(band));
    return m_bands.back().get();
}

TReportBand *TReportPage::FindBand(const QString &Name) const
{
    for (const auto &band : m_bands)
        if (band->Name == Name)
            return band.get();
    return nullptr;
}

TReport::TReport()
{
    RichTextLoader = [](const QVariant &Value, const QFont &Font) {
        auto document = std::make_shared<QTextDocument>();
        document->setDefaultFont(Font);
        document->setHtml(Value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(Value.toByteArray())
                                                                  : Value.toString());
        return document;
    };
    PictureLoader = [](const QVariant &Value) {
        if (Value.typeId() == QMetaType::QImage)
            return Value.value<QImage>();
        const QString name = Value.toString();
        return name.isEmpty() ? QImage() : QImage(name);
    };
}

TReport::~TReport() = default;

TReportPage *TReport::AddPage()
{
    m_pages.push_back(std::make_unique<TReportPage>(this));
    m_pages.back()->Name = UniqueName(QStringLiteral("Page"));
    return m_pages.back().get();
}

TReportPage *TReport::AddSubreportPage()
{
    TReportPage *page = AddPage();
    page->IsSubreport = true;
    return page;
}

void TReport::RegisterDataSet(TUserDataSet *DataSet)
{
    // The first set registered under a name stays; a later one differing only in case is dropped.
    if (!FindDataSet(DataSet->UserName))
        m_dataSets.push_back(DataSet);
}

TUserDataSet *TReport::FindDataSet(const QString &UserName) const
{
    for (TUserDataSet *set : m_dataSets)
        if (set->UserName.compare(UserName, Qt::CaseInsensitive) == 0)
            return set;
    return nullptr;
}

void TReport::SetCallback(const QString &Name, TReportCallback Callback)
{
    m_callbacks[Name] = std::move(Callback);
}

const TReportCallback *TReport::FindCallback(const QString &Name) const
{
    const auto it = m_callbacks.find(Name);
    // Points into the map, so adding other callbacks leaves it valid.
    return it == m_callbacks.end() ? nullptr : &it->second;
}

QString TReport::UniqueName(const QString &Base)
{
    // Each base counts from 1 across the whole report: Band1, Band2, Page1.
    return Base + QString::number(++m_nameCounters[Base]);
}
