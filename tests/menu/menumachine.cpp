/*
 * Builds the two-disk machine the menu tests run on. BuildDisk lays out partition tables and boot
 * sectors in two scratch images from lists of Part, Describe writes the machine description that
 * names those images and the C: drive, and Start then creates a DiskRun over that description.
 * Describe finds C: by repeating BuildDisk's placement of primaries, so the two must place
 * partitions alike. The file also builds the configuration text the menu reads, item by item, with
 * every password line set to the encoding of an empty password.
 */
#include "tests/menu/menumachine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/config/passwords.h"
#include "engine/disk/diskrun.h"
#include "platform/homedir.h"
#include "tests/support/diskbuilder.h"

namespace {

constexpr uint64_t DiskSectors = 40000;
constexpr uint32_t PartSectors = 4000;    // every partition; logical ones after a 100-sector gap

// Every boot kind except None ends with 55 AA at offset 510; None returns before that and leaves
// the sector blank, and Plain gets only the signature. The serial goes at 0x27, 0x48 or 0x43
// depending on the kind.
void WriteBootSector(DiskImage& image, uint32_t at, const Part& p)
{
    switch (p.boot) {
    case Boot::Dos:
    case Boot::Fat:
        image.Patch(at, 0x26, std::vector<uint8_t>{0x29});
        image.Patch32(at, 0x27, p.serial);
        if (p.boot == Boot::Dos) image.Patch(at, 0x1E0, std::string("IO      SYS"));
        break;
    case Boot::Ntfs:
        image.Patch(at, 3, std::string("NTFS    "));
        image.Patch32(at, 0x48, p.serial);
        break;
    case Boot::Fat32Nt:
        image.Patch32(at, 0x43, p.serial);
        image.Patch(at, 0x1E0, std::string("NTLDR      "));
        break;
    case Boot::Hpfs:
        image.Patch(at, 0x26, std::vector<uint8_t>{0x28});
        image.Patch32(at, 0x27, p.serial);
        break;
    case Boot::Lilo: image.Patch(at, 2, std::string("LILO")); break;
    case Boot::Ibm:
        image.Patch(at, 0x26, std::vector<uint8_t>{0x29});
        image.Patch32(at, 0x27, p.serial);
        image.Patch(at, 0x1E0, std::string("IBMBIO  COM"));
        break;
    case Boot::Plain: break;
    case Boot::None: return;
    }
    image.Patch(at, 510, std::vector<uint8_t>{0x55, 0xAA});
}

// Primaries in their table order (each after the one before unless placed);
// logicals in an extended partition behind all of them, in the next slot,
// one EPBR 100 sectors ahead of each.
void BuildDisk(DiskImage& image, const std::vector<Part>& parts)
{
    DiskImage::Sector mbr{};
    int slot = 1;
    uint32_t at = 2048;
    std::vector<const Part*> logicals;
    for (const Part& p : parts) {
        if (p.logical) {
            logicals.push_back(&p);
            continue;
        }
        // A start of 0 means the partition is not placed and follows the previous one. at only
        // grows, so a placed partition cannot pull later ones back; two unplaced primaries, for
        // example, get 2048 and 6048, and at ends at 10048.
        const uint32_t start = p.start ? p.start : at;
        DiskImage::SetEntry(mbr, slot++, p.type, start, PartSectors, p.active);
        WriteBootSector(image, start, p);
        at = std::max(at, start + PartSectors);
    }
    if (!logicals.empty()) {
        const uint32_t extended = at;
        const uint32_t step = PartSectors + 100;
        // In that example the extended entry starts at 10048 and spans 4100 sectors per logical.
        // EPBR i sits at 10048 + 4100 * i with its logical 100 sectors later, and its link,
        // relative to the extended start, points at (i + 1) * 4100; the last EPBR has no link.
        DiskImage::SetEntry(mbr, slot, 0x05, extended, static_cast<uint32_t>(logicals.size()) * step);
        for (size_t i = 0; i < logicals.size(); ++i) {
            const uint32_t epbrAt = extended + static_cast<uint32_t>(i) * step;
            DiskImage::Sector epbr{};
            DiskImage::SetEntry(epbr, 1, logicals[i]->type, 100, PartSectors);
            if (i + 1 < logicals.size()) {
                DiskImage::SetEntry(epbr, 2, 0x05, static_cast<uint32_t>(i + 1) * step, step);
            }
            DiskImage::SetSignature(epbr);
            image.WriteSector(epbrAt, epbr);
            WriteBootSector(image, epbrAt + 100, *logicals[i]);
        }
    }
    DiskImage::SetSignature(mbr);
    image.WriteSector(0, mbr);
}

std::string Hex8(uint32_t value)
{
    char text[16];
    // Eight uppercase hex digits, zero padded, so 0x1A2B becomes 00001A2B.
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

std::string EmptyPasswordLines()
{
    std::string lines;
    // One CRLF line for each word that EncodePassword gives for the empty password.
    for (uint32_t word : EncodePassword("")) lines += Hex8(word) + "\r\n";
    return lines;
}

}  // namespace

std::vector<Part> StandardFirstDisk()
{
    return {
        {0x06, Boot::Dos, HomeSerial, false, true},
        {0x07, Boot::Ntfs, NtSerial},
        {0x06, Boot::Fat, DataSerial, true},
        {0x83, Boot::Lilo, 0, true},
    };
}

std::vector<Part> StandardSecondDisk()
{
    return {
        {0x0C, Boot::Fat32Nt, SystemSerial},
        {0x07, Boot::Hpfs, Os2Serial},
    };
}

MenuMachine::MenuMachine() = default;
MenuMachine::~MenuMachine() = default;

bool MenuMachine::Start(const std::vector<Part>& first, const std::vector<Part>& second)
{
    if (!Describe(first, second)) return false;
    run_ = std::make_unique<DiskRun>();
    return true;
}

bool MenuMachine::Describe(const std::vector<Part>& first, const std::vector<Part>& second)
{
    // Dropped first, so after a failed description run_ stays empty.
    run_.reset();
    firstImage_ = scratch_.folder() / "disk1.img";
    DiskImage one(firstImage_, DiskSectors);
    DiskImage two(scratch_.folder() / "disk2.img", DiskSectors);
    BuildDisk(one, first);
    BuildDisk(two, second);
    // C: lies where BuildDisk put the home partition.
    uint32_t firstStart = 0, dosStart = 0, at = 2048;
    for (const Part& p : first) {
        if (p.logical) continue;
        const uint32_t start = p.start ? p.start : at;
        if (!firstStart) firstStart = start;
        if (!dosStart && p.boot == Boot::Dos) dosStart = start;
        at = std::max(at, start + PartSectors);
    }
    const uint32_t homeStart = dosStart ? dosStart : firstStart;
    scratch_.MakeFolder("c/TRELLIQ.ZV");
    // moreDescription goes last, so tests can add keys to the fixed description.
    const bool used = scratch_.Use(
        "[windows]\nplatform = \"nt\"\nversion = \"5.0\"\nprogram = 'C:\\TRELLIQ.ZV\\TQCFG32.EXE'\n"
        "[[disk]]\nimage = \"disk1.img\"\nheads = 255\nsectors_per_track = 63\n"
        "[[disk]]\nimage = \"disk2.img\"\nheads = 255\nsectors_per_track = 63\n"
        "[[drive]]\nletter = \"C\"\nroot = \"c\"\ndisk = 0\nstart = " +
        std::to_string(homeStart) + "\n" + moreDescription);
    if (!used) return false;
    SetHomeDir("C:\\TRELLIQ.ZV");
    return true;
}

std::filesystem::path MenuMachine::HomeFolder() const { return scratch_.folder() / "c" / "TRELLIQ.ZV"; }

void MenuMachine::PutHomeFile(const std::string& path, const std::string& bytes)
{
    scratch_.WriteFile("c/TRELLIQ.ZV/" + path, bytes);
}

std::optional<std::string> MenuMachine::HomeFile(const std::string& path) const
{
    std::ifstream in(HomeFolder() / path, std::ios::binary);
    // A missing file gives nullopt, while an empty file gives an empty string.
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string MenuItemRecord(const ItemText& item)
{
    std::string text = "--Menu Item--\r\n" + item.name + "\r\n";
    for (const std::string& file : item.files) text += file + "\r\n";
    text += "0\r\n0\r\n0\r\n0\r\n";
    text += EmptyPasswordLines();
    text += std::string(item.isDefault ? "True" : "False") + "\r\n";
    text += item.bootKind + "\r\n" + item.osType + "\r\n" + item.partitionType + "\r\n";
    text += std::string(item.primary ? "True" : "False") + "\r\n";
    // The low serial is written as eight hex digits, followed by a fixed line of zeros.
    text += Hex8(item.serialLow) + "\r\n00000000\r\n";
    text += std::to_string(item.partitionNumber) + "\r\n" + std::to_string(item.diskNumber) + "\r\n";
    text += item.visibility + "\r\n0\r\n\r\n";
    return text;
}

std::string ConfigText(const std::vector<ItemText>& items, bool advancedHiding)
{
    // The header and timer block come first, then two sets of empty-password lines, the
    // advanced-hiding flag, and one record per item.
    std::string text = "VERSION 2\r\n\r\n--Timer--\r\n30\r\nFalse\r\nTrue\r\n\r\n--Config Item--\r\nTrue\r\n";
    text += EmptyPasswordLines() + EmptyPasswordLines();
    text += std::string(advancedHiding ? "True" : "False") + "\r\n\r\n";
    for (const ItemText& item : items) text += MenuItemRecord(item);
    return text;
}
