// The desktop host's memory report: every live texture by owner (the texture cache and its pages,
// the animation files, labels, render targets, the rest) with the GL bytes each holds, and the
// animation files the process keeps. A long run's reports side by side show what grows.
#pragma once

#include <string>

class HostCensus {
public:
    // One line of totals:
    //   "textures N gl K kB | pages P (rows U/S, ...) K kB | cached C own K kB members M |
    //    animation files F held H (outside the cache X) | labels L K kB | targets T K kB | other O K kB"
    static std::string summary();
    // The summary, then one line a live texture: owner, GL kB, references, name, the animation
    // files holding it. Sorted, so two reports compare with diff.
    static std::string details();
};
