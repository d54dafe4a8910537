#include "ui/main/main_keys_logic.h"

#include "app/widgets/menu_shortcuts.h"

#include <QStringList>

namespace {

const TShortcutBinding Bindings[] = {
    {101, "InsertTask"},     {102, "InsertToDo"},     {103, "InsertNote"},       {104, "InsertContact"},
    {105, "InsertMessage"},  {106, "InsertPass"},     {107, "ViewShowStickies"}, {200, "GoToday"},
    {201, "GoTasks"},        {202, "GoToDos"},        {203, "GoNotes"},          {204, "GoContacts"},
    {205, "GoTrash"},        {206, "GoMail"},         {207, "GoPass"},           {700, "HidePrivate"},
    {701, "FocusSearchBox"}, {702, "AdvSearch"},      {703, "AttManager"},       {704, "ToNextModule"},
    {705, "TagExplorer"},    {804, "SendReceiveAll"}, {805, "ReceiveAll"},       {806, "SendAll"},
    {1013, "FileSyncAllMI"},
};

} // namespace

std::span<const TShortcutBinding> MainShortcutBindings()
{
    return Bindings;
}

QList<int> HotKeyCommands(const TModuleFlags &enabled)
{
    QList<int> commands{hkShowHide};
    for (int command = hkFirstModule; command <= hkLast; ++command)
        if (enabled[command - hkShowHide])
            commands << command;
    return commands;
}

QString ShortcutListText(const QList<int> &shortCuts)
{
    QStringList texts;
    for (int code : shortCuts)
        texts << ShortCutToKeySequence(code).toString(QKeySequence::NativeText);
    return texts.join(QLatin1String(", "));
}

bool HelpKeyFree(const QMap<int, QString> &shortCuts)
{
    constexpr int VK_F1 = 112;
    for (const QString &value : shortCuts)
        if (value.trimmed().toInt() == VK_F1)
            return false;
    return true;
}

QString HelpContentsUrl(int languageId)
{
    switch (languageId & 0x3FF) {
    case 7:
        return MakerPageUrl(QStringLiteral("help/de/"));
    case 25:
        return MakerPageUrl(QStringLiteral("help/ru/"));
    default:
        return MakerPageUrl(QStringLiteral("help/"));
    }
}

QString MakerPageUrl(const QString &path)
{
    return QLatin1String(MakerSite) + path;
}

QString SupportMailSubject(const QString &title, const QString &version, int build)
{
    return QStringLiteral("%1  %2 (Build %3)").arg(title, version).arg(build);
}

QString SupportMailBody()
{
    return QStringLiteral("Dear Support,\r\n\r\nProblem description:\r\n\r\n");
}
