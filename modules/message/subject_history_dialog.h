#pragma once

// The composer's subject history box: pinned subjects on top, which stay until removed, then the
// recently sent ones, and the switch that stops recording subjects. The lists live with the other
// settings and change only when the box closes with OK. EditSubjectHistory opens it. UI thread only.

#include "app/start/settings.h"
#include "app/widgets/base_forms.h"

#include <QStringList>

#include <unordered_map>
#include <vector>

class QAction;
class QCheckBox;
class QPushButton;
class TListTreeView;
class TTreeModel;
struct TTreeNode;

// The subjects the composer's subject box offers: pinned ones (all written to the settings file)
// and the history of sent subjects (only the first 10 written).
inline QStringList &PinnedSubjects = Settings::MailPinnedSubject;
inline QStringList &SubjectHistory = Settings::MailSubject;

// Where a subject goes when its box is turned on or off, so that the pinned ones stay together on
// top: right after the last other pinned one, else to the top when it is now pinned, else where it
// is. Checked holds every row's box after the change, in list order; the result is the row the
// changed one takes (counted after the move).
int SubjectRowAfterCheck(const std::vector<bool> &Checked, int Changed);

class TManageSubjectsDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TManageSubjectsDialog(QWidget *owner = nullptr);
    ~TManageSubjectsDialog() override;

    TListTreeView *SubjectsVT;
    QPushButton *AddBtn;
    QPushButton *RenameBtn;
    QPushButton *DeleteBtn;
    QCheckBox *DontSaveCB;
    QPushButton *OKBtn;
    QPushButton *CancelBtn;
    QAction *AddAction;    // Ins
    QAction *RenameAction; // F2
    QAction *DeleteAction; // Del

    // The subject texts in list order, with their boxes on (pinned) or off; rows whose new subject
    // is still being typed are left out.
    QStringList ShownSubjects(bool Pinned) const;

    void Add();
    void Rename();
    void Delete();
    // Ends the edit and writes both lists in list order.
    void accept() override;

protected:
    // Enter and Escape close the box unless the in-place editor has them.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int NodeIndex(const TTreeNode *node) const;
    QString NodeText(const TTreeNode *node) const;
    void AddNode(int index, bool pinned);
    void DeleteNode(TTreeNode *node);
    void SelectOnly(TTreeNode *node);
    void EditSubject(TTreeNode *node);
    void SubjectEdited(TTreeNode *node, const QString &text);
    // Drops the new rows whose edit ended without a subject.
    void DropUnaccepted();
    void SubjectsVTChecked(TTreeNode *node);
    void DontSaveCBClick(bool on);
    void UpdateActions();
    bool FocusInEditor() const;

    TTreeModel *FModel;
    // The working copy: the pinned subjects, then the history; rows point into it by index, -1 for
    // a row added here whose subject is not accepted yet.
    QStringList FSubjects;
    std::unordered_map<const TTreeNode *, int> FIndex;
};

// Shows the subject history box modally; true when it was closed with OK.
bool EditSubjectHistory(QWidget *Owner);
