// The background and icon choosers' logic (FileChooser) on a fixture
// machine: drive C: with the home folder as an installation leaves it, a
// drive D: with folders of its own and a drive E: without files. Bitmaps and
// icons are built byte by byte (tests/bitmaps); the preview is stood in for
// by the engine's own readers, so what the window's toolkit can draw is
// tested with the windows (tests/dialogs/test_choosers.cpp).

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "app/filechooser.h"
#include "engine/config/zvvirtualscreen.h"
#include "platform/host/win32.h"
#include "tests/app/programfixture.h"
#include "tests/bitmaps/bitmaptestsupport.h"

namespace fs = std::filesystem;

namespace {

// Tests FileChooser, the logic behind the background and icon choosers: the folder and drive
// lists, the type filter, how typed text becomes a path, and which files are taken. A chooser is
// made with a preview callback; SetFileName or ChooseFile checks the file, reads it and asks the
// callback, and okEnabled, hasPreview, loaded and the warning follow the outcome. Ok hands the
// bytes to the program inside mnuBackBitClick, and Activate and Deactivate decide what survives a
// reopening. Pictures and icons are built in memory with the shared bitmap helpers.
std::string Text(const std::vector<uint8_t>& bytes) { return {bytes.begin(), bytes.end()}; }

std::string Text(const LoadedFile& file)
{
    // A file with no bytes gives the empty string, which the tables use for a refusal.
    return file.bytes ? std::string(reinterpret_cast<const char*>(file.bytes.get()), static_cast<size_t>(file.size))
                      : std::string();
}

// A 640 × 480 picture in the standard colours: stripes of `colour` and 15.
IndexGrid Picture(uint8_t colour, int width = 640, int height = 480)
{
    IndexGrid grid{width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height)};
    for (int y = 0; y < height; ++y) {
        // Stripes change every 40 columns: an odd x/40 takes colour, an even one 15, so x = 0
        // gives 15 and x = 40 gives colour, 16 stripes across 640.
        for (int x = 0; x < width; ++x) grid.pixels[static_cast<size_t>(y) * width + x] = (x / 40) % 2 ? colour : 15;
    }
    return grid;
}

// The false here is what the topdown file below sets to true.
std::vector<uint8_t> Uncompressed16(uint8_t colour = 4) { return UncompressedBitmap(Picture(colour), false); }

std::vector<uint8_t> Rle4()
{
    // A screen of colour 1 with a rectangle of 14, written out by the screen's own Encode; the
    // tables accept it as packed.bmp.
    ZVVirtualScreen screen(640, 480);
    screen.FillRect(0, 0, 640, 480, 1);
    screen.FillRect(100, 100, 300, 200, 14);
    return screen.Encode();
}

std::vector<int> IconPixels(int colour)
{
    std::vector<int> pixels(32 * 32, -1);
    // Every third pixel from index 4 to the end of row 27 takes colour; the rest stay -1.
    for (int i = 4; i < 28 * 32; i += 3) pixels[i] = colour;
    return pixels;
}

// What the window's preview does, with the engine's readers: a bitmap is
// drawn by the raster, an icon has its 32 × 32 16-colour image.
bool EnginePreview(const uint8_t* bytes, size_t size)
{
    ZVVirtualScreen screen(640, 480);
    // Succeeds when either reader returns 1, so one callback serves both chooser kinds.
    return screen.DrawBitmap(0, 0, bytes, size) == 1 || screen.DrawIcon(0, 0, bytes, size) == 1;
}

}  // namespace

class FileChooserTest : public ProgramTest {
protected:
    void SetUp() override
    {
        ProgramTest::SetUp();
        // D: is rooted at the scratch folder d with two folders; E: has a letter but no root.
        // Forget clears the start's reports, so each test sees only its own.
        machine.scratch().MakeFolder("d/GAMES");
        machine.scratch().MakeFolder("d/Art");
        machine.scratch().MakeFolder("e-unused");
        machine.moreDescription = "[[drive]]\nletter = \"D\"\nroot = \"d\"\n[[drive]]\nletter = \"E\"\n";
        Describe();
        PutMenu({HomeItem(true), NtItem()});
        ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
        machine.bridge().Forget();
    }

    // A file on drive C: by its path below the root ("PICS/menu.bmp").
    void PutFile(const std::string& path, const std::string& bytes)
    {
        machine.scratch().WriteFile("c/" + path, bytes);
    }

    // A chooser as the window makes it, counting the previews it asks for.
    FileChooser Make(ChooserKind kind, bool drawable = true)
    {
        return FileChooser(kind, [this, drawable](const uint8_t* bytes, size_t size) {
            // Every call counts as a preview asked; drawable false refuses after counting, so a
            // test can tell a file refused before the preview from one refused by it.
            ++previews;
            return drawable && EnginePreview(bytes, size);
        });
    }

    int previews = 0;
};

TEST_F(FileChooserTest, StartsInTheIconFolderThatTheProgramLeftCurrentWithTheDrivesOfTheMachine)
{
    FileChooser chooser = Make(ChooserKind::Icon);
    chooser.Activate("DOS", 0);
    // The program left ico in the home folder current, and the chooser starts there with the *.ico
    // pattern, a caption naming the item, and help context 10 (15 for backgrounds). With nothing
    // chosen, OK is off.
    EXPECT_EQ(chooser.folder(), "C:\\TRELLIQ.ZV\\ico");
    EXPECT_EQ(chooser.drives(), (std::vector<char>{'C', 'D', 'E'}));
    EXPECT_EQ(chooser.drive(), 'C');
    EXPECT_EQ(chooser.fileName(), "*.ico");
    EXPECT_EQ(chooser.IconCaption(), "Trelliq Change Icon for DOS");
    EXPECT_EQ(chooser.helpContext(), 10);

    std::vector<std::string> shipped;
    for (const fs::directory_entry& entry : fs::directory_iterator(machine.HomeFolder() / "ico")) {
        shipped.push_back(entry.path().filename().string());
    }
    std::sort(shipped.begin(), shipped.end());
    ASSERT_FALSE(shipped.empty());
    EXPECT_EQ(chooser.files(), shipped);
    EXPECT_EQ(chooser.folders(), (std::vector<std::string>{".."}));
    EXPECT_FALSE(chooser.okEnabled());
    EXPECT_TRUE(machine.bridge().reports().empty()) << Report();
}

TEST_F(FileChooserTest, FoldersAndDrivesAreBrowsedWithinTheDescribedDrives)
{
    FileChooser chooser = Make(ChooserKind::Background);
    chooser.Activate();
    EXPECT_EQ(chooser.helpContext(), 15);

    // Index 0 is ".." below a root, and a root lists none. ChangeDrive accepts a lower-case
    // letter. In D:\GAMES only ".." is listed, so index 1 is refused, as are E:, which has no
    // root, and Q:, which is not described; the folder stays put.
    ASSERT_TRUE(chooser.OpenFolder(0));   // ".." from ico
    EXPECT_EQ(chooser.folder(), "C:\\TRELLIQ.ZV");
    ASSERT_TRUE(chooser.OpenFolder(0));
    EXPECT_EQ(chooser.folder(), "C:\\");
    EXPECT_EQ(std::count(chooser.folders().begin(), chooser.folders().end(), ".."), 0) << "no way up from a root";

    ASSERT_TRUE(chooser.ChangeDrive('d'));
    EXPECT_EQ(chooser.folder(), "D:\\");
    EXPECT_EQ(chooser.drive(), 'D');
    EXPECT_EQ(chooser.folders(), (std::vector<std::string>{"Art", "GAMES"}));
    ASSERT_TRUE(chooser.OpenFolder(1));
    EXPECT_EQ(chooser.folder(), "D:\\GAMES");
    EXPECT_EQ(chooser.folders(), (std::vector<std::string>{".."}));
    EXPECT_FALSE(chooser.OpenFolder(1)) << "past the list";

    // A drive without files to browse is not entered.
    EXPECT_FALSE(chooser.ChangeDrive('E'));
    EXPECT_FALSE(chooser.ChangeDrive('Q'));
    EXPECT_EQ(chooser.folder(), "D:\\GAMES");
}

TEST_F(FileChooserTest, TheTypeBoxFiltersTheFilesAndTheEditSelectsTheFirstEqualNameIgnoringCase)
{
    PutFile("PICS/b.BMP", "x");
    PutFile("PICS/a.bmp", "x");
    PutFile("PICS/c.txt", "x");
    PutFile("PICS/A.Bmp.txt", "x");
    FileChooser chooser = Make(ChooserKind::Background);
    chooser.Activate();
    ASSERT_TRUE(chooser.ChangeDrive('C'));
    const auto pics = std::find(chooser.folders().begin(), chooser.folders().end(), "PICS");
    ASSERT_NE(pics, chooser.folders().end());
    ASSERT_TRUE(chooser.OpenFolder(static_cast<int>(pics - chooser.folders().begin())));

    // Type 0 keeps names ending in .bmp in any case; type 1 shows every file, sorted without
    // regard to case. Typed text selects the first file equal to it ignoring case, so A.BMP picks
    // a.bmp; a prefix such as b or an empty text selects nothing. ChooseFile puts the name in the
    // edit.
    ASSERT_EQ(chooser.types().size(), 2u);
    EXPECT_EQ(chooser.types()[0].description, "Bitmap files (*.bmp)");
    EXPECT_EQ(chooser.files(), (std::vector<std::string>{"a.bmp", "b.BMP"}));
    chooser.SelectType(1);
    EXPECT_EQ(chooser.files(), (std::vector<std::string>{"a.bmp", "A.Bmp.txt", "b.BMP", "c.txt"}));

    struct Case {
        const char* typed;
        int selected;
    };
    for (const Case& c : {Case{"B.bmp", 2}, Case{"A.BMP", 0}, Case{"a.bmp.TXT", 1}, Case{"b", -1}, Case{"", -1}}) {
        chooser.SetFileName(c.typed);
        EXPECT_EQ(chooser.selectedFile(), c.selected) << c.typed;
    }
    chooser.ChooseFile(3);
    EXPECT_EQ(chooser.fileName(), "c.txt");
    EXPECT_EQ(chooser.selectedFile(), 3);
}

TEST(FileTypes, AreTheDescriptionPatternPairsOfTheFilterText)
{
    struct Case {
        std::string filter;
        std::vector<std::string> flat;   // description, pattern, ...
    };
    // Pairs come from splitting on |; a description without a pattern after it is dropped, and an
    // empty filter gives no types.
    const Case cases[] = {
        {"Icon Files  (*.ico)|*.ico|All Files  (*.*)|*.*", {"Icon Files  (*.ico)", "*.ico", "All Files  (*.*)", "*.*"}},
        {"Pictures|*.bmp;*.dib", {"Pictures", "*.bmp;*.dib"}},
        {"Lonely|*.a|Half", {"Lonely", "*.a"}},
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> flat;
        for (const FileChooser::FileType& type : ParseFileTypes(c.filter)) {
            flat.push_back(type.description);
            flat.push_back(type.pattern);
        }
        EXPECT_EQ(flat, c.flat) << c.filter;
    }
}

TEST_F(FileChooserTest, TheFullPathIsTheTextWhenItIsOneElseTheFolderAndOneBackslash)
{
    machine.scratch().MakeFolder("c/ICO");
    struct Case {
        const char* current;
        const char* typed;
        const char* path;
    };
    // Text starting with a drive, a backslash or a drive and colon is taken as it is; other text
    // is joined to the current folder with one backslash, which a root already ends with, and ..
    // stays unresolved. C:\ICO plus menu.bmp gives C:\ICO\menu.bmp.
    const Case cases[] = {
        {"C:\\", "menu.bmp", "C:\\menu.bmp"},
        {"C:\\ICO", "menu.bmp", "C:\\ICO\\menu.bmp"},
        {"C:\\ICO", "c:\\pics\\menu.bmp", "c:\\pics\\menu.bmp"},
        {"C:\\ICO", "\\pics\\menu.bmp", "\\pics\\menu.bmp"},
        {"C:\\ICO", "D:menu.bmp", "D:menu.bmp"},
        {"D:\\", "..\\menu.bmp", "D:\\..\\menu.bmp"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(host::SetCurrentDirectoryA(c.current)) << c.current;
        FileChooser chooser = Make(ChooserKind::Background);
        chooser.Activate();
        chooser.SetFileName(c.typed);
        EXPECT_EQ(chooser.FullPath(), c.path) << c.current << " + " << c.typed;
    }
}

TEST_F(FileChooserTest, ABackgroundIsTakenOnlyWhenItIsA640By480SixteenColourBitmapReadWhole)
{
    const std::vector<uint8_t> valid = Uncompressed16();
    std::vector<uint8_t> truncated = valid;
    truncated.resize(valid.size() - 1000);
    PutFile("PICS/plain.bmp", Text(valid));
    PutFile("PICS/topdown.bmp", Text(UncompressedBitmap(Picture(2), true)));
    PutFile("PICS/packed.bmp", Text(Rle4()));
    PutFile("PICS/photo.bmp.txt", "Holiday photo, not a picture file at all");
    PutFile("PICS/bitmap.bmp.txt", Text(valid));
    PutFile("PICS/bitmap.txt", Text(valid));
    PutFile("PICS/256.bmp", Text(Colours256Bitmap()));
    PutFile("PICS/small.bmp", Text(UncompressedBitmap(Picture(4, 320, 200), false)));
    PutFile("PICS/cut.bmp", Text(truncated));
    PutFile("PICS/empty.bmp", "");
    machine.scratch().MakeFolder("c/PICS/x.bmp");
    PutFile("root.bmp", Text(Rle4()));
    // Beside the drive's root folder, where no path of the machine leads.
    machine.scratch().WriteFile("root.bmp", Text(valid));

    struct Case {
        const char* typed;       // from C:\TRELLIQ.ZV\ico
        std::string accepted;    // the bytes taken, empty when refused
        int previewsAsked;
    };
    // An accepted file asks the preview once; a file refused earlier asks none. The path must
    // contain .bmp, so bitmap.txt is never read while bitmap.bmp.txt is, and photo.bmp.txt fails
    // before any preview. From ico, the extra .. steps stop at C:'s root, so the packed file there
    // is taken, not the one beside it.
    const Case cases[] = {
        {"C:\\PICS\\plain.bmp", Text(valid), 1},
        {"c:\\pics\\TOPDOWN.BMP", Text(UncompressedBitmap(Picture(2), true)), 1},
        {"\\PICS\\packed.bmp", Text(Rle4()), 1},
        {"\\PICS\\photo.bmp.txt", "", 0},
        {"\\PICS\\bitmap.bmp.txt", Text(valid), 1},   // tried: the path contains ".bmp"
        {"\\PICS\\bitmap.txt", "", 0},
        {"\\PICS\\256.bmp", "", 0},
        {"\\PICS\\small.bmp", "", 0},
        {"\\PICS\\cut.bmp", "", 0},
        {"\\PICS\\empty.bmp", "", 0},
        {"\\PICS\\x.bmp", "", 0},
        {"\\PICS\\missing.bmp", "", 0},
        {"..\\..\\..\\..\\root.bmp", Text(Rle4()), 1},
        {"Z:\\root.bmp", "", 0},
        {"C:\\PICS\\*.bmp", "", 0},
    };
    for (const Case& c : cases) {
        FileChooser chooser = Make(ChooserKind::Background);
        chooser.Activate();
        previews = 0;
        chooser.SetFileName(c.typed);
        const bool accepted = !c.accepted.empty();
        EXPECT_EQ(chooser.okEnabled(), accepted) << c.typed;
        EXPECT_EQ(chooser.hasPreview(), accepted) << c.typed;
        EXPECT_EQ(chooser.warningVisible(), !accepted) << c.typed;
        EXPECT_TRUE(Text(chooser.loaded()) == c.accepted) << c.typed;
        EXPECT_EQ(previews, c.previewsAsked) << c.typed;
    }
    // No refusal in the table produces a report.
    EXPECT_TRUE(machine.bridge().reports().empty()) << "a refused bitmap is refused silently\n" << Report();
}

TEST_F(FileChooserTest, ABackgroundThePreviewCannotDrawIsDroppedWithOkOff)
{
    PutFile("plain.bmp", Text(Uncompressed16()));
    // The file passes every check but the preview; once the preview refuses, the bytes are dropped
    // and Ok fails.
    FileChooser chooser = Make(ChooserKind::Background, false);
    chooser.Activate();
    chooser.SetFileName("C:\\plain.bmp");
    EXPECT_EQ(previews, 1);
    EXPECT_FALSE(chooser.okEnabled());
    EXPECT_FALSE(chooser.hasPreview());
    EXPECT_TRUE(chooser.warningVisible());
    EXPECT_FALSE(chooser.loaded().bytes);
    EXPECT_FALSE(chooser.Ok(program.get()));
    EXPECT_TRUE(machine.bridge().reports().empty()) << Report();
}

TEST_F(FileChooserTest, AnIconIsTakenWhenThePreviewReadsItElse1004WithTheItem)
{
    const std::vector<uint8_t> icon = IconFile(IconPixels(12));
    PutFile("ICONS/good.ico", Text(icon));
    PutFile("ICONS/garbage.ico", "MZ\x90\x00 this is a program, not an icon");
    PutFile("ICONS/empty.ico", "");
    PutFile("ICONS/icon.txt", Text(icon));
    machine.scratch().MakeFolder("c/ICONS/x.ico");

    struct Case {
        const char* typed;
        bool accepted;
        bool reported;
    };
    // An .ico the preview cannot read reports 1004 naming the item as its index plus 1, here
    // number 2 with the name as passed. A name without .ico, a folder and a missing file are
    // refused without a report. After a report Ok fails.
    const Case cases[] = {
        {"C:\\ICONS\\good.ico", true, false},
        {"C:\\ICONS\\garbage.ico", false, true},
        {"C:\\ICONS\\empty.ico", false, true},
        {"C:\\ICONS\\icon.txt", false, false},
        {"C:\\ICONS\\x.ico", false, false},
        {"C:\\ICONS\\missing.ico", false, false},
    };
    for (const Case& c : cases) {
        machine.bridge().Forget();
        FileChooser chooser = Make(ChooserKind::Icon);
        chooser.Activate("Caf\xe9 NT", 1);
        chooser.SetFileName(c.typed);
        EXPECT_EQ(chooser.okEnabled(), c.accepted) << c.typed;
        EXPECT_EQ(chooser.hasPreview(), c.accepted) << c.typed;
        EXPECT_EQ(Text(chooser.loaded()), c.accepted ? Text(icon) : "") << c.typed;
        if (!c.reported) {
            EXPECT_TRUE(machine.bridge().reports().empty()) << c.typed << "\n" << Report();
            continue;
        }
        ASSERT_EQ(machine.bridge().numbers(), std::vector<int>{1004}) << c.typed;
        EXPECT_NE(machine.bridge().reports()[0].text.find("Invalid Icon file for menu item\r\nnumber 2 (Caf\xe9 NT)"),
                  std::string::npos)
            << Report();
        EXPECT_FALSE(chooser.Ok(nullptr)) << c.typed;
    }
}

TEST_F(FileChooserTest, ReopeningTheIconChooserWithTheSameNameKeepsPreviewAndOkButNoBytes)
{
    PutFile("good.ico", Text(IconFile(IconPixels(9))));
    FileChooser chooser = Make(ChooserKind::Icon);
    chooser.Activate("DOS", 0);
    chooser.SetFileName("C:\\good.ico");
    // For an icon, Ok(nullptr) succeeds and TakeLoaded moves the bytes out. Activating again with
    // the same name and typing the same text checks nothing: preview and OK remain, but the bytes
    // are gone, so the second Ok hands over nothing.
    ASSERT_TRUE(chooser.Ok(nullptr));
    EXPECT_EQ(Text(chooser.TakeLoaded()), Text(IconFile(IconPixels(9))));

    previews = 0;
    chooser.Activate("DOS", 0);
    chooser.SetFileName("C:\\good.ico");   // the same text: nothing to validate
    EXPECT_EQ(previews, 0);
    EXPECT_TRUE(chooser.hasPreview());
    EXPECT_TRUE(chooser.okEnabled());
    EXPECT_FALSE(chooser.loaded().bytes);
    EXPECT_TRUE(chooser.Ok(nullptr));
    EXPECT_FALSE(chooser.TakeLoaded().bytes) << "OK hands nothing over: the item's icon stays";
}

TEST_F(FileChooserTest, ReopeningTheBackgroundChooserTurnsOkOffUntilTheFileIsChosenAgain)
{
    PutFile("PICS/plain.bmp", Text(Uncompressed16()));
    ASSERT_TRUE(host::SetCurrentDirectoryA("C:\\PICS"));
    FileChooser chooser = Make(ChooserKind::Background);
    chooser.Activate();
    ASSERT_EQ(chooser.files(), std::vector<std::string>{"plain.bmp"});
    chooser.ChooseFile(0);
    ASSERT_TRUE(chooser.okEnabled());
    // Deactivate, as on Cancel, drops the bytes; Activate then turns OK off and clears the
    // selection, so Ok fails until ChooseFile reads the file again and asks one preview.
    chooser.Deactivate();   // closed with Cancel
    EXPECT_FALSE(chooser.loaded().bytes);

    chooser.Activate();
    EXPECT_FALSE(chooser.okEnabled());
    EXPECT_FALSE(chooser.loaded().bytes);
    EXPECT_EQ(chooser.selectedFile(), -1);
    EXPECT_FALSE(chooser.Ok(program.get()));
    previews = 0;
    chooser.ChooseFile(0);
    EXPECT_EQ(previews, 1);
    EXPECT_TRUE(chooser.okEnabled());
    EXPECT_EQ(Text(chooser.loaded()), Text(Uncompressed16()));
}

TEST_F(FileChooserTest, OkThenSaveWritesTheChosenBitmapAsTheCurrentBase)
{
    PutFile("PICS/packed.bmp", Text(Rle4()));
    FileChooser chooser = Make(ChooserKind::Background);
    // Ok moves the bytes into the program, leaving none in the chooser; SaveConfiguration writes
    // them unchanged as CURBASE.TQB.
    dialogs.chooseBackground = [&] {
        chooser.Activate();
        chooser.SetFileName("C:\\PICS\\packed.bmp");
        return chooser.Ok(program.get());
    };
    program->mnuBackBitClick();
    EXPECT_TRUE(program->configChanged);
    EXPECT_FALSE(chooser.loaded().bytes) << "the bytes moved to the program";
    ASSERT_TRUE(program->SaveConfiguration()) << Report();
    EXPECT_EQ(machine.HomeFile("BMP/CURBASE.TQB").value_or("?"), Text(Rle4()));
}

TEST_F(FileChooserTest, DefaultThenSaveWritesTheDefaultBaseAsTheCurrentOne)
{
    // A background of the user's own before.
    machine.PutHomeFile("BMP/CURBASE.TQB", Text(Uncompressed16(9)));
    // The program is loaded and started again so that it begins with this background.
    Reload();
    ASSERT_EQ(Start(), StartupOutcome::Run) << Report();
    ASSERT_EQ(Text(std::vector<uint8_t>(program->backgroundImage.get(),
                                        program->backgroundImage.get() + program->backgroundImageSize)),
              Text(Uncompressed16(9)));

    FileChooser chooser = Make(ChooserKind::Background);
    dialogs.chooseBackground = [&] {
        chooser.Activate();
        // Default puts the program's default background in place; once saved, CURBASE.TQB is a
        // copy of DEFBASE.TQB.
        chooser.Default(*program);
        return true;
    };
    program->mnuBackBitClick();
    EXPECT_TRUE(program->configChanged);
    ASSERT_TRUE(program->SaveConfiguration()) << Report();
    const std::optional<std::string> base = machine.HomeFile("BMP/DEFBASE.TQB");
    ASSERT_TRUE(base);
    EXPECT_EQ(machine.HomeFile("BMP/CURBASE.TQB").value_or("?"), *base);
}

TEST_F(FileChooserTest, CancelLeavesTheBackgroundAsItWas)
{
    PutFile("plain.bmp", Text(Uncompressed16(5)));
    const std::string before(reinterpret_cast<const char*>(program->backgroundImage.get()),
                             static_cast<size_t>(program->backgroundImageSize));
    ASSERT_FALSE(before.empty());
    FileChooser chooser = Make(ChooserKind::Background);
    // The chooser accepts the file but the callback returns false, so mnuBackBitClick leaves
    // configChanged false and the background bytes as they were.
    dialogs.chooseBackground = [&] {
        chooser.Activate();
        chooser.SetFileName("C:\\plain.bmp");
        EXPECT_TRUE(chooser.okEnabled());
        chooser.Deactivate();
        return false;
    };
    program->mnuBackBitClick();
    EXPECT_FALSE(program->configChanged);
    EXPECT_FALSE(chooser.loaded().bytes);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(program->backgroundImage.get()),
                          static_cast<size_t>(program->backgroundImageSize)),
              before);
}
