#include "modules/mail/quick_reply_panel.h"

#include "app/core/language.h"
#include "items/core/attachments.h"
#include "ui/common/attachments_strip.h"
#include "ui/common/pop_list_form.h"
#include "ui/common/tagedit/tag_edit_frame.h"
#include "ui/richtext/editor/edit_commands.h"
#include "ui/richtext/editor/rich_edit_frame.h"

#include <QComboBox>
#include <QDragEnterEvent>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int txtQuickReplyPrompt = 6150;
constexpr int txtQuickReplyPanel = 6276;
constexpr int txtQuickReplySend = 3205;
constexpr int txtQuickReplyFrom = 6001;
constexpr int txtQuickReplyKind = 6018;
// The reply box's items in index order, with the pictures the toolbar gives these commands.
struct TQuickReplyKindRow
{
    int Text;
    QStyle::StandardPixmap Picture;
};
const TQuickReplyKindRow QuickReplyKindRows[] = {
    {6036, QStyle::SP_ArrowBack},
    {6019, QStyle::SP_MediaSeekBackward},
    {6020, QStyle::SP_ArrowForward},
};
constexpr int QuickReplyIdentityRole = Qt::UserRole;
constexpr int QuickReplyAccountRole = Qt::UserRole + 1;

} // namespace

TQuickReplyPanel::TQuickReplyPanel(QWidget *Parent) : QWidget(Parent)
{
    setObjectName(QStringLiteral("QuickReplyPnl"));
    // The splitter above may make it as small as the user drags it; its host closes it below
    // the least useful height.
    setMinimumHeight(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);

    QREditEd = new TTagEditFrame(this);
    QREditEd->setObjectName(QStringLiteral("QREditEd"));
    QREditEd->MultiLine = true;
    layout->addWidget(QREditEd, 1);

    QRAttachmFrame = new TAttachmFrame2(this);
    QRAttachmFrame->setObjectName(QStringLiteral("QRAttachmFrame"));
    layout->addWidget(QRAttachmFrame);
    // Files dropped on the editor join the strip.
    QREditEd->Attachments = QRAttachmFrame;

    QRSendPnl = new QWidget(this);
    QRSendPnl->setObjectName(QStringLiteral("QRSendPnl"));
    auto *row = new QHBoxLayout(QRSendPnl);
    row->setContentsMargins(0, 0, 0, 0);
    QRReplyCB = new QComboBox(QRSendPnl);
    QRReplyCB->setObjectName(QStringLiteral("QRReplyCB"));
    for (const TQuickReplyKindRow &kind : QuickReplyKindRows)
        QRReplyCB->addItem(style()->standardIcon(kind.Picture), LangText(kind.Text));
    QRReplyCB->setCurrentIndex(0);
    QRSenderCB = new QComboBox(QRSendPnl);
    QRSenderCB->setObjectName(QStringLiteral("QRSenderCB"));
    QRSenderCB->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    QRSendBtn = new QPushButton(QRSendPnl);
    QRSendBtn->setObjectName(QStringLiteral("QRSendBtn"));
    QRSendBtn->setIcon(style()->standardIcon(QStyle::SP_DialogYesButton));
    QRSendBtn->setEnabled(false);
    row->addWidget(QRReplyCB);
    row->addWidget(QRSenderCB, 1);
    row->addStretch();
    row->addWidget(QRSendBtn);
    // The boxes stand as high as the button beside them.
    QRReplyCB->setMinimumHeight(QRSendBtn->sizeHint().height());
    QRSenderCB->setMinimumHeight(QRSendBtn->sizeHint().height());
    layout->addWidget(QRSendPnl);

    connect(QREditEd->RichViewEdit, &QTextEdit::textChanged, this, [this] { UpdateSendEnabled(); });
    QRAttachmFrame->OnChange = [this] { UpdateSendEnabled(); };
    QRAttachmFrame->OnDelete = [this] { UpdateSendEnabled(); };
    // Addresses and links pasted into the answer become links, as typed ones do.
    QREditEd->RichViewEdit->PasteMimeData = [this](const QMimeData *Source) {
        if (!Source || QREditEd->RichViewEdit->isReadOnly())
            return true;
        QTextCursor cursor = QREditEd->RichViewEdit->textCursor();
        PasteLinkified(QREditEd->Document(), cursor, *Source, false);
        QREditEd->RichViewEdit->setTextCursor(cursor);
        return true;
    };
    // Before the frame's own drag handling, which was installed first.
    QREditEd->RichViewEdit->viewport()->installEventFilter(this);
    connect(QRSendBtn, &QPushButton::clicked, this, [this] {
        if (OnSend)
            OnSend();
    });
    LanguageChanged();
}

TQuickReplyPanel::~TQuickReplyPanel()
{
    QRAttachmFrame->OnChange = nullptr;
    QRAttachmFrame->OnDelete = nullptr;
}

void TQuickReplyPanel::Prepare(TDB *DB)
{
    QRAttachmFrame->Load(DB, -1, false, false);
    QRAttachmFrame->AttManBtn->hide();
    QRAttachmFrame->SaveBtn->hide();
    QRAttachmFrame->HideBtn->hide();
    QFont small = QRAttachmFrame->font();
    if (small.pointSize() > 12)
        small.setPointSize(12);
    QRAttachmFrame->setFont(small);
}

void TQuickReplyPanel::LanguageChanged()
{
    const int kind = QRReplyCB->currentIndex();
    for (int i = 0; i < QRReplyCB->count() && i < int(std::size(QuickReplyKindRows)); ++i)
        QRReplyCB->setItemText(i, LangText(QuickReplyKindRows[i].Text));
    QRReplyCB->setCurrentIndex(kind);
    QREditEd->SetPromptText(LangText(txtQuickReplyPrompt));
    setAccessibleName(LangText(txtQuickReplyPanel));
    QREditEd->setAccessibleName(LangText(txtQuickReplyPrompt));
    QREditEd->RichViewEdit->setAccessibleName(LangText(txtQuickReplyPrompt));
    QRSendBtn->setText(LangText(txtQuickReplySend));
    QRSendBtn->setAccessibleName(LangText(txtQuickReplySend));
    QRSenderCB->setAccessibleName(LangText(txtQuickReplyFrom));
    QRReplyCB->setAccessibleName(LangText(txtQuickReplyKind));
    QRAttachmFrame->LanguageChanged();
}

QString TQuickReplyPanel::TagText() const
{
    return QREditEd->SaveTagText();
}

QString TQuickReplyPanel::FilesText() const
{
    return QRAttachmFrame->FileNamesText();
}

int TQuickReplyPanel::FileCount() const
{
    return QRAttachmFrame->GetAttachments().Count();
}

void TQuickReplyPanel::LoadDraft(const QString &TagText, const QString &Files)
{
    QRAttachmFrame->GetAttachments().Clear();
    QREditEd->LoadTagText(TagText);
    if (!Files.isEmpty())
        QRAttachmFrame->AddFiles(Files, false);
    QRAttachmFrame->UpdateAttachments();
    UpdateSendEnabled();
}

void TQuickReplyPanel::Clear()
{
    LoadDraft(QString(), QString());
}

void TQuickReplyPanel::UpdateSendEnabled()
{
    QRSendBtn->setEnabled(MailQuickReply::SendEnabled(QREditEd->RichViewEdit->toPlainText(), FileCount()));
}

void TQuickReplyPanel::SetSenders(const MailQuickReply::TSenderChoice &Choice)
{
    const QSignalBlocker blocker(QRSenderCB);
    QRSenderCB->clear();
    for (const MailQuickReply::TSenderIdentity &identity : Choice.Items) {
        QRSenderCB->addItem(identity.FromText);
        QRSenderCB->setItemData(QRSenderCB->count() - 1, identity.Id, QuickReplyIdentityRole);
        QRSenderCB->setItemData(QRSenderCB->count() - 1, identity.idAccount, QuickReplyAccountRole);
    }
    QRSenderCB->setCurrentIndex(Choice.Selected);
    QRSenderCB->setEnabled(Choice.Enabled);
}

qint32 TQuickReplyPanel::SelectedIdentity() const
{
    return QRSenderCB->currentIndex() < 0 ? 0 : QRSenderCB->currentData(QuickReplyIdentityRole).toInt();
}

qint32 TQuickReplyPanel::SelectedAccount() const
{
    return QRSenderCB->currentIndex() < 0 ? 0 : QRSenderCB->currentData(QuickReplyAccountRole).toInt();
}

QString TQuickReplyPanel::SelectedSenderText() const
{
    return QRSenderCB->currentText();
}

int TQuickReplyPanel::ReplyIndex() const
{
    return std::max(0, QRReplyCB->currentIndex());
}

void TQuickReplyPanel::SetEditorFont(const QFont &Font, const QColor &Color)
{
    QREditEd->setFont(Font);
    QPalette palette = QREditEd->palette();
    palette.setColor(QPalette::WindowText, Color);
    palette.setColor(QPalette::Text, Color);
    QREditEd->setPalette(palette);
}

int TQuickReplyPanel::MinHeight() const
{
    // Qt scales for the screen itself: the room around is given at 96 dpi.
    return MailQuickReply::MinPanelHeight(QFontMetrics(QREditEd->font()).height(),
                                          QRSendBtn->sizeHint().height(), 1.0);
}

bool TQuickReplyPanel::eventFilter(QObject *Watched, QEvent *Event)
{
    if (Watched == QREditEd->RichViewEdit->viewport() &&
        (Event->type() == QEvent::DragEnter || Event->type() == QEvent::DragMove)) {
        auto *drag = static_cast<QDragMoveEvent *>(Event);
        if (AcceptsDrag && !AcceptsDrag(drag->mimeData(), drag->source())) {
            drag->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(Watched, Event);
}
