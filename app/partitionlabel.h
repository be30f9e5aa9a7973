#pragma once
// How the Add OS list and the properties dialog name a partition's place.

#include <string>

class QZPartition;

// UI text 413 ("Ext") for an extended entry (type 5 or 15); else, for a
// partition with a class number, "%s1 - %d2" with UI text 422 ("Log") or
// 436 ("Pri") and that number ("Pri - 1", "Log - 2"); else, and for no
// partition, the empty text.
std::string PartitionLabel(const QZPartition* partition);
