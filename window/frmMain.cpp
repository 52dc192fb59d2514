/*
 * Builds the main window and joins its parts: three task panels of which one shows at a time, the
 * playlist with its hidden list of paths, the player and the edit commands. The constructor makes
 * the widgets first, then the objects that work on them, then connects the signals and loads the
 * stored settings. One EditModel is shared by the player, the level strip, the edge playback and
 * the commands. A resize is spread over the cut panel by stretchTo and raiseTo. Closing may be put
 * off by unsaved removals or a running copy, and is then asked for again.
 */
#include "window/frmMain.h"

#include "base/LenientNumber.h"
#include "commands/ClipMarkButtons.h"
#include "commands/CopyJobs.h"
#include "commands/CutCommand.h"
#include "commands/DivideCommand.h"
#include "commands/JoinCommand.h"
#include "commands/PathPickers.h"
#include "commands/RemoveCommand.h"
#include "commands/UndoReplaceCommand.h"
#include "commands/UnsavedRemovals.h"
#include "controls/CustomControl.h"
#include "controls/LevelStrip.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "controls/SeekLine.h"
#include "dialogs/Settings.h"
#include "dialogs/cCommonDLG.h"
#include "edit/EditModel.h"
#include "panels/PanelWidgets.h"
#include "playback/cMCI.h"
#include "player/EdgePlayback.h"
#include "player/EditView.h"
#include "player/MarkEdgeKeys.h"
#include "player/MarkReadout.h"
#include "player/Player.h"
#include "player/StripMarkPointer.h"
#include "player/StripZoomKeys.h"
#include "player/TimeDisplay.h"
#include "window/FormAbout.h"
#include "window/OpenURL.h"
#include "window/OutsideFiles.h"
#include "window/Playlist.h"
#include "window/PlaylistDrop.h"
#include "window/PopupAccessibility.h"
#include "window/ScreenCentre.h"
#include "window/frmMenu.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

// The top buttons end at y 28 (4 + 24), which leaves 4 pixels above the task area.
constexpr int TaskAreaTop = 32;
// The volume bar's scale, which is also the media volume's.
constexpr double TopVolume = 1000;
constexpr int FiguresHeight = 14;
constexpr int Margin = 8; // the cut panel's controls stand this far in from its sides
constexpr float SeekStepMs = 1000;
// The readout gives up this width twice, once at each end, for the two buttons that play the
// mark's edges.
constexpr int HearButtonWidth = 60;

} // namespace

// The order of construction matters, because most objects take references or pointers to earlier
// ones. Those made with new and not kept in a member are owned by the parent passed to them,
// mostly this window.
frmMain::frmMain(UserPrompts& prompts, MediaService& media, QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      prompts(prompts), channel(std::make_unique<cMCI>(media)),
      dialog(std::make_unique<cCommonDLG>(prompts))
{
    // Goes first: Qt keeps an accessible object once it has made one, so the factory has to be
    // there before the application's is asked for.
    installPopupAccessibility();
    setObjectName("frmMain");
    setWindowTitle("Quillmere Varnosk");
    setWindowIcon(QIcon(":/varnosk.png"));
    // A narrow sans face keeps the captions on one line in this small window.
    QFont compact("Arial");
    compact.setStyleHint(QFont::SansSerif);
    compact.setPointSizeF(9);
    setFont(compact);

    auto* client = panel::makePanel(this, "client", panel::White);
    // Wider and taller than this if the user likes, never narrower or lower.
    client->setMinimumSize(ClientWidth, ClientHeight);
    client->resize(ClientWidth, ClientHeight);
    setCentralWidget(client);
    // Makes the window's own minimum size follow the client's, so the user cannot drag it smaller
    // than the panels need.
    layout()->setSizeConstraint(QLayout::SetMinAndMaxSize);

    QAction* download = menuBar()->addAction("&Download Program Source Code");
    download->setObjectName("mnuDownload");
    connect(download, &QAction::triggered, this,
            [this] { OpenURL(sourceCodePageAddress(), this); });
    QAction* about = menuBar()->addAction("&About");
    about->setObjectName("mnuAbout");
    connect(about, &QAction::triggered, this, [this] { FormAbout(this).exec(); });

    buildTopButtons();
    area = new QWidget(client);
    area->setObjectName("taskArea");
    area->setGeometry(0, TaskAreaTop, ClientWidth, ClientHeight - TaskAreaTop);
    cut = buildCutPanel(area);
    // Has to follow buildCutPanel, whose finished layout it measures and shifts.
    addLevelStrip();
    join = buildJoinPanel(area);
    divide = buildDividePanel(area);

    // Never shown: row i holds the path of the entry at row i of the visible list.
    playListPath = new QListWidget(client);
    playListPath->setObjectName("lstPlayListPath");
    playListPath->hide();
    timer = new QTimer(this);
    timer->setObjectName("Timer1");
    timer->setInterval(Player::TickMs);
    editModel = new EditModel(this);

    list = std::make_unique<Playlist>(cut.lstPlayList, playListPath, *dialog);
    new PlaylistDrop(*list, cut.lstPlayList, this);
    menuHolder = new frmMenu(*list, this);
    menuHolder->hide();
    timeDisplay = new TimeDisplay({cut.MusicTime, cut.Colon, cut.Negative, cut.BlankSpace}, this);
    // Reads unsaved only when called. That object is made further down, since it needs the removal
    // command, which in turn needs the services; nothing may call this before then.
    const auto mayLeave = [this](std::function<void()> next) {
        return unsaved->mayLeave(std::move(next));
    };
    player = new Player({channel.get(), cut.Pos, cut.Volume, cut.chkMute, cut.lstPlayList,
                         playListPath, cut.optClipMark[0], cut.optClipMark[1], timeDisplay, timer,
                         editModel, [this] { list->OpenFiles(); }, mayLeave},
                        this);
    player->showLevelsOn(levelStrip);
    list->whenEntriesRemoved([this] { player->entriesRemoved(); });
    list->checkRemovalsWith(
        [this, mayLeave](const QStringList& paths, std::function<void()> retry) {
            // Removing entries other than the open file goes ahead without a question. Otherwise
            // mayLeave decides, and gets retry so that the removal can be run again later.
            return !paths.contains(player->openPath()) || mayLeave(std::move(retry));
        });
    new ClipMarkButtons(
        cut.optClipMark, *editModel, [this] { return player->playPosition(); }, this);
    new MarkReadout(*editModel, *markFigures, *levelStrip, this);
    new EditView(*editModel, *cut.Pos, *levelStrip, this);
    // Works on the same media channel and the same timer as the player, hence the signals below
    // that let the player hold its position and take it back.
    edges = new EdgePlayback(*channel, editModel->mark(), *timer, this);
    // While an edge plays, the thumb and the clock follow it, and then go back.
    connect(edges, &EdgePlayback::started, player, &Player::holdPosition);
    connect(edges, &EdgePlayback::positionHeard, player, &Player::showPlayPosition);
    connect(edges, &EdgePlayback::finished, player, &Player::restoreHeldPosition);
    new StripMarkPointer(
        *levelStrip, *editModel, [this] { return player->playPosition().sampleRate; }, this);
    // Needs the player, the strip and the edge playback, and fills hearButtons, which orderTabs
    // and the resize code index.
    bindMarkKeys();
    const CommandServices services{this,          &prompts,  dialog.get(),
                                   channel.get(), editModel, [this] { player->CloseFile(); }};
    jobs = new CopyJobs(this, prompts, this);
    // The cut and the removal show their progress on the join panel's bar; the join's insert time
    // is typed on the divide panel.
    remove = new RemoveCommand(services, *jobs, *join.Progress, this);
    // Made after remove, which it takes by reference, as the cut command below does too.
    unsaved = new UnsavedRemovals(this, prompts, *editModel, *remove, this);
    new CutCommand(services, *jobs, cut, *join.Progress, *remove, this);
    QAction* undoReplace = menuBar()->addAction(QStringLiteral("Undo Replace"));
    undoReplace->setObjectName("mnuUndoReplace");
    new UndoReplaceCommand(services, *jobs, *join.Progress, *undoReplace, this);
    // Connects the save key to remove, so it cannot run before that command exists.
    bindEditKeys();
    new DivideCommand(services, *jobs, divide, this);
    new JoinCommand(services, *jobs, join, {divide.txtTime, divide.Label2}, this);
    new PathPickers(services, divide, join, this);

    wireEvents();
    // Last, because it resizes the window and sets the tab order, and both reach for controls made
    // above.
    Form_Load();
}

// Defined here, where the types held by the unique pointers are complete, as deleting them
// requires.
frmMain::~frmMain() = default;

void frmMain::buildTopButtons()
{
    const char* names[] = {"cmdCut", "cmdJoin", "cmdDivide"};
    const QString captions[] = {"Cut Mp3 File", "Join Mp3 Files", "Divide Mp3 Files"};
    QFont small = font();
    small.setPointSizeF(8.5);
    for (int i = 0; i < 3; ++i) {
        // The buttons are 90 wide at a step of 93, so they stand at x 8, 101 and 194. Their order
        // must match the panels array in wireEvents.
        topButtons[i] = panel::makeButton(centralWidget(), names[i], captions[i],
                                          QRect(8 + i * 93, 4, 90, 24), panel::LightGreen);
        topButtons[i]->setFont(small);
    }
}

// Opens a gap under the seek bar for the strip, its ruler and the readout. Controls between the
// bar and the playlist move down by the height of the gap, and the playlist gives up the same
// height at its top while its bottom edge stays.
void frmMain::addLevelStrip()
{
    // Both rectangles are copies taken before anything moves, so the comparisons in the loop use
    // the old layout. QRect::bottom() is the last row inside: a bar at y 10 and 20 high has bottom
    // 29, and the first free row is 30.
    const QRect line = cut.Pos->geometry();
    const QRect list = cut.lstPlayList->geometry();
    const int stripHeight = LevelStrip::StripHeight + LevelStrip::RulerHeight;
    const int room = stripHeight + FiguresHeight;
    // Direct children only, since a nested control moves along with its parent and would otherwise
    // be shifted twice.
    for (QWidget* control : cut.PicCut->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (control->y() > line.bottom() && control->y() < list.y())
            control->move(control->x(), control->y() + room);
    cut.lstPlayList->setGeometry(list.adjusted(0, room, 0, 0));
    levelStrip = new LevelStrip(*cut.Pos, cut.PicCut);
    levelStrip->setObjectName("LevelStrip");
    // The readout, between two small buttons that play the mark's edges (see bindMarkKeys).
    markFigures =
        panel::makeLabel(cut.PicCut, "lblMark", QString(),
                         QRect(line.x() + HearButtonWidth, line.bottom() + 1 + stripHeight,
                               line.width() - 2 * HearButtonWidth, FiguresHeight));
    markFigures->setAlignment(Qt::AlignCenter);
    QFont small = markFigures->font();
    small.setPointSizeF(8);
    markFigures->setFont(small);
}

void frmMain::bindMarkKeys()
{
    new MarkEdgeKeys(
        *cut.PicCut, *editModel, [this] { return player->fileLevels(); },
        [this](double ms) { cut.Pos->ScrollTo(float(ms)); }, this);
    new StripZoomKeys(
        *cut.PicCut, *levelStrip, editModel->mark(), [this] { return player->playPosition(); },
        this);
    levelStrip->setToolTip(QStringLiteral("A click seeks, a drag marks the range it covers, and a "
                                          "press on an edge of the mark takes it.\n") +
                           StripZoomKeys::keysText());
    // Each edge plays from a key and from a small button at its side of the readout.
    const QRect figures = markFigures->geometry();
    QFont smaller = markFigures->font();
    smaller.setPointSizeF(7);
    // One row for each edge. The same member function serves the button and the key, so the two
    // cannot drift apart.
    const struct
    {
        QKeyCombination key;
        void (EdgePlayback::*play)();
        const char* button;
        const char* caption;
        const char* tip;
        int left;
    } plays[] = {{Qt::Key_F5, &EdgePlayback::playStart, "fltHearStart", "Hear Start",
                  "Plays the first 2 s of the mark (F5)", figures.left() - HearButtonWidth},
                 {Qt::Key_F6, &EdgePlayback::playEnd, "fltHearEnd", "Hear End",
                  "Plays the last 2 s of the mark (F6)", figures.right() + 1}};
    for (const auto& each : plays) {
        MorphButton* button =
            panel::makeButton(cut.PicCut, each.button, each.caption,
                              QRect(each.left, figures.top(), HearButtonWidth, FiguresHeight));
        button->setFont(smaller);
        button->setToolTip(each.tip);
        connect(button, &MorphButton::Click, edges, each.play);
        auto* action = new QAction(cut.PicCut);
        action->setShortcut(QKeySequence(each.key));
        // The keys work only while the focus is somewhere in the cut panel, so they do nothing on
        // the join and divide panels.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        connect(action, &QAction::triggered, edges, each.play);
        cut.PicCut->addAction(action);
        // The order of the rows counts: index 0 is the start button and index 1 the end button for
        // orderTabs and stretchTo, and resizeEvent takes a size of 2 to mean that the window is
        // built.
        hearButtons.push_back(button);
    }
    const QString keys = MarkEdgeKeys::keysText() +
                         QStringLiteral("\nF5 plays the first 2 s of the mark, F6 the last 2 s.");
    // A tip the button has already is kept, with the keys added on a new line below it.
    for (MorphButton* button : cut.optClipMark)
        button->setToolTip(button->toolTip().isEmpty() ? keys : button->toolTip() + u'\n' + keys);
    markFigures->setToolTip(keys);
}

void frmMain::bindEditKeys()
{
    // The playlist keeps Delete to itself.
    auto* removal = new QAction(cut.PicCut);
    removal->setShortcut(QKeySequence(Qt::Key_Delete));
    removal->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(removal, &QAction::triggered, this, [this] {
        // Pressing Delete in the playlist must not touch the mark, so the key counts here only
        // when the focus is elsewhere in the panel.
        if (!cut.lstPlayList->hasFocus())
            editModel->removeMarkOrTakeBack(player->playPosition().sample);
    });
    auto* save = new QAction(cut.PicCut);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(save, &QAction::triggered, remove, [this] { remove->saveAs(); });
    // Undo and redo come from the model's own stack of steps, so every edit recorded there is
    // covered without more code here.
    QAction* undo = editModel->steps().createUndoAction(cut.PicCut);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    QAction* redo = editModel->steps().createRedoAction(cut.PicCut);
    redo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    for (QAction* action : {removal, save, undo, redo}) {
        // The undo and redo actions get their context only here; with the default one they would
        // answer in the whole window.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        cut.PicCut->addAction(action);
    }
}

const CutMarkSamples& frmMain::cutMarks() const
{
    return editModel->mark();
}

// Needs both hear buttons, so it may run only after bindMarkKeys.
void frmMain::orderTabs()
{
    // The mark's own controls follow the bar and the strip that show it.
    levelStrip->setFocusPolicy(Qt::TabFocus);
    // A label takes no focus by default. With TabFocus the readout and the strip are reached by
    // the Tab key, while a click leaves the focus where it was.
    markFigures->setFocusPolicy(Qt::TabFocus);
    QWidget* order[] = {cut.Pos,     levelStrip,     hearButtons[0],
                        markFigures, hearButtons[1], cut.optClipMark[0]};
    // Links neighbours pair by pair: bar, strip, Hear Start, readout, Hear End, first mark button.
    for (size_t k = 1; k < std::size(order); ++k)
        setTabOrder(order[k - 1], order[k]);
}

// Works from the fixed ClientWidth and not from the last size, so many small resizes add up to no
// error. For a client 700 wide the bar gets 700 - 16 = 684, and the readout 684 - 120 = 564.
void frmMain::stretchTo(int clientWidth)
{
    // Only the bar, the strip under it and the readout's line grow; the rest keeps its place.
    const int extra = clientWidth - ClientWidth;
    area->resize(clientWidth, area->height());
    for (QWidget* panel : {cut.PicCut, join.PicJoin, divide.PicDivide})
        panel->resize(clientWidth, panel->height());
    const int lineWidth = ClientWidth - 2 * Margin + extra;
    // A change of height alone skips this, so the bar is not set anew for nothing.
    if (cut.Pos->width() != lineWidth) {
        // The thumb and the mark keep their times on the new scale.
        const float value = cut.Pos->Value();
        // The value has to be read before the resize and put back after the length is set again,
        // or the thumb could end up at another time.
        cut.Pos->resize(lineWidth, cut.Pos->height());
        cut.Pos->setLengthKeepingValues(cut.Pos->Length());
        cut.Pos->SeekTo(value);
    }
    markFigures->resize(lineWidth - 2 * HearButtonWidth, markFigures->height());
    // Keeps the end button against the readout's right edge; right() is the last column inside,
    // hence the 1.
    hearButtons[1]->move(markFigures->geometry().right() + 1, hearButtons[1]->y());
}

// Gives all the extra height to the strip's levels and moves whatever lies below the strip down by
// the same amount.
void frmMain::raiseTo(int clientHeight)
{
    // The first call notes where everything stands, and later calls add to those numbers and never
    // to the current ones. A control noted at y 200 goes to 250 with 50 extra, and returns to 200
    // when the window shrinks back.
    if (belowStrip.empty()) {
        // Taken at the least height, which the window has until it is first made taller.
        for (QWidget* control : cut.PicCut->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (control != levelStrip && control->y() > levelStrip->y())
                belowStrip.emplace_back(control, control->y());
        for (QWidget* panel : {cut.PicCut, join.PicJoin, divide.PicDivide})
            panelHeights.emplace_back(panel, panel->height());
    }
    const int extra = std::max(clientHeight - ClientHeight, 0);
    area->resize(area->width(), ClientHeight - TaskAreaTop + extra);
    for (const auto& [panel, height] : panelHeights)
        panel->resize(panel->width(), height + extra);
    levelStrip->setLevelsHeight(LevelStrip::StripHeight + extra);
    for (const auto& [control, y] : belowStrip)
        control->move(control->x(), y + extra);
}

void frmMain::resizeEvent(QResizeEvent* event)
{
    QMainWindow::resizeEvent(event);
    // A resize that comes while the constructor is still running would reach controls not made
    // yet.
    if (hearButtons.size() == 2) { // built whole
        // The central widget's size is used and not the event's, because the menu bar takes part
        // of the window's height.
        stretchTo(centralWidget()->width());
        raiseTo(centralWidget()->height());
    }
}

// Limits a wanted height to what the screen has free beside the title bar and borders. With 1040
// available and a frame of 30, 1200 becomes 1010.
int frmMain::heightWithinScreen(int height) const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int frame = frameGeometry().height() - geometry().height();
    if (screen)
        height = std::min(height, screen->availableGeometry().height() - frame);
    // The minimum is applied last, so it wins even on a screen too low for it.
    return std::max(height, minimumHeight());
}

int frmMain::widthWithinScreen(int width) const
{
    const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const int frame = frameGeometry().width() - geometry().width();
    if (screen)
        width = std::min(width, screen->availableGeometry().width() - frame);
    // As with the height, the lower limit has the last word, and here ClientWidth counts as well
    // as the window's minimum.
    return std::max({width, minimumWidth(), ClientWidth});
}

void frmMain::wireEvents()
{
    QWidget* panels[] = {cut.PicCut, join.PicJoin, divide.PicDivide};
    // Each handler keeps its own copy of the panel pointer, since i and the array are gone by the
    // time a button is clicked.
    for (int i = 0; i < 3; ++i)
        connect(topButtons[i], &MorphButton::Click, this,
                [this, panel = panels[i]] { showPanel(panel); });

    connect(cut.Play, &MorphButton::Click, player, &Player::Play);
    connect(cut.Pause, &MorphButton::Click, player, &Player::Pause);
    connect(cut.Stop, &MorphButton::Click, player, &Player::Stop);
    connect(cut.Forward, &MorphButton::Click, player, &Player::Forward);
    connect(cut.lstPlayList, &QListWidget::itemDoubleClicked, player,
            &Player::PlaylistDoubleClicked);
    // Enter on an entry plays it, as a double-click does.
    auto* playEntry = new QAction(cut.lstPlayList);
    // Return is the main key and Enter the one on the number pad; Qt tells them apart, so both are
    // listed.
    playEntry->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    playEntry->setShortcutContext(Qt::WidgetShortcut);
    connect(playEntry, &QAction::triggered, player, [this] {
        // An empty list, or one with no current entry, has nothing to play.
        if (cut.lstPlayList->currentItem())
            player->PlaylistDoubleClicked();
    });
    cut.lstPlayList->addAction(playEntry);
    connect(cut.Pos, &SeekLine::Scroll, player, &Player::SeekReleased);
    connect(cut.Volume, &SeekLine::Scroll, player, &Player::VolumeReleased);
    connect(cut.chkMute, &QCheckBox::clicked, player, &Player::MuteClicked);
    connect(timer, &QTimer::timeout, player, &Player::Tick);

    connect(cut.OpenFiles, &MorphButton::Click, this, [this] { list->OpenFiles(); });
    connect(cut.fltRemove, &MorphButton::MouseDown, this,
            [this] { menuHolder->mnuRPL()->popup(QCursor::pos()); });
    // Space, Enter and a screen reader's press click the button with no pointer involved: the
    // menu opens below the button, and moves itself to lie wholly inside the screen. After a
    // mouse press it is open already when the click comes.
    connect(cut.fltRemove, &MorphButton::Click, this, [this] {
        QMenu* menu = menuHolder->mnuRPL();
        if (!menu->isVisible())
            menu->popup(cut.fltRemove->mapToGlobal(QPoint(0, cut.fltRemove->height())));
    });

    connect(timeDisplay, &TimeDisplay::menuRequested, this,
            [this] { menuHolder->mnuTime()->popup(QCursor::pos()); });
    // Runs both ways: the clock tells the menu which mode to tick, and the menu asks the clock for
    // a mode.
    connect(timeDisplay, &TimeDisplay::modeChanged, menuHolder, &frmMenu::setTimeChecks);
    connect(menuHolder, &frmMenu::timeSettingRequested, timeDisplay, &TimeDisplay::TimeSetting);
    // The mode's shortcuts also work while this window has the focus.
    addAction(menuHolder->mnuTimeElapsed());
    addAction(menuHolder->mnuTimeRemaining());

    // Finishes a close that closeEvent put off. The zero timer lets the other handlers of this
    // signal return before the window closes.
    connect(jobs, &CopyJobs::copyFinished, this, [this] {
        if (closePending)
            QTimer::singleShot(0, this, &QWidget::close);
    });
}

void frmMain::Form_Load()
{
    for (QWidget* panel : {cut.PicCut, join.PicJoin, divide.PicDivide})
        panel->hide();
    cut.PicCut->show();
    orderTabs();
    LoadSettings();
}

void frmMain::LoadSettings()
{
    // The scale comes before SeekTo below, so that the stored volume is placed on the right one. A
    // value of 500 out of 1000 reads as "50%".
    cut.Volume->setLength(float(TopVolume));
    cut.Volume->setValueText(
        [](float volume) { return QString::number(qRound(volume / TopVolume * 100)) + u'%'; });
    // A second a step, ten a page, however long the file.
    cut.Pos->setKeyStep(SeekStepMs);
    cut.Pos->setToolTip(QStringLiteral("Seek: the arrow keys move 1 s, Page Up / Page Down 10 s"));
    // Screen readers read the seek bar as the clock reads the time.
    cut.Pos->setValueText([](float ms) {
        // ClockText gives bare digits, so the colon goes in before the last two: "0312" becomes
        // "03:12". This relies on at least two characters.
        QString digits = ClockText(ms);
        return digits.insert(digits.size() - 2, u':');
    });
    // A hand-edited store may hold any number; the bar and the media volume stop at the top.
    cut.Volume->SeekTo(float(std::clamp(readStoredVolume(), 0.0, TopVolume)));
    // Taken back from the bar so that both agree; the top of 1000 fits a qint16 easily.
    channel->SetVolume(static_cast<qint16>(roundHalfEven(cut.Volume->Value())));
    timeDisplay->setShowElapsed(readStoredTimeElapsed());
    // A stored size smaller than the starting one is raised to it, and one larger than the screen
    // is cut down.
    resize(widthWithinScreen(std::max(readStoredWindowWidth(), ClientWidth)),
           heightWithinScreen(std::max(readStoredWindowHeight(), height())));
    // Every copy writes its bar from 0 to 100, the divide's bar too.
    for (ProgressBar* bar : {join.Progress, divide.ProgressBar1}) {
        bar->setMin(0);
        bar->setMax(100);
        bar->setValue(0);
    }
}

// Expects one of the three task panels; any other widget would leave all three hidden.
void frmMain::showPanel(QWidget* panel)
{
    for (QWidget* each : {cut.PicCut, join.PicJoin, divide.PicDivide})
        each->setVisible(each == panel);
}

void frmMain::centreOnScreen()
{
    // Centred at its own width, which the centring would take back to the narrowest.
    const int width = this->width();
    ::centreOnScreen(*this);
    const int narrowest = this->width();
    resize(widthWithinScreen(width), height());
    // Widening keeps the left edge, so half the gain is taken off x. A window centred 600 wide at
    // x 660 and widened to 900 moves to x 510, and its middle stays at 960.
    move(x() - (this->width() - narrowest) / 2, y());
}

void frmMain::openFiles(const QStringList& absolutePaths)
{
    addOutsideFiles(*list, prompts, this, absolutePaths);
}

void frmMain::bringToFront()
{
    // Clears only the minimized flag, so a maximized window comes back maximized.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// May run several times for one wish to close. Each refusal leaves something behind that calls
// close() again, and the checks then start from the top.
void frmMain::closeEvent(QCloseEvent* event)
{
    // Ranges to remove that no file holds yet: asked first; a save closes the window once done.
    if (!unsaved->mayLeave([this] { QTimer::singleShot(0, this, &QWidget::close); })) {
        event->ignore();
        return;
    }
    // A copy runs on: the window closes once it has put its files in place and reported.
    if (jobs->copyRunning()) {
        // Read by the copyFinished handler in wireEvents, which closes the window.
        closePending = true;
        event->ignore();
        return;
    }
    // Reached only when nothing holds the window open, so a refused close writes no settings.
    SaveSettingsAndExit();
    event->accept();
}

// Despite its name it ends nothing itself; closeEvent accepts the event afterwards.
void frmMain::SaveSettingsAndExit()
{
    // The clock's minus sign is hidden while it shows elapsed time, so its state serves as the
    // stored mode.
    writeStoredSettings(std::floor(cut.Volume->Value()), cut.Negative->isHidden());
    // The size is read back by LoadSettings, which fits it to the screen of that run.
    writeStoredWindowWidth(width());
    writeStoredWindowHeight(height());
    channel->CloseMCI();
}
