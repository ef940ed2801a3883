// SPDX-License-Identifier: MIT
// The header probes of every drawing kind on any bytes.
#include "FuzzInput.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "formats/legacy/JwcProbe.h"
#include "formats/legacy/JwkProbe.h"

using namespace torvane;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // All the probes read the same memory file through its path, and their results are discarded,
    // so this target looks only for crashes and hangs.
    fuzz::MemoryFile input(data, size);
    JwwDocument jww;
    IsJwwFile(input.path());
    ProbeJww(jww, input.path());
    JwsDocument jws;
    IsJwsFile(input.path());
    ProbeJws(jws, input.path());
    // ProbeJwc and ProbeJwk share one LegacyMemo, so ProbeJwk starts from whatever ProbeJwc left
    // in it.
    LegacyMemo memo;
    IsJwcFile(input.path());
    ProbeJwc(memo, input.path());
    ProbeJwk(memo, input.path());
    return 0;
}
