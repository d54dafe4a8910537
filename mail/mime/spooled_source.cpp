#include "mail/mime/spooled_source.h"

#include "app/utils/file_utils.h"
#include "platform/line_connection.h"

#include <QBuffer>
#include <QFile>

TSpooledSource::~TSpooledSource()
{
    Release();
}

TSpooledSource::TSpooledSource(TSpooledSource &&AOther) noexcept
    : FBytes(std::move(AOther.FBytes)), FFileName(std::move(AOther.FFileName)), FSize(AOther.FSize)
{
    AOther.FFileName.clear();
    AOther.FSize = 0;
}

TSpooledSource &TSpooledSource::operator=(TSpooledSource &&AOther) noexcept
{
    if (this != &AOther) {
        Release();
        FBytes = std::move(AOther.FBytes);
        FFileName = std::move(AOther.FFileName);
        FSize = AOther.FSize;
        AOther.FFileName.clear();
        AOther.FSize = 0;
    }
    return *this;
}

namespace {

[[noreturn]] void notSaved(const QFile &AFile)
{
    throw Exception(QStringLiteral("Received data could not be saved: %1").arg(AFile.errorString()));
}

// A new file of TempFolder for ASource, open for writing.
void openSpoolFile(QFile &AFile, QString &AFileName)
{
    AFileName = MakeTempFileName(QStringLiteral(".eml"));
    AFile.setFileName(AFileName);
    // The message may be private: only this user reads it, even before it is complete.
    if (!AFile.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        !AFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        notSaved(AFile);
}

} // namespace

TSpooledSource TSpooledSource::Receive(TLineConnection &AConnection, qint64 ACount, qint64 AThreshold)
{
    if (ACount <= AThreshold)
        return TSpooledSource(AConnection.ReadBytes(ACount));
    TSpooledSource result;
    QFile file;
    openSpoolFile(file, result.FFileName);
    AConnection.ReadBytesTo(file, ACount);
    if (!file.flush())
        notSaved(file);
    result.FSize = ACount;
    return result;
}

std::unique_ptr<QIODevice> TSpooledSource::OpenRead() const
{
    if (!IsSpooled()) {
        auto buffer = std::make_unique<QBuffer>();
        buffer->setData(FBytes);
        buffer->open(QIODevice::ReadOnly);
        return buffer;
    }
    auto file = std::make_unique<QFile>(FFileName);
    if (!file->open(QIODevice::ReadOnly))
        return nullptr;
    return file;
}

QByteArray TSpooledSource::Bytes() const
{
    if (!IsSpooled())
        return FBytes;
    QFile file(FFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TSpooledSource::Release()
{
    if (!FFileName.isEmpty())
        QFile::remove(FFileName);
    FFileName.clear();
    FBytes.clear();
    FSize = 0;
}

TSpoolDevice::TSpoolDevice(qint64 AThreshold) : FThreshold(AThreshold)
{
    open(QIODevice::WriteOnly);
}

TSpoolDevice::~TSpoolDevice() = default;

qint64 TSpoolDevice::writeData(const char *AData, qint64 ALength)
{
    if (!FFile.isOpen() && FSource.FBytes.size() + ALength > FThreshold) {
        QString name;
        try {
            openSpoolFile(FFile, name);
        } catch (const Exception &) {
            if (!name.isEmpty())
                QFile::remove(name);
            setErrorString(FFile.errorString());
            return -1;
        }
        FSource.FFileName = name;
        if (FFile.write(FSource.FBytes) != FSource.FBytes.size()) {
            setErrorString(FFile.errorString());
            return -1;
        }
        FSource.FBytes = QByteArray();
    }
    if (FFile.isOpen()) {
        if (FFile.write(AData, ALength) != ALength) {
            setErrorString(FFile.errorString());
            return -1;
        }
    } else {
        FSource.FBytes.append(AData, qsizetype(ALength));
    }
    FSource.FSize += ALength;
    return ALength;
}

TSpooledSource TSpoolDevice::Finish()
{
    if (FFile.isOpen() && !FFile.flush())
        notSaved(FFile);
    FFile.close();
    close();
    return std::move(FSource);
}
