// The first track that `trelliq install write-mbr` writes through the
// library, booted for real: the image runs in qemu-system-i386 with our own
// LOADTQ.SYS, whose master boot record checks the sector table, the
// signature and the checksum and says so on the serial port, and a
// partition boot sector of our own that says it was reached. Needs sfdisk,
// mkfs.fat and mtools for the disk; skipped without qemu-system-i386.

#include <gtest/gtest.h>

#include <fstream>

#include "tests/install/installmachine.h"
#include "tests/loader/qemuboot.h"

TEST(InstallBoot, WrittenThroughTheLibraryTheLoaderBoots)
{
    if (!HaveQemu()) GTEST_SKIP() << "qemu-system-i386 is not installed";
    const std::string missing = MissingInstallTools();
    if (!missing.empty()) GTEST_SKIP() << missing << " is not installed";
    InstallMachine m;
    ASSERT_TRUE(m.Build());
    DiskImage::Sector boot{};
    std::ifstream(TRELLIQ_PARTITION_BOOT, std::ios::binary).read(reinterpret_cast<char*>(boot.data()), 512);
    ASSERT_EQ(boot[510], 0x55) << "no assembled boot sector at " << TRELLIQ_PARTITION_BOOT;
    m.disk().WriteSector(InstallLayout[0].start, boot);
    m.Describe();
    m.PutHomeFile('C', "LOADTQ.SYS", LoaderFile());

    const CommandResult run = m.Install("write-mbr");
    ASSERT_EQ(run.status, 0) << run.out;
    const BootResult result = BootImage(m.disk().path());
    EXPECT_TRUE(result.finished) << Describe(result);
    // A fresh track: the three body sectors go to 2, 3 and 4, and the loader
    // boots the active first partition (type 0x06).
    EXPECT_EQ(result.lines, (std::vector<std::string>{"TQ-OK 2 3 4", "TQ-BODY body-1", "TQ-BOOT 1", "TQ-PBR type 06"}))
        << Describe(result);
    std::cout << "[ boot     ] " << (result.lines.empty() ? "(nothing)" : result.lines[0]) << "\n";
}
