/*
 * Works out what a details pane shows from plain values, keeping no state between calls.
 * DetailRowFields filters the fields while keeping their order, and the size functions turn
 * measured text sizes into pixels, bounded by a floor, a ceiling or the room left. The last two
 * functions settle which page appears and whether a rebuild can be skipped. The caller must keep
 * the TDetailBuild record up to date, since it is only read here.
 */
#include "modules/passwords/core/pass_detail_rules.h"

#include "modules/passwords/core/pass_list_rules.h"

#include <algorithm>
#include <cmath>

namespace Passwords {

QList<qint32> DetailRowFields(const QList<TDetailFieldValue> &Fields)
{
    QList<qint32> rows;
    for (const TDetailFieldValue &field : Fields) {
        if (!field.Enabled || field.Field == pfSecondPassword || field.Field == pfNotes)
            continue;
        if (field.Value.trimmed().isEmpty())
            continue;
        rows << field.Field;
    }
    return rows;
}

unsigned DetailRowButtons(qint32 Field, bool ReadOnly)
{
    if (Field == pfUserName)
        return dbCopy;
    if (Field == pfPassword)
        return dbCopy | dbMask | (ReadOnly ? 0u : unsigned(dbGenerate));
    return dbNone;
}

// Under the default rounding mode size 9 gives 22.5 and so 22, size 11 gives 27.5 and so 28.
int DetailRowHeight(int ScaledDefault, int FontSize)
{
    // Halves go to the even neighbour, as the other row heights of the program round.
    const int lines = int(std::nearbyint(FontSize * 2.5));
    return std::max(ScaledDefault, lines);
}

int DetailCaptionWidth(const QList<int> &TextWidths, int Minimum, int Maximum)
{
    int widest = Minimum;
    for (int width : TextWidths)
        widest = std::max(widest, width);
    // The outer max lets Minimum win should it exceed Maximum.
    return std::max(Minimum, std::min(widest, Maximum));
}

int DetailNotesHeight(int ContentHeight, int Chrome, int MinHeight)
{
    return std::max(MinHeight, std::max(0, ContentHeight) + std::max(0, Chrome) + 2);
}

QList<int> DetailTagWidths(const QList<int> &TextWidths, int Padding, int Fixed, int Room)
{
    qint64 total = 0;
    for (int width : TextWidths)
        total += std::max(0, width);
    // Widths 60 and 40 with Padding 10, Fixed 20 and Room 90 leave 50 for 100 of text, so the tags
    // become 40 and 30.
    const qint64 free = qint64(Room) - Fixed - qint64(Padding) * TextWidths.size();
    // The ratio as a fraction free / total, at most 1 and never below 0.
    const bool shrink = total > 0 && free < total;
    const qint64 numerator = std::max<qint64>(0, free);
    QList<int> widths;
    for (int width : TextWidths) {
        const qint64 text = std::max(0, width);
        widths << int((shrink ? text * numerator / total : text) + Padding);
    }
    return widths;
}

TDetailPage DetailPageShown(TDetailPage Asked, bool AttachmentsPage, bool References)
{
    if ((Asked == dpAttachments && !AttachmentsPage) || (Asked == dpReferences && !References))
        return dpFields;
    return Asked;
}

bool DetailBuildSkipped(const TDetailBuild &Last, qint64 Entry, qint64 Now, bool Forced, bool SearchFocused)
{
    // A tick earlier than the last one never skips the build.
    return !Forced && !SearchFocused && Entry != 0 && Entry == Last.Entry && Now >= Last.Tick &&
           Now - Last.Tick < DetailRebuildPause;
}

} // namespace Passwords
