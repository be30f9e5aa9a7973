/*
 * Builds the TOML machine description of a scan of the Linux host, with every disk written as
 * read-only and one drive entry per assigned letter. AssignDriveLetters gives the letters in three
 * passes, in DOS order, and DescribeHostToml walks the disks and then those letters. Quoted
 * escapes the device and mount paths.
 */
#include "platform/host/describehost.h"

#include <cstdio>
#include <sstream>

namespace host {
namespace {

// Only partitions marked lettered with a FAT or NTFS file system get a letter.
bool GetsLetter(const HostPartition& p)
{
    return p.lettered && p.fileSystem != FileSystemKind::Other;
}

// A TOML basic string.
std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20 || c == 0x7F) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04X", c);
            out += escape;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

const char* FileSystemName(FileSystemKind kind)
{
    // Any kind other than NTFS is named FAT; Other never gets here, since GetsLetter excludes it.
    return kind == FileSystemKind::Ntfs ? "NTFS" : "FAT";
}

}  // namespace

std::vector<DriveLetter> AssignDriveLetters(const std::vector<HostDisk>& disks)
{
    std::vector<DriveLetter> letters;
    // Records the primaries lettered in the first pass, so the third pass skips them.
    std::vector<std::vector<bool>> given(disks.size());
    char next = 'C';
    auto give = [&](size_t d, size_t p) {
        // Past Z nothing more is given, though the later passes keep calling.
        if (next > 'Z') return;
        letters.push_back({next++, d, p});
        given[d][p] = true;
    };
    for (size_t d = 0; d < disks.size(); ++d) given[d].assign(disks[d].partitions.size(), false);
    // Disk 0 with primaries P1 and P2 and logical L1, and disk 1 with primary Q1, gives C=P1, D=Q1
    // (first pass), E=L1 (second), F=P2 (third).
    for (size_t d = 0; d < disks.size(); ++d) {
        const auto& parts = disks[d].partitions;
        for (size_t p = 0; p < parts.size(); ++p) {
            if (!parts[p].logical && GetsLetter(parts[p])) {
                give(d, p);
                // Only the first lettered primary of each disk is taken in this pass.
                break;
            }
        }
    }
    for (size_t d = 0; d < disks.size(); ++d) {
        const auto& parts = disks[d].partitions;
        for (size_t p = 0; p < parts.size(); ++p) {
            if (parts[p].logical && GetsLetter(parts[p])) give(d, p);
        }
    }
    for (size_t d = 0; d < disks.size(); ++d) {
        const auto& parts = disks[d].partitions;
        for (size_t p = 0; p < parts.size(); ++p) {
            if (!parts[p].logical && GetsLetter(parts[p]) && !given[d][p]) give(d, p);
        }
    }
    return letters;
}

std::string DescribeHostToml(const HostScan& scan)
{
    std::ostringstream out;
    out << "# The disks of this computer as Linux shows them, every one read-only.\n"
           "# Drive letters are those DOS and Windows give its FAT and NTFS partitions.\n"
           "[windows]\nplatform = \"nt\"\nversion = \"5.0\"\n";
    for (const HostDisk& disk : scan.disks) {
        // The size is multiplied by 512 to print it in bytes.
        out << "\n[[disk]]\n# " << disk.name << ": " << disk.size * 512 << " bytes";
        if (disk.biosNumber) out << ", firmware disk " << *disk.biosNumber;
        out << "\nimage = " << Quoted(disk.device.string()) << "\n"
            << "media = \"" << (disk.removable ? "removable" : "fixed") << "\"\n"
            << "sector_size = " << disk.sectorSize << "\n"
            << "writable = false\n";
    }
    for (const DriveLetter& d : AssignDriveLetters(scan.disks)) {
        const HostDisk& disk = scan.disks[d.disk];
        const HostPartition& p = disk.partitions[d.partition];
        out << "\n[[drive]]\n# " << p.name << ", " << FileSystemName(p.fileSystem)
            << (p.logical ? ", logical" : ", primary") << "\n"
            << "letter = \"" << d.letter << "\"\n"
            << "type = \"" << (disk.removable ? "removable" : "fixed") << "\"\n"
            << "disk = " << d.disk << "\n"
            << "start = " << p.start * 512 / disk.sectorSize << "\n";
        // A root is written only for a partition that is mounted.
        if (!p.mountPoint.empty()) out << "root = " << Quoted(p.mountPoint.string()) << "\n";
    }
    return out.str();
}

}  // namespace host
