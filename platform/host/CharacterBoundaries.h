#pragma once

// The byte offsets of a text's character boundaries, in increasing order, kept in chunks so that an edit
// in the middle of a long text costs time in proportion to the edit: the chunks after it are moved by a
// per-chunk offset, not value by value, and no chunk grows beyond a few thousand values.

#include <algorithm>
#include <cstddef>
#include <vector>

namespace host {

class CharacterBoundaries {
public:
    CharacterBoundaries() { assign({0}); }

    void assign(const std::vector<std::size_t>& values) {
        chunks_.clear();
        for (std::size_t i = 0; i < values.size(); i += chunkSize)
            chunks_.push_back({std::vector<std::size_t>(values.begin() + static_cast<std::ptrdiff_t>(i),
                                                        values.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                             values.size(), i + chunkSize))),
                               0});
        recount();
    }

    std::size_t size() const { return starts_.back(); }
    std::size_t back() const { return (*this)[size() - 1]; }

    std::size_t operator[](std::size_t index) const {
        const std::size_t c = chunkOf(index);
        return chunks_[c].values[index - starts_[c]] + chunks_[c].shift;
    }

    // The index of the first value not less than byteOffset; size() when there is none.
    std::size_t lowerBound(std::size_t byteOffset) const {
        // The first chunk whose last value reaches byteOffset.
        const auto chunk = std::partition_point(chunks_.begin(), chunks_.end(), [&](const Chunk& c) {
            return c.values.back() + c.shift < byteOffset;
        });
        if (chunk == chunks_.end())
            return size();
        const auto c = static_cast<std::size_t>(chunk - chunks_.begin());
        const auto in =
            std::lower_bound(chunk->values.begin(), chunk->values.end(), byteOffset - chunk->shift);
        return starts_[c] + static_cast<std::size_t>(in - chunk->values.begin());
    }

    // Replaces the values at indices (from, to] by replacement and moves every value after them by
    // delta bytes (delta may wrap around: it is added modulo the size type).
    void replace(std::size_t from, std::size_t to, const std::vector<std::size_t>& replacement,
                 std::size_t delta) {
        const std::size_t first = chunkOf(from);
        const std::size_t last = chunkOf(to);
        // The affected chunks as plain values, with the replacement in place.
        std::vector<std::size_t> values;
        for (std::size_t c = first; c <= last; ++c) {
            for (std::size_t k = 0; k < chunks_[c].values.size(); ++k) {
                const std::size_t index = starts_[c] + k;
                const std::size_t value = chunks_[c].values[k] + chunks_[c].shift;
                if (index <= from)
                    values.push_back(value);
                else if (index > to)
                    values.push_back(value + delta);
                if (index == from)
                    values.insert(values.end(), replacement.begin(), replacement.end());
            }
        }
        for (std::size_t c = last + 1; c < chunks_.size(); ++c)
            chunks_[c].shift += delta;
        std::vector<Chunk> remade;
        for (std::size_t i = 0; i < values.size(); i += chunkSize)
            remade.push_back({std::vector<std::size_t>(values.begin() + static_cast<std::ptrdiff_t>(i),
                                                       values.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                                            values.size(), i + chunkSize))),
                              0});
        chunks_.erase(chunks_.begin() + static_cast<std::ptrdiff_t>(first),
                      chunks_.begin() + static_cast<std::ptrdiff_t>(last) + 1);
        chunks_.insert(chunks_.begin() + static_cast<std::ptrdiff_t>(first), remade.begin(), remade.end());
        recount();
    }

private:
    static constexpr std::size_t chunkSize = 2048;

    struct Chunk {
        std::vector<std::size_t> values; // never empty
        std::size_t shift = 0;           // added to every value
    };

    void recount() {
        starts_.assign(1, 0);
        for (const Chunk& chunk : chunks_)
            starts_.push_back(starts_.back() + chunk.values.size());
    }

    std::size_t chunkOf(std::size_t index) const {
        return static_cast<std::size_t>(std::upper_bound(starts_.begin(), starts_.end(), index) -
                                        starts_.begin()) -
               1;
    }

    std::vector<Chunk> chunks_;
    // starts_[c]: the index of chunk c's first value; starts_.back() is the number of values.
    std::vector<std::size_t> starts_;
};

} // namespace host
