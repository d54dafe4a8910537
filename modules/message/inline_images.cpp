// The pictures of an HTML text as inline parts of an attachment list (see inline_images.h).

#include "modules/message/inline_images.h"

#include "modules/message/core/store_logic.h"

#include "items/core/attachment_store.h"
#include "items/core/attachments.h"
#include "ui/richtext/html/web_browser.h"

#include <QPointer>
#include <QRegularExpression>

namespace {

QString inlDecodeAttribute(QString Value)
{
    Value.replace(QLatin1StringView("&quot;"), QLatin1StringView("\""));
    Value.replace(QLatin1StringView("&#39;"), QLatin1StringView("'"));
    Value.replace(QLatin1StringView("&lt;"), QLatin1StringView("<"));
    Value.replace(QLatin1StringView("&gt;"), QLatin1StringView(">"));
    Value.replace(QLatin1StringView("&amp;"), QLatin1StringView("&"));
    return Value;
}

// Removes an attachment from the list, with its row when it was stored.
void inlDropAttachment(TAttachmentList &List, int Index)
{
    if (AttachmentIsStored(*List.Get(Index)))
        DeleteAttachment(List, Index, false);
    else
        List.Delete(Index);
}

// Makes the inline pictures of the HTML source parts of the list and names them in the HTML.
class TInlineImageRewriter
{
public:
    explicit TInlineImageRewriter(TAttachmentList &List) : m_list(List) {}

    QString Rewrite(const QString &Html)
    {
        static const QRegularExpression img(QStringLiteral("<img\\b[^>]*>"),
                                            QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression body(QStringLiteral("<body\\b[^>]*>"),
                                             QRegularExpression::CaseInsensitiveOption);
        QString result = rewriteTags(Html, img, QStringLiteral("src"));
        return rewriteTags(result, body, QStringLiteral("background"));
    }

    // Content ids the rewritten HTML names.
    const QSet<QString> &Used() const { return m_used; }

private:
    QString rewriteTags(const QString &Html, const QRegularExpression &Tag, const QString &Attribute)
    {
        const QRegularExpression attribute(
            QStringLiteral("(\\s)%1\\s*=\\s*(\"([^\"]*)\"|'([^']*)'|([^\\s>\"']+))").arg(Attribute),
            QRegularExpression::CaseInsensitiveOption);
        QString result;
        qsizetype done = 0;
        for (auto tags = Tag.globalMatch(Html); tags.hasNext();) {
            const auto tag = tags.next();
            QString text = tag.captured();
            if (const auto value = attribute.match(text); value.hasMatch()) {
                const QString src = ReadImageSource(value);
                const QString cid = partFor(src);
                if (cid.isNull())
                    text.remove(value.capturedStart(), value.capturedLength());
                else if (cid != src)
                    text.replace(value.capturedStart(), value.capturedLength(),
                                 value.captured(1) + Attribute + QStringLiteral("=\"") + cid + u'"');
            }
            result.append(QStringView(Html).mid(done, tag.capturedStart() - done));
            result.append(text);
            done = tag.capturedEnd();
        }
        result.append(QStringView(Html).mid(done));
        return result;
    }

    // The address an IMG src (or the background) holds, its entities decoded.
    static QString ReadImageSource(const QRegularExpressionMatch &Value)
    {
        return inlDecodeAttribute(Value.captured(3) + Value.captured(4) + Value.captured(5));
    }

    // A data URI of a picture becomes an inline part: Source becomes its content id text.
    bool AddDataURIImage(QString &Source)
    {
        const ComposerStore::TDataURIImage image = ComposerStore::ParseImageDataURI(Source);
        if (!image.Valid)
            return false;
        Source = attach(image.Data, [&](const QString &Cid) {
            return ComposerStore::InlineImageFileName(Cid, image.SubType);
        });
        return true;
    }

    // A local file is never read: Source becomes null (the src goes).
    static bool DropFileImage(QString &Source)
    {
        if (ComposerStore::LocalImagePath(Source).isEmpty())
            return false;
        Source = QString();
        return true;
    }

    // The content id text the source becomes; the source itself when it stays (a remote picture,
    // a part named already); null when it must go.
    QString partFor(QString Src)
    {
        if (Src.startsWith(QLatin1StringView("cid:"), Qt::CaseInsensitive))
            m_used.insert(Src);
        else if (!AddDataURIImage(Src))
            DropFileImage(Src);
        return Src;
    }

    // An inline part with these bytes: one made before for the same picture keeps its content id,
    // so repeated auto-saves do not make new parts.
    QString attach(const QByteArray &Data, const std::function<QString(const QString &Cid)> &FileName)
    {
        for (int i = 0; i < m_list.Count(); ++i) {
            TAttachment *existing = m_list.Get(i);
            if (!existing->CID().isEmpty() && existing->Size() == Data.size() &&
                AttachmentData(*existing) == Data) {
                m_used.insert(existing->CID());
                return existing->CID();
            }
        }
        TAttachment *attachment = m_list.AddNew();
        const QString cid = ComposerStore::NewInlineContentID();
        attachment->SetCID(cid);
        attachment->SetFileName(FileName(cid));
        attachment->SetData(Data);
        m_used.insert(cid);
        return cid;
    }

    TAttachmentList &m_list;
    QSet<QString> m_used;
};

} // namespace

QString RewriteInlineImages(const QString &Html, TAttachmentList &List, QSet<QString> &Used)
{
    TInlineImageRewriter rewriter(List);
    const QString result = rewriter.Rewrite(Html);
    Used = rewriter.Used();
    return result;
}

int PruneInlineParts(TAttachmentList &List, bool PlainText, const QSet<QString> &Used)
{
    int kept = 0;
    for (int i = List.Count() - 1; i >= 0; --i) {
        const QString cid = List.Get(i)->CID();
        if (cid.isEmpty())
            continue;
        if (!PlainText && Used.contains(cid))
            ++kept;
        else
            inlDropAttachment(List, i);
    }
    return kept;
}

void StoreInlineImagesOf(TWebBrowser &Editor, QObject *Context, std::function<TAttachmentList *()> List,
                         std::function<void(const QString &Html, int Kept, bool Modified)> Done,
                         bool KeepCleared)
{
    QPointer<QObject> context(Context);
    QPointer<TWebBrowser> editor(&Editor);
    Editor.WhenIdle([context, editor, List, Done, KeepCleared] {
        if (!context || !editor)
            return;
        // Read once the queued writes ran: a change of the mark may still be on its way.
        const bool modified = editor->Modified();
        editor->Source([context, editor, modified, List, Done, KeepCleared](const QString &Html) {
            if (!context || !editor)
                return;
            TAttachmentList *list = List ? List() : nullptr;
            if (!list)
                return;
            QSet<QString> used;
            const QString html = RewriteInlineImages(Html, *list, used);
            const int kept = PruneInlineParts(*list, false, used);
            if (KeepCleared) {
                if (Done)
                    Done(html, kept, modified);
                return;
            }
            editor->SetModified(modified);
            // Done runs once the mark stands again, so a caller reading it sees the true one.
            editor->WhenIdle([context, editor, html, kept, modified, Done] {
                if (context && editor && Done)
                    Done(html, kept, modified);
            });
        });
    });
}
