// The header probes of every drawing kind on any bytes.
#include "FuzzInput.h"
#include "formats/jws/jwsunit.h"
#include "formats/jww/jwwunit.h"
#include "formats/legacy/jwcunit.h"
#include "formats/legacy/jwkunit.h"

using namespace torvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::MemoryFile input(data, size);
    JwwDocument jww;
    IsJwwFile(input.path());
    ProbeJww(jww, input.path());
    JwsDocument jws;
    IsJwsFile(input.path());
    ProbeJws(jws, input.path());
    LegacyMemo memo;
    IsJwcFile(input.path());
    ProbeJwc(memo, input.path());
    ProbeJwk(memo, input.path());
    return 0;
}
