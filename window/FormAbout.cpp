/*
 * Builds the whole About dialog in its constructor: a modal white window around one centred label,
 * sized by its layout and then placed on the screen.
 */
#include "window/FormAbout.h"

#include "window/ScreenCentre.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const char* const creditsText = "Quillmere Varnosk 2.0\n"
                                "\n"
                                "Cuts, divides and joins MP3 files.\n"
                                "\n"
                                "Written by the Varnosk developers.\n"
                                "Sound through libmpg123 and SDL2.";

QFont creditsFont()
{
    QFont font("Tahoma");
    // A fractional size needs setPointSizeF; setPointSize takes whole points only.
    font.setPointSizeF(8.25);
    // Where Tahoma is not installed, a plain sans-serif face of the same size stands in.
    font.setStyleHint(QFont::SansSerif);
    return font;
}

} // namespace

// CustomizeWindowHint drops the default title bar buttons, so only the title and the close button
// named here are asked for.
FormAbout::FormAbout(QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_credits(new QLabel(creditsText, this))
{
    setObjectName("FormAbout");
    setWindowTitle("About Quillmere Varnosk 2.0");
    setModal(true);

    setAutoFillBackground(true);
    QPalette white = palette();
    // Only the background role changes; the text keeps the colour of the user's palette.
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    m_credits->setObjectName("lblCredits");
    m_credits->setAlignment(Qt::AlignCenter);
    m_credits->setFont(creditsFont());

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->addWidget(m_credits);
    // The dialog follows the layout's size hint and cannot be resized by hand.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    centreOnScreen(*this);
}
