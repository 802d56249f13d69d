/*
 * Writes the Xfce desktop's background settings. apply first has the composed wallpaper handed
 * over as one picture per monitor. It then reads the channel's /backdrop properties and the window
 * manager's workspace count from the store, and gets every monitor-and-workspace folder from
 * workspaceFolders. Each folder's settings are written in backgroundSettings order, skipping any
 * that sameValue finds already stored. The ComposedWallpaper is told the outcome last: discard
 * when no setting took the new pictures, keep when a write failed after a picture went in, and
 * taken when all went through.
 */
#include "platform/desktop/XfceDesktop.h"

#include "platform/desktop/Xfconf.h"

#include <QHash>
#include <QRegularExpression>
#include <cmath>
#include <set>

namespace {

const QString kChannel = QStringLiteral("xfce4-desktop");

// Captures screen number, monitor name and workspace number; the monitor part stops at the next
// slash, so "monitorHDMI-1" gives "HDMI-1". It is built once, as apply matches every folder
// against it again.
const QRegularExpression& folderPattern() {
    static const QRegularExpression folder(
        QStringLiteral("^/backdrop/screen(\\d+)/monitor([^/]+)/workspace(\\d+)"));
    return folder;
}

void appendOnce(QStringList& list, const QString& item) {
    if (!list.contains(item))
        list << item;
}

// Stored numbers come back from D-Bus in several integer and floating types; all of these count as
// numbers so that sameValue compares them by value. Bool is among them, so a stored true equals a
// wanted 1.
bool isNumber(const QVariant& value) {
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::UChar:
    case QMetaType::Bool:
        return true;
    default:
        return false;
    }
}

} // namespace

XfceDesktop::XfceDesktop(std::unique_ptr<XfconfStore> store, ComposedWallpaper::Layout layout)
    : store_(std::move(store)), composed_(std::move(layout)) {}

XfceDesktop::~XfceDesktop() = default;

// A property counts only when a slash follows the workspace number. So ".../workspace1/last-image"
// gives the folder ".../workspace1", and a bare folder name is skipped. Example: properties under
// monitor0 for workspaces 0 and 2, monitors {"HDMI-1"} and count 0 give screen 0 × {0, HDMI-1} ×
// workspaces 0..2, which is six folders.
QStringList XfceDesktop::workspaceFolders(const QStringList& properties,
                                          const QStringList& monitors, int workspaceCount) {
    const QRegularExpression& folder = folderPattern();
    std::set<int> screens;
    QStringList monitorNames, existing;
    int workspaces = 0;
    for (const QString& property : properties) {
        const QRegularExpressionMatch m = folder.match(property);
        if (!m.hasMatch() || property.mid(m.capturedEnd(0), 1) != u"/")
            continue;
        screens.insert(m.captured(1).toInt());
        appendOnce(monitorNames, m.captured(2));
        // The highest workspace seen plus one; it is used only when the window manager gave no
        // count.
        workspaces = std::max(workspaces, m.captured(3).toInt() + 1);
        appendOnce(existing, m.captured(0));
    }
    for (const QString& monitor : monitors)
        appendOnce(monitorNames, monitor);
    // A desktop that was never set up has no settings yet; the oldest
    // desktops name their only monitor "0".
    if (monitorNames.isEmpty())
        monitorNames << QStringLiteral("0");
    // The desktop has had one screen for years; older ones may have more.
    screens.insert(0);
    // A known count wins even when it is smaller than what the channel has; the channel's folders
    // beyond it are still added by the last loop.
    if (workspaceCount > 0)
        workspaces = workspaceCount;
    workspaces = std::max(workspaces, 1);

    QStringList folders;
    for (const int screen : screens)
        for (const QString& monitor : monitorNames)
            for (int workspace = 0; workspace < workspaces; ++workspace)
                folders << QStringLiteral("/backdrop/screen%1/monitor%2/workspace%3")
                               .arg(screen)
                               .arg(monitor)
                               .arg(workspace);
    // Folders the channel has outside the generated grid, such as a workspace beyond the count,
    // are still written, after the grid.
    for (const QString& f : existing)
        appendOnce(folders, f);
    return folders;
}

// With a picture the order is last-image, color-style, rgba1, then image-style stretched. Without
// one, image-style None comes first so the old picture is hidden before anything else changes.
// rgba1 is left out when no colour is given, so the stored colour stays.
QList<std::pair<QString, QVariant>> XfceDesktop::backgroundSettings(const QString& folder,
                                                                    const QString& picture,
                                                                    const QVariantList& colour) {
    const auto property = [&](const char* name) { return folder + u'/' + QLatin1String(name); };
    QList<std::pair<QString, QVariant>> settings;
    if (picture.isEmpty())
        settings.append({property("image-style"), int(None)});
    else
        settings.append({property("last-image"), picture});
    settings.append({property("color-style"), 0}); // solid
    if (!colour.isEmpty())
        settings.append({property("rgba1"), colour});
    if (!picture.isEmpty())
        settings.append({property("image-style"), int(Stretched)});
    return settings;
}

// A missing stored value never matches, so an absent property is always written. Lists match item
// by item. Numbers match within 1e-6 across types, so a stored double 3.0 equals a wanted int 3.
// Anything else needs the same type and an equal value.
bool XfceDesktop::sameValue(const QVariant& stored, const QVariant& wanted) {
    if (!stored.isValid())
        return false;
    if (wanted.metaType() == QMetaType::fromType<QVariantList>()) {
        if (stored.metaType() != QMetaType::fromType<QVariantList>())
            return false;
        const QVariantList a = stored.toList(), b = wanted.toList();
        if (a.size() != b.size())
            return false;
        for (qsizetype i = 0; i < a.size(); ++i)
            if (!sameValue(a[i], b[i]))
                return false;
        return true;
    }
    if (isNumber(wanted))
        return isNumber(stored) && std::abs(stored.toDouble() - wanted.toDouble()) < 1e-6;
    return stored.metaType() == wanted.metaType() && stored == wanted;
}

QString XfceDesktop::apply(const DesktopValues& values) {
    // The desktop does not reload a last-image that names the same file
    // again, so every change is handed over under new names.
    const ComposedWallpaper::Result composed =
        composed_.handOver(values, ComposedWallpaper::Span::Each);
    if (!composed.error.isEmpty())
        return composed.error;
    // Each monitor's picture under each of its names; a monitor the channel
    // knows by a name no monitor has now gets the primary's.
    QStringList names;
    QHash<QString, QString> pictureOf;
    // The first monitor to claim a name keeps it, so each name is written once and with one
    // picture.
    for (const auto& [monitor, picture] : composed.monitors)
        for (const QString& name : monitor.names)
            if (!name.isEmpty() && !pictureOf.contains(name)) {
                names << name;
                pictureOf.insert(name, picture);
            }
    const QString& primaryPicture = composed.path;

    QVariantMap stored;
    if (QString problem = store_->properties(kChannel, QStringLiteral("/backdrop"), stored);
        !problem.isEmpty()) {
        // Reading the channel failed before any setting named the new pictures, so they are thrown
        // away.
        composed_.discard();
        return problem;
    }
    // The window manager keeps the workspace count; without it (another
    // window manager), the workspaces the desktop already has settings for.
    QVariant count;
    int workspaceCount = 0;
    // A failed read or a value that is not a number leaves 0, which workspaceFolders takes as
    // unknown; a negative count is clamped to 0.
    if (store_->property(QStringLiteral("xfwm4"), QStringLiteral("/general/workspace_count"), count)
            .isEmpty() &&
        isNumber(count))
        workspaceCount = std::max(0, count.toInt());
    // No composed monitor had a name, so the layout's names still give each monitor its folders.
    if (names.isEmpty())
        for (const Monitor& m : composed.layout)
            names << m.names;
    const QStringList folders = workspaceFolders(stored.keys(), names, workspaceCount);

    QVariantList colour;
    // Red comes from the low byte and blue from the third, with alpha always 1: 0x0000FF gives
    // [1.0, 0.0, 0.0, 1.0].
    if (values.background) {
        const quint32 c = quint32(*values.background);
        for (const int shift : {0, 8, 16})
            colour << ((c >> shift) & 0xff) / 255.0;
        colour << 1.0;
    }
    bool pictureHandedOver = false;
    for (const QString& f : folders) {
        // With no primary picture every folder gets the no-picture settings. Otherwise the
        // folder's monitor name picks its picture, and a name no composed monitor has gets the
        // primary's.
        const QString picture =
            primaryPicture.isEmpty()
                ? QString()
                : pictureOf.value(folderPattern().match(f).captured(2), primaryPicture);
        for (const auto& [name, value] : backgroundSettings(f, picture, colour)) {
            if (sameValue(stored.value(name), value))
                continue;
            if (QString problem = store_->setProperty(kChannel, name, value); !problem.isEmpty()) {
                // A background that already took its picture keeps showing it.
                if (pictureHandedOver)
                    composed_.keep();
                else
                    composed_.discard();
                return problem;
            }
            // Set by the first last-image written; from then on a failure keeps the pictures,
            // since the desktop may already be showing one.
            pictureHandedOver = pictureHandedOver || name.endsWith(QStringLiteral("/last-image"));
        }
    }
    // Every changed setting went through, so the composed pictures are handed to the desktop for
    // good.
    composed_.taken();
    return {};
}
