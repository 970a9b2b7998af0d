/*
 * Tests the signing and checking of XML config files. A file is loaded from text, or read from
 * disk with an expected root name, then signed with a key over the whole document or over an
 * element path, and checked again. The tests show that any change to the text, a different key or
 * a missing signature fails the check. They also show that re-signing is stable across locales and
 * reproduces a stored golden file, and that a failed save keeps the old file. Finally, the signed
 * read and write steps report where they stopped, and MoveAside keeps a failing file under a new
 * name.
 */
#include "core/ConfigFile.h"
#include "core/KeyFile.h"
#include "platform/AtomicFile.h"

#include "tests/core/Fixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <wx/filename.h>

#include <clocale>
#include <string>

using coretest::FixturePath;
using testsupport::LogCapture;
using testsupport::ScopedEnv;
using testsupport::TempFolder;

namespace {

const wxString kKey = "hgfedcbazyxwvutsrqponmlkjihgfedc";

const wxString kState =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<controllerstate xmlns=\"http://www.tidewell.example/2014\">"
    "<configdata><project kind=\"unattended\">Night run</project><debug>false</debug></configdata>"
    "</controllerstate>";

const wxString kResults =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<results xmlns=\"http://www.tidewell.example/2014\">"
    "<disclaimer>Provided as is.</disclaimer>"
    "<data><score>1234</score><battery>512</battery></data>"
    "</results>";

// The text of a file object's document, as signing leaves it.
wxString Signed(const wxString& text, const wxString& path = wxString())
{
    ConfigFile file;
    EXPECT_TRUE(file.Load(text, wxString()));
    EXPECT_TRUE(file.Sign(kKey, path));
    // The text is serialised after signing, so the returned text includes the signature element.
    return file.GetDocument()->ToString(true);
}

bool Verifies(const wxString& text, const wxString& path = wxString(), const wxString& key = kKey)
{
    ConfigFile file;
    // A failed Load also counts as not verifying.
    return file.Load(text, wxString()) && file.CheckSig(key, path);
}

TEST(ConfigFileTest, SignedFileVerifiesAndAnyChangeBreaksIt)
{
    const wxString text = Signed(kState);
    ASSERT_TRUE(Verifies(text));

    const struct {
        const char* name;
        const char* from;
        const char* to;
    } changes[] = {
        {"content", "Night run", "Night rum"},
        {"attribute", "unattended", "unattendee"},
        {"element name", "debug>", "debuf>"},
        {"added element", "<debug>", "<x/><debug>"},
        {"declaration", "encoding=\"UTF-8\"", "encoding=\"utf-8\""},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.name);
        wxString changed = text;
        // Each change must actually occur in the signed text, so a replacement that matches
        // nothing cannot pass unnoticed.
        ASSERT_GT(changed.Replace(change.from, change.to), 0u);
        EXPECT_FALSE(Verifies(changed));
    }

    // One hex digit of the signature, and the signature in upper case.
    const int start = text.Find("<signature>") + strlen("<signature>");
    const wxString digest = text.Mid(start, 40);
    wxString oneDigit = text;
    // The eighth digit is changed to a different digit: 0 becomes 1, and anything else becomes 0.
    oneDigit[start + 7] = digest[7] == '0' ? '1' : '0';
    EXPECT_FALSE(Verifies(oneDigit));
    wxString upper = text;
    // Upper-case hex must fail too. The ASSERT_NE makes sure the digest had letters to change.
    upper.Replace(digest, digest.Upper());
    ASSERT_NE(upper, text);
    EXPECT_FALSE(Verifies(upper));

    EXPECT_FALSE(Verifies(text, "", "hgfedcbazyxwvutsrqponmlkjihgfedd"));
    // A key differing only in its last character fails, and so does an empty key.
    EXPECT_FALSE(Verifies(text, "", ""));
}

TEST(ConfigFileTest, SigningAgainGivesTheSameSingleSignature)
{
    const wxString once = Signed(kState);
    // Re-signing a signed file replaces its signature instead of adding a second, and gives
    // identical text.
    const wxString twice = Signed(once);
    EXPECT_EQ(once, twice);
    wxString signatures = twice;
    EXPECT_EQ(signatures.Replace("<signature>", ""), 1u);
    EXPECT_TRUE(twice.EndsWith("</signature>\n</controllerstate>\n")) << twice;
}

TEST(ConfigFileTest, ElementSignatureIgnoresTheRestOfTheDocument)
{
    // Signing an element path places the signature as that element's last child, indented inside
    // it.
    const wxString text = Signed(kResults, "/results/data");
    EXPECT_TRUE(text.Contains("<battery>512</battery>\n    <signature>")) << text;
    EXPECT_TRUE(Verifies(text, "/results/data"));

    wxString disclaimer = text;
    disclaimer.Replace("Provided as is.", "Edited.");
    // Text outside the signed element may change without breaking the check.
    EXPECT_TRUE(Verifies(disclaimer, "/results/data"));
    wxString score = text;
    score.Replace("1234", "1235");
    EXPECT_FALSE(Verifies(score, "/results/data"));

    LogCapture log;
    ConfigFile file;
    ASSERT_TRUE(file.Load(kResults, "results"));
    // A path that matches nothing makes Sign fail and log the path.
    EXPECT_FALSE(file.Sign(kKey, "/results/missing"));
    EXPECT_TRUE(log.Contains("Xml2Document::Sign() Cannot find path /results/missing")) << log.All();
}

TEST(ConfigFileTest, MissingOrEmptySignatureFails)
{
    // An unsigned file, an empty signature and a signature holding an element all fail.
    EXPECT_FALSE(Verifies(kState));
    wxString empty = kState;
    empty.Replace("</controllerstate>", "<signature/></controllerstate>");
    EXPECT_FALSE(Verifies(empty));
    wxString nested = kState;
    nested.Replace("</controllerstate>", "<signature><x/></signature></controllerstate>");
    EXPECT_FALSE(Verifies(nested));
}

class LocaleTest : public ::testing::TestWithParam<std::pair<const char*, const char*>> {
protected:
    // Restores the C locale after each case so that later tests are unaffected.
    void TearDown() override { setlocale(LC_ALL, "C"); }
};

TEST_P(LocaleTest, NonAsciiContentSignsAndVerifiesInEveryLocale)
{
    wxString text = kState;
    text.Replace("Night run", wxString::FromUTF8("Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"));
    // Signs under one locale and verifies under another; the three pairs cover both directions and
    // C alone.
    ASSERT_NE(setlocale(LC_ALL, GetParam().first), nullptr);
    const wxString signedText = Signed(text);
    ASSERT_NE(setlocale(LC_ALL, GetParam().second), nullptr);
    EXPECT_TRUE(Verifies(signedText));
    // Signing again under the second locale gives the same text, so the result does not depend on
    // the locale.
    EXPECT_EQ(Signed(text), signedText);
}

INSTANTIATE_TEST_SUITE_P(Locales, LocaleTest,
                         ::testing::Values(std::make_pair("C", "C.UTF-8"), std::make_pair("C.UTF-8", "C"),
                                           std::make_pair("C", "C")));

TEST(ConfigFileTest, GoldenSignedFileKeepsVerifying)
{
    KeyFile keys;
    // The golden file must keep verifying with key 4 from the fixture key file.
    ASSERT_TRUE(keys.Read(FixturePath("keys"))) << keys.GetError();
    const wxString golden = FixturePath("signed-golden.xml");
    ConfigFile file;
    ASSERT_TRUE(file.Read(golden, "controllerstate"));
    EXPECT_TRUE(file.CheckSig(keys.GetKey(4), ""));

    // Signing it again writes exactly the checked-in file.
    TempFolder dir;
    ASSERT_TRUE(file.Sign(keys.GetKey(4), ""));
    ASSERT_TRUE(file.Save(dir.File("again.xml")));
    // The comparison is byte for byte: signing and saving again must reproduce the checked-in file
    // exactly, formatting included.
    EXPECT_EQ(TempFolder::ReadBytes(dir.File("again.xml")), TempFolder::ReadBytes(golden));
}

TEST(ConfigFileTest, FailedSaveKeepsThePreviousFile)
{
    TempFolder dir;
    const wxString path = dir.File("state.xml");
    ConfigFile file;
    ASSERT_TRUE(file.Load(kState, "controllerstate"));
    ASSERT_TRUE(file.Sign(kKey, ""));
    ASSERT_TRUE(file.Save(path));
    const std::string previous = TempFolder::ReadBytes(path);

    file.GetDocument()->SetNodeContent("/controllerstate/configdata/debug", "true");
    ASSERT_TRUE(file.Sign(kKey, ""));
    // The hook returning false makes the save fail just before its rename, so the old file must
    // stay byte for byte.
    platform::AtomicFile::SetBeforeRenameHookForTesting([](const wxString&) { return false; });
    LogCapture log;
    const bool saved = file.Save(path);
    // The hook is cleared right after the save, before any check, so a failing expectation cannot
    // leave it set for later tests.
    platform::AtomicFile::SetBeforeRenameHookForTesting(nullptr);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(log.Contains("ConfigFile::Save: failed to save config file " + path)) << log.All();
    EXPECT_EQ(TempFolder::ReadBytes(path), previous);

    ConfigFile reread;
    ASSERT_TRUE(reread.Read(path, "controllerstate"));
    // The kept file still carries its own valid signature.
    EXPECT_TRUE(reread.CheckSig(kKey, ""));
    EXPECT_FALSE(file.Save(dir.File("missing/state.xml")));
}

TEST(ConfigFileTest, WrongRootLeavesNoDocument)
{
    TempFolder dir;
    const wxString path = dir.Write("state.xml", "<state><x/></state>");
    ConfigFile file;
    LogCapture log;
    EXPECT_FALSE(file.Read(path, "controllerstate"));
    EXPECT_TRUE(log.Contains("ConfigFile::Read: invalid config file type")) << log.All();
    // A wrong root discards the document, so every later step on it fails until a Load succeeds.
    EXPECT_EQ(file.GetDocument(), nullptr);
    EXPECT_FALSE(file.Save(dir.File("out.xml")));
    EXPECT_FALSE(file.Sign(kKey, ""));
    EXPECT_FALSE(file.CheckSig(kKey, ""));
    EXPECT_FALSE(file.Parse());
    EXPECT_FALSE(file.Serialize());

    EXPECT_FALSE(file.Load("<a>", ""));
    EXPECT_TRUE(log.Contains("ConfigFile::Load: invalid config file document")) << log.All();
    EXPECT_FALSE(file.Read(dir.File("missing.xml"), ""));
    EXPECT_TRUE(log.Contains("ConfigFile::Read: invalid config file " + dir.File("missing.xml"))) << log.All();
    EXPECT_TRUE(file.Load(kState, "controllerstate"));
}

TEST(ConfigFileTest, SignedReadingAndWritingWithTheInstallationsKey)
{
    TempFolder install;
    install.Write("Config/keys", TempFolder::Read(FixturePath("keys")));
    // WriteSigned expands %BENCHMARK_DIR% in the path, and the key file is placed under that same
    // folder at Config/keys.
    ScopedEnv dir("BENCHMARK_DIR", install.Path());
    const wxString path = install.File("Results/state.xml");
    wxFileName::Mkdir(install.File("Results"));

    ConfigFile writer;
    ASSERT_TRUE(writer.Load(kState, "controllerstate"));
    EXPECT_EQ(writer.WriteSigned("%BENCHMARK_DIR%/Results/state.xml", ""), ConfigFile::WriteStep::kDone);

    ConfigFile reader;
    EXPECT_EQ(reader.ReadSigned(path, "controllerstate", "", true), ConfigFile::ReadStep::kDone);
    // A wrong root stops at the read step, before any signature check.
    EXPECT_EQ(reader.ReadSigned(path, "results", "", true), ConfigFile::ReadStep::kRead);
    EXPECT_EQ(reader.ReadSigned(path + ".none", "controllerstate", "", true), ConfigFile::ReadStep::kMissing);

    wxString tampered = TempFolder::Read(path);
    tampered.Replace("Night run", "Day run");
    TempFolder::WriteBytes(path, tampered.utf8_string());
    EXPECT_EQ(reader.ReadSigned(path, "controllerstate", "", true), ConfigFile::ReadStep::kSignature);
    // The last argument decides whether the signature is checked. With false, the tampered file
    // reads as done.
    EXPECT_EQ(reader.ReadSigned(path, "controllerstate", "", false), ConfigFile::ReadStep::kDone);

    // A file that fails is kept aside, never overwritten by a second failure.
    const std::string bad = TempFolder::ReadBytes(path);
    LogCapture log;
    // The first call moves the file to .bad. A second failure gets .bad2, so the first copy
    // survives. With .bad and .bad2 both present, the third call returns an empty string.
    EXPECT_EQ(ConfigFile::MoveAside(path), path + ".bad");
    // MoveAside moves the file away, so it is written back before the next call.
    TempFolder::WriteBytes(path, bad);
    EXPECT_EQ(ConfigFile::MoveAside(path), path + ".bad2");
    EXPECT_EQ(TempFolder::ReadBytes(path + ".bad"), bad);
    EXPECT_EQ(ConfigFile::MoveAside(path), "");
    EXPECT_TRUE(log.Contains("it was moved to " + path + ".bad2")) << log.All();
    TempFolder::WriteBytes(path, bad);

    // The installation signs its files in place.
    ASSERT_TRUE(SignXmlFile(path, GetKey(4), "", "controllerstate"));
    EXPECT_EQ(reader.ReadSigned(path, "controllerstate", "", true), ConfigFile::ReadStep::kDone);
}

// A file type whose own Save runs the signed write, as the run's files do.
class SelfSavingFile : public ConfigFile {
public:
    bool Save(const wxString& fileName) override
    {
        ++saves;
        // Save runs WriteSigned. The count of 1 checked below shows that WriteSigned writes
        // without calling the virtual Save back, which would otherwise count twice or recurse.
        return WriteSigned(fileName, "") == WriteStep::kDone;
    }

    int saves = 0;
};

TEST(ConfigFileTest, ASaveOverrideThatWritesSignedSavesOnce)
{
    TempFolder install;
    install.Write("Config/keys", TempFolder::Read(FixturePath("keys")));
    ScopedEnv dir("BENCHMARK_DIR", install.Path());
    const wxString path = install.File("state.xml");

    SelfSavingFile file;
    ASSERT_TRUE(file.Load(kState, "controllerstate"));
    ASSERT_TRUE(file.Save(path));
    EXPECT_EQ(file.saves, 1);
    ConfigFile reader;
    EXPECT_EQ(reader.ReadSigned(path, "controllerstate", "", true), ConfigFile::ReadStep::kDone);
}

}  // namespace
