/*
 * Holds what the fuzz targets share. UseMemoryDisk installs an image as the only disk of a fresh
 * machine. QuietBridge records each error number before the base bridge handles the report, while
 * its presenter answers every box unseen. PropertyFailed aborts on a broken property.
 */
#include "fuzz/fuzzmachine.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <utility>

#include "platform/host/machine.h"
#include "platform/host/messagebox.h"

namespace {

class SilentPresenter : public host::MessageBoxPresenter {
public:
    int Show(const std::string&, const std::string&, uint32_t style, bool) override
    {
        // Yes/No boxes get Yes and every other style OK, so no question waits for an answer.
        return (style & host::MB_BUTTONMASK) == host::MB_YESNO ? host::IDYES : host::IDOK;
    }
};

}  // namespace

void UseMemoryDisk(std::vector<uint8_t> image)
{
    // An empty image still gets one sector; 1000 bytes round up to 2 sectors of 512.
    const size_t sectors = image.empty() ? 1 : (image.size() + 511) / 512;
    image.resize(sectors * 512, 0);
    host::MachineDescription machine;
    host::DiskDescription disk;
    disk.store = host::MakeMemoryStore(std::move(image));
    host::DeriveGeometry(disk);
    machine.disks.push_back(std::move(disk));
    host::UseMachine(std::move(machine));
}

QuietBridge::QuietBridge() : previous_(gUIBridge)
{
    host::SetMessageBoxPresenter(std::make_unique<SilentPresenter>());
    gUIBridge = this;
}

QuietBridge::~QuietBridge()
{
    // Puts back the bridge that was in place at construction, so bridges can nest.
    gUIBridge = previous_;
    host::ClearApplicationExitRequest();
}

int QuietBridge::ShowErrorReport(int number, int severity, const std::string& body)
{
    numbers.push_back(number);
    return BEB_UIBRIDGE::ShowErrorReport(number, severity, body);
}

void PropertyFailed(const char* what)
{
    std::fprintf(stderr, "property broken: %s\n", what);
    std::abort();
}
