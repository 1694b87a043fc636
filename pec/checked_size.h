#pragma once

// The arithmetic of sizes and offsets that come from the input's bytes.
// Every sum and product of them goes through checked_add and checked_mul,
// or through a CheckedSum that adds and multiplies with them, and every
// size or count written into a narrower field goes through checked_narrow:
// each gives nothing where the true value does not fit. Moves of a read
// position inside bytes already checked (PecBytes::holds, a cursor passing
// the record it has read) need none.

#include <concepts>
#include <cstddef>
#include <limits>
#include <optional>

namespace naldrix {

// The types that a size, an offset or a count is held in: unsigned, of any
// width; not bool.
template <typename T>
concept SizeType = std::unsigned_integral<T> && !std::same_as<T, bool>;

// a + b; nothing when the sum exceeds T.
template <SizeType T>
constexpr std::optional<T> checked_add(T a, T b) {
  if (b > std::numeric_limits<T>::max() - a) return std::nullopt;
  return static_cast<T>(a + b);
}

// a × b; nothing when the product exceeds T.
template <SizeType T>
constexpr std::optional<T> checked_mul(T a, T b) {
  if (a != 0 && b > std::numeric_limits<T>::max() / a) return std::nullopt;
  return static_cast<T>(a * b);
}

// `value` as a To, for a field of that width, or of `most` where the field
// is narrower than its type (24 bits in a u32); nothing when it is larger.
template <SizeType To, SizeType From>
constexpr std::optional<To> checked_narrow(From value, To most = std::numeric_limits<To>::max()) {
  if (value > most) return std::nullopt;
  return static_cast<To>(value);
}

template <SizeType To, SizeType From>
constexpr std::optional<To> checked_narrow(std::optional<From> value, To most = std::numeric_limits<To>::max()) {
  if (!value) return std::nullopt;
  return checked_narrow<To>(*value, most);
}

// A size made of several terms, each added or multiplied in T: it holds
// the value while every step has fitted, and nothing from the first step
// that did not on, whatever follows (nothing times 0 stays nothing).
template <SizeType T>
class CheckedSum {
 public:
  constexpr CheckedSum(T value) : value_(value) {}
  constexpr CheckedSum(std::optional<T> value) : value_(value) {}

  constexpr CheckedSum operator+(CheckedSum other) const {
    return value_ && other.value_ ? CheckedSum(checked_add(*value_, *other.value_)) : CheckedSum(std::nullopt);
  }
  constexpr CheckedSum operator*(CheckedSum other) const {
    return value_ && other.value_ ? CheckedSum(checked_mul(*value_, *other.value_)) : CheckedSum(std::nullopt);
  }
  constexpr CheckedSum& operator+=(CheckedSum other) { return *this = *this + other; }

  constexpr bool fits() const { return value_.has_value(); }
  constexpr std::optional<T> value() const { return value_; }

 private:
  std::optional<T> value_;
};

using CheckedSize = CheckedSum<std::size_t>;

}  // namespace naldrix
