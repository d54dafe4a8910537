#pragma once

// The icons of the printed reports and of the preview's toolbar, drawn for this program and
// compiled in (resources/reports), one function per image list so later windows can share them;
// and the picture fields' images: cached by kind, index and background for the engine, and
// written as the named BMP files of the temporary folder when asked.

#include "app/core/colors.h"

#include <QImage>
#include <QString>

#include <vector>

const std::vector<QImage> &Export8Images();
const std::vector<QImage> &Export12Images();
const std::vector<QImage> &Table14Images();
const std::vector<QImage> &TableImages();
const std::vector<QImage> &DarkTableImages();
const std::vector<QImage> &MsgStatusImages();
const std::vector<QImage> &ButtonsImages();
const std::vector<QImage> &PrintPreviewImages();

// The picture of image Index of the list Kind mod 100 picks (1 export 8, 2 export 12, 3 table 14,
// 4 the printed tree's header images, 5 table, 6 message status); kinds 100 to 199 carry the
// overlay of button image 2. Unless Background is the window colour the picture is at least 12 by
// 12 on that colour. Null for a negative index or when there is no such list.
QImage ReportPicture(int Kind, int Index, TColor Background);

// Writes ReportPicture into the temporary folder as "img<kind:2><index>.bmp" and returns its full
// name; empty for a negative index or no list.
QString SaveReportPicture(int Kind, int Index, TColor Background = clWindow);

// The full name of a picture file of the reports: in the program's temporary folder, or before
// start-up has settled that folder, in one of this process in the system's (never the current
// folder, and another process printing at the same time must not swap the pictures). The folder
// is made when missing.
QString ReportPictureFile(const QString &Name);
