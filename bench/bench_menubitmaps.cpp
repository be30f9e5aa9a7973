// The picture work of a save with 35 entries (each entry's normal and
// selected picture, then the background) and the encoding of one 640 x 160
// band, on the shipped default base, head and icons.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/config/menubitmaps.h"
#include "engine/config/zvvirtualscreen.h"

namespace {

// Reads the file whole from the source tree's resources. A missing file yields an empty vector.
std::vector<uint8_t> Resource(const std::string& relative)
{
    std::ifstream in(std::filesystem::path(TRELLIQ_SOURCE_DIR) / "resources" / relative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

const char* const IconFiles[] = {"IBMDOS.ICO", "OS2.ICO", "WINNT.ICO", "WIN9X.ICO",
                                 "LINUX.ICO", "BEOS.ICO", "DEFAULT.ICO"};

void SavePictures(benchmark::State& state)
{
    const std::vector<uint8_t> base = Resource("home/BMP/DEFBASE.TQB");
    const std::vector<uint8_t> head = Resource("home/BMP/MENUHEAD.TQB");
    std::vector<std::vector<uint8_t>> icons;
    for (const char* name : IconFiles) icons.push_back(Resource(std::string("home/ico/") + name));
    // The argument sets the entry count, 35 as registered.
    const int entries = static_cast<int>(state.range(0));
    size_t bytes = 0;
    for (auto _ : state) {
        // Reset every iteration so the counter reports one save's output, not a running total.
        bytes = 0;
        for (int i = 0; i < entries; ++i) {
            // Entries cycle through the seven icons, so entry 8 uses icon 1 (OS2.ICO).
            const std::vector<uint8_t>& icon = icons[static_cast<size_t>(i) % icons.size()];
            const std::string name = "Operating system " + std::to_string(i);
            bytes += RenderItemImage(icon.data(), icon.size(), name.c_str(), false).size();
            bytes += RenderItemImage(icon.data(), icon.size(), name.c_str(), true).size();
        }
        // The background is composed after the item pictures, for the same entry count, as a save
        // does.
        bytes += ComposeBackground(base.data(), base.size(), head.data(), head.size(), entries).size();
        // Keeps the compiler from dropping the rendering work whose sizes are summed.
        benchmark::DoNotOptimize(bytes);
    }
    // Takes its value from the last iteration; every iteration produces the same total.
    state.counters["bytes written"] = static_cast<double>(bytes);
}
BENCHMARK(SavePictures)->Arg(35)->Unit(benchmark::kMillisecond);

void EncodeBand(benchmark::State& state)
{
    const std::vector<uint8_t> base = Resource("home/BMP/DEFBASE.TQB");
    // A 640 x 480 screen with the default base drawn at the origin, of which only the top 160 rows
    // are encoded.
    ZVVirtualScreen screen(640, 480);
    screen.DrawBitmap(0, 0, base.data(), base.size());
    if (state.range(0) == 1) {  // every run absolute: no two neighbours equal
        for (int32_t y = 0; y < 160; ++y) {
            // Each row starts opposite the one above it, so 1 and 14 alternate along every row.
            for (int32_t x = 0; x < 640; ++x) screen.SetPixel(x, y, static_cast<uint8_t>((x + y) % 2 ? 1 : 14));
        }
    }
    size_t size = 0;
    for (auto _ : state) {
        // Only the size is kept, which becomes the "band bytes" counter.
        size = screen.EncodeRegion(0, 0, 640, 160).size();
        benchmark::DoNotOptimize(size);
    }
    state.SetLabel(state.range(0) == 1 ? "alternating pixels" : "default base");
    state.counters["band bytes"] = static_cast<double>(size);
}
BENCHMARK(EncodeBand)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
