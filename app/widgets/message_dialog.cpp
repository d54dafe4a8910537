#include "app/widgets/message_dialog.h"

#include "app/core/language.h"
#include "app/core/program_folders.h"
#include "app/tagtext/text_tags.h"
#include "app/widgets/colors.h"
#include "app/widgets/language_form.h"
#include "app/widgets/link_opening.h"
#include "app/widgets/tag_text_label.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>

std::function<void(TMessageDialog *)> MessageDialogShowingHook;

TMessageDialog::TMessageDialog(QWidget *owner) : TParentModalForm(owner)
{
    setObjectName(QStringLiteral("MessageDialog"));
    resize(393, 133);
    TagText1 = new TTagText(this);
    TagText1->setObjectName(QStringLiteral("TagText1"));
    TagText1->setGeometry(16, 8, 361, 65);
    DontShowCB = new QCheckBox(this);
    DontShowCB->setObjectName(QStringLiteral("DontShowCB"));
    DontShowCB->setGeometry(16, 77, 361, 17);
    SetTag(DontShowCB, -8912);
    OKBtn = new QPushButton(this);
    OKBtn->setObjectName(QStringLiteral("OKBtn"));
    OKBtn->setGeometry(296, 100, 80, 26);
    SetTag(OKBtn, -10);
    YesBtn = new QPushButton(this);
    YesBtn->setObjectName(QStringLiteral("YesBtn"));
    YesBtn->setGeometry(200, 100, 80, 26);
    SetTag(YesBtn, -25);
    NoBtn = new QPushButton(this);
    NoBtn->setObjectName(QStringLiteral("NoBtn"));
    NoBtn->setGeometry(296, 100, 80, 26);
    SetTag(NoBtn, -26);
    // "Yes" closes with the OK result: callers treat anything else as "no".
    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(YesBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(NoBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(TagText1, &TTagText::OnURLClick, this, &TMessageDialog::TagText1URLClick);
    const bool dark = ColorLuma(clWindow) < 0.5f;
    TagText1->setURLColor(FromQColor(palette().color(dark ? QPalette::Link : QPalette::Highlight)));
}

void TMessageDialog::TagText1URLClick(QObject *, const QString &url)
{
    if (OnURLClick)
        OnURLClick(this, url);
    else
        OpenLinkTarget(url);
}

bool ShowMessageDialogOwned(QWidget *owner, const QString &text, bool &show, int checkTextId, int yesTextId,
                            int noTextId, const TOnURLClickEvent &onURLClick)
{
    TMessageDialog dialog(owner);
    TranslateComponent(&dialog);
    dialog.setWindowTitle(ProgramTitle);
    dialog.TagText1->setTagText(text);
    const int textHeight = dialog.TagText1->heightForWidth(dialog.TagText1->width());
    dialog.TagText1->resize(dialog.TagText1->width(), textHeight);

    const bool withCheck = checkTextId >= 0;
    dialog.DontShowCB->setVisible(withCheck);
    if (checkTextId > 0)
        dialog.DontShowCB->setText(LangText(checkTextId));
    dialog.DontShowCB->setChecked(!show);

    // The designed tops, before the resize: the check box keeps 4 pixels below the text, the buttons
    // a bottom margin of 7.
    const int checkTop = 77, checkHeight = 17, buttonTop = 100, designHeight = 133;
    const int height = withCheck ? textHeight + checkTop + 8 : textHeight + checkTop - checkHeight;
    const int shift = height - designHeight;
    dialog.DontShowCB->move(16, checkTop + shift);
    for (QPushButton *b : {dialog.OKBtn, dialog.YesBtn, dialog.NoBtn})
        b->move(b->x(), buttonTop + shift);
    dialog.setFixedSize(393, height);

    const bool okOnly = yesTextId <= 0 || noTextId <= 0;
    dialog.OKBtn->setVisible(okOnly);
    dialog.YesBtn->setVisible(!okOnly);
    dialog.NoBtn->setVisible(!okOnly);
    if (yesTextId > 0)
        dialog.YesBtn->setText(LangText(yesTextId));
    if (noTextId > 0)
        dialog.NoBtn->setText(LangText(noTextId));
    (okOnly ? dialog.OKBtn : dialog.YesBtn)->setDefault(true);
    dialog.OnURLClick = onURLClick;
    if (MessageDialogShowingHook)
        MessageDialogShowingHook(&dialog);
    const bool ok = dialog.ShowParentModal() == QDialog::Accepted;
    show = !dialog.DontShowCB->isChecked();
    return ok;
}

bool ShowMessageDialogEx(const QString &text, bool &show, int checkTextId, int yesTextId, int noTextId,
                         const TOnURLClickEvent &onURLClick)
{
    return ShowMessageDialogOwned(QApplication::activeWindow(), text, show, checkTextId, yesTextId, noTextId,
                                  onURLClick);
}

bool ShowMessageDialogCheck(const QString &text, bool &show, bool yesNo, int checkTextId)
{
    return yesNo ? ShowMessageDialogEx(text, show, checkTextId, 25, 26, {})
                 : ShowMessageDialogEx(text, show, checkTextId, 0, 0, {});
}

bool ShowMessageDialog(const QString &text)
{
    bool scratch = true;
    return ShowMessageDialogEx(text, scratch, -1, 0, 0, {});
}

bool ShowMessageDialogButtons(const QString &text, int yesTextId, int noTextId)
{
    bool scratch = true;
    return ShowMessageDialogEx(text, scratch, -1, yesTextId, noTextId, {});
}
