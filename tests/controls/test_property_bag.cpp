/*
 * Pins down how the property bag stores and finds values. A write compares the value with its
 * default and keeps only a difference; a read hands back the stored value or, for a missing key,
 * the default passed by the caller. Writer and reader therefore have to agree on the default,
 * since a value equal to it leaves no trace in the bag.
 */
#include "controls/PropertyBag.h"

#include <QTest>

class PropertyBagTest : public QObject
{
    Q_OBJECT

private slots:
    void valueEqualToDefaultIsNotWritten_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariant>("defaultValue");
        QTest::newRow("integer zero") << QVariant(0) << QVariant(0);
        QTest::newRow("single zero") << QVariant(0.0f) << QVariant(0.0f);
        QTest::newRow("false") << QVariant(false) << QVariant(false);
        // The two variants differ in type, so they have to be compared as numbers for this to
        // count as the default.
        QTest::newRow("unsigned colour against signed default") << QVariant(0u) << QVariant(0);
        QTest::newRow("system colour") << QVariant(0x8000000Fu) << QVariant(0x8000000Fu);
    }

    void valueEqualToDefaultIsNotWritten()
    {
        QFETCH(QVariant, value);
        QFETCH(QVariant, defaultValue);
        PropertyBag bag;
        bag.write("Key", value, defaultValue);
        QVERIFY(bag.isEmpty());
        QVERIFY(!bag.contains("Key"));
    }

    void valueDifferentFromDefaultIsWrittenAndReadBack()
    {
        PropertyBag bag;
        bag.write("Length", 180.0f, 0.0f);
        QCOMPARE(bag.read("Length", 0.0f).toFloat(), 180.0f);
    }

    void missingKeyReadsAsItsDefault()
    {
        const PropertyBag bag{{"Other", 3}};
        QCOMPARE(bag.read("PictureID", 7).toInt(), 7);
        QCOMPARE(bag.read("Visible", true).toBool(), true);
    }

    void keysKeepTheOrderOfFirstWrite()
    {
        PropertyBag bag;
        bag.write("ForeColor", 255, 0xFF0000);
        bag.write("BorderStyle", 0, 1);
        bag.write("Min", 0.0f, 0.0f); // default: left out
        bag.write("Max", 100.0f, 1.0f);
        bag.write("ForeColor", 128, 0xFF0000); // rewriting keeps the place
        QCOMPARE(bag.keys(), QStringList({"ForeColor", "BorderStyle", "Max"}));
        QCOMPARE(bag.read("ForeColor", 0).toInt(), 128);
    }

    void rewritingTheDefaultRemovesAStoredKey()
    {
        PropertyBag bag;
        bag.write("PictureID", 14, 0);
        // If the 14 stayed behind, the read below would return it instead of 0.
        bag.write("PictureID", 0, 0);
        QVERIFY(!bag.contains("PictureID"));
        QCOMPARE(bag.read("PictureID", 0).toInt(), 0);
    }

    void keysMatchWithoutRegardToCase()
    {
        const PropertyBag bag{{"PictureID", 14}};
        QCOMPARE(bag.read("pictureid", 0).toInt(), 14);
        QVERIFY(bag.contains("PICTUREID"));
    }
};

// The bag needs no widgets, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(PropertyBagTest)
#include "test_property_bag.moc"
