#include "tools/drawingmodule.h"

#include <dlfcn.h>

#include <cstdio>
#include <cstring>

#include "engine/config/bitmapformat.h"
#include "platform/drawmodule/tqdraw.h"
#include "platform/host/programdata.h"
#include "platform/namesurface.h"

// The module starts a GUI application that lives until the process ends,
// and the system's font configuration library keeps caches it never frees:
// leak checks of sanitizer builds are told so, for that library only. The
// module's own copy of this is hidden, so it is said here again.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libfontconfig.so\n";
}

namespace {

struct DrawingModule {
    bool tried = false;
    bool loaded = false;
    TqDrawRasterizeNameFn rasterizeName = nullptr;
    TqDrawNameTextWidthFn nameTextWidth = nullptr;
    TqDrawEncodePngFn encodePng = nullptr;
};

// dlerror's text without the path it starts with, which the line names already.
std::string Reason(const std::string& path)
{
    const char* error = ::dlerror();
    std::string reason = error ? error : "unknown error";
    if (reason.rfind(path + ": ", 0) == 0) reason.erase(0, path.size() + 2);
    return reason;
}

// Loaded at most once, never unloaded: the GUI application the module
// starts for drawing names must outlive every call.
const DrawingModule& TheModule()
{
    static DrawingModule module;
    if (module.tried) return module;
    module.tried = true;
    const std::string path = DrawingModulePath();
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        std::fprintf(stderr, "trelliq: cannot load the drawing module %s: %s\n", path.c_str(), Reason(path).c_str());
        return module;
    }
    for (auto [name, slot] : {std::pair<const char*, void**>{"tqdraw_RasterizeName",
                                                             reinterpret_cast<void**>(&module.rasterizeName)},
                              {"tqdraw_NameTextWidth", reinterpret_cast<void**>(&module.nameTextWidth)},
                              {"tqdraw_EncodePng", reinterpret_cast<void**>(&module.encodePng)}}) {
        *slot = ::dlsym(handle, name);
        if (!*slot) {
            std::fprintf(stderr, "trelliq: the drawing module %s has no export %s\n", path.c_str(), name);
            return module;
        }
    }
    module.loaded = true;
    return module;
}

void AppendBytes(void* context, const uint8_t* bytes, size_t size)
{
    std::vector<uint8_t>& out = *static_cast<std::vector<uint8_t>*>(context);
    out.insert(out.end(), bytes, bytes + size);
}

}  // namespace

std::string DrawingModulePath()
{
    return host::ProgramLibraryPath(TQDRAW_FILE_NAME).string();
}

bool LoadDrawingModule()
{
    return TheModule().loaded;
}

std::vector<uint8_t> EncodePalettePng(const uint8_t* pixels, int width, int height)
{
    std::vector<uint8_t> png;
    const DrawingModule& module = TheModule();
    if (!module.loaded) return png;
    uint8_t palette[3 * StandardPalette.size()];
    for (size_t i = 0; i < StandardPalette.size(); ++i) {
        palette[3 * i] = StandardPalette[i].red;
        palette[3 * i + 1] = StandardPalette[i].green;
        palette[3 * i + 2] = StandardPalette[i].blue;
    }
    if (!module.encodePng(pixels, width, height, palette, static_cast<int32_t>(StandardPalette.size()), AppendBytes,
                          &png)) {
        png.clear();
    }
    return png;
}

// The name surface of platform/namesurface.h, drawn by the module. Without
// it, as without a surface: all background, width -1.

NameRaster RasterizeName(const char* name)
{
    NameRaster raster;
    raster.pixels.fill(NameRasterBackground);
    const DrawingModule& module = TheModule();
    if (module.loaded) raster.drawn = module.rasterizeName(name, raster.pixels.data()) != 0;
    return raster;
}

int NameTextWidth(const char* name)
{
    const DrawingModule& module = TheModule();
    return module.loaded ? module.nameTextWidth(name) : -1;
}

bool NameFitsWidth(const char* name)
{
    const int width = NameTextWidth(name);
    return width >= 0 && width <= NameRasterWidth;
}
