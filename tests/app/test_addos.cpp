// The Add OS list: its rows over the candidates, Advanced, drive letters,
// the kept selection, OK; the partition labels and the header's columns.

#include <gtest/gtest.h>

#include "app/addoschooser.h"
#include "app/headercolumns.h"
#include "app/partitionlabel.h"
#include "engine/config/configurationrun.h"
#include "engine/config/qzbootositem.h"
#include "engine/config/qzbootoslist.h"
#include "engine/disk/qzdisk.h"
#include "engine/disk/qzdisklist.h"
#include "engine/disk/qzpartitionlist.h"
#include "tests/app/programfixture.h"

namespace {

// Each case starts a program on the standard disks, with a menu holding only the home item as its
// default, and activates the chooser over the run's systems.
class AddOs : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        Describe();
        PutMenu({HomeItem(true)});
        ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
        chooser.Activate(program->run()->systems());
    }
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> texts;
        for (const AddOsRow& row : chooser.rows()) texts.push_back(row.text);
        return texts;
    }
    // There is no null check, so the disk and partition must both exist.
    QZPartition* Partition(int disk, int number) const
    {
        return program->run()->disks().FindByNumber(disk)->partitions->GetByNumber(number);
    }

    // This must be declared before `chooser`, since members are built in declaration order and the
    // chooser is bound to this flag.
    bool showDriveLetters = false;
    AddOsChooser chooser{showDriveLetters};
};

}  // namespace

TEST_F(AddOs, RowsListTheNamedSystemsWithUsedMarkVolumeTypeDiskAndPlace)
{
    // Fields: used mark, OS name, an empty field, volume type, disk, place. The home item is
    // already in the menu, so its row says Yes. Without Advanced, the extended entry and the
    // unknown FAT16 are left out.
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Yes|Win9x or MSDOS||FAT16|1|Pri - 1",
                          "No|Windows NT/2000||NTFS|1|Pri - 2",
                          "No|Linux||Linux Ext2|1|Log - 2",
                          "No|Windows NT/2000||FAT32X|2|Pri - 1",
                          "No|OS/2||HPFS|2|Pri - 2",
                      }));
    EXPECT_EQ(chooser.selectedRow(), 0);
    // Logical numbering starts at partition 5, so "Log - 2" is partition 6.
    EXPECT_EQ(chooser.rows()[2].candidate->partition, Partition(1, 6));
    EXPECT_EQ(chooser.chosen(), nullptr);
}

TEST_F(AddOs, AdvancedAddsTheUnknownAndKeepsTheSelectionWhileItFits)
{
    chooser.SelectRow(4);
    chooser.SetAdvanced(true);
    EXPECT_EQ(Rows(), (std::vector<std::string>{
                          "Yes|Win9x or MSDOS||FAT16|1|Pri - 1",
                          "No|Windows NT/2000||NTFS|1|Pri - 2",
                          "No|Unknown||Extended|1|Ext",
                          "No|Unknown||FAT16|1|Log - 1",
                          "No|Linux||Linux Ext2|1|Log - 2",
                          "No|Windows NT/2000||FAT32X|2|Pri - 1",
                          "No|OS/2||HPFS|2|Pri - 2",
                      }));
    // The selection is kept by index, not by candidate: row 4 was OS/2 before Advanced and is
    // Linux after it.
    EXPECT_EQ(chooser.selectedRow(), 4) << "the same index, now Linux";
    chooser.SelectRow(6);
    chooser.SetAdvanced(false);
    EXPECT_EQ(Rows().size(), 5u);
    // Only 5 rows remain, so index 6 falls back to row 0.
    EXPECT_EQ(chooser.selectedRow(), 0) << "index 6 is past the end";
    chooser.SelectRow(3);
    chooser.Activate(program->run()->systems());
    EXPECT_EQ(chooser.selectedRow(), 3) << "kept from one activation to the next";
}

TEST_F(AddOs, DriveLettersFollowTheDiskNumber)
{
    chooser.ToggleDriveLetters();
    EXPECT_TRUE(showDriveLetters) << "the main window's flag";
    // " :C" is appended to the disk column only where a drive letter is known.
    EXPECT_EQ(Rows()[0], "Yes|Win9x or MSDOS||FAT16|1 :C|Pri - 1");
    EXPECT_EQ(Rows()[1], "No|Windows NT/2000||NTFS|1|Pri - 2") << "no letter, none shown";
    chooser.ToggleDriveLetters();
    EXPECT_EQ(Rows()[0], "Yes|Win9x or MSDOS||FAT16|1|Pri - 1");
}

TEST_F(AddOs, OkChoosesTheSelectedRowsCandidate)
{
    chooser.SelectRow(3);
    chooser.Ok();
    ASSERT_NE(chooser.chosen(), nullptr);
    EXPECT_EQ(chooser.chosen()->partition, Partition(2, 1));
    chooser.Activate(program->run()->systems());
    EXPECT_EQ(chooser.chosen(), nullptr) << "forgotten at the next activation";

    chooser.SelectRow(-1);
    chooser.Ok();
    EXPECT_EQ(chooser.chosen(), nullptr) << "OK without a row chooses nothing";

    bool letters = false;
    // A chooser that was never activated has no rows and selection -1, and Ok chooses nothing.
    AddOsChooser empty(letters);
    empty.Ok();
    EXPECT_TRUE(empty.rows().empty());
    EXPECT_EQ(empty.selectedRow(), -1);
    EXPECT_EQ(empty.chosen(), nullptr);
}

TEST_F(AddOs, PartitionLabels)
{
    EXPECT_EQ(PartitionLabel(Partition(1, 1)), "Pri - 1");
    EXPECT_EQ(PartitionLabel(Partition(1, 2)), "Pri - 2");
    EXPECT_EQ(PartitionLabel(Partition(1, 3)), "Ext");
    EXPECT_EQ(PartitionLabel(Partition(1, 4)), "") << "an unused entry has no number";
    EXPECT_EQ(PartitionLabel(Partition(1, 5)), "Log - 1");
    EXPECT_EQ(PartitionLabel(Partition(1, 6)), "Log - 2");
    EXPECT_EQ(PartitionLabel(nullptr), "");
}

TEST(HeaderColumns, ColumnsStartOnePixelLeftOfTheirSection)
{
    // Each start is the sum of the earlier widths minus one, and the first start is 0. With 60 and
    // 140 the starts are 0, 59 and 199, and the last width is never used.
    EXPECT_EQ(ColumnStartsOfSections({60, 140, 110, 120, 55, 1000}), (std::vector<int>{0, 59, 199, 309, 429, 484}));
    EXPECT_EQ(ColumnStartsOfSections({200, 80}), (std::vector<int>{0, 199}));
    EXPECT_EQ(ColumnStartsOfSections({150, 80}), (std::vector<int>{0, 149})) << "after a resize";
    EXPECT_TRUE(ColumnStartsOfSections({}).empty());
}
