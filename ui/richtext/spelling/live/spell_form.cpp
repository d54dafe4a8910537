/*
 * Builds the form that asks what to do with one misspelt word and ends with a TSpellFormResult
 * code. SetWord has to fill it for each word; the list then feeds the replacement line, and
 * CmbText reads that line whether it was picked or typed. The window position is kept in
 * Settings::MainForm between showings.
 */
#include "ui/richtext/spelling/live/spell_form.h"

#include "app/core/language.h"
#include "app/start/settings.h"
#include "app/widgets/window_look.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

TQRVLSpellFrm::TQRVLSpellFrm(QWidget *AParent) : QDialog(AParent)
{
    setWindowTitle(LangText(720));
    setFixedSize(385, 268);
    lblTxt = new QLabel(LangText(727), this);
    lblTxt->move(8, 8);
    txtWrongWord = new QLineEdit(this);
    txtWrongWord->setGeometry(8, 24, 259, 21);
    txtWrongWord->setReadOnly(true);
    txtWrongWord->setFocusPolicy(Qt::NoFocus);
    txtWrongWord->setBackgroundRole(QPalette::Button);
    lblCmb = new QLabel(LangText(728), this);
    lblCmb->move(8, 56);
    // A combo box whose list is always open: the line holds the replacement, the list below it
    // the suggestions.
    cmbEdit = new QLineEdit(this);
    cmbEdit->setGeometry(8, 72, 259, 21);
    cmbList = new QListWidget(this);
    cmbList->setGeometry(8, 94, 259, 139);
    cmbList->setFocusPolicy(Qt::NoFocus);
    // Whatever row becomes current is copied into the line, so the line alone holds the
    // replacement. The user can still edit it afterwards.
    connect(cmbList, &QListWidget::currentTextChanged, cmbEdit, &QLineEdit::setText);
    connect(cmbList, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem *item) {
        if (item)
            done(mrYes);
    });
    auto button = [this](int text, int x, int y, int result) {
        auto *b = new QPushButton(LangText(text), this);
        b->setGeometry(x, y, 100, 26);
        b->setAutoDefault(false);
        // A result of 0 connects nothing here, so the dictionaries button leaves the form open.
        if (result)
            connect(b, &QPushButton::clicked, this, [this, result] { done(result); });
        return b;
    };
    btnIgnore = button(721, 276, 16, mrNo);
    // With autoDefault off on every button, Enter in the replacement line means ignore, not
    // change.
    btnIgnore->setDefault(true);
    btnIgnoreAll = button(722, 276, 48, mrNoToAll);
    btnChange = button(723, 276, 88, mrYes);
    btnChangeAll = button(724, 276, 120, mrYesToAll);
    btnAdd = button(12, 275, 152, mrOk);
    btnCancel = button(11, 276, 234, mrCancel);
    btnDicts = button(731, 8, 234, 0);
    connect(btnDicts, &QPushButton::clicked, this, [this] {
        if (OnDictionaries)
            OnDictionaries();
    });
    setTabOrder(cmbEdit, btnIgnore);
    setTabOrder(btnIgnore, btnIgnoreAll);
    setTabOrder(btnIgnoreAll, btnChange);
    setTabOrder(btnChange, btnChangeAll);
    setTabOrder(btnChangeAll, btnAdd);
    setTabOrder(btnAdd, btnCancel);
    setTabOrder(btnCancel, btnDicts);
}

void TQRVLSpellFrm::SetWord(const QString &AWord, const QStringList &ASuggestions)
{
    txtWrongWord->setText(AWord);
    cmbList->clear();
    cmbList->addItems(ASuggestions);
    // Emptied before a row is made current, because selecting the row fills the line through
    // currentTextChanged. Without suggestions the line stays empty.
    cmbEdit->clear();
    if (cmbList->count())
        cmbList->setCurrentRow(0);
}

QString TQRVLSpellFrm::CmbText() const
{
    return cmbEdit->text();
}

void TQRVLSpellFrm::reject()
{
    // Escape and closing the window come here. The base class would end with QDialog::Rejected,
    // which is 0 and none of the form's answers.
    done(mrCancel);
}

void TQRVLSpellFrm::showEvent(QShowEvent *AEvent)
{
    QDialog::showEvent(AEvent);
    cmbEdit->setFocus();
    const int left = Settings::MainForm.SpellFormLeft, top = Settings::MainForm.SpellFormTop;
    // 0, 0 stands for no stored position, and the form is then centred. On a window at 100 that is
    // 1000 wide, a form 400 wide goes to 100 + 500 - 200 = 400.
    if (left || top) {
        move(FitRectToDesktop(QRect(QPoint(left, top), size())).topLeft());
    } else if (const QWidget *main =
                   parentWidget() ? parentWidget()->window() : QApplication::activeWindow()) {
        const QRect m = main->frameGeometry();
        const QSize own = frameGeometry().size();
        move(m.left() + m.width() / 2 - own.width() / 2, m.top() + m.height() / 2 - own.height() / 2);
    }
}

void TQRVLSpellFrm::hideEvent(QHideEvent *AEvent)
{
    // x() and y() include the window frame, as move() does, so the form does not creep from one
    // showing to the next.
    Settings::MainForm.SpellFormLeft = x();
    Settings::MainForm.SpellFormTop = y();
    QDialog::hideEvent(AEvent);
}
