// The run's engine objects under one owner: made in the start's order, the
// process-wide pointers set while the run lives and cleared when it goes, and
// a second run on another machine in the same process that no answer of the
// first one reaches.

#include <gtest/gtest.h>

#include "engine/config/configurationrun.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/qzbootositem.h"
#include "engine/config/qzbootoslist.h"
#include "engine/disk/homepartition.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartition.h"
#include "engine/disk/qzpartitionlist.h"
#include "tests/menu/menumachine.h"

TEST(ConfigurationRun, SetsThePointersWhileItLivesAndClearsThemWhenItGoes)
{
    MenuMachine machine;
    ASSERT_TRUE(machine.Describe());
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText({{.name = "Home", .serialLow = HomeSerial, .isDefault = true}}));
    {
        const ConfigurationRun run;
        EXPECT_EQ(gDiskList, &run.disks());
        EXPECT_EQ(gBootConfiguration, &run.configuration());
        EXPECT_EQ(gBootOSList, &run.systems());
        ASSERT_EQ(run.configuration().itemCount, 1);
        const QZMenuItemData& item = *run.configuration().GetItem(0);
        ASSERT_NE(item.osItem, nullptr) << "bound to its candidate";
        EXPECT_EQ(item.osItem->partition, run.disks().FindByNumber(1)->partitions->GetByNumber(1));
        EXPECT_EQ(run.disks().FindByNumber(1)->partitions->GetByNumber(1)->driveLetter, 'C') << "letters assigned";
    }
    EXPECT_EQ(gDiskList, nullptr);
    EXPECT_EQ(gBootConfiguration, nullptr);
    EXPECT_EQ(gBootOSList, nullptr);
}

TEST(ConfigurationRun, ASecondRunOnAnotherMachineStartsClean)
{
    MenuMachine first;
    ASSERT_TRUE(first.Describe());
    first.PutHomeFile("TRELLIQ.CFG", ConfigText({{.name = "One", .serialLow = HomeSerial},
                                                 {.name = "Two", .bootKind = "NTFS", .osType = "NT",
                                                  .partitionType = "07", .serialLow = NtSerial, .partitionNumber = 2}}));
    {
        const ConfigurationRun run;
        EXPECT_EQ(run.configuration().itemCount, 2);
        EXPECT_EQ(FindHomePartition(), 1);
        EXPECT_EQ(HomePartition()->absoluteStart, 2048u);
    }

    // The home partition is the second primary here: an answer kept from the
    // first run would name the first one.
    MenuMachine second;
    ASSERT_TRUE(second.Describe({{0x07, Boot::Ntfs, NtSerial}, {0x06, Boot::Dos, HomeSerial, false, true}}, {}));
    {
        const ConfigurationRun run;
        EXPECT_EQ(run.configuration().itemCount, 0) << "no TRELLIQ.CFG on the second machine";
        EXPECT_EQ(FindHomePartition(), 2);
        ASSERT_NE(HomePartition(), nullptr);
        EXPECT_EQ(HomePartition(), run.disks().FindByNumber(1)->partitions->GetByNumber(2));
    }
    EXPECT_EQ(gDiskList, nullptr);
}
