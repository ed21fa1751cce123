#pragma once

// Three ordered levels of concern about a program or its location. An absent
// std::optional<Verdict> means that the path raises no concern.
enum class Verdict { fine = 0, doubtful = 1, risky = 2 };
