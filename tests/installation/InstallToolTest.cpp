// tw-install-tool signs and encrypts files exactly as the programs verify and
// decrypt them, and refuses bad input without touching any file.

#include "InstallationFiles.h"
#include "tests/support/TempFolder.h"

#include "core/Crypto.h"
#include "core/KeyFile.h"

#include <gtest/gtest.h>

#include <random>

#include <unistd.h>

using namespace installationtest;
using testsupport::TempFolder;

namespace {

// Samples and the key file are read from the source tree.
const wxString kSourceDir = TW_SOURCE_DIR;
const wxString kSamples = kSourceDir + "/tests/installation/samples/";
const wxString kKeyFile = kSourceDir + "/installation/Config/keys";

class InstallToolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The installation's sources hold the schemas the files name.
        UseInstallation(kSourceDir + "/installation");
        // An ASSERT in SetUp stops the test, so no case runs without keys.
        ASSERT_TRUE(keys_.Read(kKeyFile)) << keys_.GetError();
    }

    // A copy of a sample in the scratch folder.
    wxString CopySample(const wxString& sample, const wxString& name)
    {
        // A failed copy fails the test but still returns the path.
        const wxString path = scratch_.File(name);
        EXPECT_TRUE(wxCopyFile(kSamples + sample, path));
        return path;
    }

    TempFolder scratch_;
    KeyFile keys_;
};

TEST_F(InstallToolTest, SignedFilesVerifyWithKeyFourOnly)
{
    for (const wxString sample : {"Scenario/valid-office.xml", "Aggregation/valid-battery.agt"}) {
        SCOPED_TRACE(sample.ToStdString());
        const wxString path = CopySample(sample, "signed.xml");
        ASSERT_EQ(0, RunInstallTool({"sign", kKeyFile, path}));
        // Signing uses key 4: key 4 verifies and key 2 does not.
        EXPECT_TRUE(VerifiesWith(path, keys_.GetKey(4)));
        EXPECT_FALSE(VerifiesWith(path, keys_.GetKey(2)));

        // The sample's stand-in signature was replaced, not joined by a second.
        ConfigFile file;
        ASSERT_TRUE(file.Read(path, wxString()));
        const Xml2Document& document = *file.GetDocument();
        EXPECT_EQ(1u, document.SelectNodes("//signature").GetCount());
        Xml2Node last;
        // Walks the root's children to find the last one, where the signature must sit.
        for (Xml2Node child = document.GetRoot().GetFirstChild(); child.IsValid(); child = child.GetNext())
            last = child;
        EXPECT_EQ("signature", last.GetName());
    }
}

TEST_F(InstallToolTest, SigningAgainChangesNothing)
{
    const wxString path = CopySample("Scenario/valid-office.xml", "office.xml");
    ASSERT_EQ(0, RunInstallTool({"sign", kKeyFile, path}));
    // Signing a signed file must give the same bytes again.
    const std::string once = TempFolder::ReadBytes(path);
    ASSERT_EQ(0, RunInstallTool({"sign", kKeyFile, path}));
    EXPECT_EQ(once, TempFolder::ReadBytes(path));
}

TEST_F(InstallToolTest, EditedFileNoLongerVerifies)
{
    const wxString path = CopySample("Scenario/valid-office.xml", "office.xml");
    ASSERT_EQ(0, RunInstallTool({"sign", kKeyFile, path}));
    std::string bytes = TempFolder::ReadBytes(path);
    const size_t at = bytes.find("<timeout>3600<");
    ASSERT_NE(std::string::npos, at);
    // 14 is the length of "<timeout>3600<"; the replacement has the same length and changes one
    // digit after signing.
    bytes.replace(at, 14, "<timeout>3601<");
    ASSERT_TRUE(TempFolder::WriteBytes(path, bytes));
    EXPECT_FALSE(VerifiesWith(path, keys_.GetKey(4)));
}

// Every refusal leaves the file to be signed exactly as it was.
TEST_F(InstallToolTest, RefusesBadInputAndLeavesTheFile)
{
    const wxString badKeys = scratch_.File("short-keys");
    // A key file of only two 32-character lines.
    ASSERT_TRUE(TempFolder::WriteBytes(badKeys, "abcdefghijklmnopqrstuvwxyzabcdef\nabcdefghijklmnopqrstuvwxyzabcdef\n"));
    const wxString valid = CopySample("Scenario/valid-office.xml", "valid.xml");
    const wxString unnamed = CopySample("Scenario/valid-minimal.xml", "no-schema.xml");
    // A file that names its schema and breaks it.
    const wxString broken = scratch_.File("broken.xml");
    std::string text = TempFolder::ReadBytes(valid);
    // 1.5 is not a valid timeout under the schema the file names.
    text.replace(text.find("<timeout>3600<"), 14, "<timeout>1.5<");
    ASSERT_TRUE(TempFolder::WriteBytes(broken, text));
    const wxString notXml = scratch_.File("not-xml.xml");
    ASSERT_TRUE(TempFolder::WriteBytes(notXml, "<scenario>"));

    struct Case {
        const char* what;
        std::vector<wxString> args;
        wxString file;
        int status;
    };
    // Status 1 for bad content or keys, 2 for wrong use of the command line.
    const Case cases[] = {
        {"breaks its schema", {"sign", kKeyFile, broken}, broken, 1},
        {"not well formed", {"sign", kKeyFile, notXml}, notXml, 1},
        {"names no schema", {"sign", kKeyFile, unnamed}, unnamed, 1},
        {"key file of two lines", {"sign", badKeys, valid}, valid, 1},
        {"missing key file", {"sign", scratch_.File("none"), valid}, valid, 1},
        {"no arguments", {}, valid, 2},
        {"unknown command", {"verify", kKeyFile, valid}, valid, 2},
        {"extra argument", {"sign", kKeyFile, valid, valid}, valid, 2},
        {"encrypt without output", {"encrypt", kKeyFile, valid}, valid, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each file's bytes are taken before the run and must match afterwards.
        const std::string before = TempFolder::ReadBytes(c.file);
        EXPECT_EQ(c.status, RunInstallTool(c.args));
        EXPECT_EQ(before, TempFolder::ReadBytes(c.file));
    }
    // Signing a missing file fails with 1 and does not create it.
    EXPECT_EQ(1, RunInstallTool({"sign", kKeyFile, scratch_.File("missing.xml")}));
    EXPECT_FALSE(wxFileExists(scratch_.File("missing.xml")));
}

TEST_F(InstallToolTest, AFileThatIsNotXmlIsNamedWithTheReasonButNeverQuoted)
{
    const wxString secret = scratch_.File("secret.txt");
    ASSERT_TRUE(TempFolder::WriteBytes(secret, "first-line-of-a-secret\n<second line\n"));
    const wxString link = scratch_.File("link.xml");
    // Through the link the error still names secret.txt, the file the link leads to.
    ASSERT_EQ(0, symlink(secret.fn_str(), link.fn_str()));
    for (const wxString& path : {secret, link}) {
        wxString errors;
        EXPECT_EQ(1, RunInstallTool({"sign", kKeyFile, path}, errors));
        EXPECT_TRUE(errors.Contains("secret.txt:1: Start tag expected")) << errors;
        EXPECT_FALSE(errors.Contains("first-line")) << errors;
    }
}

TEST_F(InstallToolTest, SigningThroughALinkSignsItsTargetAndTheLinkStays)
{
    const wxString target = CopySample("Scenario/valid-office.xml", "target.xml");
    const wxString link = scratch_.File("link.xml");
    // The relative target resolves beside the link; afterwards the link must still be a link, and
    // the target must carry the signature.
    ASSERT_EQ(0, symlink("target.xml", link.fn_str()));
    ASSERT_EQ(0, RunInstallTool({"sign", kKeyFile, link}));
    EXPECT_TRUE(wxFileName(link).Exists(wxFILE_EXISTS_SYMLINK | wxFILE_EXISTS_NO_FOLLOW));
    EXPECT_TRUE(VerifiesWith(target, keys_.GetKey(4)));
}

// Sizes around the cipher's 16-byte block, the empty file included.
TEST_F(InstallToolTest, EncryptedFilesDecryptWithKeysTwoAndThree)
{
    // A fixed seed gives the same bytes on every run.
    std::mt19937 random(2014);
    // Sizes around one 16-byte block: empty, one byte, one short of a block, exactly one block,
    // one over, and a size that is not a multiple of 16.
    for (const size_t size : {0, 1, 15, 16, 17, 4099}) {
        SCOPED_TRACE(size);
        std::string plain(size, '\0');
        // The cast keeps the low byte of each 32-bit draw.
        for (char& byte : plain)
            byte = static_cast<char>(random());
        const wxString input = scratch_.File("plain");
        const wxString output = scratch_.File("encrypted");
        const wxString decrypted = scratch_.File("decrypted");
        ASSERT_TRUE(TempFolder::WriteBytes(input, plain));

        ASSERT_EQ(0, RunInstallTool({"encrypt", kKeyFile, input, output}));
        const std::string cipher = TempFolder::ReadBytes(output);
        // The encrypted file is exactly as long as the plain one, so no padding is added; the
        // empty file stays empty.
        EXPECT_EQ(size, cipher.size());
        if (size > 0) {
            EXPECT_NE(plain, cipher);
        }
        // Decryption needs keys 2 and 3 together and must give back the plain bytes.
        ASSERT_TRUE(DecryptFile(output, decrypted, keys_.GetKey(2), keys_.GetKey(3)));
        EXPECT_EQ(plain, TempFolder::ReadBytes(decrypted));
    }
}

TEST_F(InstallToolTest, EncryptingAMissingFileWritesNothing)
{
    const wxString output = scratch_.File("encrypted");
    // Encrypting a missing input fails with status 1 and must leave no output file.
    EXPECT_EQ(1, RunInstallTool({"encrypt", kKeyFile, scratch_.File("none"), output}));
    EXPECT_FALSE(wxFileExists(output));
}

}  // namespace
