#pragma once

#include "upload/TossUpload.h"

namespace toss {

// The program's connection, LinkClient, as the upload's and the downloads' caller.
Caller linkClientCaller();

} // namespace toss
