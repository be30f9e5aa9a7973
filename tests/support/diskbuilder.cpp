/*
 * DiskImage builds disk images for tests by running command-line tools through the shell and by
 * patching bytes directly. ToolPath finds each program, Quote makes every argument a single shell
 * word, and Run executes a command with its standard input redirected, keeping the command and its
 * output in lastError_ when it fails. Partition, FormatFat, FormatNtfs, AddFolder, AddFile and
 * SetRootLabel each build one tool command, with side files next to the image that are removed
 * afterwards. The byte-level methods reopen the image on each call, so they see whatever the tools
 * wrote, and they keep no state beyond path_ and sectors_.
 */
#include "tests/support/diskbuilder.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "tests/support/scratchmachine.h"

namespace {

// The full path of a program, searched on PATH and in the system folders
// that a non-root PATH often lacks (mkfs.fat, sfdisk, mkntfs live there).
std::string ToolPath(const std::string& name)
{
    // PATH comes first and the two system folders are searched last; with no PATH at all, only
    // those two are searched.
    std::string dirs = std::getenv("PATH") ? std::getenv("PATH") : "";
    dirs += ":/usr/sbin:/sbin";
    size_t from = 0;
    // The <= lets the last entry be read: find gives npos, min turns that into size(), and from
    // becomes size()+1, which ends the loop.
    while (from <= dirs.size()) {
        const size_t colon = std::min(dirs.find(':', from), dirs.size());
        const std::string dir = dirs.substr(from, colon - from);
        from = colon + 1;
        // Empty entries, from "::" or a leading colon, are skipped rather than taken to mean the
        // current folder.
        if (dir.empty()) continue;
        const std::string candidate = dir + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return {};
}

std::string Quote(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text) {
        // A quote closes the quoted run, adds an escaped quote and opens a new run: it's becomes
        // 'it'\''s'.
        if (c == '\'') quoted += "'\\''";
        else quoted += c;
    }
    return quoted + "'";
}

// A tool by its full path, quoted; the bare name when it is not found, so
// that the failure names it.
std::string Tool(const std::string& name)
{
    const std::string path = ToolPath(name);
    // When the program is not found, the bare name makes the shell's error name the missing tool.
    return Quote(path.empty() ? name : path);
}

std::string Hex32(uint32_t value)
{
    char text[9];
    // Eight upper-case hex digits with leading zeros, the form mkfs.fat -i takes: 0x1234 gives
    // "00001234".
    std::snprintf(text, sizeof text, "%08X", value);
    return text;
}

// mtools with its geometry check off, so that a volume may start at any
// sector. Every tool reads /dev/null, so none waits for an answer.
std::string Mtools(const std::string& name)
{
    // The variable is set for this one command only.
    return "MTOOLS_SKIP_CHECK=1 " + Tool(name);
}

}  // namespace

bool HaveTool(const char* name)
{
    return !ToolPath(name).empty();
}

DiskImage::DiskImage(std::filesystem::path path, uint64_t sectors) : path_(std::move(path)), sectors_(sectors)
{
    if (path_.has_parent_path()) std::filesystem::create_directories(path_.parent_path());
    std::ofstream file(path_, std::ios::binary | std::ios::trunc);
    if (!file) throw std::runtime_error("cannot make disk image " + path_.string());
    file.close();
    // Extending the empty file fills it with zeros without writing any data.
    std::filesystem::resize_file(path_, sectors_ * SectorBytes);
}

bool DiskImage::Run(const std::string& command, const std::string& input)
{
    // The input is a path that the shell opens as standard input, so each tool reads a file and
    // never the terminal.
    const CommandResult result = RunCapture(command + " <" + Quote(input));
    if (result.status == 0) return true;
    lastError_ = command + "\n(exit " + std::to_string(result.status) + ")\n" + result.out;
    return false;
}

std::string DiskImage::MtoolsImage(uint64_t start) const
{
    // mtools reads "image@@bytes" as a file system starting that far in: start 63 gives "@@32256".
    return Quote(path_.string() + "@@" + std::to_string(start * SectorBytes));
}

bool DiskImage::Partition(const std::string& sfdiskScript)
{
    // The script goes to a side file that Run passes to sfdisk as its standard input.
    const std::filesystem::path script = path_.string() + ".sfdisk";
    std::ofstream(script) << sfdiskScript;
    // The image is a plain file, so sfdisk must not ask the kernel to reread it, and the wipe
    // options leave older signatures in the image alone.
    const bool done = Run(Tool("sfdisk") + " --quiet --no-reread --no-tell-kernel --wipe never "
                          "--wipe-partitions never " + Quote(path_.string()), script.string());
    std::filesystem::remove(script);
    return done;
}

bool DiskImage::FormatFat(uint64_t start, uint64_t sectors, int fatBits, uint32_t serial, const std::string& label,
                          const FatOptions& options)
{
    // Checked here because mkfs.fat would write past sectors_ and grow the file.
    if (start + sectors > sectors_) {
        lastError_ = "file system would end past the image";
        return false;
    }
    // -h writes the hidden-sector count, -g the 255/63 geometry, and -i the serial.
    std::string command = Tool("mkfs.fat") + " -F " + std::to_string(fatBits) + " -i " + Hex32(serial) +
                          " -h " + std::to_string(start) + " -g 255/63";
    if (!label.empty()) command += " -n " + Quote(label);
    if (options.rootEntries) command += " -r " + std::to_string(options.rootEntries);
    if (options.sectorsPerCluster) command += " -s " + std::to_string(options.sectorsPerCluster);
    // --offset counts sectors, while the size counts 1 KiB blocks: 20000 sectors give 10000
    // blocks, and an odd count drops the last sector.
    command += " --offset=" + std::to_string(start) + " " + Quote(path_.string()) + " " +
               std::to_string(sectors / 2);   // 1 KiB blocks
    return Run(command);
}

bool DiskImage::FormatNtfs(uint64_t start, uint64_t sectors, const std::string& label)
{
    if (start + sectors > sectors_) {
        lastError_ = "file system would end past the image";
        return false;
    }
    // mkntfs has no offset: it formats a file of the partition's size.
    const std::filesystem::path side = path_.string() + ".ntfs";
    {
        std::ofstream(side, std::ios::binary | std::ios::trunc).close();
        // The side file has the partition's exact size, since mkntfs formats a whole file.
        std::filesystem::resize_file(side, sectors * SectorBytes);
    }
    // --partition-start records the real start in the boot sector, even though the side file
    // itself begins at byte 0.
    std::string command = Tool("mkntfs") + " --fast --quiet --force --sector-size 512 --partition-start " +
                          std::to_string(start) + " --heads 255 --sectors-per-track 63";
    if (!label.empty()) command += " --label " + Quote(label);
    command += " " + Quote(side.string());
    // The copy runs only if mkntfs succeeded; the side file goes in both cases.
    const bool done = Run(command) && CopyIn(side, start, sectors);
    std::filesystem::remove(side);
    return done;
}

bool DiskImage::CopyIn(const std::filesystem::path& source, uint64_t start, uint64_t sectors)
{
    std::ifstream in(source, std::ios::binary);
    std::fstream out(path_, std::ios::binary | std::ios::in | std::ios::out);
    if (!in || !out) {
        lastError_ = "cannot copy " + source.string() + " into " + path_.string();
        return false;
    }
    // Copies in 64 KiB chunks, at most sectors * 512 bytes, and stops early when the source is
    // shorter.
    std::vector<char> chunk(64 * 1024);
    uint64_t offset = start * SectorBytes;
    uint64_t left = sectors * SectorBytes;
    while (left > 0 && in) {
        in.read(chunk.data(), static_cast<std::streamsize>(std::min<uint64_t>(chunk.size(), left)));
        const auto got = static_cast<size_t>(in.gcount());
        if (got == 0) break;
        // A zero chunk is written only over bytes that are not zero
        // already, so a fresh image stays sparse and an old one is cleared.
        auto nonzero = [](const char* p, size_t n) { return std::any_of(p, p + n, [](char c) { return c != 0; }); };
        bool write = nonzero(chunk.data(), got);
        if (!write) {
            std::vector<char> there(got);
            out.seekg(static_cast<std::streamoff>(offset));
            out.read(there.data(), static_cast<std::streamsize>(got));
            // A read that runs past the end of the image sets eof and fail; clear() undoes that,
            // so the write below still works and the final check does not report a false failure.
            out.clear();
            write = nonzero(there.data(), got);
        }
        if (write) {
            out.seekp(static_cast<std::streamoff>(offset));
            out.write(chunk.data(), static_cast<std::streamsize>(got));
        }
        offset += got;
        left -= got;
    }
    // Only the write stream is checked, so a source shorter than the range still counts as
    // success.
    if (!out) lastError_ = "write into " + path_.string() + " failed";
    return static_cast<bool>(out);
}

bool DiskImage::AddFolder(uint64_t start, const std::string& path)
{
    std::string made;
    size_t from = 0;
    while (from < path.size()) {
        // "A/B" makes "/A" and then "/A/B", one step for each part.
        const size_t slash = std::min(path.find('/', from), path.size());
        made += "/" + path.substr(from, slash - from);
        from = slash + 1;
        const std::string target = Quote("::" + made);
        // mmd refuses a folder that is there already; only make missing ones.
        if (RunCapture(Mtools("mdir") + " -i " + MtoolsImage(start) + " " + target + " </dev/null").status == 0)
            continue;
        if (!Run(Mtools("mmd") + " -i " + MtoolsImage(start) + " " + target)) return false;
    }
    return true;
}

bool DiskImage::AddFile(uint64_t start, const std::string& path, const std::string& contents)
{
    const size_t slash = path.rfind('/');
    // The folders come first; a path without a slash goes into the root.
    if (slash != std::string::npos && !AddFolder(start, path.substr(0, slash))) return false;
    const std::filesystem::path side = path_.string() + ".file";
    std::ofstream(side, std::ios::binary | std::ios::trunc) << contents;
    // -D o overwrites a file of the same name instead of asking.
    const bool done = Run(Mtools("mcopy") + " -D o -i " + MtoolsImage(start) + " " + Quote(side.string()) + " " +
                          Quote("::/" + path));
    std::filesystem::remove(side);
    return done;
}

bool DiskImage::SetRootLabel(uint64_t start, const std::string& label)
{
    // The boot sector is saved before mlabel and written back after it, so whatever mlabel changed
    // there is undone and only the root entry keeps the new label.
    const Sector boot = ReadSector(start);
    if (!Run(Mtools("mlabel") + " -i " + MtoolsImage(start) + " " + Quote("::" + label))) return false;
    WriteSector(start, boot);
    return true;
}

DiskImage::Sector DiskImage::ReadSector(uint64_t lba) const
{
    Sector sector{};
    // Past the end, the result is zeros and the file is not opened.
    if (lba >= sectors_) return sector;
    std::ifstream in(path_, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(lba * SectorBytes));
    // A short read, from an image shorter than sectors_, leaves the rest of the sector at zero.
    in.read(reinterpret_cast<char*>(sector.data()), sector.size());
    return sector;
}

void DiskImage::WriteSector(uint64_t lba, const Sector& sector)
{
    if (lba >= sectors_) throw std::out_of_range("sector " + std::to_string(lba) + " is past the image");
    std::fstream out(path_, std::ios::binary | std::ios::in | std::ios::out);
    out.seekp(static_cast<std::streamoff>(lba * SectorBytes));
    out.write(reinterpret_cast<const char*>(sector.data()), sector.size());
    if (!out) throw std::runtime_error("cannot write sector " + std::to_string(lba));
}

void DiskImage::Patch(uint64_t lba, size_t offset, const std::vector<uint8_t>& bytes)
{
    // A patch may run over into the following sectors.
    uint64_t byte = lba * SectorBytes + offset;
    // Each round fills what is left of one sector: offset 510 with 4 bytes writes 2 bytes at the
    // end of sector lba and 2 at the start of the next one.
    for (size_t i = 0; i < bytes.size();) {
        Sector sector = ReadSector(byte / SectorBytes);
        const size_t at = static_cast<size_t>(byte % SectorBytes);
        const size_t n = std::min(bytes.size() - i, sector.size() - at);
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(i), n, sector.begin() + static_cast<std::ptrdiff_t>(at));
        WriteSector(byte / SectorBytes, sector);
        i += n;
        byte += n;
    }
}

void DiskImage::Patch(uint64_t lba, size_t offset, const std::string& bytes)
{
    Patch(lba, offset, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

void DiskImage::Patch16(uint64_t lba, size_t offset, uint16_t value)
{
    // Low byte first: 0x1234 is stored as 34 12.
    Patch(lba, offset, std::vector<uint8_t>{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)});
}

void DiskImage::Patch32(uint64_t lba, size_t offset, uint32_t value)
{
    Patch(lba, offset,
          std::vector<uint8_t>{static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                               static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)});
}

std::optional<uint64_t> DiskImage::FindBytes(const std::string& bytes, uint64_t firstLba, uint64_t count) const
{
    // An empty pattern or a start past the image finds nothing.
    if (bytes.empty() || firstLba >= sectors_) return std::nullopt;
    count = std::min(count, sectors_ - firstLba);
    std::ifstream in(path_, std::ios::binary);
    // The searched range plus enough of the next sector for a match that
    // starts in the range's last sector.
    const uint64_t begin = firstLba * SectorBytes;
    // With count 1 and a 4-byte pattern, 515 bytes are read, so a match at byte 511 is seen; the
    // length is capped at the end of the image.
    const uint64_t length = std::min(count * SectorBytes + bytes.size() - 1, sectors_ * SectorBytes - begin);
    std::string area(static_cast<size_t>(length), '\0');
    in.seekg(static_cast<std::streamoff>(begin));
    in.read(area.data(), static_cast<std::streamsize>(length));
    const size_t at = area.find(bytes);
    // A match that only starts past the range, in the extra bytes, is rejected.
    if (at == std::string::npos || at >= count * SectorBytes) return std::nullopt;
    return begin + at;
}

void DiskImage::SetEntry(Sector& table, int index, uint8_t type, uint32_t start, uint32_t size, bool active)
{
    if (index < 1 || index > 4) throw std::out_of_range("partition entry index " + std::to_string(index));
    // Entries are 16 bytes from 0x1BE: index 1 is at 0x1BE and index 4 at 0x1EE.
    uint8_t* entry = table.data() + 0x1BE + (index - 1) * 16;
    std::fill_n(entry, 16, 0);
    // The entry is zeroed first, so a type-0, size-0 call leaves it all zero.
    if (type == 0 && size == 0) return;

    // CHS in the BIOS form: head; sector (1-63) with cylinder bits 8-9 on
    // top; cylinder low byte. Past cylinder 1023 tools write 1023/254/63.
    auto chs = [](uint32_t lba, uint8_t* out) {
        // lba 16128 gives cylinder 1, head 1, sector 1; cylinder 300 (0x12C) gives byte 1 = sector
        // | 0x40 and byte 2 = 0x2C.
        uint32_t cylinder = lba / (255 * 63);
        uint32_t head = lba / 63 % 255;
        uint32_t sector = lba % 63 + 1;
        if (cylinder > 1023) {
            cylinder = 1023;
            head = 254;
            sector = 63;
        }
        out[0] = static_cast<uint8_t>(head);
        out[1] = static_cast<uint8_t>(sector | (cylinder >> 2 & 0xC0));
        out[2] = static_cast<uint8_t>(cylinder);
    };
    entry[0] = active ? 0x80 : 0x00;
    chs(start, entry + 1);
    entry[4] = type;
    // The end CHS is the last sector, start + size - 1; size 0 points it at the start.
    chs(size ? start + size - 1 : start, entry + 5);
    // The LBA start at byte 8 and the size at byte 12, both little-endian.
    for (int i = 0; i < 4; ++i) {
        entry[8 + i] = static_cast<uint8_t>(start >> (8 * i));
        entry[12 + i] = static_cast<uint8_t>(size >> (8 * i));
    }
}

void DiskImage::SetSignature(Sector& table)
{
    table[510] = 0x55;
    table[511] = 0xAA;
}
