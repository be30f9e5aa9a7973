// Where a program finds the libraries it loads by path: beside itself in the
// build folder, in the package's library folder when installed, and which
// of the two a message names when the file is in neither.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/programdata.h"
#include "tests/support/scratchmachine.h"

namespace {

namespace fs = std::filesystem;

struct LayoutCase {
    const char* what;
    std::vector<const char*> files;    // below the scratch folder
    std::vector<const char*> folders;  // below the scratch folder
    const char* expected;              // relative to the scratch folder
};

}  // namespace

TEST(ProgramLibraryPath, FindsTheLibraryInTheLayoutTheProgramRunsIn)
{
    const LayoutCase cases[] = {
        {"build folder: beside the program", {"bin/libtqdraw.so"}, {"bin/share/trelliq"}, "bin/libtqdraw.so"},
        {"installed: the library folder", {"lib/trelliq/libtqdraw.so"}, {"share/trelliq"},
         "lib/trelliq/libtqdraw.so"},
        {"both: beside the program wins", {"bin/libtqdraw.so", "lib/trelliq/libtqdraw.so"}, {"share/trelliq"},
         "bin/libtqdraw.so"},
        {"a folder of that name is no library", {"lib/trelliq/libtqdraw.so"}, {"bin/libtqdraw.so", "share/trelliq"},
         "bin/libtqdraw.so"},
        {"missing in the build folder: named beside", {}, {"bin/share/trelliq", "share/trelliq"}, "bin/libtqdraw.so"},
        {"missing when installed: named in the library folder", {}, {"share/trelliq"}, "lib/trelliq/libtqdraw.so"},
        {"a lone copy of the program: named beside", {}, {"bin"}, "bin/libtqdraw.so"},
    };
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchMachine scratch;
        scratch.MakeFolder("bin");
        for (const char* file : c.files) scratch.WriteFile(file, "\x7f" "ELF");
        for (const char* folder : c.folders) scratch.MakeFolder(folder);
        EXPECT_EQ(host::ProgramLibraryPathFrom(scratch.folder() / "bin", "libtqdraw.so"),
                  scratch.folder() / c.expected);
    }
}
