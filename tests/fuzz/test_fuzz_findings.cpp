// Replays every committed fuzz input, the seeds and the kept findings alike, through the same
// entries the fuzzers call, so that a fault once found stays fixed in the ordinary build.
#include "FuzzTargets.h"

#include <QDir>
#include <QFile>
#include <QTest>

class TestFuzzFindings : public QObject
{
    Q_OBJECT

private slots:
    void everyInputKeepsThePromises_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("path");
        const QDir inputs(QStringLiteral(VARNOSK_FUZZ_INPUTS));
        for (const QString& kind : {QStringLiteral("corpus"), QStringLiteral("regressions")}) {
            const QDir kindFolder(inputs.filePath(kind));
            for (const QString& target : kindFolder.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
                const QDir targetFolder(kindFolder.filePath(target));
                for (const QString& name : targetFolder.entryList(QDir::Files)) {
                    const QString tag = kind + u'/' + target + u'/' + name;
                    QTest::newRow(qPrintable(tag)) << target << targetFolder.filePath(name);
                }
            }
        }
    }

    void everyInputKeepsThePromises()
    {
        QFETCH(QString, target);
        QFETCH(QString, path);
        const FuzzEntry entry = fuzzEntry(target);
        QVERIFY2(entry, qPrintable(QStringLiteral("no fuzz target is called %1").arg(target)));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString fault = entry(file.readAll());
        QVERIFY2(fault.isEmpty(), qPrintable(fault));
    }
};

QTEST_GUILESS_MAIN(TestFuzzFindings)
#include "test_fuzz_findings.moc"
