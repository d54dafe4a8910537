#pragma once

// Reading the properties of a multistatus answer, shared by the DAV clients.

#include "app/core/datetime.h"

#include <QString>

class TXMLNode;

// getlastmodified and creationdate: RFC 1123 ("Sun, 06 Nov 1994 08:49:37 GMT") or ISO 8601
// ("1994-11-06T08:49:37Z", servers send this for creationdate), as UTC; 0 when unreadable.
TDateTime ReadDAVDate(const QString &text);
// A byte count (getcontentlength, the quota properties), 64-bit; 0 when not a number.
qint64 ReadDAVSize(const QString &text);
// The prop element of the response's propstat whose status is 200, wherever that propstat stands
// (servers list the 404 one for missing properties first as often as last); null when none.
// Element names match by local name, whatever prefix the server chose.
TXMLNode *OKPropOf(TXMLNode *response);
// The first child element of node with that local name, in namespace ns unless ns is empty; null
// when none.
TXMLNode *DAVChild(TXMLNode *node, const QString &localName, const QString &ns = QString());
