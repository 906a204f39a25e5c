/*
 * Loads an IFF-style FORM file of type PBM into a UI object's header fields, palette and body,
 * decodes the body into the object's Screen, and draws it. set_ui_picture only records the file
 * name. prepare_ui_picture, run on each draw, loads the file when the body is gone and decodes
 * again whenever the screen no longer matches the object's size. Hidden pictures lose their body,
 * palette and screen on a hide event or on low memory, and keep their name so they can be
 * reloaded. The palette is installed after the pixels are drawn, one slice chosen by
 * palette_range.
 */
#include "library/ui/upicture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "library/debug/fatal.h"
#include "library/graphics/palette.h"
#include "library/os/file.h"
#include "library/system/memory.h"
#include "library/system/thread.h"
#include "library/ui/clip.h"
#include "library/ui/repaint.h"
#include "library/ui/setattr.h"

namespace vyr {

namespace {

constexpr const char* SOURCE = "library/ui/upicture";
constexpr size_t PALETTE_SIZE = 768;

// A slice of the palette, count entries starting at first; a count of 0 installs nothing.
struct PaletteRange {
    int first, count;
};
// Entries 246 to 255 belong to the toolkit and the pointer.
constexpr PaletteRange PALETTE_RANGES[] = {{0, 246}, {168, 78}, {0, 64}, {64, 182},
                                           {0, 0},   {0, 192},  {0, 112}, {112, 134}};

// Big-endian, as the file stores it: the bytes 00 00 01 02 read as 258.
uint32_t read_be32(const uint8_t* at) { return uint32_t(at[0]) << 24 | uint32_t(at[1]) << 16 | uint32_t(at[2]) << 8 | at[3]; }
int read_be16(const uint8_t* at) { return at[0] << 8 | at[1]; }

template <typename T>
void free_field(T*& field) {
    free_memory(field, SOURCE, __LINE__);
    field = nullptr;
}

// Allocates size bytes (at least 1, so an empty body still gets a block), zeroes them and copies
// at most count. A short CMAP leaves the rest of the 768 bytes zero, and a longer one is cut.
uint8_t* copy_bytes(const uint8_t* from, size_t count, size_t size) {
    auto* bytes = static_cast<uint8_t*>(allocate_memory(std::max<size_t>(size, 1), SOURCE, __LINE__));
    std::memset(bytes, 0, size);
    std::memcpy(bytes, from, std::min(count, size));
    return bytes;
}

// Each chunk is an 8-byte header (4-byte id, big-endian length) followed by data padded to an even
// length; a 5-byte chunk takes 8 + 6 = 14 bytes. A later CMAP or BODY replaces an earlier one, and
// unknown ids are skipped.
void read_chunks(UiObject* object, const uint8_t* at, size_t left, const char* name) {
    while (left >= 8) {
        uint32_t length = read_be32(at + 4);
        size_t rounded = (size_t(length) + 1) & ~size_t(1);
        const uint8_t* data = at + 8;
        // The last chunk may lack its pad byte; anything longer than the file is broken.
        if (length > left - 8) {
            report_fatal_error("%s Chunk Longer Than File", SOURCE, __LINE__, data_file_path(name).c_str());
            return;
        }
        // A header under 11 bytes is ignored. pic_odd pads an odd width to an even row length, so
        // a 319-wide picture stores 320 bytes per row.
        if (std::memcmp(at, "BMHD", 4) == 0 && length >= 11) {
            object->pic_width = read_be16(data);
            object->pic_height = read_be16(data + 2);
            object->compression = data[10];
            object->pic_odd = object->pic_width & 1;
        } else if (std::memcmp(at, "CMAP", 4) == 0) {
            free_field(object->palette);
            object->palette = copy_bytes(data, length, PALETTE_SIZE);
        } else if (std::memcmp(at, "BODY", 4) == 0) {
            free_field(object->body);
            object->body = copy_bytes(data, length, length);
            object->body_length = int32_t(length);
        }
        // The min covers a final chunk with no pad byte, so left never wraps below zero.
        size_t used = std::min(left, 8 + rounded);
        at += used;
        left -= used;
    }
}

// Column `column` of a picture row goes to the screen when the object is that wide.
struct RowWriter {
    uint8_t* row;
    int columns;
    // Pixels past the screen's width are dropped but still advance x, so the body stays in step
    // with its rows.
    void put(int column, uint8_t pixel) const {
        if (column < columns) row[column] = pixel;
    }
};

// A count n below 0x80 copies the next n + 1 bytes; otherwise the next byte repeats 257 - n times,
// so 0xFE repeats it 3 times. A row ends once x reaches the padded row length, and decoding stops
// at the screen's last row or the end of the body.
void decode_run_length(const UiObject* object, Screen* screen) {
    const uint8_t* body = object->body;
    int length = object->body_length, at = 0;
    int row_length = object->pic_width + object->pic_odd, stride = screen->width + screen->row_pad;
    int columns = std::min(screen->width, row_length);
    for (int y = 0, x = 0; y < screen->height && at < length;) {
        RowWriter row{screen->pixels + size_t(y) * size_t(stride), columns};
        int n = body[at++];
        if (n < 0x80) {
            for (int i = 0; i <= n && at < length; ++i) row.put(x++, body[at++]);
        } else if (at < length) {
            uint8_t pixel = body[at++];
            for (int i = 0; i < 257 - n; ++i) row.put(x++, pixel);
        }
        if (x >= row_length) x = 0, ++y;
    }
}

// Rows lie row_length bytes apart in the body, but only the visible part of each is copied: a
// 101-wide picture on an 80-wide screen copies 80 of every 102 bytes.
void decode_plain(const UiObject* object, Screen* screen) {
    int row_length = object->pic_width + object->pic_odd, stride = screen->width + screen->row_pad;
    int columns = std::min(screen->width, object->pic_width);
    // Guards the division below against a header of width 0.
    if (row_length <= 0) return;
    // Rows the body does not hold stay as cleared.
    int rows = std::min(screen->height, object->body_length / row_length);
    for (int y = 0; y < rows; ++y)
        std::memcpy(screen->pixels + size_t(y) * size_t(stride), object->body + size_t(y) * size_t(row_length),
                    size_t(std::max(columns, 0)));
}

// Unmasked pictures copy the whole screen into the box. Masked ones start at top_row, so the
// picture scrolls under the box, and stop at rows (or the box's bottom).
void draw_screen_pixels(const UiObject* object) {
    const Screen* screen = object->screen;
    if (!object->masked) {
        copy_screen_to_box(object->x0, object->y0, object->x1, object->y1, screen);
        return;
    }
    // Never past the decoded rows or columns, however large the picture claims to be.
    int stride = screen->width + screen->row_pad;
    int last = object->rows ? object->y0 + object->rows : object->y1;
    last = std::min(last, object->y0 + screen->height - 1 - object->top_row);
    int right = std::min(object->x1, object->x0 + screen->width - 1);
    if (object->top_row < 0 || last < object->y0 || right < object->x0) return;
    // The last argument is the gap from the end of one drawn row to the start of the next in the
    // screen's pixels.
    copy_pixels_to_box_masked(object, object->x0, object->y0, right, last,
                              screen->pixels + size_t(object->top_row) * size_t(stride),
                              stride - (right - object->x0 + 1));
}

// Decoded at the object's size when it was first drawn; any other size needs decoding again.
bool fits_object(const Screen* screen, const UiObject* object) {
    return screen->width == object->x1 - object->x0 + 1 && screen->height == object->y1 - object->y0 + 1;
}

}  // namespace

// Drops any loaded picture and decoded screen and keeps its own copy of the name; nothing is read
// until the object is prepared for drawing. A null name leaves no picture.
void set_ui_picture(UiObject* object, const char* file_name) {
    release_ui_picture(object);
    free_ui_screen(object);
    if (!file_name) return;
    size_t length = std::strlen(file_name) + 1;
    object->file_name = static_cast<char*>(allocate_memory(length, SOURCE, __LINE__));
    std::memcpy(object->file_name, file_name, length);
}

void load_ui_picture(UiObject* object) {
    const char* name = object->file_name;
    // An empty name is a screen with no picture of its own, such as the movie backdrop: nothing is missing.
    if (!name || !*name) return;
    if (!check_file_exists(name)) {
        // The screen shows without it; a data set that lacks it is said once a file.
        static std::set<std::string> said;
        if (said.insert(name).second)
            std::fprintf(stderr, "vyr: the picture %s is missing (data directory %s); the screen shows without it\n",
                         data_file_path(name).c_str(), get_read_only_path().c_str());
        return;
    }
    size_t size = 0;
    auto* file = static_cast<uint8_t*>(load_file_alloc(name, &size, SOURCE, __LINE__));
    // The length at byte 4 counts from byte 8; it is clamped to the bytes actually read, and the
    // 4-byte form type is taken off before the chunks.
    if (size < 12 || std::memcmp(file, "FORM", 4) != 0) {
        report_fatal_error("%s Not a FORM File", SOURCE, __LINE__, data_file_path(name).c_str());
    } else if (std::memcmp(file + 8, "PBM ", 4) != 0) {
        report_fatal_error("%s Not a PBM File", SOURCE, __LINE__, data_file_path(name).c_str());
    } else {
        size_t left = std::min<size_t>(read_be32(file + 4), size - 8);
        read_chunks(object, file + 12, left >= 4 ? left - 4 : 0, name);
    }
    // The file buffer goes on every path; the object keeps only the copies read_chunks made.
    free_memory(file, SOURCE, __LINE__);
}

void decode_ui_picture(UiObject* object) {
    Screen* screen = create_ui_screen(object);
    // Clears every row with its pad, so whatever the body does not cover stays 0.
    std::memset(screen->pixels, 0, size_t(screen->height) * size_t(screen->width + screen->row_pad));
    if (!object->body) return;
    if (object->compression)
        decode_run_length(object, screen);
    else
        decode_plain(object, screen);
}

void install_picture_palette(const UiObject* object) {
    // A missing palette or a palette_range outside the table installs nothing.
    if (!object->palette || object->palette_range < 0 || object->palette_range >= int(std::size(PALETTE_RANGES)))
        return;
    const PaletteRange& range = PALETTE_RANGES[object->palette_range];
    // Each entry takes three bytes, so range 1 copies entries 168 to 245 starting at byte 504.
    if (range.count) set_base_palette(object->palette + 3 * range.first, range.first, range.count, 0);
}

Screen* prepare_ui_picture(UiObject* object) {
    // A screen of the object's exact size is reused. Anything else is freed and rebuilt, reloading
    // the file only if the body was freed. The yields give other threads a turn between load and
    // decode. When nothing comes back, draw_picture fills the box with 0.
    if (object->screen && fits_object(object->screen, object)) return object->screen;
    free_ui_screen(object);
    if (!object->body && object->file_name) load_ui_picture(object);
    yield_if_due();
    if (object->body) decode_ui_picture(object);
    yield_if_due();
    return object->screen;
}

// Leaves the decoded screen; callers that want it gone call free_ui_screen as well.
void release_ui_picture(UiObject* object) {
    free_field(object->file_name);
    free_field(object->body);
    free_field(object->palette);
    object->body_length = 0;
}

void link_picture_scroller(UiObject* picture, UiObject* scroll_bar) {
    if (scroll_bar) set_ui_attrs(scroll_bar, ATTR_SCROLL, picture->top_row, 13, 0);
    invalidate_ui_object(picture, 0);
}

// Walks the sibling chain from object and every subtree below it. Each picture that is not visible
// loses its body, palette and screen but keeps file_name, so prepare_ui_picture can reload it.
// Returns 1 if any body or palette was freed, else 0.
int free_hidden_pictures(UiObject* object) {
    if (!object) return 0;
    int freed = 0;
    for (; object; object = object->next_sibling) {
        // Every sibling's subtree, not the first one's only.
        if (object->first_child) freed |= free_hidden_pictures(object->first_child);
        if (object->type != UI_PICTURE || object->visible) continue;
        if (object->body || object->palette) freed = 1;
        free_field(object->body);
        free_field(object->palette);
        object->body_length = 0;
        free_ui_screen(object);
    }
    return freed;
}

// Low-memory hook over the whole tree from ui_root; the requested size is not used.
int free_pictures_on_low_memory(size_t) { return ui_root ? free_hidden_pictures(ui_root) : 0; }

void handle_picture(UiObject* object, Event& event) {
    if (event.type == EV_DISPLAY) {
        // Value 1 loads ahead of drawing. Value 0 frees hidden pictures from this object along its
        // later siblings and their subtrees.
        if (event.value == 1 && !object->body && object->file_name)
            load_ui_picture(object);
        else if (event.value == 0)
            free_hidden_pictures(object);
    } else if (event.type == EV_DESTROY) {
        release_ui_picture(object);
        free_ui_screen(object);
    }
}

void draw_picture(UiObject* object) {
    if (!prepare_ui_picture(object)) {
        fill_box(object->x0, object->y0, object->x1, object->y1, 0);
        return;
    }
    draw_screen_pixels(object);
    yield_if_due();
    // The palette goes in after the pixels are on screen.
    install_picture_palette(object);
}

}  // namespace vyr
