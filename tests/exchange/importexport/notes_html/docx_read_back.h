#pragma once

// Reads a .docx file back for a test: the zip must pass the archiver's own integrity test, and an
// independent reader (docx_read.py) reports the paragraphs, runs, tables, pictures and lists.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

inline QJsonObject ReadDocxBack(const QString &File)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), File});
    if (!unzip.waitForFinished(120000) || unzip.exitCode() != 0) {
        ADD_FAILURE() << "unzip -t failed: " << unzip.readAll().toStdString();
        return {};
    }
    QProcess reader;
    reader.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(QRVL_SOURCE_DIR "/tests/exchange/importexport/notes_html/docx_read.py"), File});
    if (!reader.waitForFinished(120000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        ADD_FAILURE() << "the reader refused the file: " << reader.readAllStandardError().toStdString();
        return {};
    }
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(reader.readAllStandardOutput(), &error);
    if (!json.isObject())
        ADD_FAILURE() << "no JSON from the reader: " << error.errorString().toStdString();
    return json.object();
}

// The texts of all paragraphs of a read-back document, in order.
inline QStringList DocxParagraphTexts(const QJsonObject &Doc)
{
    QStringList texts;
    for (const QJsonValue &p : Doc.value(QStringLiteral("paragraphs")).toArray())
        texts << p.toObject().value(QStringLiteral("text")).toString();
    return texts;
}
