/*
 * Turns a texture source's palette-indexed texels into 0xAARRGGBB colour pairs and caches them,
 * one entry per texture identity; a cached entry is rebuilt in place whenever the source's
 * generation differs from the one it was made under.
 */
#include "platform/accel/texel_colours.h"

#include <unordered_map>
#include <vector>

namespace vyr::platform::accel {

namespace {

struct Colours {
    uint32_t generation;
    std::vector<uint32_t> words;
};

// One entry per texture drawn with; a stale entry is remade in place.
std::unordered_map<uint64_t, Colours> cache;

// Address in the low 32 bits, then format, width shift and height shift, so the same address read
// at another size or format gets its own entry.
uint64_t key_of(const TextureSource& s) {
    return uint64_t(s.address) | uint64_t(s.format) << 32 | uint64_t(s.width_shift) << 40 |
           uint64_t(s.height_shift) << 48;
}

// PALETTE_8 takes one byte per texel from the opaque palette; the other format reads two bytes, a
// transparent-palette index and an alpha put in the top byte.
uint32_t colour_of(const TextureSource& s, std::size_t i) {
    if (s.format == TextureFormat::PALETTE_8)
        return s.palette_opaque[s.texels[i]];
    return s.palette_transparent[s.texels[2 * i]] | uint32_t(s.texels[2 * i + 1]) << 24;
}

void make_colours(const TextureSource& s, std::vector<uint32_t>& words) {
    const std::size_t texels = std::size_t(1) << (s.width_shift + s.height_shift);
    const std::size_t last_column = (std::size_t(1) << s.width_shift) - 1;
    words.resize(2 * texels);
    for (std::size_t i = 0; i < texels; ++i)
        words[2 * i] = colour_of(s, i);
    // Runs after the first pass because it reads later texels' colours; with width 4, texel 3
    // pairs with texel 0 of its row.
    for (std::size_t i = 0; i < texels; ++i)
        words[2 * i + 1] = words[2 * ((i & ~last_column) | ((i + 1) & last_column))];
}

}  // namespace

const uint32_t* texel_colours(const TextureSource& source) {
    if (source.texels == nullptr)
        return nullptr;
    auto [entry, made] = cache.try_emplace(key_of(source));
    Colours& colours = entry->second;
    if (made || colours.generation != source.generation) {
        make_colours(source, colours.words);
        colours.generation = source.generation;
    }
    return colours.words.data();
}

}  // namespace vyr::platform::accel
