#pragma once

// The built-in keys of the program's own enciphered texts. They only keep those
// texts from being read straight out of the executable; they protect no user data.
namespace TextKeys {

// Stored as 80 hexadecimal characters; callers pass it trimmed, and only its
// first 8 characters act as the cipher key.
inline constexpr char TextKey[] =
    "18B679D9FB797ADADEAD2AC26373F944944C18AC6DC316C9E7612C1D7E21EBCAFA606471148861CA";

// The second key (8 characters), for the few texts enciphered with it.
inline constexpr char SecondKey[] = "Lq7#vR2m";

static_assert(sizeof(TextKey) - 1 == 80, "TextKey is 80 characters");
static_assert(sizeof(SecondKey) - 1 == 8, "the second key is 8 characters");

}  // namespace TextKeys
