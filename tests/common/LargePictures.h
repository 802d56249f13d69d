#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QtEndian>
#include <zlib.h>

// Pictures far larger than the memory a test should take, written row by
// row so that the writer never holds the picture itself. Needs zlib.

namespace largepictures {

inline void putChunk(QFile& file, const char* type, const QByteArray& data) {
    char length[4];
    qToBigEndian<quint32>(quint32(data.size()), length);
    file.write(length, 4);
    const QByteArray body = QByteArray(type, 4) + data;
    file.write(body);
    char crc[4];
    qToBigEndian<quint32>(
        quint32(crc32(0, reinterpret_cast<const Bytef*>(body.constData()), uInt(body.size()))),
        crc);
    file.write(crc, 4);
}

} // namespace largepictures

// A PNG of 16 bits a channel, RGB, whose pixels are all red 0x3000, green
// and blue 0: every row after the first says "the same as the one above",
// so that a picture of gigabytes compresses to a few megabytes and is
// written in about a second.
inline bool writeSixteenBitPng(const QString& path, int width, int height) {
    using largepictures::putChunk;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("\x89PNG\r\n\x1a\n", 8);
    QByteArray header(13, '\0');
    qToBigEndian<quint32>(quint32(width), header.data());
    qToBigEndian<quint32>(quint32(height), header.data() + 4);
    header[8] = 16; // bits a channel
    header[9] = 2;  // RGB
    putChunk(file, "IHDR", header);

    z_stream z = {};
    if (deflateInit(&z, 1) != Z_OK)
        return false;
    QByteArray first(1 + qsizetype(width) * 6, '\0');
    for (int x = 0; x < width; ++x)
        first[1 + x * 6] = char(0x30); // red's high byte; the rest 0
    QByteArray later(1 + qsizetype(width) * 6, '\0');
    later[0] = 2; // each row the same as the one above
    QByteArray out(1 << 20, Qt::Uninitialized);
    QByteArray data;
    for (int y = 0; y <= height; ++y) {
        const QByteArray& row = y == 0 ? first : later;
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(row.constData()));
        z.avail_in = y < height ? uInt(row.size()) : 0;
        const int flush = y < height ? Z_NO_FLUSH : Z_FINISH;
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, flush);
            data.append(out.constData(), out.size() - qsizetype(z.avail_out));
        } while (z.avail_out == 0);
    }
    deflateEnd(&z);
    putChunk(file, "IDAT", data);
    putChunk(file, "IEND", {});
    return file.flush();
}
