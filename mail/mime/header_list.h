#pragma once

// Header lines of a message, a message part or an HTTP exchange. Each item is one physical line; a
// logical header is its first line (name, separator, value) and the continuation lines that follow
// it, each beginning with a space or a tab. Names are looked up without regard to case.

#include <QString>
#include <QStringList>

enum TIdHeaderQuotingType { QuotePlain, QuoteRFC822, QuoteMIME, QuoteHTTP };

class TIdHeaderList : public QStringList
{
public:
    explicit TIdHeaderList(TIdHeaderQuotingType AQuoteType);

    QString NameValueSeparator = QStringLiteral(": ");
    bool UnfoldLines = true;
    bool FoldLines = true;
    int FoldLength = 78;
    TIdHeaderQuotingType QuoteType() const { return FQuoteType; }

    // The text of a line before its separator, not trimmed; empty for a line without one.
    QString GetName(qsizetype Index) const;
    qsizetype IndexOfName(const QString &AName) const;
    // The first header of that name, unfolded and trimmed; empty when absent.
    QString GetValue(const QString &AName) const;
    // Replaces the first header of that name in place or appends one; an empty value removes it.
    void SetValue(const QString &AName, const QString &AValue);
    // Appends a header when name and value are both non-empty.
    void AddValue(const QString &AName, const QString &AValue);
    // Every "name=value" entry through AddValue.
    void AddStdValues(const QStringList &ASrc);
    // Another header list is appended line by line; a plain list goes through AddStdValues.
    void AddStrings(const TIdHeaderList &ASrc);
    void AddStrings(const QStringList &ASrc);
    // One "name=value" entry per logical header, values unfolded.
    void ConvertToStdValues(QStringList &ADest) const;
    // The value of every header of that name, in order.
    void Extract(const QString &AName, QStringList &ADest) const;
    // Sets, replaces or (for a blank value) removes one parameter of a header value.
    void SetParam(const QString &AName, const QString &AParam, const QString &AValue);
    // Replaces ADest by the name=value form of this list.
    void AssignTo(QStringList &ADest) const;

    // The folded pieces of one header line; exposed for the encoders' tests.
    QStringList FoldLine(const QString &ALine) const;

private:
    QStringView separatorKey() const;
    // The value of the logical header starting at Index.
    QString valueAt(qsizetype Index) const;
    qsizetype continuationEnd(qsizetype Index) const;
    void writeHeader(qsizetype Index, const QString &AName, const QString &AValue);

    TIdHeaderQuotingType FQuoteType;
};

// Parameters of a structured header value ("type/sub; a=b; c="x y""), as used by Content-Type
// and Content-Disposition. Quoting follows AQuoteType; names compare without regard to case.
// The text before the first ";" outside quotes, trimmed.
QString ExtractHeaderItem(const QString &AHeaderLine);
// The unquoted value of the parameter, empty when absent.
QString ExtractHeaderSubItem(const QString &AHeaderLine, const QString &ASubItem,
                             TIdHeaderQuotingType AQuoteType = QuoteMIME);
// AHeaderLine with the parameter set to AValue (removed when AValue is empty); the value it had
// goes to AOldValue when given.
QString ReplaceHeaderSubItem(const QString &AHeaderLine, const QString &ASubItem, const QString &AValue,
                             TIdHeaderQuotingType AQuoteType = QuoteMIME, QString *AOldValue = nullptr);
