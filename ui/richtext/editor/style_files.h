#pragma once

// The style files of the rich-text editor: "Styles4.dat", our versioned file of the style
// templates (lengths in twips), and the fixed-record files of older versions ("Styles.dat",
// "Styles2.dat", "Styles3.dat"), which are only read and converted. No widgets: plain values.

#include "ui/richtext/document/rv_style.h"

#include <QByteArray>
#include <QList>
#include <QString>

inline constexpr char StyleFileName[] = "Styles4.dat";
inline constexpr char LegacyStyleFileNames[3][12] = {"Styles.dat", "Styles2.dat", "Styles3.dat"};
inline constexpr char SampleStyleName[] = "%%samplestyle%%";
// The combo object of the sample style of old files.
inline constexpr int SampleStyleObject = 2147483647;

// One record of an old style file.
struct TLegacyStyle
{
    QString Name;
    int ShortCut = 0;
    TFontInfo Text;
    TParaInfo Para;
};

// Record sizes of the three old layouts (Version 1 = "Styles.dat", 2, 3).
int LegacyRecordSize(int Version);
// The records of an old file's bytes; a short trailing record is ignored.
QList<TLegacyStyle> ReadLegacyStyles(const QByteArray &Data, int Version);

// The records of the old files in Folder: V3 reads "Styles3.dat" and falls back to V2 when it is
// missing, V2 to V1 ("Styles.dat"); no file gives no records.
QList<TLegacyStyle> LoadStylesV1(const QString &Folder);
QList<TLegacyStyle> LoadStylesV2(const QString &Folder);
QList<TLegacyStyle> LoadStylesV3(const QString &Folder);

// The eight built-in styles (names: the pieces of text 414).
QList<TRVStyleTemplate> BuiltInStyleTemplates();
// The default template: the default notes font (font name and size only) and Para.
TRVStyleTemplate DefaultStyleTemplate(int Id, const TParaInfo &Para = TParaInfo());
// The templates that old records convert to: the default template first, the built-in styles,
// then the sample style (named by text 435) and every user style in file order. Ids from 1.
QList<TRVStyleTemplate> ConvertLegacyStyles(const QList<TLegacyStyle> &Records);

// Our own file: false (Templates untouched) for a file that is missing, not ours, of a later
// version or damaged.
bool LoadStyleTemplates(const QString &FileName, QList<TRVStyleTemplate> &Templates);
// Written to a new file that replaces the old one only when complete; false when it could not be.
bool SaveStyleTemplates(const QString &FileName, const QList<TRVStyleTemplate> &Templates);
QByteArray StyleTemplatesToBytes(const QList<TRVStyleTemplate> &Templates);
bool StyleTemplatesFromBytes(const QByteArray &Data, QList<TRVStyleTemplate> &Templates);

// The folder of the style files: the settings file's folder; a test may point it elsewhere.
QString &StyleFilesFolder();
// The templates as the gallery starts with them: "Styles4.dat", else the newest old file
// converted (Converted set: to be written), else the default and the built-in styles.
QList<TRVStyleTemplate> LoadStyleGalleryTemplates(const QString &Folder, bool &Converted);
