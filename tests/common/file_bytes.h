#pragma once

// What a file on disk gives away, read with plain file reads (never through the engine): which of
// some texts stand in its bytes, as UTF-8 or as UTF-16LE (the two forms a text column or a blob of
// ours could hold them in).

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>

namespace qrvltest {

inline QByteArray fileBytes(const QString &File)
{
    QFile file(File);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The texts of Texts found in File's bytes, each followed by " (UTF-8)" or " (UTF-16)".
inline QStringList textsInFile(const QString &File, const QStringList &Texts)
{
    const QByteArray bytes = fileBytes(File);
    QStringList found;
    for (const QString &text : Texts) {
        if (bytes.contains(text.toUtf8()))
            found << text + QStringLiteral(" (UTF-8)");
        QByteArray utf16le;
        for (const QChar c : text)
            utf16le.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        if (bytes.contains(utf16le))
            found << text + QStringLiteral(" (UTF-16)");
    }
    return found;
}

} // namespace qrvltest
