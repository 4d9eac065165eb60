#pragma once
// A flat open-addressing map from 64-bit keys to 32-bit values (linear probing, backward-shift
// erase, power-of-two capacity), for the physics world's hot tables: no allocation once it
// has grown to its working size, one cache line per lookup in the common case.

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <vector>

namespace fr::physics {

class U64Map {
public:
    static constexpr std::uint64_t kEmpty = ~std::uint64_t{0};  // reserved, never a key

    // The value stored under `key`, or nullptr.
    std::uint32_t* find(std::uint64_t key) {
        if (count_ == 0) return nullptr;
        for (std::size_t i = slot(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key) return &values_[i];
            if (keys_[i] == kEmpty) return nullptr;
        }
    }
    // The value under `key`, inserted as `value` when absent; `inserted` tells which.
    std::uint32_t& insert(std::uint64_t key, std::uint32_t value, bool& inserted) {
        assert(key != kEmpty);
        if ((count_ + 1) * 2 > keys_.size()) grow();  // at most half full: short misses
        for (std::size_t i = slot(key);; i = (i + 1) & mask_) {
            if (keys_[i] == key) {
                inserted = false;
                return values_[i];
            }
            if (keys_[i] == kEmpty) {
                keys_[i] = key;
                values_[i] = value;
                ++count_;
                inserted = true;
                return values_[i];
            }
        }
    }
    // Removes `key` if present; returns whether it was.
    bool erase(std::uint64_t key) {
        if (count_ == 0) return false;
        std::size_t i = slot(key);
        while (keys_[i] != key) {
            if (keys_[i] == kEmpty) return false;
            i = (i + 1) & mask_;
        }
        // Backward shift: move later members of the probe run into the hole.
        std::size_t hole = i;
        for (std::size_t j = (i + 1) & mask_; keys_[j] != kEmpty; j = (j + 1) & mask_) {
            std::size_t home = slot(keys_[j]);
            bool movable = hole <= j ? (home <= hole || home > j) : (home <= hole && home > j);
            if (movable) {
                keys_[hole] = keys_[j];
                values_[hole] = values_[j];
                hole = j;
            }
        }
        keys_[hole] = kEmpty;
        --count_;
        return true;
    }
    std::size_t size() const { return count_; }
    void clear() {
        std::fill(keys_.begin(), keys_.end(), kEmpty);
        count_ = 0;
    }
    // Calls f(key, value) for every entry, in table order.
    template <class F>
    void forEach(F&& f) const {
        for (std::size_t i = 0; i < keys_.size(); ++i)
            if (keys_[i] != kEmpty) f(keys_[i], values_[i]);
    }

private:
    std::size_t slot(std::uint64_t key) const {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> shift_) & mask_;
    }
    void grow() {
        std::vector<std::uint64_t> oldKeys = std::move(keys_);
        std::vector<std::uint32_t> oldValues = std::move(values_);
        std::size_t capacity = oldKeys.empty() ? 64 : oldKeys.size() * 2;
        keys_.assign(capacity, kEmpty);
        values_.assign(capacity, 0);
        mask_ = capacity - 1;
        shift_ = 64;
        for (std::size_t c = capacity; c > 1; c >>= 1) --shift_;
        count_ = 0;
        for (std::size_t i = 0; i < oldKeys.size(); ++i) {
            if (oldKeys[i] == kEmpty) continue;
            bool inserted = false;
            insert(oldKeys[i], oldValues[i], inserted);
        }
    }

    std::vector<std::uint64_t> keys_;
    std::vector<std::uint32_t> values_;
    std::size_t mask_ = 0;
    int shift_ = 64;
    std::size_t count_ = 0;
};

}  // namespace fr::physics
