#pragma once
// Putting back the master-boot-record code saved in MBR.DAT before the
// first installation, and removing the loader body from the first track.

// 1 when the saved code is back and the loader sectors are cleared, else 0
// after the failure has been reported. The partition table, the disk
// signature and the boot signature stay as they are on the disk.
int RestoreMbrCode();
