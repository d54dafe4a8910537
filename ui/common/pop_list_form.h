#pragma once

// The pop-up choice list that opens under an editor's caret while the user types (tags after
// "#", items after "@", field values). It never takes the focus: the editor hands it every key
// through ProcessKey and its typed characters through AddTypedChar; the rules are in
// pop_list_state.h. Owned by its owner widget; UI thread only.

#include "ui/common/pop_list_state.h"

#include <QListWidget>
#include <QPointer>
#include <QWidget>

class QImage;
class TPopListForm;

// The list that shows now, if any: the main window's key handling asks it first.
extern QPointer<TPopListForm> ShownPopList;

class TPopListForm : public QWidget
{
    Q_OBJECT
public:
    // focusControl: the editor that keeps (and gets back) the focus.
    TPopListForm(QWidget *owner, QWidget *focusControl);
    ~TPopListForm() override;

    TPopListState &State() { return m_state; }
    QStringList Candidates() const;
    // Candidates with their picture indexes (-1: none).
    void SetCandidates(const QStringList &texts, const QVector<int> &pictures = {});
    // The entries' pictures: equal-sized pictures, an entry's picture index selects one.
    void SetPictures(const QVector<QImage> &pictures);

    void AddTypedChar(QChar ch, QPoint screenPoint, int lineHeight)
    {
        m_state.AddTypedChar(ch, screenPoint, lineHeight);
    }
    void SetTypedText(const QString &text, QPoint screenPoint, int lineHeight)
    {
        m_state.SetTypedText(text, screenPoint, lineHeight);
    }
    // A Qt key of the editor; true when the list used it and the editor must not.
    bool ProcessKey(int qtKey);
    void RefreshList() { m_state.RefreshList(); }
    // Done with the list: its owner's callbacks are cut off (a late key or search result reaches
    // no one), it hides and is freed once the events under way are through.
    void Dismiss();
    static TPopKey PopKeyOf(int qtKey);

    QListWidget *ListLB() const { return m_list; }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showAt(const QRect &geometry);
    void hideList();
    void updateMetrics();

    TPopListState m_state;
    QListWidget *m_list;
    QPointer<QWidget> FFocusControl;
    QVector<QImage> FPictures;
};
