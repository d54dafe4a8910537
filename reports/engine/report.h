#pragma once

// The band report: pages, bands and the objects on them, built in code by the report builders.
// A report owns its pages, a page its bands, a band its objects (std::unique_ptr all the way
// down). Geometry is in report units, pixels at 96 per inch; paper and margins in millimetres.
//
// The builders never write report scripts: each object and band names its callbacks (after-data,
// before-print, after-calc-height, after-print) and the report holds the C++ function of each
// name. A name the report does not know is ignored, as an empty script procedure would be.
// User-interface thread only (fonts and text layout need the GUI application).

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QVariant>

#include <functional>
#include <map>
#include <memory>
#include <vector>

class QTextDocument;
class TReport;
class TReportBand;
class TReportEngine;
class TReportPage;

// Millimetres to report units.
inline constexpr double ReportUnitsPerMm = 3.77953;

// A data set the report reads rows from, answered by its owner's handlers. The count range ends
// after RangeEndCount rows; with OnCheckEOF set that handler decides instead.
class TUserDataSet
{
public:
    explicit TUserDataSet(const QString &UserName) : UserName(UserName) {}

    QString UserName;
    int RangeEndCount = 0;
    std::function<void()> OnFirst;
    std::function<void()> OnNext;
    std::function<bool()> OnCheckEOF; // true at the end
    std::function<QVariant(const QString &VarName)> OnGetValue;
    // The document of a rich-text field made straight from the row, skipping the value and the
    // report's RichTextLoader; false to take the value instead. A null document prints nothing.
    std::function<bool(const QString &Field, std::shared_ptr<QTextDocument> &Document)> OnGetRichText;

    int RecNo() const { return m_recNo; }
    void First();
    void Next();
    bool Eof() const;
    QVariant GetValue(const QString &VarName) const;

private:
    int m_recNo = 0;
};

enum TFrameSide : unsigned { fsNone = 0, fsLeft = 1, fsTop = 2, fsRight = 4, fsBottom = 8, fsAll = 15 };

struct TReportFrame
{
    unsigned Sides = fsNone;
    double Width = 1;
    QColor Color = Qt::black;
    bool Dashed = false;
};

enum class TObjectKind { Memo, RichText, Picture, Line, Shape, Subreport };

// The names of the callbacks an object or a band runs; empty for none.
struct TReportEvents
{
    QString OnBeforePrint;
    QString OnAfterData;
    QString OnAfterCalcHeight;
    QString OnAfterPrint;
};

class TReportObject
{
public:
    explicit TReportObject(TObjectKind Kind) : Kind(Kind) {}
    virtual ~TReportObject() = default;

    const TObjectKind Kind;
    QString Name;
    double Left = 0, Top = 0, Width = 0, Height = 0;
    QString TagStr; // the layout tag the after-data callback applies
    bool Visible = true;
    QColor Color; // invalid: no fill
    TReportFrame Frame;
    // Grows the object to what it holds; with StretchToMax to the band's tallest object as well.
    bool StretchToText = false;
    bool StretchToMax = false;
    TReportEvents Events;
    // The data set and field the value comes from (memo data field, rich text, picture).
    TUserDataSet *DataSet = nullptr;
    QString DataField;
    TReportBand *Band = nullptr;
};

class TMemoView : public TReportObject
{
public:
    TMemoView() : TReportObject(TObjectKind::Memo) {}

    // "[DataSet."Field"]" names a data set value, "[page]" the page number, "[date]" the date of
    // preparation; the data field, when set, takes the place of the text.
    QString Text;
    QFont Font;
    QColor FontColor = Qt::black;
    Qt::Alignment Alignment = Qt::AlignLeft | Qt::AlignTop;
    int Rotation = 0; // 0 or 90 (reads bottom to top)
    bool HtmlTags = false;
    bool WordWrap = true;
    double GapX = 2, GapY = 1;
    // Indent of each paragraph's first line, in report units: room for pictures printed over
    // the start of the text.
    double ParagraphGap = 0;
    // How the data field's value reads when printed; empty: the value's own text. A date kept as a
    // day number would otherwise print as that number.
    std::function<QString(const QVariant &Value)> ValueText;
    // Set while printing: the text after substitution; callbacks may change it.
    QString PrintText;
};

// Rich text from a data field: RTF bytes or HTML, turned into a document by the report's loader.
class TRichTextView : public TReportObject
{
public:
    TRichTextView() : TReportObject(TObjectKind::RichText) {}
    double GapX = 2, GapY = 1;
    std::shared_ptr<QTextDocument> PrintDocument; // set while printing
};

// A picture: a fixed image, or the file whose name FileLink ("[DataSet."Field"]") gives.
class TPictureView : public TReportObject
{
public:
    TPictureView() : TReportObject(TObjectKind::Picture) {}
    QImage Picture;
    QString FileLink;
    bool Center = true;
    bool Stretched = false;
    bool KeepAspectRatio = true;
    QImage PrintPicture; // set while printing
};

// A line from the top left corner along its width (horizontal) or height (vertical); both zero
// draws nothing, both set draws the diagonal.
class TLineView : public TReportObject
{
public:
    TLineView() : TReportObject(TObjectKind::Line) {}
};

enum class TShapeKind { Rectangle, RoundRectangle, Ellipse };

class TShapeView : public TReportObject
{
public:
    TShapeView() : TReportObject(TObjectKind::Shape) {}
    TShapeKind Shape = TShapeKind::Rectangle;
};

// Prints the bands of a page of its own inside its bounds, as part of the band it stands on; the
// band grows to hold it. The subpage never breaks into pages of its own.
class TSubreportView : public TReportObject
{
public:
    TSubreportView() : TReportObject(TObjectKind::Subreport) {}
    TReportPage *Page = nullptr;
};

enum class TBandKind {
    ReportTitle,
    PageHeader,
    PageFooter,
    Header,
    Footer,
    ColumnFooter,
    MasterData,
    DetailData,
    SubdetailData,
};

class TReportBand
{
public:
    explicit TReportBand(TBandKind Kind) : Kind(Kind) {}
    ~TReportBand();

    const TBandKind Kind;
    QString Name;
    double Height = 0;
    bool Visible = true;
    bool Stretched = false;            // grows to its objects
    bool AllowSplit = false;           // may continue on the next page
    bool StartNewPage = false;         // each row (from the second) starts a page
    bool ReprintOnNewPage = false;     // a header printed again on every page of its rows
    TUserDataSet *DataSet = nullptr;   // data bands
    TReportBand *HeaderBand = nullptr; // data bands: printed before the first row
    TReportBand *FooterBand = nullptr; // data bands: printed after the last row
    // Data bands: rows printed side by side, Columns to a line, each ColumnWidth units right of
    // the one before; the next line starts below the tallest row of the line.
    int Columns = 1;
    double ColumnWidth = 0;
    std::vector<TReportBand *> Details; // data bands: printed for each row
    TReportEvents Events;
    TReportPage *Page = nullptr;

    template <class T> T *Add()
    {
        auto object = std::make_unique<T>();
        T *raw = object.get();
        raw->Band = this;
        m_objects.push_back(std::move(object));
        return raw;
    }
    const std::vector<std::unique_ptr<TReportObject>> &Objects() const { return m_objects; }
    bool IsData() const
    {
        return Kind == TBandKind::MasterData || Kind == TBandKind::DetailData ||
               Kind == TBandKind::SubdetailData;
    }

private:
    std::vector<std::unique_ptr<TReportObject>> m_objects;
};

class TReportPage
{
public:
    explicit TReportPage(TReport *Report) : Report(Report) {}

    TReport *const Report;
    QString Name;
    QPageSize PaperSize = QPageSize(QPageSize::A4);
    QPageLayout::Orientation Orientation = QPageLayout::Portrait;
    double LeftMargin = 10, TopMargin = 10, RightMargin = 10, BottomMargin = 10; // mm
    int Columns = 1;
    double ColumnWidth = 0; // report units; 0 splits the printable width evenly
    QFont Font;
    bool IsSubreport = false; // printed only through a subreport object

    // Paper in millimetres as oriented.
    QSizeF PaperMm() const;
    double PrintableWidth() const;  // report units
    double PrintableHeight() const; // report units
    void ResetToDefaults();

    TReportBand *AddBand(TBandKind Kind);
    const std::vector<std::unique_ptr<TReportBand>> &Bands() const { return m_bands; }
    TReportBand *FindBand(const QString &Name) const;

private:
    std::vector<std::unique_ptr<TReportBand>> m_bands;
};

// What a callback sees: the object or band it runs for and the engine that prints it.
struct TReportCallbackArgs
{
    TReportObject *Object = nullptr;
    TReportBand *Band = nullptr;
    TReportEngine *Engine = nullptr;
};
using TReportCallback = std::function<void(TReportCallbackArgs &Args)>;

class TReport
{
public:
    TReport();
    ~TReport();
    TReport(const TReport &) = delete;
    TReport &operator=(const TReport &) = delete;

    TReportPage *AddPage();
    TReportPage *AddSubreportPage();
    const std::vector<std::unique_ptr<TReportPage>> &Pages() const { return m_pages; }

    // Data sets the report reads; the caller owns them.
    void RegisterDataSet(TUserDataSet *DataSet);
    TUserDataSet *FindDataSet(const QString &UserName) const;

    void SetCallback(const QString &Name, TReportCallback Callback);
    const TReportCallback *FindCallback(const QString &Name) const;

    // Gives a unique name ("Memo3") to objects and bands built without one.
    QString UniqueName(const QString &Base);

    // Turns a rich-text value (RTF bytes or HTML) into a document; the default reads HTML only.
    std::function<std::shared_ptr<QTextDocument>(const QVariant &Value, const QFont &Font)> RichTextLoader;
    // Turns a picture value (a file name) into an image; the default reads the file.
    std::function<QImage(const QVariant &Value)> PictureLoader;

private:
    std::vector<std::unique_ptr<TReportPage>> m_pages;
    std::vector<TUserDataSet *> m_dataSets;
    std::map<QString, TReportCallback> m_callbacks;
    std::map<QString, int> m_nameCounters;
};
