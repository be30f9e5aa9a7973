/*
 * Builds the loader tests' disk. Helpers compose sector images: partition entries with CHS fields,
 * fill patterns, pseudo-random sectors and the assembled LOADTQ.SYS. LoaderMachine keeps an 8 MiB
 * scratch image and the C:\TRELLIQ.ZV folder. Read and Write go straight to the image file, beside
 * the host. Start then describes the machine, sets the home directory, builds the disk list and
 * installs a fresh recording bridge, in that order, dropping any earlier bridge and disk list
 * first.
 */
#include "tests/loader/loadermachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "engine/loader/tracksectors.h"
#include "platform/homedir.h"
#include "platform/host/win32.h"

namespace {

// A missing file yields an empty vector, which LoaderFile then reports.
Bytes ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void PutLe32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(value >> (8 * i));
}

// CHS fields of an LBA for 255 heads and 63 sectors, capped at cylinder 1023.
void PutChs(uint8_t* p, uint32_t lba)
{
    // For LBA 16383, the image's last sector, this gives cylinder 1, head 5, sector 4.
    uint32_t cylinder = lba / (255 * 63);
    uint32_t head = (lba / 63) % 255;
    uint32_t sector = lba % 63 + 1;
    if (cylinder > 1023) cylinder = 1023, head = 254, sector = 63;
    p[0] = static_cast<uint8_t>(head);
    // Bits 8-9 of the cylinder go into bits 6-7 of the sector byte; at the cap, cylinder 1023
    // gives 0xC0 here and 0xFF in p[2].
    p[1] = static_cast<uint8_t>(sector | (cylinder >> 2 & 0xC0));
    p[2] = static_cast<uint8_t>(cylinder);
}

}  // namespace

Bytes LoaderFile(long bodyLength)
{
    Bytes file = ReadWhole(TRELLIQ_LOADER_IMAGE);
    // The failure is recorded, but whatever was read is still used.
    if (file.size() <= 512) ADD_FAILURE() << "no assembled loader at " << TRELLIQ_LOADER_IMAGE;
    if (bodyLength < 0) return file;
    const size_t assembled = file.size();
    // Cuts or extends the part after the first 512 bytes. Only bytes past the assembled length get
    // the pattern: byte 600, for example, becomes 7805 mod 256 = 125.
    file.resize(512 + static_cast<size_t>(bodyLength));
    for (size_t i = assembled; i < file.size(); ++i) file[i] = static_cast<uint8_t>(i * 13 + 5);
    return file;
}

Bytes LoaderFileTagged(const std::string& tag)
{
    Bytes file = LoaderFile();
    // Clears all 16 tag bytes but copies at most 15, so a zero byte always ends the tag.
    std::fill(file.begin() + 512 + 16, file.begin() + 512 + 32, 0);
    std::copy_n(tag.begin(), std::min<size_t>(tag.size(), 15), file.begin() + 512 + 16);
    return file;
}

void SetPartition(Sector& mbr, int index, uint8_t type, uint32_t start, uint32_t size, bool active)
{
    // Entry 1 starts at byte 446 and entry 4 at 494; `index` must be 1-4.
    uint8_t* e = mbr.data() + 446 + 16 * (index - 1);
    std::fill(e, e + 16, 0);
    // Zero type and zero size leave the entry all zeros, an empty slot.
    if (type == 0 && size == 0) return;
    e[0] = active ? 0x80 : 0x00;
    PutChs(e + 1, start);
    e[4] = type;
    // The end CHS addresses the partition's last sector, start + size - 1.
    PutChs(e + 5, start + size - 1);
    PutLe32(e + 8, start);
    PutLe32(e + 12, size);
}

Sector ForeignMbr()
{
    Sector mbr{};
    for (size_t i = 0; i < 440; ++i) mbr[i] = static_cast<uint8_t>(0xFA - i * 3);
    // Equals the serial 1A2B3C4D that Start gives drive C.
    PutLe32(mbr.data() + 440, 0x1A2B3C4D);
    // From LBA 63 to the image's end: 16384 - 63 = 16321 sectors.
    SetPartition(mbr, 1, 0x06, 63, LoaderMachine::ImageSectors - 63, true);
    mbr[510] = 0x55;
    mbr[511] = 0xAA;
    return mbr;
}

Sector FillPatternSector(uint32_t number, int period)
{
    std::vector<int> pattern(static_cast<size_t>(period), -1);
    // Bytes 508-511 lie at these places of the pattern.
    for (int i = 0; i < 4; ++i) pattern[static_cast<size_t>((488 + i) % period)] = static_cast<uint8_t>(number >> (8 * i));
    for (int i = 0; i < period; ++i) {
        // Slots still at -1 get distinct values 0x40 + i.
        if (pattern[static_cast<size_t>(i)] < 0) pattern[static_cast<size_t>(i)] = 0x40 + i;
    }
    Sector s{};
    PutLe32(s.data(), number);
    for (int i = 4; i < 20; ++i) s[static_cast<size_t>(i)] = static_cast<uint8_t>(0xA0 + i);
    for (int i = 20; i < 512; ++i) s[static_cast<size_t>(i)] = static_cast<uint8_t>(pattern[static_cast<size_t>((i - 20) % period)]);
    return s;
}

Sector FilledSector(uint8_t value)
{
    Sector s;
    s.fill(value);
    return s;
}

Sector UsedSector(uint8_t seed)
{
    Sector s;
    // Each byte is bits 16-23 of a linear congruential step from a seed-dependent start.
    uint32_t x = 0x9E3779B9u * (seed + 1u);
    for (auto& b : s) {
        x = x * 1103515245u + 12345u;
        b = static_cast<uint8_t>(x >> 16);
    }
    return s;
}

LoaderMachine::LoaderMachine()
{
    image_ = scratch_.MakeImage("disk1.img", ImageSectors * 512);
    scratch_.MakeFolder("c/TRELLIQ.ZV");
    // Only sector 1 is set here; the other sectors stay as MakeImage left them.
    Write(1, ForeignMbr());
}

LoaderMachine::~LoaderMachine()
{
    // The bridge goes before the disk list, the reverse of the order in which Start creates them.
    bridge_.reset();
    run_.reset();
}

Sector LoaderMachine::Read(int sector) const
{
    Sector s{};
    std::ifstream in(image_, std::ios::binary);
    // Sector 1 is at byte 0. A read past the image's end leaves the remaining bytes zero.
    in.seekg(static_cast<std::streamoff>(sector - 1) * 512);
    in.read(reinterpret_cast<char*>(s.data()), 512);
    return s;
}

void LoaderMachine::Write(int sector, const Sector& bytes)
{
    // Opened for input as well, so the existing image is not truncated.
    std::fstream out(image_, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(sector - 1) * 512);
    out.write(reinterpret_cast<const char*>(bytes.data()), 512);
}

Bytes LoaderMachine::Track() const
{
    Bytes all = ReadWhole(image_);
    // Zero-filled up to 63 sectors if the image were ever shorter.
    all.resize(63 * 512);
    return all;
}

void LoaderMachine::PutHomeFile(const std::string& name, const Bytes& bytes)
{
    scratch_.WriteFile("c/TRELLIQ.ZV/" + name, std::string(bytes.begin(), bytes.end()));
}

std::optional<Bytes> LoaderMachine::HomeFile(const std::string& name) const
{
    const std::filesystem::path path = scratch_.folder() / "c/TRELLIQ.ZV" / name;
    // Absence is nullopt, which keeps it distinct from an empty file.
    if (!std::filesystem::exists(path)) return std::nullopt;
    return ReadWhole(path);
}

bool LoaderMachine::Start(const std::string& diskKeys, const std::string& more)
{
    // A second start describes the machine anew: the old disk list goes
    // first, while its handles still mean what they meant.
    bridge_.reset();
    run_.reset();
    const std::string description =
        "[windows]\nplatform = \"nt\"\n[[disk]]\nimage = \"disk1.img\"\n" + diskKeys +
        "\n[[drive]]\nletter = \"C\"\nroot = \"c\"\ndisk = 0\nstart = 63\nserial = \"1A2B3C4D\"\n" + more;
    // Without wrapStore, the scratch machine applies the description itself. With it, the
    // description is loaded here, so disk 0's store is wrapped before the host uses it.
    if (!wrapStore) {
        if (!scratch_.Use(description)) return false;
    } else {
        std::string error;
        auto machine = host::LoadMachineDescription(scratch_.Describe(description), error);
        if (!machine) {
            ADD_FAILURE() << "machine description refused: " << error;
            return false;
        }
        machine->disks.at(0).store = wrapStore(machine->disks.at(0).store);
        host::UseMachine(std::move(*machine));
    }
    SetHomeDir("C:\\TRELLIQ.ZV");
    {
        // Enumeration reports (of bad sectors, say) are not the loader's.
        RecordingBridge quiet;
        run_ = std::make_unique<DiskRun>(nullptr, false);
    }
    bridge_ = std::make_unique<RecordingBridge>();
    // Earlier entries are dropped, so the log the checks read starts at the end of Start.
    host::ClearDiskWriteLog();
    return true;
}
