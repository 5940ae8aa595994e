#pragma once

#include <chrono>

#include "print/hand_over.h"

namespace radevore::print {

// Whether a job in doubt reached its printer: the scheduler still has it (pending, held,
// processing or completed, its document received), or its PDF file has its final name. A job
// the scheduler canceled, aborted or no longer knows, one whose document never arrived, and one
// whose job id was never recorded, did not. Throws Error
// when the scheduler cannot be asked, so that nothing prints until it can.
bool wasHandedOver(const InDoubtJob& job, std::chrono::milliseconds limit);

// Whether the labels of a job in doubt, gone from the queue and not printed again by this
// station, may have been printed by another station: the scheduler has a later job of the same
// name (a job is named after its first label, and labels that went back to the queue come first
// in it), or the scheduler cannot be asked. A job written as a PDF file has no scheduler to ask.
bool printedAgainElsewhere(const InDoubtJob& job, std::chrono::milliseconds limit);

}  // namespace radevore::print
