#pragma once

// The JSON reading and writing of the Graph client and its records (engine-internal).

#include <QString>

#include <nlohmann/json.hpp>

using TJSON = nlohmann::ordered_json;

// The parsed text; a discarded value when it is not JSON.
TJSON ParseJSON(const QString &Text);
TJSON ParseJSON(const QByteArray &Text);
// Indented, non-ASCII escaped.
QString JSONText(const TJSON &Value);
// A value's text: strings as they are, numbers and booleans written out, objects and arrays as
// JSON; empty for a missing (null pointer) or null value.
QString JSONValueText(const TJSON *Value);
// The member named exactly Name, or null.
const TJSON *FindJSONMember(const TJSON &Object, const QString &Name);
bool JSONBool(const TJSON &Value);
inline std::string StdText(const QString &Text)
{
    return Text.toStdString();
}
