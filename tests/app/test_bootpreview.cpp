// The boot menu preview drawn from the menu being edited, on the fixture
// machine of programfixture.h: after each kind of edit it must equal, pixel
// for pixel, what `trelliq preview` draws from the files that the save of
// the same menu writes (the PNG decoded by ImageMagick); it follows the
// edits item by item; damaged pictures, a damaged or missing background and
// a missing menu head are drawn as the boot-time menu draws them, and the
// home folder is only read.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app/itemproperties.h"
#include "app/programdialogs.h"
#include "engine/config/bootscreenpreview.h"
#include "engine/config/builtinicons.h"
#include "engine/config/menubitmaps.h"
#include "engine/config/qzbootconfiguration.h"
#include "engine/config/zvvirtualscreen.h"
#include "tests/app/programfixture.h"
#include "tests/bitmaps/bitmaptestsupport.h"

namespace fs = std::filesystem;

namespace {

using Grid = std::vector<uint8_t>;   // 640 x 480 palette indices, rows top first

Grid GridOf(const ZVVirtualScreen& screen)
{
    return Grid(screen.pixels.get(), screen.pixels.get() + static_cast<size_t>(MenuScreenWidth) * MenuScreenHeight);
}

// Where two screens differ: the count and the first pixel, for messages.
std::string Difference(const Grid& got, const Grid& want)
{
    if (got.size() != want.size()) return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size());
    size_t count = 0;
    size_t first = 0;
    for (size_t i = 0; i < got.size(); ++i) {
        if (got[i] == want[i]) continue;
        if (count++ == 0) first = i;
    }
    if (!count) return "same";
    return std::to_string(count) + " pixels differ, first at (" + std::to_string(first % MenuScreenWidth) + ", " +
           std::to_string(first / MenuScreenWidth) + "): " + std::to_string(got[first]) + " against " +
           std::to_string(want[first]);
}

// The pixels of the rectangle, row by row.
Grid Region(const Grid& screen, const ItemRectangle& r)
{
    Grid pixels;
    for (int y = r.top; y < r.top + r.height; ++y) {
        for (int x = r.left; x < r.left + r.width; ++x) pixels.push_back(screen[static_cast<size_t>(y) * MenuScreenWidth + x]);
    }
    return pixels;
}

// Whether the two screens differ only inside the items at `indexes`.
bool DifferOnlyIn(const Grid& a, const Grid& b, const std::vector<int>& indexes)
{
    for (int y = 0; y < MenuScreenHeight; ++y) {
        for (int x = 0; x < MenuScreenWidth; ++x) {
            const size_t i = static_cast<size_t>(y) * MenuScreenWidth + x;
            if (a[i] == b[i]) continue;
            bool inside = false;
            for (int index : indexes) {
                const ItemRectangle r = ItemRectangleAt(index);
                inside = inside || (x >= r.left && x < r.left + r.width && y >= r.top && y < r.top + r.height);
            }
            if (!inside) return false;
        }
    }
    return true;
}

// An entry's picture as the boot-time menu draws it, decoded on its own.
Grid PictureOf(const std::vector<uint8_t>& file)
{
    ZVVirtualScreen picture(ItemImageWidth, ItemImageHeight);
    EXPECT_TRUE(picture.DrawMenuPicture(0, 0, file.data(), file.size()));
    return Grid(picture.pixels.get(), picture.pixels.get() + static_cast<size_t>(ItemImageWidth) * ItemImageHeight);
}

std::vector<uint8_t> IconBytes(int kind)
{
    const auto icon = BuiltinIcon(kind);
    return {icon.begin(), icon.end()};
}

// A 640 x 480 base picture of stripes in four colours, uncompressed.
std::vector<uint8_t> StripedBase()
{
    IndexGrid grid{MenuScreenWidth, MenuScreenHeight, {}};
    for (int y = 0; y < MenuScreenHeight; ++y) {
        for (int x = 0; x < MenuScreenWidth; ++x) grid.pixels.push_back(static_cast<uint8_t>(((x + y) / 40) % 4 + 9));
    }
    return UncompressedBitmap(grid, false);
}

// The program being edited and its scripted dialogs.
struct Editing {
    ConfigurationProgram& program;
    ScriptedDialogs& dialogs;
};

// Renames the item at `row` through the properties dialog's logic.
void Rename(Editing e, int row, const std::string& name)
{
    e.dialogs.properties = [name](ItemProperties& properties) {
        properties.EditName(name, static_cast<int>(name.size()));
        return true;
    };
    e.program.SelectRow(row);
    e.program.btnPropClick();
    e.dialogs.properties = nullptr;
}

// Gives the item at `row` the built-in icon of `kind` through Change Icon.
void ChangeIcon(Editing e, int row, int kind)
{
    e.dialogs.chooseIcon = [kind](LoadedFile& icon) {
        const std::vector<uint8_t> bytes = IconBytes(kind);
        icon.bytes = std::make_unique<uint8_t[]>(bytes.size());
        std::memcpy(icon.bytes.get(), bytes.data(), bytes.size());
        icon.size = static_cast<long>(bytes.size());
        return true;
    };
    e.dialogs.properties = [](ItemProperties& properties) {
        properties.ChangeIcon();
        return true;
    };
    e.program.SelectRow(row);
    e.program.btnPropClick();
    e.dialogs.properties = nullptr;
    e.dialogs.chooseIcon = nullptr;
}

// Replaces the window's background with `bytes`.
void UseBackground(ConfigurationProgram& program, const std::vector<uint8_t>& base)
{
    auto bytes = std::make_unique<uint8_t[]>(base.size());
    std::memcpy(bytes.get(), base.data(), base.size());
    program.ReplaceBackground(std::move(bytes), static_cast<long>(base.size()));
}

class BootPreviewTest : public ProgramTest {
protected:
    void StartWith(const std::vector<ItemText>& items)
    {
        Describe();
        InstallLoader();
        PutMenu(items);
        ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    }

    // The preview of the program's menu with the list's selected row.
    Grid Preview()
    {
        const uint8_t* base = program->backgroundImage.get();
        const size_t size = base ? static_cast<size_t>(program->backgroundImageSize) : 0;
        return GridOf(preview.Draw(Configuration(), base, size, program->state().selectedRow));
    }

    // What `trelliq preview` draws from the home folder as it is now, the
    // entry at 0-based `row` selected (-1: the default entry).
    Grid TrelliqPreview(int row)
    {
        const fs::path png = machine.scratch().folder() / "preview.png";
        std::string command = "env -u TRELLIQ_MACHINE " TRELLIQ_EXE " --machine " +
                              (machine.scratch().folder() / "machine.toml").string() + " preview --out " + png.string();
        if (row >= 0) command += " --selected " + std::to_string(row + 1);
        const CommandResult run = RunCapture(command + " 2>&1");
        EXPECT_EQ(run.status, 0) << run.out;
        const DecodedImage image = DecodeWithImageMagick(png, "png");
        EXPECT_EQ(image.error, "");
        Grid grid;
        for (const auto& rgba : image.rgba) grid.push_back(static_cast<uint8_t>(StandardIndex(rgba)));
        return grid;
    }

    // The icon bytes of the item at `index`.
    std::vector<uint8_t> IconOf(int index)
    {
        const QZMenuItemData& item = *Configuration().GetItem(index);
        return {item.iconImage.get(), item.iconImage.get() + item.iconImageSize};
    }

    BootScreenPreview preview;
};

struct EditCase {
    const char* name;
    std::function<void(Editing)> edit;   // on the started program
    int row;                             // shown selected; -1: the default item, as with the list disabled
};

void PrintTo(const EditCase& edit, std::ostream* out) { *out << edit.name; }

class PreviewAgainstSave : public BootPreviewTest, public testing::WithParamInterface<EditCase> {};

TEST_P(PreviewAgainstSave, EqualsTrelliqPreviewOfTheSavedMenu)
{
    StartWith({HomeItem(true), NtItem(), LogicalItem(), SecondDiskItem()});
    GetParam().edit({*program, dialogs});
    program->SelectRow(GetParam().row);
    const Grid before = Preview();
    EXPECT_EQ(preview.selectedItem(), GetParam().row >= 0 ? GetParam().row : StartItemOf(Configuration()));

    ASSERT_TRUE(program->SaveConfiguration()) << Report();
    ASSERT_EQ(program->lastSave(), SaveOutcome::Complete) << Report();
    const Grid saved = TrelliqPreview(GetParam().row);
    EXPECT_EQ(Difference(before, saved), "same");
    // And the preview after the save is what it was before.
    EXPECT_EQ(Difference(Preview(), before), "same");
}

const EditCase EditCases[] = {
    {"AsLoaded", [](Editing) {}, 0},
    {"DefaultItemSelected", [](Editing) {}, -1},
    {"Renamed", [](Editing e) { Rename(e, 2, "Games and More"); }, 2},
    {"NewIcon", [](Editing e) { ChangeIcon(e, 1, IconLinux); }, 1},
    {"MovedDown",
     [](Editing e) {
         e.program.SelectRow(0);
         e.program.bbtnDnClick();
     },
     1},
    {"NewDefault",
     [](Editing e) {
         e.program.SelectRow(3);
         e.program.btnDefaultClick();
     },
     -1},
    {"Deleted",
     [](Editing e) {
         e.program.SelectRow(1);
         e.program.btnDeleteClick();
     },
     2},
    {"Added",
     [](Editing e) {
         e.dialogs.addOsRow = 4;   // OS/2 on disk 2
         e.program.btnAddClick();
     },
     4},
    {"StripedBackground", [](Editing e) { UseBackground(e.program, StripedBase()); }, 0},
    {"DefaultBackground", [](Editing e) { e.program.UseDefaultBackground(); }, 3},
    {"DamagedBackground", [](Editing e) { UseBackground(e.program, std::vector<uint8_t>(200, 0x5A)); }, 1},
    {"DamagedPicture",
     [](Editing e) {
         // As a NORM file damaged on disk loads: bytes that are no picture.
         QZMenuItemData& item = *e.program.configuration()->GetItem(2);
         item.normalImage = std::make_unique<uint8_t[]>(40);
         std::memset(item.normalImage.get(), 0xA5, 40);
         item.normalImageSize = 40;
     },
     0},
};

INSTANTIATE_TEST_SUITE_P(Edits, PreviewAgainstSave, testing::ValuesIn(EditCases),
                         [](const testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(BootPreviewTest, FollowsSelectionRenameAndReorderItemByItem)
{
    StartWith({HomeItem(true), NtItem(), LogicalItem()});
    program->SelectRow(0);
    const Grid first = Preview();

    // The selection moves: only the two items change, to their other picture.
    program->SelectRow(2);
    const Grid selected = Preview();
    EXPECT_TRUE(DifferOnlyIn(first, selected, {0, 2}));
    EXPECT_EQ(Region(selected, ItemRectangleAt(2)),
              PictureOf(RenderItemImage(IconOf(2).data(), IconOf(2).size(), "Data", true)));
    EXPECT_EQ(Region(selected, ItemRectangleAt(0)),
              PictureOf(RenderItemImage(IconOf(0).data(), IconOf(0).size(), "DOS", false)));

    // A rename redraws that item alone.
    Rename({*program, dialogs}, 1, "Renamed");
    program->SelectRow(2);
    const Grid renamed = Preview();
    EXPECT_TRUE(DifferOnlyIn(selected, renamed, {1}));
    EXPECT_EQ(Region(renamed, ItemRectangleAt(1)),
              PictureOf(RenderItemImage(IconOf(1).data(), IconOf(1).size(), "Renamed", false)));

    // Moving the selected item up swaps the two rectangles' contents; the
    // selection goes with the item.
    program->bbtnUpClick();
    ASSERT_EQ(program->state().selectedRow, 1);
    const Grid moved = Preview();
    EXPECT_TRUE(DifferOnlyIn(renamed, moved, {1, 2}));
    EXPECT_EQ(Region(moved, ItemRectangleAt(1)), Region(renamed, ItemRectangleAt(2)));
    EXPECT_EQ(Region(moved, ItemRectangleAt(2)), Region(renamed, ItemRectangleAt(1)));
}

TEST_F(BootPreviewTest, AnItemMoreOrLessChangesTheBackgroundPanel)
{
    StartWith({HomeItem(true), NtItem()});
    program->SelectRow(0);
    const Grid two = Preview();
    dialogs.addOsRow = 4;
    program->btnAddClick();
    program->SelectRow(0);
    const Grid three = Preview();
    // The panel grows by a row: pixels below the second item change beyond
    // the third item's own rectangle.
    EXPECT_FALSE(DifferOnlyIn(two, three, {2}));
    program->SelectRow(2);
    program->btnDeleteClick();
    program->SelectRow(0);
    EXPECT_EQ(Difference(Preview(), two), "same");
}

TEST_F(BootPreviewTest, DamagedOrMissingFilesDrawNothingAndWriteNothing)
{
    StartWith({HomeItem(true), NtItem()});
    program->SelectRow(1);
    // Nothing chosen in the window and no current base on disk: the save
    // would make CURBASE.TQB from the default one; the preview only reads.
    program->ReplaceBackground(nullptr, 0);
    const fs::path bmp = machine.HomeFolder() / "BMP";
    fs::remove(bmp / "CURBASE.TQB");
    const auto listing = [this] {
        std::map<std::string, std::vector<uint8_t>> files;
        for (const auto& entry : fs::recursive_directory_iterator(machine.HomeFolder())) {
            if (entry.is_regular_file()) files[entry.path().string()] = ReadBytes(entry.path());
        }
        return files;
    };
    auto before = listing();
    const Grid fromHome = Preview();
    EXPECT_FALSE(fs::exists(bmp / "CURBASE.TQB"));
    program->UseDefaultBackground();
    EXPECT_EQ(Difference(Preview(), fromHome), "same") << "the default base, read from the home folder";

    // Without the menu head and without any base the screen is still drawn:
    // black where the base was, the panel and the items on it.
    fs::remove(bmp / "MENUHEAD.TQB");
    fs::remove(bmp / "DEFBASE.TQB");
    program->ReplaceBackground(nullptr, 0);
    BootScreenPreview bare;
    const Grid noFiles = GridOf(bare.Draw(Configuration(), nullptr, 0, 1));
    EXPECT_EQ(noFiles[0], 0);
    EXPECT_NE(Difference(noFiles, fromHome), "same");
    for (int i : {0, 1}) EXPECT_EQ(Region(noFiles, ItemRectangleAt(i)), Region(fromHome, ItemRectangleAt(i)));

    // An item without pictures and icon is drawn as the list's refresh
    // would render it; one whose picture is damaged is not drawn at all.
    QZMenuItemData& item = *Configuration().GetItem(0);
    item.normalImage.reset();
    item.normalImageSize = 0;
    item.iconImage.reset();
    item.iconImageSize = 0;
    QZMenuItemData& damaged = *Configuration().GetItem(1);
    damaged.selectedImage = std::make_unique<uint8_t[]>(3);
    damaged.selectedImageSize = 3;
    const Grid drawn = GridOf(bare.Draw(Configuration(), nullptr, 0, 1));
    EXPECT_EQ(Region(drawn, ItemRectangleAt(0)), PictureOf(RenderItemImage(nullptr, 0, "DOS", false)));
    // The damaged one shows the panel below it: light grey, as no base,
    // no head and no picture leave that rectangle.
    const Grid below = Region(drawn, ItemRectangleAt(1));
    EXPECT_EQ(std::count(below.begin(), below.end(), 7), static_cast<long>(below.size()));

    auto after = listing();
    for (const char* gone : {"MENUHEAD.TQB", "DEFBASE.TQB"}) {
        before.erase((bmp / gone).string());
        after.erase((bmp / gone).string());
    }
    EXPECT_TRUE(after == before) << "the preview never writes into the home folder";
    EXPECT_FALSE(fs::exists(bmp / "CURBASE.TQB"));
}

}  // namespace
