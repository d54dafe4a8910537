#pragma once

#include <QString>
#include <QStringList>

// Qt lists a family as "Name [Foundry]" when more than one foundry makes it. Documents, HTML and
// the settings need the bare name: the font matcher finds it under that name alone, while the
// listed form is unknown everywhere outside Qt's own font database.
QString PlainFontFamily(const QString &Listed);

// The installed families under their bare names, in Qt's order, each once: what the font boxes
// of the editors offer.
QStringList EditorFontFamilies();
