/*
 * Runs the cut, divide and join from their panels. A command checks its form, asks consent where
 * no trash can take a replaced file, has the player let go of a file about to be written, and
 * hands a job to startCopy. That fills report and starts the CopyRunner, whose signals move the
 * bar and lead to copyEnded, which shows the outcome. One runner and one report serve all three
 * commands, so a command has to find no copy running before it starts one. Jobs work on captured
 * values, not on widgets. The browse handlers fill the path boxes.
 */
#include "commands/SurgeryCommands.h"

#include "base/LenientNumber.h"
#include "base/SurgeryError.h"
#include "commands/CutMark.h"
#include "commands/DivideForm.h"
#include "commands/JoinRequest.h"
#include "controls/MorphButton.h"
#include "controls/ProgressBar.h"
#include "dialogs/UserPrompts.h"
#include "dialogs/cBrowseForFolder.h"
#include "dialogs/cCommonDLG.h"
#include "mp3/Mp3Analyses.h"
#include "panels/Panels.h"
#include "playback/cMCI.h"
#include "player/CutMarkSamples.h"
#include "surgery/CutOrDivide.h"
#include "surgery/Join.h"
#include "surgery/Trash.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <algorithm>
#include <limits>

namespace {

const QString OpenOneFile = "528384";    // explorer, file must exist
const QString SaveWithPrompt = "524290"; // explorer, overwrite prompt

const QString TooBigToCut = "The file is too big.Varnosk can not cut it\r\n"
                            "You can divide it to the smallest files and try again.";
const QString FileInUse = "File already in use.Close it and try again.";
const QString AnotherCopyRuns =
    "Another cut, divide or join is still running. Try again when it has finished.";

QString beforeFirstNul(const QString& text)
{
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? text : text.left(nul);
}

QString ownDescription(const SurgeryError& error)
{
    return error.description();
}

// Whether two paths name one file: through symbolic links when both exist, by name otherwise.
bool sameFile(const QString& a, const QString& b)
{
    const QFileInfo first(a);
    const QFileInfo second(b);
    // canonicalFilePath is empty for a file that does not exist, so two such files would compare
    // equal without this test.
    if (first.exists() && second.exists())
        return first.canonicalFilePath() == second.canonicalFilePath();
    // The names alone decide here, once made absolute and rid of dots: "/m/x/../a.mp3" equals
    // "/m/a.mp3".
    return QDir::cleanPath(first.absoluteFilePath()) == QDir::cleanPath(second.absoluteFilePath());
}

// The channel answers in a blank-padded field; a message quotes the answer itself.
QString lengthReply(cMCI& channel)
{
    return channel.Length().trimmed();
}

// The number of the part that a file of this name is, as the panel names parts; 0 for none.
qint64 partNumberOf(const QString& fileName)
{
    // No leading zero is allowed: "Varnosk12.mp3" gives 12, while "Varnosk0.mp3" and
    // "Varnosk07.mp3" give 0. A number too long for qint64 gives 0 as well, since toLongLong
    // answers 0 on overflow.
    static const QRegularExpression partName(QStringLiteral("^Varnosk([1-9][0-9]*)\\.mp3$"));
    const QRegularExpressionMatch match = partName.match(fileName);
    return match.hasMatch() ? match.captured(1).toLongLong() : 0;
}

// The parts an earlier divide left in folder.
QStringList earlierParts(const QString& folder)
{
    QStringList parts;
    const QDir dir(folder);
    // The wildcard is wider than a part's name and lets "Varnosk-live.mp3" through, so
    // partNumberOf and the range test decide which files count.
    for (const QString& name : dir.entryList({QStringLiteral("Varnosk*.mp3")}, QDir::Files)) {
        const qint64 part = partNumberOf(name);
        if (part >= 1 && part <= MostParts)
            parts += dir.filePath(name);
    }
    return parts;
}

void analyseAhead(const QString& path)
{
    try {
        Mp3Analyses::shared().of(path);
    } catch (const SurgeryError&) {
        // Reported when the file is used.
    }
}

} // namespace

SurgeryCommands::SurgeryCommands(const Services& services, const CutPanel& cut,
                                 const DividePanel& divide, const JoinPanel& join, QObject* parent)
    : QObject(parent), s(services), cut(cut), divide(divide), join(join),
      runner(new CopyRunner(this))
{
    // These handlers use report, which startCopy fills before it starts the runner; there is no
    // bar to reach before the first copy.
    connect(runner, &CopyRunner::progressed, this,
            [this](float value) { report.bar->setValue(value); });
    connect(runner, &CopyRunner::waitingForTheFile, this, [this] { report.bar->setWorking(); });
    connect(runner, &CopyRunner::finished, this, &SurgeryCommands::copyEnded);
    connect(cut.fltCutAndSave, &MorphButton::Click, this, &SurgeryCommands::fltCutAndSave_Click);
    connect(divide.fltDivide, &MorphButton::Click, this, &SurgeryCommands::fltDivide_Click);
    connect(join.fltMerge, &MorphButton::Click, this, &SurgeryCommands::fltMerge_Click);
    for (int index = 0; index < 2; ++index)
        connect(join.fltBrowse[index], &MorphButton::Click, this,
                [this, index] { fltBrowse_Click(index); });
    connect(divide.fltBrowse3, &MorphButton::Click, this, &SurgeryCommands::fltBrowse3_Click);
    connect(divide.fltBrowse1, &MorphButton::Click, this, &SurgeryCommands::fltBrowse1_Click);
    connect(divide.fltBrowseCue, &MorphButton::Click, this, &SurgeryCommands::fltBrowseCue_Click);
    for (int index = 0; index < 3; ++index)
        connect(join.optMerge[index], &QRadioButton::clicked, this,
                [this, index] { optMerge_Click(index); });
}

const std::array<QLineEdit*, 2>& SurgeryCommands::insertTimeBoxes() const
{
    return divide.txtTime;
}

ProgressBar& SurgeryCommands::cutBar() const
{
    return *join.Progress;
}

bool SurgeryCommands::copyRunning() const
{
    return runner->busy();
}

void SurgeryCommands::showError(const QString& text)
{
    s.prompts->showMessage(s.owner, text, "Error", MessageIcon::Error);
}

void SurgeryCommands::showFinish(const QString& text)
{
    s.prompts->showMessage(s.owner, text, "Finish", MessageIcon::Information);
}

QString SurgeryCommands::playerFile() const
{
    const QString quoted = s.player->FileName();
    // The name comes in quotes, one character at each end: ten characters yield the eight between
    // them. For an empty name position 1 lies past the end, and mid gives an empty string.
    return quoted.mid(1, quoted.size() - 2);
}

void SurgeryCommands::letPlayerGoOf(const QString& output)
{
    // A file the player holds that a job writes over would pair the new bytes with the old play
    // length and an old mark.
    const QString held = playerFile();
    // An empty output, which partOfPlayerFile gives when no part matches, leaves the player as it
    // is.
    if (!held.isEmpty() && !output.isEmpty() && sameFile(output, held))
        s.closePlayerFile();
}

QString SurgeryCommands::partOfPlayerFile(const QString& folder, double count) const
{
    // The folder of the player's file is not compared here. With "Varnosk3.mp3" in the player, a
    // count of 5 gives part 3 in folder and a count of 2 gives nothing; letPlayerGoOf then
    // compares the whole paths.
    const qint64 part = partNumberOf(QFileInfo(playerFile()).fileName());
    if (part < 1 || part > count || count > MostParts)
        return {};
    return partFileName(folder, int(part));
}

bool SurgeryCommands::refuseWhileCopying()
{
    // True tells the caller to stop: the message has been shown already.
    if (!copyRunning())
        return false;
    showError(AnotherCopyRuns);
    return true;
}

bool SurgeryCommands::agreeToReplace(const QStringList& targets, bool& withoutTrash)
{
    const QStringList lost = untrashable(targets);
    // withoutTrash is set before the question and stays true when the answer is no, so a caller
    // has to test the returned value first.
    withoutTrash = !lost.isEmpty();
    if (lost.isEmpty())
        return true;
    const QString question =
        lost.size() == 1
            ? QString("\"%1\" will be replaced and cannot be restored from the trash. Replace it?")
                  .arg(lost.first())
            : QString("%1 earlier parts in \"%2\" will be replaced and cannot be restored from "
                      "the trash. Replace them?")
                  .arg(lost.size())
                  .arg(QFileInfo(lost.first()).path());
    return s.prompts->askYesNo(s.owner, question, "Replace");
}

void SurgeryCommands::startCopy(ProgressBar& bar, CopyRunner::Job job, const QString& output,
                                const QString& finished, Describe describe, bool withoutTrash,
                                std::shared_ptr<QString> note)
{
    // One list shared by the job, which appends the files reported as trashed, and by report, from
    // which copyEnded reads it.
    auto trashed = std::make_shared<QStringList>();
    report = {&bar, finished, std::move(describe), trashed, std::move(note)};
    bar.show();
    // The list is written on the copy's thread and read once that has ended.
    runner->start(
        [job = std::move(job), withoutTrash, trashed](ProgressSink& progress,
                                                      const ChunkFiles& files) {
            // files is const, so the consent and the trash callback are set on a copy, which the
            // job then gets.
            ChunkFiles replacing = files;
            replacing.allowReplaceWithoutTrash(withoutTrash);
            replacing.setTrashReport([trashed](const QString& file) { trashed->append(file); });
            job(progress, replacing);
        },
        output);
}

void SurgeryCommands::copyEnded()
{
    report.bar->hide();
    // Listeners hear of the end before the message is shown, with the bar hidden already.
    emit copyFinished();
    const QString inTrash = inTrashText(*report.trashed);
    if (const std::optional<SurgeryError>& failure = runner->failure()) {
        showError(report.describe(*failure));
    } else {
        // The finish text comes first, then the job's note and the text on trashed files, with
        // empty ones left out. A job without a note leaves report.note null.
        QStringList lines{report.finished};
        for (const QString& line : {report.note ? *report.note : QString(), inTrash}) {
            if (!line.isEmpty())
                lines += line;
        }
        showFinish(lines.join(u'\n'));
    }
    report.bar->setValue(0);
}

void SurgeryCommands::fltCutAndSave_Click()
{
    if (refuseWhileCopying())
        return;
    // The mark and the player are checked before the picker opens, so that nobody chooses a name
    // for a cut these checks refuse.
    if (!s.marks->isSet()) {
        showError("Please specify cut mark");
        return;
    }
    if (s.player->FileName().isEmpty()) {
        showError("Please play your mp3 first");
        return;
    }
    // A copy of the mark goes into the job, which therefore does not read s.marks while it runs.
    const CutMark mark{s.marks->start(), s.marks->end(), s.marks->sampleRate(),
                       lengthReply(*s.player)};
    if (const std::optional<QString> refusal = cutRefusedBeforeSaving(playerFile(), mark)) {
        showError(*refusal);
        return;
    }
    s.dialog->setHWnd(s.owner);
    s.dialog->setFlags(SaveWithPrompt);
    s.dialog->ShowSave();
    const QString target = s.dialog->FileName();
    // The picker runs an event loop of its own: a copy that started meanwhile (a screen reader's
    // delayed press) keeps the copy thread and its bar, and the cut is refused.
    if (copyRunning()) {
        // A cancelled picker gives an empty name; then there is no cut to refuse and no message.
        if (!target.isEmpty())
            showError(AnotherCopyRuns);
        return;
    }
    // The cut shows its progress on the join panel's bar.
    cutBar().setValue(0);
    if (target.isEmpty())
        return;

    bool withoutTrash = false;
    if (!agreeToReplace({target}, withoutTrash))
        return;
    const QString source = playerFile();
    letPlayerGoOf(target);
    startCopy(
        cutBar(),
        [source, target, mark](ProgressSink& bar, const ChunkFiles& files) {
            cutMarked(source, target, mark, bar, files);
        },
        target, "Part of music has been saved successfully",
        [](const SurgeryError& error) {
            return error.number() == SurgeryError::Overflow ? TooBigToCut : error.description();
        },
        withoutTrash);
}

void SurgeryCommands::fltDivide_Click()
{
    if (refuseWhileCopying())
        return;
    DivideForm form = divideForm();
    double count = 0;
    if (form.mode == DivideMode::EqualParts) {
        // The test !(v > 0) refuses 0 and a negative count, and a NaN too, for which v <= 0 would
        // be false.
        const double v = leadingNumber(divide.txtNumDivide->text());
        // A count that rounds to no part at all is refused like 0.
        if (!(v > 0) || roundHalfEven(v) == 0) {
            showError("Please inter divide number");
            divide.txtNumDivide->clear();
            divide.txtNumDivide->setFocus();
            return;
        }
        count = roundHalfEven(v);
        // Converting a double beyond the range of int is undefined, so 3000000000 is capped at
        // 2147483647 first. count keeps the full value for the test inside the job.
        form.parts = int(std::min<double>(count, std::numeric_limits<int>::max()));
    }
    if (form.source.isEmpty()) {
        showError("Please specify source mp3 file name");
        return;
    }
    if (form.folder.isEmpty()) {
        showError("Please specify destination directory");
        return;
    }
    // For equal parts only the near-pause box can be refused here; the count was read above.
    const DivideFormReading reading = readDivideForm(form);
    if (!reading.refusal.isEmpty()) {
        showError(reading.refusal);
        return;
    }
    divide.ProgressBar1->setValue(0);

    // Only the equal parts tell how many parts they write before the file is read; the other ways
    // may write as many as the folder can hold, and every earlier part there is asked about.
    const bool equalParts = form.mode == DivideMode::EqualParts;
    const double mostWritten = equalParts ? count : MostParts;
    // The files that may be replaced: the earlier parts found in the folder for the other ways,
    // the names for count parts when the parts are equal, and none when count exceeds MostParts,
    // as such a divide is refused before it writes.
    const QStringList replaced = !equalParts          ? earlierParts(form.folder)
                                 : count <= MostParts ? partFileNames(form.folder, int(count))
                                                      : QStringList();
    bool withoutTrash = false;
    if (!agreeToReplace(replaced, withoutTrash))
        return;
    // Out of many parts the player can hold just one, so the number in its file name picks the
    // single path to compare.
    letPlayerGoOf(partOfPlayerFile(form.folder, mostWritten));
    // Written by the job with the text Divide returns, and read by copyEnded through report.
    auto note = std::make_shared<QString>();
    // The typed text is taken along because a job off the GUI thread may not touch widgets, and
    // the overflow message quotes it as typed.
    startCopy(
        *divide.ProgressBar1,
        [request = reading.request, count, typed = divide.txtNumDivide->text(),
         note](ProgressSink& bar, const ChunkFiles& files) {
            // A count beyond the most parts is refused by the divide itself, before it writes.
            if (request.mode == DivideMode::EqualParts &&
                count > std::numeric_limits<qint32>::max())
                throw SurgeryError(
                    SurgeryError::Overflow,
                    QString("Cannot divide into %1 parts: the number is too large.").arg(typed));
            *note = Divide(request, bar, files);
        },
        form.folder, "Your file has been divided successfully", ownDescription, withoutTrash, note);
}

DivideForm SurgeryCommands::divideForm() const
{
    // The order has to match the optDivide buttons: button 0 is equal parts, button 3 the cue
    // sheet.
    static constexpr std::array ways{DivideMode::EqualParts, DivideMode::Length,
                                     DivideMode::AtPauses, DivideMode::CueSheet};
    DivideForm form;
    form.source = divide.txtSourcediv->text();
    form.folder = divide.txtDir->text();
    // With no button checked the mode keeps its default, equal parts. parts is not set here;
    // fltDivide_Click reads it.
    for (size_t way = 0; way < ways.size(); ++way) {
        if (divide.optDivide[way]->isChecked())
            form.mode = ways[way];
    }
    form.partTime = {divide.txtPartTime[0]->text(), divide.txtPartTime[1]->text()};
    form.pauseLength = divide.txtPauseLength->text();
    form.pauseLevel = divide.txtPauseLevel->text();
    form.shortestPart = divide.txtShortestPart->text();
    form.cueSheet = divide.txtCue->text();
    form.nearPause = divide.chkNearPause->isChecked();
    form.nearPauseSeconds = divide.txtNearPause->text();
    return form;
}

JoinForm SurgeryCommands::joinForm() const
{
    JoinForm form;
    form.file1 = join.txtSource->text();
    form.file2 = join.txtDest->text();
    for (int index = 0; index < 3; ++index)
        form.modeChecked[index] = join.optMerge[index]->isChecked();
    // The insert time is typed on the divide panel.
    form.minutes = insertTimeBoxes()[0]->text();
    form.seconds = insertTimeBoxes()[1]->text();
    return form;
}

void SurgeryCommands::refuseInsertTime()
{
    showError(OutOfRealTime);
    clearInsertTime();
}

void SurgeryCommands::clearInsertTime()
{
    // The boxes are on the divide panel; the first has the focus once that panel shows.
    for (QLineEdit* box : insertTimeBoxes())
        box->clear();
    insertTimeBoxes()[0]->setFocus();
}

void SurgeryCommands::fltMerge_Click()
{
    if (refuseWhileCopying())
        return;
    join.Progress->setValue(0);
    const JoinRequest request = readJoinRequest(joinForm());
    // timeRefused is tested first: such a request has its refusal filled as well, and that branch
    // would leave the time boxes as they are.
    if (request.timeRefused) {
        refuseInsertTime();
        return;
    }
    if (!request.refusal.isEmpty()) {
        showError(request.refusal);
        return;
    }

    const auto describe = [this](const SurgeryError& error) {
        if (error.description() == OutOfRealTime && error.number() == SurgeryError::InvalidArgument)
            clearInsertTime();
        return error.number() == SurgeryError::FileAccess ? FileInUse : error.description();
    };
    InsertAt at{request.mode};
    // File 1's length comes from its analysis. Still running, it is waited for on the copy
    // thread, and the insert time is checked there before anything is written.
    std::shared_ptr<Mp3Analysis> lengthPending;
    if (at.mode == JoinMode::Middle) {
        try {
            // A file 1 that is missing, no file or empty is reported for what it is, not as a
            // length the player cannot tell.
            joinFileLength(request.file1, ChunkFiles());
            lengthPending = Mp3Analyses::shared().of(request.file1);
            // A finished analysis gives the length at once, and the reset tells the code below and
            // the job that nothing is left to wait for.
            if (lengthPending->indexed()) {
                at.playSeconds = analysedPlaySeconds(*lengthPending, request.file1);
                lengthPending.reset();
            }
        } catch (const SurgeryError& error) {
            showError(describe(error));
            join.Progress->setValue(0);
            return;
        }
        if (!lengthPending) {
            if (!insertTimeAccepted(request.minutes, request.seconds, at.playSeconds)) {
                refuseInsertTime();
                return;
            }
            at.seconds = insertSeconds(request.minutes, request.seconds);
        }
    }

    bool withoutTrash = false;
    if (!agreeToReplace({request.file1}, withoutTrash))
        return;
    // File 1 is the file the join writes, so the player gives it up, but only after the consent: a
    // user who declines keeps it loaded.
    letPlayerGoOf(request.file1);
    // The job keeps the analysis alive through its shared pointer and is mutable because it fills
    // in its own copy of at.
    startCopy(
        *join.Progress,
        [file1 = request.file1, file2 = request.file2, at, lengthPending, minutes = request.minutes,
         seconds = request.seconds](ProgressSink& bar, const ChunkFiles& files) mutable {
            if (lengthPending) {
                at.playSeconds = analysedPlaySeconds(*lengthPending, file1);
                if (!insertTimeAccepted(minutes, seconds, at.playSeconds))
                    throw insertTimeBeyondTheEnd();
                at.seconds = insertSeconds(minutes, seconds);
            }
            Join(file1, file2, at, bar, files);
        },
        request.file1, request.finished, describe, withoutTrash);
}

QString SurgeryCommands::pickExistingFile()
{
    // Cut and Save sets its own flags on this same dialog, so they are set again before each use.
    s.dialog->setHWnd(s.owner);
    s.dialog->setFlags(OpenOneFile);
    s.dialog->ShowOpen();
    return beforeFirstNul(s.dialog->FileName());
}

void SurgeryCommands::fltBrowse_Click(int index)
{
    const QString path = pickExistingFile();
    if (path.isEmpty())
        return;
    (index == 0 ? join.txtSource : join.txtDest)->setText(path);
    // The middle mode will ask for file 1's length: its analysis starts now.
    if (index == 0)
        analyseAhead(path);
}

void SurgeryCommands::fltBrowse3_Click()
{
    const QString path = pickExistingFile();
    if (!path.isEmpty())
        divide.txtSourcediv->setText(path);
}

void SurgeryCommands::fltBrowse1_Click()
{
    cBrowseForFolder picker(*s.prompts);
    divide.txtDir->setText(picker.BrowseForFolder(s.owner));
}

void SurgeryCommands::fltBrowseCue_Click()
{
    // The same steps as pickExistingFile, apart from the dialog shown, which is the one for cue
    // sheets.
    s.dialog->setHWnd(s.owner);
    s.dialog->setFlags(OpenOneFile);
    s.dialog->ShowOpenCueSheet();
    const QString path = beforeFirstNul(s.dialog->FileName());
    if (!path.isEmpty())
        divide.txtCue->setText(path);
}

void SurgeryCommands::optMerge_Click(int index)
{
    // Button 2 is the middle mode, the only one that reads an insert time.
    const bool middle = index == 2;
    for (QLineEdit* box : divide.txtTime)
        box->setEnabled(middle);
    for (QLabel* label : divide.Label2)
        label->setEnabled(middle);
}
