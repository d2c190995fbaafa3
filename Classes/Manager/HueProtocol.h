// The hue interface of the hue-shifting sprites: a hue shift in radians that frames hand to parts.
#pragma once

class HueProtocol {
public:
    virtual ~HueProtocol() = default;

    virtual float getHueAdjust() const { return m_fHueAdjust; }
    virtual void setHueAdjust(float hue) {
        if (hue != m_fHueAdjust) m_fHueAdjust = hue;
    }

protected:
    float m_fHueAdjust = 0.0f; // hue shift in radians; 0 draws the texture's own colours
};
