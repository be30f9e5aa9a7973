#pragma once
// The dialogs the configuration program shows from its main window.

#include <memory>

#include "app/programdialogs.h"

class ConfigurationProgram;
class QWidget;

// The program's dialogs, owned by `owner` (the main window; may be null
// until it exists, see SetProgramDialogsOwner).
std::unique_ptr<ProgramDialogs> MakeProgramDialogs(QWidget* owner);
// The owner once the main window exists.
void SetProgramDialogsOwner(ProgramDialogs& dialogs, QWidget* owner);
// The program whose background the background chooser replaces.
void SetProgramDialogsProgram(ProgramDialogs& dialogs, ConfigurationProgram& program);
