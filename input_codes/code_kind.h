// SPDX-FileCopyrightText: 2026 Kestrand developers
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

namespace input_codes {

// The ways of typing a character that the program can tell, in the order it
// shows them.
enum class CodeKind {
    Cangjie,   // 倉頡
    Quick,     // 速成, the first and last keys of the 倉頡 code
    Zhuyin,    // 注音, with the tone
    Jyutping,  // 粵拼
};

inline constexpr CodeKind allCodeKinds[] = {CodeKind::Cangjie, CodeKind::Quick, CodeKind::Zhuyin, CodeKind::Jyutping};

}  // namespace input_codes
