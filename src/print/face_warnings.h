#pragma once

#include <QStringList>

#include "labels/label_format.h"
#include "report/face_table.h"

namespace radevore::print {

// One warning for each face of the format's drawn texts that is neither installed, nor mapped
// to an installed family, nor a bar-code face: it names the face, the first element that uses
// it and the family the system draws instead. Elements with a size of 0 or below select no
// face and are passed over.
QStringList substitutedFaceWarnings(const labels::LabelFormat& format,
                                    const report::FaceTable& faces);

}  // namespace radevore::print
