#pragma once

// What the record tests share: documents parsed from a text, date-times as readable text, and
// what Python's XML parser reads in a document the phone sync sends (see xml_facts.py).

#include "tests/common/test_support.h"

#include "app/core/datetime.h"
#include "app/core/xml_document.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

inline std::unique_ptr<TXMLDocument> ParseXML(const QString &Text)
{
    auto document = std::make_unique<TXMLDocument>();
    document->SetText(Text);
    document->SetActive(true);
    return document;
}

// To the nearest second.
inline QString StampText(TDateTime Value)
{
    return qrvl::DateTimeToQDateTime(Value + 0.5 / qrvl::SecondsPerDay)
        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// One "path=text" or "path@name=value" line per leaf and attribute, in document order.
inline QStringList XMLFacts(const QString &Xml)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("sent.xml"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(Xml.toUtf8());
    file.close();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {qrvltest::sourceDir() + QStringLiteral("/tests/sync/iphone/xml_facts.py"), path});
    EXPECT_TRUE(python.waitForFinished(120000));
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().constData();
    return QString::fromUtf8(python.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}

// The facts below Prefix ("event/ends/"), joined by blanks.
inline QString XMLFactsBelow(const QStringList &Facts, const QString &Prefix)
{
    QStringList found;
    for (const QString &fact : Facts)
        if (fact.startsWith(Prefix))
            found << fact.mid(Prefix.size());
    return found.join(u' ');
}
