/*
 * Builds the memos, rich texts, pictures and lines of report bands. The helpers create an object
 * through cellsAdd, which also names it, then set its size, tag, data binding, frame and callback
 * name; the public functions choose among them. Captions take their data set from two file-level
 * pointers, so SetCaptionDataSets has to run before a caption with a field is added.
 * AddPageNumberAndDate finds the organiser header by its band name, so that header must be on the
 * page first.
 */
#include "reports/report_cells.h"

#include "reports/engine/report.h"

#include <QDateTime>
#include <QLocale>

const QString OrganiserMarginAddress = QStringLiteral("quorvantelix.example");

namespace {

// Borrowed pointers, null until SetCaptionDataSets gives them values. A caption copies the pointer
// when it is made, so a later change does not reach captions already on a band.
TUserDataSet *gCellsCaptions = nullptr;
TUserDataSet *gCellsTableCaptions = nullptr;

// 0xD8E9EC as the reports have always written it: blue D8, green E9, red EC.
const QColor kCellsCaptionColor(0xEC, 0xE9, 0xD8);

QString cellsProcedure(const QString &procedure)
{
    return procedure.isEmpty() ? QStringLiteral("OnAfterData") : procedure;
}

// Adds an object of type T and names it after base. The name can be made unique only when the band
// reaches a report through its page; otherwise the object keeps the plain base.
template <class T> T *cellsAdd(TReportBand &band, const QString &base)
{
    T *object = band.Add<T>();
    object->Name = band.Page && band.Page->Report ? band.Page->Report->UniqueName(base) : base;
    return object;
}

// Zero asks for the default width, 60, which is also the step between caption columns; other
// values pass through as they are.
int cellsWidth(int width)
{
    return width == 0 ? 60 : width;
}

TMemoView *cellsCaption(TReportBand &band, int width, const QString &tag, const QString &field,
                        TUserDataSet *set, Qt::Alignment horizontal)
{
    // Read before the new object is added, because adding it raises the count. With two objects on
    // the band the caption starts at 120; read afterwards it would start at 180.
    const double left = (double(band.Objects().size())) * 60;
    auto *memo = cellsAdd<TMemoView>(band, QStringLiteral("Memo"));
    memo->Left = left;
    memo->Width = cellsWidth(width);
    memo->Height = band.Height;
    memo->TagStr = tag;
    memo->DataSet = field.isEmpty() ? nullptr : set;
    memo->DataField = field;
    memo->Color = kCellsCaptionColor;
    memo->Alignment = horizontal | Qt::AlignVCenter;
    memo->StretchToMax = true;
    memo->Frame.Sides = fsAll;
    memo->Events.OnAfterData = QStringLiteral("OnAfterData");
    return memo;
}

TPictureView *cellsCaptionPictureOnly(TReportBand &band, int width, const QString &tag, const QString &link)
{
    const double left = (double(band.Objects().size())) * 60;
    auto *picture = cellsAdd<TPictureView>(band, QStringLiteral("Picture"));
    picture->Left = left;
    picture->Width = cellsWidth(width);
    picture->Height = band.Height - 1;
    picture->TagStr = tag;
    picture->FileLink = link;
    picture->Center = true;
    picture->Stretched = false;
    picture->Color = kCellsCaptionColor;
    picture->Frame.Sides = fsLeft | fsRight | fsTop;
    picture->Events.OnAfterData = QStringLiteral("OnAfterData");
    return picture;
}

// Makes a picture cell out of two objects: a memo without a field, which brings the frame and
// StretchToMax, and the picture, inset by 1 on the left. The memo goes first so that the picture
// follows it in the band's object order.
TPictureView *cellsPicture(TReportBand &band, int width, const QString &tag, const QString &link,
                           const QString &procedure, double top, const QString &pictureProcedure)
{
    AddCellMemo(band, width, tag, QString(), procedure);
    auto *picture = cellsAdd<TPictureView>(band, QStringLiteral("Picture"));
    picture->Left = 1;
    picture->Top = top;
    picture->Width = width - 1;
    picture->Height = band.Height - 1;
    picture->TagStr = tag;
    picture->FileLink = link;
    picture->Center = true;
    picture->Stretched = false;
    picture->Events.OnAfterData = pictureProcedure;
    return picture;
}

// Sets no width or height: the line's extent comes from the tag. The callback hangs on
// OnBeforePrint here, not on OnAfterData as in the cells.
TLineView *cellsLine(TReportBand &band, double left, double top, const QString &tag, bool dashed)
{
    auto *line = cellsAdd<TLineView>(band, QStringLiteral("Line"));
    line->Left = left;
    line->Top = top;
    line->TagStr = tag;
    line->Frame.Width = 0.5;
    line->Frame.Dashed = dashed;
    line->Events.OnBeforePrint = QStringLiteral("OnAfterData");
    return line;
}

// The text is turned by 90 degrees, so the height is the room for its length and the width of 16
// is the room for its single line. Callers pass a negative left to put it in the margin beside the
// band.
TMemoView *cellsMarginMemo(TReportBand &band, double left, double height, const QString &text, bool underline)
{
    auto *memo = cellsAdd<TMemoView>(band, QStringLiteral("Memo"));
    memo->Left = left;
    memo->Width = 16;
    memo->Height = height;
    memo->Rotation = 90;
    memo->Alignment = Qt::AlignLeft | Qt::AlignVCenter;
    memo->Font.setPointSize(8);
    memo->Font.setUnderline(underline);
    memo->FontColor = QColor(0x80, 0x80, 0x80);
    memo->Text = text;
    memo->WordWrap = false;
    memo->Events.OnBeforePrint = QStringLiteral("OnAfterData");
    return memo;
}

TMemoView *cellsSysMemo(TReportBand &band, const QString &text, Qt::Alignment alignment)
{
    auto *memo = cellsAdd<TMemoView>(band, QStringLiteral("SysMemo"));
    memo->Text = text;
    memo->Font.setPointSize(6);
    memo->Alignment = alignment | Qt::AlignTop;
    memo->WordWrap = false;
    memo->Events.OnBeforePrint = QStringLiteral("OnAfterData");
    return memo;
}

} // namespace

// The data module calls this with its own sets when it is built and with nulls when it is
// destroyed, so that new captions do not take a pointer to a set that is gone.
void SetCaptionDataSets(TUserDataSet *Captions, TUserDataSet *TableCaptions)
{
    gCellsCaptions = Captions;
    gCellsTableCaptions = TableCaptions;
}

TMemoView *AddCaptionMemo(TReportBand &Band, int Width, const QString &Tag, const QString &Field)
{
    return cellsCaption(Band, Width, Tag, Field, gCellsCaptions, Qt::AlignHCenter);
}

TMemoView *AddTableCaptionMemo(TReportBand &Band, int Width, const QString &Tag, const QString &Field)
{
    return cellsCaption(Band, Width, Tag, Field, gCellsTableCaptions, Qt::AlignLeft);
}

TPictureView *AddCaptionPicture(TReportBand &Band, int Width, const QString &Tag, const QString &FileLink)
{
    // The memo takes a column slot of its own: on an empty band it starts at 0 and the picture at
    // 60, until the layout tag, the same for both, places them.
    AddCaptionMemo(Band, Width, Tag, QString());
    return cellsCaptionPictureOnly(Band, Width, Tag, FileLink);
}

TPictureView *AddTableCaptionPicture(TReportBand &Band, int Width, const QString &Tag,
                                     const QString &FileLink)
{
    return cellsCaptionPictureOnly(Band, Width, Tag, FileLink);
}

TMemoView *AddCellMemo(TReportBand &Band, int Width, const QString &Tag, const QString &Field,
                       const QString &Procedure)
{
    auto *memo = cellsAdd<TMemoView>(Band, QStringLiteral("Memo"));
    memo->Width = cellsWidth(Width);
    memo->Height = Band.Height;
    memo->TagStr = Tag;
    // The band's set is read now, so the band needs its DataSet before cells with a field are
    // added.
    memo->DataSet = Field.isEmpty() ? nullptr : Band.DataSet;
    memo->DataField = Field;
    memo->GapX = 3;
    memo->GapY = 2;
    memo->Font.setPointSize(9);
    memo->StretchToMax = true;
    memo->Frame.Sides = fsAll;
    memo->Events.OnAfterData = cellsProcedure(Procedure);
    return memo;
}

TRichTextView *AddCellRichText(TReportBand &Band, int Width, const QString &Tag, const QString &Field,
                               const QString &Procedure, int GapY)
{
    auto *rich = cellsAdd<TRichTextView>(Band, QStringLiteral("Rich"));
    rich->Width = cellsWidth(Width);
    rich->Height = Band.Height;
    rich->TagStr = Tag;
    rich->DataSet = Band.DataSet;
    rich->DataField = Field;
    rich->GapX = 3;
    rich->GapY = GapY;
    rich->StretchToMax = true;
    rich->Frame.Sides = fsAll;
    rich->Events.OnAfterData = cellsProcedure(Procedure);
    return rich;
}

TPictureView *AddCellPicture(TReportBand &Band, int Width, const QString &Tag, const QString &FileLink,
                             const QString &Procedure)
{
    return cellsPicture(Band, Width, Tag, FileLink, Procedure, 1, QStringLiteral("PictureOnAfterData"));
}

TPictureView *AddTableCellPicture(TReportBand &Band, int Width, const QString &Tag, const QString &FileLink,
                                  const QString &Procedure)
{
    return cellsPicture(Band, Width, Tag, FileLink, Procedure, 3, QStringLiteral("TablePictureOnAfterData"));
}

void AddOrganiserPageHeader(TReportPage &Page)
{
    TReportBand *band = Page.AddBand(TBandKind::PageHeader);
    // AddPageNumberAndDate looks the band up by this exact name; under another name the organiser
    // layout would print neither number nor date.
    band->Name = QStringLiteral("PageHeader1");
    band->Height = 19;
    cellsLine(*band, 0, 0, QStringLiteral("R=100%;H=100%"), true);
    cellsLine(*band, 0, 0, QStringLiteral("H=100%"), false);
    cellsMarginMemo(*band, -34, 468, QStringLiteral("Quorvantelix Printout"), false);
    cellsMarginMemo(*band, -22, 476, OrganiserMarginAddress, true);
}

void AddOrganiserPageFooter(TReportPage &Page)
{
    TReportBand *band = Page.AddBand(TBandKind::PageFooter);
    band->Height = 19;
    // Starts 56 to the left, and the tag adds the same 56 to the full width, so the line reaches
    // into the margin and still ends at the right edge.
    cellsLine(*band, -56, 20, QStringLiteral("W=100%+56"), true);
}

void AddCalendarOrganiserPageHeader(TReportPage &Page)
{
    TReportBand *band = Page.AddBand(TBandKind::PageHeader);
    band->Name = QStringLiteral("PageHeader1");
    band->Height = 0;
    cellsLine(*band, 0, 0, QStringLiteral("R=100%;H=100%"), true);
    cellsLine(*band, -56, 20, QStringLiteral("T=100%;W=100%+56"), true);
    cellsLine(*band, 0, 0, QStringLiteral("H=100%"), false);
    for (auto [left, text, underline] : {std::tuple{-34.0, QStringLiteral("Quorvantelix Printout"), false},
                                         std::tuple{-22.0, OrganiserMarginAddress, true}}) {
        TMemoView *memo = cellsMarginMemo(*band, left, 0, text, underline);
        // Replaces the left alignment set by cellsMarginMemo. The memo was made with height 0 on a
        // band of height 0, so its extent comes from the tag.
        memo->Alignment = Qt::AlignHCenter | Qt::AlignVCenter;
        memo->TagStr = QStringLiteral("T=0%;H=100%");
    }
}

void AddPageNumberAndDate(TReport &Report, bool OrganiserLayout, bool PrintDate, bool PrintPageNumber)
{
    if (!PrintDate && !PrintPageNumber)
        return;
    if (Report.Pages().empty())
        return;
    // Fixed text, taken when the report is built, so pages printed later show the same moment;
    // [page] stays in its memo as a placeholder.
    const QString date = QLocale().toString(QDate::currentDate(), QLocale::ShortFormat) + QLatin1Char(' ') +
                         QLocale().toString(QTime::currentTime(), QLocale::LongFormat);
    if (OrganiserLayout) {
        TReportBand *band = nullptr;
        for (const auto &page : Report.Pages())
            if (!band)
                band = page->FindBand(QStringLiteral("PageHeader1"));
        if (!band)
            return;
        const bool landscape = band->Page->Orientation == QPageLayout::Landscape;
        // Places a text in a strip of 15 outside the band: above it on a landscape page, or turned
        // by 90 degrees at its left on a portrait one. The tag supplies the other dimension.
        const auto place = [&](TMemoView *memo, const QString &tag) {
            memo->TagStr = tag;
            if (landscape) {
                memo->Top = -15;
                memo->Height = 15;
            } else {
                memo->Left = -15;
                memo->Width = 15;
                memo->Rotation = 90;
            }
        };
        if (PrintPageNumber)
            place(cellsSysMemo(*band, QStringLiteral("[page]"), Qt::AlignLeft),
                  landscape ? QStringLiteral("L=1%;W=98%") : QStringLiteral("T=1%;H=98%"));
        if (PrintDate)
            place(cellsSysMemo(*band, date, Qt::AlignRight),
                  landscape ? QStringLiteral("W=99%") : QStringLiteral("T=1%;H=99%"));
        return;
    }
    TReportBand *footer = Report.Pages().front()->AddBand(TBandKind::PageFooter);
    footer->Height = 12;
    for (auto [wanted, text, alignment] :
         {std::tuple{PrintPageNumber, QStringLiteral("[page]"), Qt::AlignHCenter},
          std::tuple{PrintDate, date, Qt::AlignRight}}) {
        if (!wanted)
            continue;
        // Both memos span the whole footer; centre and right alignment keep the texts apart.
        TMemoView *memo = cellsSysMemo(*footer, text, alignment);
        memo->Height = 12;
        memo->TagStr = QStringLiteral("W=100%");
    }
}
