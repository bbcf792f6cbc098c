#pragma once
// Owners of the operating system's handles and buffers: move-only, each closes what it holds
// exactly once. Closing never fails as far as callers can see, and it leaves the thread's
// last error alone, so an owner going out of scope between a failed call and the reading of
// its error cannot change the text the user sees.
#include <windows.h>
#include <winsvc.h>
#include <objbase.h>
#include <unknwn.h>
#include <pdh.h>

#include <utility>

namespace platform {

namespace handles_detail {

class KeepLastError {
public:
    KeepLastError() : saved_(GetLastError()) {}
    ~KeepLastError() { SetLastError(saved_); }
    KeepLastError(const KeepLastError&) = delete;
    KeepLastError& operator=(const KeepLastError&) = delete;

private:
    DWORD saved_;
};

}  // namespace handles_detail

// The common part. `Traits` gives the stored type, what "nothing" looks like, which values
// are owned, and how to let go of one.
template <class Traits>
class UniqueResource {
public:
    using pointer = typename Traits::pointer;

    UniqueResource() noexcept = default;
    explicit UniqueResource(pointer value) noexcept : value_(value) {}
    ~UniqueResource() { reset(); }

    UniqueResource(UniqueResource&& other) noexcept : value_(other.release()) {}
    UniqueResource& operator=(UniqueResource&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    UniqueResource(const UniqueResource&) = delete;
    UniqueResource& operator=(const UniqueResource&) = delete;

    pointer get() const noexcept { return value_; }
    explicit operator bool() const noexcept { return Traits::owns(value_); }

    // Gives up ownership without closing.
    pointer release() noexcept { return std::exchange(value_, Traits::empty()); }

    void reset(pointer value = Traits::empty()) noexcept {
        const pointer old = std::exchange(value_, value);
        if (Traits::owns(old) && old != value) {
            handles_detail::KeepLastError keep;
            Traits::close(old);
        }
    }

    // For out-parameters: closes what is held and hands out the slot to fill.
    pointer* put() noexcept {
        reset();
        return &value_;
    }

private:
    pointer value_ = Traits::empty();
};

struct KernelHandleTraits {
    using pointer = HANDLE;
    static pointer empty() noexcept { return nullptr; }
    // Some calls fail with null, others with INVALID_HANDLE_VALUE; neither is owned.
    static bool owns(pointer h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(pointer h) noexcept { CloseHandle(h); }
};

// A directory search of FindFirstFileW, which fails with INVALID_HANDLE_VALUE.
struct FindHandleTraits {
    using pointer = HANDLE;
    static pointer empty() noexcept { return INVALID_HANDLE_VALUE; }
    static bool owns(pointer h) noexcept { return h != nullptr && h != INVALID_HANDLE_VALUE; }
    static void close(pointer h) noexcept { FindClose(h); }
};

struct ServiceHandleTraits {
    using pointer = SC_HANDLE;
    static pointer empty() noexcept { return nullptr; }
    static bool owns(pointer h) noexcept { return h != nullptr; }
    static void close(pointer h) noexcept { CloseServiceHandle(h); }
};

struct PdhQueryTraits {
    using pointer = PDH_HQUERY;
    static pointer empty() noexcept { return nullptr; }
    static bool owns(pointer h) noexcept { return h != nullptr; }
    static void close(pointer h) noexcept { PdhCloseQuery(h); }
};

// A buffer the system allocated for the caller, handed back through `Free` (CoTaskMemFree,
// LocalFree, WTSFreeMemory, FreeMibTable, ...).
template <class T, auto Free>
struct SystemBufferTraits {
    using pointer = T*;
    static pointer empty() noexcept { return nullptr; }
    static bool owns(pointer p) noexcept { return p != nullptr; }
    static void close(pointer p) noexcept { Free(p); }
};

using UniqueHandle = UniqueResource<KernelHandleTraits>;
using FindHandle = UniqueResource<FindHandleTraits>;
using ServiceHandle = UniqueResource<ServiceHandleTraits>;
using PdhQueryHandle = UniqueResource<PdhQueryTraits>;
template <class T, auto Free>
using SystemBuffer = UniqueResource<SystemBufferTraits<T, Free>>;
template <class T>
using CoTaskMemPtr = SystemBuffer<T, CoTaskMemFree>;
template <class T>
using LocalPtr = SystemBuffer<T, LocalFree>;
// The buffer FormatMessageW allocates with FORMAT_MESSAGE_ALLOCATE_BUFFER.
using LocalMemPtr = LocalPtr<wchar_t>;

// Holds one reference to a COM object.
template <class T>
class ComPtr {
public:
    ComPtr() noexcept = default;
    // Takes over a reference the caller already holds.
    explicit ComPtr(T* p) noexcept : p_(p) {}
    ~ComPtr() { reset(); }

    ComPtr(ComPtr&& other) noexcept : p_(other.release()) {}
    ComPtr& operator=(ComPtr&& other) noexcept {
        if (this != &other) reset(other.release());
        return *this;
    }
    ComPtr(const ComPtr&) = delete;
    ComPtr& operator=(const ComPtr&) = delete;

    T* get() const noexcept { return p_; }
    T* operator->() const noexcept { return p_; }
    explicit operator bool() const noexcept { return p_ != nullptr; }

    T* release() noexcept { return std::exchange(p_, nullptr); }
    void reset(T* p = nullptr) noexcept {
        T* old = std::exchange(p_, p);
        if (old && old != p) {
            handles_detail::KeepLastError keep;
            old->Release();
        }
    }

    // For out-parameters: `T**` for typed factories, `void**` for CoCreateInstance and
    // QueryInterface.
    T** put() noexcept {
        reset();
        return &p_;
    }
    void** put_void() noexcept { return reinterpret_cast<void**>(put()); }

private:
    T* p_ = nullptr;
};

}  // namespace platform
