#pragma once
// What the windows call for help: F1, the Help buttons, Help > Contents,
// the about box's Tech Support. Each opens (or reuses and raises) the one
// help window on a page of the help folder. When the folder or the page is
// missing, a box says so through the bridge, nothing opens, and the result
// is false.

#include <string_view>

class QWidget;

// The page of help context `context`; the contents page for a context
// without one. `parent`: the window asking (may be null).
bool ShowHelp(int context, QWidget* parent);
// The contents page.
bool ShowHelpContents(QWidget* parent);
// A page by its file name in the help folder (such as "support.html").
bool ShowHelpPage(std::string_view page, QWidget* parent);
