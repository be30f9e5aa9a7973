/*
 * libtqdraw.so: the name drawing and PNG writing of `trelliq`, with Qt GUI
 * and the embedded font inside, in a module of its own so that the commands
 * that draw nothing load nothing of Qt. Loaded with dlopen from the folder
 * of the running program and never unloaded (the GUI application it starts
 * lives until the process ends). Plain C exports; one thread.
 */
#ifndef TRELLIQ_PLATFORM_DRAWMODULE_TQDRAW_H
#define TRELLIQ_PLATFORM_DRAWMODULE_TQDRAW_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The module's file name, looked for beside the program. */
#define TQDRAW_FILE_NAME "libtqdraw.so"

/* `name` (Windows characters, zero-terminated, may be null) drawn as
 * RasterizeName draws it into `pixels`, which holds NameRasterWidth x
 * NameRasterHeight bytes (row by row, top first). 1 when a surface drew it,
 * 0 when none could be had (all background). */
int32_t tqdraw_RasterizeName(const char* name, uint8_t* pixels);

/* Advance width of `name` in pixels; -1 without a surface. */
int32_t tqdraw_NameTextWidth(const char* name);

/* Receives the bytes of an encoded file, possibly in several pieces. */
typedef void (*TqDrawSink)(void* context, const uint8_t* bytes, size_t size);

/* `pixels` (`width` x `height` palette indices, row by row, top first) with
 * `palette` (`colours` red, green, blue triplets) as an indexed PNG file,
 * handed to `sink`. 1 on success, 0 when the picture could not be encoded
 * (nothing handed over). */
int32_t tqdraw_EncodePng(const uint8_t* pixels, int32_t width, int32_t height, const uint8_t* palette,
                         int32_t colours, TqDrawSink sink, void* context);

typedef int32_t (*TqDrawRasterizeNameFn)(const char*, uint8_t*);
typedef int32_t (*TqDrawNameTextWidthFn)(const char*);
typedef int32_t (*TqDrawEncodePngFn)(const uint8_t*, int32_t, int32_t, const uint8_t*, int32_t, TqDrawSink, void*);

#ifdef __cplusplus
}
#endif

#endif
