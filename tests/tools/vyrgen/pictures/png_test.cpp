/*
 * Checks the PNG writer and the icon by reading their bytes back with a small reader of its own.
 * decode walks the chunks and checks each CRC with slow_crc32. It requires IHDR to ask for 8-bit
 * RGBA, to come first, and IEND to come last. It then joins the IDAT data, unpacks the zlib stream
 * as stored deflate blocks, checks its Adler-32 and strips the one filter byte from each row. Any
 * failed check returns an empty image whose error names that check, so each test compares error
 * with "" before looking at pixels.
 */
#include "tools/vyrgen/pictures/png.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "tools/vyrgen/icon.h"

namespace vyr::vyrgen {
namespace {

using Bytes = std::vector<uint8_t>;

// Reads four bytes at `at` as a big-endian number, the byte order PNG and zlib use for lengths and
// checksums; the caller must keep at + 3 inside b.
uint32_t be32(const Bytes& b, size_t at) {
    return uint32_t(b[at]) << 24 | uint32_t(b[at + 1]) << 16 | uint32_t(b[at + 2]) << 8 | b[at + 3];
}

// Bit by bit, as the format defines it: no table shared with the writer.
uint32_t slow_crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        // The mask is all ones when the low bit is set and zero otherwise, so the polynomial is
        // folded in only on those bits, without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

struct Decoded {
    uint32_t width = 0, height = 0;
    Bytes rgba;
    std::string error;  // empty when the file reads as a valid RGBA PNG
};

// A reader for what the writer may write (stored deflate blocks, filter 0), strict about every
// check a real reader makes.
Decoded decode(const Bytes& file) {
    Decoded d;
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(signature.begin(), signature.end(), file.begin())) return {0, 0, {}, "signature"};
    Bytes z;
    std::vector<std::string> types;
    for (size_t at = 8; at < file.size();) {
        // A chunk is a four-byte length, a four-byte type, the data and a four-byte CRC, hence the
        // 12 bytes beyond the data.
        if (at + 12 > file.size()) return {0, 0, {}, "cut chunk"};
        const uint32_t length = be32(file, at);
        if (at + 12 + length > file.size()) return {0, 0, {}, "cut chunk"};
        const std::string type(file.begin() + long(at + 4), file.begin() + long(at + 8));
        // The CRC covers the type and the data but not the length, so it starts at at + 4 and
        // spans length + 4 bytes.
        if (slow_crc32(&file[at + 4], length + 4) != be32(file, at + 8 + length)) return {0, 0, {}, type + " crc"};
        const Bytes data(file.begin() + long(at + 8), file.begin() + long(at + 8 + length));
        types.push_back(type);
        if (type == "IHDR") {
            if (data.size() != 13 || data[8] != 8 || data[9] != 6 || data[10] || data[11] || data[12])
                return {0, 0, {}, "header"};
            d.width = be32(data, 0), d.height = be32(data, 4);
        }
        if (type == "IDAT") z.insert(z.end(), data.begin(), data.end());
        at += 12 + length;
    }
    if (types.empty() || types.front() != "IHDR" || types.back() != "IEND") return {0, 0, {}, "chunk order"};
    if (z.size() < 6 || z[0] != 0x78 || (z[0] * 256 + z[1]) % 31 != 0) return {0, 0, {}, "zlib header"};
    Bytes raw;
    size_t at = 2;
    for (bool last = false; !last;) {
        // Bit 0 of a block's first byte marks the last block and bits 1 and 2 give its type; only
        // type zero, stored, passes, so any compressed block fails here.
        if (at + 5 > z.size() || (z[at] & 6) != 0) return {0, 0, {}, "deflate block"};
        last = z[at] & 1;
        const size_t length = z[at + 1] | z[at + 2] << 8;
        // A stored block's two-byte little-endian length is followed by its ones' complement, and
        // the two must agree before the bytes are taken.
        if ((length ^ 0xFFFF) != size_t(z[at + 3] | z[at + 4] << 8) || at + 5 + length > z.size())
            return {0, 0, {}, "stored length"};
        raw.insert(raw.end(), z.begin() + long(at + 5), z.begin() + long(at + 5 + length));
        at += 5 + length;
    }
    uint32_t a = 1, b = 0;
    for (uint8_t byte : raw) a = (a + byte) % 65521, b = (b + a) % 65521;
    // The Adler-32 must be exactly the last four bytes of the stream, so bytes left over after the
    // final block also fail.
    if (at + 4 != z.size() || be32(z, at) != (b << 16 | a)) return {0, 0, {}, "adler32"};
    // Each row is a filter byte and then four bytes for each pixel: 5 bytes in all for 1x1, and
    // 801 bytes a row for 200x100.
    const size_t row = size_t(d.width) * 4 + 1;
    if (raw.size() != row * d.height) return {0, 0, {}, "image size"};
    for (size_t y = 0; y < d.height; ++y) {
        if (raw[y * row] != 0) return {0, 0, {}, "filter"};
        d.rgba.insert(d.rgba.end(), raw.begin() + long(y * row + 1), raw.begin() + long((y + 1) * row));
    }
    return d;
}

TEST(PngWriter, PixelsComeBackThroughOneOrSeveralStoredBlocks) {
    // 1x1 fits a block; 200x100 (80,100 bytes with the filter bytes) takes two.
    for (auto [width, height] : {std::pair{1, 1}, std::pair{200, 100}}) {
        Bytes rgba(size_t(width) * height * 4);
        // Adding i / 251 to i * 7 keeps the bytes from repeating every 256, so a row or a block
        // copied to the wrong place does not compare equal by chance.
        for (size_t i = 0; i < rgba.size(); ++i) rgba[i] = uint8_t(i * 7 + i / 251);
        Decoded d = decode(encode_png(width, height, rgba));
        ASSERT_EQ(d.error, "") << width << "x" << height;
        EXPECT_EQ(d.width, uint32_t(width));
        EXPECT_EQ(d.height, uint32_t(height));
        EXPECT_EQ(d.rgba, rgba) << width << "x" << height;
    }
}

TEST(Icon, IsAnOpaqueSquareOfThePicture) {
    Decoded d = decode(icon_png());
    ASSERT_EQ(d.error, "");
    EXPECT_EQ(d.width, uint32_t(ICON_SIZE));
    EXPECT_EQ(d.height, uint32_t(ICON_SIZE));
    // Each pixel's colour is packed as 24-bit RGB so the set counts distinct colours; alpha is
    // counted separately and must be 255 for every pixel.
    std::set<uint32_t> colours;
    int see_through = 0;
    for (size_t i = 0; i < d.rgba.size(); i += 4) {
        see_through += d.rgba[i + 3] != 255;
        colours.insert(uint32_t(d.rgba[i]) << 16 | uint32_t(d.rgba[i + 1]) << 8 | d.rgba[i + 2]);
    }
    EXPECT_EQ(see_through, 0);
    EXPECT_GT(colours.size(), 100u) << "a picture, not a fill";
}

}  // namespace
}  // namespace vyr::vyrgen
