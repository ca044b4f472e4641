#pragma once

#include <QHashFunctions>

#include <optional>

// Field-by-field hashing for the records; a none and a present value hash apart.
namespace ModelHash {

inline size_t mix(size_t seed, size_t hash) noexcept
{
    return seed ^ (hash + 0x9e3779b9 + (seed << 6) + (seed >> 2));
}

template <class T> size_t one(const T &value)
{
    return qHash(value, 0);
}

template <class T> size_t one(const std::optional<T> &value)
{
    return value ? mix(1, qHash(*value, 0)) : 0;
}

template <class... T> size_t combine(size_t seed, const T &...values)
{
    ((seed = mix(seed, one(values))), ...);
    return seed;
}

} // namespace ModelHash
