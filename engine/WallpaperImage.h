#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// What is on the desktop as far as this run knows.
struct CurrentWallpaperRecord {
    QString Path;         // the picture of the last successful display
    int32_t Rotation = 0; // of the entry being displayed
};

// Wallpapers handed to a desktop that keeps them until its shell is there
// (at a login the program may start first): what is recorded, in the order
// they were handed over, once the desktop takes the last of them.
struct PendingWallpaperRecord {
    quint64 request = 0; // the handing-over the desktop's answer must name; 0 for none
    QList<std::function<void()>> records;
    bool taken = false; // taken, the records wait for long work to end
};

// SetWallpaperImage's answer when it has already told the user what went
// wrong (the bitmap could not be written, the desktop refused it): the
// caller records nothing and offers no removal.
constexpr int32_t kWallpaperFailureShown = -1;
// Its answer when the desktop keeps the wallpaper until its shell is there:
// nothing is recorded yet. When the desktop takes it, the desktop values are
// stored and the caller's records run (whenPendingWallpaperTaken); when it
// refuses it, the refusal is told then.
constexpr int32_t kWallpaperPending = -2;

// Runs `record` when the desktop takes the wallpaper SetWallpaperImage just
// answered kWallpaperPending for, after the records of the wallpapers handed
// over before it while the desktop waited; never if it refuses.
void whenPendingWallpaperTaken(std::function<void()> record);
// Called after the records of a wallpaper the desktop took late have run,
// so that an open control panel shows them; none by default.
void setLateWallpaperHook(std::function<void()> hook);

// Renders the picture into the wallpaper bitmap and puts it on the desktop
// with the colour around it (colour -1 keeps the desktop's colour; an empty
// path clears the wallpaper). Returns 0, the renderer's error code, or
// kWallpaperFailureShown. Position 0 comes back as the placement chosen.
int32_t SetWallpaperImage(const QString& path, int16_t& position, int32_t colour, int32_t left,
                          int32_t top, int32_t width, int32_t height, int32_t& rotation);

QString GetImageErrorText(int32_t code);

// The bitmap the wallpaper is written to: "ZOZ.bmp" in the documents folder.
QString wallpaperBitmapPath();
// The desktop colour as stored: red, green and blue in decimal, blank-separated.
QString backgroundText(int32_t colour);
// The colour of such a text, when it is one.
std::optional<int32_t> parseBackgroundText(const QString& text);
