/*
 * Reads and writes OLE compound files in memory through libgsf. Readers open the bytes, list
 * storages and streams, fetch a stream by a slash-separated path, and parse the native stream of a
 * packaged file; DescribeCompoundObject combines these to name an object. The writers build a
 * compound file from named root streams, and MakePackagedFileObject uses them to build a package
 * object that ReadPackagedFile can parse back. Every entry point initialises the library once
 * before any libgsf call.
 */
#include "platform/CompoundFile.h"

#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-outfile.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <cstdio>
#include <memory>
#include <mutex>

namespace kvd {

// The class id that MakePackagedFileObject writes both as the root class id and inside the CompObj
// stream.
const TClassId CLSID_Package = {0x0C, 0x00, 0x03, 0x00, 0x00, 0x00, 0x00, 0x00,
                                0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

namespace {

// Names of the two streams of a packaged object; this file reads both and writes both.
const char* const kNativeStream = "\001Ole10Native";
const char* const kCompObjStream = "\001CompObj";

void InitGsf() {
    static std::once_flag once;
    // call_once makes the library set-up and the log silencing run only once, even when several
    // threads convert at the same time.
    std::call_once(once, [] {
        gsf_init();
        // Damaged objects are expected input: the library's complaints about them are not ours to print.
        for (const char* domain : {"libgsf:msole", "libgsf"})
            g_log_set_handler(domain, GLogLevelFlags(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_WARNING),
                              [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {}, nullptr);
    });
}

struct TUnref {
    // The deleter accepts null, so a TGPtr can hold the result of a libgsf call that failed.
    void operator()(void* p) const {
        if (p) g_object_unref(p);
    }
};
template <class T>
using TGPtr = std::unique_ptr<T, TUnref>;

// The compound file over Bytes (which must outlive it); nullptr when the bytes are not one.
TGPtr<GsfInfile> OpenCompound(const std::string& Bytes) {
    InitGsf();
    if (Bytes.empty()) return nullptr;
    // FALSE tells the memory input not to free the buffer, which is why Bytes must stay alive
    // while the infile is used.
    TGPtr<GsfInput> in(gsf_input_memory_new(reinterpret_cast<const guint8*>(Bytes.data()),
                                            static_cast<gsf_off_t>(Bytes.size()), FALSE));
    if (!in) return nullptr;
    GError* err = nullptr;
    GsfInfile* ole = gsf_infile_msole_new(in.get(), &err);
    // The error text is discarded; on failure ole is null, so the caller gets an empty pointer.
    if (err) g_error_free(err);
    return TGPtr<GsfInfile>(ole);
}

std::optional<std::string> ReadAll(GsfInput* Input) {
    const gsf_off_t size = gsf_input_size(Input);
    // Streams with a negative size, or larger than 1 << 30 bytes, are refused; an empty stream
    // gives an empty string without reading.
    if (size < 0 || size > (1 << 30)) return std::nullopt;
    std::string data(static_cast<size_t>(size), '\0');
    if (size > 0 && !gsf_input_read(Input, static_cast<size_t>(size), reinterpret_cast<guint8*>(data.data())))
        return std::nullopt;
    return data;
}

// A storage's children, depth first; Depth guards against storages nested without end.
void ListEntries(GsfInfile* Storage, const std::string& Prefix, int Depth, std::vector<TCompoundEntry>& Out) {
    if (Depth > 32) return;
    const int n = gsf_infile_num_children(Storage);
    for (int i = 0; i < n && Out.size() < 10000; ++i) {
        const char* name = gsf_infile_name_by_index(Storage, i);
        TGPtr<GsfInput> child(gsf_infile_child_by_index(Storage, i));
        if (!child || !name) continue;
        TCompoundEntry e;
        // Paths are joined with "/", so a stream S inside storage A is listed as "A/S", right
        // after "A" itself.
        e.Path = Prefix + name;
        // A child counts as a storage only when it is an infile reporting a child count of zero or
        // more; only streams get a Size.
        const bool storage = GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0;
        e.IsStorage = storage;
        if (!storage) e.Size = gsf_input_size(child.get());
        Out.push_back(e);
        if (storage) ListEntries(GSF_INFILE(child.get()), e.Path + "/", Depth + 1, Out);
    }
}

// An all-zero id gives an empty string, so ClassId stays empty. The first three groups are printed
// byte-reversed and the last eight bytes in order, so bytes 01 02 03 04 05 06 07 08 begin
// "{04030201-0605-0807-".
std::string FormatClassId(const uint8_t* b) {
    bool zero = true;
    for (int i = 0; i < 16; ++i) zero = zero && b[i] == 0;
    if (zero) return std::string();
    char s[40];
    std::snprintf(s, sizeof s, "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3], b[2],
                  b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
    return s;
}

// A little-endian reader that never reads past its data.
struct TCursor {
    const std::string& D;
    size_t P = 0;
    bool Ok = true;
    // Assembles the four bytes little-endian. Once Ok is false, every later read returns 0 or an
    // empty string, so a parser can test Ok once after a run of reads.
    uint32_t U32() {
        if (!Ok || D.size() - P < 4) return Ok = false, 0;
        uint32_t v = 0;
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(D[P + i]);
        P += 4;
        return v;
    }
    uint16_t U16() {
        if (!Ok || D.size() - P < 2) return Ok = false, 0;
        const uint16_t v = static_cast<uint16_t>(static_cast<uint8_t>(D[P]) | (static_cast<uint8_t>(D[P + 1]) << 8));
        P += 2;
        return v;
    }
    // Fails when no NUL follows; the NUL is consumed but not returned.
    std::string CString() {
        if (!Ok) return std::string();
        const size_t end = D.find('\0', P);
        if (end == std::string::npos) return Ok = false, std::string();
        std::string s = D.substr(P, end - P);
        P = end + 1;
        return s;
    }
    std::string Bytes(uint32_t N) {
        if (!Ok || D.size() - P < N) return Ok = false, std::string();
        std::string s = D.substr(P, N);
        P += N;
        return s;
    }
};

// Little-endian writers, the counterparts of TCursor's readers.
void PutU32(std::string& s, uint32_t v) {
    for (int i = 0; i < 4; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU16(std::string& s, uint16_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>(v >> 8));
}

}  // namespace

TCompoundFileInfo ReadCompoundFile(const std::string& Bytes) {
    TCompoundFileInfo info;
    TGPtr<GsfInfile> ole = OpenCompound(Bytes);
    if (!ole) return info;
    // Valid is true once the bytes open as a compound file, even when no class id, entries or
    // CompObj stream are found.
    info.Valid = true;
    guint8 clsid[16] = {};
    if (gsf_infile_msole_get_class_id(GSF_INFILE_MSOLE(ole.get()), clsid)) info.ClassId = FormatClassId(clsid);
    ListEntries(ole.get(), std::string(), 0, info.Entries);
    if (TGPtr<GsfInput> compObj{gsf_infile_child_by_name(ole.get(), kCompObjStream)}) {
        if (std::optional<std::string> data = ReadAll(compObj.get())) {
            // A 28-byte header, then the user type as a length-prefixed ANSI string.
            TCursor c{*data, 28};
            const uint32_t len = c.U32();
            // A length of zero, or of 4096 or more, leaves UserType empty; the string is then cut
            // at its first NUL.
            if (c.Ok && len > 0 && len < 4096) {
                std::string s = c.Bytes(len);
                if (c.Ok) info.UserType = s.substr(0, s.find('\0'));
            }
        }
    }
    return info;
}

// Walks the path one name at a time: for "A/B/C", A and B must be storages and C must be a stream.
// A missing name, a storage in the middle that is not an infile, or a final storage gives nullopt.
std::optional<std::string> ReadCompoundStream(const std::string& Bytes, const std::string& Path) {
    TGPtr<GsfInfile> ole = OpenCompound(Bytes);
    if (!ole) return std::nullopt;
    // Takes its own reference so the loop can replace storage with each child through reset and
    // drop the parent uniformly.
    TGPtr<GsfInfile> storage(GSF_INFILE(g_object_ref(ole.get())));
    size_t start = 0;
    for (;;) {
        const size_t slash = Path.find('/', start);
        const std::string name = Path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        TGPtr<GsfInput> child(gsf_infile_child_by_name(storage.get(), name.c_str()));
        if (!child) return std::nullopt;
        if (slash == std::string::npos) {
            if (GSF_IS_INFILE(child.get()) && gsf_infile_num_children(GSF_INFILE(child.get())) >= 0)
                return std::nullopt;  // a storage, not a stream
            return ReadAll(child.get());
        }
        if (!GSF_IS_INFILE(child.get())) return std::nullopt;
        storage.reset(GSF_INFILE(child.release()));
        start = slash + 1;
    }
}

std::optional<TPackagedFile> ReadPackagedFile(const std::string& CompoundBytes) {
    std::optional<std::string> native = ReadCompoundStream(CompoundBytes, kNativeStream);
    if (!native) return std::nullopt;
    TCursor c{*native};
    c.U32();  // the size of what follows (writers disagree on it; the fields below carry their own)
    if (c.U16() != 2 || !c.Ok) return std::nullopt;
    TPackagedFile f;
    f.Label = c.CString();
    f.SourcePath = c.CString();
    c.U16();  // reserved
    if (c.U16() != 3 || !c.Ok) return std::nullopt;  // 3: an embedded file (1 would be a link)
    const uint32_t tempLen = c.U32();
    c.Bytes(tempLen);  // the path the file was unpacked to when it was packaged
    const uint32_t size = c.U32();
    f.Data = c.Bytes(size);
    if (!c.Ok) return std::nullopt;
    return f;
}

// Tries names in order: the packaged file's label, the CompObj user type, the class id text, and
// "Object" when all three are empty. The bytes are opened separately for each of the two readers.
std::string DescribeCompoundObject(const std::string& CompoundBytes) {
    if (std::optional<TPackagedFile> f = ReadPackagedFile(CompoundBytes)) {
        if (!f->Label.empty()) return f->Label;
    }
    const TCompoundFileInfo info = ReadCompoundFile(CompoundBytes);
    if (!info.UserType.empty()) return info.UserType;
    if (!info.ClassId.empty()) return info.ClassId;
    return "Object";
}

// Streams are written at the root in the order given; FALSE makes each child a stream, not a
// storage.
std::string WriteCompoundFile(const TClassId& ClassId,
                              const std::vector<std::pair<std::string, std::string>>& Streams) {
    InitGsf();
    TGPtr<GsfOutput> mem(gsf_output_memory_new());
    TGPtr<GsfOutfile> ole(gsf_outfile_msole_new(mem.get()));
    gsf_outfile_msole_set_class_id(GSF_OUTFILE_MSOLE(ole.get()), ClassId.data());
    for (const auto& [name, data] : Streams) {
        TGPtr<GsfOutput> child(gsf_outfile_new_child(ole.get(), name.c_str(), FALSE));
        gsf_output_write(child.get(), data.size(), reinterpret_cast<const guint8*>(data.data()));
        gsf_output_close(child.get());
    }
    gsf_output_close(GSF_OUTPUT(ole.get()));
    const gsf_off_t size = gsf_output_size(mem.get());
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(mem.get()));
    // Closing the compound file closed the memory sink too; its bytes live as long as the object.
    return std::string(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
}

// Lays out the same fields ReadPackagedFile parses. With Label "a", SourcePath "b" and no data,
// the body is 2 + 2 + 2 + 2 + 2 + 4 + 2 + 4 = 20 bytes, and the temp path field repeats
// SourcePath.
std::string MakePackagedFileObject(const TPackagedFile& File) {
    std::string body;
    PutU16(body, 2);
    body += File.Label + '\0';
    body += File.SourcePath + '\0';
    PutU16(body, 0);
    PutU16(body, 3);
    const std::string temp = File.SourcePath + '\0';
    PutU32(body, static_cast<uint32_t>(temp.size()));
    body += temp;
    PutU32(body, static_cast<uint32_t>(File.Data.size()));
    body += File.Data;
    std::string native;
    // The leading size counts only the body, not itself, so the native stream is body.size() + 4
    // bytes.
    PutU32(native, static_cast<uint32_t>(body.size()));
    native += body;

    std::string compObj;
    PutU32(compObj, 0xFFFE0001);
    PutU32(compObj, 0x00000A03);
    PutU32(compObj, 0xFFFFFFFF);
    // Three 32-bit fields and the 16-byte class id make the 28-byte header that ReadCompoundFile
    // skips before reading the user type.
    compObj.append(reinterpret_cast<const char*>(CLSID_Package.data()), 16);
    const std::string userType = "Package";
    PutU32(compObj, static_cast<uint32_t>(userType.size() + 1));
    compObj += userType + '\0';
    PutU32(compObj, 0);  // no clipboard format
    PutU32(compObj, static_cast<uint32_t>(userType.size() + 1));
    compObj += userType + '\0';  // the program id
    return WriteCompoundFile(CLSID_Package, {{kCompObjStream, compObj}, {kNativeStream, native}});
}

}  // namespace kvd
