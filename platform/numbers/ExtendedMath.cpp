#include "platform/numbers/ExtendedMath.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstdint>
#include <optional>

#include "platform/numbers/Extended.h"

// How it works. The argument x = m · 2^e (m a 64-bit integer) is reduced exactly: x · 2/π is
// formed with as many bits of 2/π as the exponent asks for (so every finite x is reduced as
// exactly as a tiny one), which gives the quadrant q and the reduced argument r, |r| ≤ π/4, with
// x = q · π/2 + r. Arguments below 1/2 are their own reduced argument. sin r and cos r are then
// summed as Taylor series in fixed point, with a bound on the error of every step, and rounded to
// the 64-bit significand only when that bound shows which way the exact value rounds (Ziv's
// test); otherwise it all runs again with more bits. The first attempt uses 128-bit fractions and
// 13 terms, the later ones 2, 3, 5, 9 and 17 fraction limbs of 64 bits and as many terms as each
// needs. Nothing here uses floating-point arithmetic.

namespace {

using Limb = std::uint64_t;
using extended_format::U128;

// 2/π = Σ TwoOverPi[i] · 2^(−64(i+1)): 19,200 bits, enough to reduce the largest Extended
// (below 2^16384) to more than 2,800 bits. Computed from π by Machin's formula,
// π/4 = 4 arctan(1/5) − arctan(1/239), in integer arithmetic.
constexpr Limb TwoOverPi[] = {
    0xa2f9836e4e441529, 0xfc2757d1f534ddc0, 0xdb6295993c439041, 0xfe5163abdebbc561,
    0xb7246e3a424dd2e0, 0x06492eea09d1921c, 0xfe1deb1cb129a73e, 0xe88235f52ebb4484,
    0xe99c7026b45f7e41, 0x3991d639835339f4, 0x9c845f8bbdf9283b, 0x1ff897ffde05980f,
    0xef2f118b5a0a6d1f, 0x6d367ecf27cb09b7, 0x4f463f669e5fea2d, 0x7527bac7ebe5f17b,
    0x3d0739f78a5292ea, 0x6bfb5fb11f8d5d08, 0x56033046fc7b6bab, 0xf0cfbc209af4361d,
    0xa9e391615ee61b08, 0x6599855f14a06840, 0x8dffd8804d732731, 0x06061556ca73a8c9,
    0x60e27bc08c6b47c4, 0x19c367cddce8092a, 0x8359c4768b961ca6, 0xddaf44d15719053e,
    0xa5ff07053f7e33e8, 0x32c2de4f98327dbb, 0xc33d26ef6b1e5ef8, 0x9f3a1f35caf27f1d,
    0x87f121907c7c246a, 0xfa6ed5772d30433b, 0x15c614b59d19c3c2, 0xc4ad414d2c5d000c,
    0x467d862d71e39ac6, 0x9b0062337cd2b497, 0xa7b4d55537f63ed7, 0x1810a3fc764d2a9d,
    0x64abd770f87c6357, 0xb07ae715175649c0, 0xd9d63b3884a7cb23, 0x24778ad623545ab9,
    0x1f001b0af1dfce19, 0xff319f6a1e666157, 0x9947fbacd87f7eb7, 0x652289e83260bfe6,
    0xcdc4ef09366cd43f, 0x5dd7de16de3b5892, 0x9bde2822d2e88628, 0x4d58e232cac616e3,
    0x08cb7de050c017a7, 0x1df35be01834132e, 0x6212830148835b8e, 0xf57fb0adf2e91e43,
    0x4a48d36710d8ddaa, 0x425faece616aa428, 0x0ab499d3f2a6067f, 0x775c83c2a3883c61,
    0x78738a5a8cafbdd7, 0x6f63a62dcbbff4ef, 0x818d67c12645ca55, 0x36d9cad2a8288d61,
    0xc277c9121426049b, 0x4612c459c444c5c8, 0x91b24df31700ad43, 0xd4e5492910d5fdfc,
    0xbe00cc941eeece70, 0xf53e1380f1ecc3e7, 0xb328f8c79405933e, 0x71c1b3092ef3450b,
    0x9c12887b20ab9fb5, 0x2ec292472f327b6d, 0x550c90a7721fe76b, 0x96cb314a1679e279,
    0x4189dff49794e884, 0xe6e29731996bed88, 0x365f5f0efdbbb49a, 0x486ca46742727132,
    0x5d8db8159f09e5bc, 0x25318d3974f71c05, 0x30010c0d68084b58, 0xee2c90aa4702e774,
    0x24d6bda67df77248, 0x6eef169fa6948ef6, 0x91b45153d1f20acf, 0x3398207e4bf56863,
    0xb25f3edd035d407f, 0x8985295255c06437, 0x10d86d324832754c, 0x5bd4714e6e5445c1,
    0x090b69f52ad56614, 0x9d072750045ddb3b, 0xb4c576ea17f9877d, 0x6b49ba271d296996,
    0xacccc65414ad6ae2, 0x9089d98850722cbe, 0xa4049407777030f3, 0x27fc00a871ea49c2,
    0x663de06483dd9797, 0x3fa3fd94438c860d, 0xde41319d39928c70, 0xdde7b7173bdf082b,
    0x3715a0805c93805a, 0x921110d8e80faf80, 0x6c4bffdb0f903876, 0x185915a562bbcb61,
    0xb989c7bd401004f2, 0xd2277549f6b6ebbb, 0x22dbaa140a2f2689, 0x768364333b091a94,
    0x0eaa3a51c2a31dae, 0xedaf12265c4dc26d, 0x9c7a2d9756c0833f, 0x03f6f0098c402b99,
    0x316d07b43915200c, 0x5bc3d8c492f54bad, 0xc6a5ca4ecd37a736, 0xa9e69492ab6842dd,
    0xde6319ef8c76528b, 0x6837dbfcaba1ae31, 0x15dfa1ae00dafb0c, 0x664d64b705ed3065,
    0x29bf56573aff47b9, 0xf96af3be75df9328, 0x3080abf68c6615cb, 0x040622fa1de4d9a4,
    0xb33d8f1b5709cd36, 0xe9424ea4be13b523, 0x331aaaf0a8654fa5, 0xc1d20f3f0bcd785b,
    0x76f923048b7b7217, 0x8953a6c6e26e6f00, 0xebef584a9bb7dac4, 0xba66aacfcf761d02,
    0xd12df1b1c1998c77, 0xadc3da4886a05df7, 0xf480c62ff0ac9aec, 0xddbc5c3f6dded01f,
    0xc790b6db2a3a25a3, 0x9aaf009353ad0457, 0xb6b42d297e804ba7, 0x07da0eaa76a1597b,
    0x2a12162db7dcfde5, 0xfafedb89fdbe896c, 0x76e4fca90670803e, 0x156e85ff87fd073e,
    0x2833676186182aea, 0xbd4dafe7b36e6d8f, 0x3967955bbf3148d7, 0x8416df30432dc735,
    0x6125ce70c9b8cb30, 0xfd6cbfa200a4e46c, 0x05a0dd5a476f21d2, 0x1262845cb9496170,
    0xe0566b0152993755, 0x50b7d51ec4f1335f, 0x6e13e4305da92e85, 0xc3b21d3632a1a4b7,
    0x08d4b1ea21f716e4, 0x698f77ff2780030c, 0x2d408da0cd4f99a5, 0x20d3a2b30a5d2f42,
    0xf9b4cbda11d0be7d, 0xc1db9bbd17ab81a2, 0xca5c6a0817552e55, 0x0027f0147f8607e1,
    0x640b148d4196debe, 0x872afddab6256b34, 0x897bfef3059ebfb9, 0x4f6a68a82a4a5ac4,
    0x4fbcf82d985ad795, 0xc7f48d4d0da63a20, 0x5f57a4b13f149538, 0x800120cc86dd71b6,
    0xdec9f560bf11654d, 0x6b0701acb08cd0c0, 0xb24855510efb1ec3, 0x72953b06a33540c0,
    0x7bdc06cc45e0fa29, 0x4ec8cad641f3e8de, 0x647cd8649b31bed9, 0xc397a4d45877c5e3,
    0x6913daf03c3aba46, 0x18465f7555f5bdd2, 0xc6926e5d2eaced44, 0x0e423e1c87c461e9,
    0xfd29f3d6e7ca7c22, 0x35916fc5e0088dd7, 0xffe26a6ec6fdb0c1, 0x0893745d7cb2ad6b,
    0x9d6ecd7b723e6a11, 0xc6a9cff7df7329ba, 0xc9b55100b70db2e2, 0x24ba74607de58ad8,
    0x742c150d0c188194, 0x667e162901767a9f, 0xbefdfdef4556367e, 0xd913d9ecb9ba8bfc,
    0x97c427a831c36ef1, 0x36c59456a8d8b5a8, 0xb40ecccf2d891234, 0x576f89562ce3ce99,
    0xb920d6aa5e6b9c2a, 0x3ecc5f114a0bfdfb, 0xf4e16d3b8e2c86e2, 0x84d4e9a9b4fcd1ee,
    0xefc9352e61392f44, 0x2138c8d91b0afc81, 0x6a4afbd81c2f84b4, 0x538c994ecc2254dc,
    0x552ad6c6c096190b, 0xb8701a649569605a, 0x26ee523f0f117f11, 0xb5f4f5cbfc2dbc34,
    0xeebc34cc5de8605e, 0xdd9b8e67ef3392b8, 0x17c99b5861bc57e1, 0xc68351103ed84871,
    0xdddd1c2da118af46, 0x2c21d7f359987ad9, 0xc0549efa864ffc06, 0x56ae79e536228922,
    0xad38dc9367aae855, 0x3826829be7caa40d, 0x51b133990ed7a948, 0x0569f0b265a7887f,
    0x974c8836d1f9b392, 0x214a827b21cf98dc, 0x9f405547dc3a74e1, 0x42eb67df9dfe5fd4,
    0x5ea4677b7aacbaa2, 0xf65523882b55ba41, 0x086e59862a218347, 0x39e6e389d49ee540,
    0xfb49e956ffca0f1c, 0x8a59c52bfa94c5c1, 0xd3cfc50fae5adb86, 0xc5476243853b8621,
    0x94792c8761107b4c, 0x2a1a2c8012bf4390, 0x2688893c78e4c4a8, 0x7bdbe5c23ac4eaf4,
    0x268a67f7bf920d2b, 0xa365b1933d0b7cbd, 0xdc51a463dd27dde1, 0x6919949a9529a828,
    0xce68b4ed09209f44, 0xca984e638270237c, 0x7e32b90f8ef5a7e7, 0x561408f1212a9db5,
    0x4d7e6f5119a5abf9, 0xb5d6df8261dd9602, 0x36169f3ac4a1a283, 0x6ded727a8d39a9b8,
    0x825c326b5b2746ed, 0x34007700d255f4fc, 0x4d59018071e0e13f, 0x89b295f364a8f1ae,
    0xa74b38fc4ceab2bb, 0x47270babc3a734ba, 0x6052dd34f8563aeb, 0x7e8a31bb365895b7,
    0x47f7a994c3aad392, 0x251e7f3ed8974ebb, 0xa94fd8ae01e661b4, 0x393d8ea523aa3306,
    0x8e1633b53bb1881d, 0x3a9d4013d0cc1be5, 0xf862e73bf28f39b5, 0xbf0bc23522747ea2,
    0x47c0d52d1f19add3, 0x9094df9311d0b42b, 0x25496db2e264b25e, 0xf1353bc6a41a4ad0,
    0xaac92e64e8865730, 0x91982cfb311b1a08, 0x728bbdcee160e142, 0xeb641dd0bba3e559,
    0xd4597b8c2a4483f3, 0x32baf848672c8d1b, 0x2fa9b050f3ddf9f5, 0x73db61b4fe233e6c,
    0x41a6eea318775a26, 0xbc5e5ccea70894dc, 0x57e20196f1e839be, 0x48515d2d2f4e9555,
    0xd96ec2e7d7556304, 0xe0c02e0efc40a0bb, 0xf9b37125a7222dfb, 0xf619d8838c1c6619,
    0xe6b20d55bb513779, 0xe809af91490d73de, 0x0b0da5ce7f58ac19, 0x347246677a1a139e,
    0x26bc4555e7585cb5, 0x711d14486991480d, 0x6056adabd62f6496, 0xee0c212ff35d6d88,
};
constexpr int TwoOverPiBitCount = 64 * static_cast<int>(std::size(TwoOverPi));

// The fraction of π/2 = 1 + Σ HalfPiFraction[i] · 2^(−64(i+1)), from the same computation.
constexpr Limb HalfPiFraction[] = {
    0x921fb54442d18469, 0x898cc51701b839a2, 0x52049c1114cf98e8, 0x04177d4c76273644,
    0xa29410f31c6809bb, 0xdf2a33679a748636, 0x605614dbe4be286e, 0x9fc26adadaa3848b,
    0xc90b6aecc4bcfd8d, 0xe89885d34c6fdad6, 0x17feb96de80d6fdb, 0xdc70d7f6b5133f4b,
    0x5d3e4822f8963fcc, 0x9250cca3d9c8b67b, 0x8400f97142c77e0b, 0x31b4906c38aba734,
    0xd22c7f51fa499ebf, 0x06caba47b9475b2c, 0x38c5e6ac410aa577,
};

// The widest fixed point [limbs].
constexpr int MaxLimbs = 18;  // one integer limb and up to 17 fraction limbs
static_assert(std::size(HalfPiFraction) >= MaxLimbs - 1);

// Ziv's bound: every result below is within this many units of its last place [2^(−64·frac)].
// The error analysis beside each step gives at most 23.
constexpr Limb ErrorBound = 32;

// The bits of 2/π used to reduce one argument [limbs]; at most 2,560 bits past the exponent,
// which keeps the window inside the table for every Extended (exponent ≤ 16320).
constexpr int MaxWindow = 40;
static_assert(16320 + 64 * MaxWindow <= TwoOverPiBitCount);

// ---- Multiword integers, least significant limb first ----

int BitLength(const Limb* v, int count) {
  for (int i = count - 1; i >= 0; --i) {
    if (v[i] != 0) {
      return 64 * i + std::bit_width(v[i]);
    }
  }
  return 0;
}

bool Bit(const Limb* v, int count, int position) {
  const int limb = position / 64;
  return position >= 0 && limb < count && ((v[limb] >> (position % 64)) & 1) != 0;
}

// Bits position … position + 63 of v, zeros beyond its end; position ≥ 0.
Limb Bits64(const Limb* v, int count, int position) {
  const int limb = position / 64;
  const int shift = position % 64;
  const Limb low = limb < count ? v[limb] : 0;
  const Limb high = limb + 1 < count ? v[limb + 1] : 0;
  return shift == 0 ? low : (low >> shift) | (high << (64 - shift));
}

// Whether v mod 2^p (or, inverted, 2^p − 1 − v mod 2^p) is at most c.
bool LowBitsAtMost(const Limb* v, int count, int p, Limb c, bool inverted) {
  const Limb flip = inverted ? ~Limb{0} : 0;
  const auto limbAt = [&](int i) { return (i < count ? v[i] : 0) ^ flip; };
  const auto mask = [](int bits) { return bits >= 64 ? ~Limb{0} : (Limb{1} << bits) - 1; };
  if (p <= 0) {
    return true;
  }
  for (int i = 1; 64 * i < p; ++i) {
    if ((limbAt(i) & mask(p - 64 * i)) != 0) {
      return false;
    }
  }
  return (limbAt(0) & mask(p)) <= c;
}

// Rounds ±V · 2^scale to an Extended, V = v[0 … count) nonzero. With error = 0, V is exact and
// a tie goes to the even neighbour. With error > 0, the exact value lies within `error` units of
// V's last place, and nothing comes back when a midpoint between neighbouring Extended values
// lies that close, so that the caller can retry with more bits. A midpoint one binade down from
// V lies a quarter of an Extended's last place away or more, far beyond the error, so the test
// within V's own binade is enough.
std::optional<ExtendedFields> RoundParts(const Limb* v, int count, int scale, Limb error,
                                         bool negative) {
  const ExtendedFields infinity{negative, ExtendedExponentLimit, ExtendedIntegerBit};
  const int length = BitLength(v, count);
  const int biased = length - 1 + scale + ExtendedBias;  // of V's leading bit
  if (biased >= static_cast<int>(ExtendedExponentLimit)) {
    return infinity;
  }
  // Significand bits that fit: 64, fewer for a subnormal.
  const int kept = biased >= 1 ? 64 : 63 + biased;
  if (kept < 0) {
    return ExtendedFields{negative, 0, 0};  // below half the smallest subnormal
  }
  const int drop = length - kept;
  Limb significand;
  if (drop <= 0) {
    significand = v[0] << -drop;  // exact: V has at most `kept` bits
  } else {
    significand = Bits64(v, count, drop);
    const bool roundBit = Bit(v, count, drop - 1);
    bool up = roundBit;
    if (error == 0) {
      up = roundBit && (!LowBitsAtMost(v, count, drop - 1, 0, false) || (significand & 1) != 0);
    } else if (LowBitsAtMost(v, count, drop - 1, roundBit ? error : error - 1, !roundBit)) {
      return std::nullopt;
    }
    if (up && ++significand == 0) {  // carried out of 64 bits: 2^63 one binade up
      if (biased + 1 >= static_cast<int>(ExtendedExponentLimit)) {
        return infinity;
      }
      return ExtendedFields{negative, static_cast<std::uint32_t>(biased + 1), ExtendedIntegerBit};
    }
  }
  if (kept < 64) {
    // A subnormal, unless the rounding reached the smallest normal value.
    return ExtendedFields{negative, (significand & ExtendedIntegerBit) != 0 ? 1u : 0u, significand};
  }
  return ExtendedFields{negative, static_cast<std::uint32_t>(biased), significand};
}

// ---- Fixed point with F fraction limbs: value = Σ limb[i] · 2^(64(i − F)), limb[F] the integer
// part. The width is a template argument, so that every loop has a fixed length. ----

template <int F>
struct Fixed {
  std::array<Limb, F + 1> limb{};
};

template <int F>
Fixed<F> One() {
  Fixed<F> one;
  one.limb[F] = 1;
  return one;
}

// a × b, cut toward zero; the product stays below 2^64.
template <int F>
Fixed<F> Mul(const Fixed<F>& a, const Fixed<F>& b) {
  constexpr int n = F + 1;
  std::array<Limb, 2 * n> product{};
  for (int i = 0; i < n; ++i) {
    Limb carry = 0;
    for (int j = 0; j < n; ++j) {
      const U128 t = U128{a.limb[i]} * b.limb[j] + product[i + j] + carry;
      product[i + j] = static_cast<Limb>(t);
      carry = static_cast<Limb>(t >> 64);
    }
    product[i + n] = carry;
  }
  Fixed<F> r;
  std::copy_n(product.begin() + F, n, r.limb.begin());
  return r;
}

// a − b for a ≥ b, exact.
template <int F>
Fixed<F> Sub(const Fixed<F>& a, const Fixed<F>& b) {
  Fixed<F> r;
  Limb borrow = 0;
  for (int i = 0; i <= F; ++i) {
    const Limb d = a.limb[i] - b.limb[i];
    r.limb[i] = d - borrow;
    borrow = (a.limb[i] < b.limb[i]) || (d < borrow) ? 1 : 0;
  }
  return r;
}

// a / 2^s cut toward zero, s ≥ 0.
template <int F>
Fixed<F> ShiftRight(const Fixed<F>& a, int s) {
  Fixed<F> r;
  const int limbs = s / 64;
  const int bits = s % 64;
  for (int i = 0; i + limbs <= F; ++i) {
    Limb v = a.limb[i + limbs] >> bits;
    if (bits != 0 && i + limbs + 1 <= F) {
      v |= a.limb[i + limbs + 1] << (64 - bits);
    }
    r.limb[i] = v;
  }
  return r;
}

// π/2 cut to F fraction limbs: less than one unit low.
template <int F>
Fixed<F> HalfPi() {
  Fixed<F> h = One<F>();
  for (int i = 0; i < F; ++i) {
    h.limb[F - 1 - i] = HalfPiFraction[i];
  }
  return h;
}

// ---- Reduction ----

// x = Quadrant · π/2 ± ρ modulo 2π, with ρ = R · 2^Exponent ≥ 0 below π/4 (or a hair above),
// 1/2 ≤ R < 1: exact for an argument below 1/2, within 4 units of R's last place otherwise.
template <int F>
struct Reduced {
  Fixed<F> R;
  int Exponent = 0;
  int Quadrant = 0;
  bool Below = false;  // x = Quadrant · π/2 − ρ
};

// Bits j … j + 63 of 2/π, the bit of weight 2^−j first (j ≥ 1); zeros past the table.
Limb TwoOverPiBits(int j) {
  const int limb = (j - 1) / 64;
  const int shift = (j - 1) % 64;
  const int size = static_cast<int>(std::size(TwoOverPi));
  const Limb high = limb < size ? TwoOverPi[limb] : 0;
  const Limb low = limb + 1 < size ? TwoOverPi[limb + 1] : 0;
  return shift == 0 ? high : (high << shift) | (low >> (64 - shift));
}

// x = m · 2^e below 1/2: its own reduced argument, exact.
template <int F>
Reduced<F> ReduceSmall(Limb m, int e) {
  Reduced<F> red;
  red.R.limb[F - 1] = m;
  red.Exponent = e + 64;
  return red;
}

// x = m · 2^e ≥ 1/2, m ≥ 2^63. The bits of 2/π of weight 2^(2−e) and above add multiples of 4
// to x · 2/π, so only bits J = max(1, e − 1) onwards count; a window of N limbs of them gives
// the product m · window = x · 2/π · 2^D exactly up to the bits left out, which add less than
// m < 2^64 units of 2^−D. Empty when even the largest window leaves too few bits, which no
// Extended comes near (ρ would have to lie below 2^−1400).
template <int F>
std::optional<Reduced<F>> ReduceLarge(Limb m, int e) {
  const int first = std::max(1, e - 1);
  constexpr int needed = 64 * F + 66;  // bits of the reduced argument that must be right
  int window = F + 2;
  while (window <= MaxWindow) {
    std::array<Limb, MaxWindow + 1> product;  // entries 0 … window are set below
    Limb carry = 0;
    for (int k = 0; k < window; ++k) {
      const U128 t = U128{m} * TwoOverPiBits(first + 64 * (window - 1 - k)) + carry;
      product[k] = static_cast<Limb>(t);
      carry = static_cast<Limb>(t >> 64);
    }
    product[window] = carry;
    const int count = window + 1;
    const int d = first + 64 * window - 1 - e;  // fraction bits of the product

    // x · 2/π = quadrant + f with 0 ≤ f < 1 (mod 4); f ≥ 1/2 goes to the next quadrant, from
    // below: then ρ = (1 − f) · π/2.
    Reduced<F> red;
    const bool above = Bit(product.data(), count, d - 1);
    red.Quadrant = ((Bit(product.data(), count, d) ? 1 : 0) +
                    (Bit(product.data(), count, d + 1) ? 2 : 0) + (above ? 1 : 0)) &
                   3;
    red.Below = above;
    // g = f · 2^d, or (1 − f) · 2^d: the d fraction bits, negated modulo 2^d when above.
    std::array<Limb, MaxWindow + 1> g;  // entries 0 … limbs − 1 are set below
    const int limbs = (d + 63) / 64;
    const Limb topMask = d % 64 != 0 ? (Limb{1} << (d % 64)) - 1 : ~Limb{0};
    for (int i = 0; i < limbs; ++i) {
      g[i] = above ? ~product[i] : product[i];
    }
    if (above) {
      for (int i = 0; i < limbs && ++g[i] == 0; ++i) {
      }
    }
    g[limbs - 1] &= topMask;
    const int length = BitLength(g.data(), limbs);
    if (length < needed) {
      // ρ has d − length leading zero bits: widen the window by as many and try again.
      window += std::max(1, (needed - length + 63) / 64);
      continue;
    }
    // T = g / 2^(length − 64·F), 1/2 ≤ T < 1: cut below one unit, and the bits left out of
    // 2/π are worth less than 2^64 / 2^(length − 64·F) ≤ 1/4 unit more.
    Fixed<F> t;
    for (int i = 0; i < F; ++i) {
      t.limb[i] = Bits64(g.data(), limbs, length - 64 * F + 64 * i);
    }
    // ρ = T · π/2 · 2^(length − d): the product lies within 1.25 · π/2 + 1 + 1 < 4 units, and
    // halving it to bring it below 1 keeps it within 3.
    const Fixed<F> rho = Mul(t, HalfPi<F>());
    const bool twoOrMore = rho.limb[F] != 0;
    red.R = twoOrMore ? ShiftRight(rho, 1) : rho;
    red.Exponent = length - d + (twoOrMore ? 1 : 0);
    return red;
  }
  return std::nullopt;
}

// ---- Evaluation ----

// Horner steps at F fraction limbs: the first term left out, z^(K+1)/(2K+2)! or less with
// z < 1, lies below 2^−(64·F + 2), since (2K+2)! ≥ 2^(64·F + 2).
constexpr int SeriesTerms(int frac) {
  int bits = 0;  // 2^bits ≤ j!
  int j = 1;
  while (bits < 64 * frac + 2) {
    ++j;
    bits += std::bit_width(static_cast<unsigned>(j)) - 1;
  }
  return (j - 1) / 2;  // so that 2K + 2 ≥ j
}

constexpr int MaxTerms = SeriesTerms(MaxLimbs - 1);

// The Taylor coefficients c_k = 1/(2k+1)! (sine) or 1/(2k)! (cosine) with MaxLimbs − 1 fraction
// limbs, each c_(k−1) / ((2k)(2k+1)) or c_(k−1) / ((2k−1)(2k)) cut toward zero; a division keeps
// the error below e/d + 1 units, so below 2 units throughout. Made by the compiler.
struct SeriesCoefficients {
  std::array<std::array<Limb, MaxLimbs>, MaxTerms + 1> Sine{};
  std::array<std::array<Limb, MaxLimbs>, MaxTerms + 1> Cosine{};
};

// v / d cut toward zero, 0 < d < 2^32, most significant limb last: two 64-bit divisions a limb.
constexpr std::array<Limb, MaxLimbs> DivideSmall(std::array<Limb, MaxLimbs> v, Limb d) {
  Limb rest = 0;
  for (int i = MaxLimbs - 1; i >= 0; --i) {
    const Limb high = (rest << 32) | (v[i] >> 32);
    rest = high % d;
    const Limb low = (rest << 32) | (v[i] & 0xffffffff);
    rest = low % d;
    v[i] = ((high / d) << 32) | (low / d);
  }
  return v;
}

constexpr SeriesCoefficients MakeCoefficients() {
  SeriesCoefficients c;
  c.Sine[0][MaxLimbs - 1] = 1;
  c.Cosine[0][MaxLimbs - 1] = 1;
  for (Limb k = 1; k <= MaxTerms; ++k) {
    c.Sine[k] = DivideSmall(c.Sine[k - 1], (2 * k) * (2 * k + 1));
    c.Cosine[k] = DivideSmall(c.Cosine[k - 1], (2 * k - 1) * (2 * k));
  }
  return c;
}

constexpr SeriesCoefficients Coefficients = MakeCoefficients();

// c_k cut to F fraction limbs: within 1 + 2 units (the 2 only at the full width).
template <int F>
Fixed<F> Coefficient(bool sine, int k) {
  const auto& full = sine ? Coefficients.Sine[k] : Coefficients.Cosine[k];
  Fixed<F> c;
  std::copy_n(full.begin() + (MaxLimbs - 1 - F), F + 1, c.limb.begin());
  return c;
}

// sin ρ / ρ = Σ (−1)^k c_k z^k with c_k = 1/(2k+1)!, and cos ρ = Σ (−1)^k c_k z^k with
// c_k = 1/(2k)!, z = ρ² ≤ 0.62, by Horner's rule u ← c_k − z · u from k = K − 1 down, which keeps
// every u in [0, c_k]. With z within e_z units, a step adds at most 3 (c_k) + 1 (the cut
// product) + c_(k+1) · e_z units to 0.62 times the error so far, so the sum ends within
// 4 / 0.38 + 0.6 · e_z units, plus one for the terms left out.
template <int F>
Fixed<F> Series(const Fixed<F>& z, bool sine) {
  constexpr int terms = SeriesTerms(F);
  Fixed<F> u = Coefficient<F>(sine, terms);
  for (int k = terms - 1; k >= 0; --k) {
    u = Sub(Coefficient<F>(sine, k), Mul(z, u));
  }
  return u;
}

// Which of ±sin ρ and ±cos ρ is sin x (or cos x, as sin(x + π/2)): sin(q · π/2 ± ρ) is ±sin ρ
// for even q and cos ρ for odd q, negated in the lower half-turn.
struct Orientation {
  bool Sine;
  bool Negative;
};

template <int F>
Orientation Orient(const Reduced<F>& red, bool cosine, bool negativeX) {
  const int quadrant = (red.Quadrant + (cosine ? 1 : 0)) & 3;
  const bool sine = quadrant % 2 == 0;
  return {sine, ((quadrant >= 2) != (sine && red.Below)) != (!cosine && negativeX)};
}

template <int F>
std::optional<Reduced<F>> Reduce(Limb m, int e) {
  if (e <= -65) {
    return ReduceSmall<F>(m, e);
  }
  return ReduceLarge<F>(m, e);
}

// sin x, or cos x, for |x| = m · 2^e at F fraction limbs: nothing when Ziv's test leaves the
// rounding open, unless `force` asks to round all the same.
template <int F>
std::optional<ExtendedFields> SineAt(Limb m, int e, bool negativeX, bool cosine, bool force) {
  const std::optional<Reduced<F>> red = Reduce<F>(m, e);
  if (!red) {
    return std::nullopt;
  }
  const Orientation o = Orient(*red, cosine, negativeX);
  // z = R² · 2^(2·Exponent): within 2 · 4 + 1 units before the shift (Exponent ≤ 0), 10 after.
  const Fixed<F> z = ShiftRight(Mul(red->R, red->R), -2 * red->Exponent);
  // Within 10.6 + 0.6 · 10 + 1 < 18 units.
  const Fixed<F> series = Series(z, o.Sine);
  const Limb error = force ? 0 : ErrorBound;
  if (o.Sine) {
    // sin ρ = R · (sin ρ / ρ) · 2^Exponent, within 4 + 18 + 1 units.
    const Fixed<F> value = Mul(red->R, series);
    return RoundParts(value.limb.data(), F + 1, red->Exponent - 64 * F, error, o.Negative);
  }
  return RoundParts(series.limb.data(), F + 1, -64 * F, error, o.Negative);
}

// ---- The first attempt: fractions of 128 bits and a shorter series ----

// ⌊a · b / 2^128⌋ for fractions a, b of 128 bits, exact.
U128 MulHigh(U128 a, U128 b) {
  const Limb a1 = static_cast<Limb>(a >> 64);
  const Limb a0 = static_cast<Limb>(a);
  const Limb b1 = static_cast<Limb>(b >> 64);
  const Limb b0 = static_cast<Limb>(b);
  const U128 cross1 = U128{a1} * b0;
  const U128 cross0 = U128{a0} * b1;
  const U128 middle =
      ((U128{a0} * b0) >> 64) + static_cast<Limb>(cross1) + static_cast<Limb>(cross0);
  return U128{a1} * b1 + (cross1 >> 64) + (cross0 >> 64) + (middle >> 64);
}

// Terms of the first attempt: with z ≤ 0.62 the first left out, z^14/28! or less, lies below
// 2^−107, that is 2^21 units of 2^−128.
constexpr int FastTerms = 13;
// Its error bound [2^−128]: the terms left out, plus the few tens of units of the steps as
// above. A rounding boundary as close as that comes about once in 2^41 arguments.
constexpr Limb FastErrorBound = Limb{1} << 22;

U128 FastCoefficient(bool sine, int k) {
  const auto& full = sine ? Coefficients.Sine[k] : Coefficients.Cosine[k];
  return (U128{full[MaxLimbs - 2]} << 64) | full[MaxLimbs - 3];
}

// The same as SineAt<2>, with fractions below 1 held in one 128-bit integer each, which keeps
// every product to four multiplications, and 13 terms instead of 17. The constant terms
// c_0 = 1 are never multiplied: sin ρ = R − R · (z · u) and cos ρ = 1 − z · u.
std::optional<ExtendedFields> SineFast(Limb m, int e, bool negativeX, bool cosine) {
  const std::optional<Reduced<2>> red = Reduce<2>(m, e);
  if (!red) {
    return std::nullopt;
  }
  const Orientation o = Orient(*red, cosine, negativeX);
  const U128 r = (U128{red->R.limb[1]} << 64) | red->R.limb[0];
  const int shift = -2 * red->Exponent;
  const U128 z = shift >= 128 ? 0 : MulHigh(r, r) >> shift;
  U128 u = FastCoefficient(o.Sine, FastTerms);
  for (int k = FastTerms - 1; k >= 1; --k) {
    u = FastCoefficient(o.Sine, k) - MulHigh(z, u);
  }
  const U128 p = MulHigh(z, u);
  if (o.Sine) {
    const U128 value = r - MulHigh(r, p);
    const Limb limbs[] = {static_cast<Limb>(value), static_cast<Limb>(value >> 64)};
    return RoundParts(limbs, 2, red->Exponent - 128, FastErrorBound, o.Negative);
  }
  // 1 − p, with 1 itself when p is 0 (ρ below 2^−64).
  const U128 value = -p;
  const Limb limbs[] = {static_cast<Limb>(value), static_cast<Limb>(value >> 64), p == 0 ? 1u : 0u};
  return RoundParts(limbs, 3, -128, FastErrorBound, o.Negative);
}

Extended Nan() {
  return ComposeFields(
      {false, ExtendedExponentLimit, ExtendedIntegerBit | (ExtendedIntegerBit >> 1)});
}

Extended SineOfQuadrant(Extended x, bool cosine) {
  const ExtendedFields parts = DecomposeFields(x);
  const bool unnormal = parts.Exponent != 0 && (parts.Significand & ExtendedIntegerBit) == 0;
  if (parts.Exponent == ExtendedExponentLimit || unnormal) {
    return Nan();
  }
  if (parts.Significand == 0) {
    return cosine ? ComposeFields({false, ExtendedBias, ExtendedIntegerBit}) : x;
  }
  // |x| = m · 2^e with the leading bit of m at bit 63.
  const int shift = std::countl_zero(parts.Significand);
  const Limb m = parts.Significand << shift;
  const int e = std::max(static_cast<int>(parts.Exponent), 1) - ExtendedBias - 63 - shift;

  // The first attempt decides all but about one argument in 2^41, the next width all but about
  // one in 2^57; the wider ones are there for the rare arguments whose exact value lies within
  // 2^−120 ulp or so of a rounding boundary.
  std::optional<ExtendedFields> result = SineFast(m, e, parts.Negative, cosine);
  if (!result) {
    result = SineAt<2>(m, e, parts.Negative, cosine, false);
  }
  if (!result) {
    result = SineAt<3>(m, e, parts.Negative, cosine, false);
  }
  if (!result) {
    result = SineAt<5>(m, e, parts.Negative, cosine, false);
  }
  if (!result) {
    result = SineAt<9>(m, e, parts.Negative, cosine, false);
  }
  if (!result) {
    result = SineAt<MaxLimbs - 1>(m, e, parts.Negative, cosine, true);
  }
  assert(result && "no Extended lies close enough to a multiple of π/2 to get here");
  return result ? ComposeFields(*result) : Nan();
}

}  // namespace

Extended SinExt(Extended x) {
  return SineOfQuadrant(x, false);
}

Extended CosExt(Extended x) {
  return SineOfQuadrant(x, true);
}

// 10^n = 5^n · 2^n: 5^n exactly as a multiword integer, then rounded once.
Extended Pow10Ext(int n) {
  assert(n >= 0);
  constexpr int Largest = 4932;  // 10^4933 is beyond the extended range
  if (n > Largest) {
    return ComposeFields({false, ExtendedExponentLimit, ExtendedIntegerBit});
  }
  constexpr Limb FiveTo27 = 7450580596923828125u;  // the largest power of 5 below 2^64
  std::array<Limb, 180> power{};                   // 5^4932 < 2^11452
  power[0] = 1;
  int count = 1;
  for (int left = n; left > 0; left -= 27) {
    Limb factor = FiveTo27;
    if (left < 27) {
      factor = 1;
      for (int i = 0; i < left; ++i) {
        factor *= 5;
      }
    }
    Limb carry = 0;
    for (int i = 0; i < count; ++i) {
      const U128 t = U128{power[i]} * factor + carry;
      power[i] = static_cast<Limb>(t);
      carry = static_cast<Limb>(t >> 64);
    }
    if (carry != 0) {
      power[count++] = carry;
    }
  }
  return ComposeFields(*RoundParts(power.data(), count, n, 0, false));
}
