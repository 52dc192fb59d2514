// Installs the build into a temporary prefix, as `make install PREFIX=...` does, and checks that a
// desktop finds the program there: a valid entry that starts the installed program and names an
// icon installed at every size; and that the command-line tool is installed beside it.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The keys of the [Desktop Entry] group.
QMap<QString, QString> desktopEntry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QMap<QString, QString> keys;
    bool inEntry = false;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (line.startsWith(u'['))
            inEntry = line == u"[Desktop Entry]";
        else if (inEntry && line.contains(u'='))
            keys.insert(line.section(u'=', 0, 0), line.section(u'=', 1));
    }
    return keys;
}

// Runs a program to its end and keeps what it printed; true when it succeeded.
bool run(const QString& program, const QStringList& arguments, QString& output)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    const bool finished = process.waitForFinished(60000);
    output = QString::fromLocal8Bit(process.readAll());
    const bool succeeded =
        finished && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    if (!succeeded)
        output += process.errorString();
    return succeeded;
}

} // namespace

class TestDesktopInstall : public QObject
{
    Q_OBJECT

    QTemporaryDir m_prefix;

    QString installed(const QString& path) const { return m_prefix.filePath(path); }
    QString entryPath() const
    {
        return installed(QStringLiteral("share/applications/" VARNOSK_APP_ID ".desktop"));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_prefix.isValid());
        QString output;
        QVERIFY2(run(QStringLiteral(VARNOSK_CMAKE),
                     {QStringLiteral("--install"), QStringLiteral(VARNOSK_BUILD_DIR),
                      QStringLiteral("--prefix"), m_prefix.path()},
                     output),
                 qPrintable(output));
    }

    void theEntryIsValid()
    {
        const QString validator =
            QStandardPaths::findExecutable(QStringLiteral("desktop-file-validate"));
        QVERIFY2(!validator.isEmpty(),
                 "desktop-file-validate is missing (Debian desktop-file-utils)");
        QString output;
        QVERIFY2(run(validator, {entryPath()}, output), qPrintable(output));
        QCOMPARE(output, QString()); // not even a hint
    }

    void theEntryStartsTheInstalledProgram()
    {
        const QMap<QString, QString> entry = desktopEntry(entryPath());
        QCOMPARE(entry.value(QStringLiteral("Name")), QStringLiteral("Varnosk"));
        // Files opened with it from a file manager arrive as local paths, several at once.
        QCOMPARE(entry.value(QStringLiteral("Exec")), QStringLiteral("varnosk %F"));
        QCOMPARE(entry.value(QStringLiteral("MimeType")), QStringLiteral("audio/mpeg;"));
        QCOMPARE(entry.value(QStringLiteral("Terminal")), QStringLiteral("false"));
        const QFileInfo program(installed(QStringLiteral("bin/")) +
                                entry.value(QStringLiteral("Exec")).section(u' ', 0, 0));
        QVERIFY2(program.isFile() && program.isExecutable(), qPrintable(program.filePath()));
    }

    // The tool for scripts stands beside the program and runs from there.
    void theCommandLineToolIsInstalledBesideTheProgram()
    {
        const QFileInfo tool(installed(QStringLiteral("bin/varnosk-cli")));
        QVERIFY2(tool.isFile() && tool.isExecutable(), qPrintable(tool.filePath()));
        QString output;
        QVERIFY2(run(tool.filePath(), {QStringLiteral("--version")}, output), qPrintable(output));
        QCOMPARE(output, QStringLiteral("varnosk-cli " VARNOSK_VERSION "\n"));
    }

    void theEntryNamesAnIconInstalledAtEverySize_data()
    {
        QTest::addColumn<int>("size");
        for (const int size : {16, 32, 48, 64, 128, 256})
            QTest::addRow("%dx%d", size, size) << size;
    }

    void theEntryNamesAnIconInstalledAtEverySize()
    {
        QFETCH(int, size);
        const QString name = desktopEntry(entryPath()).value(QStringLiteral("Icon"));
        QCOMPARE(name, QStringLiteral("varnosk"));
        const QString path =
            installed(QStringLiteral("share/icons/hicolor/%1x%1/apps/%2.png").arg(size).arg(name));
        const QImage icon(path);
        QVERIFY2(!icon.isNull(), qPrintable(path));
        QCOMPARE(icon.size(), QSize(size, size));
        // A rounded badge: the corners show the desktop behind it.
        QVERIFY(icon.hasAlphaChannel());
        QCOMPARE(qAlpha(icon.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(icon.pixel(size / 2, size / 2)), 255);
    }

    void theWindowIconIsBuiltIntoTheProgram()
    {
        const QImage builtIn(QStringLiteral(":/varnosk.png"));
        QCOMPARE(builtIn.size(), QSize(256, 256));
        const QImage installedIcon(
            installed(QStringLiteral("share/icons/hicolor/256x256/apps/varnosk.png")));
        QCOMPARE(builtIn, installedIcon);
    }
};

QTEST_GUILESS_MAIN(TestDesktopInstall)
#include "test_desktop_install.moc"
