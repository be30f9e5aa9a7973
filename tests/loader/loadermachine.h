#pragma once
// A machine for the loader writer: disk 1 is a small image whose first
// track the test lays out sector by sector, and drive C: holds the home
// directory TRELLIQ.ZV with LOADTQ.SYS. Sector numbers are those of the
// first track, counted from 1 (LBA + 1).

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/disk/diskrun.h"
#include "engine/disk/qzdisklist.h"
#include "platform/host/machine.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

using Sector = std::array<uint8_t, 512>;
using Bytes = std::vector<uint8_t>;

// The LOADTQ.SYS that the build assembles, with its body cut or padded to
// `bodyLength` bytes (the padding is a byte pattern, not zeros); the
// assembled body when negative.
Bytes LoaderFile(long bodyLength = -1);
// The same with the 16-byte tag at body offset 16 replaced, so the body
// prints another name when it boots.
Bytes LoaderFileTagged(const std::string& tag);

// A master boot record as another program left it: code bytes without the
// product name, a disk signature, partition 1 (type 0x06, active) at
// sector 63 up to the end of the image, the boot signature.
Sector ForeignMbr();
// Sets partition entry `index` (1-4): boot flag, type, LBA start and size
// with CHS fields for 255 heads and 63 sectors per track.
void SetPartition(Sector& mbr, int index, uint8_t type, uint32_t start, uint32_t size, bool active);

// The fill that formatting leaves: bytes 20-511 repeat with `period`
// (4 or more) and are laid out so that bytes 508-511 hold `number`, as
// bytes 0-3 do.
Sector FillPatternSector(uint32_t number, int period);
Sector FilledSector(uint8_t value);
// Bytes that no rule finds free (no period, differing ends).
Sector UsedSector(uint8_t seed);

class LoaderMachine {
public:
    static constexpr uint64_t ImageSectors = 16384;   // 8 MiB

    LoaderMachine();
    ~LoaderMachine();

    // The image, written directly (before or after Start).
    Sector Read(int sector) const;
    void Write(int sector, const Sector& bytes);
    // Sectors 1 to 63 in order.
    Bytes Track() const;

    // Files of C:\TRELLIQ.ZV.
    void PutHomeFile(const std::string& name, const Bytes& bytes);
    std::optional<Bytes> HomeFile(const std::string& name) const;

    // Describes the machine (`diskKeys` go into the [[disk]] table, `more`
    // after everything), builds the disk list, points the loader at it and
    // installs a fresh recording bridge. False (with a test failure) when
    // the description is refused. May be called again to change the disk.
    bool Start(const std::string& diskKeys = "", const std::string& more = "");

    // When set, the next Starts hand disk 1's store through it, so that a
    // test can put its own faults between the host and the image.
    std::function<std::shared_ptr<host::DiskStore>(std::shared_ptr<host::DiskStore>)> wrapStore;

    const std::filesystem::path& image() const { return image_; }
    RecordingBridge& bridge() { return *bridge_; }

private:
    ScratchMachine scratch_;
    std::filesystem::path image_;
    std::unique_ptr<DiskRun> run_;   // the disk list, as the process's gDiskList
    std::unique_ptr<RecordingBridge> bridge_;
};
