#pragma once

// The objects the report builders put on their bands: caption and data cells of table-like
// reports, the organiser page header and footer with their cut lines and margin texts, and the
// page number and print date. Every object gets a unique name and names its callback ("OnAfterData"
// unless the caller gives another), which applies the object's layout tag when it prints.

#include <QString>

class TMemoView;
class TPictureView;
class TReport;
class TReportBand;
class TReportObject;
class TReportPage;
class TRichTextView;
class TUserDataSet;

// The data sets the caption cells read ("Captions", "TableCaptions"); set by the data module.
void SetCaptionDataSets(TUserDataSet *Captions, TUserDataSet *TableCaptions);

TMemoView *AddCaptionMemo(TReportBand &Band, int Width, const QString &Tag, const QString &Field);
TMemoView *AddTableCaptionMemo(TReportBand &Band, int Width, const QString &Tag, const QString &Field);
TPictureView *AddCaptionPicture(TReportBand &Band, int Width, const QString &Tag, const QString &FileLink);
TPictureView *AddTableCaptionPicture(TReportBand &Band, int Width, const QString &Tag,
                                     const QString &FileLink);
TMemoView *AddCellMemo(TReportBand &Band, int Width, const QString &Tag, const QString &Field,
                       const QString &Procedure = QString());
TRichTextView *AddCellRichText(TReportBand &Band, int Width, const QString &Tag, const QString &Field,
                               const QString &Procedure, int GapY);
TPictureView *AddCellPicture(TReportBand &Band, int Width, const QString &Tag, const QString &FileLink,
                             const QString &Procedure = QString());
TPictureView *AddTableCellPicture(TReportBand &Band, int Width, const QString &Tag, const QString &FileLink,
                                  const QString &Procedure = QString());

// The address printed in the organiser page's margin.
extern const QString OrganiserMarginAddress;

void AddOrganiserPageHeader(TReportPage &Page);
void AddOrganiserPageFooter(TReportPage &Page);
void AddCalendarOrganiserPageHeader(TReportPage &Page);
// Nothing when neither is asked for; with the organiser layout the texts go into the band
// "PageHeader1", and nothing is added when the report has none.
void AddPageNumberAndDate(TReport &Report, bool OrganiserLayout, bool PrintDate, bool PrintPageNumber);
