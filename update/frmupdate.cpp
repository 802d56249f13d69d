/*
 * A wizard dialog for software updates: six page frames are built once in the constructor, and
 * arrangePage shows just the one for the current step. Continue leads from the welcome page (1) to
 * the check (2), which fetches the update record over HTTP; recordEnded parses it and either shows
 * the up-to-date page (6) or lets Continue start the download (3). The download streams chunks
 * into an atomic file writer, held to the size the record gives, and endDownload commits it and
 * shows the complete (4) or failed (5) page. The flags closed_, cancelRequested_ and
 * transferEnded_ make late transfer signals and repeated cancels return early.
 */
#include "update/frmupdate.h"

#include "engine/ErrorWindow.h"
#include "engine/FileRoutines.h"
#include "engine/INIFuncs.h"
#include "engine/Internet.h"
#include "engine/Options.h"
#include "engine/ProgramState.h"
#include "gui/StartUp.h"
#include "platform/AtomicFile.h"
#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/Http.h"
#include "platform/Launcher.h"
#include "platform/Services.h"
#include "runtime/Conversions.h"
#include "runtime/Dates.h"
#include "runtime/RuntimeError.h"
#include "update/UpdateResources.h"

#include <QDir>
#include <QFile>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

// recordAddress appends this to the configured server, so this path brings the only slash between
// them.
const QString frmupdate::kRecordPath = QStringLiteral("/support/currentCorvelversions.txt");

namespace {

const QString kProgramTitle = QStringLiteral("Tapestrel");
// downloadData reads at most this many bytes at a time, so the size limit is checked and the
// progress bar moved once per chunk.
constexpr qint64 kChunkSize = 2048;

// Builds a plain or wrapped label through kit, then adjusts its own font. For example, a delta of
// 2 turns a 9-point font into 11 points; a delta of 0 leaves the size as it is.
QLabel* styledLabel(QWidget* parent, const QByteArray& name, const QString& text, bool bold,
                    int pointSizeDelta = 0, bool wrapped = false) {
    QLabel* label = wrapped ? kit::wrappedLabel(parent, name.constData(), text)
                            : kit::label(parent, name.constData(), text);
    QFont font = label->font();
    font.setBold(bold);
    if (pointSizeDelta != 0)
        font.setPointSize(font.pointSize() + pointSizeDelta);
    label->setFont(font);
    return label;
}

QLabel* bodyText(QWidget* parent, const QByteArray& name, const QString& text) {
    return styledLabel(parent, name, text, false, 0, true);
}

// Text with CR LF as the runtime writes it, shown as line breaks.
QString onScreen(QString text) {
    // replace works on the by-value copy. For example, "Error:\r\n404" becomes two lines.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

// The builders take the columns in page order: column n is filled into fraHolder[n], which
// arrangePage shows for page n + 1.
frmupdate::frmupdate(QWidget* parent) : FormDialog(parent) {
    initUpdateResources();
    kit::initForm(this, "frmupdate", QStringLiteral("Check for Software Updates"), 900);
    // The pages sit at twips 0 to 4875 and the buttons at 4995 to 5370, both inside the fixed
    // 5520.
    setFixedSize(kit::twipsSize(7020, 5520));

    const QList<QVBoxLayout*> columns = buildPageFrames();
    buildWelcomePage(columns[0]);
    buildCheckPage(columns[1]);
    buildDownloadPage(columns[2]);
    buildCompletePage(columns[3]);
    buildFailedPage(columns[4]);
    buildNoUpdatePage(columns[5]);
    buildButtons();
}

// The six pages: a frame each with the logo, a line and the heading
// above a column that the page's builder fills.
QList<QVBoxLayout*> frmupdate::buildPageFrames() {
    const QPixmap logo(QStringLiteral(":/update/full-logo.png"));
    QList<QVBoxLayout*> columns;
    // Every frame starts hidden and is stored in fraHolder and picLogo, which the page builders
    // and arrangePage read afterwards.
    for (int n = 0; n < 6; ++n) {
        auto* page = kit::make<QFrame>(this, kit::indexedName("fraHolder", n).constData());
        page->setGeometry(kit::twipsRect(90, 0, 6810, 4875));
        page->setFrameShape(QFrame::StyledPanel);
        page->setFrameShadow(QFrame::Sunken);
        page->hide();
        fraHolder[n] = page;

        auto* outer = new QVBoxLayout(page);
        outer->setContentsMargins(1, 1, 1, 1);
        outer->setSpacing(0);
        QLabel* box = kit::picture(page, kit::indexedName("picLogo", n).constData());
        box->setAutoFillBackground(true);
        QPalette white = box->palette();
        white.setColor(QPalette::Window, Qt::white);
        box->setPalette(white);
        box->setPixmap(logo);
        box->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        box->setContentsMargins(kit::px(150), kit::pxY(75), kit::px(150), kit::pxY(75));
        picLogo[n] = box;
        outer->addWidget(box);
        outer->addWidget(kit::line(page, kit::indexedName("linLogo", n).constData(), true));

        // Stretch 1 gives the column all the height left under the logo and the line.
        auto* column = new QVBoxLayout;
        column->setContentsMargins(kit::px(180), kit::pxY(90), kit::px(180), kit::pxY(90));
        column->setSpacing(kit::pxY(60));
        outer->addLayout(column, 1);
        column->addWidget(styledLabel(page, kit::indexedName("lblHeading", n),
                                      QStringLiteral("Software Updates:"), true, 2));
        columns.append(column);
    }
    return columns;
}

// Page 1: welcome.
void frmupdate::buildWelcomePage(QVBoxLayout* c) {
    QWidget* p = fraHolder[0];
    c->addWidget(styledLabel(p, "lblWelcome",
                             QStringLiteral("Keep your Tapestrel software up to date!"), true));
    c->addWidget(
        styledLabel(p, "lblQuestion(0)", QStringLiteral("Why would you want to update?"), true));
    c->addWidget(
        bodyText(p, "lblAnswer(0)",
                 QStringLiteral("The software update can contain software fixes, feature "
                                "enhancements, and even floss file updates.  It ensures you are "
                                "using the latest version of our products!")));
    c->addWidget(
        styledLabel(p, "lblQuestion(1)", QStringLiteral("How do you receive the update?"), true));
    c->addWidget(bodyText(
        p, "lblAnswer(1)",
        QStringLiteral("We will use your Internet connection.  Once connected, we will see "
                       "if an update is available, and if so, it can be automatically "
                       "downloaded and installed to your computer.")));
    c->addWidget(styledLabel(p, "lblQuestion(2)", QStringLiteral("Does it cost anything?"), true));
    c->addWidget(
        bodyText(p, "lblAnswer(2)",
                 QStringLiteral("No.  It simply allows you to keep your software current.")));
    c->addStretch(1);
    c->addWidget(
        bodyText(p, "lblFooter(0)",
                 QStringLiteral("Press the Continue button to check for available updates ...")));
}

// Page 2: checking, then the result.
void frmupdate::buildCheckPage(QVBoxLayout* c) {
    QWidget* p = fraHolder[1];
    lblCheckUpdatesTop =
        styledLabel(p, "lblCheckUpdatesTop", QStringLiteral("Communicating with Orlevane"), true);
    c->addWidget(lblCheckUpdatesTop);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(kit::px(150));
    grid->setVerticalSpacing(kit::pxY(45));
    // Puts a caption in grid column 0 and an empty bold label in column 1, and hands the label
    // back through the reference so that recordEnded can fill it in later.
    const auto row = [&](int r, const char* name, const QString& caption, QLabel*& value,
                         const char* valueName) {
        grid->addWidget(kit::label(p, name, caption), r, 0);
        value = styledLabel(p, valueName, QString(), true);
        grid->addWidget(value, r, 1);
    };
    row(0, "lblCurrentCaption", QStringLiteral("Your Current Version:"), lblcurrentver,
        "lblcurrentver");
    row(1, "lblNewCaption", QStringLiteral("Available Version:"), lblnewver, "lblnewver");
    row(2, "lblSizeCaption", QStringLiteral("Update File Size:"), lblsize, "lblsize");
    // Only the value column stretches, so long values get the spare width.
    grid->setColumnStretch(1, 1);
    c->addLayout(grid);
    lblUpdateStatus = bodyText(p, "lblUpdateStatus", QString());
    c->addWidget(lblUpdateStatus);
    c->addStretch(1);
    c->addWidget(
        bodyText(p, "lblFooter(1)", QStringLiteral("Press Continue to download the update .....")));

    // This frame is a child of page 2 but stays out of its layout. It lies over the grid while the
    // check runs; placeCheckingFrame moves and shows it, and recordEnded hides it.
    fraChecking = kit::make<QFrame>(p, "fraChecking");
    fraChecking->setFrameShape(QFrame::StyledPanel);
    fraChecking->setAutoFillBackground(true);
    fraChecking->setGeometry(kit::twipsRect(135, 1440, 6540, 2640));
    auto* inner = new QVBoxLayout(fraChecking);
    inner->setContentsMargins(kit::px(180), kit::pxY(120), kit::px(180), kit::pxY(120));
    inner->setSpacing(kit::pxY(90));
    inner->addWidget(
        styledLabel(fraChecking, "lblChecking", QStringLiteral("Checking for Updates ..."), true));
    inner->addWidget(
        bodyText(fraChecking, "lblCheckingText",
                 QStringLiteral("The update program is now connecting to the Tapestrel web site to "
                                "determine if an update is available.  This may take a few "
                                "moments.")));
    inner->addWidget(
        kit::label(fraChecking, "lblPleaseWait(0)", QStringLiteral("Please Wait ........")));
    inner->addStretch(1);
    fraChecking->hide();
}

// Page 3: download.
void frmupdate::buildDownloadPage(QVBoxLayout* c) {
    QWidget* p = fraHolder[2];
    c->addWidget(styledLabel(p, "lblDownloading", QStringLiteral("Downloading the update"), true));
    c->addWidget(kit::label(p, "lblCommunicating", QStringLiteral("Communicating with Orlevane")));
    picDownload = kit::picture(p, "picDownload");
    picDownload->setPixmap(QPixmap(QStringLiteral(":/update/download.png")));
    picDownload->setAlignment(Qt::AlignCenter);
    c->addWidget(picDownload);
    c->addWidget(kit::label(p, "lblPleaseWait(1)", QStringLiteral("Please Wait ...")));
    ProgressBar1 = kit::make<QProgressBar>(p, "ProgressBar1");
    // The bar holds the percentage that progressPercent returns.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);
    c->addWidget(ProgressBar1);
    c->addStretch(1);
}

// Page 4: download complete.
void frmupdate::buildCompletePage(QVBoxLayout* c) {
    QWidget* p = fraHolder[3];
    c->addWidget(styledLabel(p, "lblComplete", QStringLiteral("The download is complete:"), true));
    c->addWidget(bodyText(p, "lblCompleteText(0)",
                          QStringLiteral("The update has been successfully downloaded to your "
                                         "computer.  We must now execute the downloaded update to "
                                         "complete process.")));
    c->addWidget(bodyText(
        p, "lblCompleteText(1)",
        QStringLiteral("Press the Finish button to complete the update.  Tapestrel will "
                       "close, and the update will automatically begin.  At the completion "
                       "of the update, Tapestrel will automatically be restarted and the "
                       "update will be completed.")));
    c->addWidget(
        styledLabel(p, "lblCompleting", QStringLiteral("Completing the update ..."), true));
    c->addStretch(1);
    c->addWidget(bodyText(p, "lblFooter(3)",
                          QStringLiteral("Press the Finish button to execute the update ...")));
}

// Page 5: download failed.
void frmupdate::buildFailedPage(QVBoxLayout* c) {
    QWidget* p = fraHolder[4];
    c->addWidget(styledLabel(p, "lblFailed", QStringLiteral("The update download failed:"), true));
    c->addWidget(
        bodyText(p, "lblFailedText",
                 QStringLiteral("The attempt to download the Tapestrel update failed.  "
                                "Please check to ensure your Internet connection is working "
                                "properly, and retry the update.")));
    c->addWidget(styledLabel(p, "lblFailedURL", QStringLiteral("Failed URL:"), true));
    lblBadURL = bodyText(p, "lblBadURL", QString());
    // An ignored horizontal policy keeps a long address from widening the page; DownloadUpdate
    // also puts the full address in the tooltip.
    lblBadURL->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    c->addWidget(lblBadURL);
    c->addStretch(1);
    c->addWidget(bodyText(p, "lblFooter(4)",
                          QStringLiteral("Press the Cancel button to exit the update ...")));
}

// Page 6: no update required.
void frmupdate::buildNoUpdatePage(QVBoxLayout* c) {
    QWidget* p = fraHolder[5];
    c->addWidget(styledLabel(p, "lblNoUpdate", QStringLiteral("No update required:"), true));
    c->addWidget(
        styledLabel(p, "lblUpToDate", QStringLiteral("Your software is up to date!"), true));
    c->addWidget(bodyText(p, "lblUpToDateText",
                          QStringLiteral("You are currently running the most up-to-date "
                                         "version of Tapestrel.  No update is required.")));
    auto* row = new QHBoxLayout;
    row->setSpacing(kit::px(150));
    row->addWidget(kit::label(p, "lblCurrentVersionCaption", QStringLiteral("Current Version:")));
    lblCurrentVersion = styledLabel(p, "lblCurrentVersion", QString(), true);
    row->addWidget(lblCurrentVersion, 1);
    c->addLayout(row);
    c->addWidget(
        bodyText(p, "lblReminder",
                 QStringLiteral("Don't forget to check from time-to-time to ensure you are always "
                                "running the most up to date software!")));
    c->addStretch(1);
    c->addWidget(bodyText(p, "lblFooter(5)",
                          QStringLiteral("Press the Cancel button to exit the update ...")));
}

void frmupdate::buildButtons() {
    cmdPrev = kit::button(this, "cmdPrev", QStringLiteral("<< Prev"));
    cmdPrev->setGeometry(kit::twipsRect(3300, 4995, 1155, 375));
    cmdContinue = kit::button(this, "cmdContinue", QStringLiteral("Continue >>"));
    cmdContinue->setGeometry(kit::twipsRect(4500, 4995, 1155, 375));
    cmdCancel = kit::button(this, "cmdCancel", QStringLiteral("Cancel"));
    cmdCancel->setGeometry(kit::twipsRect(5745, 4995, 1155, 375));
    // None of the three buttons becomes the dialog's default when it takes focus.
    for (QPushButton* b : {cmdPrev, cmdContinue, cmdCancel})
        b->setAutoDefault(false);
    setCancelButton(cmdCancel);

    kit::on(cmdPrev, &QPushButton::clicked, this, &frmupdate::cmdPrev_Click);
    kit::on(cmdContinue, &QPushButton::clicked, this, &frmupdate::cmdContinue_Click);
    kit::on(cmdCancel, &QPushButton::clicked, this, &frmupdate::cmdCancel_Click);
}

// showBusy keeps track of its own state, so this restores the override cursor only if it is still
// set.
frmupdate::~frmupdate() {
    // A window taken down in the middle of a transfer leaves nothing half done.
    stopTransfers();
    showBusy(false);
}

// Returns empty when there is no Http service, when the server setting is blank or only slashes,
// or when Http::isAllowed refuses the result. A server ending in "//" loses both slashes before
// the path is appended.
QString frmupdate::recordAddress() {
    const Http* http = services().http;
    if (!http)
        return {};
    QString base = http->updateServer.trimmed();
    while (base.endsWith(u'/'))
        base.chop(1);
    if (base.isEmpty())
        return {};
    const QString address = base + kRecordPath;
    return Http::isAllowed(QUrl(address)) ? address : QString();
}

void frmupdate::Form_Load() {
    // CheckForUpdate dials only when this state is neither 1 nor 2.
    InternetState = IsInternetConnected();
    ShowStep(1);
}

void frmupdate::parsefile(const QString& text) {
    // The record is replaced as a whole. recordEnded reads the available version from fields[2],
    // and DownloadUpdate reads the installer address from fields[6].
    record_ = parseUpdateRecord(text);
}

// Stores midnight of the clock service's current date, both in Options and as an mm/dd/yyyy
// machine setting. It runs on cancel, on a failed check and after a successful one.
void frmupdate::SetCheckDate() {
    const QDate today = services().clock->now().date();
    const QDateTime day = makeDateTime(today.year(), today.month(), today.day());
    // The settings are saved again at exit: they must carry the same day.
    Options.LastUpdate = day;
    SaveMachineRegString(kMachineProductKey, QStringLiteral("LastUpdate"),
                         formatDate(day, QStringLiteral("mm/dd/yyyy")));
}

// Pages run from 1 to 6 and map to fraHolder[page - 1]; any other value hides them all. Page 3
// takes the default case because DownloadUpdate sets the buttons itself.
void frmupdate::arrangePage(int16_t page) {
    page_ = page;
    // The pages are as tall as the tallest: at a large font some grow to
    // hold their texts.
    int height = 0;
    // For example, if one frame has grown to 340 pixels, all six are resized to 340.
    for (const QFrame* holder : fraHolder)
        height = std::max(height, holder->height());
    for (int n = 0; n < 6; ++n) {
        fraHolder[n]->resize(fraHolder[n]->width(), height);
        fraHolder[n]->setVisible(n == page - 1);
    }
    switch (page) {
    case 1:
        cmdPrev->setEnabled(false);
        cmdContinue->setEnabled(true);
        break;
    case 2:
        cmdPrev->setEnabled(false);
        cmdContinue->setEnabled(false);
        placeCheckingFrame();
        break;
    case 4:
        cmdPrev->setEnabled(false);
        cmdContinue->setEnabled(true);
        // On page 4, cmdContinue_Click runs finishUpdate, so the relabelled button finishes the
        // update.
        cmdContinue->setText(QStringLiteral("Finish"));
        break;
    case 5:
    case 6:
        cmdPrev->setEnabled(false);
        cmdContinue->setEnabled(false);
        // Pages 5 and 6 end the wizard: Cancel is the only way on.
        cmdCancel->setFocus();
        break;
    default:
        break;
    }
}

void frmupdate::placeCheckingFrame() {
    // Below the heading, which a large font makes taller.
    fraHolder[1]->layout()->activate();
    // If pxY(1440) is 96 and the heading ends at row 110 with a gap of 3, the frame goes to row
    // 114. Otherwise it stays at the fixed 1440-twip top.
    const int top =
        std::max(kit::pxY(1440), lblCheckUpdatesTop->geometry().bottom() + 1 + kit::pxY(45));
    fraChecking->move(kit::px(135), top);
    fraChecking->show();
    fraChecking->raise();
}

void frmupdate::ShowStep(int16_t page) {
    // The page is shown before the check or download starts. The download can call ShowStep again
    // from within itself through endDownload.
    arrangePage(page);
    if (page == 2)
        CheckForUpdate();
    else if (page == 3)
        DownloadUpdate();
}

void frmupdate::cmdPrev_Click() {}

// On pages 3, 5 and 6 Continue does nothing. On page 2 it is enabled only after recordEnded has
// found a newer version.
void frmupdate::cmdContinue_Click() {
    switch (page_) {
    case 1:
        ShowStep(2);
        break;
    case 2:
        ShowStep(3);
        break;
    case 4:
        finishUpdate();
        break;
    default:
        break;
    }
}

void frmupdate::cmdCancel_Click() {
    // A second cancel, or one after failCheck, does nothing. cancelRequested_ makes a late
    // recordEnded return.
    if (closed_)
        return;
    cancelRequested_ = true;
    // Transfers are stopped before the window closes, so no handler runs afterwards.
    stopTransfers();
    picDownload->unsetCursor();
    SetCheckDate();
    closeWindow();
}

void frmupdate::titleBarClose() {
    // Closing from the title bar takes the same path as Cancel, including recording the check
    // date.
    cmdCancel_Click();
}

void frmupdate::CheckForUpdate() {
    // The wait cursor shows until recordEnded or failCheck clears it.
    showBusy(true);
    placeCheckingFrame();
    try {
        if (InternetState != 1 && InternetState != 2) {
            DialConnection = DialInternetConnection();
            if (DialConnection == -1) {
                failCheck(QStringLiteral("Error connecting to Internet"));
                return;
            }
            // State 2 marks a connection this dialog dialled; closeWindow hangs it up when
            // UpdateMode is 3.
            InternetState = 2;
        }
        const QString address = recordAddress();
        if (address.isEmpty()) {
            failCheck(QStringLiteral("No update site is configured."));
            return;
        }
        // The record is fetched under its own size and time limits; recordEnded handles the
        // result.
        recordTransfer_ = services().http->get(QUrl(address), this,
                                               TransferLimits{kRecordSizeLimit, recordTimeLimitMs});
        kit::on(recordTransfer_.data(), &HttpTransfer::finished, this, &frmupdate::recordEnded);
    } catch (const RuntimeError& e) {
        failCheck(e.description());
    }
}

void frmupdate::recordEnded() {
    HttpTransfer* transfer = recordTransfer_;
    // Ignores a transfer that ends after the window closed or the user cancelled.
    if (!transfer || closed_ || cancelRequested_)
        return;
    try {
        // Two kinds of failure give the message its number and text: a transport error, or a
        // server answer that is not OK. For example, status 404 with reason "Not Found" gives
        // "Cannot Connect to the Update Web Site", "Error:404" and "Not Found" on three lines.
        if (transfer->error() != 0 || !transfer->answeredOk()) {
            const bool failed = transfer->error() != 0;
            failCheck(QStringLiteral("Cannot Connect to the Update Web Site") +
                      QStringLiteral("\r\nError:") +
                      QString::number(failed ? transfer->error() : transfer->status()) +
                      QStringLiteral("\r\n") +
                      (failed ? transfer->errorText() : transfer->reason()));
            return;
        }
        const QString text = QString::fromUtf8(transfer->readAll());
        if (trimBlanks(text).isEmpty()) {
            failCheck(QStringLiteral("Error retrieving update information."));
            return;
        }
        parsefile(text);
        // The current version is shown on both page 2 and page 6.
        const QString current = currentVersionText();
        lblcurrentver->setText(current);
        lblCurrentVersion->setText(current);
        lblnewver->setText(record_.fields[2]);
        lblsize->setText(sizeLabel(record_.installerSize));
        fraChecking->hide();
        // If the update is not newer, the up-to-date page is shown. Otherwise the wizard stays on
        // page 2 with Continue enabled for the download.
        if (!updateIsNewer(current, record_.fields[2])) {
            ShowStep(6);
        } else {
            lblUpdateStatus->setText(QStringLiteral(
                "There are software updates available for your system.  Press the Continue "
                "button to download and install the update.  You may cancel the update now "
                "and return at any time in the future to complete the update."));
            lblCheckUpdatesTop->setText(QStringLiteral("Available Update"));
            cmdPrev->setEnabled(true);
            cmdContinue->setEnabled(true);
        }
        SetCheckDate();
        showBusy(false);
    } catch (const RuntimeError& e) {
        failCheck(e.description());
    }
}

void frmupdate::failCheck(const QString& text) {
    // The date is recorded even for a failed check. The message is modal, and the window closes
    // after it.
    SetCheckDate();
    message(text);
    closeWindow();
}

void frmupdate::DownloadUpdate() {
    // Installers go to "updates/" under the program folder, which is created when missing.
    const QString folder =
        withSlash(services().folders->programFolder()) + QStringLiteral("updates/");
    QDir().mkpath(folder);
    const QString url = record_.fields[6];
    // The address is set before any outcome is known, so page 5 names it whichever way the
    // download fails.
    lblBadURL->setText(url);
    lblBadURL->setToolTip(url);
    ProgressBar1->show();
    ProgressBar1->setValue(0);
    target_ = installerTarget(folder, url);

    picDownload->setCursor(Qt::WaitCursor);
    cmdPrev->setEnabled(false);
    cmdContinue->setEnabled(false);
    // The flags are reset before the early exits below, because endDownload and the transfer
    // handlers read them.
    downloadSucceeded_ = false;
    transferEnded_ = false;
    downloadFailed_ = false;
    received_ = 0;
    expected_ = expectedDownloadSize(record_.installerSize);
    if (target_.isEmpty() || !services().http || !record_.installerSizeUsable) {
        // Refused before any connection: an address the rules do not allow,
        // no plain file name to save it under, or no size to check it by.
        endDownload(false);
        return;
    }
    // An installer left from an earlier download goes first.
    QFile::remove(target_);
    installerFile_ = std::make_unique<AtomicFileWriter>(target_);
    // It is started by its owner only, and nobody else reads it while it
    // arrives either.
    installerFile_->setPermissions(0700);
    if (!installerFile_->open()) {
        // Nowhere to put it: no reason to fetch it.
        endDownload(false);
        return;
    }
    downloadTransfer_ = services().http->get(
        QUrl(url), this, TransferLimits{record_.installerSize, downloadTimeLimitMs});
    kit::on(downloadTransfer_.data(), &HttpTransfer::readyRead, this, &frmupdate::downloadData);
    kit::on(downloadTransfer_.data(), &HttpTransfer::finished, this, &frmupdate::downloadEnded);
}

void frmupdate::downloadData() {
    HttpTransfer* transfer = downloadTransfer_;
    // Data that arrives after endDownload or stopTransfers is left unread.
    if (!transfer || transferEnded_)
        return;
    const auto fail = [&] {
        downloadFailed_ = true;
        transfer->abort();
        endDownload(false);
    };
    if (transfer->bytesAvailable() > 0 && !transfer->answeredOk()) {
        // An error page is no installer: nothing of it is saved.
        fail();
        return;
    }
    // received_ counts before each write, so the chunk that passes the limit fails. For example,
    // with a size of 5000, chunks of 2048, 2048 and 904 reach exactly 5000; one more byte makes
    // 5001 and fails.
    while (transfer->bytesAvailable() > 0) {
        const QByteArray chunk = transfer->read(kChunkSize);
        received_ += chunk.size();
        // More than the record announced is no installer; a write that
        // fails (a full disk) ends the download as failed.
        if (received_ > record_.installerSize || !installerFile_->write(chunk)) {
            fail();
            return;
        }
        // Once the bar reaches 100 it is no longer updated.
        if (ProgressBar1->value() < 100)
            ProgressBar1->setValue(progressPercent(received_, expected_));
    }
}

void frmupdate::downloadEnded() {
    HttpTransfer* transfer = downloadTransfer_;
    if (!transfer || transferEnded_)
        return;
    // Drains whatever is still unread first. If that draining failed, endDownload has already run
    // and transferEnded_ is set.
    downloadData();
    if (transferEnded_)
        return;
    // Success needs no transport error, and downloadCounts must accept the status and byte count
    // against the record.
    endDownload(transfer->error() == 0 && downloadCounts(transfer->status(), received_, record_));
}

void frmupdate::endDownload(bool succeeded) {
    // Set first so that the stopTransfers, downloadData and downloadEnded calls that come after
    // this one return early.
    transferEnded_ = true;
    if (succeeded) {
        // The temporary file takes the installer's name only now, synced: a
        // kill at any moment leaves either no installer or the complete one.
        succeeded = installerFile_ && installerFile_->commit();
        if (!succeeded)
            QFile::remove(target_);
    }
    // The writer is dropped on every outcome, after any commit.
    discardDownload();
    downloadSucceeded_ = succeeded;
    picDownload->unsetCursor();
    // The download has no third result: it ends on page 4 or page 5.
    ShowStep(succeeded ? 4 : 5);
}

void frmupdate::discardDownload() {
    // A writer not committed takes its temporary file away with it.
    installerFile_.reset();
}

void frmupdate::stopTransfers() {
    // The record transfer is aborted whatever its state.
    if (recordTransfer_)
        recordTransfer_->abort();
    // A download still running is aborted and marked ended, and its uncommitted writer is dropped,
    // so no partial installer is kept.
    if (downloadTransfer_ && !transferEnded_) {
        downloadTransfer_->abort();
        transferEnded_ = true;
        discardDownload();
    }
}

void frmupdate::finishUpdate() {
    // The user's work is stored before anything else can happen to it.
    ActiveMagicList.Save();
    Options.ActiveList = ActiveMagicList.GetFilePath();
    SaveOptions();
    // Closing first also hangs up a dialled connection before the installer starts.
    closeWindow();
    const QString folder = services().folders->programFolder();
    // The installer gets "NP", "DP" and the program folder as arguments. If it fails to start, an
    // error is shown and the program keeps running.
    if (!services().launcher->start(target_,
                                    {QStringLiteral("NP"), QStringLiteral("DP"), folder})) {
        ShowErrorMessage(QStringLiteral("The downloaded update could not be started: ") + target_,
                         0, kProgramTitle);
        return;
    }
    EndProgramForInstaller();
}

void frmupdate::closeWindow() {
    // closed_ lets this run once. The window is hidden, not deleted.
    if (closed_)
        return;
    closed_ = true;
    showBusy(false);
    hide();
    if (InternetState == 2 && UpdateMode == 3)
        HangUpInternetConnection(DialConnection);
}

void frmupdate::showBusy(bool busy) {
    // Tracking busy_ pairs each set of the override cursor with exactly one restore, however often
    // either is asked for.
    if (busy == busy_)
        return;
    busy_ = busy;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

void frmupdate::message(const QString& text) {
    // The hourglass would only stand over the message.
    showBusy(false);
    QMessageBox box(QMessageBox::Warning, kProgramTitle, onScreen(text), QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("UpdateMessage"));
    // Plain text shows the server's reason or error text as written.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
