#pragma once
// The logic of the two file choosers with a preview, TfQzBckBt (the menu
// background) and TfQzChngI (an item's icon): the drives of the described
// machine, the current folder and its sub-folders, the file list under the
// chosen type, the file-name edit bound to the list, the full path of the
// name, and the validation that decides the preview, the warning and OK.
//
// Every path is a Windows path read through the host layer, which maps it
// to the drive's files and keeps ".." at the drive's root, so nothing
// outside the described drives is read. Texts are Windows texts.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/programdialogs.h"

class ConfigurationProgram;

enum class ChooserKind { Background, Icon };

class FileChooser {
public:
    static constexpr int BackgroundHelpContext = 15;
    static constexpr int IconHelpContext = 10;
    static constexpr int BackgroundTypesText = 48;  // "Bitmap files (*.bmp)|*.bmp|All files (*.*)|*.*"
    static constexpr int IconTypesText = 250;       // "Icon Files  (*.ico)|*.ico|All Files  (*.*)|*.*"
    static constexpr int IconCaptionText = 415;     // "Trelliq Change Icon for %s1"
    static constexpr int IconInitialNameText = 507; // "*.ico"
    static constexpr int InvalidIconError = 1004;

    // Whether the window can draw the bytes as its preview (it keeps the
    // picture when it answers true). A bitmap also has to pass the menu
    // background check first; an icon is accepted on this answer alone.
    using PreviewLoader = std::function<bool(const uint8_t* bytes, size_t size)>;

    struct FileType {
        std::string description;
        std::string pattern;   // one or more masks separated by ';'
    };

    // Starts in the process's current directory (the main window leaves it
    // in the home directory's "ico" folder), with the initial file name.
    FileChooser(ChooserKind kind, PreviewLoader previewLoader);

    ChooserKind kind() const { return kind_; }

    // FormActivate: forgets loaded bytes (the bitmap chooser also disables
    // OK), takes the caption's item (icon chooser: the name the properties
    // dialog shows and its 0-based menu position, for 1004), the file types
    // and re-reads both lists. The file name, the preview and, for icons,
    // OK's state and the list's selection stay from the last time.
    void Activate(const std::string& itemName = "", int itemPosition = 0);
    // The icon chooser's caption: UI text 415 with the item's name (the
    // background chooser keeps its form's own).
    std::string IconCaption() const;
    int helpContext() const { return kind_ == ChooserKind::Background ? BackgroundHelpContext : IconHelpContext; }

    // ---- drives -------------------------------------------------------------
    // The machine's drive letters (GetLogicalDrives), upper case, in order.
    const std::vector<char>& drives() const { return drives_; }
    char drive() const { return folder_.empty() ? 'C' : folder_[0]; }
    // Goes to the root of `letter`. False (nothing changes) when the drive
    // has no files to browse.
    bool ChangeDrive(char letter);

    // ---- folders ------------------------------------------------------------
    // The current folder ("C:\" or "C:\TRELLIQ.ZV\ico", no trailing backslash
    // but at a root).
    const std::string& folder() const { return folder_; }
    // ".." (not at a root), then the sub-folders, sorted ignoring case.
    const std::vector<std::string>& folders() const { return folders_; }
    // Opens entry `index` of folders() (".." goes up). False for no entry
    // or a folder that cannot be listed.
    bool OpenFolder(int index);

    // ---- file types and files ---------------------------------------------
    const std::vector<FileType>& types() const { return types_; }
    int typeIndex() const { return typeIndex_; }
    void SelectType(int index);
    // The current folder's files matching the type, sorted ignoring case.
    const std::vector<std::string>& files() const { return files_; }
    // The file list's selection: the first file equal to the name ignoring
    // case, -1 for none.
    int selectedFile() const { return selectedFile_; }

    // ---- the file name and its validation --------------------------------
    const std::string& fileName() const { return fileName_; }
    // ebxFileNameChange: the edit's text changed. Selects the matching file
    // and validates. Nothing happens when the text is the one already held.
    void SetFileName(const std::string& text);
    // A file chosen in the list: its name is written into the edit; chosen
    // again with the name unchanged it is validated again.
    void ChooseFile(int index);
    // The name as a path: the text itself when it starts with a backslash or
    // names a drive ("X:"), else the folder, one backslash, the text.
    std::string FullPath() const;

    bool okEnabled() const { return okEnabled_; }
    bool hasPreview() const { return hasPreview_; }
    // The background warning ("Only 640x480 16 color ..."): shown unless a
    // valid bitmap is previewed.
    bool warningVisible() const { return warningVisible_; }
    const LoadedFile& loaded() const { return loaded_; }

    // ---- buttons ------------------------------------------------------------
    // btnOKClick: false while OK is disabled (nothing happens). Background:
    // loaded bytes go to the program's background (ownership moves).
    bool Ok(ConfigurationProgram* program);
    // Icon chooser after OK: the loaded bytes, handed over (empty when none
    // were loaded since the dialog opened).
    LoadedFile TakeLoaded();
    // btnDefaultClick: the default base becomes the background.
    void Default(ConfigurationProgram& program);
    // FormDeactivate (bitmap chooser): bytes not handed over are freed.
    void Deactivate();

private:
    void Validate();
    void ValidateBackground(const std::string& path);
    void ValidateIcon(const std::string& path);
    void ReadLists();
    void SelectMatchingFile();

    ChooserKind kind_;
    PreviewLoader previewLoader_;
    std::vector<char> drives_;
    std::string folder_;
    std::vector<std::string> folders_;
    std::vector<FileType> types_;
    int typeIndex_ = 0;
    std::vector<std::string> files_;
    int selectedFile_ = -1;
    std::string fileName_;
    std::string itemName_;
    int itemPosition_ = 0;
    bool okEnabled_ = false;
    bool hasPreview_ = false;
    bool warningVisible_ = true;
    LoadedFile loaded_;
};

// The pairs of a file-dialog filter text: "description|pattern|...".
std::vector<FileChooser::FileType> ParseFileTypes(const std::string& filter);

// The whole file at `path` through the host, or nothing when it cannot be
// opened (a folder, a missing file) or read to its length.
LoadedFile ReadWholeFile(const std::string& path);
