// The boot menu preview's redraw after one edit of a 35-item menu: the
// selection moved (the pictures drawn again over the kept background), an
// item renamed (its two pictures rendered, as the list's refresh does, then
// the redraw) and an item deleted (the background composed again for one
// item less, then the redraw). The home folder is a machine of its own in
// a temporary folder holding the shipped base and head.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/bootscreenpreview.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzmenuitemdata.h"
#include "platform/homedir.h"
#include "platform/homefiles.h"
#include "platform/host/machine.h"

namespace fs = std::filesystem;

namespace {

constexpr int Items = 35;

std::vector<uint8_t> Resource(const std::string& relative)
{
    std::ifstream in(fs::path(TRELLIQ_SOURCE_DIR) / "resources" / relative, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::unique_ptr<uint8_t[]> Owned(const std::vector<uint8_t>& bytes, long& size)
{
    auto owned = std::make_unique<uint8_t[]>(bytes.size());
    std::memcpy(owned.get(), bytes.data(), bytes.size());
    size = static_cast<long>(bytes.size());
    return owned;
}

const char* const IconFiles[] = {"IBMDOS.ICO", "OS2.ICO", "WINNT.ICO", "WIN9X.ICO",
                                 "LINUX.ICO", "BEOS.ICO", "DEFAULT.ICO"};

// A machine whose drive C holds the home folder with the shipped pictures.
class HomeMachine {
public:
    HomeMachine()
    {
        char pattern[] = "/tmp/bench-bootpreview-XXXXXX";
        folder_ = mkdtemp(pattern);
        const fs::path bmp = folder_ / "c" / "TRELLIQ.ZV" / "BMP";
        fs::create_directories(bmp);
        fs::copy_file(fs::path(TRELLIQ_SOURCE_DIR) / "resources/home/BMP/MENUHEAD.TQB", bmp / "MENUHEAD.TQB");
        std::ofstream(folder_ / "machine.toml") << "[windows]\nobjects = \"run\"\n[[drive]]\nletter = \"C\"\nroot = \"c\"\n";
        std::string error;
        auto machine = host::LoadMachineDescription(folder_ / "machine.toml", error);
        if (!machine) std::abort();
        host::UseMachine(std::move(*machine));
        SetHomeDir("C:\\TRELLIQ.ZV");
        long size = 0;
        if (!ReadHomeFile(BitmapSubdir, MenuHeadFile, &size)) std::abort();   // the figures would leave out the head
    }
    ~HomeMachine()
    {
        host::ForgetMachine();
        fs::remove_all(folder_);
    }

private:
    fs::path folder_;
};

// A menu of 35 items, each with its icon and both pictures.
void FillMenu(QZBootConfiguration& configuration)
{
    for (int i = 0; i < Items; ++i) {
        auto item = std::make_unique<QZMenuItemData>(configuration.parser.get());
        std::snprintf(item->name, sizeof item->name, "Operating system %d", i);
        const std::vector<uint8_t> icon = Resource(std::string("home/ico/") + IconFiles[i % std::size(IconFiles)]);
        item->iconImage = Owned(icon, item->iconImageSize);
        item->normalImage = Owned(RenderItemImage(icon.data(), icon.size(), item->name, false), item->normalImageSize);
        item->selectedImage = Owned(RenderItemImage(icon.data(), icon.size(), item->name, true), item->selectedImageSize);
        configuration.AddItem(item);
    }
}

enum Edit { MoveSelection, Rename, Delete };

void PreviewAfterEdit(benchmark::State& state)
{
    const HomeMachine home;
    QZBootConfiguration configuration;
    FillMenu(configuration);
    const std::vector<uint8_t> base = Resource("home/BMP/DEFBASE.TQB");
    BootScreenPreview preview;
    preview.Draw(configuration, base.data(), base.size(), 0);
    const Edit edit = static_cast<Edit>(state.range(0));
    int round = 0;
    for (auto _ : state) {
        ++round;
        int selected = round % Items;
        if (edit == Rename) {
            QZMenuItemData& item = *configuration.GetItem(selected);
            std::snprintf(item.name, sizeof item.name, "Renamed %d", round);
            const size_t iconSize = static_cast<size_t>(item.iconImageSize);
            item.normalImage = Owned(RenderItemImage(item.iconImage.get(), iconSize, item.name, false), item.normalImageSize);
            item.selectedImage = Owned(RenderItemImage(item.iconImage.get(), iconSize, item.name, true), item.selectedImageSize);
        } else if (edit == Delete) {
            // Every other round an item less, the next an item more: the
            // background changes each time.
            state.PauseTiming();
            if (round % 2) {
                configuration.DeleteItem(Items - 1);
            } else {
                auto item = std::make_unique<QZMenuItemData>(configuration.parser.get());
                item->normalImage = Owned(std::vector<uint8_t>(configuration.GetItem(0)->normalImage.get(),
                                                               configuration.GetItem(0)->normalImage.get() +
                                                                   configuration.GetItem(0)->normalImageSize),
                                          item->normalImageSize);
                configuration.AddItem(item);
            }
            state.ResumeTiming();
            selected = 0;
        }
        benchmark::DoNotOptimize(preview.Draw(configuration, base.data(), base.size(), selected).pixels.get());
    }
    const char* const labels[] = {"selection moved", "item renamed", "item deleted or added"};
    state.SetLabel(labels[edit]);
}
BENCHMARK(PreviewAfterEdit)->Arg(MoveSelection)->Arg(Rename)->Arg(Delete)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
