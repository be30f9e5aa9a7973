/*
 * Runs a file-open dialog for a menu background or an item icon. It lists a folder's sub-folders
 * and matching files, tracks the typed file name and checks the file that name points to.
 * ChangeDrive, OpenFolder and SelectType change the folder or type and call ReadLists, which
 * selects the file matching the name again. SetFileName and ChooseFile call Validate, which reads
 * the whole file and keeps it in loaded_ only when the checks and the preview loader accept it.
 * okEnabled_ gates Ok, which hands a background's bytes to the program; an icon's bytes are taken
 * with TakeLoaded.
 */
#include "app/filechooser.h"

#include <algorithm>
#include <cctype>
#include <strings.h>

#include "app/configurationprogram.h"
#include "engine/config/menubitmaps.h"
#include "engine/messages/formatnumbered.h"
#include "engine/messages/uibridge.h"
#include "platform/host/win32.h"

namespace {

// A menu background is 153 KB and an icon a few KB; a file past this is
// neither, and refusing it keeps a stray large file out of memory.
constexpr long MaxChosenFileSize = 16L * 1024 * 1024;

bool EqualIgnoringCase(const std::string& a, const std::string& b)
{
    // The sizes are compared first, so strncasecmp over a.size() bytes can never match only a
    // prefix of b.
    return a.size() == b.size() && ::strncasecmp(a.c_str(), b.c_str(), a.size()) == 0;
}

std::string Lower(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

void SortIgnoringCase(std::vector<std::string>& names)
{
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return ::strcasecmp(a.c_str(), b.c_str()) < 0; });
}

bool IsRoot(const std::string& folder)
{
    // Example: "C:\" is a root, so it gets no ".." entry; "C:\X" is not a root.
    return folder.size() == 3 && folder[1] == ':' && folder[2] == '\\';
}

std::string Join(const std::string& folder, const std::string& name)
{
    // Avoids a doubled backslash: "C:\" with "a" gives "C:\a", and "C:\X" with "a" gives "C:\X\a".
    return folder + (!folder.empty() && folder.back() == '\\' ? "" : "\\") + name;
}

// The entries of `folder` matching `mask`: its sub-folders (without "." and
// "..") when `wantFolders`, else its files. False when the folder cannot be
// listed at all (no such folder, a drive without files).
bool ListFolder(const std::string& folder, const std::string& mask, bool wantFolders, std::vector<std::string>& out)
{
    host::WIN32_FIND_DATAA found{};
    const host::HANDLE search = host::FindFirstFileA(Join(folder, mask).c_str(), &found);
    // A mask with no matches still counts as listed, with nothing added; any other failure means
    // the folder cannot be listed.
    if (search == host::INVALID_HANDLE_VALUE) return host::GetLastError() == host::ERROR_FILE_NOT_FOUND;
    do {
        const std::string name = found.cFileName;
        const bool isFolder = (found.dwFileAttributes & host::FILE_ATTRIBUTE_DIRECTORY) != 0;
        if (isFolder != wantFolders || name == "." || name == "..") continue;
        // Duplicates are dropped because ReadLists merges several masks into one list, and two
        // masks can find the same file.
        if (std::find(out.begin(), out.end(), name) == out.end()) out.push_back(name);
    } while (host::FindNextFileA(search, &found));
    host::FindClose(search);
    return true;
}

}  // namespace

std::vector<FileChooser::FileType> ParseFileTypes(const std::string& filter)
{
    std::vector<std::string> parts;
    size_t start = 0;
    // The loop uses <= so an empty last part is kept. Example: "Bitmaps|*.bmp|All|*.*" gives two
    // types, while "Bitmaps|*.bmp|All" gives one.
    while (start <= filter.size()) {
        size_t bar = filter.find('|', start);
        if (bar == std::string::npos) bar = filter.size();
        parts.push_back(filter.substr(start, bar - start));
        start = bar + 1;
    }
    std::vector<FileChooser::FileType> types;
    // A description without its pattern is left out.
    for (size_t i = 0; i + 1 < parts.size(); i += 2) types.push_back({parts[i], parts[i + 1]});
    return types;
}

LoadedFile ReadWholeFile(const std::string& path)
{
    LoadedFile file;
    const int fd = host::_open(path.c_str(), host::O_RDONLY_ | host::O_BINARY_, 0);
    if (fd < 0) return file;
    const long length = host::_filelength(fd);
    // A negative length or a file larger than MaxChosenFileSize leaves the result empty.
    if (length >= 0 && length <= MaxChosenFileSize) {
        auto bytes = std::make_unique<uint8_t[]>(static_cast<size_t>(length) + 1);
        const int got = host::_read(fd, bytes.get(), static_cast<unsigned>(length));
        // A short read discards the buffer, so a caller never sees part of a file.
        if (got == length) {
            file.bytes = std::move(bytes);
            file.size = length;
        }
    }
    host::_close(fd);
    return file;
}

FileChooser::FileChooser(ChooserKind kind, PreviewLoader previewLoader)
    : kind_(kind), previewLoader_(std::move(previewLoader))
{
    const uint32_t mask = host::GetLogicalDrives();
    for (int i = 0; i < 26; ++i) {
        // Bit i of the mask stands for drive 'A'+i, so the mask 0b101 lists A and C.
        if (mask & (1u << i)) drives_.push_back(static_cast<char>('A' + i));
    }
    folder_ = host::GetCurrentDirectoryA();
    if (folder_.empty()) folder_ = "C:\\";
    fileName_ = kind_ == ChooserKind::Background ? "*.bmp" : gUIBridge->GetString(IconInitialNameText);
}

void FileChooser::Activate(const std::string& itemName, int itemPosition)
{
    loaded_ = {};
    // Only the background chooser turns OK off here. The icon chooser's okEnabled_ keeps its last
    // value until the next Validate.
    if (kind_ == ChooserKind::Background) okEnabled_ = false;
    itemName_ = itemName;
    itemPosition_ = itemPosition;
    types_ = ParseFileTypes(gUIBridge->GetString(kind_ == ChooserKind::Background ? BackgroundTypesText : IconTypesText));
    // A type index left over from an earlier, longer list falls back to the first type.
    if (typeIndex_ >= static_cast<int>(types_.size())) typeIndex_ = 0;
    ReadLists();
    // Nothing is chosen while OK is off: choosing the same file again then
    // validates it again.
    if (kind_ == ChooserKind::Background) selectedFile_ = -1;
}

std::string FileChooser::IconCaption() const
{
    return FormatNumbered(gUIBridge->GetString(IconCaptionText), itemName_.c_str());
}

bool FileChooser::ChangeDrive(char letter)
{
    letter = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (std::find(drives_.begin(), drives_.end(), letter) == drives_.end()) return false;
    const std::string root = std::string(1, letter) + ":\\";
    std::vector<std::string> probe;
    // The new root is probed before switching, so a drive that cannot be listed leaves the folder
    // and the lists unchanged.
    if (!ListFolder(root, "*", true, probe)) return false;
    folder_ = root;
    ReadLists();
    return true;
}

bool FileChooser::OpenFolder(int index)
{
    if (index < 0 || index >= static_cast<int>(folders_.size())) return false;
    std::string next;
    if (folders_[index] == "..") {
        const size_t slash = folder_.find_last_of('\\');
        // Going up: "C:\X\Y" has its last slash at 4 and gives "C:\X". "C:\X" has its last slash
        // at 2 and gives "C:\".
        next = slash <= 2 ? folder_.substr(0, 2) + "\\" : folder_.substr(0, slash);
    } else {
        next = Join(folder_, folders_[index]);
    }
    std::vector<std::string> probe;
    if (!ListFolder(next, "*", true, probe)) return false;
    folder_ = next;
    ReadLists();
    return true;
}

void FileChooser::SelectType(int index)
{
    if (index < 0 || index >= static_cast<int>(types_.size())) return;
    typeIndex_ = index;
    ReadLists();
}

void FileChooser::ReadLists()
{
    folders_.clear();
    ListFolder(folder_, "*", true, folders_);
    SortIgnoringCase(folders_);
    // ".." is inserted after sorting, so it stays at the top.
    if (!IsRoot(folder_)) folders_.insert(folders_.begin(), "..");

    files_.clear();
    if (!types_.empty()) {
        const std::string& pattern = types_[typeIndex_].pattern;
        size_t start = 0;
        while (start <= pattern.size()) {
            size_t semicolon = pattern.find(';', start);
            if (semicolon == std::string::npos) semicolon = pattern.size();
            const std::string mask = pattern.substr(start, semicolon - start);
            // A pattern such as "*.bmp;*.dib" is split on ';', and empty pieces are skipped. The
            // files from all the masks are merged and sorted below.
            if (!mask.empty()) ListFolder(folder_, mask, false, files_);
            start = semicolon + 1;
        }
    }
    SortIgnoringCase(files_);
    SelectMatchingFile();
}

void FileChooser::SelectMatchingFile()
{
    selectedFile_ = -1;
    for (size_t i = 0; i < files_.size(); ++i) {
        if (EqualIgnoringCase(files_[i], fileName_)) {
            selectedFile_ = static_cast<int>(i);
            break;
        }
    }
}

void FileChooser::SetFileName(const std::string& text)
{
    // Text that has not changed neither selects a file again nor validates.
    if (text == fileName_) return;
    fileName_ = text;
    SelectMatchingFile();
    Validate();
}

void FileChooser::ChooseFile(int index)
{
    if (index < 0 || index >= static_cast<int>(files_.size())) return;
    // Choosing the file already named still validates it, which SetFileName would skip because the
    // text is unchanged.
    if (files_[index] == fileName_) {
        selectedFile_ = index;
        Validate();
        return;
    }
    SetFileName(files_[index]);
}

std::string FileChooser::FullPath() const
{
    // A name that starts with '\' or has a drive colon is used as it is. Otherwise it is joined to
    // the folder: "a.bmp" in "C:\X" gives "C:\X\a.bmp".
    if ((!fileName_.empty() && fileName_[0] == '\\') || (fileName_.size() >= 2 && fileName_[1] == ':')) {
        return fileName_;
    }
    return Join(folder_, fileName_);
}

void FileChooser::Validate()
{
    const std::string path = FullPath();
    if (kind_ == ChooserKind::Background) ValidateBackground(path);
    else ValidateIcon(path);
}

void FileChooser::ValidateBackground(const std::string& path)
{
    // Every early return leaves OK off, the warning shown and nothing loaded; only the last four
    // lines undo this.
    okEnabled_ = false;
    warningVisible_ = true;
    loaded_ = {};
    hasPreview_ = false;
    // The extension test only checks that the lower-cased path contains ".bmp", so the content
    // check decides the rest.
    if (Lower(path).find(".bmp") == std::string::npos) return;
    LoadedFile file = ReadWholeFile(path);
    if (!file.bytes || !IsMenuBackground(file.bytes.get(), static_cast<size_t>(file.size))) return;
    // A bitmap that passes the check but that the preview cannot draw is
    // treated as invalid: without a preview nothing may be chosen.
    if (!previewLoader_ || !previewLoader_(file.bytes.get(), static_cast<size_t>(file.size))) return;
    loaded_ = std::move(file);
    hasPreview_ = true;
    warningVisible_ = false;
    okEnabled_ = true;
}

void FileChooser::ValidateIcon(const std::string& path)
{
    loaded_ = {};
    hasPreview_ = false;
    okEnabled_ = false;
    if (Lower(path).find(".ico") == std::string::npos) return;
    LoadedFile file = ReadWholeFile(path);
    if (!file.bytes) return;
    if (!previewLoader_ || !previewLoader_(file.bytes.get(), static_cast<size_t>(file.size))) {
        // Only an icon that was read but that the preview rejects is reported, with the item's
        // position counted from 1.
        gUIBridge->ReportErrorNumber(InvalidIconError, SeverityError, nullptr,
                                     {itemPosition_ + 1, '(', itemName_.c_str(), ')'});
        return;
    }
    loaded_ = std::move(file);
    hasPreview_ = true;
    okEnabled_ = true;
}

bool FileChooser::Ok(ConfigurationProgram* program)
{
    if (!okEnabled_) return false;
    // Without a program, OK still returns true and the bytes stay in loaded_.
    if (kind_ == ChooserKind::Background && loaded_.bytes && program) {
        program->ReplaceBackground(std::move(loaded_.bytes), loaded_.size);
        loaded_ = {};
    }
    return true;
}

LoadedFile FileChooser::TakeLoaded()
{
    LoadedFile taken = std::move(loaded_);
    loaded_ = {};
    // A missing or zero-size file comes back as an empty LoadedFile, and loaded_ is cleared in
    // every case.
    if (!taken.bytes || taken.size <= 0) taken = {};
    return taken;
}

void FileChooser::Default(ConfigurationProgram& program)
{
    program.UseDefaultBackground();
}

void FileChooser::Deactivate()
{
    // Only a background's bytes are dropped here. An icon's bytes stay until the next Activate,
    // Validate or TakeLoaded.
    if (kind_ == ChooserKind::Background) loaded_ = {};
}
