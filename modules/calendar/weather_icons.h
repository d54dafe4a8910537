#pragma once

// The weather icons of the planners' day captions: three image lists (12, 16 and 20 pixels) that
// hold the same icons in the order of the forecast symbol codes, so a code's position in the
// table is its image index in every list. The art is drawn in code at each size.

#include <QString>

class TImageList;

constexpr int WeatherIconCount = 83;

// The image index of a forecast symbol code: its position in the table, compared exactly, letter
// case included; -1 when the code is not there.
int WeatherIconIndex(const QString &Code);
// The symbol code at an image index; empty outside 0 … WeatherIconCount - 1.
QString WeatherIconCode(int Index);

// The shared lists, made on first use and kept for the run (the month view uses 16 pixels, the day
// view and the week agenda 20, the year view 12). User-interface thread only; callers draw from
// them and never change them.
const TImageList &WeatherIcons12IL();
const TImageList &WeatherIcons16IL();
const TImageList &WeatherIcons20IL();
