// A method result read as ForecastDTO.

#include "FuzzCheck.h"
#include "wire/WeatherRecords.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    return fuzz::decodeResult<ForecastDTO>(data, size);
}
