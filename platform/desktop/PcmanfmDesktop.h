#pragma once

#include "platform/Desktop.h"
#include "platform/desktop/ComposedWallpaper.h"
#include "platform/desktop/PcmanfmProcess.h"

#include <QStringList>
#include <memory>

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
// X screen. The first monitor is set through the command line, at once;
// with more monitors, every desktop's settings are written and pcmanfm
// makes its desktops again, which is when it reads them (see
// PcmanfmProcess). That also gives a monitor plugged in since pcmanfm
// started a desktop of its own.
class PcmanfmDesktop final : public Desktop {
public:
    enum class Variant { LXQt, LXDE };

    // Without `layout`, the application's screens; without `process`
    // (LXDE's), the pcmanfm that draws this user's desktop on $DISPLAY.
    PcmanfmDesktop(Variant variant, ProcessRunner& runner, ComposedWallpaper::Layout layout = {},
                   std::unique_ptr<PcmanfmProcess> process = {});
    ~PcmanfmDesktop() override;

    QString name() const override;
    QString apply(const DesktopValues& values) override;
    std::optional<QSize> primaryMonitorPixels() const override {
        return composed_.primaryMonitorPixels();
    }

    // The file manager of a variant.
    static QString programOf(Variant variant);
    // A settings file of one of pcmanfm's desktops with its wallpaper set:
    // every other line kept as it was.
    static QByteArray withWallpaper(const QByteArray& settings, const QString& mode,
                                    const QString& picture);

private:
    // With more monitors than one, gives every desktop of pcmanfm's the
    // settings and has pcmanfm make its desktops again.
    QString setEveryMonitor(int monitors, const QString& mode, const QString& picture);

    Variant variant_;
    ProcessRunner& runner_;
    ComposedWallpaper composed_;
    std::unique_ptr<PcmanfmProcess> process_;
};
