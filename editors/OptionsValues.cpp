#include "editors/OptionsValues.h"

#include "platform/Screen.h"
#include "runtime/Conversions.h"

#include <algorithm>

int16_t maximumBorder(const Screen& screen) {
    // The border is kept in the pixels the wallpaper is rendered in: the
    // screen's real ones, also where windows are scaled.
    const double width = screen.widthPixels();
    const double height = screen.heightPixels();
    return std::min(cInt(width / 2), cInt(height / 2));
}

QString borderTooLargeMessage(int16_t limit) {
    return QStringLiteral("Your Border is to large for your screen.  The maximum border size is ") +
           QString::number(limit) + u'.';
}
