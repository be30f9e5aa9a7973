// Faults during an installation, one at a time: a failed write at each disk
// write that a clean installation makes, and a failure at each step of
// replacing MBR.DAT and HEAD0.IMG. Whatever fails, the first track boots as
// before or holds the complete new loader (the body is in place before the
// master boot record names it), the saved files are old or whole, and
// RestoreMbrCode then brings back the code that was there first.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/loader/installloader.h"
#include "engine/loader/loaderlayout.h"
#include "engine/loader/restorembr.h"
#include "platform/host/messagebox.h"
#include "tests/loader/installchecks.h"
#include "tests/loader/loadermachine.h"

namespace {

// Passes everything to the image's store, except that write number
// `failAt` (from 1; 0: none) fails without touching the image.
class FailingWrites : public host::DiskStore {
public:
    FailingWrites(std::shared_ptr<host::DiskStore> inner, int failAt) : inner_(std::move(inner)), failAt_(failAt) {}
    uint64_t Size() const override { return inner_->Size(); }
    bool Read(uint64_t offset, void* buffer, size_t count) override { return inner_->Read(offset, buffer, count); }
    bool Write(uint64_t offset, const void* buffer, size_t count) override
    {
        return ++writes != failAt_ && inner_->Write(offset, buffer, count);
    }
    bool Flush() override { return inner_->Flush(); }
    int writes = 0;

private:
    std::shared_ptr<host::DiskStore> inner_;
    int failAt_;
};

struct Scenario {
    const char* name;
    std::function<void(LoaderMachine&)> layout;  // track and files; may install once already
    int answer;                                  // to the question before clearing sectors
};

void PrintTo(const Scenario& s, std::ostream* out) { *out << s.name; }

void Loader(LoaderMachine& m) { m.PutHomeFile("LOADTQ.SYS", LoaderFile()); }

Bytes SectorOf(const Bytes& track, int sector)
{
    return Bytes(track.begin() + (sector - 1) * 512, track.begin() + sector * 512);
}

// The body sectors that a master boot record of this system names.
std::vector<int> TableOf(const Bytes& mbr)
{
    std::vector<int> sectors;
    if (mbr[MbrMarkerOffset] != (MbrMarker & 0xFF) || mbr[MbrMarkerOffset + 1] != MbrMarker >> 8) return sectors;
    for (size_t i = 0; i < SectorTableSize && mbr[MbrTableOffset + i] != 0; ++i) sectors.push_back(mbr[MbrTableOffset + i]);
    return sectors;
}

bool Contains(const std::vector<int>& v, int x) { return std::find(v.begin(), v.end(), x) != v.end(); }

// The track after a failed or finished installation: the new master boot
// record with the whole new body it names, or the old one with its old body,
// and then changed only where the new body was going (free or backed-up
// sectors).
void ExpectOldOrNew(LoaderMachine& m, int result, const Bytes& old, const Bytes& fresh)
{
    const Bytes now = m.Track();
    const Bytes mbr = SectorOf(now, 1);
    auto bootsAs = [&](const Bytes& track) {
        if (mbr != SectorOf(track, 1)) return false;
        for (int sector : TableOf(mbr)) {
            if (SectorOf(now, sector) != SectorOf(track, sector)) return false;
        }
        return true;
    };
    if (bootsAs(fresh)) {
        EXPECT_EQ(result, 0) << m.bridge().Describe();
        return;
    }
    ASSERT_TRUE(bootsAs(old)) << "the track boots neither the old nor the new loader";
    EXPECT_NE(result, 0) << "a failed installation went unreported";
    EXPECT_FALSE(m.bridge().numbers().empty());
    const std::vector<int> freshTable = TableOf(SectorOf(fresh, 1));
    const std::optional<Bytes> backup = m.HomeFile("HEAD0.IMG");
    for (int sector = 2; sector <= FirstTrackSectors; ++sector) {
        if (SectorOf(now, sector) == SectorOf(old, sector)) continue;
        EXPECT_TRUE(Contains(freshTable, sector)) << "sector " << sector << " changed outside the new body";
        const Bytes before = SectorOf(old, sector);
        if (std::any_of(before.begin(), before.end(), [](uint8_t b) { return b != 0; }) &&
            !Contains(TableOf(SectorOf(old, 1)), sector)) {
            EXPECT_TRUE(backup && SectorOf(*backup, sector) == before) << "sector " << sector << " lost without HEAD0.IMG";
        }
    }
}

// MBR.DAT and HEAD0.IMG are absent or whole; no temporary file is left.
void ExpectSavedFilesWhole(LoaderMachine& m, const Bytes& old, const Bytes& firstMbr)
{
    if (auto saved = m.HomeFile("MBR.DAT")) {
        EXPECT_EQ(*saved, firstMbr) << "MBR.DAT";
    }
    // The backup is taken after an old body was cleared: the rest is old.
    const std::vector<int> oldTable = TableOf(SectorOf(old, 1));
    if (auto backup = m.HomeFile("HEAD0.IMG")) {
        ASSERT_EQ(backup->size(), old.size()) << "HEAD0.IMG";
        for (int sector = 1; sector <= FirstTrackSectors; ++sector) {
            if (!Contains(oldTable, sector)) {
                EXPECT_EQ(SectorOf(*backup, sector), SectorOf(old, sector)) << "HEAD0.IMG sector " << sector;
            }
        }
    }
    for (const auto& entry : std::filesystem::directory_iterator(m.image().parent_path() / "c/TRELLIQ.ZV")) {
        EXPECT_NE(entry.path().extension(), ".~TQ") << entry.path().filename() << " left behind";
    }
}

// RestoreMbrCode after whatever happened: the first code back in sector 1,
// bytes 440-511 as they are.
void ExpectRestorable(LoaderMachine& m, const Bytes& firstMbr)
{
    if (!m.HomeFile("MBR.DAT")) return;   // nothing was ever changed without it
    // A machine without the faults: the restore is not under test here.
    m.wrapStore = nullptr;
    ASSERT_TRUE(m.Start());
    const Bytes before = SectorOf(m.Track(), 1);
    ASSERT_EQ(RestoreMbrCode(), 1) << m.bridge().Describe();
    const Bytes after = SectorOf(m.Track(), 1);
    EXPECT_TRUE(std::equal(after.begin(), after.begin() + MbrDiskPartOffset, firstMbr.begin()));
    EXPECT_TRUE(std::equal(after.begin() + MbrDiskPartOffset, after.end(), before.begin() + MbrDiskPartOffset));
}

class InstallFaults : public testing::TestWithParam<Scenario> {
protected:
    // Lays the scenario out on `m` and starts it with write `failAt` failing
    // and `more` in the description.
    void Prepare(LoaderMachine& m, int failAt, const std::string& more = "")
    {
        GetParam().layout(m);
        m.wrapStore = [this, failAt](std::shared_ptr<host::DiskStore> inner) {
            store = std::make_shared<FailingWrites>(std::move(inner), failAt);
            return store;
        };
        ASSERT_TRUE(m.Start("", more));
        m.bridge().Answer(GetParam().answer ? GetParam().answer : host::IDNO);
    }

    // The scenario installed once without faults: the track before and after,
    // the first MBR code, and the sector writes the installation made.
    struct Reference {
        Bytes old, fresh, firstMbr;
        int writes = 0;
    };
    void InstallWithoutFaults(Reference& r)
    {
        LoaderMachine m;
        ASSERT_NO_FATAL_FAILURE(Prepare(m, 0));
        r.old = m.Track();
        r.firstMbr = m.HomeFile("MBR.DAT").value_or(SectorOf(r.old, 1));
        ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
        r.fresh = m.Track();
        r.writes = store->writes;
    }

    // What a faulted installation must leave: the old or the new loader, whole
    // saved files, and an MBR code that can be restored.
    static void ExpectSafeOutcome(LoaderMachine& m, int result, const Reference& r)
    {
        ExpectOldOrNew(m, result, r.old, r.fresh);
        ExpectSavedFilesWhole(m, r.old, r.firstMbr);
        ExpectRestorable(m, r.firstMbr);
    }

    std::shared_ptr<FailingWrites> store;
};

TEST_P(InstallFaults, EachFailedWriteLeavesTheOldOrTheNewLoader)
{
    Reference r;
    ASSERT_NO_FATAL_FAILURE(InstallWithoutFaults(r));
    ASSERT_GT(r.writes, 0);
    ASSERT_NE(r.fresh, r.old) << "the clean installation changes the track";
    for (int n = 1; n <= r.writes; ++n) {
        SCOPED_TRACE("write " + std::to_string(n) + " of " + std::to_string(r.writes) + " fails");
        LoaderMachine m;
        ASSERT_NO_FATAL_FAILURE(Prepare(m, n));
        ASSERT_EQ(m.Track(), r.old);
        ExpectSafeOutcome(m, InstallLoader(), r);
    }
}

TEST_P(InstallFaults, EachFailedFileStepLeavesTheFilesOldOrWhole)
{
    Reference r;
    ASSERT_NO_FATAL_FAILURE(InstallWithoutFaults(r));
    for (const char* step : {"file_open", "file_write", "file_commit", "file_rename"}) {
        // Opens count LOADTQ.SYS too: MBR.DAT, LOADTQ.SYS, HEAD0.IMG.
        for (int n = 1; n <= 3; ++n) {
            SCOPED_TRACE(std::string(step) + " = " + std::to_string(n));
            LoaderMachine m;
            ASSERT_NO_FATAL_FAILURE(Prepare(m, 0, std::string("[faults]\n") + step + " = " + std::to_string(n) + "\n"));
            ExpectSafeOutcome(m, InstallLoader(), r);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Installations, InstallFaults,
    testing::Values(
        Scenario{"FirstInstallation", Loader, 0},
        Scenario{"NewBodyOverAnInstalledOne",
                 [](LoaderMachine& m) {
                     Loader(m);
                     ASSERT_TRUE(m.Start());
                     ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
                     m.PutHomeFile("LOADTQ.SYS", LoaderFileTagged("body-2"));
                 },
                 0},
        Scenario{"LongerBodyOverAnInstalledOne",
                 [](LoaderMachine& m) {
                     m.PutHomeFile("LOADTQ.SYS", LoaderFile(700));
                     for (int sector = 4; sector <= 63; ++sector) m.Write(sector, UsedSector(static_cast<uint8_t>(sector)));
                     ASSERT_TRUE(m.Start());
                     ASSERT_EQ(InstallLoader(), 0) << m.bridge().Describe();
                     Loader(m);
                 },
                 host::IDYES},
        Scenario{"ClearingAFullTrack",
                 [](LoaderMachine& m) {
                     for (int sector = 2; sector <= 63; ++sector) m.Write(sector, UsedSector(static_cast<uint8_t>(sector)));
                     Loader(m);
                 },
                 host::IDYES}),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });

}  // namespace
