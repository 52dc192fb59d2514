// varnosk-cli's divides that look for pauses, read from the command line as typed and run as the
// program runs them, on the levels of the tests' stand-in for the file's analysis.
#include "CopyWatch.h"
#include "GeneratedFiles.h"
#include "Mp3Audio.h"
#include "PausedRecording.h"
#include "cli/CliArguments.h"
#include "cli/CliJobs.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

class TestCliDivideAtPauses : public QObject, CopyWatch
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_source;

private slots:
    void initTestCase()
    {
        m_source = PausedRecording::make(m_dir.path(), "talk.mp3", {"-b:a", "128k"});
    }
    void init() { resetWatch(); }

    void partsStartInPauses_data()
    {
        QTest::addColumn<QString>("options");
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QStringList>("told");
        QTest::newRow("at pauses")
            << "--at-pauses" << QStringList{"Varnosk1.mp3", "Varnosk2.mp3", "Varnosk3.mp3"}
            << QStringList();
        QTest::newRow("at short pauses, parts of 5 seconds at least, named")
            << "--at-pauses --min-pause 0.5 --min-part 5 --name talk-%n.mp3"
            << QStringList{"talk-1.mp3", "talk-2.mp3"} << QStringList();
        QTest::newRow("equal parts moved near pauses")
            << "--parts 4 --near-pause 3"
            << QStringList{"Varnosk1.mp3", "Varnosk2.mp3", "Varnosk3.mp3", "Varnosk4.mp3"}
            << QStringList{"1 of the 3 boundaries found no pause within 3 seconds and stayed "
                           "where it was."};
    }
    void partsStartInPauses()
    {
        QFETCH(QString, options);
        QFETCH(QStringList, parts);
        const QString folder = freshFolder(m_dir.path());
        // Frame edges, so that the parts' audio frames together are the source's.
        const ParsedCommandLine parsed =
            parseCommandLine(QStringList{"divide", m_source, folder, "--keep-frames"} +
                             options.split(u' ', Qt::SkipEmptyParts));
        QCOMPARE(parsed.error, QString());
        QStringList heard;
        runCliJob(parsed.request, m_bar, m_files, [&heard](const QString& news) { heard << news; });
        QFETCH(QStringList, told);
        // The parts written come first, then what the boundaries found.
        QCOMPARE(heard, QStringList{QString("Wrote %1 parts into \"%2\".")
                                        .arg(parts.size())
                                        .arg(QFileInfo(folder).fileName())} +
                            told);
        QCOMPARE(folderEntries(folder), parts);
        QByteArray audio;
        for (const QString& part : parts)
            audio += joinedAudioOf(readFile(folder + '/' + part));
        QCOMPARE(audio, joinedAudioOf(readFile(m_source)));
    }
};

QTEST_GUILESS_MAIN(TestCliDivideAtPauses)
#include "test_cli_divide_at_pauses.moc"
