// The setup and its removal by the built helper, as root, in a private mount
// namespace whose system folders are overlays: nothing reaches the machine.
#include "tests/privileged/PrivateMounts.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;
using testsupport::TempFolder;

namespace {

// Where the setup puts its copy of the built helper. Tests compare the copy's bytes with the built
// file, expect root as owner and mode 0755, and expect pkexec to be asked to start this path.
const char* const kHelperCopy = "/usr/local/libexec/tidewell/tidewell-privileged";
// The polkit action and rule that the setup installs. Together with the helper's copy, these are
// the three files that ExpectNothingInstalled checks.
const char* const kAction = "/usr/share/polkit-1/actions/com.vantreo.tidewell2014.privileged.policy";
const char* const kRule = "/etc/polkit-1/rules.d/50-tidewell2014-privileged.rules";
// Written by the helper's logind-idle operation and expected to be gone after remove.
const char* const kDropIn = "/etc/systemd/logind.conf.d/90-tidewell-idle.conf";

// Each of these is covered by an overlay inside and compared by Snapshot before and after. SetUp
// skips the test when any of them is not a folder on this machine, because an overlay can only
// cover an existing folder.
const std::vector<std::string> kCovered = {"/usr/local", "/usr/bin", "/etc/polkit-1", "/usr/share/polkit-1",
                                           "/etc/systemd", "/var/lib"};
// Covered too, for systemd's mark of a running systemd; not compared, since
// the machine's other programs change it.
const char* const kRun = "/run";

// The umask of this process, and of what it starts, while it lives: sudo
// and pkexec hand on the caller's.
class ScopedUmask {
public:
    // umask returns the mask it replaces, and the destructor puts it back. The mask is per
    // process, so every helper started through Run inside the scope inherits it.
    explicit ScopedUmask(mode_t mask) : was_(umask(mask)) {}
    ~ScopedUmask() { umask(was_); }
    ScopedUmask(const ScopedUmask&) = delete;
    ScopedUmask& operator=(const ScopedUmask&) = delete;

private:
    mode_t was_;
};

// Only the permission and special bits of the path itself, since lstat does not follow a link. A
// missing path gives 01000000, a value no mode masked by 07777 can take, so an expected mode never
// matches a missing path.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 01000000;
}

std::string ReadBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class PrivilegedSetupRemoveTest : public testing::Test {
protected:
    void SetUp() override
    {
        for (const std::string& folder : kCovered)
            if (!fs::is_directory(folder))
                GTEST_SKIP() << folder << " is not on this machine";
        // /run is added only to this copy, so the overlay covers it while Snapshot, which walks
        // kCovered, never compares it.
        std::vector<std::string> covered = kCovered;
        covered.push_back(kRun);
        mounts_ = std::make_unique<testsupport::PrivateMounts>(covered, staging_.Path().utf8_string(),
                                                               std::vector<std::string>{outside_.Path().utf8_string()});
        if (!mounts_->Skipped().empty())
            GTEST_SKIP() << mounts_->Skipped();
        // pkexec is only looked for; systemd is a stand-in that notes what
        // it is asked and the umask it is given, and has one update timer,
        // enabled and running (not enabled while /run/timer-disabled is
        // there, not running while /run/timer-inactive is).
        Put("/usr/bin/pkexec", "#!/bin/sh\nexit 127\n", 0755);
        // The case order matters. The show query for apt-daily.timer must be matched before the
        // general show query, which answers not-found. Any other is- query fails. While the
        // enable-fails file exists, any call containing " enable --now" ends with 1 before the
        // case is reached. Every call is logged with its arguments and the umask it ran under.
        Put("/usr/bin/systemctl",
            "#!/bin/sh\n"
            "echo \"$*\" >>'" + Calls() + "'\n"
            "umask >>'" + outside_.File("systemctl-umasks").utf8_string() + "'\n"
            "[ -f '" + outside_.File("enable-fails").utf8_string() +
            "' ] && case \"$*\" in *\\ enable\\ --now*) exit 1 ;; esac\n"
            "case \"$*\" in\n"
            "*show*apt-daily.timer) echo loaded ;;\n"
            "*is-enabled*\\ apt-daily.timer) [ ! -f /run/timer-disabled ] ;;\n"
            "*is-active*\\ apt-daily.timer) [ ! -f /run/timer-inactive ] ;;\n"
            "*show*) echo not-found ;;\n"
            "*is-*) exit 1 ;;\n"
            "esac\n",
            0755);
    }

    // Maps a path as seen inside the namespace to the path through which this process reaches it.
    // Put, Snapshot and the existence checks all go through it.
    std::string Inside(const std::string& path) const { return mounts_->Inside(path); }
    std::string Calls() const { return outside_.File("systemctl-calls").utf8_string(); }

    // Truncates the file and then sets the mode with chmod, so the mode does not depend on this
    // process's umask. A failed chmod records a fatal failure but only returns from Put, and the
    // caller goes on.
    void Put(const std::string& path, const std::string& content, mode_t mode) const
    {
        std::ofstream(Inside(path), std::ios::binary | std::ios::trunc) << content;
        ASSERT_EQ(0, chmod(Inside(path).c_str(), mode)) << path;
    }

    // Runs the built helper inside, as root, started as sudo would.
    int Helper(std::vector<std::string> arguments, std::string& output,
               const std::vector<std::string>& environment = {}) const
    {
        // The built helper's path becomes argv[0]. Run starts it with an empty environment plus
        // `environment`, so PKEXEC_UID reaches the helper only when a test passes it.
        arguments.insert(arguments.begin(), TW_PRIVILEGED_HELPER);
        return mounts_->Run(arguments, output, environment);
    }

    static std::string Installation()
    {
        // Two levels up from the built helper. For example, <installation>/bin/tidewell-privileged
        // gives <installation>, which is what the expected messages rebuild by appending
        // "/bin/tidewell-privileged".
        return fs::path(TW_PRIVILEGED_HELPER).parent_path().parent_path().string();
    }

    // Runs the update timers' item of the built installation inside, on a
    // machine that runs systemd, as the owner (uid 4242, in no group) or as
    // root; it saves into /var/lib/owner/<saved>.
    int TimersItem(const char* verb, std::string& said, bool asOwner = true,
                   const std::string& saved = "update-timers.saved") const
    {
        // This folder inside /run is systemd's mark of a running systemd, so the item takes the
        // machine to run systemd.
        fs::create_directories(Inside("/run/systemd/system"));
        const std::string owner = Inside("/var/lib/owner");
        // create_directory is true only when it makes the folder, so the folder is handed to uid
        // 4242 once. Later calls find it with the same owner, which lets the item, run as that
        // owner, write its saved file there.
        if (fs::create_directory(owner)) {
            EXPECT_EQ(0, chown(owner.c_str(), 4242, 4242));
        }
        std::vector<std::string> argv = {Installation() + "/Config/SystemConfig/Linux/update-timers", verb,
                                         "/var/lib/owner/" + saved};
        // setpriv changes the real and effective uid and gid to 4242 and drops every supplementary
        // group before starting the item. Without this prefix the item runs as root.
        if (asOwner)
            argv.insert(argv.begin(), {"/usr/bin/setpriv", "--reuid=4242", "--regid=4242", "--clear-groups"});
        return mounts_->Run(argv, said, {"BENCHMARK_DIR=" + Installation(), "PATH=/usr/bin:/bin"});
    }

    // Every entry below the covered folders, with its owner and mode.
    std::map<std::string, std::string> Snapshot() const
    {
        // Keys are paths relative to their covered folder. Values hold the owner's uid and the
        // full st_mode, type included, so a changed owner, a changed mode or a file put in a
        // folder's place all show as a difference.
        std::map<std::string, std::string> entries;
        for (const std::string& folder : kCovered) {
            const fs::path top = Inside(folder);
            // Unreadable folders are skipped rather than throwing. The iterator does not descend
            // through links to folders, and lstat below describes each link itself.
            for (auto it = fs::recursive_directory_iterator(top, fs::directory_options::skip_permission_denied);
                 it != fs::recursive_directory_iterator(); ++it) {
                struct stat info {};
                lstat(it->path().c_str(), &info);
                entries[it->path().string().substr(top.string().size())] =
                    std::to_string(info.st_uid) + " " + std::to_string(info.st_mode);
            }
        }
        return entries;
    }

    // Whether an account other than root may start `program` inside, as
    // pkexec must for the owner.
    bool OthersCanStart(const std::string& program) const
    {
        std::string said;
        return mounts_->Run({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "/usr/bin/test",
                             "-x", program},
                            said) == 0;
    }

    // Checks only the three installed files, not the drop-in or the folders. Callers check those
    // where they matter.
    void ExpectNothingInstalled() const
    {
        for (const char* file : {kHelperCopy, kAction, kRule})
            EXPECT_FALSE(fs::exists(Inside(file))) << file;
    }

    // Holds the overlays' upper layers, so whatever the helper changes in the covered folders goes
    // with it.
    TempFolder staging_;
    TempFolder outside_;
    // Declared last, so it is destroyed first, ending the namespace before the two folders it
    // mounts on are removed.
    std::unique_ptr<testsupport::PrivateMounts> mounts_;
};

}  // namespace

TEST_F(PrivilegedSetupRemoveTest, SetupNamesWhatIsMissingAndInstallsNothing)
{
    struct Case {
        const char* missing;
        const char* said;
    };
    const Case cases[] = {
        {"/usr/bin/pkexec", "pkexec is not installed at /usr/bin/pkexec"},
        {"/etc/polkit-1/rules.d", "polkit's rule folder /etc/polkit-1/rules.d is missing"},
        {"/usr/share/polkit-1/actions", "polkit's action folder /usr/share/polkit-1/actions is missing"},
    };
    for (const Case& c : cases) {
        // Taken away inside only: the overlay notes it as gone.
        const bool folder = fs::is_directory(Inside(c.missing));
        // Removing a folder inside the overlay hides it there only; the machine keeps it.
        fs::remove_all(Inside(c.missing));
        std::string said;
        EXPECT_EQ(1, Helper({"setup"}, said)) << said;
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        EXPECT_EQ(std::string::npos, said.find("set up;")) << said;
        ExpectNothingInstalled();
        EXPECT_FALSE(fs::exists(Inside("/usr/local/libexec")));
        // Restored, so that the next case finds only its own prerequisite missing.
        if (folder)
            fs::create_directory(Inside(c.missing));
        else
            Put(c.missing, "#!/bin/sh\nexit 127\n", 0755);
    }
}

TEST_F(PrivilegedSetupRemoveTest, SetupRefusesAFolderOnItsWayThatOthersCanChange)
{
    const uid_t user = 4242;
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
        const char* said;
    };
    const std::string libexec = Inside("/usr/local/libexec");
    const std::string theirs = Inside("/var/lib/theirs");
    // polkit's system user owns polkit's rule folder, and nothing else.
    const passwd* polkit = getpwnam("polkitd");
    // polkit's system account where the machine has one, else an uid of no account. Either way,
    // owning /usr/local/libexec must still be refused, since only root may own it.
    const uid_t polkitd = polkit != nullptr ? polkit->pw_uid : 4343;
    const Case cases[] = {
        {"a user's /usr/local/libexec",
         [&] {
             mkdir(libexec.c_str(), 0755);
             ASSERT_EQ(0, chown(libexec.c_str(), user, user));
         },
         [&] { rmdir(libexec.c_str()); }, "/usr/local/libexec is not owned by root"},
        {"polkit's user's /usr/local/libexec",
         [&] {
             mkdir(libexec.c_str(), 0755);
             ASSERT_EQ(0, chown(libexec.c_str(), polkitd, 0));
         },
         [&] { rmdir(libexec.c_str()); }, "/usr/local/libexec is not owned by root"},
        {"a group's /usr/local", [&] { chmod(Inside("/usr/local").c_str(), 02775); },
         [&] { chmod(Inside("/usr/local").c_str(), 0755); }, "/usr/local may be written by others than root"},
        {"a link to a user's folder",
         [&] {
             mkdir(theirs.c_str(), 0755);
             ASSERT_EQ(0, chown(theirs.c_str(), user, user));
             // The link holds the namespace's path, so inside it leads to the user's folder. The
             // expected message names that target, which shows that the setup checks where a link
             // on its way leads.
             ASSERT_EQ(0, symlink("/var/lib/theirs", libexec.c_str()));
         },
         [&] {
             unlink(libexec.c_str());
             rmdir(theirs.c_str());
         },
         "/var/lib/theirs is not owned by root"},
        // Its notes would go where the link leads (root's /etc/cron.d, say),
        // also when every folder is there already and no note is due yet.
        {"a state folder that is a link",
         [&] {
             fs::create_directories(Inside("/usr/local/libexec/tidewell"));
             ASSERT_EQ(0, symlink("/etc/systemd", Inside("/var/lib/tidewell").c_str()));
         },
         [&] {
             unlink(Inside("/var/lib/tidewell").c_str());
             fs::remove_all(libexec);
         },
         "refused, nothing was installed: the state folder /var/lib/tidewell is a link"},
    };
    for (const Case& c : cases) {
        c.make();
        std::string said;
        EXPECT_EQ(1, Helper({"setup"}, said)) << c.what << ": " << said;
        EXPECT_NE(std::string::npos, said.find(c.said)) << c.what << ": " << said;
        ExpectNothingInstalled();
        // Nothing of the helper may be made below the user's folder that the link led to.
        EXPECT_FALSE(fs::exists(theirs + "/tidewell")) << c.what;
        EXPECT_FALSE(fs::exists(Inside("/etc/systemd/made-folders"))) << c.what;
        // Undone after the checks, so each case starts from the setup's usual prerequisites.
        c.undo();
    }
}

TEST_F(PrivilegedSetupRemoveTest, SetupThenRemoveLeavesNothingBehind)
{
    // polkit's rule folder as the polkit package makes it.
    if (const passwd* polkit = getpwnam("polkitd")) {
        ASSERT_EQ(0, chown(Inside("/etc/polkit-1/rules.d").c_str(), polkit->pw_uid, 0));
    }
    const auto before = Snapshot();
    std::string said;
    ASSERT_EQ(0, Helper({"setup"}, said)) << said;
    EXPECT_NE(std::string::npos, said.find("set up;")) << said;
    // Read from the built file itself, not from inside the namespace, as the reference for the
    // installed copy.
    const std::string built = ReadBytes(TW_PRIVILEGED_HELPER);
    EXPECT_EQ(built, ReadBytes(Inside(kHelperCopy)));
    struct stat info {};
    ASSERT_EQ(0, stat(Inside(kHelperCopy).c_str(), &info));
    EXPECT_EQ(0u, info.st_uid);
    EXPECT_EQ(0755u, info.st_mode & 07777);
    EXPECT_TRUE(fs::exists(Inside(kAction)));
    EXPECT_TRUE(fs::exists(Inside(kRule)));

    // A copy changed since is written afresh, also past what a setup cut
    // short left beside each file; what pkexec starts never sets up.
    Put(kHelperCopy, "#!/bin/sh\nplanted\n", 0755);
    for (const char* file : {kHelperCopy, kAction, kRule})
        Put(file + std::string(".new"), "cut short", 0600);
    ASSERT_EQ(0, Helper({"setup"}, said)) << said;
    EXPECT_EQ(built, ReadBytes(Inside(kHelperCopy)));
    for (const char* file : {kHelperCopy, kAction, kRule})
        EXPECT_FALSE(fs::exists(Inside(file + std::string(".new")))) << file;
    // Started as pkexec would start it, with PKEXEC_UID set, the setup ends with 2 instead of
    // setting up.
    EXPECT_EQ(2, Helper({"setup"}, said, {"PKEXEC_UID=1000"})) << said;

    // What the helper leaves during a run.
    ASSERT_EQ(0, Helper({"logind-idle", "600"}, said)) << said;
    ASSERT_EQ(0, Helper({"update-timers", "pause"}, said)) << said;
    EXPECT_EQ("paused apt-daily.timer\n", said);
    EXPECT_TRUE(fs::exists(Inside(kDropIn)));

    ASSERT_EQ(0, Helper({"remove"}, said)) << said;
    for (const char* named : {"resumed apt-daily.timer", kDropIn, kHelperCopy, kAction, kRule, "/usr/local/libexec\n"})
        EXPECT_NE(std::string::npos, said.find(named)) << named << " in " << said;
    const std::string calls = ReadBytes(Calls());
    // The pause disabled the timer and remove enabled it again. Remove also made logind reread its
    // settings with SIGHUP.
    EXPECT_NE(std::string::npos, calls.find("--quiet disable --now apt-daily.timer")) << calls;
    EXPECT_NE(std::string::npos, calls.find("--quiet enable --now apt-daily.timer")) << calls;
    EXPECT_NE(std::string::npos, calls.find("--signal=SIGHUP systemd-logind.service")) << calls;
    // Every entry of every covered folder is back as it was, with the same owner and mode,
    // including the removed state folder and libexec folders.
    EXPECT_EQ(before, Snapshot());

    // Nothing left to take away the second time.
    ASSERT_EQ(0, Helper({"remove"}, said)) << said;
    // A second remove finds nothing to take away, so no "removed /" line appears.
    EXPECT_EQ(std::string::npos, said.find("removed /")) << said;
}

TEST_F(PrivilegedSetupRemoveTest, WhateverTheCallersUmaskTheHelpersFoldersAreOpenAndItsCopyReachable)
{
    const auto before = Snapshot();
    // The drop-in folder's mode is checked only when this test's helper made it. A folder the
    // machine already had keeps its own mode.
    const bool dropInFolder = fs::exists(Inside("/etc/systemd/logind.conf.d"));
    // Masks that would shut out the group and others, shut out others, or leave every new file
    // with no bits at all.
    for (const mode_t mask : {0077, 0027, 0777}) {
        SCOPED_TRACE(mask);
        std::string said;
        std::string idle;
        {
            // Only setup and logind-idle run under the caller's mask. The mask is put back before
            // the checks and before remove.
            const ScopedUmask owners(mask);
            ASSERT_EQ(0, Helper({"setup"}, said)) << said;
            ASSERT_EQ(0, Helper({"logind-idle", "600"}, idle)) << idle;
        }
        EXPECT_NE(std::string::npos, said.find("set up;")) << said;
        for (const char* folder : {"/usr/local/libexec", "/usr/local/libexec/tidewell"})
            EXPECT_EQ(0755u, ModeOf(Inside(folder))) << folder;
        EXPECT_TRUE(OthersCanStart(kHelperCopy));
        if (!dropInFolder) {
            EXPECT_EQ(0755u, ModeOf(Inside("/etc/systemd/logind.conf.d")));
        }
        EXPECT_EQ(0644u, ModeOf(Inside(kDropIn)));
        // The notes stay root's alone.
        EXPECT_EQ(0700u, ModeOf(Inside("/var/lib/tidewell")));
        ASSERT_EQ(0, Helper({"remove"}, said)) << said;
        EXPECT_EQ(before, Snapshot());
        // What systemctl makes (the timers' links) is others' to read too.
        std::istringstream umasks(ReadBytes(outside_.File("systemctl-umasks").utf8_string()));
        EXPECT_FALSE(umasks.str().empty());
        // Every call to systemctl ran with 0022, whatever mask the helper was started with.
        for (std::string umask; std::getline(umasks, umask);)
            EXPECT_EQ("0022", umask);
        // Removed for each mask, so each mask's calls are checked on their own.
        fs::remove(outside_.File("systemctl-umasks").utf8_string());
    }
}

TEST_F(PrivilegedSetupRemoveTest, SetupSaysSetUpOnlyWhenOthersCanReachTheCopy)
{
    std::string said;
    ASSERT_EQ(0, Helper({"setup"}, said)) << said;
    // As an earlier setup under the owner's umask 077 left them: the next
    // setup puts them right.
    for (const char* folder : {"/usr/local/libexec", "/usr/local/libexec/tidewell"})
        ASSERT_EQ(0, chmod(Inside(folder).c_str(), 0700)) << folder;
    ASSERT_FALSE(OthersCanStart(kHelperCopy));
    ASSERT_EQ(0, Helper({"setup"}, said)) << said;
    EXPECT_NE(std::string::npos, said.find("set up;")) << said;
    for (const char* folder : {"/usr/local/libexec", "/usr/local/libexec/tidewell"})
        EXPECT_EQ(0755u, ModeOf(Inside(folder))) << folder;
    EXPECT_TRUE(OthersCanStart(kHelperCopy));

    // A folder the setup did not make is its owner's to open: named, as it is.
    ASSERT_EQ(0, chmod(Inside("/usr/local").c_str(), 0750));
    EXPECT_EQ(1, Helper({"setup"}, said)) << said;
    EXPECT_NE(std::string::npos,
              said.find("not set up: /usr/local is mode 0750, so pkexec cannot start the helper for anyone but root"))
        << said;
    EXPECT_EQ(std::string::npos, said.find("set up;")) << said;
    EXPECT_EQ(0750u, ModeOf(Inside("/usr/local")));
    ASSERT_EQ(0, chmod(Inside("/usr/local").c_str(), 0755));
}

TEST_F(PrivilegedSetupRemoveTest, RemoveKeepsNotedEachFolderItMadeUntilTheFolderIsGone)
{
    const auto before = Snapshot();
    const std::string tidewell = "/usr/local/libexec/tidewell";
    struct Case {
        const char* what;
        std::function<void()> make;
        std::function<void()> undo;
        int code;
        const char* said;
    };
    // Runs a command inside as root and fails the current step unless it ends with 0.
    const auto inside = [this](const std::vector<std::string>& argv) {
        std::string said;
        ASSERT_EQ(0, mounts_->Run(argv, said)) << argv[0];
    };
    // A foreign file keeps the tidewell folder and remove still ends with 0. A tmpfs mounted on
    // the folder makes its removal fail and remove ends with 1. In both cases /usr/local/libexec
    // is kept, because the tidewell folder is still in it.
    const Case cases[] = {
        {"another's file in it", [&] { Put(tidewell + "/theirs", "", 0644); },
         [&] { fs::remove(Inside(tidewell + "/theirs")); }, 0, "kept /usr/local/libexec/tidewell: other files are in it"},
        {"a mount on it", [&] { inside({"/bin/mount", "-t", "tmpfs", "tmpfs", tidewell}); },
         [&] { inside({"/bin/umount", tidewell}); }, 1, "cannot remove /usr/local/libexec/tidewell: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string said;
        ASSERT_EQ(0, Helper({"setup"}, said)) << said;
        c.make();
        EXPECT_EQ(c.code, Helper({"remove"}, said)) << said;
        EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        EXPECT_NE(std::string::npos, said.find("kept /usr/local/libexec: other files are in it")) << said;
        EXPECT_EQ(std::string::npos, said.find("nothing of the setup or of the helper is left")) << said;
        c.undo();

        // After the undo, a second remove still takes both folders away, so the notes of the
        // folders it made outlived the first remove.
        ASSERT_EQ(0, Helper({"remove"}, said)) << said;
        for (const char* named : {"removed /usr/local/libexec/tidewell\n", "removed /usr/local/libexec\n",
                                  "nothing of the setup or of the helper is left"})
            EXPECT_NE(std::string::npos, said.find(named)) << named << " in " << said;
        EXPECT_EQ(before, Snapshot());
    }
}

TEST_F(PrivilegedSetupRemoveTest, TheUpdateTimersItemsRestoreAfterRemoveFindsTheTimersRunningAgain)
{
    std::string said;
    ASSERT_EQ(0, Helper({"setup"}, said)) << said;
    Put("/usr/bin/pkexec", "#!/bin/sh\necho paused apt-daily.timer\n", 0755);
    ASSERT_EQ(3, TimersItem("apply", said)) << said;

    // A helper that started nothing again (its notes lost) leaves a timer
    // that does not run as before the pause: not restored.
    Put("/usr/bin/pkexec", "#!/bin/sh\n", 0755);
    Put("/run/timer-inactive", "", 0644);
    EXPECT_EQ(1, TimersItem("restore", said));
    EXPECT_EQ("failed: the automatic update timers are not back as before the pause (enabled and active): "
              "apt-daily.timer; the privileged helper did not start them again\n",
              said);
    fs::remove(Inside("/run/timer-inactive"));
    // With the helper removed, the cases below get the message for a missing setup.
    ASSERT_EQ(0, Helper({"remove"}, said)) << said;

    // Without the helper the item can only find the timer as it was before
    // the pause, enabled and active; it names no cause.
    const std::string missing = "failed: the automatic update timers cannot be started again: the privileged helper "
                                "is not installed; run the one-time setup once: sudo \"" + Installation() +
                                "/bin/tidewell-privileged\" setup\n";
    struct Case {
        const char* what;
        const char* mark;  // a file of /run that changes the timer; nullptr: none
        int code;
        std::string said;
    };
    const Case cases[] = {
        {"stopped since", "/run/timer-inactive", 1, missing},
        {"running, but no longer enabled", "/run/timer-disabled", 1, missing},
        // The item is done, so that the settings program drops its note.
        {"enabled and running", nullptr, 0, "restored: apt-daily.timer is enabled and active again\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.mark != nullptr)
            Put(c.mark, "", 0644);
        EXPECT_EQ(c.code, TimersItem("restore", said));
        EXPECT_EQ(c.said, said);
        if (c.mark != nullptr)
            fs::remove(Inside(c.mark));
    }
}

TEST_F(PrivilegedSetupRemoveTest, RemoveWithoutItsNotesSaysSoAndNamesWhatOfTheSetupIsInPlace)
{
    // It cannot tell which folders the setup made: it names those still there.
    std::string said;
    ASSERT_EQ(0, Helper({"setup"}, said)) << said;
    // Only the notes are removed. Remove must still take away the installed files, say that it
    // found no notes, and name the folders still in place rather than remove them.
    fs::remove_all(Inside("/var/lib/tidewell"));
    ASSERT_EQ(0, Helper({"remove"}, said)) << said;
    EXPECT_NE(std::string::npos,
              said.find("removed what it found, but it found no notes in /var/lib/tidewell, so it cannot tell what the "
                        "setup made or the helper changed; still in place: /usr/local/libexec/tidewell, "
                        "/usr/local/libexec\n"))
        << said;
    EXPECT_EQ(std::string::npos, said.find("is left")) << said;
    ExpectNothingInstalled();
    EXPECT_TRUE(fs::is_directory(Inside("/usr/local/libexec/tidewell")));
    EXPECT_FALSE(fs::exists(Inside("/var/lib/tidewell")));

    // With the folders also gone by hand, the message changes to say that nothing the setup
    // installs is in place.
    fs::remove_all(Inside("/usr/local/libexec"));
    ASSERT_EQ(0, Helper({"remove"}, said)) << said;
    EXPECT_NE(std::string::npos, said.find("found no notes in /var/lib/tidewell, so it cannot tell what the helper "
                                           "changed; nothing the setup installs is in place\n"))
        << said;
}

TEST_F(PrivilegedSetupRemoveTest, RemoveForgetsAFolderItMadeThatIsGoneAndFollowsNoLinkPutInItsPlace)
{
    const std::string libexec = "/usr/local/libexec";
    const std::string elsewhere = "/var/lib/elsewhere";
    struct Case {
        const char* what;
        std::function<void()> make;
        const char* said;  // nullptr: nothing said of the folders
    };
    const Case cases[] = {
        {"its folders removed by hand", [&] { fs::remove_all(Inside(libexec)); }, nullptr},
        {"a file in place of a folder it made",
         [&] {
             // A plain file where the folder was: remove must leave it and name it.
             fs::remove_all(Inside(libexec));
             Put(libexec, "", 0644);
         },
         "left /usr/local/libexec as it is: it is no longer the folder it made\n"},
        // An empty folder where the link leads, as remove would take it away.
        {"a link in place of a folder it made",
         [&] {
             fs::remove_all(Inside(libexec));
             // The link leads to a folder holding an empty tidewell folder, the kind remove would
             // take away if it followed the link.
             fs::create_directories(Inside(elsewhere + "/tidewell"));
             ASSERT_EQ(0, symlink(elsewhere.c_str(), Inside(libexec).c_str()));
         },
         "left /usr/local/libexec as it is: it is no longer the folder it made\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string said;
        ASSERT_EQ(0, Helper({"setup"}, said)) << said;
        c.make();
        EXPECT_EQ(0, Helper({"remove"}, said)) << said;
        EXPECT_NE(std::string::npos, said.find("removed; nothing of the setup or of the helper is left")) << said;
        if (c.said != nullptr) {
            EXPECT_NE(std::string::npos, said.find(c.said)) << said;
        }
        EXPECT_EQ(std::string::npos, said.find("removed /usr/local/libexec")) << said;
        EXPECT_FALSE(fs::exists(Inside("/var/lib/tidewell")));
        // With nothing to say, the path must be gone entirely. Otherwise the file or link put
        // there must remain. symlink_status makes a link count as existing even where it leads
        // nowhere.
        EXPECT_EQ(c.said == nullptr, !fs::exists(fs::symlink_status(Inside(libexec))));
        // The link's target exists only in the link case, and its tidewell folder must still be
        // there, so remove did not follow the link.
        EXPECT_EQ(fs::exists(Inside(elsewhere)), fs::is_directory(Inside(elsewhere + "/tidewell")));
        fs::remove(Inside(libexec));
        fs::remove_all(Inside(elsewhere));
    }
}

TEST_F(PrivilegedSetupRemoveTest, RemoveThatCannotPutEverythingBackSaysSoAndEndsNonZero)
{
    const auto before = Snapshot();
    std::string said;
    ASSERT_EQ(0, Helper({"setup"}, said)) << said;
    ASSERT_EQ(0, Helper({"update-timers", "pause"}, said)) << said;

    outside_.Write("enable-fails", "");
    EXPECT_EQ(1, Helper({"remove"}, said)) << said;
    EXPECT_NE(std::string::npos, said.find("apt-daily.timer cannot be started again")) << said;
    EXPECT_EQ(std::string::npos, said.find("removed;")) << said;
    // What could be taken away, was; the timer stays noted for the next attempt.
    ExpectNothingInstalled();
    // The note of the paused timer stays, so the next remove knows what to start again.
    EXPECT_TRUE(fs::exists(Inside("/var/lib/tidewell/paused-timers")));

    fs::remove(outside_.File("enable-fails").utf8_string());
    // With the mark gone, this remove resumes the timer and the machine's folders match the first
    // snapshot.
    ASSERT_EQ(0, Helper({"remove"}, said)) << said;
    EXPECT_NE(std::string::npos, said.find("resumed apt-daily.timer")) << said;
    EXPECT_EQ(before, Snapshot());
}

TEST_F(PrivilegedSetupRemoveTest, TheUpdateTimersItemNamesTheSetupOnlyWhenItIsMissing)
{
    std::string said;
    ASSERT_EQ(0, Helper({"setup"}, said)) << said;
    const std::string setup = "setup once: sudo \"" + Installation() + "/bin/tidewell-privileged\" setup";
    struct Case {
        const char* what;
        int pkexec;  // what the stand-in pkexec ends with
        bool withAction;
        std::string said;
    };
    const Case cases[] = {
        // pkexec ends so also when it cannot ask polkit: its own message tells which.
        {"polkit refuses", 127, true,
         "failed: the automatic update timers cannot be paused: not authorized, or polkit could not be asked "
         "(pkexec ended with 127): Error executing command as another user"},
        {"the password dialog dismissed", 126, true,
         "failed: the automatic update timers cannot be paused: the password dialog was dismissed (pkexec ended "
         "with 126)"},
        {"polkit's action missing", 127, false,
         "failed: the automatic update timers cannot be paused: polkit's action of the privileged helper is not "
         "installed; run the one-time " + setup},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("/usr/bin/pkexec", "#!/bin/sh\necho 'Error executing command as another user' >&2\nexit " +
                                   std::to_string(c.pkexec) + "\n", 0755);
        // The last case removes the action; the earlier cases run with it installed.
        if (!c.withAction)
            fs::remove(Inside(kAction));
        EXPECT_EQ(1, TimersItem("apply", said));
        EXPECT_EQ(c.said + "\n", said);
    }
    EXPECT_FALSE(fs::exists(Calls()));
}

TEST_F(PrivilegedSetupRemoveTest, TheUpdateTimersItemGoesThroughTheHelperAndNeverAsksSystemdItself)
{
    // The owner without the setup: the item names it, and systemd is not asked.
    std::string said;
    EXPECT_EQ(1, TimersItem("apply", said)) << said;
    EXPECT_NE(std::string::npos, said.find("setup once: sudo \"" + Installation() + "/bin/tidewell-privileged\" setup"))
        << said;
    EXPECT_FALSE(fs::exists(Calls()));

    // Set up: the owner's item asks pkexec to start the helper's copy.
    ASSERT_EQ(0, Helper({"setup"}, said)) << said;
    Put("/usr/bin/pkexec",
        "#!/bin/sh\necho \"$*\" >>/var/lib/owner/pkexec-calls\necho paused apt-daily.timer\n"
        "echo resumed apt-daily.timer\n",
        0755);
    EXPECT_EQ(3, TimersItem("apply", said)) << said;  // done, takes effect after a restart
    EXPECT_NE(std::string::npos, said.find("changed: paused apt-daily.timer")) << said;
    EXPECT_EQ(0, TimersItem("restore", said)) << said;
    EXPECT_NE(std::string::npos, said.find("restored: apt-daily.timer")) << said;
    // pkexec was asked twice, each time for the helper's installed copy with the item's operation,
    // in the order the items ran.
    EXPECT_EQ(std::string(kHelperCopy) + " update-timers pause\n" + kHelperCopy + " update-timers resume\n",
              ReadBytes(Inside("/var/lib/owner/pkexec-calls")));
    EXPECT_FALSE(fs::exists(Calls()));

    // Root runs the installation's helper itself.
    EXPECT_EQ(3, TimersItem("apply", said, false, "root.saved")) << said;
    EXPECT_NE(std::string::npos, said.find("changed: paused apt-daily.timer")) << said;
    EXPECT_EQ(0, TimersItem("restore", said, false, "root.saved")) << said;
    EXPECT_NE(std::string::npos, said.find("restored: apt-daily.timer")) << said;
    EXPECT_NE(std::string::npos, ReadBytes(Calls()).find("--quiet enable --now apt-daily.timer"));
}
