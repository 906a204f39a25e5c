// A theatre folder of a test's own with its AIRFIELD.BIN, and landing beacons placed by hand in the
// tiles' ground-object lists; the theatre's own lists are put back afterwards.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "library/3dvisual/ground_objects.h"
#include "library/3dvisual/world.h"
#include "library/maths/trig.h"
#include "library/maths/units.h"
#include "source/gameplay/airfields.h"
#include "tests/support/scratch.h"
#include "tests/support/world_units.h"

namespace vyr {

// One record as write_airfields lays it out; a name longer than 17 bytes or a code longer than 7
// is cut to fit.
struct FileAirfield {
    std::string name, code;
    int32_t x, y;
};

class AirfieldTheatre : public ScratchDirectories {
protected:
    void SetUp() override {
        ScratchDirectories::SetUp();
        init_trig_tables();
        // The theatre's tile pointers are saved before the table is zeroed, so TearDown can put
        // them back.
        std::memcpy(saved_tiles, ground_object_tiles, sizeof saved_tiles);
        std::memset(ground_object_tiles, 0, sizeof ground_object_tiles);
        std::snprintf(world_settings.war_zone_directory, sizeof world_settings.war_zone_directory, "TEST.WZ\\");
    }
    void TearDown() override {
        std::memcpy(ground_object_tiles, saved_tiles, sizeof saved_tiles);
        // The airfield table is cleared only after the theatre's lists are back in place.
        clear_airfields();
        ScratchDirectories::TearDown();
    }
    // Writes a little-endian count, then 32 bytes per record: a 24-byte text block (name at 0,
    // code at 17), x and y. The count is passed apart from the records so a test can make them
    // disagree; one record gives a file of 4 + 32 = 36 bytes.
    void write_airfields(int32_t count, const std::vector<FileAirfield>& records) {
        std::vector<uint8_t> out;
        put32(out, count);
        for (const FileAirfield& r : records) {
            uint8_t text[24] = {};
            // A name of 17 or more bytes fills its field with no zero byte after it; shorter names
            // are padded by the zeroed block.
            std::memcpy(text, r.name.data(), std::min<size_t>(r.name.size(), 17));
            std::memcpy(text + 17, r.code.data(), std::min<size_t>(r.code.size(), 7));
            out.insert(out.end(), text, text + 24);
            put32(out, r.x);
            put32(out, r.y);
        }
        write_bytes(data / "test.wz" / "airfield.bin", out);
    }
    // A beacon at world (x, y) with the runway heading in degrees.
    void beacon(int32_t x, int32_t y, double heading_degrees) {
        // x >> 22 picks the column and y >> 22 the row, 64 rows to a column.
        const int tile = (x >> 22) * 64 + (y >> 22);
        std::vector<int16_t>& list = lists[tile];
        // Word 0 of a list is its record count; it starts at 0 and the increment after the append
        // counts this beacon.
        if (list.empty()) list.push_back(0);
        ground_object g = {};
        g.type = OBJ_ILS_BEACON;
        g.x = uint16_t((x & (TILE - 1)) / 256);
        g.y = uint16_t((y & (TILE - 1)) / 256);
        // The top 16 bits of the 32-bit angle are kept.
        g.heading = uint16_t(uint32_t(heading_degrees * DEGREE) >> 16);
        const auto* words = reinterpret_cast<const int16_t*>(&g);
        list.insert(list.end(), words, words + sizeof g / 2);
        ++list[0];
        // The insert may move the vector's storage, so the tile pointer is set again after every
        // beacon.
        ground_object_tiles[tile] = list.data();
    }

    static constexpr int32_t FIELD_X = 32 * TILE, FIELD_Y = 32 * TILE;

private:
    static void put32(std::vector<uint8_t>& out, int32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(uint8_t(uint32_t(v) >> (8 * i)));
    }

    int16_t* saved_tiles[4096] = {};
    // Owned by the fixture, these lists outlive every use of ground_object_tiles, because TearDown
    // puts the saved pointers back first.
    std::map<int, std::vector<int16_t>> lists;
};

}  // namespace vyr
