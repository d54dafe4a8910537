#pragma once

// Whole cloud runs of profiles that sync password entries, with what their tests share: profiles,
// stored mappings, password entries by their field values and the server's enciphered files read
// back by outside readers (the openssl command line, then Python's csv module).

#include "sync/cloud/cloud_fields.h"
#include "sync/cloud/cloud_pass_groups.h"

#include "db/database.h"
#include "db/db_connection.h"
#include "items/core/item_types.h"
#include "items/core/sync_info.h"
#include "items/modules/pass_entries.h"

#include "tests/sync/cloud/cloud_run_fixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <map>
#include <memory>

// A file's rows: column name to value.
using TPassFileRow = std::map<QString, QString>;

class PassRunFixture : public CloudRunFixture
{
protected:
    void TearDown() override
    {
        ContactFieldsReadOnly = false;
        CloudRunFixture::TearDown();
    }

    static qint32 addPassProfile(TDB &db, bool deleteItems = true)
    {
        return addProfile(db, stOwnCloud, sd2Way, deleteItems, true, {itPassEntry});
    }
    static void storeMappings(TDB &db, qint32 profile, qint32 idDatabase,
                              const std::map<qint64, qint64> &remoteToLocal)
    {
        TSyncInfoList list(&db, stOwnCloud);
        list.Load(profile, idDatabase);
        for (const auto &[remote, local] : remoteToLocal)
            list.Add(remote, local, 0, QString(), QString());
        list.Store(false, false);
    }

    // The bytes as the WebDAV client's cipher stores them under password.
    static QByteArray encipher(const QByteArray &plain, const QString &password)
    {
        return CloudFileEncipher(plain, password);
    }
    // A stored enciphered file read back by the openssl command line, with the check value the
    // password must give; empty when either fails. Passwords and keys are never printed.
    QByteArray decipherWithOpenSSL(const QByteArray &stored, const QString &password) const
    {
        const QByteArray check = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Md5);
        if (stored.size() < 32 || stored.left(16) != check)
            return QByteArray();
        QTemporaryDir dir;
        const QString in = dir.filePath(QStringLiteral("in")), out = dir.filePath(QStringLiteral("out"));
        QFile file(in);
        if (!file.open(QIODevice::WriteOnly))
            return QByteArray();
        file.write(stored.mid(16));
        file.close();
        QProcess openssl;
        openssl.start(QStringLiteral("openssl"),
                      {QStringLiteral("enc"), QStringLiteral("-d"), QStringLiteral("-aes-256-cbc"),
                       QStringLiteral("-K"),
                       QString::fromLatin1(
                           QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex()),
                       QStringLiteral("-iv"), QString(32, u'0'), QStringLiteral("-in"), in,
                       QStringLiteral("-out"), out});
        if (!openssl.waitForFinished(60000) || openssl.exitStatus() != QProcess::NormalExit ||
            openssl.exitCode() != 0)
            return QByteArray();
        QFile result(out);
        return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
    }

    // The rows of an enciphered file of the server as the openssl command line and Python's csv
    // module read it with password (the profile's when empty); the header row first, as a row of
    // its own names. Empty when the file does not decipher.
    std::vector<TPassFileRow> serverRows(const QString &name, const QString &password = QString()) const
    {
        const QByteArray plain = decipherWithOpenSSL(
            serverBytes(stOwnCloud, name), password.isEmpty() ? QString::fromLatin1(crtPassword) : password);
        if (plain.isEmpty())
            return {};
        QProcess python;
        python.start(QStringLiteral("python3"),
                     {QStringLiteral("-c"),
                      QStringLiteral("import csv,io,json,sys\n"
                                     "text=sys.stdin.buffer.read().decode('utf-8-sig')\n"
                                     "rows=list(csv.reader(io.StringIO(text,newline=''),delimiter=';'))\n"
                                     "head=rows[0]\n"
                                     "out=[dict(zip(head,head))]+[dict(zip(head,r)) for r in rows[1:] if r]\n"
                                     "json.dump(out,sys.stdout)\n")});
        python.write(plain);
        python.closeWriteChannel();
        EXPECT_TRUE(python.waitForFinished(30000));
        std::vector<TPassFileRow> rows;
        for (const QJsonValue &value : QJsonDocument::fromJson(python.readAllStandardOutput()).array()) {
            TPassFileRow row;
            const QJsonObject object = value.toObject();
            for (auto it = object.begin(); it != object.end(); ++it)
                row[it.key()] = it.value().toString();
            rows.push_back(row);
        }
        return rows;
    }

    // A password entry with values by field id, stored; its local id.
    static qint64 addEntry(TDB &db, const std::map<qint32, QString> &values, bool isPrivateEntry = false)
    {
        TPassEntryList list(&db, false);
        TPassEntry *entry = list.AddNew();
        for (const auto &[id, value] : values)
            entry->SetFieldByID(id, value);
        if (isPrivateEntry)
            entry->SetStatus(isPrivate);
        list.Store(false);
        return entry->idItem();
    }
    // Every password entry by title: its plain values, built-in fields by their ids and the user's
    // by their names, the entry's local id under "#".
    static std::map<QString, TPassFileRow> entriesByTitle(TDB &db)
    {
        TPassEntryList list(&db, false);
        list.LoadAll();
        std::map<QString, TPassFileRow> found;
        for (int i = 0; i < list.Count(); ++i) {
            TPassEntry *entry = list.Get(i);
            TPassFileRow values{{QStringLiteral("#"), QString::number(entry->idItem())}};
            for (int f = 0; f < list.Fields().EnabledCount(); ++f) {
                const TPassEntryField *field = list.Fields().Get(f);
                if (!entry->GetField(f).isEmpty())
                    values[field->idField() < 1000 ? QString::number(field->idField()) : field->Name()] =
                        entry->GetField(f);
            }
            const QString title = entry->GetFieldByID(PassTitleFieldID);
            EXPECT_EQ(found.count(title), 0u) << "two entries titled " << title.toStdString();
            found[title] = values;
        }
        return found;
    }
};
