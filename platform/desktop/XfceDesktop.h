#pragma once

#include "platform/Desktop.h"
#include "platform/desktop/ComposedWallpaper.h"

#include <QList>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <utility>

class XfconfStore;

// Xfce: the desktop (xfdesktop) keeps a background per monitor and
// workspace in the xfce4-desktop channel of its settings store. Each
// monitor is handed the picture composed for it, shown stretched.
//
// Every setting a background on the screen takes makes xfdesktop load its
// picture afresh and drop the load under way, and xfdesktop 4.18 crashes
// when the load it drops is of a picture that tells its size only at its
// end (a drawing, such as Xfce's own SVG backgrounds). So each background
// gets its new picture first (a bitmap, whose load can be dropped at any
// point), then the other settings; only the settings whose value changes
// are set, all through one connection to the store.
class XfceDesktop final : public Desktop {
public:
    // Without `layout`, the application's screens. The desktop names its
    // settings after a monitor's output ("HDMI-1"), or after the monitor
    // itself: a monitor's settings are written under each of its names.
    explicit XfceDesktop(std::unique_ptr<XfconfStore> store, ComposedWallpaper::Layout layout = {});
    ~XfceDesktop() override;

    QString name() const override { return QStringLiteral("Xfce"); }
    QString apply(const DesktopValues& values) override;
    std::optional<QSize> primaryMonitorPixels() const override {
        return composed_.primaryMonitorPixels();
    }

    // The desktop's image-style values this program uses.
    enum ImageStyle { None = 0, Centred = 1, Tiled = 2, Stretched = 3 };

    // The settings folders of one monitor and workspace each
    // ("/backdrop/screen0/monitorHDMI-1/workspace0") that are to get the
    // values: every one the channel has (its property list is given), and
    // one for every workspace of every monitor known, from the channel or
    // connected. A workspace count of 0 means unknown: then the highest
    // workspace the channel has.
    static QStringList workspaceFolders(const QStringList& properties, const QStringList& monitors,
                                        int workspaceCount);

    // What one background is given, in the order it is given: the picture
    // first, or without one the style that hides the picture; then the rest.
    // A colour is red, green, blue and alpha from 0 to 1.
    static QList<std::pair<QString, QVariant>>
    backgroundSettings(const QString& folder, const QString& picture, const QVariantList& colour);
    // Whether a stored value already is the one to be set.
    static bool sameValue(const QVariant& stored, const QVariant& wanted);

private:
    std::unique_ptr<XfconfStore> store_;
    ComposedWallpaper composed_;
};
