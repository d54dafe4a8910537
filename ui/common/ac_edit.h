#pragma once

// A word-wrapping text box of one logical line that offers completions for the word being typed
// (the words are separated by commas) in a list at the caret, and grows with its text up to
// MaxLines. The participants fields and the subject lines use it. UI thread only.

#include "ui/common/drop_down_closer.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>

#include <functional>
#include <memory>

class TACEdit;
class TDropDownCloser;

namespace acedit {

// The candidate list: a frameless top-most tool window that never takes the focus; it selects
// the row under the mouse and a left-button release applies it.
class TDropDownListBox : public TDropDownListBase
{
public:
    explicit TDropDownListBox(TACEdit *owner);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    TACEdit *m_owner;
};

} // namespace acedit

class TACEdit : public QPlainTextEdit
{
    Q_OBJECT
public:
    using TGetStringsEvent =
        std::function<void(TACEdit *sender, const QString &EditText, QStringList &Strings)>;
    using TSelectEvent = std::function<void(TACEdit *sender, int AIndex, const QString &AString)>;

    explicit TACEdit(QWidget *parent = nullptr);
    ~TACEdit() override;

    TGetStringsEvent OnGetStrings;
    TSelectEvent OnSelect;
    bool ColorEmoji = false; // colour emoji come from the font system; kept for the owners
    bool UseScreenBounds = false;

    bool AutoVSize() const { return FAutoVSize; }
    void SetAutoVSize(bool on);
    int MaxLines() const { return FMaxLines; }
    void SetMaxLines(int lines);
    QListWidget *DropDown() const { return FDropDown; }
    QString Text() const { return toPlainText(); }

    void ApplyCompletion(bool apply);
    void UpdateList();
    void AdjustHeight();
    int HeightForLines(int lines) const;
    // Wrapped lines of the text.
    int LineCount() const;

signals:
    void Change();
    void OnResize();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void insertFromMimeData(const QMimeData *source) override;

private:
    void changeStep();

    int FWordStart = 0;
    QChar FSeparator = u',';
    bool FAutoVSize = true;
    int FMaxLines = 4;
    bool FChanging = false;
    QPointer<acedit::TDropDownListBox> FDropDown;
    std::unique_ptr<TDropDownCloser> m_closer;
};
