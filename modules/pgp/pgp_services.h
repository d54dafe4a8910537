#pragma once

// What the OpenPGP windows need from the rest of the program, as replaceable hooks: the file
// dialogs (the main window's shared ones later; tests answer them), the new-account wizard that is
// not built yet, and the prompts of the key store. UI thread only.

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

struct TPGPWindowServices
{
    // Chosen files, empty when cancelled. Filter in Qt's form.
    std::function<QStringList(QWidget *Parent, const QString &Filter)> GetOpenFileNames;
    // The chosen file, empty when cancelled.
    std::function<QString(QWidget *Parent, const QString &Proposed, const QString &Filter)> GetSaveFileName;
    // Starts the new-account wizard; nothing until the account set-up is built.
    std::function<void()> RunNewAccountWizard;
};
// Null members fall back to the standard file dialogs and to doing nothing.
TPGPWindowServices &PGPWindowServices();

// Installs the key store's passphrase prompts and error boxes (AskPassword of the shared dialogs).
void InstallPGPPrompts();

// The filter of the key import dialogs.
QString PGPKeyFilesFilter();
