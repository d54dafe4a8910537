#include "modules/contacts/core/contacts_layout_rules.h"

#include "app/core/language.h"

namespace Contacts {

namespace {

enum : int {
    txtStatuses = 239, // public|private|custom access
    txtAttachments = 2304,
    txtNewestFirst = 248,
    txtCustomized = 2004,
    txtPrivateHidden = 2006,
    txtFiltered = 2010,
    txtSearch = 209,
    txtItems = 244, // "%d items"
    txtSelected = 1725,
    txtNotFound = 8841,
    txtFound = 8842, // "%d found"
};

// The creation time, newest first.
constexpr int newestFirstSort = -93;

QString withCount(int Text, int Count)
{
    return LangText(Text).replace(QLatin1String("%d"), QString::number(Count));
}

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
    if (SortField == newestFirstSort)
        return LangText(txtNewestFirst);
    QString caption = Previous;
    if (const std::optional<QString> name = ColumnName(qAbs(SortField)))
        caption = *name;
    return caption + (SortField < 0 ? QStringLiteral(" \u2193") : QStringLiteral(" \u2191"));
}

bool ViewIsCustomized(bool FilterHasLines, bool HidePrivate, qint64 ViewTemplateID)
{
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
    return LangText(txtCustomized) + QStringLiteral(": ") + parts.mid(2);
}

QString ColumnFilterText(qint32 Field, const QString &ViewText, int Status)
{
    switch (Field) {
    case 91:
        return LangTextPart(txtStatuses, Status);
    case 92:
        return ViewText.isEmpty() ? ViewText : LangText(txtAttachments);
    case 99: {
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

TFindLabel FindLabel(const QString &FindText, bool Loading, int ContactCount)
{
    TFindLabel label;
    label.Visible = !FindText.isEmpty() && (!Loading || ContactCount > 0);
    if (!label.Visible)
        return label;
    label.NotFound = ContactCount == 0;
    label.Text = label.NotFound ? LangText(txtNotFound) : withCount(txtFound, ContactCount);
    return label;
}

QString ListStatusText(int ContactCount, int SelectedCount, bool ItemsInViewShow, bool SelectedInViewShow)
{
    QString text;
    if (ItemsInViewShow)
        text = withCount(txtItems, ContactCount);
    if (SelectedInViewShow && SelectedCount > 1)
        text += QStringLiteral("      ") + LangText(txtSelected) + QStringLiteral(": ") +
                QString::number(SelectedCount);
    return text.trimmed();
}

QString FindPrompt(const QString &Target, const QString &ShortcutText)
{
    QString prompt = LangText(txtSearch) + u' ' + Target;
    if (!ShortcutText.isEmpty())
        prompt += QStringLiteral("  <") + ShortcutText + u'>';
    return prompt;
}

qint32 AvatarInitialsColor(qint32 AvatarColor)
{
    const int r = (AvatarColor >> 16) & 0xFF, g = (AvatarColor >> 8) & 0xFF, b = AvatarColor & 0xFF;
    const double luma = (0.299 * r + 0.587 * g + 0.114 * b) / 255.0;
    return luma >= 0.6 ? 0x000000 : 0xFFFFFF;
}

} // namespace Contacts
