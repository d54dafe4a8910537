#pragma once

// The OK and Cancel buttons every small dialog here has: texts 10 and 11, OK the default button,
// each closing the dialog with its result.

class QDialog;
class QPushButton;

void CreateOKCancel(QDialog *Dialog, QPushButton *&OKBtn, QPushButton *&CancelBtn);
