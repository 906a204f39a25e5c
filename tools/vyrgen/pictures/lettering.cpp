/*
 * Draws capitals as strokes on a 4 x 6 grid and fits them into boxes. glyph gives each character
 * as polylines, strokes_of turns them into round-ended stroke Regions, and lettering places one
 * per 6-unit advance in a Region that tests only nearby letters. letter_box picks a size that
 * keeps LETTERING_MARGIN clear, records the box in the image's lettered list, and below
 * LEAST_STROKE_HEIGHT switches to a pixel face built by pixel_text when one fits.
 */
#include "tools/vyrgen/pictures/lettering.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tools/vyrgen/pictures/menu_glyphs.h"

namespace vyr::vyrgen {

namespace {

constexpr double GRID_HEIGHT = 6;  // glyphs are drawn on a 4 x 6 grid
// Six units per character: the four-unit glyph plus a two-unit gap.
constexpr double ADVANCE = 6;
constexpr double MIN_OUTLINED_WEIGHT = 1.5;
constexpr int PIXEL_SPACE = 3;  // the columns of a space between a pixel face's words

// Polylines of grid points "x,y x,y ..." separated by '|'.
const char* glyph(char c) {
    switch (c) {
        case 'A': return "0,6 0,2 2,0 4,2 4,6|0,3 4,3";
        case 'B': return "0,0 0,6 3,6 4,5 4,4 3,3 0,3|0,0 3,0 4,1 4,2 3,3";
        case 'C': return "4,0 1,0 0,1 0,5 1,6 4,6";
        case 'D': return "0,0 0,6 2,6 4,4 4,2 2,0 0,0";
        case 'E': return "4,0 0,0 0,6 4,6|0,3 3,3";
        case 'F': return "4,0 0,0 0,6|0,3 3,3";
        case 'G': return "4,1 3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,3 2,3";
        case 'H': return "0,0 0,6|4,0 4,6|0,3 4,3";
        case 'I': return "1,0 3,0|2,0 2,6|1,6 3,6";
        case 'J': return "4,0 4,5 3,6 1,6 0,5";
        case 'K': return "0,0 0,6|4,0 0,3 4,6";
        case 'L': return "0,0 0,6 4,6";
        case 'M': return "0,6 0,0 2,3 4,0 4,6";
        case 'N': return "0,6 0,0 4,6 4,0";
        case 'O': case '0': return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0";
        case 'P': return "0,6 0,0 3,0 4,1 4,2 3,3 0,3";
        case 'Q': return "1,0 3,0 4,1 4,5 3,6 1,6 0,5 0,1 1,0|2,4 4,6";
        case 'R': return "0,6 0,0 3,0 4,1 4,2 3,3 0,3|2,3 4,6";
        case 'S': return "4,1 3,0 1,0 0,1 0,2 1,3 3,3 4,4 4,5 3,6 1,6 0,5";
        case 'T': return "0,0 4,0|2,0 2,6";
        case 'U': return "0,0 0,5 1,6 3,6 4,5 4,0";
        case 'V': return "0,0 2,6 4,0";
        case 'W': return "0,0 1,6 2,3 3,6 4,0";
        case 'X': return "0,0 4,6|4,0 0,6";
        case 'Y': return "0,0 2,3 4,0|2,3 2,6";
        case 'Z': return "0,0 4,0 0,6 4,6";
        case '1': return "1,1 2,0 2,6|1,6 3,6";
        case '2': return "0,1 1,0 3,0 4,1 4,2 0,6 4,6";
        case '3': return "0,0 4,0 2,3 3,3 4,4 4,5 3,6 1,6 0,5";
        case '4': return "3,6 3,0 0,4 4,4";
        case '5': return "4,0 0,0 0,3 3,3 4,4 4,5 3,6 0,6";
        case '6': return "3,0 1,0 0,1 0,5 1,6 3,6 4,5 4,4 3,3 0,3";
        case '7': return "0,0 4,0 1,6";
        case '8': return "1,0 3,0 4,1 4,2 3,3 1,3 0,2 0,1 1,0|1,3 0,4 0,5 1,6 3,6 4,5 4,4 3,3";
        case '9': return "4,3 1,3 0,2 0,1 1,0 3,0 4,1 4,5 3,6 1,6";
        case '-': return "1,3 3,3";
        case '.': return "2,6 2,6";
        case '?': return "0,1 1,0 3,0 4,1 4,2 2,3 2,4|2,6 2,6";
        case '+': return "2,1 2,5|0,3 4,3";
        case '=': return "0,2 4,2|0,4 4,4";
        case '/': return "4,0 0,6";
        default: return "";
    }
}

Region strokes_of(const char* shape, double left, double top, double unit, double weight) {
    std::vector<Region> strokes;
    std::istringstream lines(shape);
    std::string line;
    // Each '|'-separated polyline first gets a zero-length stroke at its first point, so a single
    // point still inks a dot; then each consecutive pair of points becomes a segment. A line
    // without a readable first point is skipped.
    while (std::getline(lines, line, '|')) {
        std::istringstream points(line);
        double px, py, qx, qy;
        char comma;
        if (!(points >> px >> comma >> py)) continue;
        strokes.push_back(stroke(left + px * unit, top + py * unit, left + px * unit, top + py * unit, weight));
        while (points >> qx >> comma >> qy) {
            strokes.push_back(stroke(left + px * unit, top + py * unit, left + qx * unit, top + qy * unit, weight));
            px = qx;
            py = qy;
        }
    }
    return unite(std::move(strokes));
}

// The strokes of one character with its top-left corner at (left, top).
Region character(char c, double left, double top, double unit, double weight) {
    // The unsigned char cast keeps bytes above 127 valid for toupper; lowercase draws as capitals.
    return strokes_of(glyph(char(std::toupper(static_cast<unsigned char>(c)))), left, top, unit, weight);
}

// The text in a pixel face, capitals, as rows of '#' ink and '.' blank from the capitals' top, one
// blank column between glyphs.
std::vector<std::string> pixel_text(std::string_view text, PixelFace face) {
    std::vector<std::string> rows;
    for (size_t i = 0; i < text.size(); ++i) {
        std::vector<std::string> glyph = glyph_rows(face, char(std::toupper(static_cast<unsigned char>(text[i]))));
        // A character the face leaves blank becomes a blank block PIXEL_SPACE columns wide and
        // cap_height rows tall.
        if (glyph.empty()) glyph.assign(size_t(cap_height(face)), std::string(PIXEL_SPACE, '.'));
        // A glyph taller than the rows so far adds rows, padded with '.' to the width built up
        // already; shorter glyphs are padded below with '.'.
        if (rows.size() < glyph.size()) rows.resize(glyph.size(), std::string(rows.empty() ? 0 : rows[0].size(), '.'));
        const size_t width = glyph[0].size();
        for (size_t row = 0; row < rows.size(); ++row)
            rows[row] += (i ? "." : "") + (row < glyph.size() ? glyph[row] : std::string(width, '.'));
    }
    return rows;
}

// Paints the text in the largest pixel face that keeps LETTERING_MARGIN clear in the box; false
// where none does.
bool letter_in_pixels(Image& image, const TextBox& box, std::string_view text, uint8_t ink, bool centred) {
    // The menu face is tried before the small one; the first whose ink plus LETTERING_MARGIN on
    // every side fits is painted, vertically centred on its cap height. rows[0] exists only for
    // non-empty text, which letter_box checks before calling.
    for (PixelFace face : {PixelFace::MENU, PixelFace::SMALL}) {
        const std::vector<std::string> rows = pixel_text(text, face);
        const int width = int(rows[0].size()), height = cap_height(face);
        if (width + 2 * LETTERING_MARGIN > box.width || height + 2 * LETTERING_MARGIN > box.height) continue;
        const int x = centred ? (box.width - width) / 2 : LETTERING_MARGIN, y = (box.height - height) / 2;
        paint(image, box.x, box.y, box.width, box.height,
              [rows, x, y](double px, double py) {
                  // Pixels outside the rows or on a '.' stay unpainted.
                  const int column = int(px) - x, row = int(py) - y;
                  return row >= 0 && size_t(row) < rows.size() && column >= 0 && column < int(rows[0].size()) &&
                         rows[size_t(row)][size_t(column)] == '#';
              },
              ink);
        return true;
    }
    return false;
}

}  // namespace

void letter_box(Image& image, const TextBox& box, std::string_view text, double height, double weight, uint8_t ink,
                uint8_t outline, bool centred) {
    // Ink reaches `weight` beyond the strokes' lines.
    const auto pad = [&](double w) { return LETTERING_MARGIN + w; };
    // widest solves lettering_width = box width minus both pads for the height. Example: width
    // 200, weight 1.6, "QUIT": (200 - 9.2) * 6 / 22 = 52.0, so a requested 16 stays 16.
    const double widest =
        text.empty() ? height : (box.width - 2 * pad(weight)) * GRID_HEIGHT / (double(text.size()) * ADVANCE - 2);
    const double fitted = std::max(1.0, std::min({height, box.height - 2 * pad(weight), widest}));
    // The box is recorded before drawing, so it is noted whichever path paints it.
    image.lettered.push_back(
        {box.x, box.y, box.x + box.width - 1, box.y + box.height - 1, ink, outline, std::string(text)});
    // Falls through to strokes when no pixel face fits the box.
    if (fitted < LEAST_STROKE_HEIGHT && !text.empty() && letter_in_pixels(image, box, text, ink, centred)) return;
    // Stroke weight shrinks in step with height but not below 0.7: weight 1.6 fitted from 16 down
    // to 8 gives 0.8.
    const double thin = std::max(0.7, weight * fitted / height);
    const double x = centred ? (box.width - lettering_width(text, fitted)) / 2 : pad(thin);
    const double y = (box.height - fitted) / 2;
    const Region letters = lettering(text, x, y, fitted, thin);
    // Letters shrunk to thin strokes go without their outline, which would leave no ink inside it.
    if (outline == ink || thin < MIN_OUTLINED_WEIGHT)
        paint(image, box.x, box.y, box.width, box.height, letters, ink);
    else
        paint_outlined(image, box.x, box.y, box.width, box.height, letters, outline, ink);
}

double lettering_width(std::string_view text, double height) {
    return text.empty() ? 0 : (double(text.size()) * ADVANCE - 2) * height / GRID_HEIGHT;
}

Region lettering(std::string_view text, double x, double y, double height, double weight) {
    double unit = height / GRID_HEIGHT;
    std::vector<Region> letters;
    for (size_t i = 0; i < text.size(); ++i)
        letters.push_back(character(text[i], x + double(i) * ADVANCE * unit, y, unit, weight));
    // A pixel looks only at the letters whose cells it touches, so long texts stay cheap to paint.
    double advance = ADVANCE * unit;
    return [letters = std::move(letters), x, advance](double px, double py) {
        long cell = long(std::floor((px - x) / advance));
        // Neighbouring cells are also tested because a stroke's weight reaches past its letter's
        // cell. Example: height 16 gives advance 16, and px at x + 17 lies in cell 1, so letters 0
        // to 2 are tested.
        for (long i = cell - 1; i <= cell + 1; ++i)
            if (i >= 0 && i < long(letters.size()) && letters[size_t(i)](px, py)) return true;
        return false;
    };
}

}  // namespace vyr::vyrgen
