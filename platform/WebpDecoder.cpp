#include "platform/PictureDecoders.h"
#include "platform/ReducedPicture.h"

#include <QByteArray>
#include <QIODevice>
#include <QtEndian>
#include <new>
#include <webp/decode.h>

namespace {

// Premultiplied alpha is the picture flattened onto black; the alpha byte
// then only has to say "opaque".
void makeOpaque(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xff000000u;
    }
}

} // namespace

DecodeResult decodeWebp(QIODevice& device, const DecodeTarget& target) {
    DecodeResult result;
    // The compressed file is small beside its pixels; it is read whole
    // rather than mapped, so that a file cut short meanwhile by another
    // program is a failed read and not a crash.
    QByteArray data;
    try {
        data = device.readAll();
    } catch (const std::bad_alloc&) {
        result.outOfMemory = true;
        return result;
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(data.constData());
    WebPDecoderConfig config;
    if (!WebPInitDecoderConfig(&config) ||
        WebPGetFeatures(bytes, size_t(data.size()), &config.input) != VP8_STATUS_OK ||
        config.input.has_animation) {
        // Qt's reader shows an animation's first frame, and judges the rest.
        result.taken = false;
        return result;
    }
    const QRect whole(0, 0, config.input.width, config.input.height);
    const QRect region = target.region & whole;
    if (region.isEmpty() || target.size.isEmpty())
        return result;
    // A large picture is cut and scaled by libwebp as it decodes, the whole
    // of it never held. One of at most four times the result's pixels is
    // decoded whole and cut and scaled afterwards: it comes out exactly as
    // Qt's reader has always made it.
    const bool large = qint64(whole.width()) * whole.height() >=
                       4 * qint64(target.size.width()) * target.size.height();
    const QRect decoded = large ? region : whole;
    const bool scaledByDecoder = large && reductionFactor(region.size(), target.size) >= 2;
    QImage image(scaledByDecoder ? target.size : decoded.size(), QImage::Format_RGB32);
    if (image.isNull()) {
        result.outOfMemory = true;
        return result;
    }
    WebPDecoderOptions& options = config.options;
    if (decoded != whole) {
        options.use_cropping = 1;
        options.crop_left = region.left();
        options.crop_top = region.top();
        options.crop_width = region.width();
        options.crop_height = region.height();
    }
    if (scaledByDecoder) {
        options.use_scaling = 1;
        options.scaled_width = target.size.width();
        options.scaled_height = target.size.height();
    }
    // Straight into the picture's own rows, in QRgb's memory order.
    const bool littleEndian = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    config.output.colorspace = config.input.has_alpha ? (littleEndian ? MODE_bgrA : MODE_Argb)
                                                      : (littleEndian ? MODE_BGRA : MODE_ARGB);
    config.output.is_external_memory = 1;
    config.output.u.RGBA.rgba = image.bits();
    config.output.u.RGBA.stride = int(image.bytesPerLine());
    config.output.u.RGBA.size = size_t(image.sizeInBytes());
    const VP8StatusCode status = WebPDecode(bytes, size_t(data.size()), &config);
    WebPFreeDecBuffer(&config.output);
    if (status == VP8_STATUS_OUT_OF_MEMORY)
        result.outOfMemory = true;
    if (status != VP8_STATUS_OK)
        return result;
    if (config.input.has_alpha)
        makeOpaque(image);
    if (decoded != region)
        image = image.copy(region);
    if (image.size() != target.size)
        image = image.scaled(target.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    result.outOfMemory = image.isNull();
    result.image = std::move(image);
    return result;
}
