/*
 * Builds a throwaway disk and machine description for the install library, then runs the trelliq
 * executable against them. Build creates disk_, so it must run before disk(), MarkInstalled and
 * Track. Describe stores the description path that Install passes on, so Describe must come before
 * Install. Describe and the file helpers share one folder per drive letter under the scratch
 * folder.
 */
#include "tests/install/installmachine.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>

namespace {

Bytes ReadWhole(const std::filesystem::path& path)
{
    // A missing or unreadable file reads as empty bytes, because the stream starts failed and the
    // two iterators compare equal.
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteWhole(const std::filesystem::path& path, const Bytes& bytes)
{
    // Creating the parent folders lets a home file be written without MakeHomeFolder.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

std::string MissingInstallTools()
{
    // Returns the first missing tool in this order, or an empty string when all are found.
    for (const char* tool : {"sfdisk", "mkfs.fat", "mcopy", "mmd", "setsid"}) {
        if (!HaveTool(tool)) return tool;
    }
    return {};
}

Bytes LoaderFile()
{
    Bytes file = ReadWhole(TRELLIQ_LOADER_IMAGE);
    // A missing file reads as empty, so it is caught here too. The failure does not stop the test,
    // and the bytes are still returned.
    if (file.size() <= 512) ADD_FAILURE() << "no assembled loader at " << TRELLIQ_LOADER_IMAGE;
    return file;
}

Bytes ForeignMbrCode()
{
    // 440 bytes is the MBR code area that sits ahead of the disk signature and the partition table
    // at offset 446.
    Bytes code(440);
    for (size_t i = 0; i < code.size(); ++i) code[i] = static_cast<uint8_t>(0xFA - i * 3);
    return code;
}

std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    // Each quote becomes '\'' (close, escaped quote, reopen), so it's turns into 'it'\''s' for the
    // shell.
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

CommandResult RunDetached(const std::string& command)
{
    // setsid -w starts a new session with no controlling terminal and waits for the command's
    // status. Reading from /dev/null means any prompt gets end of input.
    return RunCapture("setsid -w " + command + " </dev/null");
}

InstallMachine::InstallMachine() = default;

bool InstallMachine::Build()
{
    const PrimaryPartition& last = InstallLayout.back();
    // The image size is the end of the last partition plus 29 sectors: 102186 + 4000 + 29 =
    // 106215.
    disk_ = std::make_unique<DiskImage>(scratch_.folder() / "disks" / "disk1.img", last.start + last.sectors + 29);
    std::string script = "label: dos\n";
    for (size_t i = 0; i < InstallLayout.size(); ++i) {
        const PrimaryPartition& p = InstallLayout[i];
        char line[96];
        // %x writes the type in hex, so slot 3 becomes "start=32130, size=70000, type=c". Only
        // slot 1 is marked bootable.
        std::snprintf(line, sizeof line, "start=%llu, size=%llu, type=%x%s\n",
                      static_cast<unsigned long long>(p.start), static_cast<unsigned long long>(p.sectors), p.type,
                      i == 0 ? ", bootable" : "");
        script += line;
    }
    if (!disk_->Partition(script)) {
        ADD_FAILURE() << disk_->lastError();
        return false;
    }
    for (size_t i = 0; i < InstallLayout.size(); ++i) {
        const PrimaryPartition& p = InstallLayout[i];
        // One sector a cluster, so that small volumes still hold enough clusters.
        if (p.fatBits && !disk_->FormatFat(p.start, p.sectors, p.fatBits, 0x1000u + static_cast<uint32_t>(i), "", {0, 1})) {
            ADD_FAILURE() << disk_->lastError();
            return false;
        }
    }
    // This runs after sfdisk and mkfs.fat and only overwrites the 440 code bytes of sector 0, so
    // the partition table stays as sfdisk wrote it.
    disk_->Patch(0, 0, ForeignMbrCode());
    return true;
}

bool InstallMachine::MarkInstalled(int slot)
{
    // slot is 1-based: slot 2 writes into the file system starting at LBA 16065.
    const bool done = disk_->AddFile(InstallLayout[static_cast<size_t>(slot - 1)].start, "TRELLIQ.ZV/TRELLIQ.IMG",
                                     "installed\n");
    if (!done) ADD_FAILURE() << disk_->lastError();
    return done;
}

std::filesystem::path InstallMachine::DriveFolder(char letter) const
{
    // The letter is lowercased, so 'C' and 'c' share one folder, the same root Describe writes.
    return scratch_.folder() / "drives" / std::string(1, static_cast<char>(std::tolower(letter)));
}

std::filesystem::path InstallMachine::Describe(const std::string& letters, bool disks, const std::string& diskKeys)
{
    std::string toml = "[windows]\nplatform = \"nt\"\nversion = \"5.0\"\nobjects = \"run\"\n";
    if (disks) toml += "[[disk]]\nimage = \"disks/disk1.img\"\n" + diskKeys;
    // A '-' skips its slot but keeps the index, so letters stay aligned with InstallLayout. For
    // example, "C-EF" gives C at 63, E at 32130 and F at 102186. With disks false, no drive
    // entries are written.
    for (size_t i = 0; disks && i < letters.size() && i < InstallLayout.size(); ++i) {
        if (letters[i] == '-') continue;
        std::filesystem::create_directories(DriveFolder(letters[i]));
        toml += std::string("[[drive]]\nletter = \"") + letters[i] + "\"\nroot = \"drives/" +
                static_cast<char>(std::tolower(letters[i])) + "\"\ndisk = 0\nstart = " +
                std::to_string(InstallLayout[i].start) + "\n";
    }
    description_ = scratch_.Describe(toml);
    return description_;
}

void InstallMachine::MakeHomeFolder(char letter)
{
    std::filesystem::create_directories(DriveFolder(letter) / "TRELLIQ.ZV");
}

void InstallMachine::PutHomeFile(char letter, const std::string& name, const Bytes& bytes)
{
    WriteWhole(DriveFolder(letter) / "TRELLIQ.ZV" / name, bytes);
}

void InstallMachine::PutRootFile(char letter, const std::string& name, const Bytes& bytes)
{
    WriteWhole(DriveFolder(letter) / name, bytes);
}

bool InstallMachine::HasHomeFile(char letter, const std::string& name) const
{
    return std::filesystem::exists(DriveFolder(letter) / "TRELLIQ.ZV" / name);
}

Bytes InstallMachine::Track() const
{
    Bytes track;
    // 63 sectors of 512 bytes make a 32256-byte track.
    for (uint64_t lba = 0; lba < 63; ++lba) {
        const DiskImage::Sector s = disk_->ReadSector(lba);
        track.insert(track.end(), s.begin(), s.end());
    }
    return track;
}

CommandResult InstallMachine::Install(const std::string& arguments) const
{
    // Only the description path is quoted, so callers must quote any arguments that need it
    // themselves.
    return RunDetached(std::string(TRELLIQ_EXE) + " --machine " + Quoted(description_.string()) + " install " +
                       arguments);
}
