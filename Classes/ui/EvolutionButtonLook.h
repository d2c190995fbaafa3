// The look of the evolution button on the map screens: a light turning behind it and its looping
// animation inside it.
#pragma once

class DRUSpriteNode;
class QMDBtn;

// Adds both to `button`; returns the animation ("363_EvolButton.ap", null when it did not load),
// which the screen advances each frame.
DRUSpriteNode* decorateEvolutionButton(QMDBtn* button);
