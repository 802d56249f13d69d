#include "platform/PictureDecoders.h"
#include "platform/ReducedPicture.h"

#include <QIODevice>
#include <QtEndian>
#include <csetjmp>
#include <new>
#include <optional>
#include <png.h>
#include <vector>

namespace {

void readData(png_structp png, png_bytep data, size_t length) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), qint64(length)) != qint64(length))
        png_error(png, "the file ends early");
}

[[noreturn]] void onError(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}

// A warning is about a chunk the picture can do without.
void onWarning(png_structp, png_const_charp) {}

// round(value * alpha / 255), as Qt premultiplies: flattening onto black.
inline uint flattened(uint value, uint alpha) {
    const uint t = value * alpha + 128;
    return (t + (t >> 8)) >> 8;
}

// One decoding. libpng reports errors by a long jump back into readAll();
// everything with a destructor lives in this object, made before the jump
// point, so that the jump passes over nothing that needs cleaning up.
class PngDecoding {
public:
    PngDecoding(QIODevice& device, const DecodeTarget& target) : device_(device), target_(target) {
        png_ = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
        if (png_)
            info_ = png_create_info_struct(png_);
    }
    ~PngDecoding() { png_destroy_read_struct(&png_, info_ ? &info_ : nullptr, nullptr); }
    PngDecoding(const PngDecoding&) = delete;
    PngDecoding& operator=(const PngDecoding&) = delete;

    DecodeResult run() {
        DecodeResult result;
        try {
            if (!info_ || !readAll()) {
                result.outOfMemory = outOfMemory_;
                return result;
            }
        } catch (const std::bad_alloc&) {
            result.outOfMemory = true;
            return result;
        }
        result.image = picture_->finish();
        if (result.image.size() != target_.size)
            result.image =
                result.image.scaled(target_.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        result.outOfMemory = result.image.isNull();
        return result;
    }

private:
    bool readAll() {
        if (setjmp(png_jmpbuf(png_)))
            return false;
        png_set_read_fn(png_, &device_, readData);
#ifdef PNG_IGNORE_ADLER32
        // The chunks' own checksums already catch a damaged file; zlib's
        // second one costs a fifth of the time of a large picture.
        png_set_option(png_, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
        // A fuzzer can't mend the chunks' checksums; it gets to the pixels.
        png_set_crc_action(png_, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#endif
        png_read_info(png_, info_);
        const int colourType = png_get_color_type(png_, info_);
        alpha_ = (colourType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png_, info_, PNG_INFO_tRNS);
        // Every kind of PNG as 8-bit blue, green, red and alpha (or a filler)
        // in memory order: a QRgb on this machine.
        png_set_expand(png_);
        png_set_scale_16(png_);
        png_set_gray_to_rgb(png_);
        if constexpr (Q_BYTE_ORDER == Q_LITTLE_ENDIAN) {
            png_set_bgr(png_);
            if (!alpha_)
                png_set_filler(png_, 0xff, PNG_FILLER_AFTER);
        } else {
            if (alpha_)
                png_set_swap_alpha(png_);
            else
                png_set_filler(png_, 0xff, PNG_FILLER_BEFORE);
        }
        png_read_update_info(png_, info_);
        if (png_get_channels(png_, info_) != 4 || png_get_bit_depth(png_, info_) != 8)
            return false;

        const int width = int(png_get_image_width(png_, info_));
        const int height = int(png_get_image_height(png_, info_));
        if (png_get_rowbytes(png_, info_) != size_t(width) * 4)
            return false;
        const QRect region = target_.region & QRect(0, 0, width, height);
        if (region.isEmpty())
            return false;
        const bool interlaced = png_get_interlace_type(png_, info_) != PNG_INTERLACE_NONE;
        picture_.emplace(region, reductionFactor(region.size(), target_.size), !interlaced);
        // Four bytes a pixel: the row is a row of QRgb.
        row_.resize(size_t(width));
        if (alpha_)
            flat_.resize(size_t(width));
        if (!picture_->isValid()) {
            outOfMemory_ = true;
            return false;
        }
        if (!interlaced) {
            // Rows below the region are never read.
            for (int y = 0; y <= region.bottom(); ++y) {
                png_read_row(png_, reinterpret_cast<png_bytep>(row_.data()), nullptr);
                if (y >= region.top())
                    addRow(y, 0, 1, width);
            }
            return true;
        }
        // Each pass is a small picture of its own whose pixels land every
        // few columns and rows of the whole.
        for (int pass = 0; pass < 7; ++pass) {
            const int columns = int(PNG_PASS_COLS(png_uint_32(width), pass));
            const int rows = int(PNG_PASS_ROWS(png_uint_32(height), pass));
            if (columns == 0 || rows == 0)
                continue;
            for (int r = 0; r < rows; ++r) {
                png_read_row(png_, reinterpret_cast<png_bytep>(row_.data()), nullptr);
                addRow(int(PNG_ROW_FROM_PASS_ROW(png_uint_32(r), pass)),
                       int(PNG_PASS_START_COL(pass)), int(1u << PNG_PASS_COL_SHIFT(pass)), columns);
            }
        }
        return true;
    }

    void addRow(int y, int firstX, int step, int count) {
        const QRgb* pixels = row_.data();
        if (alpha_) {
            for (int i = 0; i < count; ++i) {
                const QRgb c = pixels[i];
                const uint a = uint(qAlpha(c));
                flat_[size_t(i)] =
                    qRgb(int(flattened(uint(qRed(c)), a)), int(flattened(uint(qGreen(c)), a)),
                         int(flattened(uint(qBlue(c)), a)));
            }
            pixels = flat_.data();
        }
        picture_->addPixels(y, firstX, step, pixels, count);
    }

    QIODevice& device_;
    const DecodeTarget target_;
    png_structp png_ = nullptr;
    png_infop info_ = nullptr;
    bool alpha_ = false;
    bool outOfMemory_ = false;
    std::vector<QRgb> row_;
    std::vector<QRgb> flat_;
    std::optional<ReducedPicture> picture_;
};

} // namespace

DecodeResult decodePng(QIODevice& device, const DecodeTarget& target) {
    PngDecoding decoding(device, target);
    return decoding.run();
}
