// libtqinstl.so as a shared object: the symbols it shows (nm), what it
// carries and needs (nm, readelf), and one load with every call and the
// unload, in a probe process under valgrind (skipped when valgrind is
// missing or the build is sanitised). The machines are built with sfdisk,
// mkfs.fat and mtools (skipped when missing).

#include <gtest/gtest.h>

#include <set>
#include <sstream>

#include "tests/install/installmachine.h"

namespace {

std::set<std::string> Words(const std::string& text)
{
    std::set<std::string> words;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const size_t space = line.rfind(' ');
        words.insert(space == std::string::npos ? line : line.substr(space + 1));
    }
    return words;
}

const std::set<std::string> Exports = {
    "_dll_SetInstallExeDrive",  "_dll_GetInstallDriveLetters",      "_dll_WriteTrelliqMBR",
    "_dll_IsTrelliqEnabled",    "_dll_IsBitmapUseableAsBackground", "_dll_RestoreMBRLite",
};

// The probe's lines: one load, every export, the unload.
CommandResult Probe(const std::string& machine, const std::string& arguments, bool valgrind)
{
    std::string command = "env TRELLIQ_MACHINE=" + Quoted(machine) + " ";
    if (valgrind) {
        command += "valgrind --quiet --leak-check=full --error-exitcode=1 --suppressions=" TRELLIQ_SOURCE_DIR
                   "/tests/install/ldso.supp ";
    }
    return RunDetached(command + TQINSTL_PROBE " " TQINSTL_LIBRARY " " + arguments);
}

bool CanRunValgrind(std::string* why)
{
#ifdef TRELLIQ_SANITIZED
    *why = "the build is sanitised";
    return false;
#else
    if (!HaveTool("valgrind")) *why = "valgrind is not installed";
    return HaveTool("valgrind");
#endif
}

}  // namespace

TEST(InstallLibrary, ShowsExactlyTheSixExports)
{
    const CommandResult run = RunCapture("nm -D --defined-only " TQINSTL_LIBRARY);
    ASSERT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(Words(run.out), Exports) << run.out;
    // Each with C linkage, as a function.
    for (const std::string& name : Exports) EXPECT_NE(run.out.find(" T " + name + "\n"), std::string::npos) << name;
}

TEST(InstallLibrary, CarriesTheEngineButNoConfigurationCodeAndNoQt)
{
    const CommandResult symbols = RunCapture("nm -C " TQINSTL_LIBRARY);
    ASSERT_EQ(symbols.status, 0) << symbols.out.substr(0, 2000);
    for (const char* inside : {"InstallLoader()", "RestoreMbrCode()", "AssignDriveLetters(", "MountFat(",
                               "IsMenuBackground(", "BEB_UIBRIDGE::ReportErrorNumber("}) {
        EXPECT_NE(symbols.out.find(inside), std::string::npos) << inside;
    }
    for (const char* outside : {"QZParseConfig", "QZConfigData", "QZBootConfiguration", "EncodePassword"}) {
        EXPECT_EQ(symbols.out.find(outside), std::string::npos) << outside;
    }
    const CommandResult needed = RunCapture("readelf -d " TQINSTL_LIBRARY);
    ASSERT_EQ(needed.status, 0) << needed.out;
    EXPECT_EQ(needed.out.find("Qt"), std::string::npos) << needed.out;
}

// The control package comes with the library: a NEEDED entry that
// --as-needed did not drop, found beside the library whoever loads it.
TEST(InstallLibrary, NeedsTheControlPackageBesideIt)
{
    const CommandResult dynamic = RunCapture("readelf -d " TQINSTL_LIBRARY);
    ASSERT_EQ(dynamic.status, 0) << dynamic.out;
    EXPECT_NE(dynamic.out.find("Shared library: [libtqcontrols.so]"), std::string::npos)
        << dynamic.out;
    EXPECT_NE(dynamic.out.find("Library runpath: [$ORIGIN]"), std::string::npos)
        << dynamic.out;
    const std::filesystem::path beside = std::filesystem::path(TQINSTL_LIBRARY).parent_path() / "libtqcontrols.so";
    EXPECT_TRUE(std::filesystem::exists(beside)) << beside;
}

// The load sets HomeDir, whose own initialiser would empty it again: the
// load must be the last constructor the dynamic loader runs.
TEST(InstallLibrary, TheLoadRunsAfterEveryStaticInitialiser)
{
    const CommandResult dump = RunCapture("readelf -x .init_array " TQINSTL_LIBRARY);
    ASSERT_EQ(dump.status, 0) << dump.out;
    std::string hex;
    std::istringstream lines(dump.out);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string address, word;
        if (!(words >> address) || address.rfind("0x", 0) != 0) continue;
        // Up to four words of eight hex digits, then the text column.
        for (int i = 0; i < 4 && words >> word && word.size() == 8 &&
                        word.find_first_not_of("0123456789abcdef") == std::string::npos;
             ++i) {
            hex += word;
        }
    }
    ASSERT_GE(hex.size(), 16u) << dump.out;
    uint64_t last = 0;   // the last entry, little-endian
    for (int i = 7; i >= 0; --i) last = last << 8 | std::stoul(hex.substr(hex.size() - 16 + 2 * i, 2), nullptr, 16);

    const CommandResult symbols = RunCapture("nm " TQINSTL_LIBRARY " | grep LoadInstallLibraryEv$");
    ASSERT_EQ(symbols.status, 0) << symbols.out;
    EXPECT_EQ(std::stoull(symbols.out.substr(0, symbols.out.find(' ')), nullptr, 16), last) << dump.out << symbols.out;
}

TEST(InstallLibrary, OneLoadEveryCallAndTheUnloadLeakNothing)
{
    std::string why;
    if (!CanRunValgrind(&why)) GTEST_SKIP() << why;
    const std::string missing = MissingInstallTools();
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    InstallMachine m;
    ASSERT_TRUE(m.Build());
    ASSERT_TRUE(m.MarkInstalled(1));
    m.PutHomeFile('D', "LOADTQ.SYS", LoaderFile());
    m.PutRootFile('C', "NOT.BMP", Bytes(200, 0x42));
    const std::string machine = m.Describe().string();

    const CommandResult run = Probe(machine, "D 'C:\\NOT.BMP'", true);
    EXPECT_EQ(run.status, 0) << run.out;
    EXPECT_EQ(run.out,
              "drives 0 \"C\"\n"
              "enabled 0\n"
              "bitmap 0\n"
              "write-mbr 0\n"
              "enabled 1\n"
              "restore-mbr true\n"
              "enabled 0\n");
}

TEST(InstallLibrary, WithoutAUsableDescriptionEveryExportFailsCleanly)
{
    std::string why;
    const bool valgrind = CanRunValgrind(&why);
    ScratchMachine scratch;
    const std::string unknownKey = scratch.Describe("[windows]\nplatform = \"nt\"\nflavour = \"x\"\n").string();
    struct Case { const char* name; std::string machine; std::string names; };
    const Case cases[] = {
        {"missing file", (scratch.folder() / "none.toml").string(), "none.toml"},
        {"unknown key", unknownKey, "flavour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CommandResult run = Probe(c.machine, "D", valgrind);
        EXPECT_EQ(run.status, 0) << run.out;
        // One line about the description, naming the file or the key.
        size_t lines = 0;
        std::istringstream out(run.out);
        for (std::string line; std::getline(out, line);) {
            if (line.rfind("tqinstl: ", 0) != 0) continue;
            ++lines;
            EXPECT_NE(line.find(c.names), std::string::npos) << line;
        }
        EXPECT_EQ(lines, 1u) << run.out;
        for (const char* result : {"drives 2 \"\"\n", "bitmap 0\n", "write-mbr 108\n", "restore-mbr false\n"}) {
            EXPECT_NE(run.out.find(result), std::string::npos) << result << "\n" << run.out;
        }
        EXPECT_EQ(run.out.find("enabled 1"), std::string::npos) << run.out;
    }
}
