#include "gui/programresources.h"

// The resources live in a static library: registered on first use. (Out
// of any namespace: Q_INIT_RESOURCE declares the registering function.)
static void RegisterProgramResources()
{
    static const bool registered = [] {
        Q_INIT_RESOURCE(programresources);
        return true;
    }();
    (void)registered;
}

QIcon ProgramIcon()
{
    RegisterProgramResources();
    return QIcon(QStringLiteral(":/MAINICON"));
}

QPixmap SplashPicture()
{
    RegisterProgramResources();
    return QPixmap(QStringLiteral(":/IDB_TQ_SPLASH"));
}
