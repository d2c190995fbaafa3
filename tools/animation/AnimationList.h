// Reader of the animation description lists (tools/animation/lists/*.txt) from which the sample
// pack's animation files are written; the format is described in tools/animation/README.md.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "animation/AnimationWriter.h"

namespace animwriter {

// A picture an animation file shows, with the size its modules were cut for.
struct Picture {
    int number = 0; // "Sprite/<number>.png"
    int width = 0;
    int height = 0;
    int cols = 1, rows = 1;  // the cells its modules cut
    bool draw = false;       // the pack step draws a placeholder of it
    std::string shape;       // placeholder shape name (see tools/images/README.md)
    std::string colour;      // placeholder colour, RRGGBB or RRGGBBAA
    bool label = true;       // each cell carries its label; false for small or layered art
    std::string text;        // what each cell says instead of its number ("" for the number)
};

struct DescribedFile {
    std::string name;              // file name under "Sprite/"
    AnimationFile file;
    std::vector<Picture> pictures; // in image-list order, then the avatar pictures
};

// Parses one list. On a mistake returns nothing and sets `error` to "<source>:<line>: <what>".
std::optional<std::vector<DescribedFile>> parseList(std::string_view text, const std::string& source,
                                                    std::string& error);

} // namespace animwriter
