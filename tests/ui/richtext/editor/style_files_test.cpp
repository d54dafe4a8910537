/*
 * Checks the reading of three old binary style layouts, their conversion into a list of style
 * templates, and the file format that replaces them. Records are built byte by byte in memory and
 * either parsed directly or written to a temporary folder for the gallery loader. The loader
 * prefers the new file, then the newest old one, and reports through a flag whether it converted.
 * In a converted list the default template comes first, then eight built-in styles, then the
 * user's own in file order.
 */
#include "ui/richtext/editor/style_files.h"

#include "app/core/ansi.h"
#include "app/start/settings.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

namespace {

// One record of an old style file, laid out byte by byte as the old versions wrote it.
struct LegacyRecord
{
    QByteArray FontName = "Arial";
    int Size = 10;
    quint32 Color = 0;
    quint32 BackColor = 0x1FFFFFFF;
    int StyleBits = 0;
    int VShift = 0;
    int FirstIndent = 0, LeftIndent = 0, RightIndent = 0, SpaceBefore = 0, SpaceAfter = 0;
    int Alignment = 0;
    int LineSpacing = 100;
    quint32 ParaColor = 0x1FFFFFFF;
    quint16 ShortCut = 0;
    QString Name;
};

// Overwrites four bytes in place, lowest byte first; the array must already reach past them. A
// negative value goes in as two's complement, so -10 is stored as 0xFFFFFFF6.
void put32(QByteArray &b, int at, quint32 v)
{
    qToLittleEndian<quint32>(v, b.data() + at);
}

// Layouts 1 and 2 have the same length, because the shortcut that layout 2 adds takes the two
// bytes layout 1 leaves unused at the end: the name's 512 bytes run from 314 to 826 in the one and
// from 316 to 828 in the other. The length alone therefore cannot tell them apart, and the version
// has to be passed along.
QByteArray recordBytes(const LegacyRecord &r, int version)
{
    QByteArray b(version == 3 ? 844 : 828, '\xCC'); // filler bytes are noise the reader must skip
    // A length byte followed by the characters, one byte each. The name may have at most 255
    // bytes, as the next field starts at 256. Replacing as many bytes as are inserted keeps the
    // array's length and so all later offsets.
    b[0] = char(r.FontName.size());
    b.replace(1, r.FontName.size(), r.FontName);
    put32(b, 256, r.Size);
    put32(b, 260, r.Color);
    put32(b, 264, r.BackColor);
    b[268] = 0;
    b[269] = char(r.StyleBits);
    put32(b, 272, r.VShift);
    put32(b, 276, 100);
    put32(b, 280, 0);
    // Start of the paragraph fields. Layout 3 puts eight more bytes before them, which moves them
    // from 284 to 292.
    int para = 284;
    if (version == 3) {
        b[284] = 0;
        put32(b, 288, 0);
        para = 292;
    }
    put32(b, para, r.FirstIndent);
    put32(b, para + 4, r.LeftIndent);
    put32(b, para + 8, r.RightIndent);
    put32(b, para + 12, r.SpaceBefore);
    put32(b, para + 16, r.SpaceAfter);
    // A single byte; the three after it stay filler, so a reader that took four bytes here would
    // get a wrong number.
    b[para + 20] = char(r.Alignment);
    put32(b, para + 24, r.LineSpacing);
    b[para + 28] = 0;
    // Layout 1 has no shortcut, so its name starts where layout 2 keeps the shortcut.
    int nameAt = 314;
    if (version == 2) {
        qToLittleEndian<quint16>(r.ShortCut, b.data() + 314);
        nameAt = 316;
    } else if (version == 3) {
        put32(b, 324, r.ParaColor);
        qToLittleEndian<quint16>(r.ShortCut, b.data() + 328);
        nameAt = 330;
    }
    // The name field: zero-terminated, the rest of the 256 units is left as garbage.
    for (int i = 0; i < 256; ++i) {
        // For "Mine" this writes four letters, a zero at index 4 and Z from 5 to 255. A name of
        // 256 characters gets no zero at all.
        const char16_t c = i < r.Name.size() ? r.Name.at(i).unicode() : (i == r.Name.size() ? 0 : u'Z');
        qToLittleEndian<quint16>(c, b.data() + nameAt + 2 * i);
    }
    return b;
}

} // namespace

TEST(LegacyStyleFiles, AllThreeLayoutsReadEveryField)
{
    for (int version = 1; version <= 3; ++version) {
        LegacyRecord r;
        r.FontName = "Caf\xE9 Sans"; // Windows-1252 é
        r.Size = 14;
        // The lowest byte is red: 0x00336699 must be read as red 0x99, green 0x66, blue 0x33.
        r.Color = 0x00336699;
        r.BackColor = 0x0000FFFF;
        r.StyleBits = 1 | 4;
        r.FirstIndent = -10;
        r.LeftIndent = 30;
        r.RightIndent = 5;
        r.SpaceBefore = 6;
        r.SpaceAfter = 7;
        r.Alignment = 2;
        r.LineSpacing = 150;
        r.ParaColor = 0x00E0E0E0;
        r.ShortCut = 0x4000 | 'Q';
        r.Name = QStringLiteral("Mine");
        const QList<TLegacyStyle> styles = ReadLegacyStyles(recordBytes(r, version), version);
        ASSERT_EQ(styles.size(), 1) << version;
        const TLegacyStyle &s = styles.first();
        EXPECT_EQ(s.Name, QStringLiteral("Mine")) << version;
        EXPECT_EQ(s.Text.FontName, QStringLiteral("Caf\u00E9 Sans")) << version;
        EXPECT_EQ(s.Text.Size, 14) << version;
        EXPECT_EQ(s.Text.Color, QColor(0x99, 0x66, 0x33)) << version;
        EXPECT_EQ(s.Text.BackColor, QColor(0xFF, 0xFF, 0)) << version;
        EXPECT_EQ(s.Text.Style, fsBold | fsUnderline) << version;
        EXPECT_EQ(s.Para.FirstIndent, -10) << version;
        EXPECT_EQ(s.Para.LeftIndent, 30) << version;
        EXPECT_EQ(s.Para.RightIndent, 5) << version;
        EXPECT_EQ(s.Para.SpaceBefore, 6) << version;
        EXPECT_EQ(s.Para.SpaceAfter, 7) << version;
        EXPECT_EQ(s.Para.Alignment, rvaCenter) << version;
        EXPECT_EQ(s.Para.LineSpacing, 150) << version;
        // The conditional takes in the whole "0x4000 | 'Q'" as its other branch. For layout 1 a
        // zero is expected, so bytes of the name must not be taken for a shortcut.
        EXPECT_EQ(s.ShortCut, version == 1 ? 0 : 0x4000 | 'Q') << version;
        // Only layout 3 stores this colour; for the others it must stay an invalid QColor.
        EXPECT_EQ(s.Para.BackgroundColor, version == 3 ? QColor(0xE0, 0xE0, 0xE0) : QColor()) << version;
    }
}

TEST(LegacyStyleFiles, OutsideInputIsReadWithinItsBounds)
{
    LegacyRecord full;
    full.Name = QString(256, u'N'); // no terminating zero inside the field
    LegacyRecord second;
    second.Name = QStringLiteral("Two");
    QByteArray data = recordBytes(full, 3) + recordBytes(second, 3);
    // Two records make 1688 bytes. With 1687 left the second is one byte short and must be dropped
    // whole, not read in part.
    data.chop(1); // a short trailing record
    const QList<TLegacyStyle> styles = ReadLegacyStyles(data, 3);
    ASSERT_EQ(styles.size(), 1);
    // The reader has to stop at the end of the field, since filler and the next record follow it
    // without a zero.
    EXPECT_EQ(styles.first().Name.size(), 256);
    EXPECT_TRUE(ReadLegacyStyles(QByteArray(100, 'x'), 1).isEmpty());
    EXPECT_TRUE(ReadLegacyStyles(QByteArray(), 2).isEmpty());
}

TEST(LegacyStyleFiles, ConversionKeepsEveryStyleAndAddsTheBuiltInOnes)
{
    // The default template takes its font from this setting and not from its record, which says
    // "Arial".
    Settings::NotesDefFont = {QStringLiteral("Calibri"), 11, 0, 0};
    LegacyRecord def;
    // A record of this name is merged into the default template, giving it the shortcut and
    // spacing, and is not added as a further style.
    def.Name = QLatin1String(DefaultStyleTemplateName);
    def.ShortCut = 0x4000 | '0';
    def.SpaceAfter = 4;
    LegacyRecord first;
    first.Name = QStringLiteral("First user style");
    first.Size = 18;
    LegacyRecord sample;
    sample.Name = QLatin1String(SampleStyleName);
    sample.ShortCut = 0x4000 | '9';
    LegacyRecord third;
    third.Name = QStringLiteral("Third");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(QDir(dir.path()).filePath(QStringLiteral("Styles3.dat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(recordBytes(def, 3) + recordBytes(first, 3) + recordBytes(sample, 3) + recordBytes(third, 3));
    // Closing writes out buffered data, so the loader finds the complete file.
    file.close();
    // An older file beside it is not read: the newest wins.
    QFile older(QDir(dir.path()).filePath(QStringLiteral("Styles2.dat")));
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    LegacyRecord other;
    other.Name = QStringLiteral("Older");
    older.write(recordBytes(other, 2));
    older.close();

    bool converted = false;
    const QList<TRVStyleTemplate> t = LoadStyleGalleryTemplates(dir.path(), converted);
    EXPECT_TRUE(converted);
    // The default, eight built-in styles and three of the four records. Reading the older file as
    // well would make it 13.
    ASSERT_EQ(t.size(), 1 + 8 + 3);
    EXPECT_EQ(t[0].Name, QLatin1String(DefaultStyleTemplateName));
    EXPECT_EQ(t[0].ShortCut, 0x4000 | '0');
    EXPECT_EQ(t[0].ParaStyle.SpaceAfter, 4);
    EXPECT_EQ(t[0].ValidText, DefaultTemplateTextProperties);
    EXPECT_EQ(t[0].TextStyle.FontName, QStringLiteral("Calibri"));
    EXPECT_EQ(t[1].TextStyle.Size, 16);
    EXPECT_EQ(t[1].TextStyle.Color, QColor(0x33, 0x66, 0xFF));
    EXPECT_EQ(t[1].ParaStyle.SpaceBefore, 12);
    EXPECT_EQ(t[7].ParaStyle.Alignment, rvaCenter);
    EXPECT_EQ(t[7].ParaStyle.LeftIndent, 40);
    EXPECT_EQ(t[8].ParaStyle.LeftIndent, 30);
    // The first user style is kept (it used to be lost), then the sample, then the third.
    EXPECT_EQ(t[9].Name, QStringLiteral("First user style"));
    EXPECT_EQ(t[9].TextStyle.Size, 18);
    EXPECT_EQ(t[10].Name, QStringLiteral("Sample style"));
    EXPECT_EQ(t[10].ShortCut, 0x4000 | '9');
    EXPECT_EQ(t[11].Name, QStringLiteral("Third"));
    QSet<int> ids;
    for (const TRVStyleTemplate &x : t) {
        EXPECT_GE(x.Id, 1);
        ids.insert(x.Id);
    }
    // Equal sizes mean that no two templates share an Id, as the set drops duplicates.
    EXPECT_EQ(ids.size(), t.size());
}

TEST(LegacyStyleFiles, OlderVersionsAreTriedInTurn)
{
    for (int version = 1; version <= 2; ++version) {
        QTemporaryDir dir;
        LegacyRecord r;
        r.Name = QStringLiteral("Only");
        // The array counts from 0, so the name for version 1 is at index 0.
        QFile file(QDir(dir.path()).filePath(QLatin1String(LegacyStyleFileNames[version - 1])));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(recordBytes(r, version));
        file.close();
        bool converted = false;
        const QList<TRVStyleTemplate> t = LoadStyleGalleryTemplates(dir.path(), converted);
        // The default, eight built-in styles and the one record.
        ASSERT_EQ(t.size(), 10) << version;
        EXPECT_EQ(t.last().Name, QStringLiteral("Only")) << version;
    }
    QTemporaryDir empty;
    bool converted = false;
    const QList<TRVStyleTemplate> t = LoadStyleGalleryTemplates(empty.path(), converted);
    EXPECT_TRUE(converted);
    ASSERT_EQ(t.size(), 9); // the default and the eight built-in styles
    EXPECT_EQ(t[3].Name, QStringLiteral("Title"));
}

TEST(StyleFile, RoundTripAndDamage)
{
    // Without old records this still gives nine templates, so the indexes 2 and 3 used below
    // exist.
    QList<TRVStyleTemplate> list = ConvertLegacyStyles({});
    // The values changed here differ from the ones set by conversion, so a field that is not saved
    // would show up in the comparison.
    list[2].ShortCut = 0x4000 | 'H';
    list[2].ParaStyle.LineSpacing = 175;
    list[2].ParaStyle.BackgroundColor = QColor(1, 2, 3);
    list[2].TextStyle.BackColor = QColor(4, 5, 6);
    list[3].ParaStyle.FirstIndent = -20;
    QTemporaryDir dir;
    const QString name = QDir(dir.path()).filePath(QLatin1String(StyleFileName));
    ASSERT_TRUE(SaveStyleTemplates(name, list));
    QList<TRVStyleTemplate> back;
    ASSERT_TRUE(LoadStyleTemplates(name, back));
    ASSERT_EQ(back.size(), list.size());
    for (int i = 0; i < list.size(); ++i) {
        EXPECT_EQ(back[i].Name, list[i].Name);
        EXPECT_EQ(back[i].Id, list[i].Id);
        EXPECT_EQ(back[i].ShortCut, list[i].ShortCut);
        EXPECT_EQ(back[i].ValidText, list[i].ValidText);
        EXPECT_TRUE(back[i].TextStyle.SameFont(list[i].TextStyle)) << i;
        EXPECT_TRUE(back[i].ParaStyle.SamePara(list[i].ParaStyle)) << i;
    }
    // After a restart the file wins over old files and nothing is converted.
    bool converted = true;
    EXPECT_EQ(LoadStyleGalleryTemplates(dir.path(), converted).size(), list.size());
    EXPECT_FALSE(converted);

    const QByteArray bytes = StyleTemplatesToBytes(list);
    // Holds one entry so that the last check can tell whether the five failed reads left the
    // caller's list at its size.
    QList<TRVStyleTemplate> kept{TRVStyleTemplate()};
    // Cuts near the start, in the middle and just before the last byte; even one missing byte must
    // make the read fail.
    for (qsizetype cut : {qsizetype(5), bytes.size() / 2, bytes.size() - 1})
        EXPECT_FALSE(StyleTemplatesFromBytes(bytes.left(cut), kept)) << cut;
    QByteArray huge = bytes;
    // Puts the largest qint32 at offset 14, behind the value at offset 10 that is changed next.
    qToLittleEndian<qint32>(0x7FFFFFFF, huge.data() + 10 + 4);
    EXPECT_FALSE(StyleTemplatesFromBytes(huge, kept));
    QByteArray later = bytes;
    qToLittleEndian<quint32>(2, later.data() + 10);
    EXPECT_FALSE(StyleTemplatesFromBytes(later, kept));
    EXPECT_EQ(kept.size(), 1);
}
