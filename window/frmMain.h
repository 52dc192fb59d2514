#pragma once

#include "panels/Panels.h"

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <vector>

class cCommonDLG;
class cMCI;
class CopyJobs;
class CutMarkSamples;
class EditModel;
class frmMenu;
class EdgePlayback;
class LevelStrip;
class MediaService;
class MorphButton;
class Player;
class Playlist;
class RemoveCommand;
class UnsavedRemovals;
class QLabel;
class QListWidget;
class QTimer;
class TimeDisplay;
class UserPrompts;

// The program's one working window: three task panels below three switch buttons. It may be
// widened, which widens the seek bar, the level strip and the mark's readout, and made taller,
// which makes the strip's levels taller and moves the controls under them down.
class frmMain : public QMainWindow
{
    Q_OBJECT

public:
    static constexpr int ClientWidth = 292;
    static constexpr int ClientHeight = 482;

    explicit frmMain(UserPrompts& prompts, MediaService& media, QWidget* parent = nullptr);
    ~frmMain() override;

    // Places the window in the middle of the screen it is on, at the width it has.
    void centreOnScreen();
    // Files named from outside (the command line, a later start): those that can be read join
    // the playlist as the add command adds them; one message names the others.
    void openFiles(const QStringList& absolutePaths);
    // Shows the window in front of the others, restored when it was minimised.
    void bringToFront();

    const CutPanel& cutPanel() const { return cut; }
    const JoinPanel& joinPanel() const { return join; }
    const DividePanel& dividePanel() const { return divide; }
    QListWidget* lstPlayListPath() const { return playListPath; }
    QTimer* Timer1() const { return timer; }
    frmMenu& menus() const { return *menuHolder; }
    Playlist& playlist() const { return *list; }
    TimeDisplay& clock() const { return *timeDisplay; }
    Player& playerController() const { return *player; }
    // The cut mark the start and end buttons set, in samples.
    const CutMarkSamples& cutMarks() const;
    // What the person edits in the file that plays: the mark, the ranges to remove, undo.
    EditModel& edits() const { return *editModel; }
    // The copies of the cut, divide and join commands.
    CopyJobs& surgery() const { return *jobs; }
    EdgePlayback& edgePlayback() const { return *edges; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildTopButtons();
    // Under the seek bar, with the mark's figures below it; the controls below make room and the
    // playlist gives up the height.
    void addLevelStrip();
    // The keys that move the mark's edges and play them, on the cut panel alone.
    void bindMarkKeys();
    // Delete, undo and redo of the edits, and Ctrl+Shift+S, on the cut panel alone.
    void bindEditKeys();
    // Hear Start, the readout and Hear End right after the seek bar and the strip.
    void orderTabs();
    // Lays the cut panel out for a client area this wide.
    void stretchTo(int clientWidth);
    // The same for a client area this high: the extra height goes to the strip's levels.
    void raiseTo(int clientHeight);
    int widthWithinScreen(int width) const;
    int heightWithinScreen(int height) const;
    void wireEvents();
    void Form_Load();
    void LoadSettings();
    void SaveSettingsAndExit();
    void showPanel(QWidget* panel);

    UserPrompts& prompts;
    std::unique_ptr<cMCI> channel;
    std::unique_ptr<cCommonDLG> dialog;
    std::unique_ptr<Playlist> list;

    std::array<MorphButton*, 3> topButtons{}; // cmdCut, cmdJoin, cmdDivide
    CutPanel cut{};
    JoinPanel join{};
    DividePanel divide{};
    QListWidget* playListPath = nullptr;
    QTimer* timer = nullptr;
    EditModel* editModel = nullptr;

    frmMenu* menuHolder = nullptr;
    TimeDisplay* timeDisplay = nullptr;
    Player* player = nullptr;
    LevelStrip* levelStrip = nullptr;
    QLabel* markFigures = nullptr;
    std::vector<MorphButton*> hearButtons; // Hear Start, Hear End
    QWidget* area = nullptr;               // the task area under the switch buttons
    // The cut panel's controls under the strip, and the panels, each with its place or height in
    // a window of the least height.
    std::vector<std::pair<QWidget*, int>> belowStrip;
    std::vector<std::pair<QWidget*, int>> panelHeights;
    EdgePlayback* edges = nullptr;
    CopyJobs* jobs = nullptr;
    RemoveCommand* remove = nullptr;
    UnsavedRemovals* unsaved = nullptr;
    bool closePending = false;
};
