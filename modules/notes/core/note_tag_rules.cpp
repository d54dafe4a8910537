/*
 * Converts tags between text and list through one shared clean-up, so both directions follow the
 * same rules.
 */
#include "modules/notes/core/note_tag_rules.h"

namespace Notes {

namespace {

QStringList cleanTagNames(const QStringList &Parts)
{
    QStringList names;
    for (const QString &part : Parts) {
        const QString name = part.trimmed();
        // The first spelling wins: "Work, ,work,Home" gives Work and Home.
        if (!name.isEmpty() && !names.contains(name, Qt::CaseInsensitive))
            names << name;
    }
    return names;
}

} // namespace

QStringList NoteTagNames(const QString &Tags)
{
    return cleanTagNames(Tags.split(u','));
}

QString NoteTagsText(const QStringList &Names)
{
    return cleanTagNames(Names).join(QStringLiteral(", "));
}

} // namespace Notes
