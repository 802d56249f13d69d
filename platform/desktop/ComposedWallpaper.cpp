/*
 * Composes wallpaper pictures and writes them as hidden, numbered bitmaps beside the current
 * bitmap, then keeps track of which ones the desktop was handed. prepare() or handOver() records
 * the bitmap, composes a picture for the chosen span through write(), and lists what it wrote in
 * prepared_. The caller then settles those pictures with taken(), discard() or keep(). taken()
 * removes every other numbered picture and the alternating copies, while discard() removes only
 * the pictures just written.
 */
#include "platform/desktop/ComposedWallpaper.h"

#include "platform/ImageBox.h"
#include "platform/desktop/ScreenPicture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace {

struct Numbered {
    quint64 number;
    QString path;
};

// The pictures ".STEM-N.bmp" beside the bitmap, by number.
QList<Numbered> numberedPictures(const QString& bitmapPath) {
    const QFileInfo bitmap(bitmapPath);
    const QString stem = QStringLiteral(".") + bitmap.completeBaseName() + QStringLiteral("-");
    // The stem is escaped, so dots or brackets in the bitmap's name match literally. The name
    // filter below is only a first sift. Up to 18 digits always fit in quint64. For "ZOZ.bmp",
    // ".ZOZ-7.bmp" matches with 7, while ".ZOZ-x.bmp" passes the filter but not the pattern.
    const QRegularExpression pattern(
        QStringLiteral("^%1(\\d{1,18})\\.bmp$").arg(QRegularExpression::escape(stem)));
    const QDir folder = bitmap.absoluteDir();
    QList<Numbered> found;
    const QStringList names =
        folder.entryList({stem + QStringLiteral("*.bmp")}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QRegularExpressionMatch m = pattern.match(name);
        if (m.hasMatch())
            found.append({m.captured(1).toULongLong(), folder.absoluteFilePath(name)});
    }
    // A numeric sort puts 10 after 9, not between 1 and 2 as sorting by name would.
    std::sort(found.begin(), found.end(),
              [](const Numbered& a, const Numbered& b) { return a.number < b.number; });
    return found;
}

} // namespace

ComposedWallpaper::ComposedWallpaper(Layout layout)
    : layout_(layout ? std::move(layout) : Layout(qtMonitors)) {}

QStringList ComposedWallpaper::picturesOf(const QString& bitmapPath) {
    QStringList paths;
    for (const Numbered& n : numberedPictures(bitmapPath))
        paths << n.path;
    return paths;
}

QStringList ComposedWallpaper::alternatingCopiesOf(const QString& bitmapPath) {
    const QFileInfo bitmap(bitmapPath);
    const QString stem = bitmap.absolutePath() + QStringLiteral("/.") + bitmap.completeBaseName();
    return {stem + QStringLiteral("-A.bmp"), stem + QStringLiteral("-B.bmp")};
}

std::optional<QSize> ComposedWallpaper::primaryMonitorPixels() const {
    const QList<Monitor> monitors = layout_();
    const Monitor* primary = primaryMonitor(monitors);
    if (!primary || primary->pixelSize().isEmpty())
        return std::nullopt;
    return primary->pixelSize();
}

ComposedWallpaper::Result ComposedWallpaper::prepare(const DesktopValues& values, Span span) {
    prepared_.clear();
    QImage bitmap;
    if (!values.wallpaperPath.isEmpty()) {
        const QString path = QFileInfo(values.wallpaperPath).absoluteFilePath();
        ImageBox box;
        // Any nonzero code means the read failed. The result then has no path, and prepared_ has
        // already been emptied.
        if (const int32_t code = box.load(path))
            return {{},
                    QStringLiteral("the wallpaper bitmap %1 could not be read (%2)")
                        .arg(path)
                        .arg(code),
                    {},
                    {}};
        bitmap = box.takeImage();
        useBitmap(path);
    } else {
        noteNamedBitmap(values);
    }
    const QRgb colour = desktopColour(values, lastColour_);
    if (bitmap_.isEmpty())
        return {}; // no bitmap known yet: nowhere to put the colour

    Result result;
    result.layout = layout_();
    // Monitors with empty geometry are dropped. When none are left, one monitor the size of the
    // bitmap (1×1 without a bitmap) stands in, so the result's layout always has a monitor.
    result.layout.removeIf([](const Monitor& m) { return m.geometry.isEmpty(); });
    if (result.layout.isEmpty())
        result.layout = singleMonitor(bitmap.isNull() ? QSize(1, 1) : bitmap.size());
    MonitorBitmaps bitmaps(values, bitmap);
    // Removes every picture this call has already written. For example, in Span::Each, when the
    // second monitor's write fails, the first monitor's picture is deleted too.
    const auto fail = [&] {
        discard();
        result.path.clear();
        result.monitors.clear();
        return result;
    };
    if (span == Span::Each) {
        // The primary first: a desktop that knows no other monitor gets it.
        const Monitor* primary = primaryMonitor(result.layout);
        QList<Monitor> ordered{*primary};
        for (const Monitor& m : result.layout)
            if (&m != primary)
                ordered.append(m);
        for (const Monitor& m : ordered) {
            const QString path =
                write(composeMonitor(m.pixelSize(), values, bitmaps, colour), result.error);
            if (path.isEmpty())
                return fail();
            result.monitors.append({m, path});
        }
        result.path = result.monitors.first().second;
        return result;
    }
    const QImage picture =
        span == Span::Primary
            ? composeMonitor(primaryMonitor(result.layout)->pixelSize(), values, bitmaps, colour)
            : composeLayout(spannedBounds(result.layout), result.layout, values, bitmaps, colour);
    result.path = write(picture, result.error);
    if (result.path.isEmpty())
        return fail();
    return result;
}

QString ComposedWallpaper::write(const QImage& picture, QString& error) {
    ImageBox box;
    box.setImage(picture);
    const QList<Numbered> existing = numberedPictures(bitmap_);
    // The next number is one past the higher of the largest number on disk and the last one given
    // this run. With files 3 and 7 on disk and lastNumber_ at 9, the next is 10. It stays 10 even
    // when the files have been removed meanwhile.
    lastNumber_ = std::max(lastNumber_, existing.isEmpty() ? 0 : existing.last().number) + 1;
    const QFileInfo info(bitmap_);
    const QString target = info.absolutePath() + QStringLiteral("/.") + info.completeBaseName() +
                           QStringLiteral("-%1.bmp").arg(lastNumber_);
    if (const int32_t code = box.save(target)) {
        error =
            QStringLiteral("the screen picture %1 could not be written (%2)").arg(target).arg(code);
        return {};
    }
    prepared_ << target;
    return target;
}

ComposedWallpaper::Result ComposedWallpaper::handOver(const DesktopValues& values, Span span) {
    if (!values.wallpaperPath.isEmpty())
        return prepare(values, span);
    prepared_.clear();
    noteNamedBitmap(values);
    desktopColour(values, lastColour_);
    Result none;
    none.layout = layout_();
    return none;
}

void ComposedWallpaper::noteNamedBitmap(const DesktopValues& values) {
    if (values.bitmapPath.isEmpty())
        return;
    const QFileInfo named(values.bitmapPath);
    if (named.absoluteDir().exists())
        useBitmap(named.absoluteFilePath());
}

void ComposedWallpaper::useBitmap(const QString& absolutePath) {
    // A different bitmap resets the run's counter, so numbering then follows only that bitmap's
    // files.
    if (absolutePath != bitmap_)
        lastNumber_ = 0;
    bitmap_ = absolutePath;
}

void ComposedWallpaper::removeAllBut(const QStringList& kept) {
    if (bitmap_.isEmpty())
        return;
    // An empty kept list removes every numbered picture and both alternating copies.
    for (const QString& path : picturesOf(bitmap_) + alternatingCopiesOf(bitmap_))
        if (!kept.contains(path))
            QFile::remove(path);
}

void ComposedWallpaper::taken() {
    // std::exchange hands the prepared list over and leaves it empty, so a later discard() cannot
    // remove a picture the desktop took.
    removeAllBut(std::exchange(prepared_, QStringList()));
}

void ComposedWallpaper::discard() {
    for (const QString& path : std::as_const(prepared_))
        QFile::remove(path);
    prepared_.clear();
}

void ComposedWallpaper::keep() {
    // The files stay on disk. The next taken() removes them because they are not in its kept list.
    prepared_.clear();
}
