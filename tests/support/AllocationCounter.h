#pragma once
// Counts heap allocations made through operator new in this test binary.

#include <cstdint>

namespace tq::alloc {

std::uint64_t Count();

}  // namespace tq::alloc
