#pragma once

// The palette of colour wells as a screen reader finds it: a list whose
// items are the wells, each named by its colour, focusable, and pressed to
// choose it. The wells are drawn, not widgets, so Qt's own description of
// the palette would have none of them.

// Makes the palette's description Qt's for every PaletteCanvas; once is
// enough, later calls do nothing.
void installPaletteAccessibility();
