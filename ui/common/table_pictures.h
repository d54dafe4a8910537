#pragma once

// The pictures the module lists draw in their cells and headers, numbered as the program numbers
// its item pictures (kinds, priorities, access, read-only states, attachment, reminder,
// recurrence, follow-up), and their check boxes, drawn in code for a light or a dark background.
// UI thread only.

#include <QPixmap>
#include <Qt>

class QPainter;
class QPalette;
class QRect;
class TImageList;

namespace TablePicture {

// Numbers of the item picture numbering that the module lists show.
enum : int {
    picReadOnly = 2,
    picPrivateReadOnly = 3,
    picMovedOccurrence = 7,
    picPriorityHigh3 = 8,
    picPriorityHigh1 = 10,
    picPriorityLow1 = 11,
    picPriorityLow3 = 13,
    picStatusReadOnly = 15,
    picReadOnlyChild = 16,
    picEvent = 21,
    picToDo = 22,
    picNote = 23,
    picContact = 24,
    picMessage = 25,
    picPassEntry = 26,
    picEventSeries = 28,
    picToDoSeries = 29,
    picContactGroup = 30,
    picAttachment = 33,
    picPrivate = 34,
    picRepeating = 35,
    picReminder = 36,
    picSubscription = 38,
    picLastOccurrence = 42,
    picFollowUp = 44,
    picAnchor = 41,
    picFollowUpDone = 45,
};

} // namespace TablePicture

// The picture of a number; a null pixmap for a number without one. Dark: drawn for a dark
// background. Made once each.
QPixmap TableIconPixmap(int Index, bool Dark);
// The priority pictures at their numbers, for the priority editor's list.
const TImageList *TablePriorityImages();
// A section row's arrow: 0 collapsed, 1 collapsed and lit, 2 expanded, 3 expanded and lit.
QPixmap SectionGlyphPixmap(int Image, bool Dark);
// A row's check box drawn so it reads on dark and coloured rows alike (the style's own vanishes
// there): ticked, a bar when mixed, greyed without colour when not Enabled.
void PaintListCheckBox(QPainter &P, const QRect &Box, Qt::CheckState State, bool Enabled,
                       const QPalette &Palette, bool DarkBackground);
