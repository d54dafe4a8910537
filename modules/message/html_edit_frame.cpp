// THTMLEditFrame: the format bar, the browser in edit mode, and the text's inline pictures.

#include "modules/message/html_edit_frame.h"

THTMLEditFrame::THTMLEditFrame(QWidget *Parent) : QWidget(Parent)
{
}

THTMLEditFrame::~THTMLEditFrame() = default;

void THTMLEditFrame::Init(TAttachmentList *Attachments)
{
    FAttachments = Attachments;
}

void THTMLEditFrame::SetHTML(const QString &, std::function<void()> Done)
{
    if (Done)
        Done();
}

void THTMLEditFrame::GetHTML(std::function<void(const QString &)> Done)
{
    if (Done)
        Done(QString());
}

void THTMLEditFrame::IsEmpty(std::function<void(bool)> Done)
{
    if (Done)
        Done(true);
}

void THTMLEditFrame::Done()
{
    FAttachments = nullptr;
}

bool THTMLEditFrame::Modified() const
{
    return false;
}

void THTMLEditFrame::SetModified(bool)
{
}

void THTMLEditFrame::UpdateEmojiItem()
{
}
