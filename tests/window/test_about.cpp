/*
 * Exercises the about box and the two helpers behind its link, on a real QApplication. The window
 * cases build a box, some of them under an owner, and read its properties back; one shows it to
 * measure where it lands. The address cases parse the source code page's URL and send it through
 * OpenURL, with a slot of this class standing in for the desktop, so no browser starts.
 */
#include "window/FormAbout.h"
#include "window/OpenURL.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QTest>
#include <QUrl>

using namespace Qt::StringLiterals;

class TestAbout : public QObject
{
    Q_OBJECT

public slots:
    // Has to stay a slot with this name: QDesktopServices finds it by the text "receiveUrl".
    void receiveUrl(const QUrl& url) { m_opened.append(url); }

private slots:
    void cleanup();

    void captionAndBorder();
    void whiteWithOneCentredLabel();
    void opensCentredOnTheScreenAtAFixedSize();
    void sourceCodePageIsUnderSourcecode();
    void openUrlHandsTheAddressToTheDesktop();

private:
    QList<QUrl> m_opened;
};

void TestAbout::cleanup()
{
    // Runs after each case, failed ones too, so a handler never outlives the case that set it.
    QDesktopServices::unsetUrlHandler(QUrl(sourceCodePageAddress()).scheme());
    m_opened.clear();
}

void TestAbout::captionAndBorder()
{
    QWidget owner;
    // Declared after its owner, so it is destroyed first and leaves the owner's child list in
    // time.
    FormAbout about(&owner);

    QCOMPARE(about.windowTitle(), u"About Quillmere Varnosk 2.0"_s);
    QVERIFY(about.isModal());
    const Qt::WindowFlags flags = about.windowFlags();
    // Qt::Tool shares bits with other window types, so the masked type is compared whole.
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Tool);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
}

void TestAbout::whiteWithOneCentredLabel()
{
    FormAbout about;

    QVERIFY(about.autoFillBackground());
    QCOMPARE(about.palette().color(QPalette::Window), QColor(Qt::white));
    QCOMPARE(about.findChildren<QLabel*>().size(), 1);
    QLabel* credits = about.credits();
    QCOMPARE(credits->alignment(), Qt::AlignCenter);
    QVERIFY(credits->text().contains(u"Varnosk"_s));
    QCOMPARE(credits->font().family(), u"Tahoma"_s);
    QCOMPARE(credits->font().pointSizeF(), 8.25);
}

void TestAbout::opensCentredOnTheScreenAtAFixedSize()
{
    FormAbout about;
    about.show();
    QVERIFY(QTest::qWaitForWindowExposed(&about));

    // Equal limits leave no size to drag to.
    QCOMPARE(about.minimumSize(), about.maximumSize());
    const QPoint screenCentre = about.screen()->availableGeometry().center();
    // The frame is not known before the window is first shown, so the centre may be off by
    // its width.
    const QPoint offset = about.frameGeometry().center() - screenCentre;
    QVERIFY2(qAbs(offset.x()) <= 4 && qAbs(offset.y()) <= 4,
             qPrintable(u"%1,%2"_s.arg(offset.x()).arg(offset.y())));
    QVERIFY(about.credits()->isVisible());
    QVERIFY(about.width() >= about.credits()->sizeHint().width());
}

void TestAbout::sourceCodePageIsUnderSourcecode()
{
    const QUrl page(sourceCodePageAddress());
    QVERIFY(page.isValid());
    QVERIFY(!page.host().isEmpty());
    QCOMPARE(page.path(), u"/sourcecode"_s);
}

void TestAbout::openUrlHandsTheAddressToTheDesktop()
{
    const QString address = sourceCodePageAddress();
    QDesktopServices::setUrlHandler(QUrl(address).scheme(), this, "receiveUrl");
    QWidget owner;

    OpenURL(address, &owner);

    // Comparing whole lists also catches an address opened twice.
    QCOMPARE(m_opened, QList<QUrl>{QUrl(address)});
}

QTEST_MAIN(TestAbout)
#include "test_about.moc"
