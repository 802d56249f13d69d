/*
 * Builds and runs a paged overview dialog. The constructor lays out a white panel inside a frame,
 * with a banner picture, two rules, a topic counter, a hint line and Back, Next and Close buttons.
 * It then builds one hidden page per topic through PageBuilder, which stacks a title row over a
 * text column narrowed to leave the topic's picture free. Form_Load fits texts and window to the
 * screen, sets the checkbox from Options, places the window and shows topic 1. ShowOverviewTopic
 * puts the current page in place at pageTop_, which fitToWorkArea may lower, so fitting must come
 * before any topic is shown.
 */
#include "panel/frmOverview.h"

#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "gui/FormHelpers.h"
#include "gui/TextFit.h"
#include "panel/OverviewPlacement.h"
#include "panel/OverviewResources.h"
#include "panel/WebAddress.h"
#include "platform/Screen.h"
#include "platform/Services.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStringList>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace {

// Set as the title at construction and again as the last load step, after every other step has
// run.
const QString kCaption = QStringLiteral("An Overview of Tapestrel:");

// The window's client area and the page panel inside its frame, in twips.
constexpr int kClientWidth = 8724;
constexpr int kClientHeight = 5604;
constexpr int kHolderWidth = 8250;
constexpr int kHolderHeight = 4560;
// Where a page shows inside the panel, and how far down it may reach:
// the hint to go on sits below it.
constexpr int kPageLeft = 360;
constexpr int kPageTop = 1215;
constexpr int kContinueTop = 4230;
// 4230 - 1215 - 45 = 2970 twips, so a page ends 45 twips above the top of the hint.
constexpr int kPageHeight = kContinueTop - kPageTop - 45;
// The room kept between a page's texts and its picture.
constexpr int kTextGap = 150;

const QColor kTitleColour(0x3b, 0x24, 0x12);
const QColor kCaptionColour(0x2f, 0x6f, 0x66);

// Names a member of a control array, e.g. ("Headers", 0) gives "Headers(0)".
QByteArray indexedName(const char* name, qsizetype index) {
    return QByteArray(name) + '(' + QByteArray::number(index) + ')';
}

// A copy of the base font; e.g. an 8 pt base with factor 1.35 gives 10.8 pt. Bold and italic are
// always set, so passing false clears them even if the base had them.
QFont scaledFont(const QFont& base, double factor, bool bold, bool italic = false) {
    QFont f = base;
    f.setPointSizeF(base.pointSizeF() * factor);
    f.setBold(bold);
    f.setItalic(italic);
    return f;
}

// Only the WindowText role changes; the widget's other palette roles are kept.
void setTextColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// Without auto-fill the Window colour would not be painted behind the widget.
void setWhite(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, Qt::white);
    w->setPalette(p);
}

// A bullet: a small square with a second one offset behind it as its
// shadow, 195 twips each.
class BulletShape final : public QWidget {
public:
    // The 3 extra pixels each way hold the shadow's offset.
    BulletShape(QWidget* parent, const QByteArray& name) : QWidget(parent) {
        setObjectName(QString::fromLatin1(name));
        const int side = kit::px(195);
        setFixedSize(side + 3, side + 3);
    }

protected:
    // The shadow is filled first, so the square drawn over it hides all but its right and bottom
    // strips; side - 1 keeps the outlined square the same size as the shadow.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const int side = kit::px(195);
        p.fillRect(QRect(3, 3, side, side), QColor(0x80, 0x80, 0x80));
        p.setPen(kTitleColour);
        p.setBrush(QColor(0xd9, 0xa4, 0x41));
        p.drawRect(QRect(0, 0, side - 1, side - 1));
    }
};

// Fills one page, top to bottom: the title (with a caption on its row),
// then the texts in a column that leaves the picture's side free.
class PageBuilder {
public:
    // The column is made here but only added to the page's layout in the destructor, so title rows
    // added meanwhile always stay above it.
    PageBuilder(frmOverview* form, QFrame* page, int textWidth)
        : form_(form), page_(page), layout_(new QVBoxLayout(page)) {
        layout_->setContentsMargins(0, 0, 0, 0);
        layout_->setSpacing(kit::pxY(120));
        column_ = new QWidget(page);
        column_->setObjectName(page->objectName() + QStringLiteral("Texts"));
        column_->setFixedWidth(textWidth);
        columnLayout_ = new QVBoxLayout(column_);
        columnLayout_->setContentsMargins(0, 0, 0, 0);
        columnLayout_->setSpacing(kit::pxY(75));
    }

    ~PageBuilder() {
        // Left as it is: an alignment would give the column the height of
        // its size hint, not the height its wrapped texts take at its width.
        layout_->addWidget(column_);
        // Keeps the title rows and the column at the top of the page.
        layout_->addStretch(1);
    }

    // The page's title; a caption, when given, stands on the same row at
    // `captionLeft` twips.
    void title(int topic, const QString& text, const QString& caption = QString(),
               int captionLeft = 0) {
        // The row has no layout: header and caption are placed by hand, so its height is set from
        // their geometry below.
        auto* row = new QWidget(page_);
        QLabel* header = kit::label(row, indexedName("Headers", topic - 1).constData(), text);
        header->setFont(scaledFont(header->font(), 1.35, true));
        setTextColour(header, kTitleColour);
        header->adjustSize();
        // Topic must be 1 or more; its header is kept in the form's Headers array at topic - 1.
        form_->Headers[topic - 1] = header;
        int height = header->height();
        if (!caption.isEmpty()) {
            QLabel* c = newLabel(row, caption);
            c->setFont(scaledFont(c->font(), 1.05, false, true));
            setTextColour(c, kCaptionColour);
            c->adjustSize();
            // On the title's baseline.
            const int baseline = QFontMetrics(header->font()).ascent();
            // Aligns ascents, e.g. a header ascent of 14 and a caption ascent of 11 put the
            // caption's top at y = 3.
            c->move(kit::px(captionLeft), baseline - QFontMetrics(c->font()).ascent());
            // A caption reaching below the header makes the row taller.
            height = std::max(height, c->geometry().bottom() + 1);
        }
        row->setFixedHeight(height);
        layout_->addWidget(row);
    }

    QLabel* text(const QString& words) {
        QLabel* l = newLabel(column_, words);
        // Wrapping makes the text take the column's fixed width and grow in height.
        l->setWordWrap(true);
        columnLayout_->addWidget(l);
        return l;
    }

    // A text with a bullet before it.
    QLabel* bullet(const QString& words) { return bulletInto(columnLayout_, words); }

    // Short texts with bullets, and a picture on their right.
    void bullets(const QStringList& items, QWidget* picture) {
        // Items stay unwrapped, so the list is as wide as its widest item; the stretch keeps list
        // and picture to the left.
        auto* row = new QHBoxLayout;
        row->setSpacing(kit::px(240));
        auto* list = new QVBoxLayout;
        list->setSpacing(kit::pxY(45));
        for (const QString& item : items)
            bulletInto(list, item)->setWordWrap(false);
        row->addLayout(list);
        row->addWidget(picture, 0, Qt::AlignVCenter);
        row->addStretch(1);
        columnLayout_->addLayout(row);
    }

    // A text with a picture on its right.
    QLabel* textBeside(const QString& words, QWidget* picture) {
        // The text's stretch of 1 takes whatever width the picture leaves.
        auto* row = new QHBoxLayout;
        row->setSpacing(kit::px(120));
        QLabel* l = newLabel(column_, words);
        l->setWordWrap(true);
        row->addWidget(l, 1);
        row->addWidget(picture, 0, Qt::AlignVCenter);
        columnLayout_->addLayout(row);
        return l;
    }

    // One of the maker's addresses, under the text that introduces it.
    QLabel* address(const char* name, const QString& value) {
        QLabel* l = kit::label(column_, name, value);
        l->setFont(scaledFont(l->font(), 1.0, true));
        l->setContentsMargins(kit::px(360), 0, 0, 0);
        // Selectable so the address can be copied.
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        columnLayout_->addWidget(l);
        return l;
    }

    QWidget* column() const { return column_; }

private:
    // Each bullet's shape is named by the number of shapes made so far, across all pages, so names
    // run Shape1(0), Shape1(1), ... in creation order.
    QLabel* bulletInto(QBoxLayout* layout, const QString& words) {
        auto* row = new QHBoxLayout;
        row->setSpacing(kit::px(120));
        auto* shape = new BulletShape(column_, indexedName("Shape1", form_->Shape1.size()));
        form_->Shape1.append(shape);
        // Top-aligned, so the bullet stays level with the first line of a wrapped text.
        row->addWidget(shape, 0, Qt::AlignTop);
        QLabel* l = newLabel(column_, words);
        l->setWordWrap(true);
        row->addWidget(l, 1);
        layout->addLayout(row);
        return l;
    }

    // A text of the page, as a caption shows it: "&&" as one "&".
    QLabel* newLabel(QWidget* parent, const QString& words) {
        // Like the shapes, the index is taken before the append, so label names count up across
        // all pages.
        QLabel* l = kit::label(parent, indexedName("Labels", form_->Labels.size()).constData(),
                               kit::withoutAccessKeys(words));
        form_->Labels.append(l);
        return l;
    }

    frmOverview* form_;
    QFrame* page_;
    QVBoxLayout* layout_;
    QWidget* column_;
    QVBoxLayout* columnLayout_;
};

QLabel* smallPicture(QWidget* parent, const char* name) {
    QLabel* l = kit::picture(parent, name);
    const QPixmap p = overviewPixmap(QString::fromLatin1(name));
    l->setPixmap(p);
    // Sized to the pixmap's device-independent size, so a high-resolution picture shows at its
    // logical size.
    l->setFixedSize(p.deviceIndependentSize().toSize());
    return l;
}

// Runs one of the load steps; a step that fails is left out and the next
// one runs.
template <class Step> void loadStep(Step step) {
    try {
        step();
    } catch (...) {
    }
}

} // namespace

frmOverview::frmOverview(QWidget* parent) : FormDialog(parent) {
    kit::initForm(this, "frmOverview", kCaption);
    kit::setHelpSection(this, QStringLiteral("overview"));
    setFixedSize(kit::px(kClientWidth), kit::pxY(kClientHeight));
    // In pixels; fitToWorkArea may lower it, and ShowOverviewTopic places each page at it.
    pageTop_ = kit::pxY(kPageTop);

    Frame3 = kit::frame(this, "Frame3");
    // The negative top puts the frame's first 45 twips outside the window.
    Frame3->setGeometry(kit::twipsRect(45, -45, 8610, 4965));
    picHolder = kit::make<QWidget>(Frame3, "picHolder");
    picHolder->setGeometry(kit::twipsRect(180, 225, kHolderWidth, kHolderHeight));
    setWhite(picHolder);

    Image1 = smallPicture(picHolder, "Image1");
    Image1->move(kit::px(135), kit::pxY(150));
    Line1 = kit::make<QFrame>(picHolder, "Line1");
    Line1->setGeometry(kit::px(135), kit::pxY(810), kit::px(7965 - 135), 1);
    Line3 = kit::make<QFrame>(picHolder, "Line3");
    Line3->setGeometry(kit::px(180), kit::pxY(855), kit::px(8010 - 180), 1);
    // Each rule is filled with its role's colour: Line1 with the text colour and Line3, 45 twips
    // down and right, with the dark shade.
    for (auto [line, role] : {std::pair{Line1, QPalette::WindowText}, {Line3, QPalette::Dark}}) {
        line->setAutoFillBackground(true);
        QPalette p = line->palette();
        p.setColor(QPalette::Window, p.color(role));
        line->setPalette(p);
    }

    lblCount = kit::label(picHolder, "lblCount");
    lblCount->setGeometry(kit::twipsRect(6420, 540, 7965 - 6420, 255));
    setTextColour(lblCount, QColor(0xc0, 0xc0, 0xc0));
    lblContinue = kit::label(picHolder, "lblContinue");
    lblContinue->setGeometry(kit::twipsRect(135, kContinueTop, 5000, 255));
    setTextColour(lblContinue, QColor(0xc0, 0x00, 0x00));
    imgMain = kit::picture(picHolder, "imgMain");

    // ImageList has seven slots; topicPicture's index counts from 1 into them.
    for (int i = 0; i < 7; ++i)
        ImageList[i] = overviewPixmap(QStringLiteral("ImageList%1").arg(i + 1));

    // After ImageList is filled: makePage reads a picture's size to narrow the texts.
    for (int topic = 1; topic <= kOverviewTopics; ++topic)
        fraHolder[topic - 1] = makePage(topic);
    // imgMain was made before the pages, so it must be raised to show over them.
    imgMain->raise();

    cmdPrev = kit::button(this, "cmdPrev", QStringLiteral("<< Back"));
    cmdPrev->setGeometry(kit::twipsRect(4815, 5085, 1140, 420));
    cmdNext = kit::button(this, "cmdNext", QStringLiteral("Next >>"));
    cmdNext->setGeometry(kit::twipsRect(6030, 5085, 1140, 420));
    cmdClose = kit::button(this, "cmdClose", QStringLiteral("Close"));
    cmdClose->setGeometry(kit::twipsRect(7515, 5085, 1140, 420));
    setDefaultButton(cmdClose);
    chkDontShow =
        kit::checkBox(this, "chkDontShow", QStringLiteral("Don't show me this window again"));
    // Wider than the form had it, so that the caption fits in any font.
    chkDontShow->setGeometry(kit::twipsRect(90, 5130, 4500, 285));

    // Back, Next and Close each call their handler when clicked.
    kit::on(cmdPrev, &QPushButton::clicked, this, &frmOverview::cmdPrev_Click);
    kit::on(cmdNext, &QPushButton::clicked, this, &frmOverview::cmdNext_Click);
    kit::on(cmdClose, &QPushButton::clicked, this, &frmOverview::cmdClose_Click);
}

QFrame* frmOverview::makePage(int topic) {
    auto* page = kit::make<QFrame>(picHolder, indexedName("fraHolder", topic - 1).constData());
    setWhite(page);
    page->setFrameShape(QFrame::NoFrame);
    page->setGeometry(
        kit::twipsRect(kPageLeft, kPageTop, kHolderWidth - kPageLeft - 120, kPageHeight));
    // Hidden until ShowOverviewTopic shows it.
    page->hide();

    // The texts keep to the left of the page's picture.
    const OverviewPicture picture = topicPicture(int16_t(topic));
    const QSize size = ImageList[picture.index - 1].deviceIndependentSize().toSize();
    // Placed against the holder's full size, before any fitting to the work area.
    const QPoint at = overviewPicturePosition(
        QSize(kHolderWidth, kHolderHeight),
        QSize(kit::twipsX(size.width()), kit::twipsY(size.height())), picture.atBottom);
    // E.g. a picture at 5400 twips leaves 5400 - 360 - 150 = 4890 twips for the texts.
    PageBuilder b(this, page, kit::px(at.x() - kPageLeft - kTextGap));

    // A topic with no case gets an empty page with no header.
    switch (topic) {
    case 1:
        b.title(topic, QStringLiteral("Welcome to Tapestrel:"));
        b.text(QStringLiteral("This quick overview will help you get the most out of Tapestrel."));
        b.text(QStringLiteral("Let us teach you what Tapestrel can do, and how it does it."));
        b.text(QStringLiteral("The overview only takes a minute, and is worth the time to get to "
                              "know the software."));
        break;
    case 2:
        b.title(topic, QStringLiteral("What is Tapestrel?"));
        b.bullet(QStringLiteral("Tapestrel lets you build a list of images that you want to use "
                                "as your desktop wallpaper.  The images can reside anywhere on "
                                "your computer or on your network."));
        b.bullet(QStringLiteral("Each entry in your magic list has it\u2019s own settings for "
                                "position and background color. The positions include center, "
                                "best fit, stretch, and tile."));
        b.bullet(QStringLiteral("Once your list is built, you can setup a schedule that will "
                                "automatically update your desktop wallpaper with the images you "
                                "have selected."));
        break;
    case 3:
        b.title(topic, QStringLiteral("The Magic List:"), QStringLiteral("Your list of images"),
                2295);
        b.text(QStringLiteral("This list keeps track of the images you want to use as well as "
                              "where the image is located.  The images can be stored in any "
                              "folder on your computer, or even on a network drive."));
        b.text(QStringLiteral("Vellamore also supports multi-user Windows operating systems like "
                              "Windows XP.  Each user will have their own Magic List with their "
                              "own image selections."));
        break;
    case 4:
        b.title(topic, QStringLiteral("The Magic List:"),
                QStringLiteral("How do y ou add entries?"), 2295);
        b.text(QStringLiteral("We make it easy to add wallpaper selections to your Magic List.  "
                              "There are three different ways to do it:"));
        // Made in the column first; bullets then puts it on the bullets' right.
        Image2 = smallPicture(b.column(), "Image2");
        b.bullets({QStringLiteral("Open Window:"), QStringLiteral("Drag && Drop:"),
                   QStringLiteral("The Radur Eradeziro")},
                  Image2);
        b.text(QStringLiteral("You can multi-select images from the open window and add them at "
                              "once.  You can also Drag and Drop images to the control panel "
                              "list from other Windows programs!"));
        break;
    case 5:
        b.title(topic, QStringLiteral("Images from the Internet"));
        b.text(QStringLiteral("The Radur Eradeziro is designed to work directly with your "
                              "Internet Browser!"));
        b.text(QStringLiteral("When you turn it on, an Icon is displayed in the corner of your "
                              "screen.  Its designed to stay on top of all other windows so you "
                              "can always see it."));
        b.text(QStringLiteral("Drag the image from your browser and drop it on the icon.   The "
                              "image is automatically added to your list and made active."));
        break;
    case 6:
        b.title(topic, QStringLiteral("Individual Wallpaper Properties:"));
        b.text(QStringLiteral("Each wallpaper entry has it's own defined properties including "
                              "your choice of background color and image position. Images can "
                              "also be displayed rotated (without effecting the original)."));
        b.text(QStringLiteral("The control panel preview screen lets you see exactly how your "
                              "desktop will appear. "));
        break;
    case 7:
        b.title(topic, QStringLiteral("Automatic Updates:"),
                QStringLiteral("Keep your desktop fresh"), 2835);
        b.text(QStringLiteral("Finally, setup Tapestrel to automatically change your desktop "
                              "background as often as you like.  Enter the number of minutes, "
                              "hours, or days between changes and let Tapestrel cycle through "
                              "your images."));
        Image3 = smallPicture(b.column(), "Image3");
        b.textBeside(QStringLiteral("Just click this button to bring up the schedule options "
                                    "window. "),
                     Image3);
        break;
    case 8:
        b.title(topic, QStringLiteral("That's it!"));
        b.text(QStringLiteral("Now you know a little more about what Tapestrel can do.  We hope "
                              "you enjoy using it!"));
        b.text(QStringLiteral("Do you still have some Questions?  Let us help you.  Our email "
                              "address is:"));
        lblEmail = b.address("lblEmail", projectSupportEmail());
        b.text(QStringLiteral("Visit us online at:"));
        lblWebSite = b.address("lblWebSite", projectWebAddress());
        break;
    default:
        break;
    }
    return page;
}

void frmOverview::fitToWorkArea() {
    // A window taller than the work area (a small screen at a large scale)
    // gives up the room between the banner and the page, as far as that
    // goes: the page, the hint to go on and the buttons move up, and a
    // picture taller than the room left beside the texts is shown smaller.
    const int over = height() - largestClientSize(this).height();
    // The rise is at most 1215 - 900 = 315 twips, so the page never goes above the banner's 900
    // twips; e.g. at 15 twips a pixel, 40 pixels over gives a rise of 21.
    const int up = std::clamp(over, 0, kit::pxY(kPageTop - 900));
    if (up == 0)
        return;
    // Pages are not moved here; ShowOverviewTopic places them at this value.
    pageTop_ -= up;
    setFixedSize(width(), height() - up);
    // Their tops stay; only their heights shrink.
    for (QWidget* w : std::initializer_list<QWidget*>{Frame3, picHolder})
        w->resize(w->width(), w->height() - up);
    for (QWidget* w :
         std::initializer_list<QWidget*>{lblContinue, cmdPrev, cmdNext, cmdClose, chkDontShow})
        w->move(w->x(), w->y() - up);
}

void frmOverview::Form_Load() {
    // Room for the texts at the desktop's font while every page still lies
    // in its place, so that the window holds the tallest.
    loadStep([this] { fitTextsToRoom(this); });
    loadStep([this] { fitToWorkArea(); });
    loadStep([this] {
        // Offered only while the overview is set to show and only the first time in a session.
        chkDontShow->setVisible(Options.ShowOverviewDialog && !Options.OverviewShownThisSession);
    });
    loadStep([this] { chkDontShow->setChecked(!Options.ShowOverviewDialog); });
    // After the visibility step has read the flag.
    loadStep([] { Options.OverviewShownThisSession = true; });
    loadStep([this] {
        // Pulled back, frame and all, so that its right and bottom edges
        // stay where a maximized window's would: never under a panel.
        const QMargins frame = windowFrame(this);
        // The size with the window frame, since the position is checked against the work area.
        const QSize outer = size().grownBy(frame);
        const QRect work = services().screen->workArea(openingScreen(this));
        const std::optional<QPoint> at = overviewWindowPosition(
            FormLeft, FormTop, QSize(kit::twipsX(outer.width()), kit::twipsY(outer.height())),
            QSize(kit::twipsX(work.right() + 1), kit::twipsY(work.bottom() + 1)));
        // With no position from the saved FormLeft and FormTop, the window is centred.
        if (at)
            moveFrameTo(this,
                        QPoint(std::max(kit::px(at->x()), work.left()),
                               std::max(kit::pxY(at->y()), work.top())),
                        frame);
        else
            CenterForm(this, 1);
    });
    loadStep([this] {
        CurrentTopic = 1;
        // Passed by reference, so a clamped value is written back to CurrentTopic.
        ShowOverviewTopic(CurrentTopic);
    });
    loadStep([this] { setWindowTitle(kCaption); });
}

// Returns the right edge, in picHolder's coordinates, of the page's visible, non-empty labels that
// share rows with the band; 0 when none do.
int frmOverview::textsRightOf(QWidget* page, const QRect& band) const {
    // Makes the layout's geometry current before it is read.
    if (page->layout())
        page->layout()->activate();
    int right = 0;
    for (const QLabel* text : page->findChildren<QLabel*>()) {
        if (text->text().isEmpty() || !text->isVisibleTo(page))
            continue;
        const QRect r(text->mapTo(picHolder, QPoint(0, 0)), text->size());
        // Inclusive test: touching rows count as overlapping.
        if (r.top() <= band.bottom() && band.top() <= r.bottom())
            right = std::max(right, r.right() + 1);
    }
    return right;
}

void frmOverview::ShowOverviewTopic(int16_t& topic) {
    // The result is written back through the reference, so Back and Next keep CurrentTopic where
    // this clamp leaves it.
    topic = clampOverviewTopic(topic);
    lblCount->setText(QStringLiteral("Topic %1 of %2").arg(topic).arg(kOverviewTopics));

    for (int i = 0; i < kOverviewTopics; ++i) {
        QFrame* page = fraHolder[i];
        const bool current = i == topic - 1;
        // Other pages go 100 twips past the window's right edge as well as being hidden.
        page->move(current ? kit::px(kPageLeft) : width() + kit::px(100), pageTop_);
        page->setVisible(current);
    }

    const OverviewPicture picture = topicPicture(topic);
    imgMain->hide();
    QPixmap pixmap = ImageList[picture.index - 1];
    const auto shownAt = [&](const QPixmap& p) {
        const QSize size = p.deviceIndependentSize().toSize();
        const QPoint at = overviewPicturePosition(
            QSize(kit::twipsX(picHolder->width()), kit::twipsY(picHolder->height())),
            QSize(kit::twipsX(size.width()), kit::twipsY(size.height())), picture.atBottom);
        return QRect(QPoint(kit::px(at.x()), kit::pxY(at.y())), size);
    };
    const auto scaled = [](const QPixmap& p, QSize most) {
        const qreal ratio = p.devicePixelRatio();
        QPixmap smaller = p.scaled(most * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        smaller.setDevicePixelRatio(ratio);
        return smaller;
    };
    // Below the banner, with the margin the pictures keep at the bottom.
    const int room = picHolder->height() - kit::pxY(900 + 200);
    if (pixmap.deviceIndependentSize().height() > room)
        pixmap = scaled(pixmap, QSize(kit::px(kHolderWidth), room));
    // Clear of the page's texts beside it, which a large font makes wider.
    const int textsEnd = textsRightOf(fraHolder[topic - 1], shownAt(pixmap)) + kit::px(kTextGap);
    const QRect place = shownAt(pixmap);
    if (place.left() < textsEnd) {
        // E.g. a place from 300 to 499 with texts ending at 350 leaves 150 pixels, and the picture
        // is scaled to fit within that width.
        const int across = place.right() + 1 - textsEnd;
        // At least 1 pixel wide, even when the texts reach past the picture's right edge.
        pixmap = scaled(pixmap, QSize(std::max(1, across), place.height()));
    }
    imgMain->setPixmap(pixmap);
    // Placed again, since a smaller picture gets a new position.
    const QRect shown = shownAt(pixmap);
    imgMain->setGeometry(shown);
    imgMain->show();
    imgMain->raise();

    // On the last topic Next is disabled and focus goes to Close.
    if (topic == kOverviewTopics) {
        lblContinue->setText(QStringLiteral("Press the Close button to end the overview ..."));
        cmdNext->setEnabled(false);
        cmdClose->setFocus();
    } else {
        lblContinue->setText(QStringLiteral("Press the Next button below to continue ..."));
        cmdNext->setEnabled(true);
        cmdNext->setFocus();
    }
    // The hint's new text gets room too.
    fitTextsToRoom(this);
}

void frmOverview::cmdNext_Click() {
    // Next is disabled on the last topic; the value goes through clampOverviewTopic in
    // ShowOverviewTopic either way.
    ++CurrentTopic;
    ShowOverviewTopic(CurrentTopic);
}

void frmOverview::cmdPrev_Click() {
    // At topic 1 this gives 0, which ShowOverviewTopic passes through clampOverviewTopic and
    // writes back.
    --CurrentTopic;
    ShowOverviewTopic(CurrentTopic);
}

void frmOverview::cmdClose_Click() {
    // A checked box turns the overview off; the options are saved and the window is only hidden.
    Options.ShowOverviewDialog = !chkDontShow->isChecked();
    SaveOptions();
    hide();
}
