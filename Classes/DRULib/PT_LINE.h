// A segment of two points: the line type of the segment crossing and intersection tests.
#pragma once

#include "engine/base/Geometry.h"

// Plain aggregate, passed by value; braces build one: PT_LINE{start, end}.
struct PT_LINE {
    engine::Point ptStart; // first end of the segment
    engine::Point ptEnd;   // second end of the segment
};
