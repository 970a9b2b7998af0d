/*
 * Tests that loading an Xml2Document with its second argument set to true checks the document
 * against the schema named in xsi:schemaLocation. It also checks that only a bare file name is
 * accepted there, looked up along a fixed list of folders, and that a malformed location is logged
 * and treated as no schema at all. Each test runs with BENCHMARK_DIR pointing at a temporary
 * installation that holds Config/Schema/Test.xsd, and with the working directory set to an empty
 * a/b folder. SetUp and TearDown both free the cached search path, so each test builds it afresh
 * from that environment.
 */
#include "core/Xml2Document.h"
#include "core/Xml2Schema.h"

#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filefn.h>
#include <wx/filename.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

using testsupport::LogCapture;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

// Schema for a "state" element holding one xs:int "count", in the document's namespace; extra is
// placed before that element's declaration, where the network test adds an include or an
// annotation.
wxString TestSchema(const wxString& extra = wxString())
{
    return "<?xml version=\"1.0\"?>"
           "<xs:schema xmlns:xs=\"http://www.w3.org/2001/XMLSchema\""
           " targetNamespace=\"http://www.tidewell.example/2014\""
           " xmlns=\"http://www.tidewell.example/2014\" elementFormDefault=\"qualified\">" +
           extra +
           "<xs:element name=\"state\"><xs:complexType><xs:sequence>"
           "<xs:element name=\"count\" type=\"xs:int\"/>"
           "</xs:sequence></xs:complexType></xs:element>"
           "</xs:schema>";
}

// The location goes into schemaLocation verbatim and count into the count element, so "many" or ""
// breaks the schema's xs:int while the default "3" fits it.
wxString Document(const wxString& location, const wxString& count = "3")
{
    return "<state xmlns=\"http://www.tidewell.example/2014\""
           " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" xsi:schemaLocation=\"" +
           location + "\"><count>" + count + "</count></state>";
}

// An installation folder with its schema folder, and a working directory
// two levels below an unrelated folder so that "../Config/Schema" and
// "../../Config/Schema" name nothing by accident.
class Xml2SchemaTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        schemaDir = install.Path() + "/Config/Schema";
        install.Write("Config/Schema/Test.xsd", TestSchema());
        wxFileName::Mkdir(work.File("a/b"), wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        oldCwd = wxGetCwd();
        wxSetWorkingDirectory(work.File("a/b"));
        // Without this the list cached by another test, built under its BENCHMARK_DIR and working
        // directory, would be searched.
        Xml2Schema::FreeSearchPath();
    }
    void TearDown() override
    {
        wxSetWorkingDirectory(oldCwd);
        Xml2Schema::FreeSearchPath();
    }

    bool Validates(const wxString& text)
    {
        Xml2Document doc;
        // The tests read the result of this load as the validation outcome: false when a named
        // schema rejects the text or cannot be used.
        return doc.LoadFromString(text, true);
    }

    TempFolder install;
    TempFolder work;
    // Declared after install because it reads install.Path() and members are initialised in
    // declaration order.
    ScopedEnv benchmarkDir{"BENCHMARK_DIR", install.Path()};
    wxString schemaDir;
    wxString oldCwd;
};

TEST_F(Xml2SchemaTest, ValidatesAgainstTheNamedSchema)
{
    EXPECT_TRUE(Validates(Document("http://www.tidewell.example/2014 Test.xsd")));
    EXPECT_FALSE(Validates(Document("http://www.tidewell.example/2014 Test.xsd", "many")));
    // The parser turns the literal tab into a blank, so Test.xsd is still found, and the empty
    // count then fails xs:int.
    EXPECT_FALSE(Validates(Document("http://www.tidewell.example/2014\tTest.xsd", "")));
}

TEST_F(Xml2SchemaTest, DocumentWithoutSchemaLocationIsValid)
{
    EXPECT_TRUE(Validates("<plain><x/></plain>"));
}

TEST_F(Xml2SchemaTest, MalformedLocationsAreLoggedAndCountAsNoSchema)
{
    LogCapture log;
    // A location without a namespace part is logged as invalid and the document is accepted
    // although "many" is no int.
    EXPECT_TRUE(Validates(Document("Test.xsd", "many")));
    EXPECT_TRUE(log.Contains("Xml2Schema::HasSchema attribute schemaLocation in state has invalid format: 'Test.xsd'"))
        << log.All();
    EXPECT_TRUE(Validates(Document("", "many")));
    EXPECT_TRUE(log.Contains("Xml2Schema::HasSchema attribute schemaLocation in state is empty")) << log.All();

    // A blank followed by a tab anywhere after the separator (a tab must be
    // written as a reference: the parser turns a literal one into a blank).
    log.Clear();
    for (const char* location : {"http://www.tidewell.example/2014 &#9;Test.xsd",
                                 "http://www.tidewell.example/2014&#9; &#9;Test.xsd",
                                 "http://www.tidewell.example/2014 Test.xsd &#9;"}) {
        SCOPED_TRACE(location);
        // Each of these is logged and accepted despite the bad count, so no schema was applied.
        EXPECT_TRUE(Validates(Document(location, "many")));
        EXPECT_TRUE(log.Contains("Xml2Schema::HasSchema attribute schemaLocation in state has invalid format")) << log.All();
        log.Clear();
    }
}

TEST_F(Xml2SchemaTest, MissingSchemaFileMakesTheDocumentInvalidSilently)
{
    LogCapture log;
    // Other.xsd exists in no searched folder: the load fails, yet nothing from Xml2Schema reaches
    // the log.
    EXPECT_FALSE(Validates(Document("http://www.tidewell.example/2014 Other.xsd")));
    // Two blanks leave a blank at the start of the file part.
    EXPECT_FALSE(Validates(Document("http://www.tidewell.example/2014  Test.xsd")));
    EXPECT_FALSE(log.Contains("Xml2Schema")) << log.All();
}

TEST_F(Xml2SchemaTest, LocationsThatAreNotBareFileNamesAreRefused)
{
    // A copy of the schema where each refused location would find it.
    install.Write("Config/Test.xsd", TestSchema());
    // With the copy in Config, "../Test.xsd" seen from Config/Schema would resolve, so a failure
    // here shows refusal and not a missing file; each entry must also log its own refusal.
    const wxString refused[] = {"../Test.xsd", schemaDir + "/Test.xsd", "Schema/../Schema/Test.xsd",
                                "file:Test.xsd", "http://localhost/Test.xsd", "..", "sub\\Test.xsd"};
    for (const wxString& file : refused) {
        SCOPED_TRACE(file.ToStdString());
        LogCapture log;
        EXPECT_FALSE(Validates(Document("http://www.tidewell.example/2014 " + file)));
        EXPECT_TRUE(log.Contains("refused schema location '" + file + "'")) << log.All();
    }
}

TEST_F(Xml2SchemaTest, FoldersAreSearchedInOrder)
{
    const wxArrayString folders = Xml2Schema::GetSearchPath();
    // Order: the installation's schema folder, then two folders relative to the working directory,
    // then the working directory itself.
    ASSERT_EQ(folders.size(), 4u);
    EXPECT_EQ(folders[0], schemaDir);
    EXPECT_EQ(folders[1], "../Config/Schema");
    EXPECT_EQ(folders[2], "../../Config/Schema");
    EXPECT_EQ(folders[3], ".");

    // The working directory holds a schema that rejects the document; the
    // installation's copy wins.
    wxString rejecting = TestSchema();
    // With count as xs:boolean the value "3" is rejected, so a pass below proves this copy was not
    // used.
    rejecting.Replace("xs:int", "xs:boolean");
    work.Write("a/b/Test.xsd", rejecting);
    EXPECT_EQ(Xml2Schema::FindSchemaFile("Test.xsd"), schemaDir + "/Test.xsd");
    EXPECT_TRUE(Validates(Document("http://www.tidewell.example/2014 Test.xsd")));

    // Relative folders count from the working directory.
    work.Write("Config/Schema/Up.xsd", TestSchema());
    // Up.xsd lives only in work/Config/Schema, reached from work/a/b through
    // "../../Config/Schema", the third entry.
    EXPECT_TRUE(Validates(Document("http://www.tidewell.example/2014 Up.xsd")));
}

TEST_F(Xml2SchemaTest, TheSearchPathFollowsTheInstallationFolder)
{
    EXPECT_TRUE(Validates(Document("http://www.tidewell.example/2014 Test.xsd")));
    {
        TempFolder other;
        ScopedEnv moved("BENCHMARK_DIR", other.Path());
        // The first entry follows the changed variable without FreeSearchPath being called.
        EXPECT_EQ(Xml2Schema::GetSearchPath()[0], other.Path() + "/Config/Schema");
        // The other installation has no Test.xsd, and the working-directory folders hold none
        // either.
        EXPECT_FALSE(Validates(Document("http://www.tidewell.example/2014 Test.xsd")));
    }
    // Back to the first installation, without the list being freed.
    EXPECT_EQ(Xml2Schema::GetSearchPath()[0], schemaDir);
    EXPECT_TRUE(Validates(Document("http://www.tidewell.example/2014 Test.xsd")));
}

TEST_F(Xml2SchemaTest, SchemasNeverReachTheNetwork)
{
    // A listening socket that a fetch of the included schema would connect to.
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The zeroed port lets the system pick a free one; getsockname below reads back which.
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(listen(listener, 4), 0);
    socklen_t length = sizeof address;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    const wxString url = wxString::Format("http://127.0.0.1:%d/Other.xsd", ntohs(address.sin_port));

    install.Write("Config/Schema/Remote.xsd",
                  TestSchema("<xs:include schemaLocation=\"" + url + "\"/>"));
    // The DOCTYPE with an external entity must come before the root, and the XML declaration may
    // only open a file, so the declaration is cut from the schema text.
    install.Write("Config/Schema/Entity.xsd",
                  "<!DOCTYPE xs:schema [<!ENTITY e SYSTEM \"" + url + "\">]>" +
                      TestSchema("<xs:annotation><xs:documentation>&e;</xs:documentation></xs:annotation>")
                          .Mid(strlen("<?xml version=\"1.0\"?>")));
    for (const char* schema : {"Remote.xsd", "Entity.xsd"}) {
        SCOPED_TRACE(schema);
        // The load result is ignored: only whether a connection was attempted matters.
        Validates(Document(wxString("http://www.tidewell.example/2014 ") + schema));
        pollfd pending{listener, POLLIN, 0};
        // A zero from poll after 100 ms means no connection is waiting on the listener.
        EXPECT_EQ(poll(&pending, 1, 100), 0) << "a connection reached the listener";
    }
    close(listener);
}

}  // namespace
