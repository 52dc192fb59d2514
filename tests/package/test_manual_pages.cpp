// The manual pages against the programs they describe: each lists in OPTIONS exactly the options
// that the program's --help lists, and each has the sections a reader of manual pages looks for.
#include "ToolRun.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Every option named in a text: "-q", "--quiet"; not the hyphen inside a word such as "re-encoded".
QSet<QString> optionsIn(const QString& text)
{
    static const QRegularExpression option(u"(?<![\\w-])--?[a-z][a-z-]*"_s);
    QSet<QString> options;
    for (const QRegularExpressionMatch& match : option.globalMatch(text))
        options.insert(match.captured());
    return options;
}

// The roff source of the page as built (before compression).
QString pageSource(const QString& page)
{
    QFile file(QStringLiteral(VARNOSK_PAGES "/") + page);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    return QString::fromUtf8(file.readAll());
}

// The text of one section of a roff page, its escaped hyphens made plain.
QString section(const QString& source, const QString& name)
{
    const qsizetype start = source.indexOf(u"\n.SH "_s + name + u'\n');
    if (start < 0)
        return {};
    const qsizetype bodyStart = source.indexOf(u'\n', start + 1);
    const qsizetype end = source.indexOf(u"\n.SH "_s, bodyStart);
    return source.mid(bodyStart, end < 0 ? -1 : end - bodyStart).replace(u"\\-"_s, u"-"_s);
}

// --help of a program as a terminal without a display runs it.
ToolRun help(const QString& program)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    environment.remove(u"QT_QPA_PLATFORM"_s);
    return runTool(program, {u"--help"_s}, environment);
}

} // namespace

class TestManualPages : public QObject
{
    Q_OBJECT

private slots:
    void pages_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("program");
        QTest::newRow("varnosk") << u"varnosk.1"_s << QStringLiteral(VARNOSK_PROGRAM);
        QTest::newRow("varnosk-cli") << u"varnosk-cli.1"_s << QStringLiteral(VARNOSK_CLI);
    }

    void theOptionsAreThoseOfHelp_data() { pages_data(); }
    void theOptionsAreThoseOfHelp()
    {
        QFETCH(QString, page);
        QFETCH(QString, program);
        const ToolRun run = help(program);
        QVERIFY2(run.exitCode == 0, qPrintable(described(program, {u"--help"_s}, run)));
        const QSet<QString> helped = optionsIn(run.out);
        QVERIFY2(helped.contains(u"--help"_s), qPrintable(run.out));

        const QString options = section(pageSource(page), u"OPTIONS"_s);
        QVERIFY2(!options.isEmpty(), qPrintable(page));
        const QSet<QString> listed = optionsIn(options);
        QVERIFY2(listed == helped,
                 qPrintable(u"only in the page: %1; only in --help: %2"_s.arg(
                     QStringList(QSet(listed).subtract(helped).values()).join(u' '),
                     QStringList(QSet(helped).subtract(listed).values()).join(u' '))));
    }

    void theUsualSectionsAreThere_data()
    {
        QTest::addColumn<QString>("page");
        QTest::addColumn<QString>("name");
        for (const QString& page : {u"varnosk.1"_s, u"varnosk-cli.1"_s})
            for (const QString& name : {u"NAME"_s, u"SYNOPSIS"_s, u"DESCRIPTION"_s, u"OPTIONS"_s,
                                        u"EXIT STATUS"_s, u"FILES"_s, u"EXAMPLES"_s})
                QTest::addRow("%s %s", qPrintable(page), qPrintable(name)) << page << name;
    }

    void theUsualSectionsAreThere()
    {
        QFETCH(QString, page);
        QFETCH(QString, name);
        QVERIFY(!section(pageSource(page), name).trimmed().isEmpty());
    }

    // The examples are real command lines: each one of varnosk-cli names a job it has.
    void theExamplesUseTheJobsOfHelp()
    {
        const ToolRun run = help(QStringLiteral(VARNOSK_CLI));
        QCOMPARE(run.exitCode, 0);
        static const QRegularExpression example(u"^varnosk-cli (\\w+) "_s,
                                                QRegularExpression::MultilineOption);
        const QString examples = section(pageSource(u"varnosk-cli.1"_s), u"EXAMPLES"_s);
        QStringList jobs;
        for (const QRegularExpressionMatch& match : example.globalMatch(examples))
            jobs += match.captured(1);
        QCOMPARE(jobs, (QStringList{u"cut"_s, u"divide"_s, u"join"_s, u"join"_s, u"remove"_s,
                                    u"restore"_s}));
        for (const QString& job : jobs)
            QVERIFY2(run.out.contains(u"varnosk-cli "_s + job + u' '), qPrintable(job));
    }
};

QTEST_GUILESS_MAIN(TestManualPages)
#include "test_manual_pages.moc"
