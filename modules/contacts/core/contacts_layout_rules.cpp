/*
 * Works out the contacts window's layout, captions, texts and colours from the values passed in,
 * and keeps nothing between calls. Split modes are read in two ways: an odd mode puts the preview
 * beside the lists, while smNewCard alone brings the two-line list and what hangs on it. For the
 * customized-view bar the steps build on one flag: ViewIsCustomized yields it, and
 * ViewTemplateIDAfter and CustomizedBarShown take such a flag to settle the applied id and the
 * bar's visibility.
 */
#include "modules/contacts/core/contacts_layout_rules.h"

#include "app/core/language.h"
#include "items/modules/contact_field_ids.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace Contacts {

namespace {

enum : int {
    txtStatuses = 239, // public|private|custom access
    txtAttachments = 2304,
    txtNewestFirst = 248,
    txtCustomized = 2004,
    txtPrivateHidden = 2006,
    txtFiltered = 2010,
};

// The creation time, newest first.
constexpr int newestFirstSort = -93;

} // namespace

TSplitLayout SplitLayout(int SplitMode, bool ShowQFBar)
{
    TSplitLayout layout;
    layout.PreviewBeside = SplitKeepsListWidth(SplitMode);
    layout.TwoLineList = SplitMode == smNewCard;
    layout.TagsInCardHeader = layout.TwoLineList;
    layout.QuickFilterBar = layout.TwoLineList && ShowQFBar;
    return layout;
}

QString SortCaption(int SortField, const std::function<std::optional<QString>(qint32 Field)> &ColumnName,
                    const QString &Previous)
{
    // Only the descending order is caught here; creation time ascending goes on to its column name
    // and an up arrow.
    if (SortField == newestFirstSort)
        return LangText(txtNewestFirst);
    QString caption = Previous;
    if (const std::optional<QString> name = ColumnName(qAbs(SortField)))
        caption = *name;
    return caption + (SortField < 0 ? QStringLiteral(" \u2193") : QStringLiteral(" \u2191"));
}

bool ViewIsCustomized(bool FilterHasLines, bool HidePrivate, qint64 ViewTemplateID)
{
    // An id of -1 does not count by itself, so a view customized by hand is standard again once
    // both flags are off.
    return FilterHasLines || HidePrivate || ViewTemplateID >= 1;
}

qint64 ViewTemplateIDAfter(qint64 Current, bool Customized)
{
    if (!Customized)
        return 0;
    return Current == 0 ? -1 : Current;
}

bool CustomizedBarShown(bool ShownNow, bool KeepBar, bool HiddenForGood, bool Pinned, bool Customized)
{
    // Tested first, so KeepBar outranks HiddenForGood, but it cannot bring up a bar that is not
    // showing.
    if (ShownNow && KeepBar)
        return true;
    if (HiddenForGood)
        return false;
    return Pinned || Customized;
}

QString CustomizedBarText(bool FilterHasLines, bool HidePrivate)
{
    QString parts;
    if (FilterHasLines)
        parts += QStringLiteral(", <a href=\"filtered\">") + LangText(txtFiltered) + QStringLiteral("</a>");
    if (HidePrivate)
        parts +=
            QStringLiteral(", <a href=\"private\">") + LangText(txtPrivateHidden) + QStringLiteral("</a>");
    if (parts.isEmpty())
        return LangText(txtCustomized);
    // Each part begins with a comma and a space; mid(2) cuts the first pair, leaving it only
    // between two links.
    return LangText(txtCustomized) + QStringLiteral(": ") + parts.mid(2);
}

QString ColumnFilterText(qint32 Field, const QString &ViewText, int Status)
{
    switch (Field) {
    case ContactField::Access:
        return LangTextPart(txtStatuses, Status);
    case ContactField::Attachments:
        // An empty text stays empty, which keeps contacts without attachments apart from the rest.
        return ViewText.isEmpty() ? ViewText : LangText(txtAttachments);
    case ContactNotesFieldID: {
        QString text = ViewText;
        return text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    }
    default:
        return ViewText;
    }
}

qint64 ColumnsLayoutParent(qint64 FocusedGroupID, bool FirstOrNoRowFocused)
{
    if (FocusedGroupID != 0)
        return FocusedGroupID;
    return FirstOrNoRowFocused ? 0 : 1;
}

qint32 AvatarInitialsColor(qint32 AvatarColor)
{
    const int r = (AvatarColor >> 16) & 0xFF, g = (AvatarColor >> 8) & 0xFF, b = AvatarColor & 0xFF;
    // Green weighs most: 0xFFFF00 gives 0.886 and black initials, 0x00FF00 gives 0.587 and white
    // ones.
    const double luma = (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
    return luma >= 0.6 ? 0x000000 : 0xFFFFFF;
}

int ListsWidthAfterDrag(int NewWidth, int ContactListLeft, int Margin)
{
    return std::max(NewWidth, ContactListLeft + Margin);
}

int PreviewHeightAfterDrag(int NewHeight, int ScreenDpi)
{
    // At 120 dpi the limit is 75 pixels: a drag to 74 collapses the preview, one to 75 stands.
    const int least = static_cast<int>(std::lround(ScreenDpi * 60 / 96.0));
    return NewHeight < least ? 1 : NewHeight;
}

bool PreviewPagesShown(int PreviewHeight, bool ContactFocused)
{
    return PreviewHeight > 1 && ContactFocused;
}

TSplitterLook SplitterLook(bool PagesShown, int SplitMode)
{
    return {PagesShown, SplitMode % 2 != 0};
}

TLetterJump LetterJump(int SplitMode, int SortField)
{
    if (SplitMode == smNewCard && std::abs(SortField) == ContactField::Created)
        return {};
    return {true, std::abs(SortField), SortField > 0};
}

} // namespace Contacts
