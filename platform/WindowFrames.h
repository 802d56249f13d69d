#pragma once

#include <QMargins>
#include <optional>

// The frame an X11 window manager will put around one of the program's
// windows that it has not shown yet, as it answers when asked
// (_NET_REQUEST_FRAME_EXTENTS), in device pixels. Nothing when the
// program is not on X11, the window manager does not answer that question,
// or does not answer within `waitMs`.
std::optional<QMargins> askFrameExtents(unsigned long window, int waitMs = 200);
