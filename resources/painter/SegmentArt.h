#pragma once

#include <QImage>

// The clock's cells: seven-segment digits lit on black, with the unlit segments faintly
// visible, the colon, the minus sign and the blank cell.
QImage paintDigit(int digit);
QImage paintColon();
QImage paintMinusSign();
QImage paintBlankCell();
