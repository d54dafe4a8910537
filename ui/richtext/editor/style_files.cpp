/*
 * Reads and writes the style templates of the rich-text editor as plain bytes and brings the
 * records of three older layouts into the same form. LoadStyleGalleryTemplates tries the current
 * file through StyleTemplatesFromBytes; when that gives nothing, it passes what LoadStylesV3
 * finds, falling back layout by layout, to ConvertLegacyStyles. Writer and reader must handle the
 * same fields in the same order, since nothing in the bytes names them. The default template's
 * font is not taken from the file: each gallery load rebuilds it from the notes font in Settings.
 */
#include "ui/richtext/editor/style_files.h"

#include "app/core/ansi.h"
#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/start/settings.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <optional>

namespace {

constexpr char Magic[] = "QRVLSTYLES";
// The reader accepts exactly this number, so a change to the field order or widths needs a new one
// here.
constexpr quint32 FileVersion = 1;
// Lengths are pixels in memory and twips in the file: 8 pixels are written as 120 and read back as
// 120 / 15 = 8.
constexpr int TwipsPerPixel = 15;
// More templates than any user keeps: a count beyond it is damage, not data.
constexpr qint32 MaxTemplates = 100000;

// Takes a byte pointer, so a field may lie at any offset of a record without regard to alignment.
qint32 le32(const char *p)
{
    return qFromLittleEndian<qint32>(p);
}

quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

// A stored colour (0x00BBGGRR, or a system colour / none with the high bits set) as a value.
QColor legacyColor(qint32 value, bool noneAllowed)
{
    // Unsigned, so that the test of the high byte and the shifts are not upset by a sign.
    // 0x00FF6633 gives red 0x33, green 0x66 and blue 0xFF.
    const quint32 v = quint32(value);
    if (v & 0xFF000000u) {
        if (noneAllowed)
            return QColor();
        return QColor(0, 0, 0);
    }
    return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF);
}

// Stops at the first zero unit or after the given number of units; the caller must have 2 * units
// bytes to read at p.
QString utf16Name(const char *p, int units)
{
    QString name;
    for (int i = 0; i < units; ++i) {
        const char16_t c = le16(p + 2 * i);
        if (c == 0)
            break;
        name.append(QChar(c));
    }
    return name;
}

// An empty name or a size of zero or less in the settings falls back to Calibri and 11, so the
// default template always has a usable font.
TFontInfo notesDefaultFont()
{
    TFontInfo f;
    f.FontName = Settings::NotesDefFont.Name.isEmpty() ? QStringLiteral("Calibri") : Settings::NotesDefFont.Name;
    f.Size = Settings::NotesDefFont.Size > 0 ? Settings::NotesDefFont.Size : 11;
    f.Style = Settings::NotesDefFont.Style;
    f.Color = legacyColor(Settings::NotesDefFont.Color, false);
    return f;
}

} // namespace

// Versions 1 and 2 share one size. The name field of 512 bytes ends inside it in each layout: at
// 826, at 828, and at 842 of the 844 bytes of version 3.
int LegacyRecordSize(int Version)
{
    return Version == 3 ? 844 : 828;
}

QList<TLegacyStyle> ReadLegacyStyles(const QByteArray &Data, int Version)
{
    QList<TLegacyStyle> records;
    const int size = LegacyRecordSize(Version);
    // Only whole records are read, so the fixed offsets below stay inside the data. 1700 bytes of
    // version 1 give records at 0 and 828; the last 44 bytes are left.
    for (qsizetype at = 0; at + size <= Data.size(); at += size) {
        const char *r = Data.constData() + at;
        TLegacyStyle s;
        // A length byte followed by the characters: at most 255 of them, which end just before the
        // size field at 256.
        const int nameLength = quint8(r[0]);
        s.Text.FontName = FromAnsi(QByteArray(r + 1, nameLength));
        s.Text.Size = le32(r + 256);
        s.Text.Color = legacyColor(le32(r + 260), false);
        s.Text.BackColor = legacyColor(le32(r + 264), true);
        s.Text.Style = quint8(r[269]) & 15;
        s.Text.VShift = le32(r + 272);
        s.Text.Unicode = true;
        // The paragraph fields keep their order in all three layouts but start 8 bytes later in
        // version 3.
        const int para = Version == 3 ? 292 : 284;
        s.Para.FirstIndent = le32(r + para);
        s.Para.LeftIndent = le32(r + para + 4);
        s.Para.RightIndent = le32(r + para + 8);
        s.Para.SpaceBefore = le32(r + para + 12);
        s.Para.SpaceAfter = le32(r + para + 16);
        s.Para.Alignment = qBound(0, int(quint8(r[para + 20])), 3);
        const int spacing = le32(r + para + 24);
        // Line spacing in percent when its type says so (type 0); other kinds are shown single.
        s.Para.LineSpacing = quint8(r[para + 28]) == 0 && spacing > 0 && spacing <= 1000 ? spacing : 100;
        // Only version 3 has a paragraph background; for the others the field keeps its initial
        // value.
        if (Version == 3)
            s.Para.BackgroundColor = legacyColor(le32(r + 324), true);
        // The layouts differ again at the end: version 1 has no shortcut, so ShortCut stays 0, and
        // the name starts after the shortcut in the other two.
        if (Version == 1) {
            s.Name = utf16Name(r + 314, 256);
        } else if (Version == 2) {
            s.ShortCut = le16(r + 314);
            s.Name = utf16Name(r + 316, 256);
        } else {
            s.ShortCut = le16(r + 328);
            s.Name = utf16Name(r + 330, 256);
        }
        records.append(s);
    }
    return records;
}

// The templates come without ids of their own; ConvertLegacyStyles numbers them once the whole
// list is put together.
QList<TRVStyleTemplate> BuiltInStyleTemplates()
{
    struct Def
    {
        int size, style;
        QColor color;
        int spaceBefore, spaceAfter, left, right, alignment;
    };
    // The invalid colour in none marks rows without a colour of their own; the loop below turns it
    // into black.
    const QColor blue(0x33, 0x66, 0xFF), grey(0x80, 0x80, 0x80), none;
    const Def defs[8] = {
        {16, 0, blue, 12, 0, 0, 0, rvaLeft},   {13, 0, blue, 2, 0, 0, 0, rvaLeft},
        {28, 0, none, 0, 0, 0, 0, rvaLeft},    {11, 0, grey, 0, 8, 0, 0, rvaLeft},
        {11, fsItalic, none, 0, 0, 0, 0, rvaLeft}, {11, fsBold, none, 0, 0, 0, 0, rvaLeft},
        {11, fsItalic, grey, 10, 8, 40, 40, rvaCenter}, {11, 0, none, 0, 0, 30, 0, rvaLeft},
    };
    QList<TRVStyleTemplate> list;
    for (int i = 0; i < 8; ++i) {
        TRVStyleTemplate t;
        // The row number picks the name, so the rows of defs must stay in the order of the pieces
        // of text 414.
        t.Name = LangTextPart(414, i);
        t.TextStyle.FontName = QStringLiteral("Calibri");
        t.TextStyle.Size = defs[i].size;
        t.TextStyle.Style = defs[i].style;
        t.TextStyle.Color = defs[i].color.isValid() ? defs[i].color : QColor(0, 0, 0);
        t.ParaStyle.SpaceBefore = defs[i].spaceBefore;
        t.ParaStyle.SpaceAfter = defs[i].spaceAfter;
        t.ParaStyle.LeftIndent = defs[i].left;
        t.ParaStyle.RightIndent = defs[i].right;
        t.ParaStyle.Alignment = defs[i].alignment;
        list.append(t);
    }
    return list;
}

TRVStyleTemplate DefaultStyleTemplate(int Id, const TParaInfo &Para)
{
    TRVStyleTemplate t;
    t.Id = Id;
    t.Name = QLatin1String(DefaultStyleTemplateName);
    t.TextStyle = notesDefaultFont();
    // The masks decide which properties the template sets: a limited set for the text, but every
    // paragraph property.
    t.ValidText = DefaultTemplateTextProperties;
    t.ValidPara = AllParaProperties;
    t.Kind = rvstkParaText;
    t.ParaStyle = Para;
    return t;
}

QList<TRVStyleTemplate> ConvertLegacyStyles(const QList<TLegacyStyle> &Records)
{
    QList<TRVStyleTemplate> templates;
    TParaInfo defaultPara;
    int defaultShortCut = 0;
    // Only the paragraph part and the shortcut of an old default style are kept, as its font comes
    // from the settings. With several records of that name the last one wins.
    for (const TLegacyStyle &r : Records)
        if (r.Name == QLatin1String(DefaultStyleTemplateName)) {
            defaultPara = r.Para;
            defaultShortCut = r.ShortCut;
        }
    templates.append(DefaultStyleTemplate(1, defaultPara));
    templates.first().ShortCut = defaultShortCut;
    templates.append(BuiltInStyleTemplates());
    // Every user style of the file converts, the first one included (its old number clashed with
    // the default style's and it was lost in the conversion of earlier versions).
    for (const TLegacyStyle &r : Records) {
        if (r.Name == QLatin1String(DefaultStyleTemplateName))
            continue;
        TRVStyleTemplate t;
        // Old files hold a fixed marker as the name of the sample style; it is replaced by the
        // text in the current language.
        t.Name = r.Name == QLatin1String(SampleStyleName) ? LangText(435) : r.Name;
        t.TextStyle = r.Text;
        t.ParaStyle = r.Para;
        t.ShortCut = r.ShortCut;
        templates.append(t);
    }
    // Ids follow the final order, also over the 1 given above: the default style gets 1, the eight
    // built-in styles 2 to 9, and the first style of the file 10.
    for (int i = 0; i < templates.size(); ++i)
        templates[i].Id = i + 1;
    return templates;
}

namespace {

// The flag keeps "no colour" apart from black, since both store 0 as the value. The alpha part is
// not stored.
void writeColor(QDataStream &s, const QColor &c)
{
    s << bool(c.isValid()) << quint32(c.isValid() ? c.rgb() & 0xFFFFFF : 0);
}

QColor readColor(QDataStream &s)
{
    bool valid = false;
    quint32 rgb = 0;
    s >> valid >> rgb;
    return valid ? QColor::fromRgb(rgb | 0xFF000000u) : QColor();
}

} // namespace

QByteArray StyleTemplatesToBytes(const QList<TRVStyleTemplate> &Templates)
{
    QByteArray data;
    QDataStream s(&data, QIODevice::WriteOnly);
    // Fixes how Qt lays out strings and other values, so that a newer Qt library still writes and
    // reads the same bytes. The reader must set the same version and byte order.
    s.setVersion(QDataStream::Qt_6_0);
    s.setByteOrder(QDataStream::LittleEndian);
    // Raw bytes without a length or the closing zero; the reader skips the same sizeof Magic - 1
    // bytes.
    s.writeRawData(Magic, int(sizeof Magic - 1));
    s << FileVersion << qint32(Templates.size());
    for (const TRVStyleTemplate &t : Templates) {
        const TFontInfo &f = t.TextStyle;
        const TParaInfo &p = t.ParaStyle;
        s << t.Name << qint32(t.Id) << qint32(t.ParentId) << qint32(t.ShortCut) << qint32(t.Kind)
          << qint32(t.ValidText) << qint32(t.ValidPara);
        s << f.FontName << qint32(f.Size) << qint32(f.Style) << qint32(f.VShift);
        writeColor(s, f.Color);
        writeColor(s, f.BackColor);
        // The reader fills lengths[0] to lengths[4] in this order.
        for (int v : {p.FirstIndent, p.LeftIndent, p.RightIndent, p.SpaceBefore, p.SpaceAfter})
            s << qint32(v * TwipsPerPixel);
        s << qint32(p.Alignment) << qint32(p.LineSpacing);
        writeColor(s, p.BackgroundColor);
    }
    return data;
}

bool StyleTemplatesFromBytes(const QByteArray &Data, QList<TRVStyleTemplate> &Templates)
{
    if (!Data.startsWith(QByteArray(Magic)))
        return false;
    QDataStream s(Data.mid(sizeof Magic - 1));
    s.setVersion(QDataStream::Qt_6_0);
    s.setByteOrder(QDataStream::LittleEndian);
    quint32 version = 0;
    qint32 count = 0;
    s >> version >> count;
    // The count is checked before the loop relies on it, so a damaged header ends here and not in
    // a long run of failing reads.
    if (s.status() != QDataStream::Ok || version != FileVersion || count < 0 || count > MaxTemplates)
        return false;
    // Filled apart from Templates, which is assigned only after the last record has been read; a
    // failure half way leaves the caller's list as it was.
    QList<TRVStyleTemplate> list;
    for (qint32 i = 0; i < count; ++i) {
        TRVStyleTemplate t;
        TFontInfo &f = t.TextStyle;
        TParaInfo &p = t.ParaStyle;
        qint32 id, parent, shortCut, kind, validText, validPara, size, style, vshift;
        s >> t.Name >> id >> parent >> shortCut >> kind >> validText >> validPara;
        s >> f.FontName >> size >> style >> vshift;
        f.Color = readColor(s);
        f.BackColor = readColor(s);
        qint32 lengths[5], alignment, spacing;
        for (qint32 &v : lengths)
            s >> v;
        s >> alignment >> spacing;
        p.BackgroundColor = readColor(s);
        // The stream keeps its error state, so one check after the last field covers every read of
        // this record, before its values are used.
        if (s.status() != QDataStream::Ok)
            return false;
        t.Id = id, t.ParentId = parent, t.ShortCut = shortCut & 0xFFFF, t.Kind = kind;
        // Bits unknown to this program are dropped from the masks, and the numbers below are
        // brought into range, so odd values in a file do not reach the editor.
        t.ValidText = validText & AllTextProperties, t.ValidPara = validPara & AllParaProperties;
        f.Size = qBound(1, int(size), 1638), f.Style = style & 15, f.VShift = vshift;
        p.FirstIndent = lengths[0] / TwipsPerPixel, p.LeftIndent = lengths[1] / TwipsPerPixel;
        p.RightIndent = lengths[2] / TwipsPerPixel, p.SpaceBefore = lengths[3] / TwipsPerPixel;
        p.SpaceAfter = lengths[4] / TwipsPerPixel;
        p.Alignment = qBound(0, int(alignment), 3);
        p.LineSpacing = spacing > 0 && spacing <= 1000 ? spacing : 100;
        list.append(t);
    }
    Templates = list;
    return true;
}

bool LoadStyleTemplates(const QString &FileName, QList<TRVStyleTemplate> &Templates)
{
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return StyleTemplatesFromBytes(file.readAll(), Templates);
}

bool SaveStyleTemplates(const QString &FileName, const QList<TRVStyleTemplate> &Templates)
{
    // Leaving before commit() discards the temporary file, and the file already there stays as it
    // was.
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray data = StyleTemplatesToBytes(Templates);
    if (file.write(data) != data.size())
        return false;
    return file.commit();
}

QString &StyleFilesFolder()
{
    static QString folder;
    // Tried again on each call until the settings file name is known; after that the folder is
    // kept, as is one assigned through the returned reference.
    if (folder.isEmpty() && !IniFileName.isEmpty())
        folder = QFileInfo(IniFileName).absolutePath();
    return folder;
}

QList<TRVStyleTemplate> LoadStyleGalleryTemplates(const QString &Folder, bool &Converted)
{
    Converted = false;
    if (Folder.isEmpty()) {
        // No settings folder (no settings file yet): the starting styles, nothing read.
        Converted = true;
        return ConvertLegacyStyles({});
    }
    const QDir dir(Folder);
    QList<TRVStyleTemplate> templates;
    if (LoadStyleTemplates(dir.filePath(QLatin1String(StyleFileName)), templates)) {
        int index = -1;
        for (int i = 0; i < templates.size(); ++i)
            if (templates.at(i).Name == QLatin1String(DefaultStyleTemplateName))
                index = i;
        // One above the highest id in use cannot clash with a stored template: ids 1, 4 and 7 give
        // 8 to the added default style.
        int maxId = 0;
        for (const TRVStyleTemplate &t : templates)
            maxId = std::max(maxId, t.Id);
        if (index < 0) {
            templates.prepend(DefaultStyleTemplate(maxId + 1));
        } else {
            // The default style always writes the notes font the options set.
            TRVStyleTemplate &d = templates[index];
            // Id, paragraph part and shortcut are carried over, because the assignment below
            // replaces the whole template.
            const TRVStyleTemplate fresh = DefaultStyleTemplate(d.Id, d.ParaStyle);
            const int shortCut = d.ShortCut;
            d = fresh;
            d.ShortCut = shortCut;
        }
        return templates;
    }
    // Tells the caller that this list is not in the current file yet and has to be written.
    Converted = true;
    return ConvertLegacyStyles(LoadStylesV3(Folder));
}

namespace {

// The records of one old file; nullopt when it is missing.
std::optional<QList<TLegacyStyle>> loadLegacyFile(const QString &Folder, int Version)
{
    QFile file(QDir(Folder).filePath(QLatin1String(LegacyStyleFileNames[Version - 1])));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A file that opens but holds no whole record gives an empty list, not nullopt, so the search
    // for older files stops there.
    return ReadLegacyStyles(file.readAll(), Version);
}

} // namespace

QList<TLegacyStyle> LoadStylesV1(const QString &Folder)
{
    return loadLegacyFile(Folder, 1).value_or(QList<TLegacyStyle>());
}

QList<TLegacyStyle> LoadStylesV2(const QString &Folder)
{
    if (auto records = loadLegacyFile(Folder, 2))
        return *records;
    return LoadStylesV1(Folder);
}

QList<TLegacyStyle> LoadStylesV3(const QString &Folder)
{
    if (auto records = loadLegacyFile(Folder, 3))
        return *records;
    return LoadStylesV2(Folder);
}
