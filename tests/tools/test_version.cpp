// --version on both programs: one line with the project's version, status 0,
// and nothing else done (no machine description needed, no display).

#include <gtest/gtest.h>

#include <string>

#include "tests/support/scratchmachine.h"

TEST(Version, BothProgramsPrintTheProjectVersionWithoutAMachine)
{
    struct Program { const char* name; const char* path; };
    for (const Program& program : {Program{"trelliq", TRELLIQ_EXE}, Program{"tqcfg32", TQCFG32_EXE}}) {
        for (const char* arguments : {"--version", "--machine /nonexistent/machine.toml --version"}) {
            SCOPED_TRACE(std::string(program.name) + " " + arguments);
            const CommandResult run =
                RunCapture("env -u DISPLAY -u WAYLAND_DISPLAY '" + std::string(program.path) + "' " + arguments);
            EXPECT_EQ(run.status, 0) << run.out;
            EXPECT_EQ(run.out, std::string(program.name) + " " + TRELLIQ_VERSION + "\n");
        }
    }
}
