#include "program/spelling_setup.h"

#include "app/core/program_folders.h"
#include "ui/richtext/spelling/spell.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

TEST(SpellingSetup, TheProgramEndSavesTheUserWordsAndStartsAFreshCheckerAfterwards)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.path() + "/Dict");
    // A window of another test of this program (a quick reply's editor) may have made the checker
    // already, reading its words from another folder: it ends first.
    EndSpelling();
    const QString savedData = DataFolder;
    DataFolder = dir.path() + "/";
    TSpell *checker = SpellChecker();
    checker->GetUserWords().Add("quorvantelix");
    EndSpelling();
    QFile file(dir.path() + "/Dict/userdic.dat");
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("quorvantelix\r\n"));
    // A checker made after the end reads the saved words back.
    EXPECT_TRUE(SpellChecker()->GetUserWords().Contains("quorvantelix"));
    EndSpelling();
    DataFolder = savedData;
}
