/*
 * Turns message data and user choices into texts, id lists, an SQL statement and chip positions,
 * without running or showing any of them. The functions are independent and keep no state. Only
 * the chip layout takes more than one pass: it places the chips at full width, and if the panel is
 * too wide it narrows them and places them again.
 */
#include "modules/mail/core/mail_tag_logic.h"

#include "items/core/tags.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace MailTags {

QStringList KnownTags()
{
    return TagTables().KnownTags;
}

QString ConversionTitle(const QString &Link, const QString &Subject)
{
    // Both values go into one arg call, so a "%2" inside the link is not taken for the subject's
    // placeholder.
    return QStringLiteral("<a href=\"%1\">%2</a>").arg(Link.toHtmlEscaped(), Subject.toHtmlEscaped());
}

TConversionText ConversionText(TConvertTarget Target, const QString &HtmlBody, const QString &PlainBody)
{
    if (HtmlBody.isEmpty())
        return {PlainBody, true, false};
    if (Target == TConvertTarget::Note) {
        QString html = HtmlBody;
        // Only CR LF pairs are removed; a lone line feed stays in the note.
        html.remove(QStringLiteral("\r\n"));
        return {html, false, false};
    }
    return {HtmlBody, true, true};
}

QStringList CategoryFilterAfterClick(const QStringList &Filter, const QString &Id, bool WasChecked,
                                     const QStringList &AllIds)
{
    QStringList result = Filter;
    if (WasChecked) {
        // With AllIds 1, 2, 3 and an empty filter, unchecking 2 gives 1, 3. Unchecking the last id
        // of a filled filter empties it, which shows every category again.
        if (!result.isEmpty()) {
            result.removeAll(Id);
        } else {
            for (const QString &other : AllIds)
                if (other != Id && !result.contains(other))
                    result << other;
        }
    } else if (!result.contains(Id)) {
        result << Id;
    }
    // Ids are compared as numbers; as text, "10" would come before "9".
    std::sort(result.begin(), result.end(),
              [](const QString &a, const QString &b) { return a.toLongLong() < b.toLongLong(); });
    return result;
}

QString SelectedCategoryIds(const std::vector<qint32> &Categories)
{
    std::vector<qint32> ids;
    for (qint32 id : Categories)
        if (id > 0)
            ids.push_back(id);
    std::sort(ids.begin(), ids.end());
    // unique drops only adjacent duplicates, so it depends on the sort before it.
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    QStringList parts;
    for (qint32 id : ids)
        parts << QString::number(id);
    return parts.join(u',');
}

QString SetCategorySQL(qint32 idCategory)
{
    // "is distinct from" counts a null Category as different, where a plain "<>" would skip that
    // row.
    return QStringLiteral("update MessageView set LastChanged=current_timestamp,Category=%1 "
                          "where idMessage=:P0 and Category is distinct from %1")
        .arg(idCategory);
}

namespace {

// Chips side by side from x 0 with their gaps, the add button overlapping the last gap.
void placeTagChips(const TChipLayoutInput &Input, TChipLayout &Layout)
{
    int x = 0;
    Layout.Left.clear();
    for (int width : Layout.Width) {
        Layout.Left.push_back(x);
        x += width + Input.Gap;
    }
    Layout.AddLeft = Layout.Width.empty() ? 0 : x - Input.Gap;
    Layout.PanelWidth = Layout.AddLeft + Input.AddWidth + Input.Margin;
}

} // namespace

TChipLayout LayoutTagChips(const TChipLayoutInput &Input)
{
    TChipLayout layout;
    const int fixed = Input.Padding + Input.RemoveWidth;
    for (int text : Input.TextWidths)
        layout.Width.push_back(text + fixed);
    placeTagChips(Input, layout);
    const int texts = std::accumulate(Input.TextWidths.begin(), Input.TextWidths.end(), 0);
    // Without any text width there is nothing to shrink, and the division below would be by zero.
    if (layout.PanelWidth <= Input.Room || texts <= 0)
        return layout;
    // Only the texts shrink, so they absorb the whole excess. Texts 100 and 50, fixed 27, gap 4,
    // add button 20 and margin 10 make a panel of 238; with Room 208 the factor is (208 + 150 -
    // 238) / 150 = 0.8, the chips become 107 and 67, and the panel 208.
    const double factor = std::min(1.0, double(Input.Room + texts - layout.PanelWidth) / texts);
    // The factor turns negative when Room cannot hold even the fixed parts. Texts then stop at 0
    // and the panel stays wider than Room.
    for (size_t i = 0; i < layout.Width.size(); ++i)
        layout.Width[i] = std::max(0, int(std::floor(factor * Input.TextWidths[i]))) + fixed;
    placeTagChips(Input, layout);
    return layout;
}

} // namespace MailTags
