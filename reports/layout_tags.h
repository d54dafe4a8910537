#pragma once

// Layout tags: the small placement text ("L=1%;W=98%") a report object carries in TagStr, applied
// by the after-data callback when the object prints, so builders can place objects relative to the
// printable page without knowing its size; and the helpers that write the tags of a row of columns.

#include <QString>

class TReport;
class TReportObject;
struct TReportCallbackArgs;

// Applies Tag to the object: L, T, R, B, W, H set left, top, right edge, bottom edge, width and
// height; a value with "%" is that share of PageWidth (L, R, W) or PageHeight (T, B, H), and a
// "+n"/"-n" after it adds or takes off units. Parsing stops at the first item it cannot read; what
// was applied before stays.
void ApplyLayoutTag(TReportObject &Object, const QString &Tag, double PageWidth, double PageHeight);

// Applies the object's own tag against the page being printed; nothing for a band's callback.
void ApplyOwnLayoutTag(TReportCallbackArgs &Args);
// Registers the after-data callback "OnAfterData" that applies each object's own tag against the
// page being printed, and "HeaderOnAfterCalcHeight" that makes every picture of a header band as
// tall as the band.
void RegisterLayoutCallbacks(TReport &Report);

// "" for 0, 0; else "p%" when p is not 0, then the offset: "-n", "+n" after a percentage, "n" alone.
QString PositionToText(int Offset, int Percent);

// The tag of the next column of a row laid across the page, fixed columns (Width > 0) and Count
// flexible ones sharing what FixedTotal leaves; Position and Percent run along the row.
void MakeLayoutTag(QString &Tag, int &Position, int &Percent, int Width, int FixedTotal, int Count);

QString RemoveSpaces(const QString &Text);
