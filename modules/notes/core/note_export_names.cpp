#include "modules/notes/core/note_export_names.h"

#include "app/core/exception.h"
#include "app/utils/file_utils.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>

namespace Notes {

namespace {

// NAME_MAX of the common Linux file systems, counted in bytes of the UTF-8 name.
constexpr qsizetype MaxNameBytes = 255;
// The title part alone, in UTF-16 code units, as SanitizeFileName cuts it.
constexpr qsizetype MaxBaseLength = 150;
// Leaves the title part most of the name whatever extension is asked for.
constexpr qsizetype MaxExtensionLength = 32;

// Marks that turn the text after them around: "report\u202Efdp.exe" would read as a PDF.
bool isDirectionControl(char16_t c)
{
    return c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

bool endsInPair(const QString &Text)
{
    return Text.size() >= 2 && Text.back().isLowSurrogate() && Text.at(Text.size() - 2).isHighSurrogate();
}

void dropLastCharacter(QString &Text)
{
    Text.chop(endsInPair(Text) ? 2 : 1);
}

// Dots at the start hide a file, and the shell and other systems drop those at the end.
void trimDotsAndBlanks(QString &Text)
{
    qsizetype start = 0;
    while (start < Text.size() && (Text[start] == u'.' || Text[start] == u' '))
        ++start;
    Text.remove(0, start);
    while (!Text.isEmpty() && (Text.back() == u'.' || Text.back() == u' '))
        Text.chop(1);
}

// Line breaks and tabs become blanks (a title may span lines); characters no name should hold
// become "_", as SanitizeFileName does with the rest.
QString cleanText(const QString &Text)
{
    const QString simple = Text.simplified();
    QString clean;
    clean.reserve(simple.size());
    for (qsizetype i = 0; i < simple.size(); ++i) {
        const QChar c = simple[i];
        if (c.isHighSurrogate() && i + 1 < simple.size() && simple[i + 1].isLowSurrogate()) {
            clean += c;
            clean += simple[++i];
        } else if (c.isSurrogate() || c.category() == QChar::Other_Control ||
                   isDirectionControl(c.unicode())) {
            clean += u'_';
        } else {
            clean += c;
        }
    }
    return clean;
}

QString baseName(const QString &Title, qsizetype MaxLength = MaxBaseLength)
{
    QString base = cleanText(Title);
    while (base.size() > MaxLength)
        dropLastCharacter(base);
    base = SanitizeFileName(base);
    trimDotsAndBlanks(base);
    return base;
}

QString cleanExtension(const QString &Extension)
{
    QString extension = baseName(Extension, MaxExtensionLength);
    extension.remove(u' ');
    return extension.isEmpty() ? QString() : u'.' + extension;
}

// Base, suffix and extension within the byte limit: the base gives way, whole characters at a time.
QString fittedName(QString Base, const QString &Suffix, const QString &Extension)
{
    const qsizetype fixedBytes = Suffix.toUtf8().size() + Extension.toUtf8().size();
    qsizetype bytes = Base.toUtf8().size();
    if (bytes + fixedBytes > MaxNameBytes) {
        while (!Base.isEmpty() && bytes + fixedBytes > MaxNameBytes) {
            const qsizetype units = endsInPair(Base) ? 2 : 1;
            bytes -= Base.right(units).toUtf8().size();
            Base.chop(units);
        }
        trimDotsAndBlanks(Base);
    }
    return Base + Suffix + Extension;
}

QString withSlash(const QString &Folder)
{
    return Folder.isEmpty() || Folder.endsWith(u'/') ? Folder : Folder + u'/';
}

} // namespace

QStringList NoteExportFileNames(const QStringList &Titles, const QString &Extension, const QString &Folder,
                                const QString &FallbackName)
{
    const QString folder = withSlash(Folder);
    const QString extension = cleanExtension(Extension);
    QString fallback = baseName(FallbackName);
    if (fallback.isEmpty())
        fallback = QStringLiteral("_");

    // Compared case-folded: the files may be dropped where "Plan" and "PLAN" are one name.
    QSet<QString> taken;
    if (!folder.isEmpty()) {
        const QStringList present =
            QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        for (const QString &name : present)
            taken.insert(name.toCaseFolded());
    }

    QStringList names;
    names.reserve(Titles.size());
    for (const QString &title : Titles) {
        QString base = baseName(title);
        if (base.isEmpty())
            base = fallback;
        QString name = fittedName(base, QString(), extension);
        for (int number = 2; taken.contains(name.toCaseFolded()); ++number)
            name = fittedName(base, QStringLiteral(" (%1)").arg(number), extension);
        taken.insert(name.toCaseFolded());
        names << folder + name;
    }
    return names;
}

QString MakeNoteExportFolder(const QString &ParentFolder)
{
    const QString parent = withSlash(ParentFolder);
    if (parent.isEmpty() || !QFileInfo(parent).isDir())
        throw Exception(QStringLiteral("The folder does not exist: ") + parent);
    // Made with mode 0700 under a fresh random name, never an existing folder.
    QTemporaryDir folder(parent + QStringLiteral("notes-XXXXXX"));
    if (!folder.isValid())
        throw Exception(QStringLiteral("Cannot create a folder in ") + parent + QStringLiteral(": ") +
                        folder.errorString());
    folder.setAutoRemove(false);
    return withSlash(folder.path());
}

} // namespace Notes
