#pragma once

// The message reader and writer. The reader parses a captured source (bytes as stored or as a
// protocol client received them after dot-unstuffing) into a TIdMessage; the writer turns one
// into Internet message text on a byte sink. One client object per message operation.

#include <QByteArray>
#include <QString>

#include <memory>

class QIODevice;
class TIdMessage;
class TIdMessageLineSource;
class TIdText;
class TIdAttachment;
class TIdMessageDecoder;

class TIdMessageClient
{
public:
    // Not used by reading and writing; kept for the protocol clients' settings.
    int MsgLineLength = 79;
    QString MsgLineFold = QStringLiteral("\t");

    // Reads the header block and, unless AHeaderOnly, the body from ASource.
    void ProcessMessage(TIdMessage &AMsg, QByteArray ASource, bool AHeaderOnly);
    void ProcessMessage(TIdMessage &AMsg, TIdMessageLineSource &ASource, bool AHeaderOnly);
    // Reads header lines into AMsg.Headers and runs ProcessHeaders; returns the last line read.
    QString ReceiveHeader(TIdMessage &AMsg, const QString &AAltTerm = QString());
    void ReceiveBody(TIdMessage &AMsg, const QString &ADelim = QStringLiteral("."));

    // Writes to ADest; failures of ADest raise an Exception.
    void SendMsg(TIdMessage &AMsg, QIODevice &ADest, bool AHeadersOnly = false);
    // The steps of SendMsg, writing to the destination set before (not owned).
    void SetDestination(QIODevice *ADest) { FDest = ADest; }
    void SendHeader(TIdMessage &AMsg);
    void SendBody(TIdMessage &AMsg);

private:
    // Message-level line: "." ends the message, a leading ".." loses one full stop.
    QByteArray readMessageLine(bool &AEnd);
    void readTextPart(TIdMessage &AMsg, TIdMessageDecoder &ADecoder, int AParentBeforeHeader,
                      std::unique_ptr<TIdMessageDecoder> &ANext, bool &AMsgEnd);
    void readAttachmentPart(TIdMessage &AMsg, TIdMessageDecoder &ADecoder, int AParentBeforeHeader,
                            bool AOnePart, std::unique_ptr<TIdMessageDecoder> &ANext, bool &AMsgEnd);

    void write(const QByteArray &ABytes);
    void writeLn(const QString &ALine = QString());
    // One character per byte, a leading "." doubled.
    void writeBodyLine(const QString &ALine);
    void writeTextPart(TIdText &AText, QChar AEncoding, const QString &ACharSet);
    void writeAttachment(TIdAttachment &AAttachment, QChar AEncoding, const QString &ACharSet);
    void writeEncodedWhole(const QStringList &ALines, const char *AEncoderName);
    void writePlainBody(TIdMessage &AMsg);
    void writeMimeBody(TIdMessage &AMsg, QChar AEncoding, const QString &ACharSet);

    TIdMessageLineSource *FSource = nullptr;
    QIODevice *FDest = nullptr;
};
