#include "app/core/ini_file.h"

#include <QFile>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QStringTokenizer>
#include <QSaveFile>

bool IniFile::load(const QString &fileName)
{
    m_sections.clear();
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    parse(f.readAll());
    return true;
}

void IniFile::parse(const QByteArray &utf8)
{
    m_sections.clear();
    QByteArray data = utf8;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    // Decoded whole and only once: a signature is a mark of the file, not of each line, so a
    // U+FEFF further on is text like any other.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(data);
    // Lookups by folded name while reading, so that large files read in linear time.
    // One set of keys for all sections: a set per section costs a table each, which made a file of
    // many small sections slow to read.
    QHash<QString, size_t> sectionIndex;
    QSet<std::pair<size_t, QString>> keysSeen;
    Section *current = nullptr;
    size_t currentIndex = 0;
    for (QStringView line : QStringTokenizer(text, u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed().toString();
            const QString folded = name.toCaseFolded();
            auto found = sectionIndex.constFind(folded);
            if (found == sectionIndex.cend()) {
                m_sections.push_back({name, {}});
                found = sectionIndex.insert(folded, m_sections.size() - 1);
            }
            current = &m_sections[*found];
            currentIndex = *found;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0 || line.left(eq).trimmed().isEmpty() || !current)
            continue;
        const QString key = line.left(eq).trimmed().toString();
        std::pair<size_t, QString> seen{currentIndex, key.toCaseFolded()};
        if (keysSeen.contains(seen))
            continue;
        keysSeen.insert(std::move(seen));
        current->entries.push_back({key, line.mid(eq + 1).toString()});
    }
}

namespace {

QByteArray oneLine(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    bytes.replace('\r', ' ').replace('\n', ' ');
    return bytes;
}

} // namespace

QByteArray IniFile::toUtf8(Form form) const
{
    const bool sign = form == Form::Signed;
    const QByteArray eol = sign ? "\r\n" : "\n";
    QByteArray out = sign ? QByteArray("\xEF\xBB\xBF") : QByteArray();
    bool first = true;
    for (const Section &s : m_sections) {
        if (s.entries.empty())
            continue;
        if (!first && !sign)
            out += eol;
        first = false;
        out += '[' + oneLine(s.name) + ']' + eol;
        for (const Entry &e : s.entries)
            out += oneLine(e.key) + '=' + oneLine(e.value) + eol;
        if (sign)
            out += eol;
    }
    return out;
}

bool IniFile::save(const QString &fileName, Form form, QString *error) const
{
    // Unbuffered, so that a failing write (disk full) is seen here: a buffered write that fails
    // only while the file is closed would still be committed, and replace the good file with a
    // truncated one.
    QSaveFile f(fileName);
    const QByteArray data = toUtf8(form);
    if (f.open(QIODevice::WriteOnly | QIODevice::Unbuffered) && f.write(data) == data.size() && f.flush() &&
        f.commit())
        return true;
    if (error)
        *error = f.errorString();
    f.cancelWriting();
    return false;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    return const_cast<Section *>(static_cast<const IniFile *>(this)->findSection(name));
}

IniFile::Section &IniFile::ensureSection(const QString &name)
{
    if (Section *s = findSection(name))
        return *s;
    m_sections.push_back({name, {}});
    return m_sections.back();
}

QStringList IniFile::sections() const
{
    QStringList out;
    for (const Section &s : m_sections)
        out << s.name;
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            out << e.key;
    return out;
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

QString IniFile::value(const QString &section, const QString &key, const QString &def) const
{
    if (const Section *s = findSection(section))
        for (const Entry &e : s->entries)
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
    return def;
}

int IniFile::intValue(const QString &section, const QString &key, int def) const
{
    bool ok = false;
    const int v = value(section, key).trimmed().toInt(&ok);
    return ok ? v : def;
}

bool IniFile::boolValue(const QString &section, const QString &key, bool def) const
{
    const QString v = value(section, key).trimmed();
    if (v.isEmpty())
        return def;
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok)
        return n != 0;
    return v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    Section &s = ensureSection(section);
    for (Entry &e : s.entries)
        if (e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = value;
            return;
        }
    s.entries.push_back({key, value});
}

void IniFile::setInt(const QString &section, const QString &key, int value)
{
    setValue(section, key, QString::number(value));
}

void IniFile::setBool(const QString &section, const QString &key, bool value)
{
    setValue(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    if (Section *s = findSection(section))
        std::erase_if(s->entries,
                      [&](const Entry &e) { return e.key.compare(key, Qt::CaseInsensitive) == 0; });
}

void IniFile::removeSection(const QString &section)
{
    std::erase_if(m_sections,
                  [&](const Section &s) { return s.name.compare(section, Qt::CaseInsensitive) == 0; });
}

void IniFile::clearSection(const QString &section)
{
    if (Section *s = findSection(section))
        s->entries.clear();
}
