/*
 * Draws the pictures for the program's overview from its real windows, inside a ShowcaseWorld. The
 * control panel is shown off screen and grabbed whole or in parts. Each grab is shrunk and framed
 * in a drawn window, cut-out or monitor, then saved as a PNG. writeOverviewPictures installs the
 * program windows, composes the desktop for the active entry, and lets the panel's events settle
 * before grabbing; it clears the windows again at the end. Pictures are laid out in logical pixels
 * at the application's device pixel ratio, and it returns how many could not be written.
 */
#include "app/snapshots/OverviewPictures.h"

#include "app/snapshots/ShowcaseWorld.h"
#include "engine/DisplayEntry.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "engine/Windows.h"
#include "gui/forms/FormKit.h"
#include "panel/PanelResources.h"
#include "panel/PanelWindows.h"
#include "panel/frmDrop.h"
#include "panel/frmMagicPanel.h"
#include "platform/desktop/ScreenPicture.h"

#include <QApplication>
#include <QGroupBox>
#include <QImage>
#include <QLinearGradient>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <memory>

namespace {

const QColor kBrown(0x3b, 0x24, 0x12);
const QColor kTeal(0x2f, 0x8f, 0x83);
const QColor kGold(0xd9, 0xa4, 0x41);
// Height in logical pixels of the drawn title bar, counted into every window's outer height.
constexpr int kTitleBar = 14;
// Offset of the drop shadow down and to the right; canvases add it to their size so the shadow is
// not cut off.
constexpr int kShadow = 3;

// The application's device pixel ratio: it sizes every canvas and picks the "@2x" suffix.
double scale() {
    return qApp->devicePixelRatio();
}

// Serves the events due, the panel's idle preview among them.
void settle() {
    // Ten rounds of posting, processing and a 5 ms pause, about 50 ms in all, so that events due
    // after a show or a change have run before a grab.
    for (int i = 0; i < 10; ++i) {
        QApplication::sendPostedEvents();
        QApplication::processEvents();
        QThread::msleep(5);
    }
}

// A transparent picture of the logical size, at the screen's scale.
QImage canvas(QSize size) {
    // The image holds size times the ratio in device pixels, for example 210 x 41 at ratio 2 gives
    // 420 x 82. Setting the ratio lets painters keep working in logical coordinates.
    QImage image(size * scale(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale());
    image.fill(Qt::transparent);
    return image;
}

// A grab of a widget's part, made smaller with proper averaging.
QImage shrunk(const QPixmap& grab, QSize size) {
    // The aspect is ignored here because callers pass a size from widthKeepingShape, which already
    // keeps the shape.
    QImage image =
        grab.toImage().scaled(size * scale(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(scale());
    return image;
}

QImage shrunk(const QImage& picture, QSize size) {
    QImage image = picture.scaled(size * scale(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    image.setDevicePixelRatio(scale());
    return image;
}

QSize widthKeepingShape(QSize size, int width) {
    // Scales the height to the new width, rounded to the nearest pixel: 1000 x 700 at width 250
    // gives (700*250 + 500) / 1000 = 175.
    return QSize(width, (size.height() * width + size.width() / 2) / size.width());
}

void shadow(QPainter& p, const QRect& r) {
    // A translucent black copy of the rectangle shifted by kShadow; drawn first, so the frame
    // covers it except along the lower and right edges.
    p.fillRect(r.translated(kShadow, kShadow), QColor(0, 0, 0, 55));
}

// A plain window of ours around a picture: a thin border, a title bar with
// the caption and three small boxes.
QRect drawWindow(QPainter& p, QPoint at, const QImage& content, const QString& caption) {
    const QSize client = content.deviceIndependentSize().toSize();
    // The client plus a one-pixel border on each side and the title bar: 250 x 175 content gives
    // 252 x 191.
    const QRect outer(at, QSize(client.width() + 2, client.height() + kTitleBar + 2));
    shadow(p, outer);
    p.fillRect(outer, QColor(0x55, 0x55, 0x55));
    const QRect bar(outer.left() + 1, outer.top() + 1, client.width(), kTitleBar);
    QLinearGradient g(bar.topLeft(), bar.bottomLeft());
    g.setColorAt(0, kTeal.lighter(115));
    g.setColorAt(1, kTeal.darker(115));
    p.fillRect(bar, g);
    QFont f = p.font();
    f.setPixelSize(9);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    // The caption stops 36 px short of the right, so it does not run under the three boxes; these
    // sit 10, 21 and 32 px in from the bar's right edge.
    p.drawText(bar.adjusted(4, 0, -36, 0), Qt::AlignVCenter | Qt::AlignLeft, caption);
    for (int i = 0; i < 3; ++i) {
        const QRect box(bar.right() - 10 - i * 11, bar.top() + 3, 8, 8);
        p.fillRect(box, QColor(255, 255, 255, 70));
    }
    // The content goes right under the bar, inside the one-pixel border.
    p.drawImage(QPoint(bar.left(), bar.bottom() + 1), content);
    return outer;
}

// A part of a window with a thin border.
QRect drawCutOut(QPainter& p, QPoint at, const QImage& content) {
    // Two pixels larger than the content, for a one-pixel border on each side.
    const QRect outer(at, content.deviceIndependentSize().toSize() + QSize(2, 2));
    shadow(p, outer);
    p.fillRect(outer, QColor(0x80, 0x80, 0x80));
    p.drawImage(at + QPoint(1, 1), content);
    return outer;
}

// A monitor on its stand around a picture of the desktop.
QRect drawMonitor(QPainter& p, QPoint at, const QImage& desktop, int screenWidth) {
    // The bezel adds 6 px on each side, 5 above and 9 below the screen. The stand's base is 2 *
    // (screenWidth / 5) wide and 10 px below the bezel: 136 gives a base 54 x 5. The returned
    // rectangle covers bezel and base.
    const QSize screen = widthKeepingShape(desktop.size(), screenWidth);
    const QRect bezel(at, screen + QSize(12, 14));
    const QRect base(bezel.center().x() - screenWidth / 5, bezel.bottom() + 10,
                     2 * (screenWidth / 5), 5);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x4a, 0x4a, 0x4a));
    QPainterPath neck;
    neck.moveTo(bezel.center().x() - 7, bezel.bottom());
    neck.lineTo(bezel.center().x() + 7, bezel.bottom());
    neck.lineTo(bezel.center().x() + 10, base.top() + 1);
    neck.lineTo(bezel.center().x() - 10, base.top() + 1);
    p.drawPath(neck);
    p.drawRoundedRect(base, 2, 2);
    QLinearGradient g(bezel.topLeft(), bezel.bottomLeft());
    g.setColorAt(0, QColor(0x3c, 0x3c, 0x3c));
    g.setColorAt(1, QColor(0x1e, 0x1e, 0x1e));
    p.setBrush(g);
    p.drawRoundedRect(bezel, 4, 4);
    p.setBrush(QColor(0x5f, 0xd0, 0x6a));
    // A small green light centred in the bezel's lower edge, 3.5 px above its bottom.
    p.drawEllipse(QPointF(bezel.center().x(), bezel.bottom() - 3.5), 1.2, 1.2);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawImage(bezel.topLeft() + QPoint(6, 5), shrunk(desktop, screen));
    return bezel.united(base);
}

// The desktop as the wallpaper routine leaves it for the active entry.
QImage composedDesktop(ShowcaseWorld& world) {
    // Runs the wallpaper routine for the active entry against the world's recording desktop. Only
    // the last values it recorded are composed, at the world's screen size. With nothing recorded,
    // the result is an empty image.
    DisplayListEntry(ActiveMagicList, ActiveMagicList.GetActiveEntry(), false);
    if (world.desktop.applied.isEmpty())
        return {};
    const DesktopValues values = world.desktop.applied.last();
    // Without a recorded background colour, colour 0 is used.
    return composeScreen(QSize(world.screen.widthPixels(), world.screen.heightPixels()), values,
                         QImage(values.wallpaperPath), pixelColour(values.background.value_or(0)));
}

// The part of a widget of the panel, in the panel's own pixels.
QPixmap grabPart(frmMagicPanel* panel, QWidget* w, QRect inside) {
    // grab takes panel coordinates, so the part is mapped from the widget to the panel first.
    return panel->grab(QRect(w->mapTo(panel, inside.topLeft()), inside.size()));
}

// The banner: the program's mark and name, and what the window is.
QImage banner() {
    QImage image = canvas(QSize(210, 41));
    QPainter p(&image);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(QRect(2, 4, 33, 33), programIcon().pixmap(QSize(33, 33), scale()));
    p.setRenderHint(QPainter::TextAntialiasing);
    QFont name = p.font();
    name.setPixelSize(22);
    name.setBold(true);
    p.setFont(name);
    p.setPen(kBrown);
    p.drawText(QRect(42, 0, 168, 28), Qt::AlignLeft | Qt::AlignBottom, QStringLiteral("Tapestrel"));
    QFont what = p.font();
    what.setPixelSize(11);
    what.setBold(false);
    what.setItalic(true);
    p.setFont(what);
    p.setPen(kTeal);
    p.drawText(QRect(43, 27, 167, 14), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("a short tour"));
    return image;
}

// A web page in a plain browser of our drawing, a picture on the page, and
// the drop window lit as the picture is dragged onto it.
QImage browserAndDropWindow(const QImage& photo, const QPixmap& dropWindow) {
    // The page is painted in its own block, so its painter ends before the page is drawn into the
    // larger picture.
    const QSize client(186, 116);
    QImage page = canvas(client);
    {
        QPainter p(&page);
        p.fillRect(QRect(QPoint(0, 0), client), Qt::white);
        // The bar with the way back and forth and the address.
        p.fillRect(QRect(0, 0, client.width(), 18), QColor(0xe8, 0xe8, 0xe8));
        p.fillRect(QRect(0, 18, client.width(), 1), QColor(0xb0, 0xb0, 0xb0));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x60, 0x60, 0x60), 1.5));
        // Two chevrons 13 px apart: d = -2.5 draws the back arrow, d = 2.5 the forward one.
        for (int i = 0; i < 2; ++i) {
            const double x = 8 + i * 13;
            const double d = i == 0 ? -2.5 : 2.5;
            p.drawLine(QPointF(x - d, 5), QPointF(x + d, 9));
            p.drawLine(QPointF(x + d, 9), QPointF(x - d, 13));
        }
        p.setPen(QColor(0xa0, 0xa0, 0xa0));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(32.5, 3.5, client.width() - 37, 11), 5, 5);
        p.setRenderHint(QPainter::Antialiasing, false);
        QFont f = p.font();
        f.setPixelSize(8);
        p.setFont(f);
        p.setPen(QColor(0x40, 0x40, 0x40));
        p.drawText(QRect(38, 3, client.width() - 46, 12), Qt::AlignVCenter | Qt::AlignLeft,
                   QStringLiteral("pictures.example.org/gallery"));
        // The page: a heading, lines of text and the picture.
        p.fillRect(QRect(10, 26, 90, 6), QColor(0x3b, 0x24, 0x12, 200));
        for (int i = 0; i < 6; ++i)
            p.fillRect(QRect(10, 40 + i * 9, i % 3 == 2 ? 42 : 58, 3), QColor(0xc8, 0xc8, 0xc8));
        p.drawImage(QPoint(76, 38), shrunk(photo, QSize(100, 64)));
    }
    const QSize dropSize = dropWindow.deviceIndependentSize().toSize();
    // The browser window, 188 x 132, plus 30 px to the right and 44 below, where the drop window
    // overlaps its lower right.
    QImage image = canvas(QSize(client.width() + 2 + 30, client.height() + kTitleBar + 2 + 44));
    QPainter p(&image);
    drawWindow(p, QPoint(0, 0), page, QStringLiteral("Picture Gallery"));
    // Puts the drop window in the bottom right corner, leaving kShadow for its shadow; the image
    // size is divided by the ratio to get logical pixels.
    const QPoint drop(image.width() / scale() - dropSize.width() - kShadow,
                      image.height() / scale() - dropSize.height() - kShadow);
    shadow(p, QRect(drop, dropSize));
    p.drawPixmap(drop, dropWindow);
    // The picture on its way from the page to the drop window.
    const QImage ghost = shrunk(photo, QSize(34, 22));
    // The dragged copy sits 48 px left of the drop window, about level with its middle. The dashed
    // line runs from a point over the page's picture to the copy's top centre.
    const QPoint ghostAt(drop.x() - 48, drop.y() + dropSize.height() / 2 - 4);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(kBrown, 1.2, Qt::DashLine));
    p.drawLine(QPointF(127, 86), QPointF(ghostAt.x() + 17, ghostAt.y()));
    p.setOpacity(0.8);
    p.drawImage(ghostAt, ghost);
    p.setOpacity(1);
    const double y = ghostAt.y() + 11;
    const double tip = drop.x() + 10;
    p.setPen(QPen(kBrown, 1.6));
    // The arrow runs from just right of the 34 px copy to a tip 10 px inside the drop window.
    p.drawLine(QPointF(ghostAt.x() + 36, y), QPointF(tip - 2, y));
    p.setBrush(kBrown);
    p.drawPolygon(QPolygonF({QPointF(tip, y), QPointF(tip - 6, y - 4), QPointF(tip - 6, y + 4)}));
    p.setRenderHint(QPainter::Antialiasing, false);
    return image;
}

} // namespace

int writeOverviewPictures(ShowcaseWorld& world, const QString& folder) {
    QTextStream err(stderr);
    const QString suffix = scale() > 1.5 ? QStringLiteral("@2x") : QString();
    int failures = 0;
    // A null image and a failed save both count as failures, so the result is the number of
    // pictures not written.
    const auto save = [&](const QString& name, const QImage& image) {
        const QString file = folder + u'/' + name + suffix + QStringLiteral(".png");
        if (image.isNull() || !image.save(file)) {
            err << "cannot write " << file << "\n";
            ++failures;
        }
    };

    // The panel with the program's windows, so that its commands look as
    // the user sees them; without the overview coming up over it.
    PanelWindows windows;
    setProgramWindows(&windows);
    Options.ShowOverviewDialog = false;
    const QImage desktop = composedDesktop(world);
    initPanelResources();
    // The unique_ptr owns the panel; with delete-on-close left on, the close at the end would free
    // it before reset.
    std::unique_ptr<frmMagicPanel> panel(new frmMagicPanel);
    panel->setAttribute(Qt::WA_DeleteOnClose, false);
    panel->show();
    settle();
    // Adding pictures is the first thing the pages show the user.
    panel->cmdNewEntry->setEnabled(true);
    // Settles again, so the enabled button is repainted before the grabs.
    settle();

    // 1: the control panel window.
    const QPixmap whole = panel->grab();
    {
        // The whole panel shrunk to 250 px wide; the canvas adds the border, title bar and shadow.
        const QSize client = widthKeepingShape(whole.deviceIndependentSize().toSize(), 250);
        QImage image = canvas(client + QSize(2 + kShadow, kTitleBar + 2 + kShadow));
        QPainter p(&image);
        drawWindow(p, QPoint(0, 0), shrunk(whole, client),
                   QStringLiteral("Tapestrel Control Panel"));
        p.end();
        save(QStringLiteral("ImageList1"), image);
    }

    // 2: a monitor showing the wallpaper.
    {
        QImage image = canvas(QSize(152, 112));
        QPainter p(&image);
        drawMonitor(p, QPoint(2, 2), desktop, 136);
        p.end();
        save(QStringLiteral("ImageList2"), image);
    }

    // 3: the list part of the panel.
    {
        const QPixmap list = grabPart(panel.get(), panel->Frame1,
                                      QRect(0, 0, panel->Frame1->width(), kit::pxY(3720)));
        const QSize size = widthKeepingShape(list.deviceIndependentSize().toSize(), 162);
        QImage image = canvas(size + QSize(2 + kShadow, 2 + kShadow));
        QPainter p(&image);
        drawCutOut(p, QPoint(0, 0), shrunk(list, size));
        p.end();
        save(QStringLiteral("ImageList3"), image);
    }

    // 4: a browser and the drop window.
    {
        frmDrop drop;
        QMimeData data;
        // The list's second picture is the one shown being dragged.
        data.setUrls({QUrl::fromLocalFile(world.pictures.value(1))});
        drop.show();
        // Feeds a drag of that file, so the drop window is grabbed lit; settle lets it repaint
        // first.
        drop.picDrop_OLEDragOver(&data, true);
        settle();
        save(QStringLiteral("ImageList4"),
             browserAndDropWindow(QImage(world.pictures.value(1)), drop.grab()));
        drop.hide();
    }

    // 5: the preview with the positions, and the background colours.
    {
        QWidget* right = panel->Frame2;
        const QPixmap top =
            grabPart(panel.get(), right, QRect(0, 0, right->width(), kit::pxY(2250)));
        const QPixmap colours = grabPart(
            panel.get(), right,
            QRect(kit::px(120) - 2, kit::pxY(2940) - 2, kit::px(1560) + 4, kit::pxY(2040) + 4));
        const QSize topSize = widthKeepingShape(top.deviceIndependentSize().toSize(), 196);
        const QSize colourSize = widthKeepingShape(colours.deviceIndependentSize().toSize(), 88);
        // Room for both cut-outs with their two-pixel borders, an 8 px gap and the shadow. The
        // second sits 14 px in, 9 px past the first's bottom row.
        QImage image = canvas(
            QSize(196 + 2 + kShadow, topSize.height() + colourSize.height() + 2 + 2 + 8 + kShadow));
        QPainter p(&image);
        const QRect upper = drawCutOut(p, QPoint(0, 0), shrunk(top, topSize));
        drawCutOut(p, QPoint(14, upper.bottom() + 9), shrunk(colours, colourSize));
        p.end();
        save(QStringLiteral("ImageList5"), image);
    }

    // 6: the countdown to the next change.
    {
        const QPixmap countdown =
            grabPart(panel.get(), panel->Frame2,
                     QRect(kit::px(1750), kit::pxY(2850),
                           panel->Frame2->width() - kit::px(1750) - 4, kit::pxY(3955 - 2850)));
        // The countdown is kept at full size: only its ratio is set, so it is drawn at its logical
        // size.
        QImage content = countdown.toImage();
        content.setDevicePixelRatio(scale());
        QImage image =
            canvas(countdown.deviceIndependentSize().toSize() + QSize(2 + kShadow, 2 + kShadow));
        QPainter p(&image);
        drawCutOut(p, QPoint(0, 0), content);
        p.end();
        save(QStringLiteral("ImageList6"), image);
    }

    // 7: the panel in front of the monitor with the wallpaper.
    {
        QImage image = canvas(QSize(232, 158));
        QPainter p(&image);
        drawMonitor(p, QPoint(92, 0), desktop, 126);
        const QSize client = widthKeepingShape(whole.deviceIndependentSize().toSize(), 160);
        // Places the panel window so its bottom and shadow end at the canvas's lower edge of 158,
        // in front of the monitor drawn at x = 92.
        drawWindow(p, QPoint(0, 158 - client.height() - kTitleBar - 2 - kShadow),
                   shrunk(whole, client), QStringLiteral("Tapestrel Control Panel"));
        p.end();
        save(QStringLiteral("ImageList7"), image);
    }

    // The banner, and the panel's add-pictures and schedule buttons.
    save(QStringLiteral("Image1"), banner());
    // The buttons are resized to 42 x 42 only here, after the other pictures are taken, so the
    // change shows in no earlier grab.
    for (auto [button, name] : {std::pair{panel->cmdNewEntry, QStringLiteral("Image2")},
                                {panel->cmdSchedule, QStringLiteral("Image3")}}) {
        button->setFixedSize(42, 42);
        settle();
        QImage image = button->grab().toImage();
        image.setDevicePixelRatio(scale());
        save(name, image);
    }
    // The panel is closed and freed, then the program windows cleared, before the local
    // PanelWindows goes out of scope.
    panel->close();
    panel.reset();
    setProgramWindows(nullptr);
    return failures;
}
