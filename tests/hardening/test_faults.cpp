// Fault injection through the machine description. A read error at each
// sector that the start-up reads touch (MBR, EBRs, boot records, FAT
// sectors, directories), one at a time: each is reported with its number,
// the enumeration ends and nothing is written. A failure at each step of
// replacing TRELLIQ.CFG: the file holds the old or the new text, whole.
// Builds its disk with sfdisk, mkfs.fat and mtools; skipped without them.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <set>

#include "engine/config/configfile.h"
#include "engine/config/qzparseconfig.h"
#include "engine/config/qztimerdata.h"
#include "engine/disk/homepartition.h"
#include "engine/disk/qzbootrecord.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "platform/homedir.h"
#include "platform/host/win32.h"
#include "tests/hardening/hardeningdisks.h"
#include "tests/support/diskbuilder.h"
#include "tests/support/recordingbridge.h"
#include "tests/support/scratchmachine.h"

namespace {

// A memory store that notes every sector it is asked to read.
class NotingStore : public host::DiskStore {
public:
    explicit NotingStore(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    uint64_t Size() const override { return bytes_.size(); }
    bool Read(uint64_t offset, void* buffer, size_t count) override
    {
        for (uint64_t s = offset / 512; s < (offset + count) / 512; ++s) read.insert(s);
        std::copy_n(bytes_.begin() + static_cast<long>(offset), count, static_cast<uint8_t*>(buffer));
        return true;
    }
    bool Write(uint64_t, const void*, size_t) override { return false; }
    bool Flush() override { return true; }
    std::set<uint64_t> read;

private:
    std::vector<uint8_t> bytes_;
};

// What the program reads at start-up: the disk list, root labels and the
// home-directory checks of the FAT reader.
void StartUpReads()
{
    QZDiskList list;
    for (QZDisk* disk = list.first; disk; disk = disk->next) {
        for (QZPartition* p = disk->partitions->first; p; p = p->next) {
            p->bootRecord->LoadRootLabel();
            (void)p->bootRecord->VolumeLabel();
        }
        (void)IsInstalledMoreThanOnce(disk);
    }
}

class ReadErrors : public testing::Test {
protected:
    void SetUp() override
    {
        for (const char* tool : {"sfdisk", "mkfs.fat", "mcopy", "mlabel"}) {
            if (!HaveTool(tool)) GTEST_SKIP() << tool << " is missing";
        }
        DiskImage image(scratch.folder() / "disk.img", 24576);
        ASSERT_TRUE(image.Partition("label: dos\nstart=63, size=8192, type=6, bootable\n"
                                    "start=8255, size=16000, type=5\nstart=8300, size=4000, type=83\n"
                                    "start=12400, size=4000, type=7\n"))
            << image.lastError();
        ASSERT_TRUE(image.FormatFat(63, 8192, 16, 0x1234ABCD, "BOOT", FatOptions{0, 1})) << image.lastError();
        ASSERT_TRUE(image.AddFile(63, "TRELLIQ.ZV/TRELLIQ.IMG", "img")) << image.lastError();
        ASSERT_TRUE(image.SetRootLabel(63, "ROOTLABEL")) << image.lastError();
        std::ifstream in(image.path(), std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    ScratchMachine scratch;
    std::vector<uint8_t> bytes;
};

TEST_F(ReadErrors, EachSectorReadAtStartUpIsReportedWhenItFails)
{
    auto noting = std::make_shared<NotingStore>(bytes);
    UseDisk(MemoryDisk(0), {}, noting);
    {
        RecordingBridge bridge;
        StartUpReads();
        ASSERT_TRUE(bridge.numbers().empty()) << bridge.Describe();
    }
    // MBR, EBRs, boot records, root directory, the FAT and the home folder.
    ASSERT_GE(noting->read.size(), 8u);
    for (uint64_t sector : noting->read) {
        UseDisk(MemoryDisk(0), {{sector, 1}}, host::MakeMemoryStore(bytes));
        RecordingBridge bridge;
        StartUpReads();
        const std::vector<int> numbers = bridge.numbers();
        EXPECT_NE(std::find(numbers.begin(), numbers.end(), 158), numbers.end())
            << "sector " << sector << ": " << bridge.Describe();
        EXPECT_TRUE(host::DiskWriteLog().empty()) << "sector " << sector;
    }
}

const char* kOldText = "VERSION 2\r\n\r\n--Timer--\r\n5\r\nFalse\r\nTrue\r\n\r\n";

struct StepCase {
    const char* step;   // the [faults] key
};

class ReplaceConfigFile : public testing::TestWithParam<const char*> {};

TEST_P(ReplaceConfigFile, LeavesTheOldOrTheNewTextWhole)
{
    // The text a save stores, made once without faults.
    std::string newText;
    {
        QZParseConfig parser(nullptr, nullptr, ConfigFileName);
        QZTimerData timer(&parser);
        timer.seconds = 12;
        QZItemData* records[] = {&timer};
        ASSERT_TRUE(WriteConfigText(parser, records));
        newText.assign(parser.Output(), static_cast<size_t>(parser.OutputLength()));
    }
    bool failedOnce = false;
    for (int n = 1; n <= 4; ++n) {
        ScratchMachine scratch;
        scratch.WriteFile("c/TRELLIQ.ZV/TRELLIQ.CFG", kOldText);
        ASSERT_TRUE(scratch.Use(std::string("[windows]\n[[drive]]\nletter = \"C\"\nroot = \"c\"\n[faults]\n") +
                                GetParam() + " = " + std::to_string(n) + "\n"));
        SetHomeDir("C:\\TRELLIQ.ZV");
        RecordingBridge bridge;
        QZParseConfig parser(nullptr, nullptr, ConfigFileName);
        QZTimerData timer(&parser);
        timer.seconds = 12;
        QZItemData* records[] = {&timer};
        const int result = SaveConfigFile(parser, records);
        const std::string stored = scratch.ReadFile("c/TRELLIQ.ZV/TRELLIQ.CFG");
        if (result == 0) {
            EXPECT_EQ(stored, newText) << GetParam() << " " << n;
        } else {
            failedOnce = true;
            EXPECT_EQ(result, 153) << bridge.Describe();
            EXPECT_EQ(stored, kOldText) << GetParam() << " " << n;
        }
        // No stray files next to it: a replace that failed cleans up.
        int files = 0;
        for (const auto& e : std::filesystem::directory_iterator(scratch.folder() / "c/TRELLIQ.ZV")) {
            (void)e;
            ++files;
        }
        EXPECT_EQ(files, 1) << GetParam() << " " << n;
    }
    EXPECT_TRUE(failedOnce) << "the fault plan never hit a step of the save";
}

INSTANTIATE_TEST_SUITE_P(Steps, ReplaceConfigFile,
                         testing::Values("file_open", "file_write", "file_commit", "file_rename"));

}  // namespace
