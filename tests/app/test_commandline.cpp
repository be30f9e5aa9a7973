// The command line: the host's options taken out first, then the program's
// switches scanned letter by letter.

#include <gtest/gtest.h>

#include "app/commandline.h"

namespace {

// Checks the command line in two steps: SplitHostOptions first moves the host's options, with the
// file that --machine names, out of the argument list, and ScanSwitches then reads every remaining
// argument that starts with - or / one letter at a time into a ProgramSwitches. Expected switches
// are built with With and compared as Describe texts, so a failing case prints the differing flags
// by name.
struct SwitchCase {
    const char* name;
    std::vector<std::string> arguments;
    ProgramSwitches expected;
};

// Starts from a default ProgramSwitches and sets each listed member to true through its pointer to
// member, so a case names only the flags it expects; homeDir stays empty unless given.
ProgramSwitches With(std::initializer_list<bool ProgramSwitches::*> flags, std::optional<std::string> home = {})
{
    ProgramSwitches s;
    for (bool ProgramSwitches::*flag : flags) s.*flag = true;
    s.homeDir = std::move(home);
    return s;
}

// Set flags appear by their switch letters in a fixed order, then P= and the home directory, so
// two switch sets compare equal exactly when these texts match.
std::string Describe(const ProgramSwitches& s)
{
    std::string text;
    const std::pair<const char*, bool> flags[] = {
        {"M", s.removeMenuBar}, {"R", s.reboot}, {"I", s.install}, {"AU", s.autoAdd}, {"N", s.askNew},
        {"L", s.driveLetters}, {"SX", s.logMode}, {"AME", s.skipMutexCheck}};
    for (const auto& [name, on] : flags) {
        if (on) text += std::string(name) + " ";
    }
    if (s.homeDir) text += "P=" + *s.homeDir;
    return text;
}

using S = ProgramSwitches;

}  // namespace

TEST(CommandLine, SwitchesAreScannedLetterByLetter)
{
    // The expected values show the scan's rules. Letters match in either case. AME and AU count as
    // groups, and AME also sets M, while a lone A or S sets nothing. P takes the rest of its
    // argument as the home directory only when a drive and colon follow, so /PDXRI sets nothing at
    // all.
    const SwitchCase cases[] = {
        {"nothing", {}, {}},
        {"/AME skips the mutex check and its M removes the menu bar", {"/AME"}, With({&S::skipMutexCheck, &S::removeMenuBar})},
        {"-ri sets R and I", {"-ri"}, With({&S::reboot, &S::install})},
        {"/PD:\\X names the home directory", {"/PD:\\X"}, With({}, "D:\\X")},
        {"/PDX ignores the rest", {"/PDXRI"}, With({})},
        {"letters before P count, none after it", {"/RPC:\\A B\\I"}, With({&S::reboot}, "C:\\A B\\I")},
        {"/AU", {"/AU"}, With({&S::autoAdd})},
        {"/au in lower case", {"/au"}, With({&S::autoAdd})},
        {"/SX", {"/SX"}, With({&S::logMode})},
        {"/I /AU /SX", {"/I", "/AU", "/SX"}, With({&S::install, &S::autoAdd, &S::logMode})},
        {"unknown letters are skipped", {"/QWXYZN"}, With({&S::askNew})},
        {"A alone is nothing", {"/A"}, With({})},
        {"S alone is nothing", {"-S"}, With({})},
        {"one argument, many switches", {"/NLMR"}, With({&S::askNew, &S::driveLetters, &S::removeMenuBar, &S::reboot})},
        {"arguments without - or / are ignored", {"AU", "I", "N", "C:\\X"}, With({})},
        {"the last P wins", {"/PC:\\ONE", "-Pd:\\two"}, With({}, "d:\\two")},
        {"P at the end", {"/P"}, With({})},
        {"P with a drive and nothing more", {"/PE:"}, With({}, "E:")},
        {"a lone slash", {"/", "-"}, With({})},
    };
    for (const SwitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramSwitches got = ScanSwitches(c.arguments);
        EXPECT_EQ(Describe(got), Describe(c.expected));
    }
}

TEST(CommandLine, HostOptionsAreTakenOutFirst)
{
    // Host options keep their order. The word after --machine is taken along with it, while
    // --machine=file carries its value inline; of these, the later one sets machine.
    const SplitCommandLine split =
        SplitHostOptions({"/I", "--machine", "/work/m.toml", "-ri", "--verbose", "/SX", "--machine=other.toml"});
    EXPECT_EQ(split.arguments, (std::vector<std::string>{"/I", "-ri", "/SX"}));
    EXPECT_EQ(split.hostOptions,
              (std::vector<std::string>{"--machine", "/work/m.toml", "--verbose", "--machine=other.toml"}));
    ASSERT_TRUE(split.machine);
    EXPECT_EQ(*split.machine, "other.toml") << "the last one given";

    // The value of --machine is never taken for a switch, even one that looks like it.
    const SplitCommandLine looksLikeSwitch = SplitHostOptions({"--machine", "/SX"});
    EXPECT_TRUE(looksLikeSwitch.arguments.empty());
    EXPECT_EQ(*looksLikeSwitch.machine, "/SX");

    // A trailing --machine still yields a machine value, the empty string, while a line without it
    // leaves machine unset.
    const SplitCommandLine missing = SplitHostOptions({"/I", "--machine"});
    ASSERT_TRUE(missing.machine);
    EXPECT_EQ(*missing.machine, "") << "given without its file";
    EXPECT_FALSE(SplitHostOptions({"/I"}).machine);
}
