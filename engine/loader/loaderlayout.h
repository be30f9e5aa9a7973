#pragma once
// Where things lie in the first track, in LOADTQ.SYS and in the loader
// body. Sector numbers are those of cylinder 0, head 0 of disk 1, counted
// from 1 as the BIOS counts them; offsets are in bytes.

#include <cstddef>
#include <cstdint>

inline constexpr int TrackSectorSize = 512;
inline constexpr int FirstTrackSectors = 63;      // sectors 1 to 63
inline constexpr int NoFreeSector = 64;           // what the free search gives up with

// LOADTQ.SYS: master-boot-record code, 72 ignored bytes, then the body.
inline constexpr const char* LoaderFileName = "LOADTQ.SYS";
inline constexpr long LoaderBodyOffset = 512;
inline constexpr long LoaderBodyMax = 2048;       // four sectors

// The body image on disk: 2048 bytes, the file's body and zero bytes after.
inline constexpr int BodyImageSize = 2048;
inline constexpr int BodySectorsMax = 4;
inline constexpr size_t BodySignatureOffset = 0;  // "ZVTQ", carried by the file
inline constexpr size_t BodyChecksumOffset = 6;   // little-endian word
inline constexpr size_t BodyTableOffset = 8;
inline constexpr const char BodySignature[4] = {'Z', 'V', 'T', 'Q'};
inline constexpr uint16_t BodyWordSum = 0x565A;   // word sum of a finished image ("ZV")

// The sector table: the sectors that hold the body's 512-byte pieces, in
// order, followed by zero bytes.
inline constexpr int SectorTableSize = 5;

// The new master boot record.
inline constexpr size_t MbrCodeSize = 432;        // bytes 0-431 from the file
inline constexpr size_t MbrMarkerOffset = 432;    // 0x565A, little-endian
inline constexpr uint16_t MbrMarker = 0x565A;
inline constexpr size_t MbrTableOffset = 434;
inline constexpr size_t MbrKeptByte = 439;        // from the file too
inline constexpr size_t MbrDiskPartOffset = 440;  // 440-511 stay as on the disk
inline constexpr size_t MbrPartitionTableOffset = 446;

// "Trelliq" anywhere from offset 0 to 439 marks an installed master boot record.
inline constexpr const char* ProductName = "Trelliq";

// The home directory's files of the installation.
inline constexpr const char* SavedMbrFileName = "MBR.DAT";     // 512 bytes
inline constexpr const char* TrackBackupFileName = "HEAD0.IMG"; // sectors 1 to 63
