/*
 * Builds a TSpell on a temporary copy of the installed en_US pair, with the system folder and the
 * inactive-dictionaries setting swapped out until tear-down. The set-up uses ASSERT macros, which
 * return only from the function they stand in, so a caller with more to do must check
 * HasFatalFailure itself.
 */
#pragma once

// The real en_US dictionary in a private data folder, so the user's own words stay untouched.

#include "app/start/settings.h"
#include "ui/richtext/spelling/spell.h"
#include "ui/richtext/spelling/spell_library.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <memory>

// The dictionary set-up on its own, for fixtures that derive from another fixture.
struct EnUsDictionary
{
    void setUpDictionary()
    {
        const QString enUs = QStringLiteral("/usr/share/hunspell/en_US");
        ASSERT_TRUE(m_dir.isValid());
        ASSERT_TRUE(QFile::exists(enUs + ".dic")) << "hunspell-en-us is not installed";
        const QString own = m_dir.path() + "/Dict/";
        QDir().mkpath(own);
        QDir().mkpath(m_dir.path() + "/system");
        // This folder stays empty, so no installed dictionary joins the copies.
        m_savedSystem = std::exchange(SystemDictFolder, m_dir.path() + "/system/");
        m_savedSetting = std::exchange(Settings::Options.SpellNotActiveDict, QString());
        SetSpellLibraryLoader({});
        QFile::copy(enUs + ".aff", own + "en_US.aff");
        QFile::copy(enUs + ".dic", own + "en_US.dic");
        m_spell = std::make_unique<TSpell>(own);
    }
    void tearDownDictionary()
    {
        // The checker goes while its folder and the swapped globals are still in place.
        m_spell.reset();
        // Null is what remains when an ASSERT stopped the set-up before the exchange.
        if (!m_savedSystem.isNull())
            SystemDictFolder = m_savedSystem;
        Settings::Options.SpellNotActiveDict = m_savedSetting;
    }

    QTemporaryDir m_dir;
    QString m_savedSystem, m_savedSetting;
    std::unique_ptr<TSpell> m_spell;
};

class EnUsSpellTest : public ::testing::Test, protected EnUsDictionary
{
protected:
    void SetUp() override { setUpDictionary(); }
    void TearDown() override { tearDownDictionary(); }
};
