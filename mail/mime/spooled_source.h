#pragma once

// A message source as it came off the wire: small ones in memory, big ones in a file of their own
// in TempFolder, so receiving a message of hundreds of megabytes needs no more memory than a few
// read buffers. The file is the object's: it goes when the object does.

#include <QByteArray>
#include <QFile>
#include <QIODevice>
#include <QString>

#include <memory>

class TLineConnection;

// Sources above this many bytes go to a file.
inline constexpr qint64 SpoolThresholdBytes = qint64(8) * 1024 * 1024;

class TSpooledSource
{
public:
    TSpooledSource() = default;
    explicit TSpooledSource(QByteArray ABytes) : FBytes(std::move(ABytes)), FSize(FBytes.size()) {}
    ~TSpooledSource();
    TSpooledSource(TSpooledSource &&AOther) noexcept;
    TSpooledSource &operator=(TSpooledSource &&AOther) noexcept;
    TSpooledSource(const TSpooledSource &) = delete;
    TSpooledSource &operator=(const TSpooledSource &) = delete;

    // ACount bytes of the connection; above AThreshold they go to a new owner-only file in
    // TempFolder. A failed read or write raises and leaves no file behind.
    static TSpooledSource Receive(TLineConnection &AConnection, qint64 ACount,
                                  qint64 AThreshold = SpoolThresholdBytes);

    bool IsSpooled() const { return !FFileName.isEmpty(); }
    QString FileName() const { return FFileName; }
    qint64 Size() const { return FSize; }
    // A device reading the source from its start (the file, or a buffer over the bytes).
    std::unique_ptr<QIODevice> OpenRead() const;
    // The whole source in memory, for readers that do not stream yet.
    QByteArray Bytes() const;
    // Deletes the file now (also done by the destructor).
    void Release();

private:
    friend class TSpoolDevice;
    QByteArray FBytes;
    QString FFileName;
    qint64 FSize = 0;
};

// A write-only device for a source whose size is known only at its end (a POP3 message): the
// bytes collect in memory and move to a file of TempFolder once they pass the threshold. Finish
// hands them over; a device dropped unfinished deletes its file.
class TSpoolDevice : public QIODevice
{
public:
    explicit TSpoolDevice(qint64 AThreshold = SpoolThresholdBytes);
    ~TSpoolDevice() override;

    TSpooledSource Finish();
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *AData, qint64 ALength) override;

private:
    qint64 FThreshold;
    TSpooledSource FSource;
    QFile FFile;
};
