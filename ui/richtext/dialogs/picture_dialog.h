#pragma once

// The picture-properties dialog of the rich-text editor: the picture's width and height in pixels,
// each of which may be left empty ("indeterminate": the picture's own size, following the text
// width), and a button that loads another picture in place of the shown one. The caller applies
// the result to its picture item. User-interface thread.

#include "app/widgets/base_forms.h"

#include <QByteArray>
#include <QImage>

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class TPicturePropertiesDialog : public TParentModalForm
{
    Q_OBJECT
public:
    explicit TPicturePropertiesDialog(QWidget *Owner = nullptr);

    // Fills the dialog from a picture: its bytes and format and the size it is shown at (0: the
    // picture's own size, shown as indeterminate).
    void Init(const QByteArray &Data, const QByteArray &Format, int Width, int Height);

    // After OK: the chosen size (-1: indeterminate) and, when another picture was loaded, its bytes.
    int ChosenWidth() const;
    int ChosenHeight() const;
    bool PictureReplaced() const { return m_replaced; }
    QByteArray PictureData() const { return m_data; }
    QByteArray PictureFormat() const { return m_format; }
    // The size of the dialog's picture (the loaded one after a replacement).
    QSize PictureSize() const { return m_image.size(); }

    // Loads another picture from a file; false (nothing changed) when the file is no picture.
    bool LoadPictureFile(const QString &FileName);

    // The picture-file chooser (a test answers it); empty: the desktop's file dialog.
    std::function<QString(QWidget *Owner)> ChooseFile;

    QLabel *PreviewLbl, *SizeLbl;
    QSpinBox *WidthSE, *HeightSE;
    QCheckBox *WidthAutoCB, *HeightAutoCB;
    QPushButton *AnotherBtn, *OKBtn, *CancelBtn;

private:
    void showPicture();
    QByteArray m_data, m_format;
    QImage m_image;
    bool m_replaced = false;
};

// Reads a picture file for the editor: PNG and JPEG keep their bytes, other readable kinds become
// PNG. False when the file cannot be read as a picture.
bool LoadPictureForEditor(const QString &FileName, QByteArray &Data, QByteArray &Format);
// The same for picture bytes (a download, an attachment).
bool PictureForEditor(const QByteArray &Bytes, QByteArray &Data, QByteArray &Format);
// The file-dialog filter of the readable picture kinds.
QString PictureOpenFilter();
