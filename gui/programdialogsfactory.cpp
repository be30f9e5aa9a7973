// The one place that chooses the dialogs' implementation.

#include "gui/programdialogsfactory.h"

#include "app/unattendedrun.h"

std::unique_ptr<ProgramDialogs> MakeProgramDialogs(QWidget* owner)
{
    (void)owner;
    return std::make_unique<HeadlessDialogs>();
}

void SetProgramDialogsOwner(ProgramDialogs& dialogs, QWidget* owner)
{
    (void)dialogs;
    (void)owner;
}
