#pragma once

// A whole INI file in memory, read and written as UTF-8 text, keeping the order of sections and
// keys. Used for the language files and the settings file, which are read and written whole.
// Keys and section names match case-insensitively; a leading UTF-8 signature is skipped; for a
// key given twice in one section the first value wins. Lines starting with ";" or "#" are comments.
// Values are kept exactly as written after the "=" (only the line end is dropped), so texts with
// leading or trailing blanks survive a round trip.

#include <QString>
#include <QStringList>

#include <vector>

class IniFile
{
public:
    // Plain: "\n" line ends, one empty line between sections. Signed: the UTF-8 signature first,
    // CR LF line ends and one empty line after every section, the form of the settings file.
    enum class Form { Plain, Signed };

    IniFile() = default;

    // Reads a file; a missing or unreadable file gives an empty document and false.
    bool load(const QString &fileName);
    void parse(const QByteArray &utf8);
    // Writes the whole document through a temporary file that replaces the old one only once it is
    // complete and flushed to the disk, so a crash or a full disk never leaves a half-written file.
    // Returns false (with the reason in *error) when it could not be written.
    bool save(const QString &fileName, Form form = Form::Plain, QString *error = nullptr) const;
    // A line break inside a value would start a new key or section when read back: it is written
    // as a blank.
    QByteArray toUtf8(Form form = Form::Plain) const;

    QStringList sections() const;
    QStringList keys(const QString &section) const; // in file order
    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;

    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    int intValue(const QString &section, const QString &key, int def) const;
    bool boolValue(const QString &section, const QString &key, bool def) const; // "1"/"0"

    void setValue(const QString &section, const QString &key, const QString &value);
    void setInt(const QString &section, const QString &key, int value);
    void setBool(const QString &section, const QString &key, bool value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);
    // Drops every key but keeps the section's place, so that rewriting it does not reorder the
    // file. A section without keys is not written.
    void clearSection(const QString &section);
    void clear() { m_sections.clear(); }

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        std::vector<Entry> entries;
    };
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &ensureSection(const QString &name);

    std::vector<Section> m_sections;
};
