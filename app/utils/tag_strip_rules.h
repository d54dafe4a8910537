#pragma once

// A strip of tag chips beside a title (the notes window's header, the note editor, the contacts
// window's card): one chip per tag, each with a remove button on a writable item, and an add button
// last. When the strip would pass the room its owner gives it, every caption gives up the same share.
// Pixels at 96 dpi; the caller scales them and places the strip. Text widths and the chips' short
// captions come from the caller, so nothing here needs a font. QtCore only.

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

struct TTagStripChip
{
    QString Tag;            // the whole tag (the chip's hint)
    QString Caption;        // the tag shortened for the chip
    int Left = 0;           // in the strip
    int Width = 0;          // the chip with its remove button
    bool Removable = false; // a remove button at its right (writable items)
    bool operator==(const TTagStripChip &) const = default;
};

struct TTagStripLayout
{
    bool Shown = false; // no strip at all: a read-only item without tags
    std::vector<TTagStripChip> Chips;
    bool HasAddButton = false; // writable items: the last button
    int AddLeft = 0;
    int AddWidth = 0;
    int Width = 0;       // the whole strip, with its end padding
    bool Shrunk = false; // the chips were narrowed to fit the room
    int Left = 0;        // the strip's left edge in its owner; LayTagStrip leaves it 0
    bool operator==(const TTagStripLayout &) const = default;
};

inline constexpr int tagRemoveButtonWidth = 15;

// The tags a strip shows: split at commas, blank parts dropped, sorted (ignoring case) on request.
QStringList TagStripTags(const QString &Tags, bool SortTags);

// Lays Tags out from 0. AddButtonHeight: the add button is that wide plus 5 (writable items only).
// Room: how far the last chip or the add button may reach before the chips shrink; the add button
// never shrinks, and chips never go below their frames. CaptionWidth measures a caption; Shorten
// makes a tag's caption.
TTagStripLayout LayTagStrip(const QStringList &Tags, bool ReadOnly, int AddButtonHeight, int Room,
                            const std::function<int(const QString &)> &CaptionWidth,
                            const std::function<QString(const QString &)> &Shorten);
