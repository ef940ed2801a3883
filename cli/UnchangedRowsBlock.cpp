// SPDX-License-Identifier: MIT
#include "cli/UnchangedRowsBlock.h"

#include <array>

namespace torvane::cli {
namespace {

constexpr int kLiteralLengthCodes = 286; // 0-255 bytes, 256 end, 257-285 lengths
constexpr int kEndOfBlock = 256;
constexpr int kLongestMatch = 258;

// Bits in the order deflate stores them: from the least significant bit of
// each byte.
class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    ~BitWriter() { alignToByte(); }
    BitWriter(const BitWriter&) = delete;
    BitWriter& operator=(const BitWriter&) = delete;

    void put(uint32_t value, int count) {
        pending_ |= uint64_t(value) << used_;
        used_ += count;
        for (; used_ >= 8; used_ -= 8, pending_ >>= 8)
            out_ += static_cast<char>(pending_ & 0xFF);
    }
    void alignToByte() {
        if (used_ > 0)
            put(0, 8 - used_);
    }

private:
    std::string& out_;
    uint64_t pending_ = 0;
    int used_ = 0;
};

struct Code {
    uint32_t bits = 0; // as stored: the first bit of the code lowest
    int length = 0;
};

uint32_t Reversed(uint32_t code, int length) {
    uint32_t reversed = 0;
    for (int i = 0; i < length; ++i, code >>= 1)
        reversed = (reversed << 1) | (code & 1);
    return reversed;
}

// The canonical Huffman code of each symbol for the given code lengths
// (RFC 1951, 3.2.2).
template <size_t N> std::array<Code, N> CanonicalCodes(const std::array<int, N>& lengths) {
    std::array<int, 16> count{};
    for (int length : lengths)
        if (length > 0)
            ++count[length];
    std::array<uint32_t, 16> next{};
    uint32_t code = 0;
    for (int bits = 1; bits < 16; ++bits) {
        code = (code + count[bits - 1]) << 1;
        next[bits] = code;
    }
    std::array<Code, N> codes{};
    for (size_t i = 0; i < N; ++i) {
        if (lengths[i] > 0)
            codes[i] = {Reversed(next[lengths[i]]++, lengths[i]), lengths[i]};
    }
    return codes;
}

struct LengthSymbol {
    int symbol, extraBits, extra;
};

// The symbol of a match `length` bytes long (3-258) and its extra bits.
LengthSymbol SymbolOfLength(int length) {
    static constexpr std::array<int, 29> kBase = {3,  4,  5,  6,   7,   8,   9,   10,  11, 13,
                                                  15, 17, 19, 23,  27,  31,  35,  43,  51, 59,
                                                  67, 83, 99, 115, 131, 163, 195, 227, 258};
    static constexpr std::array<int, 29> kExtraBits = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                       2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
    int i = int(kBase.size()) - 1;
    while (kBase[i] > length)
        --i;
    return {257 + i, kExtraBits[i], length - kBase[i]};
}

// The code lengths' own alphabet: 0-15 a length, 17 and 18 runs of zeros.
constexpr int kRunOfZeros = 17, kLongRunOfZeros = 18;
constexpr std::array<int, 19> kCodeLengthOrder = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                  11, 4,  12, 3, 13, 2, 14, 1, 15};
// Symbols 0-4, 17 and 18 used: a complete code of one 2-bit and six 3-bit codes.
constexpr std::array<int, 19> kCodeLengthLengths = {3, 3, 3, 3, 3, 0, 0, 0, 0, 0,
                                                    0, 0, 0, 0, 0, 0, 0, 3, 2};
constexpr int kCodeLengthsStored = 18; // up to symbol 1 in kCodeLengthOrder

// The code lengths of `lengths` in the code lengths' alphabet.
template <size_t N>
void PutCodeLengths(BitWriter& bits, const std::array<Code, 19>& codes,
                    const std::array<int, N>& lengths) {
    const auto put = [&](int symbol) { bits.put(codes[symbol].bits, codes[symbol].length); };
    for (size_t i = 0; i < N;) {
        if (lengths[i] != 0) {
            put(lengths[i++]);
            continue;
        }
        size_t zeros = 0;
        while (i + zeros < N && lengths[i + zeros] == 0 && zeros < 138)
            ++zeros;
        i += zeros;
        if (zeros >= 11) {
            put(kLongRunOfZeros);
            bits.put(uint32_t(zeros - 11), 7);
        } else if (zeros >= 3) {
            put(kRunOfZeros);
            bits.put(uint32_t(zeros - 3), 3);
        } else {
            for (size_t z = 0; z < zeros; ++z)
                put(0);
        }
    }
}

} // namespace

void AppendUnchangedRowsBlock(std::string& out, uint8_t filter, size_t zeros, size_t rows) {
    // Each row: the filter byte and one zero as literals, then the other zeros
    // as copies of the byte before: whole matches of 258 and one of the rest.
    // A rest of one or two bytes, too short for a match, is literal zeros.
    const size_t copied = zeros > 0 ? zeros - 1 : 0;
    const size_t fullMatches = copied / kLongestMatch;
    const int rest = int(copied % kLongestMatch);
    const bool restMatches = rest >= 3;
    const LengthSymbol restSymbol = SymbolOfLength(restMatches ? rest : 3);

    std::array<int, kLiteralLengthCodes> lengths{};
    lengths[285] = 1; // a match of 258
    lengths[0] = 2;
    lengths[filter] = 3;
    lengths[kEndOfBlock] = restMatches ? 4 : 3;
    if (restMatches)
        lengths[restSymbol.symbol] = 4;
    const std::array<int, 1> distanceLengths = {1}; // the one distance used: 1
    const std::array<Code, kLiteralLengthCodes> codes = CanonicalCodes(lengths);
    const std::array<Code, 19> lengthCodes = CanonicalCodes(kCodeLengthLengths);
    const Code distanceOne = CanonicalCodes(distanceLengths)[0];

    BitWriter bits(out);
    bits.put(0, 1); // not the last block
    bits.put(2, 2); // dynamic Huffman codes
    bits.put(kLiteralLengthCodes - 257, 5);
    bits.put(uint32_t(distanceLengths.size() - 1), 5);
    bits.put(kCodeLengthsStored - 4, 4);
    for (int i = 0; i < kCodeLengthsStored; ++i)
        bits.put(uint32_t(kCodeLengthLengths[kCodeLengthOrder[i]]), 3);
    PutCodeLengths(bits, lengthCodes, lengths);
    PutCodeLengths(bits, lengthCodes, distanceLengths);

    const auto put = [&](int symbol) { bits.put(codes[symbol].bits, codes[symbol].length); };
    for (size_t row = 0; row < rows; ++row) {
        put(filter);
        if (zeros == 0)
            continue;
        put(0);
        for (size_t m = 0; m < fullMatches; ++m) {
            put(285);
            bits.put(distanceOne.bits, distanceOne.length);
        }
        if (restMatches) {
            put(restSymbol.symbol);
            bits.put(uint32_t(restSymbol.extra), restSymbol.extraBits);
            bits.put(distanceOne.bits, distanceOne.length);
        } else {
            for (int z = 0; z < rest; ++z)
                put(0);
        }
    }
    put(kEndOfBlock);

    // An empty stored block brings the stream back to a byte boundary.
    bits.put(0, 3);
    bits.alignToByte();
    bits.put(0x0000, 16);
    bits.put(0xFFFF, 16);
}

} // namespace torvane::cli
