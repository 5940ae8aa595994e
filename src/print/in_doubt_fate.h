#pragma once

#include "print/hand_over.h"

namespace radevore::print {

// Whether a job in doubt reached its printer: the scheduler still has it (pending, held,
// processing or completed, its document received), or its PDF file has its final name. A job
// the scheduler canceled, aborted or no longer knows, one whose document never arrived, and one
// whose job id was never recorded, did not. Throws Error
// when the scheduler cannot be asked, so that nothing prints until it can.
bool wasHandedOver(const InDoubtJob& job);

}  // namespace radevore::print
