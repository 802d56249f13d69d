// The control panel's preview of one picture file, on a 1920 x 1080
// screen: opens the panel on a list of that one picture and renders its
// preview again and again, as a change of placement or colour does. Prints
// the median time of a preview and the process's peak memory.
//
//   tool_panel_preview PICTURE [REPEATS]

#include "bench/PanelBench.h"
#include "panel/PanelWidgets.h"

#include <QElapsedTimer>
#include <QTextStream>
#include <algorithm>
#include <sys/resource.h>
#include <vector>

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty() || args.size() > 2) {
        QTextStream(stderr) << "usage: tool_panel_preview PICTURE [REPEATS]\n";
        return 2;
    }
    const int repeats = args.size() == 2 ? std::max(1, args[1].toInt()) : 5;
    int failures = 0;
    double median = 0;
    {
        PanelBench bench;
        PanelBench::fillList({args[0]}, 1);
        frmMagicPanel* panel = PanelBench::openFromTray();
        std::vector<double> times;
        for (int i = 0; i < repeats; ++i) {
            QElapsedTimer timer;
            timer.start();
            panel->DisplaySelectedEntry(true);
            panel->repaint();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
            if (!panel->picImage->hasPicture())
                ++failures;
        }
        PanelBench::close(panel);
        failures += bench.errors.count;
        std::sort(times.begin(), times.end());
        median = times[times.size() / 2];
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    QTextStream(stdout) << "preview " << QString::number(median, 'f', 1) << " ms (median of "
                        << repeats << "), peak " << usage.ru_maxrss / 1024 << " MB"
                        << (failures ? ", NO PREVIEW" : "") << "\n";
    return failures ? 1 : 0;
}
