/*
 * Turns the lists' colour codes into colours to paint and names to speak, and picks black or white
 * text for a colour. The text choice compares contrast ratios built from relative luminance;
 * GetContrastTextColor runs a code through paintColor and contrastTextColor and maps the result
 * back to a list code.
 */
#include "panel/PanelColors.h"

#include <QPalette>
#include <algorithm>
#include <cmath>

namespace {

// The relative luminance of a colour: its channels made linear again and
// weighed as the eye weighs them.
double luminance(const QColor& c) {
    // Each channel goes from 0-255 to 0-1 and through the inverse sRGB curve: straight division
    // below the small threshold, a power of 2.4 above it.
    const auto linear = [](int channel) {
        const double v = channel / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(c.red()) + 0.7152 * linear(c.green()) + 0.0722 * linear(c.blue());
}

} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The brighter luminance over the darker, each plus 0.05, so the ratio is never below 1; black
    // (0) against white (1) gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor contrastTextColor(const QColor& swatch) {
    const QColor black(Qt::black);
    const QColor white(Qt::white);
    // A tie goes to black.
    return contrastRatio(black, swatch) >= contrastRatio(white, swatch) ? black : white;
}

int32_t GetContrastTextColor(int32_t color, const QPalette& palette) {
    // Answers in list codes: 0 for black, 0xFFFFFF for white.
    return contrastTextColor(paintColor(color, palette)) == QColor(Qt::black) ? 0 : 0xFFFFFF;
}

QColor paintColor(int32_t color, const QPalette& palette) {
    // The button-face code is checked before unpacking, which would otherwise mask its high bits
    // away.
    if (color == kButtonFace)
        return palette.color(QPalette::Button);
    // Unpacks the low three bytes: 0x0080FF gives red 255, green 128, blue 0.
    return QColor(color & 255, (color >> 8) & 255, (color >> 16) & 255);
}

QString colorName(int32_t color) {
    static const struct {
        int32_t color;
        const char* name;
    } kNames[] = {
        {0xFFFFFF, "White"},        {0x808080, "Gray"},       {0x000000, "Black"},
        {0x0000FF, "Red"},          {0x0000C0, "Dark red"},   {0x000080, "Maroon"},
        {0xFF0000, "Blue"},         {0xC00000, "Dark blue"},  {0x800000, "Navy blue"},
        {0x00FF00, "Green"},        {0x00C000, "Dark green"}, {0x008000, "Deep green"},
        {0xC0FFFF, "Light yellow"}, {0x80FFFF, "Yellow"},     {0x008080, "Olive"},
        {0xFFC0FF, "Pink"},         {0xFF00FF, "Magenta"},    {0x800080, "Purple"},
        {0xC0E0FF, "Peach"},        {0x0080FF, "Orange"},     {0x004080, "Brown"},
        {0xFFFFC0, "Light cyan"},   {0xFFFF00, "Cyan"},       {0x808000, "Teal"},
    };
    // An exact match against the 24 presets; any other code, the button face included, falls back
    // to its parts.
    for (const auto& n : kNames)
        if (n.color == color)
            return QString::fromLatin1(n.name);
    return colorParts(color);
}

QString colorParts(int32_t color) {
    // Channels are read from the low byte up, so 0x0000FF reads Red 255, Green 0, Blue 0.
    return QStringLiteral("Red %1, Green %2, Blue %3")
        .arg(color & 255)
        .arg((color >> 8) & 255)
        .arg((color >> 16) & 255);
}
