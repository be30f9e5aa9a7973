// Which first-track sectors count as free, and the search position of
// NextFreeSector. Sectors are laid out byte by byte in a blank image.

#include <gtest/gtest.h>

#include "engine/loader/freesectors.h"
#include "tests/loader/loadermachine.h"

namespace {

// One sector's content, placed in sector 5, and whether IsFreeSector is expected to accept it.
struct FreeCase {
    const char* what;
    Sector bytes;        // put into sector 5
    bool free;
};

// Takes the sector by value, so it changes a copy: a pattern built inline in the table is edited
// without affecting any other case.
Sector Edited(Sector s, size_t offset, uint8_t value)
{
    s[offset] = value;
    return s;
}

}  // namespace

TEST(FreeSectors, FillRules)
{
    // Read together, these cases give the rules the checks hold to. The repeat period may run up
    // to 20 but not 21. Bytes 4 to 19 are ignored. The sector's own number (5) must sit in the
    // pattern's number places. A single stray byte anywhere else, even at 505 or 511, makes the
    // sector used.
    const FreeCase cases[] = {
        {"all zero", FilledSector(0x00), true},
        {"all 0xF6", FilledSector(0xF6), true},
        {"period 16 ending in its own number", FillPatternSector(5, 16), true},
        {"period 16 with another number in bytes 0-3", Edited(FillPatternSector(5, 16), 0, 6), false},
        {"period 16 ending in another number", Edited(FillPatternSector(6, 16), 0, 5), false},
        {"period 20, the longest", FillPatternSector(5, 20), true},
        {"period 21", FillPatternSector(5, 21), false},
        {"period 4", FillPatternSector(5, 4), true},
        {"one byte off the pattern", Edited(FillPatternSector(5, 16), 300, 0x00), false},
        {"one byte off just before the number", Edited(FillPatternSector(5, 16), 505, 0x00), false},
        // Bytes 4-19 are not part of the pattern.
        {"anything before byte 20", Edited(FillPatternSector(5, 16), 12, 0x99), true},
        {"no repeat of byte 20", UsedSector(1), false},
        {"all 0xF6 but one byte", Edited(FilledSector(0xF6), 511, 0xF7), false},
    };
    // Each case gets a fresh machine, so no sector written by an earlier case is left on the
    // image.
    for (const FreeCase& c : cases) {
        SCOPED_TRACE(c.what);
        LoaderMachine machine;
        machine.Write(5, c.bytes);
        ASSERT_TRUE(machine.Start());
        EXPECT_EQ(IsFreeSector(5), c.free);
        // Reading a good sector must report nothing, whether or not it turns out to be free.
        EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
    }
}

// [[4, 1]] marks one sector unreadable starting at index 4 from 0, which is sector 5. The failed
// read reports the pair 158, 165 and counts as used.
TEST(FreeSectors, UnreadableSectorIsNotFree)
{
    LoaderMachine machine;
    ASSERT_TRUE(machine.Start("bad_sectors = [[4, 1]]"));
    EXPECT_FALSE(IsFreeSector(5));
    EXPECT_EQ(machine.bridge().numbers(), (std::vector<int>{158, 165})) << machine.bridge().Describe();
}

TEST(FreeSectors, SearchGoesOnAboveTheLastSectorReturned)
{
    LoaderMachine machine;
    // Every sector holds UsedSector of its own number, which is not free ("no repeat of byte 20").
    // Only the four sectors overwritten below are free.
    for (int sector = 2; sector <= 63; ++sector) machine.Write(sector, UsedSector(static_cast<uint8_t>(sector)));
    machine.Write(3, FilledSector(0));
    machine.Write(5, FilledSector(0xF6));
    machine.Write(40, FillPatternSector(40, 16));
    machine.Write(63, FilledSector(0));
    ASSERT_TRUE(machine.Start());

    // The search walks upward from the position after the last sector returned. Once past 63 it
    // keeps returning 64, one above the track's last sector.
    ResetFreeSectorSearch(2, 63);
    EXPECT_EQ(NextFreeSector(), 3);
    EXPECT_EQ(NextFreeSector(), 5);
    // Sector 4 becomes free only after the search has passed 5, so the next call still goes on to
    // 40.
    machine.Write(4, FilledSector(0));  // below the position: not looked at again
    EXPECT_EQ(NextFreeSector(), 40);
    EXPECT_EQ(NextFreeSector(), 63);
    EXPECT_EQ(NextFreeSector(), 64);
    EXPECT_EQ(NextFreeSector(), 64);

    // A reset starts over at 4 and so finds the newly freed sector. The end bound of 39 hides the
    // free sector 40, and the exhausted search still answers 64, not 40.
    ResetFreeSectorSearch(4, 39);  // a search that starts late and ends early
    EXPECT_EQ(NextFreeSector(), 4);
    EXPECT_EQ(NextFreeSector(), 5);
    EXPECT_EQ(NextFreeSector(), 64);
    EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
}
