#include "platform/host/programdata.h"

namespace host {

std::filesystem::path ProgramDataDir(std::vector<std::filesystem::path>* looked)
{
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    const std::filesystem::path bin = self.parent_path();
    for (const std::filesystem::path& place : {bin / "share" / "trelliq", bin.parent_path() / "share" / "trelliq"}) {
        if (looked) looked->push_back(place);
        if (std::filesystem::is_directory(place, error)) return place;
    }
    return {};
}

}  // namespace host
