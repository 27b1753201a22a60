// SPDX-License-Identifier: MIT
// The data the benchmarks convert, of a given length, the same from run to
// run for the same seed (a different seed gives different text of the same
// kind):
//   prose     English-like sentences: words (many with fi, fl, ff, ffi, the
//             letter pairs that fonts join into ligatures), numbers,
//             punctuation, capitals after a full stop;
//   random    printable ASCII, space to "~", each character drawn at random;
//   sequence  printable ASCII without the space in code order, shifted by
//             the seed (the benchmarks' text of before: "f" is always
//             followed by "g").
// All of it is codable in set B.
#ifndef BENCHTEXT_H
#define BENCHTEXT_H

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace benchtext {

enum class Kind { Prose, Random, Sequence };

inline const char *name(Kind kind)
{
    switch (kind) {
    case Kind::Prose: return "prose";
    case Kind::Random: return "random";
    case Kind::Sequence: return "sequence";
    }
    return "";
}

inline std::string make(Kind kind, long size, unsigned seed)
{
    std::string s;
    s.reserve(static_cast<size_t>(size) + 32);
    std::mt19937 random(seed * 2654435761u + static_cast<unsigned>(kind));
    auto below = [&](unsigned n) { return static_cast<unsigned>(random() % n); };
    switch (kind) {
    case Kind::Sequence:
        for (long i = 0; i < size; ++i)
            s += static_cast<char>(33 + (i + seed) % 94);
        return s;
    case Kind::Random:
        for (long i = 0; i < size; ++i)
            s += static_cast<char>(32 + below(95));
        return s;
    case Kind::Prose:
        break;
    }
    static constexpr std::string_view words[] = {
        "the", "of", "and", "a", "to", "in", "is", "was", "for", "that", "with", "on", "as",
        "office", "official", "offer", "coffee", "traffic", "difficult", "efficient", "suffix",
        "affair", "effect", "staff", "stuff", "off", "fifty", "fifteen", "first", "find", "fine",
        "file", "field", "final", "figure", "fix", "flag", "flow", "floor", "flight", "flat",
        "fluid", "reflect", "conflict", "shuffle", "waffle", "baffled", "affluent", "buffalo",
        "barcode", "scanner", "label", "printer", "order", "number", "parcel", "shipping",
        "customer", "invoice", "warehouse", "stock", "item", "code", "check", "digit", "data",
        "every", "which", "their", "would", "there", "could", "other", "about", "after",
        "people", "work", "year", "time", "day", "week", "quality", "review", "sample"};
    static constexpr std::string_view closers[] = {".", ".", ".", "!", "?", ";", ":"};
    bool capital = true;
    while (static_cast<long>(s.size()) < size) {
        std::string word;
        const unsigned pick = below(20);
        if (pick == 0) {
            word = std::to_string(below(10000)); // a number
        } else if (pick == 1) {
            word = std::to_string(below(100)) + "." + std::to_string(below(100)) + "%";
        } else if (pick == 2) {
            word = "\"" + std::string(words[below(std::size(words))]) + "\"";
        } else if (pick == 3) {
            word = "(" + std::string(words[below(std::size(words))]) + ")";
        } else {
            word = words[below(std::size(words))];
        }
        if (capital && word[0] >= 'a' && word[0] <= 'z')
            word[0] = static_cast<char>(word[0] - 'a' + 'A');
        capital = false;
        s += word;
        const unsigned end = below(12);
        if (end == 0) {
            s += closers[below(std::size(closers))];
            capital = true;
        } else if (end == 1) {
            s += ",";
        } else if (end == 2) {
            s += " -";
        }
        s += ' ';
    }
    s.resize(static_cast<size_t>(size));
    return s;
}

} // namespace benchtext

#endif // BENCHTEXT_H
