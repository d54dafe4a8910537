/*
 * Lays a pin, a rich-text label, a combo box and one or two more buttons in a row and re-emits
 * their signals as the bar's own, leaving the reaction to whoever listens. The pin and hide flags
 * are read and written directly in Settings::Options at index m_module, so the bar holds no copy
 * that could go stale. TogglePinned changes just the flag; tooltip, icon and colours catch up at
 * the next Refresh, which is therefore due after a change of pin, language or theme.
 */
#include "ui/common/customized_view_bar.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/colors.h"
#include "app/widgets/window_look.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QToolButton>

namespace {

constexpr int txtSavedViews = 1305;
constexpr int txtHideBar = 2022;
constexpr int txtPinBar = 12023;
constexpr int txtUnpinBar = 12024;

// The dark theme's bar is light: the application's light link colour would hardly show on it.
const QColor darkBarBack(0xEE, 0xD0, 0x67);
const QColor darkBarLink(0x10, 0x30, 0x90);

} // namespace

TCustomizedViewBar::TCustomizedViewBar(int Module, bool WithSaveButton, QWidget *Parent)
    : QWidget(Parent), m_module(Module)
{
    setObjectName(QStringLiteral("CustomizedPnl"));
    setAutoFillBackground(true);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(ScaleToDPI(4), 1, ScaleToDPI(4), 1);
    layout->setSpacing(ScaleToDPI(4));

    // Clicked is itself a signal of the bar, so the connection chains signal to signal and no slot
    // is needed in between.
    const auto button = [this](const char *Name, void (TCustomizedViewBar::*Clicked)()) {
        auto *made = new QToolButton(this);
        made->setObjectName(QLatin1String(Name));
        made->setAutoRaise(true);
        connect(made, &QToolButton::clicked, this, Clicked);
        return made;
    };
    PinBtn = button("CustomizedPinBtn", &TCustomizedViewBar::pinClicked);
    Label = new QLabel(this);
    Label->setObjectName(QStringLiteral("CustomizedLbl"));
    Label->setTextFormat(Qt::RichText);
    Label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    connect(Label, &QLabel::linkActivated, this, &TCustomizedViewBar::linkActivated);
    TemplatesCB = new QComboBox(this);
    TemplatesCB->setObjectName(QStringLiteral("ViewTemplatesCB"));
    TemplatesCB->setMaxVisibleItems(16);
    TemplatesCB->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The activated signal comes from a user's choice, not from setting the index in code, so
    // filling or resetting the list emits no templateActivated.
    connect(TemplatesCB, &QComboBox::activated, this, &TCustomizedViewBar::templateActivated);
    if (WithSaveButton)
        SaveBtn = button("CustSaveBtn", &TCustomizedViewBar::saveClicked);
    HideBtn = button("CustHideBtn", &TCustomizedViewBar::hideClicked);
    HideBtn->setText(QStringLiteral("\u2715"));

    layout->addWidget(PinBtn);
    layout->addWidget(Label, 1);
    layout->addWidget(TemplatesCB);
    if (SaveBtn)
        layout->addWidget(SaveBtn);
    layout->addWidget(HideBtn);
    // The pin gets its texts here but no icon: that needs the bar's colours and first appears with
    // Refresh.
    showTexts();
    hide();
}

TCustomizedViewBar *TCustomizedViewBar::Of(QWidget *Panel)
{
    // The cast yields null for a null Panel as well as for a widget of another class.
    return qobject_cast<TCustomizedViewBar *>(Panel);
}

bool TCustomizedViewBar::Pinned() const
{
    return Settings::Options.CustomViewBarForced[m_module];
}

void TCustomizedViewBar::TogglePinned()
{
    bool &pinned = Settings::Options.CustomViewBarForced[m_module];
    pinned = !pinned;
}

void TCustomizedViewBar::HideForGood()
{
    // The two flags change together, because a pin left set would still ask for the bar that the
    // hide flag suppresses.
    Settings::Options.HideCustomViewBar[m_module] = true;
    Settings::Options.CustomViewBarForced[m_module] = false;
    hide();
}

void TCustomizedViewBar::showTexts()
{
    PinBtn->setToolTip(LangText(Pinned() ? txtUnpinBar : txtPinBar));
    PinBtn->setAccessibleName(PinBtn->toolTip());
    HideBtn->setToolTip(LangText(txtHideBar));
    HideBtn->setAccessibleName(HideBtn->toolTip());
    TemplatesCB->setAccessibleName(LangText(txtSavedViews));
}

void TCustomizedViewBar::Refresh(const QPalette &Window)
{
    showTexts();
    // The info colours; dark themes get a light bar with dark text so it stands out.
    QPalette colours = palette();
    if (UseDarkTheme()) {
        colours.setColor(QPalette::Window, darkBarBack);
        colours.setColor(QPalette::WindowText, Qt::black);
        colours.setColor(QPalette::Link, darkBarLink);
    } else {
        colours.setColor(QPalette::Window, Window.color(QPalette::ToolTipBase));
        colours.setColor(QPalette::WindowText, Window.color(QPalette::ToolTipText));
        colours.setColor(QPalette::Link, Window.color(QPalette::Link));
    }
    // Tool buttons draw their text in ButtonText, so the cross on HideBtn needs it to match the
    // bar's text colour.
    colours.setColor(QPalette::ButtonText, colours.color(QPalette::WindowText));
    setPalette(colours);
    // SaveBtn is null when the bar was built without it, hence the test in the loop.
    for (QWidget *child :
         {static_cast<QWidget *>(Label), static_cast<QWidget *>(SaveBtn), static_cast<QWidget *>(HideBtn)})
        if (child)
            child->setPalette(colours);
    // The pin's colour is drawn into the icon, so it has to be made after the palette is settled.
    PinBtn->setIcon(PinIcon(Pinned(), colours.color(QPalette::WindowText)));
}

// On the dark theme a span coloured #103090 is put inside each anchor. The theme is read at this
// moment and Refresh does not touch the text, so after a theme change the label must be set again
// from the plain Html.
void TCustomizedViewBar::SetLabelHtml(QString Html)
{
    // Rich text links keep the application's link colour whatever the label's palette says.
    // The window escapes its texts, so only the anchors hold these sequences.
    if (UseDarkTheme())
        Html.replace(QStringLiteral("\">"),
                     QStringLiteral("\"><span style=\"color:%1\">").arg(darkBarLink.name()))
            .replace(QStringLiteral("</a>"), QStringLiteral("</span></a>"));
    Label->setText(Html);
}
