#include "mail/mime/email_address.h"

#include <stdexcept>

namespace {

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString trimBlanks(const QString &s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && isBlank(s[start]))
        ++start;
    while (end > start && isBlank(s[end - 1]))
        --end;
    return s.mid(start, end - start);
}

// Spaces and control characters at both ends.
QStringView trimControls(QStringView s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && s[start].unicode() <= 32)
        ++start;
    while (end > start && s[end - 1].unicode() <= 32)
        --end;
    return s.mid(start, end - start);
}

QStringView trimLeftControls(QStringView s)
{
    qsizetype start = 0;
    while (start < s.size() && s[start].unicode() <= 32)
        ++start;
    return s.mid(start);
}

bool isWordChar(QChar c)
{
    const char16_t u = c.unicode();
    if ((u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9'))
        return true;
    return u < 128 && QStringView(u" !#$%&'*+-/=?_{}|~`").contains(c);
}

// The delimiters are ASCII: a bit per character instead of a search of the set per character, as
// the list reader walks every character of a header of thousands of addresses this way.
qsizetype firstOf(QStringView s, QStringView chars, qsizetype from = 0)
{
    quint64 low = 0;
    quint64 high = 0;
    for (const QChar c : chars)
        if (c.unicode() < 128)
            (c.unicode() < 64 ? low : high) |= quint64(1) << (c.unicode() & 63);
    for (qsizetype i = from; i < s.size(); ++i) {
        const char16_t u = s[i].unicode();
        if (u < 128 && ((u < 64 ? low : high) >> (u & 63)) & 1)
            return i;
    }
    return -1;
}

qsizetype lastOf(const QString &s, QStringView chars)
{
    for (qsizetype i = s.size() - 1; i >= 0; --i)
        if (chars.contains(s[i]))
            return i;
    return -1;
}

// A name that opens with a double quote keeps what lies up to the closing one. Two quotes in a row
// and a backslash escape (how names are written out) both stand for the character itself.
QString unquoteName(const QString &name)
{
    QString out;
    for (qsizetype i = 1; i < name.size(); ++i) {
        const QChar c = name[i];
        if (c == u'\\' && i + 1 < name.size()) {
            out += name[++i];
        } else if (c == u'"') {
            if (i + 1 < name.size() && name[i + 1] == u'"') {
                out += u'"';
                ++i;
            } else {
                return out;
            }
        } else {
            out += c;
        }
    }
    return name; // not closed: left as it is
}

} // namespace

TIdEMailAddressItem::TIdEMailAddressItem(const QString &AText)
{
    SetText(AText);
}

void TIdEMailAddressItem::Assign(const TIdEMailAddressItem &ASource)
{
    Address = ASource.Address;
    Name = ASource.Name;
}

QString TIdEMailAddressItem::User() const
{
    const qsizetype at = Address.lastIndexOf(u'@');
    return at < 0 ? QString() : Address.left(at);
}

QString TIdEMailAddressItem::Domain() const
{
    const qsizetype at = Address.lastIndexOf(u'@');
    return at < 0 ? QString() : Address.mid(at + 1);
}

void TIdEMailAddressItem::SetUser(const QString &AUser)
{
    const qsizetype at = Address.indexOf(u'@');
    Address = AUser + u'@' + (at < 0 ? Address : Address.mid(at + 1));
}

void TIdEMailAddressItem::SetDomain(const QString &ADomain)
{
    const qsizetype at = Address.indexOf(u'@');
    Address = (at < 0 ? Address : Address.left(at)) + u'@' + ADomain;
}

QString TIdEMailAddressItem::Text() const
{
    return text(false);
}

QString TIdEMailAddressItem::DisplayText() const
{
    return text(true);
}

QString TIdEMailAddressItem::text(bool ForDisplay) const
{
    QString bracketed;
    if (Address.isEmpty())
        bracketed = Name.isEmpty() ? QString() : QStringLiteral("<>");
    else
        bracketed = Name.isEmpty() ? Address : u'<' + Address + u'>';
    if (Name.isEmpty() || Name.compare(Address, Qt::CaseInsensitive) == 0)
        return bracketed;
    bool plain = true;
    for (const QChar c : Name)
        if (!isWordChar(c) && !(ForDisplay && c.unicode() >= 128)) {
            plain = false;
            break;
        }
    if (plain)
        return Name + u' ' + bracketed;
    QString quoted = QStringLiteral("\"");
    for (const QChar c : Name) {
        if (c == u'"' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    return quoted + QStringLiteral("\" ") + bracketed;
}

namespace {

// The first "<" that is not inside a quoted string (backslash escapes honoured); -1 for none.
qsizetype bracketOutsideQuotes(QStringView Text)
{
    bool quoted = false;
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text[i];
        if (quoted && c == u'\\') {
            ++i;
        } else if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted && c == u'<') {
            return i;
        }
    }
    return quoted ? Text.indexOf(u'<') : -1; // an unclosed quote: read as before
}

// Reads from a view, so the list reader hands over each address where it stands in the header.
void setItemText(TIdEMailAddressItem &AItem, QStringView AText)
{
    QString &Address = AItem.Address;
    QString &Name = AItem.Name;
    Address.clear();
    Name.clear();
    const QStringView trimmed = trimControls(AText);
    if (trimmed.isEmpty())
        return;

    // The bracket that opens the address stands outside a quoted name: "A <b>" <a@x.org> is
    // the name A <b> with the address a@x.org.
    const qsizetype lt = bracketOutsideQuotes(trimmed);
    const qsizetype gt = lt < 0 ? -1 : trimmed.indexOf(u'>', lt + 1);
    if (gt >= 0) {
        Name = trimmed.left(lt).trimmed().toString();
        Address = trimmed.mid(lt + 1, gt - lt - 1).trimmed().toString();
        if (Name.startsWith(u'"'))
            Name = unquoteName(Name);
        return;
    }
    QString text = trimmed.toString();

    bool inQuote = false;
    bool inAddress = false;
    bool bracketSeen = false;
    bool afterAt = false;
    int depth = 0;

    qsizetype pos = firstOf(text, lt < 0 ? QStringView(u"(\" @\t") : QStringView(u"(\"< \t"));
    if (pos < 0) {
        Address = text;
        return;
    }
    while (pos >= 0) {
        const QChar delimiter = text[pos];
        const QString prefix = text.left(pos);
        QString rest = text.mid(pos + 1);
        switch (delimiter.unicode()) {
        case u' ':
        case u'\t':
            if (!prefix.isEmpty()) {
                if (afterAt)
                    Address += trimBlanks(prefix);
                else
                    Name += prefix + u' ';
            }
            break;
        case u'(':
            // Text before an outermost comment belongs to the address or name; inside a comment
            // everything is comment text and is dropped.
            if (depth == 0 && !prefix.isEmpty()) {
                if (inAddress)
                    Address += trimBlanks(prefix);
                else
                    Name += prefix;
            }
            ++depth;
            break;
        case u')':
            --depth;
            break;
        case u'"':
            if (inQuote) {
                (bracketSeen ? Address : Name) += trimBlanks(prefix);
                inQuote = false;
            } else {
                // Text glued to an opening quote is kept where a blank would have put it.
                (inAddress ? Address : Name) += prefix;
                inQuote = true;
            }
            break;
        case u'\\':
            if (inQuote && !rest.isEmpty())
                (inAddress ? Address : Name) += prefix + rest[0];
            rest = rest.mid(1);
            break;
        case u'<':
            Name = trimBlanks(Name + prefix);
            inAddress = true;
            bracketSeen = true;
            break;
        case u'>':
            inAddress = false;
            afterAt = false;
            Address += trimBlanks(prefix);
            break;
        case u'@':
            afterAt = true;
            if (inAddress) {
                Address += prefix + u'@';
            } else if (bracketSeen) {
                Name += prefix + u'@' + rest;
                Name = Name.trimmed();
                return;
            } else {
                Address += prefix + u'@';
                inAddress = true;
            }
            break;
        case u'.':
            if (bracketSeen) {
                Address += trimBlanks(prefix) + u'.';
                rest = trimLeftControls(rest).toString();
            } else {
                Address += prefix + u'.';
            }
            break;
        }
        text = rest;
        if (depth > 0)
            pos = firstOf(text, u"()\\");
        else if (inQuote)
            pos = lastOf(text, u"\"\\");
        else if (afterAt && bracketSeen)
            pos = firstOf(text, u".>(");
        else if (afterAt)
            pos = firstOf(text, u".( ");
        else if (inAddress)
            pos = firstOf(text, u"\"(@>");
        else
            pos = firstOf(text, u"(\"< @\t");
    }
    if (inAddress && !bracketSeen)
        Address += trimBlanks(text);
    Name = Name.trimmed();
}

} // namespace

void TIdEMailAddressItem::SetText(const QString &AText)
{
    setItemText(*this, AText);
}

TIdEMailAddressItem *TIdEMailAddressList::Add()
{
    m_items.push_back(std::make_unique<TIdEMailAddressItem>());
    return m_items.back().get();
}

void TIdEMailAddressList::AddItems(const TIdEMailAddressList *AList)
{
    if (!AList || AList == this)
        return;
    for (const auto &item : AList->m_items)
        Add()->Assign(*item);
}

TIdEMailAddressItem *TIdEMailAddressList::GetItem(qsizetype AIndex) const
{
    if (AIndex < 0 || AIndex >= Count())
        throw std::out_of_range("address list index out of bounds");
    return m_items[size_t(AIndex)].get();
}

void TIdEMailAddressList::Delete(qsizetype AIndex)
{
    GetItem(AIndex);
    m_items.erase(m_items.begin() + AIndex);
}

QString TIdEMailAddressList::EMailAddresses() const
{
    QString out;
    for (size_t i = 0; i < m_items.size(); ++i) {
        if (i > 0)
            out += QStringLiteral(", ");
        out += m_items[i]->Text();
    }
    return out;
}

void TIdEMailAddressList::SetEMailAddresses(const QString &AText)
{
    Clear();
    if (AText.trimmed().isEmpty())
        return;
    if (firstOf(AText, u":;(\", \t") < 0) {
        setItemText(*Add(), trimLeftControls(AText));
        return;
    }
    // An item that holds nothing (an empty "<>" or a stray separator) is dropped again. One with a
    // name and an address always writes as something: its text is only made for the other shapes.
    const auto addDroppingEmpty = [this](QStringView text) {
        TIdEMailAddressItem *item = Add();
        setItemText(*item, text);
        if (!item->Name.isEmpty() && !item->Address.isEmpty())
            return;
        const QString written = item->Text().trimmed();
        if (written.isEmpty() || written == u"<>")
            m_items.pop_back();
    };
    // Positions instead of cutting the text, so a header of thousands of recipients stays linear.
    // The item read so far is the text from itemStart on, after the blanks a ";" left behind: an
    // address is read where it stands, not copied together piece by piece.
    const QStringView text = AText;
    qsizetype at = 0;
    qsizetype itemStart = 0;
    QString carried;
    QString joined;
    const auto itemUpTo = [&](qsizetype end) {
        const QStringView slice = text.mid(itemStart, end - itemStart);
        if (carried.isEmpty())
            return slice;
        joined = carried;
        joined += slice;
        return QStringView(joined);
    };
    const auto startItem = [&](qsizetype from) {
        carried.clear();
        itemStart = from;
    };
    int depth = 0;
    bool inQuote = false;
    while (true) {
        qsizetype pos;
        if (depth > 0)
            pos = firstOf(text, u"(\\)", at);
        else if (inQuote)
            pos = firstOf(text, u"\"\\", at);
        else
            pos = firstOf(text, u":;(\", \t", at);
        if (pos < 0) {
            const QStringView item = itemUpTo(text.size());
            if (item.trimmed().isEmpty())
                return;
            addDroppingEmpty(trimLeftControls(item));
            return;
        }
        const QChar delimiter = text[pos];
        at = pos + 1;
        switch (delimiter.unicode()) {
        case u'"':
            inQuote = !inQuote;
            break;
        case u'(':
            ++depth;
            break;
        case u')':
            --depth;
            break;
        case u'\\':
            if (at < text.size())
                ++at;
            break;
        case u',':
            if (const QStringView item = itemUpTo(pos); item.contains(u'@')) {
                addDroppingEmpty(item);
                startItem(at);
            }
            break;
        case u':':
            startItem(at);
            break;
        case u';':
            if (const QStringView item = itemUpTo(pos); !item.trimmed().isEmpty()) {
                setItemText(*Add(), trimLeftControls(item));
                startItem(at);
            } else {
                // The ";" itself is dropped; the blanks before it stay in the item.
                carried = item.toString();
                itemStart = at;
            }
            break;
        }
    }
}
