#include "keyboard/suggestions/LexiconCache.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <type_traits>
#include <unistd.h>

#define XXH_INLINE_ALL
#include <xxhash.h>

namespace suggestions {
namespace {

constexpr char magic[8] = {'Z', 'K', 'L', 'E', 'X', 'C', 'A', '1'};
// 2: plain texts in masks and order; 3: XXH3; 4: order by score; 5: heads, bytes beyond ASCII apart;
// 6: slow sides marked in their segments; 7: masks a slice per bit, heads of four bytes
constexpr std::uint32_t version = 7;

// A 64-bit hash of bytes given in pieces (XXH3, compiled in from the header): not for secrets, only to
// notice a changed or damaged file. The value does not depend on where the pieces end.
class Hash {
public:
    Hash() { XXH3_64bits_reset(&state_); }
    void add(const void* data, std::size_t size) { XXH3_64bits_update(&state_, data, size); }
    std::uint64_t value() const { return XXH3_64bits_digest(&state_); }

private:
    XXH3_state_t state_{};
};

struct Header {
    char magic[8];
    std::uint32_t version;
    std::uint32_t recordSize; // the layout of a record, which a change of the program may alter
    std::uint64_t sourceSize;
    std::uint64_t sourceHash;
    std::uint64_t arenaBytes, tables, records, slices, heads, order, slow, lengths; // element counts
    std::uint64_t payloadHash;
};

// Size and hash of a file read in pieces, so that its bytes are never all in memory at once.
bool hashFile(const std::filesystem::path& path, std::uint64_t* size, std::uint64_t* hash) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        return false;
    }
    Hash h;
    *size = 0;
    std::vector<char> buffer(1 << 20);
    std::size_t n = 0;
    while ((n = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
        h.add(buffer.data(), n);
        *size += n;
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    *hash = h.value();
    return !failed;
}

struct File {
    std::FILE* handle = nullptr;
    ~File() {
        if (handle != nullptr) {
            std::fclose(handle);
        }
    }
};

template <typename Part> std::size_t bytesOf(const Part& part) {
    static_assert(std::is_trivially_copyable_v<typename Part::value_type>);
    return part.size() * sizeof(typename Part::value_type);
}

template <typename Part> bool readInto(std::FILE* file, Part& into, std::uint64_t count, Hash& hash) {
    into.resize(count);
    if (count > 0 && std::fread(into.data(), sizeof(typename Part::value_type), count, file) != count) {
        return false;
    }
    hash.add(into.data(), bytesOf(into));
    return true;
}

} // namespace

// What the cache needs of the lexicon's inner parts.
struct LexiconCacheAccess {
    using Record = Lexicon::Record;
    using Side = Lexicon::Side;
    using Text = Lexicon::Text;

    // The lexicon's parts in the order the file holds them, each with its count in the header: what is
    // written, hashed, sized and read walks this one list. visit(part, count) answers whether to go on.
    template <typename L, typename H, typename Visit> static bool forEachPart(L& l, H& h, Visit visit) {
        return visit(l.arena_, h.arenaBytes) && visit(l.tables_, h.tables) && visit(l.records_, h.records) &&
               visit(l.slices_, h.slices) && visit(l.heads_, h.heads) && visit(l.prefixOrder_, h.order) &&
               visit(l.slowRecords_, h.slow) && visit(l.zLengths_, h.lengths);
    }

    static Header header(const Lexicon& l) {
        Header h{};
        std::memcpy(h.magic, magic, sizeof magic);
        h.version = version;
        h.recordSize = sizeof(Record);
        forEachPart(l, h, [](const auto& part, std::uint64_t& count) {
            count = part.size();
            return true;
        });
        return h;
    }

    // The bytes the parts take, or nullopt when a count is beyond any real lexicon.
    static std::optional<std::uint64_t> payloadBytes(const Header& h) {
        constexpr std::uint64_t limit = std::uint64_t{1} << 40;
        if (h.records > UINT32_MAX / 2) {
            return std::nullopt;
        }
        const Lexicon shape;
        std::uint64_t bytes = 0;
        const bool plausible = forEachPart(shape, h, [&](const auto& part, std::uint64_t count) {
            bytes += count * sizeof(typename std::remove_cvref_t<decltype(part)>::value_type);
            return count <= limit;
        });
        return plausible ? std::optional<std::uint64_t>(bytes) : std::nullopt;
    }

    static bool write(const Lexicon& l, std::FILE* file, std::uint64_t sourceSize, std::uint64_t sourceHash) {
        Header h = header(l);
        h.sourceSize = sourceSize;
        h.sourceHash = sourceHash;
        Hash payload;
        forEachPart(l, h, [&](const auto& part, std::uint64_t) {
            payload.add(part.data(), bytesOf(part));
            return true;
        });
        h.payloadHash = payload.value();
        auto put = [file](const void* data, std::size_t size) {
            return size == 0 || std::fwrite(data, 1, size, file) == size;
        };
        return put(&h, sizeof h) && forEachPart(l, h, [&](const auto& part, std::uint64_t) {
                   return put(part.data(), bytesOf(part));
               });
    }

    // Every offset and index within its table, so that even contents that pass the hash by chance
    // cannot make a search read outside the lexicon.
    static bool consistent(const Lexicon& l) {
        const std::uint64_t arena = l.arena_.size();
        const std::uint64_t tables = l.tables_.size();
        auto textFits = [arena](const Text& t) { return std::uint64_t{t.offset} + t.length <= arena; };
        auto tableFits = [&](std::uint32_t index) {
            return index == Lexicon::none || index == Lexicon::slowText ||
                   (index < tables && std::uint64_t{index} + 1 + l.tables_[index] <= tables);
        };
        auto sideFits = [&](const Side& s) {
            return textFits(s.lower) && textFits(s.decomposed) && tableFits(s.clusterEnds) &&
                   tableFits(s.segments) &&
                   (s.segments >= Lexicon::slowText || l.tables_[s.segments] % 2 == 0);
        };
        for (const Record& r : l.records_) {
            if (!textFits(r.z) || !textFits(r.e) || !textFits(r.t) || !sideFits(r.zSide) ||
                !sideFits(r.eSide) || r.slow != (r.zSide.slow() || r.eSide.slow())) {
                return false;
            }
        }
        const std::uint64_t records = l.records_.size();
        if (l.slices_.size() != Lexicon::maskBits * l.sliceWords() || l.heads_.size() != 2 * records ||
            l.zLengths_.size() != records) {
            return false;
        }
        for (const std::uint32_t side : l.prefixOrder_) {
            if (side >= 2 * records || l.records_[side >> 1].slow) {
                return false;
            }
        }
        for (const std::uint32_t record : l.slowRecords_) {
            if (record >= records || !l.records_[record].slow) {
                return false;
            }
        }
        return true;
    }

    static CacheReading read(const std::filesystem::path& json) {
        using State = CacheReading::State;
        const std::filesystem::path path = lexiconCachePath(json);
        File file{std::fopen(path.c_str(), "rb")};
        if (file.handle == nullptr) {
            return {State::missing, nullptr, ""};
        }
        auto damaged = [](std::string reason) {
            return CacheReading{State::damaged, nullptr, std::move(reason)};
        };
        Header h{};
        if (std::fread(&h, sizeof h, 1, file.handle) != 1 || std::memcmp(h.magic, magic, sizeof magic) != 0) {
            return damaged("not a lexicon cache");
        }
        if (h.version != version || h.recordSize != sizeof(Record)) {
            return {State::stale, nullptr, "made by another version of the keyboard"};
        }
        std::uint64_t sourceSize = 0;
        std::uint64_t sourceHash = 0;
        if (!hashFile(json, &sourceSize, &sourceHash)) {
            return {State::stale, nullptr, "its lexicon file cannot be read"};
        }
        if (sourceSize != h.sourceSize || sourceHash != h.sourceHash) {
            return {State::stale, nullptr, "the lexicon file has changed since it was compiled"};
        }
        // The sizes must add up to the file's before anything is allocated for them.
        const off_t size = (std::fseek(file.handle, 0, SEEK_END) == 0) ? ftello(file.handle) : -1;
        const std::optional<std::uint64_t> payload = payloadBytes(h);
        if (size < 0 || !payload || static_cast<std::uint64_t>(size) != sizeof h + *payload ||
            std::fseek(file.handle, static_cast<long>(sizeof h), SEEK_SET) != 0) {
            return damaged("its size does not match its contents");
        }
        auto lexicon = std::make_shared<Lexicon>();
        Hash hash;
        if (!forEachPart(*lexicon, h, [&](auto& part, std::uint64_t count) {
                return readInto(file.handle, part, count, hash);
            })) {
            return damaged("it ends early");
        }
        if (hash.value() != h.payloadHash) {
            return damaged("its contents do not match their hash");
        }
        if (!consistent(*lexicon)) {
            return damaged("its tables point outside it");
        }
        return {State::upToDate, std::move(lexicon), ""};
    }
};

std::filesystem::path lexiconCachePath(const std::filesystem::path& json) {
    std::filesystem::path cache = json;
    cache += ".cache";
    return cache;
}

CacheReading readLexiconCache(const std::filesystem::path& json) {
    return LexiconCacheAccess::read(json);
}

bool writeLexiconCache(const Lexicon& lexicon, const std::filesystem::path& json, std::string* error) {
    std::uint64_t sourceSize = 0;
    std::uint64_t sourceHash = 0;
    if (!hashFile(json, &sourceSize, &sourceHash)) {
        *error = "cannot read " + json.string();
        return false;
    }
    const std::filesystem::path target = lexiconCachePath(json);
    std::string temporary = target.string() + ".tmp-XXXXXX";
    const int descriptor = ::mkstemp(temporary.data());
    if (descriptor < 0) {
        *error = "cannot write " + target.string() + ": " + std::strerror(errno);
        return false;
    }
    // As readable as the file it is made from (the temporary file starts private to its owner).
    struct stat source {};
    if (::stat(json.c_str(), &source) == 0) {
        ::fchmod(descriptor, source.st_mode & 0666);
    }
    std::FILE* file = ::fdopen(descriptor, "wb");
    bool written = file != nullptr && LexiconCacheAccess::write(lexicon, file, sourceSize, sourceHash);
    written = file != nullptr && std::fflush(file) == 0 && ::fsync(::fileno(file)) == 0 && written;
    if (file != nullptr) {
        written = std::fclose(file) == 0 && written;
    } else {
        ::close(descriptor);
    }
    if (!written || std::rename(temporary.c_str(), target.c_str()) != 0) {
        *error = "cannot write " + target.string() + ": " + std::strerror(errno);
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace suggestions
