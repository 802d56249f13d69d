#pragma once

#include "platform/Desktop.h"
#include "platform/desktop/ComposedWallpaper.h"

#include <QStringList>
#include <functional>

class ProcessRunner;

// LXQt and LXDE: their file managers draw the desktop (pcmanfm-qt and
// pcmanfm) and take a new wallpaper from their own command line, which
// hands it to the running desktop. Neither takes a colour that way, so the
// desktop is given the screen as this program composes it, each monitor's
// part composed for it; with no wallpaper, a picture of the colour alone.
//
// pcmanfm-qt draws one desktop over the whole X screen and stretches the
// picture over it, so each monitor shows its own part.
//
// pcmanfm draws one desktop per monitor, each with its own settings, and
// its command line changes the first one's only; in its "screen" mode a
// desktop shows its monitor's part of a picture stretched over the whole
// X screen. The first monitor is set through the command line; the others'
// settings files are written, and pcmanfm reads them when it next makes
// their desktops (at its next start): until then they keep what they
// showed. A monitor plugged in later gets no desktop of pcmanfm's and shows
// the root window, which pcmanfm paints with the first desktop's picture.
class PcmanfmDesktop final : public Desktop {
public:
    enum class Variant { LXQt, LXDE };

    // The name of the running pcmanfm's settings profile ("LXDE",
    // "default"); empty when no pcmanfm draws the desktop.
    using Profile = std::function<QString()>;

    // Without `layout`, the application's screens; without `profile`, the
    // profile of the pcmanfm that draws this user's desktop on $DISPLAY.
    PcmanfmDesktop(Variant variant, ProcessRunner& runner, ComposedWallpaper::Layout layout = {},
                   Profile profile = {});

    QString name() const override;
    QString apply(const DesktopValues& values) override;
    std::optional<QSize> primaryMonitorPixels() const override {
        return composed_.primaryMonitorPixels();
    }

    // The file manager of a variant.
    static QString programOf(Variant variant);
    // The profile named on a pcmanfm command line that draws the desktop
    // ("--desktop"), "default" when it names none; empty for any other.
    static QString desktopProfileOf(const QStringList& commandLine);
    // The profile of this user's pcmanfm that draws the desktop on an X
    // display (empty: $DISPLAY); empty when none does.
    static QString runningDesktopProfile(const QString& display = {});
    // A settings file of one of pcmanfm's desktops with its wallpaper set:
    // every other line kept as it was.
    static QByteArray withWallpaper(const QByteArray& settings, const QString& mode,
                                    const QString& picture);

private:
    // Writes the settings of every monitor's desktop but the first.
    QString setOtherMonitors(int monitors, const QString& mode, const QString& picture);

    Variant variant_;
    ProcessRunner& runner_;
    ComposedWallpaper composed_;
    Profile profile_;
};
