/*
 * Drives the add-pictures commands (choosing files in a dialog, dropping onto the entry list,
 * dropping onto the drop window, the empty-list offer and the samples) in a world of the test's
 * own folders. Each test sets options and scripted answers, calls one command, then reads the
 * global active list, the panel procedures `views` noted, the error window's calls, the scripted
 * windows' calls and the files left on disk. Pictures under the folder classified as a CD are
 * copied into a folder beside the private lists, and the list names the copy. Copies and saves go
 * through a write layer whose faults and syncs the tests can script and count.
 */
#include "engine/ProgramBusy.h"
#include "gui/MainForm.h"
#include "panel/AddPictures.h"
#include "platform/AtomicFile.h"
#include "platform/DriveTypes.h"
#include "platform/FileDialog.h"
#include "tests/common/PictureKit.h"
#include "tests/common/WriteFaults.h"
#include "tests/panel/ListsTestKit.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <cerrno>

namespace {

const QString kCd = QStringLiteral("/cd");

// Adds CD pictures and the copy folder's paths to the list commands' world.
class AddPicturesTest : public ListsTest {
protected:
    // A picture on a CD: its folder is classified as a CD drive.
    QString cdPicture(const QString& name) {
        // Classifying the test's cd folder as a CD drive is what makes the commands copy its files
        // rather than list them where they lie.
        env.drives.prefixes.insert(env.path(QStringLiteral("cd")), drive::CdRom);
        // The bytes are not an image; a test that needs the picture to pass a probe writes a real
        // one over the file.
        return writePicture(env, QStringLiteral("cd/") + name, "cd picture bytes");
    }
    // The kind is appended to the private list folder as it stands, so it may carry a subfolder
    // and file name, as in "CD Images/scan.png".
    QString copyFolder(const QString& kind) const { return Options.PrivateMagicListPath + kind; }
};

// makeList(2) gives A and B with A active; SelectOnlyAcitve leaves A as the only selected entry
// before the dialog adds two more.
TEST_F(AddPicturesTest, ChosenFilesAreAddedAndSelectedBesideTheEarlierSelection) {
    makeList(2);
    ActiveMagicList.SelectOnlyAcitve();
    const QByteArray before = readBytes(ActiveMagicList.GetFilePath());
    // One dialog answer holding both chosen files.
    env.fileDialog.answers = {{picture(QStringLiteral("one")), picture(QStringLiteral("two"))}};
    addImageFiles(views);
    EXPECT_EQ(namesOf(ActiveMagicList), (QStringList{"A", "B", "one", "two"}));
    EXPECT_EQ(selected(), (QStringList{"A", "one", "two"}));
    // A dialog's addition stores the list rather than refilling the entry list, unlike a drop.
    EXPECT_EQ(views.calls,
              (QStringList{"StoreActiveList", "focusEntryList", "UpdateSelectionState"}));
    // The list's file keeps the bytes written by makeList: adding from the dialog changes only the
    // list in memory.
    EXPECT_EQ(readBytes(ActiveMagicList.GetFilePath()), before); // not saved
    EXPECT_EQ(env.fileDialog.titles, QStringList{QStringLiteral("Select a Wallpaper Image")});
    // The filter's name as ever, and the patterns of what the program reads.
    EXPECT_EQ(env.fileDialog.filters.value(0),
              QStringLiteral("All Graphics Files|") + readablePicturePatterns());
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

TEST_F(AddPicturesTest, OneChosenFileWithBlanksIsAdded) {
    env.fileDialog.answers = {{picture(QStringLiteral("my photo"))}};
    addImageFiles(views);
    EXPECT_EQ(namesOf(ActiveMagicList), QStringList{QStringLiteral("my photo")});
}

// No answer is queued, so the dialog comes back empty as if cancelled.
TEST_F(AddPicturesTest, ACancelledDialogChangesNothingAndSaysNothing) {
    makeList(1);
    addImageFiles(views);
    EXPECT_EQ(ActiveMagicList.GetCount(), 1);
    EXPECT_TRUE(views.calls.isEmpty());
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

// One chosen file that is no picture refuses the whole choice: the good picture beside it is not
// added either.
TEST_F(AddPicturesTest, AChosenFileThatIsNoPictureGivesTheDialogsMessage) {
    env.fileDialog.answers = {
        {picture(QStringLiteral("fine")), env.writeFile(QStringLiteral("pics/x.jpg"), "text")}};
    addImageFiles(views);
    EXPECT_EQ(ActiveMagicList.GetCount(), 0);
    ASSERT_EQ(env.errors.calls.size(), 1);
    EXPECT_EQ(env.errors.calls[0].message,
              QStringLiteral("The file you selected is not a valid graphic file.  It can not be "
                             "used as wallpaper."));
    // The message comes with no buttons value and no title.
    EXPECT_EQ(env.errors.calls[0].buttons, 0);
    EXPECT_TRUE(env.errors.calls[0].title.isEmpty());
}

TEST_F(AddPicturesTest, ChosenPicturesFromACdAreCopied) {
    env.fileDialog.answers = {{cdPicture(QStringLiteral("scan.png"))}};
    // The probe wants a real picture.
    QImage(4, 4, QImage::Format_RGB32).save(env.path(QStringLiteral("cd/scan.png")), "PNG");
    addImageFiles(views);
    EXPECT_EQ(ActiveMagicList.GetEntryPath(0), copyFolder(QStringLiteral("CD Images/scan.png")));
}

// Each case gives the list's size before, the index dropped on and the order expected; e.g. five
// entries with a drop on 2 put N1 to N3 in front of C.
TEST_F(AddPicturesTest, DropsLandInFrontOfTheEntryDroppedOn) {
    const struct {
        int16_t before;
        int16_t dropIndex;
        QStringList order;
    } cases[] = {
        {5, 2, {"A", "B", "N1", "N2", "N3", "C", "D", "E"}},
        {5, 0, {"A", "B", "C", "D", "E", "N1", "N2", "N3"}},  // the first entry appends
        {5, -1, {"A", "B", "C", "D", "E", "N1", "N2", "N3"}}, // below the last item
        {0, -1, {"N1", "N2", "N3"}},
    };
    const QStringList dropped{picture(QStringLiteral("N1")), picture(QStringLiteral("N2")),
                              picture(QStringLiteral("N3"))};
    for (const auto& c : cases) {
        // A fresh list per case, so that makeList starts from nothing; makeList(0) saves an empty
        // list and sets no active entry.
        ActiveMagicList = clsMagicList();
        makeList(c.before);
        ActiveMagicList.SelectOnlyAcitve();
        views.calls.clear();
        dropOnEntryList(views, dropped, c.dropIndex);
        EXPECT_EQ(namesOf(ActiveMagicList), c.order) << c.dropIndex;
        // In every case only the dropped entries end up selected; the earlier selection of A is
        // dropped.
        EXPECT_EQ(selected(), (QStringList{"N1", "N2", "N3"})) << c.dropIndex;
        EXPECT_EQ(views.calls,
                  (QStringList{"FillEntryList", "focusEntryList", "UpdateSelectionState"}));
    }
}

// The folder is refused, yet N1, already taken in, still lands in front of C.
TEST_F(AddPicturesTest, DroppedEntriesMoveEvenWhenTheLastFileIsRefused) {
    makeList(5);
    const QString folder = env.path(QStringLiteral("pics"));
    dropOnEntryList(views, {picture(QStringLiteral("N1")), folder}, 2);
    EXPECT_EQ(namesOf(ActiveMagicList), (QStringList{"A", "B", "N1", "C", "D", "E"}));
    EXPECT_EQ(env.errors.messages(), QStringList{QStringLiteral("Unable to add '") + folder +
                                                 QStringLiteral("' to the magic list.")});
}

// Fourteen missing files and one picture at position 3; the message lists the first ten missing
// files, one per line, then counts the other 14 - 10 = 4.
TEST_F(AddPicturesTest, ManyRefusedFilesGiveOneMessageNamingTheFirstTen) {
    QStringList files;
    for (int i = 1; i <= 14; ++i)
        files << env.path(QStringLiteral("gone/%1.jpg").arg(i));
    files.insert(3, picture(QStringLiteral("kept")));
    dropOnEntryList(views, files, -1);
    EXPECT_EQ(namesOf(ActiveMagicList), QStringList{QStringLiteral("kept")});
    ASSERT_EQ(env.errors.calls.size(), 1);
    QString expected = QStringLiteral("Unable to add these files to the magic list:");
    for (int i = 1; i <= 10; ++i)
        expected += QStringLiteral("\r\n") + env.path(QStringLiteral("gone/%1.jpg").arg(i));
    // Lines of the message are joined with a carriage return and line feed.
    expected += QStringLiteral("\r\nand 4 more.");
    EXPECT_EQ(env.errors.calls[0].message, expected);
}

// The path a file manager's drop of the file hands over.
QString droppedPath(const QByteArray& uriList) {
    // Only a raw uri-list is offered, as a file manager sends it; the value is the first path or
    // an empty string when none comes through.
    QMimeData data;
    data.setData(QStringLiteral("text/uri-list"), uriList);
    return droppedFiles(&data).value(0);
}

TEST_F(AddPicturesTest, ANameThatIsNotUtf8IsRefusedSayingWhy) {
    // The helper's bytes are the uri-list for a picture whose name is not UTF-8; an empty result
    // means the file system would not take such a name.
    const QString odd = droppedPath(writePictureWithNonUtf8Name(env, QStringLiteral("odd")));
    if (odd.isEmpty())
        GTEST_SKIP() << "the file system here takes no name that is not UTF-8";
    // Messages show the name with its undecodable byte written as a backslash escape, as spelt
    // here.
    const QString shown = env.path(QStringLiteral("odd")) + QStringLiteral("/bad\\xFFbyte.png");
    makeList(1);
    dropOnEntryList(views, {odd}, -1);
    // The drop window's path refuses it with the same message, so the error window is called twice
    // with identical text.
    collectDroppedFiles({odd});
    EXPECT_EQ(namesOf(ActiveMagicList), QStringList{QStringLiteral("A")});
    const QString alone = QStringLiteral("Unable to add '") + shown +
                          QStringLiteral("' to the magic list.\r\n\r\nIts name is not UTF-8 text, "
                                         "and a magic list keeps only names that are: rename the "
                                         "file, then add it again.");
    EXPECT_EQ(env.errors.messages(), (QStringList{alone, alone}));

    // Among other refusals it is marked, and the reason follows the list.
    env.errors.calls.clear();
    const QString gone = env.path(QStringLiteral("gone.jpg"));
    // With other refusals the message becomes the list form: the odd name carries its reason in
    // brackets and the advice comes after the list.
    dropOnEntryList(views, {gone, odd, picture(QStringLiteral("fine"))}, -1);
    EXPECT_EQ(namesOf(ActiveMagicList), (QStringList{"A", "fine"}));
    EXPECT_EQ(env.errors.messages(),
              QStringList{QStringLiteral("Unable to add these files to the magic list:\r\n") +
                          gone + QStringLiteral("\r\n") + shown +
                          QStringLiteral("  (its name is not UTF-8 text)\r\n\r\nA magic list keeps "
                                         "only names that are UTF-8 text: rename those files, then "
                                         "add them again.")});

    // Chosen in a dialog that hands such names over, it is refused the same
    // way, not as a file that is no picture.
    env.errors.calls.clear();
    // A dialog answer carrying the same name must give the UTF-8 message, not the message for a
    // file that is no picture.
    env.fileDialog.answers = {{odd}};
    addImageFiles(views);
    EXPECT_EQ(env.errors.messages(), QStringList{alone});
}

TEST_F(AddPicturesTest, ACopyThatFailsEndsTheDropAndSaysWhy) {
    const QString first = cdPicture(QStringLiteral("one.jpg"));
    const QString second = cdPicture(QStringLiteral("two.jpg"));
    // The first drop creates the copy folder and adds one.
    dropOnEntryList(views, {first}, -1);
    // A file now stands where the copy folder should be made.
    QDir(copyFolder(QStringLiteral("CD Images"))).removeRecursively();
    // The file is written at the copy folder's path, so the next copy cannot make its folder.
    env.writeFile(QStringLiteral("home/Documents/My Magic Lists/CD Images"), "in the way");
    const QString third = picture(QStringLiteral("three"));
    env.errors.calls.clear();
    views.calls.clear();
    // three is local and added directly; two needs a copy, which fails and ends the drop, so four
    // is never reached.
    dropOnEntryList(views, {third, second, picture(QStringLiteral("four"))}, -1);
    // The entries before the failure stay; the rest is not added.
    EXPECT_EQ(namesOf(ActiveMagicList), (QStringList{"one", "three"}));
    ASSERT_EQ(env.errors.calls.size(), 1);
    // The message ends with the dropped file's path, not the copy's.
    EXPECT_TRUE(env.errors.calls[0].message.endsWith(QStringLiteral("\r\n") + second));
    // The entry list is still refilled after the failure, so it shows the entries that stayed.
    EXPECT_EQ(views.calls.value(0), QStringLiteral("FillEntryList"));
}

// The copies of one drop are each written whole and named without a sync
// of their own, then made durable together, before the list that names
// them is saved.
TEST_F(AddPicturesTest, TheCopiesOfOneDropAreSyncedTogetherBeforeTheListNamesThem) {
    // An open panel lets the drop window's drop refresh it.
    openPanel();
    makeList(1);
    Options.MakeDroppedActive = true;
    Options.PromptForNameOnDrop = false;
    env.drives.prefixes.insert(env.path(QStringLiteral("cd")), drive::CdRom);
    QStringList dropped;
    for (int i = 0; i < 6; ++i)
        dropped << writeImage(env, QStringLiteral("cd/p%1.png").arg(i), 40, 30);
    const QString folder = copyFolder(QStringLiteral("CD Images"));
    // The tally counts writes by path; the watch on the list's file records the copy folder's
    // count at the moment the saved list is renamed into place.
    WriteTally tally;
    WriteWatch list(ActiveMagicList.GetFilePath());
    WriteTally::Count copiesWhenTheListIsSaved;
    list.atRename = [&] { copiesWhenTheListIsSaved = tally.of(folder); };
    collectDroppedFiles(dropped);
    // Seven is makeList's one entry plus the six copies; entry 0 is A, so the copies are checked
    // from 1.
    ASSERT_EQ(ActiveMagicList.GetCount(), 7);
    for (int16_t i = 1; i < 7; ++i) {
        const QString copy = ActiveMagicList.GetEntryPath(i);
        EXPECT_TRUE(copy.startsWith(folder));
        EXPECT_EQ(tally.of(copy), (WriteTally::Count{1, 1}));
    }
    // Their folder synced once, after the six and before the list's file
    // named them.
    EXPECT_EQ(tally.of(folder), (WriteTally::Count{0, 1}));
    // The folder's count when the list was renamed matches its final count, so its one sync
    // happened before the list named the copies.
    EXPECT_EQ(copiesWhenTheListIsSaved, (WriteTally::Count{0, 1}));
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

// A copy whose data could not be synced may not be whole: its entry goes
// with it, the others stay, and the failure names the dropped file.
TEST_F(AddPicturesTest, ACopyThatCannotBeSyncedIsTakenOutAndSaysWhy) {
    makeList(1);
    const QString one = cdPicture(QStringLiteral("one.jpg"));
    const QString two = cdPicture(QStringLiteral("two.jpg"));
    const QString failing = copyFolder(QStringLiteral("CD Images/two.jpg"));
    // The hook fails only the sync step of the second copy, with EIO; 0 lets every other write
    // step go ahead.
    setWriteFaultHook([&](const QString& path, WriteStep step) {
        return path == failing && step == WriteStep::Sync ? EIO : 0;
    });
    dropOnEntryList(views, {one, two}, -1);
    // Clearing the hook keeps later writes in this process unaffected.
    setWriteFaultHook({});
    EXPECT_EQ(namesOf(ActiveMagicList), (QStringList{"A", "one"}));
    EXPECT_FALSE(QFileInfo::exists(failing));
    EXPECT_TRUE(QFileInfo::exists(copyFolder(QStringLiteral("CD Images/one.jpg"))));
    ASSERT_EQ(env.errors.calls.size(), 1);
    // The message is the error's text, a line break, then the dropped file rather than the copy.
    EXPECT_EQ(env.errors.calls[0].message, QStringLiteral("Device I/O error\r\n") + two);
}

TEST_F(AddPicturesTest, DroppedFilesComeOnlyFromLocalFileLists) {
    // Plain text naming a path is not a file list.
    QMimeData text;
    text.setText(QStringLiteral("/etc/passwd"));
    EXPECT_TRUE(droppedFiles(&text).isEmpty());
    QMimeData remote;
    remote.setUrls({QUrl(QStringLiteral("https://example.org/cat.jpg"))});
    // A remote URL does not count as bringing files.
    EXPECT_FALSE(bringsFiles(&remote));
    QMimeData mixed;
    mixed.setUrls({QUrl(QStringLiteral("https://example.org/cat.jpg")),
                   QUrl::fromLocalFile(QStringLiteral("/pics/a b.jpg"))});
    // From a mixed list only the local file is kept.
    EXPECT_EQ(droppedFiles(&mixed), QStringList{QStringLiteral("/pics/a b.jpg")});

    makeList(2);
    // Dropping an empty file list changes nothing and calls no panel procedure.
    dropOnEntryList(views, droppedFiles(&text), 1);
    EXPECT_EQ(ActiveMagicList.GetCount(), 2);
    EXPECT_TRUE(views.calls.isEmpty());
}

TEST_F(AddPicturesTest, FiveThousandDroppedFilesAllArrive) {
    QStringList files;
    for (int i = 0; i < 5000; ++i)
        files << env.writeFile(QStringLiteral("many/%1.jpg").arg(i), "x");
    dropOnEntryList(views, files, -1);
    EXPECT_EQ(ActiveMagicList.GetCount(), 5000);
    EXPECT_TRUE(env.errors.calls.isEmpty());
    // The busy state is over once the drop has returned.
    EXPECT_FALSE(ProgramIsBusy());
}

TEST_F(AddPicturesTest, NothingIsAddedWhileLongWorkRuns) {
    makeList(1);
    env.fileDialog.answers = {{picture(QStringLiteral("x"))}};
    {
        // For the life of `busy` each command returns at once: no dialog opens, no window is asked
        // for and no panel procedure is called.
        BusyWork busy;
        addImageFiles(views);
        dropOnEntryList(views, {picture(QStringLiteral("y"))}, -1);
        collectDroppedFiles({picture(QStringLiteral("z"))});
        addSampleImages(views);
        getSomeFiles(views);
    }
    EXPECT_EQ(ActiveMagicList.GetCount(), 1);
    EXPECT_TRUE(env.fileDialog.titles.isEmpty());
    EXPECT_TRUE(windows.calls.isEmpty());
    EXPECT_TRUE(views.calls.isEmpty());
}

// The empty-list offer, choice by choice.
TEST_F(AddPicturesTest, TheEmptyListOfferActsOnTheChoice) {
    // A drop window must be made for choice 2.
    windows.dropWindow = [] { return new QWidget; };
    // The samples folder holds a single picture, s1.
    QDir().mkpath(Options.PublicImagesPath + QStringLiteral("Samples"));
    writePicture(env, QStringLiteral("program/Images/Samples/s1.jpg"));
    int16_t choice = -1;
    windows.noFiles = [&](NoFilesFields& f) { f.NoFilesChoice = choice; };
    // Choice 2 comes twice; each run first clears the entry list, then shows the NoFiles window.
    for (int16_t c : {-1, 1, 0, 2, 2, 3}) {
        choice = c;
        views.calls.clear();
        windows.calls.clear();
        getSomeFiles(views);
        EXPECT_EQ(views.calls.value(0), QStringLiteral("clearEntryList")) << c;
        EXPECT_EQ(windows.calls.value(0), QStringLiteral("NoFiles")) << c;
    }
    EXPECT_EQ(env.fileDialog.titles.size(), 1); // choice 0 opened the file dialog
    EXPECT_TRUE(DropWindow);                    // choice 2 turned the drop window on
    // After all six runs the list holds s1 once.
    EXPECT_EQ(namesOf(ActiveMagicList), QStringList{QStringLiteral("s1")});
}

TEST_F(AddPicturesTest, TheDropWindowChoiceOpensOneWindowOnly) {
    int made = 0;
    windows.dropWindow = [&] {
        ++made;
        return new QWidget;
    };
    windows.noFiles = [](NoFilesFields& f) { f.NoFilesChoice = 2; };
    getSomeFiles(views);
    getSomeFiles(views);
    // The second choice 2 finds the drop window already made and makes no other.
    EXPECT_EQ(made, 1);
}

TEST_F(AddPicturesTest, WithTheOfferSwitchedOffNothingHappens) {
    // With the offer off, getSomeFiles neither clears the entry list nor shows a window.
    Options.ShowEmptyDialog = false;
    getSomeFiles(views);
    EXPECT_TRUE(views.calls.isEmpty());
    EXPECT_TRUE(windows.calls.isEmpty());
}

TEST_F(AddPicturesTest, SamplesAreTheFirstHundredInNameOrder) {
    // Written from 120 down, so name order and not creation order decides; the width of 3 pads 7
    // to "007", so names sort as numbers do.
    for (int i = 120; i >= 1; --i)
        writePicture(env,
                     QStringLiteral("program/Images/Samples/f%1.jpg").arg(i, 3, 10, QChar(u'0')));
    // A hidden file and a subfolder in the samples folder are not taken.
    writePicture(env, QStringLiteral("program/Images/Samples/.hidden.jpg"));
    QDir().mkpath(Options.PublicImagesPath + QStringLiteral("Samples/a folder"));
    addSampleImages(views);
    ASSERT_EQ(ActiveMagicList.GetCount(), 100);
    EXPECT_EQ(ActiveMagicList.GetEntryName(0), QStringLiteral("f001"));
    EXPECT_EQ(ActiveMagicList.GetEntryName(99), QStringLiteral("f100"));
    EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 0);
    EXPECT_EQ(selected(), QStringList{QStringLiteral("f001")});
    EXPECT_TRUE(ActiveMagicList.HasActiveEntryChanged());
    // The first sample is shown once, forced.
    EXPECT_EQ(views.calls, QStringList{QStringLiteral("DisplaySelectedEntry(True)")});
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

TEST_F(AddPicturesTest, WithoutASamplesFolderNothingHappens) {
    addSampleImages(views);
    EXPECT_EQ(ActiveMagicList.GetCount(), 0);
    EXPECT_TRUE(views.calls.isEmpty());
    EXPECT_TRUE(env.errors.calls.isEmpty());
}

// The drop window's drops.

TEST_F(AddPicturesTest, ADropOnTheDropWindowShowsItsFirstPicture) {
    openPanel();
    makeList(4);
    // B is selected beside the active A before the drop.
    ActiveMagicList.SetEntrySelected(1, true);
    Options.MakeDroppedActive = true;
    collectDroppedFiles({picture(QStringLiteral("N1")), picture(QStringLiteral("N2")),
                         picture(QStringLiteral("N3"))});
    EXPECT_EQ(ActiveMagicList.GetCount(), 7);
    // The three land at 4, 5 and 6; the first of them becomes active, is stored as the ActiveItem
    // option and is applied to the desktop once.
    EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 4);
    EXPECT_EQ(option(QStringLiteral("ActiveItem")), QStringLiteral("4"));
    EXPECT_EQ(desktop.applied.size(), 1);
    EXPECT_EQ(windows.count(QStringLiteral("Rename")), 0); // several files: no name asked
    EXPECT_EQ(windows.count(QStringLiteral("Refresh")), 1);
}

TEST_F(AddPicturesTest, WithoutMakingDroppedActiveThePanelIsStillRefreshed) {
    openPanel();
    makeList(2);
    ActiveMagicList.SetEntrySelected(0, true);
    Options.MakeDroppedActive = false;
    Options.PromptForNameOnDrop = false;
    collectDroppedFiles({picture(QStringLiteral("N1")), picture(QStringLiteral("N2"))});
    // Without making them active the dropped files still replace the selection, the desktop is
    // left alone and A stays active.
    EXPECT_EQ(selected(), (QStringList{"N1", "N2"}));
    EXPECT_TRUE(desktop.applied.isEmpty());
    EXPECT_EQ(ActiveMagicList.GetActiveEntry(), 0);
    EXPECT_EQ(windows.count(QStringLiteral("Refresh")), 1);
}

TEST_F(AddPicturesTest, ARefusedFirstFileIsNotTheOneShown) {
    openPanel();
    Options.MakeDroppedActive = true;
    const QString folder = env.path(QStringLiteral("pics"));
    // The refused folder comes first, so the first picture taken in, good at index 0, is the one
    // shown.
    collectDroppedFiles({folder, picture(QStringLiteral("good"))});
    EXPECT_EQ(namesOf(ActiveMagicList), QStringList{QStringLiteral("good")});
    EXPECT_EQ(desktop.applied.size(), 1);
    EXPECT_EQ(CurrentWallpaper.Path, ActiveMagicList.GetEntryPath(0));
    EXPECT_EQ(env.errors.messages(), QStringList{QStringLiteral("Unable to add '") + folder +
                                                 QStringLiteral("' to the magic list.")});
    EXPECT_EQ(windows.count(QStringLiteral("Refresh")), 1);
}

TEST_F(AddPicturesTest, ANamedDropNamesTheEntryAndTheCopy) {
    Options.MakeDroppedActive = false;
    Options.PromptForNameOnDrop = true;
    const QString photo = cdPicture(QStringLiteral("photo[2].jpg"));
    QStringList asked;
    QString answer = QStringLiteral("Beach");
    bool cancel = false;
    // Each drop asks for a name with the dropped file's path; the answer and the cancel flag are
    // read when it is asked.
    windows.rename = [&](RenameFields& f) {
        asked << f.ImagePath;
        f.Cancelled = cancel;
        f.NewName = answer;
    };
    collectDroppedFiles({photo});
    collectDroppedFiles({photo});
    cancel = true;
    collectDroppedFiles({photo});
    EXPECT_EQ(asked, (QStringList{photo, photo, photo}));
    const QString cd = copyFolder(QStringLiteral("CD Images/"));
    EXPECT_EQ(ActiveMagicList.GetEntryPath(0), cd + QStringLiteral("Beach.jpg"));
    // The second Beach clashes with the first copy and gets the suffix [1]; the cancelled third
    // keeps the file's own name without its bracketed part.
    EXPECT_EQ(ActiveMagicList.GetEntryPath(1), cd + QStringLiteral("Beach[1].jpg"));
    EXPECT_EQ(ActiveMagicList.GetEntryPath(2), cd + QStringLiteral("photo.jpg"));
    EXPECT_EQ(namesOf(ActiveMagicList), (QStringList{"Beach", "Beach", "photo"}));
}

TEST_F(AddPicturesTest, ATypedNameNeverPlacesTheCopyOutsideItsFolder) {
    Options.MakeDroppedActive = false;
    const QString photo = cdPicture(QStringLiteral("photo.jpg"));
    const QString cd = copyFolder(QStringLiteral("CD Images/"));
    const struct {
        const char* typed;
        const char* file;
    } cases[] = {{"../../escape", "escape.jpg"},
                 {"a/b\\c", "abc.jpg"},
                 {"two\nlines", "twolines.jpg"},
                 {"..", "photo.jpg"},
                 {"Ünïcødé 写真 \"quoted\"", "Ünïcødé 写真 \"quoted\".jpg"}};
    for (const auto& c : cases) {
        // The captured `c` refers to the current case, so each drop gets that case's typed name.
        windows.rename = [&](RenameFields& f) {
            f.Cancelled = false;
            f.NewName = QString::fromUtf8(c.typed);
        };
        ActiveMagicList = clsMagicList();
        collectDroppedFiles({photo});
        ASSERT_EQ(ActiveMagicList.GetCount(), 1) << c.typed;
        // Separators and line breaks are taken out of the typed name, a bare ".." falls back to
        // the file's own name, and other text is kept.
        EXPECT_EQ(ActiveMagicList.GetEntryPath(0), cd + QString::fromUtf8(c.file)) << c.typed;
    }
    // No copy was written above the copy folder under the escaping name.
    EXPECT_FALSE(QFileInfo::exists(Options.PrivateMagicListPath + QStringLiteral("escape.jpg")));
}

} // namespace
