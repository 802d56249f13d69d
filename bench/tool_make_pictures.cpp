// Writes the large pictures the picture figures are measured on:
//
//   tool_make_pictures FOLDER
//
// photo.jpg and photo.webp: the same 6000 x 4000 camera-like photo (24
// megapixels); picture.png: a 4000 x 3000 one (12 megapixels); large16.png:
// 16,000 x 12,000 pixels at 16 bits a channel, written row by row.

#include "bench/Photos.h"
#include "tests/common/LargePictures.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 2) {
        QTextStream(stderr) << "usage: tool_make_pictures FOLDER\n";
        return 2;
    }
    const QDir folder(args[1]);
    if (!QDir().mkpath(folder.path()))
        return 1;
    const QImage photo = photoLike(6000, 4000);
    bool written = !writePhoto(folder.filePath(QStringLiteral("photo.jpg")), photo).isEmpty();
    written =
        QImageWriter(folder.filePath(QStringLiteral("photo.webp")), "webp").write(photo) && written;
    written =
        !writePhoto(folder.filePath(QStringLiteral("picture.png")), photoLike(4000, 3000), "png")
             .isEmpty() &&
        written;
    written =
        writeSixteenBitPng(folder.filePath(QStringLiteral("large16.png")), 16000, 12000) && written;
    return written ? 0 : 1;
}
