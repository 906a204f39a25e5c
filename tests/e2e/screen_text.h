// Reading the in-flight chat lines off a capture: the text is drawn in the game's own large font
// here, and a line of the capture shows it when every pixel of its glyphs has one colour and the
// shadow one pixel right and down, where no glyph pixel falls, another. The display dithers, so
// one colour is any within a few steps of it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "capture.h"
#include "library/graphics/font.h"
#include "library/graphics/screen.h"

namespace vyr::e2e {

// Where the chat area draws its lines: x 1, one line every 10 rows from the top.
inline constexpr int CHAT_TEXT_X = 1, CHAT_LINE_STEP = 10, CHAT_LINES_AT_MOST = 24;

// The glyph pixels of the text in the large font, as offsets from its top-left corner.
inline std::vector<std::array<int, 2>> glyph_pixels(const std::string& text) {
    select_font(&font_large);
    const int width = get_text_width(text.c_str()), height = get_line_height();
    std::vector<uint8_t> pixels(size_t(width) * height);
    Screen* screen = wrap_screen(width, height, 0, pixels.data());
    select_screen(screen);
    accelerator_flag = 0;
    text_x = text_y = 0;
    text_colour = 1;
    draw_text(text.c_str());
    destroy_screen(screen);
    select_font(&font_small);
    std::vector<std::array<int, 2>> ink;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (pixels[size_t(y) * width + x]) ink.push_back({x, y});
    return ink;
}

inline bool same_colour(const std::array<int, 3>& a, const std::array<int, 3>& b) {
    return std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) <= 40;
}

// The capture shows the text with its top-left corner at (x, y).
inline bool shows_text_at(const Capture& capture, const std::vector<std::array<int, 2>>& ink, int x, int y) {
    if (ink.empty()) return false;
    auto is_ink = [&](int dx, int dy) {
        for (const auto& p : ink)
            if (p[0] == dx && p[1] == dy) return true;
        return false;
    };
    const std::array<int, 3> colour = capture.at(x + ink[0][0], y + ink[0][1]);
    bool shadow_known = false;
    std::array<int, 3> shadow{};
    for (const auto& p : ink) {
        if (x + p[0] + 1 >= capture.width || y + p[1] + 1 >= capture.height) return false;
        if (!same_colour(capture.at(x + p[0], y + p[1]), colour)) return false;
        if (is_ink(p[0] + 1, p[1] + 1)) continue;
        const std::array<int, 3> below = capture.at(x + p[0] + 1, y + p[1] + 1);
        if (!shadow_known) shadow = below, shadow_known = true;
        if (!same_colour(below, shadow) || same_colour(below, colour)) return false;
    }
    return true;
}

// The chat line (0 the top one) that shows the text; -1 when none does.
inline int chat_line_showing(const Capture& capture, const std::string& text) {
    const std::vector<std::array<int, 2>> ink = glyph_pixels(text);
    for (int line = 0; line < CHAT_LINES_AT_MOST; ++line)
        if (shows_text_at(capture, ink, CHAT_TEXT_X, CHAT_LINE_STEP * line)) return line;
    return -1;
}

// The two-player screen's message area: 12 lines from x 12, y 203, one every 11 rows.
inline constexpr int MODEM_LINES = 12;
inline bool message_line_shows(const Capture& c, const std::vector<std::array<int, 2>>& ink, int line) {
    return shows_text_at(c, ink, 12, 203 + 11 * line);
}

// The line of the two-player screen's message area that shows the text; -1 when none does.
inline int message_line_showing(const Capture& c, const std::string& text) {
    const std::vector<std::array<int, 2>> ink = glyph_pixels(text);
    for (int line = 0; line < MODEM_LINES; ++line)
        if (message_line_shows(c, ink, line)) return line;
    return -1;
}

// Whether a line of the message area below the first one that shows `above` shows `text`: a line
// told after another, while an older copy of it may still be in view higher up.
inline bool message_line_below(const Capture& c, const std::string& above, const std::string& text) {
    const int first = message_line_showing(c, above);
    if (first < 0) return false;
    const std::vector<std::array<int, 2>> ink = glyph_pixels(text);
    for (int line = first + 1; line < MODEM_LINES; ++line)
        if (message_line_shows(c, ink, line)) return true;
    return false;
}

// The cockpit's message lines show the text (upper case, as they draw it): somewhere in the data
// display every glyph pixel has one colour that most pixels around the glyphs lack.
inline bool cockpit_message_showing(const Capture& capture, const std::string& text) {
    constexpr int X0 = 400, X1 = 540, Y0 = 220, Y1 = 262;
    const std::vector<std::array<int, 2>> ink = glyph_pixels(text);
    if (ink.empty()) return false;
    int width = 0, height = 0;
    for (const auto& p : ink) width = std::max(width, p[0] + 1), height = std::max(height, p[1] + 1);
    std::vector<bool> inked(size_t(width) * height);
    for (const auto& p : ink) inked[size_t(p[1]) * width + p[0]] = true;
    for (int y = Y0; y + height <= Y1; ++y)
        for (int x = X0; x + width <= X1; ++x) {
            const std::array<int, 3> colour = capture.at(x + ink[0][0], y + ink[0][1]);
            bool all = true;
            for (const auto& p : ink) all = all && same_colour(capture.at(x + p[0], y + p[1]), colour);
            if (!all) continue;
            int around = 0, unlike = 0;
            for (int dy = 0; dy < height; ++dy)
                for (int dx = 0; dx < width; ++dx)
                    if (!inked[size_t(dy) * width + dx]) ++around, unlike += !same_colour(capture.at(x + dx, y + dy), colour);
            if (unlike * 10 >= around * 8) return true;
        }
    return false;
}

}  // namespace vyr::e2e
