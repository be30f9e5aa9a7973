/*
 * libtqinstl.so: the install library that a product installer loads to do
 * the disk work of an installation or removal. Plain C exports with the C
 * calling convention; integers are 32 bits, the one boolean is one byte.
 *
 * Loading the library builds its disk list from the machine description
 * named by TRELLIQ_MACHINE and sets the home directory to C:\TRELLIQ.ZV;
 * unloading frees both. One thread, one call at a time.
 *
 * Order of calls: _dll_SetInstallExeDrive before _dll_WriteTrelliqMBR and
 * _dll_RestoreMBRLite whenever the home drive is not C, and LOADTQ.SYS must
 * lie in the home directory before _dll_WriteTrelliqMBR.
 */
#ifndef TRELLIQ_INSTALL_TQINSTL_H
#define TRELLIQ_INSTALL_TQINSTL_H

#include <stdint.h>

#ifndef __cplusplus
#include <stdbool.h>
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Puts the home directory on drive `letter` (stored as given). */
void _dll_SetInstallExeDrive(char letter);

/* Writes the letters of the drives that can take the home directory into
 * `letters` (at least 5 bytes, zero-terminated). 0 when a letter was
 * written; 1 when an existing installation was found on a partition that
 * cannot be offered (no letter, not FAT); 2 when there is none. */
int32_t _dll_GetInstallDriveLetters(char* letters);

/* Writes the loader into the first track of disk 1 from LOADTQ.SYS of the
 * home directory: 0, or the number of the failure, already shown. */
int32_t _dll_WriteTrelliqMBR(void);

/* 1 when the master boot record of disk 1 carries the loader, else 0. */
int32_t _dll_IsTrelliqEnabled(void);

/* 1 when the file `path` (a Windows path) is a bitmap that the boot menu
 * can use as its background, else 0. Shows nothing. */
int32_t _dll_IsBitmapUseableAsBackground(const char* path);

/* Puts the master-boot-record code saved in MBR.DAT back and clears the
 * loader's sectors: true when it ran to the end. */
bool _dll_RestoreMBRLite(void);

/* The exports' types, for callers that bind them with dlsym. */
typedef void (*TqSetInstallExeDriveFn)(char);
typedef int32_t (*TqGetInstallDriveLettersFn)(char*);
typedef int32_t (*TqWriteTrelliqMBRFn)(void);
typedef int32_t (*TqIsTrelliqEnabledFn)(void);
typedef int32_t (*TqIsBitmapUseableAsBackgroundFn)(const char*);
typedef bool (*TqRestoreMBRLiteFn)(void);

#ifdef __cplusplus
}
#endif

#endif
