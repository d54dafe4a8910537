/*
 * Builds display texts from numbered language entries, with counts put in place of "%d", and maps
 * a stored find setting to a field id, all without keeping state between calls.
 */
#include "app/utils/list_find_texts.h"

#include "app/core/language.h"

namespace {

enum : int {
    findTxtSearch = 209,
    findTxtItems = 244, // "%d items"
    findTxtSelected = 1725,
    findTxtNotFound = 8841,
    findTxtFound = 8842, // "%d found"
};

QString withCount(int Text, int Count)
{
    return LangText(Text).replace(QLatin1String("%d"), QString::number(Count));
}

} // namespace

TFindLabel FindLabel(const QString &FindText, bool Loading, int ItemCount)
{
    TFindLabel label;
    label.Visible = !FindText.isEmpty() && (!Loading || ItemCount > 0);
    // A hidden label keeps its default members, so two hidden labels compare equal whatever the
    // counts were.
    if (!label.Visible)
        return label;
    label.NotFound = ItemCount == 0;
    label.Text = label.NotFound ? LangText(findTxtNotFound) : withCount(findTxtFound, ItemCount);
    return label;
}

QString ListStatusText(int ItemCount, int SelectedCount, bool ItemsInViewShow, bool SelectedInViewShow)
{
    QString text;
    if (ItemsInViewShow)
        text = withCount(findTxtItems, ItemCount);
    if (SelectedInViewShow && SelectedCount > 1)
        text += QStringLiteral("      ") + LangText(findTxtSelected) + QStringLiteral(": ") +
                QString::number(SelectedCount);
    // Trimming drops the six separating spaces when the selected part stands alone.
    return text.trimmed();
}

QString FindPrompt(const QString &Target, const QString &ShortcutText)
{
    QString prompt = LangText(findTxtSearch) + u' ' + Target;
    if (!ShortcutText.isEmpty())
        prompt += QStringLiteral("  <") + ShortcutText + u'>';
    return prompt;
}

qint32 SearchedField(int FindField, const QList<qint32> &MenuFields)
{
    if (FindField >= 0)
        return FindField;
    // FindField is negative here: -1 gives column 0 and -3 gives column 2. With two menu fields,
    // -3 is past the end and falls back to 0, all fields.
    const qsizetype column = qsizetype(-FindField) - 1;
    return column < MenuFields.size() ? MenuFields.at(column) : 0;
}
