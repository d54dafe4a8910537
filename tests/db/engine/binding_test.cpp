/*
 * Tests how the client library is found, loaded and asked for its version, and how its errors
 * become exceptions. The Binding tests give TDynamicLibrary stub clients, a missing file or a
 * foreign library, while RealClientLibrary and the engine error test use the shared object from
 * AcquireGDSLibrary. RaisedText turns an expected EIBClientError into its text and code for
 * comparison. The StatusVector tests feed hand-built vectors to the search and to
 * RaiseEngineError.
 */
#include "db/engine/gds_library.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// Other exception types pass through to the test runner. When nothing is raised the test is marked
// failed, a null string comes back and sqlCode keeps the caller's value, which is why callers
// preset it to -1.
template <class F> QString RaisedText(F &&f, int *sqlCode = nullptr)
{
    try {
        f();
    } catch (const EIBClientError &e) {
        if (sqlCode)
            *sqlCode = e.SQLCode();
        return e.message();
    }
    ADD_FAILURE() << "no client error raised";
    return QString();
}

} // namespace

TEST(Binding, MissingLibraryIsReportedAndTriedAgain)
{
    QTemporaryDir dir;
    const QString savedFolder = GDSLibraryFolder;
    GDSLibraryFolder = dir.path() + "/";
    TDynamicLibrary library;
    int sqlCode = -1;
    EXPECT_EQ(RaisedText([&] { library.CheckIBLoaded(); }, &sqlCode),
              "InterBase library " + GDSLibraryName +
                  " not found in the path. Please install InterBase to use this functionality");
    EXPECT_EQ(sqlCode, ClientError::LibraryNotFound);
    EXPECT_FALSE(library.IsLoaded());

    // Once the file is there, the next operation loads it.
    ASSERT_TRUE(QFile::link(QStringLiteral(QRVL_STUB_CLIENT_V25), dir.path() + "/" + GDSLibraryName));
    // The same object that failed above is used again, and the version query loads the library by
    // itself, with no CheckIBLoaded call before it.
    EXPECT_EQ(library.GetIBClientVersion(), 25000);
    GDSLibraryFolder = savedFolder;
}

TEST(Binding, ClientVersionAndSubstitutes)
{
    struct Case
    {
        const char *path;
        std::int64_t version;
    } cases[] = {
        {QRVL_STUB_CLIENT_V5, 50000},
        {QRVL_STUB_CLIENT_V6, 60000},
        {QRVL_STUB_CLIENT_V25, 25000},
    };
    for (const Case &c : cases) {
        TDynamicLibrary library(QString::fromLocal8Bit(c.path));
        EXPECT_EQ(library.GetIBClientVersion(), c.version) << c.path;
        // Every client below 7.0 answers the gated entry points with their substitute texts.
        int sqlCode = -1;
        EXPECT_EQ(
            RaisedText([&] { library.isc_start_savepoint(nullptr); }, &sqlCode),
            "isc_start_savepoint is an InterBase 7.1 function. Please upgrade to InterBase 7.1 to use this "
            "functonality");
        EXPECT_EQ(sqlCode, 0);
        EXPECT_EQ(
            RaisedText([&] { library.isc_dsql_batch_execute(nullptr); }),
            "isc_dsql_batch_execute is an InterBase 2007 function. Please upgrade to InterBase 2007 to use "
            "this functonality");
        EXPECT_EQ(
            RaisedText([&] { library.isc_blob_gen_bpb2(nullptr); }),
            "isc_blob_gen_bpb2 is an InterBase 7.0 function. Please upgrade to InterBase 7.0 to use this "
            "functonality");
    }
    // This stub answered 60000 in the loop above although its major version entry point raises, so
    // the version query has to work without that entry point.
    TDynamicLibrary noVersion(QStringLiteral(QRVL_STUB_CLIENT_V6));
    EXPECT_TRUE(
        RaisedText([&] { noVersion.isc_get_client_major_version(); }).startsWith("isc_get_client_major"));

    TDynamicLibrary old(QStringLiteral(QRVL_STUB_CLIENT_V5));
    int sqlCode = -1;
    EXPECT_EQ(RaisedText([&] { old.isc_service_attach(nullptr, 0, nullptr, nullptr, 0, nullptr); }, &sqlCode),
              "isc_service_attach is an InterBase 6 function. Please upgrade to InterBase 6 to use this "
              "functonality");
    EXPECT_EQ(sqlCode, 3);
}

TEST(Binding, MissingMandatoryEntryPointFailsTheLoad)
{
    // Any shared library without the client's entry points.
    TDynamicLibrary library(QStringLiteral("libz.so.1"));
    try {
        // The file itself opens, so the failure comes from looking up the entry points, and the
        // message names one that was not found.
        library.LoadIBLibrary();
        ADD_FAILURE() << "load succeeded";
    } catch (const EIBClientError &e) {
        EXPECT_TRUE(e.message().contains("BLOB_get")) << e.what();
    }
    EXPECT_FALSE(library.IsLoaded());
}

TEST(Binding, RealClientLibrary)
{
    std::shared_ptr<IGDSLibrary> library = AcquireGDSLibrary();
    EXPECT_EQ(library.get(), AcquireGDSLibrary().get());
    // The Firebird 3 client reports itself as major 6, minor 3.
    EXPECT_EQ(library->GetIBClientVersion(), 63000);
    // Major 6 and minor 3 give 6 * 10000 + 3 * 1000 = 63000; the global holds the same number once
    // the library is loaded.
    EXPECT_EQ(GDSClientVersion, 63000);
    // Loaded already: preparing a private engine root now comes too late and says so.
    EXPECT_FALSE(PrepareEmbeddedEngine(QDir::tempPath() + "/never-used"));
}

TEST(ClientErrors, FormatsTheTableTexts)
{
    struct Case
    {
        int number;
        QStringList args;
        QString text;
    } cases[] = {
        {ClientError::FieldNotFound, {"NAME"}, "Field \"NAME\" not found"},
        {ClientError::UnknownSQLDataType, {"999"}, "Unknown SQL Data type (999)"},
        {ClientError::SQLParseError,
         {"EOF in string detected"},
         "SQL Parse Error:\r\n\r\nEOF in string detected"},
        {ClientError::EventsRegistered, {}, "Events already registered"},
    };
    for (const Case &c : cases) {
        try {
            RaiseClientError(c.number, c.args);
            ADD_FAILURE();
        } catch (const EIBClientError &e) {
            EXPECT_EQ(e.message(), c.text);
            EXPECT_EQ(e.SQLCode(), c.number);
            // Errors raised on the client side carry their table number as the SQL code and no
            // engine code.
            EXPECT_EQ(e.IBErrorCode(), 0);
        }
    }
}

// A vector is a run of tagged items ended by tag 0: tag 1 is followed by an error code, 2 by a
// string address, 4 by a number, and 3 by a length and an address. A match in a number counts like
// one in a code. In the third case the items start at indexes 0, 2 and 5; stepping two slots over
// tag 3 would land on the address at index 4 and lose 335544726.
TEST(StatusVector, ContainsMatchesErrorCodesAndNumbers)
{
    static const char text[] = "x";
    const auto textAddress = reinterpret_cast<std::intptr_t>(text);
    struct Case
    {
        TStatusVector vector;
        bool found;
    } cases[] = {
        {{1, 335544741, 0}, true},
        {{1, 335544665, 4, 335544741, 0}, true},
        {{1, 335544665, 3, 1, textAddress, 1, 335544726, 0}, true},
        {{1, 335544665, 2, textAddress, 0}, false},
        // A code after the end is not looked at.
        {{1, 335544665, 0, 335544741, 0}, false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(StatusVectorContains(c.vector, {335544741, 335544726}), c.found);
}

TEST(StatusVector, EngineErrorJoinsLinesAndDropsTheFinalFullStop)
{
    std::shared_ptr<IGDSLibrary> library = AcquireGDSLibrary();
    library->CheckIBLoaded();
    static const char table[] = "T";
    static const char message[] = "first line.";
    // The vector stores bare addresses, so the strings have to outlive it; static arrays and
    // literals do. Each tag 1 starts a new line of the message, and the strings after it fill that
    // line's places.
    const TStatusVector vector = {1,         335544665,
                                  2,         reinterpret_cast<std::intptr_t>("PK_T"),
                                  2,         reinterpret_cast<std::intptr_t>(table),
                                  1,
                                  335544382, // a message that is its text argument
                                  2,         reinterpret_cast<std::intptr_t>(message),
                                  0};
    try {
        RaiseEngineError(vector, *library);
        ADD_FAILURE();
    } catch (const EIBInterBaseError &e) {
        EXPECT_EQ(e.IBErrorCode(), 335544665);
        EXPECT_EQ(e.SQLCode(), -803);
        EXPECT_EQ(e.message(),
                  "violation of PRIMARY or UNIQUE KEY constraint \"PK_T\" on table \"T\"\r\nfirst line");
    }
    // The code alone picks the exception type here; the vector has no text arguments.
    const TStatusVector role = {1, 335544352, 0}; // no permission
    EXPECT_THROW(RaiseEngineError(role, *library), EIBInterBaseRoleError);
}
