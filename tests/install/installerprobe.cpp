// A stand-in for the product installer: loads the install library with
// dlopen, calls every export once in the order an installation uses them,
// prints one line per call and unloads it. Run under valgrind by the tests.
//
//   tq_installprobe LIBRARY [DRIVE [BITMAP]]

#include <dlfcn.h>

#include <cstdio>

#include "install/tqinstl.h"

namespace {

template <typename Function>
Function Bind(void* library, const char* name)
{
    return reinterpret_cast<Function>(::dlsym(library, name));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s LIBRARY [DRIVE [BITMAP]]\n", argv[0]);
        return 2;
    }
    void* library = ::dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        std::fprintf(stderr, "%s\n", ::dlerror());
        return 2;
    }
    const auto setDrive = Bind<TqSetInstallExeDriveFn>(library, "_dll_SetInstallExeDrive");
    const auto driveLetters = Bind<TqGetInstallDriveLettersFn>(library, "_dll_GetInstallDriveLetters");
    const auto writeMbr = Bind<TqWriteTrelliqMBRFn>(library, "_dll_WriteTrelliqMBR");
    const auto enabled = Bind<TqIsTrelliqEnabledFn>(library, "_dll_IsTrelliqEnabled");
    const auto bitmap = Bind<TqIsBitmapUseableAsBackgroundFn>(library, "_dll_IsBitmapUseableAsBackground");
    const auto restore = Bind<TqRestoreMBRLiteFn>(library, "_dll_RestoreMBRLite");
    if (!setDrive || !driveLetters || !writeMbr || !enabled || !bitmap || !restore) {
        std::fprintf(stderr, "an export is missing\n");
        ::dlclose(library);
        return 2;
    }

    char letters[5] = {};
    const int32_t found = driveLetters(letters);
    std::printf("drives %d \"%s\"\n", found, letters);
    if (argc > 2) setDrive(argv[2][0]);
    std::printf("enabled %d\n", enabled());
    std::printf("bitmap %d\n", bitmap(argc > 3 ? argv[3] : "C:\\NONE.BMP"));
    std::printf("write-mbr %d\n", writeMbr());
    std::printf("enabled %d\n", enabled());
    std::printf("restore-mbr %s\n", restore() ? "true" : "false");
    std::printf("enabled %d\n", enabled());
    std::fflush(stdout);
    return ::dlclose(library) == 0 ? 0 : 3;
}
