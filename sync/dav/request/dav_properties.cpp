#include "sync/dav/request/dav_properties.h"

#include "app/core/xml_document.h"
#include "app/utils/date_parsing.h"

#include <QDateTime>
#include <QRegularExpression>

TDateTime ReadDAVDate(const QString &text)
{
    QString value = text.trimmed();
    if (value.isEmpty())
        return 0;
    if (value.at(0).isDigit()) {
        try {
            return qrvl::ParseISO8601Date(value, true);
        } catch (const Exception &) {
            return 0;
        }
    }
    // Qt reads numeric zones only; HTTP dates always say GMT.
    static const QRegularExpression NamedZone(QStringLiteral("\\s+(GMT|UTC|UT)$"),
                                              QRegularExpression::CaseInsensitiveOption);
    value.replace(NamedZone, QStringLiteral(" +0000"));
    const QDateTime parsed = QDateTime::fromString(value, Qt::RFC2822Date);
    return parsed.isValid() ? qrvl::QDateTimeToDateTime(parsed.toUTC()) : 0;
}

qint64 ReadDAVSize(const QString &text)
{
    bool ok = false;
    const qint64 value = text.trimmed().toLongLong(&ok);
    return ok ? value : 0;
}

TXMLNode *DAVChild(TXMLNode *node, const QString &localName, const QString &ns)
{
    if (!node || !node->HasChildNodes())
        return nullptr;
    TXMLNodeList *children = node->GetChildNodes();
    for (int i = 0; i < children->Count(); ++i) {
        TXMLNode *child = children->GetNode(i);
        if (child->Kind() == TXMLNodeKind::Element && child->LocalName() == localName &&
            (ns.isEmpty() || child->GetNamespaceURI() == ns))
            return child;
    }
    return nullptr;
}

TXMLNode *OKPropOf(TXMLNode *response)
{
    if (!response || !response->HasChildNodes())
        return nullptr;
    static const QRegularExpression Status200(QStringLiteral("^HTTP/\\S+\\s+200(\\s|$)"));
    TXMLNodeList *children = response->GetChildNodes();
    for (int i = 0; i < children->Count(); ++i) {
        TXMLNode *propstat = children->GetNode(i);
        if (propstat->Kind() != TXMLNodeKind::Element ||
            propstat->LocalName() != QLatin1StringView("propstat"))
            continue;
        TXMLNode *status = DAVChild(propstat, QStringLiteral("status"));
        if (status && Status200.match(status->ReadText().trimmed()).hasMatch())
            if (TXMLNode *prop = DAVChild(propstat, QStringLiteral("prop")))
                return prop;
    }
    return nullptr;
}
