#pragma once

// The input parameters and output columns of a statement: TIBXSQLDA, a list of TIBXSQLVAR, each a
// typed view of one entry of the engine's descriptor block with the data buffers the engine reads
// parameters from and writes fetched rows into.
//
// Rules: a value set on a parameter is set on every parameter with the same name; setting a value
// sets the parameter's engine type to that value's type (the engine converts); an empty text stored
// into a parameter makes it NULL. Entries belong to their statement's thread.

#include "db/engine/engine_types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

// The program's date-time (app/core/datetime.h), declared here to keep this header light.
using TDateTime = double;

class QIODevice;
class TIBSQL;
class TIBXSQLDA;
class TDynamicLibrary;

// Engine type codes (plus 1 when the entry is nullable).
namespace EngineType {
enum : int {
    Varying = 448,
    Text = 452,
    Double = 480,
    Float = 482,
    Long = 496,
    Short = 500,
    Timestamp = 510,
    Blob = 520,
    DFloat = 530,
    Array = 540,
    Quad = 550,
    Time = 560,
    Date = 570,
    Int64 = 580,
    // The engine's own codes of its boolean and of an untyped parameter ("? IS NULL").
    Boolean = 32764,
    Null = 32766,
};
}

// The published version-1 layout of one descriptor entry (160 bytes on 64-bit processes).
struct TXSQLVARV1
{
    short sqltype;
    short sqlscale;
    short sqlsubtype;
    short sqllen;
    char *sqldata;
    short *sqlind;
    short sqlname_length;
    char sqlname[32];
    short relname_length;
    char relname[32];
    short ownname_length;
    char ownname[32];
    short aliasname_length;
    char aliasname[32];
};

// A 64-bit fixed-point value with four decimals (the value times 10000).
struct TCurrency
{
    std::int64_t scaled = 0;
    double toDouble() const { return scaled / 10000.0; }
    bool operator==(const TCurrency &) const = default;
};

// Days between the engine's day 0 (17 November 1858) and the program's (30 December 1899), and
// the engine's time units (1/10000 s) per day.
inline constexpr int EngineDayOffset = 15018;
inline constexpr std::int64_t EngineTimeUnitsPerDay = 864000000;

// The abstract view of one engine entry.
class TSQLVAR
{
public:
    virtual ~TSQLVAR() = default;
    virtual QByteArray AliasName() const = 0;
    virtual QByteArray OwnName() const = 0;
    virtual QByteArray RelName() const = 0;
    virtual char *SqlData() const = 0;
    virtual short *SqlInd() const = 0;
    virtual int SqlLen() const = 0;
    virtual QByteArray SqlName() const = 0;
    virtual int SqlPrecision() const = 0;
    virtual int SqlScale() const = 0;
    virtual int SqlSubtype() const = 0;
    virtual int SqlType() const = 0;
    virtual TXSQLVARV1 *XSqlVar() const = 0;
    virtual void SetAliasName(const QByteArray &Value) = 0;
    virtual void SetOwnName(const QByteArray &Value) = 0;
    virtual void SetRelName(const QByteArray &Value) = 0;
    virtual void SetSqlName(const QByteArray &Value) = 0;
    virtual void SetSqlData(char *Value) = 0;
    virtual void SetSqlInd(short *Value) = 0;
    virtual void SetSqlLen(int Value) = 0;
    virtual void SetSqlPrecision(int Value) = 0;
    virtual void SetSqlScale(int Value) = 0;
    virtual void SetSqlSubtype(int Value) = 0;
    virtual void SetSqlType(int Value) = 0;
    virtual void SetXSqlVar(TXSQLVARV1 *Value) = 0;
    // Resize the data or indicator buffer, zero-filling from OldSize on (0 frees it).
    virtual void SetDataSize(int OldSize, int NewSize) = 0;
    virtual void SetIndSize(int OldSize, int NewSize) = 0;
    // The type without its null bit.
    int SqlDef() const { return SqlType() & ~1; }
};

class TSQLVAR_V1 : public TSQLVAR
{
public:
    explicit TSQLVAR_V1(TXSQLVARV1 *Entry) : FXSQLVAR(Entry) {}
    QByteArray AliasName() const override;
    QByteArray OwnName() const override;
    QByteArray RelName() const override;
    char *SqlData() const override { return FXSQLVAR->sqldata; }
    short *SqlInd() const override { return FXSQLVAR->sqlind; }
    int SqlLen() const override { return static_cast<unsigned short>(FXSQLVAR->sqllen); }
    QByteArray SqlName() const override;
    int SqlPrecision() const override;
    int SqlScale() const override { return FXSQLVAR->sqlscale; }
    int SqlSubtype() const override { return FXSQLVAR->sqlsubtype; }
    int SqlType() const override { return FXSQLVAR->sqltype; }
    TXSQLVARV1 *XSqlVar() const override { return FXSQLVAR; }
    void SetAliasName(const QByteArray &Value) override;
    void SetOwnName(const QByteArray &Value) override;
    void SetRelName(const QByteArray &Value) override;
    void SetSqlName(const QByteArray &Value) override;
    void SetSqlData(char *Value) override { FXSQLVAR->sqldata = Value; }
    void SetSqlInd(short *Value) override { FXSQLVAR->sqlind = Value; }
    void SetSqlLen(int Value) override { FXSQLVAR->sqllen = static_cast<short>(Value); }
    void SetSqlPrecision(int Value) override;
    void SetSqlScale(int Value) override { FXSQLVAR->sqlscale = static_cast<short>(Value); }
    void SetSqlSubtype(int Value) override { FXSQLVAR->sqlsubtype = static_cast<short>(Value); }
    void SetSqlType(int Value) override { FXSQLVAR->sqltype = static_cast<short>(Value); }
    void SetXSqlVar(TXSQLVARV1 *Value) override { FXSQLVAR = Value; }
    void SetDataSize(int OldSize, int NewSize) override;
    void SetIndSize(int OldSize, int NewSize) override;

private:
    TXSQLVARV1 *FXSQLVAR;
};

class TIBXSQLVAR
{
public:
    TIBXSQLVAR(TIBXSQLDA *Parent, TIBSQL *Query);
    ~TIBXSQLVAR();
    TIBXSQLVAR(const TIBXSQLVAR &) = delete;
    TIBXSQLVAR &operator=(const TIBXSQLVAR &) = delete;

    // Reading (NULL gives 0, empty text or false; a conversion failure is "Invalid data conversion").
    std::int64_t AsInt64() const;
    int AsInteger() const;
    int AsLong() const { return AsInteger(); }
    short AsShort() const;
    double AsDouble() const;
    float AsFloat() const;
    TCurrency AsCurrency() const;
    TDateTime AsDateTime() const;
    TDateTime AsDate() const { return AsDateTime(); }
    TDateTime AsTime() const { return AsDateTime(); }
    QByteArray AsRawByteString() const;
    QString AsString() const;
    QString AsTrimString() const;
    QString AsUTF8String() const;
    QByteArray AsBytes() const;
    bool AsBoolean() const;
    TISCQuad AsQuad() const;
    QVariant AsVariant() const;
    QVariant Value() const { return AsVariant(); }
    char *AsPointer() const;

    // Writing (each setter applies to every parameter of the statement with the same name).
    void SetAsInt64(std::int64_t Value);
    void SetAsInteger(int Value);
    void SetAsLong(int Value) { SetAsInteger(Value); }
    void SetAsShort(short Value);
    void SetAsDouble(double Value);
    void SetAsFloat(float Value);
    void SetAsCurrency(TCurrency Value);
    void SetAsDateTime(TDateTime Value);
    void SetAsDate(TDateTime Value);
    void SetAsTime(TDateTime Value);
    void SetAsQuad(const TISCQuad &Value);
    void SetAsRawByteString(const QByteArray &Value);
    void SetAsString(const QString &Value);
    void SetAsTrimString(const QString &Value);
    void SetAsUTF8String(const QString &Value);
    void SetAsBytes(const QByteArray &Value);
    void SetAsBoolean(bool Value);
    void SetAsVariant(const QVariant &Value);
    void SetValue(const QVariant &Value) { SetAsVariant(Value); }
    void SetAsPointer(const char *Value);

    bool IsNull() const;
    void SetIsNull(bool Value);
    bool IsNullable() const;
    void SetIsNullable(bool Value);
    // Copies another entry's descriptor, null state and data into every same-named entry.
    void SetSqlVar(const TIBXSQLVAR &Other);

    // Blob transfer: the whole content of a stream as a new blob (parameter side), or of the
    // column's blob appended to a stream (column side).
    void LoadFromStream(QIODevice &Stream);
    void SaveToStream(QIODevice &Stream) const;
    void LoadFromFile(const QString &FileName);

    int Index() const { return FIndex; }
    void SetIndex(int Value) { FIndex = Value; }
    bool Modified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    QString Name() const { return FName; }
    void SetName(const QString &Value) { FName = Value; }
    int Size() const { return FXSQLVAR->SqlLen(); }
    int SQLType() const { return FXSQLVAR->SqlDef(); }
    TSQLVAR &SqlVar() const { return *FXSQLVAR; }
    TSQLVAR &Data() const { return *FXSQLVAR; }
    int MaxLen() const { return FMaxLen; }
    void SetMaxLen(int Value) { FMaxLen = Value; }

private:
    friend class TIBXSQLDA;
    // Every entry of the list that shares this entry's name, this one included. Grouped once per
    // set of names, not per value set: a row of twenty parameters is bound many times over.
    const std::vector<TIBXSQLVAR *> &SameNamed() const;
    void SetNumeric(int Type, int Scale, int Length, const void *Value);
    void SetDateTimeValue(int Type, int Length, const void *Value);
    void StoreString(const QByteArray &Value, bool IsText);
    int CodePage() const;
    int Dialect() const;
    [[noreturn]] void ConversionError() const;
    QByteArray ReadBlob() const;
    void WriteBlob(const QByteArray &Bytes);
    // Creates a blob, lets Write fill it, and binds its id to this parameter.
    void writeNewBlob(const std::function<void(TISCHandle *, TDynamicLibrary &, TStatusVector &)> &Write);

    TIBXSQLDA *FParent;
    TIBSQL *FSQL;
    int FIndex = 0;
    bool FModified = false;
    QString FName;
    std::unique_ptr<TSQLVAR> FXSQLVAR;
    int FMaxLen = 0;
    std::vector<TIBXSQLVAR *> FSameNamed;
};

class TIBXSQLDA
{
public:
    explicit TIBXSQLDA(TIBSQL *Query);
    ~TIBXSQLDA();
    TIBXSQLDA(const TIBXSQLDA &) = delete;
    TIBXSQLDA &operator=(const TIBXSQLDA &) = delete;

    // The engine block (nullptr before the first sizing).
    void *AsXSQLDA() const { return FXSQLDA; }
    int Count() const { return FCount; }
    void SetCount(int Value);
    bool Modified() const;
    QByteArray Names() const;
    QString UniqueRelationName() const { return FUniqueRelationName; }
    TIBXSQLVAR &Vars(int Idx) const;
    TIBXSQLVAR &operator[](int Idx) const { return Vars(Idx); }
    // The entry named Name (normalised), or nullptr.
    TIBXSQLVAR *ByName(const QString &Name) const;
    int IndexOfName(const QString &Name) const;

    void AddName(const QString &FieldName, int Idx);
    // Names (output lists only), buffer sizes and indicators after a describe call.
    void Initialize();
    TIBSQL *Query() const { return FSQL; }

private:
    friend class TIBXSQLVAR;
    // Fills every entry's same-name group from the names as they are now.
    void groupNames();

    TIBSQL *FSQL;
    int FCount = 0;
    bool FGroupsValid = false;
    QStringList FNames;
    int FSize = 0;
    char *FXSQLDA = nullptr;
    std::vector<std::unique_ptr<TIBXSQLVAR>> FXSQLVARs;
    QString FUniqueRelationName;
};
