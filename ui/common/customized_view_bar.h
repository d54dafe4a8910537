#pragma once

// The customized-view bar that a module window shows over its list while the view differs from
// the default one: a pin that keeps it shown, a text whose links undo each difference, the
// module's saved views, optionally a button that saves the view, and a button that hides it.
// The window places it in its layout, fills its text and saved views and decides when it shows;
// the bar keeps the module's pin and hide flags, its texts and its colours.
//
// User-interface thread only.

#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

class TCustomizedViewBar : public QWidget
{
    Q_OBJECT
public:
    // Module: the window's entry of the per-module pin and hide flags. Starts hidden.
    TCustomizedViewBar(int Module, bool WithSaveButton, QWidget *Parent);

    // The bar a window made, from the panel pointer it keeps; null for any other widget.
    static TCustomizedViewBar *Of(QWidget *Panel);

    // Children of the bar; SaveBtn is null without a save button. The window gives the save
    // button its text.
    QToolButton *PinBtn = nullptr, *SaveBtn = nullptr, *HideBtn = nullptr;
    QLabel *Label = nullptr;
    QComboBox *TemplatesCB = nullptr;

    // Pinned, the bar stays shown while nothing is customized.
    bool Pinned() const;
    void TogglePinned();
    // The hide button's work: hidden in this module until asked for again, and no longer pinned.
    void HideForGood();
    // The pin's picture and the texts after the pin flag and the language; the colours of an
    // info bar taken from Window, the window's palette.
    void Refresh(const QPalette &Window);
    // The label's rich text. On the dark theme's bar the links get a dark colour of their own.
    void SetLabelHtml(QString Html);

signals:
    void pinClicked();
    void linkActivated(const QString &Link);
    void templateActivated(int Index);
    void saveClicked();
    void hideClicked();

private:
    void showTexts();

    const int m_module;
};

// Makes a window's bar in Parent. The window's members CustomizedPnl, CustomizedPinBtn,
// CustomizedLbl, ViewTemplatesCB and CustHideBtn point at the bar and its children, and the
// window's handlers of the same names answer its signals. A window that has CustSaveBtn gets
// the save button, answered by its CustomizedSaveMIClick.
template <class TForm> TCustomizedViewBar *MakeCustomizedViewBar(TForm *Form, int Module, QWidget *Parent)
{
    constexpr bool saves = requires(TForm * F)
    {
        F->CustSaveBtn;
    };
    auto *bar = new TCustomizedViewBar(Module, saves, Parent);
    Form->CustomizedPnl = bar;
    Form->CustomizedPinBtn = bar->PinBtn;
    Form->CustomizedLbl = bar->Label;
    Form->ViewTemplatesCB = bar->TemplatesCB;
    Form->CustHideBtn = bar->HideBtn;
    QObject::connect(bar, &TCustomizedViewBar::pinClicked, Form, [Form] { Form->CustomizedPinBtnClick(); });
    QObject::connect(bar, &TCustomizedViewBar::linkActivated, Form,
                     [Form](const QString &Link) { Form->CustomizedLblLinkClick(Link); });
    QObject::connect(bar, &TCustomizedViewBar::templateActivated, Form,
                     [Form](int Index) { Form->ViewTemplatesCBChange(Index); });
    QObject::connect(bar, &TCustomizedViewBar::hideClicked, Form, [Form] { Form->CustHideBtnClick(); });
    if constexpr (saves) {
        Form->CustSaveBtn = bar->SaveBtn;
        QObject::connect(bar, &TCustomizedViewBar::saveClicked, Form,
                         [Form] { Form->CustomizedSaveMIClick(); });
    }
    return bar;
}
