// Mention names that never become people: the app itself, assistants, other
// tools, and the group words ("@here", "@everyone", "@me").
#pragma once

#include <array>
#include <string_view>

namespace vevu::ReservedMentions {

inline constexpr std::array<std::string_view, 24> names{
    "vevu",   "ai",      "assistant", "bot",    "claude", "chatgpt",  "gpt",    "openai",
    "gemini", "copilot", "linear",    "notion", "slack",  "todoist",  "pocket", "calendar",
    "gmail",  "raycast", "github",    "jira",   "here",   "everyone", "all",    "me"};

// Whether the name, trimmed, without one leading "@" and lower-cased, is
// reserved: true for «Everyone», « @me » and «AI», false for «@» and «aim».
[[nodiscard]] bool contains(std::string_view name);

}  // namespace vevu::ReservedMentions
