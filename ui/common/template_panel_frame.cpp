/*
 * Fills a combo with the stored templates of one type and reports the user's choice through
 * OnChange. Setup remembers the database and the type, and Reload rebuilds the rows from them, so
 * Setup has to come first. FUpdating is raised while the rows are rewritten, which keeps the
 * combo's signal handler from reporting changes the frame makes itself.
 */
#include "ui/common/template_panel_frame.h"

#include "app/core/language.h"
#include "app/widgets/language_form.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QToolButton>

namespace {

constexpr int txtSave = 1301;
constexpr int txtNoTemplate = 1308;
constexpr int txtSaveAsNew = 1309;

// Popup entries wider than the combo, up to twice its width.
class TemplatesCombo : public QComboBox
{
public:
    using QComboBox::QComboBox;
    void showPopup() override
    {
        int width = this->width();
        for (int i = 0; i < count(); ++i)
            width = std::max(width, fontMetrics().horizontalAdvance(itemText(i)) + 15);
        // Set before the base call, which sizes and opens the popup. With a combo 100 wide, a
        // longest text of 130 gives 145, while one of 230 gives 245 and is cut to 200.
        view()->setMinimumWidth(std::min(width, 2 * this->width()));
        QComboBox::showPopup();
    }
};

} // namespace

TTemplatePanelFrame::TTemplatePanelFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("TTemplatePanelFrame"));
    TemplatesCB = new TemplatesCombo(this);
    TemplatesCB->setObjectName(QStringLiteral("TemplatesCB"));
    TemplatesCB->setMaxVisibleItems(24);
    SaveBtn = new QToolButton(this);
    SaveBtn->setObjectName(QStringLiteral("SaveBtn"));
    SaveBtn->setAutoRaise(true);
    SetTag(SaveBtn, -txtSave);
    // The caption is the button's face: dark grey, blue while hot or pressed.
    SaveBtn->setStyleSheet(
        QStringLiteral("QToolButton { color: rgb(51, 51, 51); }"
                       "QToolButton:hover, QToolButton:pressed { color: rgb(49, 157, 213); }"
                       "QToolButton:disabled { color: grey; }"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(TemplatesCB, 1);
    layout->addWidget(SaveBtn);
    connect(TemplatesCB, &QComboBox::currentIndexChanged, this, [this] {
        if (!FUpdating && OnChange)
            OnChange(TemplatesCB);
    });
    TranslateComponent(this);
}

TTemplatePanelFrame::~TTemplatePanelFrame() = default;

void TTemplatePanelFrame::Setup(TDB *DB, TTemplateType TemplateType, bool SelectDefault, bool ReadOnly)
{
    FDB = DB;
    if (!FTemplates)
        FTemplates = std::make_unique<TTemplateList>(DB);
    FTemplateType = TemplateType;
    // -1 makes Reload look for the default template and announce it through OnChange; 0 leaves "no
    // template" chosen and calls nothing.
    Reload(SelectDefault ? -1 : 0);
    if (ReadOnly)
        setEnabled(false);
}

void TTemplatePanelFrame::Reload(qint32 ID)
{
    if (!FTemplates)
        FTemplates = std::make_unique<TTemplateList>(FDB);
    FUpdating = true;
    TemplatesCB->clear();
    if (FDB)
        FTemplates->Load(FTemplateType);
    TemplatesCB->addItem(LangText(txtNoTemplate));
    // Row 0 is "no template", so template i sits at row i + 1: with ids 5 and 8, Reload(8) chooses
    // row 2. An ID that matches nothing leaves -1 here and ends on row 0.
    int chosen = -1;
    for (int i = 0; i < FTemplates->Count(); ++i) {
        const TTemplate *t = FTemplates->Get(i);
        TemplatesCB->addItem(t->Name(), t->idTemplate());
        if ((ID > 0 && t->idTemplate() == ID) || (ID < 0 && t->Default()))
            chosen = i + 1;
    }
    TemplatesCB->setCurrentIndex(chosen > 0 ? chosen : 0);
    TemplatesCB->setEnabled(FTemplates->Count() > 0);
    if (FTemplates->Count() > 0)
        TemplatesCB->addItem(LangText(txtSaveAsNew));
    // Lowered before the default is announced, so a host that asks Updating() inside OnChange is
    // told the refill is over.
    FUpdating = false;
    // The host applies the default template as if the user had chosen it.
    if (ID < 0 && TemplatesCB->currentIndex() > 0 && OnChange)
        OnChange(this);
}

void TTemplatePanelFrame::Relocalize()
{
    TranslateComponent(this);
    if (TemplatesCB->count() > 0) {
        FUpdating = true;
        TemplatesCB->setItemText(0, LangText(txtNoTemplate));
        FUpdating = false;
    }
}

void TTemplatePanelFrame::FreeTemplates()
{
    // Templates() returns null from here until the next Setup or Reload builds a new list, and a
    // list pointer taken earlier is dangling.
    FTemplates.reset();
}
