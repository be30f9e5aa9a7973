#pragma once
// A loader that another system's installer replaced: the configuration
// says the boot manager is enabled and the loader was installed once
// (MBR.DAT, which the first installation writes, is in the home
// directory), but the master boot record of disk 1 no longer carries the
// loader's marker in its first 440 bytes. Every read here is quiet: a disk
// or file that cannot be read means "cannot tell", never a message.

class QZConfigData;

// The notice's one line, as the command-line program prints it and the
// configuration program's box begins.
extern const char* const ReplacedLoaderNotice;

// The master boot record of disk 1 (sector 2 behind an overlay) was read
// and does not carry the marker. Needs gDiskList.
bool LoaderMarkerMissing();

// With the configuration already loaded (`config` from TRELLIQ.CFG; a
// configuration made up because there was no file says nothing).
bool IsLoaderReplaced(const QZConfigData& config, bool configFileRead);

// Reads HomeDir\TRELLIQ.CFG for its configuration record alone.
bool IsLoaderReplaced();
