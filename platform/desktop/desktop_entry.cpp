#include "platform/desktop/desktop_entry.h"

#include "platform/desktop/default_mail_client.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

QString DesktopExecArgument(const QString &argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    QString arg = argument;
    arg.replace(u'%', QStringLiteral("%%"));
    bool quote = arg.isEmpty();
    for (QChar c : arg)
        quote = quote || reserved.contains(c);
    if (!quote)
        return arg;
    QString out;
    for (QChar c : arg) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        out += c;
    }
    // Inside a string value every backslash is written twice once more.
    return DesktopStringValue(u'"' + out + u'"');
}

QString DesktopStringValue(const QString &value)
{
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        case '\t':
            out += QStringLiteral("\\t");
            break;
        case '\r':
            out += QStringLiteral("\\r");
            break;
        default:
            out += c;
        }
    }
    return out;
}

QString DesktopEntryText(const QString &name, const QString &exec, const QString &icon,
                         const QList<TDesktopAction> &actions)
{
    QString t = QStringLiteral("[Desktop Entry]\nType=Application\nVersion=1.0\n");
    t += QStringLiteral("Name=") + DesktopStringValue(name) + u'\n';
    t += QStringLiteral("Exec=") + exec + u'\n';
    if (!icon.isEmpty())
        t += QStringLiteral("Icon=") + DesktopStringValue(icon) + u'\n';
    t += QStringLiteral("Terminal=false\nCategories=Office;Email;Calendar;ContactManagement;\n");
    // Declared always, so that the desktop can offer the program for "mailto:" links; whether it is
    // the chosen handler is the user's choice (default_mail_client.h).
    t += QStringLiteral("MimeType=x-scheme-handler/mailto;\n");
    QStringList ids;
    for (const TDesktopAction &a : actions)
        ids << a.Id;
    if (!ids.isEmpty())
        t += QStringLiteral("Actions=") + ids.join(u';') + QStringLiteral(";\n");
    for (const TDesktopAction &a : actions) {
        t += QStringLiteral("\n[Desktop Action ") + a.Id + QStringLiteral("]\n");
        t += QStringLiteral("Name=") + DesktopStringValue(a.Name) + u'\n';
        t += QStringLiteral("Exec=") + a.Exec + u'\n';
        if (!a.IconPath.isEmpty())
            t += QStringLiteral("Icon=") + DesktopStringValue(a.IconPath) + u'\n';
    }
    return t;
}

bool WriteDesktopEntry(const QString &path, const QString &text)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(text.toUtf8());
    return file.commit();
}

QString UserDesktopEntryPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation) + u'/' + DesktopEntryFileName();
}
