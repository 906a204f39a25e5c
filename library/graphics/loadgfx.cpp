/*
 * Reads an IFF FORM/PBM picture into an 8-bit pixel block and, optionally, a palette. read_picture
 * loads the whole file, and parse_picture walks its chunks to record the header size, the
 * compression flag and the body's place while copying the colour map out. size_is_sound then
 * rejects sides over the cap, or bodies too short to fill a block about to be made. Finally
 * decode_plain or decode_byterun1 writes rows into the caller's block or into a fresh block sized
 * from the header. The result is 1 only after decoding has run.
 */
#include "library/graphics/loadgfx.h"

#include <algorithm>
#include <cstddef>
#include <cstring>

#include "library/debug/fatal.h"
#include "library/os/file.h"
#include "library/system/memory.h"

namespace vyr {

namespace {

constexpr const char* SOURCE = "library/graphics/loadgfx";
// The BMHD fields read are the width at byte 0, the height at byte 2 and the compression flag at
// byte 10.
constexpr size_t HEADER_BYTES_READ = 11;  // through the compression byte
constexpr size_t MAX_PICTURE_SIDE = 4096;  // the widest pictures, of the cockpit, are 1,280
constexpr size_t MAX_RUN_LENGTH_GAIN = 64;  // ByteRun1 gives at most 128 pixels for 2 bytes

// IFF numbers are stored big-endian.
uint32_t read_be32(const uint8_t* p) {
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

int read_be16(const uint8_t* p) { return p[0] << 8 | p[1]; }

bool is_id(const uint8_t* p, const char* id) { return std::memcmp(p, id, 4) == 0; }

// Filled by parse_picture and read by the size check and the decoders; body points into the loaded
// file, so it is valid only until that buffer is freed.
struct PictureData {
    bool has_header = false;
    size_t width = 0;
    size_t height = 0;
    bool compressed = false;
    const uint8_t* body = nullptr;  // inside the loaded file
    size_t body_length = 0;
};

// Walks the chunks of the loaded file; false once a fatal error has returned (shut-down).
bool parse_picture(const char* name, const uint8_t* file, size_t size, uint8_t* palette,
                   int* width, int* height, PictureData& picture) {
    if (size < 4 || !is_id(file, "FORM")) {
        report_fatal_error("%s Not a FORM File", SOURCE, __LINE__, data_file_path(name).c_str());
        return false;
    }
    // The FORM length must at least cover the 4-byte "PBM " type that follows it.
    if (size < 12 || read_be32(file + 4) < 4 || !is_id(file + 8, "PBM ")) {
        report_fatal_error("%s Not a PBM File", SOURCE, __LINE__, data_file_path(name).c_str());
        return false;
    }
    // Counts the chunk bytes still owed after the type; it is signed so that a last step larger
    // than what is left ends the loop instead of wrapping.
    int64_t remaining = int64_t(read_be32(file + 4)) - 4;
    size_t at = 12;
    while (remaining > 0) {
        // The pad byte of an odd-length last chunk may be missing: `at` is then one past the end.
        if (at > size || size - at < 8 || read_be32(file + at + 4) > size - at - 8) {
            report_fatal_error("%s Not a PBM File", SOURCE, __LINE__, data_file_path(name).c_str());
            return false;
        }
        const uint8_t* id = file + at;
        uint32_t length = read_be32(id + 4);
        const uint8_t* data = id + 8;
        if (is_id(id, "BMHD")) {
            // A BMHD too short to hold the compression byte is rejected.
            if (length < HEADER_BYTES_READ) {
                report_fatal_error("%s Not a PBM File", SOURCE, __LINE__, data_file_path(name).c_str());
                return false;
            }
            picture.has_header = true;
            picture.width = size_t(read_be16(data));
            picture.height = size_t(read_be16(data + 2));
            picture.compressed = data[10] != 0;
            // The caller's width and height get the header values even if the size is rejected
            // later.
            if (width) *width = read_be16(data);
            if (height) *height = read_be16(data + 2);
        } else if (is_id(id, "CMAP")) {
            // The copy is capped at PICTURE_PALETTE_SIZE; a shorter CMAP leaves the rest of the
            // palette untouched.
            if (palette) std::memcpy(palette, data, std::min<size_t>(length, PICTURE_PALETTE_SIZE));
        } else if (is_id(id, "BODY")) {
            // A later chunk with the same id replaces the earlier one, so the last BMHD and BODY
            // win.
            picture.body = data;
            picture.body_length = length;
        }
        // Each chunk is an 8-byte header, its data and a pad byte when the length is odd; a length
        // of 5 steps 14 bytes.
        uint64_t step = 8 + uint64_t(length) + (length & 1);
        remaining -= int64_t(step);
        at += step;
    }
    return true;
}

// Each stored row is padded to an even length.
size_t stored_row_length(const PictureData& picture) { return picture.width + (picture.width & 1); }

// Whether the header's size is one the program draws and, when a block of that size is to be
// made, one the data can fill: a header alone must not make the program claim gigabytes.
bool size_is_sound(const PictureData& picture, bool allocating) {
    // Applies whether or not a block is made.
    if (picture.width > MAX_PICTURE_SIDE || picture.height > MAX_PICTURE_SIDE) return false;
    if (!allocating) return true;
    // A 1,280 × 480 compressed picture needs a body of at least 9,600 bytes.
    if (picture.compressed) return picture.width * picture.height <= MAX_RUN_LENGTH_GAIN * picture.body_length;
    // The last row's pad byte may be missing.
    return picture.height == 0 ||
           stored_row_length(picture) * (picture.height - 1) + picture.width <= picture.body_length;
}

// Rows are taken every padded stride from the body and cut to the destination width; a row that
// starts past the body's end stops the copy, and a partial row copies what is there.
void decode_plain(const PictureData& picture, uint8_t* dest, size_t dest_width, size_t dest_rows) {
    size_t stride = stored_row_length(picture);
    size_t rows = std::min(dest_rows, picture.height);
    size_t columns = std::min(dest_width, picture.width);
    for (size_t row = 0; row < rows; ++row) {
        size_t start = row * stride;
        if (start >= picture.body_length) break;
        std::memcpy(dest + row * dest_width, picture.body + start,
                    std::min(columns, picture.body_length - start));
    }
}

// ByteRun1, row by row; bytes beyond the destination's width are dropped, and a packet cut by
// the end of the body gives what it holds.
void decode_byterun1(const PictureData& picture, uint8_t* dest, size_t dest_width,
                     size_t dest_rows) {
    // A control byte of 0 to 127 copies that many plus one literal bytes, -1 to -127 repeats the
    // next byte 1 - control times, and -128 does nothing.
    const uint8_t* body = picture.body;
    size_t end = picture.body_length;
    size_t stride = stored_row_length(picture);
    size_t at = 0, row = 0, column = 0;
    // Every byte advances the column, even one dropped for being past the destination width.
    auto put = [&](uint8_t pixel) {
        if (column < dest_width) dest[row * dest_width + column] = pixel;
        ++column;
    };
    while (row < dest_rows && at < end) {
        int control = int8_t(body[at++]);
        if (control >= 0) {
            // A literal packet is cut to the bytes left in the body.
            size_t count = std::min(size_t(control) + 1, end - at);
            for (size_t i = 0; i < count; ++i) put(body[at + i]);
            at += count;
        } else if (control != -128 && at < end) {
            uint8_t pixel = body[at++];
            // A control byte of -3 gives four copies.
            for (int i = 0; i < 1 - control; ++i) put(pixel);
        }
        // The row advances once a packet leaves the column at or past the padded stored length, so
        // the pad byte is counted and never written past the destination width.
        if (column >= stride) {
            column = 0;
            ++row;
        }
    }
}

}  // namespace

// *pixels is either the caller's block of dest_width × dest_rows or null, in which case a block
// the header's size is made and the header's size replaces the destination size.
int read_picture(const char* name, uint8_t** pixels, int dest_width, int dest_rows,
                 uint8_t* palette, int* width, int* height) {
    // Null arguments return 0 without any report.
    if (!name || !pixels) return 0;
    if (!check_file_exists(name)) {
        report_fatal_error("File doesn't exist, %s", SOURCE, __LINE__, data_file_path(name).c_str());
        return 0;
    }
    size_t size = 0;
    auto* file = static_cast<uint8_t*>(load_file_alloc(name, &size, SOURCE, __LINE__));
    if (!file) {
        report_fatal_error("Read failed on file %s", SOURCE, __LINE__, data_file_path(name).c_str());
        return 0;
    }
    PictureData picture;
    int decoded = 0;
    // A file with no BMHD or no BODY decodes nothing and returns 0 without a report.
    if (parse_picture(name, file, size, palette, width, height, picture) && picture.has_header &&
        picture.body) {
        // The body-length test applies only when *pixels is null and a block is about to be made.
        if (!size_is_sound(picture, !*pixels)) {
            report_fatal_error("%s Bad picture size %d x %d", SOURCE, __LINE__, data_file_path(name).c_str(), int(picture.width),
                               int(picture.height));
            free_memory(file, SOURCE, __LINE__);
            return 0;
        }
        if (!*pixels) {
            // Each side is at most 4,096, so this product cannot overflow.
            size_t bytes = picture.width * picture.height;
            *pixels = static_cast<uint8_t*>(allocate_memory(bytes, SOURCE, __LINE__));
            // Zeroing the new block leaves zeros wherever a short body stops.
            if (*pixels) std::memset(*pixels, 0, bytes);
            dest_width = int(picture.width);
            dest_rows = int(picture.height);
        }
        if (*pixels) {
            // A negative destination size becomes 0, and the decoders then write nothing.
            size_t columns = size_t(std::max(dest_width, 0)), rows = size_t(std::max(dest_rows, 0));
            if (picture.compressed)
                decode_byterun1(picture, *pixels, columns, rows);
            else
                decode_plain(picture, *pixels, columns, rows);
            decoded = 1;
        } else {
            report_fatal_error("could not malloc memory ", SOURCE, __LINE__);
        }
    }
    // The file buffer is freed on every path once it has loaded, after the decoders have finished
    // reading from it.
    free_memory(file, SOURCE, __LINE__);
    return decoded;
}

// A 0 × 0 destination is passed, so a block the header's size is made when *pixels is null.
int load_picture(const char* name, uint8_t** pixels, int* width, int* height) {
    return read_picture(name, pixels, 0, 0, nullptr, width, height);
}

// Decodes into the caller's fixed-size block; a null block returns 0.
int load_picture_palette(const char* name, uint8_t* pixels, int dest_width, int dest_rows,
                         uint8_t* palette) {
    if (!pixels) return 0;
    return read_picture(name, &pixels, dest_width, dest_rows, palette, nullptr, nullptr);
}

}  // namespace vyr
