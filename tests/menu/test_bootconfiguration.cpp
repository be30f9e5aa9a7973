// The boot menu in memory: loading TRELLIQ.CFG and the items' image files,
// the item list operations, the default rule, the layout on the boot-time
// screen and the item files a save writes. Needs only the home directory of
// a described machine (two small byte-level disks, for the disk count).

#include "engine/config/qzbootconfiguration.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/menu/menumachine.h"

namespace {

class BootConfiguration : public testing::Test {
protected:
    // Start records its own test failure when the description is refused, and ASSERT in SetUp
    // stops the test there. A QZBootConfiguration built afterwards reads the TRELLIQ.CFG that the
    // test has put into the home folder, so every test writes its file first and constructs the
    // configuration second.
    void SetUp() override { ASSERT_TRUE(machine.Start()); }

    // Collects the item names in list order, from index 0 to itemCount - 1, so that moves and
    // deletes can be checked as a whole sequence.
    std::vector<std::string> Names(const QZBootConfiguration& configuration) const
    {
        std::vector<std::string> names;
        // GetItem is called only inside the valid range here, so the result is never null.
        for (int i = 0; i < configuration.itemCount; ++i) names.emplace_back(configuration.GetItem(i)->name);
        return names;
    }

    // The item keeps the other ItemText defaults: FAT on partition type 06, a primary at disk 1
    // partition 1, serial 0, visibility Booted, and folder MENUBMP with all three image names
    // empty. Each such empty name is later reported as unreadable with number 152. Passing osType
    // "INSTALL" marks an installer entry.
    static ItemText Named(const std::string& name, const std::string& osType = "Unknown")
    {
        ItemText item;
        item.name = name;
        item.osType = osType;
        return item;
    }

    MenuMachine machine;
};

// Builds a free item tied to the configuration's parser but not yet in its list. AddItem takes the
// unique_ptr by reference and empties it only when it accepts the item.
std::unique_ptr<QZMenuItemData> NewItem(QZBootConfiguration& configuration, const char* name)
{
    auto item = std::make_unique<QZMenuItemData>(configuration.parser.get());
    // snprintf cuts a name that is too long for the name buffer and always ends it with a
    // terminator.
    std::snprintf(item->name, sizeof item->name, "%s", name);
    return item;
}

std::string Bytes(const std::unique_ptr<uint8_t[]>& image, long size)
{
    // A null buffer gives an empty string whatever the size says. A missing image and an empty one
    // therefore compare the same.
    return image ? std::string(reinterpret_cast<const char*>(image.get()), static_cast<size_t>(size)) : std::string();
}

}  // namespace

TEST_F(BootConfiguration, WithoutAFileTheMenuIsEmptyWithDefaultRecords)
{
    // SetUp writes no TRELLIQ.CFG, so this construction finds no file. The expected defaults are
    // 30 seconds, no indefinite wait, the delay on, the menu enabled, no passwords and Advanced
    // Partition Hiding off.
    QZBootConfiguration configuration;
    EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
    EXPECT_EQ(configuration.configText, nullptr);
    EXPECT_EQ(configuration.itemCount, 0);
    EXPECT_EQ(configuration.DefaultItem(), nullptr);
    ASSERT_NE(configuration.timer, nullptr);
    EXPECT_EQ(configuration.timer->seconds, 30);
    EXPECT_EQ(configuration.timer->indefinite, 0);
    EXPECT_EQ(configuration.timer->delayOn, 1);
    ASSERT_NE(configuration.config, nullptr);
    EXPECT_EQ(configuration.config->enabled, 1);
    EXPECT_FALSE(configuration.config->ConfigPasswordIsSet());
    EXPECT_FALSE(configuration.config->BootPasswordIsSet());
    EXPECT_EQ(configuration.config->advancedHiding, 0);
}

TEST_F(BootConfiguration, FortyItemsKeepThirtyFiveAndReportTheRest)
{
    std::vector<ItemText> items;
    // The file holds 40 items, which is 5 more than the 35 kept on load.
    for (int i = 1; i <= 40; ++i) items.push_back(Named("item " + std::to_string(i)));
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText(items));
    QZBootConfiguration configuration;

    // Items from Named have empty image names, and those also produce reports with number 152.
    // Only number 53 is counted here, once for each of items 36 to 40.
    int tooMany = 0;
    for (const RecordedReport& report : machine.bridge().reports()) {
        if (report.number != 53) continue;
        ++tooMany;
        EXPECT_EQ(report.severity, SeverityError);
        // The text carries 8000 plus the report number, so 53 appears as "#8053" and 152 elsewhere
        // as "#8152".
        EXPECT_EQ(report.text, "Error #8053 \r\n\r\nToo many menu items in configuration file");
    }
    EXPECT_EQ(tooMany, 5) << machine.bridge().Describe();
    ASSERT_EQ(configuration.itemCount, 35);
    // Index 34 is the 35th item. The first 35 in file order are kept and the later ones dropped.
    EXPECT_EQ(std::string(configuration.GetItem(34)->name), "item 35");
    for (int i = 0; i < 35; ++i) EXPECT_EQ(configuration.GetItem(i)->owner, &configuration);
}

TEST_F(BootConfiguration, InstallItemsAreDroppedSilentlyAndDoNotCount)
{
    // 35 items around two installer entries: nothing is over the limit.
    std::vector<ItemText> items{Named("setup", "INSTALL")};
    for (int i = 1; i <= 35; ++i) items.push_back(Named("item " + std::to_string(i)));
    items.push_back(Named("setup again", "INSTALL"));
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText(items));
    QZBootConfiguration configuration;
    EXPECT_EQ(configuration.itemCount, 35);
    // The leading installer entry is gone, so index 0 holds the first regular item.
    EXPECT_EQ(std::string(configuration.GetItem(0)->name), "item 1");
    for (const RecordedReport& report : machine.bridge().reports()) {
        EXPECT_EQ(report.number, 152) << "only the missing image files: " << machine.bridge().Describe();
    }

    machine.PutHomeFile("TRELLIQ.CFG", ConfigText({Named("setup", "INSTALL")}));
    // A fresh bridge is used to look at the reports of this construction alone. A file whose only
    // item is an installer entry yields an empty menu and no report at all.
    RecordingBridge quiet;
    QZBootConfiguration onlyInstall;
    EXPECT_EQ(onlyInstall.itemCount, 0);
    EXPECT_TRUE(quiet.reports().empty()) << quiet.Describe();
}

TEST_F(BootConfiguration, TheLastTimerAndConfigurationRecordsAreKept)
{
    // The appended record comes after the one ConfigText writes. It sets 7 seconds and an
    // indefinite wait, and the later record is the one that wins.
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText({}) + "--Timer--\r\n7\r\nTrue\r\nTrue\r\n\r\n");
    QZBootConfiguration configuration;
    EXPECT_EQ(configuration.timer->seconds, 7);
    EXPECT_EQ(configuration.timer->indefinite, 1);
}

TEST_F(BootConfiguration, ItemImagesAreReadAndMissingOnesReported)
{
    ItemText item = Named("DOS");
    item.files[1] = "NORM0.TQB";
    item.files[2] = "SEL0.TQB";
    item.files[3] = "ICON0.TQI";
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText({item}));
    machine.PutHomeFile("MENUBMP/NORM0.TQB", "normal picture");
    // An empty file loads as no image: a null buffer and size 0. It is not reported, unlike
    // SEL0.TQB, which does not exist.
    machine.PutHomeFile("MENUBMP/ICON0.TQI", "");   // empty: no icon
    QZBootConfiguration configuration;
    ASSERT_EQ(configuration.itemCount, 1);
    const QZMenuItemData& loaded = *configuration.GetItem(0);
    EXPECT_EQ(Bytes(loaded.normalImage, loaded.normalImageSize), "normal picture");
    EXPECT_EQ(loaded.selectedImage, nullptr);
    EXPECT_EQ(loaded.iconImage, nullptr);
    EXPECT_EQ(loaded.iconImageSize, 0);
    // Only the missing selected picture is reported. The empty icon file raises nothing.
    ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{152}) << machine.bridge().Describe();
    // The name in the report is the item's folder and file joined by a backslash, "MENUBMP" + "\"
    // + "SEL0.TQB".
    EXPECT_EQ(machine.bridge().reports()[0].text, "Error #8152 \r\n\r\nRead file failed on file 'MENUBMP\\SEL0.TQB'");
    EXPECT_EQ(machine.bridge().reports()[0].severity, SeverityError);
}

// Names in TRELLIQ.CFG that would reach files outside their folder are
// never opened: the file they point at exists, yet the image stays empty
// and the name is reported as unreadable.
TEST_F(BootConfiguration, NamesLeavingTheirFolderAreNotOpened)
{
    // Folder c of the scratch machine holds drive C:, since the home directory is c/TRELLIQ.ZV
    // (see the MakeFolder below). So c/S.TQB sits at C:\S.TQB. Every target exists, so a null
    // image can only mean the name was refused, not that the file was missing.
    machine.scratch().WriteFile("c/S.TQB", "outside the home directory");
    machine.PutHomeFile("S.TQB", "beside TRELLIQ.CFG");
    machine.PutHomeFile("MENUBMP/S.TQB", "a good file");
    struct Case {
        const char* dir;
        const char* name;
    };
    // The cases cover parent references with either slash, a drive path and a drive-relative name.
    // They also cover ".." as the folder or at its end, a drive or root as the folder, and an
    // empty file name.
    const Case cases[] = {
        {"MENUBMP", "..\\S.TQB"}, {"MENUBMP", "../S.TQB"}, {"MENUBMP", "C:\\S.TQB"},
        {"MENUBMP", "C:S.TQB"},   {"..", "S.TQB"},         {"MENUBMP\\..", "S.TQB"},
        {"C:", "S.TQB"},          {"\\", "S.TQB"},         {"MENUBMP", ""},
    };
    // Each case rewrites TRELLIQ.CFG and loads a fresh configuration. The selected and icon names
    // are plain, but they share the case's folder.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.dir) + " | " + c.name);
        ItemText item = Named("sneaky");
        item.files[0] = c.dir;
        item.files[1] = c.name;
        item.files[2] = "S.TQB";
        item.files[3] = "S.TQB";
        machine.PutHomeFile("TRELLIQ.CFG", ConfigText({item}));
        RecordingBridge bridge;
        QZBootConfiguration configuration;
        ASSERT_EQ(configuration.itemCount, 1);
        const QZMenuItemData& loaded = *configuration.GetItem(0);
        EXPECT_EQ(loaded.normalImage, nullptr);
        ASSERT_FALSE(bridge.reports().empty());
        // The normal image's report comes first. When the folder itself is refused, the selected
        // and icon images are reported after it as well.
        EXPECT_EQ(bridge.reports()[0].number, 152);
        // The report shows folder and name exactly as written. For the first case that is
        // 'MENUBMP\..\S.TQB'.
        EXPECT_EQ(bridge.reports()[0].text, std::string("Error #8152 \r\n\r\nRead file failed on file '") + c.dir +
                                                "\\" + c.name + "'");
    }
    // The same file under a plain name is read.
    ItemText plain = Named("plain");
    // With the default folder MENUBMP, all three names point at the MENUBMP copy.
    plain.files[1] = plain.files[2] = plain.files[3] = "S.TQB";
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText({plain}));
    RecordingBridge bridge;
    QZBootConfiguration configuration;
    // The bytes come from MENUBMP/S.TQB, not from the copy beside TRELLIQ.CFG or the one at the
    // drive root.
    EXPECT_EQ(Bytes(configuration.GetItem(0)->normalImage, configuration.GetItem(0)->normalImageSize), "a good file");
    EXPECT_TRUE(bridge.reports().empty()) << bridge.Describe();
}

TEST(HomeNames, PlainNamesOnly)
{
    // A single leading dot is accepted, as in ".HIDDEN". Any name that starts with "..", such as
    // "..X", is refused.
    for (const char* good : {"NORM0.TQB", "MENUBMP", "A.B", ".HIDDEN"}) EXPECT_TRUE(IsPlainHomeName(good)) << good;
    // The bad names are the empty name, names with either slash, and names with a colon anywhere,
    // for example "X:Y".
    for (const char* bad : {"", "..", "..X", "A\\B", "A/B", "C:", "X:Y", "MENUBMP\\"}) {
        EXPECT_FALSE(IsPlainHomeName(bad)) << bad;
    }
    EXPECT_FALSE(IsPlainHomeName(nullptr));
}

TEST_F(BootConfiguration, ListOperations)
{
    QZBootConfiguration configuration;
    for (const char* name : {"a", "b", "c"}) {
        auto item = NewItem(configuration, name);
        // An accepted item moves into the list, so the caller's pointer is left empty.
        ASSERT_EQ(configuration.AddItem(item), 1);
        EXPECT_EQ(item, nullptr);
    }
    EXPECT_EQ(configuration.GetItem(0)->owner, &configuration);
    // IndexOf compares pointers. An item that uses the same parser but is not in the list gets -1,
    // and so does null.
    EXPECT_EQ(configuration.IndexOf(configuration.GetItem(2)), 2);
    EXPECT_EQ(configuration.GetItem(-1), nullptr);
    EXPECT_EQ(configuration.GetItem(3), nullptr);
    QZMenuItemData stranger(configuration.parser.get());
    EXPECT_EQ(configuration.IndexOf(&stranger), -1);
    EXPECT_EQ(configuration.IndexOf(nullptr), -1);

    // At either end, or outside the range, a move returns 0 and leaves the order unchanged. The
    // last item cannot go down, and index 3 does not exist.
    EXPECT_EQ(configuration.MoveItemUp(0), 0);
    EXPECT_EQ(configuration.MoveItemUp(3), 0);
    EXPECT_EQ(configuration.MoveItemDown(2), 0);
    EXPECT_EQ(configuration.MoveItemDown(-1), 0);
    EXPECT_EQ(Names(configuration), (std::vector<std::string>{"a", "b", "c"}));
    // MoveItemUp(2) swaps items 2 and 1, giving a, c, b. MoveItemDown(0) then swaps items 0 and 1,
    // giving c, a, b.
    EXPECT_EQ(configuration.MoveItemUp(2), 1);
    EXPECT_EQ(Names(configuration), (std::vector<std::string>{"a", "c", "b"}));
    EXPECT_EQ(configuration.MoveItemDown(0), 1);
    EXPECT_EQ(Names(configuration), (std::vector<std::string>{"c", "a", "b"}));

    EXPECT_EQ(configuration.DeleteItem(3), 0);
    EXPECT_EQ(configuration.DeleteItem(-1), 0);
    // Deleting index 0 removes "c", and the later items shift down one place.
    EXPECT_EQ(configuration.DeleteItem(0), 1);
    EXPECT_EQ(Names(configuration), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(configuration.itemCount, 2);
    EXPECT_EQ(configuration.GetItem(2), nullptr);
}

TEST_F(BootConfiguration, AddItemTakesAThirtySixthButNoMore)
{
    QZBootConfiguration configuration;
    // This fills every slot. The layout test below places 36 items in three columns of twelve, one
    // more than the 35 a file load keeps.
    for (int i = 0; i < MaxMenuSlots; ++i) {
        auto item = NewItem(configuration, "x");
        ASSERT_EQ(configuration.AddItem(item), 1) << i;
    }
    auto extra = NewItem(configuration, "37th");
    // A refused item returns 0, stays with the caller without an owner, and leaves the count
    // unchanged.
    EXPECT_EQ(configuration.AddItem(extra), 0);
    ASSERT_NE(extra, nullptr) << "a refused item stays with the caller";
    EXPECT_EQ(extra->owner, nullptr);
    EXPECT_EQ(configuration.itemCount, MaxMenuSlots);
}

TEST_F(BootConfiguration, DefaultRule)
{
    QZBootConfiguration configuration;
    for (const char* name : {"a", "b", "c"}) {
        auto item = NewItem(configuration, name);
        configuration.AddItem(item);
    }
    // None flagged: item 0 becomes the default.
    EXPECT_EQ(configuration.DefaultItem(), configuration.GetItem(0));
    EXPECT_EQ(configuration.GetItem(0)->isDefault, 1);

    // Two flagged: the first wins and the second is cleared.
    configuration.GetItem(0)->isDefault = 0;
    configuration.GetItem(1)->isDefault = 1;
    configuration.GetItem(2)->isDefault = 1;
    // With several items flagged, the first flagged item is kept and the flags after it are
    // cleared.
    EXPECT_EQ(configuration.DefaultItem(), configuration.GetItem(1));
    EXPECT_EQ(configuration.GetItem(0)->isDefault, 0);
    EXPECT_EQ(configuration.GetItem(1)->isDefault, 1);
    EXPECT_EQ(configuration.GetItem(2)->isDefault, 0);
}

TEST_F(BootConfiguration, TwoDefaultsInTheFile)
{
    ItemText first = Named("first"), second = Named("second"), third = Named("third");
    second.isDefault = third.isDefault = true;
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText({first, second, third}));
    QZBootConfiguration configuration;
    ASSERT_EQ(configuration.itemCount, 3);
    // Loading applies the same repair: "second" wins and "third" loses its flag.
    EXPECT_EQ(configuration.DefaultItem(), configuration.GetItem(1));
    EXPECT_EQ(configuration.GetItem(2)->isDefault, 0);
}

TEST_F(BootConfiguration, LayoutPlacesThreeColumnsOfTwelve)
{
    QZBootConfiguration configuration;
    for (int i = 0; i < MaxMenuSlots; ++i) {
        auto item = NewItem(configuration, "x");
        configuration.AddItem(item);
    }
    // Columns start 164 pixels apart (47, 211, 375), and items are 158 wide, leaving a 6-pixel
    // gap. Rows are 35 pixels apart with no gap. Index 11 therefore sits at top 33 + 11 * 35 =
    // 418, and index 12 starts the next column at the top again.
    configuration.LayoutItems();
    struct Expected {
        int index, left, top;
    };
    for (const Expected& e : {Expected{0, 47, 33}, Expected{11, 47, 418}, Expected{12, 211, 33},
                              Expected{23, 211, 418}, Expected{24, 375, 33}, Expected{35, 375, 418}}) {
        SCOPED_TRACE(e.index);
        const QZMenuItemData& item = *configuration.GetItem(e.index);
        EXPECT_EQ(item.left, e.left);
        EXPECT_EQ(item.top, e.top);
        EXPECT_EQ(item.width, 158);
        EXPECT_EQ(item.height, 35);
    }
}

// Files follow the item's position at every save; a higher number left from
// an earlier save stays.
TEST_F(BootConfiguration, DeletingItemZeroOfThreeLeavesNorm2Behind)
{
    std::vector<ItemText> items;
    for (int i = 0; i < 3; ++i) {
        ItemText item = Named("item " + std::to_string(i));
        item.files[1] = "NORM" + std::to_string(i) + ".TQB";
        item.files[2] = "SEL" + std::to_string(i) + ".TQB";
        item.files[3] = "ICON" + std::to_string(i) + ".TQI";
        items.push_back(item);
        for (const char* kind : {"NORM", "SEL", "ICON"}) {
            // Icons use .TQI and pictures use .TQB. Each file's bytes name its kind and its item,
            // for example "SEL of item 2".
            const std::string name = kind + std::to_string(i) + (std::string(kind) == "ICON" ? ".TQI" : ".TQB");
            machine.PutHomeFile("MENUBMP/" + name, std::string(kind) + " of item " + std::to_string(i));
        }
    }
    machine.PutHomeFile("TRELLIQ.CFG", ConfigText(items));
    QZBootConfiguration configuration;
    ASSERT_EQ(configuration.itemCount, 3);
    // All nine files exist, so loading raises no report.
    ASSERT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
    ASSERT_EQ(configuration.DeleteItem(0), 1);
    // WriteItemFiles returns 0 when every file was written.
    EXPECT_EQ(configuration.WriteItemFiles(), 0) << machine.bridge().Describe();

    // After the delete, the former item 1 sits at position 0 and writes the files numbered 0.
    EXPECT_EQ(machine.HomeFile("MENUBMP/NORM0.TQB"), "NORM of item 1");
    EXPECT_EQ(machine.HomeFile("MENUBMP/SEL0.TQB"), "SEL of item 1");
    EXPECT_EQ(machine.HomeFile("MENUBMP/ICON0.TQI"), "ICON of item 1");
    EXPECT_EQ(machine.HomeFile("MENUBMP/NORM1.TQB"), "NORM of item 2");
    EXPECT_EQ(machine.HomeFile("MENUBMP/ICON1.TQI"), "ICON of item 2");
    // Only numbers 0 and 1 are written now. NORM2.TQB keeps what the earlier save put there.
    EXPECT_EQ(machine.HomeFile("MENUBMP/NORM2.TQB"), "NORM of item 2") << "left from the earlier save";
    const QZMenuItemData& moved = *configuration.GetItem(0);
    // The item's file names are rewritten to its new position's numbers, so the configuration
    // saved afterwards points at the files just written.
    EXPECT_STREQ(moved.normalFile, "NORM0.TQB");
    EXPECT_STREQ(moved.selectedFile, "SEL0.TQB");
    EXPECT_STREQ(moved.iconFile, "ICON0.TQI");
    EXPECT_STREQ(moved.bitmapDir, "MENUBMP");
    EXPECT_TRUE(machine.bridge().reports().empty()) << machine.bridge().Describe();
}

TEST_F(BootConfiguration, AnItemWithoutAnImageIsReportedAndItsFilesStillWritten)
{
    QZBootConfiguration configuration;
    auto item = NewItem(configuration, "no pictures");
    const std::string icon = "icon bytes";
    // The icon is the only image: a buffer of exactly its 10 bytes with a matching size. The
    // normal and selected images stay null.
    item->iconImage = std::make_unique<uint8_t[]>(icon.size());
    std::copy(icon.begin(), icon.end(), item->iconImage.get());
    item->iconImageSize = static_cast<long>(icon.size());
    configuration.AddItem(item);
    // A stale picture under number 0 shows whether the save overwrites it.
    machine.PutHomeFile("MENUBMP/NORM0.TQB", "a picture of another item");

    // The result is the number of the report raised, 57 here. The files are still written.
    EXPECT_EQ(configuration.WriteItemFiles(), 57);
    ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{57}) << machine.bridge().Describe();
    EXPECT_EQ(machine.bridge().reports()[0].text,
              "Error #8057 \r\n\r\nUnexpected Error:\r\nInvalid menu item file buffers");
    EXPECT_EQ(machine.HomeFile("MENUBMP/ICON0.TQI"), icon);
    // HomeFile returns "" for a file that exists but is empty. So NORM0 and SEL0 are written with
    // no bytes, replacing the stale picture.
    EXPECT_EQ(machine.HomeFile("MENUBMP/NORM0.TQB"), "") << "no stale picture stays under the item's number";
    EXPECT_EQ(machine.HomeFile("MENUBMP/SEL0.TQB"), "");
}

TEST_F(BootConfiguration, FailedWritesAreReportedAndTheRestWritten)
{
    QZBootConfiguration configuration;
    for (const char* name : {"a", "b"}) {
        auto item = NewItem(configuration, name);
        // Both items get one-byte buffers for all three images, so none of the failures comes from
        // a missing image.
        for (auto* image : {&item->normalImage, &item->selectedImage, &item->iconImage}) {
            *image = std::make_unique<uint8_t[]>(1);
        }
        item->normalImageSize = item->selectedImageSize = item->iconImageSize = 1;
        configuration.AddItem(item);
    }
    // A folder where item 0's selected picture would go.
    machine.scratch().MakeFolder("c/TRELLIQ.ZV/MENUBMP/SEL0.TQB");
    // The failed write makes the result 153, and its name is reported with the folder.
    EXPECT_EQ(configuration.WriteItemFiles(), 153);
    ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{153}) << machine.bridge().Describe();
    EXPECT_EQ(machine.bridge().reports()[0].text,
              "Error #8153 \r\n\r\nWrite file failed on file 'MENUBMP\\SEL0.TQB'");
    for (const char* name : {"NORM0.TQB", "ICON0.TQI", "NORM1.TQB", "SEL1.TQB", "ICON1.TQI"}) {
        // HomeFile gives an empty optional for a missing file. The writes after the failed one
        // still happened.
        EXPECT_TRUE(machine.HomeFile(std::string("MENUBMP/") + name)) << name;
    }
}
