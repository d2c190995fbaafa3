// Sample pack step: writes "Sprite/<name>" for every animation described in the list folder.
// Pictures marked "draw" are drawn as placeholders too, one labelled shape per cell.
// Usage: qm_animation_pack <pack folder> <list folder> <label font>
#include <cstdio>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "PackLists.h"
#include "animation/AnimationList.h"
#include "animation/AnimationWriter.h"
#include "images/ImageWriter.h"

namespace fs = std::filesystem;

namespace {

// Draws a picture whose cells each show the shape and their own label ("1100" for a single
// cell, "1100.0", "1100.1", ... for a sheet), so frames that show different cells differ on screen.
bool drawPicture(const fs::path& pack, const animwriter::Picture& p, const std::string& font, std::string& error) {
    std::string path = "Sprite/" + std::to_string(p.number) + ".png";
    int cw = p.width / p.cols, ch = p.height / p.rows;
    std::vector<std::string> errors;
    // The picture is checked by writing it as one line of the image list syntax, so shape, colour
    // and size limits follow parseImageList. The size given is that of one cell: picture 1100,
    // 128x64 with 2 columns and 1 row, becomes "Sprite/1100.png 64x64 ...".
    std::string line = path + " " + std::to_string(cw) + "x" + std::to_string(ch) + " " + p.shape + " " + p.colour;
    std::vector<imagewriter::ImageSpec> spec = imagewriter::parseImageList(line, path, errors);
    if (spec.size() != 1) {
        error = errors.empty() ? path + ": bad picture" : errors.front();
        return false;
    }
    imagewriter::Image sheet;
    sheet.width = p.width;
    sheet.height = p.height;
    // All zero means transparent, which is what stays visible in columns or rows left over when
    // the sheet's size does not divide evenly into cells.
    sheet.rgba.assign(static_cast<size_t>(p.width) * static_cast<size_t>(p.height) * 4, 0);
    for (int cell = 0; cell < p.cols * p.rows; ++cell) {
        std::string label;
        if (p.label) label = p.text.empty() ? std::to_string(p.number) : p.text;
        if (p.label && p.text.empty() && p.cols * p.rows > 1) label += "." + std::to_string(cell);
        imagewriter::Image tile = imagewriter::renderPlaceholder(spec[0], label, font);
        // Cells run left to right, then down. With 3 columns of 32x40 cells, cell 4 lands at x 32,
        // y 40.
        int ox = cell % p.cols * cw, oy = cell / p.cols * ch;
        for (int y = 0; y < ch; ++y) {
            // The row copy relies on the tile being exactly cw x ch; sizes beyond kMaxSide were
            // already refused by the parser, so the renderer's clamp changes nothing here.
            const std::uint8_t* from = &tile.rgba[static_cast<size_t>(y) * static_cast<size_t>(cw) * 4];
            std::uint8_t* to = &sheet.rgba[(static_cast<size_t>(oy + y) * static_cast<size_t>(p.width) +
                                            static_cast<size_t>(ox)) * 4];
            std::copy(from, from + static_cast<size_t>(cw) * 4, to);
        }
    }
    // The error code is not looked at: if the folder is missing, writePng fails and fills in the
    // message.
    std::error_code ec;
    fs::create_directories(pack / "Sprite", ec);
    return imagewriter::writePng((pack / path).string(), sheet, &error);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: %s <pack folder> <list folder> <label font>\n", argv[0]);
        return 2;
    }
    const std::string font = argv[3];
    fs::path pack(argv[1]);
    const auto lists = packlists::readListFolder(argv[2]);
    if (!lists) return 1;

    std::set<std::string> written;
    std::set<int> drawn;
    for (const packlists::ListFile& list : *lists) {
        std::string error;
        auto files = animwriter::parseList(list.text, list.name, error);
        if (!files) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        for (const animwriter::DescribedFile& f : *files) {
            // File names must be unique across the whole run, since a second file would overwrite
            // the first.
            if (!written.insert(f.name).second) {
                std::fprintf(stderr, "%s: %s is already described by another list\n", list.name.c_str(),
                             f.name.c_str());
                return 1;
            }
            // writeFile has already printed its own message, so nothing is added here.
            if (!animwriter::writeFile((pack / "Sprite" / f.name).string(), f.file)) return 1;
            for (const animwriter::Picture& p : f.pictures) {
                // The draw flag is tested first, so a mention without it does not claim the number
                // and a later one marked for drawing still draws it. Unlike file names, repeated
                // pictures are skipped quietly and the first drawn wins.
                if (!p.draw || !drawn.insert(p.number).second) continue;
                std::string error;
                if (!drawPicture(pack, p, font, error)) {
                    std::fprintf(stderr, "%s: %s\n", list.name.c_str(), error.c_str());
                    return 1;
                }
            }
        }
    }
    std::printf("animations: %zu files and %zu pictures from %zu lists\n", written.size(), drawn.size(),
                lists->size());
    return 0;
}
