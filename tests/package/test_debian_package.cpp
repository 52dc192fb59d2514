// The Debian package as `make package` builds it, built afresh into a scratch folder and unpacked,
// then checked with the tools a distribution checks packages with: the files it holds, the fields
// apt reads, the AppStream metainfo, the desktop entry, the manual pages, the completion, lintian.
#include "ToolRun.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

const QString appId = QStringLiteral(VARNOSK_APP_ID);
// Both macros must expand to string literals. The "-1" is joined on at compile time: a
// VARNOSK_VERSION of "1.2.0" would give "1.2.0-1".
const QString debianVersion = QStringLiteral(VARNOSK_VERSION "-1");

// What the package installs, and nothing else.
QStringList expectedFiles()
{
    QStringList files{
        u"usr/bin/varnosk"_s,
        u"usr/bin/varnosk-cli"_s,
        u"usr/share/applications/"_s + appId + u".desktop"_s,
        u"usr/share/metainfo/"_s + appId + u".metainfo.xml"_s,
        u"usr/share/man/man1/varnosk.1.gz"_s,
        u"usr/share/man/man1/varnosk-cli.1.gz"_s,
        u"usr/share/bash-completion/completions/varnosk-cli"_s,
        u"usr/share/doc/varnosk/copyright"_s,
        u"usr/share/doc/varnosk/changelog.Debian.gz"_s,
        u"usr/share/lintian/overrides/varnosk"_s,
    };
    for (const int size : {16, 32, 48, 64, 128, 256})
        files += u"usr/share/icons/hicolor/%1x%1/apps/varnosk.png"_s.arg(size);
    // The comparison goes item by item, so this list and the one read from disk are both sorted by
    // the same rule.
    files.sort();
    return files;
}

// A fresh shell that has the system's bash-completion and the package's completion loaded, asked
// what it offers for a command line (the word under the cursor is the line's last).
const char completionScript[] = R"(
source /usr/share/bash-completion/bash_completion || exit 3
source "$1" || exit 4
COMP_LINE=$2
COMP_POINT=${#COMP_LINE}
read -ra COMP_WORDS <<<"$COMP_LINE"
[[ $COMP_LINE == *' ' ]] && COMP_WORDS+=('')
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
_varnosk_cli varnosk-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";

} // namespace

// Qt Test runs initTestCase first, once; the other slots only read the package and the unpacked
// tree it leaves in m_scratch, so they do not depend on each other's order. If it fails, Qt Test
// skips them. The folder goes away with the object.
class TestDebianPackage : public QObject
{
    Q_OBJECT

    QTemporaryDir m_scratch;
    // Path of the built .deb, empty until initTestCase has checked the name cpack gave it.
    QString m_deb;

    QString unpacked(const QString& path = {}) const
    {
        return m_scratch.filePath(u"root/"_s + path);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_scratch.isValid());
        // cpack looks for dpkg-shlibdeps by itself when it works out Depends, so the path found
        // here is not passed on; the check turns a missing tool into a clear failure.
        VARNOSK_REQUIRE_TOOL(shlibdeps, "dpkg-shlibdeps", "dpkg-dev");
        VARNOSK_REQUIRE_TOOL(dpkgDeb, "dpkg-deb", "dpkg");

        // As `make package` does, but into the scratch folder.
        const QStringList cpack{
            u"-G"_s,       u"DEB"_s,
            u"-B"_s,       m_scratch.filePath(u"out"_s),
            u"--config"_s, QStringLiteral(VARNOSK_BUILD_DIR "/CPackConfig.cmake")};
        const ToolRun built =
            runTool(QStringLiteral(VARNOSK_CPACK), cpack, QProcessEnvironment::systemEnvironment(),
                    QStringLiteral(VARNOSK_BUILD_DIR));
        QVERIFY2(built.exitCode == 0, qPrintable(described(u"cpack"_s, cpack, built)));

        const QStringList debs =
            QDir(m_scratch.filePath(u"out"_s)).entryList({u"varnosk_*.deb"_s}, QDir::Files);
        const ToolRun architecture = runTool(u"dpkg"_s, {u"--print-architecture"_s});
        // Comparing whole lists demands exactly one package, which debs.first() below relies on.
        // With version 1.2.0-1 on amd64 the name must be varnosk_1.2.0-1_amd64.deb; trimmed()
        // drops the newline dpkg prints after the architecture.
        QCOMPARE(debs, QStringList{
                           u"varnosk_%1_%2.deb"_s.arg(debianVersion, architecture.out.trimmed())});
        m_deb = m_scratch.filePath(u"out/"_s + debs.first());

        // -x only unpacks the files: nothing is installed and no maintainer script runs, so the
        // test needs no root rights.
        const ToolRun extracted = runTool(dpkgDeb, {u"-x"_s, m_deb, unpacked()});
        QVERIFY2(extracted.exitCode == 0, qPrintable(extracted.err));
    }

    void itHoldsTheProgramsAndWhatDesktopsAndShellsRead()
    {
        QStringList files;
        // Hidden and System bring in dot files and broken links too, so a stray one shows up as a
        // difference. Folders themselves are not listed.
        QDirIterator it(unpacked(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            files += QDir(unpacked()).relativeFilePath(it.next());
        files.sort();
        QCOMPARE(files, expectedFiles());
    }

    void itsFieldsLetAptInstallIt_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("name") << u"Package"_s << u"^varnosk$"_s;
        QTest::newRow("version") << u"Version"_s
                                 << u"^"_s + QRegularExpression::escape(debianVersion) + u'$';
        QTest::newRow("section") << u"Section"_s << u"^sound$"_s;
        QTest::newRow("maintainer") << u"Maintainer"_s << u"^[^<]+ <[^@>]+@[^@>]+>$"_s;
        // Computed from the libraries the programs link.
        QTest::newRow("libmpg123") << u"Depends"_s << u"\\blibmpg123-0 "_s;
        // The space ending these patterns closes the package name and asks for a version bound
        // after it: "libsdl2-2.0-0 (>= 2.0.12)" matches, "libsdl2-2.0-0," does not.
        QTest::newRow("SDL2") << u"Depends"_s << u"\\blibsdl2-2\\.0-0 "_s;
        QTest::newRow("Qt Widgets") << u"Depends"_s << u"\\blibqt6widgets6 "_s;
        QTest::newRow("Qt Network") << u"Depends"_s << u"\\blibqt6network6 "_s;
        QTest::newRow("C library") << u"Depends"_s << u"\\blibc6 \\(>= "_s;
    }

    void itsFieldsLetAptInstallIt()
    {
        QFETCH(QString, field);
        QFETCH(QString, pattern);
        const ToolRun fields = runTool(u"dpkg-deb"_s, {u"--field"_s, m_deb, field});
        QCOMPARE(fields.exitCode, 0);
        QVERIFY2(QRegularExpression(pattern).match(fields.out.trimmed()).hasMatch(),
                 qPrintable(field + u": "_s + fields.out));
    }

    void theMetainfoValidatesWithoutAHint()
    {
        VARNOSK_REQUIRE_TOOL(appstreamcli, "appstreamcli", "appstream");
        const QStringList arguments{
            u"validate"_s, u"--no-net"_s, u"--explain"_s,
            unpacked(u"usr/share/metainfo/"_s + appId + u".metainfo.xml"_s)};
        const ToolRun run = runTool(appstreamcli, arguments);
        QVERIFY2(run.exitCode == 0, qPrintable(described(appstreamcli, arguments, run)));
        // Errors, warnings and infos all start a line with their letter.
        static const QRegularExpression issue(u"^[EWI]: "_s, QRegularExpression::MultilineOption);
        // A zero exit code still allows infos, so the printed text of both streams is searched as
        // well.
        QVERIFY2(!issue.match(run.out + run.err).hasMatch(), qPrintable(run.out + run.err));
    }

    // What the validator cannot know: the metainfo names what this package installs.
    void theMetainfoNamesWhatThePackageInstalls()
    {
        QFile file(unpacked(u"usr/share/metainfo/"_s + appId + u".metainfo.xml"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QXmlStreamReader xml(&file);
        QStringList binaries, launchables, releases, mediatypes;
        QString id;
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            // Elements are told apart by name alone, at any depth, and gathered in document order.
            // readElementText() moves the reader on, so name, a view into the reader's data, must
            // not be used after it; each branch reads as its last step.
            const auto name = xml.name();
            if (name == u"release")
                releases += xml.attributes().value(u"version"_s).toString();
            else if (name == u"id")
                id = xml.readElementText();
            else if (name == u"binary")
                binaries += xml.readElementText();
            else if (name == u"launchable")
                launchables += xml.readElementText();
            else if (name == u"mediatype")
                mediatypes += xml.readElementText();
        }
        // atEnd() is also true after an error, so a broken file would otherwise just end the loop
        // early. A child element inside one of the texts read above counts as an error too.
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        QCOMPARE(id, appId);
        QCOMPARE(binaries, (QStringList{u"varnosk"_s, u"varnosk-cli"_s}));
        for (const QString& binary : binaries)
            QVERIFY2(QFileInfo(unpacked(u"usr/bin/"_s + binary)).isExecutable(),
                     qPrintable(binary));
        QCOMPARE(launchables, QStringList{appId + u".desktop"_s});
        QVERIFY(QFileInfo::exists(unpacked(u"usr/share/applications/"_s + launchables.first())));
        QCOMPARE(mediatypes, QStringList{u"audio/mpeg"_s});
        // value(0) gives an empty string when there is no release, so the comparison fails instead
        // of the index going out of range.
        QCOMPARE(releases.value(0), QStringLiteral(VARNOSK_VERSION)); // the newest comes first
    }

    void theDesktopEntryValidatesWithoutAHint()
    {
        VARNOSK_REQUIRE_TOOL(validator, "desktop-file-validate", "desktop-file-utils");
        const QString entry = unpacked(u"usr/share/applications/"_s + appId + u".desktop"_s);
        const ToolRun run = runTool(validator, {entry});
        QCOMPARE(run.exitCode, 0);
        // desktop-file-validate can exit with 0 after mere hints or warnings, so silence is
        // demanded as well.
        QCOMPARE(run.out + run.err, QString());
    }

    void theManualPagesRenderWithoutWarnings_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("title");
        QTest::newRow("varnosk") << u"varnosk.1.gz"_s << u"VARNOSK(1)"_s;
        QTest::newRow("varnosk-cli") << u"varnosk-cli.1.gz"_s << u"VARNOSK-CLI(1)"_s;
    }

    void theManualPagesRenderWithoutWarnings()
    {
        QFETCH(QString, page);
        QFETCH(QString, title);
        VARNOSK_REQUIRE_TOOL(man, "man", "man-db");
        // groff is not called here: man formats the page through it, so it must be present.
        VARNOSK_REQUIRE_TOOL(groff, "groff", "groff-base");
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"MANWIDTH"_s, u"80"_s);
        environment.insert(u"MAN_KEEP_FORMATTING"_s, u""_s);
        const QStringList arguments{u"--warnings"_s, u"-l"_s,
                                    unpacked(u"usr/share/man/man1/"_s + page)};
        const ToolRun run = runTool(man, arguments, environment);
        // A groff warning need not change man's exit code, so stderr must be empty too.
        QVERIFY2(run.exitCode == 0 && run.err.isEmpty(),
                 qPrintable(described(man, arguments, run)));
        QVERIFY2(run.out.startsWith(title), qPrintable(run.out.left(200)));
        QVERIFY2(run.out.contains(u"\nEXIT STATUS\n"_s), qPrintable(run.out));
        // man wraps running text to MANWIDTH, but not lines the source marks as preformatted, so
        // an example that is too long shows up here.
        for (const QString& line : run.out.split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    void theCompletionParses()
    {
        const QString completion = unpacked(u"usr/share/bash-completion/completions/varnosk-cli"_s);
        const ToolRun run = runTool(u"bash"_s, {u"-n"_s, completion});
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.err, QString());
    }

    void theCompletionOffersWhatFits_data()
    {
        // The output is sorted before the comparison, so each expected list must be in code order:
        // "--" before "--from", and LOUD.MP3 before parts, as capitals come first.
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("offered");
        // The trailing space starts a new, empty word: the words are varnosk-cli and "", and the
        // cursor is at word 1. Without it, as in the next row, the last word is the one being
        // completed.
        QTest::newRow("a job") << u"varnosk-cli "_s
                               << QStringList{u"cut"_s, u"divide"_s, u"join"_s, u"remove"_s,
                                              u"restore"_s};
        QTest::newRow("the job begun") << u"varnosk-cli d"_s << QStringList{u"divide"_s};
        QTest::newRow("options before a job")
            << u"varnosk-cli --"_s
            << QStringList{u"--"_s, u"--help"_s, u"--quiet"_s, u"--version"_s};
        QTest::newRow("cut's options")
            << u"varnosk-cli cut a.mp3 --"_s
            << QStringList{u"--"_s,        u"--from"_s, u"--keep-frames"_s, u"--quiet"_s,
                           u"--replace"_s, u"--snap"_s, u"--to"_s};
        QTest::newRow("divide's options")
            << u"varnosk-cli divide --p"_s << QStringList{u"--parts"_s};
        QTest::newRow("join's options") << u"varnosk-cli join --a"_s << QStringList{u"--at"_s};
        QTest::newRow("where to join")
            << u"varnosk-cli join a.mp3 b.mp3 --at "_s << QStringList{u"end"_s, u"start"_s};
        QTest::newRow("no guess at a time")
            << u"varnosk-cli cut a.mp3 b.mp3 --from "_s << QStringList{};
        // The fixture folder holds song.mp3, LOUD.MP3, notes.txt and the folder parts.
        QTest::newRow("mp3 to cut")
            << u"varnosk-cli cut "_s << QStringList{u"LOUD.MP3"_s, u"parts"_s, u"song.mp3"_s};
        // 1:30 belongs to --from, so cut must still be recognised as the job although it is the
        // third word after the program.
        QTest::newRow("mp3 after an option and its value")
            << u"varnosk-cli --from 1:30 cut song.mp3 "_s
            << QStringList{u"LOUD.MP3"_s, u"parts"_s, u"song.mp3"_s};
        QTest::newRow("mp3 to divide")
            << u"varnosk-cli -q divide "_s << QStringList{u"LOUD.MP3"_s, u"parts"_s, u"song.mp3"_s};
        // The second name for divide is a folder, so the mp3 files drop out.
        QTest::newRow("a folder for the parts")
            << u"varnosk-cli divide song.mp3 "_s << QStringList{u"parts"_s};
        QTest::newRow("mp3 to join") << u"varnosk-cli join song.mp3 "_s
                                     << QStringList{u"LOUD.MP3"_s, u"parts"_s, u"song.mp3"_s};
        QTest::newRow("names after --")
            << u"varnosk-cli join -- "_s << QStringList{u"LOUD.MP3"_s, u"parts"_s, u"song.mp3"_s};
        QTest::newRow("nothing past the names")
            << u"varnosk-cli join song.mp3 song.mp3 "_s << QStringList{};
    }

    void theCompletionOffersWhatFits()
    {
        QFETCH(QString, line);
        QFETCH(QStringList, offered);
        // Each row gets its own folder, deleted on return. The shell runs inside it, so names are
        // offered relative to it, as song.mp3 and not with a path.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const QString& name : {u"song.mp3"_s, u"LOUD.MP3"_s, u"notes.txt"_s}) {
            QFile file(folder.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        QVERIFY(QDir(folder.path()).mkdir(u"parts"_s));

        const QString completion = unpacked(u"usr/share/bash-completion/completions/varnosk-cli"_s);
        // After -c and the script, bash takes the next argument as $0, so completion becomes $1
        // and line $2. Handing them over as arguments spares any quoting inside the script.
        const ToolRun run =
            runTool(u"bash"_s,
                    {u"-c"_s, QString::fromUtf8(completionScript), u"complete"_s, completion, line},
                    QProcessEnvironment::systemEnvironment(), folder.path());
        // Exit code 3 means the system's bash-completion failed to load, 4 the package's own file.
        QVERIFY2(run.exitCode == 0, qPrintable(run.err));
        // With nothing to offer, printf still prints one empty line; skipping empty parts turns it
        // into the empty list the rows expect.
        QStringList lines = run.out.split(u'\n', Qt::SkipEmptyParts);
        lines.sort();
        QCOMPARE(lines, offered);
    }

    // Its infos stay: the window's own spelling ("Lenth") and the compiler's default hardening.
    void lintianFindsNoErrorOrWarning()
    {
        VARNOSK_REQUIRE_TOOL(lintian, "lintian", "lintian");
        const ToolRun run = runTool(lintian, {m_deb});
        // A warning alone leaves lintian's exit code at 0 by default, so its lines are searched;
        // this pattern lets those starting with "I:" pass.
        static const QRegularExpression tag(u"^[EW]: .*$"_s, QRegularExpression::MultilineOption);
        QStringList tags;
        for (const QRegularExpressionMatch& match : tag.globalMatch(run.out))
            tags += match.captured();
        QVERIFY2(tags.isEmpty(), qPrintable(tags.join(u'\n')));
        QVERIFY2(run.exitCode == 0, qPrintable(run.out + run.err));
    }
};

// The guiless main starts a QCoreApplication, so the test runs without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDebianPackage)
#include "test_debian_package.moc"
