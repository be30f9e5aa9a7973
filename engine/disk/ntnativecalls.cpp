/*
 * Binds ten ntdll.dll entry points by name into one table and uses them to read symbolic links in
 * NT's object namespace. LoadNtNativeCalls must have returned 0 before QuerySymbolicLink or
 * NtDiskOfDevice is called, since both call through gNative without checking it. NtDiskOfDevice
 * maps a volume device back to its disk by reading the \Device\HarddiskN\PartitionM links and
 * comparing their targets with the device name.
 */
#include "engine/disk/ntnativecalls.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "platform/host/win32.h"

namespace {

struct NativeCalls {
    host::RtlInitAnsiStringFn RtlInitAnsiString = nullptr;
    host::RtlInitUnicodeStringFn RtlInitUnicodeString = nullptr;
    host::RtlAnsiStringToUnicodeStringFn RtlAnsiStringToUnicodeString = nullptr;
    host::RtlUnicodeStringToAnsiStringFn RtlUnicodeStringToAnsiString = nullptr;
    host::RtlFreeUnicodeStringFn RtlFreeUnicodeString = nullptr;
    host::RtlFreeAnsiStringFn RtlFreeAnsiString = nullptr;
    host::ZwCreateSymbolicLinkObjectFn ZwCreateSymbolicLinkObject = nullptr;
    host::ZwOpenSymbolicLinkObjectFn ZwOpenSymbolicLinkObject = nullptr;
    host::ZwQuerySymbolicLinkObjectFn ZwQuerySymbolicLinkObject = nullptr;
    host::ZwCloseFn ZwClose = nullptr;
};

NativeCalls gNative;
// Set only after all ten calls are bound, so a failed load leaves the flag false and the next call
// tries again.
bool gNativeLoaded = false;

template <class Fn>
bool Bind(host::HMODULE module, const char* name, Fn* fn)
{
    *fn = reinterpret_cast<Fn>(host::GetProcAddress(module, name));
    // GetProcAddress gives null for a missing export, which makes Bind return false.
    return *fn != nullptr;
}

}  // namespace

int LoadNtNativeCalls()
{
    if (gNativeLoaded) return 0;
    char path[400];
    const uint32_t length = host::GetSystemDirectoryA(path, sizeof path);
    // GetSystemDirectoryA answers the length without its terminator, or the needed size when path
    // is too small. The suffix's sizeof is 11 with its terminator, so a 389-character directory
    // still fits in 400 bytes.
    if (length == 0 || length + sizeof "\\ntdll.dll" > sizeof path) return 1;
    std::strcat(path, "\\ntdll.dll");
    const host::HMODULE ntdll = host::LoadLibraryA(path);
    if (!ntdll) return 1;
    // Binding into a local table and copying it only on full success keeps gNative from ever being
    // half filled.
    NativeCalls calls;
    if (!Bind(ntdll, "RtlInitAnsiString", &calls.RtlInitAnsiString) ||
        !Bind(ntdll, "RtlInitUnicodeString", &calls.RtlInitUnicodeString) ||
        !Bind(ntdll, "RtlAnsiStringToUnicodeString", &calls.RtlAnsiStringToUnicodeString) ||
        !Bind(ntdll, "RtlUnicodeStringToAnsiString", &calls.RtlUnicodeStringToAnsiString) ||
        !Bind(ntdll, "RtlFreeUnicodeString", &calls.RtlFreeUnicodeString) ||
        !Bind(ntdll, "RtlFreeAnsiString", &calls.RtlFreeAnsiString) ||
        !Bind(ntdll, "ZwCreateSymbolicLinkObject", &calls.ZwCreateSymbolicLinkObject) ||
        !Bind(ntdll, "ZwOpenSymbolicLinkObject", &calls.ZwOpenSymbolicLinkObject) ||
        !Bind(ntdll, "ZwQuerySymbolicLinkObject", &calls.ZwQuerySymbolicLinkObject) ||
        !Bind(ntdll, "ZwClose", &calls.ZwClose)) {
        return 1;
    }
    gNative = calls;
    gNativeLoaded = true;
    return 0;
}

void ForgetNtNativeCalls()
{
    gNative = NativeCalls{};
    gNativeLoaded = false;
}

int32_t QuerySymbolicLink(const char* name, char* out, uint32_t size)
{
    host::ANSI_STRING ansiName;
    gNative.RtlInitAnsiString(&ansiName, name);
    host::UNICODE_STRING unicodeName;
    // Passing true makes the conversion allocate the Unicode buffer. It is freed right after the
    // open, whether or not the open succeeded.
    host::NTSTATUS status = gNative.RtlAnsiStringToUnicodeString(&unicodeName, &ansiName, true);
    if (status != host::STATUS_SUCCESS) return status;
    host::OBJECT_ATTRIBUTES attributes{sizeof(host::OBJECT_ATTRIBUTES), 0, &unicodeName,
                                       host::OBJ_CASE_INSENSITIVE, nullptr, nullptr};
    host::HANDLE link = 0;
    status = gNative.ZwOpenSymbolicLinkObject(&link, host::SYMBOLIC_LINK_ALL_ACCESS, &attributes);
    gNative.RtlFreeUnicodeString(&unicodeName);
    if (status != host::STATUS_SUCCESS) return status;

    char16_t target[512] = {};  // 1024 bytes
    // The length starts at 0 with room for 1024 bytes; the query fills in the target's length.
    host::UNICODE_STRING unicodeTarget{0, sizeof target, target};
    status = gNative.ZwQuerySymbolicLinkObject(link, &unicodeTarget, nullptr);
    gNative.ZwClose(link);  // closed on failure too
    if (status != host::STATUS_SUCCESS) return status;
    // The answer must fit the caller's buffer with its terminator.
    host::ANSI_STRING ansiTarget{0, static_cast<uint16_t>(size > 0 ? size - 1 : 0), out};
    // Passing false converts straight into out instead of allocating. With size 100, at most 99
    // characters are written, so out[99] stays free for the terminator.
    status = gNative.RtlUnicodeStringToAnsiString(&ansiTarget, &unicodeTarget, false);
    if (status != host::STATUS_SUCCESS) return status;
    out[ansiTarget.Length] = '\0';
    return 0;
}

int NtDiskOfDevice(const char* device, int* disk)
{
    if (std::strstr(device, "Dg0")) return -1;  // a volume of a dynamic disk group
    // Disks 0 to 7 and partitions 1 to 23 are tried, 184 links in all. A link that does not exist
    // fails its query and is passed over.
    for (unsigned i = 0; i < 8; ++i) {
        for (unsigned j = 1; j <= 23; ++j) {
            char name[100];
            std::snprintf(name, sizeof name, "\\Device\\Harddisk%u\\Partition%u", i, j);
            char target[100];
            // The first link whose target equals the device exactly, case included, gives the disk
            // number.
            if (QuerySymbolicLink(name, target, sizeof target) == 0 && std::strcmp(target, device) == 0) {
                *disk = static_cast<int>(i);
                return 0;
            }
        }
    }
    return -1;
}
