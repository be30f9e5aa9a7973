#pragma once
// The pictures built into tqcfg32 as Qt resources: the program icon (the
// installation's default menu icon) and the splash picture "IDB_TQ_SPLASH".

#include <QIcon>
#include <QPixmap>

// ":/MAINICON", the icon of the about box and of the splash's system menu.
QIcon ProgramIcon();
// ":/IDB_TQ_SPLASH", 456 x 319.
QPixmap SplashPicture();
