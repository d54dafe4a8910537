#pragma once

// Drawing of sender pictures (TMailIcon of mail/model): the picture clipped round when it is a
// square photo, else the initials on the entry's coloured circle. Also the picture decoder that
// the model uses for downloaded bytes.

class QPainter;
class QRect;
class QByteArray;
class TMailIcon;

// Draws the entry into Rect; with NoImage always the initials. Afterwards (unless NoImage) the
// entry may start its background download. Drawing errors are swallowed.
void DrawIcon(TMailIcon &Icon, QPainter &Canvas, const QRect &Rect, bool NoImage);

// Any picture format Qt reads, decoded with an allocation limit and at most 1024 pixels a side,
// as PNG bytes; empty when the bytes are no usable picture.
QByteArray DecodeMailIconToPNG(const QByteArray &Bytes);
// Makes DecodeMailIconToPNG the model's decoder.
void RegisterMailIconDecoder();
