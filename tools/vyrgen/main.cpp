// vyrgen: writes the sample data set into the directory given on the command line, or with
// --icon the game's desktop icon into the file given.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/vyrgen/data_set.h"
#include "tools/vyrgen/icon.h"

namespace {

bool write_icon(const char* path, std::string& error) {
    const std::vector<uint8_t> png = vyr::vyrgen::icon_png();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!out.flush()) error = std::string("cannot write ") + path;
    return bool(out);
}

}  // namespace

int main(int argc, char** argv) {
    const bool icon = argc == 3 && std::strcmp(argv[1], "--icon") == 0;
    if (argc != 2 && !icon) {
        std::fprintf(stderr, "usage: vyrgen DATA-DIRECTORY\n       vyrgen --icon ICON.png\n");
        return 2;
    }
    std::string error;
    if (icon ? !write_icon(argv[2], error) : !vyr::vyrgen::write_data_set(argv[1], error)) {
        std::fprintf(stderr, "vyrgen: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
