#pragma once

// Activates a small language file holding only the texts a test names, so the expected texts do
// not depend on the shipped wording.

#include "app/core/language.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

inline void activateToDoRulesLanguage(const QTemporaryDir &Dir, const QByteArray &Texts)
{
    ASSERT_TRUE(Dir.isValid());
    const QString path = Dir.filePath(QStringLiteral("ToDoRulesTest.lng"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Info]\nLanguageName=ToDoRulesTest\nLanguageID=0409\n\n[Texts]\n" + Texts);
    file.close();
    ActivateLanguage(RegisterLanguageFile(path));
}
