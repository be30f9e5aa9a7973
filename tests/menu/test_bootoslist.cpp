// The candidate list, binding menu items to partitions, the rules a new item
// takes from its candidate, the automatic masks in both hiding modes, the
// icon kinds, the detection of new systems and the removal of items whose
// partition is gone. Runs on byte-level disk images (tests/menu/menumachine.h)
// whose boot sectors carry known serials and loader names.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/config/builtinicons.h"
#include "engine/config/bitmapformat.h"
#include "engine/config/configfile.h"
#include "engine/config/detectsystems.h"
#include "engine/config/menuitemrules.h"
#include "engine/config/menurefresh.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootositem.h"
#include "engine/config/qzbootoslist.h"
#include "engine/config/zvvirtualscreen.h"
#include "engine/disk/qzpartition.h"
#include "tests/menu/menumachine.h"

namespace {

// The process's engine objects in the configuration program's order: disk
// list (the machine's), configuration, candidate list, binding.
class Menu : public testing::Test {
protected:
    // The globals point into this fixture's configuration and candidate list. They are cleared
    // before those objects are destroyed with the fixture.
    void TearDown() override
    {
        gBootOSList = nullptr;
        gBootConfiguration = nullptr;
    }

    bool Start(const std::vector<Part>& first = StandardFirstDisk(),
               const std::vector<Part>& second = StandardSecondDisk())
    {
        // The candidate list holds the configuration and the machine's disk list. So it is dropped
        // first, and both go before machine.Start replaces the disk list.
        systems.reset();
        configuration.reset();
        if (!machine.Start(first, second)) return false;
        // The configuration reads the TRELLIQ.CFG written before Start. Both globals are set
        // before BindItems, which matches saved items to candidates and marks the matched
        // candidates in use.
        configuration = std::make_unique<QZBootConfiguration>();
        gBootConfiguration = configuration.get();
        systems = std::make_unique<QZBootOSList>(&machine.disks(), configuration.get());
        gBootOSList = systems.get();
        configuration->BindItems(*systems, machine.disks());
        return true;
    }

    std::vector<QZBootOSItem*> Candidates() const
    {
        // First and Next move one position kept by the list. Collecting the whole walk here means
        // callers do not depend on that position.
        std::vector<QZBootOSItem*> all;
        for (QZBootOSItem* c = systems->First(); c; c = systems->Next()) all.push_back(c);
        return all;
    }

    // Looks a candidate up by the disk's list number (1 or 2) and the partition's slot number (1
    // to 4 primaries, 5 and up logicals). It returns null when no candidate matches.
    QZBootOSItem* CandidateOf(int disk, int partition) const
    {
        for (QZBootOSItem* c : Candidates()) {
            if (c->partition->disk->listNumber == disk && c->partition->listNumber == partition) return c;
        }
        return nullptr;
    }

    std::unique_ptr<QZMenuItemData> ItemFor(int disk, int partition)
    {
        // The item is free, not added to the configuration. A missing candidate is recorded as a
        // test failure, and an unfilled item is returned.
        auto item = std::make_unique<QZMenuItemData>(configuration->parser.get());
        QZBootOSItem* c = CandidateOf(disk, partition);
        EXPECT_NE(c, nullptr) << disk << "/" << partition;
        if (c) FillFromCandidate(*item, *c);
        return item;
    }

    MenuMachine machine;
    std::unique_ptr<QZBootConfiguration> configuration;
    std::unique_ptr<QZBootOSList> systems;
};

std::vector<std::string> AddedNames(const DetectionResult& result)
{
    std::vector<std::string> names;
    for (const QZMenuItemData* item : result.added) names.emplace_back(item->name);
    return names;
}

std::string IconBytes(const QZMenuItemData& item)
{
    // Reads the item's icon buffer for exactly iconImageSize bytes.
    return std::string(reinterpret_cast<const char*>(item.iconImage.get()), static_cast<size_t>(item.iconImageSize));
}

std::string BuiltinBytes(int kind)
{
    // Copies the built-in icon's bytes for comparison with an item's icon.
    const auto icon = BuiltinIcon(kind);
    return std::string(icon.begin(), icon.end());
}

}  // namespace

TEST_F(Menu, OneCandidatePerUsedPartitionInDiskOrder)
{
    // The NTFS partition of slot 2 lies before the home partition of slot 1.
    ASSERT_TRUE(Start({{0x06, Boot::Dos, HomeSerial, false, true, 6048},
                       {0x07, Boot::Ntfs, NtSerial, false, false, 2048},
                       {0x07, Boot::Ntfs, 0x77770007, true},
                       {0x83, Boot::Lilo, 0, true}}));
    struct Expected {
        int disk, partition;
        const char* name;
        uint8_t type;
    };
    // Candidates follow the start sector, not the slot number, so 1/2 comes before 1/1. The
    // extended entry comes before its logicals. NTFS gets the NT name and type only as a primary
    // on disk 1. FAT32 loading NTLDR on disk 2 is named "Windows NT/2000" but keeps type Unknown.
    const Expected expected[] = {
        {1, 2, "Windows NT/2000", OSTypeNT},  // at sector 2048
        {1, 1, "Win9x or MSDOS", OSTypeUnknown},
        {1, 3, "Unknown", OSTypeUnknown},      // the extended entry
        {1, 5, "Unknown", OSTypeUnknown},      // NTFS on a logical partition
        {1, 6, "Linux", OSTypeLinux},
        {2, 1, "Windows NT/2000", OSTypeUnknown},
        {2, 2, "OS/2", OSTypeOS2},
    };
    const std::vector<QZBootOSItem*> all = Candidates();
    ASSERT_EQ(all.size(), std::size(expected)) << machine.bridge().Describe();
    for (size_t i = 0; i < all.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i]->partition->disk->listNumber, expected[i].disk);
        EXPECT_EQ(all[i]->partition->listNumber, expected[i].partition);
        EXPECT_STREQ(all[i]->CandidateName(), expected[i].name);
        EXPECT_EQ(all[i]->suggestedType, expected[i].type);
        EXPECT_EQ(all[i]->inUse, 0);
        // Each candidate's prev points to the one before it in the walk, and the first has null.
        EXPECT_EQ(all[i]->prev, i ? all[i - 1] : nullptr);
    }
    // Next stays null after the end, and First starts the walk over.
    EXPECT_EQ(systems->Next(), nullptr) << "past the end";
    EXPECT_EQ(systems->Next(), nullptr);
    EXPECT_EQ(systems->First(), all.front());
    EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
    // A candidate without a partition names itself with an empty string.
    QZBootOSItem lonely(nullptr);
    EXPECT_STREQ(lonely.CandidateName(), "");
}

// An item saved for partition 2 of disk 1 finds its partition by a unique
// serial number wherever it is now, else by its number when type and kind
// still match; a save stores where it was found.
TEST_F(Menu, BindingFollowsTheSerialNumber)
{
    struct Case {
        const char* what;
        std::vector<Part> disk;
        int bound;   // list number found, 0 for none
    };
    // The home partition is slot 1 of every case. Each case changes only what follows it.
    const Part home{0x06, Boot::Dos, HomeSerial, false, true};
    // Case 1 finds NtSerial alone in slot 3. In case 2 the serial appears twice, so the number
    // decides. In case 3 slot 2 is FAT type 06, so nothing is bound. In case 4 slot 2 has type
    // 0x17, the hidden form of 07, and it is still bound.
    const Case cases[] = {
        {"renumbered, unique serial", {home, {0x07, Boot::Ntfs, 0x99999999}, {0x07, Boot::Ntfs, NtSerial}}, 3},
        {"serial shared, number matches", {home, {0x07, Boot::Ntfs, NtSerial}, {0x07, Boot::Ntfs, NtSerial}}, 2},
        {"serial gone, number of another kind", {home, {0x06, Boot::Fat, 0x99999999}}, 0},
        {"serial gone, hidden twin at the number", {home, {0x17, Boot::Ntfs, 0x99999999}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ItemText saved;
        saved.name = "NT";
        saved.bootKind = "NTFS";
        saved.osType = "NT";
        saved.partitionType = "07";
        saved.serialLow = NtSerial;
        saved.partitionNumber = 2;
        machine.PutHomeFile("TRELLIQ.CFG", ConfigText({saved}));
        // Each case lays out the disk again and reloads the same saved item.
        ASSERT_TRUE(Start(c.disk));
        ASSERT_EQ(configuration->itemCount, 1);
        QZMenuItemData& item = *configuration->GetItem(0);
        if (!c.bound) {
            EXPECT_EQ(item.osItem, nullptr);
            // An unbound item leaves every candidate free.
            for (QZBootOSItem* candidate : Candidates()) EXPECT_EQ(candidate->inUse, 0);
            continue;
        }
        ASSERT_NE(item.osItem, nullptr);
        EXPECT_EQ(item.osItem, CandidateOf(1, c.bound));
        EXPECT_EQ(item.osItem->inUse, 1);
        // Binding rewrites the item's number, serial and type from the partition it found. In case
        // 1 the number goes from 2 to 3, and in case 4 the type becomes 0x17.
        EXPECT_EQ(item.partitionNumber, c.bound);
        uint32_t high = 0, low = 0;
        // Serial returns both halves through out-parameters, and only the low half is stored in
        // serialLow.
        item.osItem->partition->Serial(&high, &low);
        EXPECT_EQ(item.serialLow, low);
        EXPECT_EQ(item.partitionType, item.osItem->partition->type);

        std::vector<QZItemData*> records{configuration->timer.get(), configuration->config.get(), &item};
        // The records are written in the order timer, configuration, item. The parser's Output
        // holds the resulting text.
        ASSERT_TRUE(WriteConfigText(*configuration->parser, records));
        char stored[64];
        // The serial is written as 8 upper-case hex digits, followed by a zero high half, the
        // number and a 1. Case 1 looks for "\r\n22220002\r\n00000000\r\n3\r\n1\r\n".
        std::snprintf(stored, sizeof stored, "\r\n%08X\r\n00000000\r\n%d\r\n1\r\n", low, c.bound);
        EXPECT_NE(std::string(configuration->parser->Output()).find(stored), std::string::npos)
            << configuration->parser->Output();
    }
}

TEST_F(Menu, ANewItemTakesItsRulesFromTheCandidate)
{
    ASSERT_TRUE(Start());
    struct Expected {
        int disk, partition;
        uint8_t osType;
        int primary;
        uint8_t visibility;
        uint8_t kind;
        uint8_t type;
        uint32_t serial;
    };
    // Primaries get Booted, except the disk 2 FAT32 loading NTLDR, which gets None, and the disk 2
    // HPFS, which gets Home. Logicals get Home. LILO carries no serial, so it gets 0. Only disk
    // 1's NTFS gets the NT type.
    const Expected expected[] = {
        {1, 1, OSTypeUnknown, 1, VisibilityBooted, 2, 0x06, HomeSerial},
        {1, 2, OSTypeNT, 1, VisibilityBooted, 4, 0x07, NtSerial},
        {1, 5, OSTypeUnknown, 0, VisibilityHome, 2, 0x06, DataSerial},
        {1, 6, OSTypeLinux, 0, VisibilityHome, 6, 0x83, 0},
        {2, 1, OSTypeUnknown, 1, VisibilityNone, 5, 0x0C, SystemSerial},
        {2, 2, OSTypeOS2, 1, VisibilityHome, 3, 0x07, Os2Serial},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::to_string(e.disk) + "/" + std::to_string(e.partition));
        auto item = ItemFor(e.disk, e.partition);
        EXPECT_EQ(item->osItem, CandidateOf(e.disk, e.partition));
        EXPECT_EQ(item->osType, e.osType);
        EXPECT_EQ(item->primary, e.primary);
        EXPECT_EQ(item->visibility, e.visibility);
        EXPECT_EQ(item->bootKind, e.kind);
        EXPECT_EQ(item->partitionType, e.type);
        EXPECT_EQ(item->serialLow, e.serial);
        EXPECT_EQ(item->serialHigh, 0u);
        EXPECT_EQ(item->partitionNumber, e.partition);
        EXPECT_EQ(item->diskNumber, e.disk);
        // Each new item holds one visibility record per disk, two here, with user mask and
        // override flag both 0.
        ASSERT_EQ(item->DiskVisibilities().size(), 2u);
        for (int d = 1; d <= 2; ++d) {
            const DiskVisibility* record = item->FindDiskVisibility(d);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->userMask, 0);
            EXPECT_EQ(record->overrideFlag, 0);
        }
    }
    EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
}

// Disk 1: slot 1 DOS (home), 2 NTFS, 3 extended, 4 empty; disk 2: slot 1
// FAT32, 2 HPFS, 3 and 4 empty. The boot manager leaves the extended and
// empty slots alone: 0xC on both disks.
TEST_F(Menu, AutomaticMasksInBothHidingModes)
{
    ASSERT_TRUE(Start());
    struct Expected {
        int disk, partition;
        uint8_t off1;          // disk 1 without Advanced Partition Hiding
        uint8_t on1, on2;      // both disks with it
    };
    // The masks read as one bit per slot. Slots 3 and 4 give 0xC, adding slot 1 gives 0xD and
    // adding slot 2 gives 0xE. So 1/5 (Home) takes the home slot 1, while 2/2 on its own disk
    // takes slot 2, 0xE.
    const Expected expected[] = {
        {1, 1, 0xD, 0xD, 0xC},  // Booted: its own slot
        {1, 2, 0xE, 0xE, 0xC},
        {1, 5, 0xD, 0xD, 0xC},  // logical, Home: the home partition's slot
        {1, 6, 0xD, 0xD, 0xC},
        {2, 1, 0xC, 0xC, 0xD},  // None: its own slot on its own disk
        {2, 2, 0xD, 0xC, 0xE},  // primary, Home: the home slot only without hiding
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(std::to_string(e.disk) + "/" + std::to_string(e.partition));
        auto item = ItemFor(e.disk, e.partition);
        // Without hiding only disk 1 is computed. Disk 2's record stays 0 until a run with hiding
        // fills it, and a later run without hiding leaves it as it was.
        ComputeAutoMasks(*item, 0);
        EXPECT_EQ(item->FindDiskVisibility(1)->autoMask, e.off1);
        EXPECT_EQ(item->FindDiskVisibility(2)->autoMask, 0) << "disk 2 is not computed without hiding";
        ComputeAutoMasks(*item, 1);
        EXPECT_EQ(item->FindDiskVisibility(1)->autoMask, e.on1);
        EXPECT_EQ(item->FindDiskVisibility(2)->autoMask, e.on2);
        ComputeAutoMasks(*item, 0);
        EXPECT_EQ(item->FindDiskVisibility(1)->autoMask, e.off1);
        EXPECT_EQ(item->FindDiskVisibility(2)->autoMask, e.on2) << "disk 2 keeps its mask";
    }
    EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
}

TEST_F(Menu, TheHidingSetterRecomputesEveryItem)
{
    ASSERT_TRUE(Start());
    for (auto [disk, partition] : {std::pair{1, 1}, std::pair{2, 2}}) {
        auto item = ItemFor(disk, partition);
        ASSERT_EQ(configuration->AddItem(item), 1);
    }
    // Turning hiding on recomputes every item in the list. Item 1 (2/2) drops its home slot on
    // disk 1, going from 0xD to 0xC.
    configuration->config->SetAdvancedHiding(1);
    EXPECT_EQ(configuration->GetItem(0)->FindDiskVisibility(2)->autoMask, 0xC);
    EXPECT_EQ(configuration->GetItem(1)->FindDiskVisibility(1)->autoMask, 0xC);
    EXPECT_EQ(configuration->GetItem(1)->FindDiskVisibility(2)->autoMask, 0xE);
    configuration->config->SetAdvancedHiding(0);
    EXPECT_EQ(configuration->GetItem(1)->FindDiskVisibility(1)->autoMask, 0xD);
}

TEST_F(Menu, AMissingVisibilityRecordIsCritical)
{
    ASSERT_TRUE(Start());
    QZMenuItemData item(configuration->parser.get());
    // The identity is copied but no visibility records are made. ComputeAutoMasks then finds no
    // record for the disk and raises critical report 300.
    CopyPartitionIdentity(item, *CandidateOf(1, 2)->partition);
    item.primary = 1;
    ComputeAutoMasks(item, 0);
    ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{300}) << machine.bridge().Describe();
    EXPECT_EQ(machine.bridge().reports()[0].severity, SeverityCritical);

    // Without its partition nothing is computed and nothing reported.
    QZMenuItemData gone(configuration->parser.get());
    // There is no disk 3, so no partition is found and the call returns without a report.
    gone.diskNumber = 3;
    ComputeAutoMasks(gone, 1);
    EXPECT_EQ(machine.bridge().numbers().size(), 1u);
}

TEST_F(Menu, IconKinds)
{
    // On disk 2, IBM-DOS's loader makes slot 1. 0xEB and 0x81 have only the boot signature, so
    // their icons come from the type alone. HPFS is slot 4.
    ASSERT_TRUE(Start(StandardFirstDisk(), {{0x06, Boot::Ibm, 0x66660006},
                                            {0xEB, Boot::Plain},
                                            {0x81, Boot::Plain},
                                            {0x07, Boot::Hpfs, Os2Serial}}));
    struct Expected {
        int disk, partition, kind;
    };
    const Expected expected[] = {
        {1, 1, IconWindows9x}, {1, 2, IconWindowsNt}, {1, 3, IconDefault}, {1, 5, IconDefault},
        {1, 6, IconLinux},     {2, 1, IconIbmDos},    {2, 2, IconBeOs},    {2, 3, IconLinux},
        {2, 4, IconOs2},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(IconKind(CandidateOf(e.disk, e.partition)), e.kind) << e.disk << "/" << e.partition;
    }
    EXPECT_EQ(IconKind(nullptr), IconDefault);
}

TEST(BuiltinIcons, EachIsADrawableIconFileOfItsOwn)
{
    std::vector<std::string> seen;
    for (const BuiltinIconFile& file : BuiltinIconFiles()) {
        SCOPED_TRACE(file.fileName);
        const auto icon = BuiltinIcon(file.kind);
        // 766 bytes is a 16-colour 32 x 32 icon file. That is a 6-byte header, a 16-byte directory
        // entry, a 40-byte bitmap header, a 64-byte palette, 512 bytes of pixels and a 128-byte
        // mask.
        ASSERT_EQ(icon.size(), 766u);
        EXPECT_EQ(icon[2], 1);   // an icon file
        EXPECT_EQ(icon[6], 32);  // 32 x 32, 16 colours
        EXPECT_EQ(icon[7], 32);
        EXPECT_EQ(icon[8], 16);
        ZVVirtualScreen screen(40, 40);
        screen.FillRect(0, 0, 40, 40, 5);
        // The screen is filled with colour 5 and the icon drawn at (4, 4). So (0, 0) must still be
        // 5.
        EXPECT_EQ(screen.DrawIcon(4, 4, icon.data(), icon.size()), 1);
        EXPECT_EQ(screen.GetPixel(0, 0), 5) << "outside the icon";
        const std::string bytes(icon.begin(), icon.end());
        EXPECT_EQ(std::count(seen.begin(), seen.end(), bytes), 0) << "each kind has its own picture";
        std::ifstream installed(std::string(TRELLIQ_SOURCE_DIR "/resources/home/ico/") + file.fileName,
                                std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(installed), std::istreambuf_iterator<char>()), bytes)
            << "the icon the installation puts into the icon folder";
        seen.push_back(bytes);
    }
    // The data pointers are compared, so a kind without its own icon, such as 5, returns the
    // default's storage itself.
    EXPECT_EQ(BuiltinIcon(5).data(), BuiltinIcon(IconDefault).data()) << "a kind without an icon gets the default";
}

TEST_F(Menu, SetDefaultIconReplacesTheIconAndItsListImages)
{
    ASSERT_TRUE(Start());
    auto item = ItemFor(2, 2);
    item->listImage.assign(256, 1);
    item->listSelectedImage.assign(256, 2);
    // The icon is chosen from the bound candidate's kind, here OS/2 for 2/2, and the list images
    // are cleared. With osItem cleared, the default icon is used.
    SetDefaultIcon(*item);
    EXPECT_EQ(IconBytes(*item), BuiltinBytes(IconOs2));
    EXPECT_TRUE(item->listImage.empty());
    EXPECT_TRUE(item->listSelectedImage.empty());
    item->osItem = nullptr;
    SetDefaultIcon(*item);
    EXPECT_EQ(IconBytes(*item), BuiltinBytes(IconDefault));
}

TEST_F(Menu, DetectionAddsEveryNamedUnusedSystem)
{
    ASSERT_TRUE(Start());
    std::vector<std::string> told;
    DetectionOptions options;
    options.added = [&](QZMenuItemData& item) {
        told.emplace_back(item.name);
        // The callback runs after each item is appended, so the item is always the last in the
        // list.
        EXPECT_EQ(configuration->IndexOf(&item), configuration->itemCount - 1) << "appended before it is told";
    };
    const DetectionResult result = AddDetectedItems(*configuration, *systems, machine.disks(), options);
    // Candidates are taken in walk order. The "Unknown" ones, the extended entry 1/3 and the
    // logical FAT 1/5, are skipped.
    const std::vector<std::string> names{"Win9x or MSDOS", "Windows NT/2000", "Linux", "Windows NT/2000", "OS/2"};
    EXPECT_EQ(AddedNames(result), names);
    EXPECT_EQ(told, names);
    EXPECT_FALSE(result.stoppedAtLimit);
    ASSERT_EQ(configuration->itemCount, 5);
    // The menu was empty, so the home partition's item becomes the default.
    EXPECT_EQ(result.madeDefault, configuration->GetItem(0)) << "the home partition's item";
    EXPECT_EQ(configuration->DefaultItem(), configuration->GetItem(0));
    const int kinds[] = {IconWindows9x, IconWindowsNt, IconLinux, IconWindowsNt, IconOs2};
    for (int i = 0; i < 5; ++i) {
        const QZMenuItemData& item = *configuration->GetItem(i);
        EXPECT_EQ(IconBytes(item), BuiltinBytes(kinds[i])) << i;
        ASSERT_NE(item.osItem, nullptr);
        EXPECT_EQ(item.osItem->inUse, 1) << "bound again";
    }
    for (int partition : {3, 5}) EXPECT_EQ(CandidateOf(1, partition)->inUse, 0) << "Unknown is skipped";

    // Run again: every named system is in use.
    const DetectionResult again = AddDetectedItems(*configuration, *systems, machine.disks());
    EXPECT_TRUE(again.added.empty());
    EXPECT_EQ(again.madeDefault, nullptr);
    EXPECT_EQ(configuration->itemCount, 5);
    EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
}

TEST_F(Menu, AnEmptyMenuGetsTheHomePartitionAsDefault)
{
    // NTFS lies before the home partition on the disk, so it comes first.
    ASSERT_TRUE(Start({{0x07, Boot::Ntfs, NtSerial, false, false, 2048},
                       {0x06, Boot::Dos, HomeSerial, false, true, 6048}}));
    const DetectionResult result = AddDetectedItems(*configuration, *systems, machine.disks());
    ASSERT_GE(result.added.size(), 2u);
    EXPECT_STREQ(result.added[0]->name, "Windows NT/2000");
    EXPECT_STREQ(result.added[1]->name, "Win9x or MSDOS");
    // In an empty menu the default goes to the home partition's item even when it is not the first
    // one added.
    EXPECT_EQ(result.madeDefault, result.added[1]);
    EXPECT_EQ(configuration->DefaultItem(), result.added[1]);
    EXPECT_EQ(result.added[0]->isDefault, 0);
}

TEST_F(Menu, DetectionKeepsAnExistingMenusDefaultAndSkipsUsedSystems)
{
    ItemText nt;
    nt.name = "My NT";
    nt.bootKind = "NTFS";
    nt.osType = "NT";
    nt.partitionType = "07";
    nt.serialLow = NtSerial;
    nt.partitionNumber = 2;
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText({nt}));
    ASSERT_TRUE(Start());
    // "My NT" is bound to 1/2, so that candidate is skipped. The menu already had an item, so no
    // default is made.
    const DetectionResult result = AddDetectedItems(*configuration, *systems, machine.disks());
    EXPECT_EQ(AddedNames(result),
              (std::vector<std::string>{"Win9x or MSDOS", "Linux", "Windows NT/2000", "OS/2"}));
    EXPECT_EQ(result.madeDefault, nullptr);
    EXPECT_STREQ(configuration->DefaultItem()->name, "My NT");
}

TEST_F(Menu, DetectionOptions)
{
    ASSERT_TRUE(Start());
    DetectionOptions declineOs2;
    declineOs2.confirm = [](QZBootOSItem& c) { return std::string(c.CandidateName()) != "OS/2"; };
    // confirm refuses OS/2, so four items are added and 2/2 stays free.
    EXPECT_EQ(AddDetectedItems(*configuration, *systems, machine.disks(), declineOs2).added.size(), 4u);
    EXPECT_EQ(CandidateOf(2, 2)->inUse, 0);

    DetectionOptions install;
    install.installMode = true;
    EXPECT_TRUE(AddDetectedItems(*configuration, *systems, machine.disks(), install).added.empty())
        << "the install switch adds nothing to a menu with items";
    while (configuration->itemCount) configuration->DeleteItem(0);
    configuration->BindItems(*systems, machine.disks());
    EXPECT_EQ(AddDetectedItems(*configuration, *systems, machine.disks(), install).added.size(), 5u);
}

TEST_F(Menu, DetectionStopsAtThirtyFiveItems)
{
    ASSERT_TRUE(Start());
    // The 33 items have no partition and take no candidate, leaving room for two more.
    for (int i = 0; i < 33; ++i) {
        auto item = std::make_unique<QZMenuItemData>(configuration->parser.get());
        ASSERT_EQ(configuration->AddItem(item), 1);
    }
    // Detection stops once the list holds 35 items, after the first two candidates in walk order.
    const DetectionResult result = AddDetectedItems(*configuration, *systems, machine.disks());
    EXPECT_EQ(AddedNames(result), (std::vector<std::string>{"Win9x or MSDOS", "Windows NT/2000"}));
    EXPECT_TRUE(result.stoppedAtLimit);
    EXPECT_EQ(configuration->itemCount, 35);
}

TEST_F(Menu, RefreshRemovesItemsWhosePartitionIsGoneAndCompletesTheRest)
{
    ItemText gone, dos;
    gone.name = "Gone";
    gone.serialLow = 0x99999999;
    // The "Gone" item's serial matches nothing, and slot 4 is empty, so it binds to no partition.
    gone.partitionNumber = 4;   // the empty slot
    gone.isDefault = true;
    dos.name = "DOS";
    dos.serialLow = HomeSerial;
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText({gone, dos}));
    ASSERT_TRUE(Start());
    ASSERT_EQ(configuration->itemCount, 2);
    RecordingBridge bridge;
    // The refresh removes the unbound item with report 1002 (text "#9002") and names it by its
    // position counting from 1. It then completes the item that remains.
    const MenuRefreshResult result = RefreshMenuItems(*configuration);

    EXPECT_EQ(result.removed, std::vector<std::string>{"Gone"});
    EXPECT_TRUE(result.changed);
    ASSERT_EQ(bridge.numbers(), std::vector<int>{1002}) << bridge.Describe();
    EXPECT_EQ(bridge.reports()[0].severity, SeverityError);
    EXPECT_EQ(bridge.reports()[0].text,
              "Error #9002 \r\n\r\nUnable to find operating system for the menu item\r\n\r\n"
              "      number 1 (Gone)\r\n\r\nThis menu item will be removed.");
    ASSERT_EQ(configuration->itemCount, 1);
    const QZMenuItemData& kept = *configuration->GetItem(0);
    EXPECT_STREQ(kept.name, "DOS");
    // "Gone" held the default, so after its removal the flag passes to the first remaining item.
    EXPECT_EQ(kept.isDefault, 1) << "the removed default passes to the first item";
    EXPECT_EQ(IconBytes(kept), BuiltinBytes(IconWindows9x));
    for (const auto* image : {&kept.normalImage, &kept.selectedImage}) {
        // Each image is paired with its own size field.
        const long size = image == &kept.normalImage ? kept.normalImageSize : kept.selectedImageSize;
        // The completed pictures are RLE4 bitmaps of 158 x 35, the item size used by the screen
        // layout.
        const BitmapHeader header = ReadBitmapHeader(image->get(), static_cast<size_t>(size));
        EXPECT_EQ(header.kind, BitmapRle4);
        EXPECT_EQ(header.width, 158);
        EXPECT_EQ(header.height, 35);
    }
    // The normal and selected pictures are generated separately and must not be the same bytes.
    EXPECT_NE(std::string(reinterpret_cast<const char*>(kept.normalImage.get()), kept.normalImageSize),
              std::string(reinterpret_cast<const char*>(kept.selectedImage.get()), kept.selectedImageSize));

    // Complete now: a second refresh changes nothing.
    const MenuRefreshResult again = RefreshMenuItems(*configuration);
    EXPECT_FALSE(again.changed);
    EXPECT_TRUE(again.removed.empty());
}
