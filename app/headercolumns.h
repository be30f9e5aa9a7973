#pragma once
// Where a list's columns start when the user resizes the header above it.

#include <vector>

// Column 1 starts at 0 (the Add OS list; the main window keeps its column 1
// at 20, beside the row images); column k + 1 (k from 1) at the sum of the
// widths of the sections before section k, minus 1. Pixels; one start per
// section.
std::vector<int> ColumnStartsOfSections(const std::vector<int>& sectionWidths);
