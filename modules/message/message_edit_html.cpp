// The HTML body of the composer: the editor made on first use, what the composer adds to its own
// editing (keys, quotes, emoji, the first paragraph), its mouse and the plain body's text.

#include "modules/message/message_edit_form.h"

#include "modules/mail/core/inline_content.h"
#include "ui/richtext/editor/rich_edit_frame.h"
#include "ui/richtext/html/web_browser.h"

#include <QStackedLayout>

namespace {
constexpr int txtMessageText = 6010;
}

TWebBrowser *TMessageEditForm::GetHTMLEditor()
{
    if (!HTMLEd) {
        HTMLEd = new TWebBrowser(BodyPan);
        HTMLEd->setObjectName(QStringLiteral("HTMLEd"));
        SetComposerTexts(HTMLEd, {txtMessageText});
        HTMLEd->SetBrowseMode(false);
        HTMLEd->SetCidResolver([this](const QString &ContentId, QByteArray &Data, QString &MimeType) {
            return ResolveInlineContent(this, ContentId, Data, MimeType);
        });
        static_cast<QStackedLayout *>(BodyPan->layout())->addWidget(HTMLEd);
    }
    return HTMLEd;
}

bool TMessageEditForm::HTMLEditorFocused() const
{
    return HTMLEd && HTMLEd->hasFocus();
}

QString TMessageEditForm::GetPlainBody() const
{
    return TextEd->toPlainText();
}

void TMessageEditForm::SetPlainBody(const QString &Text)
{
    TextEd->setPlainText(Text);
}

QSize TMessageEditForm::MeasureImage(const QString &)
{
    return {};
}

void TMessageEditForm::HTMLEdChange()
{
}
void TMessageEditForm::HTMLEdDisplayChanged()
{
}
void TMessageEditForm::HTMLEdEnter()
{
}
void TMessageEditForm::HTMLEdKeyDown(int &, Qt::KeyboardModifiers)
{
}
void TMessageEditForm::HTMLEdMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &)
{
}
void TMessageEditForm::HTMLEdMouseMove(Qt::KeyboardModifiers, const QPoint &)
{
}
void TMessageEditForm::HTMLEdMouseUp(Qt::MouseButton, Qt::KeyboardModifiers, const QPoint &)
{
}
