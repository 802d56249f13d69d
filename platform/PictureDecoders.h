#pragma once

#include <QImage>
#include <QRect>
#include <QSize>

class QIODevice;

// Decoders of our own for the formats whose readers in Qt would hold the
// whole picture, and at 8 bytes a pixel when it has 16 bits a channel,
// before it could be reduced to the size it is shown at. Each reads only
// what the result needs, reduces as it goes and gives opaque 32-bit RGB,
// transparent pixels flattened onto black.

// The part of the file's own pixels to decode (not empty, within the
// picture) and the size to make of it (at most the region's size).
struct DecodeTarget {
    QRect region;
    QSize size;
};

struct DecodeResult {
    // False when this decoder leaves the file to Qt's reader (an animated
    // WebP, of which only the first frame is shown).
    bool taken = true;
    QImage image; // null when the file could not be decoded
    bool outOfMemory = false;
};

// A PNG of any depth, interlaced or not, read from the device's start.
DecodeResult decodePng(QIODevice& device, const DecodeTarget& target);
// A still WebP, read from the device's start.
DecodeResult decodeWebp(QIODevice& device, const DecodeTarget& target);
