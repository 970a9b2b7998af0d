/*
 * Checks Xml2Document and Xml2Node. It covers path queries in documents with and without a default
 * namespace, creating elements by path, and the no-op state after a failed load. It also covers
 * escaping, round trips through text and files, refusing external entities, atomic saving, the
 * ownership of node handles, and bitmap documents that carry a JPEG image as Base64. Each test
 * gets a fresh document from the fixture, loads or builds it, and then reads it back through a
 * second document or from its own saved bytes.
 */
#include "core/Xml2Document.h"
#include "core/XmlString.h"
#include "platform/AtomicFile.h"
#include "platform/JpegEncoder.h"

#include "tests/support/JpegSample.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/dir.h>

using testsupport::LogCapture;
using testsupport::TempFolder;

namespace {

// The root carries a default namespace and no prefix, which is the case the rewriting of paths has
// to handle.
const wxString kStateText =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
    "<controllerstate xmlns=\"http://www.tidewell.example/2014\">"
    "<configdata><debug>true</debug><item id=\"1\">one</item><item id=\"2\">two</item></configdata>"
    "<scenario>deep</scenario>"
    "</controllerstate>";

class Xml2DocumentTest : public ::testing::Test {
protected:
    // Built afresh for each test, and empty until a load or a SetRoot.
    Xml2Document doc;
};

TEST_F(Xml2DocumentTest, PathsFindElementsOfTheProductNamespaceWithoutPrefix)
{
    ASSERT_TRUE(doc.LoadFromString(kStateText, false));
    // The paths name no prefix. The document adds one for the default namespace to each step, as
    // the logged expression in the bad expression test shows.
    EXPECT_EQ(doc.GetNodeContent("/controllerstate/configdata/debug"), "true");
    EXPECT_EQ(doc.GetNodeContent("//scenario"), "deep");
    EXPECT_EQ(doc.GetNodeContent("/controllerstate/configdata/item[@id='2']"), "two");
    EXPECT_EQ(doc.SelectNodes("/controllerstate/configdata/item").GetCount(), 2u);

    const Xml2Node configdata = doc.SelectNode("/controllerstate/configdata");
    // XPath evaluates the expression relative to the given node. With two item elements, ./item
    // yields the first one's content, one.
    EXPECT_EQ(doc.XPath(configdata, "debug").GetContent(), "true");
    EXPECT_EQ(doc.XPath(configdata, "./item").GetContent(), "one");
    // Without a context node only absolute expressions select anything.
    EXPECT_FALSE(doc.SelectNode("configdata").IsValid());
}

TEST_F(Xml2DocumentTest, DocumentsWithoutNamespaceUsePathsUnchanged)
{
    ASSERT_TRUE(doc.LoadFromString("<bitmap><width>4</width></bitmap>", false));
    EXPECT_EQ(doc.GetNodeContent("/bitmap/width"), "4");
}

TEST_F(Xml2DocumentTest, BadExpressionIsAWarningAndAnEmptyResult)
{
    ASSERT_TRUE(doc.LoadFromString(kStateText, false));
    LogCapture log;
    EXPECT_TRUE(doc.SelectNodes("/controllerstate/[").IsEmpty());
    // The logged expression is the rewritten one, with each step prefixed, the broken step
    // included.
    EXPECT_TRUE(log.Contains("Xml2Document::SelectNodes: unable to evaluate expression '/vantreo:controllerstate/vantreo:['"))
        << log.All();
}

TEST_F(Xml2DocumentTest, SetNodeContentCreatesMissingElementsInTheRootNamespace)
{
    doc.SetRoot(Xml2Node(doc, "controllerstate"));
    // After SetSchema, SetNodeContent creates both missing levels, configdata and debug, and each
    // of them is in the default namespace.
    ASSERT_TRUE(doc.SetSchema("CtrState.xsd"));
    ASSERT_TRUE(doc.SetNodeContent("/controllerstate/configdata/debug", "false"));
    const Xml2Node debug = doc.SelectNode("/controllerstate/configdata/debug");
    ASSERT_TRUE(debug.IsValid());
    EXPECT_TRUE(debug.HasDefaultNamespace());
    EXPECT_TRUE(debug.GetParent().HasDefaultNamespace());
    EXPECT_EQ(debug.GetContent(), "false");
    EXPECT_EQ(doc.GetRoot().GetAttribute("schemaLocation"), "http://www.tidewell.example/2014 CtrState.xsd");

    // The trailing slash names the existing configdata again, and CreateNode succeeds without
    // adding a second one.
    EXPECT_TRUE(doc.CreateNode("/controllerstate/configdata/"));
    EXPECT_EQ(doc.SelectNodes("/controllerstate/configdata").GetCount(), 1u);
}

TEST_F(Xml2DocumentTest, CreateNodeNeverCreatesARoot)
{
    doc.SetRoot(Xml2Node(doc, "state"));
    LogCapture log;
    // A path whose first step differs from the root's name fails instead of making another root,
    // and a step containing a space is not an element name.
    EXPECT_FALSE(doc.CreateNode("/other"));
    EXPECT_TRUE(log.Contains("Xml2Document::CreateNode: failed to parse path /other")) << log.All();
    EXPECT_FALSE(doc.CreateNode("/state/bad name"));
}

TEST_F(Xml2DocumentTest, FailedLoadMakesEveryLaterOperationANoOp)
{
    TempFolder dir;
    EXPECT_FALSE(doc.LoadFromString("<a><b></a>", false));
    EXPECT_FALSE(doc.IsOk());
    EXPECT_FALSE(doc.GetRoot().IsValid());
    // Save signals failure with -1 and writes no file.
    EXPECT_EQ(doc.Save(dir.File("out.xml")), -1);
    EXPECT_FALSE(wxFileExists(dir.File("out.xml")));
    EXPECT_TRUE(doc.ToString(true).empty());
    EXPECT_TRUE(doc.SelectNodes("/a").IsEmpty());
    EXPECT_FALSE(doc.SetNodeContent("/a/b", "x"));
    EXPECT_FALSE(doc.Sign("key", ""));

    // A later successful load makes the document usable again.
    EXPECT_TRUE(doc.LoadFromString("<a/>", false));
    EXPECT_TRUE(doc.SetNodeContent("/a/b", "x"));
}

TEST_F(Xml2DocumentTest, ContentInterpretsEscapesAttributesKeepThem)
{
    Xml2Node root(doc, "r");
    doc.SetRoot(root);
    const Xml2Node child = root.AddChild("c", "line\nbreak & \"quote\" <tag>");
    // The attribute's newline comes back as the character reference &#10;. The child's content
    // comes back exactly as it was stored.
    root.AddAttribute("a", "line\nbreak");
    EXPECT_EQ(child.GetContent(), "line\nbreak & \"quote\" <tag>");
    EXPECT_EQ(root.GetAttribute("a"), "line&#10;break");
    EXPECT_EQ(root.GetAttribute("missing", "dflt"), "dflt");

    Xml2Document reread;
    // The same forms survive writing to text and parsing again.
    ASSERT_TRUE(reread.LoadFromString(doc.ToString(true), false));
    EXPECT_EQ(reread.GetNodeContent("/r/c"), "line\nbreak & \"quote\" <tag>");
    EXPECT_EQ(reread.GetRoot().GetAttribute("a"), "line&#10;break");
}

TEST_F(Xml2DocumentTest, SavedFilesParseAgainWhateverTheText)
{
    TempFolder dir;
    doc.SetEncoding("UTF-8");
    Xml2Node root(doc, "r");
    doc.SetRoot(root);
    wxString text = wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80 ");
    // U+0001 and U+FFFE cannot appear in XML 1.0, and ]]> would end a CDATA section, yet the saved
    // file must still parse.
    text += wxUniChar(0x1);
    text += wxUniChar(0xFFFE);
    text += "]]> end";
    root.AddChild("content", text);
    root.AddTextChild("literal", text);
    root.AddAttribute("attr", text);
    // The same text goes in as escaped content, as a literal text child, as an attribute, as a
    // CDATA section and as mixed text, so every way of writing text meets these characters.
    root.AddChild("cdata").AddCData(text, false);
    root.AddChild("mixed").AddText(text);

    const wxString path = dir.File("out.xml");
    ASSERT_GT(doc.Save(path), 0);
    Xml2Document reread;
    ASSERT_TRUE(reread.Load(path, false)) << TempFolder::Read(path);
    // The two characters XML does not allow are gone from what is read back, while everything
    // else, ]]> included, is kept.
    const wxString expected = wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e \xF0\x9F\x98\x80 ]]> end");
    EXPECT_EQ(reread.GetNodeContent("/r/content"), expected);
    EXPECT_EQ(reread.GetNodeContent("/r/cdata"), expected);
    EXPECT_EQ(reread.GetEncoding(), "UTF-8");
    // The declaration names the encoding set above, and the root starts on the next line.
    EXPECT_TRUE(TempFolder::Read(path).StartsWith("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r"));
}

TEST_F(Xml2DocumentTest, ExternalEntitiesAreNeverLoaded)
{
    TempFolder dir;
    const wxString secret = dir.Write("secret.txt", "top-secret");
    // The entity points at a real file in the temporary folder, so a loaded entity would show that
    // file's text.
    const wxString text = "<!DOCTYPE r [<!ENTITY x SYSTEM \"file://" + secret + "\">]><r>&x;</r>";
    ASSERT_TRUE(doc.LoadFromString(text, false));
    EXPECT_FALSE(doc.ToString(false).Contains("top-secret"));
    EXPECT_FALSE(doc.GetNodeContent("/r").Contains("top-secret"));
}

TEST_F(Xml2DocumentTest, SaveThatFailsBeforeTheRenameKeepsThePreviousFile)
{
    TempFolder dir;
    const wxString path = dir.Write("state.xml", "<old/>");
    ASSERT_TRUE(doc.LoadFromString("<new/>", false));

    // The hook runs before the temporary file is renamed over the target, and returning false
    // makes that save fail. It is removed right after, so that the next Save runs normally.
    platform::AtomicFile::SetBeforeRenameHookForTesting([](const wxString&) { return false; });
    EXPECT_EQ(doc.Save(path), -1);
    platform::AtomicFile::SetBeforeRenameHookForTesting(nullptr);
    EXPECT_EQ(TempFolder::Read(path), "<old/>");
    wxArrayString leftovers;
    // Only state.xml remains, so the failed save removed its temporary file.
    EXPECT_EQ(wxDir::GetAllFiles(dir.Path(), &leftovers), 1u) << "temporary file left behind";

    EXPECT_GT(doc.Save(path), 0);
    EXPECT_TRUE(TempFolder::Read(path).Contains("<new/>"));
    EXPECT_EQ(doc.Save(dir.File("missing/state.xml")), -1);
}

TEST_F(Xml2DocumentTest, NodeHandlesNavigateAndCopy)
{
    ASSERT_TRUE(doc.LoadFromString(kStateText, false));
    Xml2Node root = doc.GetRoot();
    // Counting and navigation follow the elements as they are written, so configdata's first child
    // is an item, and that item's first child is the text node.
    EXPECT_EQ(root.GetChildCount(), 2);
    const Xml2Node first = root.GetFirstChild();
    EXPECT_EQ(first.GetName(), "configdata");
    EXPECT_EQ(first.GetNext().GetName(), "scenario");
    EXPECT_FALSE(first.GetNext().GetNext().IsValid());
    EXPECT_EQ(first.GetParent(), root);
    EXPECT_TRUE(first.GetFirstChild().GetFirstChild().IsText());

    Xml2Document other;
    ASSERT_TRUE(other.LoadFromString("<report><a><b>x</b></a></report>", false));
    // AddCopy copies another document's root below this one's root. The copy takes the default
    // namespace, so the unprefixed path below finds it.
    Xml2Node copy = root.AddCopy(other.GetRoot());
    EXPECT_TRUE(copy.HasDefaultNamespace());
    EXPECT_EQ(doc.GetNodeContent("/controllerstate/report/a/b"), "x");

    // RemoveChild returns true for a node that is a child, and afterwards the path finds nothing.
    EXPECT_TRUE(root.RemoveChild(copy));
    EXPECT_FALSE(doc.SelectNode("/controllerstate/report").IsValid());
}

TEST_F(Xml2DocumentTest, DetachedNodesAreFreedByTheirLastHandle)
{
    // Built and dropped without a document: the sanitizer build sees a leak
    // or a double free here if ownership is wrong.
    Xml2Node detached(xmlNewNode(nullptr, XmlChars("loose")));
    {
        // Copying a handle shares the node, so when the copy goes, the node must still live on for
        // the original handle.
        const Xml2Node copy = detached;
        copy.GetRaw();
    }
    detached.AddChild("child", "text");
    EXPECT_EQ(detached.GetFirstChild().GetContent(), "text");

    // Once linked into a document, the document owns it.
    Xml2Node linked(xmlNewNode(nullptr, XmlChars("root")));
    doc.SetRoot(linked);
    // Dropping the last handle after SetRoot must not free the node that the document now holds.
    linked = Xml2Node();
    EXPECT_EQ(doc.GetRoot().GetName(), "root");
}

TEST_F(Xml2DocumentTest, BitmapDocumentCarriesTheJpegBytes)
{
    JpegImage image;
    image.jpeg = testsupport::JpegSample(5, 3);
    image.width = 5;
    image.height = 3;
    // FromImage stores the JPEG bytes together with the width and height, and received then gets
    // everything back from the text alone.
    ASSERT_TRUE(doc.FromImage(image, true));

    Xml2Document received;
    ASSERT_TRUE(received.LoadFromString(doc.ToString(true), true));
    JpegImage back;
    ASSERT_TRUE(received.ToImage(back));
    EXPECT_EQ(back.jpeg, image.jpeg);
    EXPECT_EQ(back.width, 5);
    EXPECT_EQ(back.height, 3);

    // From its bytes, in the harness's form and in others, which are read as
    // a whole as ToImage reads them: a section elsewhere is not the data.
    const std::string cdata = doc.ToUtf8(false);
    // The data element of the saved text marks where the decoy comment goes.
    const size_t dataAt = cdata.find("<data>");
    ASSERT_NE(std::string::npos, dataAt);
    std::string commented = cdata;
    // The comment holds a CDATA section and sits before the data element, and it must not be taken
    // for the image data.
    commented.insert(dataAt, "<!-- <![CDATA[AAAA]]> -->");
    std::string plain = cdata;
    // Since C++17 the first replace runs before the second find, so the second search sees the
    // text with the opening marker already gone, and the Base64 then stands as plain text.
    plain.replace(plain.find("<![CDATA["), 9, "").replace(plain.find("]]>"), 3, "");
    for (const std::string& text : {cdata, commented, plain}) {
        SCOPED_TRACE(text.substr(0, 80));
        Xml2Document bytes;
        ASSERT_TRUE(bytes.ImageFromUtf8(text, back));
        EXPECT_TRUE(back.jpeg == image.jpeg);
    }

    // Without the height element the image is refused, and the refusal is logged with a line that
    // names the missing element.
    received.GetRoot().RemoveChild(received.SelectNode("/bitmap/height"));
    LogCapture log;
    EXPECT_FALSE(received.ToImage(back));
    EXPECT_TRUE(log.Contains("XmlDocument::ToImage() height element missing"));
}

TEST_F(Xml2DocumentTest, BitmapDocumentWithoutAWholeImageOfItsSizeGivesNoImage)
{
    const std::vector<unsigned char> good = testsupport::JpegSample(5, 3);
    // FromImage accepts each faulty image, so the check can only happen when the image is read.
    const struct {
        const char* what;
        std::vector<unsigned char> jpeg;
        int width, height;
        long dataSize;  // -1: the size of the bytes
    } cases[] = {
        {"cut short", std::vector<unsigned char>(good.begin(), good.begin() + good.size() / 2), 5, 3, -1},
        {"not a JPEG", {'n', 'o', 't', ' ', 'j', 'p', 'e', 'g'}, 5, 3, -1},
        {"wider than stated", good, 4, 3, -1},
        {"higher than stated", good, 5, 4, -1},
        {"data size beyond the data", good, 5, 3, static_cast<long>(good.size()) + 1},
        {"data size short of the data", good, 5, 3, static_cast<long>(good.size()) - 1},
    };
    for (const auto& c : cases) {
        JpegImage image;
        image.jpeg = c.jpeg;
        image.width = c.width;
        image.height = c.height;
        Xml2Document document;
        ASSERT_TRUE(document.FromImage(image, true));
        // datasize is overwritten only in the two cases that give one; the others keep the size
        // that FromImage stored.
        if (c.dataSize >= 0)
            document.SetNodeContent("/bitmap/datasize", wxString::Format("%ld", c.dataSize));
        LogCapture log;
        JpegImage back;
        EXPECT_FALSE(document.ToImage(back)) << c.what;
        // A failed read leaves no partial bytes in the output.
        EXPECT_TRUE(back.jpeg.empty()) << c.what;
        EXPECT_TRUE(log.Contains("XmlDocument::ToImage() error decoding image data")) << c.what;
        // Cleared so that the next check sees only the message from ImageFromUtf8.
        log.Clear();
        Xml2Document received;
        EXPECT_FALSE(received.ImageFromUtf8(document.ToUtf8(false), back)) << c.what;
        EXPECT_TRUE(back.jpeg.empty()) << c.what;
        EXPECT_TRUE(log.Contains("XmlDocument::ToImage() error decoding image data")) << c.what;
    }
}

// A screen capture just below the harness's cap of 8 MiB of JPEG: its Base64
// text is longer than the library takes in one text (10,000,000 bytes).
TEST_F(Xml2DocumentTest, ABitmapDocumentOfALargeCaptureIsReadFromItsBytes)
{
    JpegImage image;
    image.width = 2000;
    image.height = 1980;
    // Each byte is the top byte of a linear congruential sequence seeded with 1. That noise is
    // something JPEG cannot shrink much, so the image stays close to the cap.
    std::vector<unsigned char> noise(static_cast<size_t>(image.width) * image.height * 3);
    uint32_t state = 1;
    for (unsigned char& value : noise)
        value = static_cast<unsigned char>((state = state * 1664525u + 1013904223u) >> 24);
    wxString error;
    ASSERT_TRUE(platform::EncodeJpeg(noise.data(), image.width, image.height, 100, image.jpeg, error)) << error;
    // Base64 turns every three bytes into four characters, so this asks for a JPEG above about
    // 7,500,000 bytes. The next line keeps it under 8 MiB, which is 8,388,608 bytes.
    ASSERT_GT(image.jpeg.size() / 3 * 4, 10000000u);
    ASSERT_LT(image.jpeg.size(), 8u * 1024 * 1024);
    ASSERT_TRUE(doc.FromImage(image, false));
    for (bool indented : {false, true}) {
        SCOPED_TRACE(indented ? "indented" : "on one line");
        Xml2Document received;
        JpegImage back;
        // Both the one-line and the indented text must be read from their bytes, since the Base64
        // text alone is already past the library's limit.
        ASSERT_TRUE(received.ImageFromUtf8(doc.ToUtf8(indented), back));
        EXPECT_TRUE(back.jpeg == image.jpeg);
        EXPECT_EQ(2000, back.width);
    }
}

}  // namespace
