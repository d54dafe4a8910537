#include "ui/common/dropper.h"

#include <QDrag>
#include <QMimeData>
#include <QUrl>
#include <QWidget>

namespace {
const QString UriListType = QStringLiteral("text/uri-list");
}

class TLazyFilesMimeData : public QMimeData
{
public:
    explicit TLazyFilesMimeData(TDropper::TDropUp OnDropUp) : m_onDropUp(std::move(OnDropUp)) {}

    QStringList formats() const override { return {UriListType}; }
    bool hasFormat(const QString &mimeType) const override { return mimeType == UriListType; }

protected:
    QVariant retrieveData(const QString &mimeType, QMetaType type) const override
    {
        if (mimeType != UriListType)
            return {};
        if (!m_asked) {
            m_asked = true;
            if (m_onDropUp)
                m_onDropUp(m_files);
        }
        if (type.id() == QMetaType::QByteArray || type.id() == QMetaType::UnknownType)
            return FileUriList(m_files);
        QVariantList urls;
        for (const QString &file : m_files)
            urls << QUrl::fromLocalFile(file);
        return urls;
    }

private:
    TDropper::TDropUp m_onDropUp;
    mutable bool m_asked = false;
    mutable QStringList m_files;
};

QByteArray FileUriList(const QStringList &Files)
{
    QByteArray text;
    for (const QString &file : Files)
        text += QUrl::fromLocalFile(file).toEncoded() + "\r\n";
    return text;
}

TDropper::TDropper(QObject *parent) : QObject(parent)
{
}

QMimeData *TDropper::CreateDropData()
{
    return new TLazyFilesMimeData(OnDropUp);
}

Qt::DropAction TDropper::StartDrag(QWidget *Source)
{
    struct End
    {
        TDropper *self;
        ~End()
        {
            self->m_dropping = false;
            if (self->OnEndDrag)
                self->OnEndDrag();
        }
    } end{this};
    if (!Enabled || !Source)
        return Qt::IgnoreAction;
    m_dropping = true;
    auto *drag = new QDrag(Source);
    drag->setMimeData(CreateDropData());
    return drag->exec(Qt::CopyAction, Qt::CopyAction);
}
