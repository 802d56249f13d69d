// Feeds arbitrary bytes to the program's own PNG and WebP decoders, with
// the kinds of request the preview, the wallpaper and the crop dialog make:
// the whole picture, the whole reduced, a part of it reduced. A picture
// that decodes must come out opaque and at the size asked for; nothing may
// crash or read or write past its buffers.

#include "platform/PictureDecoders.h"

#include <QBuffer>
#include <QByteArray>
#include <QtEndian>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <webp/decode.h>

namespace {

// Larger pictures decode the same way, only slower than a fuzzer wants.
constexpr qint64 kLargestPixels = 4'000'000;

enum class Format { Png, Webp };

// The size the file's header claims, as the program learns it from Qt's
// readers before it decodes.
std::optional<QSize> claimedSize(const QByteArray& bytes, Format& format) {
    if (bytes.startsWith("\x89PNG\r\n\x1a\n") && bytes.size() >= 24) {
        format = Format::Png;
        return QSize(int(qFromBigEndian<quint32>(bytes.constData() + 16) & 0x7fffffff),
                     int(qFromBigEndian<quint32>(bytes.constData() + 20) & 0x7fffffff));
    }
    int width = 0, height = 0;
    if (WebPGetInfo(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()),
                    &width, &height)) {
        format = Format::Webp;
        return QSize(width, height);
    }
    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Format format = Format::Png;
    const std::optional<QSize> picture = claimedSize(bytes, format);
    if (!picture || picture->isEmpty() ||
        qint64(picture->width()) * picture->height() > kLargestPixels)
        return 0;
    const QRect whole(QPoint(0, 0), *picture);
    const QRect part = QRect(picture->width() / 4, picture->height() / 3, picture->width() / 2 + 1,
                             picture->height() / 2 + 1) &
                       whole;
    const DecodeTarget targets[] = {
        {whole, whole.size()},
        {whole, QSize(picture->width() / 3 + 1, picture->height() / 5 + 1)},
        {part, QSize(part.width() / 2 + 1, part.height() / 3 + 1)},
    };
    for (const DecodeTarget& target : targets) {
        QBuffer device;
        device.setData(bytes);
        device.open(QIODevice::ReadOnly);
        const DecodeResult result =
            format == Format::Png ? decodePng(device, target) : decodeWebp(device, target);
        if (result.image.isNull())
            continue;
        if (result.image.size() != target.size || result.image.format() != QImage::Format_RGB32)
            std::abort();
    }
    return 0;
}
