#pragma once

// The spelling commands of the note editor's frame: live spelling of its page editor, the
// suggestions and the add-to-dictionary and ignore items at the top of its context menu, and the
// submenu that switches single dictionaries on and off. The frame calls AttachFrameSpelling once;
// the object lives as long as the owner passed in.

#include <QObject>
#include <QString>

#include <functional>

class QAction;
class QMenu;
class QTextEdit;
class QWidget;
class TREHunSpell;
class TDictionaries;
class TSpell;

// Opens the options window at its spelling page over the owner; set by the main window. While
// none is set, the settings item and the spelling form's dictionaries button are disabled.
extern std::function<void(QWidget *AOwner)> SpellOptionsOpener;

class TFrameSpelling : public QObject
{
public:
    TFrameSpelling(QTextEdit *AEditor, QMenu *AEditPM, QWidget *AOwner, TSpell *AChecker = nullptr);
    ~TFrameSpelling() override;

    TREHunSpell &LiveSpell() { return *m_live; }
    TSpell *Checker() const;

    // The misspelt word under the context menu; empty when the menu opened elsewhere.
    QString FMisspelledWord;
    QAction *AddToDictTBI = nullptr;
    QAction *IgnoreWordTBI = nullptr;
    QMenu *SpellCheckSMI = nullptr;
    QAction *AllActiveDictMI = nullptr;
    QAction *SpellSettMI = nullptr;

    // Before the context menu shows: the suggestions for the misspelt word at the caret and the
    // add and ignore items, or none of them when the caret is on no misspelt word. The
    // dictionaries submenu shows only with live spelling on and more than one dictionary.
    void EditPMPopup();
    // Replaces the misspelt word at the caret by the chosen suggestion (one undo step).
    void WordClick(const QString &ACaption);
    void AddToDictTBIClick();
    void IgnoreWordTBIClick();
    // Rebuilds the dictionary items of SpellCheckSMI.
    void SpellCheckSMIPopup();
    // Switches every dictionary shown under that caption on or off.
    void DictMIClick(QAction *AItem);
    void AllActiveDictMIClick();
    void SpellSettMIClick();
    // Drops the underlines and checks the whole text again, when live spelling is on for the editor.
    void RestartLiveSpelling();
    // The dictionary items that SpellCheckSMIPopup made, in list order.
    QList<QAction *> DictionaryItems() const;

protected:
    bool eventFilter(QObject *AWatched, QEvent *AEvent) override;

private:
    void clearWordItems();
    TDictionaries &activeDictionaries();
    // Every open editor drops its marks: a dictionary switched changes verdicts everywhere.
    void dictionariesChanged();

    QTextEdit *m_editor;
    QMenu *m_editPM;
    QWidget *m_owner;
    TSpell *m_checker;
    TREHunSpell *m_live;
    QAction *m_dictSeparator = nullptr;
    QList<QAction *> m_wordItems;
};

// Attaches the spelling commands to an editor frame's page editor and context menu.
TFrameSpelling *AttachFrameSpelling(QTextEdit *AEditor, QMenu *AEditPM, QWidget *AOwner);
