// PNG and WebP files are decoded by the program itself, reduced while they
// are read. What comes out must be what Qt's own readers give, flattened
// onto black, and reduced as a full decode followed by smooth scaling is.

#include "platform/ImageBox.h"
#include "platform/PictureDecoders.h"
#include "platform/ReducedPicture.h"
#include "tests/common/PictureKit.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QLinearGradient>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>
#include <png.h>
#include <vector>

namespace {

// Soft gradients with a sharp edge: both kinds of detail a reduction can
// get wrong.
QImage scenery(int width, int height, QImage::Format format) {
    // Paints with CompositionMode_Source so the gradient's alpha is stored as given, not blended
    // over the new image's contents. The white block sits a third across and a quarter down; for
    // 61 x 47 it covers x 20 to 34 and y 11 to 33.
    QImage image(width, height, QImage::Format_ARGB32);
    QPainter painter(&image);
    QLinearGradient gradient(0, 0, width, height);
    gradient.setColorAt(0, QColor(20, 80, 200, 255));
    gradient.setColorAt(1, QColor(240, 180, 40, 120));
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(image.rect(), gradient);
    painter.fillRect(width / 3, height / 4, width / 4, height / 2, QColor(250, 250, 250));
    painter.end();
    return image.convertToFormat(format);
}

// The largest difference of any channel between two pictures of one size.
int largestDifference(const QImage& a, const QImage& b) {
    // Only red, green and blue are compared, and the loops take their bounds from a alone, so b
    // must be at least as large.
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q))});
        }
    return worst;
}

// What Qt's own reader makes of a file, flattened onto black.
QImage readByQt(const QString& path) {
    QImageReader reader(path);
    return normalisedImage(reader.read());
}

// An interlaced PNG of 8 or 16 bits a channel with alpha, through libpng.
bool writeInterlacedPng(const QString& path, const QImage& picture, int bits) {
    // Both depths start from 16-bit channels: 16 bits writes each channel as two bytes, high byte
    // first (0x3456 gives 0x34, 0x56), and 8 bits keeps only the high byte (0x34).
    const QImage source = picture.convertToFormat(QImage::Format_RGBA64);
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // Sized for 8 bytes a pixel, the 16-bit case; 8-bit rows use half of each row's share because
    // rows start at width * 4 * channelBytes.
    std::vector<png_byte> bytes(size_t(source.width()) * 8 * size_t(source.height()));
    std::vector<png_bytep> rows(size_t(source.height()));
    const int channelBytes = bits / 8;
    for (int y = 0; y < source.height(); ++y) {
        png_bytep row = bytes.data() + size_t(y) * size_t(source.width()) * 4 * channelBytes;
        rows[size_t(y)] = row;
        const QRgba64* in = reinterpret_cast<const QRgba64*>(source.constScanLine(y));
        for (int x = 0; x < source.width(); ++x) {
            const quint16 channels[4] = {in[x].red(), in[x].green(), in[x].blue(), in[x].alpha()};
            for (quint16 c : channels) {
                if (bits == 16) {
                    *row++ = png_byte(c >> 8);
                    *row++ = png_byte(c & 0xff);
                } else {
                    *row++ = png_byte(c >> 8);
                }
            }
        }
    }
    // If libpng fails inside any of the write calls it jumps back here with a nonzero value, so ok
    // turns false and the cleanup below still runs.
    const bool ok = !setjmp(png_jmpbuf(png));
    if (ok) {
        png_init_io(png, file);
        png_set_IHDR(png, info, png_uint_32(source.width()), png_uint_32(source.height()), bits,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_ADAM7, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, info);
    }
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
    return ok;
}

// Each test gets its own temporary directory, and file() names a path inside it, so files written
// by one test do not reach another.
class PictureDecoderTest : public ::testing::Test {
protected:
    QString file(const QString& name) const { return dir.path() + u'/' + name; }
    QTemporaryDir dir;
};

TEST(ReducedPictureTest, TheFactorKeepsAtLeastTheWantedSize) {
    const struct {
        QSize region, wanted;
        int factor;
    } cases[] = {
        {{4000, 3000}, {1440, 1080}, 2},  {{16000, 12000}, {480, 360}, 33},
        {{12000, 16000}, {270, 360}, 44}, {{600, 400}, {600, 400}, 1},
        {{600, 400}, {1200, 800}, 1},     {{600, 400}, {0, 0}, 1},
        {{32767, 32767}, {1, 1}, 4096},   {{1000, 10}, {10, 10}, 1},
    };
    // The expected factor is the largest that keeps both sides at least the wanted size: 16000 /
    // 33 ≈ 484 ≥ 480 but 16000 / 34 ≈ 470. A wanted size as large as the region or larger, an
    // empty one, or a side already at its wanted length (1000 x 10 to 10 x 10) gives 1. 32767
    // square reduced to 1 x 1 stops at 4096.
    for (const auto& c : cases)
        EXPECT_EQ(reductionFactor(c.region, c.wanted), c.factor)
            << c.region.width() << "x" << c.region.height();
}

TEST(ReducedPictureTest, BlocksAreAveragedAndTheEdgeBlocksCountTheirOwnPixels) {
    // A 7 x 5 source whose red is x * 30 and green y * 50; the region leaves
    // out the first column and the last row: 6 x 4 pixels in blocks of 4.
    const QRect region(1, 0, 6, 4);
    // Blue is constant, so only red and green show how the blocks were averaged.
    auto pixelAt = [](int x, int y) { return qRgb(x * 30, y * 50, 77); };
    auto expected = [&](int left, int top, int width, int height) {
        int red = 0, green = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                red += qRed(pixelAt(x, y));
                green += qGreen(pixelAt(x, y));
            }
        const int n = width * height;
        // Rounds half up. First block: red 30 + 60 + 90 + 120 over four rows is 1200 from 16
        // pixels, (1200 + 8) / 16 = 75; second block: red (150 + 180) * 4 = 1320 from 8 pixels,
        // (1320 + 4) / 8 = 165.
        return qRgb((red + n / 2) / n, (green + n / 2) / n, 77);
    };
    const QRgb wanted[2] = {expected(1, 0, 4, 4), expected(5, 0, 2, 4)};

    // Rows in order, whole; then as an interlaced file gives them: every
    // other column of each row first, the rest afterwards.
    for (bool inOrder : {true, false}) {
        ReducedPicture picture(region, 4, inOrder);
        ASSERT_TRUE(picture.isValid());
        // 6 columns at 4 make 2 blocks, the second only 2 wide; 4 rows make one block.
        EXPECT_EQ(picture.size(), QSize(2, 1));
        for (int y = 0; y < 5; ++y) {
            std::vector<QRgb> row;
            for (int x = 0; x < 7; x += inOrder ? 1 : 2)
                row.push_back(pixelAt(x, y));
            // Row 4 and column 0 are passed in even though they lie outside the region; the
            // expected values show they must not count.
            picture.addPixels(y, 0, inOrder ? 1 : 2, row.data(), int(row.size()));
        }
        if (!inOrder)
            for (int y = 0; y < 5; ++y) {
                std::vector<QRgb> row;
                for (int x = 1; x < 7; x += 2)
                    row.push_back(pixelAt(x, y));
                // Second pass: columns 1, 3 and 5, starting at 1 with a step of 2.
                picture.addPixels(y, 1, 2, row.data(), int(row.size()));
            }
        const QImage out = picture.finish();
        ASSERT_EQ(out.size(), QSize(2, 1));
        EXPECT_EQ(out.pixel(0, 0), wanted[0]) << inOrder;
        EXPECT_EQ(out.pixel(1, 0), wanted[1]) << inOrder;
    }
}

TEST(ReducedPictureTest, FactorOneKeepsTheRegionsPixels) {
    ReducedPicture picture(QRect(2, 1, 3, 2), 1, false);
    for (int y = 0; y < 4; ++y) {
        const QRgb row[6] = {qRgb(0, y, 0), qRgb(1, y, 0), qRgb(2, y, 0),
                             qRgb(3, y, 0), qRgb(4, y, 0), qRgb(5, y, 0)};
        // Rows 0 and 3 fall outside the region, and each row starts two columns before it.
        picture.addPixels(y, 0, 1, row, 6);
    }
    const QImage out = picture.finish();
    ASSERT_EQ(out.size(), QSize(3, 2));
    // Output pixel (0, 0) is source (2, 1) and (2, 1) is source (4, 2), so the region's origin is
    // subtracted without scaling.
    EXPECT_EQ(out.pixel(0, 0), qRgb(2, 1, 0));
    EXPECT_EQ(out.pixel(2, 1), qRgb(4, 2, 0));
}

// The whole of a PNG through the program's own decoder.
QImage decodedWhole(const QString& path) {
    QFile file(path);
    const QSize size = QImageReader(path).size();
    // Returns a null image when the file cannot be opened or Qt cannot read its size.
    if (!file.open(QIODevice::ReadOnly) || !size.isValid())
        return {};
    // The region is the whole picture and the target size equals it, so no reduction takes place.
    return decodePng(file, DecodeTarget{QRect(QPoint(0, 0), size), size}).image;
}

// Every kind of PNG reads as Qt reads it: depths of 1 to 16 bits,
// grey, palettes, alpha (flattened onto black) and interlacing.
TEST_F(PictureDecoderTest, EveryKindOfPngReadsAsQtReadsIt) {
    const QImage base = scenery(61, 47, QImage::Format_ARGB32);
    QImage palette = base.convertToFormat(QImage::Format_Indexed8);
    QImage transparentPalette = palette;
    // Giving palette entries 0 and 1 alphas of 0 and 128 makes this case's file carry palette
    // transparency, which must then be flattened.
    transparentPalette.setColor(0, qRgba(10, 200, 30, 0));
    transparentPalette.setColor(1, qRgba(200, 10, 30, 128));
    struct Case {
        QString what;
        QString path;
    };
    std::vector<Case> cases;
    const struct {
        const char* what;
        QImage picture;
    } kinds[] = {
        {"8-bit RGB", base.convertToFormat(QImage::Format_RGB32)},
        {"8-bit RGB with alpha", base},
        {"8-bit grey", base.convertToFormat(QImage::Format_Grayscale8)},
        {"16-bit grey", base.convertToFormat(QImage::Format_Grayscale16)},
        {"palette", palette},
        {"palette with transparent colours", transparentPalette},
        {"1 bit", base.convertToFormat(QImage::Format_Mono)},
        {"16-bit RGB", base.convertToFormat(QImage::Format_RGBX64)},
        {"16-bit RGB with alpha", base.convertToFormat(QImage::Format_RGBA64)},
    };
    for (const auto& k : kinds)
        cases.push_back(
            {QString::fromLatin1(k.what),
             saveImage(k.picture, file(QStringLiteral("kind%1.png").arg(cases.size())))});
    for (int bits : {8, 16}) {
        const QString path = file(QStringLiteral("interlaced%1.png").arg(bits));
        ASSERT_TRUE(writeInterlacedPng(path, base, bits));
        cases.push_back({QStringLiteral("interlaced, %1 bits").arg(bits), path});
    }
    for (const Case& c : cases) {
        const QImage ours = decodedWhole(c.path);
        const QImage qt = readByQt(c.path);
        ASSERT_EQ(ours.size(), qt.size()) << c.what.toStdString();
        EXPECT_EQ(ours.format(), QImage::Format_RGB32) << c.what.toStdString();
        // One step per channel of tolerance between the two decoders.
        EXPECT_LE(largestDifference(ours, qt), 1) << c.what.toStdString();
    }
}

// A picture of at most four times the result's pixels comes out exactly
// as it always has, as Qt's readers make it: the whole of it or a part.
TEST_F(PictureDecoderTest, APictureReducedLittleComesOutAsQtMakesIt) {
    const QImage picture = scenery(600, 400, QImage::Format_RGB32);
    const QString png = saveImage(picture, file(QStringLiteral("little.png")));
    const QString webp = file(QStringLiteral("little.webp"));
    ASSERT_TRUE(QImageWriter(webp, "webp").write(picture));
    const struct {
        QSize size;
        QRect clip;
    } cases[] = {
        {{450, 300}, {}}, {{301, 201}, {}}, {{600, 400}, {}}, {{320, 210}, {50, 40, 400, 250}}};
    for (const QString& path : {png, webp})
        for (const auto& c : cases) {
            SCOPED_TRACE(path.toStdString() + " " + std::to_string(c.size.width()));
            QImageReader reader(path);
            if (!c.clip.isEmpty())
                reader.setClipRect(c.clip);
            reader.setScaledSize(c.size);
            const QImage qt = normalisedImage(reader.read());
            ImageBox box;
            ASSERT_EQ(box.load(path, ImageRequest{0, c.clip, c.size}), 0);
            // Exact equality, not a tolerance as in the other tests.
            EXPECT_EQ(box.image(), qt);
        }
}

// A part of a picture at a smaller size ends where a full decode that is
// turned, cut and smoothly scaled ends, for plain and interlaced files.
TEST_F(PictureDecoderTest, AReducedPngMatchesAFullDecodeTurnedCutAndScaled) {
    const QImage picture = scenery(900, 600, QImage::Format_RGBA64);
    const QString plain = saveImage(picture, file(QStringLiteral("plain.png")));
    const QString interlaced = file(QStringLiteral("interlaced.png"));
    ASSERT_TRUE(writeInterlacedPng(interlaced, picture, 16));
    // Each entry is rotation, region, then size. The reference below turns before it cuts, so a
    // region is measured on the turned picture: at 90 degrees 900 x 600 becomes 600 x 900, which
    // is why 10, 20, 500 x 700 fits.
    const ImageRequest requests[] = {
        {0, QRect(), QSize(150, 100)},
        {0, QRect(100, 50, 600, 450), QSize(133, 100)},
        {90, QRect(10, 20, 500, 700), QSize(91, 127)},
        {270, QRect(), QSize(400, 600)},
        {180, QRect(0, 0, 300, 200), QSize()},
    };
    for (const QString& path : {plain, interlaced})
        for (const ImageRequest& request : requests) {
            SCOPED_TRACE(path.toStdString() + " " + std::to_string(request.rotation));
            ImageBox reference;
            reference.setImage(readByQt(path));
            reference.rotate(request.rotation);
            // An empty region means no cut and an invalid size means no scaling, as in the
            // 180-degree case.
            if (!request.region.isEmpty())
                reference.crop(request.region);
            if (request.size.isValid())
                reference.resize(request.size.width(), request.size.height());
            ImageBox reduced;
            ASSERT_EQ(reduced.load(path, request), 0);
            ASSERT_EQ(reduced.image().size(), reference.image().size());
            // A mean difference below 2 allows for the two scaling methods to round differently.
            EXPECT_LT(meanDifference(reduced.image(), reference.image()), 2.0);
        }
}

TEST_F(PictureDecoderTest, APngCutShortOrDamagedIsAnInvalidFormatAndKeepsThePicture) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(scenery(300, 200, QImage::Format_RGB32).save(&buffer, "PNG"));
    QByteArray damaged = png;
    // Forty bytes past the "IDAT" tag lies inside the compressed picture data; XOR with 0x55 flips
    // four of that byte's bits.
    damaged[png.indexOf("IDAT") + 40] = char(damaged[png.indexOf("IDAT") + 40] ^ 0x55);
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {{"cut short", png.left(png.size() / 2)},
                 {"damaged", damaged},
                 {"header only", png.left(33)}};
    for (const auto& c : cases) {
        QFile out(file(QStringLiteral("broken.png")));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(c.bytes);
        out.close();
        ImageBox box;
        // A known 5 x 4 picture, so the test can see that a failed load leaves it as it was.
        box.create(5, 4);
        EXPECT_EQ(box.load(out.fileName()), imgerr::InvalidFormat) << c.what;
        // The reduced path must reject the same files as the full one.
        EXPECT_EQ(box.load(out.fileName(), ImageRequest{0, QRect(), QSize(30, 20)}),
                  imgerr::InvalidFormat)
            << c.what;
        EXPECT_EQ(box.image().size(), QSize(5, 4)) << c.what;
    }
}

// A 16-bit channel becomes the nearest 8-bit value, as Qt rounds it.
TEST_F(PictureDecoderTest, SixteenBitChannelsRoundToTheNearestEightBitValue) {
    QImage picture(4, 1, QImage::Format_RGBX64);
    const quint16 values[4] = {0x3000, 0x30ff, 0x7fff, 0xffff};
    for (int x = 0; x < 4; ++x)
        picture.setPixelColor(x, 0, QColor::fromRgba64(values[x], 0, 0xffff - values[x]));
    const QString path = saveImage(picture, file(QStringLiteral("deep.png")));
    ImageBox box;
    ASSERT_EQ(box.load(path), 0);
    for (int x = 0; x < 4; ++x) {
        // Qt's rounding to 8 bits: (v + 128) / 257, so 0x3000 gives 48, 0x30ff gives 49, 0x7fff
        // gives 127 and 0xffff gives 255.
        EXPECT_EQ(qRed(box.pixel(x, 0)), (values[x] + 128) / 257) << x;
        EXPECT_EQ(qBlue(box.pixel(x, 0)), (0xffff - values[x] + 128) / 257) << x;
    }
}

// A RIFF chunk: four-letter type, data length as little-endian 32 bits, the data, and one zero
// byte after odd-length data, which the length does not count; 5 bytes of data make a 14-byte
// chunk.
QByteArray chunk(const char* type, const QByteArray& data) {
    QByteArray out(type, 4);
    char size[4];
    qToLittleEndian<quint32>(quint32(data.size()), size);
    out += QByteArray(size, 4) + data;
    if (data.size() % 2)
        out += '\0';
    return out;
}

// A little-endian 24-bit field, as WebP headers store widths and offsets: 639 gives 0x7f, 0x02,
// 0x00.
QByteArray threeBytes(int value) {
    return QByteArray(1, char(value & 0xff)) + char((value >> 8) & 0xff) +
           char((value >> 16) & 0xff);
}

// An animation of two frames of one size: the "VP8L" chunks of two still
// lossless files, put into animation frames.
QByteArray animatedWebp(const QImage& first, const QImage& second) {
    auto frameData = [](const QImage& frame) {
        QByteArray still;
        QBuffer buffer(&still);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, "webp");
        writer.setQuality(100); // lossless: a "VP8L" chunk
        writer.write(frame);
        return still.mid(12); // past "RIFF", the size and "WEBP"
    };
    const int w = first.width(), h = first.height();
    QByteArray body = "WEBP";
    // The VP8X data is a flags byte, three reserved bytes, then the canvas width and height, each
    // stored less one.
    body += chunk("VP8X", QByteArray(1, char(0x02)) + QByteArray(3, '\0') + threeBytes(w - 1) +
                              threeBytes(h - 1));
    // ANIM data is a background colour and a loop count, all zero here.
    body += chunk("ANIM", QByteArray(6, '\0'));
    for (const QImage* frame : {&first, &second})
        body +=
            chunk("ANMF", threeBytes(0) + threeBytes(0) + threeBytes(w - 1) + threeBytes(h - 1) +
                              threeBytes(100) + QByteArray(1, '\0') + frameData(*frame));
    char size[4];
    qToLittleEndian<quint32>(quint32(body.size()), size);
    // The RIFF length counts everything after itself, starting at "WEBP".
    return QByteArray("RIFF") + QByteArray(size, 4) + body;
}

TEST_F(PictureDecoderTest, WebpReadsAsQtReadsItAndReducesAsAFullDecodeDoes) {
    const QImage picture = scenery(640, 480, QImage::Format_ARGB32);
    const QString path = file(QStringLiteral("picture.webp"));
    QImageWriter writer(path, "webp");
    // Quality 100 gives a lossless file, so Qt's decode should match within one step.
    writer.setQuality(100);
    ASSERT_TRUE(writer.write(picture));

    ImageBox whole;
    ASSERT_EQ(whole.load(path), 0);
    const QImage qt = readByQt(path);
    ASSERT_EQ(whole.image().size(), qt.size());
    EXPECT_LE(largestDifference(whole.image(), qt), 1);
    // Half-transparent pixels are flattened onto black.
    EXPECT_LT(qRed(whole.pixel(639, 479)), 150);

    const ImageRequest request{90, QRect(40, 100, 300, 400), QSize(75, 100)};
    ImageBox reference;
    reference.setImage(qt);
    reference.rotate(request.rotation);
    // Turned before cut, as in the PNG test: 640 x 480 becomes 480 x 640, so the 300 x 400 region
    // fits; it is then scaled by a quarter to 75 x 100.
    reference.crop(request.region);
    reference.resize(75, 100);
    ImageBox reduced;
    ASSERT_EQ(reduced.load(path, request), 0);
    ASSERT_EQ(reduced.image().size(), QSize(75, 100));
    EXPECT_LT(meanDifference(reduced.image(), reference.image()), 2.0);
}

TEST_F(PictureDecoderTest, AnAnimatedWebpShowsItsFirstFrame) {
    QFile out(file(QStringLiteral("animated.webp")));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Both frames are one solid colour, so any pixel shows which frame was decoded.
    out.write(animatedWebp(solidImage(QSize(40, 30), QColor(200, 30, 30)),
                           solidImage(QSize(40, 30), QColor(30, 30, 200))));
    out.close();
    // The size comes from the VP8X canvas fields without decoding a frame.
    ASSERT_EQ(ImageBox::orientedSize(out.fileName()), QSize(40, 30));
    ImageBox box;
    ASSERT_EQ(box.load(out.fileName()), 0);
    EXPECT_EQ(box.image().size(), QSize(40, 30));
    EXPECT_EQ(box.pixel(20, 15), qRgb(200, 30, 30));
    // The reduced path must also pick the first frame: the centre of the half-size picture is
    // still red.
    ASSERT_EQ(box.load(out.fileName(), ImageRequest{0, QRect(), QSize(20, 15)}), 0);
    EXPECT_EQ(box.image().size(), QSize(20, 15));
    EXPECT_EQ(box.pixel(10, 7), qRgb(200, 30, 30));
}

} // namespace
