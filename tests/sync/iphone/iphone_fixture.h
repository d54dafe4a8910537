#pragma once

// Reading the hand-written phone elements of tests/fixtures/iphone, and a store that stands in
// for the phone server: it counts the sends a record asks for instead of sending.

#include "app/core/xml_document.h"
#include "sync/iphone/iphone_contacts.h"
#include "tests/common/test_support.h"

#include <QFile>
#include <QString>

#include <memory>
#include <ostream>

// Failures show texts as texts.
inline void PrintTo(const QString &Text, std::ostream *Out)
{
    *Out << '"' << Text.toStdString() << '"';
}

namespace iphonetest {

// A parsed document; Root() is its element, nullptr when the text is no document.
class ParsedElement
{
public:
    explicit ParsedElement(const QString &Text)
    {
        m_document.SetText(Text);
        m_document.SetActive(true);
    }
    const TXMLNode *Root() const { return m_document.GetDocumentElement(); }

private:
    TXMLDocument m_document;
};

inline QString fixtureText(const QString &Name)
{
    QFile file(qrvltest::sourceDir() + QStringLiteral("/tests/fixtures/iphone/") + Name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

class CountingStore : public TiPSContactStore
{
public:
    void SendGroupsAndContacts(bool First) override
    {
        ++Sends;
        LastFirst = First;
    }
    int Sends = 0;
    bool LastFirst = true;
};

} // namespace iphonetest
