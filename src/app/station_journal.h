#pragma once

#include <QString>

namespace radevore::app {

// Where the services keep their journals: one state folder per instance radevore@NAME
// (StateDirectory=radevore/%i), /var/lib/radevore/NAME; RADEVORE_STATIONS_DIR moves the parent.
QString stationJournalFolder(const QString& station);

// A station's journal is read and written as the station's account: as root, the files SQLite
// adds beside the journal (its write-ahead log and index) would belong to root and lock the
// service out of its own journal. Gives this process the owner of `folder` when it runs as root
// and the folder belongs to another account; the system's reason when that fails or the folder
// is not there, "" otherwise.
QString actAsOwnerOf(const QString& folder);

}  // namespace radevore::app
