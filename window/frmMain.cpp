#include "window/frmMain.h"

#include "window/ScreenCentre.h"

#include <QLayout>
#include <QMenuBar>

frmMain::frmMain(QWidget* parent)
    : QMainWindow(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                              Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName("frmMain");
    setWindowTitle("Quillmere Varnosk");

    auto* client = new QWidget(this);
    client->setObjectName("client");
    client->setFixedSize(ClientWidth, ClientHeight);
    client->setAutoFillBackground(true);
    QPalette white = client->palette();
    white.setColor(QPalette::Window, Qt::white);
    client->setPalette(white);
    setCentralWidget(client);

    menuBar()->addAction("&Download Program Source Code")->setObjectName("mnuDownload");
    menuBar()->addAction("&About")->setObjectName("mnuAbout");

    layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void frmMain::centreOnScreen()
{
    ::centreOnScreen(*this);
}
