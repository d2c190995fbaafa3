// A base that units can arrive at: the arrival handlers that damage or reinforce it.
#pragma once

#include "Testis.h"

class AtkAbleTestis : public Testis {
protected:
    AtkAbleTestis() = default;
};
