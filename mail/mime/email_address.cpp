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
QString trimControls(const QString &s)
{
    qsizetype start = 0;
    qsizetype end = s.size();
    while (start < end && s[start].unicode() <= 32)
        ++start;
    while (end > start && s[end - 1].unicode() <= 32)
        --end;
    return s.mid(start, end - start);
}

QString trimLeftControls(const QString &s)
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

qsizetype firstOf(const QString &s, QStringView chars, qsizetype from = 0)
{
    for (qsizetype i = from; i < s.size(); ++i)
        if (chars.contains(s[i]))
            return i;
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
    QString bracketed;
    if (Address.isEmpty())
        bracketed = Name.isEmpty() ? QString() : QStringLiteral("<>");
    else
        bracketed = Name.isEmpty() ? Address : u'<' + Address + u'>';
    if (Name.isEmpty() || Name.compare(Address, Qt::CaseInsensitive) == 0)
        return bracketed;
    bool plain = true;
    for (const QChar c : Name)
        if (!isWordChar(c)) {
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

void TIdEMailAddressItem::SetText(const QString &AText)
{
    Address.clear();
    Name.clear();
    QString text = trimControls(AText);
    if (text.isEmpty())
        return;

    const qsizetype lt = text.indexOf(u'<');
    const qsizetype gt = lt < 0 ? -1 : text.indexOf(u'>', lt + 1);
    if (gt >= 0) {
        Name = text.left(lt).trimmed();
        Address = text.mid(lt + 1, gt - lt - 1).trimmed();
        if (Name.startsWith(u'"'))
            Name = unquoteName(Name);
        return;
    }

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
                rest = trimLeftControls(rest);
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
        Add()->SetText(trimLeftControls(AText));
        return;
    }
    // An item that holds nothing (an empty "<>" or a stray separator) is dropped again. One with a
    // name and an address always writes as something: its text is only made for the other shapes.
    const auto addDroppingEmpty = [this](const QString &text) {
        TIdEMailAddressItem *item = Add();
        item->SetText(text);
        if (!item->Name.isEmpty() && !item->Address.isEmpty())
            return;
        const QString written = item->Text().trimmed();
        if (written.isEmpty() || written == u"<>")
            m_items.pop_back();
    };
    // Positions instead of cutting the text, so a header of thousands of recipients stays linear.
    const QString &text = AText;
    qsizetype at = 0;
    QString item;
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
            const QString rest = text.mid(at);
            if (item.trimmed().isEmpty() && rest.trimmed().isEmpty())
                return;
            item += rest;
            addDroppingEmpty(trimLeftControls(item));
            return;
        }
        const QChar delimiter = text[pos];
        const QStringView prefix = QStringView(text).mid(at, pos - at);
        at = pos + 1;
        switch (delimiter.unicode()) {
        case u' ':
        case u'\t':
            item += prefix;
            item += delimiter;
            break;
        case u'"':
            item += prefix;
            item += delimiter;
            inQuote = !inQuote;
            break;
        case u'(':
            item += prefix;
            item += delimiter;
            ++depth;
            break;
        case u')':
            item += prefix;
            item += delimiter;
            --depth;
            break;
        case u'\\':
            item += prefix;
            item += delimiter;
            if (at < text.size())
                item += text[at++];
            break;
        case u',':
            item += prefix;
            if (item.contains(u'@')) {
                addDroppingEmpty(item);
                item.clear();
            } else {
                item += u',';
            }
            break;
        case u':':
            item.clear();
            break;
        case u';':
            item += prefix;
            if (!item.trimmed().isEmpty()) {
                Add()->SetText(trimLeftControls(item));
                item.clear();
            }
            break;
        }
    }
}
