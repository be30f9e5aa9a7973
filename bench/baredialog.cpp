// A bare Qt Widgets program: one empty dialog, shown once, then the end.
// The yardstick that tqcfg32's unattended run is timed against.

#include <QApplication>
#include <QDialog>

#include <cstdlib>

int main(int argc, char** argv)
{
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication application(argc, argv);
    QDialog dialog;
    dialog.show();
    QApplication::processEvents();
    return 0;
}
