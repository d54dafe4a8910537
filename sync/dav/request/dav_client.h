#pragma once

// Request steps the DAV clients share: PROPFIND and plain requests with the login kept to one
// origin, the answer's XML, hrefs made absolute, and the bits of request bodies that carry
// outside text (hrefs and names).

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>

class TIdWebDAV;
class TXMLDocument;
class TXMLNode;

// Only the origin a client was pointed at learns its login; a href may name any host, which is
// asked without it. Restores the login and the authentication mode when it goes.
class TDAVOriginLogin
{
public:
    TDAVOriginLogin(TIdWebDAV &http, bool foreign);
    ~TDAVOriginLogin();
    TDAVOriginLogin(const TDAVOriginLogin &) = delete;
    TDAVOriginLogin &operator=(const TDAVOriginLogin &) = delete;

private:
    TIdWebDAV &m_http;
    bool m_foreign;
    QString m_user, m_password;
    bool m_inProcess, m_preemptive;
};

// The namespace of getctag (and of the calendar server's other properties), as its publisher names it.
extern const QString DAVCalendarServerNS;
// The PROPFIND bodies both discovery clients send as they are: the current user's principal, the
// resource type, and the ctag.
extern const QByteArray DAVPrincipalBody;
extern const QByteArray DAVResourceTypeBody;
QByteArray DAVCTagBody();
// The root of a multistatus answer; anything else (an HTML page, no XML) raises, since a 2xx answer
// that is not a multistatus would otherwise load nothing and pass as success.
TXMLNode *DAVMultistatusRoot(TXMLDocument &doc);

// A new random GUID, 36 upper-case characters, no braces.
QString NewGUIDText();

// A status outside 200 to 299 raises EHTTPError with the status line.
void DAVCheckStatus(const TIdWebDAV &http);
// A PROPFIND with that content type and depth, the login only when url is on origin; the answer's
// bytes. A status outside 200 to 299 raises its status line; an answer cut short raises too.
QByteArray DAVPropfind(TIdWebDAV &http, const QString &origin, const QString &url, const QString &depth,
                       const QByteArray &body, const QString &contentType);
// Any method with an optional body (sent with http's content type), the login kept to origin. Raises
// for 400 and up (unless accepted); the caller checks other codes.
void DAVSend(TIdWebDAV &http, const QString &origin, const QString &method, const QString &url,
             const QByteArray &body, QByteArray *answer = nullptr);
// The answer as a document (UTF-8).
std::unique_ptr<TXMLDocument> ParseDAVAnswer(const QByteArray &answer);
// The trimmed text of the node; empty for none.
QString DAVText(TXMLNode *node);
// A href as given when absolute, else behind base's scheme and host; spaces become "%20".
QString DAVAbsoluteHref(const QString &href, const QString &base);
// One href line of a multiget body. A href holding "&" or "<" would break the body (or smuggle
// elements into it), so it is escaped.
QString DAVHrefLine(const QString &href);
// Text inside one or more CDATA sections: "]]>" cannot stand in one, so such a text is split over
// two at that place.
QString DAVCDataSections(const QString &text);

// The PROPPATCH body that sets a displayname; the XML writer escapes the name.
QByteArray DAVDisplayNameUpdate(const QString &Name);

// A PUT with the entity-tag checks: If-None-Match "*" for a resource not yet on the server (a
// create must not overwrite another client's), If-Match with the known tag otherwise (a change
// must not overwrite one made since the listing). The answer's entity tag, empty when it names
// none. A status outside 200 to 299 raises; so does a 412 when a check fails.
QString DAVPutChecked(TIdWebDAV &http, const QString &url, const QByteArray &body, const QString &contentType,
                      bool existsOnServer, const QString &etag);
// A DELETE with If-Match when the tag is known; the accepted codes pass.
void DAVDeleteChecked(TIdWebDAV &http, const QString &url, bool existsOnServer, const QString &etag,
                      const QList<quint16> &accepted);
