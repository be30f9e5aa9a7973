#pragma once
#include <ostream>

// Prints what the host sees of the current machine: the Windows it plays,
// each disk as the geometry control reports it, each drive letter.
void PrintMachineCheck(std::ostream& out);
