#pragma once
// Layouts and entry points of ntdll that the SDK headers leave out or declare only in part.
// x64 only; the offsets are checked below, so a wrong layout fails the build, not a run.
#include <windows.h>
#include <winternl.h>

#include <cstddef>
#include <cstdint>

namespace sysinfo::nt {

inline constexpr ULONG kSystemProcessInformation = 5;
inline constexpr ULONG kSystemProcessorPerformanceInformation = 8;
inline constexpr NTSTATUS kStatusInfoLengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
inline constexpr NTSTATUS kStatusBufferTooSmall = static_cast<NTSTATUS>(0xC0000023L);
inline constexpr NTSTATUS kStatusBufferOverflow = static_cast<NTSTATUS>(0x80000005L);
// NtQueryInformationProcess class that hands out the command line (Windows 8.1 and later).
inline constexpr ULONG kProcessCommandLineInformation = 60;

// One entry of SystemProcessInformation, without the thread entries that follow it.
struct ProcessEntry {
    ULONG NextEntryOffset;
    ULONG NumberOfThreads;
    LARGE_INTEGER WorkingSetPrivateSize;
    ULONG HardFaultCount;
    ULONG NumberOfThreadsHighWatermark;
    ULONGLONG CycleTime;
    LARGE_INTEGER CreateTime;
    LARGE_INTEGER UserTime;
    LARGE_INTEGER KernelTime;
    UNICODE_STRING ImageName;
    LONG BasePriority;
    HANDLE UniqueProcessId;
    HANDLE InheritedFromUniqueProcessId;
    ULONG HandleCount;
    ULONG SessionId;
    ULONG_PTR UniqueProcessKey;
    SIZE_T PeakVirtualSize;
    SIZE_T VirtualSize;
    ULONG PageFaultCount;
    SIZE_T PeakWorkingSetSize;
    SIZE_T WorkingSetSize;
    SIZE_T QuotaPeakPagedPoolUsage;
    SIZE_T QuotaPagedPoolUsage;
    SIZE_T QuotaPeakNonPagedPoolUsage;
    SIZE_T QuotaNonPagedPoolUsage;
    SIZE_T PagefileUsage;
    SIZE_T PeakPagefileUsage;
    SIZE_T PrivatePageCount;
    LARGE_INTEGER ReadOperationCount;
    LARGE_INTEGER WriteOperationCount;
    LARGE_INTEGER OtherOperationCount;
    LARGE_INTEGER ReadTransferCount;
    LARGE_INTEGER WriteTransferCount;
    LARGE_INTEGER OtherTransferCount;
};
static_assert(offsetof(ProcessEntry, CreateTime) == 32);
static_assert(offsetof(ProcessEntry, ImageName) == 56);
static_assert(offsetof(ProcessEntry, UniqueProcessId) == 80);
static_assert(offsetof(ProcessEntry, WorkingSetSize) == 144);
static_assert(offsetof(ProcessEntry, PagefileUsage) == 184);
static_assert(offsetof(ProcessEntry, ReadTransferCount) == 232);
static_assert(sizeof(ProcessEntry) == 256);

struct ProcessorTimes {
    LARGE_INTEGER IdleTime;
    LARGE_INTEGER KernelTime;  // includes the idle time
    LARGE_INTEGER UserTime;
    LARGE_INTEGER DpcTime;
    LARGE_INTEGER InterruptTime;
    ULONG InterruptCount;
};
static_assert(sizeof(ProcessorTimes) == 48);

// The parts of the PEB and of its process parameters that hold the command line.
inline constexpr std::size_t kPebProcessParameters = 0x20;
inline constexpr std::size_t kParamsFlags = 0x08;
inline constexpr std::size_t kParamsCommandLine = 0x70;
inline constexpr ULONG kParamsNormalized = 0x01;  // pointers absolute, not offsets

struct RemoteUnicodeString {
    USHORT Length;  // bytes
    USHORT MaximumLength;
    ULONG pad;
    ULONGLONG Buffer;
};
static_assert(sizeof(RemoteUnicodeString) == 16);

// Resolved from ntdll once; null where this system lacks the entry point.
using NtQuerySystemInformationFn = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PULONG);
using NtQuerySystemInformationExFn = NTSTATUS(NTAPI*)(ULONG, PVOID, ULONG, PVOID, ULONG, PULONG);
using NtQueryInformationProcessFn = NTSTATUS(NTAPI*)(HANDLE, ULONG, PVOID, ULONG, PULONG);
using RtlGetVersionFn = NTSTATUS(NTAPI*)(PRTL_OSVERSIONINFOW);

struct Entries {
    NtQuerySystemInformationFn query_system_information = nullptr;
    NtQuerySystemInformationExFn query_system_information_ex = nullptr;
    NtQueryInformationProcessFn query_information_process = nullptr;
    RtlGetVersionFn get_version = nullptr;
};

const Entries& entries();

}  // namespace sysinfo::nt
