// Writes the program's built-in icons as icon files into FOLDER, for the
// icon folder ("ico") of an installation, where the icon chooser starts.

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "engine/config/builtinicons.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    for (const BuiltinIconFile& file : BuiltinIconFiles()) {
        const auto bytes = BuiltinIcon(file.kind);
        std::ofstream out(folder / file.fileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::fprintf(stderr, "%s: cannot write %s\n", argv[0], (folder / file.fileName).c_str());
            return 1;
        }
    }
    return 0;
}
