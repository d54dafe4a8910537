#pragma once

// A whole INI file in memory, read and written as UTF-8 text, keeping the order of sections and
// keys. Used for the language files and the settings file, which are read and written whole.
// Keys and section names match case-insensitively; a leading UTF-8 signature is skipped; for a
// key given twice in one section the first value wins. Lines starting with ";" or "#" are comments.

#include <QString>
#include <QStringList>

#include <vector>

class IniFile
{
public:
    IniFile() = default;

    // Reads a file; a missing or unreadable file gives an empty document and false.
    bool load(const QString &fileName);
    void parse(const QByteArray &utf8);
    // Writes the whole document (UTF-8, "\n" line ends) through a temporary file that replaces
    // the old one only when complete. Returns false when it could not be written.
    bool save(const QString &fileName) const;
    QByteArray toUtf8() const;

    QStringList sections() const;
    QStringList keys(const QString &section) const;  // in file order
    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;

    QString value(const QString &section, const QString &key, const QString &def = QString()) const;
    int intValue(const QString &section, const QString &key, int def) const;
    bool boolValue(const QString &section, const QString &key, bool def) const;  // "1"/"0"

    void setValue(const QString &section, const QString &key, const QString &value);
    void setInt(const QString &section, const QString &key, int value);
    void setBool(const QString &section, const QString &key, bool value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);
    void clear() { m_sections.clear(); }

private:
    struct Entry {
        QString key;
        QString value;
    };
    struct Section {
        QString name;
        std::vector<Entry> entries;
    };
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &ensureSection(const QString &name);

    std::vector<Section> m_sections;
};
