// Pack generator: writes the sample data sheet "Data/QMD_Data.xml" into the pack folder given first.
#include "SampleDataSheet.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s PACK_FOLDER\n", argv[0]);
        return 2;
    }
    const std::string path = std::string(argv[1]) + "/Data/QMD_Data.xml";
    return datasheet::buildSampleWorkbook().writeFile(path) ? 0 : 1;
}
