#pragma once

#include <array>

class CustomControl;
class MorphButton;
class ProgressBar;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;
class QWidget;
class SeekLine;

// The controls of the three task panels, by the names the rest of the program uses. Each panel
// is built by its own function; the window owns the widgets through Qt parenthood.

struct CutPanel
{
    QWidget* PicCut;
    QLabel* Label3;
    QWidget* picClock;
    std::array<CustomControl*, 4> MusicTime;
    CustomControl* Colon;
    CustomControl* Negative;
    CustomControl* BlankSpace;
    SeekLine* Volume;
    QLabel* Label1;
    QCheckBox* chkMute;
    SeekLine* Pos;
    std::array<MorphButton*, 2> optClipMark;
    MorphButton* OpenFiles;
    MorphButton* fltCutAndSave;
    MorphButton* Play;
    MorphButton* Pause;
    MorphButton* Stop;
    MorphButton* Forward;
    QListWidget* lstPlayList;
    MorphButton* fltRemove;
};

struct DividePanel
{
    QWidget* PicDivide;
    MorphButton* fltBrowse3;
    QLineEdit* txtSourcediv;
    MorphButton* fltBrowse1;
    QLineEdit* txtDir;
    QLabel* Label0;
    QLineEdit* txtNumDivide;
    QGroupBox* Frame1;
    std::array<QLineEdit*, 2> txtTime;
    std::array<QLabel*, 2> Label2;
    // How to divide: into equal parts, into parts of a length, at pauses, at a cue sheet's tracks.
    std::array<QRadioButton*, 4> optDivide;
    std::array<QLineEdit*, 2> txtPartTime; // the length's minutes and seconds
    std::array<QLabel*, 2> lblPartTime;
    QLineEdit* txtPauseLength; // seconds
    QLabel* lblPauseBelow;
    QLineEdit* txtPauseLevel; // dB
    QLabel* lblPauseDb;
    QLabel* lblShortestPart;
    QLineEdit* txtShortestPart; // seconds; 0 for parts of any length
    QLabel* lblShortestSeconds;
    MorphButton* fltBrowseCue;
    QLineEdit* txtCue;
    QCheckBox* chkNearPause; // equal parts and length: boundaries move into pauses
    QLineEdit* txtNearPause; // within this many seconds
    QLabel* lblNearSeconds;
    MorphButton* fltDivide;
    ProgressBar* ProgressBar1;
};

struct JoinPanel
{
    QWidget* PicJoin;
    std::array<MorphButton*, 2> fltBrowse;
    QLineEdit* txtSource;
    QLineEdit* txtDest;
    MorphButton* fltMerge;
    std::array<QRadioButton*, 3> optMerge;
    QLabel* Label4;
    ProgressBar* Progress;
};

CutPanel buildCutPanel(QWidget* area);
DividePanel buildDividePanel(QWidget* area);
// Enables the divide panel's inputs that the checked way of dividing uses, and no others.
void enableDivideInputs(const DividePanel& divide);
JoinPanel buildJoinPanel(QWidget* area);
