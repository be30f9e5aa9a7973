/*
 * Declares the ntdll types, status codes and function-pointer signatures used when the engine
 * binds native calls by name at run time. The pointer types must match the real calls exactly,
 * because a mismatch is not caught when the address is looked up.
 */
#pragma once
// The native calls of Windows NT's ntdll.dll that the engine binds at run
// time by name (LoadLibraryA + GetProcAddress): counted strings and the
// symbolic-link objects of the object namespace.

#include <cstdint>

#include "platform/host/win32.h"

namespace host {

using NTSTATUS = int32_t;
inline constexpr NTSTATUS STATUS_SUCCESS = 0;
// As int32_t, every status here except STATUS_SUCCESS is negative: a top nibble of 0x8 marks a
// warning and 0xC an error, following NTSTATUS severity bits.
inline constexpr NTSTATUS STATUS_BUFFER_OVERFLOW = static_cast<NTSTATUS>(0x80000005);
inline constexpr NTSTATUS STATUS_INVALID_HANDLE = static_cast<NTSTATUS>(0xC0000008);
inline constexpr NTSTATUS STATUS_INVALID_PARAMETER = static_cast<NTSTATUS>(0xC000000D);
inline constexpr NTSTATUS STATUS_ACCESS_DENIED = static_cast<NTSTATUS>(0xC0000022);
inline constexpr NTSTATUS STATUS_BUFFER_TOO_SMALL = static_cast<NTSTATUS>(0xC0000023);
inline constexpr NTSTATUS STATUS_OBJECT_NAME_NOT_FOUND = static_cast<NTSTATUS>(0xC0000034);
inline constexpr NTSTATUS STATUS_NO_MEMORY = static_cast<NTSTATUS>(0xC0000017);

// Lengths are in bytes, so a five-character UNICODE_STRING has Length 10. The uint16_t fields cap
// a string at 65,535 bytes.
struct ANSI_STRING {
    uint16_t Length;          // bytes, without the terminator
    uint16_t MaximumLength;
    char* Buffer;
};
struct UNICODE_STRING {
    uint16_t Length;          // bytes, without the terminator
    uint16_t MaximumLength;
    char16_t* Buffer;
};
// Names an object by ObjectName relative to RootDirectory; a null root means the name is a full
// object-namespace path.
struct OBJECT_ATTRIBUTES {
    uint32_t Length;          // sizeof(OBJECT_ATTRIBUTES)
    HANDLE RootDirectory;
    UNICODE_STRING* ObjectName;
    uint32_t Attributes;
    void* SecurityDescriptor;
    void* SecurityQualityOfService;
};
// Makes the name lookup ignore case.
inline constexpr uint32_t OBJ_CASE_INSENSITIVE = 0x40;
inline constexpr uint32_t SYMBOLIC_LINK_ALL_ACCESS = 0xF0001;

using RtlInitAnsiStringFn = void (*)(ANSI_STRING*, const char*);
using RtlInitUnicodeStringFn = void (*)(UNICODE_STRING*, const char16_t*);
using RtlAnsiStringToUnicodeStringFn = NTSTATUS (*)(UNICODE_STRING*, const ANSI_STRING*, bool allocate);
using RtlUnicodeStringToAnsiStringFn = NTSTATUS (*)(ANSI_STRING*, const UNICODE_STRING*, bool allocate);
using RtlFreeUnicodeStringFn = void (*)(UNICODE_STRING*);
using RtlFreeAnsiStringFn = void (*)(ANSI_STRING*);
using ZwCreateSymbolicLinkObjectFn = NTSTATUS (*)(HANDLE*, uint32_t, OBJECT_ATTRIBUTES*, UNICODE_STRING*);
using ZwOpenSymbolicLinkObjectFn = NTSTATUS (*)(HANDLE*, uint32_t, OBJECT_ATTRIBUTES*);
using ZwQuerySymbolicLinkObjectFn = NTSTATUS (*)(HANDLE, UNICODE_STRING*, uint32_t*);
using ZwCloseFn = NTSTATUS (*)(HANDLE);

}  // namespace host
