// Decoding a fuzz input into the arguments of the steps, on libFuzzer's FuzzedDataProvider: small
// choices, boundary integers, flags, and the text arguments in heap buffers of exactly their
// size, so that reading one unit too far is a sanitizer finding.
//
// FuzzedDataProvider takes integers from the end of the input: the seed writer
// (make_sequence_seeds.py) writes its steps back to front.
#pragma once

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace sequence {

class Input {
 public:
  Input(const uint8_t* data, size_t size) : data_(data, size) {}
  bool Done() { return data_.remaining_bytes() == 0; }
  uint8_t Byte() { return data_.ConsumeIntegral<uint8_t>(); }
  // 0 to count - 1 (count at most 256): one byte, modulo count.
  uint32_t Below(uint32_t count) { return data_.ConsumeIntegralInRange<uint32_t>(0, count - 1); }
  template <class T, size_t N>
  const T& Pick(const T (&table)[N]) {
    return table[Below(N)];
  }
  // A boundary value, a small number or any 32 bits.
  int32_t Int();
  uint32_t U32() { return static_cast<uint32_t>(Int()); }
  bool Flag() { return data_.ConsumeBool(); }

 private:
  FuzzedDataProvider data_;
};

// A display device name: null, the simulated displays' names, a case variant, and names of
// 254, 255 (with and without terminator) and 1000 units. `label` names the choice for the trace.
const char16_t* DeviceName(Input& in, const char** label);
// An application name: null, listed and unlisted names in several cases, 259 and 260 units.
const char16_t* AppName(Input& in, const char** label);
// Frees the current step's text buffers.
void ReleaseTexts();

// The length of a text, at most `limit` units.
size_t Units(const char16_t* text, size_t limit);

}  // namespace sequence
