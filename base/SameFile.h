#pragma once

#include <QString>

// Whether two paths name one file: through symbolic links when both exist, by name otherwise.
bool sameFile(const QString& a, const QString& b);
