/*
 * Averages decoded source rows into the reduced image as they arrive. addPixels clips each run to
 * the region, then either copies it straight into the image at factor 1 or adds its red, green and
 * blue into per-block sums through addRun. writeBlockRow turns one row of sums into pixels, and
 * finish writes whatever sums remain and hands the image over. In order, only one block row of
 * sums is kept and written as soon as a row of the next block row arrives; otherwise every block's
 * sums wait for finish.
 */
#include "platform/ReducedPicture.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace {

// 4096 x 4096 pixels of 255 still fit a block's 32-bit sum.
constexpr int kLargestFactor = 4096;

// Division rounded up: 10 pixels at factor 4 make 3 blocks, the last one 2 pixels wide.
int blocksFor(int pixels, int factor) {
    return (pixels + factor - 1) / factor;
}

} // namespace

int reductionFactor(QSize region, QSize wanted) {
    // A wanted size of zero or less would divide by zero; it means no reduction.
    if (wanted.width() < 1 || wanted.height() < 1)
        return 1;
    // Each side is divided rounding down and the smaller quotient wins, so neither side drops
    // below the wanted one: 1000 x 600 to 300 x 200 gives min(3, 3) = 3, while 1000 x 300 to the
    // same size gives min(3, 1) = 1.
    const int factor = std::min(region.width() / wanted.width(), region.height() / wanted.height());
    return std::clamp(factor, 1, kLargestFactor);
}

ReducedPicture::ReducedPicture(const QRect& region, int factor, bool inOrder)
    : region_(region), factor_(std::clamp(factor, 1, kLargestFactor)), inOrder_(inOrder) {
    if (region_.isEmpty())
        return;
    const QSize size(blocksFor(region_.width(), factor_), blocksFor(region_.height(), factor_));
    image_ = QImage(size, QImage::Format_RGB32);
    if (image_.isNull() || factor_ == 1)
        return;
    try {
        // Three sums a block: one block row of them when rows come in order, every block row
        // otherwise. At factor 1 none are made, as pixels go straight into the image.
        const size_t rows = inOrder_ ? 1 : size_t(size.height());
        sums_.assign(rows * size_t(size.width()) * 3, 0);
    } catch (const std::bad_alloc&) {
        image_ = QImage();
    }
}

void ReducedPicture::addPixels(int y, int firstX, int step, const QRgb* pixels, int count) {
    if (image_.isNull() || y < region_.top() || y > region_.bottom() || count <= 0)
        return;
    // Only the pixels that fall within the region's columns.
    const int left = region_.left(), right = region_.right();
    int skip = 0;
    if (firstX < left)
        skip = (left - firstX + step - 1) / step;
    const int lastIndex = std::min(count - 1, (right - firstX) / step);
    // The division above truncates towards zero, so a run starting just right of the region would
    // still give lastIndex 0; the test on right < firstX catches that.
    if (right < firstX || skip > lastIndex)
        return;
    const int x = firstX + skip * step;
    const int n = lastIndex - skip + 1;
    pixels += skip;

    const int row = y - region_.top();
    if (factor_ == 1) {
        QRgb* out = reinterpret_cast<QRgb*>(image_.scanLine(row)) + (x - left);
        if (step == 1) {
            std::memcpy(out, pixels, size_t(n) * sizeof(QRgb));
        } else {
            for (int i = 0; i < n; ++i)
                out[i * step] = pixels[i];
        }
        return;
    }
    const int blockRow = row / factor_;
    uint32_t* sums = sums_.data();
    if (inOrder_) {
        // Rows of one block row must arrive together: a new block row writes out the held one and
        // starts its sums again from zero.
        if (blockRow != heldRow_) {
            if (heldRow_ >= 0)
                writeBlockRow(heldRow_, sums);
            std::fill(sums_.begin(), sums_.end(), 0u);
            heldRow_ = blockRow;
        }
    } else {
        sums += size_t(blockRow) * size_t(image_.width()) * 3;
    }
    addRun(sums, x, step, pixels, n);
}

void ReducedPicture::addRun(uint32_t* sums, int x, int step, const QRgb* pixels, int count) const {
    const int column = x - region_.left();
    if (step == 1) {
        // Block by block along the row: each block's pixels summed apart,
        // without a division or a test for each pixel.
        uint32_t* s = sums + size_t(column / factor_) * 3;
        // The offset inside the first block: factor 4 and column 6 start in block 1 at offset 2,
        // so the first chunk takes 2 pixels and later ones take 4.
        int first = column % factor_;
        while (count > 0) {
            const int n = std::min(factor_ - first, count);
            uint32_t red = 0, green = 0, blue = 0;
            for (int i = 0; i < n; ++i) {
                const QRgb c = pixels[i];
                red += (c >> 16) & 0xff;
                green += (c >> 8) & 0xff;
                blue += c & 0xff;
            }
            s[0] += red;
            s[1] += green;
            s[2] += blue;
            s += 3;
            pixels += n;
            count -= n;
            first = 0;
        }
        return;
    }
    // With a step, neighbouring pixels may land in different blocks, so each finds its own.
    for (int i = 0; i < count; ++i) {
        uint32_t* s = sums + size_t((column + i * step) / factor_) * 3;
        const QRgb c = pixels[i];
        s[0] += uint32_t(qRed(c));
        s[1] += uint32_t(qGreen(c));
        s[2] += uint32_t(qBlue(c));
    }
}

void ReducedPicture::writeBlockRow(int blockRow, const uint32_t* sums) {
    // Edge blocks are smaller: a region 10 high at factor 4 gives block row 2 a height of min(4,
    // 10 - 8) = 2, and each average divides by the block's real pixel count.
    const int height = std::min(factor_, region_.height() - blockRow * factor_);
    QRgb* out = reinterpret_cast<QRgb*>(image_.scanLine(blockRow));
    const int blocks = image_.width();
    for (int b = 0; b < blocks; ++b, sums += 3) {
        const int width = std::min(factor_, region_.width() - b * factor_);
        const uint32_t n = uint32_t(width * height);
        // Adding n / 2 before dividing rounds to the nearest value rather than down.
        out[b] = qRgb(int((sums[0] + n / 2) / n), int((sums[1] + n / 2) / n),
                      int((sums[2] + n / 2) / n));
    }
}

QImage ReducedPicture::finish() {
    if (!image_.isNull() && factor_ > 1) {
        if (inOrder_) {
            if (heldRow_ >= 0)
                writeBlockRow(heldRow_, sums_.data());
        } else {
            const size_t rowSums = size_t(image_.width()) * 3;
            for (int row = 0; row < image_.height(); ++row)
                writeBlockRow(row, sums_.data() + size_t(row) * rowSums);
        }
    }
    sums_ = {};
    heldRow_ = -1;
    // The image is left null, so later addPixels calls do nothing.
    return std::exchange(image_, QImage());
}
