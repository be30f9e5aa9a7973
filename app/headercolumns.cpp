/*
 * Turns header section widths into column starts: first 0, then running sum minus 1 (widths 100,
 * 50 give 0, 99).
 */
#include "app/headercolumns.h"

#include <cstddef>

std::vector<int> ColumnStartsOfSections(const std::vector<int>& sectionWidths)
{
    std::vector<int> starts;
    int before = 0;
    for (std::size_t k = 0; k < sectionWidths.size(); ++k) {
        starts.push_back(k == 0 ? 0 : before - 1);
        before += sectionWidths[k];
    }
    return starts;
}
