// Opens the crop dialog on one picture file as the crop commands do, on a
// 1920 x 1080 screen, and prints the picture's size as the dialog crops it,
// the time until the dialog is on screen and the process's peak memory.
//
//   tool_crop PICTURE [--rotation N]

#include "editors/frmCrop.h"
#include "platform/Screen.h"
#include "platform/Services.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTextStream>
#include <sys/resource.h>

int main(int argc, char* argv[]) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 1 && !(args.size() == 3 && args[1] == u"--rotation")) {
        QTextStream(stderr) << "usage: tool_crop PICTURE [--rotation N]\n";
        return 2;
    }
    FixedScreen screen(1920, 1080);
    services().screen = &screen;

    QElapsedTimer timer;
    timer.start();
    frmCrop dialog;
    dialog.CropRotation = args.size() == 3 ? args[2].toInt() : 0;
    dialog.setFileName(args[0]);
    dialog.show();
    QApplication::processEvents();
    const qint64 shown = timer.elapsed();
    if (!dialog.pictureLoaded()) {
        QTextStream(stdout) << "failed: the picture did not load\n";
        return 1;
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const QSize picture = dialog.displayFit().picture;
    const QSize displayed = dialog.displayFit().displayed;
    QTextStream(stdout) << picture.width() << " x " << picture.height() << " shown at "
                        << displayed.width() << " x " << displayed.height() << ": on screen in "
                        << shown << " ms, peak " << usage.ru_maxrss / 1024 << " MB\n";
    return 0;
}
