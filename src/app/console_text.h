#pragma once

#include <QString>
#include <cstdio>

namespace radevore::app {

// Writes `text` as UTF-8 to a standard stream, as it is (no newline added).
void writeText(std::FILE* stream, const QString& text);

}  // namespace radevore::app
