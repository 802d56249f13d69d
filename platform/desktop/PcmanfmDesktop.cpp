#include "platform/desktop/PcmanfmDesktop.h"

#include "platform/AtomicFile.h"
#include "platform/desktop/PcmanfmProcess.h"
#include "platform/desktop/ProcessRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <utility>

PcmanfmDesktop::PcmanfmDesktop(Variant variant, ProcessRunner& runner,
                               ComposedWallpaper::Layout layout,
                               std::unique_ptr<PcmanfmProcess> process)
    : variant_(variant), runner_(runner), composed_(std::move(layout)),
      process_(process || variant != Variant::LXDE
                   ? std::move(process)
                   : std::make_unique<SystemPcmanfmProcess>(runner)) {}

PcmanfmDesktop::~PcmanfmDesktop() = default;

QString PcmanfmDesktop::name() const {
    return variant_ == Variant::LXQt ? QStringLiteral("LXQt") : QStringLiteral("LXDE");
}

QString PcmanfmDesktop::programOf(Variant variant) {
    return variant == Variant::LXQt ? QStringLiteral("pcmanfm-qt") : QStringLiteral("pcmanfm");
}

QByteArray PcmanfmDesktop::withWallpaper(const QByteArray& settings, const QString& mode,
                                         const QString& picture) {
    // The desktop's own group is "*"; the other groups are its icons'.
    QList<QByteArray> lines = settings.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    QList<std::pair<QByteArray, QByteArray>> wanted{{"wallpaper_mode", mode.toUtf8()},
                                                    {"wallpaper_common", "1"}};
    if (!picture.isEmpty())
        wanted.append({"wallpaper", picture.toUtf8()});
    qsizetype group = lines.indexOf(QByteArray("[*]"));
    if (group < 0) {
        lines.prepend(QByteArray());
        lines.prepend("[*]");
        group = 0;
    }
    qsizetype end = group + 1;
    while (end < lines.size() && !lines[end].startsWith('['))
        ++end;
    for (const auto& [key, value] : wanted) {
        const QByteArray line = key + '=' + value;
        qsizetype at = -1;
        for (qsizetype i = group + 1; i < end && at < 0; ++i)
            if (lines[i].startsWith(key + '=') || lines[i].startsWith(key + ' '))
                at = i;
        if (at >= 0) {
            lines[at] = line;
        } else {
            // After the group's last entry, before the blank that ends it.
            qsizetype insert = end;
            while (insert > group + 1 && lines[insert - 1].trimmed().isEmpty())
                --insert;
            lines.insert(insert, line);
            ++end;
        }
    }
    return lines.join('\n') + '\n';
}

QString PcmanfmDesktop::setEveryMonitor(int monitors, const QString& mode, const QString& picture) {
    if (monitors < 2)
        return {};
    const QString profile = process_->profile();
    if (profile.isEmpty())
        return {};
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                           QStringLiteral("/pcmanfm/") + profile;
    // Written once the desktops are down, over what pcmanfm saved as it took
    // them down (icons moved meanwhile); the first desktop's too, so that it
    // has them whatever became of the command line.
    return process_->remakeDesktops([&]() -> QString {
        if (!QDir().mkpath(folder))
            return QStringLiteral("the folder %1 could not be made").arg(folder);
        for (int n = 0; n < monitors; ++n) {
            const QString path = folder + QStringLiteral("/desktop-items-%1.conf").arg(n);
            QFile file(path);
            QByteArray settings;
            if (file.exists()) {
                if (!file.open(QIODevice::ReadOnly))
                    return QStringLiteral("%1 could not be read").arg(path);
                settings = file.readAll();
            }
            const QByteArray changed = withWallpaper(settings, mode, picture);
            if (changed == settings)
                continue;
            QString reason;
            if (replaceFileContent(path, changed, &reason) != 0)
                return QStringLiteral("%1 could not be written (%2)").arg(path, reason);
        }
        return QString();
    });
}

QString PcmanfmDesktop::apply(const DesktopValues& values) {
    const bool lxqt = variant_ == Variant::LXQt;
    const ComposedWallpaper::Result composed = composed_.prepare(values);
    if (!composed.error.isEmpty())
        return composed.error;
    // pcmanfm's "screen" mode spans the picture over the whole X screen;
    // with one monitor, stretching is the same and older versions know it.
    // pcmanfm-qt stretches it over its one desktop, which is the X screen.
    const QString mode = composed.path.isEmpty()               ? QStringLiteral("color")
                         : !lxqt && composed.layout.size() > 1 ? QStringLiteral("screen")
                                                               : QStringLiteral("stretch");
    // Cleared before this run showed any picture: there is no folder for
    // one, and the desktop's own colour has to do.
    QStringList arguments;
    if (!composed.path.isEmpty())
        arguments << QStringLiteral("--set-wallpaper=") + composed.path;
    arguments << QStringLiteral("--wallpaper-mode=") + mode;
    if (QString problem = runner_.runChecked(programOf(variant_), arguments); !problem.isEmpty()) {
        composed_.discard();
        return problem;
    }
    if (!lxqt) {
        if (QString problem = setEveryMonitor(int(composed.layout.size()), mode, composed.path);
            !problem.isEmpty()) {
            composed_.keep(); // the first monitor shows it
            return problem;
        }
    }
    composed_.taken();
    return {};
}
