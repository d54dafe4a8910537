#pragma once

// The message reader and writer. The reader parses a captured source (bytes as stored or as a
// protocol client received them after dot-unstuffing, never unstuffed again) into a TIdMessage; the writer
// turns one into Internet message text on a byte sink. One client object per message operation.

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
    // Whether the writer doubles a leading "." of every line, as the SMTP data phase wants. Sources
    // kept, saved or handed to other protocols are written as they are (TIdMessage::SaveToStream).
    bool DotStuffing = true;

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
    // The next source line as it is; AEnd at the end of the source.
    QByteArray readMessageLine(bool &AEnd);
    // The rest of the source as the body of a message without parts.
    void readOnePartBody(TIdMessage &AMsg);
    void readTextPart(TIdMessage &AMsg, TIdMessageDecoder &ADecoder, int AParentBeforeHeader,
                      std::unique_ptr<TIdMessageDecoder> &ANext, bool &AMsgEnd);
    void readAttachmentPart(TIdMessage &AMsg, TIdMessageDecoder &ADecoder, int AParentBeforeHeader,
                            bool AOnePart, std::unique_ptr<TIdMessageDecoder> &ANext, bool &AMsgEnd);

    void write(const QByteArray &ABytes);
    void writeLn(const QString &ALine = QString());
    // One character per byte, a leading "." doubled when DotStuffing.
    void writeBodyLine(const QString &ALine);
    // The lines joined by CR LF, with one after the last when AFinalBreak. A part followed by a
    // boundary gets none: the line break before the boundary line belongs to the boundary.
    void writeBodyLines(const QStringList &ALines, bool AFinalBreak);
    void writeTextPart(TIdText &AText, bool AFinalBreak);
    void writeAttachment(TIdAttachment &AAttachment, bool AFinalBreak);
    void writeEncodedWhole(const QStringList &ALines, const char *AEncoderName, bool AFinalBreak);
    void writePlainBody(TIdMessage &AMsg);
    void writeMimeBody(TIdMessage &AMsg);

    TIdMessageLineSource *FSource = nullptr;
    QIODevice *FDest = nullptr;
};
