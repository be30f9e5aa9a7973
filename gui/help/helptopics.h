#pragma once
// Which help page answers which help context. The windows carry their help
// contexts as numbers (the main window's commands, each dialog); a number
// without a page of its own is answered by the contents page. No widgets.

#include <span>
#include <string_view>

enum HelpContext : int {
    HelpContextEnabled = 2,             // Trelliq Enabled
    HelpContextMainWindow = 3,          // the main window, File, Edit, Options
    HelpContextRescueDiskette = 4,      // Create Rescue Diskette
    HelpContextCancel = 5,
    HelpContextSaveExit = 6,
    HelpContextAdd = 7,                 // Add..., Trelliq Add OS
    HelpContextDelete = 8,
    HelpContextSetAsDefault = 9,
    HelpContextProperties = 10,         // Properties..., the properties dialog, the icon chooser
    HelpContextStartupDelay = 11,
    HelpContextPartitionHiding = 12,    // Advanced Partition Hiding
    HelpContextConfigPassword = 13,     // Set Configuration Password...
    HelpContextBoottimePassword = 14,   // Set Boottime Password...
    HelpContextBackground = 15,         // Change Background Bitmap..., the bitmap chooser
    HelpContextHelp = 16,               // Help, Contents, About..., the about box
    HelpContextItemPassword = 46,       // the item password of the properties dialog
};

class HelpTopics {
public:
    struct Topic {
        int context;
        std::string_view page;   // file name in the help folder
    };

    static constexpr std::string_view ContentsPage = "index.html";
    // Opened by the about box's Tech Support button; no context of its own.
    static constexpr std::string_view SupportPage = "support.html";

    // Every context that has a page of its own, in ascending order.
    static std::span<const Topic> All();
    // The page of `context`; ContentsPage for a context without one.
    static std::string_view PageOf(int context);
};
