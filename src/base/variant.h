#pragma once
// The two programs share everything but the key variant: build A reads
// terminals that report no modifier state, build B the Linux console.

namespace vesk {

enum class Build { A, B };

}  // namespace vesk
