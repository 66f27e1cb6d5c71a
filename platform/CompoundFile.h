#pragma once
// Compound files: the storage format of embedded (OLE) objects. Read and written through libgsf; nothing
// here runs or interprets an object beyond listing what it holds and unpacking a packaged file.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace kvd {

using TClassId = std::array<uint8_t, 16>;

// The class of a packaged file ("Package"): {0003000C-0000-0000-C000-000000000046}.
extern const TClassId CLSID_Package;

struct TCompoundEntry {
    std::string Path;  // storage names joined with '/'
    bool IsStorage = false;
    int64_t Size = 0;  // streams only
};

struct TCompoundFileInfo {
    bool Valid = false;       // false: the bytes are no readable compound file
    std::string ClassId;      // the root storage's class as "{XXXXXXXX-XXXX-...}"; empty when unset
    std::string UserType;     // the object's kind as its "\1CompObj" stream names it; empty when absent
    std::vector<TCompoundEntry> Entries;  // every storage and stream, depth first
};

// Lists a compound file held in memory. Damaged bytes give Valid false, never an exception.
TCompoundFileInfo ReadCompoundFile(const std::string& Bytes);

// The bytes of the stream at Path (names joined with '/'); nullopt when absent or unreadable.
std::optional<std::string> ReadCompoundStream(const std::string& Bytes, const std::string& Path);

// A file packaged inside an object (the "\1Ole10Native" stream of a packaged-file object).
struct TPackagedFile {
    std::string Label;       // the file's name as shown (ANSI)
    std::string SourcePath;  // where the file came from when it was packaged
    std::string Data;        // the file's bytes
};

// The packaged file of an object, when the object is one and its stream reads cleanly.
std::optional<TPackagedFile> ReadPackagedFile(const std::string& CompoundBytes);

// The kind shown for an object: a packaged file's label, else the object's user type, else its class id,
// else "Object".
std::string DescribeCompoundObject(const std::string& CompoundBytes);

// Writes a compound file with the root class ClassId and the given top-level streams (name, bytes).
std::string WriteCompoundFile(const TClassId& ClassId,
                              const std::vector<std::pair<std::string, std::string>>& Streams);

// A packaged-file object holding File: its "\1Ole10Native" stream and a "\1CompObj" naming "Package".
std::string MakePackagedFileObject(const TPackagedFile& File);

}  // namespace kvd
