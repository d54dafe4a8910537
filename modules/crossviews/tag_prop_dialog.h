#pragma once

// The tag property box: a tag's name, colour and hot key. The name never holds a blank or a comma
// (tags are stored as comma lists); giving a tag another tag's name merges the two after a
// question; a hot key that a command or another tag holds is taken from there after a question.
// UI thread only.

#include "app/core/colors.h"
#include "app/widgets/base_forms.h"

#include <QList>
#include <QString>

class QComboBox;
class QKeySequenceEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class TDB;

class TTagPropDialog : public TParentModalForm
{
    Q_OBJECT
public:
    // TagName empty: a new tag.
    TTagPropDialog(QWidget *Owner, const QString &TagName);

    QLineEdit *TagEd = nullptr;
    QComboBox *ColorCB = nullptr;
    QKeySequenceEdit *ShortCutHK = nullptr;
    QPushButton *OKBtn = nullptr;
    QPushButton *CancelBtn = nullptr;

    QString StartName;
    QList<int> CommandsToClear;
    QString TagToClear;

    QString TagName() const;
    TColor SelectedColor() const;
    // The stored form of the hot key box, 0 for none.
    int HotKey() const;
    void SetHotKey(int ShortCut);

    void TagEdChange();
    void ShortCutHKChange();
    void OKBtnClick();
    void ColorCBSelect(int Index);

private:
    QLabel *m_label1 = nullptr;
    QLabel *m_label2 = nullptr;
    QLabel *m_label11 = nullptr;
    bool m_checkingHotKey = false;
    int m_judgedHotKey = 0;
};

// Opens the box for TagName (empty: a new tag) and on OK applies name, colour and hot key; TagName
// then holds the (new) name. True exactly when closed with OK.
bool EditTagProperties(QWidget *Owner, TDB &DB, QString &TagName);
