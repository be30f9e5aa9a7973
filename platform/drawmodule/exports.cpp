// The drawing module's exports: thin C wrappers over the name surface and
// the PNG writer, so that nothing of Qt or the C++ library crosses.

#include "platform/drawmodule/tqdraw.h"

#include <algorithm>
#include <vector>

#include "platform/namesurface.h"
#include "platform/pngimage.h"

#define TQDRAW_EXPORT extern "C" __attribute__((visibility("default")))

TQDRAW_EXPORT int32_t tqdraw_RasterizeName(const char* name, uint8_t* pixels)
{
    const NameRaster raster = RasterizeName(name);
    std::copy(raster.pixels.begin(), raster.pixels.end(), pixels);
    return raster.drawn ? 1 : 0;
}

TQDRAW_EXPORT int32_t tqdraw_NameTextWidth(const char* name)
{
    return NameTextWidth(name);
}

TQDRAW_EXPORT int32_t tqdraw_EncodePng(const uint8_t* pixels, int32_t width, int32_t height, const uint8_t* palette,
                                       int32_t colours, TqDrawSink sink, void* context)
{
    const std::vector<uint8_t> png = EncodeIndexedPng(pixels, width, height, palette, colours);
    if (png.empty()) return 0;
    sink(context, png.data(), png.size());
    return 1;
}
