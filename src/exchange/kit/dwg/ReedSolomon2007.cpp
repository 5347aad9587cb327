#include "exchange/kit/dwg/ReedSolomon2007.h"

#include <algorithm>
#include <cstring>

namespace kit::dwg {

ReedSolomon::ReedSolomon(unsigned primitive, unsigned parity) : parity_(parity) {
  unsigned x = 1;
  for (unsigned i = 0; i < 255; ++i) {
    exp_[i] = static_cast<uint8_t>(x);
    log_[x] = static_cast<uint8_t>(i);
    x <<= 1;
    if (x & 0x100) x ^= primitive;
  }
  for (unsigned i = 255; i < 512; ++i) exp_[i] = exp_[i - 255];
  // g(x) = (x - a^1)(x - a^2)...(x - a^parity)
  gen_[0] = 1;
  for (unsigned j = 1; j <= parity_; ++j) {
    uint8_t const root = exp_[j];
    for (unsigned d = j; d > 0; --d) gen_[d] = static_cast<uint8_t>(gen_[d - 1] ^ mul(gen_[d], root));
    gen_[0] = mul(gen_[0], root);
  }
  for (unsigned j = 0; j < parity_; ++j)
    for (unsigned v = 0; v < 256; ++v) {
      rootMul_[j][v] = mul(static_cast<uint8_t>(v), exp_[j + 1]);
      genMul_[j][v] = mul(static_cast<uint8_t>(v), gen_[j]);
    }
}

void ReedSolomon::encode(uint8_t* block) const {
  // The remainder of D(x) x^parity by g(x), D's coefficients fed from the highest degree; with
  // x^255 = 1 modulo g, D(x) + x^k R(x) is then a multiple of g.
  uint8_t reg[16] = {};
  unsigned const k = dataBytes();
  for (unsigned i = k; i-- > 0;) {
    uint8_t const fb = static_cast<uint8_t>(block[i] ^ reg[parity_ - 1]);
    for (unsigned j = parity_ - 1; j > 0; --j) reg[j] = static_cast<uint8_t>(reg[j - 1] ^ genMul_[j][fb]);
    reg[0] = genMul_[0][fb];
  }
  std::memcpy(block + k, reg, parity_);
}

int ReedSolomon::decode(uint8_t* block) const {
  // Syndromes S_j = c(a^j), c(x) = sum block[i] x^i.
  // Four syndromes at a time: four independent chains of look-ups keep the processor busy.
  uint8_t s[16];
  uint8_t any = 0;
  for (unsigned j = 0; j < parity_; j += 4) {
    const uint8_t *const m0 = rootMul_[j], *const m1 = rootMul_[j + 1], *const m2 = rootMul_[j + 2],
                  *const m3 = rootMul_[j + 3];
    uint8_t v0 = 0, v1 = 0, v2 = 0, v3 = 0;
    for (unsigned i = kBlock; i-- > 0;) {
      uint8_t const c = block[i];
      v0 = static_cast<uint8_t>(m0[v0] ^ c);
      v1 = static_cast<uint8_t>(m1[v1] ^ c);
      v2 = static_cast<uint8_t>(m2[v2] ^ c);
      v3 = static_cast<uint8_t>(m3[v3] ^ c);
    }
    s[j] = v0, s[j + 1] = v1, s[j + 2] = v2, s[j + 3] = v3;
    any |= v0 | v1 | v2 | v3;
  }
  if (!any) return 0;
  // Berlekamp-Massey: the error locator L(x).
  uint8_t L[17] = {1}, B[17] = {1}, T[17];
  unsigned len = 0, shift = 1;
  uint8_t b = 1;
  for (unsigned n = 0; n < parity_; ++n) {
    uint8_t d = s[n];
    for (unsigned i = 1; i <= len; ++i) d ^= mul(L[i], s[n - i]);
    if (d == 0) {
      ++shift;
      continue;
    }
    uint8_t const coef = exp_[(log_[d] + 255 - log_[b]) % 255];
    std::memcpy(T, L, sizeof L);
    for (unsigned i = 0; i + shift <= parity_; ++i) L[i + shift] ^= mul(coef, B[i]);
    if (2 * len <= n) {
      len = n + 1 - len;
      std::memcpy(B, T, sizeof B);
      b = d;
      shift = 1;
    } else {
      ++shift;
    }
  }
  if (len == 0 || 2 * len > parity_) return -1;
  // Chien search: an error at position i where L(a^-i) = 0.
  unsigned pos[8];
  unsigned found = 0;
  for (unsigned i = 0; i < kBlock; ++i) {
    unsigned const inv = (255 - i) % 255;
    uint8_t v = 0;
    for (unsigned k = 0; k <= len; ++k)
      if (L[k]) v ^= exp_[(log_[L[k]] + inv * k) % 255];
    if (v == 0) {
      if (found == 8 || found == len) return -1;
      pos[found++] = i;
    }
  }
  if (found != len) return -1;
  // Forney (first root a^1): e = W(X^-1) / L'(X^-1), W(x) = S(x) L(x) mod x^parity.
  uint8_t W[16] = {};
  for (unsigned i = 0; i < parity_; ++i)
    for (unsigned k = 0; k <= i && k <= len; ++k) W[i] ^= mul(L[k], s[i - k]);
  uint8_t fixes[8];
  for (unsigned e = 0; e < found; ++e) {
    unsigned const inv = (255 - pos[e]) % 255;
    uint8_t num = 0, den = 0;
    for (unsigned i = 0; i < parity_; ++i)
      if (W[i]) num ^= exp_[(log_[W[i]] + inv * i) % 255];
    for (unsigned k = 1; k <= len; k += 2)  // the formal derivative keeps the odd terms
      if (L[k]) den ^= exp_[(log_[L[k]] + inv * (k - 1)) % 255];
    if (den == 0) return -1;
    fixes[e] = num ? exp_[(log_[num] + 255 - log_[den]) % 255] : 0;
  }
  uint8_t copy[kBlock];
  std::memcpy(copy, block, kBlock);
  for (unsigned e = 0; e < found; ++e) copy[pos[e]] ^= fixes[e];
  // What the locator found must give a codeword: otherwise the errors were more than it saw.
  for (unsigned j = 0; j < parity_; ++j) {
    uint8_t v = 0;
    for (unsigned i = kBlock; i-- > 0;) v = static_cast<uint8_t>(rootMul_[j][v] ^ copy[i]);
    if (v) return -1;
  }
  std::memcpy(block, copy, kBlock);
  return static_cast<int>(found);
}

const ReedSolomon& SystemCode2007() {
  static const ReedSolomon code(0x169, 16);
  return code;
}

const ReedSolomon& DataCode2007() {
  static const ReedSolomon code(0x11D, 4);
  return code;
}

RsResult DecodeInterleaved(const ReedSolomon& code, const uint8_t* raw, std::size_t blocks, uint8_t* out) {
  RsResult r;
  unsigned const k = code.dataBytes();
  uint8_t block[ReedSolomon::kBlock];
  for (std::size_t b = 0; b < blocks; ++b) {
    for (unsigned i = 0; i < ReedSolomon::kBlock; ++i) block[i] = raw[i * blocks + b];
    int const n = code.decode(block);
    if (n < 0) ++r.failed;
    else r.corrected += static_cast<std::size_t>(n);
    std::memcpy(out + b * k, block, k);
  }
  return r;
}

std::string EncodeInterleaved(const ReedSolomon& code, std::string_view data, std::size_t blocks) {
  unsigned const k = code.dataBytes();
  std::string raw(blocks * ReedSolomon::kBlock, '\0');
  uint8_t block[ReedSolomon::kBlock];
  for (std::size_t b = 0; b < blocks; ++b) {
    std::memset(block, 0, sizeof block);
    std::size_t const at = b * k;
    if (at < data.size()) std::memcpy(block, data.data() + at, std::min<std::size_t>(k, data.size() - at));
    code.encode(block);
    for (unsigned i = 0; i < ReedSolomon::kBlock; ++i) raw[i * blocks + b] = static_cast<char>(block[i]);
  }
  return raw;
}

}  // namespace kit::dwg
