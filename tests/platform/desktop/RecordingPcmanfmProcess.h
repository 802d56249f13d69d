#pragma once

#include "platform/desktop/PcmanfmProcess.h"

#include <QString>
#include <functional>
#include <utility>

// Stands for the pcmanfm that draws the desktop: it has the given profile
// (none: no pcmanfm draws the desktop), counts each making of its desktops
// again, runs `takingDown` (what pcmanfm does as its desktops go down)
// before what is to be done while they are down, and fails with `failure`
// when one is given.
class RecordingPcmanfmProcess final : public PcmanfmProcess {
public:
    explicit RecordingPcmanfmProcess(QString profile = QStringLiteral("LXDE"))
        : profile_(std::move(profile)) {}

    QString profile() override { return profile_; }
    QString remakeDesktops(const std::function<QString()>& whileDown) override {
        ++remakes;
        if (takingDown)
            takingDown();
        const QString written = whileDown();
        return failure.isEmpty() ? written : failure;
    }

    int remakes = 0;
    std::function<void()> takingDown;
    QString failure;

private:
    QString profile_;
};
