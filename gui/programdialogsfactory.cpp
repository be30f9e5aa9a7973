// The one place that chooses the dialogs' implementation: the windows, or,
// on Qt's offscreen platform where no one can answer a modal dialog, the
// headless answers (the configuration password cannot be entered, new
// systems are added, the rest is cancelled).

#include "gui/programdialogsfactory.h"

#include <QGuiApplication>

#include "app/unattendedrun.h"
#include "gui/windowdialogs.h"

std::unique_ptr<ProgramDialogs> MakeProgramDialogs(QWidget* owner)
{
    if (QGuiApplication::platformName() == QLatin1String("offscreen")) return std::make_unique<HeadlessDialogs>();
    return std::make_unique<WindowDialogs>(owner);
}

void SetProgramDialogsOwner(ProgramDialogs& dialogs, QWidget* owner)
{
    if (auto* windows = dynamic_cast<WindowDialogs*>(&dialogs)) windows->setOwner(owner);
}

void SetProgramDialogsProgram(ProgramDialogs& dialogs, ConfigurationProgram& program)
{
    if (auto* windows = dynamic_cast<WindowDialogs*>(&dialogs)) windows->setProgram(&program);
}
