#pragma once

// A database of its own per test, the English texts, and small helpers shared by the contact
// exchange tests.

#include "app/core/language.h"
#include "items/modules/contacts.h"
#include "tests/items/fresh_database.h"

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMultiMap>
#include <QProcess>

// A small picture file of the format.
inline QByteArray samplePicture(const char *Format, int Width, int Height)
{
    QImage image(Width, Height, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, Format);
    return bytes;
}
inline QByteArray samplePng(int Width = 5, int Height = 4)
{
    return samplePicture("PNG", Width, Height);
}

// A version 3.0 card of the lines.
inline QString VCard30Text(const QStringList &Lines)
{
    return QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\n") + Lines.join(QStringLiteral("\r\n")) +
           QStringLiteral("\r\nEND:VCARD\r\n");
}

class ContactsTest : public FreshDatabaseTest
{
protected:
    static void SetUpTestSuite()
    {
        FreshDatabaseTest::SetUpTestSuite();
        if (LangText(1010).isEmpty())
            ActivateLanguage(
                RegisterLanguageFile(qrvltest::sourceDir() + "/resources/languages/English.lng"));
    }
    void SetUp() override
    {
        FreshDatabaseTest::SetUp();
        ASSERT_TRUE(tmp.isValid());
    }
    void TearDown() override
    {
        FreshDatabaseTest::TearDown();
        // Each test's copy of the database would stay in the suite's folder until the program ends.
        QDir dir(s_dir->path());
        for (const QString &name : dir.entryList({QStringLiteral("*.qrvl")}, QDir::Files))
            if (dir.filePath(name) != s_path && dir.filePath(name) != s_made)
                dir.remove(name);
    }

    std::unique_ptr<TContactList> contacts()
    {
        return std::make_unique<TContactList>(fresh.get(), false, false, false);
    }
    int storedContactCount()
    {
        TContactList list(fresh.get(), false, false, false);
        list.LoadAccount(1);
        return list.Count();
    }
    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        const QString path = tmp.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // Runs a python3 script with python3-vobject; skips the test when either is missing.
    QByteArray runVobject(const QString &script, const QStringList &args, bool &skipped)
    {
        skipped = false;
        if (!QFile::exists(QStringLiteral("/usr/bin/python3"))) {
            skipped = true;
            return {};
        }
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), script} + args);
        EXPECT_TRUE(python.waitForFinished(120000));
        const QByteArray err = python.readAllStandardError();
        if (python.exitCode() != 0 && err.contains("No module named 'vobject'")) {
            skipped = true;
            return {};
        }
        EXPECT_EQ(python.exitCode(), 0) << err.toStdString();
        return python.readAllStandardOutput();
    }

    // The lines of the first card of the file as python3-vobject reads them: "group.NAME" (or
    // "NAME") to value, binary values in base64; skipped when python3-vobject is missing.
    QMultiMap<QString, QString> readWithVobject(const QString &path, bool &skipped)
    {
        const QString script = QStringLiteral(R"(
import base64, json, sys, vobject
card = next(vobject.readComponents(open(sys.argv[1], encoding='utf-8').read()))
out = []
for line in card.lines():
    value = line.value
    if isinstance(value, bytes):
        value = base64.b64encode(value).decode()
    elif not isinstance(value, str):
        value = str(value)
    out.append({'group': line.group or '', 'name': line.name, 'value': value})
print(json.dumps(out))
)");
        const QByteArray json = runVobject(script, {path}, skipped);
        QMultiMap<QString, QString> seen;
        for (const QJsonValue &v : QJsonDocument::fromJson(json).array()) {
            const QJsonObject o = v.toObject();
            const QString group = o[u"group"].toString();
            seen.insert((group.isEmpty() ? QString() : group + u'.') + o[u"name"].toString(),
                        o[u"value"].toString());
        }
        EXPECT_TRUE(skipped || !seen.isEmpty()) << json.toStdString();
        return seen;
    }

    QTemporaryDir tmp;

public:
    // The schema fixture keeps its folder (the database file and the engine's root) for the whole
    // program; it goes when the program ends, so the test runs leave nothing in the temp folder.
    static void RemoveSharedFolder()
    {
        delete s_dir;
        s_dir = nullptr;
    }
};

class ContactsTestCleanup : public ::testing::Environment
{
public:
    void TearDown() override { ContactsTest::RemoveSharedFolder(); }
};
inline ::testing::Environment *const ContactsTestCleanupEnvironment =
    ::testing::AddGlobalTestEnvironment(new ContactsTestCleanup);
