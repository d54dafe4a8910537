#include "items/core/database_params.h"

#include "items/core/compared_text.h"

#include "app/core/ansi.h"
#include "db/database.h"
#include "db/db_connection.h"
#include "db/engine/ib_sql.h"
#include "db/engine/ib_xsqlda.h"

#include <QCryptographicHash>

namespace {

constexpr int NameColumnLength = 20;
constexpr int TextColumnBytes = 100;
constexpr QChar KeyMarker = u'~';

} // namespace

QString StoredDatabaseParamName(const QString &Name)
{
    if (Name.size() <= NameColumnLength && !Name.contains(KeyMarker) && FromAnsi(ToAnsi(Name)) == Name)
        return Name;
    // 19 characters of the digest keep 114 bits: no two names the program uses can meet, and the
    // marker keeps the keys apart from every name stored as it is.
    const QByteArray digest = QCryptographicHash::hash(Name.toUtf8(), QCryptographicHash::Sha256);
    const QByteArray text = digest.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return KeyMarker + QString::fromLatin1(text.left(NameColumnLength - 1));
}

QString ReadDatabaseParam(TDB &DB, const QString &Name, qint64 Parent)
{
    TSQL *sql = DB.PrepareReadSQL(
        QStringLiteral("select Text,Text2 from Param2View where Name=:P0 and idParent=:P1"));
    SetComparedText(DB, sql->Params()[0], ToAnsi(StoredDatabaseParamName(Name)));
    sql->Params()[1].SetAsInt64(Parent);
    sql->ExecQuery();
    QByteArray bytes;
    if (!sql->Eof())
        bytes = sql->Fields(0).AsRawByteString() + sql->Fields(1).AsRawByteString();
    sql->Close();
    return QString::fromUtf8(bytes);
}

void WriteDatabaseParam(TDB &DB, const QString &Name, const QString &Value, qint64 Parent)
{
    const QString name = StoredDatabaseParamName(Name);
    TWriteTransaction transaction(DB, 1);
    if (Value.isEmpty()) {
        TSQL *sql =
            DB.PrepareWriteSQL(1, QStringLiteral("delete from Param2View where Name=:P0 and idParent=:P1"));
        SetComparedText(DB, sql->Params()[0], ToAnsi(name));
        sql->Params()[1].SetAsInt64(Parent);
        sql->ExecQuery();
    } else {
        const QByteArray bytes = Value.toUtf8();
        auto bind = [&](TSQL *sql) {
            // Raw bytes: the cut at byte 100 may fall inside a character.
            sql->Params()[0].SetAsRawByteString(bytes.left(TextColumnBytes));
            sql->Params()[1].SetAsRawByteString(bytes.mid(TextColumnBytes));
            // The same code-page bytes the select and delete compare (the layer enciphers them here).
            sql->Params()[2].SetAsRawByteString(ToAnsi(name));
            sql->Params()[3].SetAsInt64(Parent);
            sql->ExecQuery();
            return sql->RowsAffected();
        };
        if (bind(DB.PrepareWriteSQL(
                1, QStringLiteral(
                       "update Param2View set Text=:P0,Text2=:P1 where Name=:P2 and idParent=:P3"))) == 0)
            bind(DB.PrepareWriteSQL(
                1,
                QStringLiteral("insert into Param2View (Text,Text2,Name,idParent) values(:P0,:P1,:P2,:P3)")));
    }
    transaction.Commit();
}

void InstallDatabaseParamHooks()
{
    DatabaseHooks.ReadDatabaseParam = [](TDB &Db, const QString &Name, std::int64_t Parent) {
        return ReadDatabaseParam(Db, Name, Parent);
    };
    DatabaseHooks.WriteDatabaseParam = [](TDB &Db, const QString &Name, const QString &Value,
                                          std::int64_t Parent) {
        WriteDatabaseParam(Db, Name, Value, Parent);
    };
}
