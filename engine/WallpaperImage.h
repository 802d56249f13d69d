#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

// What SetWallpaperImage was asked to put on the desktop.
struct WallpaperRequest {
    QString path; // empty: no wallpaper
    int16_t position = 0;
    int32_t colour = -1;
    int32_t left = -1, top = 0, width = 0, height = 0;
    int32_t rotation = 0;
};

// What is on the desktop as far as this run knows.
struct CurrentWallpaperRecord {
    QString Path;         // the picture of the last successful display
    int32_t Rotation = 0; // of the entry being displayed
    // What the desktop took last in this run (a cleared wallpaper
    // included), to be shown again for a new monitor layout.
    std::optional<WallpaperRequest> shown;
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

// Shows what this run last put on the desktop once more, for the monitors
// there are now: the bitmap rendered again for the primary monitor, and the
// desktop given its values again, each monitor its part composed for it.
// It is no change of wallpaper: the list, its schedule and the settings
// stay as they are. A picture that can no longer be read leaves the bitmap
// as it was, placed for the new layout. Nothing is done before this run
// has shown anything, or once it is ending. False when it can't be done
// now, while long work or another display is under way: ask again later.
bool ShowWallpaperAgain();

QString GetImageErrorText(int32_t code);

// The bitmap the wallpaper is written to: "ZOZ.bmp" in the documents folder.
QString wallpaperBitmapPath();
// The desktop colour as stored: red, green and blue in decimal, blank-separated.
QString backgroundText(int32_t colour);
// The colour of such a text, when it is one.
std::optional<int32_t> parseBackgroundText(const QString& text);
