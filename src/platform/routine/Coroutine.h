#pragma once
// The standard library's coroutine types under one name: C++20's
// <coroutine>, or <experimental/coroutine> where the library has only that
// (the libc++ of the browser build's compiler).

#if __has_include(<coroutine>)
#include <coroutine>
namespace tq::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace tq::coro
#else
#include <experimental/coroutine>
namespace tq::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace tq::coro
#endif
