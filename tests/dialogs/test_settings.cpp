/*
 * Pins down how the volume, the time display and the window width are read from the program's INI
 * file and written to it. Test mode first moves the file away from the person's own settings, and
 * init() then empties it before each test and each data row. Tests plant raw text with storeRaw(),
 * call the functions of Settings.h, and compare the values or the bytes of the file. Every store()
 * opens the same file, which is the only state the tests share.
 */
#include "dialogs/Settings.h"

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The store exactly as the program names it, so that a test reads and writes the same file.
QSettings store()
{
    // QSettings cannot be copied; returning it works because the object is built directly in the
    // caller's variable.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, u"Varnosk"_s, u"Varnosk"_s);
}

// Puts text under the [Setting] section just as a hand-edited file might hold it. The local
// QSettings writes its changes out when it is destroyed, so the entry is stored by the time this
// returns.
void storeRaw(const QString& key, const QString& text)
{
    QSettings settings = store();
    settings.setValue("Setting/" + key, text);
}

// Gives an empty array for a file that cannot be opened as well as for an empty one, so a store
// that was never written compares equal to QByteArray().
QByteArray storeFileBytes()
{
    QFile file(store().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void firstRunReadsTheDefaults();
    void storeLivesInTheTestArea();
    void volumeReading_data();
    void volumeReading();
    void timeElapsedReading_data();
    void timeElapsedReading();
    void windowWidthReading_data();
    void windowWidthReading();
    void otherSectionsDoNotCount();
    void writing_data();
    void writing();
    void volumeWithLettersIsWrittenBackAsItsNumber();
};

// Qt Test calls this once, ahead of the first init(). That order matters, since init() clears the
// store and must find the test location already in force.
void TestSettings::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestSettings::init()
{
    QSettings settings = store();
    settings.clear();
}

void TestSettings::firstRunReadsTheDefaults()
{
    QCOMPARE(readStoredVolume(), 500.0);
    QCOMPARE(readStoredTimeElapsed(), true);
    // Reading must not create entries: the defaults are returned, not written back.
    QCOMPARE(storeFileBytes(), QByteArray());
}

void TestSettings::storeLivesInTheTestArea()
{
    const QString testConfig =
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QVERIFY2(store().fileName().startsWith(testConfig), qPrintable(store().fileName()));
    QVERIFY(store().fileName().endsWith(u"/Varnosk/Varnosk.ini"_s));
}

void TestSettings::volumeReading_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<double>("volume");

    QTest::newRow("whole number") << "750" << 750.0;
    QTest::newRow("digits then letters") << "750abc" << 750.0;
    // The default of 500 is only for a missing key. A stored text that does not begin with a
    // number, or is empty, reads as 0.
    QTest::newRow("no number at the start") << "abc750" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("blank before the number") << " 250" << 250.0;
    QTest::newRow("fraction") << "12.5" << 12.5;
    // The comma ends the number whatever the locale, so this is 300 and not 300.5.
    QTest::newRow("comma after the number") << "300,5" << 300.0;
    QTest::newRow("largest") << "1000" << 1000.0;
}

void TestSettings::volumeReading()
{
    QFETCH(QString, stored);
    QFETCH(double, volume);

    storeRaw(u"Volume"_s, stored);
    QCOMPARE(readStoredVolume(), volume);
}

// Only the word False, in any case and with blanks around it, or a number equal to zero turns the
// setting off. All other texts here, the empty one included, read as true.
void TestSettings::timeElapsedReading_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("timeElapsed");

    QTest::newRow("True") << "True" << true;
    QTest::newRow("False") << "False" << false;
    QTest::newRow("false in lower case") << "false" << false;
    QTest::newRow("TRUE in upper case") << "TRUE" << true;
    QTest::newRow("False with blanks around") << " False " << false;
    QTest::newRow("zero") << "0" << false;
    QTest::newRow("one") << "1" << true;
    QTest::newRow("minus one") << "-1" << true;
    QTest::newRow("a fraction") << "0.5" << true;
    QTest::newRow("neither word nor number") << "maybe" << true;
    // Here the whole text has to be a number, unlike the volume, where leading digits are enough.
    // "0abc" is therefore not zero.
    QTest::newRow("number then letters") << "0abc" << true;
    QTest::newRow("empty") << "" << true;
}

void TestSettings::timeElapsedReading()
{
    QFETCH(QString, stored);
    QFETCH(bool, timeElapsed);

    storeRaw(u"TimeElapsed"_s, stored);
    QCOMPARE(readStoredTimeElapsed(), timeElapsed);
}

void TestSettings::windowWidthReading_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("width");

    QTest::newRow("pixels") << "640" << 640;
    QTest::newRow("blanks around") << " 640 " << 640;
    QTest::newRow("letters") << "wide" << 0;
    // 0 means that no usable width is stored, so a negative width is treated like letters or an
    // empty text.
    QTest::newRow("negative") << "-300" << 0;
    QTest::newRow("empty") << "" << 0;
}

void TestSettings::windowWidthReading()
{
    QFETCH(QString, stored);
    QFETCH(int, width);

    QCOMPARE(readStoredWindowWidth(), 0); // never stored
    storeRaw(u"WindowWidth"_s, stored);
    QCOMPARE(readStoredWindowWidth(), width);
    // Writing must replace whatever text the row planted, unreadable or not.
    writeStoredWindowWidth(512);
    QCOMPARE(readStoredWindowWidth(), 512);
    QVERIFY(storeFileBytes().contains("WindowWidth=512"));
}

void TestSettings::otherSectionsDoNotCount()
{
    QSettings settings = store();
    // A key without a section lands outside [Setting], and the next one sits in a section of its
    // own. Neither may be taken for the program's setting of the same name.
    settings.setValue(u"Volume"_s, u"900"_s);
    settings.setValue(u"Other/TimeElapsed"_s, u"False"_s);
    // Writes the entries out now, because this object is still alive while the functions below
    // read the store.
    settings.sync();

    QCOMPARE(readStoredVolume(), 500.0);
    QCOMPARE(readStoredTimeElapsed(), true);
}

void TestSettings::writing_data()
{
    QTest::addColumn<double>("volume");
    QTest::addColumn<bool>("timeElapsed");
    QTest::addColumn<QByteArray>("file");

    QTest::newRow("elapsed, whole volume")
        << 500.0 << true << QByteArray("[Setting]\nTimeElapsed=True\nVolume=500\n");
    QTest::newRow("remaining, fraction dropped")
        << 750.9 << false << QByteArray("[Setting]\nTimeElapsed=False\nVolume=750\n");
    // Tells cutting off from rounding: 499.999 must become 499, where rounding would give 500.
    QTest::newRow("just under a whole number")
        << 499.999 << true << QByteArray("[Setting]\nTimeElapsed=True\nVolume=499\n");
    QTest::newRow("silent") << 0.0 << false
                            << QByteArray("[Setting]\nTimeElapsed=False\nVolume=0\n");
    QTest::newRow("loudest") << 1000.0 << true
                             << QByteArray("[Setting]\nTimeElapsed=True\nVolume=1000\n");
}

void TestSettings::writing()
{
    QFETCH(double, volume);
    QFETCH(bool, timeElapsed);
    QFETCH(QByteArray, file);

    writeStoredSettings(volume, timeElapsed);

    QCOMPARE(storeFileBytes(), file);
    // The stored volume has lost its fraction, so 750.9 comes back as 750.
    QCOMPARE(readStoredVolume(), std::floor(volume));
    QCOMPARE(readStoredTimeElapsed(), timeElapsed);
}

void TestSettings::volumeWithLettersIsWrittenBackAsItsNumber()
{
    storeRaw(u"Volume"_s, u"750abc"_s);
    storeRaw(u"TimeElapsed"_s, u"False"_s);

    // Both values are read before the write begins, so 750abc arrives as 750 and the letters are
    // gone from the file afterwards.
    writeStoredSettings(readStoredVolume(), readStoredTimeElapsed());

    QCOMPARE(storeFileBytes(), QByteArray("[Setting]\nTimeElapsed=False\nVolume=750\n"));
}

QTEST_MAIN(TestSettings)
#include "test_settings.moc"
