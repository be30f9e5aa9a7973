#pragma once
// PNG files of indexed pictures, written with Qt GUI's image writer.

#include <cstdint>
#include <vector>

// `pixels` (`width` x `height` palette indices, row by row, top first) with
// `palette` (`colours` red, green, blue triplets, at most 256) as the bytes
// of an 8-bit indexed PNG file; empty when it could not be encoded.
std::vector<uint8_t> EncodeIndexedPng(const uint8_t* pixels, int width, int height, const uint8_t* palette,
                                      int colours);
