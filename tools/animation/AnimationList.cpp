// Turns the line-based animation descriptions into animation file models.
#include "animation/AnimationList.h"

#include <charconv>
#include <sstream>

namespace animwriter {
namespace {

// Each line loses its '#' comment, is split on blanks, and its first word picks the handler. A
// 'file' line opens a Builder; the image, anim, part and avatar lines after it add to that Builder
// until the next 'file' line or the end of the text moves the result into the returned list. Order
// matters, because anim, part and avatar name images by index and a part extends the frames of the
// latest anim. The first mistake ends the whole parse, so no partial list is returned.
struct Image {
    int picture = 0;
    int width = 0, height = 0;
    int cols = 1, rows = 1;
    // Index of this picture's cell 0 in the file's module list; cell n is at firstModule + n,
    // counted row by row.
    int firstModule = 0;
    bool draw = false;
    bool label = true;
    std::string shape, colour;
    std::string text; // what every cell says instead of its number
};

// Working state of one file block. The images here run parallel to the model's own image list and
// keep the cell grid, which later anim and part lines need.
struct Builder {
    DescribedFile out;
    std::vector<Image> images;
    // Stays empty after an anim of 0 frames, so a part that follows it is refused.
    std::vector<int> lastAnimFrames; // frame indices of the latest animation
};

// The whole text must be a number: "12px" stops early and fails, as do an empty text, a leading
// '+' and a value too big for int. After "12px" the value has still been set to 12, so use it only
// on success.
bool parseInt(std::string_view text, int& value) {
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    return ec == std::errc() && end == text.data() + text.size();
}

// "<a>x<b>" with both parts positive.
bool parseSize(std::string_view text, int& a, int& b) {
    // A second 'x' is refused too: "1x2x3" leaves "2x3" for the second number.
    size_t x = text.find('x');
    // The cap of 4096 keeps cell positions and sizes inside 16 bits when they are narrowed later.
    return x != std::string_view::npos && parseInt(text.substr(0, x), a) && parseInt(text.substr(x + 1), b) &&
           a > 0 && b > 0 && a <= 4096 && b <= 4096;
}

// "x,y" or "x,y,w,h".
bool parseInts(std::string_view text, std::vector<int>& values, size_t count) {
    values.clear();
    while (true) {
        size_t comma = text.find(',');
        int v = 0;
        // Without a comma, substr takes all that is left. The range is that of a 16-bit value, so
        // s16 loses nothing; "5," fails on its empty last part.
        if (!parseInt(text.substr(0, comma), v) || v < -32768 || v > 32767) return false;
        values.push_back(v);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
    }
    // The count is checked last, so after a failure the vector may hold values that must not be
    // used.
    return values.size() == count;
}

// Allows one plain path component: no separators and no leading dot, which also rules out "..".
bool safeFileName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.size() > 128) return false;
    for (char c : name) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                  c == '-' || c == '.';
        if (!ok) return false;
    }
    return true;
}

// Narrows without a check of its own; the caller has to bring the value into range.
std::int16_t s16(int v) { return static_cast<std::int16_t>(v); }

} // namespace

std::optional<std::vector<DescribedFile>> parseList(std::string_view text, const std::string& source,
                                                    std::string& error) {
    std::vector<DescribedFile> files;
    std::optional<Builder> current;
    int lineNo = 0;
    // Returns nullopt so that callers can report and leave in one statement. lineNo is captured by
    // reference and gives the line being read.
    auto fail = [&](const std::string& what) {
        error = source + ":" + std::to_string(lineNo) + ": " + what;
        return std::nullopt;
    };
    // Does nothing before the first 'file' line. The reset matters because a moved-from Builder
    // would still count as an open block.
    auto finish = [&]() {
        if (current) files.push_back(std::move(current->out));
        current.reset();
    };

    std::istringstream in{std::string(text)};
    std::string line;
    while (std::getline(in, line)) {
        ++lineNo;
        // The cut applies anywhere in the line, so neither a colour nor a picture's text can
        // contain '#'.
        if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        const std::string& keyword = w[0];

        if (keyword == "file") {
            if (w.size() != 2 || !safeFileName(w[1])) return fail("file needs one plain file name");
            // Closing the previous block first puts it in the list, so two neighbouring blocks of
            // the same name are caught by the search below.
            finish();
            for (const DescribedFile& f : files) {
                if (f.name == w[1]) return fail("file " + w[1] + " is described twice");
            }
            current.emplace();
            current->out.name = w[1];
            continue;
        }
        if (!current) return fail("'" + keyword + "' before any 'file' line");
        Builder& b = *current;
        AnimationFile& f = b.out.file;

        if (keyword == "image") {
            Image img;
            if (w.size() < 3 || !parseInt(w[1], img.picture) || img.picture < -32768 || img.picture > 32767 ||
                !parseSize(w[2], img.width, img.height)) {
                return fail("image needs a picture number and a size WxH");
            }
            // Options are read left to right: 'unlabelled' and 'text' count only after 'draw', and
            // 'text' must come last because it takes the remaining words.
            for (size_t i = 3; i < w.size(); ++i) {
                if (w[i] == "cells" && i + 1 < w.size()) {
                    // A grid no finer than the picture leaves each cell at least one pixel after
                    // the integer division below.
                    if (!parseSize(w[++i], img.cols, img.rows) || img.cols > img.width || img.rows > img.height) {
                        return fail("cells needs COLSxROWS within the size");
                    }
                } else if (w[i] == "draw" && i + 2 < w.size()) {
                    img.draw = true;
                    img.shape = w[++i];
                    img.colour = w[++i];
                } else if (w[i] == "unlabelled" && img.draw) {
                    img.label = false;
                } else if (w[i] == "text" && img.draw && img.label && i + 1 < w.size()) {
                    // The rest of the line is what the picture says.
                    for (size_t k = i + 1; k < w.size(); ++k) img.text += (k > i + 1 ? " " : "") + w[k];
                    break;
                } else {
                    return fail("image takes 'cells COLSxROWS' and 'draw SHAPE COLOUR [unlabelled | text WORDS]' after its size");
                }
            }
            // The writer stores the image count in one byte.
            if (b.images.size() == 255) return fail("a file holds at most 255 images");
            img.firstModule = static_cast<int>(f.modules.size());
            // Remainders are dropped: a width of 100 in 3 columns gives 33-pixel cells at 0, 33
            // and 66, and the last pixel column belongs to no cell.
            int cw = img.width / img.cols, ch = img.height / img.rows;
            for (int r = 0; r < img.rows; ++r) {
                for (int c = 0; c < img.cols; ++c) {
                    Module m;
                    m.rect = Rect16{s16(c * cw), s16(r * ch), s16(cw), s16(ch)};
                    // The image is appended after this loop, so the current size is the index it
                    // will get.
                    m.imageIndex = static_cast<std::int32_t>(b.images.size());
                    f.modules.push_back(m);
                }
            }
            if (f.modules.size() > 32767) return fail("too many modules");
            f.images.push_back(s16(img.picture));
            b.out.pictures.push_back(Picture{img.picture, img.width, img.height, img.cols, img.rows, img.draw, img.shape,
                                             img.colour, img.label, img.text});
            b.images.push_back(img);
            continue;
        }

        // Both keywords share the options and makePart. A part names its image and cell by
        // position; an anim uses options and defaults to cell 0 of image 0.
        if (keyword == "anim" || keyword == "part") {
            bool isAnim = keyword == "anim";
            int frames = 0, image = 0, cell = 0;
            std::vector<int> offset{0, 0};
            size_t i = 1;
            if (isAnim) {
                if (w.size() < 2 || !parseInt(w[1], frames) || frames < 0 || frames > 1000) {
                    return fail("anim needs a frame count 0-1000");
                }
                i = 2;
                if (f.animations.size() == 255) return fail("a file holds at most 255 animations");
            } else {
                if (b.lastAnimFrames.empty()) return fail("part needs an anim with frames before it");
                if (w.size() < 4 || !parseInt(w[1], image) || !parseInt(w[2], cell) || !parseInts(w[3], offset, 2)) {
                    return fail("part needs IMAGE CELL DX,DY");
                }
                i = 4;
            }
            // Carries only opacity and flags; makePart supplies position and module for each
            // frame.
            Part proto;
            std::vector<Rect16> areaLists[3];
            bool areaBox[3] = {false, false, false};
            const char* areaNames[3] = {"object", "attack", "damage"};
            for (; i < w.size(); ++i) {
                const std::string& opt = w[i];
                // An option that lacks its value matches no branch needing one and ends as an
                // unknown option.
                bool hasValue = i + 1 < w.size();
                if (opt == "additive") {
                    proto.additive = true;
                } else if (opt == "mirror") {
                    proto.mirror = true;
                } else if (opt == "opacity" && hasValue) {
                    int n = 0;
                    // The writer packs this into four bits, hence the limit of 15.
                    if (!parseInt(w[++i], n) || n < 0 || n > 15) return fail("opacity takes tenths 0-15");
                    proto.opacityTenths = static_cast<std::uint8_t>(n);
                } else if (isAnim && opt == "image" && hasValue) {
                    if (!parseInt(w[++i], image)) return fail("image takes an image index");
                } else if (isAnim && opt == "from" && hasValue) {
                    if (!parseInt(w[++i], cell)) return fail("from takes a cell index");
                } else if (isAnim && hasValue && (opt == "object" || opt == "attack" || opt == "damage")) {
                    int k = opt == "object" ? 0 : opt == "attack" ? 1 : 2;
                    const std::string& v = w[++i];
                    std::vector<int> r;
                    // Only noted here, because the image that gives the box its size may be named
                    // later in the line. Repeating 'box' adds nothing, while each X,Y,W,H adds an
                    // area.
                    if (v == "box") {
                        areaBox[k] = true;
                    } else if (parseInts(v, r, 4)) {
                        areaLists[k].push_back(Rect16{s16(r[0]), s16(r[1]), s16(r[2]), s16(r[3])});
                    } else {
                        return fail(std::string(areaNames[k]) + " takes 'box' or X,Y,W,H");
                    }
                } else {
                    return fail("unknown option '" + opt + "'");
                }
            }
            // Image and cell can be checked only once all options are read. An anim in a file
            // without images fails here, even with 0 frames.
            if (image < 0 || image >= static_cast<int>(b.images.size())) return fail("no such image index");
            const Image& img = b.images[static_cast<size_t>(image)];
            int cells = img.cols * img.rows;
            if (cell < 0 || cell >= cells) return fail("no such cell in the image");
            int cw = img.width / img.cols, ch = img.height / img.rows;

            // Builds the part k cells after the starting one, wrapping within the image: with 4
            // cells, firstModule 10 and start 2, successive frames use modules 12, 13, 10, 11.
            auto makePart = [&](int k) {
                Part p = centredPart(img.firstModule + (cell + k) % cells, cw, ch);
                p.x = s16(p.x + offset[0]);
                p.y = s16(p.y - offset[1]); // offsets are given y-up, the file stores y-down
                p.opacityTenths = proto.opacityTenths;
                p.additive = proto.additive;
                p.mirror = proto.mirror;
                return p;
            };

            if (!isAnim) {
                // A part puts the same cell on each frame of the latest anim, after the parts
                // already there; it does not step through cells.
                for (int frameIndex : b.lastAnimFrames) {
                    Frame& fr = f.frames[static_cast<size_t>(frameIndex)];
                    if (fr.parts.size() == 255) return fail("a frame holds at most 255 parts");
                    fr.parts.push_back(makePart(0));
                }
                continue;
            }
            Animation anim;
            b.lastAnimFrames.clear();
            for (int k = 0; k < frames; ++k) {
                Frame fr;
                fr.parts.push_back(makePart(k));
                std::vector<Rect16>* lists[3] = {&fr.objectAreas, &fr.attackAreas, &fr.damageAreas};
                for (int a = 0; a < 3; ++a) {
                    if (areaBox[a]) lists[a]->push_back(centredArea(cw, ch));
                    lists[a]->insert(lists[a]->end(), areaLists[a].begin(), areaLists[a].end());
                }
                if (f.frames.size() >= 32767) return fail("too many frames");
                Entry e;
                // Entries point into the file-wide frame list, so the index is taken before the
                // frame is appended.
                e.frameIndex = s16(static_cast<int>(f.frames.size()));
                b.lastAnimFrames.push_back(static_cast<int>(f.frames.size()));
                f.frames.push_back(std::move(fr));
                anim.entries.push_back(e);
            }
            f.animations.push_back(std::move(anim));
            continue;
        }

        if (keyword == "avatar") {
            int image = 0;
            if (w.size() < 3 || !parseInt(w[1], image) || image < 0 || image >= static_cast<int>(b.images.size())) {
                return fail("avatar needs an image index and at least one picture");
            }
            f.hasAvatars = 1;
            // Makes the index valid and keeps records filled by earlier avatar lines; a second
            // line for the same image appends to its record.
            f.avatars.resize(b.images.size());
            AvatarRecord& rec = f.avatars[static_cast<size_t>(image)];
            for (size_t i = 2; i < w.size(); ++i) {
                int picture = 0;
                if (!parseInt(w[i], picture) || picture < -32768 || picture > 32767) {
                    return fail("avatar pictures are numbers");
                }
                if (rec.pictures.size() == 255) return fail("at most 255 avatar pictures");
                rec.pictures.push_back(picture);
                const Image& img = b.images[static_cast<size_t>(image)];
                // The avatar picture is listed with the size, grid and look of the image it
                // belongs to.
                b.out.pictures.push_back(Picture{picture, img.width, img.height, img.cols, img.rows, img.draw, img.shape,
                                                 img.colour, img.label, img.text});
            }
            continue;
        }
        return fail("unknown keyword '" + keyword + "'");
    }
    // No 'file' line follows the last block, so the end of the text closes it.
    finish();
    // Images added after an avatar line still need their (empty) records.
    for (DescribedFile& d : files) {
        if (d.file.hasAvatars) d.file.avatars.resize(d.file.images.size());
    }
    return files;
}

} // namespace animwriter
