#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <cstdint>
#include <vector>

// A picture made from a larger one's pixels while they are being decoded,
// so that the larger one is never held: the pixels of a region of the
// source are averaged in square blocks of `factor` x `factor` source pixels
// (the blocks at the right and bottom edges may be smaller). Factor 1 keeps
// the region's pixels as they are.
class ReducedPicture {
public:
    // inOrder: the source rows arrive top to bottom, each whole and once, so
    // only the current row of blocks is summed; otherwise (interlaced
    // files, whose passes come one after the other) the sums of every block
    // are kept until the end.
    ReducedPicture(const QRect& region, int factor, bool inOrder);

    // False when the memory for it could not be had.
    bool isValid() const { return !image_.isNull(); }
    QSize size() const { return image_.size(); }
    const QRect& region() const { return region_; }

    // Opaque pixels of source row y, at x = firstX, firstX + step, ...;
    // whatever lies outside the region is passed over.
    void addPixels(int y, int firstX, int step, const QRgb* pixels, int count);
    // The reduced picture; the object is empty afterwards.
    QImage finish();

private:
    void addRun(uint32_t* sums, int x, int step, const QRgb* pixels, int count) const;
    void writeBlockRow(int blockRow, const uint32_t* sums);

    QRect region_;
    int factor_;
    bool inOrder_;
    QImage image_;
    std::vector<uint32_t> sums_; // red, green, blue for each block held
    int heldRow_ = -1;           // the block row summed, when in order
};

// The largest whole factor by which a region can be reduced and still be
// at least `wanted` both ways; 1 when it can't be reduced. Capped so that
// the sums of a block never overflow.
int reductionFactor(QSize region, QSize wanted);
