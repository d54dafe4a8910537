#pragma once

// Starts tests/servers/web_services_peer.py for as long as the object lives, points the
// [WebServices] settings at it and gives the weather and place threads a private data folder.

#include "tests/common/peer_process.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>

class WebServicesPeer
{
public:
    static constexpr const char *Key = "AIzaTestKey-0123456789_abcdefghijklmnop";
    // The translation service's key that the peer asks for.
    static constexpr const char *TranslationKey = "5f2c0a9e4b7d4e1f9a3c6b8d2e0f1a7c";

    WebServicesPeer();
    ~WebServicesPeer();

    bool Started() const { return m_process.Started(); }
    QString Base() const;
    // {"delay": s, "status": n, "html": true, "routes": [...], "geocode": {...},
    // "untranslated": [indexes]}; {} resets.
    void Control(const QJsonObject &control) const;
    // Requests seen since the last Forget, oldest first; Requests(path) those whose path starts so.
    QJsonArray Requests(const QString &path = QString()) const;
    void Forget();
    QString Folder() const { return m_folder.path(); }

private:
    TPeerProcess m_process;
    QTemporaryDir m_folder;
    int m_seen = 0;
};

// A geocode answer naming a country.
QJsonObject GeocodeAnswer(const QString &place, const QString &country);
