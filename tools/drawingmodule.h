#pragma once
// The drawing module (libtqdraw.so) as `trelliq` uses it: loaded on first
// use from the folder of the running program (installed: the library
// folder), so that the commands that draw nothing load nothing of Qt. This
// file also gives trelliq the name surface of platform/namesurface.h,
// answered by the module.

#include <cstdint>
#include <string>
#include <vector>

// Where the module is looked for: beside the running program, else in the
// installed library folder.
std::string DrawingModulePath();

// Loads the module once; false, after one line on standard error naming the
// file and the reason, when it or one of its exports cannot be had. Every
// command that draws calls it first and fails when it answers false.
bool LoadDrawingModule();

// `pixels` (`width` x `height` StandardPalette indices, row by row, top
// first) as the bytes of a PNG file; empty when the module is missing or the
// picture could not be encoded.
std::vector<uint8_t> EncodePalettePng(const uint8_t* pixels, int width, int height);
