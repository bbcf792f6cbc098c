#include "sys_backend/process_control.h"

namespace sys_backend {

std::uint32_t priority_class_constant(PriorityClass priority) {
    switch (priority) {
    case PriorityClass::Idle: return 0x40;
    case PriorityClass::BelowNormal: return 0x4000;
    case PriorityClass::Normal: return 0x20;
    case PriorityClass::AboveNormal: return 0x8000;
    case PriorityClass::High: return 0x80;
    case PriorityClass::Realtime: return 0x100;
    }
    // Only a value cast from outside the enumeration gets here. 0 is no class at all, so the
    // system refuses it and the caller reports that rather than applying a class nobody chose.
    return 0;
}

std::optional<PriorityClass> priority_class_of_constant(std::uint32_t constant) {
    for (const PriorityClass priority : {PriorityClass::Idle, PriorityClass::BelowNormal, PriorityClass::Normal,
                                         PriorityClass::AboveNormal, PriorityClass::High, PriorityClass::Realtime}) {
        if (priority_class_constant(priority) == constant) return priority;
    }
    return std::nullopt;
}

std::string process_gone_text(std::uint32_t pid) { return "PID " + std::to_string(pid) + " は既に終了しています"; }

}  // namespace sys_backend
