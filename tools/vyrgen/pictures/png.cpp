/*
 * Encodes RGBA pixels as a PNG file without compression. Rows, each led by a filter byte, are
 * wrapped in a zlib stream of stored deflate blocks closed by an Adler-32 checksum; put_chunk
 * frames the header and that stream as length, type, data and CRC-32, between the signature and an
 * empty end chunk.
 */
#include "tools/vyrgen/pictures/png.h"

#include <algorithm>
#include <array>
#include <cstddef>

namespace vyr::vyrgen {

namespace {

constexpr size_t STORED_BLOCK_MAX = 65535;

uint32_t crc32(const uint8_t* data, size_t size) {
    // The lookup table is built once, on the first call.
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t n = 0; n < 256; ++n) {
            uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    uint32_t c = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) c = table[(c ^ data[i]) & 0xFF] ^ (c >> 8);
    return c ^ 0xFFFFFFFFu;
}

uint32_t adler32(const std::vector<uint8_t>& data) {
    uint32_t a = 1, b = 0;
    for (uint8_t byte : data) {
        a = (a + byte) % 65521;
        b = (b + a) % 65521;
    }
    return b << 16 | a;
}

void put_u32(std::vector<uint8_t>& out, uint32_t value) {
    // Big-endian, as PNG and zlib store integers.
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

void put_chunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
    put_u32(out, uint32_t(data.size()));
    const size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The CRC covers type and data but not the length, as PNG requires.
    put_u32(out, crc32(out.data() + start, out.size() - start));
}

}  // namespace

std::vector<uint8_t> encode_png(int width, int height, const std::vector<uint8_t>& rgba) {
    // Each row is led by its filter byte, 0: the pixels as they are.
    std::vector<uint8_t> raw;
    const size_t row = size_t(width) * 4;
    for (int y = 0; y < height; ++y) {
        raw.push_back(0);
        raw.insert(raw.end(), rgba.begin() + std::ptrdiff_t(y * row), rgba.begin() + std::ptrdiff_t((y + 1) * row));
    }
    std::vector<uint8_t> z = {0x78, 0x01};
    // at == 0 still writes one empty final block when raw is empty. Each block holds at most 65535
    // bytes after its length and that length's complement, little-endian; only the last is marked
    // final. Example: 640 x 480 gives 480 rows of 2561 bytes, 1,229,280 in all: 18 full blocks and
    // a last of 49,650.
    for (size_t at = 0; at < raw.size() || at == 0; at += STORED_BLOCK_MAX) {
        const size_t length = std::min(STORED_BLOCK_MAX, raw.size() - at);
        z.push_back(at + length == raw.size() ? 1 : 0);
        z.push_back(uint8_t(length));
        z.push_back(uint8_t(length >> 8));
        z.push_back(uint8_t(~length));
        z.push_back(uint8_t(~length >> 8));
        z.insert(z.end(), raw.begin() + std::ptrdiff_t(at), raw.begin() + std::ptrdiff_t(at + length));
    }
    put_u32(z, adler32(raw));

    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    put_u32(header, uint32_t(width));
    put_u32(header, uint32_t(height));
    header.insert(header.end(), {8, 6, 0, 0, 0});  // 8 bits a sample, RGBA, no interlace
    put_chunk(out, "IHDR", header);
    put_chunk(out, "IDAT", z);
    put_chunk(out, "IEND", {});
    return out;
}

}  // namespace vyr::vyrgen
