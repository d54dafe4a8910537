/*
 * Reads texts, whole numbers and dates from received elements and builds the elements that are
 * sent. A date passes through steps: each part is looked up as a child, read as a number, checked
 * against the calendar and, for a change stamp, moved from UTC to the PC's clock. The first part
 * that does not read ends the chain with EiPSXMLError. The readers accept a null element: a text
 * then comes out empty, a number or date raises.
 */
#include "sync/iphone/iphone_xml.h"

#include "app/core/datetime_zone.h"
#include "app/core/xml_document.h"

QString iPSElementText(const TXMLNode *Element)
{
    return Element ? Element->ReadText() : QString();
}

// A null or childless Parent gives null, so lookups can be nested without a test between them.
TXMLNode *iPSChild(const TXMLNode *Parent, const QString &Name)
{
    if (!Parent || !Parent->HasChildNodes())
        return nullptr;
    // The child list exists once HasChildNodes is true; asking for it does not change the node.
    return const_cast<TXMLNode *>(Parent)->GetChildNodes()->FindNamed(Name);
}

// Base 10 is fixed, so "010" reads as 10 and "0x1F" raises. 2147483648 raises too, being one more
// than 32 bits hold. A null element has an empty text and raises with an empty name.
qint32 iPSElementInteger(const TXMLNode *Element)
{
    const QString text = iPSElementText(Element);
    bool ok = false;
    const qint32 value = text.trimmed().toInt(&ok, 10);
    if (!ok)
        throw EiPSXMLError(QStringLiteral("\"%1\" is not a whole number in the element \"%2\"")
                               .arg(text.left(40), Element ? Element->GetName() : QString()));
    return value;
}

// A missing child is reported under its parent's name as well as its own, since there is no
// element to ask. A null Parent ends here too.
qint32 iPSChildInteger(const TXMLNode *Parent, const QString &Name)
{
    const TXMLNode *child = iPSChild(Parent, Name);
    if (!child)
        throw EiPSXMLError(QStringLiteral("The element \"%1\" lacks its number \"%2\"")
                               .arg(Parent ? Parent->GetName() : QString(), Name));
    return iPSElementInteger(child);
}

// Text that already has CR LF comes out unchanged, so a second call does no harm. CR CR LF counts
// as two breaks: the lone CR, then the pair.
QString iPSLineBreaksToCRLF(const QString &Text)
{
    QString result;
    result.reserve(Text.size());
    for (qsizetype i = 0; i < Text.size(); ++i) {
        const QChar c = Text.at(i);
        if (c == u'\r') {
            // Takes the LF along with its CR; otherwise the next turn would add a second break for
            // it.
            if (i + 1 < Text.size() && Text.at(i + 1) == u'\n')
                ++i;
            result += QStringLiteral("\r\n");
        } else if (c == u'\n') {
            result += QStringLiteral("\r\n");
        } else {
            result += c;
        }
    }
    return result;
}

// QDate knows the leap years: 29 February passes for 2024 and raises for 2023. The year needs its
// own test because QDate also accepts years below 1 and above 9999.
TDateTime iPSEncodeDate(int Year, int Month, int Day, const QString &Element)
{
    const QDate date(Year, Month, Day);
    if (Year < 1 || Year > 9999 || !date.isValid())
        throw EiPSXMLError(QStringLiteral("Year %1, month %2, day %3 in the element \"%4\" is no date")
                               .arg(Year)
                               .arg(Month)
                               .arg(Day)
                               .arg(Element));
    return qrvl::DateToDateTime(date);
}

// All numbers are read before any range is checked, so a missing minute is reported ahead of an
// impossible month. Without seconds the time counts as second 0.
TDateTime iPSReadDateTime(const TXMLNode *Element, bool WithSeconds)
{
    const QString name = Element ? Element->GetName() : QString();
    const int year = iPSChildInteger(Element, QStringLiteral("year"));
    const int month = iPSChildInteger(Element, QStringLiteral("month"));
    const int day = iPSChildInteger(Element, QStringLiteral("day"));
    const int hour = iPSChildInteger(Element, QStringLiteral("hour"));
    const int minute = iPSChildInteger(Element, QStringLiteral("minute"));
    const int second = WithSeconds ? iPSChildInteger(Element, QStringLiteral("second")) : 0;
    const TDateTime date = iPSEncodeDate(year, month, day, name);
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        throw EiPSXMLError(QStringLiteral("%1:%2:%3 in the element \"%4\" is no time of day")
                               .arg(hour)
                               .arg(minute)
                               .arg(second)
                               .arg(name));
    // Days are the unit, so the time adds a fraction: 18:00 adds 0.75.
    return date + qrvl::EncodeTime(hour, minute, second);
}

// C++ leaves the order of these arguments open, so with two broken children either may be the one
// named.
TDateTime iPSReadDate(const TXMLNode *Element)
{
    return iPSEncodeDate(
        iPSChildInteger(Element, QStringLiteral("year")), iPSChildInteger(Element, QStringLiteral("month")),
        iPSChildInteger(Element, QStringLiteral("day")), Element ? Element->GetName() : QString());
}

// The zone rules are applied to the phone's own time, and the clock difference is added
// afterwards.
TDateTime iPSReadStamp(const TXMLNode *Element, TDateTime ClockOffset)
{
    return qrvl::UTCToLocalTime(iPSReadDateTime(Element, true)) + ClockOffset;
}

TiPSXMLWriter::TiPSXMLWriter(const QString &RootName) : m_document(std::make_unique<TXMLDocument>())
{
    // RootName goes into the markup as it is, so it must be a valid XML name.
    m_document->SetText(QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><%1/>").arg(RootName));
    m_document->SetActive(true);
}

TiPSXMLWriter::~TiPSXMLWriter() = default;

TXMLNode *TiPSXMLWriter::Root() const
{
    return m_document->GetDocumentElement();
}

TXMLNode *TiPSXMLWriter::AddText(TXMLNode *Parent, const QString &Name, const QString &Text)
{
    TXMLNode *element = Parent->AddElement(Name);
    element->WriteText(Text);
    return element;
}

void TiPSXMLWriter::AddTextUnlessBlank(TXMLNode *Parent, const QString &Name, const QString &Text)
{
    if (!Text.trimmed().isEmpty())
        AddText(Parent, Name, Text);
}

TXMLNode *TiPSXMLWriter::AddNumber(TXMLNode *Parent, const QString &Name, qint64 Value)
{
    return AddText(Parent, Name, QString::number(Value));
}

// AddDate creates the element and the time parts join it, so the order is "year" to "minute" or
// "second". Left-out seconds are cut, not rounded: 10:59:59 goes out as 10 and 59.
TXMLNode *TiPSXMLWriter::AddDateTime(TXMLNode *Parent, const QString &Name, TDateTime Value, bool WithSeconds)
{
    TXMLNode *element = AddDate(Parent, Name, Value);
    const QTime time = qrvl::TimeOf(Value);
    AddNumber(element, QStringLiteral("hour"), time.hour());
    AddNumber(element, QStringLiteral("minute"), time.minute());
    if (WithSeconds)
        AddNumber(element, QStringLiteral("second"), time.second());
    return element;
}

TXMLNode *TiPSXMLWriter::AddDate(TXMLNode *Parent, const QString &Name, TDateTime Value)
{
    TXMLNode *element = Parent->AddElement(Name);
    const QDate date = qrvl::DateOf(Value);
    AddNumber(element, QStringLiteral("year"), date.year());
    AddNumber(element, QStringLiteral("month"), date.month());
    AddNumber(element, QStringLiteral("day"), date.day());
    return element;
}

QString TiPSXMLWriter::Text() const
{
    // This covers the whole text, so CR LF inside a record's notes becomes LF as well.
    return m_document->GetXML().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
