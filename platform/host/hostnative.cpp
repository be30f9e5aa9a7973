// ntdll.dll's counted strings and symbolic-link objects, and the run-time
// binding that finds them by name. A description may leave calls out.

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "platform/host/hoststate.h"
#include "platform/host/ntnative.h"

namespace host {
namespace {

// The one module handle LoadLibraryA hands out; GetProcAddress answers only for this value.
constexpr HMODULE kNtdllModule = 0x7C900000;

void InitAnsi(ANSI_STRING* s, const char* text)
{
    // Points the counted string at the caller's text without copying it. The length is capped at
    // 0xFFFE so that MaximumLength, which adds the terminator, still fits in 16 bits. A null text
    // gives an empty string with a null buffer.
    size_t n = text ? std::min<size_t>(std::strlen(text), 0xFFFE) : 0;
    s->Length = static_cast<uint16_t>(n);
    s->MaximumLength = static_cast<uint16_t>(text ? n + 1 : 0);
    s->Buffer = const_cast<char*>(text);
}

void InitUnicode(UNICODE_STRING* s, const char16_t* text)
{
    // Lengths are in bytes and stop at 0x7FFE units so both fit in 16 bits; u"AB" gives Length 4
    // and MaximumLength 6. The buffer aliases the caller's text.
    size_t n = 0;
    while (text && text[n] && n < 0x7FFE) ++n;
    s->Length = static_cast<uint16_t>(n * 2);
    s->MaximumLength = static_cast<uint16_t>(text ? n * 2 + 2 : 0);
    s->Buffer = const_cast<char16_t*>(text);
}

// The object names here are plain ASCII; other characters become '?'.
NTSTATUS AnsiToUnicode(UNICODE_STRING* dst, const ANSI_STRING* src, bool allocate)
{
    size_t n = src->Length;
    // With allocate, a new[] buffer with room for the terminator is made, and FreeUnicode must
    // release it. Otherwise the caller's MaximumLength must hold the 2*n bytes of text.
    if (allocate) {
        dst->Buffer = new char16_t[n + 1];
        dst->MaximumLength = static_cast<uint16_t>(n * 2 + 2);
    } else if (dst->MaximumLength < n * 2) {
        return STATUS_BUFFER_OVERFLOW;
    }
    for (size_t i = 0; i < n; ++i) {
        unsigned char c = static_cast<unsigned char>(src->Buffer[i]);
        dst->Buffer[i] = c < 0x80 ? c : u'?';
    }
    // The terminator is written only when there is room: five characters into a 10-byte buffer end
    // unterminated, and into a 12-byte buffer they end in 0.
    if (dst->MaximumLength >= n * 2 + 2) dst->Buffer[n] = 0;
    dst->Length = static_cast<uint16_t>(n * 2);
    return STATUS_SUCCESS;
}

NTSTATUS UnicodeToAnsi(ANSI_STRING* dst, const UNICODE_STRING* src, bool allocate)
{
    // Keeps each UTF-16 unit below 0x80 as one byte and turns the rest into '?'. Without allocate
    // the caller's buffer must hold n bytes, and a terminator follows only when MaximumLength
    // exceeds n.
    size_t n = src->Length / 2;
    if (allocate) {
        dst->Buffer = new char[n + 1];
        dst->MaximumLength = static_cast<uint16_t>(n + 1);
    } else if (dst->MaximumLength < n) {
        return STATUS_BUFFER_OVERFLOW;
    }
    for (size_t i = 0; i < n; ++i) dst->Buffer[i] = src->Buffer[i] < 0x80 ? static_cast<char>(src->Buffer[i]) : '?';
    if (dst->MaximumLength > n) dst->Buffer[n] = '\0';
    dst->Length = static_cast<uint16_t>(n);
    return STATUS_SUCCESS;
}

void FreeUnicode(UNICODE_STRING* s)
{
    // Meant for buffers allocated by the conversions above. The fields are then zeroed, so a
    // second call deletes a null pointer and does nothing.
    delete[] s->Buffer;
    s->Buffer = nullptr;
    s->Length = s->MaximumLength = 0;
}

void FreeAnsi(ANSI_STRING* s)
{
    delete[] s->Buffer;
    s->Buffer = nullptr;
    s->Length = s->MaximumLength = 0;
}

NTSTATUS CreateLink(HANDLE*, uint32_t, OBJECT_ATTRIBUTES*, UNICODE_STRING*)
{
    return STATUS_ACCESS_DENIED;  // this system never creates links
}

NTSTATUS OpenLink(HANDLE* link, uint32_t access, OBJECT_ATTRIBUTES* attributes)
{
    (void)access;
    // The requested access is never checked; only the attribute block's size and the presence of a
    // name are.
    if (!link || !attributes || attributes->Length != sizeof(OBJECT_ATTRIBUTES) || !attributes->ObjectName) {
        return STATUS_INVALID_PARAMETER;
    }
    const UNICODE_STRING* name = attributes->ObjectName;
    std::string text;
    // The name is narrowed one UTF-16 unit per char, with non-ASCII units becoming '?', before
    // SymbolicLinkTarget resolves it.
    for (size_t i = 0; i < name->Length / 2u; ++i) text += static_cast<char>(name->Buffer[i] < 0x80 ? name->Buffer[i] : '?');
    std::string target;
    if (!SymbolicLinkTarget(text, &target)) return STATUS_OBJECT_NAME_NOT_FOUND;
    HostObject object{HostObject::Kind::SymbolicLink};
    object.target = target;
    *link = NewHandle(object);
    return STATUS_SUCCESS;
}

NTSTATUS QueryLink(HANDLE link, UNICODE_STRING* target, uint32_t* returned)
{
    HostObject* object = FindHandle(link);
    if (!object || object->kind != HostObject::Kind::SymbolicLink) return STATUS_INVALID_HANDLE;
    const std::string& text = object->target;
    // The target's byte length is reported even when the buffer is too small, so a caller can size
    // a second try.
    if (returned) *returned = static_cast<uint32_t>(text.size() * 2);
    if (!target || target->MaximumLength < text.size() * 2) return STATUS_BUFFER_TOO_SMALL;
    // Each target byte is widened to one UTF-16 unit; only Length is set and no terminator is
    // written.
    for (size_t i = 0; i < text.size(); ++i) target->Buffer[i] = static_cast<unsigned char>(text[i]);
    target->Length = static_cast<uint16_t>(text.size() * 2);
    return STATUS_SUCCESS;
}

NTSTATUS CloseObject(HANDLE handle)
{
    return CloseHandle(handle) ? STATUS_SUCCESS : STATUS_INVALID_HANDLE;
}

const std::map<std::string, void*>& NativeCalls()
{
    // Built once on first use. The keys are the exact, case-sensitive names GetProcAddress
    // accepts.
    static const std::map<std::string, void*> calls = {
        {"RtlInitAnsiString", reinterpret_cast<void*>(&InitAnsi)},
        {"RtlInitUnicodeString", reinterpret_cast<void*>(&InitUnicode)},
        {"RtlAnsiStringToUnicodeString", reinterpret_cast<void*>(&AnsiToUnicode)},
        {"RtlUnicodeStringToAnsiString", reinterpret_cast<void*>(&UnicodeToAnsi)},
        {"RtlFreeUnicodeString", reinterpret_cast<void*>(&FreeUnicode)},
        {"RtlFreeAnsiString", reinterpret_cast<void*>(&FreeAnsi)},
        {"ZwCreateSymbolicLinkObject", reinterpret_cast<void*>(&CreateLink)},
        {"ZwOpenSymbolicLinkObject", reinterpret_cast<void*>(&OpenLink)},
        {"ZwQuerySymbolicLinkObject", reinterpret_cast<void*>(&QueryLink)},
        {"ZwClose", reinterpret_cast<void*>(&CloseObject)},
    };
    return calls;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    // Lengths are compared first; the unsigned char cast keeps tolower defined for bytes above
    // 0x7F.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

HMODULE LoadLibraryA(const char* path)
{
    const MachineDescription& m = CurrentMachine();
    // Loading works only on an NT machine, and only for the full path of ntdll.dll in the
    // description's system directory, compared without case. A bare "ntdll.dll" fails with
    // ERROR_MOD_NOT_FOUND.
    if (path && m.PlatformId() == VER_PLATFORM_WIN32_NT &&
        EqualNoCase(path, m.systemDirectory + "\\ntdll.dll")) {
        return kNtdllModule;
    }
    SetLastError(ERROR_MOD_NOT_FOUND);
    return 0;
}

void* GetProcAddress(HMODULE module, const char* name)
{
    const MachineDescription& m = CurrentMachine();
    // missingNativeCalls is checked before the table, so a description can hide a call the table
    // provides. Hidden, unknown and null names all fail with ERROR_PROC_NOT_FOUND.
    if (module != kNtdllModule || !name ||
        std::find(m.missingNativeCalls.begin(), m.missingNativeCalls.end(), name) != m.missingNativeCalls.end()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    auto it = NativeCalls().find(name);
    if (it == NativeCalls().end()) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return nullptr;
    }
    return it->second;
}

}  // namespace host
