// "Show Changes...": the save run in the host's dry run, and the program's
// state put back afterwards, since the save also changes things in memory.

#include <cstring>
#include <vector>

#include "app/configurationprogram.h"
#include "app/savechanges.h"
#include "engine/config/configurationrun.h"
#include "engine/config/qzbootconfiguration.h"

namespace {

// What a save changes in memory besides the files: kept before, put back after.
class ProgramSnapshot {
public:
    // Copies everything at construction, so it must be built before the save runs. With a null
    // configuration, only the two program flags are kept and restored.
    ProgramSnapshot(ConfigurationProgram& program, QZBootConfiguration* configuration)
        : program_(program), configuration_(configuration),
          configChanged_(program.configChanged), rebootOnExit_(program.rebootOnExit)
    {
        if (!configuration_) return;
        seconds_ = configuration_->timer->seconds;
        delayOn_ = configuration_->timer->delayOn;
        indefinite_ = configuration_->timer->indefinite;
        enabled_ = configuration_->config->enabled;
        advancedHiding_ = configuration_->config->advancedHiding;
        lastSave_ = configuration_->lastSave;
        backupDone_ = configuration_->backupDone();
        // Without a parser, 0 is stored, and Restore writes nothing back to it.
        parserStatus_ = configuration_->parser ? configuration_->parser->status : 0;
        // Items are kept by index, so Restore relies on the save keeping the item order.
        for (int i = 0; i < configuration_->itemCount; ++i) {
            ItemPlace place;
            CopyPlace(*configuration_->items[i], place);
            items_.push_back(place);
        }
    }

    // Puts the kept values back in place. It does not undo files, since the dry run wrote none.
    void Restore()
    {
        program_.configChanged = configChanged_;
        program_.rebootOnExit = rebootOnExit_;
        if (!configuration_) return;
        configuration_->timer->seconds = seconds_;
        configuration_->timer->delayOn = delayOn_;
        configuration_->timer->indefinite = indefinite_;
        configuration_->config->enabled = enabled_;
        // Through the setter: the items' automatic masks follow the flag.
        if (configuration_->config->advancedHiding != advancedHiding_) {
            configuration_->config->SetAdvancedHiding(advancedHiding_);
        }
        configuration_->lastSave = lastSave_;
        // A save may mark the backup as taken. Putting the flag back lets the later real save see
        // what it would have seen without the preview.
        configuration_->setBackupDone(backupDone_);
        if (configuration_->parser) configuration_->parser->status = parserStatus_;
        // Only indices present both now and in the snapshot are restored. Extra items on either
        // side are left as they are.
        for (int i = 0; i < configuration_->itemCount && i < static_cast<int>(items_.size()); ++i) {
            CopyPlace(items_[i], *configuration_->items[i]);
        }
    }

private:
    // What a save changes of an item: its files' names and its rectangle.
    struct ItemPlace {
        // Each array takes its size from the matching QZMenuItemData member, so the memcpy in
        // CopyPlace copies exactly the item's whole field.
        char bitmapDir[sizeof QZMenuItemData::bitmapDir];
        char normalFile[sizeof QZMenuItemData::normalFile];
        char selectedFile[sizeof QZMenuItemData::selectedFile];
        char iconFile[sizeof QZMenuItemData::iconFile];
        int16_t left, top, width, height;
    };
    template <typename From, typename To>
    static void CopyPlace(const From& from, To& to)
    {
        std::memcpy(to.bitmapDir, from.bitmapDir, sizeof to.bitmapDir);
        std::memcpy(to.normalFile, from.normalFile, sizeof to.normalFile);
        std::memcpy(to.selectedFile, from.selectedFile, sizeof to.selectedFile);
        std::memcpy(to.iconFile, from.iconFile, sizeof to.iconFile);
        to.left = from.left;
        to.top = from.top;
        to.width = from.width;
        to.height = from.height;
    }

    ConfigurationProgram& program_;
    QZBootConfiguration* configuration_;
    bool configChanged_;
    bool rebootOnExit_;
    int16_t seconds_ = 0;
    int32_t delayOn_ = 0;
    int32_t indefinite_ = 0;
    int32_t enabled_ = 0;
    int32_t advancedHiding_ = 0;
    SaveParts lastSave_;
    bool backupDone_ = false;
    int32_t parserStatus_ = 0;
    std::vector<ItemPlace> items_;
};

}  // namespace

// The snapshot is taken before the dry run and restored only after it has ended.
SaveChangeList ConfigurationProgram::PreviewSave()
{
    ProgramSnapshot snapshot(*this, configuration());
    const SaveOutcome outcomeBefore = lastSave_;
    SaveChangeList list = DryRunSave([this] { return SaveConfiguration(); });
    snapshot.Restore();
    // SaveConfiguration always sets lastSave_ (Refused, Complete or Incomplete) and the snapshot
    // does not hold it, so it is put back here.
    lastSave_ = outcomeBefore;
    return list;
}
