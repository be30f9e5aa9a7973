// The first track that InstallLoader writes, booted for real: the image
// runs in qemu-system-i386 with our own LOADTQ.SYS, whose master boot
// record checks the sector table, the signature and the checksum and says
// so on the serial port before its body boots the active partition.
// Skipped when qemu-system-i386 is missing.

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "engine/loader/installloader.h"
#include "platform/host/messagebox.h"
#include "tests/loader/installchecks.h"
#include "tests/loader/loadermachine.h"
#include "tests/loader/qemuboot.h"

namespace {

// A short or missing file fails the test and leaves the missing bytes zero.
Sector PartitionBootSector()
{
    Sector s{};
    std::ifstream in(TRELLIQ_PARTITION_BOOT, std::ios::binary);
    in.read(reinterpret_cast<char*>(s.data()), 512);
    if (in.gcount() != 512) ADD_FAILURE() << "no assembled boot sector at " << TRELLIQ_PARTITION_BOOT;
    return s;
}

// One boot scenario: the track layout, the answer to the question box, what happens between
// installation and boot, and the exact TQ- lines expected.
struct BootCase {
    const char* name;
    std::function<void(LoaderMachine&)> layout;   // before the installation
    int answer;                                   // to "Clear sectors?"; 0 when not asked
    std::function<void(LoaderMachine&)> after;    // after it, before the boot
    std::vector<std::string> lines;
    // False where `after` damages the track on purpose, since the installation checks would then
    // fail.
    bool intact;                                  // the installation checks apply
};

// Lets gtest print a case by its name.
void PrintTo(const BootCase& c, std::ostream* out) { *out << c.name; }

class Boot : public testing::TestWithParam<BootCase> {};

void ActivePartition(LoaderMachine& m)
{
    // Sector 64 is LBA 63, because sector numbers count from 1.
    m.Write(64, PartitionBootSector());  // partition 1 starts at LBA 63
}

void InactivePartition(LoaderMachine& m)
{
    Sector mbr = ForeignMbr();
    // Byte 446 is entry 1's boot flag; clearing it leaves no active partition, so the body halts
    // instead of booting.
    mbr[446] = 0x00;
    m.Write(1, mbr);
}

void FullTrack(LoaderMachine& m)
{
    // Sectors 2-63 all hold used data, so only the sectors a layout rewrites afterwards look free.
    for (int sector = 2; sector <= 63; ++sector) m.Write(sector, UsedSector(static_cast<uint8_t>(sector)));
}

}  // namespace

TEST_P(Boot, VerdictOnTheSerialPort)
{
    if (!HaveQemu()) GTEST_SKIP() << "qemu-system-i386 is not installed";
    const BootCase& c = GetParam();
    LoaderMachine m;
    ActivePartition(m);
    c.layout(m);
    // Read after the layout, so the checks compare against the table as the case left it.
    const Sector mbrBefore = m.Read(1);
    m.PutHomeFile("LOADTQ.SYS", LoaderFile());
    ASSERT_TRUE(m.Start());
    // The answer is queued before installing; exactly one box must then be shown.
    if (c.answer) m.bridge().Answer(c.answer);
    ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
    EXPECT_EQ(m.bridge().boxes().size(), c.answer ? 1u : 0u) << m.bridge().Describe();
    if (c.after) c.after(m);

    const BootResult boot = BootImage(m.image());
    EXPECT_TRUE(boot.finished) << Describe(boot);
    EXPECT_EQ(boot.lines, c.lines) << Describe(boot);
    std::cout << "[ boot     ] " << c.name << ": " << (boot.lines.empty() ? "(nothing)" : boot.lines[0]) << " ("
              << boot.seconds << " s)\n";
    // The boot ran on a QEMU snapshot, so the image is still as installed for the checks, which
    // end with the restore.
    if (c.intact) CheckInstallation(m, mbrBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Loader, Boot,
    testing::Values(
        BootCase{"FreshTrack", [](LoaderMachine&) {}, 0, nullptr,
                 {"TQ-OK 2 3 4", "TQ-BODY body-1", "TQ-BOOT 1", "TQ-PBR type 06"}, true},
        BootCase{"FillPatternSectorsAreFree",
                 [](LoaderMachine& m) {
                     InactivePartition(m);
                     FullTrack(m);
                     // Sector 2 holds its own number in the fill and sector 5 holds 6. The
                     // expected pieces are in sectors 2, 3 and 6, so sector 5 is passed over while
                     // the filled sectors 3 and 6 are taken.
                     m.Write(2, FillPatternSector(2, 16));
                     m.Write(3, FilledSector(0xF6));
                     m.Write(5, FillPatternSector(6, 16));   // another sector's fill
                     m.Write(6, FilledSector(0x00));
                 },
                 0, nullptr, {"TQ-OK 2 3 6", "TQ-BODY body-1", "TQ-HALT no active partition"}, true},
        BootCase{"ClearedAfterAsking", FullTrack, host::IDYES,
                 [](LoaderMachine& m) {
                     const std::optional<Bytes> backup = m.HomeFile("HEAD0.IMG");
                     // 32256 bytes is 63 sectors of 512, the whole first track.
                     EXPECT_TRUE(backup && backup->size() == 32256u) << "no HEAD0.IMG";
                 },
                 {"TQ-OK 2 3 4", "TQ-BODY body-1", "TQ-BOOT 1", "TQ-PBR type 06"}, true},
        BootCase{"ReinstalledWithAChangedBody", [](LoaderMachine&) {}, 0,
                 [](LoaderMachine& m) {
                     // The second installation must write the new tag, which the boot then prints
                     // as body-2.
                     m.PutHomeFile("LOADTQ.SYS", LoaderFileTagged("body-2"));
                     EXPECT_EQ(InstallLoader(), 0) << m.bridge().Describe();
                 },
                 {"TQ-OK 2 3 4", "TQ-BODY body-2", "TQ-BOOT 1", "TQ-PBR type 06"}, true},
        BootCase{"FourSectorBody", [](LoaderMachine&) {}, 0,
                 [](LoaderMachine& m) {
                     // A 2048-byte body makes the table list sector 5 as well.
                     m.PutHomeFile("LOADTQ.SYS", LoaderFile(2048));
                     EXPECT_EQ(InstallLoader(), 0) << m.bridge().Describe();
                 },
                 {"TQ-OK 2 3 4 5", "TQ-BODY body-1", "TQ-BOOT 1", "TQ-PBR type 06"}, true},
        // The loader's own checks are real: a body changed behind the
        // writer's back is refused.
        BootCase{"BodyChangedAfterwards", [](LoaderMachine&) {}, 0,
                 [](LoaderMachine& m) {
                     Sector s = m.Read(3);
                     // One flipped bit in sector 3, which the MBR reports as a bad checksum.
                     s[100] ^= 0x01;
                     m.Write(3, s);
                 },
                 {"TQ-BAD checksum"}, false},
        BootCase{"TableChangedAfterwards", [](LoaderMachine&) {}, 0,
                 [](LoaderMachine& m) {
                     Sector s = m.Read(1);
                     // These edits land in sector 1's code area; the verdict is the signature, not
                     // the checksum.
                     s[434] = 3;  // the pieces swapped: 3, 2, 4
                     s[435] = 2;
                     m.Write(1, s);
                 },
                 {"TQ-BAD signature"}, false}),
    [](const testing::TestParamInfo<BootCase>& info) { return info.param.name; });
